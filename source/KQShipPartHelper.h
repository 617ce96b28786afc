// The tile factory: the one place where tiles are made, of the kind their type asks for,
// from a type and connectors, from a tile record of a tile set, or from a name.
#ifndef KQ_SHIP_PART_HELPER_H
#define KQ_SHIP_PART_HELPER_H

#include "KQShipPartKinds.h"

namespace Kiln {
class Config;
}

namespace KQ {

class ShipPartHelper {
public:
    // The kind of the type, with the connectors left, top, right, bottom; a record gives an
    // ingot's "weight" and a board-game tile's "image".
    static Ptr<ShipPart> CreateShipPart(Ptr<ShipPartType> type, uint8_t left, uint8_t top, uint8_t right,
                                        uint8_t bottom, const Kiln::Config* record);
    // The record's "type".
    static Ptr<ShipPart> CreateShipPart(const Kiln::Config& record, uint8_t left, uint8_t top, uint8_t right,
                                        uint8_t bottom);
    // A whole tile record: type, connectors, facing, special back and preset cargo.
    static Ptr<ShipPart> CreateShipPart(const Kiln::Config& record);
    // "ingot" followed by a number is an ingot of that weight; 250 x 250 units.
    static Ptr<ShipPart> CreateShipPartByName(Kiln::String const& name, uint8_t left, uint8_t top, uint8_t right,
                                              uint8_t bottom);
};

}  // namespace KQ

#endif
