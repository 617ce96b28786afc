// The lobby data: its list states and requests, every lobby update as it changes the lists,
// the users and the events (with the old positions a listener sees), the player's requests
// and the faults it mends (short turn lists, settings that are not JSON, a session listed
// twice, a list request the server never answers).
#include "TEVChatFeed.h"
#include "TEVLobbySessionFixture.h"

#include "TEV/TEVChatCommunicationData.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVLobbyMessages.h"

#include "Kiln/KilnEngineEvents.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using TEV::LobbyData;
using TEV::LobbyEvent;
using TEV::MultiplayerSession;

namespace lobby_data_test {

// This id has to match the 7 in kLists: it makes session 3 the player's own, puts the player in
// sessions 10 and 11, and gives them the turn in 11.
constexpr int kMe = 7;

// What a listener saw: each event's class and type, its session, and the open and running
// lists (id:listPosition) at that moment.
struct Seen {
    // The name tells apart two event classes that share type 20, so a check on such an event needs
    // this as well as the type.
    std::string cls;
    int type = 0;
    // Stays -1 when the event carries no session. For a LobbyUserEvent the same field holds the
    // user id instead.
    int session = -1;
    std::string open;
    std::string running;
};

// Writes the list in its stored order as "id:listPosition" pairs, for example "3:0 1:1 2:2". Order
// and position are separate facts: inside an event a row can already stand at index 2 while its
// listPosition still says 1, and this text shows both.
std::string Describe(const LobbyData::SessionList& list)
{
    std::string out;
    for (const Ptr<MultiplayerSession>& s : list)
        out += (out.empty() ? "" : " ") + std::to_string(s->GetSessionId()) + ":" + std::to_string(s->listPosition);
    return out;
}

class Recorder : public Kiln::DataListener {
public:
    // Takes the snapshot while the provider is still inside its notification, because the lobby
    // renumbers listPosition after the listeners return. Reading the lists once the call is over
    // would show only the new positions.
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider* provider) override
    {
        Seen seen;
        seen.cls = event->GetTEVClassName();
        // Type 20 is two classes: the class decides before the type is read.
        if (event->Is(TEV::LobbyEvent::CLASS_NAME))
            seen.type = static_cast<TEV::LobbyEvent*>(event.Get())->type;
        if (event->Is(TEV::LobbySessionEvent::CLASS_NAME)) {
            auto* e = static_cast<TEV::LobbySessionEvent*>(event.Get());
            seen.session = e->session ? e->session->GetSessionId() : -1;
        } else if (event->Is(TEV::LobbyLiveSessionJoinEvent::CLASS_NAME)) {
            auto* e = static_cast<TEV::LobbyLiveSessionJoinEvent*>(event.Get());
            seen.session = e->session ? e->session->GetSessionId() : -1;
        } else if (event->Is(TEV::LobbyUserEvent::CLASS_NAME)) {
            seen.session = static_cast<TEV::LobbyUserEvent*>(event.Get())->userId;
        }
        // The lists are read only from a lobby provider. With another provider or none, both texts
        // stay empty, which looks the same as two empty lists.
        if (provider && provider->Is(LobbyData::CLASS_NAME)) {
            auto* lobby = static_cast<LobbyData*>(provider);
            seen.open = Describe(lobby->GetOpenSessionsOrdered());
            seen.running = Describe(lobby->GetRunningSessionsOrdered());
        }
        // The hook runs before the event is stored, so code in onEvent finds seen_ without the
        // event being told. The lists in the snapshot were already read by then.
        if (onEvent)
            onEvent();
        seen_.push_back(seen);
    }
    std::vector<int> Types() const
    {
        std::vector<int> out;
        for (const Seen& s : seen_)
            out.push_back(s.type);
        return out;
    }
    std::vector<Seen> seen_;
    std::function<void()> onEvent;
};

// Feeds one server message straight into the lobby, past the network: the JSON is parsed, the
// message type T reads its fields in Init, and ProcessNetMessage applies it. The lobby must return
// false for each message sent this way. A failed parse ends only this helper, not the test that
// called it, and the ASSERT needs the void return type.
template <class T>
void Dispatch(LobbyData& lobby, const char* json)
{
    T message;
    Ptr<Kiln::Config> tree = Kiln::Config::LoadFromJsonString(Kiln::String(json));
    ASSERT_TRUE(tree) << json;
    message.Init(tree.Get());
    EXPECT_FALSE(lobby.ProcessNetMessage(message));
}

// Two open sessions nobody here is in, one open session of the player, and two running
// sessions with the player, the second on the player's turn.
const char* const kLists = R"({"timestamp": "1700", "session_list": {
    "open_sessions": [
        {"sessionID": 1, "ownerID": 20, "maxPlayers": 4, "users": [{"userID": 20, "login": "bea"}]},
        {"sessionID": 2, "ownerID": 21, "maxPlayers": 4, "users": [{"userID": 21, "login": "cal"}]},
        {"sessionID": 3, "ownerID": 7, "maxPlayers": 4, "users": [{"userID": 7, "login": "me"}]}],
    "running_sessions": [
        {"sessionID": 10, "state": 1, "updated_at": 50, "users": [{"userID": 7}, {"userID": 20}]},
        {"sessionID": 11, "state": 1, "updated_at": 60, "users": [{"userID": 7, "on_turn": true}, {"userID": 21}]}]}})";

}  // namespace lobby_data_test

using namespace lobby_data_test;

