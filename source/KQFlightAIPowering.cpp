// The flight computer player's spending of batteries and catapult loads: powering engines
// and cannons for a card, and defending against one projectile.
#include "KQFlightAI.h"

#include "KQAdventureCard.h"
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

// A null part counts as no catapult, so callers may pass entries of a part list unchecked.
bool isCatapult(ShipPart const* part)
{
    return part && IsOfNamedType(part, ShipPartTypeManager::Catapult);
}

// Null gives -1, which cannot be mistaken for a cell of the grid.
int32_t gridIndexOf(ShipPart const* part)
{
    return part ? int32_t(part->GetSlotIndex()) : -1;
}

// Red fires hardest, so it is loaded first; the rest go cheapest first.
int catapultCargoRank(Token const& token)
{
    auto const* cube = dynamic_cast<TokenCargo const*>(&token);
    // A token that is not cargo gets 99 and sorts behind the cubes. Apart from red, the enum value
    // itself is the rank, so the order of the colours in TokenCargo matters here.
    int const colour = cube ? int(cube->cargoType) : 99;
    return colour == TokenCargo::Red ? 0 : colour;
}

// The rank is the enum value of the crew type, so reordering that enum changes who is fired first.
// Tokens that are not crew go last with 99.
int crewKindRank(Token const& token)
{
    auto const* crew = dynamic_cast<TokenCrew const*>(&token);
    return crew ? int(crew->crewType) : 99;
}

// The other players on the lane and whether each is ahead of the player.
std::vector<std::pair<Player*, bool>> rivalsOn(const std::vector<Player*>& players, Player const* self)
{
    std::vector<std::pair<Player*, bool>> rivals;
    // The list runs front first, so the flag holds until the player itself is met. For A, self, B
    // the result is A with true and B with false. If the player is not on the lane, everybody
    // counts as ahead.
    bool ahead = true;
    for (Player* p : players) {
        if (p == self) {
            ahead = false;
            continue;
        }
        if (p && p->ship)
            rivals.emplace_back(p, ahead);
    }
    return rivals;
}

// A card's day cost as a move on the lane: the decks store it positive, as the faces show it.
int32_t dayCostOf(int32_t stored)
{
    // A stored 2 and a stored -2 both become -2, so the move is backwards whichever sign a card
    // uses.
    return -std::abs(stored);
}

}  // namespace

// Working state of one decision. The two counters advance separately because a catapult takes a
// part's turn but no battery. The powered list is both what has to be undone and what the event
// may later contain.
struct FlightAI::PoweringTrial {
    std::vector<Ptr<ShipPart>> parts;
    std::vector<Ptr<Token>> batteries;
    size_t next = 0;
    size_t batteriesUsed = 0;
    // Every part powered so far with its token, in powering order.
    std::vector<std::pair<Ptr<ShipPart>, Ptr<Token>>> powered;
};

// Lists the batteries in the order they should be spent, following the durability order of their
// cells. Callers take them from the front, so a change in this order changes which battery is used
// up first.
std::vector<Ptr<Token>> FlightAI::GetPriorityOrderedBatteryList(Player* owner)
{
    std::vector<Ptr<Token>> list;
    Ship* ship = owner ? owner->ship.Get() : nullptr;
    if (!ship)
        return list;
    Ptr<Token> const techie = ship->GetTechieToken();
    for (Ptr<ShipSlot> const& cell : ship->GetDurabilityOrderedSlots(Token::Battery))
        for (Ptr<Token> const& token :
             ship->GetTokenManager()->GetUnusedTokensByPart(cell->GetPart(), Token::Battery)) {
            // The techie's energy lies in its cabin's battery place: it is listed once, first.
            // Solar energy powers only its own neighbours and is never given up.
            auto const* battery = dynamic_cast<TokenBattery const*>(token.Get());
            if (token == techie || !battery || battery->batteryType != TokenBattery::NormalBattery)
                continue;
            // The techie goes in when the first normal battery turns up. A ship whose normal
            // batteries are gone therefore gets an empty list, even with a techie on board.
            if (list.empty() && techie)
                list.push_back(techie);
            list.push_back(token);
        }
    return list;
}

