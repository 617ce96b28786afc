/*
 * Scores a ship under construction for a computer player and checks where tiles and artifacts may
 * go. EvaluateShip runs the stages in a fixed order: the grid walk marks how far a cell is from
 * the built tiles, those distances become build probabilities, and CountShipValue reads both. Tile
 * ratings flow two ways, as direct points returned and as sums in ShipValues and Cover that
 * TermsValue later weighs against the flight's needs. A trial puts a tile aboard only through the
 * ship's testedSlot and testedPart, and takes it off again before returning. The slots' marks, fit
 * caches and the artifact choices are shared state, so a method that tries something has to tidy
 * up after itself.
 */
#include "KQBuildingAI.h"

#include "KQAdventureCard.h"
#include "KQAdventureCardManager.h"
#include "KQAdventureCardPile.h"
#include "KQAdventureCardsDeck.h"
#include "KQBuildEvents.h"
#include "KQGameSession.h"
#include "KQGame.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipBuildRules.h"
#include "KQShipPart.h"
#include "KQShipPartKinds.h"
#include "KQShipPartType.h"
#include "KQSingleFlightEvaluationDescription.h"

#include "Kiln/KilnRandom.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>
#include <utility>

namespace KQ {

namespace {

// A text fixed at compile time, as a template argument.
template <size_t N>
struct Literal {
    // Not explicit, because name<"cabin">() relies on the implicit conversion from the text. N
    // counts the closing zero, so "gun" gives N = 4 and chars can be read as a C string.
    constexpr Literal(const char (&text)[N])
    {
        for (size_t i = 0; i < N; ++i)
            chars[i] = text[i];
    }
    // Public on purpose of the language: a class type may be a template argument only if its
    // members are public. Equal texts compare equal here and so share one instantiation of name().
    char chars[N];
};

// The type name as a string made once: comparing two strings rejects on the length at once,
// where a comparison with a plain text measures both first. The evaluation compares names in
// every call, many thousand times a test.
template <Literal L>
const Kiln::String& name()
{
    // A function-local static gives one string for each distinct literal, made at the first call.
    // The reference stays valid until the program ends, which the table in TraitsOf depends on.
    static const Kiln::String made(L.chars);
    return made;
}

// Null parts and parts without a type give a shared default string, so callers can compare without
// a null check and may hold the reference. The reference to a real name lasts as long as the part
// type does.
const Kiln::String& typeOf(const ShipPart* part)
{
    static const Kiln::String none;
    return part && part->type ? part->type->name : none;
}

// Goes by the exact name, so a "cabinVIP" does not count. Starting cabins are recognised by their
// rule flag in isStartingCabin instead.
bool isPlainCabin(const ShipPart* part)
{
    return typeOf(part) == name<"cabin">();
}

bool isStartingCabin(const ShipPart* part)
{
    return part && part->type && part->type->basicRule;
}

// The mean of value / key over the entries with both non-zero, taken when that sum is above
// 0; otherwise the plain sum.
float stepTableAverage(const SingleFlightEvaluationDescription::StepTable& table)
{
    float sum = 0.0f;
    int n = 0;
    for (auto const& [key, value] : table)
        if (key != 0 && value != 0) {
            // For the entries {1: 2, 2: 6} the sum is 2/1 + 6/2 = 5 and the result 2.5. For {1:
            // -2, 2: -6} the sum is -5 and comes back undivided. Skipping a key of 0 avoids the
            // division by zero.
            sum += float(value) / float(key);
            ++n;
        }
    return sum > 0.0f && n > 0 ? sum / float(n) : sum;
}

// The catalogue's type of the name, or null.
const ShipPartType* namedType(const Kiln::String& name)
{
    // The counted reference from Find is a temporary and is gone on return, so the bare pointer is
    // good only while something else, such as the catalogue, holds the type.
    ShipPartTypeManager const* types = ShipPartTypeManager::GetIfAny();
    return types ? types->Find(name).Get() : nullptr;
}

// The adventure cards of a deck, in deck order.
std::vector<Ptr<AdventureCard>> adventureCards(const TEV::CardDeck* deck)
{
    std::vector<Ptr<AdventureCard>> out;
    if (!deck)
        return out;
    // Cards of another class are dropped by the cast, and a null deck has already given an empty
    // list, so callers need not test the deck.
    for (Kiln::RefCountedPtr<TEV::Card> const& card : deck->GetCards())
        if (auto* adventure = dynamic_cast<AdventureCard*>(card.Get()))
            out.emplace_back(adventure);
    return out;
}

// The steps to the neighbours, in direction order (0 up, 1 right, 2 down, 3 left).
constexpr int kColumnStep[4] = {0, 1, 0, -1};
// Rows grow downwards, hence -1 for up. On a plan 7 cells wide, index 16 is column 2, row 2; one
// step up is column 2, row 1, index 9.
constexpr int kRowStep[4] = {-1, 0, 1, 0};

// What a cannon brings turned r quarter turns from forward.
float cannonStrength(BuildingAI::TypeKind type, int r, float& doubleCannons, float w)
{
    // Expects r already brought into 0 to 3. Besides returning the strength it adds w to
    // doubleCannons for the kinds that draw on batteries, whichever way they point.
    bool const twoWay = type == BuildingAI::TypeKind::GunBidirect;
    float base = 0.0f;
    if (type == BuildingAI::TypeKind::Gun || type == BuildingAI::TypeKind::GunEngine)
        base = 1.0f;
    else if (type == BuildingAI::TypeKind::GunDouble || twoWay) {
        // The two-way cannon shares the base and the battery count of the double one.
        // CalcBatteriesValue later sets doubleCannons against the batteries aboard.
        base = 1.5f;
        doubleCannons += w;
    }
    if (r == 0)
        return base * w;
    // A two-way cannon also covers the side one quarter turn on, as in CalcCanonMeteorProtect. At
    // r = 3 that second side is up, so it counts in full as a forward cannon.
    if (r == 3 && twoWay)
        return 1.5f * w;
    // With w = 1 a sideways or backward "gun" brings 0.5, a "gunDouble" 0.75 and a two-way cannon
    // 1.0.
    return twoWay ? 1.0f * w : 0.5f * base * w;
}

// The row and those around it that a sideways barrel covers.
void addCoverRows(const BuildingAI::Cover& cover, std::vector<float>& side, int32_t y, float amount)
{
    // The row itself is not checked here: callers must have tested y against the cover's height,
    // as coverUnturnedCannon and CalcCanonMeteorProtect do.
    side[size_t(y)] += amount;
    if (uint32_t(y + 1) < cover.height)
        side[size_t(y + 1)] += amount;
    if (y >= 2)
        side[size_t(y - 1)] += amount;
}

// A barrel on the column and row whose rotation is not known yet covers mostly forward.
void coverUnturnedCannon(BuildingAI::Cover& cover, int32_t x, int32_t y, float w)
{
    // A cover sized for no plan has width and height 0, so this also turns every cell away before
    // the vectors are indexed.
    if (x < 0 || y < 0 || uint32_t(x) >= cover.width || uint32_t(y) >= cover.height)
        return;
    // The share drops by a factor of four from side to side. For w = 0.8 the top gains 0.2, the
    // right 0.05, the bottom 0.0125 and the left about 0.003.
    cover.top[size_t(x)] += w / 4.0f;
    addCoverRows(cover, cover.right, y, w / 16.0f);
    cover.bottom[size_t(x)] += w / 64.0f;
    addCoverRows(cover, cover.left, y, w / 256.0f);
}

// A shield whose rotation is not known yet covers each side by half.
void shieldUnturned(float shieldDirections[4], float w)
{
    // A turned shield covers two of the four sides with w each, see CalcPartShield. Half of w on
    // four sides adds up to the same 2w, so a hoped-for shield weighs as much in total as a built
    // one.
    for (int d = 0; d < 4; ++d)
        shieldDirections[d] += w / 2.0f;
}

// Points into the mission handler, so the result is for use at once and not for keeping. It is
// null without a game or a handler, and callers have to expect that.
MissionDescription* runningMission()
{
    Game* game = GetZUDeze();
    return game && game->missionHandler ? &game->missionHandler->description : nullptr;
}

}  // namespace

// Fills three lists that run in parallel: one index gives a type's name, catalogue entry and
// traits. It has to run before SetShip, which sizes the slots' fit caches by partTypeNames.
void BuildingAI::FillPartTypes(size_t count)
{
    static const char* const kNames[] = {
        "gun",        "gunDouble",  "engine",   "engineDouble", "nothing", "alienEngine", "alienGun",
        "alienSpec",  "battery2",   "battery3", "shield",       "cabin",   "cargo2",      "cargo3",
        "cargoSpec1", "cargoSpec2", "booze",    "booze-broken", "ingot",   "radioactive", "explosive",
    };
    partTypeNames.clear();
    partTypes.clear();
    partTypeTraits.clear();
    // The remembered traits hold type pointers and positions in the list, so both caches must be
    // emptied together; an old position would otherwise point into a new list.
    knownTypes.clear();
    knownByIndex.clear();
    ShipPartTypeManager const* types = ShipPartTypeManager::GetIfAny();
    static_assert(std::size(kNames) == kRealTimePartTypes);
    for (const char* name : kNames) {
        // count selects a prefix of kNames, so the order of the names matters: 2 gives "gun" and
        // "gunDouble". A count beyond the table simply takes the whole table.
        if (partTypeNames.size() == count)
            break;
        partTypeNames.emplace_back(name);
        // Without a catalogue a null is stored, not skipped, which keeps the indices of the three
        // lists aligned.
        partTypes.push_back(types ? types->Find(name).Get() : nullptr);
        partTypeTraits.push_back(TraitsOf(partTypeNames.back()));
    }
}

// Two independent lookups: the kind comes from the table below by exact name, the two flags from
// the catalogue. A type missing from the table can still be a starting cabin, and a listed one
// keeps its kind when there is no catalogue. The search is linear, so loops should go through
// traitsOf or partTypeTraits.
BuildingAI::TypeTraits BuildingAI::TraitsOf(const Kiln::String& type)
{
    struct Named {
        // Refers to the static string inside name(), which is made before this table is complete
        // and therefore outlives it.
        const Kiln::String& name;
        TypeKind kind;
    };
    static const Named kKinds[] = {
        {name<"gun">(), TypeKind::Gun},
        {name<"gunDouble">(), TypeKind::GunDouble},
        {name<"gunBidirect">(), TypeKind::GunBidirect},
        {name<"gun+engine">(), TypeKind::GunEngine},
        {name<"engine">(), TypeKind::Engine},
        {name<"engineDouble">(), TypeKind::EngineDouble},
        {name<"plating-L">(), TypeKind::PlatingL},
        {name<"artifactI">(), TypeKind::ArtifactI},
        {name<"artifactX">(), TypeKind::ArtifactX},
        {name<"battery2">(), TypeKind::Battery2},
        {name<"battery3">(), TypeKind::Battery3},
        {name<"cabin">(), TypeKind::Cabin},
        {name<"cabinVIP">(), TypeKind::CabinVIP},
        {name<"alienEngine">(), TypeKind::AlienEngine},
        {name<"alienGun">(), TypeKind::AlienGun},
        {name<"alienSpec">(), TypeKind::AlienSpec},
        {name<"alienSpecEngine">(), TypeKind::AlienSpecEngine},
        {name<"alienSpecGun">(), TypeKind::AlienSpecGun},
        {name<"cargo2">(), TypeKind::Cargo2},
        {name<"cargo3">(), TypeKind::Cargo3},
        {name<"cargoSpec1">(), TypeKind::CargoSpec1},
        {name<"cargoSpec2">(), TypeKind::CargoSpec2},
        {name<"cargo2+battery2">(), TypeKind::Cargo2Battery2},
        {name<"cargoSpec1+battery2">(), TypeKind::CargoSpec1Battery2},
        {name<"shield">(), TypeKind::Shield},
        {name<"nothing">(), TypeKind::Nothing},
        {name<"explosive">(), TypeKind::Explosive},
        {name<"ingot">(), TypeKind::Ingot},
        {name<"radioactive">(), TypeKind::Radioactive},
        {name<"booze">(), TypeKind::Booze},
        {name<"catapult">(), TypeKind::Catapult},
    };
    TypeTraits traits;
    for (Named const& named : kKinds)
        if (type == named.name) {
            traits.kind = named.kind;
            break;
        }
    if (ShipPartType const* const named = namedType(type)) {
        traits.startingCabin = named->basicRule;
        traits.radioactiveOrFragile = named->IsRadioactiveType() || named->IsFragileType();
    }
    return traits;
}

// Remembers the result of TraitsOf for each type met. knownTypes holds the entries and
// knownByIndex maps a catalogue index to a position in it, so a repeated question costs one
// comparison instead of a search by name.
BuildingAI::TypeTraits BuildingAI::traitsOf(const ShipPartType* type)
{
    static const Kiln::String none;
    Kiln::String const& name = type ? type->name : none;
    // Pointer and name must both agree. An address alone could belong to another type once the
    // catalogue has changed, and then the old traits would be handed out.
    auto const matches = [&](const KnownType& known) { return known.type == type && known.name == name; };
    // Asked for every built tile in every rating: the entry last found for the type's
    // catalogue index is tried before the list.
    bool const indexed = type && type->typeIndex >= 0 && size_t(type->typeIndex) < kKnownIndices;
    size_t const index = indexed ? size_t(type->typeIndex) : 0;
    // The second size test also catches SIZE_MAX, the mark of an index not filled yet. An entry
    // that no longer matches falls through to the search, which then corrects the index.
    if (indexed && index < knownByIndex.size() && knownByIndex[index] < knownTypes.size() &&
        matches(knownTypes[knownByIndex[index]]))
        return knownTypes[knownByIndex[index]].traits;
    // When nothing matches, the position equals the list's size, which is exactly where push_back
    // then puts the new entry. So at is right in both cases.
    size_t const at = size_t(std::find_if(knownTypes.begin(), knownTypes.end(), matches) - knownTypes.begin());
    if (at == knownTypes.size())
        knownTypes.push_back({type, name, TraitsOf(name)});
    if (indexed) {
        // If the first type seen has index 5, the vector grows to six places: 0 to 4 hold SIZE_MAX
        // and place 5 the position. Types with a negative index or one from kKnownIndices upwards
        // are left out, which bounds the growth.
        if (index >= knownByIndex.size())
            knownByIndex.resize(index + 1, SIZE_MAX);
        knownByIndex[index] = at;
    }
    return knownTypes[at].traits;
}

void BuildingAI::Cover::Resize(uint32_t w, uint32_t h)
{
    width = w;
    height = h;
    // Top and bottom have one entry for a column, left and right one for a row. A plan 9 wide and
    // 5 high gives 9, 9, 5 and 5 entries.
    top.assign(w, 0.0f);
    bottom.assign(w, 0.0f);
    left.assign(h, 0.0f);
    right.assign(h, 0.0f);
}

void BuildingAI::Cover::Clear()
{
    // Keeps the size and sets the lines back to 0. Without this a second rating would add its
    // cover on top of the first.
    Resize(width, height);
}

// The same seed gives the same draws, so the choices made with random can be repeated.
BuildingAI::BuildingAI(Kiln::RefCountedPtr<Player> owner, Ptr<AISettings> tuning, unsigned randomSeed)
    : random(randomSeed), player(owner.Get()), settings(std::move(tuning)), seed(randomSeed)
{
    // needs borrows a bare pointer; the settings member keeps the object alive. Replacing settings
    // later would mean setting this pointer again.
    needs.settings = settings.Get();
}

BuildingAI::~BuildingAI() = default;

void BuildingAI::AdvPileSeen(AdventureCardPile* pile)
{
    if (!pile)
        return;
    needs.AddRevealedPile(*pile);
    // Recalculated after the pile is added, because the ratings read the calculated needs and not
    // the cards themselves.
    needs.CalcNeeds();
    seenPiles.insert(pile->pileIndex);
}

// Builds the needs in three stages: constants from the number of players and the ship class, then
// the cards, then the calculation, which has to come last. Without a session the needs are
// calculated from the constants alone, with 0 players.
void BuildingAI::PrepareFlightNeeds()
{
    GameSession* session = GetZUDezeSession();
    Game* game = GetZUDeze();
    ShipPlan::Type const shipClass =
        game && game->missionHandler ? game->missionHandler->GetCurrentShipType() : ShipPlan::TypeUnknown;
    needs.PrepareConstants(session ? session->GetPlayersCount() : 0, shipClass);
    if (session) {
        AdventureCardManager& cards = session->adventureCardManager;
        std::vector<Ptr<AdventureCard>> const played = adventureCards(cards.GetPlayedDeck().Get());
        // Assigning replaces the earlier list, so it has to come before the AddCards calls. A
        // second call of this method starts afresh from the deck.
        needs.allCards = adventureCards(cards.GetDeck().Get());
        needs.AddCards(played);
        for (Ptr<AdventureCardPile> const& pile : cards.piles)
            if (pile)
                needs.AddCards(*pile);
        needs.playedCards = played;
    }
    needs.CalcNeeds();
}

// For the one mission named below, changes two things: CountShipValue leaves out the joins, and
// the drop threshold in the settings rises. The 20 is added to the settings object on each call,
// so one call per settings object is expected.
void BuildingAI::ApplyMissionRules()
{
    Game* game = GetZUDeze();
    // One online mission is played without the joins between neighbours counting.
    if (game && game->missionHandler && game->missionHandler->description.name == "multiplayer_mission327") {
        noConnectionValue = true;
        if (settings)
            settings->dropImprovementConst += 20;
    }
}

// Takes over a ship and rebuilds what depends on its plan. A null ship is allowed: the plan
// becomes null and the covers get size 0.
void BuildingAI::SetShip(Kiln::RefCountedPtr<Ship> value)
{
    ship = value.Get();
    plan = ship ? ship->plan.Get() : nullptr;
    for (Cover& cover : covers)
        cover.Resize(plan ? plan->width : 0, plan ? plan->height : 0);
    // These three calls build on one another: the first sets which artifacts are wanted, the
    // second picks cells for them, the third reserves the lines through those cells. The first
    // also needs plan, set above, to find the rules for the ship class.
    SetArtifactDesire();
    FindSlotsForArtifacts();
    SetArtifactedSlots();
    forEachSlot([this](ShipSlot& slot) {
        // One place for each entry of partTypeNames, marked dirty so that the zeros are not taken
        // for real fits.
        slot.fitCache.assign(partTypeNames.size(), 0.0f);
        slot.fitCacheDirty = true;
    });
}

int BuildingAI::ChoosePlanIndex()
{
    Game* game = GetZUDeze();
    GameSession* session = GetZUDezeSession();
    // Every seat is offered the class's plans; a game of computer players only has no seat
    // of this device, and then the opponent's own offer counts.
    Ptr<Player> const own = session && session->GetKQThisPlayer() ? session->GetKQThisPlayer() : Ptr<Player>(player);
    if (!game || !own || !player || !game->missionHandler)
        return 0;
    int const count = int(own->GetAvailableShipPlans(game->missionHandler->GetCurrentShipType()).size());
    // An index cannot be drawn from an empty list, so no event goes out then.
    if (count == 0)
        return 0;
    // The choice goes out as an event; online only this opponent's device draws for it.
    Kiln::Random seat(0);
    // The choice reaches the game through this event. The return value is 0 on each path and
    // carries no choice.
    Ptr<EventShipChosen> chosen = new EventShipChosen;
    chosen->planIndex = Kiln::Random::ToIndex(player->ComputerRandom(seat).GetRand(), count);
    chosen->playerId = player->GetID();
    game->SendEvent(chosen.Get(), player->GetID());
    return 0;
}

SingleFlightEvaluationDescription BuildingAI::GetCurrentEvaluationDescription() const
{
    // Hands out a copy, which stays usable when the mission changes. Code inside the class uses
    // currentRules() and its reference, as the rating asks for the rules often.
    return currentRules();
}

// Rules of the running mission for the ship's class. Without a mission or a plan it falls back to
// default rules, so callers never face a null.
const SingleFlightEvaluationDescription& BuildingAI::currentRules() const
{
    static const SingleFlightEvaluationDescription defaults;
    MissionDescription* mission = runningMission();
    if (!mission || !plan)
        return defaults;
    return mission->scoringRules.GetByPlanType(plan->type);
}

// ---- Cells ----

std::vector<uint32_t> BuildingAI::sortedIndices() const
{
    std::vector<uint32_t> out;
    if (plan)
        out.assign(plan->indices.begin(), plan->indices.end());
    // Ascending indices run row by row from the left, the grid order that FindSlotsForArtifacts
    // needs for equal candidates to rank the same each time.
    std::sort(out.begin(), out.end());
    return out;
}

int32_t BuildingAI::gridColumn(const ShipSlot* slot) const
{
    // A flat index is row * width + column. With a width of 9, index 23 is column 5, row 2.
    // Without a usable width the cells are taken as a single row.
    return plan && plan->width > 0 ? slot->index % int32_t(plan->width) : slot->index;
}

int32_t BuildingAI::gridRow(const ShipSlot* slot) const
{
    return plan && plan->width > 0 ? slot->index / int32_t(plan->width) : 0;
}

ShipSlot* BuildingAI::gridNeighbour(const ShipSlot* slot, int direction) const
{
    // The step is made in column and row, not on the flat index. From index 14 on a plan 7 wide,
    // left leads to column -1 and not to index 13, which is the end of the row above.
    if (!plan || !slot || plan->width == 0 || direction < 0 || direction > 3)
        return nullptr;
    int32_t const width = int32_t(plan->width);
    return slotAt(slot->index % width + kColumnStep[direction], slot->index / width + kRowStep[direction]);
}

// A cell belongs to the ship as it may grow: built (0) or reachable (1 and up). Cells marked -1 or
// -2 do not count, so the edge tests below depend on the marks of the last grid walk.
bool BuildingAI::counts(int32_t column, int32_t row) const
{
    ShipSlot const* const slot = slotAt(column, row);
    return slot && slot->buildDistance >= 0;
}

// Looks along the whole row, not just at the next cell. A built cell three columns to the left
// with a gap between still keeps this one off the edge.
bool BuildingAI::IsOnLeftEdge(ShipSlot* slot) const
{
    for (int32_t c = columnOf(slot) - 1; c >= 0; --c)
        if (counts(c, rowOf(slot)))
            return false;
    return true;
}

bool BuildingAI::IsOnRightEdge(ShipSlot* slot) const
{
    // The plan is tested in the loop condition: without one there is nothing to the right and the
    // cell is on the edge.
    for (int32_t c = columnOf(slot) + 1; plan && c < int32_t(plan->width); ++c)
        if (counts(c, rowOf(slot)))
            return false;
    return true;
}

bool BuildingAI::IsOnTopEdge(ShipSlot* slot) const
{
    for (int32_t r = rowOf(slot) - 1; r >= 0; --r)
        if (counts(columnOf(slot), r))
            return false;
    return true;
}

bool BuildingAI::IsOnBottomEdge(ShipSlot* slot) const
{
    for (int32_t r = rowOf(slot) + 1; plan && r < int32_t(plan->height); ++r)
        if (counts(columnOf(slot), r))
            return false;
    return true;
}

bool BuildingAI::IsOnEdge(ShipSlot* slot) const
{
    return IsOnLeftEdge(slot) || IsOnTopEdge(slot) || IsOnRightEdge(slot) || IsOnBottomEdge(slot);
}

// ---- Evaluation ----

// A cabin's worth on the cell (the tile in it, or one hoped for): the crew places it adds
// less the crew that the expected epidemics would cost, more with cabins joined on. Kept out
// of CalcPart, which rates every tile type on every cell and needs it for few of them.
float BuildingAI::CabinValue(TypeKind type, ShipSlot* slot, ShipPart* part, float w, ShipValues& values)
{
    using K = TypeKind;
    // Radiation spoils the cabin entirely: this returns before any crew places are added, so the
    // sums stay untouched as well.
    if (slot->radiated)
        return 0.0f;
    float const constant = settings ? settings->crewLostConstant : 0.0f;
    // A cabin only hoped for pays a flat half, as its neighbours are unknown. With a constant of
    // 10 and 0.5 expected epidemics that is -2.5. A built cabin pays for each joined cabin
    // instead: two of them make -10, none makes 0.
    float penalty = -0.5f * constant * needs.expectedEpidemics;
    if (part) {
        int joinedCabins = 0;
        for (int d = 0; d < 4; ++d) {
            ShipSlot* const next = neighbour(slot, d);
            ShipPart* const other = next ? partOn(next) : nullptr;
            if (part->getConnectorInDirPartRotated(d) != 0 &&
                (plainCabinOn(next) || isStartingCabin(other) || typeOf(other) == name<"cabinVIP">()))
                ++joinedCabins;
        }
        penalty = -constant * float(joinedCabins) * needs.expectedEpidemics;
    }
    if (type == K::CabinVIP) {
        values.crewPlaces += w;
        return float(currentRules().humanVIPBonus) * 50.0f + w * penalty;
    }
    values.crewPlaces += CalcPartCabin(w);
    return w * penalty;
}

// Convenience for a type given by name. It looks the name up on each call, so repeated ratings
// should pass the traits.
float BuildingAI::CalcPart(const Kiln::String& type, ShipSlot* slot, float w, ShipValues& values, Cover& cover1,
                           Cover& cover2, Cover& cover3, float shieldDirections[4])
{
    return CalcPart(TraitsOf(type), slot, w, values, cover1, cover2, cover3, shieldDirections);
}

float BuildingAI::CalcPart(const TypeTraits& traits, ShipSlot* slot, float w, ShipValues& values, Cover& cover1,
                           Cover& cover2, Cover& cover3, float shieldDirections[4])
{
    if (!slot)
        return 0.0f;
    ShipPart* const part = partOn(slot);
    // On a cell reserved for an artifact's line the kind of tile does not matter: a tile there has
    // a fixed worth, and an empty cell promises nothing.
    if (IsArtifacted(slot))
        return part ? 150.0f : 0.0f;
    // Rating bundles references to the caller's sums and covers, so what CalcPartOn adds lands
    // directly with the caller.
    Rating rating{values, cover1, cover2, cover3, shieldDirections};
    return CalcPartOn(traits, slot, part, w, rating);
}

// For a cell whose tile the caller already has at hand; it saves looking the part up again. The
// part must not be null, which is why the reserved case needs no second value here.
float BuildingAI::CalcBuiltPart(TypeTraits traits, ShipSlot* slot, ShipPart* part, float w, Rating& rating)
{
    return IsArtifacted(slot) ? 150.0f : CalcPartOn(traits, slot, part, w, rating);
}

// The cases of CalcPartOn that call out more than once: apart, so that the dispatch itself
// stays a small frame that ends in one call or none.
float BuildingAI::GunValue(TypeTraits traits, ShipSlot* slot, ShipPart* part, float w, Rating& rating)
{
    // Cannons work through the sums: strength and cover are added here and the return value is 0
    // in the ordinary case. A "gun+engine" adds to the engine strength too.
    ShipValues& values = rating.values;
    TypeKind const type = traits.kind;
    values.gunStrength += CalcPartCanonStrength(type, slot, values.doubleCannons, w);
    CalcCanonMeteorProtect(type, slot, rating.cover1, w);
    if (type != TypeKind::GunEngine)
        // The starting cabins by their rule, last: no cannon should be one.
        return traits.startingCabin ? CabinValue(type, slot, part, w, values) : 0.0f;
    values.engineStrength += CalcPartSpeed(type, values.doubleEngines, w);
    return 0.0f;
}

float BuildingAI::PlatingValue(ShipSlot* slot, Rating& rating)
{
    CalcPlatingProtect(slot, rating.cover1, rating.cover2, rating.cover3, 1.0f);
    return 0.0f;
}

float BuildingAI::ShieldValue(ShipSlot* slot, float w, Rating& rating)
{
    CalcPartShield(slot, rating.shieldDirections, rating.values.shields, w);
    return 0.0f;
}

float BuildingAI::IngotValue(ShipSlot* slot, float w, Rating& rating)
{
    CalcPartIngot(slot, rating.values.ingotCounts, rating.values.ingotAmounts, w);
    // An ingot protects its outer side like plating.
    CalcPlatingProtect(slot, rating.cover1, rating.cover2, rating.cover3, 1.0f);
    return 0.0f;
}

float BuildingAI::RadioactiveValue(float w) const
{
    // Radioactive tiles are worth points in proportion to w, so they need no sum of their own.
    // With a table average of 2, the give-up rule set, no bonuses and w = 0.5 this gives 0.5 *
    // (120 + 100) = 110.
    SingleFlightEvaluationDescription const& rules = currentRules();
    return w * (60.0f * stepTableAverage(rules.radioactiveCargoValues) + (rules.giveupIfNoRadioactive ? 100.0f : 0.0f) +
                20.0f * float(rules.mostRadioactvieTilesBonus) + 20.0f * float(rules.leastRadioactvieTilesPenalty) +
                25.0f * float(rules.radioactiveExplosivePairBonus) + 25.0f * float(rules.radioactiveFragilePairBonus) +
                25.0f * float(rules.radioactiveIngotPairBonus));
}

float BuildingAI::CatapultValue(ShipSlot* slot, float w, Rating& rating)
{
    CalcCatapult(slot, rating.cover1, rating.values.gunStrength, w);
    return 0.0f;
}

// Rates one type on one cell in two ways at once. Places, strengths and cover go into rating,
// because their worth depends on the ship's totals; only what stands by itself is returned. A
// return of 0 therefore does not mean that the tile is worthless.
float BuildingAI::CalcPartOn(TypeTraits traits, ShipSlot* slot, ShipPart* part, float w, Rating& rating)
{
    using K = TypeKind;
    TypeKind const type = traits.kind;
    switch (type) {
    case K::Gun:
    case K::GunDouble:
    case K::GunBidirect:
    case K::GunEngine:
        return GunValue(traits, slot, part, w, rating);
    case K::Engine:
    case K::EngineDouble:
        rating.values.engineStrength += CalcPartSpeed(type, rating.values.doubleEngines, w);
        return 0.0f;
    case K::PlatingL:
        return PlatingValue(slot, rating);
    // The reward on the chosen cell and the large penalty elsewhere steer the artifact to the cell
    // that FindSlotsForArtifacts picked. Both are independent of w.
    case K::ArtifactI:
        return singleChoice == slot->index ? 3000.0f : -4000.0f;
    case K::ArtifactX:
        return doubleChoice == slot->index ? 3000.0f : -4000.0f;
    case K::Battery2:
    case K::Battery3:
        // Batteries on a radiated cell do not count, like cabins. Cargo holds below have no such
        // test.
        if (!slot->radiated)
            rating.values.batteryPlaces += (type == K::Battery2 ? 2.0f : 3.0f) * w;
        return 0.0f;
    case K::Cabin:
    case K::CabinVIP:
        return CabinValue(type, slot, part, w, rating.values);
    case K::AlienEngine:
    case K::AlienGun:
    case K::AlienSpec:
    case K::AlienSpecEngine:
    case K::AlienSpecGun: {
        ShipValues& values = rating.values;
        return CalcAlien(type, slot, values.purpleAlienPlaces, values.brownAlienPlaces, values.cyanAlienPlaces, w);
    }
    case K::Cargo2:
    case K::Cargo3:
        rating.values.cargoPlaces += (type == K::Cargo2 ? 2.0f : 3.0f) * w;
        return 0.0f;
    case K::CargoSpec1:
    case K::CargoSpec2:
        rating.values.specialCargoPlaces += (type == K::CargoSpec1 ? 1.0f : 2.0f) * w;
        return 0.0f;
    // A combined tile feeds both sums. On a radiated cell it keeps its hold and loses only the
    // batteries.
    case K::Cargo2Battery2:
    case K::CargoSpec1Battery2:
        if (type == K::Cargo2Battery2)
            rating.values.cargoPlaces += 2.0f * w;
        else
            rating.values.specialCargoPlaces += w;
        if (!slot->radiated)
            rating.values.batteryPlaces += 2.0f * w;
        return 0.0f;
    case K::Shield:
        return ShieldValue(slot, w, rating);
    case K::Nothing:
        return 0.0f;
    case K::Explosive:
        rating.values.explosives += w;
        return CalcPartInside(slot, w);
    case K::Ingot:
        return IngotValue(slot, w, rating);
    case K::Radioactive:
        return RadioactiveValue(w);
    case K::Booze:
        rating.values.fragile += w;
        return CalcPartInside(slot, w);
    case K::Catapult:
        return CatapultValue(slot, w, rating);
    // Types without a case end up behind the switch. The flag from the catalogue lets a starting
    // cabin be rated as a cabin whatever its name; other unknown types cost 50.
    case K::Other:
        break;
    }
    // The starting cabins by their rule.
    return traits.startingCabin ? CabinValue(type, slot, part, w, rating.values) : -50.0f;
}

int BuildingAI::plainCabinsBeside(const ShipSlot* slot) const
{
    // Looks at the four adjacent cells and not at connectors. The result lies between 0 and 4, so
    // callers can divide by 5 minus it without meeting a zero.
    int cabins = 0;
    for (int d = 0; d < 4; ++d) {
        ShipSlot* const next = neighbour(slot, d);
        if (next && plainCabinOn(next))
            ++cabins;
    }
    return cabins;
}

// Collects what the ratings of an empty cell need, once for the many types tried on it. It takes
// place and neighbours from the cells read for a running valuation and works them out itself
// otherwise. The cabin count is left open until an alien module asks for it.
BuildingAI::EmptyCell BuildingAI::ReadEmptyCell(ShipSlot* slot) const
{
    EmptyCell cell;
    cell.slot = slot;
    if (CellRead const* const read = cellRead(slot)) {
        // Open means that no cell lies above, so a cannon there could point forward.
        cell.open = read->next[0] == nullptr;
        cell.column = read->column;
        cell.row = read->row;
        return cell;
    }
    cell.open = gridNeighbour(slot, 0) == nullptr;
    cell.column = gridColumn(slot);
    cell.row = gridRow(slot);
    return cell;
}

// A shortcut for types whose rating on an empty cell is simple. It has to give what CalcPartOn
// gives with a null part, so a change to cannons, alien modules or shields belongs in both places.
float BuildingAI::CalcPartOnEmpty(TypeTraits traits, EmptyCell& cell, float w, Rating& rating)
{
    using K = TypeKind;
    ShipValues& values = rating.values;
    switch (traits.kind) {
    case K::Gun:
    case K::GunDouble:
        // A starting cabin's rule rates it further: the general way.
        if (traits.startingCabin)
            break;
        // Rotation 0 where the cell above is missing, otherwise 1 for sideways: the same rule as
        // in CalcPartCanonStrength.
        values.gunStrength += cannonStrength(traits.kind, cell.open ? 0 : 1, values.doubleCannons, w);
        coverUnturnedCannon(rating.cover1, cell.column, cell.row, w);
        return 0.0f;
    case K::AlienEngine:
    case K::AlienGun:
        // Counted at the first alien module and kept in the cell, so the second kind tried on it
        // does not look around again.
        if (cell.cabins < 0)
            cell.cabins = plainCabinsBeside(cell.slot);
        (traits.kind == K::AlienEngine ? values.brownAlienPlaces : values.purpleAlienPlaces) +=
            w / float(5 - cell.cabins);
        // With w = 0.5 and two cabins beside the cell, 0.5 / 3 = 0.17 alien places were added
        // above and 30 points are returned here.
        return 60.0f * w;
    case K::Shield:
        values.shields += w;
        shieldUnturned(rating.shieldDirections, w);
        return 0.0f;
    default:
        break;
    }
    return CalcPartOn(traits, cell.slot, nullptr, w, rating);
}

// Rates the tile types that might still come to an empty cell. fit and weights share the index of
// partTypeTraits, and types lists the indices to look at. Each type counts with hope times its
// weight, so a cell unlikely to be built adds little.
int32_t BuildingAI::RateEmptyCell(ShipSlot* slot, const float* fit, const float* weights, float hope,
                                  const std::vector<size_t>& types, Rating& rating)
{
    EmptyCell cell = ReadEmptyCell(slot);
    ShipValues& values = rating.values;
    // Most types hoped for add to a sum or two: those are added here, each as CalcPartOnEmpty
    // would, the rest through it.
    float const cabinPenalty = -0.5f * (settings ? settings->crewLostConstant : 0.0f) * needs.expectedEpidemics;
    bool const radiated = slot->radiated;
    int32_t sum = 0;
    for (size_t i : types) {
        // Written as a negated comparison so that a fit that is not a number is skipped too.
        if (!(fit[i] > 0.0f))
            continue;
        TypeTraits const traits = partTypeTraits[i];
        float const w = hope * weights[i];
        switch (traits.kind) {
        case TypeKind::Engine:
            values.engineStrength += w;
            continue;
        case TypeKind::EngineDouble:
            values.doubleEngines += w;
            // The same 1.8 as in CalcPartSpeed. The cases written out here must stay in step with
            // CalcPartOn.
            values.engineStrength += 1.8f * w;
            continue;
        case TypeKind::Nothing:
            continue;
        case TypeKind::Battery2:
        case TypeKind::Battery3:
            if (!radiated)
                values.batteryPlaces += (traits.kind == TypeKind::Battery2 ? 2.0f : 3.0f) * w;
            continue;
        case TypeKind::Cabin:
            if (radiated)
                continue;
            values.crewPlaces += CalcPartCabin(w);
            // Cut to whole points for each type before adding: -2.7 counts as -2. Adding the
            // fractions first and cutting once would give other scores.
            sum += int32_t(w * cabinPenalty);
            continue;
        case TypeKind::Cargo2:
        case TypeKind::Cargo3:
            values.cargoPlaces += (traits.kind == TypeKind::Cargo2 ? 2.0f : 3.0f) * w;
            continue;
        case TypeKind::CargoSpec1:
        case TypeKind::CargoSpec2:
            values.specialCargoPlaces += (traits.kind == TypeKind::CargoSpec1 ? 1.0f : 2.0f) * w;
            continue;
        case TypeKind::AlienSpec:
            // No module on the cell: only the hope of one.
            sum += int32_t(60.0f * w);
            continue;
        default:
            break;
        }
        // Cannons, alien modules and shields read the cell: CalcPartOnEmpty rates them.
        sum += int32_t(CalcPartOnEmpty(traits, cell, w, rating));
    }
    return sum;
}

// A double engine counts 1.8 instead of 2, and is also entered in doubleEngines so that
// CalcBatteriesValue can ask for its batteries. The "gun+engine" counts as a single engine.
float BuildingAI::CalcPartSpeed(TypeKind type, float& doubleEngines, float w)
{
    if (type == TypeKind::Engine || type == TypeKind::GunEngine)
        return w;
    if (type == TypeKind::EngineDouble) {
        doubleEngines += w;
        return 1.8f * w;
    }
    return 0.0f;
}

float BuildingAI::CalcPartCanonStrength(TypeKind type, ShipSlot* slot, float& doubleCannons, float w) const
{
    ShipPart* const part = partOn(slot);
    // An empty cell with open space above can take the barrel forward; else it is sideways.
    int const r = part ? ((part->rotation % 4) + 4) % 4 : (neighbour(slot, 0) ? 1 : 0);
    return cannonStrength(type, r, doubleCannons, w);
}

// Adds a cannon's cover against large meteors to the lines it can shoot along: one column for
// barrels pointing up or down, a band of rows for sideways ones.
void BuildingAI::CalcCanonMeteorProtect(TypeKind type, ShipSlot* slot, Cover& cover, float w) const
{
    int32_t const x = columnOf(slot);
    int32_t const y = rowOf(slot);
    if (x < 0 || y < 0 || uint32_t(x) >= cover.width || uint32_t(y) >= cover.height)
        return;
    auto addRows = [&](std::vector<float>& side, float amount) { addCoverRows(cover, side, y, amount); };
    ShipPart* const part = partOn(slot);
    if (!part) {
        coverUnturnedCannon(cover, x, y, w);
        return;
    }
    bool const twoWay = type == TypeKind::GunBidirect;
    // The remainder of a negative number is negative in C++, so 4 is added and the remainder taken
    // again: -1 becomes 3. A two-way cannon covers side r and the side one turn on, which for 3 is
    // the top.
    switch (((part->rotation % 4) + 4) % 4) {
    case 0:
        cover.top[size_t(x)] += w;
        if (twoWay)
            addRows(cover.right, w);
        break;
    case 1:
        addRows(cover.right, w);
        if (twoWay)
            cover.bottom[size_t(x)] += w;
        break;
    case 2:
        cover.bottom[size_t(x)] += w;
        if (twoWay)
            addRows(cover.left, w);
        break;
    default:
        addRows(cover.left, w);
        if (twoWay)
            cover.top[size_t(x)] += w;
        break;
    }
}

// Adds plating cover on the sides where the cell is the outermost one of its row or column. It
// goes by the edge tests, so the marks of the grid walk have to be current.
void BuildingAI::CalcPlatingProtect(ShipSlot* slot, Cover& cover1, Cover& cover2, Cover& cover3, float w) const
{
    int32_t const x = columnOf(slot);
    int32_t const y = rowOf(slot);
    ShipPart* const part = partOn(slot);
    // Sides in direction order: up, right, down, left.
    bool const edge[4] = {IsOnTopEdge(slot), IsOnRightEdge(slot), IsOnBottomEdge(slot), IsOnLeftEdge(slot)};
    for (int d = 0; d < 4; ++d) {
        if (!edge[d])
            continue;
        // An empty cell gets half, as it is open whether the tile will turn a smooth side
        // outwards. A tile that is there gets the full amount for a smooth side and nothing for
        // one with a connector.
        float amount = w / 2.0f;
        if (part) {
            if (part->getConnectorInDirPartRotated(d) != 0)
                continue;
            amount = w;
        }
        for (Cover* cover : {&cover1, &cover2, &cover3}) {
            std::vector<float>& line = d == 0   ? cover->top
                                       : d == 1 ? cover->right
                                       : d == 2 ? cover->bottom
                                                : cover->left;
            // Top and bottom lines are indexed by column, left and right by row. A tile in column
            // 3, row 2 on the top edge adds to top[3] in the three covers.
            size_t const at = size_t(d == 0 || d == 2 ? x : y);
            if (at < line.size())
                line[at] += amount;
        }
    }
}

void BuildingAI::CalcPartShield(ShipSlot* slot, float shieldDirections[4], float& shields, float w) const
{
    shields += w;
    ShipPart* const part = partOn(slot);
    if (!part) {
        shieldUnturned(shieldDirections, w);
        return;
    }
    // The shield covers its rotation's side and the next one clockwise. Rotation 3 covers left (3)
    // and up (0); the remainder wraps 4 back to 0.
    int const r = ((part->rotation % 4) + 4) % 4;
    shieldDirections[r] += w;
    shieldDirections[(r + 1) % 4] += w;
}

float BuildingAI::CalcPartInside(ShipSlot* slot, float w) const
{
    // Explosive and fragile tiles belong inside. With four adjacent cells the sum is 20, with one
    // missing -185, with two missing -390. What counts is whether the plan has the cell, not
    // whether a tile is on it.
    float sum = 0.0f;
    for (int d = 0; d < 4; ++d)
        sum += neighbour(slot, d) ? 5.0f : -200.0f;
    return sum * w;
}

// Sorts an ingot into one of three groups: 0 exposed with its open sides smooth, 1 not exposed, 2
// exposed with a connector on an open side. CalcIngotsValue rewards groups 0 and 1, while
// TermsValue takes the weight of all three off the engines.
void BuildingAI::CalcPartIngot(ShipSlot* slot, IngotValues& counts, IngotValues& amounts, float w) const
{
    bool const missingUp = !neighbour(slot, 0);
    bool const missingRight = !neighbour(slot, 1);
    bool const missingLeft = !neighbour(slot, 3);
    bool const exposed = (missingUp || missingRight || missingLeft) && neighbour(slot, 2);
    ShipPart* const part = partOn(slot);
    if (!part) {
        int const at = exposed ? 0 : 1;
        // A hoped-for ingot is entered with a weight of 4. Its rotation is unknown, so group 2
        // cannot apply.
        amounts[at] += 4.0f * w;
        counts[at] += w;
        return;
    }
    auto const* ingot = dynamic_cast<const ShipPartIngot*>(part);
    // The weight is cut to a whole number: 5 with w = 0.5 gives 2. A tile that is not an ingot
    // object weighs 0.
    float const v = float(int32_t(float(ingot ? ingot->weight : 0) * w));
    int at = 1;
    if (exposed) {
        bool const open = (missingUp && part->getConnectorInDirPartRotated(0)) ||
                          (missingRight && part->getConnectorInDirPartRotated(1)) ||
                          (missingLeft && part->getConnectorInDirPartRotated(3));
        at = open ? 2 : 0;
    }
    amounts[at] += v;
    counts[at] += 1.0f;
}

void BuildingAI::CalcCatapult(ShipSlot* slot, Cover& cover, float& gunStrength, float w) const
{
    int32_t const x = columnOf(slot);
    int32_t const y = rowOf(slot);
    ShipPart* const part = partOn(slot);
    for (int i = 0; i < 4; ++i) {
        float c = 0.0f;
        Ptr<ShipPart> const joined = part && ship ? ship->GetNeighbouringConnectedPart(part, i) : nullptr;
        // What the side offers decides. A joined cargo tile gives 0.8 to strength and cover, a
        // joined cabin 0.6 to strength alone. With w = 1, one of each makes 1.4 strength and 0.8
        // on the column and row. An empty cell adds nothing.
        if (joined) {
            if (joined->type && joined->type->IsCargoType())
                c = 0.8f;
            else if (joined->type && joined->type->IsCabinType())
                gunStrength += 0.6f * w;
        } else if (part) {
            // The tile's own connector on the far side of i, its rotation left aside.
            ShipSlot* const next = neighbour(slot, i);
            if (part->getConnectorInDir((4 - i) % 4) != 0 && next && next->buildDistance > 0)
                c = 0.2f;
        }
        if (c == 0.0f)
            continue;
        gunStrength += c * w;
        // The cast turns a negative column into a huge number, so this one test covers both ends
        // of the vector.
        if (size_t(x) < cover.top.size()) {
            cover.top[size_t(x)] += c * w;
            cover.bottom[size_t(x)] += c * w;
        }
        if (size_t(y) < cover.left.size()) {
            cover.left[size_t(y)] += c * w;
            cover.right[size_t(y)] += c * w;
        }
    }
}

// An alien module is worth most beside a plain cabin that no other module serves. Such a cabin
// adds a full alien place to one of the three sums; without it, the return value only rates the
// chance of still getting one.
float BuildingAI::CalcAlien(TypeKind type, ShipSlot* slot, float& purple, float& brown, float& cyan, float w) const
{
    ShipPart* const module = partOn(slot);
    if (!module) {
        if (type != TypeKind::AlienEngine && type != TypeKind::AlienGun)
            return 60.0f * w;
        (type == TypeKind::AlienEngine ? brown : purple) += w / float(5 - plainCabinsBeside(slot));
        return 60.0f * w;
    }
    int freeSides = 0;
    bool usableCabin = false;
    for (int d = 0; d < 4; ++d) {
        ShipSlot* const next = neighbour(slot, d);
        if (!next || module->getConnectorInDirPartRotated(d) == 0)
            continue;
        ShipPart* const other = partOn(next);
        // An empty cell behind a connector counts as a chance for a cabin only while it can still
        // be reached.
        if (!other) {
            if (next->buildDistance > 0)
                ++freeSides;
            continue;
        }
        if (!plainCabinOn(next))
            continue;
        // A cabin beside another alien module already serves that one.
        bool taken = false;
        for (int look = 0; look < 4 && !taken; ++look) {
            if (module->getConnectorInDirPartRotated(look) == 0)
                continue;
            ShipSlot* const beside = neighbour(next, look);
            ShipPart* const besidePart = beside ? partOn(beside) : nullptr;
            taken = besidePart && besidePart != module && besidePart->type && besidePart->type->IsAlienType();
        }
        usableCabin = usableCabin || !taken;
    }
    // A module on the outer edge costs 100. With two free sides and no cabin yet, that makes -100
    // + 60 = -40, while the same module inside gets 60.
    float const base = IsOnEdge(slot) ? -100.0f : 0.0f;
    if (!usableCabin)
        return (base + 30.0f * float(freeSides)) * w;
    if (type == TypeKind::AlienEngine || type == TypeKind::AlienSpecEngine)
        brown += w;
    else if (type == TypeKind::AlienGun || type == TypeKind::AlienSpecGun)
        purple += w;
    else if (type == TypeKind::AlienSpec)
        cyan += w;
    return base * w;
}

float BuildingAI::HowFits(const Kiln::String& type, ShipSlot* slot)
{
    return HowFits(TraitsOf(type), slot);
}

// Estimates how well a type suits a cell from the adjacent cells alone, whatever tiles are on
// them. The tests run from special to general, so their order matters. RateEmptyCell passes over a
// type whose fit is 0.
float BuildingAI::HowFits(const TypeTraits& traits, ShipSlot* slot)
{
    if (!slot)
        return 0.0f;
    using K = TypeKind;
    TypeKind const type = traits.kind;
    bool const up = neighbour(slot, 0) != nullptr;
    bool const right = neighbour(slot, 1) != nullptr;
    ShipSlot* const below = neighbour(slot, 2);
    bool const down = below != nullptr;
    bool const left = neighbour(slot, 3) != nullptr;
    bool const all = up && right && down && left;
    // Small but above 0, so these types stay in the running on any cell without pushing others
    // aside.
    if (type == K::Nothing || type == K::AlienEngine || type == K::AlienGun)
        return 0.01f;
    // While an engine is wanted, 15 outweighs the other fits on a cell with nothing usable behind
    // it. A cell marked -1 or -2 behind counts as nothing, so this fit depends on the last grid
    // walk. Otherwise engines take the general rating below.
    if (enginesWanted && (type == K::Engine || type == K::EngineDouble))
        return !below || below->buildDistance < 0 ? 15.0f : 0.1f;
    // The cell above matters most, as a missing one lets the barrel point forward. A cannon shut
    // in on four sides gets 0 and drops out.
    if (type == K::Gun || type == K::GunDouble)
        return !up ? 1.2f : (!right || !left) ? 0.3f : !down ? 0.2f : 0.0f;
    if (type == K::Explosive)
        return !up ? 0.0f : all ? 0.41f : 0.0f;
    if (type == K::Ingot)
        return !up ? 0.1f : all ? 0.0f : 0.1f;
    if (traits.radioactiveOrFragile || type == K::Radioactive || type == K::Booze)
        return 0.0f;
    return !up ? 0.1f : (!right || !left) ? 0.4f : !down ? 0.05f : 0.5f;
}

bool BuildingAI::WantsFirstEngine()
{
    // Ingots weigh the ship down and artifacts switch engines off: engines they outweigh or
    // switch off give no power either.
    return ship && needs.openSpaceDemand > 0.0f && FlightEnginePower() <= 0;
}

// A plain engine gives power by itself. One that runs on energy needs a battery tile or a usable
// battery aboard.
bool BuildingAI::GivesEnginePower(const ShipPart* part) const
{
    ShipPartType const* const type = part ? part->type.Get() : nullptr;
    if (!type || !type->IsEngineType())
        return false;
    return !type->IsEnergyPowered() ||
           (ship && (ship->getBatteryPartsCount() > 0 || ship->GetUsableBatteryCount() > 0));
}

// Lists the cells on the lines of the artifacts aboard, plus those of a part imagined on taken in
// the given rotation. With null for both it covers the ship as it stands. A cell where two lines
// cross appears twice.
std::vector<int32_t> BuildingAI::ArtifactLineCells(ShipPart* part, ShipSlot* taken, int32_t rotation) const
{
    std::vector<int32_t> cells;
    if (!ship || !plan)
        return cells;
    auto addLines = [&](ShipPart const* artifact, int32_t index, int32_t turn) {
        ShipPartType const* const seen = artifact ? artifact->getType(false) : nullptr;
        if (!seen || !seen->IsArtifactType())
            return;
        for (ShipPartArtifact::Dir d : ShipPartArtifact::LinesOf(seen, turn))
            for (int32_t cell : ShipPartArtifact::LineFrom(*plan, index, d))
                cells.push_back(cell);
    };
    forEachSlot([&](ShipSlot& slot) {
        if (ShipPart const* const tile = slot.HeldPart())
            addLines(tile, int32_t(slot.index), tile->rotation);
    });
    if (part && taken)
        addLines(part, int32_t(taken->index), rotation);
    return cells;
}

int32_t BuildingAI::FlightEnginePower(ShipPart* part, ShipSlot* taken, int32_t rotation)
{
    if (!ship)
        return 0;
    // The tiles on the artifacts' lines read as plain tiles while the power is measured.
    std::vector<ShipPart*> switched;
    for (int32_t index : ArtifactLineCells(part, taken, rotation))
        if (ShipSlot* const cell = ship->GetSlot(int(index)).Get())
            if (ShipPart* const tile = cell->HeldPart(); tile && !tile->artifacted) {
                // Only tiles that were not switched yet are changed and noted. Tiles switched off
                // for real therefore stay so afterwards, and a cell listed twice is handled once.
                tile->artifacted = true;
                switched.push_back(tile);
            }
    // The flags must be set while this is measured and restored right after, because they are the
    // real tiles' own. The second value of the pair is the upper one.
    int32_t const power = ship->GetEnginesMinMax().second;
    for (ShipPart* tile : switched)
        tile->artifacted = false;
    return power;
}

bool BuildingAI::KeepsEnginePowerAt(ShipPart* part, ShipSlot* taken, int32_t rotation)
{
    ShipPartType const* const type = part ? part->getType(false) : nullptr;
    if (!type || !type->IsArtifactType() || needs.openSpaceDemand <= 0.0f)
        return true;
    // A ship without engine power has none to lose, so the artifact may go anywhere. Otherwise
    // some power has to remain with the artifact's lines added.
    return FlightEnginePower() <= 0 || FlightEnginePower(part, taken, rotation) > 0;
}

// Tests run from exclusion to permission: a cell on an artifact's line gives no power at all, a
// plain engine elsewhere does, and an energy-driven one needs a source.
bool BuildingAI::GivesEnginePowerAt(ShipPart* part, ShipSlot* taken, int32_t rotation) const
{
    ShipPartType const* const type = part ? part->type.Get() : nullptr;
    if (!ship || !taken || !type || !type->IsEngineType())
        return false;
    std::vector<int32_t> const off = ArtifactLineCells(nullptr, nullptr, 0);
    if (std::find(off.begin(), off.end(), int32_t(taken->index)) != off.end())
        return false;
    if (!type->IsEnergyPowered() || ship->GetUsableBatteryCount() > 0)
        return true;
    // A battery tile powers a double engine anywhere; a solar panel only the tiles joined to
    // it: the engine's side towards the panel has a connector (the placement rules make the
    // panel's match it).
    bool batteryTile = false;
    forEachSlot([this, &batteryTile](ShipSlot& slot) {
        ShipPart const* const tile = partOn(&slot);
        ShipPartType const* const seen = tile ? tile->getType(false) : nullptr;
        batteryTile = batteryTile || (seen && seen->IsBatteryType() && !seen->IsSolarType());
    });
    if (batteryTile)
        return true;
    for (int d = 0; d < 4; ++d) {
        if (part->getConnectorInDirRotated(d, rotation) == 0)
            continue;
        ShipPart const* const next = partOn(neighbour(taken, d));
        ShipPartType const* const seen = next ? next->getType(false) : nullptr;
        if (seen && seen->IsSolarType())
            return true;
    }
    return false;
}

bool BuildingAI::KeepsEnginePower(ShipPart* part)
{
    // A negative engine power means weight. With a power of 3 aboard a weight of 2 leaves 1 and is
    // fine, while 3 leaves 0 and is refused. Without demand for open space, weight is no
    // objection.
    float const weight = part ? part->GetEnginePower() : 0.0f;
    if (!ship || weight >= 0.0f || needs.openSpaceDemand <= 0.0f)
        return true;
    // The weight counts against the engines the artifacts aboard leave on at take-off.
    return float(FlightEnginePower()) + weight > 0.0f;
}

// Counts the free, reachable cells with no tile behind them, where an engine could still go, if
// the part were laid on taken. With a null part or cell it counts for the ship as it is.
int32_t BuildingAI::EngineCellsLeftWith(ShipPart* part, ShipSlot* taken, int32_t rotation)
{
    if (!ship)
        return 0;
    // Saved before the walk below overwrites the marks on the slots. They are written back at the
    // end in the same slot order.
    SlotMarks const standing = SaveSlotMarks();
    Ptr<ShipSlot> const savedSlot = ship->testedSlot;
    Ptr<ShipPart> const savedPart = ship->testedPart;
    int32_t const savedRotation = part ? part->rotation : 0;
    if (part && taken) {
        part->rotation = rotation;
        ship->testedSlot = taken;
        ship->testedPart = part;
    }
    EvaluateShipSlotsAccessibility();
    int32_t left = 0;
    forEachSlot([this, &left](ShipSlot& slot) {
        if (slot.buildDistance < 1 || partOn(&slot))
            return;
        ShipSlot* const behind = neighbour(&slot, 2);
        if (!behind || !partOn(behind))
            ++left;
    });
    // Put back to what they were, not to null, so this can be asked while another tile is on
    // trial.
    ship->testedSlot = savedSlot;
    ship->testedPart = savedPart;
    if (part)
        part->rotation = savedRotation;
    size_t i = 0;
    forEachSlot([&](ShipSlot& cell) {
        if (i < standing.size())
            std::tie(cell.buildDistance, cell.accessCount) = standing[i++];
    });
    return left;
}

bool BuildingAI::CanBePlaced(ShipPart* part, ShipSlot* slot, int32_t r) const
{
    // A part already on a slot is not placed again (asked by class name: every trial asks).
    TEV::Component const* const holder = part ? part->GetParent() : nullptr;
    if (!part || !slot || !ship || partOn(slot) || (holder && holder->Is(ShipSlot::CLASS_NAME)))
        return false;
    // Trying a rotation also changes the angles the tile is drawn with. All three values are saved
    // and put back, so a tile on screen does not turn while the computer tries it.
    int32_t const rotation = part->rotation;
    float const model = part->modelValues[TEV::Component::PARAM_ANGLE];
    float const animated = part->animatedValues[TEV::Component::PARAM_ANGLE];
    part->setPartRotation(r);
    bool const fits = ShipBuildRuleHelper::validatePartWithGivenRot(*ship, unsigned(slot->index), part);
    part->rotation = rotation;
    part->SetModelValue(TEV::Component::PARAM_ANGLE, model);
    part->animatedValues.Set(TEV::Component::PARAM_ANGLE, animated);
    return fits;
}

void BuildingAI::CanBePlacedTurns(ShipPart* part, ShipSlot* slot, int32_t rotations, bool fits[4]) const
{
    // Cleared first, so that an early return leaves no rotation marked as fitting.
    for (int32_t r = 0; r < 4; ++r)
        fits[r] = false;
    TEV::Component const* const holder = part ? part->GetParent() : nullptr;
    if (!part || !slot || !ship || partOn(slot) || (holder && holder->Is(ShipSlot::CLASS_NAME)))
        return;
    int32_t const rotation = part->rotation;
    float const model = part->modelValues[TEV::Component::PARAM_ANGLE];
    float const animated = part->animatedValues[TEV::Component::PARAM_ANGLE];
    ShipBuildRuleHelper::validatePartTurns(*ship, unsigned(slot->index), part, rotations, fits);
    part->rotation = rotation;
    part->SetModelValue(TEV::Component::PARAM_ANGLE, model);
    part->animatedValues.Set(TEV::Component::PARAM_ANGLE, animated);
}

// ---- Ship value terms ----

float BuildingAI::CalcCrewMembersValue(float a, float strengthValue, float speedValue) const
{
    // Fewer than two crew places cost 1000 for each one missing: 1.5 places give -500, none gives
    // -2000. This outweighs the other terms and steers towards cabins first.
    if (a <= 2.0f)
        return (a - 2.0f) * 1000.0f;
    float const strengthConst = settings ? settings->strengthValueConst : 0.0f;
    float const speedConst = settings ? settings->speedConstant : 0.0f;
    float const crewConst = settings ? settings->crewConstant : 0.0f;
    // Crew is worth more on a ship that already has strength or speed. Only the sign of the two
    // values is used here, not their size.
    float const g =
        (strengthValue > 0.0f ? a * strengthConst / 5.0f : 0.0f) + (speedValue > 0.0f ? a * speedConst / 5.0f : 0.0f);
    // What the stations ask: a third of the crew they need is little use, beyond three more
    // than they need even less.
    float t = 0.0f;
    for (auto const& [required, q] : needs.stationCrewTable) {
        float const k = float(required);
        // Up to half the required crew a place counts 0.3, from there to three above the
        // requirement 0.8. For a station asking 4 with q = 1 the bounds are 2 and 7, and 5 places
        // give 2 * 0.3 * 4 + 3 * 0.8 * 4 = 12.
        float const u = k / 2.0f;
        float const v = k + 3.0f;
        if (a < u)
            t += q * a * 0.3f * k;
        else if (u < a && a < v)
            t += q * u * 0.3f * k + q * (a - u) * 0.8f * k;
        else
            t += q * q * u * 0.3f * k + q * (v - u) * 0.8f * k + q * (a - (v - u)) * 0.1f * k;
    }
    // Replaces a demand of 0 or less by 1, since the station term is divided by it.
    float const d = needs.crewLossDemand > 0.0f ? needs.crewLossDemand : 1.0f;
    // A ship whose human crew runs out leaves the flight: each place counts against the crew
    // the coming slavers and combat zones may take, by the weight the tuning gives a lost one.
    float const lost = 4.0f * (settings ? settings->crewLostImportance : 0.0f) * needs.crewLossDemand;
    return 2.0f * t / d + g + lost * a + crewConst * a * 0.5f * needs.crewCountDemand +
           crewConst * a * 0.25f * needs.crewSaleDemand + needs.junkyardCrewDemand * a * 40.0f;
}

float BuildingAI::CalcCargoValue(float a, float c) const
{
    if (a == 0.0f && c == 0.0f)
        return 0.0f;
    float const loss = needs.expectedGoodsLoss;
    // The expected loss is split between the holds: a quarter from the special places, the rest
    // from the ordinary ones. A loss of 2 takes 0.5 and 1.5.
    if (loss > 0.0f) {
        c -= 0.25f * loss;
        a -= 0.75f * loss;
    }
    float const* goods = needs.expectedGoods;
    // Ordinary goods are worth 1, 2 and 3 for blue, green and yellow, and m is their mean. With 4,
    // 2 and 2 expected it is (4 + 4 + 6) / 8 = 1.75. Red goods are handled apart and count 4.
    float const r = goods[FlightNeeds::Blue] + goods[FlightNeeds::Green] + goods[FlightNeeds::Yellow];
    float const m =
        r > 0.0f ? (goods[FlightNeeds::Blue] + 2.0f * goods[FlightNeeds::Green] + 3.0f * goods[FlightNeeds::Yellow]) / r
                 : 0.0f;
    float const red = goods[FlightNeeds::Red];
    float const t = red > 0.0f ? 4.0f : 0.0f;
    float const k = settings ? settings->cargoConstant : 0.0f;
    // Holds up to what is expected count twice, the rest once.
    auto part = [k](float places, float worth, float expected) {
        if (places > 0.0f && places <= expected)
            return 2.0f * k * worth * places;
        // With k = 1, a worth of 4 and 3 expected, 5 places give 4 * 2 + 2 * 4 * 3 = 32, while
        // exactly 3 give 24. Both formulas agree at the bound, so the value has no jump there.
        if (places > expected)
            return k * worth * (places - expected) + 2.0f * k * worth * expected;
        return 0.0f;
    };
    float const special = part(c, t, red);
    float const ordinary = part(a, m, r);
    return special / 1.5f + ordinary / 2.5f + 50.0f * c * needs.junkyardRedGoodsDemand +
           30.0f * a * needs.junkyardGoodsDemand;
}

float BuildingAI::CalcSpeedValue(float e) const
{
    if (e == 0.0f)
        return 0.0f;
    float const k = settings ? settings->speedConstant : 0.0f;
    float const open = needs.openSpaceDemand;
    // Open space cannot be crossed without engines, so strengths below 1 are punished hard: 0.4
    // gives -600. Between 1 and 1.5 the penalty is milder, with 1.2 giving -150.
    if (open > 0.0f && e < 1.0f)
        return (e - 1.0f) * 1000.0f;
    if (open > 0.0f && e < 1.5f)
        return (e - 1.5f) * 500.0f;
    // The first three points of strength count 2k each towards open space, further ones 1.15k.
    // With k = 1, open = 1 and no other demand, 3 gives 6 and 5 gives 8.3.
    return 0.7f * needs.engineDemand * e * k +
           (e <= 3.0f ? 2.0f * k * e * open : 6.0f * k * open + 1.15f * k * (e - 3.0f) * open);
}

// Besides returning the worth of the batteries it lowers the two strengths passed by reference, so
// it must run before they are rated themselves.
float BuildingAI::CalcBatteriesValue(float b, float doubleCannons, float doubleEngines, float shields,
                                     float& gunStrength, float& engineStrength) const
{
    float const need = doubleCannons + doubleEngines + shields;
    // With 1 battery for 2 double cannons and 1 shield, the need is 3 and the shortfall 2, and the
    // cannon strength drops by 0.5 * 2 * 2 = 2.
    if (b < need) {
        gunStrength -= 0.5f * (need - b) * doubleCannons;
        engineStrength -= 0.5f * (need - b) * doubleEngines;
    }
    float v = (settings ? settings->batteryConstant : 0.0f) * (b - need);
    // A double engine expected with less than two batteries is close to useless in flight, hence
    // the large deduction on top of the shortfall.
    if (doubleEngines > 0.6f && b < 2.0f)
        v -= 1000.0f;
    return v + 25.0f * b * needs.junkyardBatteryDemand;
}

namespace {

// What n tiles of a special kind bring by the round's rules: their cargo table, the give-up
// rule that more than one answers, the most and least awards and their pair bonuses.
float specialTilesValue(float n, const SingleFlightEvaluationDescription::StepTable& cargoValues, bool giveupIfNone,
                        int32_t most, int32_t least, int32_t pairs)
{
    // For two tiles, a table average of 1.5 and the give-up rule set, this makes 60 * 2 * 1.5 +
    // 500 = 680 before the awards. n may be a fraction, as it also sums up tiles only hoped for.
    float c = 0.0f;
    if (!cargoValues.empty())
        if (float const average = stepTableAverage(cargoValues); average > 0.0f)
            c += 60.0f * n * average;
    if (giveupIfNone && n > 1.0f)
        c += 500.0f;
    return c + 20.0f * n * float(most) + 20.0f * n * float(least) + 25.0f * n * float(pairs);
}

}  // namespace

float BuildingAI::CalcExplosivesValue(float n) const
{
    SingleFlightEvaluationDescription const& rules = currentRules();
    float delivery = 0.0f;
    MissionDescription* mission = runningMission();
    using WinCondition = MissionDescriptionTypes::WinCondition;
    // The cast gives null for a mission without this goal, and the delivery part then stays 0.
    // With a goal of 3 tiles, 5 aboard earn 900: tiles beyond the goal bring nothing here.
    if (auto const* goal = mission ? dynamic_cast<const MissionDescriptionTypes::WinConditionWithIntValue*>(
                                         mission->winConditions.GetWinCondition(WinCondition::DeliverExplosiveTiles))
                                   : nullptr)
        delivery = 300.0f * std::min(n, float(goal->value));
    return delivery + specialTilesValue(n, rules.explosiveCargoValues, rules.giveupIfNoExplosives,
                                        rules.mostExplosiveTilesBonus, rules.leastExplosiveTilesPenalty,
                                        rules.radioactiveExplosivePairBonus + rules.explosiveFragilePairBonus +
                                            rules.explosiveIngotPairBonus);
}

float BuildingAI::CalcFragileValue(float n) const
{
    SingleFlightEvaluationDescription const& rules = currentRules();
    return specialTilesValue(
        n, rules.fragileCargoValues, rules.giveupIfNoFragile, rules.mostFragileTilesBonus,
        rules.leastFragileTilesPenalty,
        rules.radioactiveFragilePairBonus + rules.explosiveFragilePairBonus + rules.ingotFragilePairBonus);
}

float BuildingAI::CalcIngotsValue(const IngotValues& counts, const IngotValues& amounts, float e) const
{
    (void)counts;
    SingleFlightEvaluationDescription const& rules = currentRules();
    // Ingots are heavy, so they are rated only under rules that reward them noticeably; small
    // bonuses do not reach these thresholds. Otherwise their weight still counts in TermsValue,
    // and nothing makes up for it.
    bool const cares = stepTableAverage(rules.ingotCargoValues) > 1.0f ||
                       stepTableAverage(rules.ingotCargoWeightValues) > 1.0f || rules.giveupIfNoIngots ||
                       rules.highestWeightOfIngotsBonus > 2 || rules.radioactiveIngotPairBonus > 2 ||
                       rules.explosiveIngotPairBonus > 2 || rules.ingotFragilePairBonus >= 3;
    if (!cares)
        return 0.0f;
    // e is the engine strength with the ingots' weight already taken off. Below 1 it shrinks the
    // reward, and below 0 it turns it into a loss. At e = 1 a weight of 4 gives about 1838 in
    // group 0 and 960 in group 1.
    return std::min(e, 1.0f) * (100.0f * std::pow(amounts[0], 2.1f) + 60.0f * amounts[1] * amounts[1]);
}

// Returns a cost, which CountShipValue subtracts: exposed connectors raise it, smooth outer sides
// lower it. Cells that cannot be built count as well, so a layout that shuts off cells scores
// worse.
int32_t BuildingAI::CountOpenConnectorsValue() const
{
    if (!ship || !plan)
        return 0;
    // A weight below 0 or not finite would make open connectors a gain.
    float const importance =
        settings && std::isfinite(settings->openConnectorsImportance) && settings->openConnectorsImportance >= 0.0f
            ? settings->openConnectorsImportance
            : 1.0f;
    float const sanction = settings ? float(settings->openConnectorsSanction) * importance : 0.0f;
    float const stardust = needs.expectedStardust;
    float const* meteors = needs.GetSmallMeteorHits();
    // The meteor side a connector facing the direction is hit from: front for up, right,
    // back for down, left.
    static constexpr int kSideOf[4] = {FlightNeeds::Front, FlightNeeds::Right, FlightNeeds::Back, FlightNeeds::Left};
    int32_t open[4];
    // Stardust hits on each side, meteors by direction. With a sanction of 10, stardust 0.5 and
    // 1.3 meteors, a side costs 5 + 13 = 18; both products are cut to whole numbers separately.
    for (int d = 0; d < 4; ++d)
        open[d] = int32_t(stardust * sanction) + int32_t(meteors[kSideOf[d]] * sanction);
    int32_t const width = int32_t(plan->width);
    int32_t const height = int32_t(plan->height);
    readGrid(plan->width, plan->height);
    // A slot counts as part of the ship while its build distance is 0 or more; through
    // column and row, never the flat index, so the border column does not alias the next row.
    auto present = [&](int32_t column, int32_t row) -> const GridCell* {
        if (column < 0 || row < 0 || column >= width || row >= height)
            return nullptr;
        GridCell const& cell = gridCells[size_t(row) * size_t(width) + size_t(column)];
        return cell.slot && cell.slot->buildDistance >= 0 ? &cell : nullptr;
    };
    auto judge = [&](const GridCell* cell, int direction) -> int32_t {
        // A reachable cell without a tile has no connectors yet and costs nothing.
        if (!cell->tile)
            return 0;
        return cell->tile->getConnectorInDirPartRotated(direction) == 0 ? -5 : open[direction];
    };
    int32_t sum = 0;
    // Runs one step past the last column and row. There the cell itself is absent while its left
    // or upper neighbour may be present, which is how the right and bottom borders get judged.
    for (int32_t y = 0; y <= height; ++y)
        for (int32_t x = 0; x <= width; ++x) {
            if (x < width && y < height)
                if (ShipSlot const* slot = gridCells[size_t(y) * size_t(width) + size_t(x)].slot) {
                    if (slot->buildDistance == -1)
                        sum += 300;
                    else if (slot->buildDistance < -1)
                        sum += 700;
                }
            GridCell const* const here = present(x, y);
            GridCell const* const left = present(x - 1, y);
            GridCell const* const up = present(x, y - 1);
            // A side is judged where exactly one of the two cells is part of the ship, from the
            // present cell's view. Looking left and up only meets each border once.
            if (here && !left)
                sum += judge(here, 3);
            else if (!here && left)
                sum += judge(left, 1);
            if (here && !up)
                sum += judge(here, 0);
            else if (!here && up)
                sum += judge(up, 2);
        }
    return sum;
}

// ---- Artifact cells ----

void BuildingAI::SetArtifactDesire()
{
    // Only sets the wishes and does not clear them. A rule that asks for some artifact, whichever
    // kind, is answered with the single one.
    MissionDescription* mission = runningMission();
    SingleFlightEvaluationDescription const& rules = currentRules();
    using WinCondition = MissionDescriptionTypes::WinCondition;
    if ((mission && mission->winConditions.GetWinCondition(WinCondition::DeliverSingleArtifact)) ||
        rules.giveupIfNoSingleArtifact || rules.giveupIfNoArtifact)
        singleWanted = true;
    if ((mission && mission->winConditions.GetWinCondition(WinCondition::DeliverDoubleArtifact)) ||
        rules.giveupIfNoDoubleArtifact)
        doubleWanted = true;
}

// The number of cells the plan has in the row, filled or not. It measures what reserving that line
// for an artifact would cost.
int32_t BuildingAI::GetArtifactRowValue(int32_t row) const
{
    int32_t n = 0;
    for (int32_t c = 0; ship && plan && c < int32_t(plan->width); ++c)
        n += ship->GetSlot(c, row) ? 1 : 0;
    return n;
}

int32_t BuildingAI::GetArtifactColumnVale(int32_t column) const
{
    int32_t n = 0;
    for (int32_t r = 0; ship && plan && r < int32_t(plan->height); ++r)
        n += ship->GetSlot(column, r) ? 1 : 0;
    return n;
}

// Picks cells where an artifact's line costs the ship few cells, with some chance among the best.
// The double one is chosen first, since the single one has to keep clear of its row and column.
void BuildingAI::FindSlotsForArtifacts()
{
    if (!singleWanted && !doubleWanted)
        return;
    struct Candidate {
        int64_t index;
        int32_t columnCount;
        int32_t rowCount;
    };
    std::vector<Candidate> candidates;
    // In grid order, so that equal candidates keep it through the stable sorts.
    for (uint32_t index : sortedIndices()) {
        Ptr<ShipSlot> const slot = ship ? ship->GetSlot(int(index)) : nullptr;
        if (!slot || slot->HeldPart())
            continue;
        candidates.push_back(
            {int64_t(index), GetArtifactColumnVale(columnOf(slot.Get())), GetArtifactRowValue(rowOf(slot.Get()))});
    }
    // On a full ship the wishes are dropped, and the ratings no longer wait for an artifact.
    if (candidates.empty()) {
        singleWanted = doubleWanted = false;
        return;
    }
    int const n = int(candidates.size());
    // A count of 0 gives the first and best candidate without using up a random number. This
    // happens with fewer than four candidates, as n / 4 is then 0.
    auto draw = [this](int count) { return count > 0 ? Kiln::Random::ToIndex(random.GetRand(), count) : 0; };
    if (doubleWanted) {
        std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            return a.columnCount + a.rowCount < b.columnCount + b.rowCount;
        });
        // Draws from the best quarter: with 30 candidates from the first 7.
        doubleChoice = candidates[size_t(draw(n / 4))].index;
    }
    if (singleWanted) {
        // The single artifact needs one line only, so the shorter of the two decides. For the
        // double one above both lines are added.
        std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            return std::min(a.columnCount, a.rowCount) < std::min(b.columnCount, b.rowCount);
        });
        int32_t const width = plan && plan->width > 0 ? int32_t(plan->width) : 1;
        bool found = false;
        for (int attempt = 0; attempt <= 20 && !found; ++attempt) {
            // The pool widens with each attempt: a quarter of the candidates, a third, half, then
            // all of them. With 30 that is 7, 10, 15 and 30, so a clash in the best ones does not
            // end the search.
            Candidate const& c = candidates[size_t(draw(n / std::max(4 - attempt, 1)))];
            bool const clash = doubleWanted && (c.index == doubleChoice || c.index % width == doubleChoice % width ||
                                                c.index / width == doubleChoice / width);
            if (clash)
                continue;
            singleChoice = c.index;
            // True means that the line runs along the row, because the row is the shorter one.
            // SetArtifactedSlots reads it that way.
            singleOrientation = c.rowCount < c.columnCount;
            found = true;
        }
        if (!found)
            singleWanted = false;
    }
}

