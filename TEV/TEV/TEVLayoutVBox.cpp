#include "TEV/TEVLayoutVBox.h"

namespace TEV {

void LayoutVBox::DoLayout()
{
    LayoutAlParamsCrate p;
    p.mainSize = GetHeight();
    p.crossSize = GetWidth();
    p.mainStartMargin = marginTop;
    p.mainEndMargin = marginBottom;
    p.crossStartMargin = marginLeft;
    p.crossEndMargin = marginRight;
    p.mainStartPadding = &ComponentLayout::GetPaddingTop;
    p.mainEndPadding = &ComponentLayout::GetPaddingBottom;
    p.crossStartPadding = &ComponentLayout::GetPaddingLeft;
    p.crossEndPadding = &ComponentLayout::GetPaddingRight;
    p.mainSizePolicy = &ComponentLayout::GetVSizePolicy;
    p.crossSizePolicy = &ComponentLayout::GetHSizePolicy;
    p.mainAlign = &ComponentLayout::GetValignAsInt;
    p.crossAlign = &ComponentLayout::GetHalignAsInt;
    p.mainScaledSize = &Component::GetScaledHeight;
    p.crossScaledSize = &Component::GetScaledWidth;
    p.setMainSize = &Component::SetHeight;
    p.setCrossSize = &Component::SetWidth;
    p.setMainPosition = &Component::SetY;
    p.setCrossPosition = &Component::SetX;
    p.minimalOffset = minimalOffset;
    p.position = CIwFVec2(GetX(), GetY());
    LayoutAlgorithm(p);
}

}  // namespace TEV
