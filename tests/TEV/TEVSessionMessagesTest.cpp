// The session, turn and account messages: what the load request carries, how end-of-game
// statistics read and write, the turn notices' bodies and their numbering against the fake
// game server, the login autocomplete, the user-data colour flag and the rank report.
#include "PlatformFixture.h"
#include "TEVEventTestSupport.h"
#include "TEVLoopbackLink.h"

#include "TEV/TEVUserFindAutocomplete.h"
#include "TEV/TEVUIStringAdapter.h"
#include "TEV/message/account/TEVAutocompleteLoginResponseMessage.h"
#include "TEV/message/account/TEVServerUpdateUserRankResponseMessage.h"
#include "TEV/message/account/TEVUserDataUpdateMsg.h"
#include "TEV/message/session/TEVFinalizeGameSessionMessage.h"
#include "TEV/message/session/TEVLoadSessionMsg.h"
#include "TEV/message/session/TEVLoadSessionResult.h"
#include "TEV/message/turn/TEVEndTurnMessage.h"
#include "TEV/message/turn/TEVStartTurnMessage.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnPlayerStat.h"
#include "NetFakesGameServer.h"
#include "NetFakesTree.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Kiln::String;
using netfakes::Node;

// The tree is usually passed on as a temporary, which lives to the end of that statement. A
// message that keeps a node from it, as the rank report does, needs a reference of its own.
Ptr<Kiln::Config> Yaml(const char* text)
{
    return Kiln::Config::LoadFromYamlString(String::Wrap(text));
}

// The least a game has to provide for its net client to exist: an id, and two empty hooks.
class SessionGame : public Kiln::BaseGame {
public:
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
};

// The load request the client queued last.
const Kiln::NetMessageConfig* LastSent(const Kiln::NetClient& client)
{
    // Null when nothing has been queued. The pointer belongs to the client's list, so use it
    // before the list changes.
    const auto& sent = client.GetSentMessages();
    return sent.empty() ? nullptr : static_cast<const Kiln::NetMessageConfig*>(sent.back().Get());
}

