// The in-game log console: the framework's one log sink, the last 100 time-stamped lines.
#ifndef TEV_IMGUI_CONSOLE_WIDGET_H
#define TEV_IMGUI_CONSOLE_WIDGET_H

#include <mutex>
#include <string>
#include <vector>

namespace Kiln {
class String;
}

namespace TEV {

class ImGuiConsoleWidget {
public:
    static ImGuiConsoleWidget& GetInstance();

    // Callers hold the lock.
    void AddLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void LogInfo(const char* category, const char* text);
    void LogError(const char* category, const char* text);
    void ClearLog();
    const std::vector<std::string>& GetLines() const { return lines; }

    std::recursive_mutex& GetLock() { return lock; }

private:
    ImGuiConsoleWidget() = default;

    static const size_t kMaxLines = 100;
    std::recursive_mutex lock;
    std::vector<std::string> lines;
};

void IM_LOG_INFO(const Kiln::String& category, const Kiln::String& text);
void IM_LOG_ERROR(const Kiln::String& category, const Kiln::String& text);

// Sends the engine's log lines to this console; the framework's game object does it when
// it is made. Calling it again changes nothing.
void InstallEngineLogSink();

}  // namespace TEV

#endif