// Returns the possible loads, cargo in first and crew in second, from the connected neighbours on
// the four sides. Both are sorted with the preferred load in front, and both are empty for a part
// that is not a catapult.
std::pair<std::vector<Ptr<Token>>, std::vector<Ptr<Token>>> FlightAI::GetCatapultNeighbouringTokens(ShipPart* catapult,
                                                                                                    Ship& ship) const
{
    std::pair<std::vector<Ptr<Token>>, std::vector<Ptr<Token>>> loads;
    if (!isCatapult(catapult))
        return loads;
    Ptr<ShipTokenManager> const tokens = ship.GetTokenManager();
    for (int side = 0; side < 4; ++side) {
        Ptr<ShipPart> const neighbour = ship.GetNeighbouringConnectedPart(catapult, side);
        if (!neighbour)
            continue;
        for (Ptr<Token> const& cube : tokens->GetUnusedTokensByPart(neighbour, Token::Cargo))
            loads.first.push_back(cube);
        for (Ptr<Token> const& crew : tokens->GetUnusedTokensByPart(neighbour, Token::Crew))
            loads.second.push_back(crew);
    }
    // The sort is stable, so cubes of equal rank keep the order of the sides they were found on
    // and the choice is repeatable.
    std::stable_sort(loads.first.begin(), loads.first.end(), [](Ptr<Token> const& a, Ptr<Token> const& b) {
        return catapultCargoRank(*a) < catapultCargoRank(*b);
    });
    std::stable_sort(loads.second.begin(), loads.second.end(),
                     [](Ptr<Token> const& a, Ptr<Token> const& b) { return crewKindRank(*a) < crewKindRank(*b); });
    return loads;
}

// Deals with the next part of the trial. False means that the parts have run out or there is no
// ship; true does not promise that anything was powered, as the part may be null, or a battery or
// load may be lacking. Loops must look at the ship's power to see an effect.
bool FlightAI::powerNext(PoweringTrial& trial)
{
    Ship* ship = ownShip();
    if (!ship || trial.next >= trial.parts.size())
        return false;
    ShipPart* const part = trial.parts[trial.next].Get();
    // Advanced before anything can return, so a loop around this method makes progress even on a
    // null part.
    ++trial.next;
    if (!part)
        return true;
    Ptr<Token> load;
    if (isCatapult(part)) {
        auto const [cargo, crew] = GetCatapultNeighbouringTokens(part, *ship);
        // With both kinds at hand each is tried on the real ship and rated. Crew is tried second
        // and is left fitted, so cargo has to rate strictly better to be swapped back in; a tie
        // fires the crew.
        if (!cargo.empty() && !crew.empty()) {
            ship->PowerPart(part, cargo.front().Get(), false);
            float const withCargo = RateMyself(ShipRating());
            ship->UnpowerPart(part);
            // Taking a load back needs two steps, the part unpowered and the token dequeued. With
            // this one left out, the crew trial would also be charged with the cube.
            ship->ClearTokenToRemove(cargo.front(), false);
            ship->PowerPart(part, crew.front().Get(), false);
            float const withCrew = RateMyself(ShipRating());
            if (withCargo > withCrew) {
                ship->UnpowerPart(part);
                ship->ClearTokenToRemove(crew.front(), false);
                ship->PowerPart(part, cargo.front().Get(), false);
                load = cargo.front();
            } else {
                load = crew.front();
            }
        } else if (!cargo.empty() || !crew.empty()) {
            // Only one kind is present, so there is nothing to compare and no rating is spent on
            // it.
            load = cargo.empty() ? crew.front() : cargo.front();
            ship->PowerPart(part, load.Get(), false);
        }
    } else if (trial.batteriesUsed < trial.batteries.size()) {
        load = trial.batteries[trial.batteriesUsed++];
        ship->PowerPart(part, load.Get(), false);
    }
    // A part that got no load is not recorded, which keeps powered free of empty tokens for the
    // event.
    if (load)
        trial.powered.emplace_back(part, load);
    return true;
}