TEST(SessionMessages, TheLoadRequestCarriesTheLastEventOnlyForTheActiveSessionItEnters)
{
    Ptr<SessionGame> game = new SessionGame;
    Kiln::NetClient& client = *game->GetNetClient();
    // Makes 42 the active session with 17 as the last event received, so the three rows can vary
    // the session asked for and whether it is entered.
    client.SetSessionId(42);
    client.SetLastSessionEventID(17);
    struct Case {
        const char* what;
        int id;
        bool enter;
        // The last event goes along when both conditions hold, here 17. If either fails the
        // request carries -1.
        int lastEvent;
        bool doNotEnter;
    } const cases[] = {
        {"the active session, entered", 42, true, 17, false},
        {"another session", 43, true, -1, false},
        {"the active session, not entered", 42, false, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(client.SendLoadSessionRequest(c.id, c.enter, false));
        const Kiln::NetMessageConfig* sent = LastSent(client);
        ASSERT_TRUE(sent);
        EXPECT_STREQ(sent->GetMessageID().c_str(), TEV::LoadSessionMsg::CLASS_NAME);
        Kiln::Config* data = sent->GetData();
        ASSERT_TRUE(data);
        EXPECT_EQ(data->GetValueAsInt("sessionToLoad", 0), c.id);
        // The fallback 0 is neither 17 nor -1, so a missing key cannot pass for an expected value.
        EXPECT_EQ(data->GetValueAsInt("lastSessionEvent", 0), c.lastEvent);
        EXPECT_EQ(data->HasKey("_doNotEnter"), c.doNotEnter);
        EXPECT_FALSE(data->HasKey("_spectateEnabledForce"));
    }

    // Read back, the message keeps the session and the flags; defaults write no flag.
    TEV::LoadSessionMsg read;
    read.Init(Yaml("{sessionToLoad: 9, lastSessionEvent: 4, _doNotEnter: true}").Get());
    EXPECT_EQ(read.GetSessionId(), 9);
    EXPECT_EQ(read.lastSessionEvent, 4);
    EXPECT_TRUE(read.doNotEnter);
    // The same message object is read a second time, so what it held before shows which keys leave
    // their old value when absent.
    read.Init(Yaml("{lastSessionEvent: 5}").Get());
    EXPECT_EQ(read.GetSessionId(), 9) << "no sessionToLoad leaves the session";
    Ptr<Kiln::ConfigMapping> defaults = TEV::LoadSessionMsg().CreateDataConfig(350);
    EXPECT_FALSE(defaults->HasKey("_doNotEnter"));
    EXPECT_FALSE(defaults->HasKey("_spectateEnabledForce"));
}

// Statistics lines of the plain class; a flag makes the creator refuse.
class TestFinalize : public TEV::FinalizeGameSessionMessage {
public:
    // A null line stands for a creator that cannot provide one; the reader has to skip it and go
    // on.
    Ptr<Kiln::PlayerStat> CreatePlayerStat() override
    {
        return refuse ? Ptr<Kiln::PlayerStat>() : Ptr<Kiln::PlayerStat>(new Kiln::PlayerStat);
    }
    bool refuse = false;
};

TEST(SessionMessages, FinalizeStatisticsAddToThoseHeldAndSkipWhatCannotBeRead)
{
    TestFinalize message;
    Ptr<Kiln::PlayerStat> held = new Kiln::PlayerStat;
    held->userID = 3;
    // One line is held before reading. The two lines read are added behind it, which makes three,
    // with the old one still first.
    message.SetPlayerStats({held});
    message.Init(Yaml("{stats: [{userID: 7, login: ann}, {userID: 9, avatar: a.png}], sessionID: 55}").Get());
    ASSERT_EQ(message.GetPlayerStats().size(), 3u);
    EXPECT_EQ(message.GetPlayerStats()[0]->userID, 3);
    EXPECT_EQ(message.GetPlayerStats()[1]->userID, 7);
    EXPECT_STREQ(message.GetPlayerStats()[1]->login.c_str(), "ann");
    EXPECT_STREQ(message.GetPlayerStats()[2]->avatar.c_str(), "a.png");
    EXPECT_EQ(message.GetSessionId(), 55);

    // "stats" that is no list, and elements the creator refuses, add nothing.
    message.Init(Yaml("{stats: 4}").Get());
    message.refuse = true;
    message.Init(Yaml("{stats: [{userID: 1}]}").Get());
    // Counts after both readings together: still the three from before.
    EXPECT_EQ(message.GetPlayerStats().size(), 3u);

    // A null line is not written; an empty list still is.
    message.SetPlayerStats({held, Ptr<Kiln::PlayerStat>()});
    Ptr<Kiln::ConfigMapping> written = message.CreateDataConfig(350);
    ASSERT_TRUE(written->HasSeq("stats"));
    // Two lines were set and one of them was null, so one is written.
    EXPECT_EQ((*written)["stats"].AsSeq().size(), 1u);
    message.SetPlayerStats({});
    written = message.CreateDataConfig(350);
    ASSERT_TRUE(written->HasSeq("stats"));
    EXPECT_TRUE((*written)["stats"].AsSeq().empty());
    // The readings in between had no session id, and the 55 from the first one has stayed.
    EXPECT_EQ(written->GetValueAsInt("sessionID", 0), 55);
}

TEST(SessionMessages, LoadResultNamesAreExact)
{
    EXPECT_STREQ(TEV::LoadSessionResultConverter::GetLoadSessionResultAsStr(TEV::LOAD_SESSION_ERR_WRONG_STATE).c_str(),
                 "ErrWrongState");
    // A value without a name gives an empty text instead of failing.
    EXPECT_STREQ(TEV::LoadSessionResultConverter::GetLoadSessionResultAsStr(TEV::LoadSessionResult(7)).c_str(), "");
    EXPECT_EQ(TEV::LoadSessionResultConverter::GetLoadSessionResult(String("ErrDoesntExist")),
              TEV::LOAD_SESSION_ERR_DOESNT_EXIST);
    // The names are matched with their capitals. A text that is not recognised reads as the
    // enabled result, so a misspelt error name does not come back as an error.
    EXPECT_EQ(TEV::LoadSessionResultConverter::GetLoadSessionResult(String("errdoesntexist")),
              TEV::LOAD_SESSION_ENABLED);
}

TEST(TurnMessages, AStartOfTurnWritesItsUsersAndA64BitTimeAndReadsBack)
{
    TEV::StartTurnMessage start(42, 1, {12, 40}, 600, false);
    // Event 5, order 1. The pair is written as a small mapping of its own and must be equal again
    // after reading.
    start.infoMsgId.Set(5, 1);
    Ptr<Kiln::ConfigMapping> written = start.CreateDataConfig(350);
    ASSERT_TRUE(written->HasSeq("users"));
    const auto& users = (*written)["users"].AsSeq();
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0]->AsInt(), 12);
    EXPECT_EQ(users[1]->AsInt(), 40);
    // The type is checked as well as the value, because 600 would also fit in an ordinary integer.
    EXPECT_EQ((*written)["time"].GetType(), Kiln::Config::TYPE_LLINT);
    EXPECT_EQ(written->GetValueAsInt("sessionID", 0), 42);
    // No custom data was given, so the key is left out altogether.
    EXPECT_FALSE(written->HasKey("info_custom_data"));
    EXPECT_EQ((*written)["info_msg_id"].GetValueAsInt("info_game_event_id", 0), 5);
    EXPECT_EQ((*written)["info_msg_id"].GetValueAsInt("info_order", 0), 1);

    TEV::StartTurnMessage read;
    read.Init(written.Get());
    EXPECT_EQ(read.time, 600);
    // Compared as a list, so the order of the users must survive the round trip too.
    EXPECT_EQ(read.users, (std::vector<uint32_t>{12, 40}));
    EXPECT_EQ(read.GetSessionId(), 42);
    EXPECT_EQ(read.infoMsgId, start.infoMsgId);
    // "users" that is no list leaves the users.
    read.Init(Yaml("{users: 7}").Get());
    EXPECT_EQ(read.users, (std::vector<uint32_t>{12, 40}));

    TEV::EndTurnMessage end;
    // The class check also accepts base classes, so an end of turn counts as an info message and a
    // turn message, but not as its sibling, the start of turn.
    EXPECT_TRUE(end.Is(TEV::InfoMessage::CLASS_NAME));
    EXPECT_TRUE(end.Is(TEV::TurnMessage::CLASS_NAME));
    EXPECT_FALSE(end.Is(TEV::StartTurnMessage::CLASS_NAME));
    EXPECT_TRUE(start.Is(TEV::InfoMessage::CLASS_NAME));
}

