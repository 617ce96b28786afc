// The application object's handling of the game server's load answers: a reload of the
// running session, a full load into a new one, moves of ours that the server's history
// conflicts with, refusals and answers nobody asked for.
#include "TEVEventTestSupport.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVEventSaver.h"
#include "TEV/TEVFriendScene.h"
#include "TEV/TEVOnlineSessionDescription.h"
#include "TEV/TEVProfile.h"
#include "TEV/message/TEVNetMessages.h"
#include "TEV/TEVReconnectScene.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnEngineEvents.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnNetMessagesDataProvider.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TEV::test::ModelSession;
using TEV::test::Move;
using TEV::test::Seat;

// The client as it is once the transport has logged in; what it sends stays queued.
class LoopbackClient : public Kiln::NetClient {
public:
    using Kiln::NetClient::NetClient;
    // Connected without a server: the state stays inactive, so nothing is polled and what is
    // sent waits in the sent list.
    void SetConnected(bool on) { connected = on; }
    // The override answers from the flag alone, so a test can choose between the paths for a
    // connected and an unconnected client while the transport beneath never opens anything.
    bool IsConnected() const override { return connected; }
    bool connected = false;
};

// The server's copies of the moves come straight back into the queue.
class LoopbackEventManager : public Kiln::SinglePlayerEventManager {
public:
    // A move that comes from the network goes through the same ProcessEvent as a local one, so a
    // test needs no server echo to see it applied by the session's frames.
    void ProcessEventFromNetwork(Kiln::BaseEvent* event) override { ProcessEvent(event); }
};

// An online session installs its manager when the description has been taken.
class OnlineModelSession : public ModelSession {
public:
    // The manager is installed here as well as in CreateEventManager, so a session has a loopback
    // manager from the start and still has one after the loading code asks for a new one.
    explicit OnlineModelSession(int seats) : ModelSession(seats) { SetEventManager(new LoopbackEventManager); }
    void CreateEventManager() override { SetEventManager(new LoopbackEventManager); }
};

// The game under test with its outward hooks turned into records: counters and lists that the
// tests compare after a few frames. The hooks do nothing but record, so an expectation on them
// tells how often and with what id the game called out.
class OnlineGame : public TEV::test::TestGame {
public:
    OnlineGame()
    {
        // The loopback client has to be in place before the listener is registered, because
        // DeliverPuppetMaster reaches the game through the listeners of the client that
        // GetNetClient returns.
        netClient = new LoopbackClient(this);
        RegisterNetMsgListener(TEV::PuppetMasterMsg::CLASS_NAME, this, Kiln::NetMessages::PRIORITY_NORMAL);
        profiles = new TEV::Profiles;
        profiles->SetActiveProfileInMemory(new TEV::Profile(Kiln::String("pilot")));
        // A push is refused for a profile without an online account, so the default profile gets
        // one; the push test takes it away again for its refusal case.
        profiles->GetActiveProfile()->onlineAccount = new Kiln::OnlineAccount(100);
    }
    // The static cast holds because the constructor installs a LoopbackClient and no test replaces
    // it.
    LoopbackClient* Loopback() const { return static_cast<LoopbackClient*>(GetNetClient()); }
    Ptr<TEV::EventSession> CreateOnlineSession(const TEV::OnlineSessionDescription& description) override
    {
        // The id is noted but not given to the session made here. The full-load test still expects
        // the loaded session to carry it, so the caller has to set it after this returns.
        made.push_back(description.sessionId);
        Ptr<ModelSession> session = new OnlineModelSession(seatsInNewSessions);
        return Ptr<TEV::EventSession>(session.Get());
    }
    void OnSessionLoadError(int id, const Kiln::String& error) override
    {
        // Id and text are joined into one string so that a single comparison checks both, as in
        // "42:session_closed".
        errors.push_back(std::to_string(id) + ":" + error.c_str());
    }
    void OnSessionLoadingStarted() override { ++loadsStarted; }
    void SessionIsLoadingByPush(int32_t id) override { pushLoads.push_back(id); }
    void SetThisPlayerPuppetMaster() override { ++puppetMasterHooks; }
    void SessionLoadingByPushCanceled() override { ++pushesCanceled; }
    void CreateAndShowLiveStartedPopup(const Kiln::String& name, int id) override
    {
        liveNotices.push_back(std::string(name.c_str()) + ":" + std::to_string(id));
    }

    std::vector<int> made;
    std::vector<int> pushLoads;
    int puppetMasterHooks = 0;
    int pushesCanceled = 0;
    // Read at the moment a session is created, so a test must change it before the update that
    // handles the load data. With 0 the new session has no player of its own, which sends the
    // puppet-master flag to the game's hook instead.
    int seatsInNewSessions = 2;
    std::vector<std::string> liveNotices;
    std::vector<std::string> errors;
    int loadsStarted = 0;
};

// A load answer for the session: its stamp and the moves with session event ids 0 on,
// each sent by the seat given.
Ptr<Kiln::ConfigMapping> Answer(int sessionId, int64_t stamp, const std::vector<int>& senders)
{
    Ptr<Kiln::ConfigMapping> data = new Kiln::ConfigMapping;
    data->Set("seed", 7);
    data->Set("sessionID", sessionId);
    // A stamp of 0 leaves the key out altogether; that is how the case without a load time stamp
    // is made.
    if (stamp)
        data->Set("loadTimeStamp", (long long)stamp);
    auto* events = new Kiln::ConfigSequence;
    // The index serves as both the session event id and the value of the move. A test can
    // therefore read ids from the applied values: senders {1, 1, 0} give moves 0, 1 and 2, the
    // last one sent from seat 0.
    for (size_t i = 0; i < senders.size(); ++i) {
        Ptr<TEV::test::TestMoveEvent> move = Move(int(i));
        // The sender decides whether a reload conflicts with a move of ours that still waits: seat
        // 0 is this device, seat 1 the other player.
        move->SetSendingPlayerID(Seat(senders[i]));
        // The second piece is built with an explicit length because it contains zero bytes;
        // without the 4 the string would end at the first of them and the event could not be read
        // back.
        std::string bytes = std::string(1, '\x01') + std::string("\x5E\x01\x00\x00", 4);
        // The writer's output is used from its thirteenth byte on: the first 12 bytes are cut and
        // the five bytes put together above stand in their place, so the payload is written by the
        // same code the game uses.
        bytes += TEV::EventSaver::WriteEventFile(350, -1, 0, {move}).substr(12);
        // The length goes along here too, since the data is binary and may hold zeros anywhere.
        events->Add(new Kiln::ConfigScalar(Kiln::String(bytes.data(), 0, (int)bytes.size())));
    }
    // The sequence is added even when there are no senders, so "nothing new" is an answer with an
    // empty list and not one that lacks the key.
    data->Add("events", events);
    return data;
}