// Undoes the powering on the ship but leaves the powered list and the counters as they are.
// Callers can still copy the list into the event afterwards, while a further powerNext would carry
// on with the next part, not start over.
void FlightAI::unpowerAll(PoweringTrial& trial)
{
    Ship* ship = ownShip();
    if (!ship)
        return;
    for (auto const& [part, token] : trial.powered) {
        ship->UnpowerPart(part.Get());
        ship->ClearTokenToRemove(token, false);
    }
}

void FlightAI::ChargeParts(std::vector<Ptr<ShipPart>> parts)
{
    if (!MayDecide())
        return;
    TEV::RegistrationPause const noIds;
    Ptr<EventFlightTilesPowered> event = new EventFlightTilesPowered;
    Ship* ship = ownShip();
    if (ship && currentCard) {
        PoweringTrial trial;
        trial.parts = std::move(parts);
        trial.batteries = GetPriorityOrderedBatteryList(player.Get());
        // Each branch tries things on the ship and writes its decision into the event. Other card
        // types leave the event empty, which means nothing is powered.
        switch (currentCard->type) {
        case AdventureCard::OpenSpace:
            chargeForOpenSpace(trial, *event);
            break;
        case AdventureCard::CombatZone:
            chargeForCombatZone(trial, *event);
            break;
        case AdventureCard::Smugglers:
        case AdventureCard::Slavers:
        case AdventureCard::Pirates:
            chargeForEnemies(trial, *event);
            break;
        default:
            break;
        }
    }
    SendEvent(Ptr<BaseFlightEvent>(event.Get()));
}

void FlightAI::chargeForOpenSpace(PoweringTrial& trial, EventFlightTilesPowered& event)
{
    // The pointer is dereferenced unchecked because ChargeParts comes here only with a ship and a
    // current card.
    Ship& ship = *ownShip();
    Player* self = player.Get();
    // Ships that cannot move leave in open space: they no longer count on the AI's track.
    for (Player* p : lane->GetPlayersInOrder())
        if (p->ship && p->ship->GetEnginesMinMax().second == 0)
            lane->RemovePlayer(p);
    // Taken after the ships that cannot move have been removed, so restoring this order between
    // trials does not bring them back.
    lane->savedOrder = lane->order;
    auto const [lowest, highest] = ship.GetEnginesMinMax();
    if (highest < 1 || lowest > highest)
        return;
    std::vector<Player*> const players = lane->GetPlayersInOrder();
    std::vector<std::pair<Player*, bool>> const rivals = rivalsOn(players, self);
    // The brown alien's bonus and the manager's count only once the engines give power.
    bool const noSingleEngine =
        ship.GetParticularParts(ShipPartTypeManager::GetNamedIfAny(ShipPartTypeManager::Engine)).empty();
    // The gain of the first battery when the engines start from nothing: 2, or 4 with the brown
    // alien, or 5 with the manager as well. Later batteries add 2, so with the brown alien the
    // powers tried are 4, 6, 8 and so on.
    int32_t startStep = 2;
    if (noSingleEngine && ship.HasAlien(TokenCrew::BrownAlien, TokenCrew::NoBlueAlien, true))
        startStep = ship.HasAlien(TokenCrew::CyanAlien, TokenCrew::Manager, true) ? 5 : 4;
    float best = -999999.0f;
    int32_t chosen = -1;
    int32_t power = lowest;
    size_t spent = 0;
    while (power <= highest) {
        // From zero power, going without a battery is not tried at all. With lowest 0, highest 4
        // and a first step of 2, the rounds are one battery for power 2 and two for power 4. With
        // lowest 1 and highest 5 they are none, one and two batteries for 1, 3 and 5.
        if (power <= 0) {
            ++spent;
            power += startStep;
        }
        for (Player* p : players) {
            if (p == self) {
                lane->AdvancePlayer(p, power);
                continue;
            }
            auto const at = std::find_if(rivals.begin(), rivals.end(), [p](auto const& r) { return r.first == p; });
            if (at == rivals.end())
                continue;
            // A rival ahead is counted with its present engine power, one behind with its maximum,
            // as it can still add batteries when its turn comes.
            lane->AdvancePlayer(p, at->second ? p->ship->GetEnginesPower(false) : p->ship->GetEnginesMinMax().second);
        }
        // Batteries stay queued from round to round, so each round adds just the newest one and
        // the rating sees the whole expense so far.
        if (spent > 0 && spent - 1 < trial.batteries.size())
            ship.AddTokenToRemove(trial.batteries[spent - 1], false);
        float const rating = RateMyself(ShipRating());
        // Without this the moves of successive rounds would pile up on the lane.
        lane->order = lane->savedOrder;
        // Strictly better is required, so of two equal results the one with fewer batteries
        // stands.
        if (rating > best) {
            best = rating;
            chosen = int32_t(spent);
        }
        ++spent;
        power += 2;
    }
    // By now spent has run past the last round tried, so this range covers every battery queued in
    // the loop.
    for (size_t k = 0; k < spent && k < trial.batteries.size(); ++k)
        ship.ClearTokenToRemove(trial.batteries[k], false);
    // The first chosen parts are paired with the first chosen batteries. If no round was rated,
    // chosen is -1 and nothing is powered.
    for (int32_t k = 0; k < chosen && size_t(k) < trial.parts.size() && size_t(k) < trial.batteries.size(); ++k)
        if (trial.parts[size_t(k)])
            event.PowerPart(gridIndexOf(trial.parts[size_t(k)].Get()), trial.batteries[size_t(k)].Get());
}

