// Projectile series of an online flight between two devices through the fake game server on
// loopback. Ann decides on device A, Bea on device B; each device sends its own decisions and
// sync points and waits for the other's, which the server hands on. What Bea's device sends is
// first learnt from a run of B alone (the decisions of one player never depend on the other's
// ship), then A plays with it and B again with A's; both devices end with the same ships and
// the same dice. When Ann's device never answers, B waits, showing her as deciding, until the
// server gives her seat to a computer opponent and names B the puppet master; B's opponent
// then decides for her and sends her sync points for the devices that still wait.
#include "KQLoopbackRelay.h"
#include "KQOnlineLoopbackFixture.h"

#include "KQComputerFlight.h"
#include "KQFlightEvents.h"
#include "KQFlightScene.h"
#include "KQFlightSceneBreakingStates.h"
#include "KQFlightScenePoweringStates.h"
#include "KQFlightSceneProjectileStates.h"
#include "KQFlightTestGame.h"
#include "KQShip.h"
#include "KQShipPart.h"
#include "KQShipPartHelper.h"
#include "KQShipPartType.h"
#include "KQShipTokenManager.h"

#include "TEV/TEVStatusBar.h"

#include "Kiln/KilnEngineEvents.h"
#include "Kiln/KilnMultiPlayerEventManager.h"
#include "Kiln/KilnRandom.h"

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>

namespace online_projectile_loopback {

using KQ::FlightScene;
using loopback_relay::Relay;
using netfakes::GameEventSeen;
using netfakes::Node;

constexpr int32_t kSession = 6160;
constexpr const char* kSeries = "uUlurU";
// Cells of the class I ship: the front cell of column 6, right of it, below it.
constexpr int kFront = 6;
constexpr int kRight = 7;
constexpr int kBelow = 11;

// The first seed whose first two meteors meet the cargo hold or the shield of column 6 or 7:
// a defence to choose, then a hit.
uint32_t DecidingSeed()
{
    for (uint32_t seed = 1; seed < 100000; ++seed) {
        Kiln::Random random(seed);
        int lines[2];
        for (int& line : lines) {
            int const a = FlightScene::DieFace(random.GetRand());
            line = a + FlightScene::DieFace(random.GetRand());
        }
        if ((lines[0] == 6 || lines[0] == 7) && (lines[1] == 6 || lines[1] == 7))
            return seed;
    }
    return 0;
}

class OnlineProjectileLoopbackTest : public OnlineLoopbackFixture<FlightTestGame> {
protected:
    void SetUpTest() override
    {
        game->LoadGameData();
        game->SetConnectionSceneEnabled(false);
        appId = game->GetAppID();
        server->SizeEventsWith(loopback_relay::Sizer(appId));
        server->ReadEvents(0);
        relay.server = server.get();
        seed = DecidingSeed();
        ASSERT_NE(seed, 0u);
        ASSERT_NO_FATAL_FAILURE(Connect());
        game->GetNetClient()->SetSessionId(Kiln::SessionId(kSession));
        game->GetNetClient()->SendEventMessagesToResend();
    }
    void ClearGame() override
    {
        state = nullptr;
        scene = nullptr;
        EndComputerFlight(*game);
    }

