// Looking at the adventure-card piles in turn-based building: a tap on a pile asks whether to
// pay the price of the ship's class, "Look" sends the take-pile event, which charges and
// logs the first look only, "Not now" changes nothing, and short points get the refusal.
#include "KQAdventureCard.h"
#include "KQAdventureCardPile.h"
#include "KQBuildEvents.h"
#include "KQBuildPointsBelt.h"
#include "KQBuildPointsRules.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQRunningMission.h"
#include "KQSessionFixture.h"
#include "KQShip.h"
#include "KQShipBuildSceneTurn.h"
#include "KQShipPlan.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVEventSaver.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnBaseEventManager.h"

#include "PlatformFixture.h"

#include "Kiln/KilnVirtualScreen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Follows a look at a card pile by two ways: a tap handed to the session's current state, and a
// take-pile event sent through the game. A look touches several places at once, namely the belt's
// points, the scene's turn points, the rules' mark that a player has seen a pile, the pile's owner
// and the log, so the tests check them side by side. Sent events are worked off by frames(), which
// has to run before their results are read. An opened pile stays with its player until it is
// dropped.
class PileLookTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        s3eFileReadConfig();
        game->LoadGameData();
        game->ChangeLanguage("EN");
        game->missionHandler = new KQ::MissionHandler;
        // Type 1 is the turn-based game. With ship class 2 on the next line it gives the price of
        // 5 that the tests count with.
        game->missionHandler->description.gameType = KQ::MissionDescriptionTypes::GameType(1);
        SetRoundShipClass(*game->missionHandler, 2);
        session->SetEventManager(new Kiln::SinglePlayerEventManager);
        // The scene comes before the state, because the playing state is built on it.
        scene = new KQ::ShipBuildSceneTurn;
        scene->SetRoot(new TEV::Area);
        game->SetMainScene(scene.Get());
        session->SetState(new KQ::ShipBuildSceneTurn::PaPTurnPlayingState(scene.Get()), false);
        // A failed assertion here ends the set-up and keeps the test body from running, so the
        // players fetched below are there.
        ASSERT_TRUE(SeatPlayers(*session, 2));
        me = dynamic_cast<KQ::Player*>(session->GetPlayer(0).Get());
        other = dynamic_cast<KQ::Player*>(session->GetPlayer(1).Get());
        session->SetThisPlayer(me.Get());
        Ptr<KQ::ShipPlan> plan = new KQ::ShipPlan;
        plan->width = plan->height = 3;
        plan->basic = 4;
        plan->type = KQ::ShipPlan::TypeII;
        // All nine cells of the 3 by 3 plan, 0 to 8, belong to the ship; index 4 above is the
        // middle one.
        for (uint32_t c = 0; c < 9; ++c)
            plan->indices.insert(c);
        me->CreateShip(plan, 0, 1200, 600, 600, false);
        screen = new TEV::Area;
        screen->SetSize(1536, 2048);
        for (int i = 0; i < 3; ++i) {
            // Each pile holds one card. The piles are stored in the order of their numbers, so
            // pile(i) finds the pile made with i.
            Ptr<KQ::AdventureCardPile> pile = new KQ::AdventureCardPile(i);
            screen->Add(pile, 0, 0, 0);
            pile->Add(new KQ::AdventureCard, 0, 0, 0);
            session->adventureCardManager.piles.push_back(pile);
        }
        // Both counts start at 10, whatever a test later puts on the belt.
        scene->turnPoints = 10;
        scene->trackedPoints = 10;
    }
    void TearDown() override
    {
        // A question may still be open when a test ends, so it is closed while the scene and the
        // players still exist.
        if (game->GetMessageWindow().shown)
            game->CloseMessageWindow();
        me = other = nullptr;
        screen = nullptr;
        scene = nullptr;
        GameSessionFixture::TearDown();
    }
    // An index outside the three piles throws instead of reading beyond the list.
    KQ::AdventureCardPile* pile(int i) const { return session->adventureCardManager.piles.at(size_t(i)).Get(); }
    // Returns a copy, so a text kept from before an event stays as it was. Without a log the text
    // is empty.
    std::string lastLog() const { return session->log ? session->log->GetLastEntryText().c_str() : ""; }
    std::string buildMsg(const char* key, int n) const
    {
        // Takes the text from the same table as the game, so the tests follow its wording instead
        // of fixing it.
        return game->GetStringManager(Kiln::String("buildStrings"))->Msg(Kiln::String(key), n).c_str();
    }
    // A tap of this device's player on the pile, as the scene hands it to the state.
    bool tap(KQ::AdventureCardPile* target)
    {
        Kiln::TapGestureEvent gesture;
        return session->GetCurrentState()->ProcessEvent(Ptr<TEV::Component>(target), &gesture);
    }
    int points() const { return scene->GetBuildPointsBelt()->GetAvailablePoints(); }
    // Works off sent events in five rounds of 16 ms, in each round the events first and then the
    // session's update.
    void frames()
    {
        for (int i = 0; i < 5; ++i) {
            session->ProcessEvents(16);
            session->update(16);
        }
    }

    Ptr<KQ::ShipBuildSceneTurn> scene;
    Ptr<KQ::Player> me, other;
    Ptr<TEV::Area> screen;
};

