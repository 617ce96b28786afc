// The space-billiards card: two computer players on a card of three rows each give one row
// to the other, leader first, and the third row is never thrown; the card removes the
// tokens queued for removal with the tiles; a damaged answer in a saved game takes the
// lowest free row and the next valid receiver after the chooser.
#include "KQAdventureCardKinds.h"
#include "KQAdventureCardsDeck.h"
#include "KQFlightEvents.h"
#include "KQFlightLane.h"
#include "KQFlightScene.h"
#include "KQFlightSceneChoiceButtonsManager.h"
#include "KQFlightSceneSpaceBilliardsStates.h"
#include "KQFlightSceneStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQTokens.h"

#include "KQComputerFlight.h"
#include "KQComputerFlightFixture.h"
#include "KQFlightTestGame.h"

#include "TEV/TEVArrow.h"
#include "TEV/TEVEventSaver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using KQ::FlightScene;
using Buttons = KQ::FlightScene::ChoiceButtonsManager;

namespace {

// Chooser, row and receiver of each billiards answer, as "c:r>t".
struct BilliardsResult {
    std::vector<std::string> answers;
    std::vector<size_t> queuedTokens;
    TEV::EventSaver::EventList events;
};

KQ::EventFlightSpaceBilliardChoicePicked* asBilliards(Kiln::BaseEvent* event)
{
    return dynamic_cast<KQ::EventFlightSpaceBilliardChoicePicked*>(event);
}

}  // namespace

class FlightSpaceBilliardsTest : public ComputerFlightFixtureOf<FlightTestGame> {
protected:
    BilliardsResult fly(int players, std::vector<Kiln::String> rows, const TEV::EventSaver::EventList* log)
    {
        BilliardsResult result;
        Ptr<KQ::GameSession> s = new KQ::GameSession;
        game->changeGameSession(s, true);
        session = s;
        EXPECT_TRUE(PrepareComputerFlight(*game, *s, players));
        if (log) {
            for (Ptr<Kiln::BaseEvent> const& event : *log)
                s->GetEventSaver().AddEvent(event.Get());
            s->GetEventSaver().LoadAllEvents();
        }
        game->StartFlightPhase();
        s->SetPaused(true);
        RunFlightFrame(*game);
        auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
        EXPECT_NE(scene, nullptr);
        if (!scene)
            return result;
        Ptr<KQ::AdventureCardsDeck> deck = s->adventureCardManager.GetFlightDeck();
        deck->ClearDeck();
        Ptr<KQ::AdventureCardSpaceBilliard> card = new KQ::AdventureCardSpaceBilliard;
        card->meteorRows = std::move(rows);
        deck->AddCardToDeck(card.Get(), true);
        scene->cardsLeft = scene->flightDeck->GetDeckSize();
        // A spent token waiting for the end of the card, as a shield's battery would.
        KQ::Ship& ship = *s->GetKQPlayer(0)->ship;
        Ptr<KQ::Token> spent =
            ship.GetFirstAvailableTokenInSlot(int(ship.plan->basic), KQ::Token::Crew, KQ::TokenCargo::CargoType(0));
        EXPECT_NE(spent, nullptr);
        if (spent)
            ship.AddTokenToRemove(spent, false);
        s->SetPaused(false);
        // The queues as the card hands over, before anything of the next card runs.
        bool billiards = false;
        for (int i = 0; i < 60 * 120 && !dynamic_cast<FlightScene::EndFlightState*>(s->GetCurrentState()); ++i) {
            RunFlightFrame(*game);
            billiards = billiards || dynamic_cast<FlightScene::SpaceBilliardsState*>(s->GetCurrentState());
            if (billiards && result.queuedTokens.empty() &&
                !dynamic_cast<FlightScene::SpaceBilliardsState*>(s->GetCurrentState()) &&
                (dynamic_cast<FlightScene::NextCardState*>(s->GetCurrentState()) ||
                 dynamic_cast<FlightScene::EndFlightState*>(s->GetCurrentState())))
                for (int p = 0; p < players; ++p)
                    result.queuedTokens.push_back(s->GetKQPlayer(p)->ship->tokensToRemove.size());
        }
        EXPECT_TRUE(billiards);
        EXPECT_EQ(scene->playedDeck->GetDeckSize(), 1);
        EXPECT_NE(dynamic_cast<FlightScene::EndFlightState*>(s->GetCurrentState()), nullptr);
        result.events = s->GetEventSaver().events;
        for (Ptr<Kiln::BaseEvent> const& event : result.events)
            if (auto* choice = asBilliards(event.Get()))
                result.answers.push_back(std::to_string(choice->actingPlayer.value) + ":" +
                                         std::to_string(choice->row) + ">" + std::to_string(choice->target));
        return result;
    }
};

TEST_F(FlightSpaceBilliardsTest, TwoPlayersOnThreeRowsGiveOneRowEachAndNoQueuedTokenSurvives)
{
    BilliardsResult const live = fly(2, {"l", "r", "L"}, nullptr);
    // Player 1 leads the track: he gives the first row to player 0, who gives the next one
    // back; the third row stays on the card.
    EXPECT_EQ(live.answers, (std::vector<std::string>{"1:0>0", "0:1>1"}));
    EXPECT_EQ(live.queuedTokens, (std::vector<size_t>{0, 0}));

    BilliardsResult const replay = fly(2, {"l", "r", "L"}, &live.events);
    EXPECT_EQ(replay.answers, live.answers);
    EXPECT_EQ(replay.events.size(), live.events.size()) << "the replay decides nothing again";
}

