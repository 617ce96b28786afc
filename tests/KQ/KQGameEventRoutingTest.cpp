// Where the game's events go once applied: building moves to the state of a build scene,
// flight decisions to the state of the flight scene, a replayed timed move's hourglass time
// back into the hourglass; and the building pieces that send their own events.
#include "KQBuildEvents.h"
#include "KQFlightEvents.h"
#include "KQFlightScene.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHourglass.h"
#include "KQHourglassPhases.h"
#include "KQNextPlayerScene.h"
#include "KQOrdinalToken.h"
#include "KQPlayer.h"
#include "KQShipBuildSceneTurn.h"
#include "KQShipPart.h"
#include "KQShipPartType.h"
#include "KQShipPartsBelt.h"

#include "PlatformFixture.h"

#include "TEV/TEVState.h"

#include "Kiln/KilnBaseEventManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Keeps what reaches it.
class RecordingState : public TEV::State {
public:
    explicit RecordingState(TEV::EventSession* session) : TEV::State(session) {}
    bool IsInteractive() override { return true; }
    // Keeps the pointer itself, so a test can check by address that the very event it applied came
    // through, and in which order.
    void ProcessGameEvent(Ptr<TEV::BaseGameEvent> event) override { received.push_back(event); }
    std::vector<Ptr<TEV::BaseGameEvent>> received;
};

// Each test starts with a session whose state is the recorder and with player 1 as the local
// player, but with no main scene. The tests choose the scene, since the routing depends on it.
class GameEventRoutingTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        game = new KQ::Game;
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        session->SetEventManager(new Kiln::SinglePlayerEventManager);
        state = new RecordingState(session.Get());
        session->SetState(state, false);
        local = new KQ::Player;
        local->SetID(Kiln::PlayerID(1));
        session->AddPlayer(local.Get());
        session->SetThisPlayer(local.Get());
    }
    // The game lets go of its scenes and session first, then the fixture drops its own pointers,
    // and the platform goes last. Any destructor set off on the way thus still runs with the
    // platform up.
    void TearDown() override
    {
        game->SetMainScene(nullptr);
        game->ClearScenes();
        game->changeGameSession(nullptr, true);
        state = nullptr;
        session = nullptr;
        local = nullptr;
        game = nullptr;
        PlatformFixture::TearDown();
    }
    // Five rounds, events before the update in each, so an event sent just before the call is
    // applied, and what it starts gets further rounds to act.
    void Frame()
    {
        for (int i = 0; i < 5; ++i) {
            session->ProcessEvents(16);
            session->update(16);
        }
    }
    // The event applied as the session applies every event.
    void Apply(Kiln::BaseEvent* event) { session->ProcessEvent(event); }

    Ptr<KQ::Game> game;
    Ptr<KQ::GameSession> session;
    Ptr<RecordingState> state;
    Ptr<KQ::Player> local;
};

TEST_F(GameEventRoutingTest, BuildingMovesReachOnlyABuildScenesStateAndFlightDecisionsOnlyTheFlightScenes)
{
    Ptr<KQ::EventPickPart> pick = new KQ::EventPickPart;
    Ptr<KQ::EventShipChosen> chosen = new KQ::EventShipChosen;
    Ptr<KQ::EventFlightAccept> accept = new KQ::EventFlightAccept;
    Ptr<KQ::EventSwitchToFlight> toFlight = new KQ::EventSwitchToFlight;
    Ptr<KQ::EventSwitchToBuild> toBuild = new KQ::EventSwitchToBuild;
    // The same five objects go in each time, in this order, so the expectations below can name the
    // recorded ones by address and position.
    auto applyAll = [&] {
        for (Kiln::BaseEvent* e :
             std::vector<Kiln::BaseEvent*>{pick.Get(), chosen.Get(), accept.Get(), toFlight.Get(), toBuild.Get()})
            Apply(e);
    };
    applyAll();
    EXPECT_TRUE(state->received.empty()) << "no scene";

    Ptr<KQ::ShipBuildSceneTurn> build = new KQ::ShipBuildSceneTurn;
    game->SetMainScene(build.Get());
    applyAll();
    // Three of the five arrive, in the order applied: the first, second and fourth. The flight
    // decision and the switch to building are held back from a build scene's state.
    ASSERT_EQ(state->received.size(), 3u);
    EXPECT_EQ(state->received[0].Get(), pick.Get());
    EXPECT_EQ(state->received[1].Get(), chosen.Get());
    EXPECT_EQ(state->received[2].Get(), toFlight.Get()) << "a switch to the flight ends building in a replay";

    // Emptied so that the next count belongs to the flight scene alone.
    state->received.clear();
    Ptr<KQ::FlightScene> flight = new KQ::FlightScene;
    game->SetMainScene(flight.Get());
    applyAll();
    // With the flight scene up neither switch event reaches the state, although the switch to the
    // flight did so during building.
    ASSERT_EQ(state->received.size(), 1u);
    EXPECT_EQ(state->received[0].Get(), accept.Get());
}

