/*
 * Turns ship plan files into boards: which cells of a grid are slots, where the board and avatar
 * sit, and how large the tiles are. ShipPlanHelper keeps the usable YAML files under ships/
 * parsed, and CreatePlan builds a new ShipPlan from such a document. Loading alone doesn't finish
 * a random or amoeba plan: Generate runs a ShipPlanGenerator for the first, and GenerateHoles
 * removes cells from the second. Cells are numbered row by row, so an index has meaning only
 * together with the plan's width. The running mission's version affects board offsets and
 * generated shapes, so it matters when these steps run.
 */
#include "KQShipPlan.h"

#include "KQGame.h"
#include "KQMissionHandler.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRandom.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/KilnVirtualScreen.h"

#include "IwDebug.h"
#include "s3eFile.h"

#include <algorithm>
#include <string>

namespace KQ {

namespace {

// The number at the index of a sequence; 0 for a missing element or a node of another kind.
float planNumberAt(const Kiln::Config& node, int index)
{
    return node.IsSeq() && index < node.GetSize() ? node[index].AsFloat() : 0.0f;
}

// A short or missing list still overwrites both numbers: [3] gives 3 and 0. Callers that want to
// keep a default test for the key first.
void readPair(const Kiln::Config& node, float out[2])
{
    out[0] = planNumberAt(node, 0);
    out[1] = planNumberAt(node, 1);
}

// Adds to the set without clearing it.
void readIndices(const Kiln::Config& node, std::unordered_set<uint32_t>& out)
{
    for (Ptr<Kiln::Config> const& entry : node.AsSeq())
        if (entry)
            out.insert(static_cast<uint32_t>(entry->AsInt()));
}

// Rules that changed after data version 205 (board offsets, the generator's bounds) apply
// only while a mission of a later version runs.
bool newerPlanRules()
{
    MissionDescription const* mission = GetRunningMissionDescription();
    // Version 205 itself still follows the older rules, and so does code that runs with no
    // mission.
    return mission && mission->version > 205;
}

Kiln::VirtualScreen const* runningScreen()
{
    Kiln::BaseGame const* game = Kiln::GetGame();
    return game ? game->GetVirtualScreen() : nullptr;
}

}  // namespace

// Recomputed from the unscaled layout size at each call; LoadFromParsed stores the result in
// tileSize. Without a layout size it hands back tileSize as it stands, and without a running game
// the layout's number unscaled.
int32_t ShipPlan::TileSizeOnScreen() const
{
    Kiln::VirtualScreen const* screen = runningScreen();
    if (layoutTileSize <= 0)
        return tileSize;
    return screen ? static_cast<int32_t>(screen->GetBiggerWidth(static_cast<float>(layoutTileSize), 0.26f))
                  : layoutTileSize;
}

namespace {

// The largest plan the bundle has is 9 x 6 cells with no variants; these leave room for
// bigger ones while keeping a damaged file from making the grid or the catalogue huge.
constexpr int64_t kMaxPlanSide = 64;
constexpr int64_t kMaxPlanVariants = 256;

// Whether the plan's grid size and variant count are within what the game builds; a trace
// line naming the file when not.
bool planWithinBounds(const Kiln::Config& plan, Kiln::String const& file)
{
    // Both limits are inclusive, so 64 passes and 65 doesn't. A missing key passes too and leaves
    // the plan's own size in place.
    for (const char* key : {"width", "height"})
        if (plan.HasKey(key) && (plan[key].AsLLInt() < 0 || plan[key].AsLLInt() > kMaxPlanSide)) {
            S3E_TRACE("GAME", "Ship plan \"%s\": %s %lld is outside 0 to %lld; the plan is refused", file.c_str(), key,
                      static_cast<long long>(plan[key].AsLLInt()), static_cast<long long>(kMaxPlanSide));
            return false;
        }
    if (plan.HasKey("variantsCount") && plan["variantsCount"].AsLLInt() > kMaxPlanVariants) {
        S3E_TRACE("GAME", "Ship plan \"%s\": variantsCount %lld is above %lld; the plan is refused", file.c_str(),
                  static_cast<long long>(plan["variantsCount"].AsLLInt()), static_cast<long long>(kMaxPlanVariants));
        return false;
    }
    return true;
}

// The generator of plans made without a running game (tools, tests): the same shape every run.
Kiln::Random const& fallbackRandom()
{
    static Kiln::Random const random(1);
    return random;
}

}  // namespace

// ---- Aside slots ---------------------------------------------------------------------------

void ShipPlanAsideSlot::LoadFromConf(const Ptr<Kiln::Config>& conf)
{
    // A null entry becomes a slot at 0, 0 rather than being dropped, which keeps the slots in step
    // with the list in the file.
    x = conf ? planNumberAt(*conf, 0) : 0.0f;
    y = conf ? planNumberAt(*conf, 1) : 0.0f;
}

// Replaces the slots of an earlier load. With no node the group ends up without slots, while its
// other fields stay as they were.
void ShipPlanAsideSlotsGroup::LoadFromConf(const Ptr<Kiln::Config>& conf)
{
    clearSlots();
    if (!conf)
        return;
    background = (*conf)["background"].AsString();
    readPair((*conf)["position"], position);
    if (conf->HasKey("positionOtherSide"))
        readPair((*conf)["positionOtherSide"], positionOtherSide);
    readPair((*conf)["size"], size);
    for (Ptr<Kiln::Config> const& entry : (*conf)["slots"].AsSeq()) {
        Ptr<ShipPlanAsideSlot> slot = new ShipPlanAsideSlot;
        slot->LoadFromConf(entry);
        slots.push_back(slot);
    }
}

// Groups keep the file's order, and a null entry still yields a group, so positions in the list
// match the file.
void ShipPlanAsideSlotsGroups::LoadFromConf(const Ptr<Kiln::Config>& conf)
{
    clearSlotsGroups();
    if (!conf)
        return;
    for (Ptr<Kiln::Config> const& entry : conf->AsSeq()) {
        Ptr<ShipPlanAsideSlotsGroup> group = new ShipPlanAsideSlotsGroup;
        group->LoadFromConf(entry);
        groups.push_back(group);
    }
}

// ---- Plans ---------------------------------------------------------------------------------

ShipPlan::ShipPlan() = default;

// The name is set before loading, since LoadFromParsed replaces it only when the file has no
// variantsCount. A load that fails leaves a plan with this name and default values.
ShipPlan::ShipPlan(Kiln::String const& file, Kiln::String const& planName) : name(planName)
{
    LoadFromConfig(file);
}

ShipPlan::~ShipPlan() = default;

// Copies field by field into a default plan, so a field added to ShipPlan needs a line here or
// clones will have its default. Each plan has its own index set: adding or removing slots on one
// leaves the other alone.
Ptr<ShipPlan> ShipPlan::Clone() const
{
    Ptr<ShipPlan> copy = new ShipPlan;
    copy->name = name;
    copy->type = type;
    copy->background = background;
    copy->width = width;
    copy->height = height;
    std::copy(std::begin(buildBoardOffset), std::end(buildBoardOffset), copy->buildBoardOffset);
    std::copy(std::begin(boardOffset), std::end(boardOffset), copy->boardOffset);
    copy->indices = indices;
    copy->basic = basic;
    // The layouts are descriptions nobody changes: shared.
    copy->asideSlots = asideSlots;
    copy->amoeba = amoeba;
    copy->holes = holes;
    // Together with shapeGenerated this records what has already been done to the cells; without
    // the flags a clone would be cut or generated a second time.
    copy->holesCut = holesCut;
    copy->random = random;
    copy->shapeGenerated = shapeGenerated;
    copy->slotsCount = slotsCount;
    std::copy(std::begin(avatarPosition), std::end(avatarPosition), copy->avatarPosition);
    std::copy(std::begin(avatarPositionOtherSide), std::end(avatarPositionOtherSide), copy->avatarPositionOtherSide);
    std::copy(std::begin(avatarSize), std::end(avatarSize), copy->avatarSize);
    copy->tileSize = tileSize;
    copy->layoutTileSize = layoutTileSize;
    copy->tileDraggedSize = tileDraggedSize;
    std::copy(std::begin(dragOffset), std::end(dragOffset), copy->dragOffset);
    copy->dragOffsetChanged = dragOffsetChanged;
    copy->asideSlotsCount = asideSlotsCount;
    copy->growing = growing;
    copy->disabledIndices = disabledIndices;
    copy->maxSlotsCount = maxSlotsCount;
    return copy;
}

bool ShipPlan::LoadFromConfig(Kiln::String const& file)
{
    Ptr<Kiln::Config> const root = Kiln::Config::LoadFromYaml(file.c_str());
    if (!root || !root->IsSeq() || root->GetSize() == 0 || !(*root)[0].IsMap()) {
        S3E_TRACE("GAME", "Ship plan \"%s\": %s", file.c_str(),
                  root ? "the file holds no plan (a list whose first element is the plan)" : "cannot be read");
        return false;
    }
    const Kiln::Config& plan = (*root)[0];
    Kiln::String const layoutFile = plan["config"].AsString();
    // Held in a Ptr until the function ends, because LoadFromParsed takes a bare pointer.
    Ptr<Kiln::Config> const layout = layoutFile.isEmpty() ? nullptr : Kiln::Config::LoadFromYaml(layoutFile.c_str());
    return LoadFromParsed(plan, file, layout);
}

// Bounds are checked first, so a refused plan is left untouched. Most keys leave their field alone
// when absent, while type, background and the aside slots are replaced at every load. A null
// layout means that none was named or that it couldn't be read.
bool ShipPlan::LoadFromParsed(const Kiln::Config& plan, Kiln::String const& file, const Kiln::Config* layout)
{
    if (!planWithinBounds(plan, file))
        return false;
    // A file with variants serves several catalogue names, so the name the caller gave the plan
    // has to survive.
    if (!plan.HasKey("variantsCount"))
        name = plan["name"].AsString();
    type = GetTypeFromStr(plan["type"].AsString());
    background = plan["background"].AsString();

    if (plan.HasKey("width"))
        width = plan["width"].AsUInt();
    if (plan.HasKey("height"))
        height = plan["height"].AsUInt();
    if (plan.HasKey("boardoffset")) {
        boardOffset[0] = static_cast<int32_t>(planNumberAt(plan["boardoffset"], 0));
        boardOffset[1] = static_cast<int32_t>(planNumberAt(plan["boardoffset"], 1));
    }
    if (plan.HasKey("buildboardoffset"))
        readPair(plan["buildboardoffset"], buildBoardOffset);

    if (plan.HasKey("indices"))
        readIndices(plan["indices"], indices);
    if (plan.HasKey("basic"))
        basic = plan["basic"].AsUInt();

    clearAsideSlots();
    if (plan.HasKey("aside_slots"))
        for (auto const& entry : plan["aside_slots"].AsMap()) {
            Ptr<ShipPlanAsideSlotsGroups> layout = new ShipPlanAsideSlotsGroups;
            layout->LoadFromConf(entry.second);
            asideSlots[entry.first.getAsInt()] = layout;
        }

    if (plan.HasKey("avatarPosition"))
        readPair(plan["avatarPosition"], avatarPosition);
    if (plan.HasKey("avatarSize"))
        readPair(plan["avatarSize"], avatarSize);

    // The layout file: tile sizes, raised to what a finger can handle on the screen.
    Kiln::String const layoutFile = plan["config"].AsString();
    if (!layoutFile.isEmpty()) {
        if (!layout)
            S3E_TRACE("GAME", "Ship plan \"%s\": its layout file \"%s\" cannot be read", file.c_str(),
                      layoutFile.c_str());
        Kiln::VirtualScreen const* screen = runningScreen();
        if (layout && layout->HasKey("TileSize")) {
            // Has to be set before the next line, as TileSizeOnScreen works from it. The raw
            // number is kept so the size can be computed again.
            layoutTileSize = (*layout)["TileSize"].AsInt();
            tileSize = TileSizeOnScreen();
        }
        if (layout && layout->HasKey("TileDraggedSize")) {
            // Scaled in place below, so unlike the tile size its raw number isn't kept.
            tileDraggedSize = (*layout)["TileDraggedSize"].AsInt();
            if (screen)
                tileDraggedSize =
                    static_cast<int32_t>(screen->GetBiggerHeight(static_cast<float>(tileDraggedSize), 0.4f));
        }
        if (layout && layout->HasKey("AsideSlots"))
            asideSlotsCount = (*layout)["AsideSlots"].AsInt();
    }

    if (plan.HasKey("growing"))
        growing = plan["growing"].AsBool();
    if (plan.HasKey("maxSlotsCount"))
        maxSlotsCount = plan["maxSlotsCount"].AsInt();
    if (plan.HasKey("disabledIndices"))
        readIndices(plan["disabledIndices"], disabledIndices);

    if (plan.HasKey("amoeba"))
        amoeba = plan["amoeba"].AsBool();
    if (amoeba) {
        holes.clear();
        // Lists are packed in the order of their key numbers: with just randomHoles1 and
        // randomHoles3 in the file, holes has two entries and the second comes from randomHoles3.
        // GenerateHoles picks by position, so gaps in the numbering do no harm.
        for (int n = 1; n <= 6; ++n) {
            std::string const key = "randomHoles" + std::to_string(n);
            if (!plan.HasKey(key.c_str()))
                continue;
            std::vector<uint32_t> list;
            for (Ptr<Kiln::Config> const& entry : plan[key.c_str()].AsSeq())
                if (entry)
                    list.push_back(static_cast<uint32_t>(entry->AsInt()));
            holes.push_back(std::move(list));
        }
    }

    if (plan.HasKey("random"))
        random = plan["random"].AsBool();
    // A random plan has no final width or basic cell yet; Generate calls CalcOffsets once it has
    // them.
    if (!random)
        CalcOffsets();
    else if (plan.HasKey("slotsCount"))
        slotsCount = plan["slotsCount"].AsULLInt();
    return true;
}

// Gives the column in x and the row in y: with a width of 9, index 22 becomes 4, 2. A width of
// zero can't be divided by, so the index then comes back as a column in row 0.
CIwVec2 ShipPlan::GetCoordsFromIndex(int32_t index) const
{
    uint32_t const i = static_cast<uint32_t>(index);
    if (width == 0)
        return CIwVec2(index, 0);
    return CIwVec2(static_cast<int32_t>(i % width), static_cast<int32_t>(i / width));
}

Kiln::String ShipPlan::GetTypeStr() const
{
    switch (type) {
    case TypeI:
        return "I";
    case TypeII:
        return "II";
    case TypeIII:
        return "III";
    case TypeIIIA:
        return "IIIA";
    default:
        return "UNKNOWN";
    }
}

// Files spell the types with an ST prefix that GetTypeStr doesn't write, so the two aren't
// inverses: "I" gives TypeUnknown here.
ShipPlan::Type ShipPlan::GetTypeFromStr(Kiln::String const& text)
{
    if (text == "STI")
        return TypeI;
    if (text == "STII")
        return TypeII;
    if (text == "STIII")
        return TypeIII;
    return TypeUnknown;
}

bool ShipPlan::AddSlot(uint32_t index)
{
    // The product is taken in 64 bits so that large sides can't wrap; a 9 x 6 plan accepts 0 to
    // 53. maxSlotsCount is tested against 1 before the cast, which would turn a negative number
    // into a huge limit.
    if (static_cast<uint64_t>(index) >= static_cast<uint64_t>(width) * height || maxSlotsCount < 1 ||
        indices.size() >= static_cast<size_t>(maxSlotsCount) || disabledIndices.count(index))
        return false;
    indices.insert(index);
    // Raised after the insert, so whoever handles it finds the cell in indices.
    slotAdded(index);
    return true;
}

void ShipPlan::RemoveSlot(uint32_t index)
{
    // Disabled cells are fixed both ways, neither added nor removed. A cell the plan doesn't have
    // is ignored and raises no slotRemoved.
    if (static_cast<uint64_t>(index) >= static_cast<uint64_t>(width) * height || !indices.count(index) ||
        disabledIndices.count(index))
        return;
    indices.erase(index);
    slotRemoved(index);
}

bool ShipPlan::GenerateHoles(const Kiln::Random& generator)
{
    if (holesCut)
        return true;
    // Set before the lists are counted, so a plan gets one try; later calls return true and change
    // nothing.
    holesCut = true;
    int const n = static_cast<int>(holes.size());
    // Two different lists are drawn: with fewer there is nothing to choose.
    if (n < 2) {
        S3E_TRACE("GAME", "Ship plan \"%s\": %d hole list(s), two are needed; no holes are cut", name.c_str(), n);
        return false;
    }
    int const first = Kiln::Random::ToIndex(generator.GetRand(), n);
    int second = Kiln::Random::ToIndex(generator.GetRand(), n);
    while (second == first)
        second = Kiln::Random::ToIndex(generator.GetRand(), n);
    // The two lists may share cells or name cells the plan lacks, since erasing an absent index
    // does nothing. slotRemoved isn't raised for holes.
    for (uint32_t index : holes[static_cast<size_t>(first)])
        indices.erase(index);
    for (uint32_t index : holes[static_cast<size_t>(second)])
        indices.erase(index);
    return true;
}

bool ShipPlan::Generate()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    return Generate(game ? game->GetRandom() : fallbackRandom());
}