// Reserves the other cells on the slot's column, row or both, leaving out the slot itself, which
// is to hold the artifact. Inserting a cell twice does no harm.
void BuildingAI::ArtifactSlots(ShipSlot* slot, bool column, bool row)
{
    if (!slot || !ship || !plan)
        return;
    int32_t const x = columnOf(slot);
    int32_t const y = rowOf(slot);
    for (int32_t r = 0; column && r < int32_t(plan->height); ++r)
        if (Ptr<ShipSlot> const other = ship->GetSlot(x, r); other && other.Get() != slot)
            reservedSlots.insert(other->index);
    for (int32_t c = 0; row && c < int32_t(plan->width); ++c)
        if (Ptr<ShipSlot> const other = ship->GetSlot(c, y); other && other.Get() != slot)
            reservedSlots.insert(other->index);
}

void BuildingAI::SetArtifactedSlots()
{
    // Rebuilt from nothing, so it has to be called after a change to the placed or chosen
    // artifacts. A placed artifact takes precedence over a chosen cell.
    reservedSlots.clear();
    if (!ship)
        return;
    if (singleWanted || placedSingle >= 0) {
        if (placedSingle >= 0) {
            ShipSlot* const slot = ship->GetSlot(int(placedSingle)).Get();
            // The tile tried there counts as placed: its turn says which line it keeps.
            ShipPart* const part = partOn(slot);
            // An even rotation keeps the column free, an odd one the row. A rotation of 2 looks
            // like 0 here.
            bool const upright = part && (part->rotation % 2) == 0;
            ArtifactSlots(slot, upright, !upright);
        } else {
            ArtifactSlots(ship->GetSlot(int(singleChoice)).Get(), !singleOrientation, singleOrientation);
        }
    }
    if (doubleWanted || placedDouble >= 0) {
        int64_t const at = placedDouble >= 0 ? placedDouble : doubleChoice;
        ArtifactSlots(ship->GetSlot(int(at)).Get(), true, true);
    }
}