    // Both ships alike; the person at this device sits in seat `here`, the other person's
    // device is elsewhere.
    void Fly(int here)
    {
        state = nullptr;
        scene = nullptr;
        game->SetMainScene(nullptr);
        game->ClearScenes();
        session = new KQ::GameSession;
        session->SetSessionId(Kiln::SessionId(kSession));
        game->changeGameSession(session, true);
        ASSERT_TRUE(PrepareComputerFlight(*game, *session, 2));
        std::map<int, std::pair<const char*, int>> const tiles = {{kFront, {"cargo2", 3}},
                                                                  {kRight, {"shield", 3}},
                                                                  {kBelow, {"battery2", 3}},
                                                                  {13, {"cabin", 3}},
                                                                  {8, {"battery2", 3}}};
        for (int p = 0; p < 2; ++p) {
            for (auto const& [index, tile] : tiles) {
                Ptr<KQ::ShipSlot> const slot = ship(p).GetSlot(index);
                ASSERT_TRUE(slot && !slot->GetPart()) << index;
                uint8_t const c = uint8_t(tile.second);
                slot->PutPart(KQ::ShipPartHelper::CreateShipPart(
                    KQ::ShipPartTypeManager::Get()->Get(Kiln::String(tile.first)), c, c, c, c, nullptr));
            }
            Ptr<KQ::Player> const player = session->GetKQPlayer(p);
            player->RemoveAI();
            player->userID = uint32_t(100 + p);
            player->local = p == here;
        }
        session->SetThisPlayer(session->GetKQPlayer(here).Get());
        game->StartFlightPhase();
        RunFlightFrame(*game);
        scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
        ASSERT_NE(scene, nullptr);
        // The session's moves go through the server from here on.
        session->SetSessionId(Kiln::SessionId(kSession));
        session->multiplayer = true;
        session->SetEventManager(new Kiln::MultiPlayerEventManager);
        game->GetRandom() = Kiln::Random(seed);
        relay.Restart();
        std::vector<Kiln::WeakPtr<KQ::Player>> const targets = {session->GetKQPlayer(0).Get(),
                                                                session->GetKQPlayer(1).Get()};
        state = new FlightScene::ProjectileImpactState(scene, kSeries, true, targets, false);
        session->SetSubState(state.Get(), true);
        ASSERT_TRUE(state->IsSyncMode());
    }
    KQ::Ship& ship(int p) { return *session->GetKQPlayer(p)->ship; }
    // Each ship cell by cell, then its tokens and the queued ones.
    std::vector<std::string> Ships()
    {
        std::vector<std::string> out;
        for (int p = 0; p < 2; ++p) {
            std::string line;
            for (int i = 0; i < 25; ++i) {
                Ptr<KQ::ShipSlot> const slot = ship(p).GetSlot(i);
                Ptr<KQ::ShipPart> const part = slot ? slot->GetPart() : nullptr;
                line += std::string(part ? part->getType(true)->name.c_str() : "-") + " ";
            }
            line += std::to_string(ship(p).GetTokenManager()->GetTokens().size()) + " tokens, " +
                    std::to_string(ship(p).tokensToRemove.size()) + " queued";
            out.push_back(line);
        }
        return out;
    }
    // Frames of this device until the series ends (or `stop`, asked before each frame,
    // answers true): its person powers the battery below the front cell and keeps the piece
    // offered; the server hands on what the device sends.
    void Resolve(int here, const std::function<bool()>& stop = {}, int frames = 20000)
    {
        KQ::Player* person = session->GetKQPlayer(here).Get();
        for (int i = 0; i < frames && state->GetStep() != 14; ++i) {
            if (stop && stop())
                return;
            TEV::State* top = session->GetCurrentState();
            if (auto* powering = dynamic_cast<FlightScene::ProjectileDefensePoweringState*>(top);
                person->local && !person->HasAI() && powering && powering->GetPlayer() == person &&
                !powering->IsDone()) {
                powering->TapTokenTile(ship(here).GetPart(kBelow).Get());
                powering->DialogConfirmed();
            }
            if (auto* pick = dynamic_cast<FlightScene::PickShipPieceState*>(top);
                person->local && !person->HasAI() && pick && pick->GetPlayer() == person && !pick->IsDone())
                pick->DialogConfirmed();
            RunFlightFrame(*game);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            relay.Pass();
        }
    }
    // What the device sent in the player's name, in the server's order.
    std::vector<GameEventSeen> SentBy(int player) const
    {
        std::vector<GameEventSeen> out;
        for (GameEventSeen const& seen : relay.history)
            if (Ptr<Kiln::BaseEvent> event = loopback_relay::Decode(seen, appId);
                event && int(event->GetSendingPlayerID().value) == player)
                out.push_back(seen);
        return out;
    }
    std::vector<std::string> Kinds(const std::vector<GameEventSeen>& events) const
    {
        std::vector<std::string> out;
        for (GameEventSeen const& seen : events) {
            Ptr<Kiln::BaseEvent> const event = loopback_relay::Decode(seen, appId);
            std::string kind = std::to_string(seen.eventType);
            if (auto const* sync = dynamic_cast<KQ::EventFlightProjectileSync const*>(event.Get()))
                kind += "#" + std::to_string(sync->syncNumber);
            out.push_back(kind);
        }
        return out;
    }
    // The other person's sync point for the projectile, as her device sends it.
    GameEventSeen SyncOf(int player, int32_t projectile) const
    {
        Ptr<KQ::EventFlightProjectileSync> sync = new KQ::EventFlightProjectileSync;
        sync->actingPlayer.value = player;
        sync->syncNumber = projectile;
        sync->SetSendingPlayerID(Kiln::PlayerID(player));
        return loopback_relay::Encode(sync.Get(), kSession);
    }
    std::string Describe() const
    {
        TEV::State* top = session->GetCurrentState();
        return std::string("state ") + (top ? top->GetTEVClassName() : "none") + ", step " +
               std::to_string(state ? state->GetStep() : -1) + ", projectile " +
               std::to_string(state ? state->GetIndex() : -1) + ", handed on " + std::to_string(relay.history.size()) +
               ", unread frames " + std::to_string(server->UnreadFrames());
    }

