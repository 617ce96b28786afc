// The pile of real-time building: the tiles lie scattered over the whole area with a tilt,
// and a tile let go over the area lands where it was let go, kept inside the area and out
// of the corner under the finish-order tokens.
#ifndef KQ_HEAP_REAL_H
#define KQ_HEAP_REAL_H

#include "KQHeap.h"

namespace KQ {

class HeapReal : public Heap {
public:
    HeapReal(float left, float top, float right, float bottom);
    KILN_CLASS_NAME(Heap)

    void SetOffsets(float top, float bottom, float left, float right);

    void PlacePart(ShipPart* part, float x, float y) override { PlacePartPortrait(part, x, y); }
    std::pair<float, float> GetPartPosition(ShipPart* part, bool useGameRandom) override
    {
        return GetPartPositionPortrait(part, useGameRandom);
    }
    // -30 to 29 whole degrees, from the looks generator.
    float GetPartRotation() override;
    void ReplaceParts() override;

    void PlacePartPortrait(ShipPart* part, float x, float y);
    std::pair<float, float> GetPartPositionPortrait(ShipPart* part, bool useGameRandom);
    // The margins' rules of the desktop layout.
    void PlacePartLandscape(ShipPart* part, float x, float y);
    std::pair<float, float> GetPartPositioLandscape(ShipPart* part, bool useGameRandom);

private:
    float top = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float left = 0.0f;
};

}  // namespace KQ

#endif
