// A turn-based online building between two devices through the fake game server on loopback.
// The server is the test: it numbers every game event a device sends and hands it back, and
// what it handed on is the session's history. Device A (Ann) builds her turns by touch while
// Bea's turns come from the other device; then device B (Bea) plays the same session, Ann's
// moves arriving from A's history while Bea's own turns run out of time until Ann has finished
// and then take a finish-order token. Both devices make the same moves, announce and end each
// turn to the server, build the same ships and go on to the flight with the same generator;
// each device's log replays to the same end without a clock.
#include "KQLoopbackRelay.h"
#include "KQOnlineLoopbackFixture.h"
#include "KQTurnTable.h"

#include "KQBuildEvents.h"
#include "KQBuildPointsBelt.h"
#include "KQBuildPointsRules.h"
#include "KQFlightScene.h"
#include "KQHeap.h"
#include "KQOrdinalToken.h"
#include "KQOrdinalTokensPile.h"
#include "KQShipPartEventsHandler.h"

#include "TEV/TEVPopupScene.h"

#include "Kiln/KilnEngineEvents.h"

#include "Kiln/KilnBaseEventManager.h"
#include "Kiln/KilnRandom.h"
#include "Kiln/Network/KilnNetPlayersInfo.h"

#include <cctype>
#include <chrono>
#include <thread>

namespace online_turn_build_loopback {

using netfakes::GameEventSeen;
using netfakes::Node;

constexpr int32_t kSession = 5150;
constexpr uint32_t kAnn = 100;
constexpr uint32_t kBea = 101;
constexpr uint32_t kSeed = 4242;

using loopback_relay::Relay;

class OnlineTurnBuildLoopbackTest : public OnlineLoopbackFixture<KQ::Game> {
protected:
    void SetUpTest() override
    {
        game->LoadGameData();
        game->ChangeLanguage("EN");
        game->SetConnectionSceneEnabled(false);
        appId = game->GetAppID();
        server->SizeEventsWith(loopback_relay::Sizer(appId));
        server->ReadEvents(0);
        relay.server = server.get();
    }
    void ClearGame() override
    {
        table.scene = nullptr;
        table.session = nullptr;
        scene = nullptr;
        game->CloseMessageWindow();
        OnlineLoopbackFixture::ClearGame();
    }

