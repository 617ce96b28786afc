// The developer console over a small scene on the GL back end (an offscreen window, Mesa's
// llvmpipe without a GPU): the main window, the log console with a few lines and the
// component inspector with its tree open. Kept as dev-console.png for people to look at.
#include "../Kiln/KilnGlFixture.h"
#include "TEVTestGame.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVComponentsList.h"
#include "TEV/TEVConsole.h"
#include "TEV/TEVConsoleData.h"
#include "TEV/TEVImGuiConsoleWidget.h"
#include "TEV/TEVScene.h"

#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnImGuiBackend.h"
#include "Kiln/KilnRenderer.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_png.h"
#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <memory>
#include <string>

namespace {

constexpr int kShotWidth = 1000;
constexpr int kShotHeight = 700;

// Opens every expandable line of the inspector's tree in its window, as clicks on the
// arrows would: the lines' identities follow the inspector's running counter.
void openInspectorTree(ImGuiWindow* window, TEV::Component* component, int& counter, ImGuiID seed)
{
    const int id = counter++;
    const ImGuiID pushed = ImHashData(&id, sizeof id, seed);
    const ImGuiID line = ImHashStr("##line", 0, pushed);
    if (component->GetChildren().empty())
        return;
    window->StateStorage.SetInt(line, 1);
    for (const Ptr<TEV::Component>& child : component->GetChildren())
        openInspectorTree(window, child.Get(), counter, line);
}

class DevConsoleGlTest : public GlFixture {
protected:
    void SetUp() override
    {
        bringUpGl(kShotWidth, kShotHeight);
        if (IsSkipped() || HasFatalFailure())
            return;
        ImGui_TEV_SetRenderer(renderer.Get());
        ASSERT_TRUE(ImGui_TEV_Init(false));
    }
    void TearDown() override
    {
        data = nullptr;
        scene = nullptr;
        game = nullptr;
        TEV::Console::_tabs.clear();
        TEV::Console::_displayed = TEV::Console::_wasDisplayed = TEV::Console::_wasDisplayedAtLeastOnce = false;
        ImGui_TEV_Shutdown();
        ImGui_TEV_SetRenderer(nullptr);
        GlFixture::TearDown();
    }
    void frame(bool open)
    {
        renderer->Begin(nullptr, CIwColour{0, 0, 0, 255});
        Kiln::Camera2D* camera = game->GetCamera();
        camera->RecalcIfDirty();
        const glm::mat4 projView = camera->projCur * camera->viewCur;
        renderer->currentState.SetProjViewTransform(&projView[0][0]);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(kShotWidth, kShotHeight);
        io.DisplayFramebufferScale = ImVec2(1, 1);
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        if (open) {
            ImGui::SetWindowPos(TEV::Console::kMainTab, ImVec2(10, 10));
            ImGui::SetWindowSize(TEV::Console::kMainTab, ImVec2(560, 120));
            ImGui::SetWindowPos("Console", ImVec2(10, 140));
            ImGui::SetWindowSize("Console", ImVec2(560, 300));
            ImGui::SetWindowPos("Components", ImVec2(580, 10));
            ImGui::SetWindowSize("Components", ImVec2(410, 680));
            if (ImGuiWindow* window = ImGui::FindWindowByName("Components")) {
                int counter = 0;
                openInspectorTree(window, scene->GetRoot(), counter, window->ID);
            }
        }
        data->DrawAll();
        scene->draw(Kiln::BaseScene::DrawParams{renderer.Get(), unsigned(game->GetSceneId(scene.Get()))});
        ImGui_TEV_Render();
        renderer->End();
        kgfx::frame();
    }

    Ptr<TEV::test::TestGame> game;
    Ptr<TEV::Scene> scene;
    std::unique_ptr<TEV::ConsoleData> data;
};

TEST_F(DevConsoleGlTest, TheConsoleShowsItsLinesAndTheInspectorTheSceneTree)
{
    game = new TEV::test::TestGame(kShotWidth, kShotHeight);
    scene = new TEV::Scene;
    game->AddScene(scene);
    Ptr<TEV::Area> board = TEV::Area::CreateColor(40, 60, 90, 255);
    board->SetName("board");
    board->SetSize(kShotWidth, kShotHeight);
    scene->GetRoot()->Add(board);
    for (const char* name : {"hull", "engine", "cabin"}) {
        Ptr<TEV::Area> tile = TEV::Area::CreateColor(200, 120, 40, 255);
        tile->SetName(name);
        tile->SetSize(80, 80);
        board->Add(tile);
    }
    TEV::test::RunFrame(scene->GetRoot());

    TEV::ImGuiConsoleWidget& console = TEV::ImGuiConsoleWidget::GetInstance();
    console.ClearLog();
    TEV::IM_LOG_INFO(Kiln::String::Wrap("Game"), Kiln::String::Wrap("Ship plan loaded"));
    TEV::IM_LOG_INFO(Kiln::String::Wrap("Chat"), Kiln::String::Wrap("eve: %s%n <b>hi</b>"));
    TEV::IM_LOG_ERROR(Kiln::String::Wrap("Net"), Kiln::String::Wrap("connection lost"));
    console.ExecCommand("HELP");

    data = std::make_unique<TEV::ConsoleData>();
    TEV::Console::_tabs["Console"] = true;
    TEV::Console::_tabs["Components"] = true;
    data->GetComponentsList().SetSelectedComponent(board.Get());
    game->debugConsoleVisible = true;
    frame(false);
    for (int i = 0; i < 3; ++i)
        frame(true);

    kgfx::test::Image shot;
    ASSERT_TRUE(kgfx::test::backBuffer(shot));
    const std::string path = (outputFolder() / "dev-console.png").string();
    ASSERT_TRUE(kgfx::test::writePng(path, shot)) << path;
    RecordProperty("screenshot", path);

    auto channels = [&](int x, int y, int& r, int& g, int& b) {
        const uint32_t p = shot.pixel(uint32_t(x), uint32_t(y));
        r = int(p >> 24 & 0xff);
        g = int(p >> 16 & 0xff);
        b = int(p >> 8 & 0xff);
    };
    // Bright text pixels, and red ones (the error line), in a region.
    auto count = [&](int x0, int y0, int x1, int y1, bool red) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                int r, g, b;
                channels(x, y, r, g, b);
                n += red ? (r > 180 && g < 140 && b < 140) : (r + g + b > 600);
            }
        return n;
    };
    int r, g, b;
    // The scene shows between the windows.
    channels(575, 500, r, g, b);
    EXPECT_NEAR(r, 40, 4);
    EXPECT_NEAR(b, 90, 4);
    EXPECT_GT(count(15, 160, 565, 430, false), 300) << "the console's lines";
    EXPECT_GT(count(15, 160, 565, 430, true), 20) << "the error line in red";
    EXPECT_GT(count(585, 40, 985, 300, false), 300) << "the inspector's tree";
}

}  // namespace
