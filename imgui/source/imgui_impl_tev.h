// The engine's back end for the developer UI. This side feeds the UI library with time,
// display size, pointer, wheel, keys, clipboard and text input from the platform layer; the
// font texture and the drawing of the draw lists belong to the engine renderer, which fills
// the hooks below (the engine stands above this module and is never included from here).
#ifndef IMGUI_IMPL_TEV_H
#define IMGUI_IMPL_TEV_H

#include "IwColour.h"
#include "IwGeomFVec2.h"
#include "IwGeomFVec3.h"
#include "s3eTextInput.h"
#include "s3eTypes.h"

struct ImDrawData;

// The engine's side of the back end. Every hook may be null.
struct ImGuiTevEngineHooks {
    // Makes a texture of the font atlas (RGBA, width * 4 bytes a row, not kept after the
    // call); returns what the draw commands will carry as texture id, or null.
    void* (*createFontTexture)(const unsigned char* pixels, int width, int height) = nullptr;
    void (*releaseFontTexture)(void* texture) = nullptr;
    // Draws the lists, with the staging arrays below.
    void (*renderDrawLists)(ImDrawData* drawData) = nullptr;
    // Screen DPI of the engine's virtual screen; 160 means one UI unit per pixel.
    float (*screenDpi)() = nullptr;
};
void ImGui_TEV_SetEngineHooks(const ImGuiTevEngineHooks& hooks);

// Creates the context, the staging arrays and the font texture, fills the key map and the
// clipboard functions; with registerInput also registers the pointer-button and key
// callbacks. Always true.
bool ImGui_TEV_Init(bool registerInput);
// False without a context; otherwise builds the font atlas and hands it to the engine.
bool ImGui_TEV_CreateDeviceObjects();
void ImGui_TEV_InvalidateDeviceObjects();
void ImGui_TEV_Shutdown();
// Once a frame, after the keyboard and pointer updates and before the game's update.
void ImGui_TEV_NewFrame();
// Instead of NewFrame, for a frame in which none of the UI would show: the frame still open
// is closed, text input ends and the UI takes neither pointer nor keys until the next
// NewFrame. Presses meanwhile are not kept for it.
void ImGui_TEV_SkipFrame();
// Whether the UI showed anything in its latest frame: a window (the library's own fallback
// window aside) or a popup. True before the first frame, which has yet to find out.
bool ImGui_TEV_ShowsAnything();
// Ends the UI frame and draws it (the library has no render callback of its own).
void ImGui_TEV_Render();
void ImGui_TEV_RenderDrawLists(ImDrawData* drawData);
// Whether the UI wants the pointer at (x, y) surface pixels; false without a context.
bool ImGui_TEV_WantCaptureMouse(int32 x, int32 y);
bool ImGui_TEV_HasContext();
// Whether the UI takes the keyboard now (a text field or window has the keys); false
// without a context.
bool ImGui_TEV_WantCaptureKeyboard();
// Between NewFrame and Render: the UI's windows may be built.
bool ImGui_TEV_InFrame();

// Platform callbacks; both return 0.
int32 ImGui_TEV_PointerButtonEventCallback(void* systemData, void* userData);
int32 ImGui_TEV_KeyCallback(void* systemData, void* userData);
const char* ImGui_TEV_GetClipboardText(void* userData);
void ImGui_TEV_SetClipboardText(void* userData, const char* text);

// Staging arrays of kImGuiTevMaxVertices entries each, null outside Init..Shutdown. Draw
// lists with more vertices end the frame's drawing.
constexpr int kImGuiTevMaxVertices = 10000;
CIwFVec3* ImGui_TEV_StagingPositions();
CIwFVec2* ImGui_TEV_StagingUVs();
CIwColour* ImGui_TEV_StagingColours();

// The UI's text-input delegate: raw input, typed text goes straight to the UI.
class ImGuiTextSession : public s3eTextInputDelegate {
public:
    void onRawInput(const char* text, int32 length) override;
    bool open = false;
};

#endif
