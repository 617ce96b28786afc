// The star button of one difficulty in the mission details panel: an empty or full star in
// the difficulty's colour, highlighted while selected, grey while not yet available; it
// fades in when the difficulty opens and lights up, with a burst, when it is won.
#ifndef KQ_DETAIL_BUTTON_CHECK_BOX_H
#define KQ_DETAIL_BUTTON_CHECK_BOX_H

#include "TEV/TEVUICheckBox.h"

#include "Kiln/KilnString.h"
#include "Kiln/KilnTimer.h"

namespace Kiln {
class ResParticleLib;
}

namespace KQ {

class DetailButtonCheckBox : public TEV::UICheckBox {
public:
    // colour: "green", "yellow" or "red", the part of the star pictures' names.
    explicit DetailButtonCheckBox(const Kiln::String& colour);
    ~DetailButtonCheckBox() override;

    // The check box's own update, then the star: grey while disabled, else full once
    // achieved or empty, highlighted while checked.
    void UpdateUIState() override;
    // Enables the button and fades it in over its grey look.
    void StartEnableAnimation();
    // Marks the difficulty won: the empty star fades into the full one, and a second later
    // the burst.
    void StartAchievedAnimation(Kiln::ResParticleLib* library);
    // The burst and its sound; nothing without a library.
    void StartParticleEffect();

    // The picture UpdateUIState shows for these flags.
    Kiln::String TextureFor(bool enabled, bool isAchieved, bool isChecked) const;

    Kiln::ResParticleLib* particleLib = nullptr;
    Kiln::Timer particleTimer;
    bool achieved = false;
    Kiln::String disabledTexture;
    Kiln::String fullHighlightedTexture;
    Kiln::String fullTexture;
    Kiln::String emptyHighlightedTexture;
    Kiln::String emptyTexture;
};

}  // namespace KQ

#endif
