// The session's players at a mission's start: a local game's seats from the profile and the
// mission's start records, an online game's seats from the server's entries, and the
// colours, plans, pictures and names each seat gets; a departed online player taken over by
// a computer opponent; and the in-game chat.
#include "KQAdventureCard.h"
#include "KQAdventureCardPile.h"
#include "KQBuildingPaPAI.h"
#include "KQCampaignStructure.h"
#include "KQFlightScene.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMultiplayerLobbyV2.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQProfile.h"
#include "KQProfiles.h"
#include "KQShipBuildSceneReal.h"
#include "KQShipBuildSceneTurn.h"

#include "TEV/TEVChatMsg.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVOnlineSessionDescription.h"
#include "TEV/TEVState.h"

#include "PlatformFixture.h"

#include "Kiln/KilnBaseEventManager.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnEngineEvents.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnNetPlayersInfo.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using KQ::MissionDescription;
using KQ::PlayerStartInfo;

// Checks how a session seats its players, gives them their looks and hands a seat to the computer,
// without a network. SessionPlayersTest sets up a game, a session and one profile; its tests
// describe a mission, install it with run, make the seats and read them back by number.
// SessionReplacementTest adds two online seats, user 20 on this device and user 30 elsewhere, and
// feeds events and messages to scenes that only record what they are asked. Game and session share
// one mission handler, so run comes before the seats are made. Tests with several cases clear the
// seats or rebuild the fixture in between, since players and opponents would otherwise carry over.
class SeatingGame : public KQ::Game {
public:
    // Both phase starts do nothing, so a session that asks for one builds no scene and leaves just
    // its seats to look at.
    void StartBuildPhase(KQ::MissionDescriptionTypes::GameType) override {}
    void StartFlightPhase() override {}
    // The scene asked for, which the next frame shows.
    Kiln::BaseScene* RequestedScene() const { return requestedMainScene.Get(); }
};

// Sorted, so that comparisons do not depend on the order in which plans were added; a plan given
// twice would still show. The order is by character code: "II-growing" comes before "III" because
// the hyphen sorts before the letter I.
std::vector<std::string> plansOf(const KQ::Player& player)
{
    std::vector<std::string> plans;
    for (const Kiln::String& plan : player.GetAvailableShipPlans())
        plans.push_back(plan.c_str());
    std::sort(plans.begin(), plans.end());
    return plans;
}

// The fixture stops short of a mission: each test supplies its own through run, and no seat exists
// until a test asks the session to make one.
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
        // Local games take the name, picture and gender of seat 0 from this profile, so a refused
        // profile ends the test here.
        ASSERT_EQ(profiles->AddProfile(me.Get(), true), TEV::Profiles::OK);
    }
    // The game lets go of the profiles and the session while it still exists, and the platform
    // goes last. Some tests call this halfway and then SetUp again, so it has to leave the fixture
    // ready for a second start.
    void TearDown() override
    {
        game->SetProfiles(nullptr);
        game->changeGameSession(nullptr, true);
        session = nullptr;
        game = nullptr;
        PlatformFixture::TearDown();
    }

    // Replaces the handler in both places, so a later change through game->missionHandler is also
    // what the session sees. Seats made earlier stay; a test that loops has to remove them itself.
    void run(const MissionDescription& description)
    {
        game->missionHandler = new KQ::MissionHandler(description);
        session->missionHandler = game->missionHandler;
    }
    // Uses EXPECT because ASSERT needs a function that returns void. The reference outlives the
    // local pointer because the session still holds the player. Tests check the number of players
    // before they call this.
    KQ::Player& seat(int i)
    {
        Ptr<KQ::Player> player = session->GetKQPlayer(i);
        EXPECT_NE(player, nullptr) << i;
        return *player;
    }
    // The record has no aiId, so its seat counts as a person's and gets no computer settings
    // unless the test adds one.
    static PlayerStartInfo opponent(const char* name, std::vector<int32_t> colours = {},
                                    std::vector<Kiln::String> plans = {})
    {
        PlayerStartInfo record;
        record.name = name;
        record.preferredColors = std::move(colours);
        record.shipPlans = std::move(plans);
        return record;
    }
    // An odd user id gives a man and an even one a woman, so 20 has isMale false. With slot -1 the
    // mapping stays null; no id of -1 is written.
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
    // Gives the users in seat order, so one comparison checks both who is seated and where.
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
    // Nobody here has a preference, so each seat in turn takes the first colour still free. Four
    // seats use up the whole order, which is why the last check expects COLOR_NONE.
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

