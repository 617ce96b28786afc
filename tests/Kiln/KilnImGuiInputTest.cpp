// The developer UI's input side: synthesised window-system events go through the frame pump
// and the platform's pointer, keyboard, text-input and clipboard modules into the UI.
#include "FakeClock.h"
#include "PlatformFixture.h"

#include "Kiln/KilnImGuiBackend.h"

#include "s3eClipboard.h"
#include "s3eDevice.h"
#include "s3eKeyboard.h"
#include "s3ePointer.h"
#include "s3eSurface.h"
#include "s3eTextInput.h"
#include "s3eWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstring>
#include <string>

namespace {

float g_testDpi = 160.0f;

class ImGuiInputTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUpWindow(320, 240);
        if (HasFatalFailure())
            return;
        // Only the DPI of the engine's side matters here: nothing is drawn.
        g_testDpi = 160.0f;
        ImGuiTevEngineHooks hooks;
        hooks.screenDpi = [] { return g_testDpi; };
        ImGui_TEV_SetEngineHooks(hooks);
        ASSERT_TRUE(ImGui_TEV_Init(true));
    }
    void TearDown() override
    {
        ImGui_TEV_Shutdown();
        ImGui_TEV_SetEngineHooks(ImGuiTevEngineHooks{});
        PlatformFixture::TearDown();
    }

    // The frame loop's order: events in, keyboard and pointer updates, then the UI frame.
    static void frame()
    {
        FakeClock::advanceMs(20);
        s3eDeviceYield(0);
        s3eKeyboardUpdate();
        s3ePointerUpdate();
        ImGui_TEV_NewFrame();
    }
    static void endFrame() { ImGui::EndFrame(); }
    // The rest of a frame: a window whose one text field has the keyboard, then its end.
    static void consoleWithAField(char* buffer, size_t size)
    {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::Begin("Console");
        if (!ImGui::IsAnyItemActive())
            ImGui::SetKeyboardFocusHere();
        ImGui::InputText("##line", buffer, size);
        ImGui::End();
        ImGui::EndFrame();
    }

    static void mouseButton(Uint8 button, bool down, int x, int y)
    {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    static void wheel(int y)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        SDL_PushEvent(&e);
    }
    static void key(SDL_Scancode scan, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = scan;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    static void text(const char* utf8)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        SDL_PushEvent(&e);
    }
};

TEST_F(ImGuiInputTest, DisplayTimeAndScaleFollowThePlatform)
{
    frame();
    ImGuiIO& io = ImGui::GetIO();
    EXPECT_FLOAT_EQ(io.DeltaTime, 1.0f / 60.0f) << "the first frame";
    EXPECT_FLOAT_EQ(io.DisplaySize.x, float(s3eSurfaceGetWidth()));
    EXPECT_FLOAT_EQ(io.DisplayFramebufferScale.x, 1.0f);
    endFrame();

    g_testDpi = 320.0f;
    frame();
    EXPECT_NEAR(io.DeltaTime, 0.020f, 0.002f);
    EXPECT_FLOAT_EQ(io.DisplaySize.x, float(s3eSurfaceGetWidth()) / 2.0f);
    EXPECT_FLOAT_EQ(io.DisplaySize.y, float(s3eSurfaceGetHeight()) / 2.0f);
    EXPECT_FLOAT_EQ(io.DisplayFramebufferScale.x, 2.0f);
    EXPECT_FLOAT_EQ(io.DisplayFramebufferScale.y, 2.0f);
    endFrame();
}