TEST(AccountMessages, AutocompleteLoginsReadAndWriteInUserIdOrder)
{
    TEV::AutocompleteLoginResponseMessage answer;
    // The keys are texts and are turned into user ids. "x" is no number and becomes 0, so it comes
    // first. The order is by number: 7 before 12, where sorting the texts would put "12" before
    // "7".
    answer.Init(Yaml("{_logins: {'12': alma, '7': alf, x: nobody}}").Get());
    std::vector<std::pair<int, std::string>> read;
    for (const auto& [id, login] : answer.GetLogins())
        read.emplace_back(id, login.c_str());
    EXPECT_EQ(read, (std::vector<std::pair<int, std::string>>{{0, "nobody"}, {7, "alf"}, {12, "alma"}}));
    Ptr<Kiln::ConfigMapping> written = answer.CreateDataConfig(350);
    ASSERT_TRUE(written->HasMap("_logins"));
    const auto& entries = (*written)["_logins"].AsMap();
    std::vector<std::string> keys;
    for (const auto& [key, node] : entries)
        keys.push_back(key.c_str());
    EXPECT_EQ(keys.size(), 3u);
    // No "_logins" empties what was held; a body that is no mapping changes nothing.
    answer.Init(Yaml("[1]").Get());
    // A list in place of the mapping is ignored completely, unlike the mapping without "_logins"
    // that follows.
    EXPECT_EQ(answer.GetLogins().size(), 3u);
    answer.Init(Yaml("{other: 1}").Get());
    EXPECT_TRUE(answer.GetLogins().empty());
    written = answer.CreateDataConfig(350);
    EXPECT_TRUE(written->HasMap("_logins")) << "an empty mapping is still written";
}

