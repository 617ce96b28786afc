// Finish-order tokens and their pile: every move of a token on this device and every applied
// token event, in real-time and turn-based building, with the token's place, the player's
// state and the events that travel; the question while protected rounds remain; the pile's
// order, fan-out and pulse; and a token put back that leaves the game's generator alone.
#include "KQBuildEvents.h"
#include "KQBuildPointsRules.h"
#include "KQGame.h"
#include "KQGameEvents.h"
#include "KQMissionHandler.h"
#include "KQOrdinalToken.h"
#include "KQOrdinalTokenSlot.h"
#include "KQOrdinalTokensPile.h"
#include "KQPlayer.h"
#include "KQRunningMission.h"
#include "KQSessionFixture.h"
#include "KQShip.h"
#include "KQShipBuildSceneReal.h"
#include "KQShipBuildSceneTurn.h"

#include "TEV/TEVEventSaver.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnBaseEventManager.h"
#include "Kiln/KilnTimerManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Token = KQ::OrdinalToken;

// A fixture that stages one token, one move, and then looks at what came of it. Start builds a new
// session, scene, players and pile, Place puts the token into a starting state, Frame lets queued
// events run, and Sent lists what the session recorded. Place, Frame and Sent read what Start set
// up, so Start comes first. A test may call Start again for a new case, which replaces the
// session, players and token.
class OrdinalTokenTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        // The handler must exist before Start, which writes the game type into its description,
        // and before the ship class is set on it in the lines below.
        game->missionHandler = new KQ::MissionHandler;
        game->missionHandler->description.version = 350;
        SetRoundShipClass(*game->missionHandler, 1);
    }
    void TearDown() override
    {
        // These handles are let go before the base class takes the game down, so the fixture does
        // not hold on to a token, player or scene after that.
        token = nullptr;
        a = b = nullptr;
        scene = nullptr;
        GameSessionFixture::TearDown();
    }

    // A session of two players with 3 x 3 ships, a (this device's) and b (remote), the build
    // scene of the game type showing, and a pile of two tokens; the token is number 1.
    void Start(int gameType)
    {
        // Start also runs in loops, so the scene of the previous case is taken off before the game
        // type and the session change.
        game->SetMainScene(nullptr);
        // The type is set before the session and scene are made. Here 1 gives the turn-based scene
        // and any other value the real-time one; the tests use 1 and 0.
        game->missionHandler->description.gameType = KQ::MissionDescriptionTypes::GameType(gameType);
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        session->SetEventManager(new Kiln::SinglePlayerEventManager);
        session->SetRegisteringComponents(true);
        if (gameType == 1)
            scene = new KQ::ShipBuildSceneTurn;
        else
            scene = new KQ::ShipBuildSceneReal;
        scene->SetRoot(new TEV::Area);
        game->SetMainScene(scene.Get());
        session->SetState(new KQ::ShipBuildSceneBase::PlayingState<KQ::ShipBuildSceneBase>(scene.Get()), false);
        // ASSERT macros return without a value from the function they stand in, so Start has to
        // stay void.
        ASSERT_TRUE(SeatPlayers(*session, 2));
        a = dynamic_cast<KQ::Player*>(session->GetPlayer(0).Get());
        b = dynamic_cast<KQ::Player*>(session->GetPlayer(1).Get());
        b->local = false;
        session->SetThisPlayer(a.Get());
        // Both players get a ship and a hand, because Place and the checks use the finish-order
        // slot and the hand of whichever player a case names.
        for (KQ::Player* p : {a.Get(), b.Get()}) {
            Ptr<KQ::ShipPlan> plan = new KQ::ShipPlan;
            plan->width = plan->height = 3;
            // With nine cells numbered 0 to 8, 4 is the middle one, and the loop below puts all
            // nine into the plan.
            plan->basic = 4;
            for (uint32_t i = 0; i < 9; ++i)
                plan->indices.insert(i);
            p->CreateShip(plan, 0, 0, 600, 600, false);
            p->CreateHand(0, 0, 100, 100);
        }
        scene->thisShip = a->ship;
        // Two tokens are enough here: number 1 is the one moved, and number 2 is left for a player
        // who has finished already or who must take the next one.
        scene->ordinalTokensPile = new KQ::OrdinalTokensPile(2);
        scene->ordinalTokensPile->createPile();
        scene->GetRoot()->Add(scene->ordinalTokensPile);
        token = scene->ordinalTokensPile->GetLowestToken();
        ASSERT_TRUE(token);
    }
    // Puts the token where a state says, for the player.
    void Place(int32_t state, KQ::Player* owner)
    {
        switch (state) {
        case Token::InHand:
        case Token::InHandConfirmed:
            owner->PutToHand(token.Get());
            token->SetOwner(owner);
            break;
        case Token::OnSlotUnconfirmed:
        case Token::OnSlot:
            owner->ship->finishOrderSlot->PutToken(token);
            token->SetOwner(owner);
            // A confirmed token also finishes its owner, so the player's state has to match. An
            // unconfirmed one lies in the slot while its owner is still building.
            if (state == Token::OnSlot)
                owner->TokenTaken(token->number);
            break;
        // For OnPile there is nothing to move, since Start leaves the token on the pile. The owner
        // may be null here and is not touched.
        default:
            break;
        }
        // Written last, so the state asked for stands whatever the placing calls above do to it.
        token->state = state;
    }
    void Frame()
    {
        // Several passes, so that an event queued during one pass still has a later one to run in.
        for (int i = 0; i < 3; ++i)
            session->ProcessEvents(16);
    }
    // The types of the events recorded, in order.
    std::vector<int> Sent() const
    {
        // Only the outer events are listed. A drop nested in a turn's end does not show here,
        // which is why a turn-based drop reads as a lone kEndTurn.
        std::vector<int> types;
        for (Ptr<Kiln::BaseEvent> const& event : session->GetEventSaver().events)
            types.push_back(int(event->GetEventType()));
        return types;
    }

    Ptr<KQ::ShipBuildSceneBase> scene;
    Ptr<KQ::Player> a, b;
    Ptr<Token> token;
};