// Replaces the loaded shape: the box around the generated cells becomes the grid and the
// generator's centre becomes the basic cell. When no shape is found, width, height and indices
// stay as loaded.
bool ShipPlan::Generate(const Kiln::Random& generator)
{
    if (shapeGenerated)
        return true;
    // Marks the attempt, not its success: a second call returns true without drawing, which also
    // keeps the avatar shift below from adding up.
    shapeGenerated = true;
    ShipPlanGenerator shape(slotsCount, generator, true);
    if (!shape.Generate()) {
        S3E_TRACE("GAME", "Ship plan \"%s\": no shape of %llu cells could be made; the plan keeps its own",
                  name.c_str(), static_cast<unsigned long long>(slotsCount));
        return false;
    }
    width = static_cast<uint32_t>(shape.size[0]);
    height = static_cast<uint32_t>(shape.size[1]);
    basic = shape.basicIndex;
    indices = shape.result;
    // Moved along by the generated width: a file value of 1 and a width of 9 end at 10.
    avatarPosition[0] += static_cast<float>(width);
    // Has to come after width and basic are replaced, because the offset is worked out from both.
    CalcOffsets();
    return true;
}

// Picks the offset so that offset plus the basic cell's column, or row, is 7. Basic 22 in a width
// of 9 is column 4, row 2, which gives 3 and 5. Under the older rules the offset from the file
// stays.
void ShipPlan::CalcOffsets()
{
    if (!newerPlanRules())
        return;
    uint32_t const q = width == 0 ? 0 : basic / width;
    uint32_t const r = width == 0 ? basic : basic % width;
    boardOffset[0] = 7 - static_cast<int32_t>(r);
    boardOffset[1] = 7 - static_cast<int32_t>(q);
}

