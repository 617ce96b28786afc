// The question after a window-mode change: its layout at the game's size, the revert text
// with the countdown's whole seconds, keep and revert handed to the engine's countdown, and
// the game's window scene dropped after either answer and when the countdown runs out.
#include "KQSessionFixture.h"

#include "KQGame.h"
#include "KQResolutionChangedDialog.h"

#include "TEV/TEVStringManager.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUIWindowScene.h"

#include <gtest/gtest.h>

namespace {

// Drives the question through a real game: a test sets windowModeCountdown or requests a window
// mode, has the dialog shown, presses a button or steps update, and then looks at the game's scene
// and its stack. The countdown is in seconds while update takes milliseconds. The scene pointer
// and the scene stack are checked separately, since the game has to let go of the dialog in both.
class ResolutionDialogTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture<KQ::Game>::SetUp();
        s3eFileReadConfig();
    }
    void TearDown() override
    {
        // The countdown and the game's scene pointer are cleared before the stack, so no trial or
        // dialog is left when the base fixture tears down.
        game->windowModeCountdown = 0;
        game->resolutionChangedScene = nullptr;
        game->ClearScenes();
        GameSessionFixture<KQ::Game>::TearDown();
    }
    // Null when no scene is up and also when its window is of another type, so callers assert on
    // it before use.
    KQ::ResolutionChangedDialog* shown() const
    {
        TEV::UIWindowScene* scene = game->GetResolutionChangedScene();
        return scene ? dynamic_cast<KQ::ResolutionChangedDialog*>(scene->GetWindow()) : nullptr;
    }
    bool onStack(Kiln::BaseScene* scene) const
    {
        for (unsigned i = 0; i < game->GetSceneCount(); ++i)
            if (game->GetScene(i) == scene)
                return true;
        return false;
    }
    static void push(KQ::ResolutionChangedDialog& dialog, TEV::UITextButton* button)
    {
        TEV::UIButtonEvent event;
        // The button's own face goes straight to the dialog, so no pointer position is needed; the
        // dialog must report the gesture as handled.
        EXPECT_TRUE(dialog.ProcessGesture(button->GetAccepterFace(), &event));
    }
};

TEST_F(ResolutionDialogTest, TheGameShowsItAt1200By800WithBothButtonsOnOneLine)
{
    game->windowModeCountdown = 12.0f;
    game->MakeResolutionChangedDialogVisible(true);
    KQ::ResolutionChangedDialog* dialog = shown();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(onStack(game->GetResolutionChangedScene()));
    EXPECT_FLOAT_EQ(dialog->GetContent()->GetWidth(), 1200);
    EXPECT_FLOAT_EQ(dialog->GetContent()->GetHeight(), 800);
    TEV::UITextArea* text = dialog->GetTextArea();
    // The text area has equal side margins: 135 + 930 = 1065, which leaves 135 of the 1200. It
    // ends at 67.5 + 490 = 557.5, above the buttons at 575.
    EXPECT_FLOAT_EQ(text->GetX(), 135);
    EXPECT_FLOAT_EQ(text->GetY(), 67.5f);
    EXPECT_FLOAT_EQ(text->GetWidth(), 930);
    EXPECT_FLOAT_EQ(text->GetHeight(), 490);
    EXPECT_STREQ(text->GetText().c_str(), game->CommonText("resolution_text").c_str());
    TEV::UITextButton* keep = dialog->GetKeepButton();
    TEV::UITextButton* revert = dialog->GetRevertButton();
    EXPECT_FLOAT_EQ(keep->GetX(), 765);
    EXPECT_FLOAT_EQ(revert->GetX(), 135);
    EXPECT_FLOAT_EQ(keep->GetY(), 575);
    EXPECT_FLOAT_EQ(revert->GetY(), 575);
    EXPECT_FLOAT_EQ(keep->GetWidth(), 250);
    EXPECT_FLOAT_EQ(keep->GetHeight(), 100);
    EXPECT_STREQ(keep->GetText().c_str(), game->CommonText("resolution_keep").c_str());
    // Holding the scene keeps its address from being reused, so an equal pointer after the second
    // call means the same dialog.
    Ptr<TEV::UIWindowScene> const scene = game->GetResolutionChangedScene();
    game->MakeResolutionChangedDialogVisible(true);
    EXPECT_EQ(game->GetResolutionChangedScene(), scene.Get()) << "shown already: nothing new";
}

