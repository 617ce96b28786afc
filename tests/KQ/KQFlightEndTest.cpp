// The end of a scored flight: what each kind of game records in the achievements (as the
// platform's stand-in game service receives them) and in the analytics, and that a replay
// records nothing again.
#include "KQComputerFlight.h"
#include "KQSessionFixture.h"
#include "KQShipSketch.h"
#include "KQRecordingGameService.h"

#include "KQAchLoseNoTiles.h"
#include "KQAchOnlineDomination.h"
#include "KQAchPlayAllFLightCombinations.h"
#include "KQAchievements.h"
#include "KQFlightScene.h"
#include "KQPlayerScore.h"
#include "KQShip.h"
#include "KQShipTokenManager.h"
#include "KQSpecialistOnSpecialists.h"

#include "TEV/TEVAnalytics.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Stands in for the analytics sink and keeps each tagged event as text in order of arrival.
// Session starts and ends are dropped, so the lists compared in the tests hold tagged events only.
class RecordedAnalytics : public TEV::IAnalytics {
public:
    void StartSession(bool) override {}
    void EndSession(bool) override {}
    void TagEvent(const char* name, const Params& params) override
    {
        auto const found = params.find(Kiln::String("Name"));
        // An event with a "Name" parameter is stored as event:value, for example "TutorialEnd"
        // alone but "TutorialStep:22Done" with its name. Other parameters are not recorded.
        events.push_back(std::string(name) + (found != params.end() ? std::string(":") + found->second.c_str() : ""));
    }
    void TagEvent(const char* name) override { events.emplace_back(name); }
    std::vector<std::string> events;
};

// Each test prepares a scored flight, changes what it needs, and calls RecordFlightEndAchievements
// on a scene that was never started. The results are then read from three places: the recording
// game service, the analytics sink and the achievement objects themselves.
class FlightEndTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        s3eFileReadConfig();
        game->LoadGameData();
        achievements = new KQ::Achievements;
        // Guards the tests against a structure file that loads little or nothing: lookups would
        // then find no achievements, and the tests that expect silence would pass for the wrong
        // reason.
        ASSERT_GT(achievements->LoadStructureFromYaml(Kiln::String(TEV::Achievements::kStructureFile)), 25);
        game->AddDataProvider(achievements.Get());
        game->GetGameSocialServices().AddService(new RecordingGameService);
        // The sink is a member of the fixture and survives the TearDown and SetUp that some tests
        // call between cases, so the last case's events are cleared here.
        analytics.events.clear();
        game->GetAnalytics().SetSink(&analytics);
    }
    void TearDown() override
    {
        // The analytics hold the address of a fixture member, so it must be detached before the
        // fixture is destroyed.
        game->GetAnalytics().SetSink(nullptr);
        game->EraseDataProvider(achievements.Get());
        EndComputerFlight(*game);
        GameSessionFixture::TearDown();
    }

    // The cases fill this by position: {false, true, false, false, 3, 0} is pass-and-play, first
    // flight of three. round counts from 0, so a flight is the game's last when round is rounds -
    // 1, which the defaults already satisfy.
    struct Kind {
        bool tutorial = false;
        bool passAndPlay = false;
        bool online = false;
        bool campaign = false;
        int rounds = 1;
        int round = 0;
    };
    // Two players on class I ships: this device's person (seat 0) and a computer opponent;
    // each has one scored flight, the person first with the higher total.
    void prepare(Kind const& kind)
    {
        ASSERT_TRUE(PrepareComputerFlight(*game, *session, 2));
        KQ::MissionDescription& mission = game->missionHandler->description;
        mission.isTutorial = kind.tutorial;
        mission.isPassAndPlay = kind.passAndPlay;
        mission.isOnline = kind.online;
        mission.isCampaignMission = kind.campaign;
        if (kind.campaign) {
            // The campaign's analytics event is built from the first two of these names and the
            // script's name, giving harbour_mine_firstRun; "road" does not appear in it.
            mission.SetCampaignMission("harbour", "mine", "road");
            mission.missionScriptName = "firstRun";
        }
        // Added rounds are copies of the first one, so tests that care about ship classes must set
        // them after this call.
        mission.rounds.resize(size_t(kind.rounds), mission.rounds.front());
        game->missionHandler->currentRound = uint64_t(kind.round);
        me = session->GetKQPlayer(0);
        bot = session->GetKQPlayer(1);
        // Without AI settings seat 0 counts as a person; the opponent keeps its own.
        me->aiSettings = nullptr;
        session->SetThisPlayer(me.Get());
        for (int i = 0; i < 2; ++i) {
            Ptr<KQ::Player> player = session->GetKQPlayer(i);
            // Replacing the list leaves exactly one score per player, which the tests later change
            // through scores.front(). The score order is set separately and does not follow when a
            // test changes the cash.
            KQ::PlayerScore score;
            score.cash = i == 0 ? 9 : 4;
            player->scores = {score};
            player->SetScoreOrder(i + 1);
            // Takes the present number of tiles as the number at the start of the flight, so
            // nothing is lost yet. loseTiles() later raises that saved number instead of removing
            // parts: with 3 added, the ship looks three tiles short.
            player->ship->SavePartsCount();
        }
        scene = new KQ::FlightScene;
    }
    // The local ship lost tiles it had when the flight began.
    void loseTiles(int n) { me->ship->savedPartsCount += n; }
    // Gives only the names and drops the percentage, so an achievement that has merely advanced is
    // listed as well: three lost tiles are enough to report exp_lose_20.
    std::set<std::string> reported() const
    {
        std::set<std::string> names;
        for (auto const& [name, percent] : game->GetGameSocialServices().Get<RecordingGameService>()->achievements)
            names.insert(name);
        return names;
    }

    Ptr<KQ::Achievements> achievements;
    RecordedAnalytics analytics;
    Ptr<KQ::Player> me;
    Ptr<KQ::Player> bot;
    Ptr<KQ::FlightScene> scene;
};

