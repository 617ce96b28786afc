// The flight scene and its states: a whole flight of two computer players from the scene's
// loading to the scores and the end of the round, the same flight replayed from its log, the
// state stack when states change inside Init or a dialog closes, and the nebula draw.
#include "KQAdventureCard.h"
#include "KQAdventureCardManager.h"
#include "KQFlightSceneCardStates.h"
#include "KQFlightEvents.h"
#include "KQFlightLane.h"
#include "KQFlightScene.h"
#include "KQFlightSceneMessageStates.h"
#include "KQFlightSceneScoring.h"
#include "KQFlightSceneStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShip.h"

#include "KQComputerFlight.h"
#include "FakeClock.h"
#include "KQSessionFixture.h"
#include "TraceCapture.h"

#include "TEV/TEVEventSaver.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnRandom.h"

#include "s3eFile.h"
#include "s3eKeyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace {

using KQ::FlightScene;

// Keeps the round's players and scores for the test instead of leaving the mission.
class FlightGame : public KQ::Game {
public:
    void FinishMission() override { finished = true; }
    bool finished = false;
};

// Writes down the state whose views are set up, every time the stack settles.
class RecordingSession : public KQ::GameSession {
public:
    void SetUI(bool on) override
    {
        KQ::GameSession::SetUI(on);
        if (TEV::State* state = GetCurrentState())
            states.push_back(typeid(*state).name());
    }
    std::vector<std::string> states;
};

struct FlightResult {
    std::vector<std::string> states;
    std::vector<int32_t> positions;
    std::vector<int32_t> cash;
    std::vector<int32_t> finishPositions;
    TEV::EventSaver::EventList events;
    int cardsPlayed = 0;
    bool scoredBeforeTheTap = false;
    bool finished = false;
};

class FlightSceneTest : public GameSessionFixture<FlightGame> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        // The bundle's file names keep their case (advCards/, aiConfigs/), as on a device.
        s3eFileReadConfig();
        game->LoadGameData();
        ASSERT_TRUE(game->CanStartMission());
    }

    void frame() { RunFlightFrame(*game); }

    // Two computer players on class I ships fly the mission's one round from a fixed seed;
    // with a log, the flight is that log's replay.
    FlightResult fly(const TEV::EventSaver::EventList* log, bool autopilot = false)
    {
        FlightResult result;
        Ptr<RecordingSession> s = new RecordingSession;
        game->changeGameSession(s, true);
        session = s;
        EXPECT_TRUE(PrepareComputerFlight(*game, *s, 2));
        if (autopilot) {
            // The first seat is this device's person, whom the autopilot flies.
            game->missionHandler->description.flightOption = KQ::MissionDescriptionTypes::autopilot;
            s->GetKQPlayer(0)->RemoveAI();
            s->SetThisPlayer(s->GetKQPlayer(0).Get());
        }
        if (log) {
            for (Ptr<Kiln::BaseEvent> const& event : *log)
                s->GetEventSaver().AddEvent(event.Get());
            s->GetEventSaver().LoadAllEvents();
        }
        game->StartFlightPhase();
        auto* scene = [&]() -> FlightScene* {
            frame();
            return dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
        }();
        EXPECT_NE(scene, nullptr);
        if (!scene)
            return result;
        // Until the score: every card is revealed by itself and shown 1.5 s.
        for (int i = 0; i < 60 * 120 && !dynamic_cast<FlightScene::EndFlightState*>(s->GetCurrentState()); ++i)
            frame();
        EXPECT_NE(dynamic_cast<FlightScene::EndFlightState*>(s->GetCurrentState()), nullptr);
        result.scoredBeforeTheTap = scene->scoreRecorded;
        result.cardsPlayed = scene->playedDeck ? scene->playedDeck->GetDeckSize() : -1;
        for (int i = 0; i < s->GetPlayersCount(); ++i) {
            Ptr<KQ::Player> player = s->GetKQPlayer(i);
            result.positions.push_back(player->GetLastScore().position);
            result.cash.push_back(player->GetLastScore().cash);
        }
        // The player's tap on the end-flight button leads to the scoring and the round's end.
        Kiln::TapGestureEvent tap;
        if (TEV::State* state = s->GetCurrentState()) {
            EXPECT_TRUE(state->ProcessEvent(scene->endFlightButton, &tap));
        }
        for (int i = 0; i < 60 && !game->finished; ++i)
            frame();
        result.finished = game->finished;
        for (int i = 0; i < s->GetPlayersCount(); ++i)
            result.finishPositions.push_back(s->GetKQPlayer(i)->orderToken);
        result.states = s->states;
        result.events = s->GetEventSaver().events;
        return result;
    }
};

