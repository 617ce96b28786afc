// The flight scene's share of an online game without a server: the session-and-users
// report's edge cases (entries without a state, a seat without a portrait), the release of
// every computer opponent, the replaced-by-computer notice, the start's report to the
// server and the localisation of a session chat line that carries data.
#include "KQComputerFlightFixture.h"

#include "KQAvatar.h"
#include "KQDialogBubble.h"
#include "KQCountdown.h"
#include "KQFlightAvatar.h"
#include "KQFlightLane.h"
#include "KQFlightScene.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQRankUpdateData.h"

#include "TEV/TEVAvatar.h"
#include "TEV/TEVChatCommunicationMessages.h"
#include "TEV/TEVCountDownTimer.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVLobbyOnlineAccount.h"
#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVStringManager.h"
#include "TEV/message/account/TEVServerUpdateUserRankResponseMessage.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using KQ::FlightScene;

// The virtual screen is set in the constructor, so it is already there when the fixture prepares a
// flight and the scene lays out its root.
class CanvasGame : public RoundKeepingGame {
public:
    CanvasGame() { virtualScreen = TabletCanvas(); }
};

// The reports write this id out as 18 in their YAML text, so the two have to change together. The
// lobby cases use it as this game and one more, 19, as another game.
constexpr int32_t kSession = 18;

class FlightSceneOnlineTest : public ComputerFlightFixtureOf<CanvasGame> {
protected:
    // Builds a running flight of three computer seats and hands the tests its scene. The users are
    // numbered and seat 0 becomes this device's player before the flight phase starts, so the
    // scene is built with both known. An ASSERT that fails here keeps the test body from running
    // with a null scene.
    void SetUp() override
    {
        ComputerFlightFixtureOf<CanvasGame>::SetUp();
        ASSERT_TRUE(PrepareComputerFlight(*game, *session, 3));
        session->SetSessionId(kSession);
        // Seats 0, 1 and 2 become users 100, 101 and 102; the reports, the chat lines and the
        // lobby event below address a seat by these numbers.
        for (int i = 0; i < 3; ++i)
            session->GetKQPlayer(i)->userID = uint32_t(100 + i);
        session->SetThisPlayer(session->GetKQPlayer(0).Get());
        game->StartFlightPhase();
        RunFlightFrame(*game);
        // Takes the flight's own states off the session, so the tests talk to the scene with no
        // state running. The scene stays the game's current one, and the pointer kept below is
        // borrowed from the game.
        session->ClearStates();
        scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
        ASSERT_NE(scene, nullptr);
    }
    // Wraps YAML text as a message from the server: the query name selects the handler and the
    // parsed text becomes the data. A call makes a fresh message, so a test can change the query
    // of one without touching another.
    static Ptr<Kiln::NetMessageConfig> Report(const char* yaml)
    {
        Ptr<Kiln::NetMessageConfig> message = new Kiln::NetMessageConfig(Kiln::NetMessage::NO_SESSION_ID, false);
        message->SetQuery(Kiln::String("sess_and_users_data"));
        message->SetData(Kiln::Config::LoadFromYamlString(Kiln::String::Wrap(yaml)).Get());
        return message;
    }
    KQ::Player* seat(int i) const { return session->GetKQPlayer(i).Get(); }
    // The state the portrait's mark shows.
    TEV::Avatar::OnlineState stateOf(int i) const { return static_cast<TEV::Avatar*>(portrait(i))->GetOnlineState(); }
    // Goes from the seat to its badge on the track and on to the picture, without a check in
    // between. It suits seats 0 to 2, which were laid out with the track, and not a seat added
    // afterwards.
    KQ::Avatar* portrait(int i) const { return scene->lane->GetAvatarByPlayer(seat(i))->GetPicture(); }

    FlightScene* scene = nullptr;
};