void FlightAI::chargeForCombatZone(PoweringTrial& trial, EventFlightTilesPowered& event)
{
    auto* zone = dynamic_cast<AdventureCardCombatZone*>(currentCard.Get());
    if (!zone || zone->competitions.empty())
        return;
    using Zone = AdventureCardCombatZone;
    int const playing = zone->highlightedCompetition;
    // An index outside the list falls back to the first competition, which exists because an empty
    // list has returned above.
    Zone::Competition const line =
        zone->competitions[playing >= 0 && size_t(playing) < zone->competitions.size() ? size_t(playing) : 0];
    bool const cannons = line.criterion == Zone::LeastCannons;
    Ship& ship = *ownShip();
    // Both measures come out as float, so the rest of the method is the same for cannons and
    // engines. Any criterion other than the cannon one is treated as engines.
    auto const current = [cannons](Ship& s) { return cannons ? s.GetCannonsPower() : float(s.GetEnginesPower(false)); };
    auto const maximum = [cannons](Ship& s) {
        return cannons ? s.GetCannonsMinMax().second : float(s.GetEnginesMinMax().second);
    };
    // A tie against a player behind still loses.
    float threshold = 999.0f;
    // It is enough not to be the weakest, so the lowest rival sets the mark. A rival ahead with 4
    // and one behind with at most 3 give min(4, 3.1) = 3.1: power 3 still loses, 4 does not.
    // Without rivals the mark stays at 999.
    for (auto const& [rival, ahead] : rivalsOn(lane->GetPlayersInOrder(), player.Get()))
        threshold = std::min(threshold, ahead ? current(*rival->ship) : maximum(*rival->ship) + 0.1f);
    float power = current(ship);
    // No battery is touched when the mark is already met or cannot be met even at full power.
    if (power >= threshold || maximum(ship) < threshold)
        return;
    while (power < threshold) {
        if (!powerNext(trial)) {
            unpowerAll(trial);
            return;
        }
        float const now = current(ship);
        // Unchanged power means the last step added nothing, for instance because the batteries
        // ran out. The attempt is given up and taken back in full, as a partial increase would
        // still lose.
        if (now == power) {
            unpowerAll(trial);
            return;
        }
        power = now;
    }
    // Must be rated before the undo, while the batteries and loads are still counted as spent.
    float const powered = RateMyself(ShipRating());
    unpowerAll(trial);
    float penalty = 0.0f;
    ShipRating suffered;
    // The alternative is rated with nothing powered and the penalty suffered. A penalty kind not
    // listed leaves the value at 0, and the powered ship is then compared with that.
    switch (line.penalty) {
    case Zone::PenaltyCrew:
        suffered.crewLost = float(std::abs(zone->penaltyCrew));
        penalty = RateMyself(suffered);
        break;
    case Zone::PenaltyDays:
        lane->savedOrder = lane->order;
        lane->AdvancePlayer(player.Get(), dayCostOf(zone->penaltyDays));
        penalty = RateMyself(suffered);
        break;
    case Zone::PenaltyFire:
        suffered.ParseProjectiles(zone->penaltyFire, false, 1.0f);
        penalty = RateMyself(suffered);
        break;
    case Zone::PenaltyCargo:
        suffered.cargoLost = float(std::abs(zone->penaltyCargo));
        penalty = RateMyself(suffered);
        break;
    default:
        break;
    }
    // The careful character escapes a zone's shots whatever the batteries are worth.
    if (powered < penalty && !(line.penalty == Zone::PenaltyFire && characterWeights(player.Get()).defendsEveryHit))
        return;
    // The undo kept the powered list, so the parts and tokens of the trial can be reported here.
    for (auto const& [part, token] : trial.powered)
        event.PowerPart(gridIndexOf(part.Get()), token.Get());
}

