// The flight scene and its states: a whole flight of two computer players from the scene's
// loading to the scores and the end of the round, the same flight replayed from its log, the
// state stack when states change inside Init or a dialog closes, and the nebula draw.
#include "KQAchAllTheEvil.h"
#include "KQAchAllTheRandomness.h"
#include "KQAchievements.h"
#include "KQAdventureCard.h"
#include "KQAdventureCardManager.h"
#include "KQCampaignNodeStructure.h"
#include "KQCampaignStructure.h"
#include "KQFlightSceneBlackholeStates.h"
#include "KQFlightSceneCardStates.h"
#include "KQFlightSceneEventCardStates.h"
#include "KQFlightSceneJunkyardStates.h"
#include "KQFlightSceneSpaceBilliardsStates.h"
#include "KQFlightEvents.h"
#include "KQFlightLane.h"
#include "KQFlightScene.h"
#include "KQParalaxPlane.h"
#include "KQFlightSceneMessageStates.h"
#include "KQFlightSceneScoring.h"
#include "KQFlightSceneStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPauseScene.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPart.h"
#include "KQShipPartHelper.h"
#include "KQShipPartType.h"
#include "KQShipTokenManager.h"
#include "KQSingleFlightEvaluationDescription.h"
#include "KQTokenSlot.h"
#include "KQTokens.h"
#include "KQAdventureCardsDeck.h"

#include "KQComputerFlight.h"
#include "TEV/TEVAchievement.h"
#include "TEV/TEVAchievements.h"
#include "FakeClock.h"
#include "KQSessionFixture.h"
#include "TraceCapture.h"

#include "TEV/TEVAchievements.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVDice.h"
#include "TEV/TEVEventSaver.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnRandom.h"
#include "Kiln/KilnVirtualScreen.h"

#include "s3eFile.h"
#include "s3eKeyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

using KQ::FlightScene;

// A planets card's choice or pass.
bool isPlanetAnswer(Kiln::BaseEvent* event)
{
    // Both casts give null for another type and for a null event, so the result is true just for a
    // choice or a rejection.
    return dynamic_cast<KQ::EventFlightChoicePicked*>(event) || dynamic_cast<KQ::EventFlightReject*>(event);
}

size_t countPlanetAnswers(const TEV::EventSaver::EventList& events)
{
    return size_t(std::count_if(events.begin(), events.end(),
                                [](Ptr<Kiln::BaseEvent> const& event) { return isPlanetAnswer(event.Get()); }));
}

// A planet answer, or what a combat zone's penalty asked of its loser (the crew he gives up,
// the tiles he powers against its shots).
bool isCardAnswer(Kiln::BaseEvent* event)
{
    return isPlanetAnswer(event) || dynamic_cast<KQ::EventFlightLostTokens*>(event) ||
           dynamic_cast<KQ::EventFlightTilesPowered*>(event);
}

// Counts planet answers and combat zone answers together. The length checks of the logs use this
// total, because how many of these questions a deck asks depends on its cards and cannot be
// written down as a fixed number.
size_t countCardAnswers(const TEV::EventSaver::EventList& events)
{
    return size_t(std::count_if(events.begin(), events.end(),
                                [](Ptr<Kiln::BaseEvent> const& event) { return isCardAnswer(event.Get()); }));
}

// Keeps the round's players and scores for the test instead of leaving the mission.
class FlightGame : public KQ::Game {
public:
    // Sets a flag and does not call the base, so the mission, its players and their last scores
    // are still there when the test reads them after the round. The loops in fly() also watch this
    // flag to know when to stop.
    void FinishMission() override { finished = true; }
    // The game's own design canvas fitted to a window of this many pixels.
    void UseWindow(int32_t width, int32_t height)
    {
        // A new screen is made for each call. InitVirtualScreen gives it the game's design canvas
        // first, and only then does update fit that canvas to the window, so the order of the two
        // calls matters.
        virtualScreen = new Kiln::VirtualScreen;
        InitVirtualScreen(*virtualScreen);
        virtualScreen->update(width, height, Kiln::VirtualScreen::Insets{}, true);
    }
    bool finished = false;
};

// Writes down the state whose views are set up, every time the stack settles.
class RecordingSession : public KQ::GameSession {
public:
    // The base runs first, so the state read afterwards is the one that is current once the views
    // are set up. A state can be noted more than once in a row, and with an empty stack nothing is
    // noted.
    void SetUI(bool on) override
    {
        KQ::GameSession::SetUI(on);
        if (TEV::State* state = GetCurrentState())
            states.push_back(typeid(*state).name());
    }
    std::vector<std::string> states;
};

// What one flight leaves behind, copied out so that it outlives the session. A live flight and its
// replay are compared through these fields, and the states and events can be inspected one by one.
struct FlightResult {
    std::vector<std::string> states;
    std::vector<int32_t> positions;
    std::vector<int32_t> cash;
    std::vector<int32_t> finishPositions;
    TEV::EventSaver::EventList events;
    // Both counts are -1 when the scene has no such deck, which keeps that case apart from an
    // empty deck.
    int cardsPlayed = 0;
    int cardsLeft = 0;
    // Read from the scene before the end button is tapped, so it tells whether arriving at the end
    // state alone records the score.
    bool scoredBeforeTheTap = false;
    bool scoresShown = false;
    bool finished = false;
};

class FlightSceneTest : public GameSessionFixture<FlightGame> {
protected:
    // The file configuration is read before the game data, because loading the data opens bundle
    // files whose names depend on the case being kept. If a mission cannot start after that, the
    // ASSERT stops the test here.
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        // The bundle's file names keep their case (advCards/, aiConfigs/), as on a device.
        s3eFileReadConfig();
        game->LoadGameData();
        ASSERT_TRUE(game->CanStartMission());
    }

    void frame() { RunFlightFrame(*game); }

    // A campaign mission's flight, in which giving up is allowed, with seat 0 this device's
    // person.
    FlightScene* startCampaignFlightOfThisPerson(Ptr<KQ::Player>& person)
    {
        // EXPECT is used here and not ASSERT, since gtest's ASSERT macros return without a value
        // and this method returns a pointer. Callers therefore check the scene for null
        // themselves.
        EXPECT_TRUE(PrepareComputerFlight(*game, *session, 2));
        game->missionHandler->missionMode = 1;
        game->missionHandler->phase = 1;
        EXPECT_TRUE(game->IsGiveUpEnabled());
        person = session->GetKQPlayer(0);
        // The computer player is taken off seat 0 before the seat becomes this device's player, so
        // that the flight asks a person and waits for taps instead of deciding by itself.
        person->RemoveAI();
        session->SetThisPlayer(person.Get());
        game->StartFlightPhase();
        RunFlightFrame(*game);
        // The scene is created during the first frame after the phase starts, which is why one
        // frame runs before the cast. The result is borrowed from the game and is null if another
        // scene is current.
        return dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    }

    // Two computer players on class I ships fly the mission's one round from a fixed seed;
    // with a log, the flight is that log's replay.
    FlightResult fly(const TEV::EventSaver::EventList* log, bool autopilot = false)
    {
        return fly(log, autopilot, nullptr);
    }

    // A deck of one card of each kind, 0 to 16, the kinds in order from the top.
    static void dealOneCardPerKind(KQ::GameSession& s)
    {
        // The session's flight deck is emptied and filled in place, so the scene, which holds the
        // same deck, sees the new cards. A caller has to set the scene's cardsLeft afterwards,
        // because that number was taken from the old deck.
        Ptr<KQ::AdventureCardsDeck> deck = s.adventureCardManager.GetFlightDeck();
        ASSERT_NE(deck, nullptr);
        deck->ClearDeck();
        // Each card goes on top of the ones before it, so the loop runs backwards: kind 16 is put
        // down first and ends at the bottom, kind 0 is put down last and is revealed first. That
        // makes 17 cards.
        for (int kind = KQ::AdventureCard::Junkyard; kind >= KQ::AdventureCard::None; --kind) {
            // The factory may return nothing for a kind it does not build; a plain card takes its
            // place, so the deck has one card per kind without a gap.
            Ptr<KQ::AdventureCard> card = KQ::AdventureCardHelper::CreateAdventureCard(KQ::AdventureCard::Type(kind));
            if (!card)
                card = new KQ::AdventureCard;
            card->type = KQ::AdventureCard::Type(kind);
            deck->AddCardToDeck(card.Get(), true);
        }
    }

    // deal: once the scene is built and before the first card, the deck is set up.
    FlightResult fly(const TEV::EventSaver::EventList* log, bool autopilot, void (*deal)(KQ::GameSession&))
    {
        // Runs one complete flight and collects what it produced. The order is fixed: a new
        // session, the prepared players, the log if there is one, the start of the phase, the
        // deal, then the frames up to the score, the tap and the closing of the scores.
        FlightResult result;
        // A fresh recording session per flight, so states and events of an earlier flight cannot
        // leak in. The fixture's session pointer is moved along with the game's, as other helpers
        // and the tearing down go by it.
        Ptr<RecordingSession> s = new RecordingSession;
        game->changeGameSession(s, true);
        session = s;
        EXPECT_TRUE(PrepareComputerFlight(*game, *s, 2));
        if (autopilot) {
            // The first seat is this device's person, whom the autopilot flies.
            game->missionHandler->description.flightOption = KQ::MissionDescriptionTypes::autopilot;
            // Seat 0 loses its computer player and becomes this device's player. With the
            // autopilot option set on the mission, the decisions of that person are then made for
            // him and the flight needs no taps.
            s->GetKQPlayer(0)->RemoveAI();
            s->SetThisPlayer(s->GetKQPlayer(0).Get());
        }
        // For a replay the logged decisions are put into the saver and loaded before the phase
        // starts, so that the first state to ask for a decision already finds it.
        if (log) {
            for (Ptr<Kiln::BaseEvent> const& event : *log)
                s->GetEventSaver().AddEvent(event.Get());
            s->GetEventSaver().LoadAllEvents();
        }
        game->StartFlightPhase();
        // A dealt deck is dealt before a replay may reveal its first card.
        s->SetPaused(deal != nullptr);
        // The lambda runs the first frame, in which the scene is built, and then fetches it. With
        // a deal pending the session is paused by now, so the frame builds the scene but reveals
        // no card.
        auto* scene = [&]() -> FlightScene* {
            frame();
            return dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
        }();
        EXPECT_NE(scene, nullptr);
        // An EXPECT does not stop the method, so the null case leaves here with an empty result
        // and the caller's own checks fail on it.
        if (!scene)
            return result;
        if (deal) {
            EXPECT_EQ(scene->currentCard, nullptr) << "dealt before the first reveal";
            deal(*s);
            // The scene counted its cards when it was built. Without this the count would still be
            // that of the replaced deck, and the flight would not end together with the dealt one.
            scene->cardsLeft = scene->flightDeck->GetDeckSize();
            s->SetPaused(false);
        }
        // Until the score: every card is revealed by itself and shown 1.5 s.
        for (int i = 0; i < 60 * 120 && !dynamic_cast<FlightScene::EndFlightState*>(s->GetCurrentState()); ++i)
            frame();
        // The loop above gives up after 60 * 120 = 7200 frames. This check tells a flight that
        // reached its end from one that merely ran out of frames.
        EXPECT_NE(dynamic_cast<FlightScene::EndFlightState*>(s->GetCurrentState()), nullptr);
        // These values are taken before the tap, while the scene is sure to be the current one and
        // its decks are in place.
        result.scoredBeforeTheTap = scene->scoreRecorded;
        result.cardsPlayed = scene->playedDeck ? scene->playedDeck->GetDeckSize() : -1;
        result.cardsLeft = scene->flightDeck ? scene->flightDeck->GetDeckSize() : -1;
        for (int i = 0; i < s->GetPlayersCount(); ++i) {
            Ptr<KQ::Player> player = s->GetKQPlayer(i);
            // The last score is the one recorded on arrival at the end state. Position and cash
            // are kept in seat order, not in track order, so that two flights compare seat by
            // seat.
            result.positions.push_back(player->GetLastScore().position);
            result.cash.push_back(player->GetLastScore().cash);
        }
        // The player's tap on the end-flight button leads to the scoring and the round's end.
        Kiln::TapGestureEvent tap;
        // The tap is handed straight to the current state with the button as its target, so no
        // coordinates or layout are involved.
        if (TEV::State* state = s->GetCurrentState()) {
            EXPECT_TRUE(state->ProcessEvent(scene->endFlightButton, &tap));
        }
        // The scores count up column by column; then the after-scoring state's button closes.
        for (int i = 0;
             i < 60 * 60 && !dynamic_cast<FlightScene::AfterScoringState*>(s->GetCurrentState()) && !game->finished;
             ++i)
            frame();
        // The loop above also stops when the round has already finished, in which case there is no
        // after-scoring state; scoresShown then stays false and the round is not closed by a tap.
        if (auto* after = dynamic_cast<FlightScene::AfterScoringState*>(s->GetCurrentState())) {
            result.scoresShown = true;
            EXPECT_TRUE(after->ProcessEvent(Ptr<TEV::Component>(after->GetActionButton()), &tap));
        }
        // Closing the scores finishes the round some frames later, so up to 60 more frames are
        // allowed before the flag is read.
        for (int i = 0; i < 60 && !game->finished; ++i)
            frame();
        result.finished = game->finished;
        for (int i = 0; i < s->GetPlayersCount(); ++i)
            result.finishPositions.push_back(s->GetKQPlayer(i)->orderToken);
        // The journal is copied at the very end, so it includes the states that came after the
        // tap: the evaluation, the scoring and what follows it.
        result.states = s->states;
        result.events = s->GetEventSaver().events;
        return result;
    }
};