TEST_F(FlightSceneOnlineTest, TheReportSkipsEntriesWithoutAStateAndStopsAtASeatWithoutAPortrait)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(seat(i)->GetOnlineTimer(), nullptr);
    // The three marks start in one known state, so an entry that was skipped can be told from one
    // that was applied.
    for (int i = 0; i < 3; ++i)
        portrait(i)->SetOnlineState(TEV::Avatar::ONLINE_STATE_IN_LOBBY);
    // Another query is not the scene's.
    Ptr<Kiln::NetMessageConfig> other = Report("sessionID: 18\nusers: []\n");
    other->SetQuery(Kiln::String("sess_and_user_data"));
    EXPECT_FALSE(scene->ProcessNetMessage(*other));

    // A seat taken after the track was laid out has no badge on it.
    Ptr<KQ::Player> late = new KQ::Player;
    late->SetID(Kiln::PlayerID(3));
    late->userID = 103;
    ASSERT_TRUE(session->AddPlayer(late.Get()));
    // The first entry has no state; the second applies; the third names the seat without a
    // badge, and the fourth, after it, is not applied.
    Ptr<Kiln::NetMessageConfig> report = Report(R"(sessionID: 18
users:
  - {userID: 100, on_turn: true, timeout_in_seconds: 50}
  - {userID: 101, online_state: offline, on_turn: true, timeout_in_seconds: 0, time_reserve: 90}
  - {userID: 103, online_state: in_session, online_in_sessionID: 18}
  - {userID: 100, online_state: offline}
)");
    EXPECT_TRUE(scene->ProcessNetMessage(*report));
    // Seat 0 had two chances to change: the first entry names no state, and the fourth, which says
    // offline, comes after the stop. Still being in the lobby shows that both were left out.
    EXPECT_EQ(stateOf(0), TEV::Avatar::ONLINE_STATE_IN_LOBBY);
    EXPECT_TRUE(seat(0)->GetOnlineTimer()->undefined) << "no state, no timer";
    EXPECT_EQ(stateOf(1), TEV::Avatar::ONLINE_STATE_OFFLINE);
    // With a timeout of 0 and a reserve of 90 seconds the normal time is already used up: the
    // timer runs, stands in the reserve and holds 90.
    TEV::CountDownTimer const& reserve = *seat(1)->GetOnlineTimer();
    EXPECT_TRUE(reserve.running);
    EXPECT_TRUE(reserve.IsInReserve());
    EXPECT_EQ(reserve.seconds, 90);
}