// Common ground of the tests: an online session 42, last loaded at stamp 100, with event 0 already
// taken. Table tests call SetUp and TearDown themselves for a fresh game in each round, and the
// framework still calls both around the whole test. A loop must therefore leave a live game
// behind, because TearDown uses it without a check.
class OnlineLoadingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = new ModelSession;
        session->SetSessionId(42);
        session->multiplayer = true;
        // The mark that answers are measured against: stamp 200 counts as newer and can be
        // reloaded into this session, while 100 is not newer and leads to a full load.
        session->lastLoadTimeStamp = 100;
        game->changeGameSession(session, true);
        // The session has seen and recorded the event of id 0.
        session->GetEventSaver().AddEvent(Move(100).Get());
        // With id 0 taken, the next event the client hands on is id 1. The recorded move has the
        // value 100 and not 0, so kept history and the server's copy of event 0 can be told apart
        // in the results.
        client()->SetLastSessionEventID(0);
    }
    void TearDown() override
    {
        // The session is taken out of the game while the game still exists, and the game goes
        // last. Afterwards the member is null, so a loop has to assign a new OnlineGame before the
        // next SetUp or the framework's own TearDown.
        game->changeGameSession(nullptr, true);
        session = nullptr;
        game = nullptr;
    }
    Kiln::NetClient* client() const { return game->GetNetClient(); }
    // The sessions of the load requests queued so far.
    std::vector<int> Requested() const
    {
        std::vector<int> ids;
        for (const Ptr<Kiln::NetMessage>& message : client()->GetSentMessages()) {
            // The sent list also holds online-state queries and moves, so a message counts only if
            // it is a config message whose data has the key of a load request. The order of the
            // list is kept, which lets tests compare whole vectors.
            auto* config = dynamic_cast<Kiln::NetMessageConfig*>(message.Get());
            if (config && config->GetData() && config->GetData()->HasKey("sessionToLoad"))
                ids.push_back(config->GetData()->GetValueAsInt("sessionToLoad"));
        }
        return ids;
    }
    void KeepUnsentMove()
    {
        // Puts a message for session 42 into the client's resend list, as if a move had gone out
        // without being confirmed. What becomes of it tells the outcome: sent again after a
        // reload, dropped after a conflict or a refusal.
        client()->KeepEventMessageToResend(Ptr<Kiln::NetMessage>(new Kiln::NetMessageConfig(42, true)));
    }

    Ptr<OnlineGame> game = new OnlineGame;
    Ptr<ModelSession> session;
};