// The campaign's unlocked plans go to its player in every campaign mission, and to the
// opponents only where they build in turns against that player alone.
TEST_F(SessionPlayersTest, ACampaignMissionsPlayerAndItsSoloTurnBasedOpponentsGetTheCampaignsUnlockedPlans)
{
    game->campaignStructure = new KQ::CampaignStructure;
    game->campaignStructure->shipPlans = {"II-growing", "IIIA"};
    // The last two flags are the expected result: whether seat 0, and whether seats 1 and 2, get
    // the unlocked plans on top of their own.
    struct Case {
        const char* name;
        int kind;
        bool turnBased;
        bool passAndPlay;
        bool online;
        bool player;
        bool opponents;
    };
    // Opponents get the plans in the solo campaign row only. The custom turn-based, campaign
    // real-time, pass-and-play and online rows each change one condition of it, so each condition
    // is shown to matter by itself.
    for (Case const& c : {Case{"custom real-time", 0, false, false, false, false, false},
                          Case{"custom turn-based", 0, true, false, false, false, false},
                          Case{"campaign real-time", 1, false, false, false, true, false},
                          Case{"campaign turn-based solo", 1, true, false, false, true, true},
                          Case{"campaign turn-based pass-and-play", 1, true, true, false, true, false},
                          Case{"campaign turn-based online", 1, true, false, true, true, false}}) {
        SCOPED_TRACE(c.name);
        MissionDescription mission;
        mission.missionKind = c.kind;
        mission.gameType = c.turnBased ? KQ::MissionDescriptionTypes::TurnBased : KQ::MissionDescriptionTypes::RealTime;
        mission.isPassAndPlay = c.passAndPlay;
        mission.isOnline = c.online;
        // The mode text does not look at the kind of mission: the custom turn-based row is
        // "turnBasedSolo" too and still unlocks nothing.
        EXPECT_EQ(mission.GetModeText() == "turnBasedSolo", c.turnBased && !c.passAndPlay && !c.online);
        mission.players = {opponent("Ann"), opponent("Bob")};
        run(mission);
        // Without this the seats of the previous case would stay and the count below would pass 3.
        session->RemoveAllPlayers();
        session->StartGameSinglePlayer();
        ASSERT_EQ(session->GetPlayersCount(), 3);
        std::vector<std::string> const own{"I", "II", "III"};
        std::vector<std::string> const withUnlocked{"I", "II", "II-growing", "III", "IIIA"};
        EXPECT_EQ(plansOf(seat(0)), c.player ? withUnlocked : own);
        for (int i : {1, 2})
            EXPECT_EQ(plansOf(seat(i)), c.opponents ? withUnlocked : own) << "opponent " << i;
    }
    game->campaignStructure = nullptr;
}

TEST_F(SessionPlayersTest, PreferredColoursGoToTheFirstThatIsStillFree)
{
    // The profile is seated before the opponents, so green is gone by the time the first of them
    // asks for it.
    me->SetFavouriteColor(Kiln::COLOR_GREEN);
    MissionDescription mission;
    // Traced in order: seat 1 finds green taken and gets blue; seat 2 finds both taken and falls
    // back to red; seat 3 names colour 0 and gets the next free one, yellow. Orange is outside the
    // automatic order but is given to a seat that asks for it.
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
            // The next id is the number of players so far, so the ids run from 0 without gaps.
            player->SetID(Kiln::PlayerID(session->GetPlayersCount()));
            player->SetColor(colour);
            ASSERT_TRUE(session->AddPlayer(player.Get()));
        }
        // The second case leaves a gap: with red and green used the answer is yellow, so the
        // colours are searched from the start and not continued after the last one used.
        EXPECT_EQ(session->GetAvailableColor(), c.free);
        for (Kiln::Color colour : c.used)
            EXPECT_FALSE(session->IsColorAvailable(colour));
        // Orange stays available even when all four others are used and the call above answers
        // COLOR_NONE: the automatic choice does not offer it.
        EXPECT_TRUE(session->IsColorAvailable(Kiln::COLOR_ORANGE));
    }
}

TEST_F(SessionPlayersTest, ShipPlansComeFromTheMissionTheRecordOrTheTutorial)
{
    // The device's own seat takes the mission's plans in both ordinary cases. Versions 256 and 257
    // lie on either side of the limit from which an opponent's own plans count.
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
        // The mission's plans and the record's have nothing in common, so the result shows which
        // of them was used.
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
    // Red is also what seat 1 gets in the next test, where nobody has an account, so the favourite
    // and the seat's own colour agree here and no other seat has to give way.
    me->SetFavouriteColor(Kiln::COLOR_RED);
    // The account's id is what ties this device to the entry of user 20; that seat alone becomes
    // local and carries the puppet master's mark.
    me->onlineAccount = new Kiln::OnlineAccount(20);
    MissionDescription mission;
    mission.version = 350;
    mission.isOnline = true;
    mission.isPuppetMaster = true;
    mission.availableShipPlans = {Kiln::String("I"), Kiln::String("II")};
    Kiln::NetPlayersInfo& online = mission.GetNetPlayersInfo();
    // The entries are out of slot order: slots 0 to 3 belong to users 30, 20, 40 and 10, and the
    // seats must come out that way. User 30 has an empty login, so the seat's default name is
    // used.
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
    // The first check ties the name to its text key, and the second proves that the key really has
    // a text.
    EXPECT_EQ(seat(0).name, game->CommonText("default_seat_name_0"));
    EXPECT_EQ(seat(0).name, Kiln::String("Ada"));
    // The pictures go by seat and not by the entry's gender: user 30 has isMale false and still
    // gets a male picture on seat 0.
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
    // The entries have slots 0 to 4, one more than there are seat looks. No account is set, so no
    // entry can be matched to this device.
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
        // With nobody recognised as this device's player, all seats count as local, unlike the
        // test above, where only the matching one does.
        EXPECT_TRUE(seat(i).local);
    }
    // Plans, picture and order token are given to the first four seats only; the fifth has its
    // colour and otherwise stays bare, with the token at -1.
    EXPECT_TRUE(seat(4).GetAvailableShipPlans().empty());
    EXPECT_TRUE(seat(4).avatarFile.isEmpty());
    EXPECT_EQ(seat(4).orderToken, -1);
}

