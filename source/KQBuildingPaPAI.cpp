#include "KQBuildingPaPAI.h"

#include "KQAISettings.h"
#include "KQAdventureCardManager.h"
#include "KQAdventureCardPile.h"
#include "KQBuildEvents.h"
#include "KQBuildPointsBelt.h"
#include "KQBuildPointsRules.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHeap.h"
#include "KQOrdinalToken.h"
#include "KQOrdinalTokensPile.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipBuildSceneTurn.h"
#include "KQShipMiniature.h"
#include "KQShipPart.h"
#include "KQShipPartType.h"
#include "KQShipPartsBelt.h"

#include "TEV/TEVRegistrationPause.h"

#include "IwDebug.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace KQ {

namespace {

// The ship values of turns weigh the cover of the front above the back's, and the strength
// against enemies less than the race does.
constexpr BuildingAI::StrengthWeights kTurnStrength{1.1f, 1.0f, 10.5f};

// Waiting longer than this for its own events, the AI trusts they were refused.
constexpr float kPendingEventsPatienceMs = 5000.0f;
// Belt tiles still face down after this many looks are left out of the search.
constexpr int kFaceUpWaits = 20;

bool sessionLoading()
{
    GameSession const* session = GetZUDezeSession();
    return session && session->IsLoading();
}

int32_t partsBeltTypeCount(ShipBuildSceneTurn* scene, ShipPartType* type)
{
    int32_t n = 0;
    for (ShipPartsBelt* belt : {scene->newBelt.Get(), scene->ordinalBelt.Get(), scene->playersBelt.Get()})
        if (belt)
            n += belt->GetTypesCnt(type);
    return n;
}

}  // namespace

BuildingPaPAI::TestedPart::~TestedPart() = default;

// ---- Life cycle ----

BuildingPaPAI::BuildingPaPAI(Kiln::RefCountedPtr<Player> player, Ptr<AISettings> settings, unsigned seed)
    : BuildingAI(std::move(player), std::move(settings), seed)
{
    Init();
}

BuildingPaPAI::~BuildingPaPAI()
{
    UndoChain();
}

void BuildingPaPAI::Init()
{
    PrepareFlightNeeds();
    AISettings const* tuning = GetSettings();
    slotsLimited = false;
    stepCountdown = float((tuning ? tuning->startDelay : 0) + (int32_t(Draw() * 1000.0f) - 500));
    intention = StartPlacingCycle;
    expectedImprovement = tuning ? tuning->expectedImprovementInit : 0;
    optimism = 1.0f;
    FillPartTypes(kTurnBasedPartTypes);
    myTurn = false;
    ApplyMissionRules();
}

void BuildingPaPAI::SetShip(Kiln::RefCountedPtr<Ship> value)
{
    // A search on the ship it leaves ends there.
    UndoChain();
    BuildingAI::SetShip(std::move(value));
}

void BuildingPaPAI::StartTurn()
{
    myTurn = true;
    stepCountdown = 0.0f;
    emptyPileSearches = 0;
    // What the scene had not applied by the end of the last turn it will not apply now.
    pendingEvents = 0;
    pendingWaitMs = 0.0f;
    faceUpWaits = 0;
}

void BuildingPaPAI::EndTurn()
{
    bool const searching = intention == CheckRevealedParts || intention == CheckNextLevel ||
                           intention == CheckAllPartsInsideLevel || intention == PlaceThePart;
    UndoChain();
    myTurn = false;
    if (searching) {
        // The search was for this turn's points and belts: the next turn starts afresh.
        levels.clear();
        bestTestedPart = nullptr;
        intention = StartPlacingCycle;
    }
}

void BuildingPaPAI::EventApplied()
{
    if (pendingEvents > 0)
        --pendingEvents;
}

void BuildingPaPAI::RefreshScene()
{
    scene = dynamic_cast<ShipBuildSceneTurn*>(ShipBuildSceneBase::GetCurrent());
    rules = scene ? scene->GetBuildPointsRules() : nullptr;
    pointsBelt = scene ? scene->GetBuildPointsBelt() : nullptr;
    Player* const own = GetPlayer();
    // A ship made by a path that did not hand it over is taken up here.
    if (own && own->ship && GetShip() != own->ship.Get())
        SetShip(own->ship);
}

void BuildingPaPAI::Process(float dtMs)
{
    RefreshScene();
    stepCountdown -= dtMs;
    if (!myTurn || stepCountdown > 0.0f || sessionLoading())
        return;
    RunSteps(true);
}

void BuildingPaPAI::RunSteps(bool waitForEvents)
{
    if (!scene || !rules || !GetShip() || !GetPlayer())
        return;
    int64_t const ratedBefore = ratings;
    for (int steps = 0; stepCountdown <= 0.0f && steps < kMaxStepsPerFrame; ++steps) {
        if (!myTurn)
            return;
        if (intention != Finished && !ConfirmPart()) {
            stepCountdown += 50.0f;
            GetPlayer()->ClearHand();
        } else if (waitForEvents && pendingEvents > 0) {
            stepCountdown += 50.0f;
            pendingWaitMs += 50.0f;
            if (pendingWaitMs > kPendingEventsPatienceMs) {
                S3E_TRACE("GAME", "Opponent %d: %d of its events were never applied; it plays on",
                          int(GetPlayer()->GetID().value), int(pendingEvents));
                pendingEvents = 0;
            }
        } else if (intention == Finished) {
            stepCountdown += 500.0f;
        } else {
            pendingWaitMs = 0.0f;
            // The search's steps cost work, not time: they do not count as steps, and the
            // frame ends once it has rated its share of placements.
            bool const search = intention == CheckAllPartsInsideLevel || intention == CheckNextLevel;
            SwitchIntention();
            if (search) {
                if (ratings - ratedBefore >= kRatingsPerFrame)
                    return;
                --steps;
            }
        }
    }
}