constexpr int kDrop = KQ::EVENT_DROP_ORDINAL_TOKEN_ON_SLOT;
constexpr int kEndTurn = KQ::EVENT_END_TURN;

// Each row is one case: a fresh session, a token placed, one call, a few frames, then checks of
// the result, the token, the mover and the events sent. A new rule for tokens usually means a new
// row.
TEST_F(OrdinalTokenTest, EveryMoveAndAppliedEventByStateAndGameType)
{
    // The first four are moves made on this device; the three with Do apply an event. In the rows
    // an applied event sends nothing itself, and of the local moves just the drops on a slot do.
    enum Move {
        Pick,
        DropOnPile,
        DropOnSlot,
        DropOnSlotUnconfirmed,
        DoPick,
        DoDropOnPile,
        DoDropOnSlot,
    };
    struct Row {
        const char* what;
        int gameType;
        int32_t state;
        // The player the token starts with, and the one who moves: 'a' this device's, 'b'
        // remote; a capital letter has finished with another token already.
        char owner, mover;
        Move move;
        // The return value of the call, which does not say that the token moved: a finished
        // player's pick returns true with the token still on the pile, and a turn-based drop
        // returns true with the token still in the hand.
        bool result;
        int32_t endState;
        char endOwner;  // '-' none
        // The mover's state, not the owner's. 0 is a player still building, 2 one who has
        // finished.
        int32_t moverState;
        std::vector<int> sent;
    };
    const int32_t pile = Token::OnPile, slot = Token::OnSlot, mine = Token::OnSlotUnconfirmed, hand = Token::InHand,
                  held = Token::InHandConfirmed;
    Row const rows[] = {
        {"picked from the pile", 0, pile, '-', 'a', Pick, true, hand, 'a', 0, {}},
        {"a finished player picks nothing", 0, pile, '-', 'A', Pick, true, pile, '-', 2, {}},
        {"put back from the hand", 0, hand, 'a', 'a', DropOnPile, true, pile, '-', 0, {}},
        {"put back from the pile", 0, pile, '-', 'a', DropOnPile, false, pile, '-', 0, {}},
        {"real-time drop by drag", 0, hand, 'a', 'a', DropOnSlotUnconfirmed, true, slot, 'a', 2, {kDrop}},
        {"real-time drop by tap", 0, hand, 'a', 'a', DropOnSlot, true, slot, 'a', 2, {kDrop}},
        {"turn-based drop ends the turn", 1, hand, 'a', 'a', DropOnSlot, true, hand, 'a', 0, {kEndTurn}},
        {"remote pick from the pile", 0, pile, '-', 'b', DoPick, true, held, 'b', 0, {}},
        {"remote pick of a confirmed token", 0, held, 'b', 'b', DoPick, false, held, 'b', 0, {}},
        {"remote pick of a token laid", 1, slot, 'a', 'b', DoPick, false, slot, 'a', 0, {}},
        {"applied put-back", 1, held, 'b', 'b', DoDropOnPile, true, pile, '-', 0, {}},
        {"applied put-back of a token on the pile", 1, pile, '-', 'b', DoDropOnPile, false, pile, '-', 0, {}},
        {"applied drop of this device's drop", 0, mine, 'a', 'a', DoDropOnSlot, true, slot, 'a', 2, {}},
        {"applied remote drop", 1, pile, '-', 'b', DoDropOnSlot, true, slot, 'b', 2, {}},
        {"real-time drop applied twice", 0, slot, 'a', 'a', DoDropOnSlot, false, slot, 'a', 2, {}},
        {"turn-based drop applied twice", 1, slot, 'a', 'a', DoDropOnSlot, false, slot, 'a', 2, {}},
        {"a laid token taken by another", 1, slot, 'a', 'b', DoDropOnSlot, false, slot, 'a', 0, {}},
        {"a finished player lays no second token, real-time", 0, hand, 'B', 'B', DoDropOnSlot, false, hand, 'b', 2, {}},
        {"a finished player lays no second token, turn-based",
         1,
         pile,
         '-',
         'B',
         DoDropOnSlot,
         false,
         pile,
         '-',
         2,
         {}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        // Started anew for each row, so no owner, finished player or recorded event carries over
        // from the row before.
        Start(row.gameType);
        // Small and capital letters give the same player; the capital matters just to the loop
        // below. '-' gives null, which is also what GetOwner must return for a token without an
        // owner.
        auto playerOf = [&](char c) -> KQ::Player* {
            return c == 'a' || c == 'A' ? a.Get() : c == 'b' || c == 'B' ? b.Get() : nullptr;
        };
        // Done before the token is placed, so a player can be finished and still hold token 1, as
        // in the row with 'B' as both owner and mover. The number 2 keeps that earlier token apart
        // from the one being moved.
        for (char c : {row.owner, row.mover})
            if (c == 'A' || c == 'B')
                playerOf(c)->TokenTaken(2);
        Place(row.state, playerOf(row.owner));
        Ptr<KQ::Player> const mover = playerOf(row.mover);
        bool result = false;
        switch (row.move) {
        case Pick:
            result = token->PickToken(mover);
            break;
        case DropOnPile:
            result = token->DropOrdinalTokenOnPile(mover);
            break;
        case DropOnSlot:
            result = token->DropOrdinalTokenOnSlot(mover);
            break;
        case DropOnSlotUnconfirmed:
            result = token->DropOrdinalTokenOnSlotUnconfirmed(mover);
            break;
        case DoPick:
            result = token->DoPickToken(mover);
            break;
        case DoDropOnPile:
            result = token->DoDropOrdinalTokenOnPile(mover);
            break;
        case DoDropOnSlot:
            result = token->DoDropOrdinalTokenOnSlot(mover);
            break;
        }
        // The checks come after the frames, so they see what the sent events did as well as the
        // move itself.
        Frame();
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(token->state, row.endState);
        EXPECT_EQ(token->GetOwner(), playerOf(row.endOwner));
        EXPECT_EQ(int32_t(mover->state), row.moverState);
        EXPECT_EQ(Sent(), row.sent);
        // Where the token lies follows its state.
        KQ::Player* const owner = playerOf(row.endOwner);
        // The owner is null in the rows that end on the pile, so it is used just in the other two
        // branches. The last one covers both hand states.
        if (row.endState == pile) {
            EXPECT_EQ(token->GetParent(), scene->ordinalTokensPile.Get());
        } else if (row.endState == slot) {
            EXPECT_EQ(owner->ship->finishOrderSlot->GetToken(), token.Get());
        } else {
            EXPECT_TRUE(owner->HasInHand(token.Get()));
        }
        // Limited to rows where this very call laid the token. A refused second drop is left out,
        // and so is a finished player, whose number stays that of his earlier token.
        if (row.result && row.endState == slot && mover.Get() == owner) {
            EXPECT_EQ(owner->orderToken, 1) << "the token's number is the player's";
        }
    }
}

TEST_F(OrdinalTokenTest, ProtectedRoundsAskBeforeATurnBasedDropAndTheAnswerDecides)
{
    // The answer is the index of the button in the window: 0 finishes, 1 keeps building.
    for (size_t answer : {size_t(0), size_t(1)}) {
        SCOPED_TRACE(answer == 0 ? "finish" : "keep building");
        Start(1);
        // Set after Start, because the rules belong to the scene it makes. The table's turn-based
        // drop leaves this alone and ends the turn without a question.
        scene->GetBuildPointsRules()->protectedTurnsLeft = 3;
        Place(Token::InHand, a.Get());
        // False, because the drop is put off: the token remembers the player and waits for the
        // answer.
        EXPECT_FALSE(token->DropOrdinalTokenOnSlot(a));
        EXPECT_TRUE(token->confirmPending);
        EXPECT_EQ(token->pendingPlayer, a.Get());
        KQ::Game::MessageWindow const& window = game->GetMessageWindow();
        ASSERT_TRUE(window.shown);
        ASSERT_EQ(window.buttons.size(), 2u);
        // Frames run before the check, so an event sent too early would have had time to be
        // recorded.
        Frame();
        EXPECT_TRUE(Sent().empty()) << "nothing travels before the answer";
        ASSERT_TRUE(game->AnswerMessageWindow(answer));
        Frame();
        EXPECT_FALSE(token->confirmPending);
        EXPECT_EQ(token->pendingPlayer, nullptr);
        if (answer == 0) {
            // Fatal on a mismatch, since the next line reads the first recorded event.
            ASSERT_EQ(Sent(), std::vector<int>{kEndTurn});
            auto const* end = dynamic_cast<KQ::EventEndTurn*>(session->GetEventSaver().events[0].Get());
            ASSERT_TRUE(end);
            ASSERT_EQ(end->events.size(), 1u);
            EXPECT_EQ(int(end->events[0]->GetEventType()), kDrop) << "the drop travels nested in the turn's end";
        } else {
            EXPECT_TRUE(Sent().empty());
            // Refusing sends the token back to the pile, not to the hand it came from.
            EXPECT_EQ(token->state, Token::OnPile);
            EXPECT_EQ(token->GetParent(), scene->ordinalTokensPile.Get());
        }
    }
}

// Putting a token back sends no event, so a draw from the game's generator here would advance it
// on this device alone. The scatter must therefore come from the looks generator.
TEST_F(OrdinalTokenTest, ATokenPutBackLeavesTheGameGeneratorWhereItWas)
{
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "fanned out" : "stacked");
        Start(0);
        if (open)
            scene->ordinalTokensPile->OnTap();
        Place(Token::InHand, a.Get());
        // Both states are read right before the put-back, so draws made by Start or by the fanning
        // out do not count.
        uint32_t const gameState = game->GetRandom().state;
        uint32_t const looksState = game->GetLooksRandom().state;
        ASSERT_TRUE(token->DropOrdinalTokenOnPile(a));
        EXPECT_EQ(game->GetRandom().state, gameState);
        EXPECT_NE(game->GetLooksRandom().state, looksState) << "the scatter is looks only";
        // Size and slot are back at rest; a drag start doubles the scale and sets the slot to
        // Carried.
        EXPECT_FLOAT_EQ(token->GetScaleX(), 1.0f);
        EXPECT_EQ(a->ship->finishOrderSlot->graphicsState, KQ::OrdinalTokenSlot::Idle);
        if (open) {
            // A fanned-out pile stands its tokens in a column 100 apart, token 1 at the top.
            EXPECT_FLOAT_EQ(token->GetY(), 0.0f);
            EXPECT_FLOAT_EQ(scene->ordinalTokensPile->GetChildren().front()->GetY(), 100.0f);
        } else {
            // The place in a stack is random, so a range is checked instead of a value.
            EXPECT_GE(token->GetX(), -2.0f);
            EXPECT_LE(token->GetX(), 1.0f);
            EXPECT_GE(token->GetY(), 0.0f);
            EXPECT_LE(token->GetY(), 2.0f);
        }
    }
}

