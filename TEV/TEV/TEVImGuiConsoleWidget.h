// The in-game log console: the framework's one log sink, the last 100 time-stamped lines,
// with a small command line under them.
#ifndef TEV_IMGUI_CONSOLE_WIDGET_H
#define TEV_IMGUI_CONSOLE_WIDGET_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct ImGuiInputTextCallbackData;

namespace Kiln {
class HttpRequest;
class Time;
}  // namespace Kiln

namespace TEV {

class ImGuiConsoleWidget {
public:
    static ImGuiConsoleWidget& GetInstance();

    // Bound to the "NETWORK_MESSAGES" check box: the networking layer logs every message
    // while it is on.
    static bool VERBOSE;

    static const size_t kMaxLines = 100;
    static const int kHttpTestRequests = 20;

    // Callers hold the lock.
    void AddLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void LogInfo(const char* category, const char* text);
    void LogError(const char* category, const char* text);
    void LogNet(const char* line);
    void ClearLog();
    // Appends prefix, line and "\n" for every line, oldest first.
    void GetFormattedLogs(Kiln::String& out, const char* prefix) const;
    const std::vector<std::string>& GetLines() const { return lines; }
    const std::vector<std::string>& GetHistory() const { return history; }

    // Draws into the current Dear ImGui window.
    void Draw();
    void ExecCommand(const char* command);
    int TextEditCallback(ImGuiInputTextCallbackData* data);
    static int TextEditCallbackStub(ImGuiInputTextCallbackData* data);
    void UpdateHttpTest(bool start);
    bool IsHttpTestRunning() const { return httpTestRunning; }

    // The base address of the HTTP test service; its "/delay/<n>" answers after n seconds.
    static void SetHttpTestAddress(const Kiln::String& address);
    static const Kiln::String& GetHttpTestAddress();

    // Case-blind comparison of at most n characters, stopping after the end of a.
    static int Strnicmp(const char* a, const char* b, int n);
    // The time stamp of a line: "%H:%M:%S" without leading zeros.
    static Kiln::String FormatTimeStamp(const Kiln::Time& time);

    std::recursive_mutex& GetLock() { return lock; }

private:
    ImGuiConsoleWidget();
    void onHttpTestResponse(Kiln::HttpRequest* request, void* userData);

    std::recursive_mutex lock;
    char inputBuf[256] = {};
    std::vector<std::string> lines;
    bool scrollToBottom = true;
    std::vector<std::string> history;
    int historyPos = -1;
    std::vector<const char*> commands;

    Ptr<Kiln::HttpRequest> httpRequests[kHttpTestRequests];
    bool httpTestRunning = false;
    std::uint64_t httpTestPending = 0;
};

void IM_LOG_INFO(const Kiln::String& category, const Kiln::String& text);
void IM_LOG_ERROR(const Kiln::String& category, const Kiln::String& text);
void IM_LOG_NET(const Kiln::String& line);

// Sends the engine's log lines to this console; the framework's game object does it when
// it is made. Calling it again changes nothing.
void InstallEngineLogSink();

}  // namespace TEV

#endif
