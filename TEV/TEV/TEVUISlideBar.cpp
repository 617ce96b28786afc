/*
 * Keeps a value between two limits and maps it to a place on the bar and back. Layout runs one
 * way: SetSize sets the margin and the bar's length, CalcStep derives the distance between
 * neighbouring values, and GetPosFromValue places the glider. A drag runs the other way:
 * ProcessGesture moves gliderPos, and GliderMoved turns it into a value within the limits, updates
 * the glider and tells the listeners. During a drag gliderPos is not snapped, so small moves add
 * up until the next value is nearer. Changes made through SetValue or the limit setters fire no
 * slide event.
 */
#include "TEV/TEVUISlideBar.h"

#include "Kiln/KilnTexture.h"

#include "IwDebug.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace TEV {

KILN_DEFINE_CLASS_NAME(UISlideEvent, "UISlideEvent");
KILN_DEFINE_CLASS_NAME(UIDetailedSlideEvent, "UIDetailedSlideEvent");
KILN_DEFINE_CLASS_NAME(UISlideBar, "UISlideBar");

UISlideBar::UISlideBar(Kiln::Texture* image, int maximum, int minimum, int initial, bool isHorizontal, int stepValue)
    : glider(new Area(image, BG_IMAGE)), horizontal(isHorizontal), step(stepValue)
{
    Init(maximum, minimum, initial);
}

UISlideBar::UISlideBar(const char* image, int maximum, int minimum, int initial, bool isHorizontal, int stepValue)
    : glider(new Area(image, BG_IMAGE)), horizontal(isHorizontal), step(stepValue)
{
    Init(maximum, minimum, initial);
}

UISlideBar::~UISlideBar()
{
    cover = nullptr;
    glider = nullptr;
    bar = nullptr;
}

// Shared by both constructors, which must have set step and glider before. The step is checked
// first because the divisions and acceptsReal depend on it. Limits off the steps are cut toward
// zero: with step 10, a maximum of 95 becomes 9, which reads back as 90.
void UISlideBar::Init(int maximum, int minimum, int initial)
{
    if (step < 1) {
        // Every conversion divides by the step.
        S3E_TRACE("UI", "Slide bar: step %d taken as 1", int(step));
        step = 1;
    }
    minValue = minimum / step;
    maxValue = maximum / step;
    if (maxValue < minValue) {
        S3E_TRACE("UI", "Slide bar: maximum %d below minimum %d: the range is empty", maximum, minimum);
        maxValue = minValue;
    }
    // A start value outside the limits or off the steps gives way to the middle: with limits 0 and
    // 100, step 10 and a start of 33, value becomes (0 + 10) / 2 = 5, so 50 in real units.
    value = initial / step;
    if (value < minValue || value > maxValue || !acceptsReal(initial))
        value = (minValue + maxValue) / 2;
    glider->SetPivot(0.5f, 0.5f);
    bar = new Area(128, 128, 128, 255);
    bar->SetPivot(0.5f, 0.5f);
    Component::Add(Ptr<Component>(bar.Get()));
    Component::Add(Ptr<Component>(glider.Get()));
    Enable();
}

float UISlideBar::base() const
{
    return gliderInside ? glider->GetWidth() * 0.5f : margin;
}

float UISlideBar::GetPosFromValue(int v) const
{
    // A vertical bar counts from the maximum, so the largest value has the smallest y. For a
    // horizontal bar from 0 to 10 with base 10 and stepSize 20, value 3 lies at 10 + 3 * 20 = 70.
    const int offset = horizontal ? v - minValue : maxValue - v;
    return base() + float(offset) * stepSize;
}

int UISlideBar::GetClosestValueFromPos(float pos) const
{
    // A range of 0 has one place only.
    if (stepSize == 0.0f)
        return horizontal ? minValue : maxValue;
    // Inverse of GetPosFromValue, rounded to the nearest step: with base 10 and stepSize 20,
    // position 75 gives 3.25 and so 3 steps from the start.
    const int s = int(std::round((pos - base()) / stepSize));
    return horizontal ? minValue + s : maxValue - s;
}

