// A shuttle connection of a campaign station: where the shuttle flies and for how many
// credits.
#ifndef KQ_SHUTTLE_INFO_H
#define KQ_SHUTTLE_INFO_H

#include "Kiln/KilnString.h"

#include <cstdint>

namespace KQ {

struct ShuttleInfo {
    Kiln::String node;
    int32_t cost = 0;
};

}  // namespace KQ

#endif
