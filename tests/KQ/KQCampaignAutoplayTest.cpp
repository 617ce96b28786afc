// The bundle's campaign played through without a screen, as the autoplay driver plays it:
// every station's buttons tapped and their conversations answered with the first answer,
// every flight tapped on the map and built and flown by computer players, the campaign saved and loaded again after
// each mission. The same seed gives the same saves; a mission saved in flight and loaded
// again replays its answers from the journal and ends as it would have; flown one after another
// without a reload, each mission flies by its own special condition; with a computer pilot
// in the player's seat the campaign reaches its finale through all its flights, and a run
// closed and opened again, or reloaded in every flight, ends with the saves of a straight one.
#include "Autoplay.h"
#include "KQCampaignScriptHandler.h"
#include "KQFlightScene.h"
#include "KQFlightSceneCardStates.h"
#include "KQFlightSceneCombatZoneState.h"
#include "KQFlightSceneEnemiesState.h"
#include "KQFlightSceneMessageStates.h"
#include "KQFlightSceneOfferStates.h"
#include "KQFlightScenePlanetStates.h"
#include "KQFlightScenePoweringStates.h"
#include "KQFlightSceneProjectileStates.h"
#include "KQFlightSceneStates.h"
#include "KQGame.h"
#include "KQGameSession.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

// A whole campaign costs about half a minute, several minutes under the address sanitizer.
// The everyday run plays it once and its first missions a second time from the same seed; the
// whole second run, compared to its end, is CampaignLongTest's (label "long"). Under the
// sanitizer, which looks for memory faults that a second run of the same paths would not add,
// it plays once.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSecondRunMissions = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kSecondRunMissions = 0;
#else
constexpr int kSecondRunMissions = 2;
#endif
#else
constexpr int kSecondRunMissions = 2;
#endif

std::string route(const autoplay::CampaignResult& run)
{
    std::string out;
    for (const autoplay::CampaignStep& step : run.steps) {
        for (const std::string& ride : step.rides)
            out += "shuttle:" + ride + " ";
        out += step.flight + ">" + step.station + " ";
    }
    return out;
}

constexpr uint32_t kCampaignSeed = 7;
// A seed whose computer pilot wins every mission it flies, so that every won branch runs
// (the opponents' building and flying decide it: few seeds win all seventeen flights, and a
// change to the opponents' choices may ask for another).
constexpr uint32_t kPilotSeed = 228;

// The campaign from its start to the last station, every station's button tapped.
void expectWholeCampaign(const autoplay::CampaignResult& first)
{
    ASSERT_TRUE(first.finished) << first.stoppedAt << "\nflown: " << route(first) << "\n" << first.variables;
    EXPECT_EQ(first.station, "frontier");
    // The route runs through the three regions and ends with the race.
    ASSERT_GE(first.steps.size(), 11u) << route(first);
    EXPECT_EQ(first.steps.front().flight, "firstRun");
    EXPECT_EQ(first.steps.back().flight, "finalRoute");
    // Every station's button was tapped: the licences collected, the charts bought at the bazaar.
    for (const char* reached :
         {"licenseII=1", "licenseIII=1", "campaignFinished=1", "firstRunReady=1", "boughtCharts=1"})
        EXPECT_NE(first.variables.find(reached), std::string::npos) << reached << " in " << first.variables;
    // The waypoints of the game's analytics, each reached once: the start, Vey, the club, the
    // two licences and the race.
    std::string waypoints;
    for (const std::string& w : first.waypoints)
        waypoints += w + " ";
    EXPECT_EQ(waypoints, "Start VIPclub Guru Ship2 Ship3 Race ");
    for (const autoplay::CampaignStep& step : first.steps) {
        EXPECT_GE(step.players, 2) << step.flight << ": its rivals flew";
        EXPECT_FALSE(step.worldState.empty()) << step.flight;
        EXPECT_FALSE(step.scriptState.empty()) << step.flight;
    }
}

