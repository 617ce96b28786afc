// The id of an online session, as the game server numbers them.
#ifndef KILN_SESSION_ID_H
#define KILN_SESSION_ID_H

#include <cstdint>

namespace Kiln {

using SessionId = int32_t;

}  // namespace Kiln

#endif
