// The layout rules a component carries for the layout boxes and widgets that arrange it:
// size policies, alignments, paddings and an aspect ratio.
#ifndef TEV_COMPONENT_LAYOUT_H
#define TEV_COMPONENT_LAYOUT_H

#include "Kiln/KilnRefCount.h"

#include <cstdint>

namespace TEV {

// A length, absolute or a fraction of a reference length.
struct LayoutSize {
    float value = 0.0f;
    uint8_t relative = 0;
};

class ComponentLayout : public Kiln::RefCount {
public:
    enum SizePolicy : int32_t { FIXED = 0, EXPANDING = 1 };
    enum HAlign : int32_t { HALIGN_LEFT = 0, HALIGN_CENTER = 1, HALIGN_RIGHT = 2 };
    enum VAlign : int32_t { VALIGN_TOP = 0, VALIGN_MIDDLE = 1, VALIGN_BOTTOM = 2 };

    ~ComponentLayout() override = default;

    int32_t GetHSizePolicy() const { return hSizePolicy; }
    int32_t GetVSizePolicy() const { return vSizePolicy; }
    int32_t GetHalignAsInt() const { return hAlign; }
    int32_t GetValignAsInt() const { return vAlign; }
    LayoutSize& GetPaddingLeft() { return paddingLeft; }
    LayoutSize& GetPaddingRight() { return paddingRight; }
    LayoutSize& GetPaddingTop() { return paddingTop; }
    LayoutSize& GetPaddingBottom() { return paddingBottom; }
    void SetPadding(const LayoutSize& size) { paddingTop = paddingRight = paddingBottom = paddingLeft = size; }

    SizePolicy vSizePolicy = FIXED;
    SizePolicy hSizePolicy = FIXED;
    HAlign hAlign = HALIGN_LEFT;
    VAlign vAlign = VALIGN_TOP;
    // Width over height to keep; none when not positive.
    float ratio = 0.0f;
    LayoutSize paddingTop;
    LayoutSize paddingRight;
    LayoutSize paddingBottom;
    LayoutSize paddingLeft;
};

}  // namespace TEV

#endif