TEST(AccountMessages, AUserDataUpdateWritesTheColourByItsFlag)
{
    TEV::UserDataUpdateMsg update;
    // With nothing set, not even an empty key is written.
    EXPECT_TRUE(update.CreateDataConfig(350)->GetNodes().empty());
    update.colorSet = true;
    // Zero is a valid colour, so the flag and not the value decides whether it is written. The
    // fallback -1 below shows that the 0 really came from the message.
    update.color = 0;
    Ptr<Kiln::ConfigMapping> written = update.CreateDataConfig(350);
    ASSERT_TRUE(written->HasKey("color"));
    EXPECT_EQ(written->GetValueAsInt("color", -1), 0);
    TEV::UserDataUpdateMsg read;
    read.key = String("kept");
    read.Init(Yaml("{avatar: a.png}").Get());
    EXPECT_FALSE(read.colorSet);
    EXPECT_STREQ(read.avatar.c_str(), "a.png");
    EXPECT_STREQ(read.key.c_str(), "kept") << "a key that is absent is left";
    // What was written holds the colour alone. Reading it over the earlier content sets the flag
    // and empties the avatar, whereas an absent key left its field unchanged above.
    read.Init(written.Get());
    EXPECT_TRUE(read.colorSet);
    EXPECT_STREQ(read.avatar.c_str(), "") << "an absent avatar reads empty";
}

TEST(AccountMessages, ARankReportReadsItsUpdateUnderMainOrAtTheTop)
{
    TEV::ServerUpdateUserRankResponseMessage top;
    // Reads the form with the update at the top. Writing puts it under "main", and the second
    // message then reads that form.
    top.Init(Yaml("{updateConfig: {playerInfoNew: {newRank: 4}}}").Get());
    ASSERT_TRUE(top.updateConfig);
    EXPECT_EQ((*top.updateConfig)["playerInfoNew"].GetValueAsInt("newRank", 0), 4);
    Ptr<Kiln::ConfigMapping> written = top.CreateDataConfig(350);
    ASSERT_TRUE(written->HasMap("main"));
    EXPECT_FALSE(written->HasKey("attached"));
    TEV::ServerUpdateUserRankResponseMessage underMain;
    underMain.Init(written.Get());
    ASSERT_TRUE(underMain.updateConfig);
    // Compares pointers, not contents: the node passes through writing and reading without a copy,
    // so a change made through one message would show in the other.
    EXPECT_EQ(underMain.updateConfig.Get(), top.updateConfig.Get()) << "the node is shared";
}

// The find-user field, with no relations known: it asks for what is typed and lists the
// answer in user id order without the local user, choosing a login typed whole.
TEST(AccountMessages, TheFindUserFieldAsksAsTypedAndListsTheAnswerWithoutItsOwnUser)
{
    Ptr<SessionGame> game = new SessionGame;
    Ptr<TEV::UserFindAutocomplete> field =
        new TEV::UserFindAutocomplete(TEV::UserFindAutocomplete::TYPE_NEW_FRIEND, 255, 255, 255, 255);
    // Set before the answer arrives, because this id is left out when the suggestions are built.
    field->ownUserId = 5;
    field->SetText("al");
    field->SendAskAutocompleteLogin();
    const Kiln::NetMessageConfig* sent = LastSent(*game->GetNetClient());
    ASSERT_TRUE(sent);
    EXPECT_STREQ(sent->GetMessageID().c_str(), "KILN_AskAutocompleteLoginMessage");
    EXPECT_STREQ(sent->GetData()->GetValueAsString("_login").c_str(), "al");

    // The text has changed since the question was asked. The answer is matched against what the
    // field holds now.
    field->SetText("alf");
    TEV::AutocompleteLoginResponseMessage answer;
    answer.Init(Yaml("{_logins: {'12': alma, '7': alf, '5': me, '9': Alf}}").Get());
    EXPECT_FALSE(field->ProcessNetMessage(answer)) << "every field hears the answer";
    // User 5 is dropped and the rest are in numeric order, although the answer listed them as 12,
    // 7, 5 and 9.
    EXPECT_EQ(field->GetSuggestedIds(), (std::vector<int32_t>{7, 9, 12}));
    EXPECT_EQ(field->GetAdapter()->GetData().size(), 3u);
    // Row 0 is user 7. The match respects capitals, so "Alf" of user 9 in row 1 is not taken for
    // it.
    EXPECT_EQ(field->GetMatchedRow(), 0) << "alf, not Alf";
    field = nullptr;
}

// ---- Turn notices against the fake game server ----------------------------------------------

class SessionAt : public TEV::test::ModelSession {
public:
    // The count of processed events serves as the event number of the session's notices: set to 5,
    // they go out with info_game_event_id 5.
    void SetProcessed(int count) { processedEventCount = count; }
};

class TurnNoticesLoopbackTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }
};

// Follows one reconnection: the client loads session 42, learns which notices the server has, and
// the session then repeats its notices from order 0. Those up to the server's order stay unsent,
// and the numbering goes on from there.
TEST_F(TurnNoticesLoopbackTest, NoticesTheServerHasSeenAfterAReloadAreSkippedUntilANewOneGoesOut)
{
    netfakes::GameServer server(350);
    // The server has seen the notices of event 5 up to order 3.
    server.AnswerLoadRequests(Node::Mapping({{"info_msg_id", Node::Int(5)}, {"info_msg_order", Node::Int(3)}}));
    Ptr<SessionGame> game = new SessionGame;
    Kiln::NetClient& client = *game->GetNetClient();
    // Optional so that the link can be closed in the middle of the test, while the server is still
    // there to notice it.
    std::optional<TEV::test::LoopbackLink> link;
    link.emplace(server.Url(), 350);
    ASSERT_TRUE(link->WaitOpen());
    ASSERT_TRUE(server.WaitForClient());

    ASSERT_TRUE(client.SendLoadSessionRequest(42, true, false));
    // The client just queues its messages; the link carries them to the server, and ReceivePacket
    // brings the answer back.
    link->SendQueued(client);
    ASSERT_TRUE(server.WaitForEnvelopes(1));
    ASSERT_TRUE(link->ReceivePacket(client));
    EXPECT_EQ(client.GetSessionId(), 42);
    EXPECT_FALSE(client.IsWaitingForSession());
    // Taken from the load answer. This pair is what later notices are compared with before they
    // are queued.
    EXPECT_EQ(client.GetInfoMsgSeenByServer().gameEventId, 5);
    EXPECT_EQ(client.GetInfoMsgSeenByServer().order, 3);
    EXPECT_TRUE(client.GetSentMessages().empty()) << "the answer acknowledged the request";

    Ptr<SessionAt> session = new SessionAt;
    session->SetSessionId(42);
    session->multiplayer = true;
    // Must match the server's event 5; the orders are compared within the same event.
    session->SetProcessed(5);
    game->changeGameSession(session, true);
    // Orders 0 to 3 of event 5 went out before the reload; the fifth notice is the new one.
    for (int k = 0; k < 5; ++k)
        session->SendStartTurnConfigEvent(1, {12, 40}, TEV::EventSession::TIME_DECISION, nullptr, false);
    // Five notices were numbered 0 to 4. Orders 0 to 3 are not above the server's 3 and are
    // dropped, so order 4 alone is queued.
    ASSERT_EQ(client.GetSentMessages().size(), 1u);
    // Start and end of turn share one numbering, so this notice gets order 5.
    session->SendEndTurnConfigEvent(1, {12}, nullptr);
    link->SendQueued(client);
    // Three in all: the load request and the two notices. The four skipped ones must not turn up
    // here.
    ASSERT_TRUE(server.WaitForEnvelopes(3));
    // Kept in a local list, because the node pointers below point into its envelopes.
    const std::vector<netfakes::Envelope> received = server.Received();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[1].MessageId(), "KILN_StartTurnMessage");
    const Node* start = received[1].Data();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->Find("info_msg_id")->Describe(), "{\"info_game_event_id\":5,\"info_order\":4}");
    EXPECT_EQ(start->Find("users")->Describe(), "[12,40]");
    // The L marks a 64-bit number, so the type is checked on the wire too.
    EXPECT_EQ(start->Find("time")->Describe(), "600L");
    EXPECT_EQ(start->Find("sessionID")->Describe(), "42");
    EXPECT_EQ(start->Find("in_game_state")->Describe(), "1");
    EXPECT_EQ(start->Find("reset_reserve")->Describe(), "false");
    EXPECT_EQ(received[2].MessageId(), "KILN_EndTurnMessage");
    const Node* end = received[2].Data();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->Find("info_msg_id")->Describe(), "{\"info_game_event_id\":5,\"info_order\":5}");
    // An end of turn has no time limit to report, so the key is absent.
    EXPECT_EQ(end->Find("time"), nullptr);

    // The session is taken out of the game before the link goes down, so it is gone by the time
    // the server waits for the disconnect.
    game->changeGameSession(nullptr, true);
    link.reset();
    EXPECT_TRUE(server.WaitForDisconnect());
}

}  // namespace
