// The tile for the tests of the rules that read connectors (placement, welding, ship
// statistics): one kind on each side, none on the left, single on top, double on the right
// and universal below. Each quarter turn brings every side a different kind, so a rotation
// turned the wrong way changes what meets; what each side shows per turn, clockwise from
// the top:
//   0: single, double, universal, none     2: universal, none, single, double
//   1: none, single, double, universal     3: double, universal, none, single
#ifndef KQ_MIXED_TILE_H
#define KQ_MIXED_TILE_H

#include "KQShipPartHelper.h"

#include <cstdint>

struct MixedTile {
    static constexpr uint8_t kLeft = 0, kTop = 1, kRight = 2, kBottom = 3;
    static Ptr<KQ::ShipPart> Make(KQ::ShipPartType* type, int rotation)
    {
        Ptr<KQ::ShipPart> part = KQ::ShipPartHelper::CreateShipPart(type, kLeft, kTop, kRight, kBottom, nullptr);
        part->SetSize(200, 200);
        part->setPartRotation(rotation);
        part->faceUp = true;
        return part;
    }
};

#endif