TEST_F(ResolutionDialogTest, TheRevertButtonShowsTheCountdownsWholeSeconds)
{
    game->windowModeCountdown = 30.0f;
    Ptr<KQ::ResolutionChangedDialog> dialog = new KQ::ResolutionChangedDialog;
    struct Case {
        float seconds;
        int shown;
    };
    // Seconds are cut, not rounded: 9.8 shows 9 and 0.4 shows 0.
    for (const Case& c : {Case{9.8f, 9}, Case{12.0f, 12}, Case{0.4f, 0}}) {
        SCOPED_TRACE(c.seconds);
        game->windowModeCountdown = c.seconds;
        // No time passes in this update, so the text comes from the countdown just set.
        dialog->Update(0.0f);
        EXPECT_STREQ(dialog->GetRevertButton()->GetText().c_str(),
                     game->GetCommonTexts()->Msg(Kiln::String("resolution_revert"), c.shown).c_str());
    }
    EXPECT_STRNE(dialog->GetRevertButton()->GetText().c_str(), "resolution_revert") << "the table has the text";
}

TEST_F(ResolutionDialogTest, KeepAndRevertEndTheCountdownAndTheDialogGoesAfterEitherOrTheTimeOut)
{
    struct Case {
        const char* name;
        int answer;  // 1 keep, 0 revert, -1 none: the countdown runs out
    };
    for (const Case& c : {Case{"keep", 1}, Case{"revert", 0}, Case{"time out", -1}}) {
        SCOPED_TRACE(c.name);
        // The loop below runs 10 x 16 = 160 ms. That outlasts 0.1 s but not 9.8 s, so in the
        // answered cases only the button can have ended the countdown.
        game->windowModeCountdown = c.answer < 0 ? 0.1f : 9.8f;
        // Keep saves (and clears the pending change); revert asks for the stored mode again.
        game->windowModeChangeRequested = c.answer != 0;
        game->MakeResolutionChangedDialogVisible(true);
        KQ::ResolutionChangedDialog* dialog = shown();
        ASSERT_NE(dialog, nullptr);
        Ptr<TEV::UIWindowScene> const scene = game->GetResolutionChangedScene();
        if (c.answer == 1)
            push(*dialog, dialog->GetKeepButton());
        else if (c.answer == 0)
            push(*dialog, dialog->GetRevertButton());
        if (c.answer >= 0) {
            EXPECT_EQ(game->windowModeCountdown, 0.0f) << "the engine's trial is over";
            // The flag was set to the opposite before the press, so both answers must change it:
            // keep from true to false, revert from false to true.
            EXPECT_EQ(game->windowModeChangeRequested, c.answer == 0);
        }
        for (int i = 0; i < 10; ++i)
            game->update(16.0f);
        EXPECT_EQ(game->windowModeCountdown, 0.0f);
        EXPECT_EQ(game->GetResolutionChangedScene(), nullptr);
        EXPECT_FALSE(onStack(scene.Get())) << "no stale dialog stays";
    }
}

TEST_F(ResolutionDialogTest, AModeTheGameAppliesAsksForAsLongAsItsTrialRuns)
{
    game->RequestWindowMode(false, 800, 600, 12.0f);
    game->update(16.0f);
    ASSERT_NE(shown(), nullptr) << "the trial's question is up at its first frame";
    EXPECT_TRUE(onStack(game->GetResolutionChangedScene()));
    Ptr<TEV::UIWindowScene> const scene = game->GetResolutionChangedScene();
    // 16 ms and 100 x 100 ms make 10.016 s of the 12 s trial, so the dialog must still be up; the
    // 2100 ms step after the loop passes the end.
    for (int i = 0; i < 100; ++i)
        game->update(100.0f);
    EXPECT_EQ(game->GetResolutionChangedScene(), scene.Get()) << "one dialog for the whole trial";
    game->update(2100.0f);
    EXPECT_EQ(game->windowModeCountdown, 0.0f);
    EXPECT_EQ(game->GetResolutionChangedScene(), nullptr) << "unanswered, it goes with the trial";
}

}  // namespace
