#include "TEV/TEVConsole.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"

#include "IwDebug.h"
#include "s3eFile.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace TEV {

namespace {

// A window taking the focus as it appears would close the debug-mode popup of that frame.
constexpr ImGuiWindowFlags kTabFlags = ImGuiWindowFlags_NoFocusOnAppearing;

}  // namespace

bool Console::_displayed = false;
bool Console::_wasDisplayed = false;
bool Console::_wasDisplayedAtLeastOnce = false;
bool Console::_imGuiDemo = false;
bool Console::_lastTabDisplayed = false;
std::map<Kiln::String, bool> Console::_tabs;

void Console::Draw()
{
    if (_imGuiDemo)
        ImGui::ShowDemoWindow(&_imGuiDemo);

    Kiln::BaseGame* game = Kiln::GetGame();
    const bool debugMode = game && game->debugConsoleVisible;
    if (debugMode != _displayed) {
        ImGui::OpenPopup("##DebugPopup");
        if (!_wasDisplayed) {
            _displayed = true;
            ImGui::SetWindowCollapsed(kMainTab, false);
        } else if (!_displayed) {
            // Closed by its close box: debug mode goes with it.
            if (game)
                game->debugConsoleVisible = false;
            _wasDisplayed = false;
        } else {
            _displayed = false;
            _wasDisplayed = false;
        }
    }
    if (_displayed) {
        if (!_wasDisplayed)
            ImGui::StyleColorsDark();
        _wasDisplayedAtLeastOnce = true;
        _wasDisplayed = true;
    }
}

void Console::DrawPopup()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    // At the display's top right corner: the console's own window opens at the top left, and
    // the toast must not cover the login server's address in it.
    ImGui::SetNextWindowPos(ImVec2(ImGui::GetIO().DisplaySize.x - 10.0f, 10.0f), ImGuiCond_Always, ImVec2(1.0f, 0.0f));
    if (ImGui::BeginPopup("##DebugPopup")) {
        // What debug mode is now, after this frame's change.
        ImGui::Text("Debug Mode turned %s", game && game->debugConsoleVisible ? "ON" : "OFF");
        ImGui::EndPopup();
    }
}

namespace {

// A console window keeps this far inside the display.
constexpr float kDisplayEdge = 4.0f;

// No wider or taller than the display: on a small window the console's windows would
// otherwise open past its edges, their title bars and close boxes out of reach.
void fitNextWindow()
{
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), ImVec2(std::max(display.x - 2.0f * kDisplayEdge, 1.0f),
                                                                   std::max(display.y - 2.0f * kDisplayEdge, 1.0f)));
}

// And moved back inside it, whatever place it had.
bool keepInside(bool open)
{
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    const ImVec2 inside(std::clamp(pos.x, kDisplayEdge, std::max(display.x - size.x - kDisplayEdge, kDisplayEdge)),
                        std::clamp(pos.y, kDisplayEdge, std::max(display.y - size.y - kDisplayEdge, kDisplayEdge)));
    if (inside.x != pos.x || inside.y != pos.y)
        ImGui::SetWindowPos(inside);
    return open;
}

}  // namespace

bool Console::BeginTab(const char* name, bool defaultOpen)
{
    _lastTabDisplayed = false;
    if (!_displayed || !name)
        return false;
    if (std::strcmp(name, kMainTab) == 0) {
        Kiln::BaseGame* game = Kiln::GetGame();
        char title[128];
        std::snprintf(title, sizeof title, "Debug Console (FPS: %.2f/%d)###DebugConsole",
                      double(ImGui::GetIO().Framerate), game ? game->requestedFrameRate : 60);
        _lastTabDisplayed = true;
        fitNextWindow();
        return keepInside(ImGui::Begin(title, &_displayed, ImGuiWindowFlags_MenuBar | kTabFlags));
    }
    const auto it = _tabs.try_emplace(Kiln::String(name), defaultOpen).first;
    if (!it->second)
        return false;
    _lastTabDisplayed = true;
    fitNextWindow();
    return keepInside(ImGui::Begin(name, &it->second, kTabFlags));
}

void Console::EndTab()
{
    if (_lastTabDisplayed)
        ImGui::End();
    _lastTabDisplayed = false;
}

void Console::LoadTabs()
{
    if (!s3eFileCheckExists(kTabFile))
        return;
    Ptr<Kiln::Config> tree = Kiln::Config::LoadFromYaml(kTabFile);
    if (!tree || !tree->IsMap()) {
        S3E_TRACE("UI", "%s cannot be read: every tab starts closed", kTabFile);
        return;
    }
    for (const auto& entry : tree->AsMap())
        if (entry.second && entry.second->IsScalar())
            _tabs[entry.first] = entry.second->AsBool();
}

bool Console::SaveTabs()
{
    if (!_wasDisplayedAtLeastOnce)
        return false;
    Ptr<Kiln::ConfigMapping> tree = new Kiln::ConfigMapping;
    for (const auto& entry : _tabs)
        tree->Set(entry.first.c_str(), entry.second);
    if (tree->SaveAsYamlFile(kTabFile))
        return true;
    S3E_TRACE("UI", "%s cannot be written", kTabFile);
    return false;
}

}  // namespace TEV