TEST_F(FlightSceneTest, TwoComputerPlayersFlyToTheScoreAndTheReplayOfTheLogRepeatsIt)
{
    // The flight starts from the fixed seed that the preparation uses, so the deck and the dice
    // are the same in each run and the exact results below can be written down.
    FlightResult const live = fly(nullptr);
    // An ASSERT, since without a recorded score the positions and the comparison with the replay
    // would say nothing.
    ASSERT_TRUE(live.scoredBeforeTheTap) << "the end-of-flight state scores the flight";
    EXPECT_TRUE(live.finished);
    EXPECT_GT(live.cardsPlayed, 0);
    // The seed's deck takes the last crew of both class I ships (a meteoric swarm or the
    // slavers, as neither ship has a cannon): neither finishes, so neither has a place.
    EXPECT_EQ(live.positions, (std::vector<int32_t>{-2, -2}));
    EXPECT_EQ(live.finishPositions, (std::vector<int32_t>{4, 2})) << "ships that left have no place on the track";
    // Each computer player's alien placement is a logged decision, then, giving up being
    // enabled, both players' decision to go on before each card, each player's answer on a
    // planets card and what a combat zone asked of its losers.
    ASSERT_TRUE(game->IsGiveUpEnabled());
    // A check on the test's own ground: if the seed's deck held no planets card, the count of
    // answers below would pass without having covered those questions.
    size_t const planetAnswers = countPlanetAnswers(live.events);
    EXPECT_GT(planetAnswers, 0u) << "the deck's planets cards ask every player";
    // Two placements, two votes per card and the card answers make up the whole log. With 5 cards
    // and 3 answers, for instance, it would be 2 + 10 + 3 = 15 events; one more or less means a
    // decision logged twice or not at all.
    ASSERT_EQ(live.events.size(), 2u + 2u * size_t(live.cardsPlayed) + countCardAnswers(live.events));
    // The first two entries have to be the alien placements. After them, whatever is not an answer
    // to a card must be a vote to go on, so an event of an unexpected type fails here with its
    // index.
    for (size_t i = 0; i < live.events.size(); ++i) {
        if (i < 2) {
            EXPECT_NE(dynamic_cast<KQ::EventFlightAliensPlaced*>(live.events[i].Get()), nullptr) << i;
            continue;
        }
        if (isCardAnswer(live.events[i].Get()))
            continue;
        auto const* decision = dynamic_cast<KQ::EventFlightRevealNextCard*>(live.events[i].Get());
        ASSERT_NE(decision, nullptr) << i;
        EXPECT_FALSE(decision->giveUp) << "the computer players always go on";
    }
    // The recording session stores typeid names, so the expected states are named the same way.
    // The strings differ between compilers, but both sides come from the same build.
    std::string const vote = typeid(FlightScene::RevealCardOrGiveUpState).name();
    EXPECT_EQ(std::count(live.states.begin(), live.states.end(), vote), live.cardsPlayed)
        << "one vote before each card";
    ASSERT_FALSE(live.states.empty());
    // The players place their aliens before anything else happens, so this is the first state
    // whose views are set up.
    EXPECT_EQ(live.states.front(), typeid(FlightScene::PlacingAliensState).name());
    // After the tap: the evaluation, the scoring display on top of it, the state after it.
    std::vector<std::string> const end = {
        typeid(FlightScene::EndFlightState).name(), typeid(FlightScene::CampaignEvaluateState).name(),
        typeid(FlightScene::FinalScoringState).name(), typeid(FlightScene::AfterScoringState).name()};
    auto const from = std::find(live.states.begin(), live.states.end(), end.front());
    ASSERT_NE(from, live.states.end());
    // The session may note one state several times in a row when its views are set up again.
    // Neighbouring repeats are folded, so End, End, Evaluate becomes End, Evaluate and only the
    // order of the states is compared.
    std::vector<std::string> chain;
    for (auto it = from; it != live.states.end(); ++it)
        if (chain.empty() || chain.back() != *it)
            chain.push_back(*it);
    EXPECT_EQ(chain, end);

    // The log as its file holds it, replayed into a new session from the same start.
    Kiln::Random const& random = game->GetRandom();
    // The log goes through the bytes of the file format and back instead of being passed on in
    // memory, so the replay also shows that each event survives being written and read.
    std::string const bytes =
        TEV::EventSaver::WriteEventFile(350, int32_t(live.events.size()), int32_t(random.seed), live.events);
    // The reader gets this game's own id. The error text is checked before the events are used,
    // since a failed read would otherwise show up only as a replay that differs.
    TEV::EventSaver::FileContents const file =
        TEV::EventSaver::ReadEventFile(bytes.data(), bytes.size(), game->GetGameID());
    ASSERT_TRUE(file.error.isEmpty()) << file.error.c_str();
    // The game object is shared by both flights. Left true, the flag would end the loops after the
    // tap at once, and the replay would never reach the after-scoring state.
    game->finished = false;
    FlightResult const replay = fly(&file.events);
    // The list of states is compared entry by entry, repeats included, so a replay that takes even
    // one extra step through the stack is noticed.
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
    // The file is written before the flight starts and closed before it is read. Its ten bytes are
    // the text without a terminating zero.
    s3eFile* file = s3eFileOpen("ship1.ship", "wb");
    ASSERT_NE(file, nullptr);
    s3eFileWrite("not a ship", 10, 1, file);
    s3eFileClose(file);
    Ptr<KQ::Player> second = session->GetKQPlayer(1);
    // Only seat 1 points at the damaged file. Seat 0 keeps its prepared ship, which shows that a
    // single unreadable ship is enough to refuse the flight.
    second->ship->fileToLoad = "ship1.ship";
    Ptr<KQ::Ship> ship = second->ship;

    // The capture has to exist before the phase starts, because the ship is read and the line
    // written while the scene is being built.
    TraceCapture trace;
    game->StartFlightPhase();
    frame();
    auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    // The scene object still exists after a refusal. It marks itself refused, leaves the mission
    // and puts no state on the stack, which the checks below go through one by one.
    EXPECT_TRUE(scene->refused);
    EXPECT_TRUE(trace.contains("Flight refused: the ship of player 1 does not read"));
    EXPECT_EQ(game->missionHandler, nullptr) << "the mission is left";
    EXPECT_EQ(session->GetCurrentState(), nullptr) << "no flight state runs";
}

TEST_F(FlightSceneTest, TheSpaceKeyHoldsFastForwardOnlyWhereTheStateAllowsIt)
{
    // The scene is set up by hand here, without a prepared mission: it becomes the main scene and
    // loads its resources. Whoever does this also has to clear the states and release the
    // resources at the end.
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
    // Both states go through the same press and release. The pressed flag of the scene follows the
    // key in both, but only the state that allows fast forward changes its time factor, 5 against
    // 1.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<TEV::State> state = c.endOfFlight ? Ptr<TEV::State>(new FlightScene::EndFlightState(scene.Get()))
                                              : Ptr<TEV::State>(new FlightScene::PlacingAliensState(scene.Get()));
        session->SetState(state, false);
        // The event holds the key and whether it is pressed. The same object is reused for the
        // release by setting the second value to 0.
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
    // The states were made with a pointer to the scene, so they are cleared before the scene lets
    // go of its resources.
    session->ClearStates();
    scene->releaseResources();
}

TEST_F(FlightSceneTest, UnderTheAutopilotThePersonsDecisionsAreLoggedAndTheFlightEndsTheSame)
{
    // The flight of two computer players serves as the yardstick: from the same seed, the
    // autopilot has to come to the same positions and the same number of cards.
    FlightResult const computers = fly(nullptr);
    game->finished = false;
    FlightResult const autopilot = fly(nullptr, true);
    EXPECT_TRUE(autopilot.scoredBeforeTheTap);
    EXPECT_TRUE(autopilot.finished);
    // Unlike in the flight of two computer players, no votes are in this log: it holds the two
    // placements and the card answers and nothing else.
    ASSERT_EQ(autopilot.events.size(), 2u + countCardAnswers(autopilot.events))
        << "the person's placement is on record too";
    EXPECT_EQ(autopilot.positions, computers.positions);
    EXPECT_EQ(autopilot.cardsPlayed, computers.cardsPlayed);
    // The flight AI was lent to the person for this flight and must not stay, or a later flight
    // would decide for him. Seat 1 is a computer player by nature, so its AI remains.
    EXPECT_FALSE(KQ::GetZUDezeSession()->GetKQPlayer(0)->flightAI) << "the person's flight AI goes with the flight";
    EXPECT_TRUE(KQ::GetZUDezeSession()->GetKQPlayer(1)->flightAI) << "the computer opponent keeps its own";

    // The autopilot's decisions are on record: the log replays the same flight.
    game->finished = false;
    // The replay runs with the autopilot switched on as well, so that seat 0 is set up just as in
    // the flight that wrote the log.
    FlightResult const replay = fly(&autopilot.events, true);
    EXPECT_EQ(replay.states, autopilot.states);
    EXPECT_EQ(replay.positions, autopilot.positions);
    EXPECT_EQ(replay.cardsPlayed, autopilot.cardsPlayed);
    EXPECT_EQ(replay.events.size(), autopilot.events.size()) << "the replay makes no decision a second time";
}

TEST_F(FlightSceneTest, SwipesAndScrollsMoveTheCloseViewAlongTheTrack)
{
    ASSERT_TRUE(PrepareComputerFlight(*game, *session, 3));
    game->StartFlightPhase();
    frame();
    auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    // The gesture handling under test belongs to the flight states, so a running one is fetched
    // here and the gestures are passed to it directly.
    auto* state = dynamic_cast<FlightScene::VisualState*>(session->GetCurrentState());
    ASSERT_NE(state, nullptr);
    // The last seat leads: the track is seats 2, 1, 0.
    std::vector<Ptr<KQ::Player>> const order = scene->lane->GetPlayersInOrder();
    ASSERT_EQ(order.size(), 3u);
    // Raw pointers are enough, because the players hold their ships for as long as the test runs.
    KQ::Ship* leader = order[0]->ship.Get();
    KQ::Ship* middle = order[1]->ship.Get();
    KQ::Ship* last = order[2]->ship.Get();

    // A swipe counts when it is long enough and taller than wide: 30 across and 120 along moves
    // the view, 80 along is too short, and 250 across against 200 along is a sideways swipe. From
    // the last ship there is nobody further behind, so the swipe is not consumed.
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
        // The view is put back on the row's ship before each swipe, so no case depends on where
        // the one before it ended.
        scene->SetView(true, c.shown, false);
        Kiln::SwipeGestureEvent swipe;
        // Only the difference between start and end matters to the rows; the start at 500, 1000 is
        // the same for each of them.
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
    // The clock is moved a full second ahead first, so that the pause between scrolls cannot hold
    // back the first one.
    FakeClock::advanceMs(1000);
    // The first scroll moves from the leader to the middle ship. The second comes 200 ms later and
    // is swallowed without moving; the third comes 400 ms after the first, past the 300 ms, and
    // moves on to the last ship.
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
    // What the state does to the stack from within its own Init. The states it puts there are made
    // with Nothing, so a chain stops after one step.
    enum InInit { Nothing, Push, Pop, Replace };
    // The journal is held by reference and shared by the states of one case, so their lines come
    // out in the order in which things happened. It must outlive them.
    StackState(TEV::EventSession* s, std::vector<std::string>& journal, const char* name, InInit what)
        : TEV::State(s), journal(journal), name(name), what(what)
    {
    }
    // The line is written before the stack is touched, so "new init" comes ahead of whatever the
    // change causes. If this state is replaced or popped here, its own "ui" line must not follow.
    void Init() override
    {
        TEV::State::Init();
        journal.push_back(std::string(name) + " init");
        // A push leaves this state suspended below the new one, a pop goes back to the state
        // underneath, and a replacement takes this state's place on the stack.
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
    // Each row gives the whole expected journal, the state that is current at the end and the
    // number of suspended ones. A push leaves base and new suspended, so 2; a pop returns to base,
    // so 0; a replacement of the only state leaves 0 as well.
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
        // The base state is there so that a pop has something to go back to. The journal is
        // emptied after it is set up, because its own init and ui lines are not part of what a row
        // expects.
        session->SetState(new StackState(session.Get(), journal, "base", StackState::Nothing), true);
        journal.clear();
        // The pointer keeps the new state alive even when it takes itself off the stack inside its
        // Init.
        Ptr<StackState> fresh = new StackState(session.Get(), journal, "new", c.inInit);
        if (c.asSubState)
            session->SetSubState(fresh, true);
        else
            session->SetState(fresh, true);
        // The comparison covers the order as well as the content: setting up the views of a state
        // that is no longer current would add a "new ui" line and fail here.
        EXPECT_EQ(journal, c.journal);
        auto* current = dynamic_cast<StackState*>(session->GetCurrentState());
        ASSERT_NE(current, nullptr);
        EXPECT_STREQ(current->name, c.current);
        EXPECT_EQ(session->GetSuspendedStatesCount(), c.suspended);
        // The states refer to this turn's journal, so they have to be gone before the journal goes
        // out of scope.
        session->ClearStates();
    }
}

