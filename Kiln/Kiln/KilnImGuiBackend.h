// The developer interface's back end: input comes through the platform side of the back
// end (imgui_impl_tev); the font texture and the drawing go through the engine renderer.
#ifndef KILN_IMGUI_BACKEND_H
#define KILN_IMGUI_BACKEND_H

#include "imgui_impl_tev.h"

namespace Kiln {
class Renderer;
// Gives the back end the engine's side (font texture, drawing, screen DPI); before
// ImGui_TEV_Init, and again whenever it is called.
void InstallImGuiBackendHooks();
}  // namespace Kiln

// The renderer the interface draws with (not owned); null draws nothing. Makes the font
// texture when a context exists without one.
void ImGui_TEV_SetRenderer(Kiln::Renderer* renderer);
Kiln::Renderer* ImGui_TEV_GetRenderer();

#endif
