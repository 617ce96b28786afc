// The space-billiards card: two computer players on a card of three rows each give one row
// to the other, leader first, and the third row is never thrown; the card removes the
// tokens queued for removal with the tiles; a damaged answer in a saved game takes the
// lowest free row and the next valid receiver after the chooser; a person gives his row by
// dragging its arrow onto another player's avatar.
#include "KQAdventureCardKinds.h"
#include "KQAdventureCardsDeck.h"
#include "KQDialogBubble.h"
#include "KQFlightAvatar.h"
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
#include "KQFlightPointerFixture.h"
#include "KQFlightTestGame.h"
#include "PlatformFixture.h"

#include "TEV/TEVArrow.h"
#include "TEV/TEVEventSaver.h"

#include "Kiln/Gestures/KilnGestureEngine.h"
#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnSingleton.h"

#include "s3eDevice.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using KQ::FlightScene;
using Buttons = KQ::FlightScene::ChoiceButtonsManager;

namespace {

// Chooser, row and receiver of each billiards answer, as "c:r>t".
struct BilliardsResult {
    std::vector<std::string> answers;
    std::vector<size_t> queuedTokens;
    TEV::EventSaver::EventList events;
    // The longest wait the card kept after a throw came back, in milliseconds.
    float pauseAfterThrow = 0.0f;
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
            if (auto* state = dynamic_cast<FlightScene::SpaceBilliardsState*>(s->GetCurrentState());
                state && state->GetStep() == 7)
                result.pauseAfterThrow = std::max(result.pauseAfterThrow, state->GetDelay());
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
    // A second after each throw, then the next player chooses.
    EXPECT_GT(live.pauseAfterThrow, 0.0f);
    EXPECT_LE(live.pauseAfterThrow, 1000.0f);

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

// A person on this device gives a row by touch: the mouse of the window system presses on a
// row's arrow, drags it onto another player's avatar and lets go (the platform, the gesture
// engine and the scene bring each step to the state), then he taps the tick of his avatar.
class FlightSpaceBilliardsDragTest : public FlightPointerFixture {};

TEST_F(FlightSpaceBilliardsDragTest, APersonDragsAnArrowOntoAnotherPlayerAndConfirms)
{
    ASSERT_TRUE(PrepareComputerFlight(*game, *session, 3));
    game->StartFlightPhase();
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    std::vector<Ptr<KQ::Player>> const order = scene->lane->GetPlayersInOrder();
    ASSERT_EQ(order.size(), 3u);
    KQ::Player* person = order[1].Get();
    KQ::Player* receiver = order[0].Get();
    person->RemoveAI();
    person->local = true;
    session->SetThisPlayer(person);
    Ptr<Buttons> buttons =
        new Buttons(scene, std::vector<Kiln::String>{"l", "r", "L"}, {{200, 300}, {200, 450}, {200, 600}});
    ASSERT_TRUE(buttons->SelectChoiceSB(order[2].Get(), 0));
    FlightScene::PickSpaceBilliardRowState::Arrows const arrows = buttons->CreateArrows();
    ASSERT_EQ(arrows.size(), 2u) << "an arrow on each free row";
    Ptr<FlightScene::PickSpaceBilliardRowState> state =
        new FlightScene::PickSpaceBilliardRowState(scene, person, buttons, arrows);
    session->SetSubState(state.Get(), true);
    // The track and the avatars settle first.
    for (int i = 0; i < 300; ++i)
        RunFlightFrame(*game);
    ASSERT_EQ(session->GetCurrentState(), state.Get());

    // Where the second free row's arrow takes a drag, and where the receiver's avatar is.
    TEV::Arrow* arrow = arrows[1].second.Get();
    CIwFVec2 onArrow, onAvatar, onOwnAvatar;
    ASSERT_TRUE(findPoint(
        [&](float x, float y) {
            return scene->GetGestureAccepter(x, y, Kiln::DragGestureEvent::CLASS_NAME) ==
                   static_cast<Kiln::GestureAccepter*>(arrow);
        },
        onArrow));
    ASSERT_TRUE(findPoint([&](float x, float y) { return state->ReceiverAt(x, y) == receiver; }, onAvatar));
    KQ::FlightAvatar* own = scene->AvatarOf(person);
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(findPoint([&](float x, float y) { return own->IsOn(x, y) && !state->ReceiverAt(x, y); }, onOwnAvatar));

    // Let go over the person's own avatar: nothing is given and the tick stays off.
    drag(pixel(onArrow), pixel(onOwnAvatar));
    EXPECT_EQ(state->GetPickedRow(), -1);
    EXPECT_EQ(buttons->IsSelected(2), nullptr);
    EXPECT_FALSE(own->GetMainBubble()->IsTappable());

    drag(pixel(onArrow), pixel(onAvatar));
    EXPECT_EQ(state->GetPickedRow(), 2);
    EXPECT_EQ(buttons->IsSelected(2), receiver) << "the row goes to the avatar it was dropped on";
    EXPECT_FALSE(state->IsAnswered()) << "nothing is sent before the tick";

    // The other free row's arrow, dragged too, takes the first row back: one row at a time.
    CIwFVec2 onFirstArrow;
    TEV::Arrow* first = arrows[0].second.Get();
    ASSERT_TRUE(findPoint(
        [&](float x, float y) {
            return scene->GetGestureAccepter(x, y, Kiln::DragGestureEvent::CLASS_NAME) ==
                   static_cast<Kiln::GestureAccepter*>(first);
        },
        onFirstArrow));
    drag(pixel(onFirstArrow), pixel(onAvatar));
    EXPECT_EQ(state->GetPickedRow(), 1);
    EXPECT_EQ(buttons->IsSelected(1), receiver);
    EXPECT_EQ(buttons->IsSelected(2), nullptr) << "the row given first is free again";
    EXPECT_EQ(std::string(buttons->GetBubble(2)->GetColor().c_str()), "gray");

    // The tick of the person's own avatar sends the row. Beside an avatar at the screen's
    // edge the bubble lies off this window, so the tap goes to the state as the scene would
    // pass it.
    ASSERT_TRUE(own->GetMainBubble()->IsTappable());
    Kiln::TapGestureEvent tap;
    EXPECT_TRUE(state->ProcessEvent(Ptr<TEV::Component>(own->GetMainBubble()), &tap));
    for (int i = 0; i < 60 && !state->IsFinished(); ++i)
        RunFlightFrame(*game);
    EXPECT_TRUE(state->IsFinished());
    EXPECT_EQ(buttons->IsSelected(1), receiver);
    EXPECT_EQ(buttons->IsSelected(2), nullptr);
    EXPECT_EQ(buttons->IsSelected(0), order[2].Get()) << "a row given before stays given";
    std::vector<std::string> answers;
    for (Ptr<Kiln::BaseEvent> const& event : session->GetEventSaver().events)
        if (auto* choice = asBilliards(event.Get()))
            answers.push_back(std::to_string(choice->actingPlayer.value) + ":" + std::to_string(choice->row) + ">" +
                              std::to_string(choice->target));
    EXPECT_EQ(answers, (std::vector<std::string>{std::to_string(person->GetID().value) + ":1>" +
                                                 std::to_string(receiver->GetID().value)}))
        << "one logged answer, the person's own";
    buttons->Clear();
}