// Most tests start from Loaded, which leaves open sessions 3, 1, 2 and running sessions 11, 10 in
// that order. A test then dispatches an update or calls a Send method, and compares what the
// recorder saw during the event with what the lobby holds afterwards.
class LobbyDataTest : public TEV::test::LobbySessionFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the next lines use the game and its sign-in. The
        // chat is added to the game before the lobby, so it is there when the lobby asks for chat
        // groups after a list.
        LobbySessionFixture::SetUp();
        SignIn(kMe);
        chat = new TEV::ChatCommunicationData;
        game->AddDataProvider(chat.Get());
        lobby = new LobbyData(false, true, nullptr);
        game->AddDataProvider(lobby.Get());
        // The account is made but not handed to the lobby. Handing it over sends the list request,
        // and some tests need to listen or set the timeout before that happens.
        account = new Kiln::OnlineAccount(kMe);
        account->onlineState = Kiln::KilnOnlineState::IN_LOBBY;
    }
    void TearDown() override
    {
        // The listener goes first, while both it and the lobby exist. Hooks in onEvent may refer
        // to locals of a test body that has ended, so no event may reach the recorder from here
        // on. The providers are then let go before the base class ends.
        lobby->RemoveListener(Kiln::WeakPtr<Kiln::DataListener>(&recorder));
        lobby = nullptr;
        chat = nullptr;
        LobbySessionFixture::TearDown();
    }
    // Registering can raise an event at once: ListLoading while a request is out, ListUpdate when
    // the lists are loaded, and nothing when the lobby is idle. Tests that count events clear
    // seen_ after this call.
    void Listen() { lobby->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&recorder)); }
    // Signed in with the lists loaded, and a listener that has seen nothing yet.
    void Loaded()
    {
        // The account change sends the request, and the reply then fills the lists. Listening
        // starts last, so the only event to clear is the ListUpdate that registration itself
        // delivers.
        lobby->ChangeOnlineAccount(account);
        Dispatch<TEV::LobbyGetListResponse>(*lobby, kLists);
        Listen();
        recorder.seen_.clear();
    }
    // Lists the ids in sending order and leaves out messages that are not NetMessageConfig, so its
    // size equals the count of sent messages only when all of them are of that class.
    std::vector<std::string> SentIds() const
    {
        std::vector<std::string> ids;
        for (const Ptr<Kiln::NetMessage>& m : game->GetNetClient()->GetSentMessages())
            if (m->Is(Kiln::NetMessageConfig::CLASS_NAME))
                ids.push_back(static_cast<Kiln::NetMessageConfig*>(m.Get())->GetMessageID().c_str());
        return ids;
    }
    // Gives null when nothing was sent or the data is not a mapping. The last message is cast
    // without a test of its class, so call this only right after a NetMessageConfig was sent.
    Kiln::ConfigMapping* LastSentData() const
    {
        const auto& sent = game->GetNetClient()->GetSentMessages();
        if (sent.empty())
            return nullptr;
        Kiln::Config* data = static_cast<Kiln::NetMessageConfig*>(sent.back().Get())->GetData();
        return data && data->IsMap() ? data->AsMapping() : nullptr;
    }
    // The same walk as Describe without the positions, for checks where only the order matters.
    std::string Ids(const LobbyData::SessionList& list) const
    {
        std::string out;
        for (const Ptr<MultiplayerSession>& s : list)
            out += (out.empty() ? "" : " ") + std::to_string(s->GetSessionId());
        return out;
    }

    Ptr<TEV::ChatCommunicationData> chat;
    Ptr<LobbyData> lobby;
    Ptr<Kiln::OnlineAccount> account;
    // A plain member and not a counted object, so the lobby's weak pointer to it has to be taken
    // back by hand in TearDown.
    Recorder recorder;
};

// Each row sets up one mix of account, list state and force, then checks two results: whether a
// request goes out, and which event a listener registered afterwards gets. Force reloads lists
// that are loaded, but it never starts a second request while one is out, and it does not help
// without an online account.
TEST_F(LobbyDataTest, ListStatesDecideWhetherToAskAndWhatANewListenerHears)
{
    enum Account { None, Offline, Online };
    enum State { Idle, Loading, LoadedState };
    const struct {
        Account account;
        State state;
        bool force;
        bool sent;
        // What registration alone delivers after the ask. A forced reload of loaded lists
        // therefore gives ListLoading, not ListUpdate, since the state has gone back to loading by
        // then.
        std::vector<int> toNewListener;
    } cases[] = {
        {None, Idle, false, false, {}},
        {Offline, Idle, false, false, {}},
        {Online, Idle, false, true, {LobbyEvent::ListLoading}},
        {Online, Idle, true, true, {LobbyEvent::ListLoading}},
        {Online, Loading, false, false, {LobbyEvent::ListLoading}},
        {Online, Loading, true, false, {LobbyEvent::ListLoading}},
        {Online, LoadedState, false, false, {LobbyEvent::ListUpdate}},
        {Online, LoadedState, true, true, {LobbyEvent::ListLoading}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "account " << c.account << " state " << c.state << " force " << c.force);
        Ptr<LobbyData> fresh = new LobbyData(false, true, nullptr);
        // With automatic loading on, ChangeOnlineAccount would send the request itself. The idle
        // rows would then already be loading, and the explicit ask below would send nothing.
        fresh->autoLoadLists = false;
        if (c.account != None) {
            Ptr<Kiln::OnlineAccount> who = new Kiln::OnlineAccount(kMe);
            who->onlineState = c.account == Online ? Kiln::KilnOnlineState::IN_LOBBY : Kiln::KilnOnlineState::OFFLINE;
            fresh->ChangeOnlineAccount(who);
        }
        // The flags are set directly, so no request or reply of an earlier step gets into the
        // count.
        if (c.state == Loading)
            fresh->listLoading = true;
        if (c.state == LoadedState)
            fresh->listLoaded = true;
        // The game's message list keeps growing over the rows, so each row measures only its own
        // difference.
        const size_t before = game->GetNetClient()->GetSentMessages().size();
        fresh->SendAskForSessionLists(c.force);
        EXPECT_EQ(game->GetNetClient()->GetSentMessages().size() - before, c.sent ? 1u : 0u);
        Recorder late;
        fresh->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&late));
        EXPECT_EQ(late.Types(), c.toNewListener);
        // The recorder lives for one turn of the loop and has to be taken off before it is
        // destroyed.
        fresh->RemoveListener(Kiln::WeakPtr<Kiln::DataListener>(&late));
    }
}