TEST_F(GameEventRoutingTest, AReplayedTimedMoveSetsTheHourglassBeforeTheStateSeesIt)
{
    Ptr<KQ::ShipBuildSceneTurn> build = new KQ::ShipBuildSceneTurn;
    build->hourglassPhases = new KQ::HourglassPhases;
    // The hourglass starts at 90000 and the move carries 31000, so the time left tells plainly
    // which of the two won.
    build->hourglassPhases->hourglass->Start(90000.0f, true);
    game->SetMainScene(build.Get());
    Ptr<KQ::EventFlipPart> flip = new KQ::EventFlipPart;
    flip->buildTime = 31000.0f;
    Apply(flip.Get());
    EXPECT_FLOAT_EQ(build->hourglassPhases->hourglass->GetTimeLeft(), 90000.0f) << "live moves leave it";
    session->SetIsLoading(true);
    // The same event as before: loading is the one thing that has changed, so it alone makes the
    // move's time count.
    Apply(flip.Get());
    EXPECT_FLOAT_EQ(build->hourglassPhases->hourglass->GetTimeLeft(), 31000.0f);
    // This event carries no build time. It must leave the 31000 standing rather than reset the
    // hourglass to some default.
    Ptr<KQ::EventShipChosen> untimed = new KQ::EventShipChosen;
    Apply(untimed.Get());
    EXPECT_FLOAT_EQ(build->hourglassPhases->hourglass->GetTimeLeft(), 31000.0f);
    // The flip live, the flip while loading and the ship choice: setting the hourglass does not
    // use the event up, and it still goes on to the state.
    EXPECT_EQ(state->received.size(), 3u);
    session->SetIsLoading(false);
}

TEST_F(GameEventRoutingTest, AConfirmedTurnHidesTheNextPlayerScreenOnlyInAFastReplay)
{
    Ptr<KQ::ShipBuildSceneTurn> build = new KQ::ShipBuildSceneTurn;
    build->nextPlayerScene = new KQ::NextPlayerScene;
    game->SetMainScene(build.Get());
    game->AddScene(build->nextPlayerScene.Get());
    // A scene that the game does not hold has a negative id, so this asks whether the screen is
    // among the scenes, not whether it is visible.
    auto shown = [&] { return game->GetSceneId(build->nextPlayerScene.Get()) >= 0; };
    ASSERT_TRUE(shown());
    Ptr<KQ::EventPaPConfirmMyTurn> confirm = new KQ::EventPaPConfirmMyTurn;
    Apply(confirm.Get());
    EXPECT_TRUE(shown()) << "live, the turn state decides";
    session->SetIsLoading(true);
    // Loading together with this flag is an animated replay. Loading without it is the fast one,
    // which takes the screen down.
    session->SetAnimLoading(true);
    Apply(confirm.Get());
    EXPECT_TRUE(shown()) << "an animated replay shows the screen";
    session->SetAnimLoading(false);
    Apply(confirm.Get());
    EXPECT_FALSE(shown());
    // The flight scene's screen the same way.
    Ptr<KQ::FlightScene> flight = new KQ::FlightScene;
    flight->nextPlayerScene = new KQ::NextPlayerScene;
    // Loading is still on and the animation flag still off from the steps above, so a single
    // confirmation is enough here.
    game->SetMainScene(flight.Get());
    game->AddScene(flight->nextPlayerScene.Get());
    Apply(confirm.Get());
    EXPECT_LT(game->GetSceneId(flight->nextPlayerScene.Get()), 0);
    game->SetMainScene(build.Get());
    // The confirmation has been applied four times by now, with both kinds of scene up, and the
    // recorder has seen none of them.
    EXPECT_TRUE(state->received.empty()) << "the confirmation never goes through the routing";
    session->SetIsLoading(false);

    // The tap on the screen confirms for this device's player.
    game->AddScene(build->nextPlayerScene.Get());
    build->nextPlayerScene->OnTapped();
    Frame();
    // Hidden at once; it fades out before it leaves the scenes.
    EXPECT_FALSE(build->nextPlayerScene->IsShown());
    // Of the four confirmations applied above, the three made while loading left no record. That
    // puts the tap's event at index 1.
    ASSERT_EQ(session->GetEventSaver().events.size(), 2u) << "the live one applied first, and the tap's";
    auto const* sent = dynamic_cast<KQ::EventPaPConfirmMyTurn*>(session->GetEventSaver().events[1].Get());
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->playerId.value, 1);
}

