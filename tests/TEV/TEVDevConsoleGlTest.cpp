// The developer console over a small scene on the GL back end (an offscreen window, Mesa's
// llvmpipe without a GPU): the main window with its network, renderer, insets, timing and
// string lines, the log console with a few lines, the component inspector with its tree
// open, the profiles and the screen-insets tabs, and the scene's outlines of Draw debug.
// Kept as dev-console.png for people to look at.
#include "../Kiln/KilnGlFixture.h"
#include "TEVTestGame.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVComponentsList.h"
#include "TEV/TEVConsole.h"
#include "TEV/TEVConsoleData.h"
#include "TEV/TEVImGuiConsoleWidget.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVScene.h"

#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnImGuiBackend.h"
#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnVirtualScreen.h"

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
    void frame(bool open, ImVec2 display = ImVec2(kShotWidth, kShotHeight))
    {
        renderer->Begin(nullptr, CIwColour{0, 0, 0, 255});
        Kiln::Camera2D* camera = game->GetCamera();
        camera->RecalcIfDirty();
        const glm::mat4 projView = camera->projCur * camera->viewCur;
        renderer->currentState.SetProjViewTransform(&projView[0][0]);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = display;
        io.DisplayFramebufferScale = ImVec2(1, 1);
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        if (open) {
            ImGui::SetWindowPos(TEV::Console::kMainTab, ImVec2(10, 10));
            ImGui::SetWindowSize(TEV::Console::kMainTab, ImVec2(560, 235));
            ImGui::SetWindowPos("Console", ImVec2(10, 255));
            ImGui::SetWindowSize("Console", ImVec2(560, 200));
            ImGui::SetWindowPos("Profiles", ImVec2(10, 465));
            ImGui::SetWindowSize("Profiles", ImVec2(560, 225));
            ImGui::SetWindowPos("Components", ImVec2(580, 40));
            ImGui::SetWindowSize("Components", ImVec2(410, 300));
            ImGui::SetWindowPos("ScreenInsets", ImVec2(580, 350));
            ImGui::SetWindowSize("ScreenInsets", ImVec2(410, 240));
            if (ImGuiWindow* window = ImGui::FindWindowByName("Components")) {
                int counter = 0;
                openInspectorTree(window, scene->GetRoot(), counter, window->ID);
            }
        }
        data->DrawAll();
        // Bottom of the stack first, as the game draws it.
        for (unsigned i = 0; i < game->GetSceneCount(); ++i)
            game->GetScene(i)->draw(Kiln::BaseScene::DrawParams{renderer.Get(), i});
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
    // The main window's renderer lines read the game's renderer.
    game->SetRenderer(renderer.Get());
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

    game->SetProfiles(new TEV::Profiles);
    TEV::ConsoleData::CreateProfile("Ann");
    TEV::ConsoleData::CreateProfile("Bob");
    char password[] = "secret";
    TEV::ConsoleData::LoginActiveProfile("bob#77", password);

    // Manual insets: a safe-area band at the top and a keyboard at the bottom.
    Kiln::VirtualScreen* screen = game->GetVirtualScreen();
    screen->fixedInsets = Kiln::VirtualScreen::Insets{};
    screen->fixedInsets.marginTop = 30;
    screen->fixedInsets.inputBottom = 100;
    screen->fixedInsetsEnabled = true;
    screen->insets = screen->fixedInsets;

    data = std::make_unique<TEV::ConsoleData>();
    for (const char* tab : {"Console", "Components", "Profiles", "ScreenInsets"})
        TEV::Console::_tabs[tab] = true;
    data->GetComponentsList().SetSelectedComponent(board.Get());
    game->debugConsoleVisible = true;
    game->drawDebug = true;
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
    channels(575, 450, r, g, b);
    EXPECT_NEAR(r, 40, 4);
    EXPECT_NEAR(b, 90, 4);
    // Under the translucent bands of the insets test: red at the top, blue at the bottom.
    channels(575, 15, r, g, b);
    EXPECT_GT(r, 90) << "the safe-area band";
    channels(575, 650, r, g, b);
    EXPECT_GT(b, 120) << "the keyboard band";
    EXPECT_GT(count(15, 40, 565, 240, false), 600) << "the main window's lines";
    EXPECT_GT(count(15, 275, 565, 450, false), 300) << "the console's lines";
    EXPECT_GT(count(15, 275, 565, 450, true), 20) << "the error line in red";
    EXPECT_GT(count(585, 70, 985, 330, false), 300) << "the inspector's tree";
    EXPECT_GT(count(15, 490, 565, 685, false), 100) << "the profiles";
    // The toast that says debug mode is on covers none of the console's windows (the main one
    // shows the login server's address at its top).
    const ImGuiWindow* toast = nullptr;
    for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
        if (window->Active && (window->Flags & ImGuiWindowFlags_Popup) && !(window->Flags & ImGuiWindowFlags_Tooltip))
            toast = window;
    ASSERT_NE(toast, nullptr) << "the debug mode toast";
    for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
        if (window != toast && window->Active && !window->Hidden && !(window->Flags & ImGuiWindowFlags_ChildWindow)) {
            EXPECT_FALSE(toast->Rect().Overlaps(window->Rect())) << "the toast over " << window->Name;
        }
}

// On a window smaller than the console's windows would like, each of them opens inside it
// (shrunk and moved in), so its title bar and close box can be reached.
TEST_F(DevConsoleGlTest, EveryConsoleWindowStaysInsideASmallWindow)
{
    game = new TEV::test::TestGame(kShotWidth, kShotHeight);
    game->SetRenderer(renderer.Get());
    scene = new TEV::Scene;
    game->AddScene(scene);
    TEV::test::RunFrame(scene->GetRoot());
    game->SetProfiles(new TEV::Profiles);
    data = std::make_unique<TEV::ConsoleData>();
    for (const char* tab : {"Console", "Components", "Profiles", "ScreenInsets"})
        TEV::Console::_tabs[tab] = true;
    game->debugConsoleVisible = true;
    const ImVec2 small(420, 300);
    for (int i = 0; i < 4; ++i)
        frame(false, small);
    int shown = 0;
    for (ImGuiWindow* window : GImGui->Windows) {
        if (!window->WasActive || window->Hidden ||
            (window->Flags & (ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_Popup | ImGuiWindowFlags_Tooltip)))
            continue;
        ++shown;
        SCOPED_TRACE(window->Name);
        EXPECT_GE(window->Pos.x, 0.0f);
        EXPECT_GE(window->Pos.y, 0.0f);
        EXPECT_LE(window->Pos.x + window->Size.x, small.x);
        EXPECT_LE(window->Pos.y + window->Size.y, small.y);
    }
    EXPECT_GE(shown, 5) << "the main window and its four tabs";
}

}  // namespace
