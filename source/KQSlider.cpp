/*
 * Shows a progress as the width of the component itself, with a knob as its child. Each setter
 * first works out the progress and then calls place, which moves the knob and crops the fill. The
 * component's own width therefore changes with the progress, and trackWidth keeps the full length
 * that positions are measured against.
 */
#include "KQSlider.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnTexture.h"

namespace KQ {

Slider::Slider()
{
    setUp();
}

Slider::Slider(const CIwFVec2& trackSize) : trackWidth(trackSize.x), trackHeight(trackSize.y)
{
    setUp();
}

Slider::~Slider() = default;

void Slider::setUp()
{
    SetSize(trackWidth, trackHeight);
    SetBgType(BG_IMAGE);
    SetTexture("options/sliderFilled.png");
    knob = new TEV::Area("options/sliderPoint.png", BG_IMAGE);
    knob->SetPivot(0.5f, 0.5f);
    knob->minRealWidth = 0.1f;
    knob->SetSize(80.0f, 80.0f);
    Add(Ptr<TEV::Component>(knob.Get()), trackWidth, trackHeight * 0.5f);
    knob->CheckMinimalRealSize();
    knob->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    knob->SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME);
    // The progress starts at 1, so the knob starts at the right end.
    place(trackWidth);
}

void Slider::place(float knobX)
{
    if (knob)
        knob->SetPosition(knobX, trackHeight * 0.5f);
    // Width and UVs shrink together, so the picture is cropped and not squeezed: on a 700 track a
    // progress of 0.25 gives a fill 175 wide showing the left quarter of the image.
    SetSize(trackWidth * progress, trackHeight);
    SetImageUVs(0.0f, progress, 0.0f, 1.0f);
}

void Slider::SetSliderProgressByLocalPosition(float x, float)
{
    if (x <= 0.0f) {
        // The knob goes to the very edge although the progress stays at 0.001.
        progress = kLeastProgress;
        place(0.0f);
    } else if (x > trackWidth) {
        progress = 1.0f;
        place(trackWidth);
    } else {
        progress = trackWidth > 0.0f ? x / trackWidth : 1.0f;
        place(x);
    }
}

void Slider::SetSliderProgressByFloat(float value)
{
    // Also a value that is no number ends at the least progress.
    progress = value > 1.0f ? 1.0f : (value > 0.0f ? value : kLeastProgress);
    place(progress * trackWidth);
}

void Slider::SetSliderInterval(float low, float high)
{
    minimum = low;
    maximum = high;
}

void Slider::SetBackgroundTexture(const char* image)
{
    backgroundTexture = FindTexture(image);
}

void Slider::DrawContent(DrawParams params)
{
    // With any other background type nothing is drawn, the background texture included.
    if (GetBgType() != BG_IMAGE && GetBgType() != BG_COLOR)
        return;
    TEV::Area::DrawContent(params);
    if (backgroundTexture && params.renderer)
        DrawComponentTexture(params.renderer, backgroundTexture.Get(), ColourProduct(params.colour, GetBgColor()),
                             params.highlightAlpha, Kiln::NoRotation, GetImageUVs(), true, true);
}

}  // namespace KQ