TEST_F(SessionPlayersTest, OlderOnlineSessionsDrawTheSeatOrderFromTheGamesSeedAlone)
{
    MissionDescription mission;
    // At this version the slots in the entries do not settle the order, although they are filled
    // in.
    mission.version = 227;
    Kiln::NetPlayersInfo& online = mission.GetNetPlayersInfo();
    online.players = {entry(1, "a", 3), entry(2, "b", 2), entry(3, "c", 1), entry(4, "d", 0)};
    run(mission);
    std::vector<std::vector<uint32_t>> orders;
    // Seed 77 comes twice and must give the same order twice. Seed 78 only has to give a complete
    // seating; its order is not compared, since two seeds may happen to agree.
    for (uint32_t seed : {77u, 77u, 78u}) {
        session->RemoveAllPlayers();
        game->GetRandom() = Kiln::Random(seed);
        session->CreatePlayersMultiPlayer(game->missionHandler->GetMissionDescription().GetNetPlayersInfo());
        // The generator must stand exactly where a fresh one with this seed does, so the shuffle
        // cannot have drawn from the game's own.
        EXPECT_EQ(game->GetRandom().state, Kiln::Random(seed).state) << "the game's own draws are not spent";
        orders.push_back(seatUsers());
        // A sorted copy shows that each user is seated exactly once, whatever the order.
        std::vector<uint32_t> sorted = orders.back();
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<uint32_t>{1, 2, 3, 4}));
    }
    EXPECT_EQ(orders[0], orders[1]);
}

TEST_F(SessionPlayersTest, CampaignOpponentsBuildMoreSlowlyAndOthersAsTheirFilesSay)
{
    for (bool campaign : {false, true}) {
        SCOPED_TRACE(campaign);
        session->RemoveAllPlayers();
        MissionDescription mission;
        // This flag is separate from missionKind, which the test of the unlocked plans uses; only
        // the flag is set here.
        mission.isCampaignMission = campaign;
        PlayerStartInfo computer = opponent("Ann");
        computer.aiId = "aiConfigs/default/easyBasic.ai";
        mission.players = {computer, opponent("Bob")};
        run(mission);
        session->CreatePlayersSinglePlayer();
        ASSERT_EQ(session->GetPlayersCount(), 3);
        EXPECT_EQ(seat(0).aiSettings, nullptr);
        ASSERT_NE(seat(1).aiSettings, nullptr);
        // Ann has an aiId, so her seat has settings: the factor is 1.15 in a campaign mission and
        // 1.0 otherwise.
        EXPECT_FLOAT_EQ(seat(1).aiSettings->buildSpeedFactor, campaign ? 1.15f : 1.0f);
        EXPECT_EQ(seat(2).aiSettings, nullptr) << "a person's seat has no opponent to slow";
    }
}

// The scenes record what the session asks of them.
class ReplacementTurnScene : public KQ::ShipBuildSceneTurn {
public:
    void ShowReplacedByAIFlashLabel(KQ::Player* player) override { flashed.push_back(player); }
    void ShowChatMessage(int userId, const Kiln::String& text, bool predefined) override
    {
        // Sender, kind and text go into one string, such as "30 free hello", so one comparison
        // covers all three and the order of the lines.
        chat.push_back(std::to_string(userId) + (predefined ? " fixed " : " free ") + text.c_str());
    }
    // Plain pointers, kept only for comparing; the players themselves are held by the session and
    // the test.
    std::vector<KQ::Player*> flashed;
    std::vector<std::string> chat;
};

// Stands in for the track as well: the test fills lane, and the session reads it through
// GetLaneAsVector. Chat lines leave out whether the text was predefined, so they read "30 text",
// unlike those of the turn scene.
class ReplacementFlightScene : public KQ::FlightScene {
public:
    void UpdatePlayersAvatar(KQ::Player* player) override { updated.push_back(player); }
    void ShowReplacedByAIFlashLabel(KQ::Player* player) override { flashed.push_back(player); }
    void ShowChatMessage(int userId, const Kiln::String& text, bool) override
    {
        chat.push_back(std::to_string(userId) + " " + text.c_str());
    }
    std::vector<KQ::Player*> GetLaneAsVector() const override { return lane; }
    std::vector<KQ::Player*> updated, flashed, lane;
    std::vector<std::string> chat;
};

// Seats two players by hand in an online mission: seat 0 is user 20 on this device and seat 1 is
// user 30 elsewhere. Both start without a computer opponent.
class SessionReplacementTest : public SessionPlayersTest {
protected:
    void SetUp() override
    {
        SessionPlayersTest::SetUp();
        MissionDescription mission;
        mission.isOnline = true;
        run(mission);
        here = seatOnline(0, 20, "Mira", true);
        other = seatOnline(1, 30, "Olga", false);
        session->SetThisPlayer(here.Get());
        // After both players have proceeded the count of those still to proceed is 0, so a later
        // count of 1 can only come from the replaced seat.
        state = new TEV::State(session.Get());
        // Both have been served: a computer opponent joins the list again.
        state->PlayerProceeded(here.Get());
        state->PlayerProceeded(other.Get());
        session->SetState(state, false);
    }
    // The state was built on the session, so it is cleared and released before the base class lets
    // the session go.
    void TearDown() override
    {
        game->SetMainScene(nullptr);
        session->ClearStates();
        state = nullptr;
        here = other = nullptr;
        SessionPlayersTest::TearDown();
    }
    // Goes around the session's own seating, so colour, plans and order token are not set; a test
    // that needs one of them sets it itself. The id given should be the next seat number.
    Ptr<KQ::Player> seatOnline(int id, uint32_t user, const char* name, bool local)
    {
        Ptr<KQ::Player> player = new KQ::Player;
        player->SetID(Kiln::PlayerID(id));
        player->userID = user;
        player->SetName(Kiln::String(name));
        player->local = local;
        player->SetAvatar(Kiln::String("avatars/common/male/04.png"));
        session->AddPlayer(player.Get());
        return player;
    }
    // Two piles of two cards; the player has seen the first card of the first pile only.
    void dealPiles(KQ::Player& seen)
    {
        for (int p = 0; p < 2; ++p) {
            Ptr<KQ::AdventureCardPile> pile = new KQ::AdventureCardPile(p);
            for (int c = 0; c < 2; ++c)
                pile->Add(new KQ::AdventureCard, 0, 0, 0);
            session->adventureCardManager.piles.push_back(pile);
        }
        // Only a pile's front card counts as having looked at it. In the second pile just the back
        // card is seen, so an opponent taking over must know the first pile alone. Piles are
        // appended, so a second call on the same session would leave four.
        seen.AddCardSeen(session->adventureCardManager.piles[0]->GetCards().front());
        seen.AddCardSeen(session->adventureCardManager.piles[1]->GetCards().back());
    }