// ---- The shape generator -------------------------------------------------------------------

namespace {

// Draws one generation may take before it gives up: passing shapes take a few thousand.
constexpr uint64_t kGeneratorDrawBudget = 2000000;

}  // namespace

ShipPlanGenerator::ShipPlanGenerator(uint64_t slots, const Kiln::Random& generator, bool mirrored)
    : slotsCount(slots), random(generator), symmetric(mirrored)
{
}

// Starts an attempt from a plus of five cells around 0, 0 and resets the box to match. The core
// mirrors onto itself across x = 0, which the mirrored growth in Generate relies on.
void ShipPlanGenerator::CreateCore()
{
    cells = {CIwVec2(0, -1), CIwVec2(-1, 0), CIwVec2(0, 0), CIwVec2(1, 0), CIwVec2(0, 1)};
    minX = minY = -1;
    maxX = maxY = 1;
}

// A linear search; cells is a vector because Generate draws cells by position.
bool ShipPlanGenerator::IsUsed(CIwVec2 point) const
{
    return std::find(cells.begin(), cells.end(), point) != cells.end();
}

// What counts is whether the point is taken, not whether it touches another cell.
void ShipPlanGenerator::InsertIfNotNeighber(std::vector<CIwVec2>& candidates, CIwVec2 point) const
{
    if (!IsUsed(point))
        candidates.push_back(point);
}

