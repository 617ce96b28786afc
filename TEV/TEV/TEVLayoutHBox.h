// Children left to right: the main axis is x.
#ifndef TEV_LAYOUT_HBOX_H
#define TEV_LAYOUT_HBOX_H

#include "TEV/TEVLayoutBox.h"

namespace TEV {

class LayoutHBox : public LayoutBox {
public:
    void DoLayout() override;
};

}  // namespace TEV

#endif
