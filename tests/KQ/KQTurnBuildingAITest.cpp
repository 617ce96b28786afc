// The computer players of turn-based building: how many tiles their points pay for and which
// step follows, the cells' build chances, the choice among equal sequences, a search taken
// away in the middle, the mirroring opponent's copies and plan, and whole games of computer
// players that play alike from one seed and replay from their logs to the same ships.
#include "KQTurnTable.h"

#include "KQAlterEgoBuildingPaPAI.h"
#include "KQBuildEvents.h"
#include "KQBuildPointsBelt.h"
#include "KQBuildPointsRules.h"
#include "KQBuildingPaPAI.h"
#include "KQHeap.h"
#include "KQOrdinalTokensPile.h"
#include "KQSessionFixture.h"
#include "KQShipValidity.h"
#include "KQShipPart.h"
#include "KQShipPartHelper.h"
#include "KQShipPartType.h"
#include "KQShipPartsBelt.h"

#include "s3eFile.h"
#include "s3eTimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

class TurnAITest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        s3eFileReadConfig();
        game->LoadGameData();
        game->ChangeLanguage("EN");
    }
    void TearDown() override
    {
        table.scene = nullptr;
        table.session = nullptr;
        game->ClearScenes();
        GameSessionFixture::TearDown();
    }
    void Load(const TurnTable::Setup& how)
    {
        table.Load(*game, how);
        session = table.session;
    }

    TurnTable table;
};

// Frames of 16 ms in which three computer players of a class II round build whole ships.
constexpr int kGameFrames = 60000;

class TurnAIStepsTest : public TurnAITest {
protected:
    // A table of three computer players, up to the first turn of one of them: its AI, its
    // stupidity off so that no draw turns a search into a reveal.
    void StartFirstTurn()
    {
        Load(TurnTable::Setup{});
        for (int i = 0; i < 600 && !OnTurn(); ++i)
            table.Frames(1);
        ASSERT_TRUE(OnTurn());
        ai->GetSettings()->stupidity = 0.0f;
        rules = table.scene->GetBuildPointsRules();
    }
    KQ::BuildingPaPAI* OnTurn()
    {
        KQ::Player* p = table.scene->GetCurrentPlayer();
        ai = p ? dynamic_cast<KQ::BuildingPaPAI*>(p->buildingAI.Get()) : nullptr;
        return ai && ai->myTurn ? ai : nullptr;
    }
    // Face-down tiles of the pile, turned up onto the new belt, as the AI would find them.
    void TilesOnTheNewBelt(int n)
    {
        std::vector<Ptr<KQ::ShipPart>> const pile = table.scene->heap->GetParts();
        for (int i = 0; i < n && i < int(pile.size()); ++i) {
            pile[size_t(i)]->faceUp = true;
            table.scene->newBelt->AddShipPart(pile[size_t(i)].Get(), 0.0f, false, false, false);
        }
        ai->beltParts = table.scene->newBelt->GetParts();
    }
    // A face-up tile of the type on the new belt, every kind of side (the kind makes its
    // weight and power).
    Ptr<KQ::ShipPart> BeltTile(const char* type)
    {
        Ptr<KQ::ShipPart> made =
            KQ::ShipPartHelper::CreateShipPart(KQ::ShipPartTypeManager::Get()->Get(type), 3, 3, 3, 3, nullptr);
        made->faceUp = true;
        table.scene->newBelt->AddShipPart(made.Get(), 0.0f, false, false, false);
        return made;
    }
    // Which cells of the ship hold a tile, as the rules read it.
    static std::string Cells(const KQ::Ship& ship)
    {
        std::string out;
        for (uint32_t i = 0; i < ship.slots.size(); ++i)
            out += ship.GetPart(int(i)) ? '#' : '.';
        return out;
    }

    KQ::BuildingPaPAI* ai = nullptr;
    KQ::BuildPointsRules* rules = nullptr;
};