void BuildingPaPAI::SwitchIntention()
{
    switch (intention) {
    case StartPlacingCycle:
        ProcessStartPlacingCycle();
        break;
    case CheckPoints:
        ProcessCheckPoints();
        break;
    case CheckRevealedParts:
        ProcessCheckRevealedParts();
        break;
    case RevealPart:
        ProcessRevealPart();
        break;
    case PlaceThePart:
        ProcessPlaceThePart();
        break;
    case CheckAdvCards:
        ProcessCheckAdvCards();
        break;
    case RevealAdvCards:
        ProcessRevealAdvCards();
        break;
    case DropAdvCards:
        ProcessDropAdvCards();
        break;
    case CheckNextLevel:
        ProcessCheckNextLevel();
        break;
    case CheckAllPartsInsideLevel:
        ProcessCheckAllPartsInsideLevel();
        break;
    case EndOfTurn:
        ProcessEndTurn();
        break;
    default:
        stepCountdown += 500.0f;
        break;
    }
}

void BuildingPaPAI::SetFinished()
{
    intention = Finished;
    AISettings const* tuning = GetSettings();
    stepCountdown += float((tuning ? tuning->turnClockDelay : 0) + int32_t(Draw() * 1600.0f) - 800);
}

// ---- Points and rules ----

int32_t BuildingPaPAI::DropCost() const
{
    return rules ? rules->shipCost : 0;
}

int32_t BuildingPaPAI::RevealCost() const
{
    return rules ? rules->revealCost : 0;
}

int32_t BuildingPaPAI::PointsToStore() const
{
    return rules ? rules->pointsToStore : 0;
}

bool BuildingPaPAI::FinalPhase() const
{
    return rules && rules->finalCountdownStarted;
}

bool BuildingPaPAI::LastTurn() const
{
    return FinalPhase() && rules->finalTurnsLeft <= 0;
}

int32_t BuildingPaPAI::TurnPoints() const
{
    Player const* own = GetPlayer();
    if (own && own->IsThisPlayer() && pointsBelt)
        return pointsBelt->GetAvailablePoints();
    return scene ? scene->trackedPoints : 0;
}

int32_t BuildingPaPAI::GetAffordablePartsCnt() const
{
    int32_t const cost = DropCost();
    // A free drop would pay for tiles without end: the reachable cells bound it.
    if (cost <= 0)
        return GetAvailableSlotsCnt();
    if (LastTurn())
        return int32_t(std::floor(float(points) / float(cost)));
    return int32_t(std::ceil(float(points - PointsToStore()) / float(cost)));
}

bool BuildingPaPAI::storeBuysEngine()
{
    // A ship without an engine pays for an engine that fits now from its store: the store is
    // worth less than leaving at the first open space with nothing.
    if (points < DropCost() || !WantsFirstEngine())
        return false;
    EvaluateShipSlotsAccessibility();
    for (Ptr<ShipPart> const& part : beltParts) {
        if (!GivesEnginePower(part.Get()) || !part->faceUp)
            continue;
        bool fits = false;
        forEachSlot([&](ShipSlot& slot) {
            for (int32_t r = 0; r < 4 && !fits; ++r)
                fits = !partOn(&slot) && slot.buildDistance == 1 && CanBePlaced(part.Get(), &slot, r) &&
                       GivesEnginePowerAt(part.Get(), &slot, r);
        });
        if (fits)
            return true;
    }
    return false;
}

void BuildingPaPAI::DropExpectations(int32_t x)
{
    expectedImprovement -= std::abs(x) / 5;
}

int32_t BuildingPaPAI::GetAvailableSlotsCnt() const
{
    int32_t n = 0;
    forEachSlot([&n](ShipSlot& slot) { n += slot.buildDistance > 0 ? 1 : 0; });
    return n;
}

// ---- The steps ----

void BuildingPaPAI::ProcessStartPlacingCycle()
{
    points = TurnPoints();
    Player* const own = GetPlayer();
    if (own->state == Player::BuildingStopped) {
        FinishBuilding();
        return;
    }
    EvaluateShipSlotsAccessibility();
    if (GetAvailableSlotsCnt() == 0) {
        FinishBuilding();
        return;
    }
    beltParts.clear();
    for (ShipPartsBelt* belt : {scene->newBelt.Get(), scene->playersBelt.Get(), scene->ordinalBelt.Get()})
        if (belt)
            for (Ptr<ShipPart> const& part : belt->GetParts())
                beltParts.push_back(part);
    AISettings const* tuning = GetSettings();
    if (FinalPhase() && points >= DropCost()) {
        // No adventure piles in the final phase.
        intention = CheckPoints;
        stepCountdown += 100.0f;
    } else if (points > PointsToStore()) {
        intention = CheckAdvCards;
        stepCountdown += float((tuning ? tuning->checkingAdvCardsDelay : 0) + 1000);
    } else {
        intention = EndOfTurn;
        stepCountdown += 700.0f;
    }
}

