// The reconnect scene over an online game: the turning image after its delay, the panel
// offered on a lost connection only while a sent event waits, the gestures it holds back,
// its two buttons, the back key it ignores and the time-out of an unanswered event.
#include "TEVTestGame.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVReconnectScene.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnTextSimple.h"

#include <gtest/gtest.h>

namespace reconnect_scene_test {

// A game under the scene: one pad that takes taps over the whole screen.
class ReconnectSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Built afresh for each test, so settings changed through GetReconnectSetting() or
        // SetReconnectInputBlock() in one test don't reach the next.
        game = new TEV::test::TestGame;
        below = new TEV::Scene;
        game->AddScene(below.Get());
        pad = new TEV::Area;
        pad->SetSize(1000, 1000);
        pad->AcceptTap(false);
        below->GetRoot()->Add(Ptr<TEV::Component>(pad.Get()));
        // A frame of no time once the pad is attached, before a test looks up who takes a tap.
        below->GetRoot()->UpdateComponent(0);
    }
    void TearDown() override
    {
        // The scenes go while the game still exists; the fixture then lets go of its own
        // reference.
        game->ClearScenes();
        game = nullptr;
    }
    // The point (500, 500) lies inside the 1000 x 1000 pad, so the answer tells who gets the tap:
    // the pad when nothing above holds it back, otherwise the reconnect scene's root.
    Kiln::GestureAccepter* tapTaker() { return game->GetGestureAccepter(500, 500, Kiln::TapGestureEvent::CLASS_NAME); }
    // Frames of 16 ms (and a last shorter one) up to the given time.
    void frames(float ms)
    {
        // The strict comparison leaves a last step of more than 0 and at most 16 ms, so the steps
        // add up exactly to ms: 1499 gives 93 frames of 16 and one of 11, and 2 gives a single
        // frame of 2.
        for (; ms > 16; ms -= 16)
            game->update(16);
        game->update(ms);
    }

    Ptr<TEV::test::TestGame> game;
    Ptr<TEV::Scene> below;
    Ptr<TEV::Area> pad;
};

TEST_F(ReconnectSceneTest, TheTurningImageShowsOnlyOnceTheDelayHasPassed)
{
    struct Case {
        float delay;
        float before;  // frame time at which the image is still hidden; < 0: shown at once
    };
    for (const Case& c : {Case{0, -1}, Case{1500, 1499}}) {
        SCOPED_TRACE(c.delay);
        // Set before the scene is shown, so that the new scene starts with this delay.
        game->GetReconnectSetting().connectingDelay = c.delay;
        game->ShowConnectionScene(true, false);
        TEV::ReconnectScene* scene = game->GetReconnectScene();
        ASSERT_NE(scene, nullptr);
        if (c.before < 0) {
            EXPECT_TRUE(scene->GetConnectingImage()->IsVisible());
        } else {
            frames(c.before);
            EXPECT_FALSE(scene->GetConnectingImage()->IsVisible());
            // 1499 + 2 = 1501 ms, just past the delay of 1500.
            frames(2);
            EXPECT_TRUE(scene->GetConnectingImage()->IsVisible());
        }
        EXPECT_FALSE(scene->IsPanelShown());
        // Ends this round, so the next case shows a scene with its own delay.
        game->HideConnectionScene(false);
    }
}

