/*
 * Passes the finish-order number through the formatter in both directions but the ship outward
 * only, so a read ends successfully right after the number.
 */
#include "KQPlayerLoadedInfo.h"

#include "KQShip.h"

#include "Kiln/Serialization/KilnSerializer.h"

namespace KQ {

Kiln::SerializationResult PlayerLoadedInfo::Serialize(Kiln::Serializer& s)
{
    int32_t number = orderToken;
    if (Kiln::SerializationResult r = s.formatter->Transfer(number, s.writing))
        return r;
    if (!s.writing) {
        orderToken = number;
        return Kiln::SERIALIZATION_OK;
    }
    return ship ? ship->Serialize(s) : Kiln::SERIALIZATION_OK;
}

}  // namespace KQ