TEST_F(TurnAIStepsTest, ThePointsPayForTilesAndTheStepAfterFollowsFromThemTheBeltAndThePhase)
{
    StartFirstTurn();
    ai->EvaluateShipSlotsAccessibility();
    int32_t const reachable = ai->GetAvailableSlotsCnt();
    ASSERT_GE(reachable, 2) << "the starting cabin opens cells around it";
    struct Case {
        const char* what;
        bool finalPhase;
        int32_t finalTurnsLeft;
        int32_t points, store, cost;
        int belt;
        int32_t affordable;
        int32_t intention;
    };
    using AI = KQ::BuildingPaPAI;
    const Case cases[] = {
        {"the points beyond the store, rounded up", false, -1, 7, 3, 2, 3, 2, AI::CheckRevealedParts},
        {"fewer face-up tiles than it can pay for", false, -1, 7, 3, 2, 1, 2, AI::RevealPart},
        {"one point beyond the store still pays for one", false, -1, 4, 3, 2, 0, 1, AI::RevealPart},
        {"all points can be stored", false, -1, 3, 3, 2, 5, 0, AI::EndOfTurn},
        {"fewer points than the store", false, -1, 2, 3, 2, 5, 0, AI::EndOfTurn},
        {"a final turn that is not the last stores", true, 2, 3, 3, 2, 5, 0, AI::EndOfTurn},
        {"the last turn spends every point", true, 0, 3, 3, 2, 5, 1, AI::CheckRevealedParts},
        {"the last turn, rounded down", true, 0, 5, 3, 2, 5, 2, AI::CheckRevealedParts},
        {"a free drop pays for every reachable cell", false, -1, 7, 3, 0, reachable, reachable, AI::CheckRevealedParts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rules->finalCountdownStarted = c.finalPhase;
        rules->finalTurnsLeft = c.finalTurnsLeft;
        rules->pointsToStore = c.store;
        rules->shipCost = c.cost;
        ai->points = c.points;
        ai->beltParts.assign(size_t(c.belt), new KQ::ShipPart);
        ai->expectedImprovement = 8;
        EXPECT_EQ(ai->GetAffordablePartsCnt(), c.affordable);
        ai->stepCountdown = 0.0f;
        ai->ProcessCheckPoints();
        EXPECT_EQ(ai->intention, c.intention);
        EXPECT_FLOAT_EQ(ai->stepCountdown, c.intention == AI::EndOfTurn ? 700.0f : 10.0f);
        if (c.finalPhase && c.finalTurnsLeft == 0) {
            EXPECT_EQ(ai->expectedImprovement, -300) << "anything goes in the last turn";
        }
    }
    // More tiles paid for than cells to put them in: the search goes as deep as the cells,
    // and the expectations fall.
    rules->finalCountdownStarted = false;
    rules->shipCost = 1;
    rules->pointsToStore = 0;
    ai->points = reachable + 1;
    TilesOnTheNewBelt(reachable + 2);
    ai->expectedImprovement = 8;
    ai->ProcessCheckRevealedParts();
    EXPECT_EQ(ai->searchDepth, reachable);
    EXPECT_TRUE(ai->slotsLimited);
    EXPECT_LT(ai->expectedImprovement, 8);
}

TEST_F(TurnAIStepsTest, CellsGetTheirBuildChancesFromTheFewestCellsAmongThePlayers)
{
    StartFirstTurn();
    KQ::Ship& ship = *ai->GetShip();
    std::vector<KQ::Player*> const seats = KQ::ShipBuildSceneBase::SessionPlayers();
    int32_t fewest = 500;
    for (KQ::Player* p : seats)
        fewest = std::min(fewest, int32_t(p->ship->GetAvailableSlotsCnt()));
    EXPECT_EQ(ai->CalcLessAvailableSlots(), fewest);
    // Once somebody has finished, the others count on half their own cells.
    KQ::Player* other = seats.front() == ai->GetPlayer() ? seats.back() : seats.front();
    other->state = KQ::Player::FinishedBuilding;
    EXPECT_EQ(ai->CalcLessAvailableSlots(), int32_t(ship.GetAvailableSlotsCnt()) / 2);
    other->state = KQ::Player::Building;

    // A cannon beside the cabin: the cell in front of it may not be built and hopes for nothing.
    Ptr<KQ::ShipSlot> const cabin = ship.GetBasicSlot();
    ASSERT_TRUE(cabin);
    KQ::ShipPlan const& plan = *ship.plan;
    int const column = cabin->index % int(plan.width), row = cabin->index / int(plan.width);
    Ptr<KQ::ShipSlot> const beside = ship.GetSlot(column + 1, row);
    Ptr<KQ::ShipSlot> const front = ship.GetSlot(column + 1, row - 1);
    ASSERT_TRUE(beside && front && !beside->GetPart() && !front->GetPart());
    Ptr<KQ::ShipPart> gun = new KQ::ShipPart(KQ::ShipPartTypeManager::Get()->Get("gun"), 3, 3, 3, 3);
    gun->SetSize(200, 200);
    beside->PutPart(gun);
    struct Case {
        float optimism;
        bool zero;
    };
    for (Case const c : {Case{50.0f, false}, Case{0.0f, true}}) {
        SCOPED_TRACE(c.optimism);
        ai->GetSettings()->buildOptimism = c.optimism;
        ai->EvaluateShip();
        EXPECT_EQ(front->buildDistance, -2);
        EXPECT_EQ(front->buildProbability, 0.0f);
        int reachableCells = 0;
        for (uint32_t i = 0; i < ship.slots.size(); ++i) {
            KQ::ShipSlot const* slot = ship.slots[i].Get();
            if (!slot || slot->buildDistance < 1)
                continue;
            ++reachableCells;
            float const hoped = c.zero ? 0.0f : std::pow(0.97f, float(slot->buildDistance));
            EXPECT_NEAR(slot->buildProbability, hoped, 1e-5f) << "cell " << i;
        }
        EXPECT_GT(reachableCells, 2);
    }
    beside->RemoveCard();
}

TEST_F(TurnAIStepsTest, OfEqualBestSequencesTheEarliestIsPlaced)
{
    StartFirstTurn();
    std::vector<Ptr<KQ::BuildingPaPAI::TestedPart>> level;
    for (int32_t value : {5, 7, 7, 3}) {
        Ptr<KQ::BuildingPaPAI::TestedPart> tested = new KQ::BuildingPaPAI::TestedPart;
        tested->value = value;
        level.push_back(tested);
    }
    ai->levels = {level};
    ai->searchDepth = 1;
    ai->currentLevel = 1;
    ai->parentIndex = 0;
    ai->ProcessCheckNextLevel();
    EXPECT_EQ(ai->intention, KQ::BuildingPaPAI::PlaceThePart);
    EXPECT_EQ(ai->bestTestedPart, level[1]);
}

// A ship without an engine places the best sequence that brings one, however deep the search
// found it: a longer sequence without the engine, or a deeper level with nothing, does not
// leave the engine on the belt (before, only a level left empty right after the engine's did).
TEST_F(TurnAIStepsTest, AShipWithoutAnEngineTakesTheEngineOfAShorterSequenceOverALongerOneWithout)
{
    StartFirstTurn();
    using Tested = Ptr<KQ::BuildingPaPAI::TestedPart>;
    Ptr<KQ::ShipPart> const engine = BeltTile("engine");
    Ptr<KQ::ShipPart> const cabin = BeltTile("cabin");
    Ptr<KQ::ShipPart> const other = BeltTile("cabin");
    auto step = [](const Ptr<KQ::ShipPart>& part, int32_t value, const Tested& parent) {
        Tested t = new KQ::BuildingPaPAI::TestedPart;
        t->part = part;
        t->value = value;
        t->parent = parent;
        return t;
    };
    Tested const engineFirst = step(engine, 5, nullptr);
    Tested const cabinFirst = step(cabin, 6, nullptr);
    Tested const cabinCabin = step(other, 20, cabinFirst);
    Tested const cabinEngine = step(engine, 9, cabinFirst);
    struct Case {
        const char* what;
        bool engineWanted;
        std::vector<KQ::BuildingPaPAI::Level> levels;
        int32_t depth;
        Tested placed;
    };
    for (Case const& c : {
             Case{"the deepest level holds no engine", true, {{engineFirst, cabinFirst}, {cabinCabin}}, 2, engineFirst},
             Case{"the deepest level holds one",
                  true,
                  {{engineFirst, cabinFirst}, {cabinCabin, cabinEngine}},
                  2,
                  cabinEngine},
             Case{"a level with nothing after one without the engine",
                  true,
                  {{engineFirst, cabinFirst}, {cabinCabin}, {}},
                  3,
                  engineFirst},
             Case{"no engine wanted", false, {{engineFirst, cabinFirst}, {cabinCabin}}, 2, cabinCabin},
         }) {
        SCOPED_TRACE(c.what);
        ai->firstEngineWanted = c.engineWanted;
        ai->levels = c.levels;
        ai->searchDepth = c.depth;
        ai->currentLevel = int32_t(c.levels.size()) == c.depth ? c.depth : int32_t(c.levels.size()) - 1;
        // Every parent of the level being filled has been tried.
        ai->parentIndex = int32_t(c.levels[size_t(ai->currentLevel - 1)].size());
        ai->bestTestedPart = nullptr;
        ai->ProcessCheckNextLevel();
        EXPECT_EQ(ai->intention, KQ::BuildingPaPAI::PlaceThePart);
        EXPECT_EQ(ai->bestTestedPart, c.placed);
    }
    ai->bestTestedPart = nullptr;
    ai->levels.clear();
}

// A search costs the work it does, not frames: with the face-down pile empty a turn may search
// dozens of times, and at one tile a frame (and 10 ms of the opponent's clock a tile) each
// search over forty belt tiles took most of a minute of play. A frame now runs the search's
// steps until it has rated its share of placements, and they add nothing to the countdown.
TEST_F(TurnAIStepsTest, ASearchTakesTheFramesItsWorkNeedsNotAFrameATile)
{
    StartFirstTurn();
    TilesOnTheNewBelt(24);
    ASSERT_GE(ai->beltParts.size(), 20u);
    ai->points = 2 * ai->DropCost() + ai->PointsToStore();
    ai->expectedImprovement = -100000;
    ai->intention = KQ::BuildingPaPAI::CheckRevealedParts;
    ai->stepCountdown = 0.0f;
    int frames = 0;
    int64_t const ratedBefore = ai->ratings;
    auto searching = [this] {
        return ai->intention == KQ::BuildingPaPAI::CheckAllPartsInsideLevel ||
               ai->intention == KQ::BuildingPaPAI::CheckNextLevel ||
               ai->intention == KQ::BuildingPaPAI::CheckRevealedParts;
    };
    while (searching() && frames < 10000) {
        ai->Process(16.0f);
        ++frames;
    }
    ASSERT_EQ(ai->intention, KQ::BuildingPaPAI::PlaceThePart);
    int64_t const rated = ai->ratings - ratedBefore;
    EXPECT_GT(rated, int64_t(ai->partsToCheck.size())) << "two levels of the search over every tile";
    // The start of the search waits 30 ms (two frames); then each frame rates its share.
    int64_t const workFrames = (rated + KQ::BuildingPaPAI::kRatingsPerFrame - 1) / KQ::BuildingPaPAI::kRatingsPerFrame;
    EXPECT_LE(frames, 3 + workFrames) << rated << " placements rated";
    EXPECT_LT(ai->stepCountdown, 60.0f) << "the trials added nothing to the countdown but the placing's 50 ms";
}

// The placements of one tile are rated together, sharing what the trials do not move (the
// players' free cells, what the pile and the belts hold): each is rated as it would be
// alone, and the ship is valued afterwards as before them.
TEST_F(TurnAIStepsTest, EachPlacementOfATileIsRatedAsItWouldBeAlone)
{
    StartFirstTurn();
    TilesOnTheNewBelt(6);
    ASSERT_FALSE(ai->beltParts.empty());
    // Every placement good enough, without noise.
    ai->expectedImprovement = -100000;
    int32_t const before = ai->EvaluateShip();
    int rated = 0;
    for (Ptr<KQ::ShipPart> const& tile : ai->beltParts) {
        KQ::BuildingPaPAI::Level level;
        ai->TestPart(before, tile, {}, level);
        for (Ptr<KQ::BuildingPaPAI::TestedPart> const& tested : level) {
            SCOPED_TRACE(tile->type->name.c_str());
            EXPECT_EQ(tested->shipValue, ai->EvaluateShipWithPart(tile, tested->slot, tested->rotation))
                << "cell " << tested->slot->index << ", turn " << tested->rotation;
            ++rated;
        }
        EXPECT_EQ(ai->EvaluateShip(), before);
    }
    EXPECT_GT(rated, 4);
}

// A turn taken away in the middle of a search (its end, the seat handed over, the opponent
// released) leaves no tile linked into the ship and every belt tile turned as it was; the
// next turn starts afresh and waits for no event of the last.
TEST_F(TurnAIStepsTest, ASearchCutShortLeavesTheShipAndTheBeltTilesAsTheyWere)
{
    StartFirstTurn();
    KQ::Ship& ship = *ai->GetShip();
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "the turn ends" : "the opponent is released");
        TilesOnTheNewBelt(8);
        std::string const before = Cells(ship);
        std::vector<int32_t> rotations;
        for (Ptr<KQ::ShipPart> const& part : ai->beltParts)
            rotations.push_back(part->rotation);
        rules->shipCost = 1;
        rules->pointsToStore = 0;
        ai->points = 3;
        ai->expectedImprovement = -100000;
        ai->intention = KQ::BuildingPaPAI::CheckRevealedParts;
        for (int i = 0;
             i < 400 && !(ai->intention == KQ::BuildingPaPAI::CheckAllPartsInsideLevel && ai->appliedChain.size() >= 2);
             ++i)
            ai->SwitchIntention();
        ASSERT_GE(ai->appliedChain.size(), 2u) << "a sequence of two placements is being extended";
        EXPECT_NE(Cells(ship), before) << "the chain's tiles count as built meanwhile";
        ai->pendingEvents = 2;
        std::vector<Ptr<KQ::ShipPart>> const belt = ai->beltParts;
        if (way == 0) {
            ai->EndTurn();
            EXPECT_EQ(ai->intention, KQ::BuildingPaPAI::StartPlacingCycle);
            ai->StartTurn();
            EXPECT_EQ(ai->pendingEvents, 0);
        } else {
            // The last reference goes with the player's.
            ai->GetPlayer()->RemoveAI();
            ai = nullptr;
        }
        EXPECT_TRUE(ship.linkedParts.empty());
        EXPECT_EQ(Cells(ship), before);
        std::vector<int32_t> after;
        for (Ptr<KQ::ShipPart> const& part : belt) {
            after.push_back(part->rotation);
            EXPECT_TRUE(part->sendEvents);
        }
        EXPECT_EQ(after, rotations);
    }
}