TEST_F(ImGuiInputTest, ButtonsWheelAndPointerPosition)
{
    ImGuiIO& io = ImGui::GetIO();
    const float ratio = s3eSurfaceToWindowRatio();
    // A click within one frame still shows the button down in that frame.
    mouseButton(SDL_BUTTON_LEFT, true, 40, 30);
    mouseButton(SDL_BUTTON_LEFT, false, 40, 30);
    mouseButton(SDL_BUTTON_RIGHT, true, 40, 30);
    frame();
    EXPECT_TRUE(io.MouseDown[0]);
    EXPECT_TRUE(io.MouseDown[1]);
    EXPECT_FALSE(io.MouseDown[2]);
    EXPECT_NEAR(io.MousePos.x, 40 * ratio, 1.0f);
    EXPECT_NEAR(io.MousePos.y, 30 * ratio, 1.0f);
    endFrame();
    frame();
    frame();
    EXPECT_FALSE(io.MouseDown[0]) << "released two frames ago";
    EXPECT_TRUE(io.MouseDown[1]) << "still held";
    endFrame();

    // Wheel notches between two frames add up and are handed over once.
    wheel(1);
    wheel(1);
    wheel(1);
    wheel(-1);
    frame();
    EXPECT_FLOAT_EQ(io.MouseWheel, 2.0f);
    endFrame();
    frame();
    EXPECT_FLOAT_EQ(io.MouseWheel, 0.0f);
    endFrame();
}

TEST_F(ImGuiInputTest, KeysAndModifiersReachTheKeyMap)
{
    ImGuiIO& io = ImGui::GetIO();
    EXPECT_EQ(io.KeyMap[ImGuiKey_Tab], 2);
    EXPECT_EQ(io.KeyMap[ImGuiKey_Delete], 123);
    EXPECT_EQ(io.KeyMap[ImGuiKey_C], 25);
    EXPECT_EQ(io.KeyMap[ImGuiKey_Space], -1) << "left unmapped";

    key(SDL_SCANCODE_LCTRL, true);
    key(SDL_SCANCODE_C, true);
    key(SDL_SCANCODE_LEFT, true);
    frame();
    EXPECT_TRUE(io.KeysDown[25]);
    EXPECT_TRUE(io.KeysDown[9]);
    EXPECT_TRUE(io.KeyCtrl);
    EXPECT_FALSE(io.KeyShift);
    EXPECT_TRUE(ImGui::IsKeyDown(ImGui::GetKeyIndex(ImGuiKey_LeftArrow)));
    endFrame();

    key(SDL_SCANCODE_LCTRL, false);
    key(SDL_SCANCODE_RSHIFT, true);
    key(SDL_SCANCODE_C, false);
    frame();
    EXPECT_FALSE(io.KeysDown[25]);
    EXPECT_FALSE(io.KeyCtrl);
    EXPECT_TRUE(io.KeyShift);
    endFrame();

    // Key codes outside the UI's array are ignored, not written past it.
    s3eKeyboardEvent odd{100000, 1};
    EXPECT_EQ(ImGui_TEV_KeyCallback(&odd, nullptr), 0);
    s3eKeyboardEvent negative{-3, 1};
    EXPECT_EQ(ImGui_TEV_KeyCallback(&negative, nullptr), 0);
}

TEST_F(ImGuiInputTest, TypedTextReachesAnActiveTextFieldThroughARawSession)
{
    char buffer[64] = "";
    auto build = [&] { consoleWithAField(buffer, sizeof buffer); };
    frame();
    build();
    EXPECT_FALSE(s3eTextInputIsActive());
    frame();
    build();
    frame();
    EXPECT_TRUE(s3eTextInputIsActive()) << "the field wants text";
    build();
    text("h\xC3\xA9");
    frame();
    build();
    frame();
    build();
    EXPECT_STREQ(buffer, "h\xC3\xA9");

    // The field loses focus: the session ends with the UI's want.
    for (int i = 0; i < 3; ++i) {
        frame();
        ImGui::EndFrame();
    }
    EXPECT_FALSE(s3eTextInputIsActive());
}