// Follows up a tile laid for real or on trial. An artifact fixes its own lines; another tile on a
// cell meant for an artifact makes a new choice necessary. The tile must already count as lying on
// the slot, since its rotation is read there.
void BuildingAI::CheckPlaceArifact(ShipPart* part, ShipSlot* slot, bool keep)
{
    if (!slot)
        return;
    Kiln::String const& type = typeOf(part);
    if (type == name<"artifactI">() || type == name<"artifactX">()) {
        (type == name<"artifactI">() ? placedSingle : placedDouble) = slot->index;
        SetArtifactedSlots();
        (type == name<"artifactI">() ? singleWanted : doubleWanted) = false;
        return;
    }
    if (singleWanted && slot->index == singleChoice) {
        if (keep) {
            singleAlternative = singleChoice;
            singleAlternativeOrientation = singleOrientation;
        } else {
            singleChoice = singleAlternative;
            singleOrientation = singleAlternativeOrientation;
        }
        FindSlotsForArtifacts();
        return;
    }
    if (doubleWanted && slot->index == doubleChoice) {
        if (keep)
            doubleAlternative = doubleChoice;
        else
            doubleChoice = doubleAlternative;
        FindSlotsForArtifacts();
        return;
    }
    Ptr<ShipSlot> const single = singleWanted && ship ? ship->GetSlot(int(singleChoice)) : nullptr;
    Ptr<ShipSlot> const twin = doubleWanted && ship ? ship->GetSlot(int(doubleChoice)) : nullptr;
    // A chosen cell that the last walk found built, blocked or out of reach cannot take the
    // artifact any more.
    if ((single && single->buildDistance < 1) || (twin && twin->buildDistance <= 0))
        FindSlotsForArtifacts();
}

