#include "Kiln/KilnPlayer.h"

namespace Kiln {

KilnPlayerI* Player::KilnCreatePlayer() { return new Player(); }

} // namespace Kiln
