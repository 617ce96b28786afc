// The overlay help put up over a scene and settled, for a picture of both; its text plates
// are checked to leave its pictures (the arrows) whole.
#ifndef KQ_HELP_SHOT_H
#define KQ_HELP_SHOT_H

#include "KQHelpScene.h"

#include "TEV/TEVArea.h"

#include "Kiln/KilnAnimTimeline.h"

#include <gtest/gtest.h>

// Every shown plate stays off every shown picture of the overlay: a dark plate over an
// arrow's tip hides what the arrow points with.
inline void ExpectPlatesOffPictures(KQ::HelpScene& help)
{
    for (auto const& [textId, plate] : help._plates) {
        if (!plate || !plate->IsVisible() || plate->GetParent() != help.GetOverlay())
            continue;
        float const px0 = plate->GetLeft(), py0 = plate->GetTop();
        float const px1 = px0 + plate->GetWidth(), py1 = py0 + plate->GetHeight();
        for (auto const& [imageId, image] : help._images) {
            if (!image || !image->IsVisible() || image->GetParent() != help.GetOverlay())
                continue;
            float const ix0 = image->GetLeft(), iy0 = image->GetTop();
            float const ix1 = ix0 + image->GetWidth(), iy1 = iy0 + image->GetHeight();
            EXPECT_TRUE(px1 <= ix0 || ix1 <= px0 || py1 <= iy0 || iy1 <= py0)
                << "the plate of " << textId.c_str() << " (" << px0 << "," << py0 << " to " << px1 << "," << py1
                << ") covers " << imageId.c_str() << " (" << ix0 << "," << iy0 << " to " << ix1 << "," << iy1 << ") in "
                << help.GetLoadedFile().c_str();
        }
    }
}

inline void ShowHelpSettled(KQ::HelpScene& help)
{
    help.ShowHelp();
    for (int i = 0; i < 30; ++i) {
        Kiln::AnimTimeline::updateRunCount();
        help.GetRoot()->UpdateComponent(50.0f);
    }
    ExpectPlatesOffPictures(help);
}

#endif