// Gives the free points on the four sides of a cell, none when it is enclosed. Their order is part
// of the outcome, as Generate picks one by a drawn index: reordering them changes the shape that a
// given seed produces.
std::vector<CIwVec2> ShipPlanGenerator::GetNonNeigbours(size_t cell) const
{
    std::vector<CIwVec2> candidates;
    CIwVec2 const c = cells[cell];
    InsertIfNotNeighber(candidates, CIwVec2(c.x - 1, c.y));
    InsertIfNotNeighber(candidates, CIwVec2(c.x + 1, c.y));
    InsertIfNotNeighber(candidates, CIwVec2(c.x, c.y - 1));
    InsertIfNotNeighber(candidates, CIwVec2(c.x, c.y + 1));
    return candidates;
}

// Must see each cell that is pushed: Generate subtracts minX and minY to number the cells, and a
// cell outside the box would get a wrong index.
void ShipPlanGenerator::CheckGrid(CIwVec2 point)
{
    minX = std::min(minX, point.x);
    minY = std::min(minY, point.y);
    maxX = std::max(maxX, point.x);
    maxY = std::max(maxY, point.y);
}

// A cell is bad when it is a link in a straight line one cell wide: two opposite neighbours and
// none on the other sides. Corners and dead ends don't count.
bool ShipPlanGenerator::IsBadSlot(size_t cell) const
{
    CIwVec2 const c = cells[cell];
    bool const up = IsUsed(CIwVec2(c.x, c.y - 1)), down = IsUsed(CIwVec2(c.x, c.y + 1));
    bool const left = IsUsed(CIwVec2(c.x - 1, c.y)), right = IsUsed(CIwVec2(c.x + 1, c.y));
    return (up && down && !left && !right) || (left && right && !up && !down);
}

