/*
 * Unpacks a named colour into the four bytes of a background colour and paints a centred child
 * area with it. The constructor and ChangeColor share that conversion, and ChangeColor leaves the
 * layout alone.
 */
#include "TEV/TEVColorPicker.h"

namespace TEV {

namespace {

constexpr float kPickerSide = 90.0f;
// A divisor: 90 / 1.2 makes the square 75 x 75.
constexpr float kSwatchShrink = 1.2f;

// The engine's packed colour (red in the lowest byte); an unknown colour packs as white.
CIwColour swatchColour(Kiln::Color colour)
{
    const uint32_t packed = Kiln::Utils::GetColorAsIwColour(colour);
    return CIwColour{uint8_t(packed), uint8_t(packed >> 8), uint8_t(packed >> 16), uint8_t(packed >> 24)};
}

}  // namespace

ColorPicker::ColorPicker(Kiln::Color value) : Area(BG_NONE), colour(value), swatch(new Area(BG_COLOR))
{
    // Set first, because the swatch's position and size are derived from it.
    SetSize(kPickerSide, kPickerSide);
    swatch->SetPivot(0.5f, 0.5f);
    swatch->SetBgColor(swatchColour(value));
    swatch->SetPosition(GetWidth() / 2.0f, GetHeight() / 2.0f);
    swatch->SetSize(GetWidth() / kSwatchShrink, GetHeight() / kSwatchShrink);
    Add(Kiln::RefCountedPtr<Component>(swatch.Get()));
}

ColorPicker::~ColorPicker()
{
    swatch = nullptr;
}

void ColorPicker::ChangeColor(Kiln::Color value)
{
    colour = value;
    swatch->SetBgColor(swatchColour(value));
}

}  // namespace TEV
