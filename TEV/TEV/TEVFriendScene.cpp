#include "TEV/TEVFriendScene.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(FriendScene, "FriendScene");

}  // namespace TEV