bool ShipPlanGenerator::IsFourSidedSlot(size_t cell) const
{
    CIwVec2 const c = cells[cell];
    return IsUsed(CIwVec2(c.x, c.y - 1)) && IsUsed(CIwVec2(c.x, c.y + 1)) && IsUsed(CIwVec2(c.x - 1, c.y)) &&
           IsUsed(CIwVec2(c.x + 1, c.y));
}

// Turns away thin shapes: at most one in badSlotDivisor slots may be a straight link, and enough
// cells must be enclosed on four sides. That minimum is 3 for 18 slots or fewer and rises by one
// for every three more: 30 slots need 12 / 3 + 3 = 7.
bool ShipPlanGenerator::CheckShipShape() const
{
    uint64_t const badLimit = slotsCount / static_cast<uint64_t>(badSlotDivisor);
    uint64_t bad = 0, fourSided = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (IsBadSlot(i) && ++bad > badLimit)
            return false;
        if (IsFourSidedSlot(i))
            ++fourSided;
    }
    // Raising the count to 18 first keeps the unsigned subtraction from wrapping.
    return fourSided >= (std::max<uint64_t>(slotsCount, 18) - 18) / 3 + 3;
}

// Grows a shape at random and tests it as a whole; one that fails is dropped and growth restarts
// from the core. Results are reset first, so after a failure result is empty and the sizes are 0.
// With mirroring, the shape can hold one cell more than slotsCount.
bool ShipPlanGenerator::Generate()
{
    generated = false;
    result.clear();
    size[0] = size[1] = 0;
    basicIndex = 0;
    // Below the least passing shape every attempt fails: don't draw at all.
    if (slotsCount < kLeastSlots || slotsCount > kMostSlots) {
        cells.clear();
        return false;
    }
    bool const bounded = newerPlanRules();
    uint64_t draws = 0;
    // Draws are counted across attempts, so a slot count that keeps failing the shape test still
    // comes to an end.
    auto draw = [&](int count) {
        ++draws;
        return static_cast<size_t>(Kiln::Random::ToIndex(random.GetRand(), count));
    };
    bool passed = false;
    while (!passed && draws < kGeneratorDrawBudget) {
        CreateCore();
        int outOfRange = 0;
        while (cells.size() < slotsCount && draws < kGeneratorDrawBudget) {
            std::vector<CIwVec2> candidates;
            // An enclosed cell has no free side to grow from, so another cell is drawn.
            while (candidates.empty() && draws < kGeneratorDrawBudget)
                candidates = GetNonNeigbours(draw(static_cast<int>(cells.size())));
            // Still empty here means the budget ran out in the loop above.
            if (candidates.empty())
                break;
            CIwVec2 const c = candidates[draw(static_cast<int>(candidates.size()))];
            // A soft border 5 cells from the centre: ten picks beyond it are thrown away, the
            // eleventh is accepted and the count starts again. Picks inside the border don't reset
            // the count.
            if (bounded && (c.x < -5 || c.x > 5 || c.y < -5 || c.y > 5)) {
                if (outOfRange <= 9) {
                    ++outOfRange;
                    continue;
                }
                outOfRange = 0;
            }
            cells.push_back(c);
            CheckGrid(c);
            // Growing in pairs keeps the set symmetric, so when c is free its mirror is free too
            // and no duplicate is pushed. A cell on the axis is its own mirror and goes in once.
            if (symmetric && c.x != 0) {
                CIwVec2 const mirror(-c.x, c.y);
                cells.push_back(mirror);
                CheckGrid(mirror);
            }
        }
        // A pair added to 17 of 18 cells gives 19, hence "at least" rather than "equal". The size
        // test also turns away a shape cut short by the budget.
        passed = cells.size() >= slotsCount && CheckShipShape();
    }
    if (!passed) {
        cells.clear();
        return false;
    }
    size[0] = maxX - minX + 1;
    size[1] = maxY - minY + 1;
    // Shifts the box to start at 0, 0 and numbers the cells as GetCoordsFromIndex reads them. With
    // minX -4, minY -2 and 9 columns, the centre gets 2 * 9 + 4 = 22.
    for (CIwVec2 const& c : cells) {
        uint32_t const index = static_cast<uint32_t>((c.y - minY) * size[0] + (c.x - minX));
        result.insert(index);
        if (c.x == 0 && c.y == 0)
            basicIndex = index;
    }
    generated = true;
    return true;
}

