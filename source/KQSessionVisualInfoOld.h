// The small row of icons that sums up an online game's settings: the adventure deck, the
// flight option, the kind of game (real-time, quick duel or turn-based) and its speed.
#ifndef KQ_SESSION_VISUAL_INFO_OLD_H
#define KQ_SESSION_VISUAL_INFO_OLD_H

#include "TEV/TEVComponent.h"

#include <cstdint>

namespace TEV {
class Area;
class BMLabel;
}  // namespace TEV

namespace KQ {

class SessionVisualInfoOld : public TEV::Component {
public:
    static constexpr float kIconSide = 56.0f;
    static constexpr float kIconPitch = 64.0f;

    SessionVisualInfoOld();
    ~SessionVisualInfoOld() override;
    KILN_CLASS_NAME(TEV::Component)

    // A deck type of the mission description; an unknown one shows the original deck.
    void SetDeck(int32_t deckType);
    void SetFlightOption(int32_t option);
    // Turn-based when realTime is false, whatever quickDuel says.
    void SetGameType(bool realTime, bool quickDuel);
    void SetGameSpeed(int32_t speed);

    Ptr<TEV::Area> deckIcon;
    Ptr<TEV::Area> flightOptionIcon;
    Ptr<TEV::Area> gameTypeIcon;
    Ptr<TEV::BMLabel> speedLabel;
};

}  // namespace KQ

#endif
