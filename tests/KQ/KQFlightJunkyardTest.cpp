// The junkyard card: how many crew carry goods to the junk master and back; a price of
// tokens cut to what the ship still has aboard; computer players on a card whose first row
// nobody can pay take the rows in track order, pay (meteors, crew, days) and receive, the
// card ends with no token queued for removal and its log replays to the same ships and
// credits; a person's taps, his whole-crew warning and damaged answers in a saved game.
#include "KQAdventureCard.h"
#include "KQAdventureCardJunkyard.h"
#include "KQAdventureCardsDeck.h"
#include "KQFlightEvents.h"
#include "KQFlightLane.h"
#include "KQFlightScene.h"
#include "KQFlightSceneChoiceButtonsManager.h"
#include "KQFlightSceneJunkyardStates.h"
#include "KQFlightSceneOfferStates.h"
#include "KQFlightScenePlanetStates.h"
#include "KQFlightSceneSpaceBilliardsStates.h"
#include "KQFlightSceneStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipTokenManager.h"
#include "KQTokens.h"

#include "KQComputerFlight.h"
#include "KQComputerFlightFixture.h"
#include "KQFlightTestGame.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVEventSaver.h"
#include "TEV/TEVStatusBar.h"

#include "Kiln/KilnConfig.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using KQ::FlightScene;
using Buttons = KQ::FlightScene::ChoiceButtonsManager;
using Junkyard = KQ::FlightScene::JunkyardState;

namespace {

// Nobody can pay the first or third row; the second's meteors may take the very crew it asks for.
constexpr const char* kJunkyardCard =
    "{type: junkyard, round: 1, rows: ["
    "{price: [[batteries, -9]], reward: [[credits, 50]]}, "
    "{price: [[meteors, LLLL], [crew, \"2\"]], reward: [[credits, 40]]}, "
    "{price: [[batteries, -9]], reward: [[credits, 2], [flightdays, 1]]}, "
    "{price: [[flightdays, -1]], reward: [[cargo, r]]}]}";

// Returns null when the text does not parse, when the factory makes no card, and when the card
// made is of another type, since a dynamic_cast of null is null too. Callers check for null before
// use.
Ptr<KQ::AdventureCardJunkyard> junkyardCard(const char* record)
{
    Ptr<Kiln::Config> const tree = Kiln::Config::LoadFromYamlString(Kiln::String(record));
    if (!tree)
        return nullptr;
    // The factory picks the class from the tree, and the card's rows are filled in by a second
    // step, so a card straight from CreateAdventureCard is not ready to play.
    Ptr<KQ::AdventureCard> const made = KQ::AdventureCardHelper::CreateAdventureCard(*tree);
    if (made)
        made->LoadFromCfg(*tree);
    return Ptr<KQ::AdventureCardJunkyard>(dynamic_cast<KQ::AdventureCardJunkyard*>(made.Get()));
}

// What a flight left: the choices ("player:row", "player:-" for a pass), each player's
// credits, crew and track position, the tokens still queued as the card handed over, and
// whether a token loss ever asked for more than the ship had aboard.
struct JunkResult {
    std::vector<std::string> choices;
    std::vector<int> credits;
    std::vector<int> crew;
    std::vector<int> order;
    // Emptiness doubles as the sign that the sample has not been taken yet; fly fills it once,
    // with one entry per player.
    std::vector<size_t> queuedTokens;
    bool demandBeyondAboard = false;
    // Copied out of the session's saver, so a second flight can be fed these events after its own
    // new session has replaced this one.
    TEV::EventSaver::EventList events;
};

}  // namespace