// A tile turned up is waited for until the scene has applied its flip; with the face-down
// pile empty and the expectations gone, the first belt tile that fits anywhere is placed,
// and with none that fits the opponent finishes.
TEST_F(TurnAIStepsTest, ATurnedUpTileIsWaitedForAndAnEmptyPileEndsInTheFirstTileThatFits)
{
    StartFirstTurn();
    KQ::Ship& ship = *ai->GetShip();
    ai->points = 5;
    ai->beltParts.clear();
    ai->ProcessRevealPart();
    ASSERT_EQ(ai->beltParts.size(), 1u);
    Ptr<KQ::ShipPart> const turned = ai->beltParts.front();
    EXPECT_EQ(ai->pendingEvents, 1);
    EXPECT_EQ(ai->intention, KQ::BuildingPaPAI::CheckPoints);
    for (int i = 0; i < 20 && ai->pendingEvents > 0; ++i)
        table.Frames(1);
    EXPECT_EQ(ai->pendingEvents, 0) << "the scene applied the flip";
    EXPECT_TRUE(turned->faceUp);
    EXPECT_EQ(turned->GetParent(), table.scene->newBelt.Get());

    // Nothing left face down.
    for (Ptr<KQ::ShipPart> const& part : table.scene->heap->GetParts())
        part->RemoveFromParent();
    int const built = ship.getPartsCount();
    ai->myTurn = true;
    ai->expectedImprovement = -401;
    ai->beltParts = {turned};
    // A plain cabin with every kind of side fits beside the starting cabin.
    turned->type = KQ::ShipPartTypeManager::Get()->Get("cabin");
    for (uint8_t& side : turned->connectors)
        side = 3;
    ai->ProcessCheckPoints();
    EXPECT_EQ(ship.getPartsCount(), built + 1);
    ASSERT_TRUE(turned->GetShipSlot());
    EXPECT_EQ(ship.GetPart(turned->GetShipSlot()->index), turned) << "on its own ship";
    EXPECT_EQ(ai->intention, KQ::BuildingPaPAI::CheckPoints);
    EXPECT_TRUE(ai->beltParts.empty());
    // Nothing on the belts: it lays its finish token, which ends its turn.
    ai->ProcessCheckPoints();
    EXPECT_EQ(ai->intention, KQ::BuildingPaPAI::Finished);
    for (int i = 0; i < 20 && ai->GetPlayer()->state != KQ::Player::FinishedBuilding; ++i)
        table.Frames(1);
    EXPECT_EQ(ai->GetPlayer()->state, KQ::Player::FinishedBuilding);
    EXPECT_EQ(ship.getPartsCount(), built + 1) << "the placed tile went with the end of the turn";
}

