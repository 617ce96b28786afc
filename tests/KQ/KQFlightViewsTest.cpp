// The flight's state catalogue, its views and camera keys, the track's cameras and the
// eyecandy beside the track.
#include "KQComputerFlight.h"
#include "KQSessionFixture.h"

#include "KQExpansionObjectivesState.h"
#include "KQFlightLane.h"
#include "KQFlightScene.h"
#include "KQFlightSceneAlienStates.h"
#include "KQFlightSceneBreakingStates.h"
#include "KQFlightSceneCardStates.h"
#include "KQFlightSceneCargoStates.h"
#include "KQFlightSceneBlackholeStates.h"
#include "KQFlightSceneCatalogueStates.h"
#include "KQFlightSceneJunkyardStates.h"
#include "KQFlightSceneSpaceBilliardsStates.h"
#include "KQFlightSceneMessageStates.h"
#include "KQFlightSceneOfferStates.h"
#include "KQFlightScenePoweringStates.h"
#include "KQFlightSceneProjectileStates.h"
#include "KQFlightSceneScoring.h"
#include "KQFlightSceneStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQSeenCardsOverviewScene.h"
#include "KQMissionDescription.h"
#include "KQShip.h"
#include "KQTokens.h"

#include "TEV/TEVBillboard.h"
#include "TEV/TEVEventSaver.h"
#include "TEV/TEVGameStateLogger.h"

#include "Kiln/KilnCamera3D.h"
#include "Kiln/KilnRandom.h"

#include "s3eFile.h"
#include "s3eKeyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using KQ::FlightScene;

// A portrait canvas of 1536 by 2048 without a window, so that the cameras project.
class ViewsGame : public KQ::Game {
public:
    ViewsGame() { virtualScreen = TabletCanvas(); }
    // The canvas of a wide window (the design's height, twice as wide).
    void MakeWide()
    {
        // The heights stay as the constructor left them, so the canvas becomes 4096 wide over an
        // unchanged height of 2048. The three widths get the same number and have to move
        // together. Tests call this before start(), so that the scene is built and laid out on the
        // wide canvas from its first frame.
        virtualScreen->virtualWidth = 4096.0f;
        virtualScreen->virtualScreenWidth = 4096;
        virtualScreen->screenWidth = 4096;
    }
    // The mission's end just sets a flag here, so a flight that runs to its end leaves the scene
    // and the session in place for the checks that follow.
    void FinishMission() override { finished = true; }
    bool finished = false;
};

// Shared ground of the tests below: SetUp() loads the game data, start() brings a computer flight
// to its first frame, and the tests then drive the scene, the lane or single states directly. A
// test that calls start() ends with ClearStates() on the session, because the states it made were
// given a plain pointer to the scene.
class FlightViewsTest : public GameSessionFixture<ViewsGame> {
protected:
    void SetUp() override
    {
        // The base fixture has to run first, because the last line of this method already works on
        // game. The configuration is read before the game data is loaded.
        GameSessionFixture::SetUp();
        s3eFileReadConfig();
        game->LoadGameData();
    }

    // A flight of computer players, started, with its scene.
    FlightScene* start(int players)
    {
        // A method that returns a value cannot use the ASSERT macros, so a failed preparation is
        // only recorded here and the method carries on. Callers therefore check the returned
        // pointer with ASSERT_NE before they use it.
        EXPECT_TRUE(PrepareComputerFlight(*game, *session, players));
        game->StartFlightPhase();
        // The current scene is read only after one frame has run. If it is not a flight scene by
        // then, the cast below gives null.
        RunFlightFrame(*game);
        return dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    }

    void setAutopilot(bool on)
    {
        // Off is written as the enumeration's value 0. The catalogue test sets the option before
        // it makes the states of a pass and puts it back to off at the end.
        game->missionHandler->description.flightOption =
            on ? KQ::MissionDescriptionTypes::autopilot : KQ::MissionDescriptionTypes::FlightOption(0);
    }
};

// ---- The state catalogue ----------------------------------------------------------------------

