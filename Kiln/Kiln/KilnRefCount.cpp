#include "Kiln/KilnRefCount.h"

namespace Kiln {

// Out of line so that the class's virtual table is emitted once.
RefCount::~RefCount() = default;

}  // namespace Kiln
