// A swatch of one of the engine's named colours (the player colours): a transparent
// 90 x 90 frame with a smaller flat-colour square at its centre.
#ifndef TEV_COLOR_PICKER_H
#define TEV_COLOR_PICKER_H

#include "TEV/TEVArea.h"

#include "Kiln/KilnUtils.h"

namespace TEV {

class ColorPicker : public Area {
public:
    explicit ColorPicker(Kiln::Color colour);
    ~ColorPicker() override;

    void ChangeColor(Kiln::Color colour);
    Kiln::Color GetColor() const { return colour; }
    Area* GetSwatch() const { return swatch.Get(); }

private:
    Kiln::Color colour;
    Ptr<Area> swatch;
};

}  // namespace TEV

#endif
