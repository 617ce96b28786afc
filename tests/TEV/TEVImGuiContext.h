// A Dear ImGui context for tests that draw the developer console without a display.
#ifndef SKELDON_TESTS_TEV_IMGUI_CONTEXT_H
#define SKELDON_TESTS_TEV_IMGUI_CONTEXT_H

#include <imgui.h>

// A Dear ImGui context with its font atlas built, for frames without a display.
class UiContext {
public:
    UiContext()
    {
        context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1000, 800);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~UiContext() { ImGui::DestroyContext(context); }
    UiContext(const UiContext&) = delete;
    UiContext& operator=(const UiContext&) = delete;

    template <class Build>
    void frame(Build&& build)
    {
        ImGui::NewFrame();
        build();
        ImGui::Render();
    }

private:
    ImGuiContext* context = nullptr;
};

#endif