// The turn-based row of piles stands below the clock and the status line, as far in and down
// as a finger needs on a small screen; the real-time row stays at the top, and a raised row
// above the screen.
TEST_F(PileLookTest, TheTurnBasedRowOfPilesStandsBelowTheStatusLine)
{
    // Each length at least as long as that many inches of the screen.
    Kiln::VirtualScreen const* display = game->GetVirtualScreen();
    // Takes the longer of the two lengths; without a virtual screen the plain units stand.
    auto const bigger = [display](float units, float inches) {
        return display ? display->GetBiggerHeight(units, inches) : units;
    };
    struct Case {
        const char* what;
        int gameType;
        bool raised;
        CIwFVec2 base;
    } const cases[] = {
        {"turn-based", 1, false, CIwFVec2(bigger(167.0f, 0.33f) + 60.0f, bigger(110.0f, 0.19f) + 16.0f)},
        {"real time", 0, false, CIwFVec2(192.0f, 16.0f)},
        {"raised", 1, true, CIwFVec2(192.0f, -336.0f)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // The type has to be set before the pile is placed, since the placing depends on it. The
        // same three piles are placed again in each row, so nothing of the former place may
        // remain.
        game->missionHandler->description.gameType = KQ::MissionDescriptionTypes::GameType(c.gameType);
        for (int i = 0; i < 3; ++i) {
            pile(i)->SetupModeSmall(false, nullptr, c.raised);
            // In the real-time row the piles stand at x 192, about 328.73 and about 465.45.
            EXPECT_FLOAT_EQ(pile(i)->GetX(), c.base.x + float(i) * 136.72726f) << i;
            EXPECT_FLOAT_EQ(pile(i)->GetY(), c.base.y) << i;
        }
    }
}

TEST_F(PileLookTest, TheTakeEventChargesAndLogsOnlyTheFirstLookAtAPile)
{
    // Class II costs 5 a look.
    ASSERT_EQ(scene->GetPileLookCost(), 5);
    scene->GetBuildPointsBelt()->SetPointsCount(10, 7, 3, 10, true);
    struct Row {
        const char* what;
        int pileIndex;
        bool seenBefore;
        int charged;
    };
    Row const rows[] = {
        {"unseen: the class's price", 1, false, 5},
        {"seen before: free", 0, true, 0},
        {"the same pile again after its first look: free", 1, false, 0},
    };
    // Goes from 10 to 5 with the first row and stays at 5. The order of the rows matters: the
    // third is free only because the first has looked at the same pile.
    int left = 10;
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.seenBefore)
            scene->GetBuildPointsRules()->SetAdventurePileTaken(me.Get(), pile(row.pileIndex));
        // A free look must leave this very text as the last entry.
        std::string const before = lastLog();
        Ptr<KQ::EventTakeAdventureCardPile> event = new KQ::EventTakeAdventureCardPile;
        // The event names the pile by its component ID, not by a pointer.
        event->SetComponentID(pile(row.pileIndex)->GetComponentID());
        event->playerId = me->GetID();
        game->SendEvent(Ptr<Kiln::BaseEvent>(event.Get()), me->GetID());
        frames();
        EXPECT_EQ(pile(row.pileIndex)->GetOwner(), me.Get()) << "the pile opens";
        left -= row.charged;
        EXPECT_EQ(points(), left);
        // The turn's own count falls in step with the belt: 5 after the first row, and still 5
        // after the last.
        EXPECT_EQ(scene->turnPoints, 10 - (10 - left));
        EXPECT_TRUE(scene->GetBuildPointsRules()->IsAdventurePileSeenAlready(me.Get(), pile(row.pileIndex)));
        if (row.charged > 0) {
            // The pile's number counts from 1.
            std::string const expected = game->GetStringManager(Kiln::String("buildStrings"))
                                             ->Msg(Kiln::String("card_look"), me.Get(), row.pileIndex + 1, row.charged)
                                             .c_str();
            EXPECT_EQ(lastLog(), expected);
            // The expected text above comes from the same table, so a number missing from it would
            // go unnoticed there. The literal text shows that index 1 is written as pile 2 and
            // that the price is filled in.
            EXPECT_NE(lastLog().find("pile 2 for 5 points"), std::string::npos) << lastLog();
        } else {
            EXPECT_EQ(lastLog(), before) << "a free look is not logged again";
        }
        // The pile is given back, so that the next row's owner check cannot pass on a leftover;
        // the third row uses the same pile as the first.
        pile(row.pileIndex)->DoDropAdventureCardPile(me);
    }
}

