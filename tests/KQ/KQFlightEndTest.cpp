// The end of a scored flight: what each kind of game records in the achievements (as the
// platform's stand-in game service receives them) and in the analytics, and that a replay
// records nothing again.
#include "KQComputerFlight.h"
#include "KQSessionFixture.h"
#include "KQRecordingGameService.h"

#include "KQAchLoseNoTiles.h"
#include "KQAchOnlineDomination.h"
#include "KQAchievements.h"
#include "KQFlightScene.h"
#include "KQPlayerScore.h"

#include "TEV/TEVAnalytics.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

class RecordedAnalytics : public TEV::IAnalytics {
public:
    void StartSession(bool) override {}
    void EndSession(bool) override {}
    void TagEvent(const char* name, const Params& params) override
    {
        auto const found = params.find(Kiln::String("Name"));
        events.push_back(std::string(name) + (found != params.end() ? std::string(":") + found->second.c_str() : ""));
    }
    void TagEvent(const char* name) override { events.emplace_back(name); }
    std::vector<std::string> events;
};

class FlightEndTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        s3eFileReadConfig();
        game->LoadGameData();
        achievements = new KQ::Achievements;
        ASSERT_GT(achievements->LoadStructureFromYaml(Kiln::String(TEV::Achievements::kStructureFile)), 25);
        game->AddDataProvider(achievements.Get());
        game->GetGameSocialServices().AddService(new RecordingGameService);
        analytics.events.clear();
        game->GetAnalytics().SetSink(&analytics);
    }
    void TearDown() override
    {
        game->GetAnalytics().SetSink(nullptr);
        game->EraseDataProvider(achievements.Get());
        EndComputerFlight(*game);
        GameSessionFixture::TearDown();
    }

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
            mission.SetCampaignMission("harbour", "mine", "road");
            mission.missionScriptName = "firstRun";
        }
        mission.rounds.resize(size_t(kind.rounds), mission.rounds.front());
        game->missionHandler->currentRound = uint64_t(kind.round);
        me = session->GetKQPlayer(0);
        bot = session->GetKQPlayer(1);
        me->aiSettings = nullptr;
        session->SetThisPlayer(me.Get());
        for (int i = 0; i < 2; ++i) {
            Ptr<KQ::Player> player = session->GetKQPlayer(i);
            KQ::PlayerScore score;
            score.cash = i == 0 ? 9 : 4;
            player->scores = {score};
            player->SetScoreOrder(i + 1);
            player->ship->SavePartsCount();
        }
        scene = new KQ::FlightScene;
    }
    // The local ship lost tiles it had when the flight began.
    void loseTiles(int n) { me->ship->savedPartsCount += n; }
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
    struct Case {
        const char* name;
        Kind kind;
        int lostTiles;
        Names achievements;
        Events events;
    } const cases[] = {
        {"tutorial", {true}, 3, Names{"first_tutorial"}, Events{"TutorialStep:22Done", "TutorialEnd"}},
        {"pass-and-play, last flight", {false, true}, 0, Names{"first_passnplay"}, Events{}},
        {"pass-and-play, a flight before the last", {false, true, false, false, 3, 0}, 0, Names{}, Events{}},
        // A first flight of three: only the flight's own achievements.
        {"three tiles lost",
         {false, false, false, false, 3, 0},
         3,
         Names{"first_flight", "exp_lose_20", "feat_all_comps"},
         Events{}},
        {"a finished game of one flight",
         {},
         0,
         Names{"first_flight", "feat_all_comps", "set_flights", "feat_game_money"},
         Events{}},
        {"a campaign flight",
         {false, false, false, true, 3, 0},
         0,
         Names{"first_flight", "feat_all_comps"},
         Events{"CampMissionEnd:harbour_mine_firstRun"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(c.kind);
        if (c.lostTiles > 0)
            loseTiles(c.lostTiles);
        scene->RecordFlightEndAchievements();
        EXPECT_EQ(reported(), c.achievements);
        EXPECT_EQ(analytics.events, c.events);
        if (c.lostTiles > 0 && !c.kind.tutorial) {
            EXPECT_EQ(achievements->GetAchievement(Kiln::String("exp_lose_20"))->bestProgress, c.lostTiles);
            auto* noTiles = dynamic_cast<KQ::AchLoseNoTiles*>(
                achievements->GetAchievement(Kiln::String("feat_no_tiles_lost")).Get());
            ASSERT_NE(noTiles, nullptr);
            EXPECT_TRUE(noTiles->tileLost) << "the game's later flights can no longer win it";
        }
        // A fresh provider and stand-in for the next kind.
        TearDown();
        SetUp();
    }
}

TEST_F(FlightEndTest, AReplayAdvancesNothing)
{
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
    EXPECT_FALSE(domination->flightLost);
    EXPECT_FALSE(noTiles->tileLost);
}

TEST_F(FlightEndTest, AnOnlineGameLostOnceIsNoDominationAtItsEnd)
{
    prepare(Kind{false, false, true, false, 3, 0});
    bot->scores.front().cash = 30;
    scene->RecordFlightEndAchievements();
    auto* domination =
        dynamic_cast<KQ::AchOnlineDomination*>(achievements->GetAchievement(Kiln::String("online_domination")).Get());
    ASSERT_NE(domination, nullptr);
    EXPECT_TRUE(domination->flightLost);
    // The last of the three flights: the local player finished first, yet lost a flight.
    game->missionHandler->currentRound = 2;
    bot->scores.front().cash = 1;
    scene->RecordFlightEndAchievements();
    EXPECT_EQ(domination->progress, 0);
    EXPECT_EQ(reported().count("online_domination"), 0u);
    EXPECT_EQ(reported().count("first_3_flight_game"), 1u);
}

TEST_F(FlightEndTest, AKeyTheFileLacksIsSkippedWithATraceLine)
{
    // A provider without any achievement: every row looks its key up and finds none.
    game->EraseDataProvider(achievements.Get());
    Ptr<KQ::Achievements> empty = new KQ::Achievements;
    game->AddDataProvider(empty.Get());
    prepare(Kind{false, false, true, false, 3, 2});
    loseTiles(2);
    scene->RecordFlightEndAchievements();
    EXPECT_TRUE(reported().empty());
    game->EraseDataProvider(empty.Get());
}

}  // namespace
