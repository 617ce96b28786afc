// What the end of a scored flight records: the tutorial's and the campaign's analytics, and
// the achievements of this device's player.
#include "KQFlightScene.h"

#include "KQAchAllTheEvil.h"
#include "KQAchAllTheRandomness.h"
#include "KQAchLoseNoTiles.h"
#include "KQAchOnlineDomination.h"
#include "KQAchPlayAllFLightCombinations.h"
#include "KQAISettings.h"
#include "KQCampaignScript.h"
#include "KQFlightLane.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPlan.h"
#include "KQSpecialistOnSpecialists.h"
#include "KQTokens.h"

#include "TEV/TEVAchievements.h"

#include "IwDebug.h"

#include <vector>

namespace KQ {

namespace {

// The achievement of the key; a key the achievements file lacks gives a trace line.
TEV::Achievement* flightEndAchievement(const char* key)
{
    // A missing achievements object returns null silently, while an unknown key leaves a trace
    // line first. Callers test the result, and dynamic_cast of null gives null again, so either
    // case just skips the block that asked.
    TEV::Achievements* achievements = TEV::GetAchievements();
    if (!achievements)
        return nullptr;
    Ptr<TEV::Achievement> const found = achievements->GetAchievement(Kiln::String(key));
    if (!found)
        S3E_TRACE("GAME", "Achievements: \"%s\" is not in the achievements file; not counted", key);
    return found.Get();
}

void achieveOne(const char* key)
{
    if (TEV::Achievement* a = flightEndAchievement(key))
        a->AchieveObjective();
}

// Ahead in the final order: a lower finishing order.
bool behind(const Player& other, const Player& me)
{
    // Equal orders are not behind: with my order 1, an opponent at 2 gives true and one at 1 gives
    // false.
    return other.scoreOrder > me.scoreOrder;
}

}  // namespace

// Goes from the single flight to the whole game: guards, analytics, flags reset on the first
// flight, objectives of this flight and, past the return for an unfinished game, those that need
// every round. Flags kept on the achievement objects link one flight to the next, so the order of
// these parts matters.
void FlightScene::RecordFlightEndAchievements()
{
    Game* game = GetZUDeze();
    GameSession* kq = GetZUDezeSession();
    MissionHandler* handler = game ? game->missionHandler.Get() : nullptr;
    // A replay records nothing again.
    if (!game || !kq || !handler || kq->IsLoading())
        return;
    Ptr<Player> const me = kq->GetKQThisPlayer();
    if (!me)
        return;
    MissionDescription const& mission = handler->GetMissionDescription();
    bool const tutorial = mission.isTutorial;
    bool const passAndPlay = mission.isPassAndPlay;
    bool const online = mission.isOnline;
    bool const campaign = mission.isCampaignMission;
    bool const finished = !handler->IsNextRoundAvailable();
    bool const threeFlights = mission.rounds.size() == 3;
    // No ship counts as having given up. Wherever gaveUp is false the ship pointer can therefore
    // be used without another test, as the specialists' block does.
    Ship* const ship = me->ship.Get();
    bool const gaveUp = !ship || ship->resigned;
    int32_t const order = me->scoreOrder;
    std::vector<Ptr<Player>> const others = kq->GetOtherKQPlayers();
    CampaignScript* const script = game->campaignScript.get();

    if (tutorial) {
        game->GetAnalytics().TutorialStep(Kiln::String("22Done"), 22);
        game->GetAnalytics().TutorialEnd(Analytics::TUTORIAL_FINISHED, order, me->SumTotalCredits());
    } else if (campaign) {
        game->GetAnalytics().CampMissionEnd(handler, me.Get(), false, false, false, kq->IsLastMissionWon(),
                                            script ? script->specConditionValue : 0);
        if (mission.missionScriptName == "finalRoute" && order == 1)
            game->GetAnalytics().CampWaypointReached(Kiln::String("CampaignEnd"));
    }

    // The flags gather losses over all flights of a game, so they are reset only when round 0
    // ends. The reset comes before the checks below, so a loss in round 0 itself is reported after
    // it and not wiped by it.
    if (handler->currentRound == 0) {
        if (auto* domination = dynamic_cast<AchOnlineDomination*>(flightEndAchievement("online_domination")))
            domination->flightLost = false;
        if (auto* noTiles = dynamic_cast<AchLoseNoTiles*>(flightEndAchievement("feat_no_tiles_lost")))
            noTiles->tileLost = false;
    }
    // Tutorial and pass-and-play earn only their own first-time objective here. The per-flight
    // objectives sit in the last branch, which runs after each flight and does not wait for the
    // game to finish.
    if (tutorial) {
        achieveOne("first_tutorial");
    } else if (passAndPlay) {
        if (finished)
            achieveOne("first_passnplay");
    } else {
        if (!gaveUp)
            achieveOne("first_flight");
        // Only a game with three opponents can count. From there the loop can only turn the flag
        // off: three resigned ships keep it true, while one null player, one missing ship or one
        // ship not resigned makes it false.
        bool othersGaveUp = others.size() == 3;
        for (Ptr<Player> const& other : others)
            othersGaveUp = othersGaveUp && other && other->ship && other->ship->resigned;
        if (!campaign && !gaveUp && othersGaveUp)
            achieveOne("exp_only_finished_4p");
        if (ship && !ship->HasEngine() && !gaveUp)
            achieveOne("exp_no_engines");
        // AchieveObjective() comes before ClearFlags() so that it still finds the flags as the
        // flight left them. The events below keep the same order.
        if (auto* enemies = dynamic_cast<AchAllTheEvil*>(flightEndAchievement("exp_all_enemies"))) {
            enemies->AchieveObjective();
            enemies->ClearFlags();
        }
        if (auto* events = dynamic_cast<AchAllTheRandomness*>(flightEndAchievement("exp_all_events"))) {
            events->AchieveObjective();
            events->ClearFlags();
        }
        // Parts missing against the saved count: 30 saved and 27 left gives 3. No ship, no loss or
        // a gain records nothing, so the attempt gets at least 1.
        int32_t const lost = ship ? ship->GetSavedPartsCount() - ship->getPartsCount() : 0;
        if (lost >= 1) {
            if (TEV::Achievement* lose = flightEndAchievement("exp_lose_20"))
                lose->SetObjectivesAttempt(lost);
            if (auto* noTiles = dynamic_cast<AchLoseNoTiles*>(flightEndAchievement("feat_no_tiles_lost")))
                noTiles->PartLost();
        }
        PlayerScore const& score = me->GetLastScore();
        if (TEV::Achievement* looks = flightEndAchievement("3_row_best_looking_ship")) {
            // One flight below 1 resets the progress, so successes add up only while they follow
            // each other without a break.
            if (score.GetBestShip(score.flightRules) < 1)
                looks->ResetProgress();
            else
                looks->AchieveObjective();
        }
        if (int32_t const kinds = ship ? ship->GetShipPartTypesCount() : 0; kinds >= 1)
            if (TEV::Achievement* comps = flightEndAchievement("feat_all_comps"))
                comps->SetObjectivesAttempt(kinds);
        // All four colours are needed in the same flight: 2, 2, 2, 2 counts, but 5, 5, 5, 1 does
        // not.
        if (score.red >= 2 && score.yellow >= 2 && score.green >= 2 && score.blue >= 2)
            achieveOne("exp_2_cargo_each_color");
        if (online) {
            // The best flight total; a tie goes to the better finishing position.
            Player* best = me.Get();
            for (Ptr<Player> const& other : others) {
                if (!other)
                    continue;
                int32_t const theirs = other->GetLastScore().GetTotal();
                int32_t const top = best->GetLastScore().GetTotal();
                // With my total 30 at order 2, an opponent with 30 at order 1 becomes the best and
                // the flight is lost; one with 30 at order 3 does not.
                if (theirs > top || (theirs == top && other->scoreOrder < best->scoreOrder))
                    best = other.Get();
            }
            if (best != me.Get())
                if (auto* domination = dynamic_cast<AchOnlineDomination*>(flightEndAchievement("online_domination")))
                    domination->FlightLost();
        }
        if (order == 1 && ship && ship->IsAmoebaDesign())
            achieveOne("feat_amoeba_3");
    }
    // Every kind of game counts the specialists aboard.
    if (!gaveUp)
        if (Ptr<Token> const cyan = ship->GetCyanAlienToken())
            if (auto const* crew = dynamic_cast<TokenCrew const*>(cyan.Get()))
                if (auto* specialists =
                        dynamic_cast<SpecialistOnSpecialists*>(flightEndAchievement("specialist_on_specialists")))
                    specialists->AchieveCyanAchObjective(crew->blueAlienType);
    // From here on the whole game is judged. Leaving early between flights also leaves tileLost
    // untouched, so a loss in the first of three flights is still known after the third.
    if (tutorial || passAndPlay || !finished)
        return;
    if (campaign && order == 1 && ship && ship->plan && ship->plan->name == "III-amoeba" &&
        ship->GetPurpleAlienToken() && ship->GetBrownAlienToken())
        achieveOne("camp_amoeba_victory");
    if (threeFlights && online && order == 1)
        achieveOne("online_domination");
    // Reads the stored score of each flight and not the ship of the last one, so a single flight
    // given up earlier is enough to turn this false.
    bool everyFlightFlown = true;
    for (PlayerScore const& flight : me->scores)
        everyFlightFlown = everyFlightFlown && !flight.gaveUp;
    if (online && threeFlights && mission.deckType == MissionDescription::RoughDeck && everyFlightFlown)
        achieveOne("online_hardcore");
    if (!campaign) {
        // One entry for each round, in the mission's order; a class flown twice is listed twice.
        std::vector<int32_t> classes;
        for (MissionRound const& round : mission.rounds)
            classes.push_back(int32_t(round.shipPlanType));
        if (auto* flights = dynamic_cast<AchPlayAllFLightCombinations*>(flightEndAchievement("set_flights")))
            flights->AchieveFlightCombination(
                AchPlayAllFLightCombinations::ECombinations(AchPlayAllFLightCombinations::CombinationOf(classes)));
    }
    if (threeFlights)
        achieveOne("first_3_flight_game");
    int32_t const total = me->SumTotalCredits();
    if (!campaign)
        if (TEV::Achievement* money = flightEndAchievement("feat_game_money"))
            money->SetObjectivesAttempt(total);
    std::vector<Ptr<Player>> const ranking = lane ? lane->GetScoringOrder() : std::vector<Ptr<Player>>();
    // The margin over the runner-up at index 1: 80 credits against 55 gives an attempt of 25.
    // Without a lane the ranking is empty and the size test skips this.
    if (!campaign && order == 1 && ranking.size() >= 2 && ranking[1])
        if (TEV::Achievement* gap = flightEndAchievement("feat_money_difference"))
            gap->SetObjectivesAttempt(total - ranking[1]->SumTotalCredits());
    // Both start false without opponents, as an empty loop would otherwise leave them true. A
    // human, a null player or one not behind me clears both; a computer player of another
    // difficulty clears only the second.
    bool allBotsBehind = !others.empty();
    bool allHardBehind = !others.empty();
    for (Ptr<Player> const& other : others) {
        bool const bot = other && other->HasAI();
        allBotsBehind = allBotsBehind && bot && behind(*other, *me);
        allHardBehind = allHardBehind && bot && behind(*other, *me) && other->aiSettings &&
                        other->aiSettings->difficulty == AISettings::Hard;
    }
    int32_t const players = kq->GetPlayersCount();
    if (!campaign && !online && players > 3 && allBotsBehind)
        achieveOne("feat_three_bots");
    if (players > 3 && threeFlights && allHardBehind)
        achieveOne("feat_3_hard_rt");
    // allBotsBehind already shows that the single opponent is not null, so it has to stand before
    // the tests that use front().
    if (players == 2 && threeFlights && others.size() == 1 && allBotsBehind && others.front()->aiSettings &&
        others.front()->aiSettings->idName == "hard_basic_pap")
        achieveOne("feat_deep_blue_tb");
    // Needs no first place: each computer player behind me counts under its own settings name, so
    // two beaten out of three give two calls.
    if (!online && !campaign)
        if (TEV::Achievement* bots = flightEndAchievement("set_bots"))
            for (Ptr<Player> const& other : others)
                if (other && other->aiSettings && behind(*other, *me))
                    bots->AchieveObjective(other->aiSettings->idName);
    if (auto* noTiles = dynamic_cast<AchLoseNoTiles*>(flightEndAchievement("feat_no_tiles_lost"))) {
        // The flag is cleared after the objective is tried, and also when the game was not won, so
        // a loss here is not carried into another game.
        if (threeFlights && order == 1)
            noTiles->AchieveObjective();
        noTiles->tileLost = false;
    }
}

}  // namespace KQ
