/*
 * Defines the friend drag event's name constant and its destructor.
 */
#include "TEV/TEVUIFriendDragEvent.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(UIFriendDragEvent, "UIFriendDragEvent");

UIFriendDragEvent::~UIFriendDragEvent() = default;

}  // namespace TEV
