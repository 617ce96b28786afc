/*
 * Connects the Dear ImGui library to the s3e platform: pointer, keyboard, clipboard, timer and
 * surface go in, while the font texture and the finished draw lists go out through replaceable
 * engine hooks. Input callbacks only record state between frames; ImGui_TEV_NewFrame turns it into
 * the library's input, and ImGui_TEV_Render ends the frame and hands over its draw data.
 * ImGui_TEV_SkipFrame stands in for a frame that is not built and withdraws the UI's claims on
 * input. The state is kept in file-wide variables without locking, and most entry points do
 * nothing when no context exists.
 */
#include "imgui_impl_tev.h"

#include "s3eCallbacks.h"
#include "s3eClipboard.h"
#include "s3eKeyboard.h"
#include "s3ePointer.h"
#include "s3eSurface.h"
#include "s3eTimer.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <initializer_list>

namespace {

// Each hook may be null and is tested before its call. The hooks survive ImGui_TEV_Shutdown, so a
// restart uses the same ones.
ImGuiTevEngineHooks g_hooks;
void* g_FontTexture = nullptr;
CIwFVec3* pVertStream = nullptr;
CIwFVec2* pUVStream = nullptr;
CIwColour* pColStream = nullptr;
// Presses seen since the latest frame. They are latched so that a click pressed and released
// between two frames still shows as down for one frame.
bool g_MousePressed[3] = {false, false, false};
float g_MouseWheel = 0.0f;
// Time of the latest built frame in seconds; 0.0 means there is none to measure from.
double g_Time = 0.0;
bool g_inputRegistered = false;
// The latest frame was skipped: nothing of the UI is on screen.
bool g_skipped = false;
// Found at the first of a run of skipped frames: nothing was open then, neither a window of
// the latest frame built nor a popup. Nothing changes before the next frame is built, so the
// skips that follow need not read the context again.
bool g_skippedShowingNothing = false;
ImGuiTextSession session;

// The UI key index of each platform key it needs for editing and shortcuts.
struct KeyMapEntry {
    ImGuiKey key;
    int code;
};
// The key callback stores keys in KeysDown under their platform codes, and this table tells the
// library where to look: a test for ImGuiKey_Tab reads KeysDown[2].
const KeyMapEntry kKeyMap[] = {
    {ImGuiKey_Tab, 2},        {ImGuiKey_LeftArrow, 9}, {ImGuiKey_RightArrow, 11}, {ImGuiKey_UpArrow, 10},
    {ImGuiKey_DownArrow, 12}, {ImGuiKey_PageUp, 120},  {ImGuiKey_PageDown, 121},  {ImGuiKey_Home, 119},
    {ImGuiKey_End, 87},       {ImGuiKey_Delete, 123},  {ImGuiKey_Backspace, 3},   {ImGuiKey_Enter, 4},
    {ImGuiKey_Escape, 1},     {ImGuiKey_A, 23},        {ImGuiKey_C, 25},          {ImGuiKey_V, 44},
    {ImGuiKey_X, 46},         {ImGuiKey_Y, 47},        {ImGuiKey_Z, 48},
};

// The codes index KeysDown without a range check, so callers must pass only codes inside that
// array.
bool anyKeyDown(const ImGuiIO& io, std::initializer_list<int> codes)
{
    for (int c : codes)
        if (io.KeysDown[c])
            return true;
    return false;
}

// Clears the atlas's texture id along with the handle, so that later draw commands do not carry a
// released texture. Needs the context still alive to do so.
void releaseFontTexture()
{
    if (g_FontTexture && g_hooks.releaseFontTexture)
        g_hooks.releaseFontTexture(g_FontTexture);
    g_FontTexture = nullptr;
    if (ImGui::GetCurrentContext())
        ImGui::GetIO().Fonts->SetTexID(nullptr);
}

void closeTextSession()
{
    if (session.open)
        s3eTextInputEnd(&session);
    session.open = false;
}

}  // namespace

void ImGuiTextSession::onRawInput(const char* text, int32)
{
    if (ImGui::GetCurrentContext() && text)
        ImGui::GetIO().AddInputCharactersUTF8(text);
}