// With the face-down pile empty the belts bring nothing new, and hopes that fall a point a
// round would keep a modest opponent thinking for half an hour of one turn: after a few
// dozen rounds it places the first tile that fits.
TEST_F(TurnAIStepsTest, AnEmptyPileFoundAgainAndAgainSoonEndsInTheFirstTileThatFits)
{
    StartFirstTurn();
    KQ::Ship& ship = *ai->GetShip();
    TilesOnTheNewBelt(1);
    ASSERT_EQ(ai->beltParts.size(), 1u);
    Ptr<KQ::ShipPart> const tile = ai->beltParts.front();
    for (Ptr<KQ::ShipPart> const& part : table.scene->heap->GetParts())
        part->RemoveFromParent();
    ASSERT_TRUE(table.scene->heap->GetParts().empty());
    // A plain cabin with every kind of side fits beside the starting cabin.
    tile->type = KQ::ShipPartTypeManager::Get()->Get("cabin");
    for (uint8_t& side : tile->connectors)
        side = 3;
    ai->beltParts = {tile};
    ai->points = 5;
    ai->GetSettings()->expectedImprovementInit = 8;
    ai->expectedImprovement = 8;
    int const built = ship.getPartsCount();
    for (int round = 1; round <= KQ::BuildingPaPAI::kEmptyPileSearches; ++round) {
        ai->ProcessRevealPart();
        EXPECT_EQ(ai->intention, KQ::BuildingPaPAI::CheckRevealedParts) << "round " << round << " searches again";
        EXPECT_EQ(ai->expectedImprovement, 8 - round) << "a fifth of 8 lower";
        EXPECT_EQ(ship.getPartsCount(), built);
    }
    ai->ProcessRevealPart();
    EXPECT_EQ(ship.getPartsCount(), built + 1) << "the round after the last places the tile";
    EXPECT_EQ(ship.GetPart(tile->GetShipSlot() ? tile->GetShipSlot()->index : -1), tile);
    EXPECT_LT(ai->expectedImprovement, KQ::BuildingPaPAI::kLastResortBelow)
        << "the next steps of the turn go to the last resort too";

    // A new turn hopes afresh.
    ai->EndTurn();
    ai->StartTurn();
    ai->expectedImprovement = 8;
    ai->ProcessRevealPart();
    EXPECT_EQ(ai->expectedImprovement, 7);
}

// Points for two tiles but only one tile on the belts that fits: whatever the hopes, no
// second tile can follow the first, and each round of the search tried every first placement
// with every tile (with fifty placements and forty tiles, two thousand frames a round) for
// dozens of rounds of each turn, past the hour of a game. With the face-down pile empty the
// first such round ends in the last resort; with tiles left face down one is turned up.
TEST_F(TurnAIStepsTest, NoSecondTileThatFitsAfterTheFirstSendsAnEmptyPileToTheLastResortAtOnce)
{
    StartFirstTurn();
    KQ::Ship& ship = *ai->GetShip();
    TilesOnTheNewBelt(1);
    ASSERT_EQ(ai->beltParts.size(), 1u);
    Ptr<KQ::ShipPart> const tile = ai->beltParts.front();
    // A plain cabin with every kind of side fits beside the starting cabin.
    tile->type = KQ::ShipPartTypeManager::Get()->Get("cabin");
    for (uint8_t& side : tile->connectors)
        side = 3;
    rules->shipCost = 2;
    rules->pointsToStore = 0;
    ai->GetSettings()->expectedImprovementInit = 8;
    ai->GetSettings()->dropImprovementConst = 10;
    int const built = ship.getPartsCount();
    for (bool const pileEmpty : {false, true}) {
        SCOPED_TRACE(pileEmpty ? "the face-down pile empty" : "tiles left face down");
        if (pileEmpty)
            for (Ptr<KQ::ShipPart> const& part : table.scene->heap->GetParts())
                part->RemoveFromParent();
        ASSERT_EQ(table.scene->heap->GetParts().empty(), pileEmpty);
        ai->beltParts = {tile};
        ai->points = 4;
        ai->expectedImprovement = -300;
        ai->intention = KQ::BuildingPaPAI::CheckRevealedParts;
        bool firstLevelFound = false;
        for (int i = 0; i < 400 && ai->intention != KQ::BuildingPaPAI::RevealPart; ++i) {
            ai->SwitchIntention();
            firstLevelFound = firstLevelFound || (!ai->levels.empty() && !ai->levels.front().empty());
        }
        ASSERT_EQ(ai->intention, KQ::BuildingPaPAI::RevealPart) << "the round found no sequence of two";
        EXPECT_EQ(ai->searchDepth, 2);
        EXPECT_TRUE(firstLevelFound) << "the tile alone was good enough";
        EXPECT_EQ(ship.getPartsCount(), built);
        if (!pileEmpty) {
            EXPECT_EQ(ai->expectedImprovement, -302) << "a fifth of dropImprovementConst lower";
            continue;
        }
        EXPECT_LT(ai->expectedImprovement, KQ::BuildingPaPAI::kLastResortBelow);
        ai->ProcessRevealPart();
        EXPECT_EQ(ship.getPartsCount(), built + 1) << "the next step places the tile";
        EXPECT_EQ(ship.GetPart(tile->GetShipSlot() ? tile->GetShipSlot()->index : -1), tile);
    }
}