void BuildingPaPAI::ProcessCheckAdvCards()
{
    currentPile = nullptr;
    intention = CheckPoints;
    Ship const* own = GetShip();
    ShipPlan const* shipPlan = own ? own->plan.Get() : nullptr;
    AISettings const* tuning = GetSettings();
    if (!own->firstPartFixed || !shipPlan || points < rules->GetAdvCardsRevealCost(int32_t(shipPlan->type)))
        return;
    if ((tuning ? tuning->wantsRevealAdvCards : 0.0f) * optimism < float(int32_t(Draw() * 135.0f)))
        return;
    GameSession* session = GetZUDezeSession();
    TEV::Component const* root = scene->GetRoot();
    if (!session || !root)
        return;
    for (Ptr<AdventureCardPile> const& pile : session->adventureCardManager.piles)
        if (pile && !pile->GetOwner() && pile->GetParent() == root && !GetSeenPiles().count(pile->pileIndex)) {
            currentPile = pile;
            intention = RevealAdvCards;
            return;
        }
}

void BuildingPaPAI::ProcessRevealAdvCards()
{
    Player* const own = GetPlayer();
    Game* game = GetZUDeze();
    if (!currentPile || !game) {
        intention = CheckPoints;
        return;
    }
    // The event takes the pile, charges the look and shows the cards to the estimate.
    Ptr<EventTakeAdventureCardPile> event = new EventTakeAdventureCardPile;
    event->SetComponentID(currentPile->GetComponentID());
    event->playerId = own->GetID();
    game->SendEvent(Ptr<Kiln::BaseEvent>(event.Get()), own->GetID());
    ShipPlan const* shipPlan = GetShip()->plan.Get();
    points -= rules->GetAdvCardsRevealCost(shipPlan ? int32_t(shipPlan->type) : 0);
    ++pendingEvents;
    stepCountdown += 1000.0f;
    intention = DropAdvCards;
}

void BuildingPaPAI::ProcessDropAdvCards()
{
    GetPlayer()->DropAdventurePile(currentPile);
    if (currentPile && !GetSeenPiles().count(currentPile->pileIndex))
        AdvPileSeen(currentPile.Get());
    stepCountdown += 800.0f;
    intention = CheckAdvCards;
}

void BuildingPaPAI::ProcessCheckPoints()
{
    Player* const own = GetPlayer();
    EvaluateShipSlotsAccessibility();
    int32_t const reachable = GetAvailableSlotsCnt();
    if (own->state == Player::BuildingStopped || reachable == 0) {
        FinishBuilding();
        return;
    }
    if (scene->heap && scene->heap->CountParts() == 0 && expectedImprovement < -400) {
        BuildFirstPossible();
        return;
    }
    AISettings const* tuning = GetSettings();
    int32_t const drop = tuning ? tuning->dropImprovementConst : 0;
    if (FinalPhase())
        DropExpectations(drop * (4 - rules->finalTurnsLeft) * 3);
    int32_t n = GetAffordablePartsCnt();
    if (n >= reachable) {
        n = reachable;
        DropExpectations(drop * 12);
    }
    if (LastTurn())
        expectedImprovement = -300;
    // A ship without an engine searches for the belt's engine before it turns up more tiles:
    // another player may take it meanwhile.
    bool const engineWaits =
        WantsFirstEngine() && std::any_of(beltParts.begin(), beltParts.end(), [this](const Ptr<ShipPart>& part) {
            return GivesEnginePower(part.Get()) && part->faceUp;
        });
    if (n <= 0 && storeBuysEngine())
        n = 1;
    if (n <= 0) {
        if (points <= PointsToStore()) {
            intention = EndOfTurn;
            stepCountdown += 700.0f;
        } else {
            intention = RevealPart;
            stepCountdown += 10.0f;
        }
        return;
    }
    stepCountdown += 10.0f;
    if (!engineWaits &&
        (n > int32_t(beltParts.size()) || (tuning ? tuning->stupidity : 0.0f) > float(int32_t(Draw() * 400.0f))))
        intention = RevealPart;
    else
        intention = CheckRevealedParts;
}

void BuildingPaPAI::ProcessRevealPart()
{
    AISettings const* tuning = GetSettings();
    int32_t const init = tuning ? tuning->expectedImprovementInit : 0;
    Heap* const heap = scene->heap.Get();
    std::vector<Ptr<ShipPart>> const pile = heap ? heap->GetParts() : std::vector<Ptr<ShipPart>>();
    if (pile.empty()) {
        // No new tile comes to the belts while the pile is empty: each search sees the same
        // tiles with hopes a fifth of "expectedImprovementInit" lower, a point or two for a
        // modest value, and the turn would last half an hour. After a few dozen such rounds
        // the hopes fall to the last resort's at once.
        if (++emptyPileSearches > kEmptyPileSearches)
            expectedImprovement = std::min(expectedImprovement, kLastResortBelow - 1);
        if (expectedImprovement < kLastResortBelow) {
            BuildFirstPossible();
            return;
        }
        DropExpectations(init);
        stepCountdown += 10.0f;
        intention = CheckRevealedParts;
        return;
    }
    Ptr<ShipPart> const tile = pile.front();
    if (!tile || points < RevealCost() || !scene->newBelt) {
        stepCountdown += 100.0f;
        intention = CheckPoints;
        return;
    }
    Player* const own = GetPlayer();
    Ptr<Player> const self(own);
    // The pick and the move to the belt tell nobody; the flip's event tells everybody.
    tile->sendEvents = false;
    tile->PickPart(self);
    if (own->IsThisPlayer())
        rules->HandlePickPartRules(tile.Get());
    tile->sendEvents = true;
    tile->FlipPart(self);
    tile->sendEvents = false;
    tile->BeginAnimation();
    scene->newBelt->AddShipPart(tile.Get(), 0.0f, false, false, false);
    tile->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
    tile->sendEvents = true;
    points -= RevealCost();
    ++pendingEvents;
    DropExpectations(tuning ? tuning->dropImprovementConst : 0);
    beltParts.push_back(tile);
    intention = CheckPoints;
    stepCountdown += 500.0f;
}