TEST_F(FlightSceneTest, TwoComputerPlayersFlyToTheScoreAndTheReplayOfTheLogRepeatsIt)
{
    FlightResult const live = fly(nullptr);
    ASSERT_TRUE(live.scoredBeforeTheTap) << "the end-of-flight state scores the flight";
    EXPECT_TRUE(live.finished);
    EXPECT_GT(live.cardsPlayed, 0);
    // The leader took the first token; places count from 0.
    EXPECT_EQ(live.positions, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(live.finishPositions, (std::vector<int32_t>{1, 0})) << "the round closes with the places on the track";
    // Each computer player's alien placement is a logged decision.
    ASSERT_EQ(live.events.size(), 2u);
    for (Ptr<Kiln::BaseEvent> const& event : live.events)
        EXPECT_NE(dynamic_cast<KQ::EventFlightAliensPlaced*>(event.Get()), nullptr);
    ASSERT_FALSE(live.states.empty());
    EXPECT_EQ(live.states.front(), typeid(FlightScene::PlacingAliensState).name());

    // The log as its file holds it, replayed into a new session from the same start.
    Kiln::Random const& random = game->GetRandom();
    std::string const bytes =
        TEV::EventSaver::WriteEventFile(350, int32_t(live.events.size()), int32_t(random.seed), live.events);
    TEV::EventSaver::FileContents const file =
        TEV::EventSaver::ReadEventFile(bytes.data(), bytes.size(), game->GetGameID());
    ASSERT_TRUE(file.error.isEmpty()) << file.error.c_str();
    game->finished = false;
    FlightResult const replay = fly(&file.events);
    EXPECT_EQ(replay.states, live.states);
    EXPECT_EQ(replay.positions, live.positions);
    EXPECT_EQ(replay.cash, live.cash);
    EXPECT_EQ(replay.finishPositions, live.finishPositions);
    EXPECT_EQ(replay.cardsPlayed, live.cardsPlayed);
    EXPECT_EQ(replay.events.size(), live.events.size()) << "the replay makes no decision a second time";
}

TEST_F(FlightSceneTest, ADamagedShipFileRefusesTheFlightWithATraceLine)
{
    ASSERT_TRUE(PrepareComputerFlight(*game, *session, 2));
    s3eFile* file = s3eFileOpen("ship1.ship", "wb");
    ASSERT_NE(file, nullptr);
    s3eFileWrite("not a ship", 10, 1, file);
    s3eFileClose(file);
    Ptr<KQ::Player> second = session->GetKQPlayer(1);
    second->ship->fileToLoad = "ship1.ship";
    Ptr<KQ::Ship> ship = second->ship;

    TraceCapture trace;
    game->StartFlightPhase();
    frame();
    auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->refused);
    EXPECT_TRUE(trace.contains("Flight refused: the ship of player 1 does not read"));
    EXPECT_EQ(game->missionHandler, nullptr) << "the mission is left";
    EXPECT_EQ(session->GetCurrentState(), nullptr) << "no flight state runs";
}

