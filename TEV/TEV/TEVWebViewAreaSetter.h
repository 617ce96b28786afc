// The layout setter of the web view area: the area keys, none of its own (the addresses are
// set by code).
#ifndef TEV_WEB_VIEW_AREA_SETTER_H
#define TEV_WEB_VIEW_AREA_SETTER_H

#include "TEV/TEVAreaSetter.h"

namespace TEV {

class WebViewAreaSetter : public AreaSetter {};

}  // namespace TEV

#endif
