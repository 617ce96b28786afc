// Ship plans: the shape a player builds on (the usable cells of a rectangular grid, the
// starting cell, the aside slots beside the board, the avatar's place and the tile sizes),
// read from the YAML files of "ships/"; the random shape generator; and the plan catalogue.
#ifndef KQ_SHIP_PLAN_H
#define KQ_SHIP_PLAN_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFastDelegate.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include "IwGeomVec2.h"
#include "IwList.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

namespace Kiln {
class Config;
class Random;
}  // namespace Kiln

namespace KQ {

// One aside slot: its place in cells inside its group.
class ShipPlanAsideSlot : public Kiln::RefCount {
public:
    ~ShipPlanAsideSlot() override = default;
    // A sequence of two numbers x, y.
    void LoadFromConf(const Ptr<Kiln::Config>& conf);

    float x = 0.0f;
    float y = 0.0f;
};

// A group of aside slots with its background, in cells from the grid's origin.
class ShipPlanAsideSlotsGroup : public Kiln::RefCount {
public:
    ~ShipPlanAsideSlotsGroup() override = default;
    // Replaces the group's contents with the description.
    void LoadFromConf(const Ptr<Kiln::Config>& conf);
    void clearSlots() { slots.clear(); }

    Kiln::String background;
    float position[2] = {0.0f, 0.0f};
    float size[2] = {0.0f, 0.0f};
    CIwList<Ptr<ShipPlanAsideSlot>> slots;
    // Where the group stands in the ship's mirrored layout.
    float positionOtherSide[2] = {0.0f, 0.0f};
};

// One layout of aside-slot groups, in file order.
class ShipPlanAsideSlotsGroups : public Kiln::RefCount {
public:
    ~ShipPlanAsideSlotsGroups() override = default;
    // Replaces the layout's groups with the sequence of group descriptions.
    void LoadFromConf(const Ptr<Kiln::Config>& conf);
    void clearSlotsGroups() { groups.clear(); }

    CIwList<Ptr<ShipPlanAsideSlotsGroup>> groups;
};

class ShipPlan : public Kiln::RefCount {
public:
    enum Type : int32_t {
        TypeUnknown = 0,
        TypeI = 1,
        TypeII = 2,
        TypeIII = 3,
        TypeIIIA = 4,
    };

    ShipPlan();
    ShipPlan(Kiln::String const& file, Kiln::String const& planName);
    ~ShipPlan() override;

    // A plan of its own with the same shape, layouts and state (holes cut, shape made);
    // the events start without listeners.
    Ptr<ShipPlan> Clone() const;

    // Reads the plan file; false (with a trace line) when it is missing or has no plan, which
    // leaves the defaults.
    bool LoadFromConfig(Kiln::String const& file);
    // Takes the plan from an already parsed plan (the first element of its file) and layout
    // file (null when it has none or it cannot be read); file names the plan in trace lines.
    // False, as for a file, when the plan is refused.
    bool LoadFromParsed(const Kiln::Config& plan, Kiln::String const& file, const Kiln::Config* layout);

    // The tile size raised for the running screen, as its layout gives it on a start there.
    int32_t TileSizeOnScreen() const;

    bool isValidIndex(uint32_t index) const { return indices.count(index) != 0; }
    // (column, row) of a grid index; width 0 gives (index, 0).
    CIwVec2 GetCoordsFromIndex(int32_t index) const;
    Kiln::String GetTypeStr() const;
    static Type GetTypeFromStr(Kiln::String const& text);

    // Growing plans: false (and nothing fired) when the cell cannot be added.
    bool AddSlot(uint32_t index);
    void RemoveSlot(uint32_t index);
    // Amoeba plans cut two of their hole lists, once. False when the plan has fewer than
    // two hole lists to choose from (nothing is cut then).
    bool GenerateHoles(const Kiln::Random& random);
    // Random plans take a generated shape, once, from the running game's seeded generator.
    // False when no shape could be made for the slots count (the plan keeps its file's).
    bool Generate();
    bool Generate(const Kiln::Random& random);
    void CalcOffsets();
    void clearAsideSlots() { asideSlots.clear(); }

