#include "KQShipPartEventsHandlerReal.h"

#include "KQShipPart.h"

namespace KQ {

bool ShipPartEventsHandlerReal::onDragStart(ShipPart* part, int touch, float x, float y)
{
    (void)touch, (void)x, (void)y;
    if (dropPending || !part)
        return false;
    moved = false;
    return true;
}

bool ShipPartEventsHandlerReal::onDrag(ShipPart* part, int touch, float x, float y, float dx, float dy)
{
    (void)touch, (void)x, (void)y, (void)dx, (void)dy;
    if (!part)
        return false;
    moved = true;
    return true;
}

bool ShipPartEventsHandlerReal::onDragEnd(ShipPart* part, int touch, float x, float y)
{
    (void)touch, (void)x, (void)y;
    if (!part)
        return false;
    // The drop is on its way: no second tile until it is applied.
    if (part->dropLocked)
        dropPending = true;
    return true;
}

}  // namespace KQ
