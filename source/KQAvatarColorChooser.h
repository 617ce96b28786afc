// The colour swatch of the player window and the profile scenes, a disc in a round frame: a tap steps to the
// next colour no other slot holds.
#ifndef KQ_AVATAR_COLOR_CHOOSER_H
#define KQ_AVATAR_COLOR_CHOOSER_H

#include "TEV/TEVColorPicker.h"

namespace KQ {

class ColorManager;

class AvatarColorChooser : public TEV::ColorPicker {
public:
    explicit AvatarColorChooser(Kiln::Color colour);
    ~AvatarColorChooser() override;

    // The colour after the given one, red to yellow and round again, that the pool holds
    // free; the given one itself when every other is taken.
    static Kiln::Color NextFreeColor(Kiln::Color from, const ColorManager& pool);

    TEV::Area* GetColorFrame() const { return colorFrame.Get(); }

private:
    // Drawn over the swatch.
    Ptr<TEV::Area> colorFrame;
};

}  // namespace KQ

#endif