void BuildingPaPAI::SetPartsToCheck()
{
    partsToCheck = beltParts;
    for (size_t i = 1; i < partsToCheck.size(); ++i)
        std::swap(partsToCheck[i], partsToCheck[size_t(Kiln::Random::ToIndex(Draw(), int(i + 1)))]);
    // A ship without an engine tries the belt's engines first, so that the cut below and the
    // level limits never leave them out.
    firstEngineWanted = WantsFirstEngine();
    if (firstEngineWanted)
        std::stable_partition(partsToCheck.begin(), partsToCheck.end(),
                              [this](const Ptr<ShipPart>& part) { return GivesEnginePower(part.Get()); });
    if (partsToCheck.size() > kMaxPartsToCheck)
        partsToCheck.resize(kMaxPartsToCheck);
}

void BuildingPaPAI::ProcessCheckRevealedParts()
{
    bool const waiting = std::any_of(beltParts.begin(), beltParts.end(),
                                     [](const Ptr<ShipPart>& part) { return part && !part->faceUp; });
    if (waiting && ++faceUpWaits <= kFaceUpWaits) {
        stepCountdown += 100.0f;
        return;
    }
    if (waiting) {
        S3E_TRACE("GAME", "Opponent %d: belt tiles still face down are left out", int(GetPlayer()->GetID().value));
        beltParts.erase(std::remove_if(beltParts.begin(), beltParts.end(),
                                       [](const Ptr<ShipPart>& part) { return !part || !part->faceUp; }),
                        beltParts.end());
    }
    faceUpWaits = 0;
    AISettings const* tuning = GetSettings();
    searchDepth = GetAffordablePartsCnt();
    int32_t const reachable = GetAvailableSlotsCnt();
    if (searchDepth > reachable) {
        searchDepth = reachable;
        slotsLimited = true;
    }
    if (slotsLimited)
        DropExpectations(tuning ? tuning->expectedImprovementInit : 0);
    if (searchDepth < 1 && storeBuysEngine())
        searchDepth = 1;
    if (searchDepth < 1) {
        intention = CheckPoints;
        stepCountdown += 30.0f;
        return;
    }
    SetPartsToCheck();
    levels.clear();
    UndoChain();
    bestTestedPart = nullptr;
    baseValue = EvaluateShip();
    // The first level is tested tile by tile like the others, one tile a step.
    levels.emplace_back();
    levelFits = false;
    currentLevel = 0;
    candidateIndex = 0;
    parentIndex = 0;
    intention = CheckAllPartsInsideLevel;
    stepCountdown += 30.0f;
}

void BuildingPaPAI::UndoChain()
{
    if (appliedChain.empty() && !chainShip)
        return;
    // Linked tiles never left their belts: nothing moves back, nothing is paid back, and
    // nothing of the scene is touched (it may be gone when a released opponent undoes).
    if (chainShip)
        chainShip->linkedParts.clear();
    for (size_t i = 0; i < appliedChain.size(); ++i)
        if (TestedPart* tested = appliedChain[i].Get(); tested && tested->part) {
            if (i < savedRotations.size())
                tested->part->rotation = savedRotations[i];
            tested->part->sendEvents = true;
            // The fit caches around the cell knew the tile.
            if (chainShip)
                ClearSlotsHowFitsBuffer(tested->slot.Get());
        }
    appliedChain.clear();
    savedRotations.clear();
    chainShip = nullptr;
}

void BuildingPaPAI::applyChain(const Ptr<TestedPart>& last)
{
    Ship* const own = GetShip();
    for (Ptr<TestedPart> t = last; t; t = t->parent)
        appliedChain.push_back(t);
    if (!own)
        return;
    chainShip = own;
    savedRotations.assign(appliedChain.size(), 0);
    // From the first placement of the sequence to the newest.
    for (size_t k = appliedChain.size(); k-- > 0;) {
        TestedPart& tested = *appliedChain[k];
        savedRotations[k] = tested.part->rotation;
        tested.part->rotation = tested.rotation;
        tested.part->sendEvents = false;
        own->linkedParts.emplace_back(tested.slot, tested.part);
        ClearSlotsHowFitsBuffer(tested.slot.Get());
    }
    EvaluateShipSlotsAccessibility();
}