TEST_F(GameEventRoutingTest, TheHourglassTheBeltAndTheFinishOrderTokenSendTheirMovesAsTheLocalPlayer)
{
    Ptr<KQ::ShipBuildSceneTurn> build = new KQ::ShipBuildSceneTurn;
    game->SetMainScene(build.Get());

    Ptr<KQ::HourglassPhases> phases = new KQ::HourglassPhases;
    phases->hourglass->Start(1000.0f, true);
    // Runs the hourglass 500 past its 1000, so the phase ends and its notification is sent.
    phases->hourglass->Update(1500.0f);
    // The same handler called while loading must stay silent, or a replay would send the
    // notification a second time.
    session->SetIsLoading(true);
    phases->timeElapsed();
    session->SetIsLoading(false);
    Frame();

    KQ::ShipPartTypeManager* types = KQ::ShipPartTypeManager::Get();
    types->SetConstants();
    Ptr<KQ::ShipPart> tile = new KQ::ShipPart(types->Get("cabin"), 3, 3, 3, 3);
    Ptr<KQ::ShipPartsBelt> belt = new KQ::ShipPartsBelt(KQ::ShipPartsBelt::kPlayers);
    belt->AddShipPart(tile.Get(), 0.0f, true, false, false);
    belt->Clear();
    // The first call, with the last argument false, sent nothing. This one differs in that
    // argument alone and accounts for the single belt event. Clearing in between lets the same
    // tile be put on twice.
    belt->AddShipPart(tile.Get(), 0.0f, true, false, true);

    Ptr<KQ::OrdinalToken> token = new KQ::OrdinalToken(1);
    Ptr<KQ::Player> other = new KQ::Player;
    other->SetID(Kiln::PlayerID(2));
    session->AddPlayer(other.Get());
    // The event goes out for the player passed in, not for the local one: both its player and its
    // sender are expected to be 2 below.
    token->SendDropOrdinalTokenOnSlotEvent(other);
    // Without a player no event is made at all, so a caller has to expect null.
    EXPECT_FALSE(token->CreateDropOrdinalTokenOnSlotEvent(nullptr));
    Frame();

    // The saver keeps the order of sending, which is what ties each index below to its source:
    // hourglass, belt, token.
    std::vector<Ptr<Kiln::BaseEvent>> const& sent = session->GetEventSaver().events;
    ASSERT_EQ(sent.size(), 3u) << "one run-out phase (none while loading), one belt drop, one token";
    auto const* left = dynamic_cast<KQ::EventTimeLeftNotification*>(sent[0].Get());
    ASSERT_TRUE(left);
    EXPECT_EQ(left->phasesLeft, 1);
    EXPECT_EQ(left->playerId.value, 1);
    auto const* onBelt = dynamic_cast<KQ::EventDropPartOnBelt*>(sent[1].Get());
    ASSERT_TRUE(onBelt);
    EXPECT_EQ(onBelt->GetComponentID(), tile->GetComponentID());
    EXPECT_EQ(std::string(onBelt->beltName.c_str()), "players");
    EXPECT_EQ(onBelt->playerId.value, 1);
    auto const* laid = dynamic_cast<KQ::EventDropOrdinalTokenOnSlot*>(sent[2].Get());
    ASSERT_TRUE(laid);
    EXPECT_EQ(laid->GetComponentID(), token->GetComponentID());
    EXPECT_EQ(laid->playerId.value, 2);
    EXPECT_EQ(laid->GetSendingPlayerID().value, 2);
}

}  // namespace
