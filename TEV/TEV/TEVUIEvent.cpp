/*
 * Defines the name constants and base destructor of the UI events.
 */
#include "TEV/TEVUIEvent.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(UIEvent, "UIEvent");
KILN_DEFINE_CLASS_NAME(UIOnFocusEvent, "UIOnFocusEvent");

UIEvent::~UIEvent() = default;

}  // namespace TEV
