#include "Kiln/KilnImGuiBackend.h"

// Without a debug-interface context nothing is drawn and nothing is captured.
void ImGui_TEV_Init(bool) {}

void ImGui_TEV_Shutdown() {}

void ImGui_TEV_SetRenderer(Kiln::Renderer*) {}

void ImGui_TEV_NewFrame() {}

bool ImGui_TEV_WantCaptureMouse(int, int)
{
    return false;
}