void BuildingAI::CheckRemoveArifact(ShipPart* part, ShipSlot* slot)
{
    if (!slot)
        return;
    Kiln::String const& type = typeOf(part);
    // The wish returns and the placed cell is forgotten before the lines are rebuilt, so they run
    // through the chosen cell again.
    if (type == name<"artifactI">() || type == name<"artifactX">()) {
        (type == name<"artifactI">() ? placedSingle : placedDouble) = -1;
        (type == name<"artifactI">() ? singleWanted : doubleWanted) = true;
        SetArtifactedSlots();
        return;
    }
    if (singleWanted && slot->index == singleChoice) {
        std::swap(singleChoice, singleAlternative);
        std::swap(singleOrientation, singleAlternativeOrientation);
        SetArtifactedSlots();
    } else if (doubleWanted && slot->index == doubleChoice) {
        std::swap(doubleChoice, doubleAlternative);
        SetArtifactedSlots();
    }
}

// CabinValue and the battery ratings read these marks, so this has to run again after a
// radioactive tile has come or gone.
void BuildingAI::SetRadiation()
{
    if (!ship)
        return;
    // Each radioactive tile marks the cells around it (diagonals too, not its own): one look
    // at every cell instead of eight.
    forEachSlot([](ShipSlot& slot) { slot.radiated = false; });
    // A pass of its own: if clearing and marking shared one, a cell cleared late would lose the
    // mark an earlier tile gave it.
    forEachSlot([this](ShipSlot& slot) {
        ShipPart* const part = partOn(&slot);
        if (!part || !part->type || !part->type->IsRadioactiveType())
            return;
        int32_t const column = columnOf(&slot);
        int32_t const row = rowOf(&slot);
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                if (ShipSlot* const near = dx || dy ? slotAt(column + dx, row + dy) : nullptr)
                    near->radiated = true;
    });
}

