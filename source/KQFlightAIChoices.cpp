// The flight computer player's choices on the cards that offer some: planets, junkyard rows,
// black holes, space-billiard rows and the piece of a broken ship.
#include "KQFlightAI.h"

#include "KQAdventureCard.h"
#include "KQAdventureCardJunkyard.h"
#include "KQAdventureCardKinds.h"
#include "KQFlightEvents.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPart.h"
#include "KQShipPartType.h"
#include "KQShipTokenManager.h"
#include "KQTokens.h"

#include "TEV/TEVRegistrationPause.h"

#include <algorithm>
#include <cstdlib>

namespace KQ {

namespace {

// The players after the given one on the lane, front first.
std::vector<Player*> playersBehind(const std::vector<Player*>& players, Player const* self)
{
    // The end iterator must be ruled out first, because at + 1 is valid only when the player was
    // found. With A, B, C on the lane, B yields C, the last player yields an empty list, and so
    // does a player who has left the lane.
    auto const at = std::find(players.begin(), players.end(), self);
    return at == players.end() ? std::vector<Player*>() : std::vector<Player*>(at + 1, players.end());
}

// Puts the token queue back to the given one exactly.
void requeueTokens(Ship& ship, const std::vector<Ptr<Token>>& queue)
{
    // Clearing first drops whatever a trial queued on top; refilling from the copy then restores
    // both the content and the order.
    ship.ClearTokensToRemove();
    for (Ptr<Token> const& token : queue)
        ship.AddTokenToRemove(token, false);
}

// A choice of a planet or a row; a pass without one.
Ptr<BaseFlightEvent> choiceOrPass(int choice)
{
    if (choice < 0)
        return new EventFlightReject;
    Ptr<EventFlightChoicePicked> event = new EventFlightChoicePicked;
    event->choice = choice;
    return event.Get();
}

// Same idea as requeueTokens, for the cells marked to go. It touches neither the parts'
// loosingProbability nor the tokens, so callers put those back themselves.
void requeueCells(Ship& ship, const std::vector<Ptr<ShipSlot>>& queue)
{
    ship.ClearToBeRemoved();
    for (Ptr<ShipSlot> const& cell : queue)
        ship.AddToBeRemoved(cell);
}

}  // namespace

// ---- Planets ---------------------------------------------------------------------------------

void FlightAI::PickPlanet(const std::vector<int>& freePlanets, const std::vector<Player*>& chosen)
{
    if (!MayDecide())
        return;
    // The pause lives until the method returns, so the trials and the event built at the end both
    // run under it.
    TEV::RegistrationPause const noIds;
    auto const* card = dynamic_cast<AdventureCardPlanets const*>(currentCard.Get());
    Player* self = player.Get();
    // Indexes outside the card's planet list are dropped here, so the lookups below need no
    // further check. With another kind of card the list stays empty and the answer is a pass.
    std::vector<int> free;
    for (int index : freePlanets)
        if (card && index >= 0 && size_t(index) < card->planets.size())
            free.push_back(index);
    int choice = -1;
    if (card && ownShip() && !free.empty()) {
        // The decks store the days as the cost the faces show.
        int32_t const days = -std::abs(card->days);
        std::vector<Player*> const players = lane->GetPlayersInOrder();
        // The order is stored before the first trial move, so that savedOrder holds the lane as it
        // really stands.
        lane->savedOrder = lane->order;
        std::vector<Player*> const behind = playersBehind(players, self);
        // Who behind lands when offered the free planets from the given one on.
        auto const landersFrom = [&](size_t first) {
            // Free planets are handed out in list order to the willing players behind, front
            // first. With free planets 0 and 2 and first = 1, the first player willing to load at
            // planet 2 becomes a lander and the loop stops, since offered has reached 2. A player
            // who declines leaves the same planet on offer to the next.
            std::vector<Player*> landers;
            size_t offered = first;
            for (Player* p : behind) {
                if (offered >= free.size())
                    break;
                if (WillPlayerLoad(p, card->planets[size_t(free[offered])], card->days)) {
                    landers.push_back(p);
                    ++offered;
                }
            }
            return landers;
        };
        auto const moveLanders = [&](const std::vector<Player*>& landers) {
            // Moves run from the back of each list to its front, and those who chose earlier move
            // after the new landers. The order matters because each move is made on the lane as
            // the previous ones left it.
            for (auto it = landers.rbegin(); it != landers.rend(); ++it)
                lane->AdvancePlayer(*it, days);
            for (auto it = chosen.rbegin(); it != chosen.rend(); ++it)
                lane->AdvancePlayer(*it, days);
        };
        // This is the value of passing: the player stays put and those behind may take the free
        // planets from the first one on. A planet has to beat it.
        moveLanders(landersFrom(0));
        float best = RateMyself(ShipRating());
        // Loading changes the real ship, so its cargo is recorded once before the trials and put
        // back after each of them.
        Ptr<EventFlightCargo> const snapshot = CreateCargoEvent(self);
        // The player heads the list because it lands before those behind. Its landing uses up one
        // planet, which is why the others are offered the list from position 1.
        std::vector<Player*> landers = {self};
        std::vector<Player*> const others = landersFrom(1);
        landers.insert(landers.end(), others.begin(), others.end());
        // The trader lands wherever its holds gain worth: the best of those planets.
        bool const trader = characterWeights(self).takesEveryCargo;
        int32_t const carried = trader ? ScoreCurrentCargo(self) : 0;
        float bestGaining = -999999.0f;
        int gaining = -1;
        for (int index : free) {
            moveLanders(landers);
            LoadCargo(self, card->planets[size_t(index)]);
            float const rating = RateMyself(ShipRating());
            // The cargo gain has to be read before the snapshot is restored; afterwards the score
            // would be that of the old cargo again.
            bool const gains = trader && ScoreCurrentCargo(self) > carried;
            RestoreCargoFromEvent(*snapshot);
            // Passing wins a tie, and the earlier planet a tie between planets.
            if (rating > best) {
                best = rating;
                choice = index;
            }
            // This second contest leaves the pass out. If passing rates 10 and two gaining planets
            // rate 7 and 8, choice stays -1 while gaining holds the planet rated 8, and the trader
            // lands there.
            if (gains && rating > bestGaining) {
                bestGaining = rating;
                gaining = index;
            }
        }
        if (choice < 0)
            choice = gaining;
    }
    // The event goes out even without a suitable card, ship or planet; choice is then still -1 and
    // becomes a rejection.
    SendEvent(choiceOrPass(choice));
}

// ---- Junkyard --------------------------------------------------------------------------------

void FlightAI::SaveStateForJunkyard(Player* owner)
{
    // The saved state is one level deep: lane order, tokens, removal queue and credits each have a
    // single place. A second save before the reset overwrites the first, so trials cannot be
    // nested.
    lane->savedOrder = lane->order;
    if (Ship* ship = owner ? owner->ship.Get() : nullptr) {
        ship->GetTokenManager()->Save();
        ship->SaveTokensToRemove();
    }
    savedCredits = owner ? owner->flightCredits : 0;
}

// Must follow SaveStateForJunkyard for the same owner. The stored credits are zeroed at the end,
// so a second reset without a new save would leave the owner with 0 credits.
void FlightAI::ResetStateForJunkyard(Player* owner)
{
    lane->order = lane->savedOrder;
    if (Ship* ship = owner ? owner->ship.Get() : nullptr) {
        ship->GetTokenManager()->Restore();
        ship->RestoreTokensToRemove();
    }
    if (owner)
        owner->flightCredits = savedCredits;
    savedCredits = 0;
}

// Tokens, days and credits are taken from the owner at once, whereas meteors and missiles only
// enter the returned rating, which the caller must pass on to RatePlayer. The absolute values make
// a cost of 3 or -3 count as a loss of 3.
FlightAI::ShipRating FlightAI::ProcessJunkyardPrice(Player* owner, const AdventureCardJunkyard::ExchangeValues& price)
{
    LoseTokens(owner, price.tokens, false);
    lane->AdvancePlayer(owner, -std::abs(price.days));
    if (owner)
        owner->flightCredits -= std::abs(price.credits);
    ShipRating rating;
    rating.ParseProjectiles(price.meteors, true, 1.0f);
    rating.ParseProjectiles(price.missiles, false, 1.0f);
    return rating;
}

// Runs on top of the price already paid, so the rating sees the whole exchange. Credits are added
// whatever their sign, but the days are passed on with the sign they have.
void FlightAI::ProcessJunkyardReward(Player* owner, const AdventureCardJunkyard::ExchangeValues& reward)
{
    LoadTokens(owner, reward.tokens);
    if (owner)
        owner->flightCredits += std::abs(reward.credits);
    lane->AdvancePlayer(owner, reward.days);
}

// Rates the ship as it is, then after the full exchange of each valid row, and returns the best
// row or -1. The comparison is strict, so a row that merely equals doing nothing is refused and
// the earlier of two equal rows stays.
int FlightAI::PickJunk(Player* player, const std::vector<int>& rows, AdventureCardJunkyard* card)
{
    if (!player || !player->ship || !card)
        return -1;
    // A row pays off now or never: the cards to come are left out of these ratings.
    skipComingCards = true;
    float best = RatePlayer(player, ShipRating());
    int choice = -1;
    for (int row : rows) {
        if (row < 0 || size_t(row) >= card->rows.size())
            continue;
        // Save, price, reward, rating and reset form one unit. Without the reset at the end of the
        // turn the next row would be rated on a ship that had already paid for this one.
        SaveStateForJunkyard(player);
        ShipRating const rating = ProcessJunkyardPrice(player, card->GetPriceValues(size_t(row)));
        ProcessJunkyardReward(player, card->GetRewardValues(size_t(row)));
        float const value = RatePlayer(player, rating);
        if (value > best) {
            best = value;
            choice = row;
        }
        ResetStateForJunkyard(player);
    }
    // The flag is a member that outlives this call, so it has to be cleared before returning. The
    // early return above comes before it is set.
    skipComingCards = false;
    return choice;
}

void FlightAI::PickJunk(const std::vector<int>& rows)
{
    if (!MayDecide())
        return;
    TEV::RegistrationPause const noIds;
    int const choice = PickJunk(player.Get(), rows, dynamic_cast<AdventureCardJunkyard*>(currentCard.Get()));
    SendEvent(choiceOrPass(choice));
}

// Clears the mark on the whole ship, not just on the tiles of one trial, so it belongs at the end
// of a decision.
void FlightAI::ResetPartsLoosingProbability(Player* owner)
{
    if (Ship* ship = owner ? owner->ship.Get() : nullptr)
        for (Ptr<ShipPart> const& part : PartsOf(*ship))
            part->loosingProbability = 0.0f;
}

// ---- Black hole ------------------------------------------------------------------------------

void FlightAI::Blackhole(int32_t requiredPower)
{
    if (!MayDecide())
        return;
    TEV::RegistrationPause const noIds;
    Ptr<EventBlackhole> event = new EventBlackhole;
    Ship* ship = ownShip();
    if (!ship) {
        // Without a ship the answer is still sent, with no engine powered and no tile given up.
        SendEvent(Ptr<BaseFlightEvent>(event.Get()));
        return;
    }
    Ship& s = *ship;
    float const demanded = float(requiredPower);
    // These are copies, not references, because the trials below rewrite both live queues and the
    // originals are needed at the end.
    std::vector<Ptr<Token>> const tokensAtStart = s.tokensToRemove;
    std::vector<Ptr<ShipSlot>> const cellsAtStart = s.toBeRemoved;
    int32_t power = s.GetEnginesPower(false);
    std::vector<Ptr<ShipPart>> powered;
    std::vector<Ptr<Token>> const batteries = GetPriorityOrderedBatteryList(player.Get());
    if (float(power) < demanded && !batteries.empty()) {
        std::vector<Ptr<ShipPart>> const engines =
            s.GetParticularParts(ShipPartTypeManager::GetNamedIfAny(ShipPartTypeManager::EngineDouble));
        // Engine i is paired with battery i, and powering stops once the demand is met, so no
        // battery goes beyond it.
        for (size_t i = 0; i < engines.size() && i < batteries.size() && float(power) < demanded; ++i) {
            if (s.IsPartPowered(engines[i].Get()))
                continue;
            s.PowerPart(engines[i].Get(), batteries[i].Get(), false);
            event->enginePowering.PowerPart(int32_t(engines[i]->GetSlotIndex()), batteries[i].Get());
            // Engines that were powered beforehand are skipped above and so are missing here; the
            // undo at the end leaves them alone.
            powered.push_back(engines[i]);
            power = s.GetEnginesPower(false);
        }
    }
    // Each tile thrown in counts half a point of engine power.
    std::vector<Ptr<ShipSlot>> thrown;
    int32_t const tiles = s.getPartsCount();
    // With a demand of 6 and engine power 4, three tiles give 5.5 and the loop goes on; the fourth
    // gives 6 and ends it. The tile count caps the loop when the demand is out of reach.
    while (float(power) + float(thrown.size()) / 2.0f < demanded && int32_t(thrown.size()) < tiles) {
        float best = -99999.9f;
        Ptr<ShipSlot> winner;
        for (unsigned int c = 0; c < s.slots.size(); ++c) {
            Ptr<ShipSlot> const cell = s.slots[c];
            Ptr<ShipPart> const part = cell ? cell->GetPart() : nullptr;
            // Not eligible are empty cells, cells already marked, escape parts and tiles whose
            // loss would split the ship.
            if (!part || s.IsToBeRemoved(cell) ||
                std::find(s.escapeParts.begin(), s.escapeParts.end(), part) != s.escapeParts.end() ||
                s.DivideShipIntoPieces(part.Get(), false))
                continue;
            std::vector<Ptr<Token>> const queued = s.tokensToRemove;
            s.AddToBeRemoved(cell);
            part->loosingProbability = 1.0f;
            s.RemoveAliensWithoutLifeSupport();
            // Measured after the aliens without life support are gone, since their loss can lower
            // the power too. One lost point of power costs 100 rating points, which steers the
            // choice away from working engines.
            float const lostPower = float(power - s.GetEnginesPower(false));
            float const score = RateMyself(ShipRating()) - 100.0f * lostPower;
            s.EraseToBeRemoved(cell);
            part->loosingProbability = 0.0f;
            requeueTokens(s, queued);
            requeueCells(s, cellsAtStart);
            // requeueCells went back to the cells marked at the very start, so the tiles chosen in
            // earlier rounds have to be marked again, or the next candidate would be rated on too
            // complete a ship.
            for (Ptr<ShipSlot> const& gone : thrown) {
                s.AddToBeRemoved(gone);
                if (Ptr<ShipPart> const lost = gone->GetPart())
                    lost->loosingProbability = 1.0f;
            }
            if (score > best) {
                best = score;
                winner = cell;
            }
        }
        // Nothing left that may go: the choice ends with the tiles chosen so far.
        if (!winner)
            break;
        s.AddToBeRemoved(winner);
        event->partsToLose.insert(int32_t(winner->GetPart()->GetSlotIndex()));
        winner->GetPart()->loosingProbability = 1.0f;
        thrown.push_back(winner);
        // The tile just given up may have been an engine, so the next check of the demand needs a
        // fresh value.
        power = s.GetEnginesPower(false);
    }
    // From here the real ship is put back as it was; the decision lives on in the event alone.
    for (Ptr<ShipPart> const& engine : powered)
        s.UnpowerPart(engine.Get());
    requeueTokens(s, tokensAtStart);
    requeueCells(s, cellsAtStart);
    ResetPartsLoosingProbability(player.Get());
    SendEvent(Ptr<BaseFlightEvent>(event.Get()));
}

// ---- Space billiards -------------------------------------------------------------------------

void FlightAI::PickSpaceBilliardRow(const std::vector<int>& freeRows, const std::vector<Player*>& receivers)
{
    if (!MayDecide())
        return;
    TEV::RegistrationPause const noIds;
    // The player itself and null entries are left out, so a rival taken from this list can be
    // dereferenced.
    std::vector<Player*> rivals;
    for (Player* p : receivers)
        if (p && p != player.Get())
            rivals.push_back(p);
    Ptr<EventFlightSpaceBilliardChoicePicked> event = new EventFlightSpaceBilliardChoicePicked;
    // Without a row or a rival there is nothing to aim: the pass the state reads as no choice.
    if (freeRows.empty() || rivals.empty()) {
        event->row = freeRows.empty() ? -1 : freeRows.front();
        event->target = rivals.empty() ? -1 : int32_t(rivals.front()->GetID().value);
        SendEvent(event.Get());
        return;
    }
    auto const* card = dynamic_cast<AdventureCardSpaceBilliard const*>(currentCard.Get());
    // The rivals best placed first; equal ratings by player id.
    std::vector<std::pair<float, Player*>> rated;
    for (Player* p : rivals)
        rated.emplace_back(RatePlayer(p, ShipRating()), p);
    // The id rule makes the result independent of the order in which the receivers were passed in.
    std::stable_sort(rated.begin(), rated.end(), [](auto const& a, auto const& b) {
        if (a.first != b.first)
            return a.first > b.first;
        return int32_t(a.second->GetID().value) < int32_t(b.second->GetID().value);
    });
    float bestDamage = 0.0f;
    int row = -1;
    Player* target = nullptr;
    for (auto const& [rating, rival] : rated) {
        for (int r : freeRows) {
            if (!card || r < 0 || size_t(r) >= card->meteorRows.size())
                continue;
            ShipRating meteors;
            meteors.ParseProjectiles(card->meteorRows[size_t(r)], true, 1.0f);
            // Damage is the drop in the rival's rating: from 50 to 42 it is 8. Starting at 0 with
            // a strict comparison means a row that does not hurt is not picked here.
            float const damage = rating - RatePlayer(rival, meteors);
            if (damage > bestDamage) {
                bestDamage = damage;
                row = r;
                target = rival;
            }
        }
        // The search ends at the best placed rival that can be hurt at all, even if a lower one
        // would suffer more from some row.
        if (bestDamage > 0.0f)
            break;
    }
    // No row hurts anybody, yet an answer is due: the first free row and the first rival in the
    // order received, not in the rated order.
    if (!target) {
        row = freeRows.front();
        target = rivals.front();
    }
    event->row = row;
    event->target = int32_t(target->GetID().value);
    SendEvent(event.Get());
}

// ---- Broken ship -----------------------------------------------------------------------------

void FlightAI::PickShipPiece(const Ship::ShipBreakingResults& results)
{
    if (!MayDecide())
        return;
    Ptr<EventFlightLostParts> const choice = new EventFlightLostParts;
    // No rating is done here: the piece to keep was already settled in the breaking results.
    choice->piece = results.keptPiece;
    SendEvent(choice.Get());
}

}  // namespace KQ