TEST_F(ReconnectSceneTest, ALostConnectionOffersThePanelOnlyWhileAnEventWaits)
{
    struct Case {
        const char* what;
        bool waitForEvent;
        bool mayBlock;
        // Expected after the loss: the panel follows waitForEvent alone, while blocking needs both
        // waitForEvent and mayBlock.
        bool panel;
        bool blocking;
    };
    const Case cases[] = {
        {"an event waits, may block", true, true, true, true},
        {"an event waits, may not block", true, false, true, false},
        {"a session load only, may block", false, true, false, false},
        {"a session load only, may not block", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->SetReconnectInputBlock(c.mayBlock);
        // The two flags are the wait for an event and the wait for a session load; each case sets
        // exactly one of them.
        game->ShowConnectionScene(c.waitForEvent, !c.waitForEvent);
        TEV::ReconnectScene* scene = game->GetReconnectScene();
        ASSERT_NE(scene, nullptr);
        // Before the loss blocking depends on mayBlock alone. The third case therefore starts out
        // blocking and must give the input back at the loss, since it offers no panel to press.
        EXPECT_EQ(scene->IsBlocking(), c.mayBlock);
        game->OnConnectionLost();
        EXPECT_EQ(scene->IsPanelShown(), c.panel);
        EXPECT_FALSE(scene->GetConnectingImage()->IsVisible());
        EXPECT_EQ(scene->IsBlocking(), c.blocking);
        // The loss ends the wait for a session load, also in the two cases that were shown for it.
        EXPECT_FALSE(scene->IsWaitingForSessionLoad());
        // With nothing to press the game under the scene plays on.
        if (!c.blocking)
            EXPECT_EQ(tapTaker(), pad.Get());
        else
            EXPECT_EQ(tapTaker(), scene->GetRoot());
        game->HideConnectionScene(false);
    }
}

TEST_F(ReconnectSceneTest, ThePanelHoldsTheSettingsTextsAndBothButtons)
{
    TEV::ReconnectSceneSetting& setting = game->GetReconnectSetting();
    // A green part of 198 is what the title's text object is checked for below.
    setting.titleColour = CIwColour{249, 198, 4, 255};
    game->ShowConnectionScene(true, false);
    TEV::ReconnectScene* scene = game->GetReconnectScene();
    ASSERT_NE(scene, nullptr);
    TEV::Area* panel = scene->GetPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_FLOAT_EQ(panel->GetWidth(), 1000);
    EXPECT_FLOAT_EQ(panel->GetHeight(), 700);
    EXPECT_FLOAT_EQ(panel->GetX(), 500) << "centred on the screen";
    EXPECT_EQ(panel->GetDrawLayer(), 7);
    EXPECT_STREQ(scene->GetTitleLabel()->GetText(), "Connection problems");
    EXPECT_EQ(scene->GetTitleLabel()->GetTextObject()->GetColor().g, 198);
    EXPECT_STREQ(scene->GetMessageLabel()->GetText(), "You were disconnected!");
    EXPECT_STREQ(scene->GetLeaveLabel()->GetText(), "Go to menu");
    EXPECT_STREQ(scene->GetReconnectLabel()->GetText(), "Reconnect");
    EXPECT_FLOAT_EQ(scene->GetLeaveButton()->GetX(), 50);
    EXPECT_FLOAT_EQ(scene->GetLeaveButton()->GetY(), 510);
    EXPECT_FLOAT_EQ(scene->GetReconnectButton()->GetX(), 550);
    EXPECT_TRUE(scene->GetReconnectButton()->IsVisible());
    game->HideConnectionScene(false);

    // Without the reconnect button the leave button stands alone in the middle.
    setting.showReconnectButton = false;
    // The setting was changed while no connection scene was up, so this second scene is the one
    // that shows its effect.
    game->ShowConnectionScene(true, false);
    scene = game->GetReconnectScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->GetReconnectButton()->IsVisible());
    // 300 is midway between the two places used above, 50 and 550.
    EXPECT_FLOAT_EQ(scene->GetLeaveButton()->GetX(), 300);
    game->OnConnectionLost();
    Kiln::TapGestureEvent tap;
    // The button is handed over directly, without a search for what lies under a point, so the
    // scene itself has to ignore a hidden button. The gesture still counts as handled.
    EXPECT_TRUE(scene->ProcessGesture(scene->GetReconnectButton(), &tap));
    EXPECT_TRUE(scene->IsPanelShown()) << "a hidden button does nothing";
    game->HideConnectionScene(false);
}

