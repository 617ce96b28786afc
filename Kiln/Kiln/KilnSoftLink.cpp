#include "Kiln/KilnSoftLink.h"

namespace Kiln {

SoftLinkTracker::~SoftLinkTracker() = default;

// Every link to this object reads null from here on; the tracker itself goes when
// the last link drops it.
RemoveSoftLinks::~RemoveSoftLinks()
{
    if (tracker) {
        tracker->target = nullptr;
        tracker.Free();
    }
}

}  // namespace Kiln