class FlightJunkyardTest : public ComputerFlightFixtureOf<FlightTestGame> {
protected:
    // Plays a whole flight of one junkyard card and reports what it left. With a null log the
    // computers decide for themselves; with a log, its events are loaded first and the same flight
    // is run over them. Setup is the same in both cases, so differences in the results come from
    // the decisions.
    JunkResult fly(int players, const TEV::EventSaver::EventList* log)
    {
        JunkResult result;
        // A new session per call keeps the credits, crew and events of one flight out of the next.
        // The fixture's own pointer is moved along with the game's, so both name the same session.
        Ptr<KQ::GameSession> s = new KQ::GameSession;
        game->changeGameSession(s, true);
        session = s;
        EXPECT_TRUE(PrepareComputerFlight(*game, *s, players));
        for (int p = 0; p < players; ++p)
            PutTilesInFreeCells(*s->GetKQPlayer(p)->ship, {"cargoSpec1"});
        // The log has to be in the saver before the flight phase starts, so that the recorded
        // answers are there by the time the card asks for them.
        if (log) {
            for (Ptr<Kiln::BaseEvent> const& event : *log)
                s->GetEventSaver().AddEvent(event.Get());
            s->GetEventSaver().LoadAllEvents();
        }
        game->StartFlightPhase();
        // The session stays paused over the frame that brings up the scene and until the deck has
        // been swapped, so the flight does not go ahead with the cards it was dealt.
        s->SetPaused(true);
        RunFlightFrame(*game);
        auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
        EXPECT_NE(scene, nullptr);
        if (!scene)
            return result;
        Ptr<KQ::AdventureCardsDeck> deck = s->adventureCardManager.GetFlightDeck();
        deck->ClearDeck();
        Ptr<KQ::AdventureCardJunkyard> card = junkyardCard(kJunkyardCard);
        EXPECT_NE(card, nullptr);
        if (!card)
            return result;
        card->Compose();
        deck->AddCardToDeck(card.Get(), true);
        // The scene keeps its own count of cards left, which must be taken again after the deck
        // was changed under it.
        scene->cardsLeft = scene->flightDeck->GetDeckSize();
        s->SetPaused(false);
        bool junkyard = false;
        // At most 10800 frames. A flight that gets stuck leaves the loop and fails the end-state
        // check below instead of hanging the run.
        for (int i = 0; i < 60 * 180 && !dynamic_cast<FlightScene::EndFlightState*>(s->GetCurrentState()); ++i) {
            RunFlightFrame(*game);
            TEV::State* now = s->GetCurrentState();
            // Latched, because the junkyard state gives way to sub-states and is not the current
            // state for the whole card.
            junkyard = junkyard || dynamic_cast<Junkyard*>(now);
            if (auto* losing = dynamic_cast<FlightScene::LosingTokensState*>(now); losing && losing->GetPlayer()) {
                KQ::Ship const& ship = *losing->GetPlayer()->ship;
                // The state's request is put through the same cut that a price gets. If the result
                // is shorter than the request, something was asked for that the ship does not
                // have.
                std::vector<KQ::TokenType> const aboard = Junkyard::DemandAboard(ship, losing->GetRequestedTypes());
                size_t const chosen = losing->GetSelectedTokens().size() + losing->GetTokensToRemove().size();
                // Judged before a token is chosen, because queued tokens no longer count as
                // aboard. With two crew asked and one of the two already queued, DemandAboard
                // would give one and a proper request would look too large.
                if (!losing->IsFinished() && chosen == 0 && aboard.size() < losing->GetRequestedTypes().size())
                    result.demandBeyondAboard = true;
            }
            // Having left the junkyard state is not enough, since a token loss or a pick may be
            // current in mid-card. The sample waits for the next-card or end-of-flight state after
            // the junkyard was seen, and is taken at the first such frame, before later states can
            // empty the queues.
            if (junkyard && result.queuedTokens.empty() && !dynamic_cast<Junkyard*>(now) &&
                (dynamic_cast<FlightScene::NextCardState*>(now) || dynamic_cast<FlightScene::EndFlightState*>(now)))
                for (int p = 0; p < players; ++p)
                    result.queuedTokens.push_back(s->GetKQPlayer(p)->ship->tokensToRemove.size());
        }
        EXPECT_TRUE(junkyard);
        EXPECT_NE(dynamic_cast<FlightScene::EndFlightState*>(s->GetCurrentState()), nullptr) << "the card ends";
        for (int p = 0; p < players; ++p) {
            KQ::Player& player = *s->GetKQPlayer(p);
            result.credits.push_back(player.flightCredits);
            result.crew.push_back(int(player.ship->GetCrewCount()));
            result.order.push_back(int(scene->lane->GetPlayerOrder(&player)));
        }
        result.events = s->GetEventSaver().events;
        for (Ptr<Kiln::BaseEvent> const& event : result.events) {
            auto* flight = dynamic_cast<KQ::BaseFlightEvent*>(event.Get());
            // Meteor row choices, which the second row's price can bring, are skipped before the
            // casts below, so the list keeps to row picks and passes. Player 1 taking row 1
            // becomes "1:1", and his pass would be "1:-".
            if (!flight || dynamic_cast<KQ::EventFlightSpaceBilliardChoicePicked*>(event.Get()))
                continue;
            std::string const who = std::to_string(flight->actingPlayer.value) + ":";
            if (auto* choice = dynamic_cast<KQ::EventFlightChoicePicked*>(event.Get()))
                result.choices.push_back(who + std::to_string(choice->choice));
            else if (dynamic_cast<KQ::EventFlightReject*>(event.Get()))
                result.choices.push_back(who + "-");
        }
        return result;
    }