// ---- The catalogue -------------------------------------------------------------------------

std::vector<Kiln::String> ShipPlanInfo::GetVariantsNames() const
{
    std::vector<Kiln::String> names;
    if (variantsCount == 0) {
        names.push_back(name);
        return names;
    }
    // Numbering starts at 0: a count of 2 gives the endings _variant_0 and _variant_1. A negative
    // count gives no names.
    for (int32_t i = 0; i < variantsCount; ++i) {
        Kiln::String variant = name;
        variant.AppendFormat("_variant_%d", i);
        names.push_back(variant);
    }
    return names;
}

void ShipPlanHelper::LoadShipPlansInfo()
{
    // Cleared before the listing, so a directory that can't be listed leaves the catalogue empty.
    // Pointers given out earlier by find or layout end here.
    infos.clear();
    layouts.clear();
    s3eFileList* listing = s3eFileListDirectory("ships/");
    if (!listing)
        return;
    std::vector<std::string> files;
    char entry[50];
    while (s3eFileListNext(listing, entry, sizeof entry) == S3E_RESULT_SUCCESS) {
        if (Kiln::Utils::GetFileSuffix(entry) == "yaml")
            files.push_back(entry);
    }
    s3eFileListClose(listing);
    // Sorting makes the order of infos independent of the listing, and with it the entry that
    // GetInfoByName falls back to.
    std::sort(files.begin(), files.end());
    for (std::string const& file : files)
        AddShipPlanInfo(Kiln::String(file.c_str()));
}