// A ship without an engine leaves at the first open space with nothing: with an engine on the
// belt that fits, the opponent places it before it finishes its ship, however high its hopes,
// and so does its last resort; without an open space ahead the engine earns its place as any
// tile must.
TEST_F(TurnAIStepsTest, AShipWithoutAnEngineTakesTheBeltsEngineBeforeAnOpenSpace)
{
    StartFirstTurn();
    KQ::Ship& ship = *ai->GetShip();
    ASSERT_EQ(ship.GetEnginesMinMax().second, 0);
    TilesOnTheNewBelt(2);
    ASSERT_EQ(ai->beltParts.size(), 2u);
    // Every kind of side: each fits beside the starting cabin; the cabin comes first.
    Ptr<KQ::ShipPart> const cabin = ai->beltParts[0];
    Ptr<KQ::ShipPart> const engine = ai->beltParts[1];
    cabin->type = KQ::ShipPartTypeManager::Get()->Get("cabin");
    engine->type = KQ::ShipPartTypeManager::Get()->Get("engine");
    for (Ptr<KQ::ShipPart> const& tile : ai->beltParts)
        for (uint8_t& side : tile->connectors)
            side = 3;
    rules->shipCost = 2;
    rules->pointsToStore = 0;
    struct Case {
        float openSpaceDemand;
        int32_t hopes;
        bool engineTaken;
    };
    for (Case const& c : {Case{1.0f, 1000000, true}, Case{1.0f, -300, true}, Case{0.0f, 1000000, false}}) {
        SCOPED_TRACE("open space demand " + std::to_string(c.openSpaceDemand) + ", hopes " + std::to_string(c.hopes));
        ai->GetFlightNeeds().openSpaceDemand = c.openSpaceDemand;
        ai->beltParts = {cabin, engine};
        ai->points = 2;
        ai->expectedImprovement = c.hopes;
        ai->GetSettings()->expectedImprovementInit = c.hopes;
        ai->intention = KQ::BuildingPaPAI::CheckRevealedParts;
        for (int i = 0; i < 400 && ai->intention != KQ::BuildingPaPAI::RevealPart &&
                        ai->intention != KQ::BuildingPaPAI::PlaceThePart;
             ++i)
            ai->SwitchIntention();
        if (!c.engineTaken) {
            EXPECT_EQ(ai->intention, KQ::BuildingPaPAI::RevealPart) << "no tile met the hopes";
            continue;
        }
        ASSERT_EQ(ai->intention, KQ::BuildingPaPAI::PlaceThePart);
        ASSERT_TRUE(ai->bestTestedPart);
        EXPECT_EQ(ai->bestTestedPart->part, engine);
        ai->bestTestedPart = nullptr;
        ai->levels.clear();
    }
    // Points for more tiles than the belt holds, and careless at every draw: it searches the
    // belt for the engine before it turns up another tile, and places a sequence the belt can
    // fill.
    ai->GetFlightNeeds().openSpaceDemand = 1.0f;
    ai->GetSettings()->stupidity = 1000.0f;
    ai->beltParts = {cabin, engine};
    ai->points = 8;
    ai->ProcessCheckPoints();
    ASSERT_EQ(ai->intention, KQ::BuildingPaPAI::CheckRevealedParts);
    for (int i = 0;
         i < 400 && ai->intention != KQ::BuildingPaPAI::RevealPart && ai->intention != KQ::BuildingPaPAI::PlaceThePart;
         ++i)
        ai->SwitchIntention();
    ASSERT_EQ(ai->intention, KQ::BuildingPaPAI::PlaceThePart);
    bool engineIn = false;
    for (Ptr<KQ::BuildingPaPAI::TestedPart> t = ai->bestTestedPart; t; t = t->parent)
        engineIn = engineIn || t->part == engine;
    EXPECT_TRUE(engineIn) << "the sequence placed brings the engine";
    ai->bestTestedPart = nullptr;
    ai->levels.clear();

    // Only the points it would store: it pays for the engine from them, and for nothing else.
    ai->GetSettings()->stupidity = 0.0f;
    rules->pointsToStore = 2;
    for (bool const engineOnBelt : {false, true}) {
        SCOPED_TRACE(engineOnBelt ? "an engine on the belt" : "no engine on the belt");
        ai->beltParts =
            engineOnBelt ? std::vector<Ptr<KQ::ShipPart>>{cabin, engine} : std::vector<Ptr<KQ::ShipPart>>{cabin};
        ai->points = 2;
        ai->ProcessCheckPoints();
        if (!engineOnBelt) {
            EXPECT_EQ(ai->intention, KQ::BuildingPaPAI::EndOfTurn);
            continue;
        }
        ASSERT_EQ(ai->intention, KQ::BuildingPaPAI::CheckRevealedParts);
        for (int i = 0; i < 400 && ai->intention != KQ::BuildingPaPAI::RevealPart &&
                        ai->intention != KQ::BuildingPaPAI::PlaceThePart;
             ++i)
            ai->SwitchIntention();
        ASSERT_EQ(ai->intention, KQ::BuildingPaPAI::PlaceThePart);
        ASSERT_TRUE(ai->bestTestedPart);
        EXPECT_EQ(ai->bestTestedPart->part, engine);
        ai->bestTestedPart = nullptr;
        ai->levels.clear();
    }
    rules->pointsToStore = 0;

    // The last resort, with the cabin first on the belt, places the engine.
    ai->GetFlightNeeds().openSpaceDemand = 1.0f;
    ai->beltParts = {cabin, engine};
    int const built = ship.getPartsCount();
    ai->BuildFirstPossible();
    EXPECT_EQ(ship.getPartsCount(), built + 1);
    ASSERT_TRUE(engine->GetShipSlot());
    EXPECT_EQ(ship.GetPart(engine->GetShipSlot()->index), engine) << "the engine is on the ship";
}

// An ingot weighs the ship down: neither the search, whatever its hopes, nor the last resort
// takes one that leaves the engines without power before an open space, whatever lies first on
// the belt.
TEST_F(TurnAIStepsTest, TheLastResortTakesNoIngotThatOutweighsTheEngines)
{
    StartFirstTurn();
    KQ::Ship& ship = *ai->GetShip();
    // Each tile of its own kind (the kind makes its weight), every kind of side.
    Ptr<KQ::ShipPart> const engine = BeltTile("engine");
    Ptr<KQ::ShipPart> const ingot = BeltTile("ingot");
    Ptr<KQ::ShipPart> const cabin = BeltTile("cabin");
    ai->GetFlightNeeds().openSpaceDemand = 1.0f;
    ai->beltParts = {engine};
    ai->BuildFirstPossible();
    ASSERT_EQ(ship.GetEnginesMinMax().second, 1);
    ASSERT_LT(float(ship.GetEnginesMinMax().second) + ingot->GetEnginePower(), 1.0f) << "the ingot outweighs it";

    // The search, whatever its hopes, places no such ingot either; without an open space
    // ahead it does.
    rules->shipCost = 1;
    rules->pointsToStore = 0;
    for (float const demand : {1.0f, 0.0f}) {
        SCOPED_TRACE("open space demand " + std::to_string(demand));
        ai->GetFlightNeeds().openSpaceDemand = demand;
        ai->beltParts = {ingot};
        ai->points = 1;
        ai->expectedImprovement = -1000000;
        ai->GetSettings()->expectedImprovementInit = -1000000;
        ai->intention = KQ::BuildingPaPAI::CheckRevealedParts;
        for (int i = 0; i < 400 && ai->intention != KQ::BuildingPaPAI::RevealPart &&
                        ai->intention != KQ::BuildingPaPAI::PlaceThePart;
             ++i)
            ai->SwitchIntention();
        bool const placed =
            ai->intention == KQ::BuildingPaPAI::PlaceThePart && ai->bestTestedPart && ai->bestTestedPart->part == ingot;
        EXPECT_EQ(placed, demand == 0.0f);
        ai->bestTestedPart = nullptr;
        ai->levels.clear();
    }
    ai->GetFlightNeeds().openSpaceDemand = 1.0f;

    ai->beltParts = {ingot, cabin};
    ai->BuildFirstPossible();
    EXPECT_FALSE(ingot->GetShipSlot()) << "the ingot stays on the belt";
    EXPECT_TRUE(cabin->GetShipSlot()) << "the cabin goes in its stead";
    EXPECT_EQ(ship.GetEnginesMinMax().second, 1);

    // Without an open space ahead the engines' power is no matter.
    ai->GetFlightNeeds().openSpaceDemand = 0.0f;
    ai->beltParts = {ingot};
    ai->BuildFirstPossible();
    EXPECT_TRUE(ingot->GetShipSlot());
}

