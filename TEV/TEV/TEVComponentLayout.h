// The layout rules a component carries for the layout boxes and widgets that arrange it:
// size policies, alignments, paddings and an aspect ratio.
#ifndef TEV_COMPONENT_LAYOUT_H
#define TEV_COMPONENT_LAYOUT_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstdint>

namespace Kiln {
class Config;
}

namespace TEV {

// A length, absolute or a fraction of a reference length; written "12.5" or "12.5%".
struct LayoutSize {
    LayoutSize() = default;
    LayoutSize(float v, bool isRelative) : value(v), relative(isRelative ? 1 : 0) {}
    // Empty text is 0 absolute; a trailing "%" reads the rest as a percentage.
    explicit LayoutSize(const Kiln::String& text);

    // A relative length against a positive reference; otherwise the stored value.
    float GetValue(float reference) const;
    bool IsRelative() const { return relative != 0; }
    // "%f", and a relative length as its percentage followed by "%", so it reads back the same.
    Kiln::String GetAsStr() const;

    float value = 0.0f;
    uint8_t relative = 0;
};

// Four lengths: top and bottom against a height, right and left against a width.
struct LayoutPadding {
    LayoutSize top;
    LayoutSize right;
    LayoutSize bottom;
    LayoutSize left;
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

    // The words of layout definitions: "left" / "center" / anything else right; "top" /
    // "middle" / anything else bottom; "expanding" or else fixed (also for non-scalars).
    static HAlign GetHAlign(Kiln::Config* node);
    static VAlign GetVAlign(Kiln::Config* node);
    static SizePolicy GetSizePolicy(Kiln::Config* node);
    // The reverse, as new scalar nodes; an unknown value gives an empty text.
    static Ptr<Kiln::Config> CreateHAlignConfig(int32_t value);
    static Ptr<Kiln::Config> CreateVAlignConfig(int32_t value);
    static Ptr<Kiln::Config> CreateSizePolicyConfig(int32_t value);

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