void BuildingAI::ClearSlotsHowFitsBuffer(ShipSlot* slot)
{
    if (!slot)
        return;
    // HowFits looks at the four adjacent cells, so a change here can alter their fits too. The
    // flags only request new values and compute nothing.
    slot->fitCacheDirty = true;
    for (int d = 0; d < 4; ++d)
        if (ShipSlot* const next = neighbour(slot, d))
            next->fitCacheDirty = true;
}

void BuildingAI::ClearSlotsHowFitsBufferByRules(ShipSlot* slot, ShipPart* part)
{
    if (!slot || !part || !part->type)
        return;
    int const r = ((part->rotation % 4) + 4) % 4;
    ShipPartType const& type = *part->type;
    int direction = -1;
    if (type.freeBackRule)
        direction = 2;
    else if (type.freeFrontRule)
        direction = r;
    else if (type.freeRightRule)
        direction = (r + 1) % 4;
    // The cell found is cleared together with its own neighbours, because their fits look at it as
    // well.
    if (direction >= 0)
        if (ShipSlot* const next = neighbour(slot, direction))
            ClearSlotsHowFitsBuffer(next);
}

// ---- Cell marks and the ship value ----

bool BuildingAI::ConfirmPart()
{
    Player* const own = GetPlayer();
    ShipPart* const held = own ? own->GetPartInHand() : nullptr;
    // True means that there is nothing to wait for: an empty hand, a confirmed tile, or one lost
    // to another player. False comes back only while this player's pick is still unconfirmed.
    if (!held)
        return true;
    Kiln::Player* const owner = held->GetOwner();
    if (owner && owner != own) {
        // Another player's pick came first.
        own->ClearHand();
        return true;
    }
    return held->state != ShipPart::InHandUnconfirmed;
}

