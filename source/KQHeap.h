// The face-down tile pile of the build scenes. So far: laying a tile on it and the dark
// look while this device's player looks at adventure cards; the real-time and turn-based
// piles override where a tile goes.
#ifndef KQ_HEAP_H
#define KQ_HEAP_H

#include "TEV/TEVArea.h"

namespace KQ {

class ShipPart;

class Heap : public TEV::Area {
public:
    Heap();
    ~Heap() override;
    KILN_CLASS_NAME(TEV::Area)

    // The tile becomes a child of the pile at (x, y).
    virtual void PlacePart(ShipPart* part, float x, float y);
    void Hide();
    void Unhide();
    bool IsHidden() const { return hidden; }

private:
    void fadeParts(uint8_t grey);

    bool hidden = false;
};

}  // namespace KQ

#endif