    // This device logs in as the user.
    void LogIn(uint32_t user)
    {
        game->GetNetClient()->CloseConnectionInternal();
        server->WaitForDisconnect(std::chrono::milliseconds(2000));
        Ptr<Kiln::OnlineAccount> account = new Kiln::OnlineAccount(int(user));
        account->login = "ann_online";
        account->clientToken = "tok-123";
        account->loginServerIndex = loginServer;
        ann->onlineAccount = account;
        Connect(LoginJson("ann_online", "\"userid\":" + std::to_string(user) + ","));
        ASSERT_EQ(game->GetActiveProfileOnlineAccount()->GetUserID(), int(user));
        // In the session with nothing to catch up on, as after the server's answer to the
        // device's entry: a new connection holds events back until then.
        game->GetNetClient()->SetSessionId(Kiln::SessionId(kSession));
        game->GetNetClient()->SendEventMessagesToResend();
    }
    // The session on this device as the lobby starts it: both seats, the shared seed. With a
    // log, the device opens the game anew and replays it first.
    void Open(uint32_t user, const std::vector<Ptr<Kiln::BaseEvent>>* log = nullptr)
    {
        if (log) {
            Ptr<Kiln::OnlineAccount> account = new Kiln::OnlineAccount(int(user));
            account->login = "ann_online";
            ann->onlineAccount = account;
        }
        game->ClearScenes();
        game->SetMainScene(nullptr);
        session = new KQ::GameSession;
        // The client stays in the session the device enters.
        session->SetSessionId(Kiln::SessionId(kSession));
        game->changeGameSession(session, true);
        if (log) {
            for (Ptr<Kiln::BaseEvent> const& event : *log) {
                event->ClearPointers();
                session->GetEventSaver().events.push_back(event);
            }
            session->GetEventSaver().LoadAllEvents();
            session->SetIsLoading(true);
        }
        game->GetRandom() = Kiln::Random(kSeed);
        game->missionHandler = ClassIIMission(1);
        KQ::MissionDescription& mission = game->missionHandler->description;
        mission.gameType = KQ::MissionDescriptionTypes::TurnBased;
        mission.isOnline = true;
        mission.onlineSessionId = kSession;
        mission.onlineGameSpeed = 5;
        Kiln::NetPlayersInfo& seats = mission.GetNetPlayersInfo();
        for (uint32_t id : {kAnn, kBea}) {
            Kiln::NetPlayersInfo::PlayerInfo seat;
            seat.userId = id;
            seat.login = id == kAnn ? "ann_online" : "bea_online";
            seats.InsertPlayer(seat);
        }
        // As the game changes scenes: a replay builds its scene at once, a live game at the
        // next frame, and the flight a device went on to before does not come back.
        scene = new KQ::ShipBuildSceneTurn;
        game->changeScene(Ptr<Kiln::BaseScene>(scene.Get()));
        table.game = game.Get();
        table.session = session;
        table.scene = scene;
        if (!log)
            Frame();
    }
    KQ::Player* Seat(uint32_t user) const { return dynamic_cast<KQ::Player*>(session->GetPlayerByUserID(user).Get()); }
    // One frame of 16 ms on the platform clock; the server hands on what the device sent.
    void Frame()
    {
        FakeClock::advanceMs(16);
        game->update(16.0f);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        relay.Pass();
    }
    bool FramesUntil(const std::function<bool()>& done, int limit)
    {
        for (int i = 0; i < limit && !done(); ++i)
            Frame();
        return done();
    }
    bool Finished() const { return scene && scene->GetBuildingStatus() == KQ::ShipBuildSceneBase::StatusFinished; }
    template <class S>
    S* Current() const
    {
        return dynamic_cast<S*>(session->GetCurrentState());
    }
    // The turn messages the server was sent from `from` on: "start"/"end" and the user.
    std::vector<std::string> TurnMessages(size_t from) const
    {
        std::vector<std::string> out;
        std::vector<netfakes::Envelope> const got = server->Received();
        for (size_t i = from; i < got.size(); ++i) {
            std::string const id = got[i].MessageId();
            if (id != "KILN_StartTurnMessage" && id != "KILN_EndTurnMessage")
                continue;
            Node const* data = got[i].Data();
            Node const* users = data ? data->Find("users") : nullptr;
            std::string line = id == "KILN_StartTurnMessage" ? "start" : "end";
            for (size_t k = 0; users && k < users->items.size(); ++k)
                line += " " + std::to_string(users->items[k].integer);
            out.push_back(line);
        }
        return out;
    }
    size_t TimeParameterQueries(size_t from) const
    {
        size_t n = 0;
        std::vector<netfakes::Envelope> const got = server->Received();
        for (size_t i = from; i < got.size(); ++i) {
            Node const* query = got[i].body.Find("query");
            n += query && query->text == "session_time_parameters";
        }
        return n;
    }
    std::vector<std::string> Moves() const { return table.Moves(); }
    // The ships as built. Each device shows its own user in the profile's colour, so the
    // starting cabins' colours differ between the devices; the cells and tiles do not.
    std::vector<std::string> Built() const
    {
        std::vector<std::string> out = table.Outcome();
        for (std::string& line : out)
            for (size_t at = line.find("basic"); at != std::string::npos; at = line.find("basic", at + 5))
                if (at + 5 < line.size() && std::isdigit(static_cast<unsigned char>(line[at + 5])))
                    line.erase(at + 5, 1);
        return out;
    }
    // An event as a move: its type, its sender and, for an end of turn, the moves it carries
    // (their time stamps are the sending device's).
    std::string Shape(const GameEventSeen& seen) const
    {
        Ptr<Kiln::BaseEvent> const event = loopback_relay::Decode(seen, appId);
        if (!event)
            return "unreadable";
        std::string out =
            std::to_string(event->GetEventType()) + ":" + std::to_string(event->GetSendingPlayerID().value);
        if (auto const* end = dynamic_cast<KQ::EventEndTurn const*>(event.Get()))
            for (Ptr<Kiln::BaseEvent> const& nested : end->events)
                out += " " + std::to_string(nested->GetEventType());
        return out;
    }
    // Where the device stands, for a failure's message.
    std::string Describe() const
    {
        std::string out = "state ";
        TEV::State* state = session->GetCurrentState();
        out += state ? state->GetTEVClassName() : "none";
        out += ", events at the server " + std::to_string(server->ReceivedEvents().size()) + ", unread frames " +
               std::to_string(server->UnreadFrames()) + ", handed on " + std::to_string(relay.history.size()) +
               ", logged " + std::to_string(session->GetEventSaver().events.size()) + ", queued " +
               std::to_string(session->GetNotSentEventsNum()) + ", in the manager " +
               std::to_string(session->GetEventManager() ? session->GetEventManager()->GetEventCount() : -1) +
               ", applied " + std::to_string(session->GetProcessedEventCount()) + ", loading " +
               std::to_string(session->GetLoadingMode()) + ", client " +
               std::string(Kiln::NetClient::ToString(game->GetNetClient()->GetState())) + ", envelopes:";
        for (netfakes::Envelope const& envelope : server->Received())
            out += " " + envelope.MessageId();
        return out;
    }

