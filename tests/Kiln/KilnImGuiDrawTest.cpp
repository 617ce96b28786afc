// The developer UI's drawing side: the font texture and the draw lists go through the
// engine renderer, on the recording back end and, for one picture, on GL.
#include "KilnGlFixture.h"
#include "KilnRecordingBackEnd.h"

#include "Kiln/KilnImGuiBackend.h"
#include "Kiln/KilnRender2d.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_png.h"
#include "kgfx/kgfx_test.h"
#include "s3eSurface.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using kgfx::test::RecordedDraw;
using kgfx::test::RecordedView;

// A UI frame of the given display size without the platform's input.
void startUiFrame(float width, float height)
{
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(width, height);
    io.DisplayFramebufferScale = ImVec2(1, 1);
    // ImGui needs a time step above zero.
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
}

// Position and size are fixed because the GL test reads pixels at fixed places: the window covers
// x 8 to 208 and y 8 to 104.
void buildWindow()
{
    ImGui::SetNextWindowPos(ImVec2(8, 8));
    ImGui::SetNextWindowSize(ImVec2(200, 96));
    ImGui::Begin("Ship inspector");
    ImGui::TextUnformatted("Hull 12 / 12");
    ImGui::Button("Launch");
    ImGui::End();
}

// Gives the first view of that name, or null. The pointer leads into the frame passed in and is
// good only as long as that frame.
const RecordedView* findView(const kgfx::test::RecordedFrame& frame, const std::string& name)
{
    for (const RecordedView& v : frame.views)
        if (v.name == name)
            return &v;
    return nullptr;
}

class ImGuiDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the back end first, then the surface size, then the renderer, and the
        // UI last, because its font atlas becomes a texture of that renderer.
        ASSERT_TRUE(Kiln::test::StartRecordingBackEnd(320, 240));
        savedWidth = g_s3eSurfaceGlobals.width;
        savedHeight = g_s3eSurfaceGlobals.height;
        g_s3eSurfaceGlobals.width = 320;
        g_s3eSurfaceGlobals.height = 240;
        renderer = new Kiln::Renderer;
        renderer->Initialize();
        ImGui_TEV_SetRenderer(renderer.Get());
        ASSERT_TRUE(ImGui_TEV_Init(false));
    }
    void TearDown() override
    {
        // Undone in reverse: the UI lets go of its font texture while the renderer and kgfx are
        // still up, and the renderer goes before kgfx does.
        ImGui_TEV_Shutdown();
        ImGui_TEV_SetRenderer(nullptr);
        renderer = nullptr;
        kgfx::shutdown();
        g_s3eSurfaceGlobals.width = savedWidth;
        g_s3eSurfaceGlobals.height = savedHeight;
    }

    // The x of every vertex the recorded draws reach through their indices, in order.
    static std::vector<float> indexedXs(const RecordedView& view)
    {
        std::vector<float> xs;
        // Follows the indices instead of the vertex order, so the result shows which triangles
        // were really drawn.
        for (const RecordedDraw& d : view.draws)
            for (uint16_t i : d.indices)
                xs.push_back(d.attribute(i, kgfx::Attrib::Position, 0));
        return xs;
    }

    // A list of `count` vertices at x = 0, 1, 2, ... and the given commands.
    std::unique_ptr<ImDrawList> makeList(int count, const std::vector<ImDrawCmd>& commands,
                                         const std::vector<ImDrawIdx>& indices)
    {
        auto list = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
        for (int i = 0; i < count; ++i) {
            ImDrawVert v;
            // Each x equals the vertex's own number, so an x read back from a recorded draw names
            // the vertex it came from.
            v.pos = ImVec2(float(i), float(i % 7));
            v.uv = ImVec2(0, 0);
            v.col = IM_COL32(10, 20, 30, 255);
            list->VtxBuffer.push_back(v);
        }
        // The buffers are filled directly, so the indices and commands are just those the test
        // gives.
        for (ImDrawIdx i : indices)
            list->IdxBuffer.push_back(i);
        for (const ImDrawCmd& c : commands)
            list->CmdBuffer.push_back(c);
        return list;
    }
    // The clip rectangle is two corners, not a corner and a size. The element count is in indices,
    // so 3 is one triangle.
    static ImDrawCmd command(float x0, float y0, float x1, float y1, unsigned elements)
    {
        ImDrawCmd c;
        c.ClipRect = ImVec4(x0, y0, x1, y1);
        c.ElemCount = elements;
        c.TextureId = nullptr;
        return c;
    }
    // Draws the lists as the UI would, in a frame of their own; returns the UI's view.
    RecordedView drawLists(std::vector<ImDrawList*> lists)
    {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(320, 240);
        io.DisplayFramebufferScale = ImVec2(1, 1);
        ImDrawData data;
        data.Valid = true;
        // Only borrowed: the lists stay owned by the caller and must live until the drawing is
        // done.
        data.CmdLists = lists.data();
        data.CmdListsCount = int(lists.size());
        data.DisplaySize = io.DisplaySize;
        data.FramebufferScale = io.DisplayFramebufferScale;
        renderer->Begin(nullptr);
        ImGui_TEV_RenderDrawLists(&data);
        renderer->End();
        // Ends the frame, so that it is the last one in the recorded frames.
        kgfx::frame();
        const RecordedView* v = findView(kgfx::test::frames().back(), "ImGUI Layer");
        // Returned as a copy, apart from the recorder's storage. If the UI made no view, an empty
        // one stands in and its draws are empty.
        return v ? *v : RecordedView{};
    }

    // The UI gets this as a raw pointer, so TearDown clears it there before releasing the
    // renderer.
    Ptr<Kiln::Renderer> renderer;
    int32_t savedWidth = 0, savedHeight = 0;
};