// Call before ImGui_TEV_Init, which already creates the font texture through these hooks.
void ImGui_TEV_SetEngineHooks(const ImGuiTevEngineHooks& hooks)
{
    g_hooks = hooks;
}

bool ImGui_TEV_HasContext()
{
    return ImGui::GetCurrentContext() != nullptr;
}

bool ImGui_TEV_WantCaptureKeyboard()
{
    return ImGui::GetCurrentContext() && ImGui::GetIO().WantCaptureKeyboard;
}

bool ImGui_TEV_Init(bool registerInput)
{
    // A second start replaces the first cleanly.
    if (ImGui::GetCurrentContext())
        ImGui_TEV_Shutdown();
    pVertStream = new CIwFVec3[kImGuiTevMaxVertices];
    pUVStream = new CIwFVec2[kImGuiTevMaxVertices];
    pColStream = new CIwColour[kImGuiTevMaxVertices];
    std::memset(static_cast<void*>(pVertStream), 0, sizeof(CIwFVec3) * kImGuiTevMaxVertices);
    std::memset(static_cast<void*>(pUVStream), 0, sizeof(CIwFVec2) * kImGuiTevMaxVertices);
    // Every colour byte starts at 0xFF, unlike the zeroed positions and texture coordinates.
    std::memset(static_cast<void*>(pColStream), 0xFF, sizeof(CIwColour) * kImGuiTevMaxVertices);
    g_MousePressed[0] = g_MousePressed[1] = g_MousePressed[2] = false;
    g_MouseWheel = 0.0f;
    g_Time = 0.0;
    g_skipped = false;
    g_skippedShowingNothing = false;

    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Window positions are not saved: the working folder is no place for the UI's files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendPlatformName = "imgui_impl_tev";
    io.BackendRendererName = "imgui_impl_tev";
    ImGui_TEV_CreateDeviceObjects();
    for (const KeyMapEntry& e : kKeyMap)
        io.KeyMap[e.key] = e.code;
    io.GetClipboardTextFn = ImGui_TEV_GetClipboardText;
    io.SetClipboardTextFn = ImGui_TEV_SetClipboardText;
    io.ClipboardUserData = nullptr;

    if (registerInput) {
        s3ePointerRegister(S3E_POINTER_BUTTON_EVENT, ImGui_TEV_PointerButtonEventCallback, nullptr);
        s3eKeyboardRegister(S3E_KEYBOARD_KEY_EVENT, ImGui_TEV_KeyCallback, nullptr);
        g_inputRegistered = true;
    }
    return true;
}

bool ImGui_TEV_CreateDeviceObjects()
{
    if (!ImGui::GetCurrentContext())
        return false;
    releaseFontTexture();
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Builds the atlas if that has not happened yet; the pixels remain the atlas's property and
    // are not freed here.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    if (pixels && g_hooks.createFontTexture)
        g_FontTexture = g_hooks.createFontTexture(pixels, width, height);
    io.Fonts->SetTexID(g_FontTexture);
    return true;
}

// The atlas itself stays built, so the check in ImGui_TEV_NewFrame does not bring the texture
// back; ImGui_TEV_CreateDeviceObjects does.
void ImGui_TEV_InvalidateDeviceObjects()
{
    releaseFontTexture();
}

// The texture goes first because its release still touches the context, which is destroyed last. A
// repeated call finds null pointers and cleared flags and does nothing.
void ImGui_TEV_Shutdown()
{
    releaseFontTexture();
    closeTextSession();
    if (g_inputRegistered) {
        s3ePointerUnRegister(S3E_POINTER_BUTTON_EVENT, ImGui_TEV_PointerButtonEventCallback);
        s3eKeyboardUnRegister(S3E_KEYBOARD_KEY_EVENT, ImGui_TEV_KeyCallback);
        g_inputRegistered = false;
    }
    delete[] pVertStream;
    delete[] pUVStream;
    delete[] pColStream;
    pVertStream = nullptr;
    pUVStream = nullptr;
    pColStream = nullptr;
    if (ImGui::GetCurrentContext())
        ImGui::DestroyContext();
}

