/*
 * Plays a computer seat while ships are built in real time. Process runs a countdown and, when it
 * reaches zero, performs the step of the current intention; steps choose the next intention and
 * usually add a delay, so the opponent moves at a human pace. A building cycle may look at a card
 * pile, then draws or tries tiles from the heap, rates each on the ship through TestPart and
 * places the first one that meets expectedImprovement. Refusals lower that hope and stay in
 * testedParts, so a tile turned down earlier can be taken later. When no tile or cell is left the
 * AI claims a finish-order token and then keeps asking for the next hourglass phase. The rest of
 * the code supplies the numbers behind the choice: the time left, each cell's chance of being
 * built and the value of the ship.
 */
#include "KQBuildingRealAI.h"

#include "KQAISettings.h"
#include "KQAdventureCard.h"
#include "KQAdventureCardManager.h"
#include "KQAdventureCardPile.h"
#include "KQAdventureCardsDeck.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHeap.h"
#include "KQHourglass.h"
#include "KQHourglassPhases.h"
#include "KQMissionHandler.h"
#include "KQOrdinalToken.h"
#include "KQOrdinalTokenSlot.h"
#include "KQOrdinalTokensPile.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipBuildSceneBase.h"
#include "KQShipPart.h"

#include "s3eTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

namespace KQ {

namespace {

// A missing tile gets -1, so the ordering below can compare tests without reading through a null
// pointer.
int32_t tileId(const ShipPart* part)
{
    return part ? int32_t(part->GetComponentID()) : -1;
}

}  // namespace

// ---- Tested tiles ----

BuildingRealAI::TestedPart::TestedPart(Ptr<ShipPart> tile) : part(std::move(tile)) {}

BuildingRealAI::TestedPart::~TestedPart() = default;

// Best value first. Ties go by component id rather than by address, so the order does not depend
// on where the tiles sit in memory. The value of a test must stay unchanged while it is in the
// ordered collection.
bool BuildingRealAI::TestedPartOrder::operator()(const Ptr<TestedPart>& a, const Ptr<TestedPart>& b) const
{
    if (a->value != b->value)
        return a->value > b->value;
    return tileId(a->part.Get()) < tileId(b->part.Get());
}

// ---- Life cycle ----

BuildingRealAI::BuildingRealAI(Kiln::RefCountedPtr<Player> player, Ptr<AISettings> settings, unsigned seed)
    : BuildingAI(std::move(player), std::move(settings), seed)
{
    Init();
}

BuildingRealAI::~BuildingRealAI() = default;

// The countdown is zeroed before AddDelay because AddDelay adds to what is there; the first step
// then waits for the start delay give or take 300.
void BuildingRealAI::Init()
{
    PrepareFlightNeeds();
    AISettings const* tuning = GetSettings();
    stepCountdown = 0.0f;
    AddDelay(tuning ? tuning->startDelay : 0, 300);
    intention = StartPlacingCycle;
    lastPickValue = 0;
    lastPickReason = -1;
    optimism = 1.0f;
    FillPartTypes();
    ApplyMissionRules();
}

// Adds the delay shifted at random by up to the spread either way: delay 1000, spread 300 and a
// draw of 0.25 give 150 - 300 = -150, so 850 is added. Adding rather than assigning keeps the time
// by which the last frame overshot. A number is drawn even when the delay is 0, which moves the
// random sequence on.
void BuildingRealAI::AddDelay(int32_t delay, int32_t spread)
{
    stepCountdown += float(delay + int32_t(Draw() * float(2 * spread)) - spread);
}

// ---- The frame ----

void BuildingRealAI::Process(float dtMs)
{
    currentScene = ShipBuildSceneBase::GetCurrent();
    GameSession* session = GetZUDezeSession();
    Player* const own = GetPlayer();
    Ptr<Player> const local = session ? session->GetKQThisPlayer() : nullptr;
    // A seat marked drivenByComputer is played by the AI even when it belongs to this device. With
    // neither a local player nor an owner the ship is only rated as well.
    if (((own && local.Get() == own) || (!local && !own)) && !(own && own->drivenByComputer)) {
        // This device's own seat: the value is kept up to date, nothing is moved.
        EvaluateShip();
        return;
    }
    if (!own || !currentScene)
        return;
    // A ship made by a path that did not hand it over is taken up here.
    if (own->ship && GetShip() != own->ship.Get())
        SetShip(own->ship);
    if (!GetShip())
        return;
    // The countdown runs a quarter faster than game time: a delay of 500 is over after 400 ms.
    stepCountdown -= 1.25f * dtMs;
    // Steps that leave the countdown at or below zero run on in the same frame, up to the cap, so
    // a chain of steps without delay cannot hold the frame.
    for (int steps = 0; stepCountdown <= 0.0f && steps < kMaxStepsPerFrame; ++steps) {
        // While ConfirmPart reports false no building step runs, and it is asked again 50 later.
        // Turning the hourglass is exempt from this wait.
        if (intention != HourglassTwisting && !ConfirmPart()) {
            stepCountdown += 50.0f;
            continue;
        }
        SwitchIntention();
    }
}

void BuildingRealAI::SwitchIntention()
{
    switch (intention) {
    case StartPlacingCycle:
        ProcessStartPlacingCycle();
        break;
    case CheckANewPart:
        ProcessCheckANewPart();
        break;
    case RevealThisPart:
        ProcessRevealThisPart();
        break;
    case CheckThisPart:
        ProcessCheckThisPart();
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
    case Finish:
        FinishBuilding();
        break;
    case TokenTaken:
        TokenTakenFinishBuilding();
        break;
    case HourglassTwisting:
        ProcessHourglassTwisting();
        break;
    default:
        break;
    }
}

// The hourglass step does not change the intention, so once here the state machine stays there
// until something outside that step sets it.
void BuildingRealAI::SetFinished()
{
    intention = HourglassTwisting;
    AISettings const* tuning = GetSettings();
    AddDelay(tuning ? tuning->turnClockDelay : 0, 800);
}

// The sign of x is ignored. An amount of 50 takes 10 off the hope and 2 off the trust in face-up
// tiles; integer division makes amounts below 5 change neither. The trust stops at -100, the hope
// has no floor here.
void BuildingRealAI::DropExpectations(int32_t x)
{
    int32_t const amount = std::abs(x);
    expectedImprovement -= amount / 5;
    trustInRevealed = std::max(trustInRevealed - amount / 20, -100);
}

// Without a player this answers false, so a missing owner does not count as stopped.
bool BuildingRealAI::IsTimeElapsed() const
{
    Player const* own = GetPlayer();
    return own && own->state == Player::BuildingStopped;
}

// Accessibility is worked out before the distances are read, so the answer reflects the ship as it
// stands. Distance 1 marks a cell TestPart will try now, larger ones cells that open up later; one
// cell of either kind is enough.
bool BuildingRealAI::CanBuildMoreParts()
{
    if (IsTimeElapsed())
        return false;
    EvaluateShipSlotsAccessibility();
    bool more = false;
    forEachSlot([&more](ShipSlot& slot) { more = more || slot.buildDistance >= 1; });
    return more;
}

int32_t BuildingRealAI::GetNumberOfPartsBuilt() const
{
    int32_t n = 0;
    forEachSlot([&n](ShipSlot& slot) { n += slot.HeldPart() ? 1 : 0; });
    return n;
}

// A linear search, because the tests are ordered by value and cannot be looked up by tile. Tiles
// that did not fit are found too.
bool BuildingRealAI::isTested(const ShipPart* part) const
{
    for (Ptr<TestedPart> const& tested : testedParts)
        if (tested->part.Get() == part)
            return true;
    return false;
}

// ---- The steps ----

void BuildingRealAI::ProcessStartPlacingCycle()
{
    AISettings const* tuning = GetSettings();
    Player* const own = GetPlayer();
    // Ratings from the last cycle were measured on the ship as it was then, so they are forgotten,
    // and hope and trust start again from the settings.
    testedParts.clear();
    expectedImprovement = tuning ? tuning->expectedImprovementInit : 0;
    trustInRevealed = tuning ? tuning->trustInRevealedInit : 0;
    // Whatever the player already holds is dealt with before anything new is taken: a card pile is
    // put back, a tile is placed, a token is followed up. This also picks up the thread when a
    // cycle starts with something in hand.
    if (own->takenPile) {
        currentPile = own->takenPile;
        intention = DropAdvCards;
    } else if (own->GetPartInHand()) {
        intention = PlaceThePart;
    } else if (own->GetOrdinalTokenInHand()) {
        intention = TokenTaken;
    } else if (own->state != Player::BuildingStopped && CanBuildMoreParts()) {
        intention = CheckAdvCards;
        AddDelay(tuning ? tuning->checkingAdvCardsDelay : 0, 200);
    } else {
        // Reached when building was stopped or no cell can be reached any more.
        intention = Finish;
    }
}

void BuildingRealAI::ProcessCheckAdvCards()
{
    // Card piles are left alone until the ship has had its first tile dropped.
    Ship* const own = GetShip();
    if (!own->firstPartDropped) {
        intention = CheckANewPart;
        return;
    }
    currentPile = nullptr;
    // Sets the chance of a look: with wantsRevealAdvCards times optimism at 90, a k of 0 to 90
    // goes on to the piles and a larger k goes straight to the tiles. Without settings just k = 0
    // goes on.
    int32_t const k = int32_t(Draw() * 135.0f);
    AISettings const* tuning = GetSettings();
    if ((tuning ? tuning->wantsRevealAdvCards : 0.0f) * optimism < float(k)) {
        intention = CheckANewPart;
        return;
    }
    GameSession* session = GetZUDezeSession();
    TEV::Component* const root = currentScene ? currentScene->GetRoot() : nullptr;
    // Takes the first pile that nobody owns, that this AI has not seen and that lies directly
    // under the scene root rather than under some other component.
    if (session)
        for (Ptr<AdventureCardPile> const& pile : session->adventureCardManager.piles)
            if (pile && !pile->GetOwner() && !GetSeenPiles().count(pile->pileIndex) && root &&
                pile->GetParent() == root) {
                currentPile = pile;
                intention = RevealAdvCards;
                return;
            }
    // No unseen pile is free just now. With at most two seen so far the AI pauses before it turns
    // to the tiles.
    if (GetSeenPiles().size() <= 2)
        stepCountdown += float(tuning ? tuning->occupiedCardsDelay : 0);
    intention = CheckANewPart;
}

void BuildingRealAI::ProcessRevealAdvCards()
{
    // The pile chosen by ProcessCheckAdvCards stays in currentPile until ProcessDropAdvCards has
    // put it back.
    GetPlayer()->TakeAdventurePile(currentPile);
    // The cards count as seen from now on; the pile is remembered by its number.
    AdvPileSeen(currentPile.Get());
    AISettings const* tuning = GetSettings();
    AddDelay(tuning ? tuning->cardsLookingDelay : 0, 500);
    intention = DropAdvCards;
}

void BuildingRealAI::ProcessDropAdvCards()
{
    // The pile joined the seen piles when it was taken (by this step machine, or by the
    // event of a take made before a saved game was loaded).
    GetPlayer()->DropAdventurePile(currentPile);
    stepCountdown += 400.0f;
    // Back to the card check, not to the tiles: further piles can be looked at in a row, each
    // after a new draw against the wish to look.
    intention = CheckAdvCards;
}

// Finds the next tile in a fixed order of preference: one tested earlier that now passes, a
// face-up engine if the ship lacks one, then a random tile. A face-down tile has to be picked up
// and turned before it can be rated; a face-up one is rated where it lies and picked up only if
// accepted.
void BuildingRealAI::ProcessCheckANewPart()
{
    Player* const own = GetPlayer();
    AISettings* const tuning = GetSettings();
    Heap* const heap = currentScene ? currentScene->heap.Get() : nullptr;
    // The new cycle sees the stopped state and goes on to Finish, unless the player still holds
    // something.
    if (own->state == Player::BuildingStopped) {
        stepCountdown += 300.0f;
        intention = StartPlacingCycle;
        return;
    }
    // A tile already in hand is turned and checked first, so a second one is not picked up.
    if (own->GetPartInHand()) {
        stepCountdown += 50.0f;
        intention = RevealThisPart;
        return;
    }
    if (!heap) {
        stepCountdown += 100.0f;
        return;
    }
    bestTestedPart = nullptr;
    // -900 marks that there are no more tiles on the heap than tests made, and is then the lowest
    // value accepted. With 12 tiles and 12 tests, a tested tile worth -850 can be taken and one
    // worth -950 cannot. A candidate must still lie on the heap, as another player may have taken
    // it since its test.
    size_t const onHeap = heap->CountParts();
    int32_t const m = onHeap > testedParts.size() ? expectedImprovement : -900;
    // While tiles are left untested a tested one is taken as a fresh one would be; once all
    // are, the best that fits.
    for (Ptr<TestedPart> const& tested : testedParts)
        if (tested->fits && (m == -900 ? tested->value >= m && KeepsWayToFly(*tested) : Accepts(*tested)) &&
            tested->part && tested->part->state == ShipPart::OnHeap && tested->part->GetParent() == heap &&
            (!bestTestedPart || tested->value > bestTestedPart->value))
            bestTestedPart = tested;
    // Everything was tested and nothing is good enough, so more drawing would not help and the AI
    // goes for its token.
    if (m == -900 && !bestTestedPart) {
        intention = Finish;
        return;
    }
    if (bestTestedPart) {
        intention = PlaceThePart;
        bestTestedPart->part->PickPart(Ptr<Player>(own));
        lastPickValue = bestTestedPart->value;
        // The reasons recorded are 0 for a face-up tile accepted at once, 1 for a tile turned in
        // hand and accepted, and 2 for a tested tile taken later.
        lastPickReason = 2;
        AddDelay(tuning ? tuning->testedPartFitAfterExpectationDropDelay : 0, 300);
        return;
    }

    Ptr<ShipPart> tile = faceUpEngineToTry(*heap, tuning);
    bool const engineFirst = tile != nullptr;
    // Without an engine and none face up, only the face-down tiles may hold one.
    bool const engineFaceDown = !engineFirst && WantsFirstEngine();
    bool preferred = true;
    for (int32_t i = 0; !engineFirst; ++i) {
        // Trust of 0 or more asks for a face-up tile in draws 0 to 10 and for a face-down one in
        // draw 11; negative trust does the reverse. While an engine must be sought face down,
        // every draw asks for face-down tiles first.
        bool const faceUp = !engineFaceDown && (trustInRevealed >= 0) != (i > 10);
        tile = heap->GetRandomPart(&random, faceUp);
        if (!tile) {
            // The wanted side is empty, so trust moves halfway to zero: 41 becomes 21 and -41
            // becomes -21. The other side is tried at once, and only when both are empty does the
            // step wait.
            trustInRevealed -= trustInRevealed / 2;
            tile = heap->GetRandomPart(&random, !faceUp);
            if (!tile) {
                stepCountdown += 100.0f;
                return;
            }
            // Stays false for the rest of this step, so the hopes fall harder below if the tile is
            // refused.
            preferred = false;
        }
        // The wait ends this step instead of drawing another tile; the next attempt starts over
        // and may draw a different one.
        int64_t const protectedMs = tuning ? tuning->dropedPartProtectedTime : 0;
        if (int64_t(s3eTimerGetUTC()) - tile->heapDropTime < protectedMs) {
            // Just put back by somebody: left alone for a while.
            stepCountdown += 50.0f;
            return;
        }
        if (!isTested(tile.Get()))
            break;
        // Twelve draws in a row gave tiles already tested. Lowering the hopes may make one of
        // those acceptable when the step runs again.
        if (i >= 11) {
            DropExpectations(tuning ? tuning->expectedImprovementInit : 0);
            stepCountdown += 100.0f;
            return;
        }
    }

    // RevealThisPart turns the tile once it is really in hand.
    if (!tile->revealed) {
        tile->PickPart(Ptr<Player>(own));
        intention = RevealThisPart;
        AddDelay(tuning ? tuning->pickPartDelay : 0, 100);
        return;
    }
    bool const fits = TestPart(tile);
    // Holds its own reference to the result, which the next TestPart call replaces in currentTest.
    Ptr<TestedPart> const test = currentTest;
    if (fits && Accepts(*test)) {
        bestTestedPart = test;
        tile->PickPart(Ptr<Player>(own));
        lastPickValue = test->value;
        lastPickReason = 0;
        intention = PlaceThePart;
        AddDelay(tuning ? tuning->foundRevealedPartDelay : 0, 300);
        return;
    }
    // Remembered whether it was too poor or did not fit at all, so that the draws above pass it
    // over.
    testedParts.insert(test);
    if (!tuning)
        return;
    if (fits) {
        // Trust loses a fraction of itself: with a constant of 0.5, 40 becomes 20 and -40 becomes
        // -20.
        trustInRevealed -= int32_t(tuning->trustInRevealedDropConst * float(trustInRevealed));
        if (preferred) {
            // A poor tile from the wanted side costs a scaled-down share of the usual drop.
            DropExpectations(int32_t(float(tuning->dropImprovementConst) * tuning->revealedExpectationsDropConst));
        } else {
            // The drop uses the starting hope as it is before the next statement lowers it. That
            // lowering is written to the settings, from which ProcessStartPlacingCycle takes the
            // hope of each later cycle; a dropImprovementConst of 60 takes 10 off each time.
            DropExpectations(tuning->expectedImprovementInit);
            // The opponent grows less choosy for the rest of the game.
            tuning->expectedImprovementInit -= tuning->dropImprovementConst / 6;
        }
        stepCountdown += float(tuning->revealedDoNotFullfilDelay);
    } else {
        // A tile that simply does not fit says little about the tiles still to come, so hopes fall
        // only if the wanted side was empty.
        if (!preferred)
            DropExpectations(tuning->dropImprovementConst);
        stepCountdown += float(tuning->revealedDoNotFitDelay);
    }
}

// Returns null when the ship needs no first engine or none is ready, and the caller then draws at
// random.
Ptr<ShipPart> BuildingRealAI::faceUpEngineToTry(Heap& heap, AISettings const* tuning)
{
    if (!WantsFirstEngine())
        return nullptr;
    // A player without an engine looks for one among the face-up tiles before drawing at
    // random; the first in the pile's order that is not tested yet nor just put back.
    int64_t const protectedMs = tuning ? tuning->dropedPartProtectedTime : 0;
    // Read once, so all tiles are measured against the same moment.
    int64_t const now = int64_t(s3eTimerGetUTC());
    for (Ptr<ShipPart> const& tile : heap.GetParts()) {
        // A null tile gives a null type, so the type check below covers both.
        ShipPartType const* const type = tile ? tile->getType(false) : nullptr;
        if (type && GivesEnginePower(tile.Get()) && tile->revealed && tile->state == ShipPart::OnHeap &&
            now - tile->heapDropTime >= protectedMs && !isTested(tile.Get()))
            return tile;
    }
    return nullptr;
}

bool BuildingRealAI::Accepts(const TestedPart& test)
{
    // A test that did not fit has no cell, so it must be turned away before the cell is used
    // below.
    if (!test.fits)
        return false;
    // A ship without an engine leaves at the first open space with nothing, whatever else it
    // carries: the first engine's rating alone may fall short of a choosy opponent's hopes,
    // and the last cells an engine could take are kept for one: two, for an engine drawn
    // may fit only one of them.
    if (GivesEnginePowerAt(test.part.Get(), test.slot.Get(), test.rotation) && WantsFirstEngine())
        return true;
    // A tile that exactly meets the hope is taken: with a hope of 120, a value of 120 passes.
    return test.value >= expectedImprovement && KeepsWayToFly(test);
}

// Guards the ability to fly apart from the tile's value. ProcessCheckANewPart relies on this alone
// once all tiles are tested, when the hopes no longer count but this rule still does.
bool BuildingRealAI::KeepsWayToFly(const TestedPart& test)
{
    if (!KeepsEnginePower(test.part.Get()))
        return false;
    // Cells have to be kept free only while the first engine is missing, and a tile that is an
    // engine itself is exempt.
    if (!WantsFirstEngine() || GivesEnginePower(test.part.Get()))
        return true;
    return LeavesEngineCells(test.part.Get(), test.slot.Get(), test.rotation, kEngineCellsKept);
}

// Picking a tile up takes time. Until its state is InHand the step repeats every 100, and if no
// tile is held any more the search starts again.
void BuildingRealAI::ProcessRevealThisPart()
{
    Player* const own = GetPlayer();
    ShipPart* const held = own->GetPartInHand();
    AISettings const* tuning = GetSettings();
    if (!held) {
        stepCountdown += 100.0f;
        intention = CheckANewPart;
    } else if (held->state == ShipPart::InHand) {
        held->FlipPart(Ptr<Player>(own));
        intention = CheckThisPart;
        AddDelay(tuning ? tuning->revealPartDelay : 0, 200);
    } else {
        stepCountdown += 100.0f;
    }
}

// Rates the tile now that its face is known, then either places it straight from the hand or puts
// it back on the heap. A refused tile keeps its test and may be taken again when the hopes have
// fallen.
void BuildingRealAI::ProcessCheckThisPart()
{
    Player* const own = GetPlayer();
    Ptr<ShipPart> const held(own->GetPartInHand());
    AISettings const* tuning = GetSettings();
    if (!held) {
        stepCountdown += 100.0f;
        intention = CheckANewPart;
        return;
    }
    // A tile still face down cannot be rated; it goes back without a test, so it can be drawn
    // again.
    if (held->revealed) {
        bool const fits = TestPart(held);
        Ptr<TestedPart> const test = currentTest;
        if (fits && Accepts(*test)) {
            held->setPartRotation(test->rotation);
            // The artifact check follows only a drop that succeeded. In both cases a new cycle
            // begins, and a tile still in hand then leads to PlaceThePart.
            if (held->DropPartOnShipSlot(test->rotation, test->slot, Ptr<Player>(own)))
                CheckPlaceArifact(held.Get(), test->slot.Get(), false);
            lastPickValue = test->value;
            lastPickReason = 1;
            currentTest = nullptr;
            intention = StartPlacingCycle;
            AddDelay(tuning ? tuning->placingRevealedPartDelay : 0, 200);
            return;
        }
        testedParts.insert(test);
    }
    Heap* const heap = currentScene ? currentScene->heap.Get() : nullptr;
    if (heap) {
        // Where the tile lies is looks only: the position comes from the looks generator.
        auto const [x, y] = heap->GetPartPosition(held.Get(), false);
        held->DropPartOnHeap(CIwFVec2(x, y), Ptr<Player>(own));
    }
    intention = CheckANewPart;
    AddDelay(tuning ? tuning->refuseRevealedPartDelay : 0, 150);
    // Each refused draw lowers the hopes, whether the tile was too poor or did not fit, so the AI
    // does not go on drawing with the same demands.
    DropExpectations(tuning ? tuning->dropImprovementConst : 0);
}

// Puts the tile chosen by ProcessCheckANewPart on the cell found for it. A tile lost on the way
// starts a new cycle, and one still on its way to the hand is waited for.
void BuildingRealAI::ProcessPlaceThePart()
{
    Player* const own = GetPlayer();
    Ptr<ShipPart> const held(own->GetPartInHand());
    AISettings const* tuning = GetSettings();
    if (!held) {
        intention = StartPlacingCycle;
        stepCountdown += 200.0f;
        return;
    }
    if (held->state != ShipPart::InHand) {
        stepCountdown += 100.0f;
        return;
    }
    // A held tile with no chosen cell, for example after a refused drop, passes through the reveal
    // and check steps to be given one.
    if (!bestTestedPart) {
        intention = RevealThisPart;
        return;
    }
    if (held == bestTestedPart->part) {
        ShipSlot* const slot = bestTestedPart->slot.Get();
        held->setPartRotation(bestTestedPart->rotation);
        // Done while the cell is still empty. CountPartsValue works out a cell's fits again only
        // when they are marked dirty, so fits the new tile changes must not be left standing.
        ClearSlotsHowFitsBufferByRules(slot, held.Get());
        ClearSlotsHowFitsBuffer(slot);
        if (held->DropPartOnShipSlot(bestTestedPart->rotation, bestTestedPart->slot, Ptr<Player>(own)))
            CheckPlaceArifact(held.Get(), slot, false);
        else
            // The cell was lost meanwhile: the tile is tested again rather than tried there
            // for ever.
            bestTestedPart = nullptr;
    }
    intention = StartPlacingCycle;
    AddDelay(tuning ? tuning->placePartDelay : 0, 200);
}

// Goes for the lowest token, whether it lies in the pile or in another player's hand. The claim is
// unconfirmed, so the next intention checks whether it succeeded.
void BuildingRealAI::FinishBuilding()
{
    Player* const own = GetPlayer();
    if (own->state == Player::FinishedBuilding) {
        SetFinished();
        return;
    }
    OrdinalToken* candidate =
        currentScene && currentScene->ordinalTokensPile ? currentScene->ordinalTokensPile->GetLowestToken() : nullptr;
    Player* holder = nullptr;
    // Another player's held token wins only with a lower number than the best so far; holder stays
    // null when the choice comes from the pile.
    for (Player* other : ShipBuildSceneBase::SessionPlayers())
        if (other && other != own)
            if (OrdinalToken* held = other->GetOrdinalTokenInHand();
                held && (!candidate || held->GetNumber() < candidate->GetNumber())) {
                candidate = held;
                holder = other;
            }
    if (!candidate) {
        // No token left anywhere yet: look again shortly instead of stepping on the spot.
        stepCountdown += 100.0f;
        return;
    }
    // A token in someone's hand is left to them for 3000 ms after they picked it up. If the pile
    // offers 3 and a player has held 2 for 1000 ms, the AI waits for the 2 or for a changed
    // situation instead of taking the 3.
    if (holder && int64_t(s3eTimerGetUTC()) - candidate->pickTimeUtcMs < 3000) {
        stepCountdown += 100.0f;
        return;
    }
    // The token is not claimed while a tile is in hand. The countdown is set here, not added to.
    if (own->GetPartInHand()) {
        stepCountdown = 100.0f;
        return;
    }
    candidate->DropOrdinalTokenOnSlotUnconfirmed(Ptr<Player>(own));
    intention = TokenTaken;
    stepCountdown += 100.0f;
}

// Follows up the claim: an empty finish slot means it failed and FinishBuilding tries again, the
// player's own token resting there ends building, and anything in between is checked again after
// 100.
void BuildingRealAI::TokenTakenFinishBuilding()
{
    Player* const own = GetPlayer();
    if (own->state == Player::FinishedBuilding) {
        SetFinished();
        return;
    }
    Ship* const ship = GetShip();
    auto* token = ship->finishOrderSlot ? dynamic_cast<OrdinalToken*>(ship->finishOrderSlot->GetToken()) : nullptr;
    if (!token)
        intention = Finish;
    else if (token->GetState() == OrdinalToken::OnSlot && token->GetOwner() == own)
        SetFinished();
    else
        stepCountdown += 100.0f;
}

void BuildingRealAI::ProcessHourglassTwisting()
{
    if (currentScene && currentScene->hourglassPhases)
        currentScene->hourglassPhases->NextPhase(GetPlayer());
    // The request repeats every 500 of the countdown, which is 400 ms of game time.
    stepCountdown += 500.0f;
}

// ---- Cell marks ----

float BuildingRealAI::CalcTimeLeft(Player* player)
{
    // Estimates how long a player needs to fill the empty cells at its pace so far. A building
    // time of 90000 with 18 tiles gives 120000 / 24 = 5000 per tile, so 10 empty cells need 50000.
    // The added 30000 and 6 give a usable pace of 5000 before anything is built and prevent
    // division by zero.
    if (!player || !player->ship)
        return 0.0f;
    int32_t empty = 0;
    int32_t built = 0;
    Ship const& ship = *player->ship;
    for (uint32_t i = 0; i < ship.slots.size(); ++i)
        if (ShipSlot const* slot = ship.slots[i].Get())
            ++(slot->HeldPart() ? built : empty);
    float const buildingMs = currentScene ? float(currentScene->GetBuildingTime()) : 0.0f;
    float const pace = (buildingMs + 30000.0f) / float(built + 6);
    // Only the AI's own pace is kept, for DetermineShipSlotsBuildProbability; the other players'
    // figures are just returned.
    if (player == GetPlayer()) {
        timePerTile = pace;
        timeNeeded = pace * float(empty);
    }
    return pace * float(empty);
}

// Until someone finishes, the time left is that of the player who needs least, since that one may
// end building first. After that the hourglass decides.
float BuildingRealAI::CalcTimeLeft()
{
    std::vector<Player*> const players = ShipBuildSceneBase::SessionPlayers();
    if (players.empty()) {
        timeLeft = 0.0f;
        return 0.0f;
    }
    float t = 0.0f;
    bool first = true;
    bool anyFinished = false;
    for (Player* p : players) {
        if (!p)
            continue;
        float const needed = CalcTimeLeft(p);
        // The first player sets the minimum; starting from 0 would make the result 0 for everyone.
        t = first ? needed : std::min(t, needed);
        first = false;
        anyFinished = anyFinished || p->state == Player::FinishedBuilding;
    }
    if (anyFinished) {
        float h = 0.0f;
        HourglassPhases const* phases = currentScene ? currentScene->hourglassPhases.Get() : nullptr;
        if (phases && phases->hourglass)
            h = phases->hourglass->GetTimeLeft();
        float const last = HourglassPhases::LAST_PHASE_DURATION_MS;
        // With 30000 on the glass and a last phase of 60000, this gives 90000 / 3 = 30000 while
        // phases are left and (30000 - 15000) / 6 = 2500 when none is.
        t = phases && phases->GetPhasesLeft() > 0 ? (h + last) / 3.0f : (h - last / 4.0f) / 6.0f;
    }
    timeLeft = t;
    return t;
}

void BuildingRealAI::DetermineShipSlotsBuildProbability()
{
    int32_t e = 0;
    forEachSlot([&](ShipSlot& slot) { e += partOn(&slot) ? 0 : 1; });
    // Must run before timePerTile is read, because it refreshes that value as it goes through the
    // players.
    float const left = CalcTimeLeft();
    if (e == 0 || timePerTile <= 0.0f) {
        // A full ship has nothing left to hope for.
        forEachSlot([](ShipSlot& slot) { slot.buildProbability = 0.0f; });
        return;
    }
    AISettings const* tuning = GetSettings();
    // The share of empty cells that can still be filled: 50000 left at 5000 per tile is 10 tiles,
    // which over 20 empty cells is 0.5, then scaled by buildOptimism.
    SetSlotsBuildProbability(left / timePerTile / float(e) * (tuning ? tuning->buildOptimism : 0.0f));
}

// ---- The ship value ----

int32_t BuildingRealAI::CountPartsValue()
{
    // The rating adds up into the covers, so what the last valuation left there has to go first.
    for (Cover& cover : covers)
        cover.Clear();
    size_t const typeCount = partTypeNames.size();
    std::vector<float>& weights = typeWeights;
    // A type's weight follows how many of it are left on the heap, the same for every slot.
    std::vector<float>& heapShare = typeHeapShares;
    weights.assign(typeCount, 0.0f);
    heapShare.assign(typeCount, 0.0f);
    Heap const* heap = currentScene ? currentScene->heap.Get() : nullptr;
    // The types left on the heap, in list order: only they are hoped for on an empty cell.
    std::vector<size_t>& left = typesLeft;
    left.clear();
    for (size_t i = 0; i < typeCount; ++i) {
        int32_t const n = heap && partTypes[i] ? heap->GetTypesCnt(partTypes[i]) : 0;
        // Scarce types count for less: none left gives 0, one or two 0.5, three to five 0.7, six
        // to ten 0.85 and more than that 1.
        heapShare[i] = n == 0 ? 0.0f : n < 3 ? 0.5f : n < 6 ? 0.7f : n < 11 ? 0.85f : 1.0f;
        if (n >= 1)
            left.push_back(i);
    }
    SetRadiation();

    int32_t built = 0;
    int32_t expected = 0;
    // Gathered while the cells are rated and read by TermsValue after the loop, because the terms
    // for the whole ship need the full sums.
    ShipValues values;
    float shieldCover[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    auto calc = [&](const TypeTraits& type, ShipSlot* slot, float w) {
        return CalcPart(type, slot, w, values, covers[0], covers[1], covers[2], shieldCover);
    };
    Rating rating{values, covers[0], covers[1], covers[2], shieldCover};
    // These stand in for an artifact that is hoped for but not yet placed, rated at 0.9 on the
    // cell chosen for it.
    static const TypeTraits kSingle{TypeKind::ArtifactI};
    static const TypeTraits kDouble{TypeKind::ArtifactX};
    forEachSlot([&](ShipSlot& slot) {
        if (ShipPart* const part = partOn(&slot)) {
            ShipPartType const* type = part->getType(false);
            if (!type)
                type = part->type.Get();
            TypeTraits const traits = traitsOf(type);
            // Placed, an artifact is no longer wanted, yet it stands where it was wanted: a trial
            // placement must rate it so, or it never goes on.
            if (traits.kind == TypeKind::ArtifactI &&
                !((singleWanted || placedSingle == slot.index) && singleChoice == slot.index)) {
                // An artifact away from its chosen cell costs the ship 400 and adds nothing else.
                built -= 400;
                return;
            }
            if (traits.kind == TypeKind::ArtifactX &&
                !((doubleWanted || placedDouble == slot.index) && doubleChoice == slot.index)) {
                built -= 400;
                return;
            }
            built += int32_t(calc(traits, &slot, 1.0f));
            return;
        }
        // Empty cells that cannot be reached add no hope.
        if (slot.buildDistance <= 0)
            return;
        if (singleWanted && singleChoice == slot.index) {
            expected += int32_t(calc(kSingle, &slot, 0.9f));
            return;
        }
        if (doubleWanted && doubleChoice == slot.index) {
            expected += int32_t(calc(kDouble, &slot, 0.9f));
            return;
        }
        // A cache of the wrong size belongs to another type list, so it is rebuilt in full. The
        // cache holds fits alone; heap shares are multiplied in afterwards, so a changing heap
        // does not make it stale.
        if (slot.fitCache.size() != typeCount) {
            slot.fitCache.assign(typeCount, 0.0f);
            slot.fitCacheDirty = true;
        }
        if (slot.fitCacheDirty)
            for (size_t i = 0; i < typeCount; ++i)
                slot.fitCache[i] = HowFits(partTypeTraits[i], &slot);
        slot.fitCacheDirty = false;
        // A cell kept for an artifact rates every other type at nothing.
        if (IsArtifacted(&slot))
            return;
        // The weights are scaled to add up to 1. Fits of 0.6 and 0.4 with heap shares of 1 and 0.5
        // weigh 0.6 and 0.2, so the types count for 0.75 and 0.25, each times the cell's build
        // probability.
        float total = 0.0f;
        for (size_t i = 0; i < typeCount; ++i) {
            weights[i] = slot.fitCache[i] * heapShare[i];
            total += weights[i];
        }
        // The cell is empty: each type is rated on it without looking the cell up again.
        float const share = 1.0f / total;
        // If no type fits, the total is 0 and the share infinite, but then no weight passes the
        // check and the share goes unused.
        for (size_t i : left)
            if (weights[i] > 0.0f)
                expected += int32_t(
                    CalcPartOn(partTypeTraits[i], &slot, nullptr, share * weights[i] * slot.buildProbability, rating));
    });

    return built + expected + int32_t(TermsValue(values, shieldCover, kRealTimeStrength, true));
}

float BuildingRealAI::CalcStrengthValue(float a, Cover& cover) const
{
    return StrengthValue(a, cover, kRealTimeStrength);
}

// Tries the tile on each reachable cell in each rotation and leaves the best placement in
// currentTest. The result is also set on failure, with fits false, so callers can store it and
// skip the tile later.
bool BuildingRealAI::TestPart(Ptr<ShipPart> part)
{
    // The ship is rated first: the result is the base of every gain below, and the marks saved
    // next are handed to each trial as the common starting point.
    int32_t const before = EvaluateShip();
    SlotMarks const standing = SaveSlotMarks();
    currentTest = nullptr;
    ShipPartType const* type = part ? part->type.Get() : nullptr;
    bool tried = part && type;
    // An artifact is tried only while its kind is still wanted.
    if (tried && type->IsArtifactType())
        tried = (type->name == "artifactI" && singleWanted) || (type->name == "artifactX" && doubleWanted);
    if (tried) {
        // Gathered before any trial, so the list does not depend on what rating the ship with a
        // tile does to the distances.
        std::vector<Ptr<ShipSlot>> reachable;
        forEachSlot([&reachable](ShipSlot& slot) {
            if (slot.buildDistance == 1)
                reachable.emplace_back(&slot);
        });
        AISettings const* tuning = GetSettings();
        // The size of the random error in judgement; at 0 the AI compares exact values.
        int32_t const k = tuning ? int32_t(tuning->stupidityFactor * tuning->stupidity) : 0;
        // A first engine is worth any cell it can take: a rating far below the ship's now
        // still beats leaving at the first open space with nothing.
        bool const firstEngine = GivesEnginePower(part.Get()) && WantsFirstEngine();
        // An ordinary tile must leave the ship rated above 1000 less than now to count as fitting
        // at all, while a first engine has no such limit.
        int32_t best = firstEngine ? std::numeric_limits<int32_t>::min() : before - 1000;
        // Where a first engine gives power (off the artifacts' lines, beside a solar panel for a
        // double one with no battery tile), only those cells count once one is found.
        bool powering = false;
        // Tiles with freeBackRule are tried in one rotation only.
        int const rotations = type->freeBackRule ? 1 : 4;
        for (Ptr<ShipSlot> const& slot : reachable)
            for (int32_t r = 0; r < rotations; ++r) {
                if (!CanBePlaced(part.Get(), slot.Get(), r) || !KeepsEnginePowerAt(part.Get(), slot.Get(), r))
                    continue;
                if (firstEngine) {
                    bool const powers = GivesEnginePowerAt(part.Get(), slot.Get(), r);
                    if (powering && !powers)
                        continue;
                    if (powers && !powering) {
                        powering = true;
                        // The bar is reset so that the first powering cell wins even over a better
                        // rated one without power: -200 with power replaces 500 without. From then
                        // on cells without power are skipped.
                        best = std::numeric_limits<int32_t>::min();
                    }
                }
                int32_t const g = EvaluateShipWithPart(part, slot, r, standing);
                int32_t noise = 0;
                if (k != 0) {
                    // The difference of two draws centres the error on zero: with k at 100, draws
                    // of 0.75 and 0.25 add 50. At k = 0 nothing is drawn and the random sequence
                    // stays put.
                    float const r1 = Draw();
                    float const r2 = Draw();
                    noise = int32_t(r1 * float(k)) - int32_t(r2 * float(k));
                }
                int32_t const u = g + noise;
                // On equal ratings the placement tried first is kept.
                if (u > best) {
                    if (!currentTest)
                        currentTest = new TestedPart(part);
                    currentTest->slot = slot;
                    currentTest->rotation = r;
                    // Stored as a gain, the scale expectedImprovement uses: a ship at 1200 that
                    // would reach 1350 gives 150.
                    currentTest->value = u - before;
                    best = u;
                }
            }
        if (currentTest)
            return true;
    }
    currentTest = new TestedPart(part);
    currentTest->fits = false;
    return false;
}

// Works outwards one build distance at a time, because each level takes the cumulative time and
// probability of the level before it. The distances must therefore be set already, and the first
// distance without a cell ends the work.
void BuildingRealAI::DetermineShipSlotsBuildTime()
{
    Ship* const ship = GetShip();
    if (!ship)
        return;
    for (int32_t k = 1;; ++k) {
        std::vector<ShipSlot*> level;
        forEachSlot([&](ShipSlot& slot) {
            if (slot.buildDistance == k)
                level.push_back(&slot);
        });
        if (level.empty())
            return;
        float sum = 0.0f;
        for (ShipSlot* slot : level) {
            // Each neighbour multiplies c down, and a smaller c means a longer time. A tile
            // showing connector 1 or 2 (0.1) beside an empty cell of the same distance (0.6) gives
            // 0.06 and a time of 133; a cell with no counted neighbour gets 8.
            float c = 1.0f;
            for (int d = 0; d < 4; ++d) {
                ShipSlot* const n = neighbour(slot, d);
                if (!n || n->buildDistance < 0)
                    continue;
                if (ShipPart* const tile = partOn(n)) {
                    // Reads the side of the neighbouring tile that faces this cell, hence the
                    // opposite direction.
                    int const connector = tile->getConnectorInDirPartRotated((d + 2) % 4);
                    c *= connector == 1 || connector == 2 ? 0.1f
                         : connector == 3                 ? 0.6f
                         : connector == 0                 ? 0.35f
                                                          : 1.0f;
                } else {
                    c *= n->buildDistance == k ? 0.6f : n->buildDistance > k ? 0.9f : 0.3f;
                }
            }
            slot->buildTime = int32_t(8.0f / c);
            sum += float(slot->buildTime);
        }
        float const mean = sum / float(level.size());
        for (ShipSlot* slot : level) {
            float g = 0.0f;
            // First-level cells start from certainty; deeper ones take the best probability among
            // neighbours one step nearer.
            float d = k == 1 ? 1.0f : 0.0f;
            if (k > 1)
                for (int dir = 0; dir < 4; ++dir) {
                    ShipSlot* const n = neighbour(slot, dir);
                    if (!n || n->buildDistance != k - 1)
                        continue;
                    float const cumulative = float(n->cumulativeBuildTime);
                    // Keeps the smallest cumulative time among the nearer neighbours, the quickest
                    // way to reach the cell; a g below 1 means none was found yet.
                    if (cumulative >= 1.0f && (g < 1.0f || cumulative < g))
                        g = cumulative;
                    d = std::max(d, n->buildProbability);
                }
            float const ratio = mean > 0.0f ? float(slot->buildTime) / mean : 0.0f;
            // The factor runs from 0 towards 2 and is 1 for a cell of average time. Times of 8 and
            // 24 have sum 32 and mean 16, so the ratios 0.5 and 1.5 add 21 and 38 to the time of
            // the nearer neighbour.
            slot->cumulativeBuildTime = int32_t(g) + int32_t((2.0f - 2.0f / (ratio + 1.0f)) * sum);
            // The probability falls as the time adds up: at a cumulative time of 3700 it is half
            // of d.
            slot->buildProbability = d / (float(slot->cumulativeBuildTime) / 3700.0f + 1.0f);
        }
    }
}

}  // namespace KQ