TEST_F(LobbyDataTest, AnAccountAsksWithTheLastTimestampAndAReplyLoadsTheLists)
{
    Listen();
    lobby->ChangeOnlineAccount(account);
    // Listening to the idle lobby gave no event, so both come from the account change: first
    // ListUpdate for the cleared lists, then ListLoading for the request it sends.
    EXPECT_EQ(recorder.Types(), (std::vector<int>{LobbyEvent::ListUpdate, LobbyEvent::ListLoading}));
    ASSERT_EQ(SentIds(), (std::vector<std::string>{"TEV_LobbyGetListRequest"}));
    // The timestamp travels as text and starts at "0", while the day limit is a plain number.
    EXPECT_EQ(LastSentData()->GetValueAsString("timestamp"), Kiln::String("0"));
    EXPECT_EQ(LastSentData()->GetValueAsInt("finished_day_limit", 0), 7);
    EXPECT_TRUE(lobby->IsListLoading());

    // Another user's lists answer another question.
    recorder.seen_.clear();
    // The reply names user 5 and the account is 7, so it must neither fill the lists nor raise an
    // event. The reply after it has no _userID and is accepted.
    Dispatch<TEV::LobbyGetListResponse>(*lobby,
                                        R"({"_userID": 5, "session_list": {"open_sessions": [{"sessionID": 9}]}})");
    EXPECT_TRUE(recorder.seen_.empty());
    EXPECT_TRUE(lobby->GetOpenSessionsOrdered().empty());

    Dispatch<TEV::LobbyGetListResponse>(*lobby, kLists);
    EXPECT_EQ(recorder.Types(), (std::vector<int>{LobbyEvent::ListUpdate}));
    EXPECT_FALSE(lobby->IsListLoading());
    EXPECT_TRUE(lobby->IsListLoaded());
    // The text "1700" from the reply is kept as a number and goes back as text in the next
    // request.
    EXPECT_EQ(lobby->lastListTimestamp, 1700);
    // The player's own open session first; the one on the player's turn first.
    EXPECT_EQ(Ids(lobby->GetOpenSessionsOrdered()), "3 1 2");
    EXPECT_EQ(Ids(lobby->GetRunningSessionsOrdered()), "11 10");
    EXPECT_EQ(Describe(lobby->GetOpenSessionsOrdered()), "3:0 1:1 2:2");
    // The chat's groups are asked for after each list.
    EXPECT_EQ(SentIds().back(), "KILN_AskNewChatMessagesInfoMsg");

    // The lists are loaded now, so without force this would send nothing and there would be no new
    // timestamp to look at.
    lobby->SendAskForSessionLists(true);
    EXPECT_EQ(LastSentData()->GetValueAsString("timestamp"), Kiln::String("1700"));

    // Removing the account clears without asking; a null account clears and asks nothing.
    const size_t sent = SentIds().size();
    // The count is taken before both calls, so one comparison at the end covers the removal as
    // well as the null account.
    lobby->OnlineAccountRemoved(account);
    EXPECT_TRUE(lobby->GetRunningSessionsOrdered().empty());
    lobby->ChangeOnlineAccount(nullptr);
    EXPECT_EQ(SentIds().size(), sent);
    EXPECT_EQ(recorder.Types().back(), LobbyEvent::ListUpdate);
}

TEST_F(LobbyDataTest, AListRequestNobodyAnswersIsGivenUpAfterItsTime)
{
    // The time runs on what Update is given, not on a clock. 29 steps of 1000 ms make 29000 and
    // the request still waits; the 30th reaches 30000 and gives it up.
    lobby->listRequestTimeoutMs = 30000.0f;
    lobby->ChangeOnlineAccount(account);
    Listen();
    // Registering during the request delivered a ListLoading, which must not count among the
    // events of the wait.
    recorder.seen_.clear();
    for (int i = 0; i < 29; ++i)
        lobby->Update(1000.0f);
    EXPECT_TRUE(lobby->IsListLoading());
    EXPECT_TRUE(recorder.seen_.empty());
    lobby->Update(1000.0f);
    EXPECT_FALSE(lobby->IsListLoading());
    // Giving up is not loading: both flags are down, which is the idle state. The ListUpdate is
    // what tells listeners that the wait is over.
    EXPECT_FALSE(lobby->IsListLoaded());
    EXPECT_EQ(recorder.Types(), (std::vector<int>{LobbyEvent::ListUpdate}));
    // Idle again: the next call asks anew.
    lobby->SendAskForSessionLists(false);
    // This ask is not forced, so it goes out only because giving up left the lobby neither loading
    // nor loaded.
    EXPECT_TRUE(lobby->IsListLoading());
}

TEST_F(LobbyDataTest, ASessionListedTwiceKeepsOneRowTheLaterOne)
{
    lobby->ChangeOnlineAccount(account);
    Dispatch<TEV::LobbyGetListResponse>(*lobby, R"({"session_list": {"open_sessions": [
        {"sessionID": 4, "name": "first"}, {"sessionID": 5}, {"sessionID": 4, "name": "second"}]}})");
    // The three entries have the ids 4, 5 and 4. The lookup by id and the ordered list are
    // separate, so both have to drop the first 4, or the list would show a session that no lookup
    // can reach.
    ASSERT_EQ(lobby->GetOpenSessionsOrdered().size(), 2u);
    EXPECT_EQ(lobby->GetSession(4)->GetName(), Kiln::String("second"));
    // Compares objects and not ids: the one row for 4 must be the very session that GetSession
    // gives, the one named "second".
    int rows = 0;
    for (const Ptr<MultiplayerSession>& s : lobby->GetOpenSessionsOrdered())
        rows += s == lobby->GetSession(4) ? 1 : 0;
    EXPECT_EQ(rows, 1);
    // If a row of the earlier object were left behind, removing id 4 would not take it away and
    // the list would still show a 4.
    Dispatch<TEV::LobbyRemoveSessionUpdate>(*lobby, R"({"sessionID": 4})");
    EXPECT_EQ(Ids(lobby->GetOpenSessionsOrdered()), "5");

    // A new session whose description names another id is the update's session.
    Dispatch<TEV::LobbyNewSessionUpdate>(*lobby,
                                         R"({"sessionID": 9, "sess_type": 0, "sess_config": {"sessionID": 12}})");
    ASSERT_TRUE(lobby->GetSession(9));
    // The message says 9 and its sess_config says 12. The session must be stored under 9 and also
    // call itself 9, or the removal that follows would miss its row.
    EXPECT_EQ(lobby->GetSession(9)->GetSessionId(), 9);
    Dispatch<TEV::LobbyRemoveSessionUpdate>(*lobby, R"({"sessionID": 9})");
    EXPECT_EQ(lobby->GetOpenSessions().size(), 1u);
    EXPECT_EQ(Ids(lobby->GetOpenSessionsOrdered()), "5");
}