TEST_F(OrdinalTokenTest, ThePileKeepsTokenOneLastFansOutOnATapAndPulsesWhenClosed)
{
    Start(0);
    Ptr<KQ::OrdinalTokensPile> const pile = new KQ::OrdinalTokensPile(4);
    scene->ordinalTokensPile = pile;
    scene->GetRoot()->Add(pile);
    pile->createPile();
    // Joins the numbers in child order, so the front child is the highest token and the back one
    // the lowest.
    auto numbers = [&] {
        std::string order;
        for (Ptr<TEV::Component> const& c : pile->GetChildren())
            order += std::to_string(dynamic_cast<Token*>(c.Get())->number);
        return order;
    };
    // Lists the tokens that would accept a drag: the lowest one while the pile is closed, all of
    // them while it is open.
    auto touchable = [&] {
        std::string which;
        for (Ptr<TEV::Component> const& c : pile->GetChildren())
            if (c->IsAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME, 0, 0))
                which += std::to_string(dynamic_cast<Token*>(c.Get())->number);
        return which;
    };
    EXPECT_EQ(numbers(), "4321");
    EXPECT_EQ(touchable(), "1");
    EXPECT_FLOAT_EQ(pile->GetHeight(), pile->GetChildren().back()->GetHeight()) << "the size of token 1";
    EXPECT_EQ(pile->GetChildren().back()->hitMargin.left, 30.0f);

    pile->OnTap();
    EXPECT_TRUE(pile->IsOpen());
    EXPECT_EQ(touchable(), "4321");
    float const step = 1.2f * pile->GetChildren().front()->GetHeight();
    EXPECT_FLOAT_EQ(pile->GetChildren().back()->GetY(), 0.0f) << "token 1 stays at the top";
    // Token 4 stands three steps below token 1, each step 1.2 token heights.
    EXPECT_FLOAT_EQ(pile->GetChildren().front()->GetY(), 3 * step);
    // A second tap restarts the 2.3 seconds.
    game->GetTimerManager().Update(2000.0f);
    // The pile is already open, and this tap does not close it. At the next check 4000 ms have
    // passed since the first tap but 2000 since this one, so it is still open; 400 more make 2400,
    // past the 2300.
    pile->OnTap();
    game->GetTimerManager().Update(2000.0f);
    EXPECT_TRUE(pile->IsOpen());
    game->GetTimerManager().Update(400.0f);
    EXPECT_FALSE(pile->IsOpen());
    EXPECT_EQ(touchable(), "1");

    pile->SetState(KQ::OrdinalTokensPile::Closed);
    Token* const one = pile->GetLowestToken();
    EXPECT_TRUE(one->GetVisualState() & TEV::Component::VS_PULSING);
    // Holds the token by a handle of its own, so it can still be examined after it has left the
    // pile.
    Ptr<Token> const taken = one;
    // Leaving the pile is enough to pass the role on: token 2 becomes the lowest, pulses and
    // accepts the drag.
    a->PutToHand(one);
    EXPECT_FALSE(taken->GetVisualState() & TEV::Component::VS_PULSING) << "the token taken stops pulsing";
    EXPECT_EQ(pile->GetLowestToken()->number, 2);
    EXPECT_TRUE(pile->GetLowestToken()->GetVisualState() & TEV::Component::VS_PULSING);
    EXPECT_EQ(touchable(), "2");

    // In a tutorial a tap does nothing.
    game->missionHandler->description.isTutorial = true;
    pile->OnTap();
    EXPECT_FALSE(pile->IsOpen());
}