void BuildingPaPAI::ProcessCheckNextLevel()
{
    UndoChain();
    AISettings const* tuning = GetSettings();
    Heap const* heap = scene->heap.Get();
    auto dropForNothing = [&] {
        bool const pileLeft = heap && heap->CountParts() != 0;
        DropExpectations(tuning ? (pileLeft ? tuning->dropImprovementConst : tuning->expectedImprovementInit) : 0);
        intention = RevealPart;
        stepCountdown += 30.0f;
    };
    if (currentLevel < searchDepth) {
        if (parentIndex == 0) {
            levels.emplace_back();
            levelFits = false;
        }
        Level& level = levels[size_t(currentLevel)];
        Level const& parents = levels[size_t(currentLevel - 1)];
        if (parentIndex < int32_t(parents.size())) {
            Ptr<TestedPart> const parent = parents[size_t(parentIndex)];
            ++parentIndex;
            if (int32_t(level.size()) < testedPerLevelLimit) {
                candidateIndex = 0;
                applyChain(parent);
                intention = CheckAllPartsInsideLevel;
            } else {
                parentIndex = int32_t(parents.size());
                intention = CheckNextLevel;
            }
            return;
        }
        if (level.empty()) {
            // No longer sequence, but a shorter one brings the first engine: it is placed now,
            // before another player takes the engine.
            if (Ptr<TestedPart> const engine = engineSequence()) {
                bestTestedPart = engine;
                stepCountdown += 50.0f;
                intention = PlaceThePart;
                return;
            }
            // Nothing can be added at this depth. When no tile even fits after any of the
            // parents and the face-down pile is empty, lower hopes bring no new tile: the
            // next rounds would try every parent with every tile again, thousands of frames
            // each, for the rest of the game. The hopes fall to the last resort's at once,
            // which places what still fits tile by tile.
            if (!parents.empty() && !levelFits && heap && heap->CountParts() == 0)
                expectedImprovement = std::min(expectedImprovement, kLastResortBelow - 1);
            dropForNothing();
            return;
        }
        ++currentLevel;
        if (currentLevel < searchDepth) {
            candidateIndex = 0;
            parentIndex = 0;
            intention = CheckNextLevel;
            return;
        }
    }
    Level const& last = levels.empty() ? Level() : levels.back();
    bool const complete = searchDepth >= 1 && int32_t(levels.size()) >= searchDepth && !last.empty();
    Ptr<TestedPart> best = complete ? bestSequence(last) : nullptr;
    // A longer sequence without the first engine loses to a shorter one with it: the engine's
    // children may all fall short of the hopes or be cut by the level limit.
    if (firstEngineWanted && !(best && bringsEngine(best)))
        if (Ptr<TestedPart> const engine = engineSequence())
            best = engine;
    if (!best) {
        dropForNothing();
        return;
    }
    bestTestedPart = best;
    stepCountdown += 50.0f;
    intention = PlaceThePart;
}

Ptr<BuildingPaPAI::TestedPart> BuildingPaPAI::engineSequence() const
{
    if (!firstEngineWanted)
        return nullptr;
    for (size_t i = levels.size(); i-- > 0;)
        if (std::any_of(levels[i].begin(), levels[i].end(),
                        [this](const Ptr<TestedPart>& t) { return bringsEngine(t); }))
            return bestSequence(levels[i]);
    return nullptr;
}

bool BuildingPaPAI::bringsEngine(const Ptr<TestedPart>& last) const
{
    for (TestedPart const* t = last.Get(); t; t = t->parent.Get())
        if (GivesEnginePower(t->part.Get()))
            return true;
    return false;
}

Ptr<BuildingPaPAI::TestedPart> BuildingPaPAI::bestSequence(const Level& level) const
{
    // The earliest of equal best values; a ship without an engine takes the best sequence
    // that brings one, if any does.
    bool const engineFound =
        firstEngineWanted &&
        std::any_of(level.begin(), level.end(), [this](const Ptr<TestedPart>& t) { return bringsEngine(t); });
    Ptr<TestedPart> best;
    for (Ptr<TestedPart> const& tested : level)
        if ((!engineFound || bringsEngine(tested)) && (!best || tested->value > best->value))
            best = tested;
    return best;
}

void BuildingPaPAI::ProcessCheckAllPartsInsideLevel()
{
    Level& level = levels[size_t(currentLevel)];
    if (candidateIndex >= int32_t(partsToCheck.size())) {
        candidateIndex = 0;
        intention = CheckNextLevel;
        if (currentLevel == 0) {
            // The first level is complete: the next levels build on its placements.
            currentLevel = 1;
            parentIndex = 0;
        }
        return;
    }
    if (currentLevel > 0 && int32_t(level.size()) >= testedPerLevelLimit) {
        parentIndex = int32_t(levels[size_t(currentLevel - 1)].size());
        candidateIndex = int32_t(partsToCheck.size());
        intention = CheckNextLevel;
        return;
    }
    Ptr<ShipPart> const tile = partsToCheck[size_t(candidateIndex)];
    bool const inChain = std::any_of(appliedChain.begin(), appliedChain.end(),
                                     [&tile](const Ptr<TestedPart>& tested) { return tested->part == tile; });
    if (!inChain)
        TestPart(currentLevel == 0 ? baseValue : 0, tile, appliedChain, level);
    ++candidateIndex;
    intention = CheckAllPartsInsideLevel;
}