// An artifact aboard switches off the engines on its lines when the flight begins: an ingot
// weighs against the engines left, not against all that were built. A ship whose artifact
// leaves it one engine fewer than it has takes no ingot that outweighs the rest.
TEST_F(TurnAIStepsTest, AnIngotWeighsAgainstTheEnginesTheArtifactsLeaveOn)
{
    StartFirstTurn();
    KQ::Ship& ship = *ai->GetShip();
    ai->GetFlightNeeds().openSpaceDemand = 1.0f;
    Ptr<KQ::ShipPart> const ingot = BeltTile("ingot");
    float const weight = ingot->GetEnginePower();
    ASSERT_LT(weight, 0.0f);
    // Engines enough that the ingot does not outweigh them all.
    for (int i = 0; i < 8 && float(ship.GetEnginesMinMax().second) + weight <= 0.0f; ++i) {
        Ptr<KQ::ShipPart> const engine = BeltTile("engine");
        ai->beltParts = {engine};
        ai->BuildFirstPossible();
        ASSERT_TRUE(engine->GetShipSlot());
    }
    int const built = ship.GetEnginesMinMax().second;
    ASSERT_GT(float(built) + weight, 0.0f);

    // An artifact laid on the line of one of them (as a person may lay it): the ship keeps
    // power, but no more than the ingot weighs.
    Ptr<KQ::ShipPart> const artifact = BeltTile("artifactX");
    ai->EvaluateShipSlotsAccessibility();
    Ptr<KQ::BuildingPaPAI::TestedPart> tested = new KQ::BuildingPaPAI::TestedPart;
    tested->part = artifact;
    for (Ptr<KQ::ShipSlot> const& cell : ship.slots)
        for (int32_t r = 0; r < 4 && cell && !tested->slot; ++r) {
            if (cell->HeldPart() || cell->buildDistance != 1 || !ai->CanBePlaced(artifact.Get(), cell.Get(), r))
                continue;
            int32_t const left = ai->FlightEnginePower(artifact.Get(), cell.Get(), r);
            if (left > 0 && float(left) + weight <= 0.0f) {
                tested->slot = cell;
                tested->rotation = r;
            }
        }
    ASSERT_TRUE(tested->slot) << "a cell on the line of one engine: " << Cells(ship);
    ai->PlacePart(tested);
    ASSERT_EQ(artifact->GetShipSlot(), tested->slot.Get());
    ASSERT_FALSE(ai->WantsFirstEngine());
    ASSERT_EQ(ship.GetEnginesMinMax().second, built) << "as built, every engine gives its power";

    EXPECT_FALSE(ai->KeepsEnginePower(ingot.Get()));
    Ptr<KQ::ShipPart> const cabin = BeltTile("cabin");
    ai->beltParts = {ingot, cabin};
    ai->BuildFirstPossible();
    EXPECT_FALSE(ingot->GetShipSlot()) << "the ingot stays on the belt";
    EXPECT_TRUE(cabin->GetShipSlot()) << "the cabin goes in its stead";
    EXPECT_FALSE(ai->WantsFirstEngine()) << "the ship takes off with power";
}

// An artifact switches off every tile on its lines when the flight begins: one placed on a
// line of the only engine sends the ship off without power, however many engines it had while
// it was built. The opponent places it off the engines' lines, and a ship whose engines an
// artifact switches off still wants a first engine.
TEST_F(TurnAIStepsTest, AnArtifactGoesOffTheLinesOfTheOnlyEngine)
{
    StartFirstTurn();
    KQ::Ship& ship = *ai->GetShip();
    ai->GetFlightNeeds().openSpaceDemand = 1.0f;
    Ptr<KQ::ShipPart> const engine = BeltTile("engine");
    ai->beltParts = {engine};
    ai->BuildFirstPossible();
    ASSERT_TRUE(engine->GetShipSlot());
    ASSERT_FALSE(ai->WantsFirstEngine());
    int const width = int(ship.plan->width);
    int const at = int(engine->GetShipSlot()->index);
    auto const onEnginesLine = [&](int cell) { return cell % width == at % width || cell / width == at / width; };

    Ptr<KQ::ShipPart> const artifact = BeltTile("artifactX");
    ai->beltParts = {artifact};
    ai->BuildFirstPossible();
    ASSERT_TRUE(artifact->GetShipSlot()) << "a cell off the engine's lines fits it";
    EXPECT_FALSE(onEnginesLine(int(artifact->GetShipSlot()->index)))
        << "cell " << artifact->GetShipSlot()->index << " switches off the engine on cell " << at;
    EXPECT_FALSE(ai->WantsFirstEngine());

    // One on the engine's lines, as a person may lay it: the engine counts for nothing.
    Ptr<KQ::ShipPart> const second = BeltTile("artifactX");
    ai->EvaluateShipSlotsAccessibility();
    KQ::ShipSlot* line = nullptr;
    for (Ptr<KQ::ShipSlot> const& cell : ship.slots)
        if (cell && !line && !cell->HeldPart() && cell->buildDistance == 1 && onEnginesLine(int(cell->index)) &&
            ai->CanBePlaced(second.Get(), cell.Get(), 0))
            line = cell.Get();
    ASSERT_TRUE(line);
    Ptr<KQ::BuildingPaPAI::TestedPart> tested = new KQ::BuildingPaPAI::TestedPart;
    tested->part = second;
    tested->slot = line;
    tested->rotation = 0;
    ai->PlacePart(tested);
    ASSERT_EQ(second->GetShipSlot(), line);
    EXPECT_TRUE(ai->WantsFirstEngine()) << "the artifact on cell " << line->index << " switches the engine off";
    EXPECT_EQ(ship.GetEnginesMinMax().second, 1) << "as built, the engine still gives its power";
}