void ImGui_TEV_NewFrame()
{
    if (!ImGui::GetCurrentContext())
        return;
    ImGuiIO& io = ImGui::GetIO();
    // A frame that was built but not drawn (debug UI hidden) is closed first.
    if (GImGui->WithinFrameScope)
        ImGui::EndFrame();
    if (!io.Fonts->IsBuilt())
        ImGui_TEV_CreateDeviceObjects();

    // The UI is laid out in units of 1/160 inch: at 320 dpi the scale is 2, and a 1920 by 1080
    // surface becomes 960 by 540 units. The test below also turns a NaN into 1.
    float scale = (g_hooks.screenDpi ? g_hooks.screenDpi() : 160.0f) / 160.0f;
    if (!(scale > 0.0f))
        scale = 1.0f;
    io.DisplaySize = ImVec2(float(s3eSurfaceGetWidth()) / scale, float(s3eSurfaceGetHeight()) / scale);
    io.DisplayFramebufferScale = ImVec2(scale, scale);

    const double now = double(float(s3eTimerGetMs())) / 1000.0;
    float delta = g_Time > 0.0 ? float(now - g_Time) : 1.0f / 60.0f;
    // Two frames within one millisecond: the library needs time to move forward.
    if (!(delta > 0.0f))
        delta = 1.0f / 1000.0f;
    io.DeltaTime = delta;
    g_Time = now;

    ImVec2 mouse(float(s3ePointerGetX()) / scale, float(s3ePointerGetY()) / scale);
    io.MousePos = ImGui::IsMousePosValid(&mouse) ? mouse : ImVec2(-1.0f, -1.0f);
    for (int i = 0; i < 3; ++i) {
        // The latch supplies short clicks, the polled state supplies held buttons and releases.
        io.MouseDown[i] = g_MousePressed[i] || s3ePointerGetState(s3ePointerButton(i)) != 0;
        g_MousePressed[i] = false;
    }
    io.MouseWheel = g_MouseWheel;
    g_MouseWheel = 0.0f;

    ImGui::NewFrame();
    g_skipped = false;

    // NewFrame has just refreshed WantTextInput, so the text session is begun or ended only when
    // that wish changes.
    if (io.WantTextInput != session.open) {
        session.open = io.WantTextInput;
        if (session.open) {
            s3eTextInputSessionProperties properties{};
            properties.rawInput = S3E_TRUE;
            s3eTextInputBegin(&session, "", 0, 0, properties);
        } else {
            s3eTextInputEnd(&session);
        }
    }
}

void ImGui_TEV_SkipFrame()
{
    if (!ImGui::GetCurrentContext())
        return;
    if (GImGui->WithinFrameScope)
        ImGui::EndFrame();
    closeTextSession();
    ImGuiIO& io = ImGui::GetIO();
    // Only a built frame refreshes these flags; left alone, the last one's values would keep
    // claiming input during the pause.
    io.WantCaptureMouse = false;
    io.WantCaptureKeyboard = false;
    io.WantTextInput = false;
    g_MousePressed[0] = g_MousePressed[1] = g_MousePressed[2] = false;
    g_MouseWheel = 0.0f;
    // The next frame starts afresh rather than with the whole pause as its step.
    g_Time = 0.0;
    // Must run before g_skipped is set, since ImGui_TEV_ShowsAnything no longer looks at the
    // windows after that.
    if (!g_skipped)
        g_skippedShowingNothing = !ImGui_TEV_ShowsAnything();
    g_skipped = true;
}

bool ImGui_TEV_ShowsAnything()
{
    const ImGuiContext* g = ImGui::GetCurrentContext();
    if (!g || (g_skipped && g_skippedShowingNothing))
        return false;
    // Before the first frame there is nothing to judge by, so the answer is true. An open popup
    // counts even while frames are skipped.
    if (g->FrameCount == 0 || g->OpenPopupStack.Size > 0)
        return true;
    if (g_skipped)
        return false;
    // Every window begun in the latest frame, collapsed ones too, has it as LastFrameActive.
    for (const ImGuiWindow* window : g->Windows)
        if (!window->IsFallbackWindow && window->LastFrameActive == g->FrameCount)
            return true;
    return false;
}

