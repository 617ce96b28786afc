// A component that places and sizes its children along one axis, by their layout rules
// (size policies, cross alignment, paddings) and its own margins, minimal offset between
// children and stretch factors. The horizontal and the vertical box run one algorithm with
// the axes swapped. Nothing lays a box out by itself: its owner calls DoLayout.
#ifndef TEV_LAYOUT_BOX_H
#define TEV_LAYOUT_BOX_H

#include "TEV/TEVComponent.h"
#include "TEV/TEVComponentLayout.h"

#include <vector>

namespace TEV {

class LayoutBox : public Component {
public:
    // What the algorithm needs of one orientation: the box's sizes and margins, and which
    // of a child's rules and operations stand for the main and the cross axis.
    struct LayoutAlParamsCrate {
        using Length = LayoutSize& (ComponentLayout::*)();
        using Rule = int32_t (ComponentLayout::*)() const;
        using Size = float (Component::*)() const;
        using Setter = void (Component::*)(float);

        float mainSize = 0.0f;
        float crossSize = 0.0f;
        LayoutSize mainStartMargin, mainEndMargin;
        LayoutSize crossStartMargin, crossEndMargin;
        Length mainStartPadding = nullptr, mainEndPadding = nullptr;
        Length crossStartPadding = nullptr, crossEndPadding = nullptr;
        Rule mainSizePolicy = nullptr, crossSizePolicy = nullptr;
        // Along the main axis a child's alignment has no effect.
        Rule mainAlign = nullptr, crossAlign = nullptr;
        Size mainScaledSize = nullptr, crossScaledSize = nullptr;
        Setter setMainSize = nullptr, setCrossSize = nullptr;
        Setter setMainPosition = nullptr, setCrossPosition = nullptr;
        float minimalOffset = 0.0f;
        CIwFVec2 position{0.0f, 0.0f};
    };

    ~LayoutBox() override;
    KILN_CLASS_NAME(Component)

    // Lays the children out once, from the current sizes.
    virtual void DoLayout() = 0;
    void LayoutAlgorithm(const LayoutAlParamsCrate& params);
    // The parameters of a box whose main axis is x (horizontal) or y.
    LayoutAlParamsCrate AxisParams(bool horizontal) const;

    // Relative margins are taken against the box's size on their axis.
    LayoutSize marginTop;
    LayoutSize marginRight;
    LayoutSize marginBottom;
    LayoutSize marginLeft;
    float minimalOffset = 0.0f;
    // By position in the child list; only expanding children use theirs.
    std::vector<float> stretchFactors;
};

}  // namespace TEV

#endif