    // Stops after the first frame of the flight, for tests that build a pick state by hand.
    // Returns null if the current scene is not a flight scene.
    FlightScene* startScene(int players)
    {
        EXPECT_TRUE(PrepareComputerFlight(*game, *session, players));
        game->StartFlightPhase();
        RunFlightFrame(*game);
        return dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    }
};

// The expected counts follow the larger of two shortfalls, capped by the crew aboard. For 3 goods
// and 1 crew out, 2 and 2 back, that is max(3-1, 2-2) = 2. In the second row both differences are
// negative and the answer is 0; an unsigned subtraction that wrapped would be capped to 5 instead.
TEST(FlightJunkyardCarriers, CrewCarryTheGoodsBeyondTheWalkersAtMostAllAboard)
{
    struct Case {
        size_t lostGoods, lostCrew, rewardGoods, rewardCrew, aboard, carriers;
    } const cases[] = {
        {3, 1, 2, 2, 5, 2}, {1, 3, 1, 2, 5, 0}, {1, 3, 3, 1, 5, 2}, {4, 0, 0, 0, 2, 2}, {0, 0, 0, 0, 4, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.lostGoods << " lost goods, " << c.lostCrew << " lost crew, " << c.rewardGoods << " goods and "
                     << c.rewardCrew << " crew received, " << c.aboard << " aboard");
        EXPECT_EQ(Junkyard::CarrierCount(c.lostGoods, c.lostCrew, c.rewardGoods, c.rewardCrew, c.aboard), c.carriers);
    }
}

