// The id by which recorded game events name a component; -1 and other negative ids name
// nothing.
#ifndef TEV_COMPONENT_ID_H
#define TEV_COMPONENT_ID_H

#include <cstdint>

namespace TEV {

using ComponentID = int32_t;

}  // namespace TEV

#endif
