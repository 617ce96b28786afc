#include "Kiln/KilnRenderState.h"

#include <algorithm>

namespace Kiln {

void RenderState::SetCurrentClipRect(const RectT<int>& bounds, const RectT<int>& rect, bool intersectCurrent,
                                     bool* visible)
{
    const RectT<int> base = intersectCurrent && clipEnabled ? clipRect : bounds;
    const int baseRight = base.x + base.width;
    const int baseBottom = base.y + base.height;
    const int rectRight = rect.x + rect.width;
    const int rectBottom = rect.y + rect.height;

    RectT<int> r;
    r.x = rect.x < base.x ? base.x : std::min(rect.x, baseRight);
    r.y = rect.y < base.y ? base.y : std::min(rect.y, baseBottom);
    r.width = rectRight < r.x ? 0 : std::min(rectRight, baseRight) - r.x;
    r.height = rectBottom < r.y ? 0 : std::min(rectBottom, baseBottom) - r.y;
    if (visible)
        *visible = r.width > 0 && r.height > 0;
    clipRect = r;
    clipEnabled = !(r == bounds);
}

}  // namespace Kiln
