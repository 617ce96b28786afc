// The developer interface's back end: input and drawing through the engine.
#ifndef KILN_IMGUI_BACKEND_H
#define KILN_IMGUI_BACKEND_H

namespace Kiln {
class Renderer;
}

void ImGui_TEV_Init(bool enable);
void ImGui_TEV_Shutdown();
void ImGui_TEV_SetRenderer(Kiln::Renderer* renderer);
// Starts the interface's frame; the frame loop calls it before the gesture and game updates.
void ImGui_TEV_NewFrame();
// True when the developer interface wants the pointer at (x, y) surface pixels.
bool ImGui_TEV_WantCaptureMouse(int x, int y);

#endif