TEST_F(PileLookTest, YesTakesThePileAndChargesItNoChangesNothing)
{
    // Seven points pay for one look and leave 2, too few for a second. The turn points are counted
    // apart and still start at 10.
    scene->GetBuildPointsBelt()->SetPointsCount(7, 7, 3, 10, true);
    ASSERT_TRUE(tap(pile(2)));
    // This is a copy, so its texts and buttons stay readable whatever happens to the game's
    // window.
    KQ::Game::MessageWindow window = game->GetMessageWindow();
    ASSERT_TRUE(window.shown);
    EXPECT_EQ(std::string(window.text.c_str()), buildMsg("card_revealing", 5));
    EXPECT_EQ(std::string(window.title.c_str()), buildMsg("card_revealing_info", 0));
    // The buttons' order is fixed: AnswerMessageWindow takes the same index, 0 to look and 1 to
    // leave it.
    ASSERT_EQ(window.buttons.size(), 2u);
    EXPECT_EQ(std::string(window.buttons[0].label.c_str()), buildMsg("card_revealing_yes", 0));
    EXPECT_EQ(std::string(window.buttons[1].label.c_str()), buildMsg("card_revealing_no", 0));
    // The scene remembers the pile while the question is open, since the answer itself carries
    // only a button's index.
    EXPECT_EQ(scene->pendingPile.Get(), pile(2));

    // "Not now": nothing sent, charged, marked or opened.
    size_t const logged = session->GetEventSaver().events.size();
    EXPECT_TRUE(game->AnswerMessageWindow(1));
    frames();
    EXPECT_EQ(session->GetEventSaver().events.size(), logged);
    EXPECT_EQ(pile(2)->GetOwner(), nullptr);
    EXPECT_EQ(points(), 7);
    EXPECT_EQ(scene->turnPoints, 10);
    EXPECT_FALSE(scene->GetBuildPointsRules()->IsAdventurePileSeenAlready(me.Get(), pile(2)));

    // Asked again, "Look": the take-pile event comes back, takes the pile and charges it.
    ASSERT_TRUE(tap(pile(2)));
    ASSERT_TRUE(game->GetMessageWindow().shown);
    EXPECT_TRUE(game->AnswerMessageWindow(0));
    EXPECT_EQ(scene->pendingPile, nullptr) << "sent: the pending pile is cleared";
    frames();
    // Exactly one event was saved for the whole look.
    EXPECT_EQ(session->GetEventSaver().events.size(), logged + 1);
    EXPECT_EQ(pile(2)->GetOwner(), me.Get());
    // 7 - 5 = 2 on the belt, and 10 - 5 = 5 for the turn.
    EXPECT_EQ(points(), 2);
    EXPECT_EQ(scene->turnPoints, 5);
    EXPECT_TRUE(scene->GetBuildPointsRules()->IsAdventurePileSeenAlready(me.Get(), pile(2)));
    // The pile must be closed again, or the tap below would have nothing to open.
    pile(2)->DoDropAdventureCardPile(me);

    // Seen now: the next tap opens it at once, free and without an event.
    ASSERT_TRUE(tap(pile(2)));
    // With 2 points an unseen pile would be refused, so the mark of having seen it must decide
    // before the points do.
    EXPECT_FALSE(game->GetMessageWindow().shown);
    EXPECT_EQ(pile(2)->GetOwner(), me.Get());
    EXPECT_EQ(points(), 2);
    frames();
    EXPECT_EQ(session->GetEventSaver().events.size(), logged + 1);
}

