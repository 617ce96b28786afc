/*
 * Works out who has the most or least of something in a flight and turns that into scores and
 * charges. Counts are taken once per seat, mostOrLeast turns them into one flag per seat, and
 * CalcFinalScore passes the flags to each player's FinalScore. EvaluateSpecCondition boils the
 * flight down to one number for the campaign script, and CampaignEvaluateState runs it, lets the
 * script speak and scores again if that changed anything. CheckMpmLeastPartsState follows its own
 * table of rules and charges the lowest counts through pendingAdjustment. Counts and flags are
 * indexed by seat, so their order must stay that of the session's players.
 */
#include "KQFlightSceneScoring.h"

#include "KQCampaignScript.h"
#include "KQFlightAvatar.h"
#include "KQFlightLane.h"
#include "KQFlightSceneMessageStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPartKinds.h"
#include "KQShipPartType.h"
#include "KQShipTokenManager.h"
#include "KQTokens.h"

#include "TEV/TEVLog.h"
#include "TEV/TEVStringManager.h"

#include "IwDebug.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <optional>

namespace KQ {

namespace {

// A missing player or ship counts as given up, so a false result also means that player->ship may
// be dereferenced.
bool gaveUp(Player const* player)
{
    return !player || !player->ship || player->ship->resigned;
}

// Adds up whatever the measure returns for each part. Measures that return 1 or 0 give a number of
// tiles, while ingotWeight gives a total: ingots of 3 and 5 make 8.
int32_t countOf(Ship const& ship, FlightScene::TileMeasure measure)
{
    int32_t n = 0;
    for (Ptr<ShipPart> const& part : PartsOf(ship))
        if (part)
            n += measure(*part);
    return n;
}

// The colour is compared with the token's cargoType as a plain number. The static_cast relies on
// GetCargoList returning cargo tokens only.
int32_t cargoOf(Ship& ship, int32_t colour)
{
    int32_t n = 0;
    for (Ptr<Token> const& token : ship.GetTokenManager()->GetCargoList(nullptr, true))
        if (int32_t(static_cast<TokenCargo const*>(token.Get())->cargoType) == colour)
            ++n;
    return n;
}

bool isType(ShipPart const& part, ShipPartTypeManager::Named which)
{
    return IsOfNamedType(&part, which);
}

int32_t cannons(ShipPart const& part)
{
    // A part may come back without a type; it then counts as no gun.
    ShipPartType const* type = part.getType(false);
    return type && type->IsGunType() ? 1 : 0;
}
int32_t radioactive(ShipPart const& part)
{
    return isType(part, ShipPartTypeManager::Radioactive) ? 1 : 0;
}
int32_t explosive(ShipPart const& part)
{
    return isType(part, ShipPartTypeManager::Explosive) ? 1 : 0;
}
int32_t fragile(ShipPart const& part)
{
    return isType(part, ShipPartTypeManager::Booze) ? 1 : 0;
}
int32_t singleArtifacts(ShipPart const& part)
{
    return isType(part, ShipPartTypeManager::ArtifactI) ? 1 : 0;
}
int32_t doubleArtifacts(ShipPart const& part)
{
    return isType(part, ShipPartTypeManager::ArtifactX) ? 1 : 0;
}
// Takes both kinds together: a ship with two ArtifactI tiles and one ArtifactX tile counts 3.
int32_t artifacts(ShipPart const& part)
{
    return singleArtifacts(part) + doubleArtifacts(part);
}
int32_t ingotWeight(ShipPart const& part)
{
    // Returns the weight rather than 1, so the award goes to the heaviest load and not to the
    // largest number of ingots.
    auto const* ingot = dynamic_cast<ShipPartIngot const*>(&part);
    return ingot && isType(part, ShipPartTypeManager::Ingot) ? ingot->weight : 0;
}

// One rule for every award: count[i] is the player's count, or nullopt for a ship that gave up.
std::vector<bool> mostOrLeast(std::vector<std::optional<int32_t>> const& counts, bool wantMost, bool includeGivenUp,
                              int32_t minCount)
{
    // Works in one pass over the seats, and ties share the award. For the most, counts of 2, 5 and
    // 5 first flag seat 0, then the 5 clears it, and seats 1 and 2 end up flagged.
    std::vector<bool> flags(counts.size(), false);
    // Seats that stay flagged whatever the others have. In a least category with given-up ships
    // included, counts of none, 3 and 1 flag seats 0 and 2.
    std::vector<bool> alwaysFlagged(counts.size(), false);
    // Starting values that ordinary counts beat at once; for the most, even a count of 0 does.
    int32_t best = wantMost ? -1 : 99999;
    for (size_t i = 0; i < counts.size(); ++i) {
        if (!counts[i]) {
            if (!includeGivenUp)
                continue;
            if (!wantMost) {
                flags[i] = alwaysFlagged[i] = true;
                continue;
            }
        }
        // An empty count gets this far only in a most category that includes given-up ships, and
        // is then worth 0.
        int32_t const n = counts[i].value_or(0);
        if (wantMost ? n < best : n > best)
            continue;
        if (n != best) {
            // A new best drops the flags given so far, except the ones that do not depend on the
            // count.
            for (size_t j = 0; j < flags.size(); ++j)
                flags[j] = alwaysFlagged[j];
            best = n;
        }
        // A count below the minimum still becomes the best, it just earns no flag. If everybody
        // has 0 and the minimum is 1, nobody wins.
        if (n >= minCount)
            flags[i] = true;
    }
    return flags;
}

// The count of every seat; a ship that gave up is nullopt unless countGivenUp.
template <class Count>
std::vector<std::optional<int32_t>> countsOf(Count count, bool countGivenUp = false)
{
    std::vector<std::optional<int32_t>> counts;
    GameSession* session = GetZUDezeSession();
    // An empty result leads to empty flags, which the lookup in CalcFinalScore reads as false for
    // every seat.
    if (!session)
        return counts;
    for (int i = 0; i < session->GetPlayersCount(); ++i) {
        Ptr<Player> const player = session->GetKQPlayer(i);
        // A given-up ship leaves an empty entry instead of being left out, so that index i still
        // means seat i. Even with countGivenUp the ship has to exist, since it is dereferenced
        // below.
        if (gaveUp(player.Get()) && !(countGivenUp && player && player->ship))
            counts.emplace_back();
        else
            counts.emplace_back(count(*player->ship));
    }
    return counts;
}

}  // namespace

// includeGivenUp works differently for the two directions. For the most, countsOf supplies the
// real count of a resigned ship; for the least, the count stays empty and mostOrLeast flags the
// seat outright.
std::vector<bool> FlightScene::EvalMostLeastReward(bool wantMost, TileMeasure measure, bool includeGivenUp,
                                                   int32_t minCount)
{
    // A given-up ship is counted only where a most category includes it.
    std::vector<std::optional<int32_t>> const counts =
        countsOf([&](Ship const& ship) { return countOf(ship, measure); }, includeGivenUp && wantMost);
    return mostOrLeast(counts, wantMost, includeGivenUp && !wantMost, minCount);
}

// Cargo awards go only to the most, and ships that gave up are left out.
std::vector<bool> FlightScene::EvalMostLeastReward(int32_t cargoColour, int32_t minCount)
{
    return mostOrLeast(countsOf([&](Ship& ship) { return cargoOf(ship, cargoColour); }), true, false, minCount);
}

// The fewest exposed connectors win. Ships that gave up are out, and ties share the award.
std::vector<bool> FlightScene::EvalBestShipReward()
{
    return mostOrLeast(countsOf([](Ship const& ship) { return ship.GetAmountOfExposedConnectors(); }), false, false, 0);
}

// A ship saved with 30 parts that now has 26 has lost 4. INT32_MIN switches the minimum off, so if
// no ship lost anything, those still flying tie at 0 and are all flagged.
std::vector<bool> FlightScene::EvalMostLostParts()
{
    return mostOrLeast(countsOf([](Ship const& ship) { return ship.GetSavedPartsCount() - ship.getPartsCount(); }),
                       true, false, INT32_MIN);
}

// Takes away a colour's flag from a player who carries none of it. With a minimum of 0, ships
// without blue cargo would otherwise tie at 0 and all win blue. The array order must match the
// cargo numbers 1 to 4.
void FlightScene::CheckCargoMajority(Player const& player, int32_t index, std::vector<bool>& blue,
                                     std::vector<bool>& green, std::vector<bool>& yellow, std::vector<bool>& red)
{
    if (index < 0)
        return;
    std::vector<bool>* const byColour[] = {&blue, &green, &yellow, &red};
    for (int32_t colour = 1; colour <= 4; ++colour) {
        std::vector<bool>& flags = *byColour[colour - 1];
        if (size_t(index) < flags.size() && (!player.ship || cargoOf(*player.ship, colour) == 0))
            flags[size_t(index)] = false;
    }
}

// All flags are computed before the first FinalScore call, so every player is scored on the same
// state of the ships. replaceLastScore only affects the trace; scoreRecorded decides whether
// records are replaced.
void FlightScene::CalcFinalScore(bool replaceLastScore)
{
    GameSession* session = GetZUDezeSession();
    Game* game = GetZUDeze();
    if (!session)
        return;
    // Missions made after version 208 need at least one of a kind to win its award.
    int32_t const v = game && game->missionHandler && game->missionHandler->description.version > 208 ? 1 : 0;
    std::vector<bool> const best = EvalBestShipReward();
    // Given-up ships stay in the running for the most cannons with their real count, but are left
    // out of the least cannons.
    std::vector<bool> const mostCannons = EvalMostLeastReward(true, cannons, true, v);
    std::vector<bool> const leastCannons = EvalMostLeastReward(false, cannons, false, 0);
    std::vector<bool> const mostRadioactive = EvalMostLeastReward(true, radioactive, false, v);
    std::vector<bool> const mostExplosive = EvalMostLeastReward(true, explosive, false, v);
    std::vector<bool> const mostFragile = EvalMostLeastReward(true, fragile, false, v);
    std::vector<bool> const mostSingle = EvalMostLeastReward(true, singleArtifacts, false, v);
    std::vector<bool> const mostDouble = EvalMostLeastReward(true, doubleArtifacts, false, v);
    std::vector<bool> const mostArtifacts = EvalMostLeastReward(true, artifacts, false, v);
    std::vector<bool> const ingotLeader = EvalMostLeastReward(true, ingotWeight, false, v);
    std::vector<bool> const mostLost = EvalMostLostParts();
    // In the three least-artifact categories a given-up ship is flagged in any case, next to the
    // lowest of the others.
    std::vector<bool> const leastSingle = EvalMostLeastReward(false, singleArtifacts, true, 0);
    std::vector<bool> const leastDouble = EvalMostLeastReward(false, doubleArtifacts, true, 0);
    std::vector<bool> const leastArtifacts = EvalMostLeastReward(false, artifacts, true, 0);
    // Not const, unlike the flags above, because CheckCargoMajority clears entries in them player
    // by player.
    std::vector<bool> blue = EvalMostLeastReward(TokenCargo::Blue, v);
    std::vector<bool> green = EvalMostLeastReward(TokenCargo::Green, v);
    std::vector<bool> yellow = EvalMostLeastReward(TokenCargo::Yellow, v);
    std::vector<bool> red = EvalMostLeastReward(TokenCargo::Red, v);

    ShipPlan::Type const shipClass =
        game && game->missionHandler ? game->missionHandler->GetCurrentShipType() : ShipPlan::TypeI;
    // Whether this flight already has its records decides: scored again it replaces them (the
    // count of records stays), scored first it never overwrites the flight before.
    bool const replace = scoreRecorded;
    if (replace != replaceLastScore)
        S3E_TRACE("GAME", "Final score: the flight is %s scored; its records are %s",
                  scoreRecorded ? "already" : "not yet", replace ? "replaced" : "added");
    int const count = session->GetPlayersCount();
    // Flags can be shorter than the number of seats, or empty; a missing one reads as false.
    auto const at = [](std::vector<bool> const& flags, int i) { return size_t(i) < flags.size() && flags[size_t(i)]; };
    for (int i = 0; i < count; ++i) {
        Ptr<Player> player = session->GetKQPlayer(i);
        if (!player)
            continue;
        CheckCargoMajority(*player, i, blue, green, yellow, red);
        // Off the track: -1 - 1, a place that pays nothing.
        int32_t const position = (lane ? lane->GetPlayerOrder(player.Get()) : -1) - 1;
        // The fewest radioactive, explosive and fragile tiles and the lowest ingot weight are
        // charged as the flight begins, not here.
        player->FinalScore(shipClass, position, at(best, i), replace, at(mostCannons, i), at(leastCannons, i),
                           at(mostRadioactive, i), at(mostExplosive, i), at(mostFragile, i), at(ingotLeader, i),
                           at(mostLost, i), false, false, false, false, at(mostSingle, i), at(mostDouble, i),
                           at(mostArtifacts, i), at(leastSingle, i), at(leastDouble, i), at(leastArtifacts, i),
                           at(blue, i), at(green, i), at(yellow, i), at(red, i));
    }
    // Set after the loop, so all players of one call are treated alike and the next call replaces
    // their records.
    scoreRecorded = true;
}

namespace {

// Each cargo token is worth its colour number, 1 to 4: one of colour 1 and two of colour 4 make 9.
int32_t cargoWorth(Ship& ship)
{
    int32_t sum = 0;
    for (int32_t colour = 1; colour <= 4; ++colour)
        sum += colour * cargoOf(ship, colour);
    return sum;
}

int32_t tilesOf(Ship const& ship, ShipPartTypeManager::Named which)
{
    return ship.getParticularPartsCount(ShipPartTypeManager::GetNamedIfAny(which));
}

}  // namespace

// Does nothing outside a campaign mission with a script. Otherwise it picks the calculation by
// specConditionName and stores a single number; a name that matches no branch stores 0.
void FlightScene::EvaluateSpecCondition()
{
    Game* game = GetZUDeze();
    GameSession* session = GetZUDezeSession();
    MissionDescription const* mission =
        game && game->missionHandler ? &game->missionHandler->GetMissionDescription() : nullptr;
    if (!game || !session || !mission || !mission->isCampaignMission || !game->campaignScript)
        return;
    Ptr<Player> const me = session->GetKQThisPlayer();
    Ship* const ship = me ? me->ship.Get() : nullptr;
    // A failed mission does not end the evaluation; the value below is still worked out and
    // stored.
    if (!ship || ship->resigned)
        session->SetMissionAsFailed();
    // The opponent the bets and the protected merchant are about: seat 1. Without one these
    // count 0 instead of reading a seat that is not there.
    Ptr<Player> const other = session->GetKQPlayer(1);
    Ship* const otherShip = other ? other->ship.Get() : nullptr;

    Kiln::String const& name = game->campaignScript->specConditionName;
    int32_t value = 0;
    // Decided before the check for the player's own ship, because only the order on the track
    // matters here.
    if (name == "bet") {
        std::vector<Ptr<Player>> const order = lane ? lane->GetPlayersInOrder() : std::vector<Ptr<Player>>();
        // 2 when nobody is left on the track, 1 when this player leads, 0 when somebody else does.
        value = order.empty() ? 2 : order.front() == me ? 1 : 0;
    } else if (!ship) {
        // The branches after this one dereference ship without a test, so new conditions that use
        // it belong below.
        value = 0;
    } else if (name == "purplealien") {
        value = ship->HasAlien(TokenCrew::PurpleAlien, TokenCrew::AnyBlueAlien, true) ? 1 : 0;
    } else if (name == "booze") {
        value = tilesOf(*ship, ShipPartTypeManager::Booze);
    } else if (name == "ingots") {
        value = tilesOf(*ship, ShipPartTypeManager::Ingot);
    } else if (name == "explosives") {
        value = tilesOf(*ship, ShipPartTypeManager::Explosive);
    } else if (name == "radioactive") {
        value = tilesOf(*ship, ShipPartTypeManager::Radioactive);
    } else if (name == "specTiles") {
        // Booze tiles weigh ten times the others: two of them with one ingot and three explosives
        // give 24.
        value = 10 * tilesOf(*ship, ShipPartTypeManager::Booze) + tilesOf(*ship, ShipPartTypeManager::Ingot) +
                tilesOf(*ship, ShipPartTypeManager::Explosive) + tilesOf(*ship, ShipPartTypeManager::Radioactive);
    } else if (name == "merchantProtect") {
        // A quarter of the cargo's worth, rounded to the nearest whole with halves going up: 9
        // gives 11 / 4 = 2, and 10 gives 3.
        value = otherShip ? (cargoWorth(*otherShip) + 2) / 4 : 0;
    } else if (name == "peopleDelivery") {
        int32_t const crew = int32_t(ship->GetCrewCount());
        // The full crew if nobody is missing, otherwise the shortfall as a negative number: 7 of 7
        // gives 7, 5 of 7 gives -2.
        value = crew < ship->savedCrewCount ? crew - ship->savedCrewCount : crew;
    } else if (name == "tilesBet") {
        if (otherShip) {
            // Own losses count against the player and the opponent's losses in favour: 3 lost here
            // and 5 lost there give -3 + 5 = 2. Resigning weighs as much as 100 lost tiles.
            int32_t const mine = ship->resigned ? -100 : ship->getPartsCount() - ship->GetSavedPartsCount();
            int32_t const theirs =
                otherShip->resigned ? 100 : otherShip->GetSavedPartsCount() - otherShip->getPartsCount();
            value = mine + theirs;
        }
    } else if (name == "finalOrder") {
        // The rank by last recorded total, starting at 1. Only strictly higher totals push it
        // down, so equal scores share a rank. The scores must have been recorded before this runs.
        value = 1;
        for (Ptr<Player> const& p : session->GetOtherKQPlayers())
            if (p && me && p->GetLastScore().GetTotal() > me->GetLastScore().GetTotal())
                ++value;
    }
    game->campaignScript->specConditionValue = value;
}

void FlightScene::CampaignEvaluateState::Init()
{
    VisualState::Init();
    step = 0;
}

// Runs for both switching on and off, so fast forward is never carried across this state.
void FlightScene::CampaignEvaluateState::SetStateUI(bool on)
{
    VisualState::SetStateUI(on);
    if (scene)
        scene->SetFastForwardBtnPressed(false);
    SetTimeFactor(1.0f);
}

// Step 0 evaluates the condition, step 1 lets the script's results show on the ships, step 2 opens
// the final scoring. From step 3 on, further calls do nothing.
void FlightScene::CampaignEvaluateState::OneStep(float)
{
    switch (step) {
    case 0: {
        if (scene)
            scene->EvaluateSpecCondition();
        // Comes after EvaluateSpecCondition, so specConditionValue is already up to date when the
        // handler runs.
        if (Game* game = GetZUDeze(); game && game->missionHandler)
            game->missionHandler->HandleBuildEndScript();
        Delay(100);
        step = 1;
        break;
    }
    case 1: {
        bool changed = false;
        GameSession* const kq = GetZUDezeSession();
        for (int i = 0; kq && scene && scene->lane && i < kq->GetPlayersCount(); ++i) {
            Ptr<Player> player = kq->GetKQPlayer(i);
            if (!player)
                continue;
            // The call stands left of the || so that it is made for every avatar; the other way
            // round, the first dialogue shown would suppress the rest.
            if (FlightAvatar* avatar = scene->lane->GetAvatarByPlayer(player.Get()))
                changed = avatar->ShowDialogueFromScript() || changed;
            // A ship the script failed leaves as it would in the flight, and the score follows.
            if (player->scriptGaveUp && player->ship && !player->ship->resigned) {
                // The test for resigned above keeps a ship from being removed twice.
                scene->RemovePlayer(player.Get(), "", true);
                changed = true;
            }
        }
        // Scores again only if a dialogue was shown or a ship was removed.
        if (changed && scene) {
            scene->CalcFinalScore(true);
            Delay(1800);
        }
        Delay(200);
        step = 2;
        break;
    }
    case 2:
        // Stays underneath the display; it never pushes a second one.
        step = 3;
        if (session)
            session->SetSubState(new FinalScoringState(scene), true);
        break;
    default:
        break;
    }
}

}  // namespace KQ