// Each mission of the second run left what the first run's left.
void expectSameSteps(const autoplay::CampaignResult& first, const autoplay::CampaignResult& second)
{
    ASSERT_LE(second.steps.size(), first.steps.size());
    for (size_t i = 0; i < second.steps.size(); ++i) {
        EXPECT_EQ(second.steps[i].flight, first.steps[i].flight);
        EXPECT_EQ(second.steps[i].credits, first.steps[i].credits) << first.steps[i].flight;
        EXPECT_TRUE(second.steps[i].worldState == first.steps[i].worldState)
            << "the world state after " << first.steps[i].flight;
        EXPECT_TRUE(second.steps[i].scriptState == first.steps[i].scriptState)
            << "the script's variables after " << first.steps[i].flight;
    }
}

TEST(CampaignAutoplay, TheCampaignPlaysFromItsStartToTheLastStationAndTheSameSeedSavesTheSameFiles)
{
    autoplay::Driver driver;
    ASSERT_TRUE(driver.Ready()) << driver.Error();
    autoplay::CampaignOptions options;
    options.seed = kCampaignSeed;
    autoplay::CampaignResult const first = driver.PlayCampaign(options);
    ASSERT_NO_FATAL_FAILURE(expectWholeCampaign(first));
    if (kSecondRunMissions == 0)
        return;
    options.maxMissions = kSecondRunMissions;
    autoplay::CampaignResult const second = driver.PlayCampaign(options);
    ASSERT_EQ(second.steps.size(), size_t(kSecondRunMissions)) << second.stoppedAt;
    expectSameSteps(first, second);
}

// Played without a save and load between the missions, each flight flies by its own
// mission's special condition, which is also its landing rule: none of the one before.
TEST(CampaignAutoplay, MissionsFlownOneAfterAnotherEachFlyByTheirOwnCondition)
{
    autoplay::Driver driver;
    ASSERT_TRUE(driver.Ready()) << driver.Error();
    autoplay::CampaignOptions options;
    options.seed = kCampaignSeed;
    options.saveAndLoadAfterEachMission = false;
    autoplay::CampaignResult const run = driver.PlayCampaign(options);
    ASSERT_TRUE(run.finished) << run.stoppedAt << "\nflown: " << route(run);
    // The conditions the campaign's MISSION items set; every other flight sets none.
    std::map<std::string, std::string> const own = {{"oreHaul", "OnlyWinner"},      {"smugglerLane", "OnlyWinner"},
                                                    {"caravan", "merchantProtect"}, {"labSamples", "pirateEscort"},
                                                    {"beaconRun", "OnlyWinner"},    {"citadelRun", "pirateEscort"},
                                                    {"finalRoute", "FinalRace"}};
    for (const autoplay::CampaignStep& step : run.steps) {
        auto const found = own.find(step.flight);
        std::string const expected = found == own.end() ? "" : found->second;
        EXPECT_EQ(step.condition, expected) << step.flight << " after " << route(run);
        EXPECT_EQ(step.landingRule, expected) << step.flight;
    }
}

TEST(CampaignLongTest, TheSameSeedPlaysTheWholeCampaignAgainToTheSameSaves)
{
    autoplay::Driver driver;
    ASSERT_TRUE(driver.Ready()) << driver.Error();
    autoplay::CampaignOptions options;
    options.seed = kCampaignSeed;
    autoplay::CampaignResult const first = driver.PlayCampaign(options);
    ASSERT_NO_FATAL_FAILURE(expectWholeCampaign(first));
    autoplay::CampaignResult const second = driver.PlayCampaign(options);
    ASSERT_TRUE(second.finished) << second.stoppedAt;
    ASSERT_EQ(route(second), route(first));
    expectSameSteps(first, second);
}