TEST_F(PileLookTest, ATapOpensASeenPileFreeAsksForAnUnseenOneAndRefusesShortPoints)
{
    struct Row {
        const char* what;
        bool seen;
        int points;
        bool finished;
        bool opened;
        const char* windowKey;
        bool alert;
    };
    // 5 and 4 points stand on the two sides of the price. The finished player has 9, enough to
    // pay, so that refusal comes from the player's state alone. The refusal's key is spelled just
    // as the text table has it and cannot be changed here alone.
    Row const rows[] = {
        {"seen before: open at once, no question", true, 0, false, true, nullptr, false},
        {"unseen and affordable: the question", false, 5, false, false, "card_revealing", false},
        {"unseen and short of points: the refusal and the alert", false, 4, false, false,
         "card_revealing_not enought_points", true},
        {"finished: the refusal, no alert", false, 9, true, false, "card_revealing_not enought_points", false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        // The second row leaves its question open. It is closed here and the events are worked
        // off, so that the next row starts without it.
        if (game->GetMessageWindow().shown)
            game->CloseMessageWindow();
        frames();
        // Only the first row uses pile 0. Pile 1 serves the others and stays unseen, because no
        // row answers the question.
        KQ::AdventureCardPile* looked = pile(row.seen ? 0 : 1);
        if (row.seen)
            scene->GetBuildPointsRules()->SetAdventurePileTaken(me.Get(), looked);
        me->SetState(row.finished ? KQ::Player::FinishedBuilding : KQ::Player::Building);
        scene->GetBuildPointsBelt()->SetPointsCount(row.points, 7, 3, 10, true);
        // The count only has meaning against its value before the tap, so that is kept.
        int const alerts = scene->GetBuildPointsBelt()->GetAlertCount();
        EXPECT_TRUE(tap(looked)) << "a tap on a pile is always taken";
        EXPECT_EQ(looked->GetOwner() == me.Get(), row.opened);
        KQ::Game::MessageWindow const window = game->GetMessageWindow();
        EXPECT_EQ(window.shown, row.windowKey != nullptr);
        if (row.windowKey) {
            EXPECT_EQ(std::string(window.text.c_str()), buildMsg(row.windowKey, 5));
            // The text is the table's own and names the price.
            EXPECT_NE(std::string(window.text.c_str()).find("costs 5 points"), std::string::npos)
                << window.text.c_str();
        }
        EXPECT_EQ(scene->GetBuildPointsBelt()->GetAlertCount() > alerts, row.alert);
        // Only the affordable question leaves a pile waiting; an opened or refused one does not.
        EXPECT_EQ(scene->pendingPile.Get(),
                  row.windowKey && !row.opened && row.points >= 5 && !row.finished ? looked : nullptr);
        EXPECT_EQ(points(), row.points) << "a tap alone charges nothing";
        if (row.opened)
            looked->DoDropAdventureCardPile(me);
    }
    // The last row left the player finished. Building again, a tap refused below is refused
    // because of the computer player.
    me->SetState(KQ::Player::Building);
    game->CloseMessageWindow();
    frames();

    // A computer player's turn takes no person's taps; nor does the pile itself open an
    // unseen pile for anybody.
    me->SetAI("aiConfigs/default/easyPaPBasic.ai");
    EXPECT_FALSE(tap(pile(2)));
    EXPECT_FALSE(game->GetMessageWindow().shown);
    // Without the settings the player is a person again, so the pile that stays closed below does
    // so because it is unseen. No window appears either: the question belongs to the tap, not to
    // the player's own call.
    me->aiSettings = nullptr;
    me->TakeAdventurePile(pile(2));
    EXPECT_EQ(pile(2)->GetOwner(), nullptr);
    EXPECT_FALSE(game->GetMessageWindow().shown);
}

}  // namespace
