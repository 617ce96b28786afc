// The sound and options overlay in the game's canvas: over a game's pause menu at the
// canvas's own size (sound_options.png), and alone in a 576 x 768 and a 1000 x 500 window
// (sound_options_portrait.png, sound_options_landscape.png), with both knobs at the stored
// volumes and every text inside its box; over it, the bug report form it opens
// (sound_options_bug_report.png), opened and closed by a press and release of the window's
// mouse on its button, its field checks (sound_options_bug_report_errors.png) and its result
// dialog (sound_options_bug_report_result.png).
#include "KQCanvasGameGlFixture.h"
#include "KQWindowMouse.h"

#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPauseScene.h"
#include "KQSoundOptionsScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVBugReportWindow.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/Gestures/KilnGestureEngine.h"
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnVirtualScreen.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct Shape {
    int width, height;
    const char* picture;
    // Over a running game's pause menu.
    bool inGame;
};

class SoundOptionsGlTest : public CanvasGameGlFixture, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override
    {
        bringUpCanvasGame(GetParam().width, GetParam().height);
        if (IsSkipped() || HasFatalFailure())
            return;
        // The mouse reaches the scenes as the program's does: the gesture engine and the
        // camera's mapping of the window's pixels.
        engine = Kiln::Singleton<Kiln::GestureEngine>::CreateInstance();
        engine->init();
        engine->addDispatcher(game.Get());
        game->GetCamera()->RecalcIfDirty();
        engine->SetScreenToVirtualMatrix(game->GetCamera()->GetScreenToVirtualMatrix());
    }
    void beforeSession() override
    {
        game->SetOptions(new Kiln::Options("soundoptionsgl"));
        game->GetOptions()->SetSoundVolume(0.3f, false);
        game->GetOptions()->SetMusicVolume(0.8f, false);
    }
    void TearDown() override
    {
        overlay = nullptr;
        pause = nullptr;
        if (engine) {
            engine->removeDispatcher(game.Get());
            Kiln::Singleton<Kiln::GestureEngine>::DestroyInstance();
        }
        engine = nullptr;
        CanvasGameGlFixture::TearDown();
    }
    // A press and a release of the mouse's left button on the middle of what is drawn, at
    // the window's pixel, through the gesture engine as the platform's pointer hands them
    // on, 20 ms apart; then the openings' and closings' fades.
    void click(TEV::Component& c)
    {
        std::pair<int, int> const at = WindowPixelOf(c);
        for (auto state : {Kiln::TouchPoint::TOUCH_DOWN, Kiln::TouchPoint::TOUCH_UP}) {
            FakeClock::advanceMs(20);
            engine->processTouchPoint(0, at.first, at.second, state);
            engine->update(20.0f);
        }
        settle();
    }

    Kiln::GestureEngine* engine = nullptr;

    Ptr<KQ::PauseScene> pause;
    Ptr<KQ::SoundOptionsScene> overlay;
};

TEST_P(SoundOptionsGlTest, TheOverlayShowsBothVolumesAndItsButtonsWhole)
{
    Kiln::BaseScene* menu = nullptr;
    if (GetParam().inGame) {
        pause = new KQ::PauseScene(KQ::PauseScene::KIND_FLIGHT);
        game->AddScene(pause.Get());
        pause->ShowPauseMenu();
        menu = pause.Get();
    }
    overlay = new KQ::SoundOptionsScene;
    // The window shapes stand for a desktop's window, whose options offer full screen.
    overlay->windowModeBox = !GetParam().inGame;
    game->AddScene(overlay.Get());
    overlay->SetSoundOptionsSceneActive(true);
    settle();
    EXPECT_EQ(overlay->fullscreen != nullptr, overlay->windowModeBox);

    EXPECT_FLOAT_EQ(overlay->soundSlider->GetProgress(), 0.3f);
    EXPECT_FLOAT_EQ(overlay->musicSlider->GetProgress(), 0.8f);
    kgfx::test::Image shot;
    // The drawn scenes' check fails the test where a text is cut.
    if (menu)
        ASSERT_TRUE(shootScenes(*game, {menu, overlay.Get()}, GetParam().picture, shot, CIwColour{16, 20, 32, 255}));
    else
        ASSERT_TRUE(shootScenes(*game, {overlay.Get()}, GetParam().picture, shot, CIwColour{16, 20, 32, 255}));
    // The knobs sit where the volumes put them on their tracks.
    EXPECT_FLOAT_EQ(overlay->soundSlider->GetKnob()->GetX(), 0.3f * 700.0f);
    EXPECT_FLOAT_EQ(overlay->musicSlider->GetKnob()->GetX(), 0.8f * 700.0f);
    EXPECT_STREQ(overlay->okLabel->GetText(), "OK");
    if (!GetParam().inGame)
        return;
    // Its button's form over it; the options under it are not seen through it (the drawn
    // scenes' check), and closed, the form gives the options back.
    click(*overlay->bugReportButton);
    ASSERT_TRUE(overlay->bugReport) << "the button's press and release opens the form";
    ASSERT_TRUE(overlay->bugReport->IsShown());
    ASSERT_TRUE(
        shootScenes(*game, {menu, overlay.Get()}, "sound_options_bug_report.png", shot, CIwColour{16, 20, 32, 255}));
    ASSERT_TRUE(overlay->bugReport->GetCloseButton());
    click(*overlay->bugReport->GetCloseButton());
    EXPECT_FALSE(overlay->bugReport->IsShown()) << "closed by its button";
    EXPECT_TRUE(overlay->window->IsVisible()) << "the options are back";
    EXPECT_EQ(overlay->window->modelValues.colour.a, 255);
    EXPECT_TRUE(overlay->okButton->IsVisible());
    click(*overlay->bugReportButton);
    ASSERT_TRUE(overlay->bugReport->IsShown()) << "and the form opens again";
    // Send with a bad address and no description: both captions red, the address's message.
    dynamic_cast<TEV::UIInputBox*>(overlay->bugReport->Find("emailInput"))->SetText("pilot@");
    EXPECT_FALSE(overlay->bugReport->Send());
    settle();
    ASSERT_TRUE(shootScenes(*game, {menu, overlay.Get()}, "sound_options_bug_report_errors.png", shot,
                            CIwColour{16, 20, 32, 255}));
    // The result dialog over the form.
    overlay->bugReport->OnUploadedCallback(false);
    settle();
    ASSERT_TRUE(shootScenes(*game, {menu, overlay.Get()}, "sound_options_bug_report_result.png", shot,
                            CIwColour{16, 20, 32, 255}));
}

INSTANTIATE_TEST_SUITE_P(Shapes, SoundOptionsGlTest,
                         ::testing::Values(Shape{1536, 2048, "sound_options.png", true},
                                           Shape{576, 768, "sound_options_portrait.png", false},
                                           Shape{1000, 500, "sound_options_landscape.png", false}));

}  // namespace