void ShipPlanHelper::AddShipPlanInfo(Kiln::String const& fileName)
{
    Kiln::String path("ships/");
    path.Append(fileName);
    Ptr<Kiln::Config> const root = Kiln::Config::LoadFromYaml(path.c_str());
    if (!root || !root->IsSeq() || root->GetSize() == 0 || !(*root)[0].IsMap()) {
        S3E_TRACE("GAME", "Ship plan catalogue: \"%s\" holds no plan; left out", path.c_str());
        return;
    }
    const Kiln::Config& plan = (*root)[0];
    if (!planWithinBounds(plan, path))
        return;
    ShipPlanInfo info;
    info.name = plan["name"].AsString();
    info.type = ShipPlan::GetTypeFromStr(plan["type"].AsString());
    info.planFile = path;
    // Shared by the entry and its variants, so CreatePlan needn't read the file again.
    info.document = root;
    if (!plan.HasKey("variantsCount")) {
        infos.push_back(info);
        return;
    }
    info.variantsCount = plan["variantsCount"].AsInt();
    // The base name gets an entry besides its variants: a count of 2 adds three entries.
    infos.push_back(info);
    for (Kiln::String const& variant : info.GetVariantsNames()) {
        ShipPlanInfo one;
        one.name = variant;
        one.type = info.type;
        one.planFile = path;
        one.document = root;
        infos.push_back(one);
    }
}

std::vector<Kiln::String> ShipPlanHelper::GetShipPlanNames() const
{
    std::vector<Kiln::String> names;
    for (ShipPlanInfo const& info : infos)
        names.push_back(info.name);
    return names;
}

// Builds a new plan at each call. For catalogue entries with a parsed document, null means that
// LoadFromParsed refused it; otherwise null means the name is unknown even after a reload.
Ptr<ShipPlan> ShipPlanHelper::CreatePlan(Kiln::String const& planName)
{
    const ShipPlanInfo* info = findOrReload(planName);
    if (!info)
        return nullptr;
    // An entry put in by hand has no parsed file: read it.
    if (!info->document)
        return new ShipPlan(info->planFile, planName);
    Ptr<ShipPlan> plan = new ShipPlan;
    plan->name = planName;
    const Kiln::Config& parsed = (*info->document)[0];
    if (!plan->LoadFromParsed(parsed, info->planFile, layout(parsed["config"].AsString())))
        return nullptr;
    return plan;
}

// Loads a layout file once and hands out a pointer that is good until LoadShipPlansInfo clears the
// cache. A failed load is stored as well, so an unreadable file isn't tried again before the next
// reload.
const Kiln::Config* ShipPlanHelper::layout(Kiln::String const& path)
{
    if (path.isEmpty())
        return nullptr;
    auto found = layouts.find(path.c_str());
    if (found == layouts.end())
        found = layouts.emplace(path.c_str(), Kiln::Config::LoadFromYaml(path.c_str())).first;
    return found->second;
}

