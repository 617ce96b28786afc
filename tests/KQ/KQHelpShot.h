// The overlay help put up over a scene and settled, for a picture of both.
#ifndef KQ_HELP_SHOT_H
#define KQ_HELP_SHOT_H

#include "KQHelpScene.h"

#include "Kiln/KilnAnimTimeline.h"

inline void ShowHelpSettled(KQ::HelpScene& help)
{
    help.ShowHelp();
    for (int i = 0; i < 30; ++i) {
        Kiln::AnimTimeline::updateRunCount();
        help.GetRoot()->UpdateComponent(50.0f);
    }
}

#endif