    // Ann at her device: a tile revealed from the pile and welded where it fits, then the end
    // of her turn; once the protected rounds are over she takes a finish-order token.
    void PlayAnnsTurn(KQ::Player& ann)
    {
        KQ::BuildPointsRules const& rules = *scene->GetBuildPointsRules();
        if (rules.protectedTurnsLeft <= 0) {
            scene->ConfirmFinishBuilding();
            return;
        }
        std::vector<Ptr<KQ::ShipPart>> const onPile = scene->heap->GetParts();
        if (!onPile.empty() && rules.IsPossibleToTakePart(false)) {
            Ptr<KQ::ShipPart> const tile = onPile.front();
            ASSERT_TRUE(scene->GetPartEventsHandler()->onTap(tile.Get(), 0.0f, 0.0f, Kiln::MouseButton(0)));
            ASSERT_TRUE(FramesUntil([&] { return tile->faceUp; }, 2000)) << "the reveal came back from the server";
            KQ::Ship& ship = *ann.ship;
            if (rules.IsPossibleToDropOnShip(tile->state, false, false) &&
                scene->GetPartEventsHandler()->PickPart(tile.Get(), 0.0f, 0.0f)) {
                bool dropped = false;
                for (Ptr<KQ::ShipSlot> const& slot : ship.slots)
                    for (int32_t r = 0; r < 4 && !dropped && slot && ship.IsValidSlot(slot); ++r)
                        dropped = tile->DropPartOnShipSlot(r, slot, Ptr<KQ::Player>(&ann));
                if (dropped) {
                    scene->EndDrag(nullptr);
                    ++annPlaced;
                } else {
                    scene->GetPartEventsHandler()->onDragEnd(tile.Get(), 0, 5000.0f, 5000.0f);
                }
                Frame();
            }
        }
        KQ::BuildPointsBelt& points = *scene->GetBuildPointsBelt();
        for (int spent = 0; spent < 20 && !rules.IsNextRoundAvailale() && points.GetAvailablePoints() > 0; ++spent)
            points.SetPointsUnavailable(1, true);
        scene->EndTurn();
        if (game->GetMessageWindow().shown)
            game->AnswerMessageWindow(0);
    }
    // What Bea's device sends on her turn: nothing until her time runs out while Ann builds,
    // then a finish-order token.
    static bool BeaFinishes(KQ::Player const& ann) { return ann.state == KQ::Player::FinishedBuilding; }