TEST_F(LobbyDataTest, AListenerSeesTheNewOrderWithTheOldPositions)
{
    Loaded();
    // A new open session of the player goes first; the listener sees it at -1.
    Dispatch<TEV::LobbyNewSessionUpdate>(
        *lobby,
        R"({"sessionID": 30, "sess_type": 0, "sess_config": {"sessionID": 30, "ownerID": 7, "users": [{"userID": 7}]}})");
    ASSERT_EQ(recorder.seen_.size(), 1u);
    EXPECT_EQ(recorder.seen_[0].type, LobbyEvent::SessionCreated);
    // The player's own sessions stand before the others, so 30 comes in behind 3. Sessions 1 and 2
    // already stand at index 2 and 3 but still say 1 and 2, so a listener can tell where each row
    // came from, and -1 marks the row that was not there before.
    EXPECT_EQ(recorder.seen_[0].open, "3:0 30:-1 1:1 2:2");
    EXPECT_EQ(Describe(lobby->GetOpenSessionsOrdered()), "3:0 30:1 1:2 2:3");

    // The player's session starts: it moves to the running list at -1, then takes its index.
    recorder.seen_.clear();
    // Status 1 starts the game. The player is in session 3, so it changes lists; a started session
    // without the player is removed instead.
    Dispatch<TEV::LobbyStatusUpdate>(*lobby, R"({"sessionID": 3, "status": 1})");
    ASSERT_EQ(recorder.seen_.size(), 1u);
    EXPECT_EQ(recorder.seen_[0].type, LobbyEvent::SessionUpdateStatus);
    // Only the position is looked for, because where the session is sorted in among 11 and 10 does
    // not matter here.
    EXPECT_NE(recorder.seen_[0].running.find("3:-1"), std::string::npos) << recorder.seen_[0].running;
    EXPECT_EQ(lobby->GetSession(3)->type, MultiplayerSession::Running);
    EXPECT_GE(lobby->GetSession(3)->listPosition, 0);
    EXPECT_EQ(lobby->GetOpenSessions().count(3), 0u);
}

