// The face-down tile pile of the build scenes: the tiles are its children, in the order the
// shuffle gives them, with a count per tile type, random picks for the computer opponents
// and the dark look while this device's player looks at something else. The real-time and
// turn-based piles decide where a tile goes.
#ifndef KQ_HEAP_H
#define KQ_HEAP_H

#include "TEV/TEVArea.h"

#include "Kiln/KilnRandom.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace KQ {

class ShipPart;
class ShipPartType;

class Heap : public TEV::Area {
public:
    Heap();
    ~Heap() override;
    KILN_CLASS_NAME(TEV::Area)

    void SetTileSize(int size) { tileSize = size; }
    int GetTileSize() const { return tileSize; }

    // A dropped tile becomes a child of the pile at (x, y).
    virtual void PlacePart(ShipPart* part, float x, float y);
    // Where a tile placed at random goes, drawn from the game's generator or the looks one.
    virtual std::pair<float, float> GetPartPosition(ShipPart* part, bool useGameRandom);
    // The tilt of a tile placed at random.
    virtual float GetPartRotation() { return 0.0f; }
    // Scatters every tile again.
    virtual void ReplaceParts() {}

    void SetBuildingAcceptEvents();
    // The pile's order of things: entry i swaps with one drawn from the first i + 1.
    template <class T>
    static void Shuffle(std::vector<T>& items, Kiln::Random& random)
    {
        for (size_t i = 1; i < items.size(); ++i)
            std::swap(items[i], items[size_t(Kiln::Random::ToIndex(random.GetRand(), int(i + 1)))]);
    }
    // A new child order from the game's generator; the tiles stay where they lie.
    void ShuffleParts();
    // The tilt is drawn before the position. Where a tile lies is looks only, so the game's
    // generator never depends on the size of the pile's area.
    void PlacePartRandomly(Ptr<ShipPart> part);
    // The tile at the point, or null.
    Ptr<ShipPart> GetPart(float x, float y);
    Ptr<ShipPart> GetRandomPart(Kiln::Random* random, bool revealed);
    Ptr<ShipPart> GetRandomPart(Kiln::Random* random);
    // The tiles in child order.
    std::vector<Ptr<ShipPart>> GetParts() const;
    // How many tiles GetParts would give, without making the list.
    size_t CountParts() const;

    void CalcTypesCounts();
    void CalcTypeCnt(ShipPartType* type);
    // 0 for a type the table does not know.
    int GetTypesCnt(ShipPartType* type) const;

    void Hide();
    void Unhide();
    bool IsHidden() const { return hidden; }

    void OnAddChild(Kiln::RefCountedPtr<TEV::Component> child) override;
    void OnRemoveChild(Kiln::RefCountedPtr<TEV::Component> child) override;

protected:
    // Moves and turns a tile that lies here; any other joins the pile there.
    void putTile(ShipPart* part, float x, float y, float angle);
    // The type's entry, or null for a type made after the pile (or without a type).
    int32_t* typeEntry(const ShipPartType* type);

private:
    void fadeParts(uint8_t grey);

    bool hidden = false;
    int32_t tileSize = 0;
    // By the type's serial number.
    std::vector<int32_t> typesCounts;
    // The tiles among the children, in child order, as of the child list's edit count
    // tilesAtEdit: the computer players count and draw from the pile many times a step.
    const std::vector<ShipPart*>& tiles() const;
    mutable std::vector<ShipPart*> tileList;
    mutable uint32_t tilesAtEdit = 0;
    mutable bool tilesKnown = false;
    // GetRandomPart's list of the tiles it draws among, kept for its room.
    std::vector<ShipPart*> drawnAmong;
};

}  // namespace KQ

#endif
