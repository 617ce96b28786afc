// The session's players at a mission's start: a local game's seats from the profile and the
// mission's start records, an online game's seats from the server's entries, and the
// colours, plans, pictures and names each seat gets.
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQProfile.h"
#include "KQProfiles.h"

#include "PlatformFixture.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetPlayersInfo.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using KQ::MissionDescription;
using KQ::PlayerStartInfo;

class SeatingGame : public KQ::Game {
public:
    void StartBuildPhase(KQ::MissionDescriptionTypes::GameType) override {}
    void StartFlightPhase() override {}
};

std::vector<std::string> plansOf(const KQ::Player& player)
{
    std::vector<std::string> plans;
    for (const Kiln::String& plan : player.GetAvailableShipPlans())
        plans.push_back(plan.c_str());
    std::sort(plans.begin(), plans.end());
    return plans;
}

class SessionPlayersTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        s3eFileReadConfig();
        game = new SeatingGame;
        const std::string yaml = "version: 350\nlanguages:\n  - {code: EN, name: EN}\n";
        game->SetConfig(Kiln::Config::LoadFromYamlString(yaml.data(), int(yaml.size())));
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        profiles = new KQ::Profiles;
        game->SetProfiles(Ptr<TEV::Profiles>(profiles.Get()));
        me = new KQ::Profile(Kiln::String("Mira"));
        me->avatar = "avatars/common/female/02.png";
        me->gender = Kiln::GENDER_FEMALE;
        ASSERT_EQ(profiles->AddProfile(me.Get(), true), TEV::Profiles::OK);
    }
    void TearDown() override
    {
        game->SetProfiles(nullptr);
        game->changeGameSession(nullptr, true);
        session = nullptr;
        game = nullptr;
        PlatformFixture::TearDown();
    }

    void run(const MissionDescription& description)
    {
        game->missionHandler = new KQ::MissionHandler(description);
        session->missionHandler = game->missionHandler;
    }
    KQ::Player& seat(int i)
    {
        Ptr<KQ::Player> player = session->GetKQPlayer(i);
        EXPECT_NE(player, nullptr) << i;
        return *player;
    }
    static PlayerStartInfo opponent(const char* name, std::vector<int32_t> colours = {},
                                    std::vector<Kiln::String> plans = {})
    {
        PlayerStartInfo record;
        record.name = name;
        record.preferredColors = std::move(colours);
        record.shipPlans = std::move(plans);
        return record;
    }
    static Kiln::NetPlayersInfo::PlayerInfo entry(uint32_t user, const char* login, int slot = -1)
    {
        Kiln::NetPlayersInfo::PlayerInfo info;
        info.userId = user;
        info.login = login;
        info.isMale = user % 2 == 1;
        if (slot >= 0) {
            info.slot = new Kiln::ConfigMapping;
            info.slot->Set("id", slot);
        }
        return info;
    }
    std::vector<uint32_t> seatUsers()
    {
        std::vector<uint32_t> users;
        for (int i = 0; i < session->GetPlayersCount(); ++i)
            users.push_back(seat(i).userID);
        return users;
    }

    Ptr<SeatingGame> game;
    Ptr<KQ::GameSession> session;
    Ptr<KQ::Profiles> profiles;
    Ptr<KQ::Profile> me;
};

TEST_F(SessionPlayersTest, ALocalGameSeatsTheProfileThenTheOpponentsInRecordOrder)
{
    MissionDescription mission;
    mission.players = {opponent("Ann"), opponent("Bob"), opponent("Cid")};
    run(mission);
    session->StartGameSinglePlayer();

    ASSERT_EQ(session->GetPlayersCount(), 4);
    EXPECT_EQ(session->GetKQThisPlayer().Get(), &seat(0));
    const char* const names[] = {"Mira", "Ann", "Bob", "Cid"};
    const Kiln::Color colours[] = {Kiln::COLOR_RED, Kiln::COLOR_YELLOW, Kiln::COLOR_GREEN, Kiln::COLOR_BLUE};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seat(i).GetID(), Kiln::PlayerID(i));
        EXPECT_EQ(seat(i).name, Kiln::String(names[i]));
        EXPECT_EQ(seat(i).colour, colours[i]);
        EXPECT_TRUE(seat(i).local);
        EXPECT_EQ(plansOf(seat(i)), (std::vector<std::string>{"I", "II", "III"}));
    }
    EXPECT_EQ(seat(0).avatarFile, Kiln::String("avatars/common/female/02.png"));
    EXPECT_EQ(seat(0).GetGender(), Kiln::GENDER_FEMALE);
    EXPECT_EQ(session->GetAvailableColor(), Kiln::COLOR_NONE);
}

