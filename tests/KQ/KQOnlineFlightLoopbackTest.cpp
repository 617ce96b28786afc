// An online flight of four seats against the fake game server on loopback: the server's
// session-and-users report marks the portraits on the track and runs the timer of the player
// on turn, a chat line pushed by the session's chat shows in its sender's bubble as typed,
// and a connection dropped mid-flight leaves the flight where it was while the mission
// forgets which users still played for themselves.
#include "../TEV/TEVChatFeed.h"
#include "KQComputerFlight.h"
#include "KQOnlineLoopbackFixture.h"

#include "KQAvatar.h"
#include "KQDialogBubble.h"
#include "KQFlightAvatar.h"
#include "KQFlightLane.h"
#include "KQFlightScene.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"

#include "TEV/TEVAvatar.h"
#include "TEV/TEVChatCommunicationData.h"
#include "TEV/TEVCountDownTimer.h"

namespace online_flight_loopback {

using KQ::FlightScene;
using netfakes::Node;

constexpr int32_t kUserId = 42;
constexpr int32_t kSessionId = 4711;
constexpr int kChatGroup = 77;

class LoopbackGame : public KQ::Game {
public:
    LoopbackGame() { virtualScreen = TabletCanvas(); }
    void FinishMission() override {}
};

class OnlineFlightLoopbackTest : public OnlineLoopbackFixture<LoopbackGame> {
protected:
    void SetUpTest() override
    {
        game->LoadGameData();
        // The reconnection logs in again.
        login->Script(std::vector<netfakes::LoginReply>(
            6, netfakes::LoginReply::Login(LoginJson(
                   "ann_online", "\"userID\":" + std::to_string(kUserId) + ",\"token_client\":\"tok-123\","))));
        game->GetNetClient()->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(game.Get()));

        ASSERT_TRUE(PrepareComputerFlight(*game, *session, 4));
        session->SetThisPlayer(session->GetKQPlayer(0).Get());
        session->SetSessionId(kSessionId);
        for (int i = 0; i < 4; ++i)
            session->GetKQPlayer(i)->userID = uint32_t(kUserId + i);
        game->missionHandler->description.isOnline = true;
        // The flight's chat listener follows the session's chat.
        if (!game->GetDataProvider(TEV::ChatCommunicationData::CLASS_NAME))
            game->AddDataProvider(new TEV::ChatCommunicationData);
        game->StartFlightPhase();
        RunFlightFrame(*game);
        // The test drives the traffic, not the flight's own states.
        session->ClearStates();
        scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
        ASSERT_NE(scene, nullptr);
    }
    void ClearGame() override
    {
        scene = nullptr;
        EndComputerFlight(*game);
    }

    void connect() { ASSERT_NO_FATAL_FAILURE(OpenAndWait()); }
    bool Frames(const std::function<bool()>& done, int limit)
    {
        int frames = 0;
        Pump([&] { return done() || ++frames >= limit; });
        return done();
    }
    // The report as the server's session service sends it: a query.
    static Node Report(int32_t sessionId, std::initializer_list<Node> users)
    {
        return Node::Mapping(
            {{"query", Node::Text("sess_and_users_data")},
             {"messageID", Node::Text(Kiln::NetMessageConfig::CLASS_NAME)},
             {"data", Node::Mapping({{"sessionID", Node::Int(sessionId)}, {"users", Node::Sequence(users)}})}});
    }
    static Node User(int32_t user, const char* state, bool onTurn, int64_t timeout, int64_t reserve,
                     bool computer = false, int32_t inSession = kSessionId)
    {
        return Node::Mapping({{"userID", Node::Int(user)},
                              {"online_state", Node::Text(state)},
                              {"timeout_in_seconds", Node::LongLong(timeout)},
                              {"time_reserve", Node::LongLong(reserve)},
                              {"is_ai", Node::Bool(computer)},
                              {"on_turn", Node::Bool(onTurn)},
                              {"online_in_sessionID", Node::Int(inSession)}});
    }
    KQ::Player* seat(int i) const { return session->GetKQPlayer(i).Get(); }
    // The state the portrait's mark shows.
    TEV::Avatar::OnlineState stateOf(int i) const { return static_cast<TEV::Avatar*>(portrait(i))->GetOnlineState(); }
    KQ::Avatar* portrait(int i) const
    {
        KQ::FlightAvatar* badge = scene->lane->GetAvatarByPlayer(seat(i));
        return badge ? badge->GetPicture() : nullptr;
    }
    TEV::CountDownTimer* timer(int i) const { return seat(i)->GetOnlineTimer(); }

    FlightScene* scene = nullptr;
};