    fastdelegate::Event1<unsigned int> slotAdded;
    fastdelegate::Event1<unsigned int> slotRemoved;
    Kiln::String name;
    Type type = TypeUnknown;
    Kiln::String background;
    uint32_t width = 0;
    uint32_t height = 0;
    float buildBoardOffset[2] = {0.0f, 0.0f};
    int32_t boardOffset[2] = {0, 0};
    std::unordered_set<uint32_t> indices;
    uint32_t basic = 0;
    std::map<int32_t, Ptr<ShipPlanAsideSlotsGroups>> asideSlots;
    bool amoeba = false;
    std::vector<std::vector<uint32_t>> holes;
    bool holesCut = false;
    bool random = false;
    bool shapeGenerated = false;
    uint64_t slotsCount = 0;
    float avatarPosition[2] = {0.0f, 0.0f};
    float avatarPositionOtherSide[2] = {0.0f, 0.0f};
    float avatarSize[2] = {0.0f, 0.0f};
    int32_t tileSize = 0;
    // The layout file's tile size before it is raised for the screen.
    int32_t layoutTileSize = 0;
    int32_t tileDraggedSize = 0;
    float dragOffset[2] = {0.2f, 0.2f};
    bool dragOffsetChanged = true;
    int32_t asideSlotsCount = 2;
    bool growing = false;
    std::unordered_set<uint32_t> disabledIndices;
    int32_t maxSlotsCount = -1;
};

// Grows a random ship shape around a core of five cells, mirrored about the core's column,
// and keeps the first shape that passes the shape test.
class ShipPlanGenerator {
public:
    ShipPlanGenerator(uint64_t slots, const Kiln::Random& random, bool symmetric);

    // False when no passing shape was found within the generator's budget of draws (always
    // so for a slots count outside kLeastSlots to kMostSlots); the results are then empty.
    bool Generate();

    void CreateCore();
    // The free neighbours of the cell at that position of the cell list.
    std::vector<CIwVec2> GetNonNeigbours(size_t cell) const;
    void InsertIfNotNeighber(std::vector<CIwVec2>& candidates, CIwVec2 point) const;
    bool IsUsed(CIwVec2 point) const;
    // Widens the bounding box by the point.
    void CheckGrid(CIwVec2 point);
    // Neighbours only on two opposite sides.
    bool IsBadSlot(size_t cell) const;
    bool IsFourSidedSlot(size_t cell) const;
    bool CheckShipShape() const;

    // The fewest cells a passing shape can have, and the most a generated ship may have (no
    // board shows more; the cell searches are linear).
    static constexpr uint64_t kLeastSlots = 11;
    static constexpr uint64_t kMostSlots = 400;

    int32_t badSlotDivisor = 6;
    uint64_t slotsCount;
    const Kiln::Random& random;
    bool symmetric;
    int32_t size[2] = {0, 0};
    std::unordered_set<uint32_t> result;
    uint32_t basicIndex = 0;
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    std::vector<CIwVec2> cells;
    bool generated = false;
};

enum class ShipPlanModel : int32_t {
    Classic = 0,
    Growing = 1,
    Random = 2,
    Amoeba = 3,
    Custom = 4,
    Double = 5,
};

struct ShipPlanInfo {
    std::vector<Kiln::String> GetVariantsNames() const;

    Kiln::String name;
    ShipPlan::Type type = ShipPlan::TypeUnknown;
    Kiln::String planFile;
    int32_t variantsCount = 0;
    // The parsed file, shared by the plan and its variants, so making a plan reads nothing.
    Ptr<Kiln::Config> document;
};

// The plan catalogue: which file, class, variants and menu icon belong to a plan name.
class ShipPlanHelper {
public:
    // Lists "ships/" (in name order, so every device lists alike) and catalogues each
    // ".yaml" file.
    void LoadShipPlansInfo();
    void AddShipPlanInfo(Kiln::String const& fileName);
    std::vector<Kiln::String> GetShipPlanNames() const;
    // A new plan of that name from its file; null when the catalogue has no such name.
    Ptr<ShipPlan> CreatePlan(Kiln::String const& planName);

    // Lookups by name reload the catalogue once when the name is not found.
    const ShipPlanInfo* GetInfoByName(Kiln::String const& planName);
    ShipPlan::Type GetTypeFromName(Kiln::String const& planName);
    Kiln::String GetConfigFileFromName(Kiln::String const& planName);
    std::vector<Kiln::String> GetShipPlanVariantsName(Kiln::String const& planName);
    static ShipPlanModel GetModelFromName(Kiln::String const& planName);
    Kiln::String GetModelImgPath(Kiln::String const& planName);
    static Kiln::String GetConfigFileFromType(int32_t type);
    static Kiln::String GetModelImgPath(ShipPlan::Type type, ShipPlanModel model);

    std::vector<ShipPlanInfo> infos;

private:
    const ShipPlanInfo* find(Kiln::String const& planName) const;
    const ShipPlanInfo* findOrReload(Kiln::String const& planName);
    // A layout file, parsed the first time a plan names it (null when it cannot be read).
    const Kiln::Config* layout(Kiln::String const& path);

    std::map<std::string, Ptr<Kiln::Config>> layouts;
};

}  // namespace KQ

#endif
