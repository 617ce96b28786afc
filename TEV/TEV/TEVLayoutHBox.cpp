#include "TEV/TEVLayoutHBox.h"

namespace TEV {

void LayoutHBox::DoLayout()
{
    LayoutAlParamsCrate p;
    p.mainSize = GetWidth();
    p.crossSize = GetHeight();
    p.mainStartMargin = marginLeft;
    p.mainEndMargin = marginRight;
    p.crossStartMargin = marginTop;
    p.crossEndMargin = marginBottom;
    p.mainStartPadding = &ComponentLayout::GetPaddingLeft;
    p.mainEndPadding = &ComponentLayout::GetPaddingRight;
    p.crossStartPadding = &ComponentLayout::GetPaddingTop;
    p.crossEndPadding = &ComponentLayout::GetPaddingBottom;
    p.mainSizePolicy = &ComponentLayout::GetHSizePolicy;
    p.crossSizePolicy = &ComponentLayout::GetVSizePolicy;
    p.mainAlign = &ComponentLayout::GetHalignAsInt;
    p.crossAlign = &ComponentLayout::GetValignAsInt;
    p.mainScaledSize = &Component::GetScaledWidth;
    p.crossScaledSize = &Component::GetScaledHeight;
    p.setMainSize = &Component::SetWidth;
    p.setCrossSize = &Component::SetHeight;
    p.setMainPosition = &Component::SetX;
    p.setCrossPosition = &Component::SetY;
    p.minimalOffset = minimalOffset;
    p.position = CIwFVec2(GetX(), GetY());
    LayoutAlgorithm(p);
}

}  // namespace TEV
