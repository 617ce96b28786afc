#include "KQAvatarColorChooser.h"

#include "KQColorManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

namespace KQ {

AvatarColorChooser::AvatarColorChooser(Kiln::Color colour) : TEV::ColorPicker(colour)
{
    SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    // The swatch is a disc in the colour, not the picker's square, whose corners stood out
    // of the round frame.
    if (TEV::Area* swatch = GetSwatch()) {
        swatch->SetTexture("Profile/color_disc.png");
        swatch->SetBgType(TEV::Area::BG_IMAGE);
    }
    colorFrame = new TEV::Area("Profile/color_frame.png", TEV::Area::BG_IMAGE);
    colorFrame->SetPivot(0.5f, 0.5f);
    colorFrame->SetPosition(GetWidth() / 2.0f, GetHeight() / 2.0f);
    colorFrame->SetSize(GetWidth(), GetHeight());
    Add(Ptr<TEV::Component>(colorFrame.Get()));
}

AvatarColorChooser::~AvatarColorChooser() = default;

Kiln::Color AvatarColorChooser::NextFreeColor(Kiln::Color from, const ColorManager& pool)
{
    int colour = int(from);
    // Four steps at most: the editing slot's colour is out of the pool, so one is free.
    for (int step = 0; step < 4; ++step) {
        colour = colour >= Kiln::COLOR_YELLOW || colour < Kiln::COLOR_RED ? int(Kiln::COLOR_RED) : colour + 1;
        if (pool.IsColorAvailable(Kiln::Color(colour)))
            return Kiln::Color(colour);
    }
    return from;
}

}  // namespace KQ