TEST_F(FlightViewsTest, EveryFlightStateAnswersItsCatalogueRow)
{
    FlightScene* scene = start(2);
    ASSERT_NE(scene, nullptr);
    FlightScene* s = scene;
    Ptr<KQ::Player> const player = session->GetKQPlayer(0);
    // Declared outside the table because a factory below captures it by reference; it has to live
    // as long as the rows do.
    FlightScene::PlacingAliensState::TakenCyanKinds taken;
    // UnlessAutopilot marks states that wait for a person's decision: they are interactive in the
    // first pass and not in the second, where the autopilot decides. Yes holds in both passes.
    enum Interactive { No, UnlessAutopilot, Yes };
    // One line of expectations for one state class. The state comes from a factory rather than a
    // ready object, so that each of the two passes builds a new one after the autopilot option has
    // been set.
    struct Row {
        const char* name;
        std::function<Ptr<TEV::State>()> make;
        bool visual;
        const char* ownName;  // null: answers as the visual state
        Interactive interactive;
        bool fastForwardOverride;  // fast forward always off
        bool processWhileLoading;  // the visual rule (true under the autopilot)
    };
    using P = Ptr<TEV::State>;
    // The values after the factory follow the order of the fields in Row. NextCardState is the one
    // row that is no visual state, and also the one that expects no processing while loading under
    // the autopilot. A new flight state gets its row here, with its own class name only if it
    // answers to one.
    std::vector<Row> const rows = {
        {"VisualState", [s] { return P(new FlightScene::VisualState(s)); }, true, nullptr, No, false, true},
        {"NextCardState", [s] { return P(new FlightScene::NextCardState(s)); }, false, nullptr, No, true, false},
        {"WaitingForNextCardState", [s] { return P(new FlightScene::WaitingForNextCardState(s)); }, true,
         FlightScene::WaitingForNextCardState::CLASS_NAME, No, false, true},
        {"RevealCardOrGiveUpState", [s] { return P(new FlightScene::RevealCardOrGiveUpState(s)); }, true,
         FlightScene::RevealCardOrGiveUpState::CLASS_NAME, Yes, false, true},
        {"EndFlightState", [s] { return P(new FlightScene::EndFlightState(s)); }, true, nullptr, No, true, true},
        {"PlacingAliensState", [s] { return P(new FlightScene::PlacingAliensState(s)); }, true, nullptr, No, false,
         true},
        {"SwitchingAliensState",
         [s, player, &taken] { return P(new FlightScene::SwitchingAliensState(s, player.Get(), taken)); }, true,
         nullptr, UnlessAutopilot, false, true},
        {"DialogMessageState",
         [s] {
             return P(new FlightScene::DialogMessageState(s, nullptr, Kiln::String("m"),
                                                          FlightScene::DialogMessageState::OkOnly));
         },
         true, nullptr, No, true, true},
        {"CampaignScriptState", [s] { return P(new FlightScene::CampaignScriptState(s, Kiln::String("x"))); }, true,
         nullptr, No, true, true},
        {"GenericCardState", [s] { return P(new FlightScene::GenericCardState(s)); }, true, nullptr, No, false, true},
        {"OpenSpaceState", [s] { return P(new FlightScene::OpenSpaceState(s)); }, true, nullptr, No, false, true},
        {"BlackholePoweringState",
         [s, player] { return P(new FlightScene::BlackholePoweringState(s, player.Get(), 3, true)); }, true, nullptr,
         UnlessAutopilot, false, true},
        {"LootingCargoState", [s, player] { return P(new FlightScene::LootingCargoState(s, player.Get(), "", 0, 0)); },
         true, nullptr, No, false, true},
        {"LoadingCargoState", [s, player] { return P(new FlightScene::LoadingCargoState(s, player.Get(), "r1")); },
         true, nullptr, UnlessAutopilot, false, true},
        {"PickPlanetState", [s, player] { return P(new FlightScene::PickPlanetState(s, player.Get(), nullptr)); }, true,
         nullptr, UnlessAutopilot, false, true},
        {"PickJunkState", [s, player] { return P(new FlightScene::PickJunkState(s, player.Get(), nullptr)); }, true,
         nullptr, UnlessAutopilot, false, true},
        {"PickSpaceBilliardRowState",
         [s, player] { return P(new FlightScene::PickSpaceBilliardRowState(s, player.Get(), nullptr, {})); }, true,
         nullptr, UnlessAutopilot, false, true},
        {"PowerEnginesState", [s, player] { return P(new FlightScene::PowerEnginesState(s, player.Get())); }, true,
         nullptr, UnlessAutopilot, false, true},
        {"EnemyCombatPowerCannonsState",
         [s, player] { return P(new FlightScene::EnemyCombatPowerCannonsState(s, player.Get(), 3)); }, true, nullptr,
         UnlessAutopilot, false, true},
        {"ProjectileImpactState", [s] { return P(new FlightScene::ProjectileImpactState(s, "", false, {}, false)); },
         true, nullptr, No, false, true},
        {"PickShipPieceState", [s, player] { return P(new FlightScene::PickShipPieceState(s, player.Get(), {})); },
         true, nullptr, UnlessAutopilot, false, true},
        {"AcceptState", [s, player] { return P(new FlightScene::AcceptState(s, player.Get(), false)); }, true, nullptr,
         UnlessAutopilot, false, true},
        {"LosingTokensState",
         [s, player] { return P(new FlightScene::LosingTokensState(s, player.Get(), KQ::Token::Battery, 1, true)); },
         true, nullptr, UnlessAutopilot, false, true},
        {"SendProjectileSyncState",
         [s, player] { return P(new FlightScene::SendProjectileSyncState(s, 0, player.Get())); }, true, nullptr, Yes,
         false, true},
        {"ProjectileSyncState", [s] { return P(new FlightScene::ProjectileSyncState(s, 0, {}, false)); }, true, nullptr,
         Yes, false, true},
        {"MultiplayerScoringState", [s] { return P(new FlightScene::MultiplayerScoringState(s)); }, true,
         FlightScene::MultiplayerScoringState::CLASS_NAME, No, false, true},
        {"RankUpdateState", [s] { return P(new FlightScene::RankUpdateState(s)); }, true, nullptr, No, false, true},
        {"CampaignLandingAnimState", [s] { return P(new FlightScene::CampaignLandingAnimState(s)); }, true, nullptr, No,
         false, true},
        {"ExpansionObjectivesState", [s] { return P(new FlightScene::ExpansionObjectivesState(s, 0, 0)); }, true,
         FlightScene::ExpansionObjectivesState::CLASS_NAME, No, false, true},
        {"TutorialBasicsState", [s] { return P(new FlightScene::TutorialBasicsState(s, 0)); }, true, nullptr, No, true,
         true},
        {"TutorialCardInfoState", [s] { return P(new FlightScene::TutorialCardInfoState(s, false)); }, true, nullptr,
         No, true, true},
    };
    for (bool const autopilot : {false, true}) {
        setAutopilot(autopilot);
        for (Row const& row : rows) {
            SCOPED_TRACE(::testing::Message() << row.name << (autopilot ? " under the autopilot" : ""));
            // The states are built and questioned but never handed to the session by this test, so
            // what is checked is what they answer straight after construction. The state is
            // released at the end of each round.
            Ptr<TEV::State> const state = row.make();
            EXPECT_TRUE(state->Is(TEV::State::CLASS_NAME));
            EXPECT_EQ(state->Is(FlightScene::VisualState::CLASS_NAME), row.visual);
            // The right side compares two pointers, not two texts. It works because the table
            // holds the very CLASS_NAME constant; a literal with the same letters in the row could
            // compare unequal.
            EXPECT_EQ(state->Is(FlightScene::MultiplayerScoringState::CLASS_NAME),
                      row.ownName == FlightScene::MultiplayerScoringState::CLASS_NAME);
            // The most specific name wins: the row's own one, else that of the visual state, else
            // that of the base state. OpenSpaceState thus answers as VisualState, and
            // NextCardState as TEV::State.
            char const* const expectedName = row.ownName  ? row.ownName
                                             : row.visual ? FlightScene::VisualState::CLASS_NAME
                                                          : TEV::State::CLASS_NAME;
            EXPECT_STREQ(state->GetTEVClassName(), expectedName);
            if (row.ownName) {
                EXPECT_TRUE(state->Is(row.ownName));
            }
            // AcceptState, for example, gives true in the first pass and false under the
            // autopilot, while RevealCardOrGiveUpState gives true in both and OpenSpaceState false
            // in both.
            bool const interactive = row.interactive == Yes || (row.interactive == UnlessAutopilot && !autopilot);
            EXPECT_EQ(state->IsInteractive(), interactive);
            // Without the autopilot the expected value is false for all rows, whatever the column
            // says.
            EXPECT_EQ(state->IsProcessPlayerEnabledWhileLoading(), row.processWhileLoading && autopilot);
            // Fast forward is for states that run without a person. PowerEnginesState refuses it
            // in the first pass, being interactive, and allows it under the autopilot;
            // EndFlightState is not interactive but refuses it in both passes through its
            // override.
            if (auto* visual = dynamic_cast<FlightScene::VisualState*>(state.Get())) {
                EXPECT_EQ(visual->FastForwardEnabled(), !row.fastForwardOverride && !interactive);
            }
        }
    }
    setAutopilot(false);
    session->ClearStates();
}