bool ImGui_TEV_InFrame()
{
    return ImGui::GetCurrentContext() && GImGui->WithinFrameScope;
}

void ImGui_TEV_Render()
{
    if (!ImGui_TEV_InFrame())
        return;
    ImGui::Render();
    ImGui_TEV_RenderDrawLists(ImGui::GetDrawData());
}

void ImGui_TEV_RenderDrawLists(ImDrawData* drawData)
{
    if (drawData && ImGui::GetCurrentContext() && g_hooks.renderDrawLists)
        g_hooks.renderDrawLists(drawData);
}

// Answers for a point in surface pixels, which may be newer than the latest frame. Unless the
// mouse is already claimed, it moves the UI's mouse there and recomputes the hovered window; that
// position stays until the next frame.
bool ImGui_TEV_WantCaptureMouse(int32 x, int32 y)
{
    if (!ImGui::GetCurrentContext() || g_skipped)
        return false;
    ImGuiIO& io = ImGui::GetIO();
    if (io.WantCaptureMouse)
        return true;
    const ImVec2 scale = io.DisplayFramebufferScale;
    io.MousePos = ImVec2(float(x) / (scale.x > 0 ? scale.x : 1.0f), float(y) / (scale.y > 0 ? scale.y : 1.0f));
    ImGui::UpdateHoveredWindowAndCaptureFlags();
    return io.WantCaptureMouse;
}

// Records presses only; releases are noticed by polling in ImGui_TEV_NewFrame. Wheel notches add
// up until then: two up and one down give +1.
int32 ImGui_TEV_PointerButtonEventCallback(void* systemData, void*)
{
    const s3ePointerEvent* e = static_cast<const s3ePointerEvent*>(systemData);
    if (!e || e->m_Pressed != 1)
        return 0;
    if (e->m_Button >= 0 && e->m_Button < 3)
        g_MousePressed[e->m_Button] = true;
    // One wheel notch is one step of the UI's scrolling, up or down.
    else if (e->m_Button == S3E_POINTER_BUTTON_MOUSEWHEELUP)
        g_MouseWheel += 1.0f;
    else if (e->m_Button == S3E_POINTER_BUTTON_MOUSEWHEELDOWN)
        g_MouseWheel -= 1.0f;
    return 0;
}

int32 ImGui_TEV_KeyCallback(void* systemData, void*)
{
    const s3eKeyboardEvent* e = static_cast<const s3eKeyboardEvent*>(systemData);
    if (!e || !ImGui::GetCurrentContext())
        return 0;
    ImGuiIO& io = ImGui::GetIO();
    const int count = int(sizeof io.KeysDown / sizeof io.KeysDown[0]);
    if (e->m_Key >= 0 && e->m_Key < count) {
        if (e->m_Pressed == 1)
            io.KeysDown[e->m_Key] = true;
        else if (e->m_Pressed == 0)
            io.KeysDown[e->m_Key] = false;
    }
    // Modifiers are recomputed from the held keys, so releasing one of two Ctrl keys leaves
    // KeyCtrl set while the other is down.
    io.KeyCtrl = anyKeyDown(io, {6, 100});
    io.KeyShift = anyKeyDown(io, {5, 102});
    io.KeyAlt = anyKeyDown(io, {99, 101});
    io.KeySuper = anyKeyDown(io, {211, 212, 219, 220});
    return 0;
}

const char* ImGui_TEV_GetClipboardText(void*)
{
    return s3eClipboardGetText();
}

void ImGui_TEV_SetClipboardText(void*, const char* text)
{
    s3eClipboardSetText(text);
}

// Each of the three staging arrays holds kImGuiTevMaxVertices elements, belongs to this module and
// is null outside the span from ImGui_TEV_Init to ImGui_TEV_Shutdown.
CIwFVec3* ImGui_TEV_StagingPositions()
{
    return pVertStream;
}

CIwFVec2* ImGui_TEV_StagingUVs()
{
    return pUVStream;
}

CIwColour* ImGui_TEV_StagingColours()
{
    return pColStream;
}