// A flight state that counts its confirmations.
class AskingState : public FlightScene::VisualState {
public:
    using VisualState::VisualState;
    // Only counts; the tests read the number to see whether and when a dialog has passed its yes
    // on to the state that asked.
    void DialogConfirmed() override { ++confirmed; }
    // Counts how often the session comes back to this state, so that a dialog closing twice would
    // be noticed.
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
    // With OkOnly the one button there is the no button, so the first row taps that one and
    // expects no confirmation. The flag called first picks the yes button, which exists in the
    // other two rows.
    struct Case {
        Buttons::ButtonSet buttons;
        bool first;
        int confirmed;
    } const cases[] = {{Buttons::OkOnly, false, 0}, {Buttons::YesNo, true, 1}, {Buttons::YesNo, false, 0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.buttons) << " " << c.first);
        Ptr<AskingState> asking = new AskingState(scene.Get());
        session->SetState(asking, true);
        // The dialog gets the asking state as the one to tell about a yes, and is put on the stack
        // above it, so that closing the dialog returns to the same state.
        Ptr<FlightScene::DialogMessageState> dialog = new FlightScene::DialogMessageState(
            scene.Get(), asking.Get(), scene->flightString("cant_give_up"), c.buttons);
        session->SetSubState(dialog, true);
        ASSERT_EQ(session->GetCurrentState(), dialog.Get());
        // The title does not depend on the buttons: a notice and a question both carry the warning
        // caption.
        EXPECT_EQ(dialog->GetTitle(), scene->flightString("warning"));
        EXPECT_EQ(dialog->GetYesButton() != nullptr, c.buttons == Buttons::YesNo);
        ASSERT_NE(dialog->GetNoButton(), nullptr);
        EXPECT_FALSE(dialog->FastForwardEnabled());
        // Opens over half a second, then waits for a button.
        dialog->Update(600);
        // One update of 600 ms is already longer than the opening. After the second the dialog
        // must stand in step 1, the waiting step, and not move on by itself.
        dialog->Update(600);
        EXPECT_TRUE(scene->dialogOpen);
        EXPECT_EQ(dialog->GetStep(), 1);

        Kiln::TapGestureEvent tap;
        // A tap that lands on the root and not on a button is refused, so the dialog can be left
        // only through its buttons.
        EXPECT_FALSE(dialog->ProcessEvent(scene->GetRoot(), &tap));
        TEV::Component* button = c.first ? dialog->GetYesButton() : dialog->GetNoButton();
        EXPECT_TRUE(dialog->ProcessEvent(button, &tap));
        // The scene's flag drops with the tap, while the dialog is still on the stack and playing
        // its closing animation.
        EXPECT_FALSE(scene->dialogOpen);
        // The calling state hears of it only once the dialog has closed.
        EXPECT_EQ(asking->confirmed, 0);
        // The closing takes some updates; the loop stops as soon as the dialog is off the stack,
        // and at the latest after five, so that a dialog that never closes fails below instead of
        // hanging the test.
        for (int i = 0; i < 5 && session->GetCurrentState() == dialog.Get(); ++i)
            dialog->Update(600);
        EXPECT_EQ(session->GetCurrentState(), asking.Get());
        EXPECT_EQ(asking->resumed, 1);
        // The expected number is 1 for the yes button and 0 for the two others, and the
        // confirmation has arrived by the time the asking state is current again.
        EXPECT_EQ(asking->confirmed, c.confirmed);
    }
    session->ClearStates();
    scene->releaseResources();
}

// The back key closes an open dialog; with none open it opens the pause menu, which in a
// flight offers no end of building. The overlay goes with the scene.
TEST_F(FlightSceneTest, TheBackKeyClosesADialogOrOpensThePauseMenu)
{
    Ptr<FlightScene> scene = new FlightScene;
    game->SetMainScene(scene.Get());
    scene->loadResources();
    // The overlay is created with the scene's resources, so it is there before any state runs. Its
    // kind decides which buttons the menu offers.
    ASSERT_TRUE(scene->pauseScene);
    EXPECT_EQ(scene->pauseScene->kind, KQ::PauseScene::KIND_FLIGHT);

    Ptr<AskingState> asking = new AskingState(scene.Get());
    session->SetState(asking, true);
    Ptr<FlightScene::DialogMessageState> dialog = new FlightScene::DialogMessageState(
        scene.Get(), asking.Get(), scene->flightString("cant_give_up"), FlightScene::DialogMessageState::YesNo);
    session->SetSubState(dialog, true);
    // The updates bring the dialog past its opening, so that the back key meets an open dialog and
    // not one that is still appearing.
    dialog->Update(600);
    dialog->Update(600);
    ASSERT_TRUE(scene->dialogOpen);
    EXPECT_TRUE(scene->OnBackButtonTapped());
    EXPECT_FALSE(scene->dialogOpen);
    EXPECT_FALSE(scene->pauseScene->IsMenuShown()) << "the key closed the dialog only";
    // The key has only started the closing. The dialog must be off the stack before the second
    // press, or that press would not be the one with no dialog open.
    for (int i = 0; i < 5 && session->GetCurrentState() == dialog.Get(); ++i)
        dialog->Update(600);
    ASSERT_EQ(session->GetCurrentState(), asking.Get());
    // Closing by the back key counts as a no, so the state that asked gets no confirmation.
    EXPECT_EQ(asking->confirmed, 0);

    EXPECT_TRUE(scene->OnBackButtonTapped());
    EXPECT_TRUE(scene->pauseScene->IsMenuShown());
    EXPECT_TRUE(scene->pauseScene->OnBackButtonTapped()) << "the menu's own back key closes it";
    EXPECT_FALSE(scene->pauseScene->IsMenuShown());

    // The pointer is kept across the release, so the overlay's address stays valid and can be
    // looked for among the game's scenes.
    Ptr<KQ::PauseScene> const overlay = scene->pauseScene;
    session->ClearStates();
    scene->releaseResources();
    EXPECT_FALSE(scene->pauseScene);
    // After the release the scene no longer holds the overlay, and no entry in the game's list may
    // be the overlay either.
    for (unsigned i = 0; i < game->GetSceneCount(); ++i)
        EXPECT_NE(game->GetScene(i), static_cast<Kiln::BaseScene*>(overlay.Get()));
}

TEST_F(FlightSceneTest, AutopilotDecisionsApplyOnePerUpdateTheLaterFirstAndAreLogged)
{
    Ptr<FlightScene> scene = new FlightScene;
    game->SetMainScene(scene.Get());
    scene->loadResources();
    Ptr<AskingState> state = new AskingState(scene.Get());
    session->SetState(state, true);
    // Two decisions of different types, added in this order, so that the order in which they are
    // applied can be read off the received list.
    Ptr<KQ::EventFlightAccept> first = new KQ::EventFlightAccept;
    Ptr<KQ::EventFlightReject> second = new KQ::EventFlightReject;
    state->AddAutopilotEvent(Ptr<TEV::BaseGameEvent>(first.Get()));
    state->AddAutopilotEvent(Ptr<TEV::BaseGameEvent>(second.Get()));

    // An update of zero milliseconds passes no time, so whatever changes comes from the queue
    // alone. One decision is taken from its end: the rejection, which was added last.
    state->Update(0);
    ASSERT_EQ(state->GetReceivedEvents().size(), 1u);
    EXPECT_EQ(state->GetReceivedEvents()[0].Get(), second.Get());
    state->Update(0);
    ASSERT_EQ(state->GetReceivedEvents().size(), 2u);
    EXPECT_EQ(state->GetReceivedEvents()[1].Get(), first.Get());
    EXPECT_EQ(state->GetAutopilotEventsCount(), 0u);
    // Applying a decision also records it, and the log keeps the order of application, so the
    // rejection stands first there too. A replay that reads the log from the front therefore does
    // the same things in the same order.
    ASSERT_EQ(session->GetEventSaver().events.size(), 2u) << "both decisions are on record";
    EXPECT_EQ(session->GetEventSaver().events[0].Get(), second.Get());

    // A replay applies the logged decisions: one made again is dropped.
    session->SetIsLoading(true);
    // While the session is loading, the log is the source of decisions. If this one were applied
    // as well, the state would receive the same answer twice.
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
    // Holding the button is a drag start and letting it go a drag end; a tap gesture would not
    // show the time in between.
    Kiln::DragStartGestureEvent press;
    Kiln::DragEndGestureEvent release;

    Ptr<AskingState> free = new AskingState(scene.Get());
    session->SetState(free, true);
    EXPECT_TRUE(free->ProcessEvent(scene->fastForwardButton, &press));
    // The factor belongs to the state, the pressed flag to the scene. That is why the state
    // entered next, which got no press of its own, can pick up the speed from the scene.
    EXPECT_FLOAT_EQ(free->GetTimeFactor(), FlightScene::kFastForwardFactor);
    // A state entered while the button is held runs fast at once.
    Ptr<AskingState> next = new AskingState(scene.Get());
    session->SetState(next, true);
    EXPECT_FLOAT_EQ(next->GetTimeFactor(), FlightScene::kFastForwardFactor);
    // The release reaches a different state from the one that saw the press, and it still has to
    // bring the speed back to normal.
    EXPECT_TRUE(next->ProcessEvent(scene->fastForwardButton, &release));
    EXPECT_FLOAT_EQ(next->GetTimeFactor(), 1.0f);
    EXPECT_FALSE(scene->fastForwardPressed);

    // The end of the flight keeps the normal speed, the button pressed or not.
    Ptr<FlightScene::EndFlightState> end = new FlightScene::EndFlightState(scene.Get());
    session->SetState(end, true);
    // The press is consumed and remembered by the scene although this state does not speed up, so
    // the flag alone does not tell how fast the flight runs.
    EXPECT_TRUE(end->ProcessEvent(scene->fastForwardButton, &press));
    EXPECT_TRUE(scene->fastForwardPressed);
    EXPECT_FLOAT_EQ(end->GetTimeFactor(), 1.0f);

    // The button fades toward what the current state allows, by the frame's milliseconds.
    scene->fastForwardButton->SetModelAlpha(200);
    // The end state does not allow fast forward, so the alpha falls by one per millisecond: 200 -
    // 50 = 150. Under the next state it rises again, 150 + 100 = 250, and the following 100 ms
    // stop at 255.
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
        // A mission made by hand, in which only the tutorial flag differs between the rows. It has
        // to be in place before the scene loads, because the first state is chosen during loading.
        KQ::MissionDescription mission;
        mission.isTutorial = c.tutorial;
        game->missionHandler = new KQ::MissionHandler(mission);
        // No mission start has run in this test, so the two flags that it would leave behind are
        // set directly.
        game->missionHandler->missionInitialised = true;
        game->missionHandler->roundInitialised = true;
        // Loading is also switched on before the scene loads its resources. For an ordinary flight
        // it makes no difference to the first state; the tutorial starts at step 5 instead of 0.
        session->SetIsLoading(c.loading);
        Ptr<FlightScene> scene = new FlightScene;
        game->SetMainScene(scene.Get());
        scene->loadResources();
        TEV::State* first = session->GetCurrentState();
        EXPECT_EQ(dynamic_cast<FlightScene::PlacingAliensState*>(first) != nullptr, c.placing);
        // The branch without a tutorial state checks that no tutorial was asked for, so a missing
        // tutorial state cannot pass unnoticed.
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
    // The scene is constructed but does not load anything: making a state and asking for its type
    // need nothing more than the pointer.
    Ptr<FlightScene> scene = new FlightScene;
    using VS = FlightScene::VisualState;
    using Waiting = FlightScene::WaitingForNextCardState;
    // The flags say which of the two bases a state has to answer to. The next-card state answers
    // to neither of them, although it is a state of the flight.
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
        // This holds for each row, the one made for the unknown kind included, so the chain of
        // type queries must reach the root class.
        EXPECT_TRUE(c.state->Is(TEV::State::CLASS_NAME));
        EXPECT_EQ(c.state->Is(VS::CLASS_NAME), c.visual);
        EXPECT_EQ(c.state->Is(Waiting::CLASS_NAME), c.waiting);
    }
    // Kind 99 belongs to no card. The factory still returns a usable state, the generic one, so a
    // card of an unknown kind does not stop the flight.
    EXPECT_NE(dynamic_cast<FlightScene::GenericCardState*>(
                  FlightScene::NextCardState::CreateCardState(scene.Get(), 99).Get()),
              nullptr);
    // One state class serves several enemy kinds, so the class alone does not prove the right
    // choice; the enemy type it was given does.
    Ptr<TEV::State> const slavers =
        FlightScene::NextCardState::CreateCardState(scene.Get(), KQ::AdventureCard::Slavers);
    auto const* enemies = dynamic_cast<FlightScene::EnemiesState*>(slavers.Get());
    ASSERT_NE(enemies, nullptr);
    EXPECT_EQ(enemies->GetEnemyType(), FlightScene::EnemiesState::Slavers);
}

// ---- The nebulae ------------------------------------------------------------------------------