// Runs one answer per case through SetLoadDataConfig and a single update, then checks which way
// the game went. A reload keeps the session object and hands the new events to it; a full load
// releases it and prepares another, which becomes the game's session only in ActiveNewSession.
TEST_F(OnlineLoadingTest, AnswersReloadTheRunningSessionOrLoadItAnew)
{
    struct Case {
        const char* what;
        int sessionId;
        int64_t stamp;
        std::vector<int> senders;
        bool asked;
        bool unsentMove;
        bool reloaded;
        // A full load: the moves the new session replays (100 is the one the running
        // session had recorded).
        std::vector<int> replayed;
    };
    // Take {1, 1, 0} for session 42: the ids are 0, 1 and 2, id 0 was taken before, so 1 and 2 are
    // new. The move from seat 0 in it is no obstacle by itself; it forces a full load only
    // together with an unsent move of ours, as in the {1, 0} case. There the kept 100 comes first
    // and the answer adds only id 1, which gives {100, 1}.
    const Case cases[] = {
        {"newer data: the new events reach the running session", 42, 200, {1, 1, 0}, true, false, true, {}},
        {"nothing new: the running session stays", 42, 200, {}, true, false, true, {}},
        {"data not newer than the last load: the kept history and the answer",
         42,
         100,
         {1, 1},
         true,
         false,
         false,
         {100, 1}},
        {"no load time stamp: the kept history", 42, 0, {1}, true, false, false, {100}},
        {"unsent move of ours against a history with a move of this device",
         42,
         200,
         {1, 0},
         true,
         true,
         false,
         {100, 1}},
        {"unsent move of ours, the history only holds the other seat's moves", 42, 200, {1, 1}, true, true, true, {}},
        {"another session: the answer from its first event", 7, 200, {1, 1}, true, false, false, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In the first round this is the second SetUp on the same game, after the framework's; it
        // simply replaces the session with a new one in the same starting state.
        SetUp();
        if (c.unsentMove)
            KeepUnsentMove();
        if (c.asked)
            game->StartWaitingForSessionLoad();
        // While a load is awaited the saver holds events back; further down the same flag must be
        // off again whichever way the answer was handled, or the session's moves would stay stuck.
        EXPECT_TRUE(session->GetEventSaver().holdBack);
        // Queued to go out: the sent list and, for held moves let go, the outgoing queue.
        const size_t sentBefore = client()->GetSentMessages().size() + client()->GetOutgoingMessages().size();
        game->SetLoadDataConfig(Answer(c.sessionId, c.stamp, c.senders));
        // Setting the data only stores it. The decision between reload and full load is made in
        // the next update, so one frame is needed before anything can be checked.
        game->update(16);
        EXPECT_EQ(game->GetLoadDataConfig(), nullptr) << "the data is used once";
        EXPECT_FALSE(game->IsWaitingForSessionLoad());
        EXPECT_FALSE(session->GetEventSaver().holdBack);
        EXPECT_TRUE(game->GetServerEvents().empty());
        if (c.reloaded) {
            EXPECT_EQ(game->getGameSession().Get(), session.Get());
            EXPECT_FALSE(game->IsNewSessionPrepared());
            EXPECT_TRUE(game->made.empty());
            EXPECT_EQ(game->loadsStarted, 0);
            EXPECT_FALSE(session->reloadPending);
            // Ids 0 .. n-1; the first, already taken, is not handed on again.
            EXPECT_EQ(client()->GetLastSessionEventID(), c.senders.empty() ? 0 : int(c.senders.size()) - 1);
            EXPECT_TRUE(client()->IsEventMessagesToResendEmpty());
            // The client's online state, then our unsent moves again.
            EXPECT_EQ(client()->GetSentMessages().size() + client()->GetOutgoingMessages().size(),
                      sentBefore + 1 + (c.unsentMove ? 1u : 0u));
        } else {
            EXPECT_NE(game->getGameSession().Get(), session.Get()) << "the running session is released";
            ASSERT_TRUE(game->IsNewSessionPrepared());
            // The factory was called exactly once, and with the answer's id, also when that is the
            // id of the session just released.
            EXPECT_EQ(game->made, std::vector<int>{c.sessionId});
            EXPECT_EQ(game->loadsStarted, 1);
            // Counted from the replayed list: {100, 1} stands for ids 0 and 1, so the last id is
            // 1; {100} alone gives 0. A count too low would make the client hand on events the new
            // session already has.
            EXPECT_EQ(client()->GetLastSessionEventID(), int(c.replayed.size()) - 1) << "past every event taken";
            EXPECT_TRUE(client()->IsEventMessagesToResendEmpty()) << "the conflicting moves are dropped";
            EXPECT_FALSE(game->networkUpdateEnabled) << "until the next scene has loaded";
            // Up to here the prepared session was not the game's. This call makes it current, and
            // only then can its history be looked at through getGameSession.
            game->ActiveNewSession();
            auto* loaded = dynamic_cast<ModelSession*>(game->getGameSession().Get());
            ASSERT_NE(loaded, nullptr);
            EXPECT_FALSE(game->IsNewSessionPrepared());
            EXPECT_EQ(loaded->GetSessionId(), c.sessionId);
            EXPECT_TRUE(loaded->multiplayer);
            EXPECT_TRUE(loaded->IsSilentLoading());
            // The new session takes over the answer's stamp, 0 where none was given, and later
            // answers are compared with that value.
            EXPECT_EQ(loaded->lastLoadTimeStamp, c.stamp);
            std::vector<int> values;
            for (const Ptr<Kiln::BaseEvent>& event : loaded->GetEventSaver().events)
                values.push_back(static_cast<TEV::test::TestMoveEvent*>(event.Get())->value);
            EXPECT_EQ(values, c.replayed);
            // No frame has run since the session became current, so the whole history still waits
            // to be replayed.
            EXPECT_EQ(loaded->GetNotSentEventsNum(), int(c.replayed.size())) << "every event is replayed";
        }
        EXPECT_TRUE(game->errors.empty());
        TearDown();
        // The next SetUp works on this new object; after the last round it is the one the
        // framework's TearDown will use.
        game = new OnlineGame;
    }
    game->changeGameSession(nullptr, true);
}

// The moves a session applied, after enough frames for its replay and its queue.
std::vector<int> Applied(TEV::Game& game)
{
    // Without a session, or with one of another kind, the pointer is null, no frame is run and the
    // result is empty. The raw pointer is used across the updates, so the caller must make sure
    // that no load is pending which would replace the session meanwhile.
    auto* model = dynamic_cast<ModelSession*>(game.getGameSession().Get());
    for (int i = 0; i < 20 && model; ++i)
        game.update(16);
    return model ? model->Moves() : std::vector<int>{};
}

// Three answers in a row for the same session: a full load, another full load because the stamp
// did not advance, and a reload. Comparing the applied moves after them shows an event that was
// lost or handed on twice at the seams between history, client queue and server answer.
TEST_F(OnlineLoadingTest, AFullLoadAndTheReloadAfterItHandOnEveryEventOnce)
{
    struct Case {
        const char* what;
        // The session the first answer is for, and whether a move of ours waits to be resent
        // (the history then holds a move of this device: the reload is refused).
        int sessionId;
        bool unsentMove;
        std::vector<int> senders;
        std::vector<int> afterLoad;
    };
    // In the first case id 1 comes from seat 0 while a move of ours waits, so the reload is
    // refused. The new session then replays the kept 100 and takes ids 1 and 2 from the answer:
    // {100, 1, 2}. Session 7 has no kept history here, so its list begins with the answer's event
    // 0.
    const Case cases[] = {
        {"a refused reload, then the full load of the kept history and the answer", 42, true, {1, 0, 1}, {100, 1, 2}},
        {"a full load of another session", 7, false, {1, 1, 1}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.unsentMove)
            KeepUnsentMove();
        game->StartWaitingForSessionLoad();
        // As the server's session reply makes it: the client's session is the answer's.
        client()->SetSessionId(c.sessionId);
        game->SetLoadDataConfig(Answer(c.sessionId, 200, c.senders));
        // From the answer until the session made from it is the game's, its events wait at
        // the client (a reload of the running session hands them on at once).
        EXPECT_EQ(game->IsTakingUpSession(c.sessionId), c.sessionId != 42);
        game->update(16);
        // The session exists but is not current yet. In this stretch the game must still report
        // that it is taking the session up, and for that id alone.
        ASSERT_TRUE(game->IsNewSessionPrepared());
        EXPECT_TRUE(game->IsTakingUpSession(c.sessionId));
        EXPECT_FALSE(game->IsTakingUpSession(c.sessionId + 1));
        game->ActiveNewSession();
        EXPECT_FALSE(game->IsTakingUpSession(c.sessionId));
        // The next scene loads its resources.
        game->networkUpdateEnabled = true;
        auto* loaded = dynamic_cast<ModelSession*>(game->getGameSession().Get());
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(Applied(*game), c.afterLoad);
        // The replay has to be finished at this point; a session still loading would treat the
        // next answer under other conditions than the ones meant here.
        EXPECT_FALSE(loaded->IsLoading());
        // Three events with ids 0 to 2 in both cases, whether the first came from the kept history
        // or from the server.
        EXPECT_EQ(client()->GetLastSessionEventID(), 2);

        // An answer with the same stamp is not newer: the session is loaded anew.
        game->StartWaitingForSessionLoad();
        game->SetLoadDataConfig(Answer(c.sessionId, 200, {1, 1, 1}));
        game->update(16);
        EXPECT_TRUE(game->IsNewSessionPrepared());
        game->ActiveNewSession();
        game->networkUpdateEnabled = true;
        // The session that the pointer referred to was released by the second full load, so it has
        // to be fetched again.
        loaded = dynamic_cast<ModelSession*>(game->getGameSession().Get());
        ASSERT_NE(loaded, nullptr);
        // Called for its frames and not for its result: the replay must be through before the
        // applied moves are taken as the base of the next comparison.
        Applied(*game);

        // A newer answer hands on only the two events after the last one taken.
        std::vector<int> expected = loaded->Moves();
        const int last = client()->GetLastSessionEventID();
        game->StartWaitingForSessionLoad();
        // One sender for each id from 0 to last + 2. With last at 2 that makes five moves, ids 0
        // to 4, of which 3 and 4 are new. They all come from the other seat, so nothing in them
        // can conflict.
        std::vector<int> senders(size_t(last) + 3, 1);
        game->SetLoadDataConfig(Answer(c.sessionId, 300, senders));
        game->update(16);
        EXPECT_FALSE(game->IsNewSessionPrepared());
        // The same object as before the answer: a newer stamp leads to a reload of the running
        // session.
        EXPECT_EQ(game->getGameSession().Get(), loaded);
        // Answer gives a move its id as value, so the two new events show up as last + 1 and last
        // + 2.
        expected.push_back(last + 1);
        expected.push_back(last + 2);
        EXPECT_EQ(Applied(*game), expected);
        EXPECT_EQ(client()->GetLastSessionEventID(), last + 2);
        TearDown();
        game = new OnlineGame;
    }
    game->changeGameSession(nullptr, true);
}

// Two endings that must leave session, last event id and load stamp alone even though the answers
// carry events: the server's refusal, and an answer for the running session while the game is not
// waiting.
TEST_F(OnlineLoadingTest, RefusalsAndUnaskedAnswersKeepTheRunningSession)
{
    // A refusal: the game hears of it, our unsent moves go.
    KeepUnsentMove();
    game->StartWaitingForSessionLoad();
    // The refused answer is otherwise a good one with a newer stamp and an event. The error key
    // has to win over the rest, so none of it may reach the session.
    Ptr<Kiln::ConfigMapping> refused = Answer(42, 200, {1});
    refused->Set("error", Kiln::String("session_closed"));
    game->SetLoadDataConfig(refused);
    game->update(16);
    EXPECT_EQ(game->errors, std::vector<std::string>{"42:session_closed"});
    EXPECT_EQ(game->getGameSession().Get(), session.Get());
    EXPECT_TRUE(client()->IsEventMessagesToResendEmpty());
    EXPECT_EQ(client()->GetLastSessionEventID(), 0);

    // An answer nobody waits for closes the connection, which asks again when it comes back.
    KeepUnsentMove();
    // With false as second argument the request is queued without putting the game into its
    // waiting state, so the answer that follows counts as unasked. The request also gives the sent
    // list something that can be seen to disappear.
    client()->SendLoadSessionRequest(42, false, false);
    ASSERT_FALSE(client()->GetSentMessages().empty());
    game->SetLoadDataConfig(Answer(42, 300, {1, 1}));
    game->update(16);
    EXPECT_EQ(game->getGameSession().Get(), session.Get());
    EXPECT_TRUE(client()->IsEventMessagesToResendEmpty());
    EXPECT_TRUE(client()->GetSentMessages().empty()) << "the queued messages are dropped";
    EXPECT_EQ(client()->GetLastSessionEventID(), 0);
    // The stamp of the ignored answer, 300, must not be taken over. Otherwise an answer asked for
    // later could look old and cause a needless full load.
    EXPECT_EQ(session->lastLoadTimeStamp, 100);
}

// Follows a load request from the client's queue to the game: what it carries, how the wait is
// marked in game, session and client, and how an answer arrives through OnSessionResponse, first
// with a handler set and then without one.
TEST_F(OnlineLoadingTest, TheRequestWaitsUnsentAndTheAnswerIsHandedOnOnce)
{
    client()->SetSessionId(42);
    // The last id goes out with the request as "lastSessionEvent", and at the end of the test it
    // also decides that the answer's single event, id 0, is old.
    client()->SetLastSessionEventID(5);
    ASSERT_TRUE(client()->SendLoadSessionRequest(42, true, false));
    EXPECT_TRUE(game->IsWaitingForSessionLoad()) << "the game hears of the request";
    EXPECT_TRUE(session->reloadPending);
    EXPECT_TRUE(client()->IsWaitingForSession());
    ASSERT_EQ(client()->GetSentMessages().size(), 1u);
    auto* request = static_cast<Kiln::NetMessageConfig*>(client()->GetSentMessages()[0].Get());
    ASSERT_NE(request->GetData(), nullptr);
    EXPECT_EQ(request->GetData()->GetValueAsInt("sessionToLoad"), 42);
    EXPECT_EQ(request->GetData()->GetValueAsInt("lastSessionEvent"), 5);

    // Data without a session id stays pending and is never processed.
    Ptr<Kiln::ConfigMapping> anonymous = new Kiln::ConfigMapping;
    // A stamp newer than the last load but no "sessionID": without the id the game cannot tell
    // which session the data is for, so neither the data nor the wait may end.
    anonymous->Set("loadTimeStamp", 500LL);
    game->SetLoadDataConfig(anonymous);
    game->update(16);
    EXPECT_EQ(game->GetLoadDataConfig(), anonymous.Get());
    EXPECT_TRUE(game->IsWaitingForSessionLoad());

    // A handler takes the next data instead of the normal processing, once.
    std::vector<Ptr<Kiln::ConfigMapping>> taken;
    // The handler captures the local vector by reference, so it must not be called after the test
    // body. It is used up by the first data it receives.
    game->SetLoadDataHandler([&](Ptr<Kiln::ConfigMapping> data) { taken.push_back(data); });
    Ptr<Kiln::ConfigMapping> answer = new Kiln::ConfigMapping;
    // OnSessionResponse looks for the load data below the key "data", so the answer is wrapped
    // once more than in the tests that set it directly.
    answer->Add("data", Answer(42, 200, {1}).Get());
    // The new data replaces the one without an id, which was still pending.
    EXPECT_TRUE(game->OnSessionResponse(answer.Get()));
    game->update(16);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0]->GetValueAsInt("sessionID"), 42);
    EXPECT_EQ(game->GetLoadDataConfig(), nullptr);
    EXPECT_TRUE(game->IsWaitingForSessionLoad()) << "the handler's data did not end the wait";
    EXPECT_EQ(game->getGameSession().Get(), session.Get());

    // The same response once more, now without a handler, so it takes the normal way: stamp 200 is
    // newer than 100, and the session is reloaded with nothing new to hand on.
    game->OnSessionResponse(answer.Get());
    game->update(16);
    EXPECT_EQ(taken.size(), 1u);
    EXPECT_EQ(client()->GetLastSessionEventID(), 5) << "taken from id 6 on: the one event was old";
}

