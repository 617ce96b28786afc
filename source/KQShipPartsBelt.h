// A belt of turn-based building: a named row of face-up tiles that players take tiles from
// and put tiles back on. So far it keeps its tiles in order and tells each tile when it
// arrives or leaves; its layout and gestures come with the turn-based build scene.
#ifndef KQ_SHIP_PARTS_BELT_H
#define KQ_SHIP_PARTS_BELT_H

#include "TEV/TEVArea.h"

#include <vector>

namespace KQ {

class ShipPart;

class ShipPartsBelt : public TEV::Area {
public:
    // The turn-based scene's three belts.
    static const char* const kOrdinal;
    static const char* const kNew;
    static const char* const kPlayers;

    explicit ShipPartsBelt(const Kiln::String& beltName);
    ~ShipPartsBelt() override;
    KILN_CLASS_NAME(TEV::Area)

    // The tiles it holds as children, in belt order: a tile taken into a hand leaves it.
    std::vector<Ptr<ShipPart>> GetParts() const;
    void Clear();
    // Appends the tile as a child (a tile already on the belt is ignored). The position and
    // the two layout options are the full belt's; this one keeps belt order only. With
    // sendEvent, a tile that sends its own moves tells the other devices as the local player.
    void AddShipPart(ShipPart* part, float position, bool scrollToTile, bool atPickIndex, bool sendEvent);
    // A tile that leaves, by any road, is told so.
    void OnRemoveChild(Kiln::RefCountedPtr<TEV::Component> child) override;

private:
    void sendDropPartOnBelt(ShipPart& part) const;
};

}  // namespace KQ

#endif
