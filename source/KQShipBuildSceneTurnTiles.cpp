// Where the tiles of turn-based building end up: the order in which a round's tiles go onto
// the face-down pile, which spreads the special tiles among the ordinary ones, and the cells
// of a growing plan that the turn's drops open. Every device and every replay draws the same
// numbers here, in the same order.
#include "KQShipBuildSceneTurn.h"

#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHeap.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPart.h"
#include "KQShipPartType.h"
#include "KQShipPlan.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRandom.h"

#include <algorithm>

namespace KQ {

namespace {

// Up to this version the turn-based pile is the real-time one.
constexpr int32_t kVersionBasePile = 148;
// From this version a draw of no ordinary tiles is answered without drawing again.
constexpr int32_t kVersionUnforcedDraw = 156;
// Older games draw again while a forced draw gives 0; with at least three outcomes the
// chance of this many zeros in a row is nil, and a frame's loop must end.
constexpr int kForcedDrawTries = 64;

// How many ordinary tiles come before the next special one.
int ordinaryRun(int n, bool force, int32_t version, Kiln::Random& random)
{
    if (version >= kVersionUnforcedDraw) {
        int const m = int(float(n) * 3.0f);
        int const k = m != 0 ? Kiln::Random::ToIndex(random.GetRand(), m) : 0;
        return k != 0 ? k : (force ? 1 : 0);
    }
    int const m = int(float(std::max(n, 1)) * 3.0f);
    int k = Kiln::Random::ToIndex(random.GetRand(), m);
    for (int tries = 1; force && k == 0; ++tries)
        k = tries < kForcedDrawTries ? Kiln::Random::ToIndex(random.GetRand(), m) : 1;
    return k;
}

}  // namespace

std::vector<int> ShipBuildSceneTurn::TurnPileOrder(std::vector<int> ordinary, std::vector<int> special, int32_t version,
                                                   Kiln::Random& random)
{
    Heap::Shuffle(ordinary, random);
    if (special.empty())
        return ordinary;
    Heap::Shuffle(special, random);
    int const q = int(float(ordinary.size()) / float(special.size()));
    std::vector<int> r;
    r.reserve(ordinary.size() + special.size());
    size_t o = 0, s = 0;
    int c = 0;
    auto takeSpecial = [&](int& k) {
        r.push_back(special[s++]);
        ++c;
        k = ordinaryRun(q, c == 2, version, random);
    };
    int k = ordinaryRun(q, false, version, random);
    // Every pass takes a tile or ends: at most one pass per tile and two more.
    for (size_t pass = 0; pass <= ordinary.size() + special.size() + 2; ++pass) {
        if (k > 0) {
            int taken = 0;
            while (taken < k && o < ordinary.size()) {
                r.push_back(ordinary[o++]);
                ++taken;
            }
            if (taken < k)
                break;
            c = 0;
            if (s < special.size())
                takeSpecial(k);
            else
                k = int(ordinary.size() - o);
        } else if (s < special.size()) {
            takeSpecial(k);
        } else {
            k = int(ordinary.size() - o);
            if (k == 0)
                break;
        }
    }
    // The special tiles left over spread through the list.
    size_t p = 1;
    while (s < special.size()) {
        if (p > r.size())
            p = 0;
        r.insert(r.begin() + std::ptrdiff_t(p), special[s++]);
        p += size_t(q) + 1;
        if (p > r.size())
            p = 0;
    }
    // The list's first tile is placed last.
    std::reverse(r.begin(), r.end());
    return r;
}

void ShipBuildSceneTurn::CreateShipParts(std::vector<Ptr<Kiln::Config>> records)
{
    int32_t const version = GetMissionVersion();
    Game* game = GetZUDeze();
    if (version <= kVersionBasePile || !game) {
        ShipBuildSceneBase::CreateShipParts(std::move(records));
        return;
    }
    std::vector<Ptr<ShipPart>> parts;
    std::vector<int> ordinary, special;
    for (Ptr<Kiln::Config> const& record : records) {
        Ptr<ShipPart> part = CreatePart(record.Get());
        if (!part)
            continue;
        part->CreateBuildTokens();
        ShipPartType const* type = part->getType(false);
        // Starting cabins never go on the pile.
        if (!type || !type->isDiscardable())
            continue;
        (part->special ? special : ordinary).push_back(int(parts.size()));
        parts.push_back(part);
    }
    if (!heap)
        return;
    for (int index : TurnPileOrder(std::move(ordinary), std::move(special), version, game->GetRandom()))
        heap->PlacePartRandomly(parts[size_t(index)]);
}

namespace {

// The turn playing state the session runs, or null between turns.
ShipBuildSceneTurn::TurnPlayingState* turnPlayingState()
{
    GameSession* session = GetZUDezeSession();
    return session ? dynamic_cast<ShipBuildSceneTurn::TurnPlayingState*>(session->GetCurrentState()) : nullptr;
}

}  // namespace

void ShipBuildSceneTurn::OnPartDropedOnShip(Player* player, ShipPart* part)
{
    TurnPlayingState* state = turnPlayingState();
    if (!state || !player || !player->ship || !player->ship->plan || !part)
        return;
    ShipPlan const& plan = *player->ship->plan;
    int32_t const cells = int32_t(plan.indices.size()), limit = plan.maxSlotsCount;
    state->UnlockNeighbourSlots(player, part);
    if (player->IsThisPlayer())
        organicCounter += (int32_t(plan.indices.size()) - cells) - (plan.maxSlotsCount - limit);
}

void ShipBuildSceneTurn::OnPartPickedFromShip(Player* player, ShipSlot* slot, ShipPart* part)
{
    TurnPlayingState* state = turnPlayingState();
    if (!state || !player || !player->ship || !player->ship->plan || !slot || !part)
        return;
    ShipPlan const& plan = *player->ship->plan;
    int32_t const cells = int32_t(plan.indices.size()), limit = plan.maxSlotsCount;
    state->LockNeighbourSlots(player, slot, part);
    if (player->IsThisPlayer())
        organicCounter += (int32_t(plan.indices.size()) - cells) - (plan.maxSlotsCount - limit);
}

void ShipBuildSceneTurn::TurnPlayingState::UnlockNeighbourSlots(Player* player, ShipPart* part)
{
    if (!player || !player->ship || !player->ship->plan || !part)
        return;
    for (int index : player->ship->GetConnectedHiddenSlots(part))
        if (index >= 0 && player->ship->plan->AddSlot(uint32_t(index)))
            unlockedSlots.insert(index);
}

void ShipBuildSceneTurn::TurnPlayingState::LockNeighbourSlots(Player* player, ShipSlot* slot, ShipPart* part)
{
    if (!player || !player->ship || !player->ship->plan || !slot || !part)
        return;
    Ship& ship = *player->ship;
    for (int index : ship.GetConnectedNonHiddenSlots(part, slot)) {
        Ptr<ShipSlot> const cell = ship.GetSlot(index);
        if (!unlockedSlots.count(index) || !cell || cell->GetPart())
            continue;
        // A cell stays while a neighbouring tile's connector still points into it.
        bool held = false;
        for (int side = 0; side < 4 && !held; ++side) {
            Ptr<ShipSlot> const next = ship.GetNeighbouringSlot(cell, side);
            Ptr<ShipPart> const neighbour = next ? next->GetPart() : Ptr<ShipPart>();
            held = neighbour && neighbour->getConnectorInDirPartRotated((side + 2) % 4) != 0;
        }
        if (held)
            continue;
        ship.plan->RemoveSlot(uint32_t(index));
        unlockedSlots.erase(index);
    }
}

}  // namespace KQ