TEST_F(FlightSceneTest, TheSpaceKeyHoldsFastForwardOnlyWhereTheStateAllowsIt)
{
    Ptr<FlightScene> scene = new FlightScene;
    game->SetMainScene(scene.Get());
    scene->loadResources();
    struct Case {
        const char* what;
        bool endOfFlight;
        float pressed;
        float released;
    } const cases[] = {
        {"a state that allows it; no active profile to read the speed from", false, 5.0f, 1.0f},
        {"the end of the flight", true, 1.0f, 1.0f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<TEV::State> state = c.endOfFlight ? Ptr<TEV::State>(new FlightScene::EndFlightState(scene.Get()))
                                              : Ptr<TEV::State>(new FlightScene::PlacingAliensState(scene.Get()));
        session->SetState(state, false);
        s3eKeyboardEvent space{s3eKeySpace, 1};
        EXPECT_EQ(scene->ProcessKeyboardEvent(&space), 0) << "the key is never consumed";
        EXPECT_TRUE(scene->fastForwardPressed);
        EXPECT_FLOAT_EQ(state->GetTimeFactor(), c.pressed);
        space.m_Pressed = 0;
        EXPECT_EQ(scene->ProcessKeyboardEvent(&space), 0);
        EXPECT_FALSE(scene->fastForwardPressed);
        EXPECT_FLOAT_EQ(state->GetTimeFactor(), c.released);
    }
    // Without a close view the arrows move nothing and are not consumed.
    s3eKeyboardEvent up{s3eKeyUp, 1};
    EXPECT_EQ(scene->ProcessKeyboardEvent(&up), 0);
    session->ClearStates();
    scene->releaseResources();
}

TEST_F(FlightSceneTest, UnderTheAutopilotThePersonsDecisionsAreLoggedAndTheFlightEndsTheSame)
{
    FlightResult const computers = fly(nullptr);
    game->finished = false;
    FlightResult const autopilot = fly(nullptr, true);
    EXPECT_TRUE(autopilot.scoredBeforeTheTap);
    EXPECT_TRUE(autopilot.finished);
    ASSERT_EQ(autopilot.events.size(), 2u) << "the person's placement is on record too";
    EXPECT_EQ(autopilot.positions, computers.positions);
    EXPECT_EQ(autopilot.cardsPlayed, computers.cardsPlayed);
    EXPECT_FALSE(KQ::GetZUDezeSession()->GetKQPlayer(0)->flightAI) << "the person's flight AI goes with the flight";
    EXPECT_TRUE(KQ::GetZUDezeSession()->GetKQPlayer(1)->flightAI) << "the computer opponent keeps its own";
}

TEST_F(FlightSceneTest, SwipesAndScrollsMoveTheCloseViewAlongTheTrack)
{
    ASSERT_TRUE(PrepareComputerFlight(*game, *session, 3));
    game->StartFlightPhase();
    frame();
    auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    auto* state = dynamic_cast<FlightScene::VisualState*>(session->GetCurrentState());
    ASSERT_NE(state, nullptr);
    // The last seat leads: the track is seats 2, 1, 0.
    std::vector<Ptr<KQ::Player>> const order = scene->lane->GetPlayersInOrder();
    ASSERT_EQ(order.size(), 3u);
    KQ::Ship* leader = order[0]->ship.Get();
    KQ::Ship* middle = order[1]->ship.Get();
    KQ::Ship* last = order[2]->ship.Get();

    struct Case {
        const char* what;
        KQ::Ship* shown;
        float dx, dy;
        bool consumed;
        KQ::Ship* after;
    } const cases[] = {
        {"up: the ship behind", middle, 30, -120, true, last},
        {"down: the ship in front", middle, 30, 120, true, leader},
        {"not far enough", middle, 0, -80, false, middle},
        {"wider than tall", middle, 250, -200, false, middle},
        {"up from the last ship", last, 0, -200, false, last},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        scene->SetView(true, c.shown, false);
        Kiln::SwipeGestureEvent swipe;
        swipe.startX = 500;
        swipe.startY = 1000;
        swipe.endX = 500 + c.dx;
        swipe.endY = 1000 + c.dy;
        EXPECT_EQ(state->ProcessEvent(scene->GetRoot(), &swipe), c.consumed);
        EXPECT_EQ(scene->shownShip.Get(), c.after);
    }

    // A wheel: both scrolls are consumed, the camera moves once within 300 ms.
    scene->SetView(true, leader, false);
    Kiln::ScrollDownGestureEvent scroll;
    FakeClock::advanceMs(1000);
    EXPECT_TRUE(state->ProcessEvent(scene->GetRoot(), &scroll));
    FakeClock::advanceMs(200);
    EXPECT_TRUE(state->ProcessEvent(scene->GetRoot(), &scroll));
    EXPECT_EQ(scene->shownShip.Get(), middle);
    FakeClock::advanceMs(200);
    EXPECT_TRUE(state->ProcessEvent(scene->GetRoot(), &scroll));
    EXPECT_EQ(scene->shownShip.Get(), last);
}

// ---- The state stack --------------------------------------------------------------------------

// Notes what happens to it; its Init may change the stack.
class StackState : public TEV::State {
public:
    enum InInit { Nothing, Push, Pop, Replace };
    StackState(TEV::EventSession* s, std::vector<std::string>& journal, const char* name, InInit what)
        : TEV::State(s), journal(journal), name(name), what(what)
    {
    }
    void Init() override
    {
        TEV::State::Init();
        journal.push_back(std::string(name) + " init");
        if (what == Push)
            session->SetSubState(new StackState(session, journal, "pushed", Nothing), true);
        else if (what == Pop)
            session->SwitchBackState(true);
        else if (what == Replace)
            session->SetState(new StackState(session, journal, "replacement", Nothing), true);
    }
    void SetStateUI(bool) override { journal.push_back(std::string(name) + " ui"); }
    void OnResume() override { journal.push_back(std::string(name) + " resume"); }
    std::vector<std::string>& journal;
    const char* name;
    InInit what;
};

TEST_F(FlightSceneTest, StateChangesInsideInitSetUpOnlyTheStateThatEndsCurrent)
{
    using Journal = std::vector<std::string>;
    struct Case {
        const char* what;
        StackState::InInit inInit;
        bool asSubState;
        Journal journal;
        const char* current;
        size_t suspended;
    } const cases[] = {
        {"nothing changes", StackState::Nothing, true, {"new init", "new ui"}, "new", 1},
        {"a push in Init", StackState::Push, true, {"new init", "pushed init", "pushed ui"}, "pushed", 2},
        {"a pop in Init", StackState::Pop, true, {"new init", "base resume", "base ui"}, "base", 0},
        {"a replacement in Init",
         StackState::Replace,
         false,
         {"new init", "replacement init", "replacement ui"},
         "replacement",
         0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Journal journal;
        session->SetState(new StackState(session.Get(), journal, "base", StackState::Nothing), true);
        journal.clear();
        Ptr<StackState> fresh = new StackState(session.Get(), journal, "new", c.inInit);
        if (c.asSubState)
            session->SetSubState(fresh, true);
        else
            session->SetState(fresh, true);
        EXPECT_EQ(journal, c.journal);
        auto* current = dynamic_cast<StackState*>(session->GetCurrentState());
        ASSERT_NE(current, nullptr);
        EXPECT_STREQ(current->name, c.current);
        EXPECT_EQ(session->GetSuspendedStatesCount(), c.suspended);
        session->ClearStates();
    }
}

// A flight state that counts its confirmations.
class AskingState : public FlightScene::VisualState {
public:
    using VisualState::VisualState;
    void DialogConfirmed() override { ++confirmed; }
    void OnResume() override { ++resumed; }
    int confirmed = 0;
    int resumed = 0;
};

TEST_F(FlightSceneTest, ADialogOpensClosesAndSwitchesBackAndOnlyItsYesButtonConfirms)
{
    Ptr<FlightScene> scene = new FlightScene;
    game->SetMainScene(scene.Get());
    scene->loadResources();
    using Buttons = FlightScene::DialogMessageState;
    struct Case {
        Buttons::ButtonSet buttons;
        bool first;
        int confirmed;
    } const cases[] = {{Buttons::OkOnly, false, 0}, {Buttons::YesNo, true, 1}, {Buttons::YesNo, false, 0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.buttons) << " " << c.first);
        Ptr<AskingState> asking = new AskingState(scene.Get());
        session->SetState(asking, true);
        Ptr<FlightScene::DialogMessageState> dialog = new FlightScene::DialogMessageState(
            scene.Get(), asking.Get(), scene->flightString("cant_give_up"), c.buttons);
        session->SetSubState(dialog, true);
        ASSERT_EQ(session->GetCurrentState(), dialog.Get());
        EXPECT_EQ(dialog->GetTitle(), scene->flightString("warning"));
        EXPECT_EQ(dialog->GetYesButton() != nullptr, c.buttons == Buttons::YesNo);
        ASSERT_NE(dialog->GetNoButton(), nullptr);
        EXPECT_FALSE(dialog->FastForwardEnabled());
        // Opens over half a second, then waits for a button.
        dialog->Update(600);
        dialog->Update(600);
        EXPECT_TRUE(scene->dialogOpen);
        EXPECT_EQ(dialog->GetStep(), 1);

        Kiln::TapGestureEvent tap;
        EXPECT_FALSE(dialog->ProcessEvent(scene->GetRoot(), &tap));
        TEV::Component* button = c.first ? dialog->GetYesButton() : dialog->GetNoButton();
        EXPECT_TRUE(dialog->ProcessEvent(button, &tap));
        EXPECT_FALSE(scene->dialogOpen);
        // The calling state hears of it only once the dialog has closed.
        EXPECT_EQ(asking->confirmed, 0);
        for (int i = 0; i < 5 && session->GetCurrentState() == dialog.Get(); ++i)
            dialog->Update(600);
        EXPECT_EQ(session->GetCurrentState(), asking.Get());
        EXPECT_EQ(asking->resumed, 1);
        EXPECT_EQ(asking->confirmed, c.confirmed);
    }
    session->ClearStates();
    scene->releaseResources();
}

TEST_F(FlightSceneTest, AutopilotDecisionsApplyOnePerUpdateTheLaterFirstAndAreLogged)
{
    Ptr<FlightScene> scene = new FlightScene;
    game->SetMainScene(scene.Get());
    scene->loadResources();
    Ptr<AskingState> state = new AskingState(scene.Get());
    session->SetState(state, true);
    Ptr<KQ::EventFlightAccept> first = new KQ::EventFlightAccept;
    Ptr<KQ::EventFlightReject> second = new KQ::EventFlightReject;
    state->AddAutopilotEvent(Ptr<TEV::BaseGameEvent>(first.Get()));
    state->AddAutopilotEvent(Ptr<TEV::BaseGameEvent>(second.Get()));

    state->Update(0);
    ASSERT_EQ(state->GetReceivedEvents().size(), 1u);
    EXPECT_EQ(state->GetReceivedEvents()[0].Get(), second.Get());
    state->Update(0);
    ASSERT_EQ(state->GetReceivedEvents().size(), 2u);
    EXPECT_EQ(state->GetReceivedEvents()[1].Get(), first.Get());
    EXPECT_EQ(state->GetAutopilotEventsCount(), 0u);
    ASSERT_EQ(session->GetEventSaver().events.size(), 2u) << "both decisions are on record";
    EXPECT_EQ(session->GetEventSaver().events[0].Get(), second.Get());

    // A replay applies the logged decisions: one made again is dropped.
    session->SetIsLoading(true);
    state->AddAutopilotEvent(Ptr<TEV::BaseGameEvent>(new KQ::EventFlightAccept));
    state->Update(0);
    EXPECT_EQ(state->GetReceivedEvents().size(), 2u);
    session->SetIsLoading(false);
    session->ClearStates();
    scene->releaseResources();
}

TEST_F(FlightSceneTest, FastForwardSpeedsUpOnlyStatesThatAllowIt)
{
    Ptr<FlightScene> scene = new FlightScene;
    game->SetMainScene(scene.Get());
    scene->loadResources();
    ASSERT_NE(scene->fastForwardButton, nullptr);
    Kiln::DragStartGestureEvent press;
    Kiln::DragEndGestureEvent release;

    Ptr<AskingState> free = new AskingState(scene.Get());
    session->SetState(free, true);
    EXPECT_TRUE(free->ProcessEvent(scene->fastForwardButton, &press));
    EXPECT_FLOAT_EQ(free->GetTimeFactor(), FlightScene::kFastForwardFactor);
    // A state entered while the button is held runs fast at once.
    Ptr<AskingState> next = new AskingState(scene.Get());
    session->SetState(next, true);
    EXPECT_FLOAT_EQ(next->GetTimeFactor(), FlightScene::kFastForwardFactor);
    EXPECT_TRUE(next->ProcessEvent(scene->fastForwardButton, &release));
    EXPECT_FLOAT_EQ(next->GetTimeFactor(), 1.0f);
    EXPECT_FALSE(scene->fastForwardPressed);

    // The end of the flight keeps the normal speed, the button pressed or not.
    Ptr<FlightScene::EndFlightState> end = new FlightScene::EndFlightState(scene.Get());
    session->SetState(end, true);
    EXPECT_TRUE(end->ProcessEvent(scene->fastForwardButton, &press));
    EXPECT_TRUE(scene->fastForwardPressed);
    EXPECT_FLOAT_EQ(end->GetTimeFactor(), 1.0f);

    // The button fades toward what the current state allows, by the frame's milliseconds.
    scene->fastForwardButton->modelValues.colour.a = 200;
    scene->update(50);
    EXPECT_EQ(scene->fastForwardButton->modelValues.colour.a, 150);
    session->SetState(new AskingState(scene.Get()), true);
    scene->update(100);
    EXPECT_EQ(scene->fastForwardButton->modelValues.colour.a, 250);
    scene->update(100);
    EXPECT_EQ(scene->fastForwardButton->modelValues.colour.a, 255);
    session->ClearStates();
    scene->releaseResources();
}

TEST_F(FlightSceneTest, TheFirstStateIsTheTutorialsOrTheAlienPlacement)
{
    struct Case {
        bool tutorial;
        bool loading;
        bool placing;
        int32_t tutorialStep;
    } const cases[] = {
        {false, false, true, 0}, {false, true, true, 0}, {true, false, false, 0}, {true, true, false, 5}};
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tutorial << " " << c.loading);
        KQ::MissionDescription mission;
        mission.isTutorial = c.tutorial;
        game->missionHandler = new KQ::MissionHandler(mission);
        game->missionHandler->missionInitialised = true;
        game->missionHandler->roundInitialised = true;
        session->SetIsLoading(c.loading);
        Ptr<FlightScene> scene = new FlightScene;
        game->SetMainScene(scene.Get());
        scene->loadResources();
        TEV::State* first = session->GetCurrentState();
        EXPECT_EQ(dynamic_cast<FlightScene::PlacingAliensState*>(first) != nullptr, c.placing);
        if (auto* tutorial = dynamic_cast<FlightScene::TutorialBasicsState*>(first))
            EXPECT_EQ(tutorial->GetTutorialStep(), c.tutorialStep);
        else
            EXPECT_FALSE(c.tutorial);
        session->SetIsLoading(false);
        session->ClearStates();
        scene->releaseResources();
    }
}

