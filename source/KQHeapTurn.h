// The pile of turn-based building: a stack at the top centre of its area for ordinary tiles
// and a second one to its right for special tiles, each with a counter in the scene's root.
// A tile put back always lands on its stack.
#ifndef KQ_HEAP_TURN_H
#define KQ_HEAP_TURN_H

#include "KQHeap.h"

namespace TEV {
class Area;
class BMLabel;
}  // namespace TEV

namespace KQ {

class HeapTurn : public Heap {
public:
    HeapTurn();
    ~HeapTurn() override;
    KILN_CLASS_NAME(Heap)

    void PlacePart(ShipPart* part, float x, float y) override;
    std::pair<float, float> GetPartPosition(ShipPart* part, bool useGameRandom) override;
    // -15 to 14 whole degrees, from the looks generator.
    float GetPartRotation() override;
    void OnAddChild(Kiln::RefCountedPtr<TEV::Component> child) override;
    void OnRemoveChild(Kiln::RefCountedPtr<TEV::Component> child) override;

    void CreateSpecialPartsCounter();
    void UpdateLabels();
    void SetLabelPositionAndScale();
    // The desktop layout: the counters one above the other.
    void SetLabelPositionAndScaleLandscape();

    int GetOrdinaryCount() const { return ordinaryCount; }
    int GetSpecialCount() const { return specialCount; }

    Ptr<TEV::BMLabel> countLabel;
    Ptr<TEV::BMLabel> specialCountLabel;
    // The dark plates the counters stand on, at each stack's lower right corner: the stack's
    // face-down picture keeps its rocket in sight.
    Ptr<TEV::Area> countBadge;
    Ptr<TEV::Area> specialCountBadge;

private:
    Ptr<TEV::BMLabel> makeCounter();
    Ptr<TEV::Area> makeBadge();
    // Where a stack's top tile lies in the pile.
    std::pair<float, float> stackCentre(bool special) const;
    // A counter and its badge at a stack's corner, the stack's centre given in the pile.
    void placeCounter(TEV::BMLabel& label, TEV::Area* badge, float x, float y);
    // The counters stand in the pile's parent, over its stacks; the pile is made before its
    // scene is current, so they join the parent once the pile has one.
    void attachCounters();

    bool specialCounterMade = false;
    int32_t ordinaryCount = 0;
    int32_t specialCount = 0;
};

}  // namespace KQ

#endif