// A solar panel powers the double engine joined to it and no other: with no battery tile
// aboard, a double engine gives power only on a cell beside the panel.
TEST_F(TurnAIStepsTest, ASolarPanelMakesADoubleEngineAnEngineOnlyBesideIt)
{
    StartFirstTurn();
    KQ::Ship& ship = *ai->GetShip();
    Ptr<KQ::ShipPart> const solar = BeltTile("solar");
    ai->beltParts = {solar};
    ai->BuildFirstPossible();
    ASSERT_TRUE(solar->GetShipSlot());
    Ptr<KQ::ShipPart> const doubleEngine = BeltTile("engineDouble");
    ai->EvaluateShipSlotsAccessibility();
    int const width = int(ship.plan->width);
    int const panel = int(solar->GetShipSlot()->index);
    int beside = 0, apart = 0;
    for (Ptr<KQ::ShipSlot> const& cell : ship.slots) {
        if (!cell || cell->HeldPart() || cell->buildDistance != 1)
            continue;
        int const i = int(cell->index);
        bool const joined = std::abs(i - panel) == width || (i / width == panel / width && std::abs(i - panel) == 1);
        EXPECT_EQ(ai->GivesEnginePowerAt(doubleEngine.Get(), cell.Get(), 0), joined) << "cell " << i;
        (joined ? beside : apart) += 1;
    }
    EXPECT_GT(beside, 0);
    EXPECT_GT(apart, 0);
    // A battery tile aboard powers a double engine anywhere.
    Ptr<KQ::ShipPart> const battery = BeltTile("battery2");
    ai->beltParts = {battery};
    ai->BuildFirstPossible();
    ASSERT_TRUE(battery->GetShipSlot());
    ai->EvaluateShipSlotsAccessibility();
    for (Ptr<KQ::ShipSlot> const& cell : ship.slots) {
        if (cell && !cell->HeldPart() && cell->buildDistance == 1) {
            EXPECT_TRUE(ai->GivesEnginePowerAt(doubleEngine.Get(), cell.Get(), 0)) << "cell " << cell->index;
        }
    }
}

// The line that ends a turn adds up what the turn's log says: its start less the moves logged.
// A charge the belt took for a move that never reached the log (a tap at the very end of an
// online turn) is no point spent there.
TEST_F(TurnAIStepsTest, ATurnsPointsLeftLineIsTheLogsSum)
{
    StartFirstTurn();
    KQ::Player* const ending = table.scene->GetCurrentPlayer();
    ASSERT_TRUE(ending && session->log);
    KQ::BuildPointsBelt& belt = *table.scene->GetBuildPointsBelt();
    int32_t const reveal = rules->revealCost;
    int32_t const start = 6;
    ASSERT_GT(start, reveal + 1);
    belt.SetPointsCount(start, start, rules->pointsToStore, start, false);
    table.scene->revealedCount = 1;
    // The tile turned up, and a stray charge with it.
    belt.SetPointsUnavailable(reveal + 1, false);
    ASSERT_EQ(belt.GetAvailablePoints(), start - reveal - 1);
    table.scene->turnPoints = start;
    int const before = session->log->GetEntriesCount();
    table.scene->LogEndOfTurn(ending);
    std::string lines;
    for (int i = before; i < session->log->GetEntriesCount(); ++i)
        lines += std::string(session->log->GetEntryText(i).c_str()) + "\n";
    std::string const left = "ends the turn with " + std::to_string(start - reveal) + " point";
    EXPECT_NE(lines.find(left), std::string::npos) << lines;
}

// ---- The mirroring opponent ----

class AlterEgoTest : public TurnAITest {
protected:
    // This device's person and the mirror, both with their ships.
    void Seat()
    {
        TurnTable::Setup how;
        how.computers = 1;
        how.allComputers = false;
        how.opponent = "aiConfigs/alterEgo.ai";
        Load(how);
        for (int i = 0; i < 300 && !(person() && person()->ship && mirror() && mirror()->GetShip()); ++i) {
            if (auto* choose = dynamic_cast<KQ::ShipBuildSceneBase::ChoosePlanState*>(session->GetCurrentState()))
                if (person() && !person()->ship)
                    choose->Confirm();
            table.Frames(1);
        }
        ASSERT_TRUE(person() && person()->ship);
        ASSERT_TRUE(mirror() && mirror()->GetShip());
    }
    KQ::Player* person() const { return session->GetKQThisPlayer().Get(); }
    KQ::AlterEgoBuildingPaPAI* mirror() const
    {
        for (KQ::Player* p : KQ::ShipBuildSceneBase::SessionPlayers())
            if (auto* ai = dynamic_cast<KQ::AlterEgoBuildingPaPAI*>(p->buildingAI.Get()))
                return ai;
        return nullptr;
    }
};

TEST_F(AlterEgoTest, ThePersonsNewTilesAreCopiedCellByCellEachWithItsEvent)
{
    Seat();
    KQ::AlterEgoBuildingPaPAI& ai = *mirror();
    KQ::Ship& model = *person()->ship;
    KQ::Ship& own = *ai.GetShip();
    ASSERT_EQ(own.plan->name, model.plan->name) << "the mirror takes the person's plan";
    ai.Process(0.0f);
    EXPECT_TRUE(ai.tokenTaken);
    EXPECT_TRUE(ai.heldToken) << "its finish token is kept from the first frame";

    // Three tiles from the pile, turned, on cells around the person's cabin.
    Ptr<KQ::ShipSlot> const cabin = model.GetBasicSlot();
    int const width = int(model.plan->width);
    int const cells[3] = {cabin->index - 1, cabin->index + 1, cabin->index + width};
    std::vector<Ptr<KQ::ShipPart>> const pile = table.scene->heap->GetParts();
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(model.GetSlot(cells[k]));
        pile[size_t(k)]->faceUp = true;
        model.GetSlot(cells[k])->PutPart(pile[size_t(k)]);
        pile[size_t(k)]->setPartRotation(k + 1);
    }
    int const copiesBefore = table.Logged(KQ::EVENT_ALTER_EGO_COPY_PART);
    // The copy events reach the log one a frame.
    auto copiesLogged = [&] {
        table.Frames(10);
        return table.Logged(KQ::EVENT_ALTER_EGO_COPY_PART) - copiesBefore;
    };
    table.scene->trackedPoints = 20;
    ai.StartTurn();
    ai.stepCountdown = 0.0f;
    ai.ProcessAlterEgo();
    for (int k = 0; k < 3; ++k) {
        KQ::ShipPart const* copy = own.GetPart(cells[k]).Get();
        ASSERT_TRUE(copy) << cells[k];
        EXPECT_NE(copy, pile[size_t(k)].Get());
        EXPECT_EQ(copy->type, pile[size_t(k)]->type);
        EXPECT_EQ(copy->rotation, k + 1);
        EXPECT_TRUE(copy->alterEgoCopy);
    }
    EXPECT_EQ(ai.points, 20 - 3 * table.scene->GetBuildPointsRules()->shipCost);
    EXPECT_FLOAT_EQ(ai.stepCountdown, 1100.0f);
    EXPECT_EQ(ai.intention, KQ::BuildingPaPAI::CheckPoints);
    ai.EndTurn();
    EXPECT_EQ(copiesLogged(), 3);

    // Nothing new on the person's ship: no copy, and it turns up tiles sooner.
    ai.stepCountdown = 0.0f;
    ai.ProcessAlterEgo();
    EXPECT_FLOAT_EQ(ai.stepCountdown, 100.0f);
    EXPECT_EQ(copiesLogged(), 3);
}