TEST_F(FlightSceneTest, ADeckOfEveryKindIsPlayedCardByCardByItsKindsStatesAndTheReplayRepeatsIt)
{
    FlightResult const live = fly(nullptr, false, &FlightSceneTest::dealOneCardPerKind);
    // Kinds 0 to 16 make 17 cards, and each of them must have been moved to the played pile by the
    // end.
    EXPECT_EQ(live.cardsPlayed, 17);
    EXPECT_EQ(live.cardsLeft, 0) << "the flight ends on the empty deck";
    EXPECT_TRUE(live.scoredBeforeTheTap);
    EXPECT_TRUE(live.finished);
    // Each card goes to the state of its kind, in the deck's order; an unknown kind to the
    // generic state.
    std::vector<std::string> const expected = {
        typeid(FlightScene::GenericCardState).name(),   typeid(FlightScene::OpenSpaceState).name(),
        typeid(FlightScene::StarDustState).name(),      typeid(FlightScene::EpidemicState).name(),
        typeid(FlightScene::SabotageState).name(),      typeid(FlightScene::AbandonedStationState).name(),
        typeid(FlightScene::AbandonedShipState).name(), typeid(FlightScene::PlanetsState).name(),
        typeid(FlightScene::EnemiesState).name(),       typeid(FlightScene::EnemiesState).name(),
        typeid(FlightScene::EnemiesState).name(),       typeid(FlightScene::MeteoricSwarmState).name(),
        typeid(FlightScene::CombatZoneState).name(),    typeid(FlightScene::CustomState).name(),
        typeid(FlightScene::BlackholeState).name(),     typeid(FlightScene::SpaceBilliardsState).name(),
        typeid(FlightScene::JunkyardState).name(),
    };
    // A card's state is the one noted directly after a next-card state. Looking only at that
    // neighbour leaves out the waits, the votes and the further states that a card may open.
    std::vector<std::string> cardStates;
    std::string const next = typeid(FlightScene::NextCardState).name();
    // Starts at 1, since each step looks at the entry before it.
    for (size_t i = 1; i < live.states.size(); ++i)
        if (live.states[i - 1] == next)
            cardStates.push_back(live.states[i]);
    EXPECT_EQ(cardStates, expected);

    TEV::EventSaver::EventList const log = live.events;
    game->finished = false;
    // The dealt deck was set by the test and does not come from the seed, so the replay has to
    // deal it again before the logged decisions fit the cards.
    FlightResult const replay = fly(&log, false, &FlightSceneTest::dealOneCardPerKind);
    EXPECT_EQ(replay.states, live.states);
    EXPECT_EQ(replay.positions, live.positions);
    EXPECT_EQ(replay.cardsPlayed, live.cardsPlayed);
    EXPECT_EQ(replay.events.size(), live.events.size());
}

TEST_F(FlightSceneTest, WhenTheLastCrewIsGoneTheFlightEndsAtTheNextWaitWithTheDeckCleared)
{
    ASSERT_TRUE(PrepareComputerFlight(*game, *session, 2));
    game->StartFlightPhase();
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    // The deal comes right after the first frame, before a card has been revealed. A long deck
    // matters here: with 17 cards, an early end cannot be mistaken for a deck that simply ran out.
    dealOneCardPerKind(*session);
    scene->cardsLeft = scene->flightDeck->GetDeckSize();
    // Until the first card is revealed.
    for (int i = 0; i < 600 && !scene->currentCard; ++i)
        RunFlightFrame(*game);
    // The crew must be lost during a card and not before it, so the test does not go on unless a
    // card is in play.
    ASSERT_NE(scene->currentCard, nullptr);
    // Everybody loses the crew during the card.
    for (Ptr<KQ::Player> const& player : scene->lane->GetPlayersInOrder())
        player->ship->GetTokenManager()->RemoveTokens(nullptr, KQ::Token::Crew, -1, true);
    // Losing the crew does not end the flight on the spot. The card is finished first, and the
    // check for ships without crew comes with the wait after it.
    for (int i = 0; i < 600 && !dynamic_cast<FlightScene::EndFlightState*>(session->GetCurrentState()); ++i)
        RunFlightFrame(*game);
    EXPECT_NE(dynamic_cast<FlightScene::EndFlightState*>(session->GetCurrentState()), nullptr);
    EXPECT_TRUE(scene->lane->GetPlayersInOrder().empty()) << "both left with no crew";
    // Zero although most of the 17 cards were never played: the rest of the deck is cleared when
    // nobody is left to fly.
    EXPECT_EQ(scene->flightDeck->GetDeckSize(), 0);
    EXPECT_LT(scene->playedDeck->GetDeckSize(), 3) << "no card after the one the crews were lost in";
    for (int i = 0; i < session->GetPlayersCount(); ++i)
        EXPECT_TRUE(session->GetKQPlayer(i)->ship->resigned);

    // The end-flight button shows its caption at no more than its own size, pulsing; in the
    // close view the zoom-out button pulses instead.
    auto* end = dynamic_cast<FlightScene::EndFlightState*>(session->GetCurrentState());
    ASSERT_NE(end, nullptr);
    ASSERT_NE(end->GetCaption(), nullptr);
    EXPECT_EQ(std::string(end->GetCaption()->GetText()), std::string(scene->flightString("end_the_flight").c_str()));
    // The caption may shrink to fit its button but not grow past its normal scale, hence a
    // comparison with an upper limit.
    EXPECT_LE(end->GetCaption()->GetExplicitFontSize(), FlightScene::EndFlightState::kCaptionFontScale);
    EXPECT_TRUE(scene->endFlightButton->IsVisible());
    EXPECT_TRUE(scene->endFlightButton->HasVisualState(TEV::Component::VS_PULSING));
    // Entering the close view through the state moves the pulse to the zoom-out button, and
    // leaving it takes the pulse away again, so it points at the step that comes next.
    end->SetView(true, session->GetKQPlayer(0)->ship.Get());
    EXPECT_TRUE(scene->zoomOutButton->HasVisualState(TEV::Component::VS_PULSING));
    end->SetView(false, nullptr);
    EXPECT_FALSE(scene->zoomOutButton->HasVisualState(TEV::Component::VS_PULSING));
}

