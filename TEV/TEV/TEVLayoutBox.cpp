/*
 * Arranges a box's children in one pass that is written for a main and a cross axis instead of x
 * and y. AxisParams picks the getters and setters that stand for those axes, and LayoutAlgorithm
 * calls them on each child through member pointers. Sizes are settled first, across and then
 * along, because the free space depends on them, and positions follow from a cursor that runs down
 * the child list. Nothing is kept between runs except what is written into the children.
 */
#include "TEV/TEVLayoutBox.h"

#include <cmath>

namespace TEV {

KILN_DEFINE_CLASS_NAME(LayoutBox, "LayoutBox");

LayoutBox::~LayoutBox() = default;

namespace {

// An invisible child still takes its place when it is always in the layout.
bool takesPlace(const Component& child)
{
    // A child that fails this test keeps its old position and adds nothing to the lengths summed
    // along the main axis.
    return child.IsVisible() || child.IsAlwaysInLayout();
}

// The exact comparison works because 0.5 has an exact float form. A pivot centred on one axis
// alone does not count.
bool centred(const Component& child)
{
    return child.GetPivot().x == 0.5f && child.GetPivot().y == 0.5f;
}

}  // namespace

// Margins are copied by value, while the children's paddings, policies and sizes go in as member
// pointers, since they differ from child to child. Each line has to swap both axes together: a
// horizontal box 400 by 100 gives mainSize 400 and crossSize 100, a vertical one 100 and 400.
LayoutBox::LayoutAlParamsCrate LayoutBox::AxisParams(bool horizontal) const
{
    const bool h = horizontal;
    LayoutAlParamsCrate p;
    p.mainSize = h ? GetWidth() : GetHeight();
    p.crossSize = h ? GetHeight() : GetWidth();
    p.mainStartMargin = h ? marginLeft : marginTop;
    p.mainEndMargin = h ? marginRight : marginBottom;
    p.crossStartMargin = h ? marginTop : marginLeft;
    p.crossEndMargin = h ? marginBottom : marginRight;
    p.mainStartPadding = h ? &ComponentLayout::GetPaddingLeft : &ComponentLayout::GetPaddingTop;
    p.mainEndPadding = h ? &ComponentLayout::GetPaddingRight : &ComponentLayout::GetPaddingBottom;
    p.crossStartPadding = h ? &ComponentLayout::GetPaddingTop : &ComponentLayout::GetPaddingLeft;
    p.crossEndPadding = h ? &ComponentLayout::GetPaddingBottom : &ComponentLayout::GetPaddingRight;
    p.mainSizePolicy = h ? &ComponentLayout::GetHSizePolicy : &ComponentLayout::GetVSizePolicy;
    p.crossSizePolicy = h ? &ComponentLayout::GetVSizePolicy : &ComponentLayout::GetHSizePolicy;
    p.mainAlign = h ? &ComponentLayout::GetHalignAsInt : &ComponentLayout::GetValignAsInt;
    p.crossAlign = h ? &ComponentLayout::GetValignAsInt : &ComponentLayout::GetHalignAsInt;
    p.mainScaledSize = h ? &Component::GetScaledWidth : &Component::GetScaledHeight;
    p.crossScaledSize = h ? &Component::GetScaledHeight : &Component::GetScaledWidth;
    p.setMainSize = h ? &Component::SetWidth : &Component::SetHeight;
    p.setCrossSize = h ? &Component::SetHeight : &Component::SetWidth;
    p.setMainPosition = h ? &Component::SetX : &Component::SetY;
    p.setCrossPosition = h ? &Component::SetY : &Component::SetX;
    p.minimalOffset = minimalOffset;
    p.position = CIwFVec2(GetX(), GetY());
    return p;
}

// Works in four steps whose order matters: sizes across, the sum of fixed lengths, sizes of the
// expanding children, then positions. The parameters must describe this box, because the children
// and stretch factors are read from the box itself.
void LayoutBox::LayoutAlgorithm(const LayoutAlParamsCrate& p)
{
    if (GetChildren().empty())
        return;
    const float mS = p.mainStartMargin.GetValue(p.mainSize);
    const float mE = p.mainEndMargin.GetValue(p.mainSize);
    const float cS = p.crossStartMargin.GetValue(p.crossSize);
    const float cE = p.crossEndMargin.GetValue(p.crossSize);
    // Children that take no place stay in this list, so that index i still matches
    // stretchFactors[i] when one of them is hidden.
    std::vector<Component*> list;
    for (const Kiln::RefCountedPtr<Component>& child : GetChildren())
        if (child)
            list.push_back(child.Get());
    const size_t n = list.size();
    // The absolute value keeps a negative scaled size from being subtracted from the space in use.
    const auto mainOf = [&](Component* c) { return std::fabs((c->*p.mainScaledSize)()); };
    const auto crossOf = [&](Component* c) { return std::fabs((c->*p.crossScaledSize)()); };
    const auto pads = [](ComponentLayout* l, LayoutAlParamsCrate::Length a, LayoutAlParamsCrate::Length b,
                         float reference) { return (l->*a)().GetValue(reference) + (l->*b)().GetValue(reference); };

    // Cross sizes of the children that expand across.
    const float crossRoom = p.crossSize - cS - cE;
    // This runs before the main lengths are summed, because fitting a child to its ratio may
    // change its main length too. Hidden children are sized here as well.
    for (Component* child : list) {
        ComponentLayout* rules = child->GetLayout();
        if ((rules->*p.crossSizePolicy)() != ComponentLayout::EXPANDING)
            continue;
        (child->*p.setCrossSize)(crossRoom - pads(rules, p.crossStartPadding, p.crossEndPadding, crossRoom));
        // A child that also expands along the main axis gets its ratio applied later, once its
        // share is set.
        if ((rules->*p.mainSizePolicy)() != ComponentLayout::EXPANDING && rules->ratio > 0.0f)
            child->SetSizeByRatio(rules->ratio, false);
    }

    const float mainRoom = p.mainSize - mS - mE;
    float fixedTotal = 0.0f;
    int expanding = 0;
    for (Component* child : list) {
        if (!takesPlace(*child))
            continue;
        ComponentLayout* rules = child->GetLayout();
        if ((rules->*p.mainSizePolicy)() == ComponentLayout::EXPANDING)
            ++expanding;
        else
            fixedTotal += mainOf(child) + pads(rules, p.mainStartPadding, p.mainEndPadding, mainRoom);
    }
    // With a room of 400, two fixed children of 100 and an offset of 10, three children leave 400
    // - 200 - 20 = 180 for the expanding one. The test on n keeps the unsigned n - 1 from wrapping
    // around when the list is empty. The result is negative when the children need more than the
    // room.
    const float free = mainRoom - fixedTotal - p.minimalOffset * float(n > 0 ? n - 1 : 0);

    float cursor;
    float step;
    if (expanding > 0) {
        // Stretch factors belong to positions in the child list, for the sum and the shares
        // alike, so the shares never add up to more than the free space.
        float factorSum = 0.0f;
        for (size_t i = 0; i < n; ++i)
            if (takesPlace(*list[i]) && (list[i]->GetLayout()->*p.mainSizePolicy)() == ComponentLayout::EXPANDING &&
                i < stretchFactors.size())
                factorSum += stretchFactors[i];
        float remaining = free;
        int k = 0;
        for (size_t i = 0; i < n; ++i) {
            Component* child = list[i];
            ComponentLayout* rules = child->GetLayout();
            if (!takesPlace(*child) || (rules->*p.mainSizePolicy)() != ComponentLayout::EXPANDING)
                continue;
            // Factors 1 and 3 split a free space of 200 into 50 and 150. Without usable factors
            // the rest is shared evenly among the expanding children still to come; expanding - k
            // is at least 1 here, as both loops count by the same test.
            const float share = factorSum > 0.0f && i < stretchFactors.size() ? free * stretchFactors[i] / factorSum
                                                                              : remaining / float(expanding - k);
            const float padding = pads(rules, p.mainStartPadding, p.mainEndPadding, p.mainSize);
            (child->*p.setMainSize)(share - padding);
            if (rules->ratio > 0.0f)
                child->SetSizeByRatio(rules->ratio, false);
            // The size is read back instead of assumed, since a ratio or scale can change it. If
            // 300 is shared by three and the first ends at 60, the other two get 120 each.
            remaining -= mainOf(child) + padding;
            ++k;
        }
        cursor = mS;
        step = p.minimalOffset;
    } else {
        // With no child to absorb the space, it becomes equal gaps before, between and after the
        // children: two children of 100 in a room of 400, offset 0, give gaps of 66.7 and starts
        // at 66.7 and 233.3.
        const float gap = free / float(n + 1);
        cursor = mS + gap;
        step = gap;
    }

    for (Component* child : list) {
        if (!takesPlace(*child))
            continue;
        ComponentLayout* rules = child->GetLayout();
        const float pMS = (rules->*p.mainStartPadding)().GetValue(mainRoom);
        const float pME = (rules->*p.mainEndPadding)().GetValue(mainRoom);
        const float pCS = (rules->*p.crossStartPadding)().GetValue(crossRoom);
        const float pCE = (rules->*p.crossEndPadding)().GetValue(crossRoom);
        const float mainSize = mainOf(child);
        const float crossSize = crossOf(child);
        float mainPos = cursor + pMS;
        float crossPos;
        switch ((rules->*p.crossAlign)()) {
        case 0:
            crossPos = cS + pCS;
            break;
        // Centred between the margins; paddings do not count.
        case 1:
            // With a cross size of 100, margins of 10 and 20 and a child of 30 this gives 10 + 40
            // / 2 = 30, which leaves 20 free on either side within the margins.
            crossPos = cS + (p.crossSize - crossSize - cE - cS) / 2;
            break;
        case 2:
            crossPos = p.crossSize - crossSize - cE - pCE;
            break;
        default:
            crossPos = 0.0f;
            break;
        }
        // Such a child is positioned by its middle, so half its size is added: a start of 20 and a
        // length of 100 give 70.
        if (centred(*child)) {
            mainPos += mainSize / 2;
            crossPos += crossSize / 2;
        }
        (child->*p.setMainPosition)(mainPos);
        (child->*p.setCrossPosition)(crossPos);
        cursor += step + mainSize + pMS + pME;
    }
}

}  // namespace TEV