void BuildingPaPAI::TestPart(int32_t base, const Ptr<ShipPart>& part, const Level& chain, Level& output)
{
    ShipPartType const* type = part ? part->type.Get() : nullptr;
    if (!type)
        return;
    if (type->IsArtifactType() &&
        !((type->name == "artifactI" && singleWanted) || (type->name == "artifactX" && doubleWanted)))
        return;
    if (!KeepsEnginePower(part.Get()))
        return;
    int32_t const previous = chain.empty() ? base : chain.back()->shipValue;
    // Without an engine the ship leaves at the first open space with nothing, however well
    // built: its first engine is good enough whatever the hopes, and until one is in the
    // sequence the last cells an engine could take are kept for it.
    bool const engineless =
        firstEngineWanted && std::none_of(chain.begin(), chain.end(),
                                          [this](const Ptr<TestedPart>& t) { return GivesEnginePower(t->part.Get()); });
    bool const firstEngine = engineless && GivesEnginePower(part.Get());
    bool const keepEngineCells = engineless && !firstEngine;
    std::vector<ShipSlot*> cells;
    forEachSlot([this, &cells](ShipSlot& slot) {
        if (!partOn(&slot) && slot.buildDistance == 1)
            cells.push_back(&slot);
    });
    int32_t const engineCellsKept = keepEngineCells ? std::min(1, EngineCellsLeftWith(nullptr, nullptr, 0)) : 0;
    AISettings const* tuning = GetSettings();
    int32_t const k = tuning ? int32_t(tuning->stupidityFactor * tuning->stupidity) : 0;
    int32_t const drop = tuning ? tuning->dropImprovementConst : 0;
    int32_t const init = tuning ? tuning->expectedImprovementInit : 0;
    float const n = float(chain.size());
    float const threshold = std::min(n * float(drop) / 5.0f + float(expectedImprovement), float(init));
    int const rotations = type->freeBackRule ? 1 : 4;
    bool const turnsAlike = turnSeenOnlyByConnectors(part.Get());
    // The trials move only this tile.
    struct StandStill {
        explicit StandStill(BuildingPaPAI& ai) : ai(ai) { ai.TilesStandStill(true); }
        ~StandStill() { ai.TilesStandStill(false); }
        BuildingPaPAI& ai;
    } const standStill(*this);
    // The first move rated walks the ship again after it; the marks of that walk are put
    // back after the others instead of walking again.
    SlotMarks standing;
    for (ShipSlot* cell : cells) {
        // The turns rated on this cell, by the connectors they show: a turn that shows the
        // same ones as a turn rated before leaves the ship as that one did.
        struct RatedTurn {
            uint8_t connectors[4];
            int32_t shipValue;
        };
        RatedTurn rated[4];
        int ratedCount = 0;
        bool fits[4];
        CanBePlacedTurns(part.Get(), cell, rotations, fits);
        for (int32_t r = 0; r < rotations; ++r) {
            if (!fits[r])
                continue;
            levelFits = true;
            if (keepEngineCells && EngineCellsLeftWith(part.Get(), cell, r) < engineCellsKept)
                continue;
            if (!KeepsEnginePowerAt(part.Get(), cell, r))
                continue;
            if (!trialShared) {
                countPresent();
                sharedFewestSlots = CalcLessAvailableSlots();
                sharedOwnSlots = GetShip()->GetAvailableSlotsCnt();
                trialShared = true;
            }
            RatedTurn turn{};
            for (int d = 0; d < 4; ++d)
                turn.connectors[d] = part->getConnectorInDirRotated(d, r);
            RatedTurn const* const same =
                turnsAlike ? std::find_if(rated, rated + ratedCount,
                                          [&turn](const RatedTurn& t) {
                                              return std::equal(t.connectors, t.connectors + 4, turn.connectors);
                                          })
                           : rated + ratedCount;
            int32_t shipValue = 0;
            if (same != rated + ratedCount) {
                shipValue = same->shipValue;
            } else {
                shipValue = EvaluateShipWithPart(part, Ptr<ShipSlot>(cell), r, standing);
                ++ratings;
                turn.shipValue = shipValue;
                rated[ratedCount++] = turn;
            }
            if (standing.empty())
                standing = SaveSlotMarks();
            int32_t a = 0, b = 0;
            if (k != 0) {
                a = int32_t(Draw() * float(k));
                b = int32_t(Draw() * float(k));
            }
            int32_t const noisy = a + shipValue - b;
            int32_t improvement = noisy - previous;
            int32_t value = chain.empty() ? improvement : chain.front()->value + improvement;
            if (firstEngine && GivesEnginePowerAt(part.Get(), cell, r)) {
                improvement = std::max(improvement, int32_t(std::ceil(threshold)));
                value = std::max(value, int32_t(std::ceil(threshold * (n + 1.0f))));
            }
            if (!(float(improvement) > threshold - std::abs(threshold / 3.0f) &&
                  float(value) / (n + 1.0f) >= threshold))
                continue;
            Ptr<TestedPart> tested = new TestedPart;
            tested->parent = chain.empty() ? nullptr : chain.front();
            tested->part = part;
            tested->slot = cell;
            tested->rotation = r;
            tested->value = value;
            tested->shipValue = noisy;
            output.push_back(tested);
        }
    }
    trialShared = false;
}

bool BuildingPaPAI::turnSeenOnlyByConnectors(ShipPart* part) const
{
    ShipPartType const* const type = part ? part->type.Get() : nullptr;
    // The artifacts' cells are chosen again around a rated move; the build rules block the
    // cell the tile faces.
    if (!type || type->IsArtifactType() || type->freeFrontRule || type->freeRightRule || type->freeBackRule ||
        singleWanted || doubleWanted)
        return false;
    // Barrels and shields are rated by where they face.
    auto const facing = [](const ShipPartType* rated) {
        switch (rated ? TraitsOf(rated->name).kind : TypeKind::Other) {
        case TypeKind::Gun:
        case TypeKind::GunDouble:
        case TypeKind::GunBidirect:
        case TypeKind::GunEngine:
        case TypeKind::Shield:
        case TypeKind::Catapult:
            return true;
        default:
            return false;
        }
    };
    return !facing(type) && !facing(part->getType(false));
}

void BuildingPaPAI::ProcessPlaceThePart()
{
    AISettings const* tuning = GetSettings();
    expectedImprovement = tuning ? tuning->expectedImprovementInit : 0;
    emptyPileSearches = 0;
    std::vector<Ptr<TestedPart>> sequence;
    for (Ptr<TestedPart> t = bestTestedPart; t; t = t->parent)
        sequence.push_back(t);
    std::reverse(sequence.begin(), sequence.end());
    bestTestedPart = nullptr;
    levels.clear();
    for (Ptr<TestedPart> const& tested : sequence)
        PlacePart(tested);
    intention = CheckPoints;
}

