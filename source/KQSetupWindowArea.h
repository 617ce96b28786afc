// The frame of the setup screen's windows: the screen below darkened, and the window's
// panel in the middle, taking taps so that they do not count as taps outside it.
#ifndef KQ_SETUP_WINDOW_AREA_H
#define KQ_SETUP_WINDOW_AREA_H

#include "TEV/TEVArea.h"

namespace KQ {

// The panel of w x h, its middle at half the root's width and at y, at least minInches
// wide on the device and at most as wide as the root.
Ptr<TEV::Area> AddSetupWindowArea(TEV::Component& root, float w, float h, float y, float minInches);

}  // namespace KQ

#endif