// The lobby's news of a player's whereabouts moves its marks on the track and on its ship:
// in this game, elsewhere, offline; none on a computer player's.
TEST_F(FlightSceneOnlineTest, TheLobbysNewsOfAPlayerMovesItsOnlineMarks)
{
    Ptr<TEV::LobbyData> lobby = new TEV::LobbyData(false, false, nullptr);
    game->AddDataProvider(lobby.Get());
    Ptr<TEV::MultiplayerSession> running = lobby->OnNewRunningSession(
        kSession, Kiln::Config::LoadFromYamlString(Kiln::String::Wrap("name: Orbit\n"))->AsMapping());
    ASSERT_NE(running, nullptr);
    Ptr<TEV::LobbyOnlineAccount> user = new TEV::LobbyOnlineAccount(new Kiln::OnlineAccount(101));
    running->users = {user};
    session->multiplayer = true;
    // The session hears the lobby, as an online session's load makes it.
    lobby->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(session.Get()));
    Ptr<KQ::Avatar> onShip = new KQ::Avatar;
    seat(1)->ship->avatar = onShip;
    using A = TEV::Avatar;
    using S = Kiln::KilnOnlineState::OnlineState;
    struct Case {
        const char* what;
        S state;
        int32_t in;
        bool ai;
        A::OnlineState shown;
    };
    // The session id counts only together with IN_SESSION: 18 gives this game and 19 elsewhere,
    // while a user in the lobby shows as elsewhere even with 18. The mark in the computer player's
    // row is not compared, as its marker is hidden.
    const Case cases[] = {
        {"in this game", Kiln::KilnOnlineState::IN_SESSION, kSession, false, A::ONLINE_STATE_SAME_SESSION},
        {"in another game", Kiln::KilnOnlineState::IN_SESSION, kSession + 1, false, A::ONLINE_STATE_ELSEWHERE},
        {"in the lobby", Kiln::KilnOnlineState::IN_LOBBY, kSession, false, A::ONLINE_STATE_ELSEWHERE},
        {"offline", Kiln::KilnOnlineState::OFFLINE, kSession, false, A::ONLINE_STATE_OFFLINE},
        {"a computer player", Kiln::KilnOnlineState::IN_SESSION, kSession, true, A::ONLINE_STATE_OFFLINE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        user->account->onlineState = c.state;
        user->account->sessionId = c.in;
        user->isAi = c.ai;
        portrait(1)->SetOnlineState(A::ONLINE_STATE_OFFLINE);
        // The event is built from its kind and the user's id alone, so the new state has to be on
        // the account before the listeners are called.
        lobby->InvokeListeners(
            Ptr<Kiln::DataEvent>(new TEV::LobbyUserEvent(TEV::LobbyEvent::UserUpdateStatus, 101)).Get());
        for (KQ::Avatar* badge : {portrait(1), onShip.Get()}) {
            EXPECT_EQ(badge->IsOnlineMarkerVisible(), !c.ai);
            if (!c.ai) {
                EXPECT_EQ(static_cast<A*>(badge)->GetOnlineState(), c.shown);
            }
        }
    }
    seat(1)->ship->avatar = nullptr;
}

TEST_F(FlightSceneOnlineTest, ReleasingTheComputerOpponentsLeavesNoneAndForgetsThePuppetMaster)
{
    KQ::MissionDescription& mission = game->missionHandler->description;
    // The user list, the puppet-master flag and the replaced flag of seat 1 are set first, so that
    // the release has something of each to clear.
    mission.nonAIUsers = {100};
    mission.isPuppetMaster = true;
    seat(1)->replacedByAI = true;
    ASSERT_TRUE(seat(1)->HasAI());
    scene->ReleaseAllAI();
    EXPECT_TRUE(mission.nonAIUsers.empty());
    EXPECT_FALSE(mission.isPuppetMaster);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(seat(i)->HasAI()) << i;
        EXPECT_FALSE(seat(i)->replacedByAI) << i;
    }
}

TEST_F(FlightSceneOnlineTest, AReplacedSeatFlashesItsNoticeForThreeSecondsOverTheWholeRoot)
{
    TEV::Component* root = scene->GetRoot();
    size_t const before = root->GetChildren().size();
    scene->ShowReplacedByAIFlashLabel(seat(1));
    ASSERT_EQ(root->GetChildren().size(), before + 1);
    auto* notice = dynamic_cast<KQ::Countdown*>(root->GetChildren().back().Get());
    ASSERT_NE(notice, nullptr);
    EXPECT_FLOAT_EQ(notice->timePerText, 3.0f);
    // The notice ends up with a whole-number size, so the root's size is truncated before the
    // comparison.
    EXPECT_FLOAT_EQ(notice->GetWidth(), std::trunc(root->GetWidth()));
    EXPECT_FLOAT_EQ(notice->GetHeight(), std::trunc(root->GetHeight()));
}