void FlightAI::chargeForEnemies(PoweringTrial& trial, EventFlightTilesPowered& event)
{
    auto* enemy = dynamic_cast<AdventureCardEnemies*>(currentCard.Get());
    if (!enemy)
        return;
    Ship& ship = *ownShip();
    // Catapults last; the strongest guns first within each group.
    std::stable_sort(trial.parts.begin(), trial.parts.end(), [](Ptr<ShipPart> const& a, Ptr<ShipPart> const& b) {
        bool const ca = isCatapult(a.Get());
        bool const cb = isCatapult(b.Get());
        // When just one of the two is a catapult, a goes first exactly if b is the catapult. The
        // trial walks this order, so batteries are tried before cargo or crew is thrown.
        if (ca != cb)
            return cb;
        return (a ? a->GetGunPower() : 0.0f) > (b ? b->GetGunPower() : 0.0f);
    });
    // Two outcomes are prepared up front: what a defeat costs and what a victory brings, the
    // latter including the days lost by taking the reward. They are rated further down, each with
    // the guns in the matching state.
    ShipRating loss;
    ShipRating win;
    if (auto const* smugglers = dynamic_cast<AdventureCardSmugglers*>(enemy)) {
        loss.cargoLost = float(std::abs(smugglers->payout));
        win.ParseCargo(enemy->rewardCargo, 1.0f);
        win.cargoDays = float(dayCostOf(enemy->days));
        win.cargoGain = float(ship.GetGainByLoadingCargo(enemy->rewardCargo.c_str()));
    } else {
        if (auto const* slavers = dynamic_cast<AdventureCardSlavers*>(enemy))
            loss.crewLost = float(std::abs(slavers->payout));
        else if (auto const* pirates = dynamic_cast<AdventureCardPirates*>(enemy))
            loss.ParseProjectiles(pirates->fire, false, 1.0f);
        win.credits = float(enemy->rewardCredits);
        int const id = int(player->GetID().value);
        // The id is used as an index into a fixed array, so one outside its range must not be
        // written.
        if (id >= 0 && id < ShipRating::kPlayers)
            win.daysByPlayer[id] = float(dayCostOf(enemy->days));
    }
    CharacterWeights const character = characterWeights(player.Get());
    // A character that seeks fights counts a win for more than its reward.
    win.credits += character.fightWon;
    float const strength = float(enemy->condition);
    // Powers the next tiles until the guns beat the enemy or none is left.
    auto const powerPast = [&] {
        // Equality keeps the loop going, so it aims past a draw. It ends as well when powerNext
        // reports that no part is left, hence callers check the power again.
        while (ship.GetCannonsPower() <= strength && powerNext(trial)) {
        }
    };
    if (character.firesEveryCannon) {
        // It fires whatever the odds: every battery goes into a gun, a catapult is loaded
        // only while the enemy still stands.
        while (trial.next < trial.parts.size() && !isCatapult(trial.parts[trial.next].Get()) &&
               trial.batteriesUsed < trial.batteries.size())
            powerNext(trial);
        powerPast();
        // The full count is passed even if the enemy still stands, unlike in the branches below.
        powerChosen(trial, trial.powered.size(), event);
        return;
    }
    if (character.defendsEveryHit && dynamic_cast<AdventureCardPirates*>(enemy)) {
        // Pirates that are not beaten shoot: it beats them, or holds them to a draw, whenever
        // its guns can, and keeps its batteries for its shields when they cannot.
        powerPast();
        // A draw is enough here, hence the >=. If even that is out of reach the count is 0 and the
        // batteries are kept.
        powerChosen(trial, ship.GetCannonsPower() >= strength ? trial.powered.size() : 0, event);
        return;
    }
    if (character.takesEveryCargo && dynamic_cast<AdventureCardSmugglers*>(enemy) && win.cargoGain > 0.0f) {
        // Smugglers beaten hand over their cargo: it beats them whenever its guns can.
        powerPast();
        // Here a draw brings no cargo, so the guns must be strictly stronger or nothing is spent.
        powerChosen(trial, ship.GetCannonsPower() > strength ? trial.powered.size() : 0, event);
        return;
    }
    // Rated before any part is powered, so it is the price of losing with all batteries kept.
    float const lost = RateMyself(loss);
    float best = lost;
    size_t choice = 0;
    // Unlike powerPast this stops on equality, so that a draw can be rated as an outcome of its
    // own.
    while (ship.GetCannonsPower() < strength && powerNext(trial)) {
    }
    // Example with enemy strength 5 and guns at 3: a tile worth 2 makes 5, a draw, whose tile
    // count is noted if it rates no worse than losing. One more tile is then tried, and at 7 the
    // win is rated too.
    if (ship.GetCannonsPower() == strength) {
        float const tie = RateMyself(ShipRating());
        if (tie >= lost) {
            choice = trial.powered.size();
            best = tie;
        }
        if (trial.next < trial.parts.size())
            powerNext(trial);
    }
    if (ship.GetCannonsPower() > strength) {
        float const won = RateMyself(win);
        // The win is compared with the better of losing and drawing, and takes a tie. The choice
        // is a number of tiles from the start of the powered list, so the shorter count of a draw
        // stays valid after the extra tile.
        if (won >= best)
            choice = trial.powered.size();
    }
    powerChosen(trial, choice, event);
}