    int32_t appId = 0;
    Relay relay;
    TurnTable table;
    Ptr<KQ::ShipBuildSceneTurn> scene;
    int annPlaced = 0;
};

TEST_F(OnlineTurnBuildLoopbackTest, TwoDevicesBuildTurnByTurnThroughTheServerToTheFlightAndBothLogsReplayAlike)
{
    // ---- Device A: Ann at the device, Bea's moves from her device ----
    ASSERT_NO_FATAL_FAILURE(LogIn(kAnn));
    size_t const fromA = server->Received().size();
    Open(kAnn);
    ASSERT_TRUE(FramesUntil(
        [&] {
            return Current<KQ::ShipBuildSceneTurn::OnlineMyTurnPlayingState>() ||
                   Current<KQ::ShipBuildSceneTurn::OnlineWaitForTurnPlayingState>();
        },
        600));
    KQ::Player* ann = Seat(kAnn);
    KQ::Player* bea = Seat(kBea);
    ASSERT_TRUE(ann && bea);
    ASSERT_EQ(session->GetThisPlayer().Get(), ann);
    EXPECT_FALSE(bea->local);
    EXPECT_TRUE(FramesUntil([&] { return TimeParameterQueries(fromA) > 0; }, 2000));
    EXPECT_EQ(TimeParameterQueries(fromA), 1u) << "the turn-based time parameters at the start of building";
    std::vector<uint32_t> order;
    for (Kiln::PlayerID id : scene->turnOrder)
        order.push_back(dynamic_cast<KQ::Player*>(session->GetPlayerByID(id).Get())->userID);
    EXPECT_EQ(order, (std::vector<uint32_t>{session->GetKQPlayer(0)->userID, session->GetKQPlayer(1)->userID}))
        << "online the turns follow the seats";

    int annTurns = 0, beaTurns = 0;
    // Held, so that a new state is never taken for the one acted in at its address.
    Ptr<TEV::State> acted;
    for (int i = 0; i < 20000 && !Finished(); ++i) {
        Frame();
        TEV::State* now = session->GetCurrentState();
        if (now == acted.Get())
            continue;
        if (Current<KQ::ShipBuildSceneTurn::OnlineMyTurnPlayingState>()) {
            acted = now;
            ++annTurns;
            ASSERT_EQ(scene->GetCurrentPlayer(), ann);
            EXPECT_GT(scene->GetTurnTimeLeft(), 0.0f) << "the session gives an online turn its time";
            ASSERT_NO_FATAL_FAILURE(PlayAnnsTurn(*ann));
        } else if (Current<KQ::ShipBuildSceneTurn::OnlineWaitForTurnPlayingState>() &&
                   scene->GetCurrentPlayer() == bea) {
            acted = now;
            ++beaTurns;
            // Bea's device decides: what it sends is what her scene makes, here made by the
            // same code in her name.
            if (BeaFinishes(*ann))
                ASSERT_TRUE(scene->LayFinishOrderToken(bea));
            else
                scene->SendEndTurnEvent(bea);
        }
    }
    ASSERT_TRUE(Finished()) << annTurns << " turns of Ann, " << beaTurns << " of Bea; " << Describe();
    EXPECT_GT(annPlaced, 0) << "some of Ann's tiles fitted";
    EXPECT_EQ(ann->state, KQ::Player::FinishedBuilding);
    EXPECT_EQ(bea->state, KQ::Player::FinishedBuilding);
    // Every turn is announced; every turn but the last (whose token ends building) ends.
    std::vector<std::string> const messagesA = TurnMessages(fromA);
    int const turns = annTurns + beaTurns;
    ASSERT_EQ(messagesA.size(), size_t(2 * turns - 1));
    for (int t = 0; t < turns; ++t) {
        std::string const who = " " + std::to_string(t % 2 == 0 ? order[0] : order[1]);
        EXPECT_EQ(messagesA[size_t(2 * t)], "start" + who) << t;
        if (t + 1 < turns) {
            EXPECT_EQ(messagesA[size_t(2 * t + 1)], "end" + who) << t;
        }
    }
    std::vector<std::string> const outcomeA = Built();
    std::vector<std::string> const movesA = Moves();
    std::vector<Ptr<Kiln::BaseEvent>> const logA = table.Log();
    std::vector<GameEventSeen> const history = relay.history;
    ASSERT_EQ(history.size(), logA.size()) << "every event handed on was applied once";
    // The continue button: the flight follows.
    scene->GoToNextPhase();
    ASSERT_TRUE(
        FramesUntil([&] { return dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get()) != nullptr; }, 200));
    uint32_t const randomA = game->GetRandom().state;

