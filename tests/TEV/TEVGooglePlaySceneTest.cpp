// The sign-in window of a game service with its own sign-in: its buttons by sign-in state,
// their sizes, and which taps and pushes close it.
#include "PlatformFixture.h"
#include "TEVTestGame.h"

#include "TEV/TEVGameServiceStubs.h"
#include "TEV/TEVGooglePlayScene.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <gtest/gtest.h>

namespace {

// Registered where the window looks: available here, unlike the real one.
class SignInService : public TEV::GooglePlayServices {
public:
    SignInService() : GooglePlayServices(Kiln::String()) {}
    bool IsAvailable() const override { return true; }
    void SignIn() override { ++signIns; }
    void SignOut() override { ++signOuts; }
    void ShowAchievementsGui() const override { ++screens; }
    // A null name is kept as an empty string, because a std::string can't be assigned from a null
    // pointer.
    void ShowLeaderboardGui(char const* leaderboard) const override
    {
        ++screens;
        shownBoard = leaderboard ? leaderboard : "";
    }
    int signIns = 0;
    int signOuts = 0;
    // Mutable because the two functions that show a screen are const in the interface.
    mutable int screens = 0;
    mutable std::string shownBoard;
};

class GooglePlaySceneTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, false});
        game = new TEV::test::TestGame(1536, 2048);
    }
    void TearDown() override
    {
        // Drops the test's own reference first, so that clearing the stack can let the last window
        // go while the game still exists.
        scene = nullptr;
        game->ClearScenes();
        game = nullptr;
        PlatformFixture::TearDown();
    }
    // Call this before open(), since the window picks its buttons by the sign-in state it finds
    // when it is opened. The pointer returned is for reading the counters only.
    SignInService* registerService(bool signedIn)
    {
        auto* service = new SignInService;
        service->signedIn = signedIn;
        game->GetGameSocialServices().AddService(service);
        return service;
    }
    // Replaces the fixture's reference but does not take an earlier window off the game's stack; a
    // test that opens two leaves the first for TearDown to clear.
    TEV::GooglePlayScene* open(const TEV::GooglePlayScene::Setting& setting = {})
    {
        scene = new TEV::GooglePlayScene(setting);
        game->AddScene(scene.Get());
        scene->loadResources();
        return scene.Get();
    }
    static Kiln::GestureAccepter* face(TEV::Component* c) { return static_cast<Kiln::GestureAccepter*>(c); }
    // Hands the event straight to the scene with the component as its target. No engine and no hit
    // test take part, so positions and sizes don't decide the outcome.
    bool tap(TEV::Component* on)
    {
        Kiln::TapGestureEvent event;
        return scene->ProcessGesture(face(on), &event);
    }
    // A button reports a push with its accepter face as the sender, and the scene tells its
    // buttons apart by that pointer.
    bool push(TEV::UITextButton* button)
    {
        TEV::UIButtonEvent event;
        return scene->ProcessGesture(button->GetAccepterFace(), &event);
    }
    Ptr<TEV::test::TestGame> game;
    Ptr<TEV::GooglePlayScene> scene;
};

TEST_F(GooglePlaySceneTest, SignedOutShowsOneButtonAndSignedInThree)
{
    // No service is registered yet, which the window treats as signed out.
    open();
    EXPECT_NE(scene->signInTextButton, nullptr);
    EXPECT_EQ(scene->achievementsTextButton, nullptr);
    EXPECT_NE(scene->titleLabel, nullptr);
    scene = nullptr;

    registerService(true);
    TEV::GooglePlayScene::Setting setting;
    setting.signInButton.size[0] = 700;
    setting.achievementsButton.size[0] = 600;
    setting.achievementsButton.size[1] = 150;
    setting.signOutButton.size[0] = 500;
    open(setting);
    EXPECT_EQ(scene->signInTextButton, nullptr);
    // Fatal because the size checks below dereference all three buttons.
    ASSERT_TRUE(scene->achievementsTextButton && scene->leaderboardTextButton && scene->signOutTextButton);
    // The width asked for achievements is 600, yet the button gets the 700 of the sign-in button,
    // and so does the leaderboard button. Only its height of 150 comes from its own setting, while
    // sign-out keeps its own 500.
    EXPECT_FLOAT_EQ(scene->achievementsTextButton->GetWidth(), 700) << "the sign-in button's width";
    EXPECT_FLOAT_EQ(scene->achievementsTextButton->GetHeight(), 150);
    EXPECT_FLOAT_EQ(scene->leaderboardTextButton->GetWidth(), 700);
    EXPECT_FLOAT_EQ(scene->signOutTextButton->GetWidth(), 500) << "its own width";
    EXPECT_FLOAT_EQ(scene->window->GetWidth(), 1150);
    // Half of the game's width of 1536, so the window sits on the middle of the screen.
    EXPECT_FLOAT_EQ(scene->window->GetX(), 768);
}

TEST_F(GooglePlaySceneTest, TapsInsideKeepItOpenTapsOutsideOrOnCloseCloseIt)
{
    open();
    // The tap counts as handled although nothing happens; the result of the call therefore doesn't
    // tell whether the window is closing.
    EXPECT_TRUE(tap(scene->window.Get()));
    EXPECT_FALSE(scene->IsClosing()) << "a tap in the window beside the buttons";
    // The hit area reaches 70 beyond the button, so a near miss still closes the window.
    EXPECT_FLOAT_EQ(scene->closeButton->hitMargin.left, 70);
    EXPECT_FLOAT_EQ(scene->closeButton->hitMargin.bottom, 70);
    EXPECT_TRUE(tap(scene->closeButton.Get()));
    EXPECT_TRUE(scene->IsClosing());
    // A window that is closing can't show a second cause, so each way of closing gets a new one.
    scene = nullptr;

    open();
    // The root stands for everything outside the window.
    EXPECT_TRUE(tap(scene->GetRoot()));
    EXPECT_TRUE(scene->IsClosing()) << "a tap outside the window";
}

TEST_F(GooglePlaySceneTest, TheScreensKeepItOpenSigningInOrOutClosesIt)
{
    // Without any adapter, signing in still closes the window.
    open();
    EXPECT_TRUE(push(scene->signInTextButton.Get()));
    EXPECT_TRUE(scene->IsClosing());
    scene = nullptr;

    // Registered only now, so the window above was opened without a service and showed the sign-in
    // button.
    SignInService* service = registerService(true);
    TEV::GooglePlayScene::Setting setting;
    setting.leaderboardName = Kiln::String("rank");
    open(setting);
    EXPECT_TRUE(push(scene->achievementsTextButton.Get()));
    EXPECT_TRUE(push(scene->leaderboardTextButton.Get()));
    // One screen for each of the two pushes. The board's name comes from the window's setting and
    // must reach the service unchanged.
    EXPECT_EQ(service->screens, 2);
    EXPECT_EQ(service->shownBoard, "rank");
    // Checked before the sign-out push, because from then on the window is closing.
    EXPECT_FALSE(scene->IsClosing());
    EXPECT_TRUE(push(scene->signOutTextButton.Get()));
    EXPECT_EQ(service->signOuts, 1);
    EXPECT_TRUE(scene->IsClosing());
}

}  // namespace