    Ptr<KQ::Player> here, other;
    Ptr<TEV::State> state;
};

TEST_F(SessionReplacementTest, ADepartedPlayerGetsTheOpponentOfTheSceneAndKeepsItsSeat)
{
    struct Case {
        const char* what;
        int scene;  // 0 turn-based building, 1 real-time building, 2 flight, 3 another scene
        bool onTurn;
        const char* opponent;
        bool turnStarted;
    };
    const Case cases[] = {
        {"turn-based, its own turn", 0, true, "aiConfigs/default/easyPaPBasic.ai", true},
        {"turn-based, another's turn", 0, false, "aiConfigs/default/easyPaPBasic.ai", false},
        {"real-time building", 1, false, "aiConfigs/default/easyBasic.ai", false},
        {"flight", 2, false, "aiConfigs/default/easyBasic.ai", false},
        {"the main menu", 3, false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case uses the fixture as it was set up, and each later one rebuilds it. The
        // address tells them apart, because c refers to an element of the array itself.
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        // The game type is changed in the handler, as run has already installed the mission, and
        // has to agree with the scene shown below.
        game->missionHandler->description.gameType =
            c.scene == 0 ? KQ::MissionDescriptionTypes::TurnBased : KQ::MissionDescriptionTypes::RealTime;
        dealPiles(*other);
        other->colour = Kiln::COLOR_GREEN;
        // Exactly one of these four pointers is set in each case. The casts further down give the
        // branches of the conditional one common type.
        Ptr<ReplacementTurnScene> turn = c.scene == 0 ? new ReplacementTurnScene : nullptr;
        Ptr<KQ::ShipBuildSceneReal> real = c.scene == 1 ? new KQ::ShipBuildSceneReal : nullptr;
        Ptr<ReplacementFlightScene> flight = c.scene == 2 ? new ReplacementFlightScene : nullptr;
        Ptr<TEV::Scene> menu = c.scene == 3 ? new TEV::Scene : nullptr;
        Kiln::BaseScene* shown = turn     ? (Kiln::BaseScene*)turn.Get()
                                 : real   ? (Kiln::BaseScene*)real.Get()
                                 : flight ? (Kiln::BaseScene*)flight.Get()
                                          : (Kiln::BaseScene*)menu.Get();
        game->SetMainScene(shown);
        // The current player is set before the replacement, because an opponent that takes over a
        // seat on turn has to start its turn at once.
        if (turn)
            turn->SetCurrentPlayer(c.onTurn ? other.Get() : here.Get());
        // The null stands for an empty place on the track; the opponent must receive the track
        // with that gap kept.
        if (flight)
            flight->lane = {nullptr, other.Get(), here.Get()};

        // The generator starts from a known state, so comparing it afterwards shows whether the
        // replacement drew from it.
        game->GetRandom() = Kiln::Random(31u);
        session->ReplacePlayerWithAI(30, 9);
        session->ReplacePlayerWithAI(77, 9);  // nobody
        EXPECT_EQ(game->GetRandom().state, Kiln::Random(31u).state) << "the shared draws are not spent here";

        EXPECT_EQ(other->aiId, Kiln::String(c.opponent));
        EXPECT_EQ(other->name, Kiln::String("Olga"));
        EXPECT_EQ(other->colour, Kiln::COLOR_GREEN);
        EXPECT_EQ(other->GetID(), Kiln::PlayerID(1));
        EXPECT_EQ(other->userID, 30u);
        bool const replaced = c.scene != 3;
        // A replaced seat becomes local, since this device now plays it. In the menu nothing is
        // replaced and the seat stays remote.
        EXPECT_EQ(other->local, replaced);
        EXPECT_EQ(other->HasAI(), replaced);
        EXPECT_EQ(state->GetPlayersToProceedCount(), replaced ? 1u : 0u);
        EXPECT_EQ(here->HasAI(), false);
        if (c.scene <= 1) {
            ASSERT_NE(other->buildingAI, nullptr);
            auto const* pap = dynamic_cast<KQ::BuildingPaPAI*>(other->buildingAI.Get());
            EXPECT_EQ(pap != nullptr, c.scene == 0);
            // In real-time building the cast gives null, so the whole expression is false and
            // matches the case's turnStarted.
            EXPECT_EQ(pap && pap->IsTurnRunning(), c.turnStarted);
            ASSERT_EQ(other->buildingAI->GetSeenPiles().size(), 1u) << "the pile whose top it saw";
            EXPECT_EQ(*other->buildingAI->GetSeenPiles().begin(), session->adventureCardManager.piles[0]->pileIndex);
        } else {
            EXPECT_EQ(other->buildingAI, nullptr);
        }
        if (flight) {
            ASSERT_NE(other->flightAI, nullptr);
            EXPECT_EQ(other->flightAI->GetPlayer(), other.Get());
            EXPECT_EQ(other->flightAI->GetTrack(), flight->lane);
            EXPECT_EQ(flight->updated, std::vector<KQ::Player*>{other.Get()});
        }
    }
}

// A departed seat shows its computer opponent's picture; a seat a driver plays for its person
// is still the person's and keeps the person's picture.
TEST_F(SessionReplacementTest, ASeatDrivenForItsPersonKeepsThePersonsPicture)
{
    for (bool const driven : {false, true}) {
        SCOPED_TRACE(driven ? "driven for its person" : "departed");
        if (driven) {
            TearDown();
            SetUp();
        }
        Ptr<KQ::ShipBuildSceneReal> scene = new KQ::ShipBuildSceneReal;
        game->SetMainScene(scene.Get());
        other->SetAvatar(Kiln::String("avatars/common/female/01.png"));
        // The mark has to be set before the replacement, which is when the picture is or is not
        // changed.
        other->drivenByComputer = driven;
        session->ReplacePlayerWithAI(30, 0);
        ASSERT_TRUE(other->HasAI());
        // Compares two truths: the old picture must still be there when driven is true and must be
        // gone when it is false.
        EXPECT_EQ(other->avatarFile == Kiln::String("avatars/common/female/01.png"), driven);
        EXPECT_EQ(other->name, Kiln::String("Olga"));
        game->SetMainScene(nullptr);
    }
}

TEST_F(SessionReplacementTest, AnotherSeatGoingToTheComputerShowsItsPicturesNoticeAndLogLine)
{
    // The event names its session, so the ids have to agree for it to concern this one.
    session->SetSessionId(42);
    // Only the puppet master's device runs the opponent; the notice, the picture and the log line
    // are separate from that.
    here->puppetMaster = true;
    Ptr<ReplacementTurnScene> scene = new ReplacementTurnScene;
    game->SetMainScene(scene.Get());
    // Made by hand, as no scene here gives the player its small picture.
    other->miniatureAvatar = new KQ::Avatar;
    Kiln::EventPlayerReplacedByAI event;
    event.userID = 30;
    event.gameSessionId = 42;
    session->ProcessUserReplacedWithAI(&event);

    EXPECT_TRUE(other->replacedByAI);
    EXPECT_TRUE(other->miniatureAvatar->IsAIAvatar());
    EXPECT_EQ(other->miniatureAvatar->GetAvatarFile(), Kiln::String(KQ::Avatar::kAIPicture));
    EXPECT_EQ(scene->flashed, std::vector<KQ::Player*>{other.Get()});
    ASSERT_EQ(session->log->GetEntriesCount(), 1);
    EXPECT_NE(std::string(session->log->GetEntry(0)->text.c_str()).find("Olga"), std::string::npos)
        << session->log->GetEntry(0)->text.c_str();
    EXPECT_EQ(other->aiId, Kiln::String("aiConfigs/default/easyPaPBasic.ai")) << "the puppet master runs it";
    EXPECT_TRUE(other->HasAI());
    EXPECT_TRUE(other->awaitingAIReplacement) << "still marked: a later puppet master takes it over again";
    EXPECT_EQ(session->GetKQThisPlayer(), here);

    // In flight the track's badges change and the notice flashes there.
    Ptr<ReplacementFlightScene> flight = new ReplacementFlightScene;
    game->SetMainScene(flight.Get());
    // Olga's seat is already taken over, so a new player is needed to see a first replacement
    // during flight.
    Ptr<KQ::Player> third = seatOnline(2, 40, "Pia", false);
    event.userID = 40;
    session->ProcessUserReplacedWithAI(&event);
    EXPECT_TRUE(third->replacedByAI);
    EXPECT_EQ(flight->flashed, std::vector<KQ::Player*>{third.Get()});
    EXPECT_EQ(flight->updated, (std::vector<KQ::Player*>{third.Get(), third.Get()})) << "marked, then its opponent";
    EXPECT_NE(third->flightAI, nullptr);

    // Nobody of that id: nothing.
    event.userID = 99;
    // The two log entries are Olga's and Pia's; an id that matches no seat adds none.
    session->ProcessUserReplacedWithAI(&event);
    EXPECT_EQ(session->log->GetEntriesCount(), 2);
}

TEST_F(SessionReplacementTest, ThisDevicesSeatGoingToTheComputerEndsTheMissionHere)
{
    session->SetSessionId(42);
    session->multiplayer = true;
    game->SetMainScene(new ReplacementTurnScene);
    Ptr<TEV::Scene> back = new TEV::Scene;
    game->returnScene = back;
    Kiln::EventPlayerReplacedByAI event;
    event.userID = 20;
    event.gameSessionId = 42;
    // User 20 is this device's own player, so nobody is left to play here and the other seat gets
    // no opponent either.
    session->ProcessUserReplacedWithAI(&event);
    EXPECT_EQ(game->missionHandler, nullptr);
    EXPECT_EQ(game->getGameSession(), nullptr) << "the mission's session is gone";
    EXPECT_EQ(game->RequestedScene(), back.Get()) << "back to where the game came from";
    EXPECT_FALSE(other->HasAI());
    // The test's own reference keeps the session alive after the game has dropped it, so its log
    // can still be read.
    EXPECT_EQ(session->log->GetEntriesCount(), 0);
}

TEST_F(SessionReplacementTest, ChatLinesAreEscapedKeptAndShownWhileChatIsOn)
{
    Ptr<ReplacementTurnScene> scene = new ReplacementTurnScene;
    game->SetMainScene(scene.Get());
    session->chatMode = TEV::EventSession::CHAT_UNMUTED;
    // Fills only the field that belongs to the kind. A kind outside the known ones, such as 7
    // below, carries its text as a free message would.
    auto chat = [this](int kind, int sender, const char* text, const char* name = "Olga") {
        Kiln::EventChatMessage event;
        event.chatKind = kind;
        event.senderUserId = sender;
        event.senderName = name;
        if (kind == Kiln::EventChatMessage::CHAT_PREDEFINED)
            event.predefinedKey = text;
        else if (kind == Kiln::EventChatMessage::CHAT_COMMAND)
            event.commandText = text;
        else
            event.messageText = text;
        event.Receive(session.Get());
    };
    chat(Kiln::EventChatMessage::CHAT_FREE_TEXT, 30, "1 < 2 & <b>");
    chat(Kiln::EventChatMessage::CHAT_PREDEFINED, 30, "user_left_session");
    chat(Kiln::EventChatMessage::CHAT_PREDEFINED, 30, "gg");  // no such fixed message
    chat(Kiln::EventChatMessage::CHAT_FREE_TEXT, 30, "");
    chat(7, 30, "unknown kind");
    // Of the five lines only the first two are kept: an unknown key, an empty text and an unknown
    // kind leave no entry in the history.
    ASSERT_EQ(session->GetChatHistory().size(), 2u);
    EXPECT_EQ(session->GetChatHistory()[0]->userId, 30);
    EXPECT_EQ(session->GetChatHistory()[0]->senderName, Kiln::String("Olga"));
    // The ampersand the player typed is escaped once, and those that belong to the new entities
    // are not escaped again.
    EXPECT_EQ(session->GetChatHistory()[0]->text, Kiln::String("1 &lt; 2 &amp; &lt;b&gt;"));
    EXPECT_EQ(scene->chat,
              (std::vector<std::string>{"30 free 1 &lt; 2 &amp; &lt;b&gt;", "30 fixed has left the game."}));

    // Commands: another player's change nothing; this device's player's set the mode.
    chat(Kiln::EventChatMessage::CHAT_COMMAND, 30, "mute");
    EXPECT_EQ(session->chatMode, TEV::EventSession::CHAT_UNMUTED);
    struct Case {
        const char* command;
        int mode;
    };
    // The order of the cases matters: "reboot" is no known command and expects 0 only because
    // "mute" set that mode just before it.
    for (const Case& c : {Case{"mute", 0}, Case{"reboot", 0}, Case{"default_mute", 2}, Case{"unmute", 1}}) {
        chat(Kiln::EventChatMessage::CHAT_COMMAND, 20, c.command, "Mira");
        EXPECT_EQ(session->chatMode, c.mode) << c.command;
    }
    EXPECT_EQ(session->GetChatHistory().size(), 2u) << "commands show nothing";

    // Muted, a line is kept and not shown; the flight scene shows its own.
    session->chatMode = TEV::EventSession::CHAT_MUTED;
    chat(Kiln::EventChatMessage::CHAT_FREE_TEXT, 30, "quiet");
    // The history grows to 3 while the scene stays at 2 lines, so muting affects the display
    // alone.
    EXPECT_EQ(session->GetChatHistory().size(), 3u);
    EXPECT_EQ(scene->chat.size(), 2u);
    session->chatMode = TEV::EventSession::CHAT_UNMUTED;
    Ptr<ReplacementFlightScene> flight = new ReplacementFlightScene;
    game->SetMainScene(flight.Get());
    chat(Kiln::EventChatMessage::CHAT_PREDEFINED, 30, "user_joined_session");
    EXPECT_EQ(flight->chat, std::vector<std::string>{"30 has joined the game."});
}

// What this device sends, kept unapplied, as the server has not answered yet.
class SentEvents : public Kiln::SinglePlayerEventManager {
public:
    // Holds a reference to each event, so the list can still be read after the sender has let go.
    // Since nothing is applied, any change the tests see was made by the sending side itself.
    void ProcessEvent(Kiln::BaseEvent* event) override { sent.push_back(Ptr<Kiln::BaseEvent>(event)); }
    std::vector<Ptr<Kiln::BaseEvent>> sent;
};

// The server's puppet-master data as the game's listener hears it.
Ptr<Kiln::NetMessageConfig> puppetMasterData(const std::string& yaml)
{
    // The message itself carries no session; the sessionID key inside the data says which one is
    // meant, and the cases vary that key.
    Ptr<Kiln::NetMessageConfig> message(
        new Kiln::NetMessageConfig("puppet_master", Kiln::NetMessage::NO_SESSION_ID, true));
    message->SetMessageID(Kiln::String(Kiln::NetMessageConfig::CLASS_NAME));
    // An empty string leaves the message without data altogether, which is different from data
    // that lacks some keys.
    if (!yaml.empty())
        message->SetData(Kiln::Config::LoadFromYamlString(yaml.data(), int(yaml.size())));
    return message;
}

// Other kinds of event are skipped and the order of sending is kept. It also checks that each
// replacement names session 42, so callers must have given their session that id.
std::vector<int32_t> usersOf(const std::vector<Ptr<Kiln::BaseEvent>>& events)
{
    std::vector<int32_t> users;
    for (const Ptr<Kiln::BaseEvent>& event : events)
        if (auto const* replaced = dynamic_cast<Kiln::EventPlayerReplacedByAI const*>(event.Get())) {
            EXPECT_EQ(replaced->gameSessionId, 42);
            users.push_back(int32_t(replaced->userID));
        }
    return users;
}

TEST_F(SessionReplacementTest, PuppetMasterDataKeepsWhoStillPlaysAndHandsTheRestToTheComputerOnTheMastersDevice)
{
    struct Case {
        const char* what;
        std::string data;
        int scene;  // 0 turn-based building (the dropped player on turn), 1 real-time building, 2 flight, 3 a menu
        bool reloading;
        std::vector<int32_t> kept;  // the list afterwards
        bool master;
        std::vector<uint32_t> replaced;  // users with a computer opponent afterwards
        const char* opponent;            // Olga's
    };
    // User 99 is nobody here, so a list left untouched cannot be mistaken for one taken from the
    // message.
    std::vector<int32_t> const before = {99};
    const Case cases[] = {
        {"another user is the master",
         "{master: 21, sessionID: 42, non_AI_users: [20]}",
         1,
         false,
         {20},
         false,
         {},
         ""},
        {"this user, turn-based",
         "{master: 20, sessionID: 42, non_AI_users: [20]}",
         0,
         false,
         {20},
         true,
         {30},
         "aiConfigs/default/easyPaPBasic.ai"},
        {"this user, real-time",
         "{master: 20, sessionID: 42, non_AI_users: [20]}",
         1,
         false,
         {20},
         true,
         {30},
         "aiConfigs/default/easyBasic.ai"},
        {"this user, flight",
         "{master: 20, sessionID: 42, non_AI_users: [20]}",
         2,
         false,
         {20},
         true,
         {30},
         "aiConfigs/default/easyBasic.ai"},
        {"an empty list counts everyone dropped",
         "{master: 20, sessionID: 42, non_AI_users: []}",
         1,
         false,
         {},
         true,
         {20, 30},
         "aiConfigs/default/easyBasic.ai"},
        {"everyone still plays",
         "{master: 20, sessionID: 42, non_AI_users: [30, 20]}",
         1,
         false,
         {30, 20},
         true,
         {},
         ""},
        {"outside building and flight",
         "{master: 20, sessionID: 42, non_AI_users: [20]}",
         3,
         false,
         {20},
         true,
         {},
         ""},
        {"another session", "{master: 20, sessionID: 43, non_AI_users: [20]}", 1, false, {20}, false, {}, ""},
        {"while the session reloads", "{master: 20, sessionID: 42, non_AI_users: [20]}", 1, true, {20}, false, {}, ""},
        {"no list", "{master: 20, sessionID: 42}", 1, false, before, false, {}, ""},
        {"no master", "{sessionID: 42, non_AI_users: [20]}", 1, false, before, false, {}, ""},
        {"a list that is no list", "{master: 20, sessionID: 42, non_AI_users: 20}", 1, false, before, false, {}, ""},
        {"no data", "", 1, false, before, false, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        session->SetSessionId(42);
        // Installed before the message is processed, so the replacements end up in this list and
        // are not applied.
        Ptr<SentEvents> manager = new SentEvents;
        session->SetEventManager(manager);
        session->reloadPending = c.reloading;
        game->missionHandler->description.nonAIUsers = before;
        game->missionHandler->description.gameType =
            c.scene == 0 ? KQ::MissionDescriptionTypes::TurnBased : KQ::MissionDescriptionTypes::RealTime;
        dealPiles(*other);
        Ptr<ReplacementTurnScene> turn = c.scene == 0 ? new ReplacementTurnScene : nullptr;
        Ptr<KQ::ShipBuildSceneReal> real = c.scene == 1 ? new KQ::ShipBuildSceneReal : nullptr;
        Ptr<ReplacementFlightScene> flight = c.scene == 2 ? new ReplacementFlightScene : nullptr;
        Ptr<TEV::Scene> menu = c.scene == 3 ? new TEV::Scene : nullptr;
        game->SetMainScene(turn     ? (Kiln::BaseScene*)turn.Get()
                           : real   ? (Kiln::BaseScene*)real.Get()
                           : flight ? (Kiln::BaseScene*)flight.Get()
                                    : (Kiln::BaseScene*)menu.Get());
        if (turn)
            turn->SetCurrentPlayer(other.Get());
        game->GetRandom() = Kiln::Random(31u);

        game->ProcessNetMessage(*puppetMasterData(c.data));

        // A well-formed message stores its list even when it names another master or another
        // session, or comes during a reload. Without a master or a real list the old one stays,
        // here {99}.
        EXPECT_EQ(game->missionHandler->description.nonAIUsers, c.kept);
        // The mark is kept on the player and in the mission description, and the two must agree.
        // In the menu case this device becomes master although no seat is handed over.
        EXPECT_EQ(here->puppetMaster, c.master);
        EXPECT_EQ(game->missionHandler->description.isPuppetMaster, c.master);
        std::vector<uint32_t> computer;
        // Goes through the seats in order, so an empty list of those who still play gives {20,
        // 30}.
        for (const Ptr<KQ::Player>& seat : {here, other})
            if (seat->HasAI())
                computer.push_back(seat->userID);
        EXPECT_EQ(computer, c.replaced);
        EXPECT_EQ(other->aiId, Kiln::String(c.opponent));
        EXPECT_EQ(other->name, Kiln::String("Olga")) << "the others still see the name they knew";
        EXPECT_EQ(other->local, !c.replaced.empty() && other->HasAI());
        EXPECT_EQ(game->GetRandom().state, Kiln::Random(31u).state) << "no shared draw is spent here";
        // Each replacement is on its way to the server in the dropped seat's name, before
        // anything its opponent does.
        std::vector<int32_t> const sentFor(c.replaced.begin(), c.replaced.end());
        EXPECT_EQ(usersOf(manager->sent), sentFor);
        if (!manager->sent.empty()) {
            // The event is sent as the dropped seat and not as the master. With both seats
            // dropped, this device's own comes first.
            EXPECT_EQ(manager->sent.front()->GetSendingPlayerID(),
                      c.replaced.front() == 20 ? here->GetID() : other->GetID());
        }
        if (turn) {
            auto const* pap = dynamic_cast<KQ::BuildingPaPAI*>(other->buildingAI.Get());
            ASSERT_NE(pap, nullptr);
            EXPECT_TRUE(pap->IsTurnRunning()) << "its turn goes on at once";
            EXPECT_EQ(other->buildingAI->GetSeenPiles().size(), 1u) << "it knows the pile the person looked at";
        }
        if (flight && other->HasAI()) {
            ASSERT_NE(other->flightAI, nullptr);
            EXPECT_EQ(flight->updated, std::vector<KQ::Player*>{other.Get()});
        }
    }
}

TEST_F(SessionReplacementTest, ASeatAlreadyRunHereOrGivenAwayByTheServerIsNotLoggedOrMadeAgain)
{
    session->SetSessionId(42);
    Ptr<SentEvents> manager = new SentEvents;
    session->SetEventManager(manager);
    game->SetMainScene(new KQ::ShipBuildSceneReal);
    Ptr<KQ::Player> third = seatOnline(2, 40, "Pia", false);
    // Olga's opponent runs here already; the server gave Pia's seat away and said so.
    session->ReplacePlayerWithAI(30, 0);
    // A counted reference and not a plain pointer: it keeps the first opponent alive, so a newly
    // made one could not get the same address and pass the comparison.
    Ptr<KQ::BuildingAI> const olgas = other->buildingAI;
    ASSERT_NE(olgas, nullptr);
    // The mark says that the server has already announced this seat, so the master makes its
    // opponent but sends no event of its own.
    third->awaitingAIReplacement = true;

    game->ProcessNetMessage(*puppetMasterData("{master: 20, sessionID: 42, non_AI_users: [20]}"));
    EXPECT_EQ(other->buildingAI, olgas) << "left as it is";
    EXPECT_TRUE(third->HasAI());
    EXPECT_TRUE(usersOf(manager->sent).empty()) << "the server's own event logged Pia's seat";

    // The server's event for a seat already run here changes nothing of its opponent.
    Kiln::EventPlayerReplacedByAI echo;
    echo.userID = 30;
    echo.gameSessionId = 42;
    session->ProcessUserReplacedWithAI(&echo);
    EXPECT_EQ(other->buildingAI, olgas);
    // The seat is marked as replaced even though its opponent was left alone.
    EXPECT_TRUE(other->replacedByAI);
}

TEST_F(SessionReplacementTest, ALostConnectionOrAReloadForgetsWhoStillPlays)
{
    game->missionHandler->description.nonAIUsers = {20, 30};
    game->OnConnectionLost();
    EXPECT_TRUE(game->missionHandler->description.nonAIUsers.empty());
    // Filled again, because the lost connection has just emptied it and the reload must be seen to
    // do the same.
    game->missionHandler->description.nonAIUsers = {20, 30};
    Ptr<Kiln::ConfigMapping> reload = new Kiln::ConfigMapping;
    session->ProcessReloadSession(reload.Get(), false);
    EXPECT_TRUE(game->missionHandler->description.nonAIUsers.empty());
}

TEST_F(SessionReplacementTest, ASessionIsReloadedOnlyWhileItsGameIsOnScreen)
{
    // The scenes are held by the table, so all of them live through the whole loop and outlast
    // their time as main scene.
    struct Case {
        const char* what;
        Ptr<Kiln::BaseScene> scene;
        bool able;
    };
    const Case cases[] = {
        {"no scene", nullptr, false},
        {"a menu", Ptr<Kiln::BaseScene>(new TEV::Scene), false},
        {"the online lobby", Ptr<Kiln::BaseScene>(new KQ::MultiplayerLobbyV2), false},
        {"turn-based building", Ptr<Kiln::BaseScene>(new ReplacementTurnScene), true},
        {"real-time building", Ptr<Kiln::BaseScene>(new KQ::ShipBuildSceneReal), true},
        {"the flight", Ptr<Kiln::BaseScene>(new ReplacementFlightScene), true},
    };
    for (const Case& c : cases) {
        game->SetMainScene(c.scene.Get());
        EXPECT_EQ(game->IsAbleToReloadSession(), c.able) << c.what;
    }
}

// The loaded session names this device the puppet master before its players are seated:
// the mark waits on the pending online mission.
TEST_F(SessionPlayersTest, ThePuppetMasterMarkOfALoadedSessionGoesOnThePendingOnlineMission)
{
    game->SetThisPlayerPuppetMaster();
    EXPECT_EQ(game->GetPendingOnlineMission(), nullptr) << "nothing pending: nothing marked";
    TEV::OnlineSessionDescription description;
    description.sessionId = 42;
    ASSERT_NE(game->CreateOnlineSession(description), nullptr);
    ASSERT_NE(game->GetPendingOnlineMission(), nullptr);
    // The first call left nothing behind: a mission created after it starts without the mark and
    // needs a call of its own.
    EXPECT_FALSE(game->GetPendingOnlineMission()->isPuppetMaster);
    game->SetThisPlayerPuppetMaster();
    EXPECT_TRUE(game->GetPendingOnlineMission()->isPuppetMaster);
}

}  // namespace