TEST_F(AlterEgoTest, ThePlanIsAskedForAgainUntilThePersonHasOneAndWithoutAPersonTheFirstIsTaken)
{
    Seat();
    KQ::AlterEgoBuildingPaPAI& ai = *mirror();
    auto chosen = [this] {
        table.Frames(1);
        return table.Logged(KQ::EVENT_SHIP_CHOSEN);
    };
    int const before = chosen();
    Ptr<KQ::Ship> const ship = person()->ship;
    person()->ship = nullptr;
    EXPECT_EQ(ai.ChoosePlanIndex(), 200);
    EXPECT_EQ(chosen(), before) << "nothing sent while the person has no ship";
    person()->ship = ship;
    EXPECT_EQ(ai.ChoosePlanIndex(), 0);
    EXPECT_EQ(chosen(), before + 1);
    session->SetThisPlayer(nullptr);
    EXPECT_EQ(ai.ChoosePlanIndex(), 0) << "nobody to copy: no waiting for ever";
    EXPECT_EQ(chosen(), before + 2);
}

TEST_F(AlterEgoTest, WithoutAPersonToCopyTheMirrorStillTakesAPlanAndEndsItsTurns)
{
    TurnTable::Setup how;
    how.computers = 2;
    how.opponent = "aiConfigs/alterEgo.ai";
    Load(how);
    int turnsEnded = 0;
    for (int i = 0; i < 3000 && turnsEnded < 4; ++i) {
        table.Frames(1);
        turnsEnded = table.Logged(KQ::EVENT_END_TURN);
    }
    for (KQ::Player const* p : KQ::ShipBuildSceneBase::SessionPlayers())
        EXPECT_TRUE(p->ship) << "every plan is settled";
    EXPECT_GE(turnsEnded, 4) << "the mirrors' turns go round";
}

// ---- Whole games ----

// A pass-and-play game whose face-down pile ran out while the easy opponent's searches found
// nothing: each search lowered its hopes by one point, and it searched for more than an hour
// of play (200,000 frames) before it built anything. The empty-pile rounds now end in the
// first tile that fits, and the building ends.
TEST_F(TurnAITest, AnOpponentWithTheFaceDownPileEmptyStillFinishesItsShip)
{
    TurnTable::Setup how;
    how.passAndPlay = true;
    s3eTimerSetUTC_internal(1798000136000);
    Load(how);
    ASSERT_TRUE(table.PlayToTheEnd(3 * kGameFrames));
    for (KQ::Player const* p : KQ::ShipBuildSceneBase::SessionPlayers())
        EXPECT_EQ(p->state, KQ::Player::FinishedBuilding);
}

// Opponents whose tuning asks for pauses of a minute each are held to pauses a game can
// afford: three of them still build whole ships in the frames an ordinary game takes.
TEST_F(TurnAITest, OpponentsWithMinuteLongPausesStillFinishTheGame)
{
    std::string tuning;
    for (const char* key : {"occupiedCardsDelay", "cardsLookingDelay", "startDelay", "checkingAdvCardsDelay",
                            "testedPartFitAfterExpectationDropDelay", "foundRevealedPartDelay",
                            "revealedDoNotFullfilDelay", "revealedDoNotFitDelay", "pickPartDelay", "revealPartDelay",
                            "placingRevealedPartDelay", "refuseRevealedPartDelay", "placePartDelay", "turnClockDelay"})
        tuning += std::string(key) + ": 60000\n";
    plant("slow/minute.aispeed", tuning);
    Load(TurnTable::Setup{});
    int slowed = 0;
    for (KQ::Player* p : KQ::ShipBuildSceneBase::SessionPlayers())
        if (p->buildingAI && p->buildingAI->GetSettings()) {
            ASSERT_TRUE(p->buildingAI->GetSettings()->LoadDelays("slow/minute.aispeed"));
            ++slowed;
        }
    ASSERT_EQ(slowed, 3);
    ASSERT_TRUE(table.PlayToTheEnd(kGameFrames));
    for (KQ::Player const* p : KQ::ShipBuildSceneBase::SessionPlayers())
        EXPECT_EQ(p->state, KQ::Player::FinishedBuilding);
}

// Three computer players build without a screen from one seed, on one device and passing it
// round: whole ships that obey the connector rule, every finish token laid; the same seed
// plays the same game again, and the replay of its log gives the same ships, tiles and
// finish order.
TEST_F(TurnAITest, ThreeComputerPlayersBuildTheSameGameTwiceAndItsReplayIsEqual)
{
    TurnTable::Setup how;
    auto play = [this, &how](std::vector<std::string>& moves, std::vector<std::string>& outcome,
                             std::vector<Ptr<Kiln::BaseEvent>>& log, uint32_t& seed) {
        Load(how);
        seed = table.seed;
        ASSERT_TRUE(table.PlayToTheEnd(kGameFrames));
        std::vector<int32_t> numbers;
        for (KQ::Player const* p : KQ::ShipBuildSceneBase::SessionPlayers()) {
            ASSERT_TRUE(p->ship);
            EXPECT_EQ(p->state, KQ::Player::FinishedBuilding);
            EXPECT_GT(p->ship->getPartsCount(), 12) << "a whole ship before it finishes";
            EXPECT_TRUE(ShipObeysConnectorRule(*p->ship));
            EXPECT_TRUE(p->ship->linkedParts.empty());
            numbers.push_back(p->orderToken);
        }
        std::sort(numbers.begin(), numbers.end());
        EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 3}));
        EXPECT_GT(table.Logged(KQ::EVENT_FLIP_PART), 20) << "tiles turned up";
        EXPECT_GT(table.Logged(KQ::EVENT_END_TURN), 20) << "turns ended";
        moves = table.Moves();
        outcome = table.Outcome();
        log = table.Log();
    };
    // The clock runs with the frames only, from a whole second, as a game without a screen
    // runs it; the game seeds itself from it.
    FakeClock::advancePerReadUs = 0;
    uint64_t epochUs = (FakeClock::nowUs / 1000000 + 1) * 1000000;
    for (bool const passAndPlay : {false, true}) {
        SCOPED_TRACE(passAndPlay ? "passing the device" : "on one device");
        how.passAndPlay = passAndPlay;
        std::vector<std::string> moves, outcome, movesAgain, outcomeAgain;
        std::vector<Ptr<Kiln::BaseEvent>> log, logAgain;
        uint32_t seed = 0, seedAgain = 0;
        FakeClock::nowUs = epochUs;
        play(moves, outcome, log, seed);
        // The seed is the low 32 bits of the UTC milliseconds: 2^32 ms on, the clock gives
        // the same seed again (in steps the platform clock follows).
        for (uint64_t quarter = 1; quarter <= 4; ++quarter) {
            FakeClock::nowUs = epochUs + quarter * (uint64_t(1) << 30) * 1000;
            (void)s3eTimerGetUTC();
        }
        play(movesAgain, outcomeAgain, logAgain, seedAgain);
        EXPECT_EQ(seedAgain, seed);
        EXPECT_EQ(movesAgain, moves);
        EXPECT_EQ(outcomeAgain, outcome);

        table.Replay(*game, log, seed);
        session = table.session;
        EXPECT_EQ(session->GetNotSentEventsNum(), 0);
        EXPECT_TRUE(table.Finished());
        EXPECT_EQ(table.Outcome(), outcome);
        epochUs = FakeClock::nowUs / 1000000 * 1000000 + 7000000;
    }
}

}  // namespace