// A campaign flight's end button names the station: the one the ship lands at, or, when it
// left the flight, the one it goes back to; a long name on two lines, broken at the space
// nearest its middle. The final route names one only in class III.
TEST_F(FlightSceneTest, ACampaignFlightsEndButtonNamesTheStation)
{
    // The mission is made a campaign mission while the flight is being prepared, with stations
    // named home and dest. The rows below build a campaign world with these two names.
    ASSERT_TRUE(PrepareComputerFlight(*game, *session, 2, kComputerFlightSeed,
                                      [](KQ::MissionDescription& m) { m.SetCampaignMission("home", "dest", "run"); }));
    ASSERT_EQ(game->missionHandler->missionMode, 1);
    session->SetThisPlayer(session->GetKQPlayer(0).Get());
    game->StartFlightPhase();
    frame();
    auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    KQ::Ship& ship = *session->GetKQPlayer(0)->ship;
    // The caption used when no station can be named. Four of the rows expect this one.
    std::string const standard = scene->flightString("end_the_flight").c_str();
    // A null home or dest means that the station does not exist in the world at all, while an
    // empty string is a station without a caption. The field called out says whether the ship has
    // left the flight.
    struct Case {
        const char* what;
        bool campaign;
        bool world;
        bool out;
        const char* mission;
        KQ::ShipPlan::Type type;
        const char* home;
        const char* dest;
        std::string caption;
    };
    // A name of ten characters is broken, a short one is not. In "Old Port Station", 16 long, the
    // space at 8 is exactly the middle. In "Abcd Efg Hij", 12 long, the spaces at 4 and 8 are both
    // two away from 6, and the earlier one wins.
    const Case cases[] = {
        {"not a campaign mission", false, true, false, "run", KQ::ShipPlan::TypeI, "Old Port Station", "Glass",
         standard},
        {"no campaign world", true, false, false, "run", KQ::ShipPlan::TypeI, "Old Port Station", "Glass", standard},
        {"lands, a short name", true, true, false, "run", KQ::ShipPlan::TypeI, "Old Port Station", "Glass",
         "Land at Glass"},
        {"left the flight: back home", true, true, true, "run", KQ::ShipPlan::TypeI, "Old Port Station", "Glass",
         "Back to Old Port<br/>Station"},
        {"ten characters break", true, true, false, "run", KQ::ShipPlan::TypeI, "", "Last Light",
         "Land at Last<br/>Light"},
        {"a tie takes the earlier space", true, true, false, "run", KQ::ShipPlan::TypeI, "", "Abcd Efg Hij",
         "Land at Abcd<br/>Efg Hij"},
        {"no space: one line", true, true, false, "run", KQ::ShipPlan::TypeI, "", "Brownstonehome",
         "Land at Brownstonehome"},
        {"no such station", true, true, false, "run", KQ::ShipPlan::TypeI, "Old Port Station", nullptr, standard},
        {"final route in class I", true, true, true, "finalRoute", KQ::ShipPlan::TypeI, "Old Port Station", "Glass",
         standard},
        {"final route in class III, left", true, true, true, "finalRoute", KQ::ShipPlan::TypeIII, "Old Port Station",
         "Glass", "Land at Old Port<br/>Station"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row rewrites the mission in place: its mode, its name and the ship class of its
        // only round. Nothing is left over from the row before.
        game->missionHandler->missionMode = c.campaign ? 1 : 0;
        game->missionHandler->description.name = c.mission;
        game->missionHandler->description.rounds[0].shipPlanType = c.type;
        // The world is dropped first, so a row without one does not see the stations of an earlier
        // row, and a row with one starts from an empty structure.
        game->campaignStructure = nullptr;
        if (c.world) {
            game->campaignStructure = new KQ::CampaignStructure;
            // Goes over the two names with the captions of the row; a null caption adds no node,
            // which gives the row with the missing station.
            for (auto [name, caption] : {std::pair{"home", c.home}, std::pair{"dest", c.dest}})
                if (caption) {
                    game->campaignStructure->AddNode(Kiln::String(name));
                    game->campaignStructure->GetNode(Kiln::String(name))->caption = caption;
                }
        }
        ship.resigned = c.out;
        // The flight is ended again for each row, and the stack is emptied first so that the state
        // found afterwards is the new end state.
        session->ClearStates();
        scene->EndFlight();
        auto* end = dynamic_cast<FlightScene::EndFlightState*>(session->GetCurrentState());
        ASSERT_NE(end, nullptr);
        ASSERT_NE(end->GetCaption(), nullptr);
        EXPECT_EQ(std::string(end->GetCaption()->GetText()), c.caption);
        EXPECT_TRUE(scene->endFlightButton->IsVisible());
        // The scene is the same for all rows, so this row's caption is taken off before the next
        // end state adds its own.
        end->GetCaption()->RemoveFromParent();
    }
    // The ship's flag and the game's campaign world are put back, so the last row does not affect
    // what runs afterwards.
    ship.resigned = false;
    game->campaignStructure = nullptr;
}

TEST_F(FlightSceneTest, TheEventsAndEnemiesMetAreRecordedForThisDevicesFlyingShipButNotWhileReplaying)
{
    // The achievements are handed to the game as a data provider before the flight, so that the
    // cards played find them there.
    Ptr<TEV::Achievements> achievements = new TEV::Achievements;
    game->AddDataProvider(achievements.Get());
    Ptr<KQ::AchAllTheRandomness> events =
        new KQ::AchAllTheRandomness(achievements.Get(), Kiln::String(KQ::AchAllTheRandomness::kName), 5);
    Ptr<KQ::AchAllTheEvil> enemies =
        new KQ::AchAllTheEvil(achievements.Get(), Kiln::String(KQ::AchAllTheEvil::kName), 5);
    achievements->AddLoadedAchievement(events.Get());
    achievements->AddLoadedAchievement(enemies.Get());
    // Adds to the usual deal that seat 0 is this device's player, since only the meetings of that
    // ship are recorded. The lambda captures nothing, which lets it be passed as the plain
    // function pointer that fly() takes.
    auto deal = [](KQ::GameSession& s) {
        dealOneCardPerKind(s);
        s.SetThisPlayer(s.GetKQPlayer(0).Get());
    };
    FlightResult const live = fly(nullptr, false, deal);
    // Every kind was met: the flight counts one; its end cleared the flags for the next one.
    EXPECT_FALSE(events->stardustSeen || events->epidemicSeen || events->sabotageSeen);
    EXPECT_FALSE(enemies->piratesSeen || enemies->smugglersSeen || enemies->slaversSeen || enemies->combatZoneSeen);
    // Meeting the kinds during the flight sets flags; the end of the flight turns a full set into
    // one step of progress and clears them. So 1 together with cleared flags means counted once.
    EXPECT_EQ(events->progress, 1);
    EXPECT_EQ(enemies->progress, 1);

    EXPECT_EQ(live.cardsPlayed, 17);

    // While a saved game replays, the card is played without counting.
    Ptr<RecordingSession> s = new RecordingSession;
    // A second flight in a new session, stopped after its first frame. Here single cards are
    // played by hand, so that each condition can be looked at alone.
    game->changeGameSession(s, true);
    session = s;
    ASSERT_TRUE(PrepareComputerFlight(*game, *s, 2));
    s->SetThisPlayer(s->GetKQPlayer(0).Get());
    game->StartFlightPhase();
    frame();
    auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    // Starts from cleared flags, so that a set stardust flag can only come from the calls below.
    events->ClearFlags();
    scene->currentCard = KQ::AdventureCardHelper::CreateAdventureCard(KQ::AdventureCard::Stardust);
    scene->currentCard->type = KQ::AdventureCard::Stardust;
    s->SetIsLoading(true);
    // The state is made for this one call and is not put on the session; playing the current card
    // is the part that records the meeting.
    Ptr<FlightScene::NextCardState>(new FlightScene::NextCardState(scene))->PlayNextCard();
    EXPECT_FALSE(events->stardustSeen) << "a replay counts nothing again";
    s->SetIsLoading(false);
    // Nor once this device's ship has left the flight.
    s->GetKQPlayer(0)->ship->resigned = true;
    Ptr<FlightScene::NextCardState>(new FlightScene::NextCardState(scene))->PlayNextCard();
    EXPECT_FALSE(events->stardustSeen);
    s->GetKQPlayer(0)->ship->resigned = false;
    // The same call as the two before it, now with neither condition in the way. It shows that
    // those two recorded nothing because of the replay and the resigned ship, and not because the
    // call does not record at all.
    Ptr<FlightScene::NextCardState>(new FlightScene::NextCardState(scene))->PlayNextCard();
    EXPECT_TRUE(events->stardustSeen);
    // The achievements belong to this test, so they are taken out of the game's providers before
    // they go away.
    game->EraseDataProvider(achievements.Get());
}

// One card; the mission wants an ingot aboard at the end of the deck, and the first ship
// has one.
TEST_F(FlightSceneTest, AtTheEndOfTheDeckTheMissionsGiveUpRulesRemoveTheShipsWithoutWhatItAsks)
{
    ASSERT_TRUE(PrepareComputerFlight(*game, *session, 2));
    // The rule is switched on for ships of class I, the class flown here, before the flight
    // starts.
    game->missionHandler->description.scoringRules.GetByPlanType(KQ::ShipPlan::TypeI).giveupIfNoIngots = true;
    KQ::Ship& first = *session->GetKQPlayer(0)->ship;
    // The plan lists its usable squares as single numbers, row by row. The column is the remainder
    // and the row the quotient: with a width of 7, square 17 is column 3, row 2.
    for (uint32_t index : first.plan->indices) {
        Ptr<KQ::ShipSlot> slot = first.GetSlot(int(index % first.plan->width), int(index / first.plan->width));
        // The ingot goes on the first square that is still empty. The loop ends there, so the ship
        // carries just the one.
        if (slot && !slot->GetPart()) {
            slot->PutPart(KQ::ShipPartHelper::CreateShipPartByName(Kiln::String("ingot2"), 3, 3, 3, 3));
            break;
        }
    }
    game->StartFlightPhase();
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    Ptr<KQ::AdventureCardsDeck> deck = session->adventureCardManager.GetFlightDeck();
    deck->ClearDeck();
    deck->AddCardToDeck(new KQ::AdventureCard, true);
    // The count is set to match the one card dealt; the rule applies at the end of the deck, so
    // the scene has to see this card as the last.
    scene->cardsLeft = 1;
    for (int i = 0; i < 600 && !dynamic_cast<FlightScene::EndFlightState*>(session->GetCurrentState()); ++i)
        RunFlightFrame(*game);
    ASSERT_NE(dynamic_cast<FlightScene::EndFlightState*>(session->GetCurrentState()), nullptr);
    // Both ships flew the same card under the same rule, so the ingot aboard the first makes the
    // difference between staying and leaving.
    EXPECT_FALSE(first.resigned) << "it carries an ingot";
    EXPECT_TRUE(session->GetKQPlayer(1)->ship->resigned);
    std::vector<Ptr<KQ::Player>> const flying = scene->lane->GetPlayersInOrder();
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_EQ(flying[0], session->GetKQPlayer(0));
}

TEST_F(FlightSceneTest, GapsCloseAfterACardWhenTheRulesAskAndNeverBeforeTheFirst)
{
    ASSERT_TRUE(PrepareComputerFlight(*game, *session, 3));
    game->StartFlightPhase();
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    // A reference into the running mission's rules, so that the rows can change them while the
    // scene exists.
    KQ::SingleFlightEvaluationDescription& rules =
        game->missionHandler->description.scoringRules.GetByPlanType(KQ::ShipPlan::TypeI);
    // Two cards that differ in nothing but their type. The test keeps them alive, as the rows hold
    // plain pointers.
    Ptr<KQ::AdventureCard> openSpace = new KQ::AdventureCard;
    openSpace->type = KQ::AdventureCard::OpenSpace;
    Ptr<KQ::AdventureCard> planets = new KQ::AdventureCard;
    planets->type = KQ::AdventureCard::Planets;
    // Step 0 means that the wait starts by closing the gaps; the other value in the table is the
    // step in which it goes straight to the vote.
    struct Case {
        const char* what;
        bool afterCard, afterOpenSpace, played;
        KQ::AdventureCard* last;
        int32_t step;
    };
    // Without closing the gaps the wait begins with the vote when giving up is enabled.
    ASSERT_TRUE(game->IsGiveUpEnabled());
    int32_t const vote = 2;
    Case const cases[] = {
        {"before the first card", true, false, false, nullptr, vote},
        {"after any card", true, false, true, planets.Get(), 0},
        {"after open space, asked for open space", false, true, true, openSpace.Get(), 0},
        {"after another card, asked for open space", false, true, true, planets.Get(), vote},
        {"not asked", false, false, true, openSpace.Get(), vote},
    };
    for (Case const& c : cases) {
        rules.afterCardDistanceToZero = c.afterCard;
        rules.afterOpenSpaceDistanceToZero = c.afterOpenSpace;
        // The played pile tells the wait whether a card has been played yet. It is emptied for
        // each row, so the first row has the rule switched on and still closes nothing.
        scene->playedDeck->ClearDeck();
        if (c.played)
            scene->playedDeck->AddCardToDeck(new KQ::AdventureCard, false);
        scene->currentCard = c.last;
        // The first step is chosen in the constructor, from the rules, the played pile and the
        // current card. A new state is therefore needed for each row, and all three are set before
        // it is made.
        Ptr<FlightScene::WaitingForNextCardState> wait = new FlightScene::WaitingForNextCardState(scene);
        EXPECT_EQ(wait->GetStep(), c.step) << c.what;
        // Init is run only for the rows that close gaps, to see the delay that leaves the ships
        // time to move.
        if (c.step == 0) {
            wait->Init();
            EXPECT_FLOAT_EQ(wait->GetDelay(), FlightScene::WaitingForNextCardState::kCloseGapsDelayMs) << c.what;
        }
    }

    // The leader three days ahead and the last ship one behind a gap: all close up behind
    // the leader, the order kept.
    KQ::FlightLane& lane = *scene->lane;
    std::vector<Ptr<KQ::Player>> const order = lane.GetPlayersInOrder();
    // Moving the leader forward and the last ship back opens gaps on both sides of the middle one.
    // The moves are committed before the lane is read.
    lane.AdvancePlayer(order[0].Get(), 3);
    lane.AdvancePlayer(order[2].Get(), -2);
    lane.CommitShipMovement(false, false);
    // The ships in track order and the days from the leader's to the last one's.
    auto look = [&](std::vector<KQ::Player*>& occupied) {
        // The lane comes as one entry per day, null where no ship stands, beginning at the
        // leader's end. For ships at 1, 4 and 8 the function fills in the three in that order and
        // returns 8 - 1 = 7.
        std::vector<KQ::Player*> const days = lane.GetLaneAsVector();
        occupied.clear();
        size_t firstDay = days.size();
        size_t lastDay = 0;
        for (size_t j = 0; j < days.size(); ++j)
            if (days[j]) {
                occupied.push_back(days[j]);
                firstDay = std::min(firstDay, j);
                lastDay = j;
            }
        // The subtraction is unsigned and means something only with at least one ship on the lane;
        // here there are three.
        return lastDay - firstDay;
    };
    std::vector<KQ::Player*> occupied;
    // Three ships without gaps span 2 days, so more than 2 proves that there is something to close
    // before the call.
    ASSERT_GT(look(occupied), 2u) << "there are gaps to close";
    // The last ship is this device's: the days it closes up count as flown.
    Ptr<KQ::Achievements> achievements = new KQ::Achievements;
    // The achievements are read from the game's own structure file, since the distance is looked
    // up there by its name.
    ASSERT_GT(achievements->LoadStructureFromYaml(Kiln::String(TEV::Achievements::kStructureFile)), 0);
    game->AddDataProvider(achievements.Get());
    session->SetThisPlayer(order[2].Get());
    std::vector<KQ::Player*> const days = lane.GetLaneAsVector();
    // The places of the last ship and the leader are found before the gaps close, because
    // afterwards the old distance cannot be read from the lane any more.
    int const from = int(std::find(days.begin(), days.end(), order[2].Get()) - days.begin());
    int const leaderAt = int(std::find(days.begin(), days.end(), order[0].Get()) - days.begin());
    // When the gaps are closed, the last ship stands two days behind the leader. From day 8 with
    // the leader at 1 it flies 8 - 1 - 2 = 5 days, and this is the distance expected below.
    ASSERT_GT(from - leaderAt - 2, 0);
    scene->AdvanceToCloseGaps();
    EXPECT_EQ(look(occupied), 2u) << "on consecutive days";
    // Checks the order apart from the spacing: nobody may overtake while the ships close up.
    EXPECT_EQ(occupied, (std::vector<KQ::Player*>{order[0].Get(), order[1].Get(), order[2].Get()}));
    EXPECT_EQ(achievements->GetAchievement("n_open_space_dist")->progress, from - leaderAt - 2);
    game->EraseDataProvider(achievements.Get());
}

namespace {

// Counts the batteries of one kind on one tile. Normal, techie and solar energy are separate
// kinds, so a techie's energy is not mixed up with the contents of a battery tile.
int countBatteries(KQ::Ship& ship, KQ::ShipPart* part, KQ::TokenBattery::BatteryType kind)
{
    return int(ship.GetTokenManager()->GetBatteryList(kind, part, false).size());
}

}  // namespace

// Ship 0: a techie's cabin, a battery and a solar tile. Ship 1: a diplomat's cabin before a
// techie's, and a battery. Ship 2: a techie, but no battery.
TEST_F(FlightSceneTest, TechieEnergyIsMadeAtTheRevealTakenBackUnspentAndSolarTilesRefill)
{
    ASSERT_TRUE(PrepareComputerFlight(*game, *session, 3));
    // The names of the tiles, one row per ship. Ship 2 gets no battery at all, so it shows that a
    // techie alone makes no energy.
    static char const* const kTiles[3][3] = {
        {"cabin", "battery2", "solar"}, {"cabin", "cabin", "battery2"}, {"cabin", "cabin", "cabin"}};
    std::vector<std::vector<Ptr<KQ::ShipPart>>> parts(3);
    for (int p = 0; p < 3; ++p) {
        KQ::Ship& ship = *session->GetKQPlayer(p)->ship;
        size_t k = 0;
        // Puts the row's three tiles on the first three empty squares of the plan and remembers
        // them in order, so the test can name a tile by ship and number.
        for (uint32_t index : ship.plan->indices) {
            Ptr<KQ::ShipSlot> slot = ship.GetSlot(int(index % ship.plan->width), int(index / ship.plan->width));
            if (!slot || slot->GetPart() || k == 3)
                continue;
            Ptr<KQ::ShipPart> part = KQ::ShipPartHelper::CreateShipPart(
                KQ::ShipPartTypeManager::Get()->Get(kTiles[p][k++]), 3, 3, 3, 3, nullptr);
            slot->PutPart(part);
            parts[p].push_back(part);
        }
        // Too small a plan would leave a tile out, and the numbers used below would then point
        // past the end of the list.
        ASSERT_EQ(parts[p].size(), 3u);
    }
    game->StartFlightPhase();
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    // Replaces the crew of one tile by a single cyan alien of the given kind. The tile's crew is
    // removed first, so that a slot is free.
    auto crewCyan = [&](int p, int tile, KQ::TokenCrew::BlueAlienType kind) {
        Ptr<KQ::ShipTokenManager> tokens = session->GetKQPlayer(p)->ship->GetTokenManager();
        tokens->RemoveTokens(parts[p][size_t(tile)], KQ::Token::Crew, -1, true);
        // Put in by hand: the alien support the rules want is beside the point here.
        for (Ptr<KQ::TokenSlot> const& slot :
             tokens->GetSlotsByPart(parts[p][size_t(tile)], KQ::ShipTokenManager::AnySlot))
            if (!slot->token && slot->slotType != KQ::ShipPartType::Slot::Battery) {
                // The first free slot that is not a battery slot takes the alien, and the function
                // returns. Reaching the end means that the tile had no such slot, which is
                // reported as a failure.
                slot->AddToken(new KQ::TokenCrew(KQ::TokenCrew::CyanAlien, kind));
                return;
            }
        ADD_FAILURE() << "no crew slot on tile " << tile << " of ship " << p;
    };
    crewCyan(0, 0, KQ::TokenCrew::Techie);
    // The techie lives in the ship's second cyan-alien cabin in grid order.
    crewCyan(1, 0, KQ::TokenCrew::Diplomat);
    crewCyan(1, 1, KQ::TokenCrew::Diplomat);
    // The lookup returns the first tile with a cyan alien in grid order. If this is tile 0, the
    // comparison gives 1, otherwise 0: in both cases the number of the other tile, which then gets
    // the techie in place of its diplomat.
    int const second = session->GetKQPlayer(1)->ship->GetPartWithToken(KQ::TokenCrew::CyanAlien) == parts[1][0].Get();
    crewCyan(1, second, KQ::TokenCrew::Techie);
    crewCyan(2, 0, KQ::TokenCrew::Techie);
    KQ::Ship& ship0 = *session->GetKQPlayer(0)->ship;
    KQ::ShipPart* techieCabin = parts[0][0].Get();
    // Reads the techie's energy on one tile of one ship; the three numbers in each row are these
    // counts.
    auto energy = [&](int p, int tile) {
        return countBatteries(*session->GetKQPlayer(p)->ship, parts[p][size_t(tile)].Get(), KQ::TokenBattery::Energy);
    };
    // The wait is made by hand and not put on the session, so that taking the energy back can be
    // called at the chosen moments.
    Ptr<FlightScene::WaitingForNextCardState> wait = new FlightScene::WaitingForNextCardState(scene);

    struct Case {
        const char* what;
        std::function<void()> act;
        int ship0Energy, ship1Energy, ship2Energy;
    };
    // The rows build on one another and must stay in this order. Ship 0 goes through 1, 1, 0, 1,
    // 1, 0, 0. Ship 1 stays at 0 because its techie is not in the first cyan-alien cabin, and ship
    // 2 because it has no battery.
    std::vector<Case> const cases = {
        {"the reveal: one energy for the techie with a battery, the only one looked at", [&] { scene->ChargeTechie(); },
         1, 0, 0},
        {"a second charge finds the energy slot taken", [&] { scene->ChargeTechie(); }, 1, 0, 0},
        {"the wait takes back what was not spent", [&] { wait->RemoveTechiesBattery(); }, 0, 0, 0},
        {"next reveal, one spent during the card",
         [&] {
             scene->ChargeTechie();
             ship0.AddTokenToRemove(
                 ship0.GetTokenManager()->GetBatteryList(KQ::TokenBattery::Energy, techieCabin, false)[0], false);
         },
         1, 0, 0},
        {"the spent energy stays queued through the wait", [&] { wait->RemoveTechiesBattery(); }, 1, 0, 0},
        {"and goes at the next reveal", [&] { scene->ChargeSolarBatteries(); }, 0, 0, 0},
        {"all batteries spent: no energy",
         [&] {
             for (Ptr<KQ::Token> const& t :
                  ship0.GetTokenManager()->GetBatteryList(KQ::TokenBattery::NormalBattery, nullptr, false))
                 ship0.AddTokenToRemove(t, false);
             scene->ChargeTechie();
         },
         0, 0, 0},
    };
    for (Case const& c : cases) {
        // All three ships are looked at after each step, so a charge that reaches the wrong ship
        // shows up in the step in which it happens.
        c.act();
        EXPECT_EQ(energy(0, 0), c.ship0Energy) << c.what;
        EXPECT_EQ(energy(1, second), c.ship1Energy) << c.what;
        EXPECT_EQ(energy(2, 0), c.ship2Energy) << c.what;
    }
    // The techie's battery slot was made once and is kept.
    int batterySlots = 0;
    // Looks through all slots of the techie's cabin, because the battery slot was added to it at
    // the first charge.
    for (Ptr<KQ::TokenSlot> const& slot :
         ship0.GetTokenManager()->GetSlotsByPart(parts[0][0], KQ::ShipTokenManager::AnySlot))
        batterySlots += slot->slotType == KQ::ShipPartType::Slot::Battery ? 1 : 0;
    // Several charges have run by now. A slot made anew for each would give more than one here,
    // and with it more than one energy per reveal.
    EXPECT_EQ(batterySlots, 1);

    // Solar: spent energy goes and the tile refills at the reveal.
    KQ::ShipPart* solar = parts[0][2].Get();
    // The solar tile starts filled, so the energy spent next is the one it came with.
    ASSERT_EQ(countBatteries(ship0, solar, KQ::TokenBattery::SolarEnergy), 1);
    ship0.AddTokenToRemove(ship0.GetTokenManager()->GetBatteryList(KQ::TokenBattery::SolarEnergy, solar, false)[0],
                           false);
    scene->ChargeSolarBatteries();
    // The spent energy is removed and a new one put in within the same call. Filling before
    // removing would have found the slot taken and left the tile empty.
    EXPECT_EQ(countBatteries(ship0, solar, KQ::TokenBattery::SolarEnergy), 1);
    EXPECT_EQ(int(ship0.GetTokenManager()->GetBatteryList(KQ::TokenBattery::SolarEnergy, solar, true).size()), 1);

    // A panel an artifact switched off is no solar panel: it loses its energy and gains none at
    // the reveals, so a computer player's tried hit that switches it on and off again takes
    // nothing from it that a replay would keep.
    solar->SetArtifacted(true);
    // Switching the panel off takes its energy at once, without waiting for a reveal.
    ASSERT_EQ(countBatteries(ship0, solar, KQ::TokenBattery::SolarEnergy), 0);
    scene->ChargeSolarBatteries();
    EXPECT_EQ(countBatteries(ship0, solar, KQ::TokenBattery::SolarEnergy), 0);
    // Back in use, the panel is filled again by the next reveal just like before, so switching it
    // off leaves no lasting mark.
    solar->SetArtifacted(false);
    scene->ChargeSolarBatteries();
    EXPECT_EQ(countBatteries(ship0, solar, KQ::TokenBattery::SolarEnergy), 1);

    // A ship that left in the middle of a card keeps its tokens: nothing charges or takes back.
    parts[0][1]->FillDefault();
    // The battery tile was emptied by the steps above and has been filled again just before this,
    // so the techie can make energy once more.
    scene->ChargeTechie();
    ASSERT_EQ(energy(0, 0), 1);
    scene->RemovePlayer(session->GetKQPlayer(0).Get(), "no_crew_left", false);
    ASSERT_TRUE(ship0.resigned);
    // Called for a ship that has left, neither the taking back nor the charging may touch it. The
    // 1 below would become 0 if the wait still took the energy back.
    wait->RemoveTechiesBattery();
    scene->ChargeTechie();
    EXPECT_EQ(energy(0, 0), 1);
    // The flight is stopped in the middle, so it is ended explicitly before the test returns.
    EndComputerFlight(*game);
}

TEST_F(FlightSceneTest, ARevealDecisionOutsideAVoteIsIgnoredWithATraceLine)
{
    ASSERT_TRUE(PrepareComputerFlight(*game, *session, 2));
    game->StartFlightPhase();
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    // A wait that is not on the session and has not opened a vote, so a decision that arrives now
    // has nothing to answer.
    Ptr<FlightScene::WaitingForNextCardState> wait = new FlightScene::WaitingForNextCardState(scene);
    int32_t const firstStep = wait->GetStep();
    // Seat 1 leaves the flight, which gives two different reasons to ignore the same event: a
    // player who is not flying, and a flying one who was not asked.
    scene->RemovePlayer(session->GetKQPlayer(1).Get(), "no_crew_left", false);
    // Both seats send the same event. Which line is traced depends on the sender, and a new
    // capture for each turn keeps the line of the first from satisfying the second.
    for (int id : {0, 1}) {
        Ptr<KQ::EventFlightRevealNextCard> event = new KQ::EventFlightRevealNextCard;
        event->actingPlayer.value = id;
        TraceCapture trace;
        wait->ProcessGameEvent(Ptr<TEV::BaseGameEvent>(event.Get()));
        EXPECT_TRUE(trace.contains(id == 1 ? "no longer flies" : "no vote running")) << id;
        // Ignored means that nothing is left behind: no stored event that a later vote might
        // count, and no change of step.
        EXPECT_TRUE(wait->GetReceivedEvents().empty());
        EXPECT_EQ(wait->GetStep(), firstStep);
    }
    Ptr<FlightScene::GenericCardState> card = new FlightScene::GenericCardState(scene);
    Ptr<KQ::EventFlightRevealNextCard> event = new KQ::EventFlightRevealNextCard;
    TraceCapture trace;
    card->ProcessGameEvent(Ptr<TEV::BaseGameEvent>(event.Get()));
    // A running card refuses the decision for a reason of its own, so the trace line differs from
    // the two of the wait.
    EXPECT_TRUE(trace.contains("while a card runs is ignored"));
    EXPECT_TRUE(card->GetReceivedEvents().empty());
    EndComputerFlight(*game);
}

TEST(FlightNebulaTest, ADrawOfOneIsTheLastPictureAndRepeatedDrawsEndWithTheLowestFreeOnes)
{
    // A draw is turned into a picture by multiplying with the number of pictures: 0.5 of 6 is 3. A
    // draw of 1.0 would give 6, one past the end, and counts as the last, 5. With 0.2, 0.2, 0.9
    // and 0.6 the second 1 is a repeat, so 1, 5 and 3 are picked.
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
        // The row's draws are handed out in turn and start again from the front when they run out.
        // A row with one value therefore repeats it without end.
        size_t next = 0;
        int calls = 0;
        std::vector<int> const picked = FlightScene::DrawNebulae(c.pictures, [&] {
            ++calls;
            float const r = c.draws[next];
            next = (next + 1) % c.draws.size();
            return r;
        });
        EXPECT_EQ(picked, c.picked);
        // A source that repeats one value would never give three different pictures. After a
        // limited number of draws the lowest free ones are taken: for 0.999 that is 5 by draw,
        // then 0 and 1.
        EXPECT_LE(calls, 64) << "the draws are bounded";
    }
    // The pictures are numbered from 0 in the code and from 1 in the file names.
    EXPECT_EQ(FlightScene::NebulaFileName(0), Kiln::String("backgrounds/nebula1.jpg"));
    EXPECT_EQ(FlightScene::NebulaFileName(5), Kiln::String("backgrounds/nebula6.jpg"));
}