// The state is made by hand and not set on the session; the test passes gesture events straight to
// its ProcessEvent() with a slot of the player's own ship as the target.
TEST_F(FlightViewsTest, TheBlackHolesBatteryListenerTakesSlotsAndIsRegisteredOnce)
{
    FlightScene* scene = start(2);
    ASSERT_NE(scene, nullptr);
    Ptr<FlightScene::BlackholePoweringState> state =
        new FlightScene::BlackholePoweringState(scene, session->GetKQPlayer(0).Get(), 3, true);
    auto* listener = state->GetDragListener();
    ASSERT_NE(listener, nullptr);
    // The listener selects its targets by class alone: with no component filter, it is not tied to
    // one particular slot.
    EXPECT_EQ(listener->classNameFilter, KQ::ShipSlot::CLASS_NAME);
    EXPECT_EQ(listener->componentFilter, nullptr);
    state->RegisterGesturesListener(listener);
    Ptr<KQ::Ship> const ship = session->GetKQPlayer(0)->ship;
    // The plan numbers its cells row by row, so the remainder by the width is the column and the
    // quotient is the row. On a plan 5 cells wide, index 12 would be column 2, row 2.
    Ptr<KQ::ShipSlot> const slot =
        ship->GetSlot(int(ship->plan->basic % ship->plan->width), int(ship->plan->basic / ship->plan->width));
    ASSERT_NE(slot, nullptr);
    // A drag move on a slot reaches the listener (which consumes it); a tap is not taken.
    Kiln::DragMoveGestureEvent move;
    move.Set(1, 10, 10, 0, 0);
    EXPECT_TRUE(state->ProcessEvent(slot, &move));
    // The tap goes to the same slot as the drag, so the class filter matches again and the refusal
    // can only come from the kind of event.
    Kiln::TapGestureEvent tap;
    EXPECT_FALSE(state->ProcessEvent(slot, &tap));
    session->ClearStates();
}

// ---- Views and camera keys ---------------------------------------------------------------------

TEST_F(FlightViewsTest, CameraKeysStepTheCloseViewAlongTheTrackAndDoNothingElsewhere)
{
    FlightScene* scene = start(3);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(dynamic_cast<FlightScene::VisualState*>(session->GetCurrentState()), nullptr);
    // The lane order runs from the leader to the last ship, and a, b and c below rely on it. With
    // three ships there is one that has a neighbour on both sides.
    std::vector<Ptr<KQ::Player>> const order = scene->lane->GetPlayersLaneOrder();
    ASSERT_EQ(order.size(), 3u);
    KQ::Ship* a = order[0]->ship.Get();
    KQ::Ship* b = order[1]->ship.Get();
    KQ::Ship* c = order[2]->ship.Get();
    // Left and Up step towards the leader, Right and Down towards the last ship, without wrapping
    // round at either end. In the table a key is consumed (1) exactly where the shown ship
    // changes; at the ends, in the overview, on a release and for another key the answer is 0 and
    // the view stays.
    struct Case {
        const char* what;
        KQ::Ship* shown;  // null: the overview
        s3eKey key;
        int pressed;
        int consumed;
        KQ::Ship* after;
    } const cases[] = {
        {"overview, Left", nullptr, s3eKeyLeft, 1, 0, nullptr},
        {"overview, Down", nullptr, s3eKeyDown, 1, 0, nullptr},
        {"the leader, Left", a, s3eKeyLeft, 1, 0, a},
        {"the leader, Up", a, s3eKeyUp, 1, 0, a},
        {"the leader, Right", a, s3eKeyRight, 1, 1, b},
        {"the middle, Up", b, s3eKeyUp, 1, 1, a},
        {"the middle, Down", b, s3eKeyDown, 1, 1, c},
        {"the middle, Right released", b, s3eKeyRight, 0, 0, b},
        {"the last, Down", c, s3eKeyDown, 1, 0, c},
        {"the last, Left", c, s3eKeyLeft, 1, 1, b},
        {"another key", b, s3eKeyEnter, 1, 0, b},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case sets its own starting view, so no case depends on what the one before it left
        // behind.
        scene->SetView(k.shown != nullptr, k.shown, false);
        s3eKeyboardEvent event{k.key, k.pressed};
        EXPECT_EQ(scene->ProcessKeyboardEvent(&event), k.consumed);
        // The close view and the shown ship go together: a null ship means the overview, and both
        // have to agree after the key.
        EXPECT_EQ(scene->closeView, k.after != nullptr);
        EXPECT_EQ(scene->shownShip.Get(), k.after);
    }
    session->ClearStates();
}

