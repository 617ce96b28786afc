// A tile belt of turn-based building: a long strip that shows its tiles in one row, kept in
// type order by a comparator or in the order the player put them. A finger scrolls it (with
// a fling at the end); tiles that scroll out of view pile up at its two ends; a tile held
// over it opens a gap where it would land, and near an end a manual belt scrolls by itself;
// pulling a tile across the belt or holding it hands it to the tile gesture handler; a
// tile dropped on it joins the row and the drop-on-belt event names the belt.
#ifndef KQ_SHIP_PARTS_BELT_H
#define KQ_SHIP_PARTS_BELT_H

#include "TEV/TEVArea.h"
#include "TEV/TEVDraggingSpeedCalculator.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Kiln {
class GestureAccepter;
class GestureEvent;
}  // namespace Kiln

namespace KQ {

class ShipPart;
class ShipPartType;

// Orders a belt's tiles: true when a stands before b in the belt's list.
class BeltPartComparator {
public:
    virtual ~BeltPartComparator() = default;
    virtual bool operator()(TEV::Component* a, TEV::Component* b) const = 0;
};

// The ordinal belt's order: the tile types in a fixed order, other types first in the list,
// so that cabins show at the belt's start and unlisted types at its far end.
class BeltPartTypeComparator : public BeltPartComparator {
public:
    bool operator()(TEV::Component* a, TEV::Component* b) const override;
    // 0 for cabins up to 33 for the artifacts, 100 for any other type or none.
    static int GetTypeOrder(const ShipPartType* type);
};

class ShipPartsBelt : public TEV::Area {
public:
    // The turn-based scene's three belts.
    static const char* const kOrdinal;
    static const char* const kNew;
    static const char* const kPlayers;

    enum EAlign : int32_t { AlignStart = 0, AlignCentre = 1 };

    // The belt owns the comparator; without one it keeps the player's order.
    ShipPartsBelt(const Kiln::String& beltName, std::unique_ptr<BeltPartComparator> comparator, const char* areaImage,
                  EAlign align);
    explicit ShipPartsBelt(const Kiln::String& beltName);
    ~ShipPartsBelt() override;
    KILN_CLASS_NAME(TEV::Area)

    // Sorting through the belt's comparator.
    struct ProxyComparator {
        const BeltPartComparator* comparator;
        bool operator()(const Ptr<TEV::Component>& a, const Ptr<TEV::Component>& b) const
        {
            return (*comparator)(a.Get(), b.Get());
        }
    };

    // ---- Set-up ----
    void SetAcceptEvents();
    void ChangeWidth(float width);
    void ChangeBeltHeight(float height);
    void SetVerticalLayout(bool vertical);
    // Upright (its length along the height) or across, `along` long and `across` thick; the
    // tiles on it take the new size.
    void Lay(bool upright, float along, float across);
    // The class-name constant of the belt's items (tiles unless set otherwise); class names
    // compare as constants, not as text.
    const char* itemClassName = nullptr;
    // Set while another player is on turn: the belt scrolls but gives up no tile.
    bool locked = false;

    // ---- Contents ----
    // Puts the tile on the belt at `position` along its axis (a tile already on it is
    // ignored). With sendEvent, a tile that sends its own moves tells the other devices.
    void AddShipPart(ShipPart* part, float position, bool scrollToTile, bool atPickIndex, bool sendEvent);
    void Clear();
    // The belt's tiles in its drawing order.
    std::vector<Ptr<ShipPart>> GetParts() const;
    // The list, far end first.
    const std::vector<Ptr<TEV::Component>>& GetList() const { return list; }
    int GetTypesCnt(ShipPartType* type) const;
    void SetPartsVisualState(bool on);
    void OnAddChild(Kiln::RefCountedPtr<TEV::Component> child) override;
    void OnRemoveChild(Kiln::RefCountedPtr<TEV::Component> child) override;

    // ---- Layout ----
    void MoveComponentsToProperPositions(bool animate, TEV::Component* except, bool keepPositions, float scrollDelta);
    void MoveComponentsToProperPositionsOnSecondAxes(bool animate);
    void ClearPartsAnimations();
    // Opens the gap for the scene's dragged tile at a coordinate along the axis.
    void ShowEmptySpace(float along);
    void SimulateZAxis(int unused);
    // The slot a component would take: by the comparator, or at a coordinate along the axis
    // in world units.
    int GetPartIndex(TEV::Component* component, float along);
    float GetAbsPosition(int index) const { return startOffset + float(index) * Pitch(); }
    float GetLength() const;
    bool IsComponentAboveBelt(TEV::Component* component);
    void ResetSwapIndex();
    void StopTapTimer();

    // ---- Gestures and time ----
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event);
    bool onDragStart(float x, float y);
    bool onDrag(float x, float y, float dx, float dy, TEV::Component* component);
    bool onDragEnd(TEV::Component* component, float x, float y);
    bool Update(float dtMs) override;
    void PickPart(TEV::Component* component);

    // The layout's numbers, for the scene and for tests.
    float tileSize = 145.0f;
    float gap = 10.0f;
    float startOffset = 155.0f;
    float startMargin = 0.0f;
    float endPosition = 0.0f;
    float pileStep = 4.0f;
    float scrollOffset = 0.0f;
    float autoScrollStep = 0.0f;
    int gapIndex = -1;
    bool gapShown = false;
    int pickIndex = 0;
    float hoverTime = 0.0f;
    float edgeTime = 0.0f;
    CIwFVec2 lastFingerPoint{-10.0f, -10.0f};
    bool scrolling = false;
    bool picking = false;
    bool dragBeganHere = false;
    bool IsVertical() const { return vertical; }
    EAlign GetAlign() const { return align; }
    float Pitch() const { return tileSize + gap; }

private:
    bool isItem(const TEV::Component* component) const;
    float along(const TEV::Component& c) const { return vertical ? c.GetY() : c.GetX(); }
    float beltLength() const { return vertical ? GetHeight() : GetWidth(); }
    // A world point's coordinate along the axis, in the belt's own space.
    float localAlong(float x, float y);
    void placeAlong(TEV::Component& c, float value) const;
    void followList();
    TEV::Component* draggedComponent() const;
    void sendDropPartOnBelt(ShipPart& part) const;
    void leaveBelt();

    std::unique_ptr<BeltPartComparator> comparator;
    EAlign align = AlignStart;
    bool vertical = false;
    bool destroying = false;
    std::vector<Ptr<TEV::Component>> list;
    std::map<const ShipPartType*, int> typeCounts;
    TEV::DraggingSpeedCalculator speed{20.0f};
    CIwFVec2 pressPoint{0.0f, 0.0f};
    int64_t pressTime = 0;
    bool holdTimerArmed = false;
    Ptr<TEV::Component> touchedItem;
};

}  // namespace KQ

#endif