Ptr<ShipPart> BuildingPaPAI::FlyToMiniature(ShipPart* tile, Player* player)
{
    if (!tile || !player || !player->hand || !player->shipMiniature || sessionLoading())
        return nullptr;
    // Looks only: the copy takes no component id.
    TEV::RegistrationPause const noIds;
    Ptr<ShipPart> copy = tile->CreatePartFromPart();
    if (!copy)
        return nullptr;
    copy->sendEvents = false;
    copy->state = ShipPart::InHand;
    CIwFVec2 const at = player->hand->GetModelPos2(Ptr<TEV::Component>(tile));
    player->hand->Add(Ptr<TEV::Component>(copy.Get()), at.x, at.y);
    ShipMiniature const& miniature = *player->shipMiniature;
    copy->BeginAnimation();
    copy->SetPosition(miniature.GetX() + miniature.GetWidth(), miniature.GetY() + 64.0f);
    copy->SetScaleXY(0.3f, 0.3f);
    copy->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
    copy->SetAnimationAutoRemoveCallback();
    return copy;
}

void BuildingPaPAI::PlacePart(const Ptr<TestedPart>& tested)
{
    Ship* const own = GetShip();
    Player* const player = GetPlayer();
    if (!tested || !tested->part || !tested->slot || !own)
        return;
    Ptr<ShipPart> const tile = tested->part;
    ShipSlot* const cell = tested->slot.Get();
    Ptr<Player> const self(player);
    own->FillValidSlotIndicesForPart(tile, false);
    ClearSlotsHowFitsBufferByRules(cell, tile.Get());
    ClearSlotsHowFitsBuffer(cell);
    // Tiles placed in a turn travel in the end-of-turn event: the pick and the drop send
    // nothing of their own.
    tile->sendEvents = false;
    bool const onScreen = own->IsVisible();
    if (!onScreen)
        FlyToMiniature(tile.Get(), player);
    else if (own->GetScaleX() > 0.0f)
        tile->SetScaleXY(1.0f / own->GetScaleX(), 1.0f / own->GetScaleX());
    tile->PickPart(self);
    tile->setPartRotation(tested->rotation);
    bool const dropped = tile->DropPartOnShipSlot(tested->rotation, tested->slot, self);
    if (onScreen) {
        tile->BeginAnimation();
        tile->SetScaleXY(1.0f, 1.0f);
        tile->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
    }
    tile->sendEvents = true;
    if (!dropped) {
        S3E_TRACE("GAME", "Opponent %d: its tile does not go into cell %d", int(player->GetID().value),
                  int(cell->index));
        if (player->GetPartInHand() == tile.Get() && scene->newBelt)
            scene->newBelt->AddShipPart(tile.Get(), 0.0f, false, false, false);
        stepCountdown += 400.0f;
        return;
    }
    CheckPlaceArifact(tile.Get(), cell, false);
    if (player->IsThisPlayer())
        rules->DropPartOnShip();
    points -= DropCost();
    beltParts.erase(std::remove(beltParts.begin(), beltParts.end(), tile), beltParts.end());
    stepCountdown += 400.0f;
}

void BuildingPaPAI::BuildFirstPossible()
{
    EvaluateShipSlotsAccessibility();
    // A ship without an engine places an engine first if one fits.
    std::vector<Ptr<ShipPart>> order = beltParts;
    if (WantsFirstEngine())
        std::stable_partition(order.begin(), order.end(),
                              [this](const Ptr<ShipPart>& part) { return GivesEnginePower(part.Get()); });
    for (Ptr<ShipPart> const& part : order) {
        ShipPartType const* type = part ? part->type.Get() : nullptr;
        // Even the last resort takes no ingot that outweighs the engines.
        if (!type || !KeepsEnginePower(part.Get()))
            continue;
        int const rotations = type->freeBackRule ? 1 : 4;
        ShipSlot* found = nullptr;
        int32_t rotation = 0;
        forEachSlot([&](ShipSlot& slot) {
            if (found || partOn(&slot) || slot.buildDistance != 1)
                return;
            for (int32_t r = 0; r < rotations && !found; ++r)
                if (CanBePlaced(part.Get(), &slot, r) && KeepsEnginePowerAt(part.Get(), &slot, r)) {
                    found = &slot;
                    rotation = r;
                }
        });
        if (!found)
            continue;
        Ptr<TestedPart> tested = new TestedPart;
        tested->part = part;
        tested->slot = found;
        tested->rotation = rotation;
        PlacePart(tested);
        intention = CheckPoints;
        return;
    }
    FinishBuilding();
}

void BuildingPaPAI::ProcessEndTurn()
{
    if (LastTurn() && !finishingAtEndOfTurn) {
        finishingAtEndOfTurn = true;
        FinishBuilding();
        return;
    }
    myTurn = false;
    // Once every token lies on a ship building is over and there is no turn to end.
    if (scene->GetBuildingStatus() != ShipBuildSceneBase::StatusFinished)
        scene->SendEndTurnEvent(GetPlayer());
    stepCountdown += 700.0f;
    intention = StartPlacingCycle;
}

