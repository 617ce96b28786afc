// The developer console: Dear ImGui windows ("tabs") over the game while debug mode is on.
// The console's visibility follows the game's debug-mode flag both ways; which tabs are open
// is kept in "imgui_dock.yaml" on the writable drive.
#ifndef TEV_CONSOLE_H
#define TEV_CONSOLE_H

#include "Kiln/KilnString.h"

#include <map>

namespace TEV {

class Console {
public:
    static constexpr const char* kMainTab = "###DebugConsole";
    static constexpr const char* kTabFile = "imgui_dock.yaml";

    // Follows the debug-mode flag; first in every debug-UI frame.
    static void Draw();
    // The popup that tells of a change of debug mode; last in the frame, over the tabs.
    static void DrawPopup();
    // Opens one tab's window: false when it is not shown (then draw nothing into it).
    // EndTab always follows.
    static bool BeginTab(const char* name, bool defaultOpen);
    static void EndTab();
    static void LoadTabs();
    // Nothing until the console was shown once; then every tab's flag, replacing the file.
    static bool SaveTabs();

    // Moves the HTTP transport's queued log lines into the log console, with a skip notice
    // before each line that followed a loss. Main thread, once per frame, at most
    // kMaxNetLogsPerFrame lines.
    static void PumpNetLogs();
    static constexpr int kMaxNetLogsPerFrame = 4 * 65;

    static bool _displayed;
    static bool _wasDisplayed;
    static bool _wasDisplayedAtLeastOnce;
    static bool _imGuiDemo;
    static bool _lastTabDisplayed;
    static std::map<Kiln::String, bool> _tabs;
};

}  // namespace TEV

#endif