TEST_F(FlightSceneTest, TheCardInPlayLiesFaceUpWithItsPictureOnThePlayedPile)
{
    ASSERT_TRUE(PrepareComputerFlight(*game, *session, 2));
    game->StartFlightPhase();
    frame();
    auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->playedDeck, nullptr);
    // The revealed card is shown large for a moment, then moves onto the played pile, where
    // the players read it while its questions run. A card tilted on the pile lies flat once
    // revealed.
    auto* top = dynamic_cast<KQ::AdventureCard*>(scene->flightDeck->GetTopCard().Get());
    // The top card of the deck is the one to be revealed next, so it is held on to before the
    // frames run and looked at again afterwards.
    ASSERT_NE(top, nullptr);
    // The tilt is set by hand, so that the 0 found after the reveal shows that the reveal puts it
    // right and not that it was 0 all along.
    top->SetModelValue(TEV::Component::PARAM_ANGLE_X, 0.3f);
    for (int i = 0; i < 60 * 60 && scene->playedDeck->GetDeckSize() == 0; ++i)
        frame();
    EXPECT_FLOAT_EQ(top->modelValues[TEV::Component::PARAM_ANGLE_X], 0.0f);
    // Exactly one card may lie there: the loop above stops at the first card to arrive, and no
    // second one can have followed in the same frame.
    ASSERT_EQ(scene->playedDeck->GetDeckSize(), 1);
    Ptr<KQ::AdventureCard> const card = scene->currentCard;
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(scene->playedDeck->GetTopCard().Get(), card.Get());
    // Past the move's animation, once the shown side no longer comes from it.
    for (int i = 0; i < 5 * 60 && card->IsTimelinePlaying(); ++i)
        frame();
    EXPECT_TRUE(card->IsFaceUp());
    // Besides being marked as face up, the side actually displayed has to be the front. The two
    // can differ while the card is being turned.
    EXPECT_TRUE(card->ShowsFront(card->GetDisplayedFacing()));
    // The sides are refreshed by hand before they are read, so the check does not depend on when
    // the card was last drawn.
    card->UpdateSidesVisibility();
    EXPECT_TRUE(card->GetFrontArea()->IsVisible());
    EXPECT_FALSE(card->GetBackArea()->IsVisible());
    // A second card played lies face up on the first.
    for (int i = 0; i < 60 * 60 && scene->playedDeck->GetDeckSize() == 1; ++i)
        frame();
    // The flight may end before a second card is played, and that is no failure. When there is
    // one, the card underneath must still lie face up as well.
    if (scene->playedDeck->GetDeckSize() >= 2) {
        EXPECT_TRUE(scene->playedDeck->GetTopCard()->IsFaceUp());
        EXPECT_TRUE(card->IsFaceUp());
    }
    EndComputerFlight(*game);
}

// The pictures are opaque: two that overlapped would show the upper one's edge as a hard line
// across the lower one. Over several cosmetic seeds and window shapes (the design's own, and
// landscape ones whose canvas is wider than a picture), the first on the plane covers the
// screen and the second lies wholly above it; the third stays off the plane.
TEST_F(FlightSceneTest, TheNebulaeOnThePlaneCoverTheScreenAndNeverOverlap)
{
    struct Window {
        int32_t width, height;
    };
    // A window of 0 by 0 means that the game keeps its own canvas. The default windows come first
    // in the list, because a canvas set for one turn stays for the turns after it.
    for (auto [window, seed] :
         {std::pair{Window{0, 0}, 1u}, std::pair{Window{0, 0}, 7u}, std::pair{Window{0, 0}, 12345u},
          std::pair{Window{768, 1024}, 7u}, std::pair{Window{1024, 768}, 1u}, std::pair{Window{1024, 768}, 12345u},
          std::pair{Window{2560, 1080}, 7u}}) {
        SCOPED_TRACE(testing::Message() << window.width << "x" << window.height << " seed " << seed);
        if (window.width > 0)
            game->UseWindow(window.width, window.height);
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        // The looks have a generator of their own, which is seeded here before the scene is built.
        // The flight itself keeps its seed, so only the pictures and their places change from turn
        // to turn.
        game->GetLooksRandom() = Kiln::Random(seed);
        ASSERT_TRUE(PrepareComputerFlight(*game, *session, 2));
        game->StartFlightPhase();
        RunFlightFrame(*game);
        auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
        ASSERT_NE(scene, nullptr);
        TEV::Component* root = scene->GetRoot();
        // Makes sure that the scene was laid out for the new window; otherwise the checks below
        // would go over the same canvas again.
        if (window.width > 0) {
            ASSERT_EQ(root->GetWidth(), std::trunc(game->GetVirtualScreen()->GetVirtualWidth()));
        }
        ASSERT_EQ(scene->paralaxPlanes.size(), 4u);
        // Three pictures are drawn, but only two are children of the first plane. They are picked
        // out by their parent, since the list itself does not say which was left off.
        std::vector<TEV::Area*> onPlane;
        for (Ptr<TEV::Area> const& nebula : scene->nebulae)
            if (nebula->GetParent() == static_cast<TEV::Component*>(scene->paralaxPlanes[0].Get()))
                onPlane.push_back(nebula.Get());
        ASSERT_EQ(scene->nebulae.size(), 3u);
        ASSERT_EQ(onPlane.size(), 2u);
        // The list is by picture number; the first placed is the lower one.
        std::sort(onPlane.begin(), onPlane.end(), [](TEV::Area* a, TEV::Area* b) { return a->GetY() > b->GetY(); });
        TEV::Area const& first = *onPlane[0];
        // The left and top edges lie at or before 0 and the right and bottom edges at or past the
        // root's size, so no strip of the screen stays uncovered.
        EXPECT_LE(first.GetX(), 0.0f);
        EXPECT_LE(first.GetY(), 0.0f);
        EXPECT_GE(first.GetX() + first.GetWidth(), root->GetWidth());
        EXPECT_GE(first.GetY() + first.GetHeight(), root->GetHeight());
        TEV::Area const& second = *onPlane[1];
        // Y grows downwards, so the upper picture's bottom edge has to be smaller than the lower
        // one's top edge. Touching would not do, as the comparison is strict.
        EXPECT_LT(second.GetY() + second.GetHeight(), first.GetY()) << "a gap between them";
        EndComputerFlight(*game);
    }
}