TEST_F(ReconnectSceneTest, TheButtonsLeaveOrReconnectAndTheBackKeyDoesNothing)
{
    game->ShowConnectionScene(true, false);
    // A counted reference, because the leave button takes the scene out of the game and the
    // pointer is still used after that.
    Ptr<TEV::ReconnectScene> scene = game->GetReconnectScene();
    ASSERT_NE(scene, nullptr);
    // True means the key is used up here, although the scene stays as it was.
    EXPECT_TRUE(scene->OnBackButtonTapped());
    EXPECT_EQ(game->GetReconnectScene(), scene.Get());

    game->OnConnectionLost();
    ASSERT_TRUE(scene->IsPanelShown());
    Kiln::TapGestureEvent tap;
    // Taps beside the buttons are swallowed.
    EXPECT_TRUE(scene->ProcessGesture(scene->GetPanel(), &tap));
    EXPECT_TRUE(scene->IsPanelShown());
    EXPECT_TRUE(scene->ProcessGesture(scene->GetReconnectButton(), &tap));
    EXPECT_FALSE(scene->IsPanelShown());
    EXPECT_TRUE(scene->GetConnectingImage()->IsVisible());
    EXPECT_EQ(game->GetReconnectScene(), scene.Get()) << "reconnecting: the scene stays";

    // A second loss during the reconnection brings the panel back in the same scene.
    game->OnConnectionLost();
    ASSERT_TRUE(scene->IsPanelShown());
    EXPECT_TRUE(scene->ProcessGesture(scene->GetLeaveButton(), &tap));
    EXPECT_EQ(game->GetReconnectScene(), nullptr);
    // A negative id means the game no longer lists the scene, beyond having forgotten it as its
    // reconnect scene.
    EXPECT_LT(game->GetSceneId(scene.Get()), 0);
}

TEST_F(ReconnectSceneTest, AnEventTheServerLeavesUnansweredEndsInThePanel)
{
    game->GetReconnectSetting().acknowledgementTimeout = 30000;
    game->ShowConnectionScene(true, false);
    TEV::ReconnectScene* scene = game->GetReconnectScene();
    ASSERT_NE(scene, nullptr);
    frames(20000);
    // The server is heard: the wait starts over.
    scene->OnAcknowledged();
    // 49000 ms since the scene was shown but 29000 since the acknowledgement; had the wait not
    // started over, the panel would have come up at 30000.
    frames(29000);
    EXPECT_FALSE(scene->IsPanelShown());
    // Brings the wait to exactly 30000 ms, so reaching the limit is enough. No connection loss is
    // reported in this test; the time-out alone raises the panel.
    frames(1000);
    EXPECT_TRUE(scene->IsPanelShown());
    EXPECT_TRUE(scene->IsBlocking());
    game->HideConnectionScene(false);

    // A session load alone waits for its own answer.
    game->ShowConnectionScene(false, true);
    scene = game->GetReconnectScene();
    // Past the 30000 ms limit, which is still set but applies to the wait for an event.
    frames(31000);
    EXPECT_FALSE(scene->IsPanelShown());
    game->HideConnectionScene(false);
}

TEST_F(ReconnectSceneTest, ItsPartsTakeNoComponentIdsOfTheSession)
{
    TEV::EventSession* session = game->StartEventSession();
    ASSERT_NE(session, nullptr);
    // Counted after the session has started and before the scene is built, so any difference would
    // come from the scene's own parts.
    const size_t before = session->GetComponentManager().GetCount();
    game->ShowConnectionScene(true, false);
    ASSERT_NE(game->GetReconnectScene(), nullptr);
    EXPECT_EQ(session->GetComponentManager().GetCount(), before);
    // Keeping the scene's parts out must not leave registration switched off for the session
    // afterwards.
    EXPECT_TRUE(session->IsRegisteringComponents());
    game->HideConnectionScene(false);
    // Takes the session out of the game again before TearDown clears the scenes.
    game->changeGameSession(nullptr, true);
}

}  // namespace reconnect_scene_test