// The first match wins when two files give the same name. The pointer leads into infos, so don't
// hold it across a reload or an added entry.
const ShipPlanInfo* ShipPlanHelper::find(Kiln::String const& planName) const
{
    for (ShipPlanInfo const& info : infos)
        if (info.name == planName)
            return &info;
    return nullptr;
}

// An unknown name costs a full rescan of the directory at each call, and the rescan drops entries
// that were put in by hand.
const ShipPlanInfo* ShipPlanHelper::findOrReload(Kiln::String const& planName)
{
    if (const ShipPlanInfo* info = find(planName))
        return info;
    LoadShipPlansInfo();
    return find(planName);
}

// Falls back to the first entry for an unknown name, so the result may describe another plan; null
// means the catalogue is empty. GetConfigFileFromName and GetShipPlanVariantsName use findOrReload
// instead and return nothing for such a name.
const ShipPlanInfo* ShipPlanHelper::GetInfoByName(Kiln::String const& planName)
{
    if (const ShipPlanInfo* info = findOrReload(planName))
        return info;
    return infos.empty() ? nullptr : &infos.front();
}

ShipPlan::Type ShipPlanHelper::GetTypeFromName(Kiln::String const& planName)
{
    const ShipPlanInfo* info = GetInfoByName(planName);
    return info ? info->type : ShipPlan::TypeUnknown;
}

Kiln::String ShipPlanHelper::GetConfigFileFromName(Kiln::String const& planName)
{
    const ShipPlanInfo* info = findOrReload(planName);
    return info ? info->planFile : Kiln::String();
}

std::vector<Kiln::String> ShipPlanHelper::GetShipPlanVariantsName(Kiln::String const& planName)
{
    const ShipPlanInfo* info = findOrReload(planName);
    return info ? info->GetVariantsNames() : std::vector<Kiln::String>();
}

// Judges by the name alone, without the catalogue. The order of the tests decides when a name
// holds several of the words: one with both "growing" and "random" is Growing.
ShipPlanModel ShipPlanHelper::GetModelFromName(Kiln::String const& planName)
{
    if (planName == "I" || planName == "II" || planName == "III")
        return ShipPlanModel::Classic;
    if (planName.find("amoeba", true) >= 0)
        return ShipPlanModel::Amoeba;
    if (planName.find("growing", true) >= 0)
        return ShipPlanModel::Growing;
    if (planName.find("random", true) >= 0)
        return ShipPlanModel::Random;
    if (planName.find("double", true) >= 0)
        return ShipPlanModel::Double;
    return ShipPlanModel::Custom;
}

Kiln::String ShipPlanHelper::GetModelImgPath(Kiln::String const& planName)
{
    return GetModelImgPath(GetTypeFromName(planName), GetModelFromName(planName));
}

// These paths don't come from the catalogue, so renaming one of the files needs a change here too.
Kiln::String ShipPlanHelper::GetConfigFileFromType(int32_t planType)
{
    switch (planType) {
    case ShipPlan::TypeI:
        return "ships/type_i.yaml";
    case ShipPlan::TypeII:
        return "ships/type_ii.yaml";
    case ShipPlan::TypeIII:
        return "ships/type_iii.yaml";
    case ShipPlan::TypeIIIA:
        return "ships/type_iiia.yaml";
    default:
        return Kiln::String();
    }
}

Kiln::String ShipPlanHelper::GetModelImgPath(ShipPlan::Type planType, ShipPlanModel model)
{
    // Indexed by the numeric value of ShipPlanModel, so this order and the enum's must change
    // together, as must the limit of 5 below.
    static char const* const kIcons[] = {"ship_icon_classic", "ship_icon_growing", "ship_icon_random",
                                         "ship_icon_amoeba",  "ship_icon_custom",  "ship_icon_double"};
    int const m = static_cast<int>(model);
    if (m < 0 || m > 5)
        return Kiln::String();
    Kiln::String path("multiplayerMenu/");
    path.Append(kIcons[m]);
    // Types outside this range get the icon name without a number.
    if (planType >= ShipPlan::TypeI && planType <= ShipPlan::TypeIII)
        path.AppendFormat("%d", static_cast<int>(planType));
    path.Append(".png");
    return path;
}

}  // namespace KQ