TEST_F(OrdinalTokenTest, AnotherDevicesDropEndsTheLocalDragOfThatToken)
{
    Start(0);
    // A drag starts just while building runs; the end of this test shows the refusal without this
    // line.
    scene->SetBuildingStatus(KQ::ShipBuildSceneBase::StatusRunning);
    ASSERT_TRUE(token->onDragStart(0, 5, 5));
    EXPECT_TRUE(scene->IsDragging());
    EXPECT_EQ(token->state, Token::InHand);
    EXPECT_FLOAT_EQ(token->GetScaleX(), 2.0f);
    EXPECT_EQ(a->ship->finishOrderSlot->graphicsState, KQ::OrdinalTokenSlot::Carried);
    // The other player's applied drop wins over a drag in progress: the token goes to his slot,
    // and the local drag ends with it.
    ASSERT_TRUE(token->DoDropOrdinalTokenOnSlot(b));
    EXPECT_FALSE(scene->IsDragging());
    EXPECT_EQ(b->ship->finishOrderSlot->GetToken(), token.Get());
    EXPECT_FALSE(token->CheckDraggingValid());
    // A drag refused: the scene's building does not run.
    Start(0);
    EXPECT_FALSE(token->onDragStart(0, 5, 5));
}

// Both devices lay the same token at once; the server has the other's first. This ship's slot
// lets the token go, so this player sees his slot empty and takes the next one.
TEST_F(OrdinalTokenTest, AnotherDevicesEarlierDropOfTheSameTokenEmptiesThisShipsSlot)
{
    Start(0);
    // No frame follows, so this drop stays unconfirmed while the other player's is applied first.
    ASSERT_TRUE(token->DropOrdinalTokenOnSlotUnconfirmed(a));
    EXPECT_EQ(a->ship->finishOrderSlot->GetToken(), token.Get());
    ASSERT_TRUE(token->DoDropOrdinalTokenOnSlot(b));
    EXPECT_EQ(b->ship->finishOrderSlot->GetToken(), token.Get());
    EXPECT_EQ(a->ship->finishOrderSlot->GetToken(), nullptr);
    // An unconfirmed drop has not finished this player, so losing the token leaves him free to lay
    // another.
    EXPECT_NE(a->state, KQ::Player::FinishedBuilding);
    // Token 1 has left the pile, so the lowest one is now number 2.
    Ptr<Token> const next(scene->ordinalTokensPile->GetLowestToken());
    ASSERT_TRUE(next && next != token);
    ASSERT_TRUE(next->DropOrdinalTokenOnSlotUnconfirmed(a));
    EXPECT_TRUE(next->DoDropOrdinalTokenOnSlot(a));
    EXPECT_EQ(a->ship->finishOrderSlot->GetToken(), next.Get());
    EXPECT_EQ(a->state, KQ::Player::FinishedBuilding);
    // This device's own drop of the first token, later in the server's order, is refused.
    EXPECT_FALSE(token->DoDropOrdinalTokenOnSlot(a));
    // The refusal must also leave the token where the earlier drop put it.
    EXPECT_EQ(b->ship->finishOrderSlot->GetToken(), token.Get());
}

}  // namespace