TEST_F(FlightSpaceBilliardsTest, FivePlayersOnFourRowsLeaveTheLastUnasked)
{
    BilliardsResult const live = fly(5, {"l", "r", "l", "r"}, nullptr);
    ASSERT_EQ(live.answers.size(), 4u);
    for (std::string const& answer : live.answers)
        EXPECT_NE(answer.substr(0, 2), "0:") << "the rearmost player is not asked";
}

TEST_F(FlightSpaceBilliardsTest, ADamagedAnswerTakesTheLowestFreeRowAndTheNextValidReceiver)
{
    ASSERT_TRUE(PrepareComputerFlight(*game, *session, 4));
    game->StartFlightPhase();
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    for (int p = 0; p < 4; ++p)
        session->GetKQPlayer(p)->RemoveAI();
    std::vector<Ptr<KQ::Player>> const order = scene->lane->GetPlayersInOrder();
    ASSERT_EQ(order.size(), 4u);
    KQ::Player* chooser = order[1].Get();
    KQ::Player* behind = order[2].Get();
    KQ::Player* resigned = order[3].Get();
    resigned->ship->resigned = true;
    auto id = [](KQ::Player* p) { return int32_t(p->GetID().value); };
    struct Case {
        const char* what;
        int32_t row;
        int32_t target;
        int row_held;
        KQ::Player* receiver;
    } const cases[] = {
        {"a free row to a flying player", 2, id(order[0].Get()), 2, order[0].Get()},
        {"no row", -1, id(order[0].Get()), 1, order[0].Get()},
        {"beyond the rows", 9, id(order[0].Get()), 1, order[0].Get()},
        {"a row given already", 0, id(order[0].Get()), 1, order[0].Get()},
        {"no receiver", 2, -1, 2, behind},
        {"the chooser himself", 2, id(chooser), 2, behind},
        {"a player who left", 2, id(resigned), 2, behind},
        {"no such player", 2, 7, 2, behind},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<Buttons> buttons =
            new Buttons(scene, std::vector<Kiln::String>{"l", "r", "L"}, {{100, 100}, {100, 300}, {100, 500}});
        ASSERT_TRUE(buttons->SelectChoiceSB(behind, 0));
        Ptr<FlightScene::PickSpaceBilliardRowState> state =
            new FlightScene::PickSpaceBilliardRowState(scene, chooser, buttons, {});
        session->SetSubState(state.Get(), true);
        Ptr<KQ::EventFlightSpaceBilliardChoicePicked> event = new KQ::EventFlightSpaceBilliardChoicePicked;
        event->actingPlayer.value = id(chooser);
        event->row = c.row;
        event->target = c.target;
        state->ProcessGameEvent(event.Get());
        EXPECT_TRUE(state->IsFinished());
        EXPECT_EQ(buttons->IsSelected(c.row_held), c.receiver);
        EXPECT_EQ(buttons->IsSelected(0), behind) << "a given row stays given";
        EXPECT_EQ(buttons->GetSelection().size(), 2u);
        EXPECT_NE(session->GetCurrentState(), state.Get());
        buttons->Clear();
    }
}

// A person on this device cannot give a row by touch yet: his turn takes the fall-back answer
// (the lowest free row to the next player) as his own logged event instead of waiting for ever.
TEST_F(FlightSpaceBilliardsTest, APersonHereGivesTheFallBackRowInsteadOfWaiting)
{
    ASSERT_TRUE(PrepareComputerFlight(*game, *session, 3));
    game->StartFlightPhase();
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    std::vector<Ptr<KQ::Player>> const order = scene->lane->GetPlayersInOrder();
    ASSERT_EQ(order.size(), 3u);
    KQ::Player* person = order[1].Get();
    person->RemoveAI();
    person->local = true;
    session->SetThisPlayer(person);
    Ptr<Buttons> buttons =
        new Buttons(scene, std::vector<Kiln::String>{"l", "r", "L"}, {{100, 100}, {100, 300}, {100, 500}});
    ASSERT_TRUE(buttons->SelectChoiceSB(order[0].Get(), 0));
    Ptr<FlightScene::PickSpaceBilliardRowState> state =
        new FlightScene::PickSpaceBilliardRowState(scene, person, buttons, {});
    session->SetSubState(state.Get(), true);
    for (int i = 0; i < 60 && !state->IsFinished(); ++i)
        RunFlightFrame(*game);
    EXPECT_TRUE(state->IsFinished()) << "the person's turn does not wait for ever";
    EXPECT_EQ(buttons->IsSelected(1), order[2].Get()) << "the lowest free row to the next player";
    bool logged = false;
    for (Ptr<Kiln::BaseEvent> const& event : session->GetEventSaver().events)
        if (auto* choice = asBilliards(event.Get()))
            logged = logged || choice->actingPlayer.value == person->GetID().value;
    EXPECT_TRUE(logged) << "the answer is the person's logged event";
}