TEST_F(FlightEndTest, EachKindOfGameRecordsItsAchievementsAndAnalytics)
{
    using Names = std::set<std::string>;
    using Events = std::vector<std::string>;
    // The sets must match exactly, so an achievement too many fails a row just as a missing one
    // does. The tutorial row loses three tiles on purpose, to show that tiles lost there count for
    // nothing.
    struct Case {
        const char* name;
        Kind kind;
        int lostTiles;
        Names achievements;
        Events events;
    } const cases[] = {
        {"tutorial",
         {true},
         3,
         Names{"first_tutorial", "n_offline_achievements"},
         Events{"TutorialStep:22Done", "TutorialEnd"}},
        {"pass-and-play, last flight", {false, true}, 0, Names{"first_passnplay", "n_offline_achievements"}, Events{}},
        {"pass-and-play, a flight before the last", {false, true, false, false, 3, 0}, 0, Names{}, Events{}},
        // A first flight of three: only the flight's own achievements.
        {"three tiles lost",
         {false, false, false, false, 3, 0},
         3,
         Names{"first_flight", "exp_lose_20", "feat_all_comps", "n_offline_achievements"},
         Events{}},
        {"a finished game of one flight",
         {},
         0,
         Names{"first_flight", "feat_all_comps", "set_flights", "feat_game_money", "n_offline_achievements"},
         Events{}},
        {"a campaign flight",
         {false, false, false, true, 3, 0},
         0,
         Names{"first_flight", "feat_all_comps", "n_offline_achievements"},
         Events{"CampMissionEnd:harbour_mine_firstRun"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(c.kind);
        // This has to follow prepare(), which saves the tile count afresh and would wipe out the
        // loss.
        if (c.lostTiles > 0)
            loseTiles(c.lostTiles);
        scene->RecordFlightEndAchievements();
        EXPECT_EQ(reported(), c.achievements);
        EXPECT_EQ(analytics.events, c.events);
        if (c.lostTiles > 0 && !c.kind.tutorial) {
            EXPECT_EQ(achievements->GetAchievement(Kiln::String("exp_lose_20"))->bestProgress, c.lostTiles);
            // A dynamic_cast of a null pointer is null, so the assertion below catches a missing
            // achievement as well as one of another class.
            auto* noTiles = dynamic_cast<KQ::AchLoseNoTiles*>(
                achievements->GetAchievement(Kiln::String("feat_no_tiles_lost")).Get());
            ASSERT_NE(noTiles, nullptr);
            EXPECT_TRUE(noTiles->tileLost) << "the game's later flights can no longer win it";
        }
        // A fresh provider and stand-in for the next kind.
        TearDown();
        // The framework runs SetUp and TearDown once per test, so the loop renews the fixture
        // itself. The SetUp after the last case is matched by the framework's own TearDown.
        SetUp();
    }
}

TEST_F(FlightEndTest, AReplayAdvancesNothing)
{
    // An online flight with lost tiles and a beaten local player would change several achievements
    // when live; the loading flag alone has to hold all of that back.
    prepare(Kind{false, false, true, false, 3, 0});
    loseTiles(3);
    session->SetIsLoading(true);
    // The other player had the better flight: live, that would lose the domination.
    bot->scores.front().cash = 30;
    scene->RecordFlightEndAchievements();
    session->SetIsLoading(false);
    EXPECT_TRUE(reported().empty());
    EXPECT_TRUE(analytics.events.empty());
    auto* domination =
        dynamic_cast<KQ::AchOnlineDomination*>(achievements->GetAchievement(Kiln::String("online_domination")).Get());
    auto* noTiles =
        dynamic_cast<KQ::AchLoseNoTiles*>(achievements->GetAchievement(Kiln::String("feat_no_tiles_lost")).Get());
    ASSERT_NE(domination, nullptr);
    ASSERT_NE(noTiles, nullptr);
    // The flags are checked besides the reports because they are kept for the game's later
    // flights: one set by a replay would show no report now, yet spoil the achievement later.
    EXPECT_FALSE(domination->flightLost);
    EXPECT_FALSE(noTiles->tileLost);
}

TEST_F(FlightEndTest, AnOnlineGameLostOnceIsNoDominationAtItsEnd)
{
    prepare(Kind{false, false, true, false, 3, 0});
    // 30 against the local player's 9 makes this flight a lost one.
    bot->scores.front().cash = 30;
    scene->RecordFlightEndAchievements();
    auto* domination =
        dynamic_cast<KQ::AchOnlineDomination*>(achievements->GetAchievement(Kiln::String("online_domination")).Get());
    ASSERT_NE(domination, nullptr);
    EXPECT_TRUE(domination->flightLost);
    // The last of the three flights: the local player finished first, yet lost a flight.
    game->missionHandler->currentRound = 2;
    // The opponent now has 1 against 9, and the local player still holds first place from
    // prepare(). Only the flag remembered from the earlier flight can deny the domination.
    bot->scores.front().cash = 1;
    scene->RecordFlightEndAchievements();
    EXPECT_EQ(domination->progress, 0);
    EXPECT_EQ(reported().count("online_domination"), 0u);
    // Proves that the end of a three-flight game was really processed, so the missing domination
    // is a decision and not a step that never ran.
    EXPECT_EQ(reported().count("first_3_flight_game"), 1u);
}

TEST_F(FlightEndTest, AKeyTheFileLacksIsSkippedWithATraceLine)
{
    // A provider without any achievement: every row looks its key up and finds none.
    game->EraseDataProvider(achievements.Get());
    Ptr<KQ::Achievements> empty = new KQ::Achievements;
    game->AddDataProvider(empty.Get());
    // The last flight of an online game with tiles lost, so that the records of a flight and those
    // of a finished game both try their lookups.
    prepare(Kind{false, false, true, false, 3, 2});
    loseTiles(2);
    scene->RecordFlightEndAchievements();
    EXPECT_TRUE(reported().empty());
    // The provider is a local of this test and must be taken out of the game before its pointer
    // goes out of scope.
    game->EraseDataProvider(empty.Get());
}

// The ship plans of a game's rounds decide its combination; only the seven named ones count.
TEST_F(FlightEndTest, AGameCountsTheCombinationOfItsRoundsShipClasses)
{
    using Type = KQ::ShipPlan::Type;
    // played holds the combination numbers expected in the achievement. Class III followed by II
    // is none of the named combinations and leaves the list empty.
    struct Case {
        const char* name;
        std::vector<Type> rounds;
        std::vector<int32_t> played;
    } const cases[] = {
        {"class III then II", {Type(3), Type(2)}, {}},
        {"class I then III", {Type(1), Type(3)}, {4}},
        {"class II alone", {Type(2)}, {1}},
        {"three rounds", {Type(3), Type(2), Type(1)}, {6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The round is the last one, since a combination is recorded only when the game is
        // finished: two classes give rounds = 2 and round = 1.
        prepare(Kind{false, false, false, false, int(c.rounds.size()), int(c.rounds.size()) - 1});
        for (size_t i = 0; i < c.rounds.size(); ++i)
            game->missionHandler->description.rounds[i].shipPlanType = c.rounds[i];
        scene->RecordFlightEndAchievements();
        auto* flights = dynamic_cast<KQ::AchPlayAllFLightCombinations*>(
            achievements->GetAchievement(Kiln::String("set_flights")).Get());
        ASSERT_NE(flights, nullptr);
        EXPECT_EQ(flights->playedCombinations, c.played);
        // count() on a set gives 0 or 1, which can equal played.size() only because no row expects
        // more than one combination.
        EXPECT_EQ(reported().count("set_flights"), c.played.size());
        TearDown();
        SetUp();
    }
}

// The text ships of the flight rules' tests.
struct Sketch : ShipSketchFixture {
    using ShipSketchFixture::sketch;
};

// A cyan specialist aboard counts in every kind of game; pass-and-play and the tutorial earn
// nothing else of the flight's end.
TEST_F(FlightEndTest, ASpecialistAboardCountsInEveryKindOfGame)
{
    using Names = std::set<std::string>;
    // The earlier pass-and-play flight isolates the specialist: it is reported alone, without
    // first_passnplay and without n_offline_achievements, which appear only in the rows where the
    // game ends.
    struct Case {
        const char* name;
        Kind kind;
        Names achievements;
    } const cases[] = {
        {"pass-and-play, last flight",
         {false, true},
         Names{"first_passnplay", "specialist_on_specialists", "n_offline_achievements"}},
        {"pass-and-play, an earlier flight", {false, true, false, false, 3, 0}, Names{"specialist_on_specialists"}},
        {"tutorial", {true}, Names{"first_tutorial", "specialist_on_specialists", "n_offline_achievements"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(c.kind);
        // A cabin beside cyan life support, with a merchant in it.
        me->ship = Sketch::sketch({"CY"});
        // The ship is swapped after prepare(), which works on the ship the flight came with. The
        // crew call puts one cyan alien of the merchant kind into the part at 0, 0.
        me->ship->GetTokenManager()->AddCrew(me->ship->GetPart(0, 0), KQ::TokenCrew::CyanAlien, KQ::TokenCrew::Merchant,
                                             1);
        // Checks that the alien really went aboard; otherwise a missing achievement below would
        // point at the recording instead of at this setup.
        ASSERT_TRUE(me->ship->GetCyanAlienToken());
        scene->RecordFlightEndAchievements();
        EXPECT_EQ(reported(), c.achievements);
        auto* specialists = dynamic_cast<KQ::SpecialistOnSpecialists*>(
            achievements->GetAchievement(Kiln::String("specialist_on_specialists")).Get());
        ASSERT_NE(specialists, nullptr);
        // The achievement remembers which kinds it has seen, and a single flight adds the merchant
        // exactly once.
        EXPECT_EQ(specialists->alienKinds, (std::vector<int32_t>{KQ::TokenCrew::Merchant}));
        TearDown();
        SetUp();
    }
}

}  // namespace