TEST_F(OnlineLoadingTest, NetworkEventsWaitBehindLoadedEventsNotYetReplayed)
{
    // The move recorded in SetUp would otherwise be first in the list and shift the positions
    // checked below.
    session->ClearEventSaver();
    session->GetEventSaver().AddEvent(Move(1).Get());
    // After this the recorded move counts as loaded but not yet replayed. An event from the
    // network must now be put behind it in the saver, since going straight to the session would
    // apply move 2 before move 1.
    session->GetEventSaver().LoadAllEvents();
    ASSERT_EQ(session->GetNotSentEventsNum(), 1);
    game->ProcessEventFromNetwork(Ptr<Kiln::BaseEvent>(Move(2).Get()));
    ASSERT_EQ(session->GetEventSaver().events.size(), 2u);
    EXPECT_EQ(static_cast<TEV::test::TestMoveEvent*>(session->GetEventSaver().events[1].Get())->value, 2);
}

// After a login the game asks for its session only if that is permitted, a session exists and it
// is an online one; in the other cases the answer is -1, meaning nothing to ask for.
TEST_F(OnlineLoadingTest, TheSessionToAskForAfterALogin)
{
    struct Case {
        const char* what;
        bool session;
        bool online;
        bool allowed;
        int expected;
    };
    const Case cases[] = {
        {"the running online session", true, true, true, 42},
        {"not allowed", true, true, false, -1},
        {"a game of this device only", true, false, true, -1},
        {"no session", false, false, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session->multiplayer = c.online;
        game->changeGameSession(c.session ? session : nullptr, true);
        EXPECT_EQ(game->GetCurrentSessionIDAfterLogin(c.allowed), c.expected);
    }
    // The last case left the game without a session, and the game still reports that it is able to
    // reload.
    EXPECT_TRUE(game->IsAbleToReloadSession());
}

// The loading scene is held in a single combination, a session that loads without animations. The
// steps change one condition at a time to show that each of the others lets it go.
TEST_F(OnlineLoadingTest, TheLoadingSceneStaysThroughAReplayWithoutAnimations)
{
    EXPECT_TRUE(game->IsAbleToHideLoadingScene()) << "not loading";
    session->SetIsLoading(true);
    EXPECT_FALSE(game->IsAbleToHideLoadingScene()) << "fast replay";
    session->SetAnimLoading(true);
    EXPECT_TRUE(game->IsAbleToHideLoadingScene()) << "animated replay";
    session->SetIsLoading(false);
    game->changeGameSession(nullptr, true);
    EXPECT_TRUE(game->IsAbleToHideLoadingScene()) << "no session";
}

TEST_F(OnlineLoadingTest, TheFriendsSceneTakesInputAgainWhenALoadEnds)
{
    Ptr<TEV::FriendScene> friends = new TEV::FriendScene(Kiln::String(), nullptr, TEV::CORNER_BOTTOM_LEFT, false);
    // A plain scene goes below, so the stack is not empty when the friends scene is pushed and
    // later removed.
    game->AddScene(new TEV::Scene);
    session->SetIsLoading(true);
    game->AddScene(friends.Get());
    EXPECT_FALSE(friends->IsEnabled()) << "pushed while the session loads";
    session->SetIsLoading(false);
    EXPECT_TRUE(friends->IsEnabled());
    // Without one on the stack the end of a load asks nothing of any scene.
    game->RemoveScene(friends.Get());
    // Disabled by hand after it left the stack: if the end of a load still reached this scene, it
    // would be enabled again and the check below would fail.
    friends->Disable();
    session->SetIsLoading(true);
    session->SetIsLoading(false);
    EXPECT_FALSE(friends->IsEnabled());
    game->ClearScenes();
}

// A push for a session leads to a request at once when connected, and is otherwise remembered for
// GetCurrentSessionIDAfterLogin. The table covers what makes the game refuse it; the steps after
// it cover what ends a push already taken.
TEST_F(OnlineLoadingTest, APushAsksForItsSessionNowOrAfterTheNextLogin)
{
    struct Case {
        const char* what;
        int id;
        bool connected;
        bool waiting;
        bool account;
        bool loads;
    };
    const Case cases[] = {
        {"connected: asked at once", 7, true, false, true, true},
        {"not connected: asked after the next login", 7, false, false, true, true},
        {"the running session", 42, true, false, true, false},
        {"a load is awaited", 7, true, true, true, false},
        {"a profile without an online account", 7, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        game->Loopback()->SetConnected(c.connected);
        if (c.waiting)
            game->StartWaitingForSessionLoad();
        if (!c.account)
            game->GetActiveProfile()->onlineAccount = nullptr;
        // The requests are compared with the state before the push, so anything queued by the
        // setup does not count.
        const std::vector<int> before = Requested();
        game->LoadSessionFromPush(c.id);
        EXPECT_EQ(game->IsLoadingByPush(), c.loads);
        EXPECT_EQ(game->pushLoads, c.loads ? std::vector<int>{c.id} : std::vector<int>{});
        std::vector<int> expected = before;
        if (c.loads && c.connected)
            expected.push_back(c.id);
        EXPECT_EQ(Requested(), expected);
        if (c.loads) {
            EXPECT_EQ(game->GetPushSessionId(), c.id);
            EXPECT_EQ(game->GetCurrentSessionIDAfterLogin(true), c.id) << "the push goes before the running session";
            // An unconnected push is remembered but not awaited; the wait starts when the request
            // really goes into the queue.
            EXPECT_EQ(game->IsWaitingForSessionLoad(), c.connected);
        }
        TearDown();
        game = new OnlineGame;
    }
    // The loop ended with a new game that has no session, so the fixture's session is put in place
    // again. The client is not connected from here on, and pushes are only remembered.
    SetUp();
    // One push at a time; any load data that comes next ends it, as does a pause.
    game->LoadSessionFromPush(7);
    // The second push is dropped without a trace: the id stays 7 and the hook is not called again.
    game->LoadSessionFromPush(8);
    EXPECT_EQ(game->GetPushSessionId(), 7);
    EXPECT_EQ(game->pushLoads, std::vector<int>{7});
    // Session 7 is not the running 42, so this becomes a full load although the game is not in its
    // waiting state.
    game->SetLoadDataConfig(Answer(7, 200, {1}));
    game->update(16);
    EXPECT_FALSE(game->IsLoadingByPush());
    game->ActiveNewSession();
    EXPECT_EQ(game->GetCurrentSessionIDAfterLogin(true), 7) << "the pushed session is the one now loaded";
    game->LoadSessionFromPush(7);
    EXPECT_FALSE(game->IsLoadingByPush()) << "it runs already";
    game->LoadSessionFromPush(8);
    ASSERT_TRUE(game->IsLoadingByPush());
    // A pause drops the remembered push, so a login after it would no longer be led to session 8.
    game->OnPauseMethod();
    EXPECT_FALSE(game->IsLoadingByPush());
    game->changeGameSession(nullptr, true);
}

// Drives the timer by hand. The notice appears at once, the request follows when the delay has
// passed, and at that moment the game checks again whether the session is already running.
TEST_F(OnlineLoadingTest, ALiveStartIsNoticedOnceAndLoadedFiveSecondsLater)
{
    struct Case {
        const char* what;
        bool autoLoad;
        bool enteredMeanwhile;
        std::vector<int> requested;
    };
    const Case cases[] = {
        {"loaded when the timer ends", true, false, {9}},
        {"the user entered that session meanwhile", true, true, {}},
        {"auto-load off: only the notice", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        game->SetAutoLoadLiveSession(c.autoLoad);
        game->ProcessLiveSessionStarted(Kiln::String("Duel"), 9);
        EXPECT_EQ(game->IsLiveStartScheduled(), c.autoLoad);
        // While a start is scheduled further start notices are ignored.
        game->ProcessLiveSessionStarted(Kiln::String("Race"), 11);
        const std::vector<std::string> notices =
            c.autoLoad ? std::vector<std::string>{"Duel:9"} : std::vector<std::string>{"Duel:9", "Race:11"};
        EXPECT_EQ(game->liveNotices, notices);
        // The running session takes the id of the announced one after the timer was set; the timer
        // must then end without a request.
        if (c.enteredMeanwhile)
            session->SetSessionId(9);
        game->update(TEV::Game::kLiveStartDelayMs - 100);
        EXPECT_TRUE(Requested().empty()) << "not before five seconds";
        // The two steps add up to exactly the delay, and reaching it is enough. The client is not
        // connected in this test, yet the request is queued, unlike that of a push.
        game->update(100);
        EXPECT_EQ(Requested(), c.requested);
        EXPECT_FALSE(game->IsLiveStartScheduled());
        // 0 stands for no announced session; it has to be so in the auto-load-off case too, where
        // no timer ever ran.
        EXPECT_EQ(game->GetJustStartedLiveSessionId(), 0);
        TearDown();
        game = new OnlineGame;
    }
    game->changeGameSession(nullptr, true);
}

// The server's puppet-master choice as it comes off the wire.
bool DeliverPuppetMaster(Kiln::NetClient* client, int sessionId)
{
    Kiln::NetMessageConfig message;
    // Listeners are looked up by message id, so it must be the class name under which OnlineGame
    // registered itself.
    message.SetMessageID(Kiln::String(TEV::PuppetMasterMsg::CLASS_NAME));
    Ptr<Kiln::ConfigMapping> data = new Kiln::ConfigMapping;
    data->Set("session_id", sessionId);
    message.SetData(data.Get());
    // The result tells whether a listener took the message. It is delivered synchronously, without
    // an update, so the effects can be checked right after the call.
    return client->GetNetMessages().InvokeListeners(message);
}

// A session whose computer opponents are counted, not made.
class AISeatingSession : public ModelSession {
public:
    void ReplacePlayerWithAI(int userId, int parameter) override
    {
        // User and parameter are packed into one number: user 101 with parameter 3 gives 1013.
        // This stays readable as long as the parameter has one digit.
        replaced.push_back(userId * 10 + parameter);
        for (const Ptr<Kiln::Player>& player : players)
            if (player->userID == uint32_t(userId))
                player->awaitingAIReplacement = false;
    }
    void OnThisPlayerReplaced() override { ++leftSeats; }
    std::vector<int> replaced;
    int leftSeats = 0;
};

// With no load data pending, the message goes to the running session, which sets the flag only for
// its own id but reports the message as taken either way. With data pending, the choice belongs to
// the session about to be loaded and is written into that data, provided the ids agree.
TEST_F(OnlineLoadingTest, ThePuppetMasterChoiceReachesTheSessionOrWaitsInTheLoadData)
{
    struct Case {
        const char* what;
        bool pending;
        int messageSession;
        bool taken;
        bool flagged;
    };
    const Case cases[] = {
        {"the running session", false, 42, true, true},
        {"another session than the running one", false, 7, true, false},
        {"load data pending for that session", true, 42, true, false},
        {"load data pending for another session", true, 7, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // The test keeps its own reference to the mapping it hands to the game, so it can see the
        // "puppetMaster" key being written into the same object.
        Ptr<Kiln::ConfigMapping> data = Answer(42, 200, {});
        if (c.pending)
            game->SetLoadDataConfig(data);
        EXPECT_EQ(DeliverPuppetMaster(client(), c.messageSession), c.taken);
        // While data is pending the running session must stay unflagged even if the id is its own:
        // the flag is applied when the data is processed.
        EXPECT_EQ(session->GetThisPlayer()->puppetMaster, c.flagged);
        EXPECT_EQ(data->HasKey("puppetMaster"), c.pending && c.taken);
        if (c.pending && c.taken) {
            // The key already stands in the data, so the message is turned down and the value
            // stays true.
            EXPECT_FALSE(DeliverPuppetMaster(client(), 42)) << "a second one is ignored";
            EXPECT_TRUE(data->GetValueAsBool("puppetMaster"));
        }
        TearDown();
        game = new OnlineGame;
    }
    SetUp();
    game->changeGameSession(nullptr, true);
    EXPECT_FALSE(DeliverPuppetMaster(client(), 42)) << "no session to take it";
}

TEST_F(OnlineLoadingTest, TheLoadDataMakesThePuppetMaster)
{
    // A full load: the new session's own player, else the game's hook.
    Ptr<Kiln::ConfigMapping> data = Answer(7, 200, {1});
    // Nobody asked for this answer either, but it is for another session than the running one and
    // is therefore loaded; an unasked answer is turned away when it is for the session already
    // running.
    game->SetLoadDataConfig(data);
    // Has to come between setting the data and the update: before it there is no data to write
    // into, after it the data has been used up.
    ASSERT_TRUE(DeliverPuppetMaster(client(), 7));
    game->update(16);
    game->ActiveNewSession();
    auto* loaded = dynamic_cast<ModelSession*>(game->getGameSession().Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->GetThisPlayer()->puppetMaster);
    EXPECT_FALSE(loaded->GetPlayer(1)->puppetMaster);
    EXPECT_EQ(game->puppetMasterHooks, 0);
    // Sessions made from now on have no seats, so there is no own player to carry the flag when
    // the data is processed.
    game->seatsInNewSessions = 0;
    game->SetLoadDataConfig(Answer(8, 200, {}));
    ASSERT_TRUE(DeliverPuppetMaster(client(), 8));
    game->update(16);
    EXPECT_EQ(game->puppetMasterHooks, 1) << "no player of its own yet: the game makes it";

    // A reconnecting reload: the flag goes and comes back only when the data states it;
    // the new puppet master seats the computer opponents awaited.
    struct Case {
        const char* what;
        bool stated;
        bool newer;
        bool flagged;
        std::vector<int> replaced;
    };
    const Case cases[] = {
        {"stated again", true, true, true, {1013}},
        {"not stated", false, true, false, {}},
        {"data not newer: a full load follows", true, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<AISeatingSession> running = new AISeatingSession;
        running->SetSessionId(42);
        running->multiplayer = true;
        running->lastLoadTimeStamp = 100;
        // The flag starts out set, so a false at the end shows that the reload cleared it and not
        // that it was never there.
        running->GetThisPlayer()->puppetMaster = true;
        running->GetPlayer(1)->awaitingAIReplacement = true;
        // Seat 1 belongs to user 101. If the reload leaves this device the puppet master, the
        // waiting seat must be filled with parameter 3, recorded as 1013.
        running->GetPlayer(1)->aiReplacementParameter = 3;
        game->changeGameSession(running, true);
        Ptr<Kiln::ConfigMapping> reload = Answer(42, c.newer ? 200 : 100, {});
        if (c.stated)
            reload->Set("puppetMaster", true);
        // Called directly on the session, without the game's update, to get at the result code: 0
        // for a completed reload, 3 for data that is not newer. With 3 the flag is gone although
        // the data states it, since the session is about to give way to a full load.
        const int code = running->ProcessReloadSession(reload.Get(), true);
        EXPECT_EQ(code, c.newer ? 0 : 3);
        EXPECT_EQ(running->GetThisPlayer()->puppetMaster, c.flagged);
        EXPECT_EQ(running->replaced, c.replaced);
    }
    game->changeGameSession(nullptr, true);
}

// Becoming puppet master is not enough to seat an opponent: as long as an event waits in the
// manager's queue, the seat stays open, because the waiting event may still change the game the
// opponent would join.
TEST_F(OnlineLoadingTest, ThePuppetMasterSeatsAwaitedComputerOpponentsOnlyWhileNoEventWaits)
{
    Ptr<AISeatingSession> running = new AISeatingSession;
    running->SetSessionId(42);
    running->multiplayer = true;
    running->GetPlayer(1)->awaitingAIReplacement = true;
    running->GetPlayer(1)->aiReplacementParameter = 2;
    game->changeGameSession(running, true);
    // Put straight into the queue, and no update is run in this test, so the event stays there
    // until it is cleared by hand.
    running->Manager()->events.push_back(Ptr<Kiln::BaseEvent>(Move(1).Get()));
    ASSERT_TRUE(DeliverPuppetMaster(client(), 42));
    EXPECT_TRUE(running->GetThisPlayer()->puppetMaster);
    EXPECT_TRUE(running->replaced.empty()) << "an event still waits";
    running->Manager()->events.clear();
    // The choice is delivered again for the same session. The flag is already set, but the message
    // makes the session go through its waiting seats once more, now with an empty queue.
    ASSERT_TRUE(DeliverPuppetMaster(client(), 42));
    EXPECT_EQ(running->replaced, std::vector<int>{1012});
    running->RemovePuppetMaster();
    EXPECT_FALSE(running->GetThisPlayer()->puppetMaster);
    game->changeGameSession(nullptr, true);
}

// The server hands a seat to a computer opponent: the puppet master starts it at once, the
// other devices only mark the seat; this device's own seat leaves the session here; an
// event of another session or for nobody seated changes nothing.
TEST_F(OnlineLoadingTest, ASeatHandedToAComputerOpponentWaitsForThePuppetMastersOpponent)
{
    // What each outcome means: "marked" is that the parameter was stored at the seat, "awaiting"
    // that the seat still needs an opponent, and "seatLeft" that this device no longer has a
    // player.
    struct Case {
        const char* what;
        int eventSession;
        uint32_t user;
        bool puppetMaster;
        std::vector<int> replaced;
        bool marked;
        bool awaiting;
        bool seatLeft;
    };
    const Case cases[] = {
        // The puppet master's opponent takes the seat: it no longer waits.
        {"another user, on the puppet master", 42, 101, true, {1015}, true, false, false},
        {"another user, elsewhere", 42, 101, false, {}, true, true, false},
        {"this device's user", 42, 100, true, {}, false, false, true},
        {"another session's event", 7, 101, true, {}, false, false, false},
        {"nobody seated with that id", 42, 555, true, {}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<AISeatingSession> running = new AISeatingSession;
        running->SetSessionId(42);
        running->multiplayer = true;
        running->GetThisPlayer()->puppetMaster = c.puppetMaster;
        // Taken before the event, because after it the session may have no own player to compare
        // with; the reference also keeps the player alive when it leaves its seat.
        Ptr<Kiln::Player> const me = running->GetThisPlayer();
        Kiln::EventPlayerReplacedByAI event;
        event.userID = c.user;
        event.gameSessionId = c.eventSession;
        event.replacementArgument = 5;
        // The event is received by the session directly, which is not the game's current one here,
        // so nothing but the ids in the event decides what happens.
        event.Receive(running.Get());
        EXPECT_EQ(running->replaced, c.replaced);
        EXPECT_EQ(running->GetPlayer(1)->awaitingAIReplacement, c.awaiting);
        // The parameter 5 is stored on the puppet master too, although it seats the opponent at
        // once; the waiting mark is what tells the two devices apart.
        EXPECT_EQ(running->GetPlayer(1)->aiReplacementParameter, c.marked ? 5 : 0);
        EXPECT_EQ(running->leftSeats, c.seatLeft ? 1 : 0);
        EXPECT_EQ(running->GetThisPlayer().Get(), c.seatLeft ? nullptr : me.Get());
    }
}

// The lookup covers the seats and the lists of replaced and resigned players, so late events of
// someone who has left still find their player. An id found nowhere gives null.
TEST_F(OnlineLoadingTest, PlayersAreFoundByUserIdAlsoAfterTheyLeftTheirSeat)
{
    Ptr<ModelSession> running = new ModelSession(3);
    Ptr<TEV::Player> gone = new TEV::Player;
    gone->userID = 300;
    running->replacedPlayers.push_back(gone);
    Ptr<TEV::Player> resigned = new TEV::Player;
    resigned->userID = 301;
    running->resignedPlayers.push_back(resigned);
    // A seat that another user took keeps the old user's id among the replaced ones.
    Ptr<TEV::Player> twin = new TEV::Player;
    // The same user id as seat 1, so two players match and the order of the search becomes
    // visible.
    twin->userID = 101;
    running->replacedPlayers.push_back(twin);
    EXPECT_EQ(running->GetPlayerByUserID(102).Get(), running->GetPlayer(2).Get());
    EXPECT_EQ(running->GetPlayerByUserID(101).Get(), running->GetPlayer(1).Get()) << "the seated one first";
    EXPECT_EQ(running->GetPlayerByUserID(300).Get(), gone.Get());
    EXPECT_EQ(running->GetPlayerByUserID(301).Get(), resigned.Get());
    EXPECT_EQ(running->GetPlayerByUserID(999), nullptr);
}

TEST_F(OnlineLoadingTest, ChatShowsByTheSessionsModeOrTheActiveProfilesSetting)
{
    Ptr<ModelSession> running = new ModelSession;
    game->changeGameSession(running, true);
    Ptr<TEV::Profiles> profiles = new TEV::Profiles;
    game->SetProfiles(profiles);
    struct Case {
        int mode;
        int profile;  // -1 none, else its chat setting
        bool shown;
    };
    // Mode 0 hides the chat and mode 1 shows it whatever the profile says. Mode 2 follows the
    // active profile, and without a profile the chat is hidden.
    const Case cases[] = {{0, 1, false}, {1, 0, true}, {1, -1, true}, {2, 1, true}, {2, 0, false}, {2, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.profile));
        Ptr<TEV::Profile> profile = c.profile < 0 ? nullptr : new TEV::Profile(Kiln::String("p"));
        if (profile)
            profile->chatEnabled = c.profile == 1;
        profiles->SetActiveProfileInMemory(profile.Get());
        running->chatMode = c.mode;
        EXPECT_EQ(running->IsChatEnabled(), c.shown);
    }
    EXPECT_EQ(ModelSession().chatMode, TEV::EventSession::CHAT_AS_PROFILE);
    // The test's own profiles are taken out of the game again before their local reference goes.
    game->SetProfiles(nullptr);
    game->changeGameSession(nullptr, true);
}

// The queries of that name queued so far, their "data".
std::vector<Kiln::ConfigMapping*> Queries(Kiln::NetClient* client, const char* name)
{
    std::vector<Kiln::ConfigMapping*> found;
    for (const Ptr<Kiln::NetMessage>& message : client->GetSentMessages()) {
        auto* config = dynamic_cast<Kiln::NetMessageConfig*>(message.Get());
        // The name is compared first and the data must be a map before it is cast. The returned
        // pointers belong to the messages, so they are good only as long as those stay in the
        // client's sent list.
        if (config && config->GetQuery() == Kiln::String(name) && config->GetData() && config->GetData()->IsMap())
            found.push_back(static_cast<Kiln::ConfigMapping*>(config->GetData()));
    }
    return found;
}

// Sends a tap to the same spot in different states and looks at who would accept it. That shows
// more than the blocking flag alone: the scene must really stand in front of the pad, and the pad
// must be reachable again when it is gone.
TEST_F(OnlineLoadingTest, TheConnectionSceneWaitsAndHoldsInputBack)
{
    // A scene below with a component that takes taps everywhere.
    Ptr<TEV::Scene> below = new TEV::Scene;
    game->AddScene(below.Get());
    Ptr<TEV::Component> pad = TEV::test::Box(0, 0, 1000, 1000);
    pad->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    below->GetRoot()->Add(pad);
    // Shown from the next frame; the test looks at once.
    below->GetRoot()->UpdateComponent(0);
    const char* tap = Kiln::TapGestureEvent::CLASS_NAME;
    // The starting point: without a connection scene the pad gets the tap, so a different taker
    // later on is the work of that scene.
    ASSERT_EQ(game->GetGestureAccepter(500, 500, tap), pad.Get());

    struct Case {
        const char* what;
        bool inputBlock;
        bool enabled;
        bool shown;
        bool blocks;
    };
    const Case cases[] = {
        {"a load request: shown, input held back", true, true, true, true},
        {"input block off: shown, taps pass", false, true, true, false},
        {"connection scene disabled", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->SetReconnectInputBlock(c.inputBlock);
        game->SetConnectionSceneEnabled(c.enabled);
        // Starting to wait is what brings the scene up; the test does not call ShowConnectionScene
        // in the table part.
        game->StartWaitingForSessionLoad();
        TEV::ReconnectScene* scene = game->GetReconnectScene();
        ASSERT_EQ(scene != nullptr, c.shown);
        if (scene) {
            EXPECT_GE(game->GetSceneId(scene), 0);
            EXPECT_FALSE(scene->IsPanelShown());
            EXPECT_TRUE(scene->GetConnectingImage()->IsVisible());
            EXPECT_TRUE(scene->IsWaitingForSessionLoad());
            EXPECT_EQ(scene->IsBlocking(), c.blocks);
        }
        // A blocking scene takes the tap itself and swallows it.
        Kiln::GestureAccepter* const taker = game->GetGestureAccepter(500, 500, tap);
        // The root is read only when the case blocks, which implies that the scene exists; in the
        // disabled case the pointer is null and the other branch is taken.
        EXPECT_EQ(taker, c.blocks ? static_cast<Kiln::GestureAccepter*>(scene->GetRoot()) : pad.Get());
        if (c.blocks) {
            Kiln::TapGestureEvent event;
            EXPECT_TRUE(scene->ProcessGesture(taker, &event));
        }
        // False removes the scene even though it is marked as waiting for a load; with true a
        // waiting scene would stay, as shown further down.
        game->HideConnectionScene(false);
        EXPECT_EQ(game->GetReconnectScene(), nullptr);
        EXPECT_EQ(game->GetGestureAccepter(500, 500, tap), pad.Get());
    }
    game->SetConnectionSceneEnabled(true);

    // A second call with only the session-load mark leaves a shown scene as it is; the
    // event mark keeps it through a hide that spares waiting scenes.
    game->ShowConnectionScene(false, false);
    TEV::ReconnectScene* scene = game->GetReconnectScene();
    ASSERT_NE(scene, nullptr);
    game->ShowConnectionScene(false, true);
    EXPECT_FALSE(scene->IsWaitingForSessionLoad());
    // Input block is on again since the last case, but this scene waits for nothing, so it lets
    // the tap through to the pad.
    EXPECT_EQ(game->GetGestureAccepter(500, 500, tap), pad.Get());
    game->ShowConnectionScene(true, false);
    EXPECT_EQ(game->GetReconnectScene(), scene) << "one scene";
    EXPECT_TRUE(scene->IsWaitingForEvent());
    game->HideConnectionScene(true);
    EXPECT_EQ(game->GetReconnectScene(), scene);
    scene->ShowInfo();
    EXPECT_FALSE(scene->GetConnectingImage()->IsVisible());
    game->HideConnectionScene(false);
    EXPECT_EQ(game->GetReconnectScene(), nullptr);
    game->ClearScenes();
}

// Time is fed in by hand: 400 and 100 make exactly 500, where the image is still hidden, and one
// more millisecond shows it. The limit itself thus still belongs to the delay.
TEST_F(OnlineLoadingTest, TheConnectingImageWaitsForTheSettingsDelay)
{
    // The setting is changed through the returned reference and has to be in place before the
    // scene is shown.
    game->GetReconnectSetting().connectingDelay = 500;
    game->ShowConnectionScene(false, false);
    TEV::ReconnectScene* scene = game->GetReconnectScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->GetConnectingImage()->IsVisible());
    game->update(400);
    EXPECT_FALSE(scene->GetConnectingImage()->IsVisible());
    game->update(100);
    EXPECT_FALSE(scene->GetConnectingImage()->IsVisible()) << "only past the delay";
    game->update(1);
    EXPECT_TRUE(scene->GetConnectingImage()->IsVisible());
    EXPECT_EQ(scene->GetConnectingImage()->GetWidth(), 70);
    game->ClearScenes();
}

TEST_F(OnlineLoadingTest, TheIndicatorFollowsMovesAndLoads)
{
    struct Case {
        const char* what;
        bool online;
        bool shown;
    };
    const Case moves[] = {{"a move online", true, true}, {"a move on this device", false, false}};
    for (const Case& c : moves) {
        SCOPED_TRACE(c.what);
        session->multiplayer = c.online;
        // Sending a move in an online session shows the indicator and marks it as waiting for that
        // event; a local game has no answer to wait for.
        session->SendEvent(Ptr<Kiln::BaseEvent>(Move(3).Get()), Seat(0));
        ASSERT_EQ(game->GetReconnectScene() != nullptr, c.shown);
        if (c.shown) {
            EXPECT_TRUE(game->GetReconnectScene()->IsWaitingForEvent());
        }
        game->HideConnectionScene(false);
    }
    session->multiplayer = true;

    // A reload with nothing new and nothing to resend takes it away; new events leave it to
    // the server's answer; a full load removes it.
    game->StartWaitingForSessionLoad();
    // The client has taken id 0, so id 1 of this answer is new and the indicator stays.
    game->SetLoadDataConfig(Answer(42, 200, {1, 1}));
    game->update(16);
    EXPECT_NE(game->GetReconnectScene(), nullptr) << "new events";
    game->StartWaitingForSessionLoad();
    // The stamp is newer than 200, but ids 0 and 1 are both taken by now, so the reload finds
    // nothing to hand on and removes the indicator.
    game->SetLoadDataConfig(Answer(42, 300, {1, 1}));
    game->update(16);
    EXPECT_EQ(game->GetReconnectScene(), nullptr) << "nothing new";
    game->StartWaitingForSessionLoad();
    game->SetLoadDataConfig(Answer(7, 200, {1}));
    game->update(16);
    EXPECT_EQ(game->GetReconnectScene(), nullptr) << "a full load";
    // Each processed answer told the server the client is in a game session.
    const std::vector<Kiln::ConfigMapping*> states = Queries(client(), "set_client_online_state");
    ASSERT_EQ(states.size(), 3u);
    for (Kiln::ConfigMapping* state : states) {
        // The default of -1 makes a missing key fail the check instead of passing as some valid
        // state.
        EXPECT_EQ(state->GetValueAsInt("client_online_state", -1), 1);
        EXPECT_EQ(state->GetValueAsInt("gameID"), game->GetGameID());
        EXPECT_EQ(state->GetValueAsInt("version", -1), game->GetConfigVersion());
        EXPECT_EQ(state->GetValueAsString("appID"), Kiln::String("TEV"));
        EXPECT_FALSE(state->HasKey("sessionID")) << "the load data stays here";
    }
    game->ActiveNewSession();
    game->changeGameSession(nullptr, true);
    game->ClearScenes();
}

// The state query on its own, without load data: exactly four keys in this order, and an envelope
// that belongs to no session.
TEST_F(OnlineLoadingTest, TheOnlineStateQueryCarriesTheStateAndTheEnvelope)
{
    game->SendClientOnlineState(0, nullptr);
    const std::vector<Kiln::ConfigMapping*> states = Queries(client(), "set_client_online_state");
    ASSERT_EQ(states.size(), 1u);
    std::vector<std::string> keys;
    for (const auto& entry : states[0]->AsMap())
        keys.push_back(entry.first.c_str());
    EXPECT_EQ(keys, (std::vector<std::string>{"client_online_state", "version", "gameID", "appID"}));
    EXPECT_EQ(states[0]->GetValueAsInt("client_online_state", -1), 0);
    auto* message = static_cast<Kiln::NetMessageConfig*>(client()->GetSentMessages().back().Get());
    // Bound to no session, so the query does not depend on which session the client is in or
    // whether it has one.
    EXPECT_EQ(message->GetSessionId(), Kiln::NetMessage::NO_SESSION_ID);
    EXPECT_FALSE(message->IsSendFlagSet()) << "not kept for resending";
}

// Who heard of a lost connection, in order.
class LossScene : public TEV::Scene {
public:
    // Inside the initialisers "name" is the parameter, which is moved into the member of the same
    // name. The log is only pointed to, so it must outlive the scene.
    LossScene(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
    void OnConnectionLost() override { log->push_back(name); }
    void OnConnectionEstablished() override { log->push_back(name + " connected"); }
    std::string name;
    std::vector<std::string>* log;
};
// Writes to the same log as the scenes, which is how a test sees the order between providers and
// scenes. The two empty overrides are there because this provider has no messages to offer.
class LossProvider : public Kiln::NetMessagesDataProvider {
public:
    explicit LossProvider(std::vector<std::string>* log) : log(log) {}
    void OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener>) override {}
    void RegisterMessages(Kiln::NetMessages&) override {}
    void OnConnectionLost() override { log->push_back("provider"); }
    void OnConnectionEstablished() override { log->push_back("provider connected"); }
    std::vector<std::string>* log;
};

// Losing the connection ends the wait for a load and a push in progress, takes the puppet-master
// flag from an online session and shows the panel. A game of this device keeps its flag, since no
// server gave it.
TEST_F(OnlineLoadingTest, ALostConnectionEndsTheWaitsAndShowsTheReconnectInformation)
{
    struct Case {
        const char* what;
        bool online;
        bool push;
    };
    const Case cases[] = {
        {"an online session loading a pushed session", true, true},
        {"a game of this device", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Declared inside the loop and pointed to by the scenes and the provider, so the scenes
        // are cleared and the game is torn down before the round ends.
        std::vector<std::string> heard;
        game->AddDataProvider(new LossProvider(&heard));
        game->AddScene(new LossScene("bottom", &heard));
        game->AddScene(new LossScene("top", &heard));
        session->multiplayer = c.online;
        session->GetThisPlayer()->puppetMaster = true;
        if (c.push)
            game->LoadSessionFromPush(7);
        game->StartWaitingForSessionLoad();
        game->OnConnectionLost();
        EXPECT_FALSE(game->IsWaitingForSessionLoad());
        EXPECT_FALSE(game->IsLoadingByPush());
        EXPECT_EQ(game->pushesCanceled, c.push ? 1 : 0);
        EXPECT_EQ(session->GetThisPlayer()->puppetMaster, !c.online);
        ASSERT_NE(game->GetReconnectScene(), nullptr);
        EXPECT_TRUE(game->GetReconnectScene()->IsPanelShown());
        // Providers hear of it before the scenes, and the scenes from the bottom of the stack to
        // the top.
        EXPECT_EQ(heard, (std::vector<std::string>{"provider", "bottom", "top"}));
        // A second loss finds no push any more, so the hook must not be called again.
        game->OnConnectionLost();
        EXPECT_EQ(game->pushesCanceled, c.push ? 1 : 0) << "canceled once";
        game->ClearScenes();
        TearDown();
        game = new OnlineGame;
    }
}

TEST_F(OnlineLoadingTest, TheClientsConnectionEventsReachTheProvidersAndScenes)
{
    std::vector<std::string> heard;
    game->AddDataProvider(new LossProvider(&heard));
    game->AddScene(new LossScene("bottom", &heard));
    game->AddScene(new LossScene("top", &heard));
    // The event is passed in with the client as its source, the way the game hears of the real
    // client's events; no transport is involved.
    game->ProcessDataEvent(Ptr<Kiln::DataEvent>(new Kiln::ConnectionEstablishedEvent(nullptr)), client());
    EXPECT_EQ(heard, (std::vector<std::string>{"provider connected", "bottom connected", "top connected"}));
    heard.clear();
    game->ProcessDataEvent(Ptr<Kiln::DataEvent>(new Kiln::ConnectionLostEvent(nullptr)), client());
    EXPECT_EQ(heard, (std::vector<std::string>{"provider", "bottom", "top"}));
    // The client's other events are not connection changes.
    heard.clear();
    game->ProcessDataEvent(Ptr<Kiln::DataEvent>(new Kiln::RawConnectionEstablishedEvent(nullptr)), client());
    EXPECT_TRUE(heard.empty());
    game->ClearScenes();
}

// A confirmed connection does what a login does: the game works out which session to go on with
// and requests it. If there is none, the client must give up its old session, or it would go on
// counting events for a session the game no longer plays online.
TEST_F(OnlineLoadingTest, AConfirmedConnectionAsksForTheSessionToGoOnWithOrClosesTheClientsSession)
{
    struct Case {
        const char* what;
        bool online;
        int push;   // 0: none
        int asked;  // -1: the client's session is closed
    } const cases[] = {
        {"the running online session is reloaded", true, 0, 42},
        {"a push goes before the running session", true, 7, 7},
        {"a game of this device only", false, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        session->multiplayer = c.online;
        client()->SetSessionId(42);
        // Called while still unconnected, so it queues no request; the one for 7 appears when the
        // connection is confirmed, and 42 is not asked for as well.
        if (c.push)
            game->LoadSessionFromPush(c.push);
        const std::vector<int> before = Requested();
        game->Loopback()->SetConnected(true);
        game->ProcessDataEvent(Ptr<Kiln::DataEvent>(new Kiln::ConnectionEstablishedEvent(nullptr)), client());
        std::vector<int> expected = before;
        if (c.asked != -1)
            expected.push_back(c.asked);
        EXPECT_EQ(Requested(), expected);
        if (c.asked == -1) {
            EXPECT_EQ(client()->GetSessionId(), Kiln::NetMessage::NO_SESSION_ID);
            // The event counter goes back to -1 together with the session id, so the first event
            // of a later session, id 0, is not taken for an old one.
            EXPECT_EQ(client()->GetLastSessionEventID(), -1);
        } else {
            EXPECT_TRUE(game->IsWaitingForSessionLoad());
        }
        TearDown();
        game = new OnlineGame;
    }
    // The loop left a game without a session; this brings the fixture back to its usual state
    // before the framework's TearDown.
    SetUp();
}

}  // namespace