TEST_F(ImGuiInputTest, FramesAreSkippedOnlyWhileTheUIShowsNothingAndASkipLetsGoOfTheInput)
{
    EXPECT_TRUE(ImGui_TEV_ShowsAnything()) << "the first frame has yet to find out";
    char buffer[16] = "";
    auto field = [&] { consoleWithAField(buffer, sizeof buffer); };
    for (int i = 0; i < 3; ++i) {
        frame();
        field();
    }
    EXPECT_TRUE(ImGui_TEV_ShowsAnything()) << "the latest frame showed the console";
    frame();
    ASSERT_TRUE(s3eTextInputIsActive());
    ASSERT_TRUE(ImGui_TEV_WantCaptureKeyboard());
    endFrame();
    // The console is gone: this frame showed only the library's own fallback window.
    EXPECT_FALSE(ImGui_TEV_ShowsAnything());

    // A click while frames are skipped.
    mouseButton(SDL_BUTTON_LEFT, true, 5, 5);
    mouseButton(SDL_BUTTON_LEFT, false, 5, 5);
    FakeClock::advanceMs(20);
    s3eDeviceYield(0);
    s3ePointerUpdate();
    ImGui_TEV_SkipFrame();
    EXPECT_FALSE(ImGui_TEV_InFrame());
    EXPECT_FALSE(s3eTextInputIsActive()) << "no field takes text while no frame is built";
    EXPECT_FALSE(ImGui_TEV_WantCaptureKeyboard());
    EXPECT_FALSE(ImGui_TEV_WantCaptureMouse(5, 5));
    EXPECT_FALSE(ImGui_TEV_ShowsAnything());

    // The next frame is built as any other; a popup left open keeps the frames coming.
    frame();
    EXPECT_TRUE(ImGui_TEV_InFrame());
    EXPECT_FALSE(ImGui::GetIO().MouseDown[0]) << "a click while skipping is not kept for it";
    ImGui::OpenPopup("##notice");
    if (ImGui::BeginPopup("##notice"))
        ImGui::EndPopup();
    endFrame();
    EXPECT_TRUE(ImGui_TEV_ShowsAnything());
    // Frames skipped anyway while it is open do not hide it.
    for (int i = 0; i < 2; ++i) {
        ImGui_TEV_SkipFrame();
        EXPECT_TRUE(ImGui_TEV_ShowsAnything()) << i;
    }

    // Closed, and a frame built without it: the skips after that show nothing, and the frame
    // after them finds out afresh.
    frame();
    if (ImGui::BeginPopup("##notice")) {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    endFrame();
    frame();
    endFrame();
    EXPECT_FALSE(ImGui_TEV_ShowsAnything());
    for (int i = 0; i < 2; ++i) {
        ImGui_TEV_SkipFrame();
        EXPECT_FALSE(ImGui_TEV_ShowsAnything()) << i;
    }
    frame();
    field();
    endFrame();
    EXPECT_TRUE(ImGui_TEV_ShowsAnything()) << "the console again";
}

TEST_F(ImGuiInputTest, ClipboardGoesThroughThePlatform)
{
    frame();
    ImGui::SetClipboardText("from the console");
    EXPECT_STREQ(s3eClipboardGetText(), "from the console");
    ASSERT_EQ(s3eClipboardSetText("from elsewhere"), S3E_RESULT_SUCCESS);
    EXPECT_STREQ(ImGui::GetClipboardText(), "from elsewhere");
    endFrame();
}

TEST_F(ImGuiInputTest, CaptureTestAsksTheUIAboutThePoint)
{
    for (int i = 0; i < 2; ++i) {
        frame();
        ImGui::SetNextWindowPos(ImVec2(10, 10));
        ImGui::SetNextWindowSize(ImVec2(100, 80));
        ImGui::Begin("Inspector");
        ImGui::TextUnformatted("hello");
        ImGui::End();
        ImGui::EndFrame();
    }
    EXPECT_FALSE(ImGui_TEV_WantCaptureMouse(300, 200));
    EXPECT_TRUE(ImGui_TEV_WantCaptureMouse(50, 50));
    // Once the UI wants the pointer it keeps it for the rest of the frame.
    EXPECT_TRUE(ImGui_TEV_WantCaptureMouse(300, 200));
    ImGui_TEV_Shutdown();
    EXPECT_FALSE(ImGui_TEV_WantCaptureMouse(50, 50)) << "no context";
    EXPECT_FALSE(ImGui_TEV_HasContext());
    ImGui_TEV_NewFrame();  // without a context: nothing happens
    ImGui_TEV_Render();
    EXPECT_FALSE(ImGui_TEV_CreateDeviceObjects());
}

}  // namespace