void UISlideBar::CalcStep()
{
    const int range = maxValue - minValue;
    if (range <= 0) {
        stepSize = 0.0f;
        return;
    }
    // The glider's centre cannot use the whole bar when the glider stays inside it, so half a
    // glider is lost at each end. Otherwise SetSize has already shortened the bar. A horizontal
    // bar 220 wide with a glider 20 wide has a travel of 200 in both cases.
    const float travel = axisLength(bar.Get()) - (gliderInside ? axisLength(glider.Get()) : 0.0f);
    stepSize = travel / float(range);
}

// Pads on the left up to width: value 7 with width 3 and pad '0' gives "007". A longer number is
// kept whole, and a width of 0 or less adds nothing.
Kiln::String UISlideBar::GetCurrentValueAsString(int width, char pad) const
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", int(value * step));
    std::string text(digits);
    if (width > 0 && int(text.size()) < width)
        text.insert(0, size_t(width) - text.size(), pad);
    return Kiln::String(text.c_str());
}

bool UISlideBar::SetValue(int real)
{
    if (real < minValue * step || real > maxValue * step || !acceptsReal(real))
        return false;
    value = real / step;
    UpdateUIState();
    return true;
}

// Ignores a minimum above the maximum or off the steps. A value now below the minimum is raised to
// it, and SetSize runs again because the distance between values depends on the range.
void UISlideBar::SetMinValue(int real)
{
    if (real > maxValue * step || !acceptsReal(real))
        return;
    minValue = real / step;
    value = std::max(value, minValue);
    SetSize(GetWidth(), GetHeight());
}

void UISlideBar::SetMaxValue(int real)
{
    if (real < minValue * step || !acceptsReal(real))
        return;
    maxValue = real / step;
    value = std::min(value, maxValue);
    SetSize(GetWidth(), GetHeight());
}

void UISlideBar::SetSize(float width, float height)
{
    Component::SetSize(width, height);
    if (horizontal) {
        margin = gliderInside ? 0.0f : glider->GetWidth() * 0.5f;
        bar->SetSize(width - 2 * margin, thickness);
    } else {
        margin = glider->GetHeight() * 0.5f;
        bar->SetSize(thickness, height - 2 * margin);
    }
    bar->SetPosition(width / 2, height / 2);
    // Needs the bar's new length, and GetPosFromValue below needs the new step size, so this order
    // matters.
    CalcStep();
    const float at = GetPosFromValue(value);
    if (horizontal)
        glider->SetPosition(at, height / 2);
    else
        glider->SetPosition(width / 2, at);
    if (cover)
        cover->SetSize(bar->GetWidth(), bar->GetHeight());
    UpdateUIState();
}

void UISlideBar::updateCoverClip()
{
    if (!cover)
        return;
    const float at = GetPosFromValue(value);
    cover->clipRect =
        horizontal ? Kiln::RectT<float>{0, 0, at, bar->GetHeight()} : Kiln::RectT<float>{0, 0, bar->GetWidth(), at};
}

void UISlideBar::UpdateUIState()
{
    // With growWhileDragging the glider takes activeScale during a drag; without it, activeScale
    // applies at rest and normalScale during the drag. A disabled bar shows normalScale in both
    // cases.
    const bool active = IsEnabled() && (growWhileDragging ? dragging : !dragging);
    const float scale = active ? activeScale : normalScale;
    glider->SetScaleXY(scale, scale);
    const float at = GetPosFromValue(value);
    if (horizontal)
        glider->SetPosition(at, glider->GetY());
    else
        glider->SetPosition(glider->GetX(), at);
    updateCoverClip();
    if (IsEnabled()) {
        SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME);
        SetBlockingEvent(Kiln::DragGestureEvent::CLASS_NAME);
        SetBlockingEvent(Kiln::TouchGestureEvent::CLASS_NAME);
        SetBlockingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    } else {
        ClearAcceptingEvent();
        SetBlockingEvent(Kiln::DragGestureEvent::CLASS_NAME);
    }
}

void UISlideBar::SetBarThickness(float valueIn)
{
    thickness = valueIn;
    SetSize(GetWidth(), GetHeight());
}

void UISlideBar::SetBarColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    bar->SetBgType(BG_COLOR);
    bar->SetBgColor(r, g, b, a);
}

void UISlideBar::SetBarColor(CIwColour& colour)
{
    SetBarColor(colour.r, colour.g, colour.b, colour.a);
}

void UISlideBar::SetBarBground(Kiln::Texture* texture)
{
    bar->SetTexture(texture);
    bar->SetBgType(BG_9PATCH);
    bar->SetBgColor(255, 255, 255, 255);
    CalcStep();
}

