// The place on a ship where its finish-order token lies in real-time building. Its highlight
// tells the player carrying the token whether letting go now lays it; the token is the slot's
// card.
#ifndef KQ_ORDINAL_TOKEN_SLOT_H
#define KQ_ORDINAL_TOKEN_SLOT_H

#include "TEV/TEVCardSlot.h"

#include <cstdint>

namespace KQ {

class OrdinalTokenSlot : public TEV::CardSlot {
public:
    enum EGraphicsState : int32_t {
        // The ship's player carries a token, not over the ship.
        Carried = 0,
        // The carried token is over the ship.
        OverShip = 1,
        Idle = 2,
        Laid = 3,
    };

    OrdinalTokenSlot();
    ~OrdinalTokenSlot() override;
    KILN_CLASS_NAME(TEV::CardSlot)

    // Only the children (the highlight and the token) show.
    void DrawContent(DrawParams) override {}

    void SetState(EGraphicsState state);
    void SetStateAnim(EGraphicsState state, float seconds);
    // Lays the token: the highlight fades out.
    void PutToken(Kiln::RefCountedPtr<TEV::Card> token);
    TEV::Card* GetToken() const { return GetCard(); }

    EGraphicsState graphicsState = Idle;
    Ptr<TEV::Area> highlight;

private:
    // The highlight's colour and visibility of the state, inside an animation or not.
    void applyState(EGraphicsState state);
};

}  // namespace KQ

#endif
