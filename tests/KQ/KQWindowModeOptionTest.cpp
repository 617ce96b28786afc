// The options' full-screen box in a desktop window, ticked and confirmed by the window
// system's mouse: the game puts the window full screen on trial and asks whether to keep it;
// unanswered, the window goes back to the size it had; answered "keep", it stays full screen
// and that is stored.
#include "KQWindowGameFixture.h"

#include "KQGame.h"
#include "KQResolutionChangedDialog.h"
#include "KQSoundOptionsScene.h"

#include "TEV/TEVUICheckBox.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUIWindowScene.h"

#include "Kiln/KilnOptions.h"

#include "s3eWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class WindowModeOptionTest : public WindowGameFixture {
protected:
    void SetUp() override
    {
        bringUpWindowGame(kWidth, kHeight);
        if (HasFatalFailure())
            return;
        game->ChangeLanguage("EN");
        game->LoadOptions("options.txt");
        // The start stores the window's mode as every screen change outside a trial does.
        game->OnScreenChanged(*game->GetVirtualScreen());
        options = new KQ::SoundOptionsScene;
        game->AddScene(options.Get());
    }
    void TearDown() override
    {
        options = nullptr;
        WindowGameFixture::TearDown();
    }
    void waitMs(int ms)
    {
        for (int t = 0; t < ms; t += 20)
            frame();
    }
    void click(TEV::Component& c)
    {
        std::pair<int, int> const at = WindowPixelOf(c);
        mouse(SDL_MOUSEBUTTONDOWN, at);
        mouse(SDL_MOUSEBUTTONUP, at);
    }
    // The overlay opened, its box ticked and OK pressed.
    void tickFullScreenAndConfirm()
    {
        options->SetSoundOptionsSceneActive(true);
        waitMs(400);
        ASSERT_TRUE(options->fullscreen) << "a desktop window's options offer full screen";
        ASSERT_TRUE(options->fullscreen->IsVisible());
        EXPECT_FALSE(options->fullscreen->IsChecked()) << "the window is no full screen yet";
        click(*options->fullscreen);
        EXPECT_TRUE(options->fullscreen->IsChecked()) << "ticked by a press and release";
        EXPECT_FALSE(s3eWindowIsFullscreen()) << "nothing happens before OK";
        click(*options->okButton);
        waitMs(300);
    }
    KQ::ResolutionChangedDialog* dialog() const
    {
        TEV::UIWindowScene* scene = game->GetResolutionChangedScene();
        return scene ? dynamic_cast<KQ::ResolutionChangedDialog*>(scene->GetWindow()) : nullptr;
    }
    bool storedFullscreen() const { return game->GetOptions()->GetBool("fullscreen", true); }

    static constexpr int kWidth = 540;
    static constexpr int kHeight = 720;
    Ptr<KQ::SoundOptionsScene> options;
};

TEST_F(WindowModeOptionTest, UnansweredTheTrialGivesTheWindowBack)
{
    ASSERT_FALSE(storedFullscreen());
    tickFullScreenAndConfirm();
    EXPECT_TRUE(s3eWindowIsFullscreen()) << "full screen on trial";
    ASSERT_NE(dialog(), nullptr) << "the question is shown";
    EXPECT_TRUE(dialog()->IsVisible());
    waitMs(13000);
    EXPECT_EQ(dialog(), nullptr) << "the question went with the trial";
    EXPECT_FALSE(s3eWindowIsFullscreen()) << "back in a window";
    EXPECT_EQ(s3eWindowGetWidth(), kWidth);
    EXPECT_EQ(s3eWindowGetHeight(), kHeight);
    EXPECT_FALSE(storedFullscreen());
    // Opened again, the box shows the mode the window has.
    options->SetSoundOptionsSceneActive(true);
    waitMs(400);
    EXPECT_FALSE(options->fullscreen->IsChecked());
}

TEST_F(WindowModeOptionTest, KeptTheWindowStaysFullScreenAndThatIsStored)
{
    tickFullScreenAndConfirm();
    ASSERT_NE(dialog(), nullptr);
    click(*dialog()->GetKeepButton());
    waitMs(13000);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(s3eWindowIsFullscreen()) << "kept";
    EXPECT_TRUE(storedFullscreen()) << "and stored";
}

}  // namespace