TEST_F(FlightViewsTest, TheSpaceKeyIsTheFastForwardButtonOfTheCurrentState)
{
    FlightScene* scene = start(2);
    ASSERT_NE(scene, nullptr);
    // The expected factor while the key is down follows the rules of the catalogue above.
    // GenericCardState allows fast forward and runs at 5; AcceptState is interactive and
    // DialogMessageState overrides fast forward to off, so both stay at 1 although the button
    // looks pressed.
    struct Case {
        const char* what;
        Ptr<TEV::State> state;
        float pressed;
    } const cases[] = {
        {"a state that runs by itself", new FlightScene::GenericCardState(scene), 5.0f},
        {"a state that waits for a person", new FlightScene::AcceptState(scene, session->GetKQPlayer(0).Get(), false),
         1.0f},
        {"a dialog",
         new FlightScene::DialogMessageState(scene, nullptr, Kiln::String("m"),
                                             FlightScene::DialogMessageState::OkOnly),
         1.0f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // The key acts on the session's current state, so each state has to be set before the key
        // is sent. The table's own Ptr lets the test read the time factor from the same object.
        session->SetState(c.state, false);
        s3eKeyboardEvent space{s3eKeySpace, 1};
        EXPECT_EQ(scene->ProcessKeyboardEvent(&space), 0) << "never consumed";
        EXPECT_TRUE(scene->fastForwardPressed) << "the button looks pressed in any state";
        EXPECT_FLOAT_EQ(c.state->GetTimeFactor(), c.pressed);
        // The same event object is sent again as the release. Without the return to 1 a state
        // would keep running fast after the key was let go.
        space.m_Pressed = 0;
        EXPECT_EQ(scene->ProcessKeyboardEvent(&space), 0);
        EXPECT_FALSE(scene->fastForwardPressed);
        EXPECT_FLOAT_EQ(c.state->GetTimeFactor(), 1.0f) << "released, the normal speed";
    }
    session->ClearStates();
}

TEST_F(FlightViewsTest, TheViewsLayTheControlsOutAndTheCameraFollows)
{
    FlightScene* scene = start(3);
    ASSERT_NE(scene, nullptr);
    KQ::FlightLane& lane = *scene->lane;
    Kiln::Camera3D* camera = lane.GetCamera3D();
    ASSERT_NE(camera, nullptr);
    // The middle one of three ships, so that it is neither the leader nor the last.
    KQ::Ship* ship = lane.GetPlayersLaneOrder()[1]->ship.Get();
    float const w = scene->cardWidth;

    scene->SetView(true, ship, false);
    EXPECT_TRUE(scene->closeView);
    EXPECT_EQ(lane.GetFocusedShip(), ship);
    EXPECT_FLOAT_EQ(camera->theta, 0.0f) << "straight down on the ship";
    // The camera turns with the ship. The ship's angle is in radians and phi in degrees, hence the
    // factor: a ship turned by half of pi needs a phi of 90.
    EXPECT_NEAR(camera->phi, ship->GetAngle() * 180.0f / 3.14159265f, 1e-3f);
    // The button back to the overview belongs to the close view: there it is opaque and takes
    // taps, and in the overview its alpha is 0.
    EXPECT_EQ(scene->zoomOutButton->modelValues.colour.a, 255);
    EXPECT_TRUE(scene->zoomOutButton->acceptedEvents.count(Kiln::TapGestureEvent::CLASS_NAME) == 1);
    EXPECT_FLOAT_EQ(scene->zoomOutButton->GetY(), lane.GetAvatarColumnBottom());
    // The two decks trade places with the view. For a card width of 200, the close view puts the
    // flight deck at -200 and the played deck at 120; the overview puts them at 190 and 390, one
    // card width apart.
    EXPECT_FLOAT_EQ(scene->flightDeck->GetX(), -w) << "the deck leaves the close view";
    EXPECT_FLOAT_EQ(scene->playedDeck->GetX(), w / 2.0f + 20.0f);
    EXPECT_GT(ship->GetScaleX(), 0.0f);

    scene->SetView(false, nullptr, false);
    EXPECT_FALSE(scene->closeView);
    EXPECT_EQ(lane.GetFocusedShip(), nullptr);
    // This holds on the portrait canvas. On a wide one the overview may enlarge the ships, as the
    // tests with MakeWide() show.
    EXPECT_FLOAT_EQ(ship->GetScaleX(), 1.0f) << "the overview shows ships at their size";
    EXPECT_FLOAT_EQ(camera->theta, lane.camTheta);
    EXPECT_EQ(scene->zoomOutButton->modelValues.colour.a, 0);
    EXPECT_FLOAT_EQ(scene->flightDeck->GetX(), w / 2.0f + 90.0f);
    EXPECT_FLOAT_EQ(scene->playedDeck->GetX(), 1.5f * w + 90.0f);

    // While the final scoring runs no close view interrupts it.
    scene->closeViewAllowed = false;
    // The request is refused without any error: SetView() leaves closeView false. The flag is set
    // back afterwards, because the close view is the scene's usual freedom and the views below
    // start from it.
    scene->SetView(true, ship, false);
    EXPECT_FALSE(scene->closeView);
    scene->closeViewAllowed = true;

    // The score view: the track leaves the screen; the same page again lays out nothing.
    scene->SetScoreView(1, false);
    EXPECT_EQ(scene->GetScorePage(), 1);
    EXPECT_EQ(lane.scorePage, 1);
    float const away = lane.GetX();
    EXPECT_LT(away, 0.0f);
    // The track is moved by 10 as a marker. Had SetUIScore() laid out the page again, it would
    // have put the track back to its old place and the next check would fail.
    lane.SetPosition(away - 10.0f, lane.GetY());
    lane.SetUIScore(1, false);
    EXPECT_FLOAT_EQ(lane.GetX(), away - 10.0f) << "the same page is not laid out again";
    // Choosing the overview also leaves the score view: the page goes back to 0 without a separate
    // call to SetScoreView().
    scene->SetView(false, nullptr, false);
    EXPECT_EQ(scene->GetScorePage(), 0);
    EXPECT_FLOAT_EQ(lane.GetX(), 0.0f) << "the overview brings the track back";
    session->ClearStates();
}

// The controls only a view of its own shows: the cargo price list while a card offers cargo,
// in the close view alone; the eye of the cards seen while building, in the overview; the
// cyan alien's description of cargo loading, over the close view. A bug report names the
// flight's screen.
TEST_F(FlightViewsTest, ThePriceListTheSeenCardsEyeAndTheAliensDescriptionFollowTheViews)
{
    // The logger is fetched before the flight begins, so that it exists when the flight scene
    // starts and the scene's name can be found among its entries afterwards.
    Kiln::GameStateLogger* log = TEV::GameStateLogger::GetInstance();
    // start() is not used here because the mission has to be made turn-based while the flight is
    // being prepared, through the function passed in.
    ASSERT_TRUE(PrepareComputerFlight(*game, *session, 2, kComputerFlightSeed, [](KQ::MissionDescription& m) {
        m.gameType = KQ::MissionDescriptionTypes::TurnBased;
    }));
    game->StartFlightPhase();
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    Kiln::ConfigMapping const* facts = log->GetEntries();
    // Without entries the comparison falls back to an empty text, so the check fails with a
    // readable message instead of reading through a null pointer.
    EXPECT_EQ(facts ? std::string((*facts)["ActualScene"].AsString().c_str()) : std::string(), "FlightScene");
    // The logger is a single shared instance and is destroyed here, so that its entries do not
    // reach later tests. Neither log nor facts may be used after this line.
    Kiln::GameStateLogger::DestroyInstance();
    // The flight is paused so that its own course does not change the views while the test sets
    // them; the frames run further down are there for the fading.
    session->SetPaused(true);
    KQ::Ship* ship = session->GetKQPlayer(0)->ship.Get();
    ASSERT_TRUE(scene->cargoPriceList);
    TEV::Area& prices = *scene->cargoPriceList;
    ASSERT_TRUE(scene->seenCardsOverview);
    TEV::Area* eye = scene->seenCardsOverview->GetEyeButton();
    ASSERT_NE(eye, nullptr);
    // The eye's place before the test has changed the view. The last case returns to the overview
    // and has to find the eye at this same place.
    float const eyeHome = eye->GetX();

    struct Case {
        const char* what;
        bool priceList;
        bool close;
        uint8_t alpha;
    };
    // The list needs both conditions, cargo on offer and the close view. The cases run in this
    // order on one scene, so the last also shows that leaving the close view hides a list that is
    // still enabled.
    for (Case const c : {Case{"no cargo, close", false, true, 0}, Case{"cargo, close", true, true, 255},
                         Case{"cargo, overview", true, false, 0}}) {
        SCOPED_TRACE(c.what);
        scene->SetCargoPricelistEnabled(c.priceList);
        scene->SetView(c.close, c.close ? ship : nullptr, false);
        // modelValues holds what has been set, so it can be read at once. animatedValues, used
        // further down, is what the animation has reached and needs frames to get there.
        EXPECT_EQ(prices.modelValues.colour.a, c.alpha);
        if (c.close) {
            // The right edge, x plus width, lies left of the canvas, so no part of the eye remains
            // visible.
            EXPECT_LT(eye->GetX() + eye->GetWidth(), 0.0f) << "the eye leaves the close view";
        } else {
            EXPECT_FLOAT_EQ(eye->GetX(), eyeHome);
        }
    }
    // The planets' card enables it; in the close view it fades in, beside the played cards
    // and clear of them.
    scene->SetView(true, ship, false);
    // Init() is called directly instead of setting the state on the session. The list is switched
    // off just before, so that the flag checked next can only have been set by Init().
    Ptr<FlightScene::PlanetsState> planets = new FlightScene::PlanetsState(scene);
    scene->SetCargoPricelistEnabled(false);
    planets->Init();
    EXPECT_TRUE(scene->cargoPriceListEnabled);
    for (int i = 0; i < 60; ++i)
        RunFlightFrame(*game);
    EXPECT_EQ(prices.animatedValues.colour.a, 255);
    // Both x values are taken as centres: half a width to the right gives the deck's right edge,
    // half a width to the left the list's left edge. The list has to start beyond the deck.
    float const playedRight = scene->playedDeck->GetX() + 0.5f * scene->playedDeck->GetFinalScaledWidth();
    EXPECT_GT(prices.GetX() - 0.5f * prices.GetWidth(), playedRight);

    // The alien's description, shown while a cyan alien is dragged, leaves with the close view.
    Ptr<FlightScene::LoadingCargoState> loading =
        new FlightScene::LoadingCargoState(scene, session->GetKQPlayer(0).Get(), "r1");
    loading->ShowCyanAlienInfo(KQ::TokenCrew::Manager);
    TEV::Component* info = loading->GetAlienInfo();
    ASSERT_NE(info, nullptr);
    // The state makes the description but the scene keeps a pointer to the same component. That is
    // how SetView(), which knows nothing of this state, can move it off the canvas and back.
    EXPECT_EQ(scene->cyanAlienInfoButton.Get(), info);
    float const infoHome = info->GetX();
    scene->SetView(false, nullptr, false);
    EXPECT_LT(info->GetX() + info->GetWidth(), 0.0f);
    scene->SetView(true, ship, false);
    EXPECT_FLOAT_EQ(info->GetX(), infoHome);
    // Hiding also has to clear the scene's pointer; otherwise a later change of view would still
    // move a description that is no longer shown.
    loading->HideCyanAlienInfo();
    EXPECT_EQ(scene->cyanAlienInfoButton, nullptr);
    session->ClearStates();
}

// Checks FitCamera() by projecting track points back onto the canvas: the front of the visible
// days has to land on y 0 and their rear on y H, with a tolerance of 1.
TEST_F(FlightViewsTest, TheOverviewFramesTheVisibleWindowAndALowPitchMovesItsFrontBack)
{
    FlightScene* scene = start(3);
    ASSERT_NE(scene, nullptr);
    KQ::FlightLane& lane = *scene->lane;
    float W = 0, H = 0;
    FlightScene::VirtualScreenSize(W, H);
    auto const& p = KQ::FlightLane::LANE_PARAMS;
    // The visible window reaches one day pitch ahead of the first visible day and rearEdge units
    // behind the last one. Y grows towards the rear, so front is the smaller value.
    float const front = lane.GetDay(size_t(lane.GetFirstVisibleDay()))->GetY() - p.unit * p.dayPitch;
    float const rear = lane.GetDay(size_t(lane.GetLastVisibleDay()))->GetY() + p.unit * p.rearEdge;
    for (float const theta : {50.0f, 44.0f, 30.0f}) {
        SCOPED_TRACE(theta);
        lane.camTheta = theta;
        lane.FitCamera(0, false);
        // Below a pitch of 50 the front line moves towards the rear in proportion to the missing
        // degrees. At 50 the shift is 0, at 44 it is 6/50 = 0.12 and at 30 it is 20/50 = 0.4 of
        // the window's length times frontMarginFactor.
        float const shift = theta < 50.0f ? (50.0f - theta) * (rear - front) * p.frontMarginFactor / 50.0f : 0.0f;
        float const x = lane.GetDayX(p.overviewCenterT);
        EXPECT_NEAR(lane.TrackToScreen(x, front + shift).y, 0.0f, 1.0f) << "the front at the top edge";
        EXPECT_NEAR(lane.TrackToScreen(x, rear).y, H, 1.0f) << "the rear at the bottom edge";
    }
    // The lane keeps the last pitch the loop gave it, so the normal one has to be restored before
    // the camera is fitted again.
    lane.ResetCamTheta();
    // A day added at the front leaves every day where it stood on the screen.
    lane.FitCamera(0, false);
    CIwFVec2 const before = lane.TrackToScreen(lane.GetDay(3)->GetX(), lane.GetDay(3)->GetY());
    lane.AddEmptyDay(true);
    // Adding at the front moves all indices up by one, so the day that was number 3 is now number
    // 4. The same day is compared before and after.
    CIwFVec2 const after = lane.TrackToScreen(lane.GetDay(4)->GetX(), lane.GetDay(4)->GetY());
    EXPECT_NEAR(after.x, before.x, 0.01f);
    EXPECT_NEAR(after.y, before.y, 0.01f);
    session->ClearStates();
}

// A wide window is short: its overview of four ships looks down steeply enough that the
// ship at the far end of the track is drawn near the size of the nearest one (each ship's
// own enlargement, by the room its neighbours leave, aside), each large enough for its
// shape to show, and all of them on the canvas.
TEST_F(FlightViewsTest, AWideOverviewDrawsEveryShipNearOneSize)
{
    // This has to come before start(), which builds the scene and its cameras for the canvas as it
    // is then.
    game->MakeWide();
    FlightScene* scene = start(4);
    ASSERT_NE(scene, nullptr);
    // The movements of the flight's start are given 120 frames to come to rest. The second wait
    // does the same after the overview has been set, because the boxes are measured as they are
    // drawn.
    for (int i = 0; i < 120; ++i)
        RunFlightFrame(*game);
    scene->SetView(false, nullptr, false);
    for (int i = 0; i < 120; ++i)
        RunFlightFrame(*game);
    float W = 0, H = 0;
    FlightScene::VirtualScreenSize(W, H);
    ASSERT_GT(W, H);
    float smallest = 1e9f, largest = 0.0f;
    for (Ptr<KQ::Player> const& player : scene->lane->GetPlayersInOrder()) {
        // The tiles are measured as boxes on the canvas, after projection. The check for an empty
        // list also protects the division by their number below.
        std::vector<FlightScene::CanvasBox> const tiles = FlightScene::TileBoxesOnCanvas(*player->ship);
        ASSERT_FALSE(tiles.empty());
        float sum = 0.0f;
        for (FlightScene::CanvasBox const& t : tiles) {
            sum += t.bottom - t.top;
            EXPECT_TRUE(t.left >= 0.0f && t.right <= W && t.top >= 0.0f && t.bottom <= H)
                << player->name.c_str() << "'s tile off the canvas at " << t.left << "," << t.top;
        }
        // The mean height of a tile stands for the ship's size. Dividing it by the ship's own
        // scale takes the enlargement out: a mean of 90 at scale 1.5 counts as 60. What remains is
        // the effect of the camera's distance alone.
        float const tile = sum / float(tiles.size());
        float const scale = player->ship->GetScaleX();
        ASSERT_GE(scale, 1.0f);
        smallest = std::min(smallest, tile / scale);
        largest = std::max(largest, tile / scale);
        // This bound uses the size as drawn, with the enlargement. On a canvas 2048 high a tile
        // needs about 61 units.
        EXPECT_GE(tile, 0.03f * H) << "a tile is too small to show a ship's shape";
    }
    // With a largest tile of 100 units the smallest may not fall below 45.
    EXPECT_GE(smallest, 0.45f * largest) << "the far ship shrinks to a speck";
    session->ClearStates();
}

// Ships far apart on a wide window's short height are drawn larger in their places, as far
// as their neighbours leave room: their tiles never reach each other's; the close view
// takes its own scale and the overview gives the larger one back.
TEST_F(FlightViewsTest, AWideOverviewEnlargesShipsFarApartAndKeepsThemApart)
{
    game->MakeWide();
    FlightScene* scene = start(2);
    ASSERT_NE(scene, nullptr);
    KQ::FlightLane& lane = *scene->lane;
    auto settle = [&] {
        for (int i = 0; i < 120; ++i)
            RunFlightFrame(*game);
    };
    settle();
    std::vector<Ptr<KQ::Player>> order = lane.GetPlayersInOrder();
    ASSERT_EQ(order.size(), 2u);
    // The scale with the ships in their starting places is kept as the measure; the larger one
    // after the move is compared with it.
    float const bunched = order[0]->ship->GetScaleX();
    // The move takes three steps: the lane advances the player, the commit carries the ships to
    // their new places, and the overview is set again so that scales and camera are worked out for
    // the new distances.
    lane.AdvancePlayer(order[0].Get(), 6);
    lane.CommitShipMovement(false, false);
    scene->SetView(false, nullptr, false);
    settle();
    float W = 0, H = 0;
    FlightScene::VirtualScreenSize(W, H);
    auto bounds = [](KQ::Ship& ship) {
        // The box starts turned inside out, so that the first tile replaces all four sides and
        // each further tile can only widen it.
        FlightScene::CanvasBox all{1e9f, 1e9f, -1e9f, -1e9f};
        for (FlightScene::CanvasBox const& t : FlightScene::TileBoxesOnCanvas(ship))
            all = FlightScene::CanvasBox{std::min(all.left, t.left), std::min(all.top, t.top),
                                         std::max(all.right, t.right), std::max(all.bottom, t.bottom)};
        return all;
    };
    float const apart = order[0]->ship->GetScaleX();
    EXPECT_GT(apart, bunched) << "far apart, the ships are drawn larger";
    // With two ships each has just the other as its neighbour, so the same gap limits both and
    // their scales are equal.
    EXPECT_FLOAT_EQ(order[1]->ship->GetScaleX(), apart) << "every ship and day at one scale";
    FlightScene::CanvasBox const a = bounds(*order[0]->ship), b = bounds(*order[1]->ship);
    // Two boxes are apart if one lies wholly above, below, left or right of the other. Edges that
    // just touch count as apart.
    EXPECT_TRUE(a.bottom <= b.top || b.bottom <= a.top || a.right <= b.left || b.right <= a.left)
        << "the enlarged ships' tiles overlap";
    for (FlightScene::CanvasBox const& box : {a, b})
        EXPECT_TRUE(box.left >= 0.0f && box.right <= W && box.top >= 0.0f && box.bottom <= H)
            << "a ship off the canvas at " << box.left << "," << box.top;

    // The lane is called directly here, without the scene's SetView(), because the scale is the
    // lane's own matter. The enlarged scale has to survive the visit to the close view without the
    // camera or the ships being advanced by any frame.
    lane.SetUIDetail(order[1]->ship.Get(), 0.0f, false);
    EXPECT_NE(order[1]->ship->GetScaleX(), apart) << "the close view takes its own scale";
    lane.SetUIShips(false);
    EXPECT_FLOAT_EQ(order[1]->ship->GetScaleX(), apart) << "the overview gives the larger scale back";
    session->ClearStates();
}

// Each ship takes the room its own neighbours leave: a leader far ahead of two ships side
// by side is drawn larger than they are, and no two neighbours' tiles meet.
TEST_F(FlightViewsTest, AWideOverviewEnlargesTheShipWithRoomMoreThanTwoCloseTogether)
{
    game->MakeWide();
    FlightScene* scene = start(3);
    ASSERT_NE(scene, nullptr);
    KQ::FlightLane& lane = *scene->lane;
    for (int i = 0; i < 120; ++i)
        RunFlightFrame(*game);
    std::vector<Ptr<KQ::Player>> order = lane.GetPlayersInOrder();
    ASSERT_EQ(order.size(), 3u);
    lane.AdvancePlayer(order[0].Get(), 7);
    lane.CommitShipMovement(false, false);
    scene->SetView(false, nullptr, false);
    for (int i = 0; i < 120; ++i)
        RunFlightFrame(*game);
    // Read again after the move, since the checks below take index 0 for the leader and
    // neighbouring indices for neighbours on the track.
    order = lane.GetPlayersInOrder();
    float const leader = order[0]->ship->GetScaleX();
    float const second = order[1]->ship->GetScaleX(), third = order[2]->ship->GetScaleX();
    EXPECT_GT(leader, second) << "the leader with room ahead of two close together";
    EXPECT_GE(second, 1.0f);
    EXPECT_GE(third, 1.0f);
    // A turned tile's box on the canvas is wider than the tile: half of it about its centre
    // lies inside the tile however it is turned.
    auto inner = [](KQ::Ship& ship) {
        std::vector<FlightScene::CanvasBox> boxes = FlightScene::TileBoxesOnCanvas(ship);
        for (FlightScene::CanvasBox& b : boxes) {
            // A quarter is cut from each side, which leaves the middle half. A box from 0 to 40
            // becomes one from 10 to 30.
            float const w = (b.right - b.left) / 4.0f, h = (b.bottom - b.top) / 4.0f;
            b = FlightScene::CanvasBox{b.left + w, b.top + h, b.right - w, b.bottom - h};
        }
        return boxes;
    };
    // Compares all tiles of one ship with all tiles of the other. One box around a whole ship
    // would be too coarse here, since two turned ships side by side can have overlapping outer
    // boxes while their tiles stay apart. The comparisons are strict, so touching edges are no
    // meeting.
    auto meet = [&inner](KQ::Ship& a, KQ::Ship& b) {
        for (FlightScene::CanvasBox const& s : inner(a))
            for (FlightScene::CanvasBox const& t : inner(b))
                if (s.left < t.right && t.left < s.right && s.top < t.bottom && t.top < s.bottom)
                    return true;
        return false;
    };
    // Only ships next to each other in the order are compared: 0 with 1, then 1 with 2.
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_FALSE(meet(*order[i - 1]->ship, *order[i]->ship))
            << "the tiles of the ships " << i - 1 << " and " << i << " meet, at " << leader << ", " << second << ", "
            << third;
    session->ClearStates();
}

TEST_F(FlightViewsTest, AResignedShipIsShownUnscaledAndHiddenAgainInTheOverview)
{
    FlightScene* scene = start(2);
    ASSERT_NE(scene, nullptr);
    KQ::FlightLane& lane = *scene->lane;
    KQ::Ship* ship = lane.GetPlayersLaneOrder()[0]->ship.Get();
    // The flag and the hidden state are set by hand, to stand for a player who gave up earlier
    // without playing that far.
    ship->resigned = true;
    ship->SetVisible(false);
    // An animated change is asked for, yet the camera has to be at rest right after the call. The
    // ship is made visible just for this view.
    lane.SetUIDetail(ship, 0.0f, true);
    EXPECT_TRUE(ship->IsVisible());
    EXPECT_FLOAT_EQ(ship->GetScaleX(), 1.0f);
    EXPECT_FALSE(lane.GetCamera3D()->IsAnimating()) << "no animation for a resigned ship";
    // Going back to the overview hides the ship again because its resigned flag is still set. The
    // flag is cleared only after this check.
    lane.SetUIShips(true);
    EXPECT_FALSE(ship->IsVisible());
    ship->resigned = false;
    session->ClearStates();
}

// ---- Eyecandy -----------------------------------------------------------------------------------

TEST_F(FlightViewsTest, ACardPictureFliesInAndOutAndSetsTheBackgroundToItsSlowest)
{
    FlightScene* scene = start(2);
    ASSERT_NE(scene, nullptr);
    // The speed starts well away from the slowest one, so that the later check shows a change made
    // by the picture. It is raised to 700 further down for the same reason before the picture
    // leaves.
    scene->SetBackgroundSpeed(900.0f);
    Ptr<TEV::Area> picture = new TEV::Area;
    picture->SetSize(300, 200);
    scene->EyecandyBillboardIn(picture, 1);
    // Held: a card of the running flight may put its own picture in its place meanwhile.
    Ptr<TEV::Billboard> const billboard = scene->GetEyecandyBillboard();
    ASSERT_NE(billboard, nullptr);
    EXPECT_EQ(billboard->GetParent(), scene->lane.Get());
    EXPECT_EQ(billboard->GetScalingBehavior(), TEV::Billboard::SCALING_PERSPECTIVE);
    // 600 wide on the track, or less where that would be drawn larger than a third of the
    // canvas's shorter side.
    EXPECT_GT(picture->GetScaleX(), 0.0f);
    // The picture is 300 wide, so a scale of 2 is the full 600 on the track. The limit on the
    // drawn size can only make it smaller, and both axes share one scale to keep its shape.
    EXPECT_LE(picture->GetScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(picture->GetScaleY(), picture->GetScaleX());
    EXPECT_EQ(picture->GetDrawLayer(0), -1);
    // Beside the track and wholly on the canvas once the camera rests.
    Kiln::Camera3D* camera = scene->lane->GetCamera3D();
    ASSERT_NE(camera, nullptr);
    // The billboard's position is relative to the lane, its parent, so the lane's own position has
    // to be added before the camera can project the point.
    CIwFVec3 const world(scene->lane->GetX() + billboard->GetX(), scene->lane->GetY() + billboard->GetY(), 0.0f);
    CIwFVec2 const at = camera->WorldToScreenCoords(world, false);
    // The camera's scale at that point turns track units into canvas units. With a picture scale
    // of 2 and a camera scale of 0.5, half the width is 300 * 2 * 0.5 / 2 = 150.
    float const m = camera->GetScale(world, false);
    float const halfWidth = 300.0f * picture->GetScaleX() * m / 2.0f;
    float const halfHeight = 200.0f * picture->GetScaleY() * m / 2.0f;
    TEV::Component const& root = *scene->GetRoot();
    // The longer side of the drawn picture is held against a third of the shorter side of the
    // canvas. For 1536 by 2048 that is 512, with half a unit allowed for rounding.
    EXPECT_LE(2.0f * std::max(halfWidth, halfHeight), std::min(root.GetWidth(), root.GetHeight()) / 3.0f + 0.5f);
    EXPECT_GE(at.x - halfWidth, 0.0f);
    EXPECT_GE(at.y - halfHeight, 0.0f);
    // The right edge has a tighter limit than the others, since the column of avatars takes its
    // width from that side.
    EXPECT_LE(at.x + halfWidth, root.GetWidth() - scene->lane->GetAvatarSize());
    EXPECT_LE(at.y + halfHeight, root.GetHeight());
    EXPECT_FLOAT_EQ(scene->GetBackgroundSpeed(), FlightScene::kMinBackgroundSpeed);
    scene->SetBackgroundSpeed(700.0f);

    // Out from a close view: the overview first.
    scene->SetView(true, session->GetKQPlayer(0)->ship.Get(), false);
    scene->EyecandyBillboardOut();
    EXPECT_FALSE(scene->closeView);
    EXPECT_FLOAT_EQ(scene->GetBackgroundSpeed(), FlightScene::kMinBackgroundSpeed);
    // The flight out takes time: the billboard is detached from the lane only when it has
    // finished, for which 240 frames are allowed. The Ptr held above keeps the object alive, so
    // its missing parent can still be read.
    for (int i = 0; i < 60 * 4; ++i)
        RunFlightFrame(*game);
    EXPECT_EQ(billboard->GetParent(), nullptr) << "gone once it flew out";
    session->ClearStates();
}

// No flight is started: the picture names, the figures and their boxes come from static methods of
// the scene and can be tested by themselves.
TEST_F(FlightViewsTest, FiguresCarryTheBoxOfTheirLoad)
{
    using KQ::TokenCrew;
    std::string const folder = "flightScene/eyecandy/";
    struct Path {
        int32_t kind;
        bool extra;
        const char* figure;
        const char* catapult;
    } const paths[] = {
        {TokenCrew::Human, false, "astronaut.png", "astronaut_catapult_flying.png"},
        {TokenCrew::Human, true, "astronaut_luggage.png", "astronaut_catapult_flying.png"},
        {TokenCrew::PurpleAlien, false, "alien_purple.png", "alien_purple_catapult_flying.png"},
        {TokenCrew::BrownAlien, false, "alien_orange.png", "alien_brown_catapult_flying.png"},
        {TokenCrew::CyanAlien, false, "alien_cyan.png", "alien_cyan_catapult_flying.png"},
        {TokenCrew::CyanAlien, true, "alien_cyan_diplomat.png", "alien_cyan_catapult_flying.png"},
        {TokenCrew::AnyCrew, false, ".png", "astronaut_catapult_flying.png"},
        {TokenCrew::HumanVip, false, "astronaut_vip.png", "astronaut_vip_catapult_flying.png"},
        {9, false, ".png", "astronaut_catapult_flying.png"},
    };
    // The extra flag changes the figure of a human and of a cyan alien but not the catapult
    // picture, whose method does not take it. AnyCrew and the number 9 have no figure name, which
    // leaves a bare ".png", while their catapult picture falls back to the astronaut's.
    for (Path const& p : paths) {
        SCOPED_TRACE(p.kind);
        EXPECT_EQ(std::string(FlightScene::GetEyecandyAstronautImgPath(p.kind, p.extra).c_str()), folder + p.figure);
        EXPECT_EQ(std::string(FlightScene::GetEyecandyCatapultImgPath(p.kind).c_str()), folder + p.catapult);
    }

    // A load is shown in one of two ways: by another picture of the figure, by a box added as its
    // child, or by both. A human's battery is part of the picture and needs no box, a purple alien
    // keeps its picture and gets a box in front, and a human's cargo changes the picture and adds
    // a box behind.
    struct Load {
        const char* what;
        int32_t kind;
        KQ::TokenType type;
        const char* figure;
        const char* box;  // null: no box
        bool boxBehind;
    } const loads[] = {
        {"a human with a battery", TokenCrew::Human, KQ::TokenType::OfBattery(KQ::TokenBattery::BatteryType(0)),
         "astronaut_battery.png", nullptr, false},
        {"a human with cargo", TokenCrew::Human, KQ::TokenType::OfCargo(KQ::TokenCargo::Red), "astronaut_cargo.png",
         "box_red_human.png", true},
        {"a VIP with cargo", TokenCrew::HumanVip, KQ::TokenType::OfCargo(KQ::TokenCargo::Green),
         "astronaut_vip_cargo.png", "box_green_human.png", true},
        {"a purple alien with a battery", TokenCrew::PurpleAlien,
         KQ::TokenType::OfBattery(KQ::TokenBattery::BatteryType(0)), "alien_purple.png", "box_battery_alien.png",
         false},
        {"crew carries nothing", TokenCrew::Human, KQ::TokenType::OfCrew(TokenCrew::Human), "astronaut.png", nullptr,
         false},
    };
    for (Load const& l : loads) {
        SCOPED_TRACE(l.what);
        Ptr<TEV::Area> figure = FlightScene::GetEyecandyAstronaut(l.kind, false);
        // The layer is set before the box is placed, so that the box's layer can be compared with
        // one that is not the default of a new figure.
        figure->SetDrawLayer(2);
        FlightScene::PlaceCargoOnAstronaut(figure.Get(), l.kind, l.type);
        EXPECT_EQ(std::string(figure->GetName().c_str()), folder + l.figure);
        ASSERT_EQ(figure->GetChildren().size(), l.box ? 1u : 0u);
        if (l.box) {
            TEV::Component* box = figure->GetChildren()[0].Get();
            EXPECT_EQ(std::string(box->GetName().c_str()), folder + l.box);
            EXPECT_FLOAT_EQ(box->GetWidth(), figure->GetWidth());
            EXPECT_EQ(box->GetDrawLayer() < figure->GetDrawLayer(), l.boxBehind);
        }
        // Taking the load off has to undo both parts, the child box and the changed picture, also
        // for the loads that had only one of them or neither.
        FlightScene::RemoveCargoFromAstronaut(figure.Get(), l.kind, false);
        EXPECT_TRUE(figure->GetChildren().empty());
        EXPECT_EQ(std::string(figure->GetName().c_str()),
                  std::string(FlightScene::GetEyecandyAstronautImgPath(l.kind, false).c_str()));
    }
}

// Counts the components that register for event ids.
class CountingSession : public KQ::GameSession {
public:
    bool RegisterComponent(TEV::Component* component) override
    {
        // The base class decides whether a component is registered. Only a successful registration
        // is counted, so the counter does not move while registering is switched off.
        bool const done = KQ::GameSession::RegisterComponent(component);
        registered += done ? 1 : 0;
        return done;
    }
    int registered = 0;
};

// A whole flight of computer players; with eyecandy, every card is staged with a picture and
// a figure carrying a box. The event log, the result and the game's generator after it.
struct Flown {
    std::vector<std::string> events;
    std::vector<int32_t> positions;
    float nextDraw = 0;
    int eyecandyRegistered = 0;
};

TEST_F(FlightViewsTest, EyecandyChangesNeitherTheEventLogNorTheGameAndRegistersNothing)
{
    // Flies one whole flight in a session of its own and returns what can be compared. Both runs
    // prepare the flight with the same call, so the decoration is the only difference between
    // them.
    auto fly = [this](bool eyecandy) {
        Flown result;
        Ptr<CountingSession> s = new CountingSession;
        game->changeGameSession(s, true);
        // The fixture's pointer has to follow the change, so that the fixture and the game go on
        // with the same session.
        session = s;
        EXPECT_TRUE(PrepareComputerFlight(*game, *s, 2));
        game->StartFlightPhase();
        RunFlightFrame(*game);
        auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
        EXPECT_NE(scene, nullptr);
        if (!scene)
            return result;
        KQ::AdventureCard* staged = nullptr;
        // The limit of 7200 frames ends the loop if a flight never gets to its end; the check for
        // EndFlightState after the loop then reports it.
        for (int i = 0; i < 60 * 120 && !dynamic_cast<FlightScene::EndFlightState*>(s->GetCurrentState()); ++i) {
            // The scenery is put up once for each change of the current card. The pointer to the
            // last card is compared but never read through, so it does not matter if that card is
            // gone by then.
            if (eyecandy && scene->currentCard.Get() != staged) {
                staged = scene->currentCard.Get();
                // Components made meanwhile would register, were they not decoration.
                s->SetRegisteringComponents(true);
                int const before = s->registered;
                if (scene->GetEyecandyBillboard())
                    scene->EyecandyBillboardOut();
                Ptr<TEV::Area> picture = new TEV::Area;
                // The plain Area has to raise the counter by exactly one. This proves that
                // counting works at this moment; without it a result of 0 for the decoration would
                // mean nothing. Sending the old billboard out is included and may not register
                // anything either.
                int const control = s->registered - before;
                EXPECT_EQ(control, 1) << "an ordinary component registers";
                picture->SetSize(400, 400);
                scene->EyecandyBillboardIn(picture, 0);
                Ptr<TEV::Area> figure = FlightScene::GetEyecandyAstronaut(KQ::TokenCrew::Human, false);
                FlightScene::PlaceCargoOnAstronaut(figure.Get(), KQ::TokenCrew::Human,
                                                   KQ::TokenType::OfCargo(KQ::TokenCargo::Blue));
                scene->lane->Add(Ptr<TEV::Component>(figure.Get()));
                // What remains after the control is taken off belongs to the billboard, the figure
                // and its box. If the counter goes from 10 to 11 with the picture and is still 11
                // here, 0 is added.
                result.eyecandyRegistered += s->registered - before - control;
                // Registering is switched off again before the next frame, so that the flight
                // itself runs under the same conditions as the one without decoration.
                s->SetRegisteringComponents(false);
            }
            RunFlightFrame(*game);
        }
        EXPECT_NE(dynamic_cast<FlightScene::EndFlightState*>(s->GetCurrentState()), nullptr);
        for (Ptr<Kiln::BaseEvent> const& event : s->GetEventSaver().events)
            result.events.push_back(event->GetTEVClassName());
        for (int i = 0; i < s->GetPlayersCount(); ++i)
            result.positions.push_back(s->GetKQPlayer(i)->GetLastScore().position);
        // The generator is copied and the number drawn from the copy, which leaves the game's own
        // one untouched. If the decoration had used even one random number, the two runs would be
        // at different points of the sequence.
        Kiln::Random next = game->GetRandom();
        result.nextDraw = next.GetRand();
        // The flight is ended only after events, positions and generator have been read, and
        // before the next run puts a new session into the game.
        EndComputerFlight(*game);
        return result;
    };
    Flown const plain = fly(false);
    Flown const staged = fly(true);
    // Two empty logs would also be equal, so the plain flight first has to show that events were
    // recorded at all.
    EXPECT_FALSE(plain.events.empty());
    EXPECT_EQ(staged.events, plain.events);
    EXPECT_EQ(staged.positions, plain.positions);
    EXPECT_EQ(staged.nextDraw, plain.nextDraw) << "no draw of the game's generator";
    EXPECT_EQ(staged.eyecandyRegistered, 0);
}

}  // namespace