void BuildingAI::MarkShipSlotsAvailability()
{
    markAvailability(nullptr);
}

// Gives the slots their starting marks: 0 built, -1 free but not reached yet, -2 not to be built
// on. The built tiles are collected on the way, so the walk need not search for them. False means
// that there is no plan and nothing was marked.
bool BuildingAI::markAvailability(std::vector<std::pair<ShipSlot*, ShipPart*>>* built)
{
    ShipPlan const* grid = ship ? ship->plan.Get() : nullptr;
    if (!grid)
        return false;
    // A growing plan with 30 cells and a limit of 30 cannot take in more, so its hidden cells are
    // closed below. A negative limit means none.
    bool const growthUsedUp =
        grid->growing && grid->maxSlotsCount >= 0 && int64_t(grid->indices.size()) >= int64_t(grid->maxSlotsCount);
    std::vector<std::pair<ShipSlot*, ShipPart*>>& tiles = built ? *built : markedTiles;
    tiles.clear();
    forEachSlot([&](ShipSlot& slot) {
        slot.accessCount = 0;
        if (ShipPart* const part = partOn(&slot)) {
            slot.buildDistance = 0;
            tiles.emplace_back(&slot, part);
        } else if (growthUsedUp && slot.graphicsState == ShipSlot::Hidden) {
            slot.buildDistance = -2;
        } else {
            slot.buildDistance = -1;
        }
    });
    // The cells the built tiles' rules keep free, looked at from the tiles alone.
    for (auto const& [slot, part] : tiles) {
        // Runs after the loop that marks every slot, which would otherwise overwrite a -2 set
        // here.
        if (!part->type)
            continue;
        int const r = ((part->rotation % 4) + 4) % 4;
        int direction = -1;
        if (part->type->freeFrontRule)
            direction = r;
        else if (part->type->freeRightRule)
            direction = (r + 1) % 4;
        else if (part->type->freeBackRule)
            direction = (r + 2) % 4;
        if (direction < 0)
            continue;
        if (ShipSlot* const blocked = neighbour(slot, direction))
            blocked->buildDistance = -2;
    }
    return true;
}