// ---- The reveal-or-give-up vote -------------------------------------------------------------------

// While the vote before a campaign mission's card waits for this device's person, the pause
// menu's give-up opens the vote's own confirmation; before the vote it is disabled.
TEST_F(FlightSceneTest, DuringTheVoteThePauseMenuOffersTheVotesGiveUp)
{
    // The helper fills in the person and returns the scene of a campaign flight, in which giving
    // up is allowed in principle. The vote that offers it has not begun yet.
    Ptr<KQ::Player> person;
    FlightScene* scene = startCampaignFlightOfThisPerson(person);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->pauseScene);
    EXPECT_FALSE(scene->pauseScene->IsAbleToGiveUpFlight()) << "not before the vote";
    // The menu sets up its buttons when it is shown. It is hidden again and reopened later,
    // because the state of the button is expected to change with the vote.
    scene->pauseScene->ShowPauseMenu();
    ASSERT_TRUE(scene->pauseScene->giveUpButton);
    EXPECT_FALSE(scene->pauseScene->giveUpButton->IsEnabled());
    scene->pauseScene->HidePauseMenu();
    for (int i = 0; i < 600 && !dynamic_cast<FlightScene::RevealCardOrGiveUpState*>(session->GetCurrentState()); ++i)
        RunFlightFrame(*game);
    ASSERT_TRUE(dynamic_cast<FlightScene::RevealCardOrGiveUpState*>(session->GetCurrentState()));
    // An ASSERT, because the button tapped below is only meant to work while the vote can take a
    // give-up.
    ASSERT_TRUE(scene->pauseScene->IsAbleToGiveUpFlight());

    scene->pauseScene->ShowPauseMenu();
    ASSERT_TRUE(scene->pauseScene->giveUpButton);
    EXPECT_TRUE(scene->pauseScene->giveUpButton->IsEnabled());
    EXPECT_STREQ(scene->pauseScene->giveUpButton->GetCaption()->GetText(), "Give up the flight");
    // The button is triggered by its id. The menu has to close first and then leave the vote's
    // question on top of the stack.
    scene->pauseScene->OnButtonTapped(KQ::PauseScene::ID_GIVE_UP);
    EXPECT_FALSE(scene->pauseScene->IsMenuShown());
    EXPECT_TRUE(dynamic_cast<FlightScene::DialogMessageState*>(session->GetCurrentState()))
        << "the vote's confirmation is open";
    EXPECT_FALSE(person->ship->resigned) << "only its yes gives up";
    // Goes back to the vote without an answer, so the same vote can be asked a second time by the
    // other button.
    session->SwitchBackState(true);

    // The give-up button opens the same warning.
    auto* vote = dynamic_cast<FlightScene::RevealCardOrGiveUpState*>(session->GetCurrentState());
    ASSERT_NE(vote, nullptr);
    ASSERT_TRUE(scene->giveUpButton);
    Kiln::TapGestureEvent tap;
    EXPECT_TRUE(vote->ProcessEvent(Ptr<TEV::Component>(scene->giveUpButton.Get()), &tap));
    auto* warning = dynamic_cast<FlightScene::DialogMessageState*>(session->GetCurrentState());
    ASSERT_NE(warning, nullptr);
    // The message tells the two dialogs apart: the same button opens a plain refusal when giving
    // up is not possible.
    EXPECT_EQ(warning->GetMessage(), scene->flightString("give_up_flight_warning")) << "not the refusal";
    EXPECT_NE(warning->GetNoButton(), nullptr) << "a yes-no question";
    EXPECT_FALSE(person->ship->resigned);
}

// The panel's give-up button is bright only while the vote lets this device give up: dimmed
// before the vote, as the card is revealed and from the final scoring on, which also takes the
// broken-off tiles away; dimmed, a tap on it only says that giving up is not possible now.
TEST_F(FlightSceneTest, TheGiveUpButtonIsDimmedWhileGivingUpIsNotPossible)
{
    Ptr<KQ::Player> person;
    FlightScene* scene = startCampaignFlightOfThisPerson(person);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->giveUpButton);
    // A reference to the button, so that each check reads the alpha of that moment: 64 is dimmed
    // and 255 is bright.
    TEV::Area const& button = *scene->giveUpButton;
    EXPECT_EQ(button.modelValues.colour.a, 64) << "not before the vote";
    FlightScene::RevealCardOrGiveUpState* vote = nullptr;
    for (int i = 0; i < 600 && !vote; ++i) {
        RunFlightFrame(*game);
        vote = dynamic_cast<FlightScene::RevealCardOrGiveUpState*>(session->GetCurrentState());
    }
    ASSERT_NE(vote, nullptr);
    EXPECT_EQ(button.modelValues.colour.a, 255);

    Kiln::TapGestureEvent tap;
    // Tapping the deck is this person's decision to go on. With it his chance to give up is over,
    // and the button is dimmed at once.
    EXPECT_TRUE(vote->ProcessEvent(Ptr<TEV::Component>(scene->flightDeck.Get()), &tap));
    EXPECT_EQ(button.modelValues.colour.a, 64) << "the card is revealed";
    // The dimmed button still takes the tap, so that the player is told why nothing happens
    // instead of being left without an answer.
    EXPECT_TRUE(vote->ProcessEvent(Ptr<TEV::Component>(scene->giveUpButton.Get()), &tap));
    auto* refusal = dynamic_cast<FlightScene::DialogMessageState*>(session->GetCurrentState());
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->GetMessage(), scene->flightString("cant_give_up"));
    EXPECT_FALSE(person->ship->resigned);
    session->SwitchBackState(true);

    // The final scoring dims it for good, and takes the tiles broken off the ships away.
    KQ::ShipSlot* broken = nullptr;
    // Looks for the first tile that is not the ship's starting cabin. There must be one, which the
    // ASSERT below makes sure of.
    for (Ptr<KQ::ShipSlot> const& slot : person->ship->slots)
        if (slot && slot->HeldPart() && !slot->basic && !broken)
            broken = slot.Get();
    ASSERT_NE(broken, nullptr);
    // A broken tile leaves a ghost behind, the picture of the piece that came off. It is checked
    // first, so that its disappearance later proves something.
    broken->Break(false, 0.0f);
    ASSERT_TRUE(broken->ghost);
    // The button was already dimmed by the reveal. It is made bright by hand, so that the 64 below
    // can only come from the final scoring.
    scene->giveUpButton->SetModelAlpha(255);
    Ptr<FlightScene::FinalScoringState> scoring = new FlightScene::FinalScoringState(scene);
    session->SetSubState(scoring.Get(), true);
    EXPECT_EQ(button.modelValues.colour.a, 64) << "the scores";
    EXPECT_FALSE(broken->ghost);
    EXPECT_FALSE(broken->GetCard()) << "the broken-off tile is gone";
}

// A script gives the flight up by pushing the question already answered: its first update
// gives up for this device's person, without a tap.
TEST_F(FlightSceneTest, AQuestionPushedToConfirmAtItsFirstUpdateGivesUpAtOnce)
{
    ASSERT_TRUE(PrepareComputerFlight(*game, *session, 2));
    Ptr<KQ::Player> const person = session->GetKQPlayer(0);
    person->RemoveAI();
    session->SetThisPlayer(person.Get());
    game->StartFlightPhase();
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    Ptr<FlightScene::RevealCardOrGiveUpState> const asking = new FlightScene::RevealCardOrGiveUpState(scene);
    // The flag is set before the state goes on the stack, so the question does not wait for a tap;
    // its next update acts as if the person had said yes.
    asking->confirmAtNextUpdate = true;
    session->SetSubState(asking, true);
    // Putting the question up gives up nothing by itself: the ship still flies until the update.
    ASSERT_FALSE(person->ship->resigned);
    asking->Update(16);
    // The flag is cleared when it is used, so a later update cannot give up a second time.
    EXPECT_FALSE(asking->confirmAtNextUpdate);
    EXPECT_TRUE(person->ship->resigned) << "the person gave up at the first update";
    // The question itself has to know that the person here has decided, or it would go on waiting
    // for him.
    EXPECT_TRUE(asking->IsLocalDecisionDone());
}

// Giving up the flight of a campaign or challenge mission is kept for the mission's end, which
// reports it as given up.
TEST_F(FlightSceneTest, GivingUpACampaignOrChallengeFlightIsKeptForTheMissionsEnd)
{
    // The profile's folder has to exist before the analytics load from it and later keep their
    // data for it.
    std::filesystem::create_directories(home / "profiles" / "Ann");
    KQ::Analytics& analytics = game->GetAnalytics();
    analytics.LoadSavedData(Kiln::String("profiles/Ann/"));
    // Three seats, because two persons give up in turn and one ship has to remain in the flight
    // after them.
    ASSERT_TRUE(PrepareComputerFlight(*game, *session, 3));
    Ptr<KQ::Player> const person = session->GetKQPlayer(0);
    person->RemoveAI();
    session->SetThisPlayer(person.Get());
    game->StartFlightPhase();
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    // The mode decides under which name the give-up is kept: 1 is a campaign mission, 2 a
    // challenge. The keys differ in more than the prefix, so they are written out.
    struct Case {
        int mode;
        const char* key;
    } const cases[] = {{1, "CampGaveup"}, {2, "gaveup"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The mode is switched on the running mission and a new question is pushed, which gives up
        // for whoever is this device's player at that moment.
        game->missionHandler->missionMode = c.mode;
        Ptr<FlightScene::RevealCardOrGiveUpState> const asking = new FlightScene::RevealCardOrGiveUpState(scene);
        asking->confirmAtNextUpdate = true;
        session->SetSubState(asking, true);
        asking->Update(16);
        ASSERT_NE(analytics.GetSavedData(), nullptr);
        EXPECT_TRUE((*analytics.GetSavedData())[c.key].AsBool());
        // The next person of this device decides in the next case.
        session->SetThisPlayer(session->GetKQPlayer(1).Get());
        // In the second turn seat 1 is the person who gives up, so its computer player has to go.
        // After the last turn this has no further effect on the checks.
        session->GetKQPlayer(1)->RemoveAI();
    }
}

// Two persons of this device, a computer player, a player on another device and a player who
// already left: the persons decide with one tap, the give-up acts only for a person here, a
// remote give-up waits for this device's decision, and the one who left holds nothing up.
TEST_F(FlightSceneTest, TheVoteDecidesForThePlayersItAskedAndGivesUpOnlyForPersonsOfThisDevice)
{
    ASSERT_TRUE(PrepareComputerFlight(*game, *session, 5));
    ASSERT_TRUE(game->IsGiveUpEnabled());
    Ptr<KQ::Player> const person0 = session->GetKQPlayer(0);
    Ptr<KQ::Player> const person1 = session->GetKQPlayer(1);
    Ptr<KQ::Player> const computer = session->GetKQPlayer(2);
    Ptr<KQ::Player> const remote = session->GetKQPlayer(3);
    Ptr<KQ::Player> const gone = session->GetKQPlayer(4);
    person0->RemoveAI();
    person1->RemoveAI();
    // Without a computer player and not local, seat 3 is a player whose decisions come in from
    // another device.
    remote->RemoveAI();
    remote->local = false;
    session->SetThisPlayer(person0.Get());
    game->StartFlightPhase();
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    scene->RemovePlayer(gone.Get(), "no_crew_left", false);
    // Still flagged as deciding from elsewhere: it is not on the track, so the vote never asks it.
    gone->SetActive(true);

    // Fetches the vote anew each time and gives null when another state is on top, so it serves to
    // wait for the vote as well as to see it end.
    auto currentVote = [&]() {
        return dynamic_cast<FlightScene::RevealCardOrGiveUpState*>(session->GetCurrentState());
    };
    for (int i = 0; i < 600 && !currentVote(); ++i)
        RunFlightFrame(*game);
    // The vote is held by the test, so it can still be asked after the session has moved on.
    Ptr<FlightScene::RevealCardOrGiveUpState> vote = currentVote();
    ASSERT_NE(vote, nullptr) << "the wait with giving up enabled votes instead of freezing";
    // Two persons of this device have yet to decide, so the local decision is open.
    EXPECT_FALSE(vote->IsLocalDecisionDone());
    EXPECT_TRUE(scene->flightDeck->IsAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, 0, 0));
    EXPECT_FALSE(vote->IsUndecided(gone.Get()));

    // The computer player decides through its flight AI within a few frames.
    for (int i = 0; i < 5; ++i)
        RunFlightFrame(*game);
    // The computer player's decision alone does not end the vote, which must stay current for the
    // others.
    EXPECT_FALSE(vote->IsUndecided(computer.Get()));
    EXPECT_EQ(currentVote(), vote.Get());

    // The other device's player gives up before anybody here decided: it waits.
    Ptr<KQ::EventFlightRevealNextCard> remoteGiveUp = new KQ::EventFlightRevealNextCard;
    // The event is given the id of the remote seat and handed to the vote directly, in the way a
    // decision from elsewhere would reach it.
    remoteGiveUp->actingPlayer.value = remote->GetID().value;
    remoteGiveUp->giveUp = true;
    vote->ProcessGameEvent(Ptr<TEV::BaseGameEvent>(remoteGiveUp.Get()));
    EXPECT_FALSE(remote->ship->resigned) << "carried out with this device's decision";

    // Giving up in the close view of the remote player's ship gives up for this device's person.
    scene->closeView = true;
    // The close view shows somebody else's ship. A give-up that went by the ship on show would
    // take out the remote player, which is what the two checks after the confirmation rule out.
    scene->shownShip = remote->ship;
    vote->DialogConfirmed();
    EXPECT_TRUE(person0->ship->resigned);
    EXPECT_FALSE(remote->ship->resigned);
    EXPECT_FALSE(vote->IsLocalDecisionDone()) << "the other person of this device still decides";
    // The close view is switched off again, so that the tap on the deck meets the ordinary view.
    scene->closeView = false;
    scene->shownShip = nullptr;

    Kiln::TapGestureEvent tap;
    // One tap settles the question for the person who is left. It completes the local decision, so
    // the card is revealed and the remote give-up no longer has to wait.
    EXPECT_TRUE(vote->ProcessEvent(Ptr<TEV::Component>(scene->flightDeck.Get()), &tap));
    EXPECT_TRUE(vote->IsLocalDecisionDone());
    EXPECT_NE(scene->currentCard, nullptr) << "the tap reveals the card";
    for (int i = 0; i < 10 && currentVote(); ++i)
        RunFlightFrame(*game);
    EXPECT_EQ(currentVote(), nullptr) << "every player the vote asked has decided";
    // The remote give-up was held back until here and is carried out now. Those who chose to go on
    // keep flying.
    EXPECT_TRUE(remote->ship->resigned);
    EXPECT_FALSE(person1->ship->resigned);
    EXPECT_FALSE(computer->ship->resigned);
    EXPECT_TRUE(gone->IsActive()) << "the vote touched nobody it did not ask";

    // The decisions in the log: the computer's, the person's give-up and the tap's reveal.
    int reveals = 0, giveUps = 0;
    // Goes through the log and sorts the votes into give-ups and reveals; events of other types
    // are passed over.
    for (Ptr<Kiln::BaseEvent> const& event : session->GetEventSaver().events)
        if (auto const* decision = dynamic_cast<KQ::EventFlightRevealNextCard*>(event.Get()))
            ++(decision->giveUp ? giveUps : reveals);
    // Two reveals, from the computer player and the tap, and one give-up from the person. The
    // remote decision was handed straight to the vote, so it does not raise the count.
    EXPECT_EQ(reveals, 2);
    EXPECT_EQ(giveUps, 1);
    EndComputerFlight(*game);
}