void BuildingPaPAI::FinishBuilding()
{
    Player* const own = GetPlayer();
    // The token's drop ends the turn, with this turn's tiles. With nothing to lay the turn
    // still ends, or the game would wait on it for ever.
    bool const laid = scene && scene->LayFinishOrderToken(own);
    if (!laid && myTurn && scene && scene->GetBuildingStatus() != ShipBuildSceneBase::StatusFinished)
        scene->SendEndTurnEvent(own);
    stepCountdown += 200.0f;
    SetFinished();
}

// ---- Cell and ship values ----

void BuildingPaPAI::DetermineShipSlotsBuildProbability()
{
    Ship* const own = GetShip();
    if (!own)
        return;
    // The cells' chances follow from the players' free cells alone: unlike the real-time
    // opponent, this one keeps no build time per cell.
    AISettings const* tuning = GetSettings();
    float const fewest = float(trialShared ? sharedFewestSlots : CalcLessAvailableSlots());
    float const mine = float(trialShared ? sharedOwnSlots : own->GetAvailableSlotsCnt());
    SetSlotsBuildProbability((tuning ? tuning->buildOptimism : 0.0f) * (fewest + 20.0f) / (mine + 20.0f));
}

int32_t BuildingPaPAI::CalcLessAvailableSlots() const
{
    Ship const* own = GetShip();
    int32_t const half = own ? own->GetAvailableSlotsCnt() / 2 : 0;
    int32_t fewest = 500;
    for (Player* p : ShipBuildSceneBase::SessionPlayers()) {
        if (!p)
            continue;
        int32_t const c = p->ship ? p->ship->GetAvailableSlotsCnt() : 0;
        if (p->state == Player::FinishedBuilding || c < 1)
            return half;
        fewest = std::min(fewest, c);
    }
    return fewest;
}

float BuildingPaPAI::CalcStrengthValue(float strength, Cover& cover) const
{
    return StrengthValue(strength, cover, kTurnStrength);
}

void BuildingPaPAI::countPresent()
{
    ++presentStamp;
    size_t const typeCount = partTypeNames.size();
    present.assign(typeCount, 0.0f);
    Heap const* heap = scene ? scene->heap.Get() : nullptr;
    presentTotal = float((heap ? heap->CountParts() : 0) + beltParts.size());
    if (presentTotal <= 0.0f)
        presentTotal = 0.1f;
    for (size_t i = 0; i < typeCount; ++i)
        if (ShipPartType* type = partTypes[i])
            present[i] = float((heap ? heap->GetTypesCnt(type) : 0) + (scene ? partsBeltTypeCount(scene, type) : 0));
}

int32_t BuildingPaPAI::CountPartsValue()
{
    for (Cover& cover : covers)
        cover.Clear();
    SetRadiation();
    size_t const typeCount = partTypeNames.size();
    if (!trialShared)
        countPresent();
    float const total = presentTotal;
    // Each present type's share of the tiles left, worked out once for every cell.
    share.resize(typeCount);
    activeTypes.clear();
    for (size_t i = 0; i < typeCount; ++i)
        if (present[i] > 0.0f) {
            share[i] = present[i] / total;
            activeTypes.push_back(i);
        }

    int32_t built = 0;
    int32_t expected = 0;
    ShipValues values;
    float shieldCover[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    Rating rating{values, covers[0], covers[1], covers[2], shieldCover};
    forEachSlot([&](ShipSlot& slot) {
        if (ShipPart* const part = partOn(&slot)) {
            ShipPartType const* type = part->getType(false);
            if (!type)
                type = part->type.Get();
            built += int32_t(CalcBuiltPart(traitsOf(type), &slot, part, 1.1f, rating));
            return;
        }
        bool const single = singleWanted && singleChoice == slot.index;
        bool const doubled = doubleWanted && doubleChoice == slot.index;
        if (slot.buildDistance < 1) {
            // The cell kept for a wanted artifact can no longer be built.
            expected -= (single ? 600 : 0) + (doubled ? 600 : 0);
            return;
        }
        if (single || doubled)
            return;
        if (slot.fitCache.size() != typeCount) {
            slot.fitCache.assign(typeCount, 0.0f);
            slot.fitCacheDirty = true;
        }
        bool const refreshed = slot.fitCacheDirty;
        if (refreshed)
            for (size_t i = 0; i < typeCount; ++i)
                slot.fitCache[i] = HowFits(partTypeTraits[i], &slot);
        slot.fitCacheDirty = false;
        float const* const fit = slot.fitCache.data();
        // The cell's fits against the tiles left change only with either: kept till then.
        size_t const at = size_t(slot.index);
        if (at >= cellHopes.size())
            cellHopes.resize(at + 1);
        CellHopes& hopes = cellHopes[at];
        if (refreshed || hopes.cell != &slot || hopes.stamp != presentStamp) {
            hopes.cell = &slot;
            hopes.stamp = presentStamp;
            hopes.weighted.resize(typeCount);
            float sum = 0.0f;
            for (size_t i : activeTypes) {
                sum += fit[i] * present[i] / total;
                hopes.weighted[i] = share[i] * fit[i];
            }
            hopes.sum = sum;
        }
        float const w = hopes.sum;
        // A cell nothing left suits hopes for nothing.
        if (w <= 0.0f)
            return;
        // A cell kept for an artifact rates every other type at nothing.
        if (IsArtifacted(&slot))
            return;
        // The cell is empty: each type is rated on it from one reading of the cell.
        float const hope = slot.buildProbability * (1.0f / w);
        expected += RateEmptyCell(&slot, fit, hopes.weighted.data(), hope, activeTypes, rating);
    });
    return built + expected + int32_t(TermsValue(values, shieldCover, kTurnStrength, false));
}

}  // namespace KQ
