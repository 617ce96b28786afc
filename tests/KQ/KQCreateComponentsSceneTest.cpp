// The developer's layout preview: the console's game tab that opens it, a path taken only
// when its file exists, the frame's size and the UI scale following the keys, and every
// change building the file's components anew.
#include "../TEV/TEVImGuiContext.h"
#include "../TEV/TEVTestGame.h"
#include "PlatformFixture.h"

#include "KQCreateComponentsScene.h"
#include "KQGame.h"
#include "KQMainMenuScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVConsole.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUITextButton.h"

#include "s3eKeyboard.h"

#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using PreviewGame = TEV::test::UnitScreenGame<KQ::Game>;

class CreateComponentsSceneTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        s3eFileReadConfig();
        game = new PreviewGame(1536, 2048);
        scene = new KQ::CreateComponentsScene;
        game->AddScene(scene.Get());
        scene->loadResources();
    }
    void TearDown() override
    {
        scene = nullptr;
        game = nullptr;
        PlatformFixture::TearDown();
    }
    void confirm(const char* path)
    {
        scene->GetPathInput()->SetText(path);
        scene->ProcessGesture(scene->GetConfirmButton(), nullptr);
    }
    int key(s3eKey k)
    {
        s3eKeyboardEvent press{k, 1};
        EXPECT_FALSE(scene->ProcessKeyboardEvent(&press)) << "only the release acts";
        s3eKeyboardEvent release{k, 0};
        return scene->ProcessKeyboardEvent(&release);
    }
    Ptr<PreviewGame> game;
    Ptr<KQ::CreateComponentsScene> scene;
};

TEST_F(CreateComponentsSceneTest, TheConsoleHasTheGamesTabClosedAtFirst)
{
    UiContext context;
    TEV::Console::_displayed = true;
    TEV::Console::_tabs.clear();
    const auto frame = [&] { context.frame([this] { game->DrawImGui(); }); };
    frame();
    ASSERT_EQ(TEV::Console::_tabs.count(Kiln::String("KQ")), 1u);
    EXPECT_FALSE(TEV::Console::_tabs[Kiln::String("KQ")]);
    // Opened from the console's window list, it draws its button and stays open.
    TEV::Console::_tabs[Kiln::String("KQ")] = true;
    frame();
    EXPECT_TRUE(TEV::Console::_tabs[Kiln::String("KQ")]);
    TEV::Console::_displayed = false;
    TEV::Console::_tabs.clear();
}

TEST_F(CreateComponentsSceneTest, APathIsTakenOnlyWhenItsFileExists)
{
    EXPECT_EQ(scene->GetPathInput()->GetText(), KQ::CreateComponentsScene::kStartPath);
    EXPECT_EQ(scene->GetPreviewFrame()->GetWidth(), 1536.0f);

    confirm("ComponentsConf/none_such.yaml");
    EXPECT_TRUE(scene->GetPathInput()->IsVisible());
    EXPECT_TRUE(scene->GetConfirmButton()->IsVisible());
    EXPECT_TRUE(scene->GetFilePath().isEmpty());
    EXPECT_TRUE(scene->GetPreviewFrame()->GetChildren().empty());

    confirm(KQ::CreateComponentsScene::kStartPath);
    EXPECT_FALSE(scene->GetPathInput()->IsVisible());
    EXPECT_FALSE(scene->GetConfirmButton()->IsVisible());
    EXPECT_EQ(scene->GetFilePath(), KQ::CreateComponentsScene::kStartPath);
    const size_t built = scene->GetPreviewFrame()->GetChildren().size();
    EXPECT_GT(built, 0u);
    // Rebuilt, not added to.
    EXPECT_TRUE(key(s3eKeyR));
    EXPECT_EQ(scene->GetPreviewFrame()->GetChildren().size(), built);
}

TEST_F(CreateComponentsSceneTest, TheKeysResizeTheFrameAndChangeTheScale)
{
    struct Case {
        s3eKey key;
        float width, height, scale;
    } const cases[] = {
        {s3eKeyLeft, 1556, 2048, 1.0f}, {s3eKeyRight, 1536, 2048, 1.0f}, {s3eKeyRight, 1516, 2048, 1.0f},
        {s3eKeyUp, 1516, 2068, 1.0f},   {s3eKeyDown, 1516, 2048, 1.0f},  {s3eKeyD, 1516, 2048, 1.1f},
        {s3eKeyS, 1516, 2048, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(key(c.key));
        EXPECT_EQ(scene->GetPreviewFrame()->GetWidth(), c.width);
        EXPECT_EQ(scene->GetPreviewFrame()->GetHeight(), c.height);
        EXPECT_NEAR(scene->GetUIScale(), c.scale, 1e-5);
    }
    // The scale stops at a tenth: below 0 every layout would come out mirrored.
    for (int n = 0; n < 12; ++n)
        key(s3eKeyS);
    EXPECT_NEAR(scene->GetUIScale(), 0.1f, 1e-5);
    EXPECT_TRUE(key(s3eKeyD));
    EXPECT_NEAR(scene->GetUIScale(), 0.2f, 1e-5);
    // The frame never shrinks below 20 x 20, however often the keys are pressed.
    for (int n = 0; n < 110; ++n) {
        key(s3eKeyRight);
        key(s3eKeyDown);
    }
    EXPECT_EQ(scene->GetPreviewFrame()->GetWidth(), 20.0f);
    EXPECT_EQ(scene->GetPreviewFrame()->GetHeight(), 20.0f);
    EXPECT_TRUE(key(s3eKeyLeft));
    EXPECT_EQ(scene->GetPreviewFrame()->GetWidth(), 40.0f);
    EXPECT_FALSE(key(s3eKeyA));

    EXPECT_TRUE(scene->OnBackButtonTapped());
    EXPECT_EQ(game->currentSceneClassName, KQ::MainMenuScene::CLASS_NAME);
}

TEST_F(CreateComponentsSceneTest, AFileThatDoesNotLoadLeavesATraceLineAndBuildsNothing)
{
    TraceCapture trace;
    // The keys act before a file is chosen: the loader gets the empty path.
    EXPECT_TRUE(key(s3eKeyR));
    EXPECT_TRUE(scene->GetPreviewFrame()->GetChildren().empty());
    bool traced = false;
    for (const std::string& line : TraceCapture::lines())
        traced = traced || line.find("does not load; nothing is built") != std::string::npos;
    EXPECT_TRUE(traced);
}

}  // namespace
