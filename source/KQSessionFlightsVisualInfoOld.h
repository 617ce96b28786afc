// The flights strip of an online game laid out once, when it is made (the pause menu and the
// challenge map's mission detail show it): the lobby's strip with a fixed size.
#ifndef KQ_SESSION_FLIGHTS_VISUAL_INFO_OLD_H
#define KQ_SESSION_FLIGHTS_VISUAL_INFO_OLD_H

#include "KQSessionFlightsVisualInfo.h"

namespace KQ {

class SessionFlightsVisualInfoOld : public SessionFlightsVisualInfo {
public:
    SessionFlightsVisualInfoOld();
    ~SessionFlightsVisualInfoOld() override;

    // Only the strip's own size: its icons stay where they are.
    void SetSize(float width, float height) override;
};

}  // namespace KQ

#endif