TEST_F(FlightJunkyardTest, APriceOfTokensIsCutToWhatTheShipHasAboard)
{
    FlightScene* scene = startScene(2);
    ASSERT_NE(scene, nullptr);
    KQ::Ship& ship = *session->GetKQPlayer(0)->ship;
    // The table below counts on exactly two people aboard, so another number stops the test here.
    std::vector<Ptr<KQ::Token>> const crew = ship.GetTokenManager()->GetCrewList(nullptr, true);
    ASSERT_EQ(crew.size(), 2u) << "the starting cabin's two people";
    KQ::TokenType const any = KQ::TokenType::OfCrew(KQ::TokenCrew::AnyCrew);
    KQ::TokenType const human = KQ::TokenType::OfCrew(KQ::TokenCrew::Human);
    KQ::TokenType const purple = KQ::TokenType::OfCrew(KQ::TokenCrew::PurpleAlien);
    KQ::TokenType const battery = KQ::TokenType::OfBattery(KQ::TokenBattery::NormalBattery);
    // In the mixed case one person is left for {any, human}. Served in the order given, the
    // wildcard would take him and the answer would be {any}; matching the exact kind first gives
    // {human}.
    struct Case {
        const char* what;
        std::vector<KQ::TokenType> demand;
        bool oneQueued;
        std::vector<KQ::TokenType> asked;
    } const cases[] = {
        {"all of it aboard", {any, any}, false, {any, any}},
        {"more crew than aboard", {any, any, any}, false, {any, any}},
        {"a person queued for removal is no longer aboard", {any, any}, true, {any}},
        {"an exact kind is met before a wildcard takes its token", {any, human}, true, {human}},
        {"nothing of the kind aboard", {battery, purple}, false, {}},
        {"no demand", {}, false, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // The ship is shared by all the cases, so the queued person is released again after the
        // check; otherwise the next case would start one short.
        if (c.oneQueued)
            ship.AddTokenToRemove(crew.front(), false);
        EXPECT_EQ(Junkyard::DemandAboard(ship, c.demand), c.asked);
        if (c.oneQueued)
            ship.ClearTokenToRemove(crew.front(), false);
    }
}

TEST_F(FlightJunkyardTest, ComputersTakeThePayableRowsInTrackOrderAndTheLogReplaysTheCard)
{
    JunkResult const live = fly(2, nullptr);
    // Player 1 leads: the first and third rows are beyond every ship, so he takes the second,
    // meteors and all, for its 40 credits; player 0, finding it held, pays a day for red goods.
    EXPECT_EQ(live.choices, (std::vector<std::string>{"1:1", "0:3"}));
    // The meteors come before the crew payment in the second row's price, so the two crew it names
    // may no longer be there when they are collected.
    EXPECT_FALSE(live.demandBeyondAboard) << "a token loss never asks for more than is aboard";
    EXPECT_EQ(live.queuedTokens, (std::vector<size_t>{0, 0})) << "no queued token survives the card";
    EXPECT_EQ(live.credits[1], 40);
    EXPECT_EQ(live.credits[0], 0);
    EXPECT_EQ(live.crew[0], 2) << "a day paid, nobody";

    JunkResult const replay = fly(2, &live.events);
    EXPECT_EQ(replay.choices, live.choices);
    EXPECT_EQ(replay.credits, live.credits);
    EXPECT_EQ(replay.crew, live.crew);
    EXPECT_EQ(replay.order, live.order);
    // A computer deciding afresh would add its own event to the loaded ones and make the list
    // longer.
    EXPECT_EQ(replay.events.size(), live.events.size()) << "the replay decides nothing again";
}

TEST_F(FlightJunkyardTest, APersonTakesOnlyAPayableRowAndIsWarnedBeforeGivingUpHisWholeCrew)
{
    FlightScene* scene = startScene(2);
    ASSERT_NE(scene, nullptr);
    KQ::Player* person = session->GetKQPlayer(0).Get();
    KQ::Player* other = session->GetKQPlayer(1).Get();
    // The three steps go together: the computer stops choosing for this player, and he becomes the
    // local one whom the session treats as its own.
    person->RemoveAI();
    person->local = true;
    session->SetThisPlayer(person);
    Ptr<KQ::AdventureCardJunkyard> card = junkyardCard(
        "{type: junkyard, round: 1, rows: [{price: [[batteries, -9]], reward: [[credits, 5]]}, "
        "{price: [[crew, \"2\"]], reward: [[credits, 9]]}, {price: [[crew, \"1\"]], reward: [[credits, 2]]}, "
        "{price: [[flightdays, -1]], reward: [[credits, 1]]}]}");
    ASSERT_NE(card, nullptr);
    // The pick state is given the scene, player and buttons but not the card, so the crew prices
    // behind the whole-crew warning have to be reached through the scene.
    scene->currentCard = card.Get();
    Ptr<Buttons> buttons = new Buttons(scene, std::vector<Kiln::String>{"a", "b", "c", "d"},
                                       {{100, 100}, {100, 300}, {100, 500}, {100, 700}});
    // Row 0 is closed by its disabled button and row 3 by the other player's holding, which leaves
    // 1 and 2 as candidates.
    buttons->DisableButton(0);
    ASSERT_TRUE(buttons->SelectChoice(other, 3));
    Ptr<FlightScene::PickJunkState> pick = new FlightScene::PickJunkState(scene, person, buttons);
    session->SetSubState(pick.Get(), true);
    EXPECT_EQ(pick->CandidateRows(), (std::vector<int>{1, 2})) << "neither the unpayable row nor another's";

    pick->TapRow(0);
    EXPECT_EQ(buttons->IsSelected(0), nullptr) << "a row the ship cannot pay is refused";
    // Row 1 costs 2 crew of the 2 aboard, which sets off the warning; row 2 costs 1 and leaves one
    // person. Tapping only moves the holding and can be repeated until the row is accepted.
    pick->TapRow(1);
    EXPECT_EQ(buttons->IsSelected(1), person);
    EXPECT_TRUE(pick->WillBeWholeCrewLost()) << "two of two aboard";
    pick->TapRow(2);
    EXPECT_EQ(buttons->IsSelected(1), nullptr) << "a second tap moves the holding";
    EXPECT_EQ(buttons->IsSelected(2), person);
    EXPECT_FALSE(pick->WillBeWholeCrewLost()) << "one of two aboard";

    pick->RowAccepted();
    EXPECT_TRUE(pick->IsAnswered());
    // Accepting marks the pick as answered at once, but it finishes when the event comes back
    // through the session, which takes some frames. Thirty is the limit here.
    for (int i = 0; i < 30 && !pick->IsFinished(); ++i)
        RunFlightFrame(*game);
    EXPECT_TRUE(pick->IsFinished()) << "the person's answer comes back and ends his turn";
    EXPECT_EQ(buttons->IsSelected(2), person);
    EXPECT_EQ(buttons->IsSelected(3), other);
    bool logged = false;
    for (Ptr<Kiln::BaseEvent> const& event : session->GetEventSaver().events)
        if (auto* choice = dynamic_cast<KQ::EventFlightChoicePicked*>(event.Get()))
            logged = logged || (choice->actingPlayer.value == person->GetID().value && choice->choice == 2);
    EXPECT_TRUE(logged) << "the row is the person's logged event";
    buttons->Clear();
}

TEST_F(FlightJunkyardTest, WhileAnotherPlayerChoosesTheStatusBarNamesThatPlayer)
{
    FlightScene* scene = startScene(2);
    ASSERT_NE(scene, nullptr);
    KQ::Player* person = session->GetKQPlayer(0).Get();
    KQ::Player* other = session->GetKQPlayer(1).Get();
    person->RemoveAI();
    person->local = true;
    session->SetThisPlayer(person);
    ASSERT_NE(scene->statusBar, nullptr);
    std::string const name = other->GetMsgName().c_str();
    // Searching for an empty string succeeds in any text, so an empty name would make the check
    // below pass without proving anything.
    ASSERT_FALSE(name.empty());
    Ptr<Buttons> buttons = new Buttons(scene, std::vector<Kiln::String>{"a", "b"}, {{100, 100}, {100, 300}});
    struct Case {
        const char* what;
        // A factory rather than a ready state, so that the state is made after the bar was cleared
        // and a name left by the previous case cannot satisfy the check. The lambdas capture
        // locals by reference and must run inside this test.
        std::function<Ptr<TEV::State>()> make;
    };
    Case const cases[] = {
        {"a row at the junkyard",
         [&] { return Ptr<TEV::State>(new FlightScene::PickJunkState(scene, other, buttons)); }},
        {"a planet", [&] { return Ptr<TEV::State>(new FlightScene::PickPlanetState(scene, other, buttons)); }},
        {"a meteor row",
         [&] {
             return Ptr<TEV::State>(new FlightScene::PickSpaceBilliardRowState(
                 scene, other, buttons, FlightScene::PickSpaceBilliardRowState::Arrows{}));
         }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        scene->statusBar->Clear();
        Ptr<TEV::State> state = c.make();
        session->SetSubState(state.Get(), true);
        std::string const shown = scene->statusBar->GetLabel()->GetText();
        EXPECT_NE(shown.find(name), std::string::npos) << shown;
        EXPECT_EQ(shown.find("[p]"), std::string::npos) << shown;
        // Takes the sub-state off again so the next case starts from the same place.
        session->SwitchBackState(true);
    }
    buttons->Clear();
}

TEST_F(FlightJunkyardTest, ADamagedAnswerInASavedGameIsAPassAndAnotherPlayersAnswerIsIgnored)
{
    FlightScene* scene = startScene(3);
    ASSERT_NE(scene, nullptr);
    // Without computers at work, the answers the pick sees are the ones fed to it below. Player 1
    // chooses, player 2 holds row 3, and player 0 is the stranger whose answer must not count.
    for (int p = 0; p < 3; ++p)
        session->GetKQPlayer(p)->RemoveAI();
    KQ::Player* chooser = session->GetKQPlayer(1).Get();
    KQ::Player* holder = session->GetKQPlayer(2).Get();
    // A held value of -1 means that the chooser has no row. A damaged answer still finishes the
    // pick, so a bad log entry costs the player his choice but does not stall the card; an answer
    // from another player leaves the pick waiting.
    struct Case {
        const char* what;
        int32_t actor;
        bool reject;
        int32_t row;
        bool finished;
        int held;
    } const cases[] = {
        {"a payable free row", 1, false, 2, true, 2},         {"a pass", 1, true, -1, true, -1},
        {"a row the ship cannot pay", 1, false, 0, true, -1}, {"a row another player holds", 1, false, 3, true, -1},
        {"beyond the rows", 1, false, 7, true, -1},           {"no row", 1, false, -1, true, -1},
        {"another player's answer", 0, false, 2, false, -1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // New buttons per case, because a row taken in one case would otherwise still be held in
        // the next.
        Ptr<Buttons> buttons = new Buttons(scene, std::vector<Kiln::String>{"a", "b", "c", "d"},
                                           {{100, 100}, {100, 300}, {100, 500}, {100, 700}});
        buttons->DisableButton(0);
        ASSERT_TRUE(buttons->SelectChoice(holder, 3));
        Ptr<FlightScene::PickJunkState> pick = new FlightScene::PickJunkState(scene, chooser, buttons);
        session->SetSubState(pick.Get(), true);
        Ptr<KQ::BaseFlightEvent> event;
        if (c.reject) {
            event = new KQ::EventFlightReject;
        } else {
            Ptr<KQ::EventFlightChoicePicked> choice = new KQ::EventFlightChoicePicked;
            choice->choice = c.row;
            event = choice.Get();
        }
        event->actingPlayer.value = c.actor;
        // The event is handed straight to the pick, without the checks a tap goes through, so the
        // pick itself has to judge the row number, its price and its holder.
        pick->ProcessGameEvent(event.Get());
        EXPECT_EQ(pick->IsFinished(), c.finished);
        EXPECT_EQ(buttons->GetSelectionByPlayer(chooser), c.held);
        EXPECT_EQ(buttons->IsSelected(3), holder) << "another's row stays his";
        // A pick that is still waiting does not end by itself, so it is taken off by hand.
        if (!c.finished)
            session->SwitchBackState(true);
        buttons->Clear();
    }
}