TEST_F(FlightSceneTest, FlightStatesAnswerTypeQueriesByTheirBases)
{
    Ptr<FlightScene> scene = new FlightScene;
    using VS = FlightScene::VisualState;
    using Waiting = FlightScene::WaitingForNextCardState;
    struct Case {
        const char* what;
        Ptr<TEV::State> state;
        bool visual;
        bool waiting;
    } const cases[] = {
        {"a card state", FlightScene::NextCardState::CreateCardState(scene.Get(), KQ::AdventureCard::Planets), true,
         false},
        {"a card of no known kind", FlightScene::NextCardState::CreateCardState(scene.Get(), 99), true, false},
        {"the wait between cards", new Waiting(scene.Get()), true, true},
        {"the next card", new FlightScene::NextCardState(scene.Get()), false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.state->Is(TEV::State::CLASS_NAME));
        EXPECT_EQ(c.state->Is(VS::CLASS_NAME), c.visual);
        EXPECT_EQ(c.state->Is(Waiting::CLASS_NAME), c.waiting);
    }
    EXPECT_NE(dynamic_cast<FlightScene::GenericCardState*>(
                  FlightScene::NextCardState::CreateCardState(scene.Get(), 99).Get()),
              nullptr);
    Ptr<TEV::State> const slavers =
        FlightScene::NextCardState::CreateCardState(scene.Get(), KQ::AdventureCard::Slavers);
    auto const* enemies = dynamic_cast<FlightScene::EnemiesState*>(slavers.Get());
    ASSERT_NE(enemies, nullptr);
    EXPECT_EQ(enemies->GetEnemyType(), FlightScene::EnemiesState::Slavers);
}