namespace KQ {

// ---- CheckMpmLeastPartsState -------------------------------------------------------------------

namespace {

// Ties a kind of tile to the field of the flight's rules that holds its amount. The key names the
// message, and with _log appended also the log entry.
struct LeastRule {
    ShipPartTypeManager::Named kind;
    int32_t SingleFlightEvaluationDescription::*value;
    const char* key;
};

// In the order the rules are checked when the flight begins.
constexpr LeastRule kLeastRules[] = {
    {ShipPartTypeManager::Radioactive, &SingleFlightEvaluationDescription::leastRadioactvieTilesPenalty,
     "least_radioactive"},
    {ShipPartTypeManager::Booze, &SingleFlightEvaluationDescription::leastFragileTilesPenalty, "least_fragile"},
    {ShipPartTypeManager::Explosive, &SingleFlightEvaluationDescription::leastExplosiveTilesPenalty, "least_explosive"},
    {ShipPartTypeManager::Ingot, &SingleFlightEvaluationDescription::lowestWeightOfIngotsPenalty,
     "lowest_ingot_weight"},
};

// The null test matters because GetNamedIfAny can return null too, and two nulls would compare
// equal.
bool isIngot(ShipPartType const* kind)
{
    return kind && kind == ShipPartTypeManager::GetNamedIfAny(ShipPartTypeManager::Ingot);
}

}  // namespace

// An empty key comes back for a null kind and for one that has no rule.
const char* FlightScene::CheckMpmLeastPartsState::MessageKey(ShipPartType const* kind)
{
    for (LeastRule const& rule : kLeastRules)
        if (kind && kind == ShipPartTypeManager::GetNamedIfAny(rule.kind))
            return rule.key;
    return "";
}

// Starts the check for the next rule that applies and returns false when none is left. The caller
// keeps next between calls; it moves on before a rule is tested, so no rule is looked at twice.
// With amounts 0, 3, 0, 2 and all kinds present, the first call pushes the second rule and leaves
// next at 2, the second pushes the fourth, and the third returns false.
bool FlightScene::CheckMpmLeastPartsState::PushNext(FlightScene* scene, int32_t& next)
{
    GameSession* session = GetZUDezeSession();
    if (!scene || !session)
        return false;
    SingleFlightEvaluationDescription const rules = session->GetCurrentFlightEvalDescription();
    while (next >= 0 && size_t(next) < std::size(kLeastRules)) {
        LeastRule const& rule = kLeastRules[next++];
        // The member access binds first, so this reads the field of rules that rule.value points
        // to.
        int32_t const amount = rules.*rule.value;
        ShipPartType* const kind = ShipPartTypeManager::GetNamedIfAny(rule.kind);
        if (amount == 0 || !kind)
            continue;
        Ptr<CheckMpmLeastPartsState> check = new CheckMpmLeastPartsState(scene, kind);
        check->SetAmount(amount);
        session->SetSubState(Ptr<TEV::State>(check.Get()), true);
        return true;
    }
    return false;
}

// Ingots are compared by total weight, other kinds by number of tiles. A player without a ship
// counts 0 and can therefore be among the lowest.
int32_t FlightScene::CheckMpmLeastPartsState::countOn(Player& player) const
{
    Ship* ship = player.ship.Get();
    if (!ship)
        return 0;
    return isIngot(kind) ? ship->GetIngotsWeight() : ship->getParticularPartsCount(kind);
}

// Resets everything a run collects and takes the first player out of the queue, because step 0
// counts current before it fetches the next one.
void FlightScene::CheckMpmLeastPartsState::Init()
{
    VisualState::Init();
    ClearDialogs();
    step = 0;
    lowest = 999;
    listed.clear();
    queue.clear();
    if (scene && scene->lane)
        for (Ptr<Player> const& player : scene->lane->GetPlayersInOrder())
            queue.push_back(player.Get());
    current = nullptr;
    if (!queue.empty()) {
        current = queue.front();
        queue.pop_front();
    }
}

// Step 0 counts one player per call, step 1 announces and logs the result, step 2 charges it, and
// step 3 returns to the state before.
void FlightScene::CheckMpmLeastPartsState::OneStep(float)
{
    // Holds a reference for the whole call, so the object outlasts a state switch made inside it.
    Ptr<CheckMpmLeastPartsState> keep(this);
    switch (step) {
    case 0: {
        if (Ptr<Player> player = current.Get()) {
            int32_t const n = countOn(*player);
            if (FlightAvatar* avatar = scene && scene->lane ? scene->lane->GetAvatarByPlayer(player.Get()) : nullptr) {
                // kind must not be null here; PushNext creates this state only for a kind it has
                // found.
                Kiln::String const icon =
                    isIngot(kind) ? Kiln::String("parts/ingot1.png") : Kiln::String("parts/") + kind->image;
                avatar->SetText(Kiln::String::Format("%d", n), true);
                avatar->AppendIcon(icon.c_str(), true, false);
                avatar->Show();
            }
            // A lower count starts the list afresh and an equal one joins it: counts of 4, 2 and 2
            // leave the second and third player listed.
            if (n < lowest) {
                listed.clear();
                lowest = n;
            }
            if (n <= lowest)
                listed.push_back(player.Get());
        }
        // Moves on even if the current player no longer exists, so a vanished player cannot stall
        // the count.
        current = nullptr;
        if (!queue.empty()) {
            current = queue.front();
            queue.pop_front();
            Delay(250);
            break;
        }
        // Nobody on the track, or nobody counted: nothing to charge.
        if (listed.empty()) {
            step = 3;
            if (session)
                session->SwitchBackState(true);
            break;
        }
        step = 1;
        Delay(250);
        break;
    }
    case 1: {
        Game* game = GetZUDeze();
        Ptr<TEV::StringManager> const table =
            game ? game->GetStringManager(Kiln::String("multiplayermissionStrings")) : Ptr<TEV::StringManager>();
        const char* const key = MessageKey(kind);
        Kiln::String const text = PlayersMsg(table.Get(), key, listed) + Kiln::String::Format("<br/>%d$", amount);
        if (GameSession* kq = GetZUDezeSession(); kq && kq->log) {
            Kiln::StringManager::PlayerList names;
            for (Ptr<Kiln::Player> const& player : KQToKilnPlayerVec(listed))
                names.push_back(Ptr<Kiln::KilnPlayerI>(player.Get()));
            Kiln::String const logKey = Kiln::String(key) + "_log";
            // Without the string table the bare key is logged in place of a message.
            kq->log->AddEntry(table ? table->Msg(logKey, amount, names) : logKey);
        }
        // Set before the message is pushed, so the charge follows when this state is current
        // again.
        step = 2;
        if (session && scene)
            session->SetSubState(new ConfirmMessageState(scene, text.c_str()), true);
        break;
    }
    case 2:
        ClearDialogs();
        for (Kiln::WeakPtr<Player> const& listedPlayer : listed) {
            Ptr<Player> player = listedPlayer.Get();
            // The list holds weak pointers, and a player may have gone while the message was open.
            if (!player)
                continue;
            // Everyone listed gets the full amount; a tie does not split it. The value is added
            // with the sign it has in the rules, and the avatar shows the same number.
            player->pendingAdjustment += amount;
            if (FlightAvatar* avatar = scene && scene->lane ? scene->lane->GetAvatarByPlayer(player.Get()) : nullptr) {
                avatar->SetText(Kiln::String::Format("%d$", amount), true);
                avatar->Show();
            }
        }
        Delay(1000);
        step = 3;
        break;
    case 3:
        step = 4;
        if (session)
            session->SwitchBackState(true);
        break;
    default:
        break;
    }
}

}  // namespace KQ