// Empties the guns again and reports the first count entries. This works because powered is kept
// in powering order; a count of 0 sends no tile at all.
void FlightAI::powerChosen(PoweringTrial& trial, size_t count, EventFlightTilesPowered& event)
{
    unpowerAll(trial);
    for (size_t i = 0; i < count && i < trial.powered.size(); ++i)
        event.PowerPart(gridIndexOf(trial.powered[i].first.Get()), trial.powered[i].second.Get());
}

// ---- Defence against one projectile ------------------------------------------------------------

FlightAI::DefenseOption FlightAI::TryDefenseByCatapult(Player* owner, ShipPart* catapult, ShipRating rating)
{
    // An option returned without a token means that this defence is not available; the caller
    // tests the token before it looks at the rating.
    DefenseOption option;
    option.part = catapult;
    Ship* ship = owner ? owner->ship.Get() : nullptr;
    if (!ship)
        return option;
    // Crew is never fired in defence.
    std::vector<Ptr<Token>> const cargo = GetCatapultNeighbouringTokens(catapult, *ship).first;
    if (cargo.empty())
        return option;
    // The catapult is not actually powered. Queuing the cube is enough for the rating to count it
    // as lost, and it is dequeued right after.
    ship->AddTokenToRemove(cargo.front(), false);
    option.rating = RatePlayer(owner, rating);
    ship->ClearTokenToRemove(cargo.front(), false);
    option.token = cargo.front();
    return option;
}

FlightAI::DefenseOption FlightAI::TryDefenseByEnergyPowered(Player* owner, ShipRating rating)
{
    // The part is left for the caller to fill in. The price is the same first battery whichever
    // energy powered part uses it, so the rating does not depend on the part.
    DefenseOption option;
    Ship* ship = owner ? owner->ship.Get() : nullptr;
    std::vector<Ptr<Token>> const batteries = GetPriorityOrderedBatteryList(owner);
    if (!ship || batteries.empty())
        return option;
    ship->AddTokenToRemove(batteries.front(), false);
    option.rating = RatePlayer(owner, rating);
    ship->ClearTokenToRemove(batteries.front(), false);
    option.token = batteries.front();
    return option;
}