// ---- The nebulae ------------------------------------------------------------------------------

TEST(FlightNebulaTest, ADrawOfOneIsTheLastPictureAndRepeatedDrawsEndWithTheLowestFreeOnes)
{
    struct Case {
        const char* what;
        int pictures;
        std::vector<float> draws;
        std::vector<int> picked;
    } const cases[] = {
        {"r = 0.0 always", 6, {0.0f}, {0, 1, 2}},
        {"r = 0.999 always", 6, {0.999f}, {0, 1, 5}},
        {"r = 1.0 always", 6, {1.0f}, {0, 1, 5}},
        {"three different draws, sorted", 6, {1.0f, 0.5f, 0.0f}, {0, 3, 5}},
        {"a repeat is drawn again", 6, {0.2f, 0.2f, 0.9f, 0.6f}, {1, 3, 5}},
        {"three pictures", 3, {0.999f, 0.4f, 0.0f}, {0, 1, 2}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        size_t next = 0;
        int calls = 0;
        std::vector<int> const picked = FlightScene::DrawNebulae(c.pictures, [&] {
            ++calls;
            float const r = c.draws[next];
            next = (next + 1) % c.draws.size();
            return r;
        });
        EXPECT_EQ(picked, c.picked);
        EXPECT_LE(calls, 64) << "the draws are bounded";
    }
    EXPECT_EQ(FlightScene::NebulaFileName(0), Kiln::String("backgrounds/nebula1.jpg"));
    EXPECT_EQ(FlightScene::NebulaFileName(5), Kiln::String("backgrounds/nebula6.jpg"));
}

}  // namespace