// A run flown again with an interruption ends as the straight one: the same flights and
// rides, each mission's credits and outcome, and the campaign's saves at the finale.
void expectSameEnd(const autoplay::CampaignResult& run, const autoplay::CampaignResult& straight)
{
    ASSERT_TRUE(run.finished) << run.stoppedAt << "\nflown: " << route(run);
    ASSERT_EQ(route(run), route(straight));
    for (size_t i = 0; i < straight.steps.size(); ++i) {
        EXPECT_EQ(run.steps[i].credits, straight.steps[i].credits) << straight.steps[i].flight;
        EXPECT_EQ(run.steps[i].won, straight.steps[i].won) << straight.steps[i].flight;
    }
    EXPECT_EQ(run.variables, straight.variables);
    EXPECT_TRUE(run.worldState == straight.worldState) << "the world state at the finale";
    EXPECT_TRUE(run.scriptState == straight.scriptState) << "the script's variables at the finale";
}

// The player's own seat flown by a computer pilot, whose flights decide the missions: the
// campaign reaches its finale with every one of its flights flown and won, the shuttle taken
// back where a flight left behind waits; a run closed and opened again between two missions
// and after a shuttle ride, with nothing kept but the autosave, and a run whose every mission
// is saved in flight and loaded again, end with the same saves as one played straight through.
TEST(CampaignPilotLongTest, APilotFliesTheCampaignToItsFinaleAndAResumedRunEndsWithTheSameSaves)
{
    autoplay::Driver driver;
    ASSERT_TRUE(driver.Ready()) << driver.Error();
    autoplay::CampaignOptions options;
    options.seed = kPilotSeed;
    options.pilot = "hard_basic";
    options.saveAndLoadAfterEachMission = false;
    autoplay::CampaignResult const straight = driver.PlayCampaign(options);
    ASSERT_TRUE(straight.finished) << straight.stoppedAt << "\nflown: " << route(straight) << "\n"
                                   << straight.variables;
    EXPECT_EQ(straight.station, "frontier");
    ASSERT_GE(straight.steps.size(), 11u) << route(straight);
    EXPECT_EQ(straight.steps.back().flight, "finalRoute");
    std::set<std::string> flights;
    int rides = 0;
    for (const autoplay::CampaignStep& step : straight.steps) {
        EXPECT_GE(step.players, 3) << step.flight << ": the pilot and its rivals flew";
        EXPECT_TRUE(step.won) << step.flight << ": the pilot's flight decides the mission";
        flights.insert(step.flight);
        rides += int(step.rides.size());
        // At the scores, a mission only its winner is paid for, and the race, have their say.
        std::string said;
        for (const std::string& item : step.flightScripts)
            said += item + " ";
        char const* const atTheScores = step.condition == "OnlyWinner"  ? "OnlyWinnerDlg"
                                        : step.condition == "FinalRace" ? "FinalRaceDlg"
                                                                        : nullptr;
        if (atTheScores) {
            EXPECT_NE(said.find(atTheScores), std::string::npos) << step.flight << " ran: " << said;
        }
    }
    // Every flight of the campaign, those a shuttle ride leads back to included.
    std::set<std::string> const campaign = {"firstRun",      "bazaarRun",    "oreHaul",     "deepCargo",
                                            "liftRepair",    "smugglerLane", "caravan",     "forgeTrial",
                                            "labSamples",    "labReturn",    "relaySignal", "driftSurvey",
                                            "outpostSupply", "beaconRun",    "citadelRun",  "finalRoute"};
    EXPECT_TRUE(flights == campaign) << route(straight);
    EXPECT_GE(rides, 1) << route(straight);
    EXPECT_FALSE(straight.worldState.empty());

    // Closed once after a mission and once after the first shuttle ride.
    options.resumeAfterMission = 1;
    options.resumeAfterRide = 0;
    autoplay::CampaignResult const resumed = driver.PlayCampaign(options);
    EXPECT_TRUE(resumed.resumed);
    ASSERT_NO_FATAL_FAILURE(expectSameEnd(resumed, straight));

    // Every mission saved in flight and loaded again: each replays its events and journal to
    // the end it had.
    options.resumeAfterMission = -1;
    options.resumeAfterRide = -1;
    options.reloadInEveryMission = true;
    autoplay::CampaignResult const reloaded = driver.PlayCampaign(options);
    EXPECT_TRUE(reloaded.reloadedInMission);
    ASSERT_NO_FATAL_FAILURE(expectSameEnd(reloaded, straight));
}

