// A slider for whole numbers: a bar with a glider the player drags along it, horizontally or
// vertically. The value moves in steps of a fixed size between a minimum and a maximum and
// the glider snaps to the current value's place; an optional cover over the bar shows the
// part up to the glider. Each value a touch sets is announced with "UISlideEvent" and
// "UIDetailedSlideEvent", final once the touch has ended. Values are kept in step units.
#ifndef TEV_UI_SLIDE_BAR_H
#define TEV_UI_SLIDE_BAR_H

#include "TEV/TEVUIComponent.h"

#include "Kiln/KilnString.h"

#include <cstdint>

namespace TEV {

class UISlideEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
    // Real units.
    int32_t value = 0;
    bool final = false;
};

class UIDetailedSlideEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
    // Real units.
    int32_t minimum = 0;
    int32_t value = 0;
    int32_t maximum = 0;
    bool final = false;
};

class UISlideBar : public UIComponent {
public:
    // The maximum comes first; values in real units. A step below 1 is taken as 1.
    UISlideBar(Kiln::Texture* glider, int maximum, int minimum, int value, bool horizontal, int step);
    UISlideBar(const char* glider, int maximum, int minimum, int value, bool horizontal, int step);
    ~UISlideBar() override;
    KILN_CLASS_NAME(UIComponent)

    void SetSize(float width, float height) override;
    using UIComponent::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    void UpdateUIState() override;

    // Real units; false, and nothing changes, outside the range or off the steps.
    bool SetValue(int value);
    void SetMinValue(int value);
    void SetMaxValue(int value);
    // Step units.
    float GetPosFromValue(int value) const;
    // Not limited to the range.
    int GetClosestValueFromPos(float pos) const;
    Kiln::String GetCurrentValueAsString(int width, char pad) const;
    void CalcStep();

    void SetBarThickness(float value);
    void SetBarColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void SetBarColor(CIwColour& colour);
    void SetBarBground(Kiln::Texture* texture);
    void SetBarBground(const char* image, bool inside, Area::BgType type);
    // A size of -1 takes the texture's own.
    void SetGliderImg(Kiln::Texture* texture, float width, float height, bool grow);
    void SetGliderImg(const char* image, float width, float height, bool grow);
    void SetGliderScale(float active, float normal);
    void SetBarCover(const char* image, Area::BgType type);

    // Real units.
    int GetValue() const { return value * step; }
    int GetMinValue() const { return minValue * step; }
    int GetMaxValue() const { return maxValue * step; }
    int GetStep() const { return step; }
    float GetStepSize() const { return stepSize; }
    float GetMargin() const { return margin; }
    bool IsDragging() const { return dragging; }
    Area* GetBar() const { return bar.Get(); }
    Area* GetGlider() const { return glider.Get(); }
    Area* GetCover() const { return cover.Get(); }

    bool consumeTaps = true;

protected:
    void Init(int maximum, int minimum, int initial);

private:
    void GliderMoved();
    float base() const;
    float axisLength(const Component* c) const { return horizontal ? c->GetWidth() : c->GetHeight(); }
    void updateCoverClip();
    bool acceptsReal(int real) const { return real % step == 0; }

    Ptr<Area> bar;
    Ptr<Area> glider;
    Ptr<Area> cover;
    int32_t minValue = 0;
    int32_t maxValue = 0;
    int32_t value = 0;
    float thickness = 5.0f;
    float stepSize = 0.0f;
    float margin = 0.0f;
    float gliderPos = 0.0f;
    bool dragging = false;
    bool horizontal = true;
    int32_t step = 1;
    bool gliderInside = false;
    bool growWhileDragging = true;
    float activeScale = 1.3f;
    float normalScale = 1.0f;
};

}  // namespace TEV

#endif