// A breadth-first walk from the built tiles. Afterwards buildDistance is the number of tiles
// needed to reach a cell and accessCount the number of ways into it from cells no farther out. A
// cell at a built connector has distance 1, the one behind it 2.
void BuildingAI::EvaluateShipSlotsAccessibility()
{
    bool const marked = markAvailability(&markedTiles);
    if (!ship)
        return;
    // Kept between walks: a search walks the grid for every move it rates.
    std::vector<ShipSlot*>& level = walkLevel;
    std::vector<ShipSlot*>& next = walkNext;
    next.clear();
    auto reach = [&next](ShipSlot* n, int32_t l) {
        if (!n)
            return;
        // Only a cell still at -1 is reached anew, so none enters the list twice and the walk
        // ends. The test below leaves out -2 cells and cells nearer to the start than the current
        // level.
        if (n->buildDistance == -1) {
            n->buildDistance = l + 1;
            n->accessCount = 1;
            next.push_back(n);
        } else if (n->buildDistance >= l) {
            ++n->accessCount;
        }
    };
    // The first level: the built cells, in grid order, reaching out through their connectors.
    auto fromTile = [&](ShipSlot* slot, ShipPart* part) {
        // Built tiles lead on through their connectors only. From an empty cell all four sides are
        // open, since the tile to come may have any connectors.
        for (int d = 0; d < 4; ++d)
            if (part && part->getConnectorInDirPartRotated(d) != 0)
                reach(neighbour(slot, d), 0);
    };
    if (marked) {
        // A built cell may have been kept free by a neighbour's rule.
        for (auto const& [slot, part] : markedTiles)
            if (slot->buildDistance == 0)
                fromTile(slot, part);
    } else {
        level.clear();
        forEachSlot([&level](ShipSlot& slot) {
            if (slot.buildDistance == 0)
                level.push_back(&slot);
        });
        for (ShipSlot* slot : level)
            fromTile(slot, partOn(slot));
    }
    level.swap(next);
    // Breadth first: every level at most once, so the walk ends with the grid.
    for (int32_t l = 1; !level.empty(); ++l) {
        next.clear();
        for (ShipSlot* slot : level) {
            CellRead const* const read = cellRead(slot);
            for (int d = 0; d < 4; ++d)
                reach(read ? read->next[d] : gridNeighbour(slot, d), l);
        }
        // The marks a level leaves do not depend on the order its cells are walked in.
        level.swap(next);
    }
}

// Turns distances into chances. s adds up the distances of the whole ship, and a larger s brings q
// closer to 1, which offsets the many steps. Needs the marks of a finished walk.
void BuildingAI::SetSlotsBuildProbability(float base)
{
    int32_t s = 0;
    forEachSlot([&s](ShipSlot& slot) { s += std::max(slot.buildDistance, 0); });
    optimism = base;
    float q = base;
    if (base >= 1.0f) {
        q = 1.0f;
    } else if (s >= 2) {
        if (base <= 0.0f) {
            q = 0.0f;
        } else {
            optimism = std::pow(base, 15.0f);
            // In effect q is base to the power 15 / s. With base 0.9 and s = 30, q is about 0.949,
            // and a cell at distance 2 gets 0.9 * 0.97 * 0.97 = 0.85.
            q = std::pow(optimism, 1.0f / float(s));
        }
    }
    // Cells share their few distances: each distance's chance is worked out once.
    constexpr int32_t kKeptDistances = 32;
    float kept[kKeptDistances];
    bool known[kKeptDistances] = {};
    auto chance = [q](int32_t d) {
        return std::min(std::max(std::pow(q, float(d)), 0.0f), 1.0f) * std::pow(0.97f, float(d));
    };
    forEachSlot([&](ShipSlot& slot) {
        int32_t const d = slot.buildDistance;
        if (d < 1) {
            // Built cells get 0 as well as blocked and unreachable ones: the value is the chance
            // of a tile still to come.
            slot.buildProbability = 0.0f;
        } else if (d < kKeptDistances) {
            if (!known[d]) {
                kept[d] = chance(d);
                known[d] = true;
            }
            slot.buildProbability = kept[d];
        } else {
            slot.buildProbability = chance(d);
        }
    });
}

int32_t BuildingAI::CountConnectionValue() const
{
    ShipPlan const* grid = ship ? ship->plan.Get() : nullptr;
    if (!grid)
        return 0;
    int32_t const width = int32_t(grid->width);
    // The grid of CountOpenConnectorsValue is reused only when CountShipValue has vouched for it
    // and the size agrees. Otherwise stale tiles could be counted.
    if (!gridShared || gridWidth != grid->width || gridHeight != grid->height)
        readGrid(grid->width, grid->height);
    // The pair of a cell and its neighbour in the direction (3 left, 0 up).
    auto pair = [](const GridCell& cell, const GridCell& next, int direction) -> int32_t {
        ShipSlot* const s = cell.slot;
        ShipSlot* const n = next.slot;
        if (!n || n->buildDistance < 0)
            return 0;
        int const back = (direction + 2) % 4;
        ShipPart* const mine = cell.tile;
        ShipPart* const theirs = next.tile;
        if (mine) {
            // From the tile's side a wall costs 20, a built neighbour brings 100 and a hoped-for
            // one its chance in percent. Two built tiles are not checked from the other side, as
            // the first one's connector decides.
            if (mine->getConnectorInDirPartRotated(direction) == 0)
                return -20;
            return theirs ? 100 : int32_t(n->buildProbability * 100.0f);
        }
        if (theirs)
            return theirs->getConnectorInDirPartRotated(back) == 0 ? -20 : int32_t(s->buildProbability * 100.0f);
        // Both tiles are still to come, so their chances multiply: 0.5 and 0.5 give 25.
        return int32_t(s->buildProbability * 100.0f * n->buildProbability);
    };
    int32_t sum = 0;
    for (int32_t y = 0; y < int32_t(grid->height); ++y)
        for (int32_t x = 0; x < width; ++x) {
            GridCell const& cell = gridCells[size_t(y) * size_t(width) + size_t(x)];
            if (!cell.slot)
                continue;
            // Looking left and up only counts each pair of neighbours once.
            if (x > 0)
                sum += pair(cell, gridCells[size_t(y) * size_t(width) + size_t(x - 1)], 3);
            if (y > 0)
                sum += pair(cell, gridCells[size_t(y - 1) * size_t(width) + size_t(x)], 0);
        }
    return sum;
}

void BuildingAI::readGrid(uint32_t width, uint32_t height) const
{
    gridWidth = width;
    gridHeight = height;
    // Tells CountShipValue that the grid was filled just now and may serve the next pass.
    gridJustRead = true;
    gridCells.resize(size_t(width) * size_t(height));
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            GridCell& cell = gridCells[size_t(y) * width + x];
            // Places where the plan has no cell keep a null slot, which the readers test before
            // using the tile.
            cell.slot = slotAt(int32_t(x), int32_t(y));
            cell.tile = cell.slot ? partOn(cell.slot) : nullptr;
        }
}