// The three ways out must behave alike: during the event the row is gone but the rows behind it
// keep their old number. With "3:0 1:1 2:2", losing 1 is told as "3:0 2:2", where the gap at 1
// shows the removed place, and becomes "3:0 2:1" afterwards.
TEST_F(LobbyDataTest, ASessionThatLeavesLeavesTheOthersAtTheirOldPositionsWhileTold)
{
    struct Row {
        const char* name;
        void (*leave)(LobbyData&);
        std::string whileTold;
        std::string after;
        bool running;
    };
    const Row rows[] = {
        {"removed by the server",
         [](LobbyData& l) { Dispatch<TEV::LobbyRemoveSessionUpdate>(l, R"({"sessionID": 1})"); }, "3:0 2:2", "3:0 2:1",
         false},
        {"cancelled here", [](LobbyData& l) { l.SendCancelSession(1); }, "3:0 2:2", "3:0 2:1", false},
        {"dropped here", [](LobbyData& l) { l.SendDropSession(11); }, "10:1", "10:0", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The recorder is taken off before Loaded registers it again, so it is never registered
        // twice and one event is not seen as two.
        lobby->RemoveListener(Kiln::WeakPtr<Kiln::DataListener>(&recorder));
        recorder.seen_.clear();
        Loaded();
        recorder.seen_.clear();
        // A reference to the lobby's own list, so the last check of the row reads the list as it
        // is after the session has left.
        const LobbyData::SessionList& list =
            row.running ? lobby->GetRunningSessionsOrdered() : lobby->GetOpenSessionsOrdered();
        ASSERT_EQ(Describe(list), row.running ? "11:0 10:1" : "3:0 1:1 2:2");
        row.leave(*lobby);
        ASSERT_EQ(recorder.seen_.size(), 1u);
        EXPECT_EQ(row.running ? recorder.seen_[0].running : recorder.seen_[0].open, row.whileTold);
        EXPECT_EQ(Describe(list), row.after);
    }
}

// Each row starts from the same five sessions, sends one message, and names the exact events and
// the state left behind. An empty event list is a result too: a status equal to the current one, a
// chat update and an unknown session must tell listeners nothing.
TEST_F(LobbyDataTest, EachUpdateChangesItsSessionAndRaisesItsEvent)
{
    // Which sessions the rows use matters. Session 1 has only user 20, so status 1 removes it, as
    // a game the player is not in. Session 10 has 7 and 20 and is already in state 1. Id 404 is in
    // no list, so the total stays 3 open plus 2 running.
    const struct {
        const char* name;
        std::function<void(LobbyData&)> send;
        std::vector<int> events;
        std::function<void(LobbyData&)> check;
    } rows[] = {
        {"settings",
         [](LobbyData& l) { Dispatch<TEV::LobbySettingsUpdate>(l, R"({"sessionID": 1, "settings": {"speed": 2}})"); },
         {LobbyEvent::SessionUpdateSettings},
         [](LobbyData& l) { EXPECT_EQ(l.GetSession(1)->GetSettings()->GetValueAsInt("speed", 0), 2); }},
        {"status to the same state",
         [](LobbyData& l) { Dispatch<TEV::LobbyStatusUpdate>(l, R"({"sessionID": 10, "status": 1})"); },
         {},
         [](LobbyData& l) { EXPECT_EQ(l.GetSession(10)->type, MultiplayerSession::Running); }},
        {"status 3 removes",
         [](LobbyData& l) { Dispatch<TEV::LobbyStatusUpdate>(l, R"({"sessionID": 10, "status": 3})"); },
         {LobbyEvent::SessionCanceled},
         [](LobbyData& l) { EXPECT_FALSE(l.GetSession(10)); }},
        {"status 4 removes",
         [](LobbyData& l) { Dispatch<TEV::LobbyStatusUpdate>(l, R"({"sessionID": 1, "status": 4})"); },
         {LobbyEvent::SessionCanceled},
         [](LobbyData& l) { EXPECT_FALSE(l.GetSession(1)); }},
        {"status 1 without the player",
         [](LobbyData& l) { Dispatch<TEV::LobbyStatusUpdate>(l, R"({"sessionID": 1, "status": 1})"); },
         {LobbyEvent::SessionCanceled},
         [](LobbyData& l) { EXPECT_FALSE(l.GetSession(1)); }},
        {"status 0 reopens",
         [](LobbyData& l) { Dispatch<TEV::LobbyStatusUpdate>(l, R"({"sessionID": 10, "status": 0})"); },
         {LobbyEvent::SessionUpdateStatus},
         [](LobbyData& l) {
             // Going back to status 0 must move the session between the two maps, so both are
             // checked: a session added to one and not taken from the other would show twice.
             EXPECT_EQ(l.GetOpenSessions().count(10), 1u);
             EXPECT_EQ(l.GetRunningSessions().count(10), 0u);
             EXPECT_EQ(l.GetSession(10)->GetState(), 0);
         }},
        {"status 2 stays",
         [](LobbyData& l) { Dispatch<TEV::LobbyStatusUpdate>(l, R"({"sessionID": 11, "status": 2})"); },
         {LobbyEvent::SessionUpdateStatus},
         [](LobbyData& l) {
             // Status 2 changes the stored state but not the list, so an event comes without a
             // move.
             EXPECT_EQ(l.GetRunningSessions().count(11), 1u);
             EXPECT_EQ(l.GetSession(11)->GetState(), 2);
         }},
        {"start turn",
         [](LobbyData& l) {
             // The three arrays belong together by index: user 20 gets timeout 60 and reserve 100,
             // user 99 gets 5 and 7. The times come as text and are stored as numbers.
             Dispatch<TEV::LobbyStartTurnUpdate>(
                 l, R"({"sessionID": 10, "users": [20, 99], "timeouts": ["60", "5"], "reserves": ["100", "7"]})");
         },
         {LobbyEvent::SessionUpdateTurn},
         [](LobbyData& l) {
             auto s = l.GetSession(10);
             EXPECT_TRUE(s->GetOnlineUserByID(20)->onTurn);
             EXPECT_EQ(s->GetOnlineUserByID(20)->GetTimeoutIn(), 60);
             // User 99 is not in session 10 and has no user object to mark, yet the id is kept in
             // the set.
             EXPECT_EQ(s->usersOnTurn, (std::set<int32_t>{20, 99}));
         }},
        {"end turn",
         [](LobbyData& l) { Dispatch<TEV::LobbyEndTurnUpdate>(l, R"({"sessionID": 11, "users": [7]})"); },
         {LobbyEvent::SessionUpdateTurn},
         [](LobbyData& l) {
             // A turn is recorded twice, as a flag on the user and as an id in the session's set,
             // and ending it has to clear both.
             EXPECT_FALSE(l.GetSession(11)->GetOnlineUserByID(7)->onTurn);
             EXPECT_TRUE(l.GetSession(11)->usersOnTurn.empty());
         }},
        {"remove",
         [](LobbyData& l) { Dispatch<TEV::LobbyRemoveSessionUpdate>(l, R"({"sessionID": 2})"); },
         {LobbyEvent::SessionCanceled},
         [](LobbyData& l) { EXPECT_FALSE(l.GetSession(2)); }},
        {"decision",
         [](LobbyData& l) { Dispatch<TEV::LobbyDecisionUpdate>(l, R"({"sessionID": 10, "decision_time": "900"})"); },
         {LobbyEvent::SessionUpdateUserDecision},
         [](LobbyData& l) {
             // The time comes as the text "900". The flag is checked apart from the number, as it
             // is a field of its own that must be raised with it.
             EXPECT_TRUE(l.GetSession(10)->hasDecisionTime);
             EXPECT_EQ(l.GetSession(10)->decisionTime, 900);
         }},
        {"owner",
         [](LobbyData& l) { Dispatch<TEV::LobbyChangeOwner>(l, R"({"sessionID": 1, "oID": 33})"); },
         {LobbyEvent::SessionUpdateUserOwnerChange},
         [](LobbyData& l) { EXPECT_EQ(l.GetSession(1)->ownerId, 33); }},
        {"chat",
         [](LobbyData& l) { Dispatch<TEV::LobbyChatUpdate>(l, R"({"sessionID": 1, "timestamp": "77"})"); },
         {},
         [](LobbyData& l) {
             // No event is raised for a chat update, but the session still takes the timestamp 77
             // and keeps the message.
             EXPECT_EQ(l.GetSession(1)->updatedAt, 77);
             EXPECT_EQ(l.GetSession(1)->GetLobbyMsgs().size(), 1u);
         }},
        {"unknown session",
         [](LobbyData& l) { Dispatch<TEV::LobbyStatusUpdate>(l, R"({"sessionID": 404, "status": 3})"); },
         {},
         [](LobbyData& l) { EXPECT_EQ(l.GetOpenSessions().size() + l.GetRunningSessions().size(), 5u); }},
        {"join",
         [](LobbyData& l) {
             Dispatch<TEV::LobbyUserJoinUpdate>(
                 l, R"({"sessionID": 1, "userID": 40, "lobby_user": {"userID": 40, "login": "dan"}})");
         },
         {LobbyEvent::SessionUpdateUserJoin},
         [](LobbyData& l) { EXPECT_TRUE(l.GetSession(1)->HasOnlineUser(40)); }},
        {"left",
         [](LobbyData& l) { Dispatch<TEV::LobbyUserLeftUpdate>(l, R"({"sessionID": 1, "userID": 20})"); },
         {LobbyEvent::SessionUpdateUserLeft},
         [](LobbyData& l) { EXPECT_FALSE(l.GetSession(1)->HasOnlineUser(20)); }},
        {"left, user not in the session",
         [](LobbyData& l) { Dispatch<TEV::LobbyUserLeftUpdate>(l, R"({"sessionID": 1, "userID": 55})"); },
         {LobbyEvent::SessionUpdateUserLeft},
         [](LobbyData& l) { EXPECT_TRUE(l.GetSession(1)->HasOnlineUser(20)); }},
        {"add reservation",
         [](LobbyData& l) {
             // Slot -1 reserves a place without choosing a slot, and the reservation is then found
             // by user id.
             Dispatch<TEV::LobbyUserAddReservationUpdate>(
                 l, R"({"sessionID": 1, "userID": 41, "slotID": -1, "succeeded": true})");
         },
         {LobbyEvent::SessionUpdateUserSlotChange},
         [](LobbyData& l) { EXPECT_TRUE(l.GetSession(1)->GetReservation(41)); }},
        {"add reservation that failed",
         [](LobbyData& l) {
             // A failed reservation still raises the slot event, but stores nothing for user 41.
             Dispatch<TEV::LobbyUserAddReservationUpdate>(l, R"({"sessionID": 1, "userID": 41, "succeeded": false})");
         },
         {LobbyEvent::SessionUpdateUserSlotChange},
         [](LobbyData& l) { EXPECT_FALSE(l.GetSession(1)->GetReservation(41)); }},
        {"left game, another user",
         [](LobbyData& l) { Dispatch<TEV::LobbyUserLeftGameUpdate>(l, R"({"sessionID": 10, "userID": 20})"); },
         {LobbyEvent::SessionUpdateUserGameLeft},
         [](LobbyData& l) {
             // Another user who leaves the game stays listed in the session and is only marked.
             // When the leaver is the player, the whole session is removed.
             EXPECT_TRUE(l.GetSession(10)->GetOnlineUserByID(20)->leftGame);
             EXPECT_EQ(l.GetSession(10)->leftUsers.count(20), 1u);
         }},
        {"left game, user not in the session",
         [](LobbyData& l) { Dispatch<TEV::LobbyUserLeftGameUpdate>(l, R"({"sessionID": 10, "userID": 66})"); },
         {LobbyEvent::SessionUpdateUserGameLeft},
         [](LobbyData& l) { EXPECT_EQ(l.GetSession(10)->leftUsers.count(66), 1u); }},
        {"left game, the player",
         [](LobbyData& l) { Dispatch<TEV::LobbyUserLeftGameUpdate>(l, R"({"sessionID": 10, "userID": 7})"); },
         {LobbyEvent::SessionCanceled},
         [](LobbyData& l) { EXPECT_FALSE(l.GetSession(10)); }},
        {"expired",
         [](LobbyData& l) { Dispatch<TEV::LobbySessionExpiredUpdate>(l, R"({"sessionID": 10, "userID": 7})"); },
         {LobbyEvent::SessionUpdateUserExpired},
         [](LobbyData& l) { EXPECT_TRUE(l.GetSession(10)); }},
        {"user status",
         [](LobbyData& l) {
             // User 20 is in sessions 1 and 10. The one message raises one event, and the change
             // must show through both sessions: state 2 is read as IN_GAME through the first, and
             // the session id through the second.
             Dispatch<TEV::LobbyUserStatusUpdate>(
                 l, R"({"userID": 20, "state": 2, "gameID": 1, "online_session_id": 10})");
         },
         {LobbyEvent::UserUpdateStatus},
         [](LobbyData& l) {
             EXPECT_EQ(l.GetSession(1)->GetOnlineUserByID(20)->account->onlineState, Kiln::KilnOnlineState::IN_GAME);
             EXPECT_EQ(l.GetSession(10)->GetOnlineUserByID(20)->account->sessionId, 10);
         }},
        {"login of a user in no session",
         [](LobbyData& l) { Dispatch<TEV::LobbyUserLoginUpdate>(l, R"({"userID": 500, "login": "x"})"); },
         {LobbyEvent::UserUpdateLogin},
         [](LobbyData&) {}},
        {"numbers",
         [](LobbyData& l) { Dispatch<TEV::LobbyNumbersUpdate>(l, R"({"users_online": 12, "running_sessions": 4})"); },
         {LobbyEvent::LobbyNumbersUpdate},
         [](LobbyData& l) {
             // These counts are the server's figures for the whole lobby and are stored as sent: 4
             // running sessions here, though the lists hold 2.
             EXPECT_EQ(l.usersOnline, 12);
             EXPECT_EQ(l.runningSessionsCount, 4);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Taking the recorder off and loading again undoes what the row before changed, so the
        // rows do not depend on their order.
        lobby->RemoveListener(Kiln::WeakPtr<Kiln::DataListener>(&recorder));
        recorder.seen_.clear();
        Loaded();
        row.send(*lobby);
        // The whole sequence is compared, so an extra or repeated event fails the row as surely as
        // a missing one.
        EXPECT_EQ(recorder.Types(), row.events);
        row.check(*lobby);
        // Positions are renumbered once listeners have been told.
        for (const auto* list : {&lobby->GetOpenSessionsOrdered(), &lobby->GetRunningSessionsOrdered()})
            for (size_t i = 0; i < list->size(); ++i)
                EXPECT_EQ((*list)[i]->listPosition, int(i)) << Describe(*list);
    }
}

TEST_F(LobbyDataTest, AStatusChangeSortsWithTheOldStateThenStoresTheNewOne)
{
    Loaded();
    int stateWhileTold = -1;
    // Reads the state from inside the event, which is what a listener would get. It starts at -1,
    // so an event that never comes cannot pass for one that shows state 6 or the old state 1.
    recorder.onEvent = [&] { stateWhileTold = lobby->GetSession(11)->GetState(); };
    Dispatch<TEV::LobbyStatusUpdate>(*lobby, R"({"sessionID": 11, "status": 6})");
    EXPECT_EQ(stateWhileTold, 6) << "the event comes after the state is stored";
    EXPECT_TRUE(lobby->GetSession(11)->IsInLockedState());
}

// A join to a live session raises a second event on top of the usual one. Its type number is 20,
// the same as the login event's, so code that reads only the type cannot tell them apart and must
// ask for the class.
TEST_F(LobbyDataTest, ALiveJoinRaisesTheJoinThenAType20OfItsOwnClass)
{
    Loaded();
    Dispatch<TEV::LobbyNewSessionUpdate>(
        *lobby,
        R"({"sessionID": 50, "sess_type": 0, "sess_config": {"sessionID": 50, "is_live": true, "ownerID": 20, "users": [{"userID": 20}]}})");
    // Creating session 50 raised its own event, which must not count among the two of the join.
    recorder.seen_.clear();
    Dispatch<TEV::LobbyUserJoinUpdate>(
        *lobby, R"({"sessionID": 50, "userID": 41, "lobby_user": {"userID": 41, "login": "eve"}})");
    ASSERT_EQ(recorder.seen_.size(), 2u);
    EXPECT_EQ(recorder.seen_[0].type, LobbyEvent::SessionUpdateUserJoin);
    EXPECT_EQ(recorder.seen_[1].cls, "LobbyLiveSessionJoinEvent");
    EXPECT_EQ(recorder.seen_[1].type, 20);
    EXPECT_EQ(recorder.seen_[1].session, 50);

    Dispatch<TEV::LobbyUserLoginUpdate>(*lobby, R"({"userID": 41, "login": "evelyn"})");
    EXPECT_EQ(recorder.seen_.back().cls, "LobbyUserEvent");
    EXPECT_EQ(recorder.seen_.back().type, 20);
    // A login update reaches the user inside the session, so the name given at the join, "eve", is
    // replaced there.
    EXPECT_EQ(lobby->GetSession(50)->GetOnlineUserByID(41)->GetLogin(), Kiln::String("evelyn"));
}

TEST_F(LobbyDataTest, ATurnWithShortTimeListsGivesTheMissingUsersZero)
{
    Loaded();
    // Two users come with one timeout and no reserves at all. User 7 takes the 90 at index 0, and
    // user 20 has no entry at index 1. The missing values become 0, and user 20 must still be on
    // turn.
    Dispatch<TEV::LobbyStartTurnUpdate>(*lobby, R"({"sessionID": 10, "users": [7, 20], "timeouts": ["90"]})");
    auto session = lobby->GetSession(10);
    EXPECT_EQ(session->GetOnlineUserByID(7)->GetTimeoutIn(), 90);
    EXPECT_EQ(session->GetOnlineUserByID(7)->GetTimeReserve(), 0);
    EXPECT_TRUE(session->GetOnlineUserByID(20)->onTurn);
    EXPECT_EQ(session->GetOnlineUserByID(20)->GetTimeoutIn(), 0);
    EXPECT_EQ(session->usersOnTurn, (std::set<int32_t>{7, 20}));
}

TEST_F(LobbyDataTest, ReservationUpdatesThatFailChangeNoSlotButStillReorder)
{
    Loaded();
    Dispatch<TEV::LobbyUserMoveReservationUpdate>(
        *lobby, R"({"sessionID": 1, "userID": 20, "slotID": 2, "_succeeded": false})");
    EXPECT_EQ(recorder.Types(), (std::vector<int>{LobbyEvent::SessionUpdateUserSlotChange}));
    // User 20 had no slot before, and -1 says so. Had the failed move been applied, this would be
    // 2.
    EXPECT_EQ(lobby->GetSession(1)->GetSlotIdForUser(20), -1);
    Dispatch<TEV::LobbyUserRemoveReservationUpdate>(*lobby, R"({"sessionID": 1, "userID": 20, "succeeded": false})");
    EXPECT_EQ(recorder.Types().size(), 2u);
}

TEST_F(LobbyDataTest, CancelAndDropChangeTheListsBeforeTheRequestLeaves)
{
    Loaded();
    // Starts at a number the real count does not reach here, so a hook that never ran would show.
    size_t sentWhileTold = 99;
    bool goneWhileTold = false;
    recorder.onEvent = [&] {
        sentWhileTold = game->GetNetClient()->GetSentMessages().size();
        goneWhileTold = !lobby->GetSession(1) || !lobby->GetSession(11);
    };
    const size_t before = game->GetNetClient()->GetSentMessages().size();
    lobby->SendCancelSession(1);
    // During the event the count is still the old one: the session has left the list, listeners
    // know, and only then is the request sent. Listeners therefore do not wait for the server's
    // answer.
    EXPECT_EQ(sentWhileTold, before);
    EXPECT_TRUE(goneWhileTold);
    EXPECT_EQ(Ids(lobby->GetOpenSessionsOrdered()), "3 2");
    EXPECT_EQ(SentIds().back(), "TEV_LobbyCancelSessionRequest");

    lobby->SendDropSession(11);
    // The one extra message is the cancel request from before. The drop request is not out yet
    // when its event is raised.
    EXPECT_EQ(sentWhileTold, before + 1);
    EXPECT_EQ(Describe(lobby->GetRunningSessionsOrdered()), "10:0");
    EXPECT_EQ(SentIds().back(), "TEV_LobbyDropSessionRequest");
    EXPECT_EQ(recorder.seen_.back().session, 11);

    // An id the provider does not hold is still sent; its event carries no session.
    lobby->SendCancelSession(404);
    EXPECT_EQ(recorder.seen_.back().type, LobbyEvent::SessionCanceled);
    EXPECT_EQ(recorder.seen_.back().session, -1);
    // Three requests in all: cancel 1, drop 11 and cancel 404.
    EXPECT_EQ(SentIds().size(), before + 3);
}

TEST_F(LobbyDataTest, LoadingALockedOrUnknownSessionSendsNothingUnlessDebugging)
{
    Loaded();
    // Status 6 puts session 11 into the locked state, which is what blocks loading it. It stays in
    // the running list, so the refusal is not for want of a session.
    Dispatch<TEV::LobbyStatusUpdate>(*lobby, R"({"sessionID": 11, "status": 6})");
    const size_t before = SentIds().size();
    EXPECT_FALSE(lobby->SendLoadSession(11));
    EXPECT_FALSE(lobby->SendLoadSession(404));
    EXPECT_EQ(SentIds().size(), before);
    EXPECT_TRUE(lobby->SendLoadSession(10));
    EXPECT_EQ(SentIds().size(), before + 1);
    EXPECT_EQ(SentIds().back(), "KILN_LoadSessionMsg");
    // With the debug console showing, the same locked session loads and its request goes out.
    game->debugConsoleVisible = true;
    EXPECT_TRUE(lobby->SendLoadSession(11));
    EXPECT_EQ(SentIds().size(), before + 2);
    game->debugConsoleVisible = false;
}

TEST_F(LobbyDataTest, SettingsUpdatesNeedJsonAndMakeTheMappingWhenThereIsNone)
{
    Loaded();
    const size_t before = SentIds().size();
    // The value comes as text and must parse as JSON. If it does not, nothing is stored and
    // nothing is sent, so the session here and the server keep agreeing.
    lobby->UpdateSessionSettings(1, Kiln::String("speed"), Kiln::String("{not json"));
    EXPECT_EQ(SentIds().size(), before);
    // Session 1 may have no settings at all, so the pointer is tested before the key.
    EXPECT_FALSE(lobby->GetSession(1)->GetSettings() && lobby->GetSession(1)->GetSettings()->HasKey("speed"));

    lobby->UpdateSessionSettings(404, Kiln::String("speed"), Kiln::String("3"));
    EXPECT_EQ(SentIds().size(), before);

    // Without a mapping to write into, the update has to make one first and then store the key and
    // send the request.
    lobby->GetSession(1)->SetSettings(nullptr);
    lobby->UpdateSessionSettings(1, Kiln::String("speed"), Kiln::String("{\"v\": 3}"));
    ASSERT_TRUE(lobby->GetSession(1)->GetSettings());
    // The parsed tree is stored, not the text: the value is a mapping with v in it, as it would be
    // if it had come from the server.
    EXPECT_TRUE((*lobby->GetSession(1)->GetSettings())["speed"].IsMap());
    EXPECT_EQ(SentIds().back(), "TEV_LobbyUpdateSessionSettingRequest");
}

TEST_F(LobbyDataTest, ACreateRequestCarriesNamedSlotsAndReservationsInTheirForms)
{
    Ptr<MultiplayerSession> session = new MultiplayerSession(0, "ours");
    // Three slots are made and the middle one gets no name, so the request carries two entries.
    // Each slot has its own id, because the position in the shortened list no longer tells which
    // slot it was.
    session->slots.resize(3);
    session->slots[0].name = "red";
    session->slots[0].id = 0;
    session->slots[2].name = "blue";
    session->slots[2].id = 2;
    session->AddReservation(9, Kiln::String("x"), -1);
    session->AddReservation(4, Kiln::String("y"), 2);
    TEV::LobbyCreateSessionRequest request;
    LobbyData::InitializeCreateSessionMsg(&request, session.Get());
    ASSERT_TRUE(request.slots);
    EXPECT_EQ(request.slots->GetNodes().size(), 2u);
    ASSERT_TRUE(request.reservations);
    ASSERT_EQ(request.reservations->GetNodes().size(), 2u);
    // A reservation with a slot is sent as a mapping with its slotID, one without a slot as the
    // bare user id. User 4 comes out ahead of user 9 though it was added later, so the order of
    // adding is not kept.
    EXPECT_TRUE((*request.reservations)[0].IsMap());
    EXPECT_EQ((*request.reservations)[0].GetValueAsInt("slotID", 0), 2);
    EXPECT_EQ((*request.reservations)[1].AsInt(), 9);
    EXPECT_FALSE(request.invites);

    session->slots.clear();
    TEV::LobbyCreateSessionRequest bare;
    LobbyData::InitializeCreateSessionMsg(&bare, session.Get());
    // With no slots the field stays null and is not an empty list, just as the invites above.
    EXPECT_FALSE(bare.slots);
}

TEST_F(LobbyDataTest, AFinishedGameMovesToTheFrontOfTheFinishedList)
{
    Loaded();
    // The argument is the id of a session to leave out. -1 matches none, so session 11 counts;
    // leaving out 11 gives 0, since it is the player's turn in no other.
    EXPECT_EQ(lobby->GetMyTurnsCount(-1), 1);
    EXPECT_EQ(lobby->GetMyTurnsCount(11), 0);
    EXPECT_EQ(lobby->GetMyOpenSessionsCount(), 1);
    lobby->FinishRunningSession(11);
    EXPECT_EQ(recorder.Types(), (std::vector<int>{LobbyEvent::SessionUpdateStatus}));
    EXPECT_EQ(Ids(lobby->GetRunningSessionsOrdered()), "10");
    EXPECT_EQ(Ids(lobby->GetFinishedSessionsOrdered()), "11");
    // A finished session no longer counts as a turn to play, though nobody ended the turn in it.
    EXPECT_EQ(lobby->GetMyTurnsCount(-1), 0);
    lobby->FinishRunningSession(404);
    EXPECT_EQ(recorder.Types().size(), 1u);
}

TEST_F(LobbyDataTest, AGameFinishedHereStaysInTheRunningListUntilItIsRemoved)
{
    // The first argument is true here and false in the fixture. With true a finished session stays
    // in the running list and is also put in the finished one; with false it moves. This lobby is
    // not added to the game, so its messages are dispatched to it directly.
    Ptr<LobbyData> shown = new LobbyData(true, true, nullptr);
    shown->ChangeOnlineAccount(account);
    Dispatch<TEV::LobbyGetListResponse>(*shown, kLists);
    shown->FinishRunningSession(11);
    EXPECT_EQ(Ids(shown->GetFinishedSessionsOrdered()), "11");
    EXPECT_NE(Ids(shown->GetRunningSessionsOrdered()).find("11"), std::string::npos);
    // The session stands in two lists now, and one removal has to clear it from both.
    Dispatch<TEV::LobbyRemoveSessionUpdate>(*shown, R"({"sessionID": 11})");
    EXPECT_FALSE(shown->GetSession(11)) << "no list shows it, so no lookup finds it";
    EXPECT_EQ(Ids(shown->GetRunningSessionsOrdered()), "10");
    EXPECT_TRUE(shown->GetFinishedSessionsOrdered().empty());
}

TEST_F(LobbyDataTest, ChatGroupsReachTheSessionsAndUnreadCountsRaiseTheirEvent)
{
    Loaded();
    // Only the chat data is fed and nothing is dispatched to the lobby, so the lobby has to hear
    // of the group from the chat. The check after it compares pointers: the session holds the
    // chat's own group object.
    Ptr<TEV::ChatGroup> group = TEV::test::FeedSessionGroup(*chat, 10, 50, 3);
    EXPECT_EQ(lobby->GetSession(10)->chatGroup, group);
    EXPECT_FALSE(lobby->GetSession(1)->HasValidChatGroup());
    EXPECT_EQ(recorder.Types(), (std::vector<int>{LobbyEvent::SessionChatUnseenUpdate}));

    // A page of two unseen lines for session 1's group, unknown so far.
    TEV::NetChatMessage line;
    line.messageID = 1;
    // A copy with another message id, so the page holds two separate lines and the unseen count
    // comes to 2.
    TEV::NetChatMessage next = line;
    next.messageID = 2;
    TEV::test::FeedSessionPage(*chat, 1, 51, {line, next});
    EXPECT_TRUE(lobby->GetSession(1)->HasValidChatGroup());
    EXPECT_EQ(lobby->GetSession(1)->GetUnseenChatCount(), 2);
    EXPECT_EQ(recorder.seen_.back().session, 1);
}

TEST_F(LobbyDataTest, TheRunningGameHearsOfJoinsAndStatusesAndTheReplacedPlayer)
{
    Loaded();
    TEV::EventSession* session = game->StartEventSession();
    // The lobby passes joins and statuses on to the running game by session id, so this has to be
    // the id of a session in the lobby's lists.
    session->SetSessionId(10);
    Ptr<TEV::Player> seated = new TEV::Player(session);
    seated->userID = 20;
    seated->SetID(Kiln::PlayerID(1));
    Ptr<TEV::Player> free = new TEV::Player(session);
    free->SetID(Kiln::PlayerID(2));
    ASSERT_TRUE(session->AddPlayer(seated.Get()));
    ASSERT_TRUE(session->AddPlayer(free.Get()));
    session->multiplayer = true;

    Dispatch<TEV::LobbyUserJoinUpdate>(
        *lobby, R"({"sessionID": 10, "userID": 42, "lobby_user": {"userID": 42, "login": "fay", "avatar": "a3"}})");
    // Player 1 already belongs to user 20, so user 42 takes the seat without a user, and the name
    // and avatar are filled from lobby_user.
    EXPECT_EQ(free->userID, 42u);
    EXPECT_EQ(free->name, Kiln::String("fay"));
    EXPECT_EQ(free->avatar, Kiln::String("a3"));

    Dispatch<TEV::LobbyUserStatusUpdate>(*lobby, R"({"userID": 20, "state": 0})");
    EXPECT_EQ(seated->onlineState, Kiln::KilnOnlineState::IN_LOBBY);

    // The player's own seat going to the computer is the lobby's to tell.
    session->SetThisPlayer(seated.Get());
    Ptr<Kiln::EventPlayerReplacedByAI> replaced = new Kiln::EventPlayerReplacedByAI;
    replaced->gameSessionId = 10;
    replaced->userID = 20;
    session->ProcessUserReplacedWithAI(replaced.Get());
    EXPECT_TRUE(lobby->userReplacedByAI);

    // The session's answer ends the wait for it.
    lobby->waitingForSession = true;
    Ptr<Kiln::ConfigMapping> answer = new Kiln::ConfigMapping;
    game->OnSessionResponse(answer.Get());
    EXPECT_FALSE(lobby->waitingForSession);
}