TEST_F(SessionPlayersTest, PreferredColoursGoToTheFirstThatIsStillFree)
{
    me->SetFavouriteColor(Kiln::COLOR_GREEN);
    MissionDescription mission;
    mission.players = {opponent("taken, then free", {Kiln::COLOR_GREEN, Kiln::COLOR_BLUE}),
                       opponent("all taken", {Kiln::COLOR_GREEN, Kiln::COLOR_BLUE}), opponent("none", {0}),
                       opponent("orange", {Kiln::COLOR_ORANGE})};
    run(mission);
    session->StartGameSinglePlayer();

    ASSERT_EQ(session->GetPlayersCount(), 5);
    EXPECT_EQ(seat(0).colour, Kiln::COLOR_GREEN);
    EXPECT_EQ(seat(1).colour, Kiln::COLOR_BLUE);
    EXPECT_EQ(seat(2).colour, Kiln::COLOR_RED) << "the first free colour stays";
    EXPECT_EQ(seat(3).colour, Kiln::COLOR_YELLOW) << "no colour is no preference";
    EXPECT_EQ(seat(4).colour, Kiln::COLOR_ORANGE);
}

TEST_F(SessionPlayersTest, TheFirstFreeColourIsRedYellowGreenBlueInThatOrder)
{
    struct Case {
        std::vector<Kiln::Color> used;
        Kiln::Color free;
    };
    const Case cases[] = {
        {{}, Kiln::COLOR_RED},
        {{Kiln::COLOR_RED, Kiln::COLOR_GREEN}, Kiln::COLOR_YELLOW},
        {{Kiln::COLOR_RED, Kiln::COLOR_YELLOW, Kiln::COLOR_GREEN}, Kiln::COLOR_BLUE},
        {{Kiln::COLOR_RED, Kiln::COLOR_YELLOW, Kiln::COLOR_GREEN, Kiln::COLOR_BLUE}, Kiln::COLOR_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.used.size());
        session->RemoveAllPlayers();
        for (Kiln::Color colour : c.used) {
            Ptr<KQ::Player> player = new KQ::Player;
            player->SetID(Kiln::PlayerID(session->GetPlayersCount()));
            player->SetColor(colour);
            ASSERT_TRUE(session->AddPlayer(player.Get()));
        }
        EXPECT_EQ(session->GetAvailableColor(), c.free);
        for (Kiln::Color colour : c.used)
            EXPECT_FALSE(session->IsColorAvailable(colour));
        EXPECT_TRUE(session->IsColorAvailable(Kiln::COLOR_ORANGE));
    }
}