void FlightAI::ChargePartsProjectileDefense(std::vector<Ptr<ShipPart>> parts, Ptr<ShipSlot> hitSlot,
                                            const Kiln::String& remainingProjectiles, bool isMeteor)
{
    if (!MayDecide())
        return;
    TEV::RegistrationPause const noIds;
    Ptr<EventFlightTilesPowered> event = new EventFlightTilesPowered;
    Ship* ship = ownShip();
    if (ship && !parts.empty()) {
        ShipRating rest;
        // The projectiles still to come enter both the rating of the hit and that of each defence,
        // so the two can be compared.
        rest.ParseProjectiles(remainingProjectiles, isMeteor, 1.0f);
        // The hit taken: everything it breaks off counts as lost.
        std::vector<Ptr<Token>> const queuedBefore = ship->tokensToRemove;
        std::vector<Ptr<ShipSlot>> broken;
        if (hitSlot) {
            // Lost are the destroyed cells and the cells of every piece except the kept one.
            // Without a hit slot nothing breaks, and the rating below covers the remaining
            // projectiles alone.
            Ship::ShipBreakingResults const results = ship->BreakTheShip(hitSlot, cardsLeft);
            broken = results.destroyedSlots;
            for (size_t i = 0; i < results.pieces.size(); ++i)
                if (int32_t(i) != results.keptPiece)
                    broken.insert(broken.end(), results.pieces[i].cells.begin(), results.pieces[i].cells.end());
        }
        std::vector<Ptr<ShipSlot>> marked;
        for (Ptr<ShipSlot> const& cell : broken) {
            Ptr<ShipPart> const part = cell ? cell->GetPart() : nullptr;
            // Cells already marked before this trial are passed over, so the clean-up does not
            // lift a mark it did not set. A cell listed twice is also handled once, as its first
            // turn marks it.
            if (!part || ship->IsToBeRemoved(cell))
                continue;
            // The break is a trial on the real ship. Its three effects, the broken cell, the
            // removal mark and the probability, are reverted one by one after the rating.
            cell->Break(false, 0.0f);
            ship->AddToBeRemoved(cell);
            part->loosingProbability = 1.0f;
            marked.push_back(cell);
        }
        ship->RemoveAliensWithoutLifeSupport();
        float best = RateMyself(rest);
        for (Ptr<ShipSlot> const& cell : marked) {
            cell->RevertGhostPart();
            ship->EraseToBeRemoved(cell);
            if (Ptr<ShipPart> const part = cell->GetPart())
                part->loosingProbability = 0.0f;
        }
        // Removing aliens may have queued further tokens. The list is copied because clearing
        // tokens changes the live queue during the walk, and tokens queued before the trial are
        // left in place.
        std::vector<Ptr<Token>> const queuedAfter = ship->tokensToRemove;
        for (Ptr<Token> const& token : queuedAfter)
            if (std::find(queuedBefore.begin(), queuedBefore.end(), token) == queuedBefore.end())
                ship->ClearTokenToRemove(token, false);

        // The careful character takes the best defence there is whenever the hit costs a tile.
        bool const defendAnyway = !marked.empty() && characterWeights(player.Get()).defendsEveryHit;
        // With the bar this low any available defence passes, and the best rated among them still
        // wins.
        if (defendAnyway)
            best = -999999.0f;
        DefenseOption chosen;
        for (Ptr<ShipPart> const& part : parts) {
            if (!part)
                continue;
            DefenseOption option;
            if (isCatapult(part.Get())) {
                option = TryDefenseByCatapult(player.Get(), part.Get(), rest);
            } else if (part->type && part->type->IsEnergyPowered()) {
                option = TryDefenseByEnergyPowered(player.Get(), rest);
                option.part = part;
            } else {
                continue;
            }
            // A defence that rates no worse than the hit is taken.
            if (option.token && option.rating >= best) {
                chosen = option;
                best = option.rating;
            }
        }
        if (chosen.token && chosen.part)
            event->PowerPart(gridIndexOf(chosen.part.Get()), chosen.token.Get());
    }
    // Sent in each case once the decision is the player's; an empty event means the hit is taken.
    SendEvent(Ptr<BaseFlightEvent>(event.Get()));
}

}  // namespace KQ