    // ---- Device B: Bea at the device, Ann's moves from A's history ----
    ASSERT_NO_FATAL_FAILURE(LogIn(kBea));
    size_t const fromB = server->Received().size();
    relay.Restart();
    Open(kBea);
    ann = Seat(kAnn);
    bea = Seat(kBea);
    ASSERT_TRUE(ann && bea);
    ASSERT_EQ(session->GetThisPlayer().Get(), bea);
    int32_t const beaId = int32_t(bea->GetID().value);
    size_t next = 0;
    int timedOut = 0;
    acted = nullptr;
    for (int i = 0; i < 40000 && next < history.size(); ++i) {
        // Ann's moves go on as her device sent them; Bea's must come from this device.
        while (next < history.size()) {
            Ptr<Kiln::BaseEvent> const recorded = loopback_relay::Decode(history[next], appId);
            ASSERT_TRUE(recorded) << next;
            if (int32_t(recorded->GetSendingPlayerID().value) == beaId)
                break;
            relay.Hand(history[next]);
            ++next;
        }
        size_t const before = relay.history.size();
        Frame();
        for (size_t k = before; k < relay.history.size(); ++k) {
            ASSERT_LT(next, history.size()) << "Bea's device sent more than in A's history";
            EXPECT_EQ(Shape(relay.history[k]), Shape(history[next])) << "the same move as A saw, " << next;
            ++next;
        }
        TEV::State* now = session->GetCurrentState();
        if (now != acted.Get() && Current<KQ::ShipBuildSceneTurn::OnlineMyTurnPlayingState>()) {
            acted = now;
            ASSERT_EQ(scene->GetCurrentPlayer(), bea);
            EXPECT_GT(scene->GetTurnTimeLeft(), 89000.0f) << "a turn of the game's speed";
            EXPECT_LE(scene->GetTurnTimeLeft(), 90000.0f);
            if (BeaFinishes(*ann)) {
                scene->ConfirmFinishBuilding();
            } else {
                // Bea is away: the turn's time runs out and ends it as an event.
                scene->StartTurnTimer(320.0f);
                ++timedOut;
            }
        }
    }
    ASSERT_EQ(next, history.size()) << timedOut << " turns timed out; " << Describe();
    ASSERT_TRUE(FramesUntil([&] { return Finished(); }, 3000));
    EXPECT_GT(timedOut, 0);
    EXPECT_EQ(Built(), outcomeA) << "both devices built the same ships";
    EXPECT_EQ(Moves(), movesA);
    std::vector<std::string> const messagesB = TurnMessages(fromB);
    EXPECT_EQ(messagesB, messagesA) << "this device announced and ended the same turns";
    EXPECT_EQ(TimeParameterQueries(fromB), 1u);
    std::vector<Ptr<Kiln::BaseEvent>> const logB = table.Log();
    scene->GoToNextPhase();
    ASSERT_TRUE(
        FramesUntil([&] { return dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get()) != nullptr; }, 200));
    EXPECT_EQ(game->GetRandom().state, randomA) << "the flight starts on the same generator";

    // ---- Each device's log again, as a saved game comes back: no clock runs out ----
    game->GetNetClient()->CloseConnectionInternal();
    for (auto const& [user, log] : {std::pair{kAnn, &logA}, std::pair{kBea, &logB}}) {
        SCOPED_TRACE(user);
        Open(user, log);
        // The events the user saw come back at once, the rest as they happen.
        for (int k = 0; k < 20000 && !Finished(); ++k) {
            if (session->GetNotSentEventsNum() > 0)
                session->GetEventSaver().SendEvent();
            FakeClock::advanceMs(16);
            game->update(16.0f);
        }
        EXPECT_TRUE(Finished()) << Describe();
        EXPECT_EQ(Built(), outcomeA);
        EXPECT_EQ(session->GetEventSaver().events.size(), log->size())
            << "the timed-out turns came from the log, not from a clock";
    }
}