float BuildingAI::CalcShieldsValue(const float* c) const
{
    FlightNeeds const& estimate = needs;
    // The ship's sides top, right, bottom, left, and the hits expected from each. Each side's
    // cover counts for its own hits only: a shield hoped for on one side takes nothing from
    // the cover of the others.
    static constexpr int kSides[4] = {FlightNeeds::Front, FlightNeeds::Right, FlightNeeds::Back, FlightNeeds::Left};
    float z = 0.0f;
    for (int i = 0; i < 4; ++i) {
        if (c[i] <= 0.0f)
            continue;
        // Shield cover runs up, right, down, left, and kSides translates that into the order of
        // the hit tables. Cover beyond 1.2 adds nothing: with 1 small meteor and 2 small
        // projectiles on a side covered 1.5 times, z grows by (0.4 + 3.4) * 1.2 = 4.56.
        int const s = kSides[i];
        z += (0.4f * estimate.GetSmallMeteorHits()[s] + 0.5f * estimate.GetBigMeteorHits()[s] +
              0.4f * estimate.GetBigProjectileHits()[s] + 1.7f * estimate.GetSmallProjectileHits()[s]) *
             std::min(c[i], 1.2f);
    }
    return z * (settings ? settings->shieldConstant : 0.0f);
}

// The worth of the parts, less exposed connectors, plus joins. It reads the slots' marks and
// probabilities, so on its own it is valid only right after those were worked out; EvaluateShip
// takes care of that.
int32_t BuildingAI::CountShipValue()
{
    float const parts = float(CountPartsValue());
    // Nothing moves between the two passes: the grid the first reads serves the second.
    gridJustRead = false;
    float const open = float(CountOpenConnectorsValue());
    gridShared = gridJustRead;
    float const joins = noConnectionValue ? 0.0f : float(CountConnectionValue());
    // Reset at once, so that a separate call of CountConnectionValue reads the grid anew.
    gridShared = false;
    return int32_t(parts - open + joins);
}

// The cells read for one valuation; a valuation inside another reads none of its own.
class BuildingAI::CellsRead {
public:
    // Only the outermost object reads the cells and ends their validity; one made while they are
    // valid, or without a ship, does nothing. Three routes lead to a valid reading, from cheapest
    // to full: the tried cells alone, the tiles alone, or everything.
    explicit CellsRead(BuildingAI& ai) : ai(ai), outer(!ai.cellsReadValid && ai.ship)
    {
        if (!outer)
            return;
        ShipSlot const* const tried = ai.ship->testedSlot.Get();
        // Usable only after a full reading of tiles was made while they were standing still. The
        // cell tried last time has to be read again too, or it would keep the tile that was taken
        // off it.
        if (ai.tilesStandStill && ai.standingTilesRead) {
            // Only the cells the tried tile left and took have another tile to read.
            ai.rereadTile(ai.triedCell);
            ai.rereadTile(tried);
            ai.triedCell = tried;
            ai.cellsReadValid = true;
            return;
        }
        ai.standingTilesRead = ai.tilesStandStill;
        ai.triedCell = tried;
        auto const& cells = ai.ship->slots;
        // A cell's place and neighbours follow from the plan's size, the cells and their
        // indices alone: while those are as at the last valuation, only the tiles are read.
        GridShape const shape{ai.plan != nullptr, ai.plan ? ai.plan->width : 0u, ai.plan ? ai.plan->height : 0u};
        bool same = shape == ai.cellsReadShape && ai.cellsRead.size() == cells.size();
        for (uint32_t i = 0; same && i < cells.size(); ++i) {
            ShipSlot const* const cell = cells[i].Get();
            same = ai.cellsRead[i].cell == cell && (!cell || ai.cellsRead[i].index == cell->index);
        }
        if (same) {
            for (CellRead& read : ai.cellsRead)
                if (read.cell) {
                    read.tile = ai.readTile(read.cell);
                    read.plainCabin = read.tile && isPlainCabin(read.tile);
                }
            ai.cellsReadValid = true;
            return;
        }
        // Starts from empty entries, so places without a cell hold a null and are passed over.
        ai.cellsRead.assign(cells.size(), CellRead());
        ai.cellsReadShape = shape;
        // Without a grid's width no cell has neighbours.
        bool const gridded = ai.plan && ai.plan->width != 0;
        for (uint32_t i = 0; i < cells.size(); ++i) {
            ShipSlot const* const cell = cells[i].Get();
            if (!cell)
                continue;
            CellRead& read = ai.cellsRead[i];
            read.cell = cell;
            read.index = cell->index;
            read.tile = ai.readTile(cell);
            read.plainCabin = read.tile && isPlainCabin(read.tile);
            read.column = ai.gridColumn(cell);
            read.row = ai.gridRow(cell);
            for (int d = 0; gridded && d < 4; ++d)
                read.next[d] = ai.slotAt(read.column + kColumnStep[d], read.row + kRowStep[d]);
        }
        // Set last, when the entries are complete. From here to the destructor they count as
        // current.
        ai.cellsReadValid = true;
    }
    ~CellsRead()
    {
        if (outer)
            ai.cellsReadValid = false;
    }
    // A copy would end the validity a second time, while the first object is still in use.
    CellsRead(const CellsRead&) = delete;
    CellsRead& operator=(const CellsRead&) = delete;

private:
    BuildingAI& ai;
    bool const outer;
};

void BuildingAI::rereadTile(const ShipSlot* slot)
{
    size_t const i = slot ? size_t(slot->index) : 0;
    // Assumes that a slot's index is also its place in the list, and checks it: an entry for
    // another cell is left alone.
    if (!slot || i >= cellsRead.size() || cellsRead[i].cell != slot)
        return;
    CellRead& read = cellsRead[i];
    read.tile = readTile(slot);
    read.plainCabin = read.tile && isPlainCabin(read.tile);
}

bool BuildingAI::readPlainCabin(const ShipSlot* slot) const
{
    return isPlainCabin(partOn(slot));
}

int32_t BuildingAI::EvaluateShip()
{
    // Has to live to the end of the method: the steps below share the cells it read. Each of them
    // works on what the one before left on the slots.
    CellsRead const cells(*this);
    EvaluateShipSlotsAccessibility();
    DetermineShipSlotsBuildProbability();
    return CountShipValue();
}

// The marks are listed in the order of forEachSlot. They fit only the same ship with the same
// slots when written back.
BuildingAI::SlotMarks BuildingAI::SaveSlotMarks() const
{
    SlotMarks marks;
    forEachSlot([&marks](ShipSlot& slot) { marks.emplace_back(slot.buildDistance, slot.accessCount); });
    return marks;
}

int32_t BuildingAI::EvaluateShipWithPart(Ptr<ShipPart> part, Ptr<ShipSlot> slot, int32_t rotation)
{
    return EvaluateShipWithPart(part, slot, rotation, SlotMarks());
}

// Tries one move and returns the whole ship's value with it. standing holds the marks of the ship
// without the tile; passing them saves a walk for each move tried. Afterwards the tile, its
// rotation and the marks are back, but the build probabilities are still those of the trial.
int32_t BuildingAI::EvaluateShipWithPart(Ptr<ShipPart> part, Ptr<ShipSlot> slot, int32_t rotation,
                                         const SlotMarks& standing)
{
    if (!ship || !part || !slot)
        return 0;
    // Only the rotation number changes: the tile's look stays as it is.
    int32_t const saved = part->rotation;
    part->rotation = rotation;
    ship->testedSlot = slot;
    ship->testedPart = part;
    // Comes after the rotation and the tested tile are set, as it reads both through the slot.
    CheckPlaceArifact(part.Get(), slot.Get(), true);
    ClearSlotsHowFitsBufferByRules(slot.Get(), part.Get());
    ClearSlotsHowFitsBuffer(slot.Get());
    int32_t const value = EvaluateShip();
    ship->testedSlot = nullptr;
    ship->testedPart = nullptr;
    // Comes after the tested tile is withdrawn, so the artifact lines are rebuilt for the ship
    // without it.
    CheckRemoveArifact(part.Get(), slot.Get());
    // The fits worked out during the trial took the tile into account and must not stay. The
    // rotation is restored only after this, because the rule clearing depends on it.
    ClearSlotsHowFitsBufferByRules(slot.Get(), part.Get());
    ClearSlotsHowFitsBuffer(slot.Get());
    part->rotation = saved;
    // Without saved marks the walk is made once more for the standing ship. A ship without slots
    // ends up here as well.
    if (standing.empty()) {
        EvaluateShipSlotsAccessibility();
        return value;
    }
    size_t i = 0;
    forEachSlot([&](ShipSlot& cell) {
        if (i < standing.size())
            std::tie(cell.buildDistance, cell.accessCount) = standing[i++];
    });
    return value;
}

// Rates cannon strength and the cover against large meteors. The cover is changed: clamp writes
// the limited entries back into it.
float BuildingAI::StrengthValue(float a, Cover& cover, const StrengthWeights& weights) const
{
    float const k = settings ? settings->strengthValueConst : 0.0f;
    float const g = settings ? settings->bigMeteorProtectConstant : 0.0f;
    float const* big = needs.GetBigMeteorHits();
    float v = 0.0f;
    if (a > 0.0f)
        v = 0.5f * k * a + 0.5f * k * (needs.cannonCountDemand * a);
    // Cover beyond 1.35 of a line protects no more.
    auto clamp = [](float& entry) {
        entry = std::min(entry, 1.35f);
        return entry;
    };
    // The smaller of the two sizes bounds the loop. The sides weigh a fixed 0.75, front and back
    // come from the weights passed in.
    for (size_t row = 0; row < cover.left.size() && row < cover.right.size(); ++row) {
        float const l = clamp(cover.left[row]);
        float const r = clamp(cover.right[row]);
        v += 0.75f * l * g * big[FlightNeeds::Left] + 0.75f * r * g * big[FlightNeeds::Right];
    }
    for (size_t column = 0; column < cover.top.size() && column < cover.bottom.size(); ++column) {
        float const t = clamp(cover.top[column]);
        float const b = clamp(cover.bottom[column]);
        v += weights.front * t * g * big[FlightNeeds::Front] + weights.back * b * g * big[FlightNeeds::Back];
    }
    if (a <= 0.0f)
        return v;
    float u = 0.0f;
    // As with the stations' crew, strength counts little up to half an enemy's and much from there
    // to just above it. Against strength 6 with w = 1 the first bound is 3, and 5 gives 0.3 * 6 *
    // 3 + 0.8 * 6 * 2 = 15.
    for (auto const& [strength, w] : needs.enemyStrengthTable) {
        float const s = float(strength);
        float const h = s / 2.0f;
        if (a < h)
            u += 0.3f * s * a * w;
        else if (h < a && a < s + 3.0f)
            u += (0.3f * s * h + 0.8f * s * (a - h)) * w;
        else
            u += (0.3f * s * h + 0.8f * s * (s + 3.0f - h) + 0.1f * s * (a - (s + 3.0f - h))) * w;
    }
    return v + weights.enemies * u;
}

// Turns the collected sums into points. It changes the sums on the way, so they can be used for
// one call only.
float BuildingAI::TermsValue(ShipValues& values, const float* shieldCover, const StrengthWeights& weights, bool fragile)
{
    // Aliens only help where their kind of strength is there already.
    if (values.gunStrength > 1.0f) {
        // One alien of a kind is the limit. Its place adds 2 to the strength and takes a crew
        // place: strength 3 with 0.5 purple places becomes 4, and the crew loses 0.5.
        values.purpleAlienPlaces = std::min(values.purpleAlienPlaces, 1.0f);
        values.gunStrength += 2.0f * values.purpleAlienPlaces;
        values.crewPlaces -= values.purpleAlienPlaces;
    }
    if (values.engineStrength > 1.0f) {
        values.brownAlienPlaces = std::min(values.brownAlienPlaces, 1.0f);
        values.engineStrength += 2.0f * values.brownAlienPlaces;
        values.crewPlaces -= values.brownAlienPlaces;
    }
    values.cyanAlienPlaces = std::min(values.cyanAlienPlaces, 1.0f);
    values.engineStrength -= values.ingotAmounts[0] + values.ingotAmounts[1] + values.ingotAmounts[2];

    // Must come before strength and speed, as missing batteries lower both values through the
    // references. The ingots' weight has been taken off by then.
    float const batteries = CalcBatteriesValue(values.batteryPlaces, values.doubleCannons, values.doubleEngines,
                                               values.shields, values.gunStrength, values.engineStrength);
    float const strength = StrengthValue(values.gunStrength, covers[0], weights);
    float const speed = CalcSpeedValue(values.engineStrength);
    // Placed after strength and speed because their sign decides part of the crew's worth.
    float const crew = CalcCrewMembersValue(values.crewPlaces, strength, speed);
    float const cargo = CalcCargoValue(values.cargoPlaces, values.specialCargoPlaces);
    float const shields = CalcShieldsValue(shieldCover);
    float const explosives = CalcExplosivesValue(values.explosives);
    float const ingots = CalcIngotsValue(values.ingotCounts, values.ingotAmounts, values.engineStrength);
    float const terms = batteries +
                        (values.cyanAlienPlaces * CalcCyanAlienValue() + strength + speed + crew + cargo + shields) +
                        explosives + ingots;
    return fragile ? CalcFragileValue(values.fragile) + terms : terms;
}

}  // namespace KQ
