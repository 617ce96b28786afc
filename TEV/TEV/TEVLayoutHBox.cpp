/*
 * Builds its parameters afresh on every call, with width as mainSize.
 */
#include "TEV/TEVLayoutHBox.h"

namespace TEV {

void LayoutHBox::DoLayout()
{
    LayoutAlgorithm(AxisParams(true));
}

}  // namespace TEV