    int32_t appId = 0;
    uint32_t seed = 0;
    Relay relay;
    FlightScene* scene = nullptr;
    Ptr<FlightScene::ProjectileImpactState> state;
};

TEST_F(OnlineProjectileLoopbackTest, BothDevicesResolveTheSeriesAliveWithTheOthersDecisionsFromTheServer)
{
    size_t const count = std::string(kSeries).size();
    // What Bea's device sends: B alone, Ann's sync points given as her device would send them.
    ASSERT_NO_FATAL_FAILURE(Fly(1));
    std::vector<std::string> const start = Ships();
    std::set<int32_t> given;
    Resolve(1, [&] {
        auto* wait = dynamic_cast<FlightScene::ProjectileSyncState*>(session->GetCurrentState());
        if (wait && state->GetIndex() >= 0 && !given.count(state->GetIndex())) {
            given.insert(state->GetIndex());
            relay.Hand(SyncOf(0, state->GetIndex()));
        }
        return false;
    });
    ASSERT_EQ(state->GetStep(), 14) << Describe();
    std::vector<GameEventSeen> const bea = SentBy(1);
    std::vector<std::string> const beaKinds = Kinds(bea);
    int beaSyncs = 0, beaDecisions = 0;
    for (std::string const& kind : beaKinds)
        (kind.rfind("400029#", 0) == 0 ? beaSyncs : beaDecisions) += 1;
    EXPECT_EQ(beaSyncs, int(count)) << "one sync point a projectile";
    EXPECT_GT(beaDecisions, 0) << "Bea decided something";

    // Device A: Ann decides here, Bea's moves come from the server.
    ASSERT_NO_FATAL_FAILURE(Fly(0));
    ASSERT_EQ(Ships(), start);
    for (GameEventSeen const& event : bea)
        relay.Hand(event);
    Resolve(0);
    ASSERT_EQ(state->GetStep(), 14) << Describe();
    std::vector<std::string> const endA = Ships();
    EXPECT_NE(endA, start) << "the series did something";
    std::vector<int32_t> const linesA = state->GetLines();
    std::vector<GameEventSeen> const ann = SentBy(0);
    EXPECT_EQ(Kinds(SentBy(1)), beaKinds) << "A applied what B sent, in its order";
    EXPECT_GT(Kinds(ann).size(), count);

    // Device B again, Ann's moves from the server: Bea sends the same, the ships end alike.
    ASSERT_NO_FATAL_FAILURE(Fly(1));
    for (GameEventSeen const& event : ann)
        relay.Hand(event);
    Resolve(1);
    ASSERT_EQ(state->GetStep(), 14) << Describe();
    EXPECT_EQ(Kinds(SentBy(1)), beaKinds) << "Bea's device decides as before";
    EXPECT_EQ(Ships(), endA) << "both devices end alike";
    EXPECT_EQ(state->GetLines(), linesA) << "with the same dice";
}

TEST_F(OnlineProjectileLoopbackTest, AnAnswerThatNeverComesEndsInTheReplacementTheServerOrders)
{
    ASSERT_NO_FATAL_FAILURE(Fly(1));
    KQ::Player* ann = session->GetKQPlayer(0).Get();
    FlightScene::ProjectileSyncState* wait = nullptr;
    Resolve(
        1,
        [&] {
            wait = dynamic_cast<FlightScene::ProjectileSyncState*>(session->GetCurrentState());
            return wait != nullptr;
        },
        3000);
    ASSERT_NE(wait, nullptr) << "this device waits for Ann's decisions; " << Describe();
    int32_t const stuckAt = state->GetIndex();
    Resolve(1, {}, 600);
    ASSERT_EQ(session->GetCurrentState(), wait) << "nobody is assumed to have decided";
    ASSERT_EQ(wait->GetWaitingPlayers().size(), 1u);
    EXPECT_EQ(wait->GetWaitingPlayers()[0].Get(), ann);
    ASSERT_TRUE(scene->statusBar);
    ASSERT_EQ(scene->statusBar->GetPlayers().size(), 1u) << "the status names who still decides";
    EXPECT_EQ(scene->statusBar->GetPlayers()[0], static_cast<TEV::Player*>(ann));

    // The server gives Ann's seat away, then names this device to run the opponent.
    Ptr<Kiln::EventPlayerReplacedByAI> dropped = new Kiln::EventPlayerReplacedByAI;
    dropped->userID = ann->userID;
    dropped->gameSessionId = kSession;
    dropped->replacementArgument = 2;
    relay.Hand(loopback_relay::Encode(dropped.Get(), kSession));
    Resolve(
        1, [&] { return ann->awaitingAIReplacement; }, 3000);
    ASSERT_TRUE(ann->awaitingAIReplacement) << Describe();
    Resolve(1, {}, 60);
    EXPECT_EQ(session->GetCurrentState(), wait) << "the puppet master's opponent will send her sync points";
    size_t const sentBefore = relay.history.size();
    ASSERT_TRUE(server->Send({netfakes::GameServer::LobbyEnvelope(
        "TEV_PuppetMasterMsg", Node::Mapping({{"session_id", Node::Int(kSession)}}))}));
    Resolve(1);
    ASSERT_EQ(state->GetStep(), 14) << Describe();
    EXPECT_TRUE(ann->HasAI());
    std::set<int32_t> synced;
    for (size_t i = sentBefore; i < relay.history.size(); ++i) {
        // The decoded event is held while it is read.
        Ptr<Kiln::BaseEvent> const event = loopback_relay::Decode(relay.history[i], appId);
        if (auto const* sync = dynamic_cast<KQ::EventFlightProjectileSync*>(event.Get());
            sync && sync->actingPlayer.value == 0)
            synced.insert(sync->syncNumber);
    }
    std::set<int32_t> expected;
    for (int32_t k = stuckAt; k < int32_t(std::string(kSeries).size()); ++k)
        expected.insert(k);
    EXPECT_EQ(synced, expected) << "her sync points went to the server for every projectile left";
}

}  // namespace online_projectile_loopback
