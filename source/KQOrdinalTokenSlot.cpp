/*
 * Shows, through one tinted picture, whether a token may be laid in this slot. SetState and
 * SetStateAnim both take colour and visibility from applyState, the first at once and the second
 * inside an animation. PutToken sets the Laid look and then takes the token as the slot's card.
 */
#include "KQOrdinalTokenSlot.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(OrdinalTokenSlot, "OrdinalTokenSlot");

OrdinalTokenSlot::OrdinalTokenSlot()
{
    highlight = new TEV::Area("ShipSlot.png", TEV::Area::BG_IMAGE);
    highlight->SetVisible(false);
    SetSize(highlight->GetWidth(), highlight->GetHeight());
    Add(Ptr<TEV::Component>(highlight.Get()));
    SetState(Idle);
}

OrdinalTokenSlot::~OrdinalTokenSlot() = default;

void OrdinalTokenSlot::applyState(EGraphicsState state)
{
    graphicsState = state;
    CIwColour colour{255, 255, 255, 150};
    switch (state) {
    case Carried:
        colour = CIwColour{40, 151, 206, 255};
        highlight->SetVisible(true);
        break;
    case OverShip:
        colour = CIwColour{255, 255, 255, 255};
        highlight->SetVisible(true);
        break;
    case Idle:
        colour = CIwColour{141, 212, 225, 90};
        highlight->SetVisible(false);
        break;
    case Laid:
        colour = CIwColour{255, 255, 255, 50};
        highlight->SetVisible(false);
        break;
    }
    highlight->SetModelColour(colour);
}

void OrdinalTokenSlot::SetState(EGraphicsState state)
{
    applyState(state);
    // applyState changes the model colour. Copying it into the animated values makes the shown
    // colour match without an animation.
    highlight->animatedValues.colour = highlight->modelValues.colour;
}

void OrdinalTokenSlot::SetStateAnim(EGraphicsState state, float seconds)
{
    highlight->BeginAnimation();
    applyState(state);
    highlight->CommitAnimation(seconds, Kiln::AnimEaseType(0));
}

void OrdinalTokenSlot::PutToken(Kiln::RefCountedPtr<TEV::Card> token)
{
    if (!token)
        return;
    // The token may arrive scaled from being carried, so it is laid at its plain size.
    token->SetScaleXY(1.0f, 1.0f);
    SetStateAnim(Laid, ANIM_DURATION);
    PutCard(token);
}

}  // namespace KQ