// ---- The dice -----------------------------------------------------------------------------------

TEST_F(FlightSceneTest, DiceShowTheirFacesAndADrawOfExactlyOneIsASix)
{
    struct Face {
        float r;
        int face;
    };
    // The face is the draw times six, cut down to a whole number, plus one: 0.5 gives 3 + 1 = 4. A
    // draw of 1.0 would give 7 and is held at 6.
    for (Face const f : {Face{0.0f, 1}, Face{0.5f, 4}, Face{0.999f, 6}, Face{1.0f, 6}})
        EXPECT_EQ(FlightScene::DieFace(f.r), f.face) << f.r;

    ASSERT_TRUE(PrepareComputerFlight(*game, *session, 2));
    game->StartFlightPhase();
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->dice.size(), 4u);

    // Faces given by the caller are shown as they are and not drawn, so the values and the picture
    // can be checked exactly.
    int const given[] = {3, 5};
    scene->ThrowDices(2, true, given);
    EXPECT_EQ(scene->GetDiceValue(0), 3);
    EXPECT_EQ(scene->GetDiceValue(1), 5);
    EXPECT_TRUE(scene->dice[1]->IsVisible());
    EXPECT_FALSE(scene->dice[2]->IsVisible()) << "only the dice thrown show";
    EXPECT_EQ(scene->dice[1]->GetFacePath(), Kiln::String("flightScene/dice5.png"));
    // Asking for a die that does not exist, on either side of the range, gives 0, which is no face
    // of a die.
    EXPECT_EQ(scene->GetDiceValue(7), 0);
    EXPECT_EQ(scene->GetDiceValue(-1), 0);

    // Drawn faces come from the seeded generator: the same seed throws the same faces.
    Kiln::Random const start = game->GetRandom();
    // Nine dice are asked for and there are four. The throw of four below shows the same faces
    // from the same start, so the extra five do not disturb the result.
    scene->ThrowDices(9, false, nullptr);
    std::vector<int> first;
    for (int i = 0; i < 4; ++i) {
        first.push_back(scene->GetDiceValue(i));
        EXPECT_GE(first.back(), 1);
        EXPECT_LE(first.back(), 6);
    }
    // Puts the generator back to the copy taken before the throw, so the next throw sees the same
    // draws again.
    game->GetRandom() = start;
    scene->ThrowDices(4, false, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(scene->GetDiceValue(i), first[size_t(i)]) << i;

    scene->HideDices(false);
    for (Ptr<TEV::Dice> const& die : scene->dice)
        EXPECT_FALSE(die->IsVisible());
    EndComputerFlight(*game);
}

// ---- Alien placement ----------------------------------------------------------------------------

TEST_F(FlightSceneTest, AComputerPlayerPlacesTheAlienItsShipCanHoldAndTheReplayPlacesItAlike)
{
    // Beside the first ship's starting cabin a cabin and, beyond it, purple-alien support.
    // Whether the alien is worth the cabin's two humans the computer player rates; whatever
    // it chose, the log tells it and the replay places alike.
    auto fit = [](KQ::GameSession& s) {
        s.GetKQPlayer(0)->SetName(Kiln::String("Vega"));
        KQ::Ship& ship = *s.GetKQPlayer(0)->ship;
        KQ::ShipPlan const& plan = *ship.plan;
        // The starting cabin's square is split into column and row, so that its neighbours can be
        // reached by adding a direction.
        int const col = int(plan.basic % plan.width), row = int(plan.basic / plan.width);
        Ptr<KQ::ShipSlot> cabin, support;
        // Tries right, left, below and above. A direction fits when both the square next to the
        // cabin and the one after it exist, since the cabin goes on the first and the support on
        // the second.
        for (auto const& [dc, dr] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            cabin = ship.GetSlot(col + dc, row + dr);
            support = ship.GetSlot(col + 2 * dc, row + 2 * dr);
            if (cabin && support)
                break;
        }
        // When no direction fits, -1 is returned and the caller's check stops the test; a slot
        // index cannot be negative.
        if (!cabin || !support)
            return -1;
        using Manager = KQ::ShipPartTypeManager;
        cabin->PutPart(KQ::ShipPartHelper::CreateShipPart(Manager::Get()->Get("cabin"), 3, 3, 3, 3, nullptr));
        support->PutPart(KQ::ShipPartHelper::CreateShipPart(Manager::Get()->Get("alienGun"), 3, 3, 3, 3, nullptr));
        // The index of the new cabin's slot is returned, because the logged placement names a
        // cabin by this number.
        return int(ship.GetSlotIndex(cabin->GetPart()));
    };
    // Starts a flight in a new session and runs it just until the aliens are placed, that is,
    // until the first wait or vote. With a log the placement comes from the log.
    auto flyOnce = [&](const TEV::EventSaver::EventList* log, int& cabinIndex) {
        Ptr<RecordingSession> s = new RecordingSession;
        game->changeGameSession(s, true);
        session = s;
        EXPECT_TRUE(PrepareComputerFlight(*game, *s, 2));
        // The tiles are added after the ships are prepared and before the phase starts, in the
        // live flight and in the replay alike, so the logged index means the same cabin in both.
        cabinIndex = fit(*s);
        if (log) {
            for (Ptr<Kiln::BaseEvent> const& event : *log)
                s->GetEventSaver().AddEvent(event.Get());
            s->GetEventSaver().LoadAllEvents();
        }
        game->StartFlightPhase();
        for (int i = 0; i < 120 && !dynamic_cast<FlightScene::WaitingForNextCardState*>(s->GetCurrentState()) &&
                        !dynamic_cast<FlightScene::RevealCardOrGiveUpState*>(s->GetCurrentState());
             ++i)
            RunFlightFrame(*game);
        return s;
    };
    int cabin = -1;
    Ptr<RecordingSession> live = flyOnce(nullptr, cabin);
    ASSERT_GE(cabin, 0) << "the plan has room beside the starting cabin";
    KQ::Ship& ship = *live->GetKQPlayer(0)->ship;
    // Whether the alien was taken is read once and used for all that follows: the event, the log
    // lines and the replay have to agree with it, whichever way it went.
    bool const placed = ship.HasAlien(KQ::TokenCrew::PurpleAlien, KQ::TokenCrew::NoBlueAlien, false);
    // The other ship got no extra tiles, so it can hold no alien, and none may have been placed
    // there.
    EXPECT_FALSE(live->GetKQPlayer(1)->ship->HasAlien(KQ::TokenCrew::AnyCrew, KQ::TokenCrew::AnyBlueAlien, false));
    TEV::EventSaver::EventList const log = live->GetEventSaver().events;
    // The players place in track order: the leader (seat 1) first, then seat 0.
    auto const* placement = log.size() < 2 ? nullptr : dynamic_cast<KQ::EventFlightAliensPlaced*>(log[1].Get());
    ASSERT_NE(placement, nullptr);
    EXPECT_EQ(int(placement->actingPlayer.value), 0);
    // The decision is logged even when nothing is placed. The event is then empty, and the replay
    // still finds an answer for this player.
    ASSERT_EQ(placement->GetNewPlacements().size(), placed ? 1u : 0u);
    if (placed) {
        // A placement maps the cabin's slot index to a pair whose first part is the kind of alien.
        EXPECT_EQ(placement->GetNewPlacements().begin()->first, cabin);
        EXPECT_EQ(placement->GetNewPlacements().begin()->second.first, int32_t(KQ::TokenCrew::PurpleAlien));
    }
    // The flight log tells who took which alien; a ship without aliens gets no line.
    std::vector<std::string> lines;
    for (int i = 0; i < live->log->GetEntriesCount(); ++i)
        lines.push_back(live->log->GetEntryText(i).c_str());
    std::string const vega = "<div color='ffffff'>Vega</div>";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), vega + " takes a purple alien aboard."), placed ? 1 : 0);
    // Counts the lines about aliens for all players, so a line for the second ship would be
    // noticed even though its name is not looked for.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](std::string const& l) { return l.find("alien aboard") != std::string::npos; }),
              placed ? 1 : 0);

    // An epidemic's line names the kinds it took; the number is the humans lost.
    auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    // The expected line has a sign in place of the player's name, which is filled in below in the
    // form the log uses. A null line means that nothing may be logged.
    struct Loss {
        int humans, purple, brown;
        const char* line;
    };
    // The rows cover the forms of the sentence: humans with one alien, an alien without humans,
    // humans with both aliens, and no loss. A zero is left out of the sentence and not written as
    // a number.
    Loss const losses[] = {
        {2, 0, 1, "The epidemic kills 2 of @'s crew and the brown alien."},
        {0, 1, 0, "The epidemic kills @'s purple alien."},
        {1, 1, 1, "The epidemic kills 1 of @'s crew and both aliens."},
        {0, 0, 0, nullptr},
    };
    for (Loss const& loss : losses) {
        // The number of entries is taken before the call, since for the row without a loss there
        // is no new line to read.
        int const before = live->log->GetEntriesCount();
        scene->LogEpidemic(live->GetKQPlayer(0).Get(), loss.humans, loss.purple, loss.brown);
        if (!loss.line) {
            EXPECT_EQ(live->log->GetEntriesCount(), before) << "nobody lost, no line";
            continue;
        }
        std::string line = loss.line;
        line.replace(line.find('@'), 1, vega);
        EXPECT_EQ(std::string(live->log->GetLastEntryText().c_str()), line);
    }
    EndComputerFlight(*game);

    // The first flight has been ended by now. The ship is fitted out once more and the copied log
    // answers for both players.
    Ptr<RecordingSession> replay = flyOnce(&log, cabin);
    EXPECT_EQ(replay->GetKQPlayer(0)->ship->HasAlien(KQ::TokenCrew::PurpleAlien, KQ::TokenCrew::NoBlueAlien, false),
              placed);
    // The same length means that the loaded placements were used as they are. A decision made
    // again would have been added to the log.
    EXPECT_EQ(replay->GetEventSaver().events.size(), log.size()) << "the replay places nothing again";
    EndComputerFlight(*game);
}

}  // namespace