// A mission flies by its seed and its own frames, not by the frames played before it: the
// campaign closed and opened again after its first mission (a few frames more on the map)
// pays the missions after it as a straight run does. At seed 5 the third mission's real-time
// build came out otherwise when the clock's 17, 17 and 16 ms ran on across the missions.
TEST(CampaignAutoplay, ARunClosedAndOpenedAgainAfterAMissionPaysTheNextOnesAsAStraightRun)
{
    autoplay::Driver driver;
    ASSERT_TRUE(driver.Ready()) << driver.Error();
    autoplay::CampaignOptions options;
    options.seed = 5;
    options.pilot = "hard_basic";
    options.saveAndLoadAfterEachMission = false;
    options.maxMissions = 3;
    autoplay::CampaignResult const straight = driver.PlayCampaign(options);
    ASSERT_EQ(straight.steps.size(), 3u) << straight.stoppedAt;
    options.resumeAfterMission = 0;
    autoplay::CampaignResult const resumed = driver.PlayCampaign(options);
    EXPECT_TRUE(resumed.resumed);
    ASSERT_EQ(route(resumed), route(straight));
    for (size_t i = 0; i < straight.steps.size(); ++i) {
        EXPECT_EQ(resumed.steps[i].credits, straight.steps[i].credits) << straight.steps[i].flight;
        EXPECT_EQ(resumed.steps[i].won, straight.steps[i].won) << straight.steps[i].flight;
    }
    EXPECT_EQ(resumed.variables, straight.variables);
}

TEST(CampaignAutoplay, AMissionLoadedAgainInFlightReplaysItsAnswerAndEndsAsItWouldHave)
{
    autoplay::Driver driver;
    ASSERT_TRUE(driver.Ready()) << driver.Error();
    autoplay::CampaignOptions options;
    options.seed = 3;
    options.maxMissions = 1;
    autoplay::CampaignResult const straight = driver.PlayCampaign(options);
    ASSERT_EQ(straight.steps.size(), 1u) << straight.stoppedAt;

    // The first run asks its question before the build: the answer is in the journal.
    options.reloadInMission = 0;
    options.reloadAfterFlightFrames = 240;
    autoplay::CampaignResult const reloaded = driver.PlayCampaign(options);
    ASSERT_EQ(reloaded.steps.size(), 1u) << reloaded.stoppedAt;
    EXPECT_EQ(straight.steps[0].menus, 1) << "the briefing's question";
    // No one sits at the screen, so the pilot's seat is not there: the two rivals fly.
    EXPECT_EQ(straight.steps[0].players, 2) << "the first run's two rivals";
    EXPECT_TRUE(reloaded.reloadedInMission);
    EXPECT_EQ(reloaded.menusAfterReload, 0) << "the load took the answer from the journal";
    EXPECT_NE(reloaded.variables.find("firstRunReady=1"), std::string::npos) << reloaded.variables;
    EXPECT_EQ(reloaded.variables, straight.variables);
    EXPECT_EQ(reloaded.steps[0].station, straight.steps[0].station);
    EXPECT_EQ(reloaded.steps[0].credits, straight.steps[0].credits);
    EXPECT_TRUE(reloaded.steps[0].worldState == straight.steps[0].worldState);
    EXPECT_TRUE(reloaded.steps[0].scriptState == straight.steps[0].scriptState);
    EXPECT_FALSE(reloaded.steps[0].endedReplaying) << "the flight after the replay caught up was live";
}