void UISlideBar::SetBarBground(const char* image, bool inside, Area::BgType type)
{
    gliderInside = inside;
    bar->SetTexture(image);
    bar->SetBgType(type);
    bar->SetBgColor(255, 255, 255, 255);
    CalcStep();
}

void UISlideBar::SetGliderImg(Kiln::Texture* texture, float width, float height, bool grow)
{
    growWhileDragging = grow;
    glider->SetTexture(texture);
    glider->SetBgType(BG_IMAGE);
    // One size of -1 is enough to take both from the texture: a width of 40 with a height of -1
    // ignores the 40. Without a texture, the glider then keeps its size.
    if ((width == -1.0f || height == -1.0f) && texture)
        glider->SetSize(float(texture->getVirtualWidth()), float(texture->getVirtualHeight()));
    else if (width != -1.0f && height != -1.0f)
        glider->SetSize(width, height);
    CalcStep();
}

void UISlideBar::SetGliderImg(const char* image, float width, float height, bool grow)
{
    SetGliderImg(FindTexture(image), width, height, grow);
}

void UISlideBar::SetGliderScale(float active, float normal)
{
    activeScale = active;
    normalScale = normal;
    UpdateUIState();
}

void UISlideBar::SetBarCover(const char* image, Area::BgType type)
{
    if (cover)
        cover->RemoveFromParent();
    cover = new Area(image, BG_IMAGE);
    cover->SetBgType(type);
    bar->Add(Ptr<Component>(cover.Get()));
    cover->clipEnabled = true;
    cover->SetPosition(0, 0);
    cover->SetSize(bar->GetWidth(), bar->GetHeight());
    updateCoverClip();
}

void UISlideBar::GliderMoved()
{
    // Only value is clamped; gliderPos may run past an end, and the drag must come back by that
    // distance before the value changes.
    value = std::clamp(GetClosestValueFromPos(gliderPos), minValue, maxValue);
    UpdateUIState();
    UISlideEvent slide;
    slide.value = value * step;
    slide.final = !dragging;
    InvokeListeners(UISlideEvent::CLASS_NAME, &slide);
    // Filled after the first event's listeners have run, so it carries any value or limit they
    // changed.
    UIDetailedSlideEvent detailed;
    detailed.minimum = minValue * step;
    detailed.value = value * step;
    detailed.maximum = maxValue * step;
    detailed.final = !dragging;
    InvokeListeners(UIDetailedSlideEvent::CLASS_NAME, &detailed);
}

bool UISlideBar::ProcessGesture(Kiln::GestureAccepter*, const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    const char* cls = event->GetTEVClassName();
    if (cls == Kiln::DragStartGestureEvent::CLASS_NAME) {
        const auto* start = static_cast<const Kiln::DragStartGestureEvent*>(event);
        dragging = true;
        // Grabbing the glider starts from its snapped place and fires no event; a start elsewhere
        // moves the glider there and announces the value at once.
        if (glider->IsOn(start->x, start->y)) {
            gliderPos = GetPosFromValue(value);
            UpdateUIState();
        } else {
            const CIwFVec2 local = GetModelPos2(CIwFVec2(start->x, start->y));
            gliderPos = horizontal ? local.x : local.y;
            GliderMoved();
        }
        return true;
    }
    if (cls == Kiln::DragMoveGestureEvent::CLASS_NAME) {
        const auto* move = static_cast<const Kiln::DragMoveGestureEvent*>(event);
        const float scale = horizontal ? GetWorldScaleX() : GetWorldScaleY();
        // Drag distances are divided by the world scale to match the bar's own units: at scale 2,
        // a move of 10 shifts gliderPos by 5.
        if (scale != 0.0f)
            gliderPos += (horizontal ? move->dx : move->dy) / scale;
        if (GetClosestValueFromPos(gliderPos) != value)
            GliderMoved();
        return true;
    }
    if (cls == Kiln::DragEndGestureEvent::CLASS_NAME) {
        // Cleared before GliderMoved, which derives the final flag from it. The closing event is
        // sent even if the value has not changed since the last move.
        dragging = false;
        GliderMoved();
        gliderPos = GetPosFromValue(value);
        return true;
    }
    if (cls == Kiln::TapGestureEvent::CLASS_NAME)
        return consumeTaps;
    return false;
}

}  // namespace TEV
