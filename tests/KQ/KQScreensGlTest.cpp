// Three small screens drawn in the game's canvas: the language picker with four languages
// (language_picker.png), the question after a window-mode change at the game's 1200 x 800
// (resolution_dialog.png) and the developer's list of missions and scripts with one entry
// selected in each (script_list.png), every text inside its box.
#include "KQCanvasGameGlFixture.h"

#include "KQGame.h"
#include "KQPickLanguageScene.h"
#include "KQResolutionChangedDialog.h"
#include "KQScriptListScene.h"

#include "TEV/TEVScrollArea.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVTextScrollArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUIWindowScene.h"

#include "Kiln/KilnConfig.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ScreensGlTest : public CanvasGameGlFixture {
protected:
    void SetUp() override { bringUpCanvasGame(768, 1024); }
    void TearDown() override
    {
        picker = nullptr;
        if (game) {
            game->windowModeCountdown = 0;
            game->resolutionChangedScene = nullptr;
        }
        CanvasGameGlFixture::TearDown();
    }

    Ptr<KQ::PickLanguageScene> picker;
};

TEST_F(ScreensGlTest, ThePickerListsFourLanguagesWithTheCurrentOneSelected)
{
    std::string const yaml =
        "languages:\n"
        "  - {code: EN, name: English}\n"
        "  - {code: DE, name: Deutsch}\n"
        "  - {code: CS, name: Čeština}\n"
        "  - {code: ptBR, name: Português (Brasil)}\n";
    game->SetConfig(Kiln::Config::LoadFromYamlString(yaml.data(), int(yaml.size())));
    picker = new KQ::PickLanguageScene;
    game->AddScene(picker.Get());
    picker->SetSceneActive(true);
    settle();
    ASSERT_EQ(picker->GetList()->GetScrollItemsCount(), 4);
    EXPECT_STREQ(picker->GetSelectedCode().c_str(), "EN");
    kgfx::test::Image shot;
    // The drawn scenes' check fails the test where a text is cut.
    ASSERT_TRUE(shootScenes(*game, {picker.Get()}, "language_picker.png", shot, CIwColour{16, 20, 32, 255}));
}

TEST_F(ScreensGlTest, TheResolutionDialogAsksWithTheSecondsLeft)
{
    game->windowModeCountdown = 9.8f;
    game->MakeResolutionChangedDialogVisible(true);
    TEV::UIWindowScene* scene = game->GetResolutionChangedScene();
    ASSERT_NE(scene, nullptr);
    settle();
    auto* dialog = dynamic_cast<KQ::ResolutionChangedDialog*>(scene->GetWindow());
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->GetRevertButton()->GetText().c_str(),
                 game->GetCommonTexts()->Msg(Kiln::String("resolution_revert"), 9).c_str());
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene}, "resolution_dialog.png", shot, CIwColour{16, 20, 32, 255}));
}

TEST_F(ScreensGlTest, TheScriptListShowsBothListsSideBySide)
{
    game->RemoveScripts();
    Ptr<KQ::ScriptListScene> list = new KQ::ScriptListScene;
    game->AddScene(list.Get());
    ASSERT_GT(list->GetMissionsList()->GetScrollItemsCount(), 0);
    ASSERT_GT(list->GetScriptsList()->GetScrollItemsCount(), 0);
    list->GetMissionsList()->SelectScrollItemByIndex(1);
    list->GetScriptsList()->SelectScrollItemByIndex(0);
    settle();
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {list.Get()}, "script_list.png", shot, CIwColour{16, 20, 32, 255}));
    game->ClearScenes();
}

}  // namespace
