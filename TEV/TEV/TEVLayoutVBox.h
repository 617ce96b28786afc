// Children top to bottom: the main axis is y.
#ifndef TEV_LAYOUT_VBOX_H
#define TEV_LAYOUT_VBOX_H

#include "TEV/TEVLayoutBox.h"

namespace TEV {

class LayoutVBox : public LayoutBox {
public:
    void DoLayout() override;
};

}  // namespace TEV

#endif