TEST_F(SessionPlayersTest, ShipPlansComeFromTheMissionTheRecordOrTheTutorial)
{
    struct Case {
        const char* what;
        int32_t version;
        bool tutorial;
        std::vector<std::string> self, other;
    };
    const Case cases[] = {
        {"an older record takes the mission's plans", 256, false, {"II", "IIIA"}, {"II", "IIIA"}},
        {"a newer record keeps its own", 257, false, {"II", "IIIA"}, {"III"}},
        {"a tutorial plays its one plan", 350, true, {"tutI"}, {"tutI"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session->RemoveAllPlayers();
        MissionDescription mission;
        mission.version = c.version;
        mission.isTutorial = c.tutorial;
        mission.availableShipPlans = {Kiln::String("II"), Kiln::String("IIIA")};
        mission.players = {opponent("Ann", {}, {Kiln::String("III")})};
        run(mission);
        session->CreatePlayersSinglePlayer();
        ASSERT_EQ(session->GetPlayersCount(), 2);
        EXPECT_EQ(plansOf(seat(0)), c.self);
        EXPECT_EQ(plansOf(seat(1)), c.other);
    }
}

TEST_F(SessionPlayersTest, OnlineSeatsFollowTheSlotsAndTheOthersTakeTheFreeColours)
{
    me->SetFavouriteColor(Kiln::COLOR_RED);
    me->onlineAccount = new Kiln::OnlineAccount(20);
    MissionDescription mission;
    mission.version = 350;
    mission.isOnline = true;
    mission.isPuppetMaster = true;
    mission.availableShipPlans = {Kiln::String("I"), Kiln::String("II")};
    Kiln::NetPlayersInfo& online = mission.GetNetPlayersInfo();
    online.players = {entry(10, "ten", 3), entry(20, "twenty", 1), entry(30, "", 0), entry(40, "forty", 2)};
    run(mission);
    session->StartGameMultiPlayer(game->missionHandler->GetMissionDescription().GetNetPlayersInfo());

    ASSERT_EQ(session->GetPlayersCount(), 4);
    EXPECT_TRUE(session->multiplayer);
    EXPECT_EQ(seatUsers(), (std::vector<uint32_t>{30, 20, 40, 10}));
    const Kiln::Color colours[] = {Kiln::COLOR_BLUE, Kiln::COLOR_RED, Kiln::COLOR_YELLOW, Kiln::COLOR_GREEN};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seat(i).GetID(), Kiln::PlayerID(i));
        EXPECT_EQ(seat(i).colour, colours[i]);
        EXPECT_EQ(seat(i).orderToken, i + 1);
        EXPECT_EQ(seat(i).local, i == 1);
        EXPECT_EQ(seat(i).puppetMaster, i == 1);
        EXPECT_EQ(plansOf(seat(i)), (std::vector<std::string>{"I", "II"}));
    }
    EXPECT_EQ(session->GetKQThisPlayer().Get(), &seat(1));
    EXPECT_EQ(seat(1).name, Kiln::String("twenty"));
    EXPECT_EQ(seat(0).name, game->CommonText("default_seat_name_0"));
    EXPECT_EQ(seat(0).name, Kiln::String("Ada"));
    EXPECT_EQ(seat(0).avatarFile, Kiln::String("avatars/common/male/01.png"));
    EXPECT_EQ(seat(2).avatarFile, Kiln::String("avatars/common/male/04.png"));
    EXPECT_EQ(seat(3).avatarFile, Kiln::String("avatars/common/female/02.png"));
    EXPECT_EQ(seat(1).GetGender(), Kiln::GENDER_FEMALE);
}

TEST_F(SessionPlayersTest, AFifthOnlineSeatKeepsOrangeAndGetsNoSeatLooks)
{
    MissionDescription mission;
    mission.version = 350;
    mission.availableShipPlans = {Kiln::String("I")};
    Kiln::NetPlayersInfo& online = mission.GetNetPlayersInfo();
    online.players = {entry(1, "a", 0), entry(2, "b", 1), entry(3, "c", 2), entry(4, "d", 3), entry(5, "e", 4)};
    run(mission);
    session->CreatePlayersMultiPlayer(game->missionHandler->GetMissionDescription().GetNetPlayersInfo());

    ASSERT_EQ(session->GetPlayersCount(), 5);
    EXPECT_EQ(session->GetKQThisPlayer(), nullptr) << "no online account: nobody is this device's";
    const Kiln::Color colours[] = {Kiln::COLOR_BLUE, Kiln::COLOR_RED, Kiln::COLOR_YELLOW, Kiln::COLOR_GREEN,
                                   Kiln::COLOR_ORANGE};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seat(i).colour, colours[i]);
        EXPECT_TRUE(seat(i).local);
    }
    EXPECT_TRUE(seat(4).GetAvailableShipPlans().empty());
    EXPECT_TRUE(seat(4).avatarFile.isEmpty());
    EXPECT_EQ(seat(4).orderToken, -1);
}

TEST_F(SessionPlayersTest, OlderOnlineSessionsDrawTheSeatOrderFromTheGamesSeedAlone)
{
    MissionDescription mission;
    mission.version = 227;
    Kiln::NetPlayersInfo& online = mission.GetNetPlayersInfo();
    online.players = {entry(1, "a", 3), entry(2, "b", 2), entry(3, "c", 1), entry(4, "d", 0)};
    run(mission);
    std::vector<std::vector<uint32_t>> orders;
    for (uint32_t seed : {77u, 77u, 78u}) {
        session->RemoveAllPlayers();
        game->GetRandom() = Kiln::Random(seed);
        session->CreatePlayersMultiPlayer(game->missionHandler->GetMissionDescription().GetNetPlayersInfo());
        EXPECT_EQ(game->GetRandom().state, Kiln::Random(seed).state) << "the game's own draws are not spent";
        orders.push_back(seatUsers());
        std::vector<uint32_t> sorted = orders.back();
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<uint32_t>{1, 2, 3, 4}));
    }
    EXPECT_EQ(orders[0], orders[1]);
}

}  // namespace