TEST_F(OnlineFlightLoopbackTest, TheServersReportMarksThePortraitsAndRunsTheTimerOfThePlayerOnTurn)
{
    connect();
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(portrait(i), nullptr) << i;
        ASSERT_NE(timer(i), nullptr) << "the flight made every seat's timer " << i;
    }
    // A report about another session changes nothing; the next one is the flight's.
    ASSERT_TRUE(server->Send(
        {Report(kSessionId + 1, {User(kUserId + 1, "in_session", true, 700, 700)}),
         Report(kSessionId, {User(kUserId, "in_session", true, 30, 90), User(kUserId + 1, "offline", false, 0, 45),
                             User(kUserId + 2, "in_session", false, 0, 45, false, 99),
                             User(kUserId + 3, "offline", true, 0, 60, true)})}));
    ASSERT_TRUE(Frames([&] { return timer(0)->reserveSeconds == 90; }, 600));

    // Here, on turn with 30 s of its normal time.
    EXPECT_EQ(stateOf(0), TEV::Avatar::ONLINE_STATE_SAME_SESSION);
    EXPECT_TRUE(portrait(0)->IsOnlineMarkerVisible());
    EXPECT_FALSE(timer(0)->IsInReserve());
    EXPECT_FALSE(timer(0)->undefined);
    EXPECT_EQ(timer(0)->reserveSeconds, 90);
    // Offline, not on turn: its timer stands still.
    EXPECT_EQ(stateOf(1), TEV::Avatar::ONLINE_STATE_OFFLINE);
    EXPECT_FALSE(timer(1)->running);
    EXPECT_EQ(timer(1)->reserveSeconds, 45) << "not the other session's 700";
    // In another session: elsewhere.
    EXPECT_EQ(stateOf(2), TEV::Avatar::ONLINE_STATE_ELSEWHERE);
    // A computer on turn: no mark and no time shown, its reserve counting.
    EXPECT_FALSE(portrait(3)->IsOnlineMarkerVisible());
    EXPECT_TRUE(timer(3)->running);
    EXPECT_TRUE(timer(3)->undefined);
    EXPECT_TRUE(timer(3)->IsInReserve());
    EXPECT_LE(timer(3)->seconds, 60);
}

TEST_F(OnlineFlightLoopbackTest, AChatLineShowsInItsSendersBubbleAsTyped)
{
    connect();
    Ptr<Kiln::DataProvider> provider = game->GetDataProvider(TEV::ChatCommunicationData::CLASS_NAME);
    auto& chat = static_cast<TEV::ChatCommunicationData&>(*provider);
    TEV::test::FeedSessionGroup(chat, Kiln::SessionId(kSessionId), kChatGroup);

    std::string const typed = "<b>gg</b> & <img src='x.png'/>";
    auto const push = [&](int id, const std::string& text, bool predefined) {
        Node record = Node::Mapping({{"messageID", Node::Int(id)},
                                     {"authorID", Node::Int(kUserId + 1)},
                                     {"text", Node::Text(text)},
                                     {"timestamp", Node::LongLong(1767225600)},
                                     {"login", Node::Text("bo")}});
        if (predefined)
            record.entries.emplace_back("customData", Node::Mapping({{"predefined", Node::Bool(true)}}));
        return netfakes::GameServer::LobbyEnvelope(
            "KILN_ChatMessageReceiveMsg",
            Node::Mapping({{"_groupID", Node::Int(kChatGroup)}, {"_chatMessage", record}}));
    };
    KQ::FlightAvatar* badge = scene->lane->GetAvatarByPlayer(seat(1));
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(badge->GetChatBubble(), nullptr);
    ASSERT_TRUE(server->Send({push(1, typed, false)}));
    ASSERT_TRUE(Frames([&] { return badge->GetChatTime() > 0.0f; }, 600));
    // Escaped once, so that the label shows the characters typed.
    EXPECT_EQ(std::string(badge->GetChatBubble()->GetLabelText().c_str()),
              Kiln::String::escapeHTML(typed.c_str()).c_str());

    // A line made to look predefined whose key this device has no text for shows nothing.
    badge->HideChat();
    Kiln::String const before = badge->GetChatBubble()->GetLabelText();
    ASSERT_TRUE(server->Send({push(2, "<i>fake</i>_1", true)}));
    Frames([] { return false; }, 30);
    EXPECT_EQ(badge->GetChatBubble()->GetLabelText(), before);
}

TEST_F(OnlineFlightLoopbackTest, ADroppedConnectionKeepsTheFlightAndForgetsWhoPlayedForThemselves)
{
    connect();
    session->multiplayer = true;
    KQ::MissionDescription& mission = game->missionHandler->description;
    mission.nonAIUsers = {kUserId, kUserId + 1};
    ASSERT_TRUE(server->CloseClient());
    ASSERT_TRUE(Pump([&] { return !game->GetNetClient()->IsConnected(); }));
    EXPECT_TRUE(mission.nonAIUsers.empty());
    EXPECT_EQ(game->getCurrentScene().Get(), scene) << "the flight goes on";
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(seat(i)->HasAI()) << "the server names the next puppet master " << i;
}

}  // namespace online_flight_loopback