// Bea never comes back: the server tells Ann's device that only Ann still plays for herself
// and that it is the puppet master. Bea's seat goes to the computer here, in her name, and
// her opponent builds her turns through the server to the end; Ann's log, replayed, builds
// the same ships, Bea's moves coming from the log.
TEST_F(OnlineTurnBuildLoopbackTest, ThePuppetMasterBuildsForTheDroppedPlayerAndItsLogReplaysAlike)
{
    ASSERT_NO_FATAL_FAILURE(LogIn(kAnn));
    Open(kAnn);
    ASSERT_TRUE(FramesUntil(
        [&] {
            return Current<KQ::ShipBuildSceneTurn::OnlineMyTurnPlayingState>() ||
                   Current<KQ::ShipBuildSceneTurn::OnlineWaitForTurnPlayingState>();
        },
        600));
    KQ::Player* ann = Seat(kAnn);
    KQ::Player* bea = Seat(kBea);
    ASSERT_TRUE(ann && bea);
    EXPECT_FALSE(bea->HasAI());
    ASSERT_TRUE(server->Send({netfakes::GameServer::PuppetMasterData(int32_t(kAnn), kSession, {int32_t(kAnn)}),
                              netfakes::GameServer::ReplacedWithAINotice("bea_online", "Orbit")}));
    ASSERT_TRUE(FramesUntil([&] { return bea->HasAI(); }, 600)) << Describe();
    EXPECT_TRUE(ann->puppetMaster);
    EXPECT_FALSE(ann->HasAI());
    EXPECT_EQ(bea->aiId, Kiln::String("aiConfigs/default/easyPaPBasic.ai"));
    EXPECT_EQ(bea->name, Kiln::String("bea_online"));
    EXPECT_EQ(game->missionHandler->description.nonAIUsers, std::vector<int32_t>{int32_t(kAnn)});
    TEV::PopupScene const* popups = game->GetPopupScene();
    EXPECT_TRUE(popups && (popups->GetCurrentPopup() || popups->GetQueuedCount() > 0)) << "the notice shows";

    Ptr<TEV::State> acted;
    int annTurns = 0;
    for (int i = 0; i < 20000 && !Finished(); ++i) {
        Frame();
        TEV::State* now = session->GetCurrentState();
        if (now != acted.Get() && Current<KQ::ShipBuildSceneTurn::OnlineMyTurnPlayingState>()) {
            acted = now;
            ++annTurns;
            ASSERT_EQ(scene->GetCurrentPlayer(), ann);
            ASSERT_NO_FATAL_FAILURE(PlayAnnsTurn(*ann));
        }
    }
    ASSERT_TRUE(Finished()) << annTurns << " turns of Ann; " << Describe();
    EXPECT_EQ(bea->state, KQ::Player::FinishedBuilding);
    std::vector<Ptr<Kiln::BaseEvent>> const log = table.Log();
    // One record of the replacement, in Bea's name, before anything of hers that followed.
    int records = 0;
    size_t recordAt = log.size();
    for (size_t k = 0; k < log.size(); ++k)
        if (auto const* replaced = dynamic_cast<Kiln::EventPlayerReplacedByAI const*>(log[k].Get())) {
            ++records;
            recordAt = k;
            EXPECT_EQ(replaced->userID, kBea);
            EXPECT_EQ(replaced->gameSessionId, kSession);
        }
    ASSERT_EQ(records, 1);
    int beaMovesAfter = 0;
    for (size_t k = recordAt + 1; k < log.size(); ++k)
        beaMovesAfter += log[k]->GetSendingPlayerID() == bea->GetID();
    EXPECT_GT(beaMovesAfter, 0) << "her opponent built";
    std::vector<std::string> const outcome = Built();

    game->GetNetClient()->CloseConnectionInternal();
    Open(kAnn, &log);
    for (int k = 0; k < 20000 && !Finished(); ++k) {
        if (session->GetNotSentEventsNum() > 0)
            session->GetEventSaver().SendEvent();
        FakeClock::advanceMs(16);
        game->update(16.0f);
    }
    EXPECT_TRUE(Finished()) << Describe();
    EXPECT_EQ(Built(), outcome);
    EXPECT_EQ(session->GetEventSaver().events.size(), log.size()) << "nothing was made again";
    EXPECT_FALSE(Seat(kBea)->HasAI()) << "the log plays her seat";
}

}  // namespace online_turn_build_loopback
