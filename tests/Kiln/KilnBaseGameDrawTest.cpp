// The game object's frame draw on the recording back end: the camera's projection and view
// are in the render state before the frame begins, the debug UI is built before the scenes
// draw and rendered after them, in a view of its own.
#include "KilnRecordingBackEnd.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnBaseScene.h"
#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnImGuiBackend.h"
#include "Kiln/KilnRender2d.h"
#include "Kiln/KilnVirtualScreen.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_test.h"
#include "s3eSurface.h"

#include <glm/gtc/type_ptr.hpp>
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_drawLog;

class QuadScene : public Kiln::BaseScene {
public:
    void draw(DrawParams p) override
    {
        g_drawLog.push_back("scene");
        const float* m = p.renderer->currentState.Key().projView;
        projViewAtDraw.assign(m, m + 16);
        const CIwFVec3 corners[4] = {{10, 10, 0}, {50, 10, 0}, {50, 40, 0}, {10, 40, 0}};
        p.renderer->DrawQuad(corners, nullptr, nullptr, false);
    }
    std::vector<float> projViewAtDraw;
};

// A scene whose backdrop is one colour, drawn over the whole screen or not.
class BackdropScene : public QuadScene {
public:
    bool BackdropColour(CIwColour& colour) const override
    {
        colour = CIwColour{14, 21, 40, 255};
        return true;
    }
    bool IsFullscreenOpaque() const override { return opaque; }
    bool opaque = true;
};

class DrawTestGame : public Kiln::BaseGame {
public:
    DrawTestGame()
    {
        virtualScreen = new Kiln::VirtualScreen;
        virtualScreen->virtualScreenWidth = 320;
        virtualScreen->virtualScreenHeight = 240;
        virtualScreen->virtualWidth = 320;
        virtualScreen->virtualHeight = 240;
        camera = new Kiln::Camera2D;
    }
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
    void DrawImGui() override
    {
        g_drawLog.push_back("debug UI");
        // A window of no given size waits a frame to measure itself before it shows.
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(120, 60));
        ImGui::Begin("Console");
        ImGui::TextUnformatted("ready");
        ImGui::End();
    }
};

class BaseGameDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_drawLog.clear();
        ASSERT_TRUE(Kiln::test::StartRecordingBackEnd(320, 240));
        savedWidth = g_s3eSurfaceGlobals.width;
        savedHeight = g_s3eSurfaceGlobals.height;
        g_s3eSurfaceGlobals.width = 320;
        g_s3eSurfaceGlobals.height = 240;
        game = new DrawTestGame;
        Ptr<Kiln::Renderer> renderer = new Kiln::Renderer;
        renderer->Initialize();
        game->SetRenderer(renderer.Get());
        scene = new QuadScene;
        game->AddScene(scene.Get());
    }
    void TearDown() override
    {
        ImGui_TEV_Shutdown();
        scene = nullptr;
        game = nullptr;
        kgfx::shutdown();
        g_s3eSurfaceGlobals.width = savedWidth;
        g_s3eSurfaceGlobals.height = savedHeight;
    }

    Ptr<DrawTestGame> game;
    Ptr<QuadScene> scene;
    int32_t savedWidth = 0, savedHeight = 0;
};

TEST_F(BaseGameDrawTest, ScenesDrawWithTheCamerasProjectionAndView)
{
    Kiln::Camera2D* camera = game->GetCamera();
    camera->pos = camera->curPos = CIwFVec2(30, -20);
    camera->scale = camera->curScale = 2;
    camera->dirty = true;
    game->draw(false);
    kgfx::frame();

    const glm::mat4 expected = camera->projCur * camera->viewCur;
    const float* e = glm::value_ptr(expected);
    EXPECT_FALSE(camera->dirty) << "the draw recalculated the camera";
    ASSERT_EQ(scene->projViewAtDraw.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(scene->projViewAtDraw[i], e[i]) << i;
    // The matrix reaches the back end with the scene's draw in the frame's first view.
    const kgfx::test::RecordedFrame& frame = kgfx::test::frames().back();
    ASSERT_FALSE(frame.views.empty());
    ASSERT_EQ(frame.views[0].draws.size(), 1u);
    const kgfx::test::RecordedDraw& draw = frame.views[0].draws[0];
    ASSERT_TRUE(draw.hasTransform);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(draw.transform[i], e[i]) << i;
    // An identity matrix would put this quad elsewhere: the camera really moved it.
    EXPECT_NE(e[0], 1.0f);
}

TEST_F(BaseGameDrawTest, TheDebugUIIsBuiltBeforeTheScenesAndDrawnAfterThem)
{
    ImGui_TEV_Init(false);
    // Outside a UI frame the game neither builds nor renders the debug UI.
    game->draw(true);
    kgfx::frame();
    EXPECT_EQ(g_drawLog, (std::vector<std::string>{"scene"}));

    g_drawLog.clear();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(320, 240);
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    game->draw(true);
    kgfx::frame();
    EXPECT_EQ(g_drawLog, (std::vector<std::string>{"debug UI", "scene"}));
    const kgfx::test::RecordedFrame& frame = kgfx::test::frames().back();
    ASSERT_GE(frame.views.size(), 2u);
    EXPECT_EQ(frame.views.front().draws.size(), 1u) << "the scene";
    EXPECT_EQ(frame.views.back().name, "ImGUI Layer");
    EXPECT_FALSE(frame.views.back().draws.empty());

    // Without the flag a started UI frame is neither built nor drawn.
    g_drawLog.clear();
    ImGui::NewFrame();
    game->draw(false);
    kgfx::frame();
    ImGui::EndFrame();
    EXPECT_EQ(g_drawLog, (std::vector<std::string>{"scene"}));
    EXPECT_EQ(kgfx::test::frames().back().views.back().name, "Kiln::Renderer");
}

TEST_F(BaseGameDrawTest, TheFrameStartsInTheBackdropColourOfTheLowestSceneDrawn)
{
    const auto clearOfFrame = [&] {
        game->draw(false);
        kgfx::frame();
        const kgfx::test::RecordedFrame& frame = kgfx::test::frames().back();
        return frame.views.empty() ? 0u : frame.views[0].clearRgba;
    };
    EXPECT_EQ(clearOfFrame(), 0u) << "no backdrop: the frame starts clear";
    Ptr<BackdropScene> backdrop = new BackdropScene;
    game->AddScene(backdrop.Get());
    EXPECT_EQ(clearOfFrame(), 0x0e1528ffu) << "the opaque scene on top hides the one below";
    backdrop->opaque = false;
    EXPECT_EQ(clearOfFrame(), 0u) << "a scene drawn below it is the lowest: its colour would cover that";
    game->RemoveScene(scene.Get(), false);
    EXPECT_EQ(clearOfFrame(), 0x0e1528ffu);
    game->RemoveScene(backdrop.Get(), false);
}

}  // namespace
