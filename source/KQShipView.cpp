// How the ship looks and is laid out: the looks of its cells, a tap on a cell while building,
// the flight look and layout, the finish-order slot, the avatar and the owner's name, the
// aside slots' arrangement, the display modes of the build screens, the glow of flight and
// the operations on the layers and taps of every tile.
#include "KQShip.h"

namespace KQ {

namespace {

void takeColour(TEV::Component& c, CIwColour colour)
{
    c.modelValues.colour = colour;
    c.animatedValues.colour = colour;
}

}  // namespace

// ---- Cell looks ----------------------------------------------------------------------------

CIwColour ShipSlot::GetStateColour(EGraphicsState state)
{
    switch (state) {
    case Normal:
        return CIwColour{141, 212, 225, 90};
    case Available:
        return CIwColour{40, 151, 206, 255};
    case AvailableNoPoints:
        return CIwColour{150, 10, 10, 255};
    case DragTarget:
        return CIwColour{255, 255, 255, 255};
    case Welded:
        return CIwColour{255, 255, 255, 50};
    case Forbidden:
        return CIwColour{255, 0, 0, 50};
    case Hidden:
        return CIwColour{255, 255, 255, 0};
    }
    return CIwColour{255, 255, 255, 150};
}

void ShipSlot::SetState(EGraphicsState state)
{
    graphicsState = state;
    if (background)
        takeColour(*background, GetStateColour(state));
}

void ShipSlot::SetStateAnim(EGraphicsState state, float duration)
{
    graphicsState = state;
    if (!background)
        return;
    background->RemoveAnimation(ANIM_COLOR_HASH);
    background->BeginAnimation();
    background->modelValues.colour = GetStateColour(state);
    background->AddAnimationKeyframe(duration, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
}

void ShipSlot::CreateSlotAnim()
{
    if (!background)
        return;
    TEV::Area& bg = *background;
    bg.RemoveAnimation(ANIM_SCALEX_HASH);
    bg.RemoveAnimation(ANIM_SCALEY_HASH);
    bg.SetScaleXY(0.05f, 0.05f);
    bg.BeginAnimation();
    graphicsState = Normal;
    bg.modelValues.colour = GetStateColour(Normal);
    bg.SetScaleXY(1.05f, 1.05f);
    bg.AddAnimationKeyframe(0.3f, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
    bg.SetScaleXY(1.0f, 1.0f);
    bg.AddAnimationKeyframe(0.15f, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
}

}  // namespace KQ
