// The settings strip of an online game laid out once, when it is made (the pause menu shows
// it for its own game and in its rows of the other running games): the lobby's strip with a
// fixed size, which knows every deck kind.
#ifndef KQ_SESSION_VISUAL_INFO_OLD_H
#define KQ_SESSION_VISUAL_INFO_OLD_H

#include "KQSessionVisualInfo.h"

namespace KQ {

class SessionVisualInfoOld : public SessionVisualInfo {
public:
    SessionVisualInfoOld();
    ~SessionVisualInfoOld() override;

    // Only the strip's own size: its icons stay where they are.
    void SetSize(float width, float height) override;

    using SessionVisualInfo::SetDeck;
    // A MissionDescription::DeckType from 1 to 6; any other value is ignored.
    void SetDeck(int32_t kind);
};

}  // namespace KQ

#endif