TEST_F(ImGuiDrawTest, TheUIDrawsInAViewOfItsOwnAndLeavesTheRendererAsItWas)
{
    ASSERT_NE(ImGui::GetIO().Fonts->TexID, nullptr) << "the font atlas is an engine texture";
    // Taken with the font already loaded: drawing must leave the count as it is, and dropping the
    // device objects must lower it by one.
    const uint32_t texturesWithFont = kgfx::test::liveCounts().textures;

    renderer->Begin(nullptr);
    renderer->currentState.SetBlendMode(Kiln::Video::PremultipliedAlpha);
    renderer->currentState.SetColor(CIwColour{200, 100, 50, 255}, false);
    // Values unlike an identity matrix, so that a reset to defaults would not pass for a restored
    // state.
    const float projection[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
    renderer->currentState.SetProjViewTransform(projection);
    // A copy, since the UI changes the renderer's state while it draws.
    const Kiln::RenderState before = renderer->currentState;
    const uint16_t viewBefore = renderer->GetView();

    startUiFrame(320, 240);
    buildWindow();
    ImGui_TEV_Render();

    EXPECT_EQ(renderer->GetView(), viewBefore);
    EXPECT_EQ(renderer->GetRenderTarget(), nullptr);
    EXPECT_EQ(renderer->currentState.Key().blendMode, before.Key().blendMode);
    EXPECT_EQ(std::memcmp(renderer->currentState.Key().projView, before.Key().projView, sizeof before.Key().projView),
              0);
    EXPECT_EQ(renderer->currentState.Key().clipEnabled, before.Key().clipEnabled);
    EXPECT_EQ(renderer->currentState.colour.r, 200);
    // What is drawn next still goes to the frame's own view.
    const CIwFVec3 p[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    renderer->DrawQuad(p, nullptr, nullptr, false);
    renderer->End();
    kgfx::frame();

    const kgfx::test::RecordedFrame& frame = kgfx::test::frames().back();
    ASSERT_GE(frame.views.size(), 2u);
    EXPECT_EQ(frame.views.front().id, viewBefore);
    EXPECT_EQ(frame.views.front().draws.size(), 1u) << "the quad drawn after the UI";
    const RecordedView* ui = findView(frame, "ImGUI Layer");
    ASSERT_NE(ui, nullptr);
    EXPECT_GT(ui->id, frame.views.front().id) << "the UI runs after the scenes";
    // UI draws overlap and must keep the order they were submitted in. The view clears nothing, so
    // the scene stays visible beneath.
    EXPECT_EQ(ui->mode, kgfx::ViewMode::Sequential);
    EXPECT_EQ(ui->clearFlags, kgfx::Clear::None);
    EXPECT_EQ(ui->width, 320);
    EXPECT_EQ(ui->height, 240);
    ASSERT_FALSE(ui->draws.empty());
    bool textured = false;
    for (const RecordedDraw& d : ui->draws) {
        EXPECT_EQ(d.state & kgfx::State::BlendMask, Kiln::GetBgfxBlendMode(Kiln::Video::Alpha));
        // One vertex with a texture coordinate above zero is enough.
        for (uint32_t v = 0; v < d.numVertices; ++v)
            textured |= d.attribute(v, kgfx::Attrib::TexCoord0, 0) > 0.0f;
    }
    // The texture binding itself needs the bundle's shaders: the GL picture below shows it.
    EXPECT_TRUE(textured) << "glyphs carry their places in the font atlas";
    EXPECT_EQ(kgfx::test::liveCounts().textures, texturesWithFont);

    ImGui_TEV_InvalidateDeviceObjects();
    EXPECT_EQ(ImGui::GetIO().Fonts->TexID, nullptr);
    EXPECT_EQ(kgfx::test::liveCounts().textures, texturesWithFont - 1);
}

TEST_F(ImGuiDrawTest, AClippedAwayCommandIsSkippedButItsIndicesAreSteppedOver)
{
    // The middle command's clip rectangle starts at 1000, far outside the 320 by 240 display.
    auto list =
        makeList(4, {command(0, 0, 100, 100, 3), command(1000, 1000, 1100, 1100, 3), command(0, 0, 100, 100, 3)},
                 {0, 1, 2, 0, 2, 3, 1, 2, 3});
    const RecordedView ui = drawLists({list.get()});
    // The third command must use the last three indices. If the skipped command's indices were not
    // counted, it would draw 0, 2, 3 instead of 1, 2, 3.
    EXPECT_EQ(indexedXs(ui), (std::vector<float>{0, 1, 2, 1, 2, 3}));
}

TEST_F(ImGuiDrawTest, AnOversizedListEndsTheFramesDrawing)
{
    auto first = makeList(3, {command(0, 0, 320, 240, 3)}, {0, 1, 2});
    // One vertex over the limit, though its triangle uses only the first three: the size of the
    // list decides.
    auto huge = makeList(kImGuiTevMaxVertices + 1, {command(0, 0, 320, 240, 3)}, {0, 1, 2});
    // Indices in reverse, so this list could not be mistaken for the first one if it were drawn.
    auto after = makeList(3, {command(0, 0, 320, 240, 3)}, {2, 1, 0});
    const RecordedView ui = drawLists({first.get(), huge.get(), after.get()});
    EXPECT_EQ(indexedXs(ui), (std::vector<float>{0, 1, 2}));
}

TEST_F(ImGuiDrawTest, CallbacksRunAndTheResetMarkerIsNotCalled)
{
    // Static, because a lambda that becomes a plain function pointer cannot capture. It is set to
    // zero again for repeated runs.
    static int calls = 0;
    calls = 0;
    ImDrawCmd callback = command(0, 0, 320, 240, 0);
    callback.UserCallback = [](const ImDrawList*, const ImDrawCmd*) { ++calls; };
    ImDrawCmd reset = command(0, 0, 320, 240, 0);
    // This is a marker value and not a real function, so calling it would crash.
    reset.UserCallback = ImDrawCallback_ResetRenderState;
    auto list = makeList(3, {callback, reset, command(0, 0, 320, 240, 3)}, {0, 1, 2});
    const RecordedView ui = drawLists({list.get()});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(indexedXs(ui), (std::vector<float>{0, 1, 2}));
}

TEST_F(ImGuiDrawTest, NothingIsDrawnWithoutARendererOrADisplay)
{
    auto list = makeList(3, {command(0, 0, 320, 240, 3)}, {0, 1, 2});
    ImGui_TEV_SetRenderer(nullptr);
    EXPECT_TRUE(drawLists({list.get()}).draws.empty());
    ImGui_TEV_SetRenderer(renderer.Get());
    ImGuiIO& io = ImGui::GetIO();
    ImDrawList* lists[] = {list.get()};
    // Built by hand because drawLists would set the display size back to 320 by 240.
    ImDrawData data;
    data.Valid = true;
    data.CmdLists = lists;
    data.CmdListsCount = 1;
    // Less than one whole pixel wide, so there is nothing to draw on and not even a view is
    // expected.
    io.DisplaySize = ImVec2(0.5f, 240);
    renderer->Begin(nullptr);
    ImGui_TEV_RenderDrawLists(&data);
    renderer->End();
    kgfx::frame();
    EXPECT_EQ(findView(kgfx::test::frames().back(), "ImGUI Layer"), nullptr);
}

// ---- One picture on GL ----

class ImGuiGlTest : public GlFixture {
protected:
    void SetUp() override
    {
        bringUpGl(256, 128);
        // A skip or fatal failure returns only from the function it happens in, so SetUp has to
        // check before it uses the renderer.
        if (IsSkipped() || HasFatalFailure())
            return;
        ImGui_TEV_SetRenderer(renderer.Get());
        ImGui_TEV_Init(false);
        // The title bar check relies on this style's colours. It needs an ImGui context, so it
        // follows the Init.
        ImGui::StyleColorsClassic();
    }
    void TearDown() override
    {
        // TearDown runs after a skipped SetUp too, so this must also work when Init was never
        // called.
        ImGui_TEV_Shutdown();
        ImGui_TEV_SetRenderer(nullptr);
        GlFixture::TearDown();
    }
};

TEST_F(ImGuiGlTest, ASmallWindowIsDrawnAndWrittenAsAPicture)
{
    renderer->Begin(nullptr, CIwColour{30, 60, 40, 255});
    startUiFrame(256, 128);
    buildWindow();
    ImGui_TEV_Render();
    renderer->End();
    kgfx::frame();
    kgfx::test::Image shot;
    ASSERT_TRUE(kgfx::test::backBuffer(shot));

    auto channels = [&](int x, int y, int& r, int& g, int& b) {
        // Red is in the highest byte, then green, then blue: 0x1E3C28FF gives 30, 60 and 40, the
        // clear colour.
        const uint32_t p = shot.pixel(uint32_t(x), uint32_t(y));
        r = int(p >> 24 & 0xff);
        g = int(p >> 16 & 0xff);
        b = int(p >> 8 & 0xff);
    };
    int r, g, b;
    // Outside the window: the clear colour.
    channels(240, 120, r, g, b);
    EXPECT_NEAR(r, 30, 3);
    EXPECT_NEAR(g, 60, 3);
    // The title bar of the classic style is blue-violet.
    channels(150, 14, r, g, b);
    EXPECT_GT(b, r + 20) << "title bar";
    // The window's body is the clear colour darkened by the translucent black background.
    channels(150, 80, r, g, b);
    // The clear colour's green is 60, so a value below 40 shows that the background was blended
    // over it.
    EXPECT_LT(g, 40) << "window background";
    // The label's text is light on that background.
    int bright = 0;
    // A box around the label near the window's left edge. Each pixel whose channels add up to more
    // than 500 of 765 counts as one.
    for (int y = 28; y < 48; ++y)
        for (int x = 14; x < 110; ++x) {
            channels(x, y, r, g, b);
            bright += (r + g + b) > 500;
        }
    EXPECT_GT(bright, 20) << "the text";

    // The colour checks do not stop the test, so the picture is written even when one of them
    // fails.
    const std::string path = (outputFolder() / "imgui.png").string();
    ASSERT_TRUE(kgfx::test::writePng(path, shot)) << path;
    std::cout << "debug UI screenshot: " << path << std::endl;
    RecordProperty("screenshot", path);
}

}  // namespace
