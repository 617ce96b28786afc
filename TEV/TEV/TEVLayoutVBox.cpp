/*
 * Builds its parameters afresh on every call, with height as mainSize.
 */
#include "TEV/TEVLayoutVBox.h"

namespace TEV {

void LayoutVBox::DoLayout()
{
    LayoutAlgorithm(AxisParams(false));
}

}  // namespace TEV
