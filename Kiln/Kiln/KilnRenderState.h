// The render state: how the next primitives are drawn. So far only its clip rectangle.
#ifndef KILN_RENDER_STATE_H
#define KILN_RENDER_STATE_H

#include "Kiln/KilnRect.h"

namespace Kiln {

class RenderState {
public:
    // The clip becomes rect limited to bounds (or, with intersectCurrent and a clip already
    // active, to the current clip). A rect that misses gets width or height 0. Clipping is on
    // exactly when the result differs from bounds; visible, when given, tells whether
    // anything is left.
    void SetCurrentClipRect(const RectT<int>& bounds, const RectT<int>& rect, bool intersectCurrent,
                            bool* visible = nullptr);

    // Apply clipRect as scissor.
    bool clipEnabled = false;
    // In render-target pixels.
    RectT<int> clipRect;
};

}  // namespace Kiln

#endif