// The flight stands in one of these states.
template <typename... States>
bool flightAt(KQ::Game&)
{
    KQ::GameSession const* session = KQ::GetZUDezeSession();
    TEV::State const* now = session ? session->GetCurrentState() : nullptr;
    return ((dynamic_cast<States const*>(now) != nullptr) || ...);
}

// Missions saved in flight at several moments and loaded again replay their saved moves, then
// are played on: once the replay has caught up the session no longer counts as replaying and
// no journal answer is left untaken, so the flight's end reports the mission and earns the
// player's achievements. The moments are those a player closes the game at: after a count of
// frames, and at each kind of moment a flight stops at.
TEST(CampaignAutoplay, AMissionReloadedInFlightIsLiveOnceItsReplayCaughtUp)
{
    struct Case {
        const char* name;
        int frames;
        std::function<bool(KQ::Game&)> when;
        int reloads = 1;
    };
    using F = KQ::FlightScene;
    std::vector<Case> const cases = {
        {"after 60 frames", 60, nullptr},
        {"after 240 frames", 240, nullptr},
        {"after 900 frames", 900, nullptr},
        {"after 2000 frames", 2000, nullptr},
        {"at a card's choice", 1, flightAt<F::AcceptState, F::PoweringState, F::LosingTokensState>},
        {"in a fight", 1, flightAt<F::EnemiesState, F::CombatZoneState, F::ProjectileImpactState>},
        {"at a planet", 1, flightAt<F::PlanetsState, F::PickPlanetState>},
        {"while a notice is up", 1,
         [](KQ::Game& game) {
             return (game.campaignScriptHandler && game.campaignScriptHandler->GetDialogIfAny()) ||
                    flightAt<F::ConfirmMessageState, F::DialogMessageState, F::CampaignScriptState>(game);
         }},
        {"between cards", 1, flightAt<F::WaitingForNextCardState, F::NextCardState>},
        {"before the last card", 1,
         [](KQ::Game& game) {
             auto const* scene = dynamic_cast<KQ::FlightScene const*>(game.getCurrentScene().Get());
             return scene && scene->cardsLeft == 1 &&
                    flightAt<F::WaitingForNextCardState, F::RevealCardOrGiveUpState>(game);
         }},
        {"three times, at every planet", 1, flightAt<F::PlanetsState, F::PickPlanetState>, 3},
        {"three times, 240 frames apart", 240, nullptr, 3},
    };
    autoplay::Driver driver;
    ASSERT_TRUE(driver.Ready()) << driver.Error();
    // The pilot's seed wins every mission; the others are seeds nobody tuned on.
    for (uint32_t const seed : {kPilotSeed, 731u, 732u})
        for (Case const& c : cases) {
            SCOPED_TRACE(std::string("seed ") + std::to_string(seed) + ", reloaded " + c.name);
            autoplay::CampaignOptions options;
            options.seed = seed;
            options.pilot = "hard_basic";
            options.maxMissions = 2;
            options.saveAndLoadAfterEachMission = false;
            options.reloadInEveryMission = true;
            options.reloadAfterFlightFrames = c.frames;
            options.reloadWhen = c.when;
            options.reloadsInMission = c.reloads;
            autoplay::CampaignResult const reloaded = driver.PlayCampaign(options);
            ASSERT_GE(reloaded.steps.size(), 1u) << reloaded.stoppedAt;
            EXPECT_TRUE(reloaded.reloadedInMission) << "the moment never came";
            for (autoplay::CampaignStep const& step : reloaded.steps) {
                EXPECT_FALSE(step.endedReplaying) << step.flight << ", reloaded at " << step.reloadedAt;
                // Reloaded, the pilot's missions are won as they are flown straight.
                if (seed == kPilotSeed) {
                    EXPECT_TRUE(step.won) << step.flight << ", reloaded at " << step.reloadedAt;
                }
            }
        }
}

}  // namespace
