// The layout setter of the web view component: the basic component keys, none of its own
// (the address is set by code).
#ifndef TEV_WEB_VIEW_SETTER_H
#define TEV_WEB_VIEW_SETTER_H

#include "TEV/TEVBasicComponentSetter.h"

namespace TEV {

class WebViewSetter : public BasicComponentSetter {};

}  // namespace TEV

#endif
