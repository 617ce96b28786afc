/*
 * Keeps the accounts of turn-based building: it loads costs and grants, gives each turn its
 * points, counts rounds down to the end and turns tile and pile moves into charges, refunds and
 * previews on the belt. The belt holds the points of the turn in progress; what carries over is
 * kept per player. SetFromFile comes first, then for each turn either SetNewRoundPoints or
 * NextPlayerTurn, with SavePoints before the belt is filled again. The IsPossible methods only
 * ask; the calls that drop, reveal or take do the charging.
 */
#include "KQBuildPointsRules.h"

#include "KQAdventureCardPile.h"
#include "KQBuildPointsBelt.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPlan.h"
#include "KQShipPart.h"
#include "KQTurnBasedClock.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"

#include "IwDebug.h"

#include <algorithm>

namespace KQ {

namespace {

constexpr int32_t kFromShip = 1;
constexpr int32_t kFromAside = 2;

// The running mission's version: a saved game replays by the rules it was played by. The
// game's own without a mission.
int32_t rulesVersion()
{
    Game const* game = GetZUDeze();
    if (game && game->missionHandler)
        return game->missionHandler->GetMissionDescription().version;
    Kiln::BaseGame const* base = Kiln::GetGame();
    return base ? base->GetConfigVersion() : 0;
}

int sessionPlayersCount()
{
    GameSession const* session = GetZUDezeSession();
    return session ? session->GetPlayersCount() : 0;
}

int32_t lookUp(const std::map<int32_t, int32_t>& byClass, int32_t shipClass)
{
    auto const found = byClass.find(shipClass);
    return found == byClass.end() ? 0 : found->second;
}

// -1 for no player: a seat of no session keeps no points of its own.
int32_t playerKey(const Player* player)
{
    return player ? int32_t(player->GetID().value) : -1;
}

// Entries 1 to 4 from a sequence of four; a shorter one changes nothing.
void readByClass(const Kiln::Config& rules, const char* key, const Kiln::String& path,
                 std::map<int32_t, int32_t>& byClass)
{
    Kiln::Config const& sequence = rules[key];
    if (!rules.HasSeq(key) || sequence.GetSize() < 4) {
        S3E_TRACE("GAME", "Turn rules \"%s\": \"%s\" is not a list of four: the built-in values hold", path.c_str(),
                  key);
        return;
    }
    for (int i = 0; i < 4; ++i)
        byClass[i + 1] = sequence[i].AsInt();
}

}  // namespace

BuildPointsRules::BuildPointsRules(BuildPointsBelt& pointsBelt, TurnBasedClock* turnClock)
    : belt(pointsBelt), clock(turnClock)
{
}

void BuildPointsRules::SetFromFile(const Kiln::String& path, int32_t shipClass)
{
    // Emptied before loading, so a failed load leaves no grants of an earlier list; the other
    // rules then keep the values they had.
    startingPoints.clear();
    Ptr<Kiln::Config> const file = Kiln::Config::LoadFromFile(path.c_str(), Kiln::Config::COMPRESSION_NONE);
    if (file && file->IsMap()) {
        Kiln::Config const& rules = *file;
        readByClass(rules, "PROTECTED_TURNS", path, protectedTurns);
        pointsToStore = rules["PTS_TO_STORE"].AsInt();
        pointsPerFinalTurn = rules["PTS_PER_FINAL_TURN"].AsInt();
        pointsPerTurn = rules["PTS_PER_TURN"].AsInt();
        finalTurns = rules["FINAL_TURNS"].AsInt();
        int const players = sessionPlayersCount();
        // The outer list is indexed by the player count less one: three players read entry 2. Its
        // numbers are handed out turn by turn, not looked up per player.
        if (rules.HasSeq("STARTING_PTS") && players >= 1 && players <= rules["STARTING_PTS"].GetSize() &&
            rules["STARTING_PTS"][players - 1].IsSeq()) {
            Kiln::Config const& forCount = rules["STARTING_PTS"][players - 1];
            for (int i = 0; i < forCount.GetSize(); ++i)
                startingPoints.push_back(forCount[i].AsInt());
        } else {
            S3E_TRACE("GAME", "Turn rules \"%s\" have no starting points for %d players: every turn gets its points",
                      path.c_str(), players);
        }
        if (rules.HasKey("ADV_CARDS_PTS"))
            readByClass(rules, "ADV_CARDS_PTS", path, advCardsCost);
    } else {
        S3E_TRACE("GAME", "Turn rules \"%s\" do not load: the defaults hold", path.c_str());
    }
    protectedTurnsLeft = lookUp(protectedTurns, shipClass);
    if (clock) {
        clock->turnsLeft = protectedTurnsLeft;
        clock->SetTurnsIntoLabel();
    }
    belt.SetPointsCount(0, pointsPerTurn, pointsToStore, pointsToStore + pointsPerTurn, true);
}

void BuildPointsRules::countTurn()
{
    int const still = sessionPlayersCount() - finishedPlayers;
    // A negative count means that no round has begun. With three players the count runs 2, 1, 0
    // over three turns; the fourth turn finds 0, refills it to 3 and calls NewRound. A round thus
    // ends only when the next turn begins.
    if (playersLeftInRound < 0)
        playersLeftInRound = still;
    if (playersLeftInRound <= 0) {
        playersLeftInRound = still;
        NewRound();
    }
    --playersLeftInRound;
}

void BuildPointsRules::SetNewRoundPoints(Player* player)
{
    int32_t const saved = GetSavedPoints(player);
    // Counted before the choice below, because a round that ends here can use up the last
    // protected or final turn.
    countTurn();
    int32_t const markers = pointsToStore + pointsPerTurn;
    if (finalCountdownStarted && protectedTurnsLeft <= 0) {
        if ((player && player->state == Player::FinishedBuilding) || finalTurnsLeft < 0) {
            belt.SetVisible(false);
            return;
        }
        // A finalTurnsLeft of 0 is the last turn: nothing carries over from it, so the stored look
        // is off.
        belt.SetPointsCount(saved + pointsPerFinalTurn, pointsPerFinalTurn, pointsToStore, markers,
                            finalTurnsLeft != 0);
    } else if (!startingPoints.empty()) {
        // A starting grant replaces the usual points and leaves saved ones out.
        int32_t const first = startingPoints.front();
        startingPoints.pop_front();
        belt.SetPointsCount(first, pointsPerTurn, pointsToStore, markers, true);
    } else {
        belt.SetPointsCount(saved + pointsPerTurn, pointsPerTurn, pointsToStore, markers, true);
    }
}

// Counts the turn and uses up the starting grants as SetNewRoundPoints does, but leaves the belt
// alone and returns the grant without saved points. Calling both for one turn would count it twice
// and could lose a starting grant.
int32_t BuildPointsRules::NextPlayerTurn()
{
    countTurn();
    if (finalCountdownStarted && protectedTurnsLeft <= 0)
        return finalTurnsLeft < 0 ? 0 : pointsPerFinalTurn;
    if (!startingPoints.empty()) {
        int32_t const first = startingPoints.front();
        startingPoints.pop_front();
        return first;
    }
    return pointsPerTurn;
}

void BuildPointsRules::showFinalCountdown()
{
    if (clock) {
        clock->ShowLabel();
        clock->SetFinalCountdown();
        clock->turnsLeft = finalTurnsLeft;
        clock->SetTurnsIntoLabel();
    }
    // finalTurnsLeft is kept one below the number of turns: with finalTurns at 2 it starts at 1
    // and the listener hears 2.
    if (finalCountdownListener)
        finalCountdownListener(finalTurnsLeft + 1);
}

void BuildPointsRules::NewRound()
{
    // Protected turns run out first, and the round that uses up the last one returns without
    // touching finalTurnsLeft. A countdown that a token started meanwhile is shown at that moment,
    // still at its full length.
    if (protectedTurnsLeft >= 1) {
        --protectedTurnsLeft;
        if (protectedTurnsLeft == 0 && finalCountdownStarted) {
            showFinalCountdown();
        } else if (protectedTurnsLeft == 0) {
            if (clock)
                clock->HideLabel();
        } else if (clock) {
            clock->turnsLeft = protectedTurnsLeft;
            clock->SetTurnsIntoLabel();
        }
        return;
    }
    // This also runs before a token has been taken; the first OrdinalTokenTaken then sets the
    // number afresh.
    --finalTurnsLeft;
    if (clock) {
        clock->turnsLeft = finalTurnsLeft;
        clock->SetTurnsIntoLabel();
    }
}

void BuildPointsRules::OrdinalTokenTaken()
{
    bool const first = !finalCountdownStarted;
    if (first) {
        finalTurnsLeft = finalTurns - 1;
        // With protected turns left the countdown is only recorded; NewRound shows it when they
        // are over.
        if (protectedTurnsLeft <= 0)
            showFinalCountdown();
    }
    // Raised before the recount below, so with four players the first token leaves three turns in
    // the round.
    ++finishedPlayers;
    // The round restarts for the players still building once, with the countdown.
    if (protectedTurnsLeft <= 0 && (first || rulesVersion() < kVersionRoundRestartOnce))
        playersLeftInRound = sessionPlayersCount() - finishedPlayers;
    finalCountdownStarted = true;
}

bool BuildPointsRules::IsNextRoundAvailale() const
{
    // SavePoints would cut off what exceeds the storable points, so no next round is offered until
    // the player has spent down to that limit.
    if (belt.GetAvailablePoints() > pointsToStore)
        return false;
    return IsNextRoundAvailaleWithoutPoints();
}

bool BuildPointsRules::IsNextRoundAvailaleWithoutPoints() const
{
    return finalTurnsLeft >= 1 || protectedTurnsLeft >= 1 || !finalCountdownStarted;
}

void BuildPointsRules::SavePoints(Player* player)
{
    // With 5 points left and 3 storable, 3 are saved and 2 are lost.
    SavePoints(player, std::min(belt.GetAvailablePoints(), pointsToStore));
}

void BuildPointsRules::SavePoints(Player* player, int32_t points)
{
    savedPoints[playerKey(player)] = points;
}

int32_t BuildPointsRules::GetSavedPoints(Player* player) const
{
    auto const found = savedPoints.find(playerKey(player));
    return found == savedPoints.end() ? 0 : found->second;
}

int32_t BuildPointsRules::GetAdvCardsRevealCost(int32_t shipClass) const
{
    return lookUp(advCardsCost, shipClass);
}

BuildPointsRules::~BuildPointsRules() = default;

bool BuildPointsRules::covers(int32_t cost, bool alert) const
{
    if (belt.GetAvailablePoints() >= cost)
        return true;
    if (alert)
        belt.NotEnoughtPointsAlert();
    return false;
}

int32_t BuildPointsRules::GetFromAsideToShipDropCost(bool refundable) const
{
    // A refundable move gets the aside cost back: with a ship cost of 3 and an aside cost of 1 it
    // costs 2, otherwise 3. DropPartOnAsideFromShip gives back the same amount, so moving there
    // and back changes nothing.
    return shipCost - (refundable ? asideCost : 0);
}

bool BuildPointsRules::IsPossibleToDropOnShip(int32_t stateWhenPicked, bool alert, bool refundable) const
{
    // A tile picked from the ship has its place paid for already, so putting it back is free.
    if (stateWhenPicked == kFromShip)
        return true;
    if (stateWhenPicked == kFromAside)
        return covers(GetFromAsideToShipDropCost(refundable), alert);
    return covers(shipCost, alert);
}

bool BuildPointsRules::IsPossibleToDropOnAside(int32_t stateWhenPicked, bool alert) const
{
    if (stateWhenPicked == kFromShip || stateWhenPicked == kFromAside)
        return true;
    return covers(asideCost, alert);
}

bool BuildPointsRules::IsPossibleToMoveOnShipFromAside(bool alert, bool refundable) const
{
    return covers(GetFromAsideToShipDropCost(refundable), alert);
}

bool BuildPointsRules::IsPossibleToTakePart(bool alert) const
{
    return covers(revealCost, alert);
}

int32_t BuildPointsRules::RevealPart()
{
    // Tested here because the belt would take a charge above what is left and silently drop to
    // zero.
    if (belt.GetAvailablePoints() < revealCost)
        return 0;
    belt.SetPointsUnavailable(revealCost, true);
    return revealCost;
}

void BuildPointsRules::HandlePickPartRules(ShipPart* part)
{
    if (part && part->stateBeforePick == ShipPart::OnHeap && belt.GetAvailablePoints() >= revealCost)
        belt.SetPointsUnavailable(revealCost, true);
}

bool BuildPointsRules::IsAdventurePileSeenAlready(Player* player, AdventureCardPile* pile) const
{
    auto const found = seenPiles.find(playerKey(player));
    return found != seenPiles.end() &&
           std::find(found->second.begin(), found->second.end(), pile) != found->second.end();
}

// Records the look without a charge, for whichever player is given; a pile already seen gets its
// eye again but no second entry.
void BuildPointsRules::SetAdventurePileTaken(Player* player, AdventureCardPile* pile)
{
    if (pile && player)
        pile->AddEye(int(player->colour));
    if (!IsAdventurePileSeenAlready(player, pile))
        seenPiles[playerKey(player)].push_back(pile);
}

namespace {

int32_t shipClassOf(const Player* player)
{
    return player && player->ship && player->ship->plan ? int32_t(player->ship->plan->type) : -1;
}

bool isThisPlayer(const Player* player)
{
    GameSession const* session = GetZUDezeSession();
    return player && session && session->GetThisPlayer().Get() == player;
}

}  // namespace

void BuildPointsRules::TakeAdventurePile(Player* player, AdventureCardPile* pile)
{
    if (!isThisPlayer(player) || !pile || IsAdventurePileSeenAlready(player, pile))
        return;
    pile->AddEye(int(player->colour));
    // Listed before the charge, since the charge calls the belt's delegates and they would
    // otherwise find the pile still unseen.
    seenPiles[playerKey(player)].push_back(pile);
    if (int32_t const shipClass = shipClassOf(player); shipClass >= 0)
        belt.SetPointsUnavailable(GetAdvCardsRevealCost(shipClass), true);
}

bool BuildPointsRules::IsPossibleToTakeAdventurePile(Player* player, AdventureCardPile* pile, bool alert) const
{
    // Players other than this device's are never refused, and a second look is free even with an
    // empty belt.
    if (!isThisPlayer(player) || IsAdventurePileSeenAlready(player, pile))
        return true;
    int32_t const shipClass = shipClassOf(player);
    if (shipClass < 0)
        return false;
    if (!covers(GetAdvCardsRevealCost(shipClass), alert))
        return false;
    return player->state != Player::FinishedBuilding;
}

void BuildPointsRules::DragAboveShip()
{
    belt.UsePoints(shipCost);
}

void BuildPointsRules::DragAboveShipFromAside(bool refundable)
{
    belt.UsePoints(GetFromAsideToShipDropCost(refundable));
}

void BuildPointsRules::DragAboveShipFromShip()
{
    belt.AbortUsing();
}

void BuildPointsRules::DragAboveAside()
{
    belt.UsePoints(asideCost);
}

void BuildPointsRules::DragAboveAsideFromShip(bool refundable)
{
    belt.UnusePoints(GetFromAsideToShipDropCost(refundable));
}

void BuildPointsRules::DragAboveAsideFromAside()
{
    belt.AbortUsing();
}

void BuildPointsRules::DragFromShip()
{
    // Previews what DropPartOnBeltFromShip gives back: the whole ship cost.
    belt.UnusePoints(shipCost);
}

void BuildPointsRules::DragFromAside()
{
    belt.UnusePoints(asideCost);
}

void BuildPointsRules::Drag()
{
    belt.AbortUsing();
}

void BuildPointsRules::DropPartOnShip()
{
    // The belt does not refuse a charge it cannot meet but empties, so IsPossibleToDropOnShip has
    // to be asked first.
    belt.SetPointsUnavailable(shipCost, true);
    belt.AbortUsing();
}

void BuildPointsRules::DropPartOnShipFromAside(bool refundable)
{
    belt.SetPointsUnavailable(GetFromAsideToShipDropCost(refundable), true);
    belt.AbortUsing();
}

void BuildPointsRules::DropPartOnAside()
{
    belt.SetPointsUnavailable(asideCost, true);
    belt.AbortUsing();
}

void BuildPointsRules::DropPartOnAsideFromShip(bool refundable)
{
    belt.SetPointsAvailable(GetFromAsideToShipDropCost(refundable));
    belt.AbortUsing();
}

void BuildPointsRules::DropPartOnBeltFromShip()
{
    // The reveal cost stays spent, and the belt ignores the refund while its changesEnabled is
    // false.
    belt.SetPointsAvailable(shipCost);
}

void BuildPointsRules::DropPartOnBeltFromAside()
{
    belt.SetPointsAvailable(asideCost);
}

}  // namespace KQ