TEST_F(FlightSceneOnlineTest, ASessionChatLineWithDataIsPredefinedAndNeverTheSendersMarkup)
{
    Ptr<TEV::StringManager> chat = new TEV::StringManager;
    chat->SetText("gen_like_0", "<img src='chatIcons/Standart_ilovethegame.png'/>I like it!");
    chat->SetText("user_joined_session", "has joined the game.");
    game->SetStringManager("chatStrings", chat);
    auto const line = [](const char* text, const char* data) {
        TEV::NetChatMessage message;
        message.authorID = 101;
        message.text = Kiln::String(text);
        if (data)
            message.customData = Kiln::Config::LoadFromYamlString(Kiln::String::Wrap(data));
        return message;
    };
    // Without data, a text that matches a key is still translated and other text passes through as
    // typed. With data only the key lookup counts, so an unknown key gives an empty string.
    struct Case {
        const char* text;
        const char* data;
        std::string shown;
    } const cases[] = {
        {"gen_like_0", "{predefined: true}", "<img src='chatIcons/Standart_ilovethegame.png'/>I like it!"},
        {"user_joined_session", nullptr, "has joined the game."},
        {"<b>typed</b>", nullptr, "<b>typed</b>"},
        // Data makes it predefined: markup that is no key of this device shows nothing.
        {"<b>typed</b>_0", "{players_count: 2}", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(game->LocalizeServerMsg(line(c.text, c.data)).c_str()), c.shown) << c.text;
}

TEST_F(FlightSceneOnlineTest, AConnectionLossForgetsWhoPlayedForThemselves)
{
    game->missionHandler->description.nonAIUsers = {100, 101};
    game->OnConnectionLost();
    EXPECT_TRUE(game->missionHandler->description.nonAIUsers.empty());
    EXPECT_EQ(game->getCurrentScene().Get(), scene);
}

// A typed line through the game session into the flight's bubble: escaped for the markup
// once, so it shows as typed.
TEST_F(FlightSceneOnlineTest, AChatLineShowsAsTyped)
{
    Ptr<Kiln::EventChatMessage> said = TypedChatLine(101, "1 < 2 & <b>up</b>");
    session->chatMode = TEV::EventSession::CHAT_UNMUTED;
    session->ProcessChatMessage(said.Get());
    KQ::FlightAvatar* badge = scene->lane->GetAvatarByPlayer(seat(1));
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(badge->GetChatBubble(), nullptr);
    // One pass of escaping gives one entity for each typed sign. A second pass would escape the
    // ampersands of those entities again, and the bubble would show the entities as text.
    EXPECT_EQ(std::string(badge->GetChatBubble()->GetLabelText().c_str()), "1 &lt; 2 &amp; &lt;b&gt;up&lt;/b&gt;");
}

TEST_F(FlightSceneOnlineTest, ChatDuringAReplayShowsNothingAndALaterRankReportReplacesTheFirst)
{
    KQ::FlightAvatar* badge = scene->lane->GetAvatarByPlayer(seat(1));
    ASSERT_NE(badge, nullptr);
    session->SetIsLoading(true);
    scene->ShowChatMessage(101, Kiln::String("hello"), false);
    session->SetIsLoading(false);
    EXPECT_LE(badge->GetChatTime(), 0.0f) << "no bubble while a saved game replays";

    auto const report = [](int criteria) {
        std::string yaml = "criterions:\n";
        for (int i = 0; i < criteria; ++i)
            yaml += "  - {name: win, score: " + std::to_string(10 + i) + "}\n";
        Ptr<TEV::ServerUpdateUserRankResponseMessage> message = new TEV::ServerUpdateUserRankResponseMessage;
        message->updateConfig = Kiln::Config::LoadFromYamlString(Kiln::String::Wrap(yaml.c_str()));
        return message;
    };
    EXPECT_TRUE(scene->ProcessNetMessage(*report(1)));
    ASSERT_NE(scene->GetRankedData(), nullptr);
    // Holding the first data keeps it alive, so the second cannot be created at the same address
    // and the pointer comparison below means something.
    Ptr<FlightScene::RankedData> const first = scene->GetRankedData();
    EXPECT_TRUE(scene->ProcessNetMessage(*report(2)));
    EXPECT_NE(scene->GetRankedData(), first.Get());
    // Two criteria and not three: the second report replaces the first instead of adding to it.
    EXPECT_EQ(scene->GetRankedData()->criteria.size(), 2u);
}

}  // namespace
