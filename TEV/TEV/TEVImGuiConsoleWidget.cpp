/*
 * Collects log lines in a bounded list, draws them in a Dear ImGui window and runs the commands
 * typed under them. The IM_LOG functions take the console's lock and end in AddLog, and
 * PumpNetLogs moves queued network lines along the same path. Draw shows the lines that pass the
 * filter, hands the entered text to ExecCommand, and lets TextEditCallback complete words and
 * browse the history. Draw also calls UpdateHttpTest, which is how a running load test notices
 * that its last answer has come.
 */
#include "TEV/TEVImGuiConsoleWidget.h"

#include "wirehttp.h"
#include "TEV/TEVConsole.h"

#include "Kiln/KilnLog.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnTime.h"
#include "Kiln/Network/KilnHttpManager.h"
#include "Kiln/Network/KilnHttpRequest.h"
#include "Kiln/Network/KilnPacketOutgoingMessages.h"

#include <imgui.h>

#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace TEV {

bool ImGuiConsoleWidget::VERBOSE = false;

namespace {
// The packet writer logs what it sends while the switch is on.
[[maybe_unused]] const bool kOutgoingSwitchHooked =
    (Kiln::PacketOutgoingMessages::verboseSwitch = &ImGuiConsoleWidget::VERBOSE, true);
}  // namespace

namespace {

// A setting, so that tests and private builds can point the load test at their own server.
Kiln::String& httpTestAddress()
{
    static Kiln::String address("https://httpbin.org");
    return address;
}

// Kept for the life of the process, like the lines it filters.
ImGuiTextFilter& consoleFilter()
{
    static ImGuiTextFilter filter;
    return filter;
}

bool equalsIgnoringCase(const std::string& a, const char* b)
{
    // Without the length test "HELP" would equal "HELPX", since only the length of a is compared.
    return a.size() == std::strlen(b) && ImGuiConsoleWidget::Strnicmp(a.c_str(), b, static_cast<int>(a.size())) == 0;
}

}  // namespace

// HTTPTEST is run by ExecCommand but is not in this list, so neither HELP nor completion shows it.
ImGuiConsoleWidget::ImGuiConsoleWidget() : commands{"HELP", "HISTORY", "CLEAR"}
{
    // Logs through the member, not through IM_LOG_INFO: that would call GetInstance again while
    // its static object is still being made.
    LogInfo("ConsoleWidget", "Started");
}

ImGuiConsoleWidget& ImGuiConsoleWidget::GetInstance()
{
    static ImGuiConsoleWidget instance;
    return instance;
}

void ImGuiConsoleWidget::SetHttpTestAddress(const Kiln::String& address)
{
    httpTestAddress() = address;
}

const Kiln::String& ImGuiConsoleWidget::GetHttpTestAddress()
{
    return httpTestAddress();
}

// With n of 0 the result is 0, which makes an empty word match all the commands in completion. The
// casts keep characters above 127 from reaching toupper as negative values, for which its
// behaviour is undefined.
int ImGuiConsoleWidget::Strnicmp(const char* a, const char* b, int n)
{
    for (; n > 0; --n, ++a, ++b) {
        const int d = std::toupper(static_cast<unsigned char>(*a)) - std::toupper(static_cast<unsigned char>(*b));
        if (d != 0)
            return d;
        if (!*a)
            break;
    }
    return 0;
}

Kiln::String ImGuiConsoleWidget::FormatTimeStamp(const Kiln::Time& time)
{
    return time.GetFormated(Kiln::String::Wrap("%H:%M:%S"));
}

// The format is a printf format, so outside text has to go in as an argument to "%s", as LogNet
// does. A line is cut at 1023 characters, time stamp included, and beyond kMaxLines the oldest
// line goes.
void ImGuiConsoleWidget::AddLog(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    buffer[sizeof buffer - 1] = 0;
    lines.emplace_back(buffer);
    if (lines.size() > kMaxLines)
        lines.erase(lines.begin());
    scrollToBottom = true;
}

void ImGuiConsoleWidget::LogInfo(const char* category, const char* text)
{
    Kiln::Time now;
    now.SetCurrentLocal();
    AddLog("%s: [%s] %s", FormatTimeStamp(now).c_str(), category, text);
}

void ImGuiConsoleWidget::LogError(const char* category, const char* text)
{
    Kiln::Time now;
    now.SetCurrentLocal();
    // Draw looks for "[error]" to colour the line, so the two have to change together.
    AddLog("%s: [error] [%s] %s", FormatTimeStamp(now).c_str(), category, text);
}

void ImGuiConsoleWidget::LogNet(const char* line)
{
    AddLog("%s", line);
}

void ImGuiConsoleWidget::ClearLog()
{
    lines.clear();
    scrollToBottom = true;
}

void ImGuiConsoleWidget::GetFormattedLogs(Kiln::String& out, const char* prefix) const
{
    for (const std::string& line : lines)
        out.AppendFormat("%s%s\n", prefix, line.c_str());
}

void ImGuiConsoleWidget::ExecCommand(const char* command)
{
    // The leading "# " is what Draw tints as an entered command; CLEAR wipes this echo too, as it
    // runs afterwards.
    AddLog("# %s\n", command);
    historyPos = -1;
    // An earlier equal entry is taken out, so the history holds a command once, at its latest
    // place; "clear" replaces "CLEAR".
    for (int i = static_cast<int>(history.size()) - 1; i >= 0; --i) {
        if (equalsIgnoringCase(history[static_cast<size_t>(i)], command)) {
            history.erase(history.begin() + i);
            break;
        }
    }
    history.emplace_back(command);

    const std::string cmd(command);
    if (equalsIgnoringCase(cmd, "CLEAR")) {
        ClearLog();
    } else if (equalsIgnoringCase(cmd, "HELP")) {
        AddLog("Commands:");
        for (const char* name : commands)
            AddLog("- %s", name);
    } else if (equalsIgnoringCase(cmd, "HISTORY")) {
        // Shows the last ten with their index, this command among them since it is already stored:
        // with 25 entries, 15 to 24.
        const int first = history.size() >= 10 ? static_cast<int>(history.size()) - 10 : 0;
        for (int i = first; i < static_cast<int>(history.size()); ++i)
            AddLog("%3d: %s\n", i, history[static_cast<size_t>(i)].c_str());
    } else if (equalsIgnoringCase(cmd, "HTTPTEST")) {
        UpdateHttpTest(true);
    } else {
        AddLog("Unknown command: '%s'\n", command);
    }
}

int ImGuiConsoleWidget::TextEditCallbackStub(ImGuiInputTextCallbackData* data)
{
    // Dear ImGui takes a plain function, so Draw passes this object as UserData and it is cast
    // back here.
    return static_cast<ImGuiConsoleWidget*>(data->UserData)->TextEditCallback(data);
}

int ImGuiConsoleWidget::TextEditCallback(ImGuiInputTextCallbackData* data)
{
    if (data->EventFlag == ImGuiInputTextFlags_CallbackCompletion) {
        const char* wordEnd = data->Buf + data->CursorPos;
        const char* wordStart = wordEnd;
        while (wordStart > data->Buf) {
            const char c = wordStart[-1];
            if (c == ' ' || c == '\t' || c == ',' || c == ';')
                break;
            --wordStart;
        }
        const int wordLength = static_cast<int>(wordEnd - wordStart);

        std::vector<const char*> candidates;
        for (const char* name : commands)
            if (Strnicmp(name, wordStart, wordLength) == 0)
                candidates.push_back(name);

        if (candidates.empty()) {
            AddLog("No match for \"%.*s\"!\n", wordLength, wordStart);
        } else if (candidates.size() == 1) {
            // The typed letters are replaced, not added to, so the word takes the command's own
            // case: "he" becomes "HELP ". ExecCommand still knows it because Draw strips trailing
            // spaces.
            data->DeleteChars(static_cast<int>(wordStart - data->Buf), wordLength);
            data->InsertChars(data->CursorPos, candidates[0]);
            data->InsertChars(data->CursorPos, " ");
        } else {
            // Extends the word as far as the candidates agree. For "h" they are HELP and HISTORY,
            // which differ at E and I, so only "H" goes in; the test for 0 stops the loop at the
            // end of the first name before it reads past it.
            int matchLength = wordLength;
            for (;;) {
                int c = 0;
                bool allMatch = true;
                for (size_t i = 0; i < candidates.size() && allMatch; ++i) {
                    if (i == 0)
                        c = std::toupper(static_cast<unsigned char>(candidates[i][matchLength]));
                    else if (c == 0 || c != std::toupper(static_cast<unsigned char>(candidates[i][matchLength])))
                        allMatch = false;
                }
                if (!allMatch || c == 0)
                    break;
                ++matchLength;
            }
            if (matchLength > 0) {
                data->DeleteChars(static_cast<int>(wordStart - data->Buf), wordLength);
                data->InsertChars(data->CursorPos, candidates[0], candidates[0] + matchLength);
            }
            AddLog("Possible matches:\n");
            for (const char* name : candidates)
                AddLog("- %s\n", name);
        }
    } else if (data->EventFlag == ImGuiInputTextFlags_CallbackHistory) {
        // -1 means no entry is being browsed. With three entries, Up goes to 2, 1, 0 and stays
        // there; Down goes back towards 2 and from there to -1, which empties the line. With no
        // history Up computes -1 again, so nothing changes.
        const int previous = historyPos;
        if (data->EventKey == ImGuiKey_UpArrow) {
            if (historyPos == -1)
                historyPos = static_cast<int>(history.size()) - 1;
            else if (historyPos > 0)
                --historyPos;
        } else if (data->EventKey == ImGuiKey_DownArrow) {
            if (historyPos != -1 && ++historyPos >= static_cast<int>(history.size()))
                historyPos = -1;
        }
        if (previous != historyPos) {
            const char* entry = historyPos >= 0 ? history[static_cast<size_t>(historyPos)].c_str() : "";
            data->DeleteChars(0, data->BufTextLen);
            data->InsertChars(0, entry);
        }
    }
    return 0;
}

void ImGuiConsoleWidget::onHttpTestResponse(Kiln::HttpRequest* /*request*/, void* userData)
{
    // The request's number travels in the pointer value itself, put there by UpdateHttpTest; it is
    // not an address to read from.
    const int i = static_cast<int>(reinterpret_cast<std::intptr_t>(userData));
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        httpTestPending &= ~(std::uint64_t(1) << i);
    }
    IM_LOG_INFO(Kiln::String::Wrap("HttpTEST"), Kiln::String::Format("Got response %d", i));
}

void ImGuiConsoleWidget::UpdateHttpTest(bool start)
{
    if (start && !httpTestRunning) {
        httpTestRunning = true;
        for (int i = 0; i < kHttpTestRequests; ++i) {
            Ptr<Kiln::HttpRequest> request = new Kiln::HttpRequest;
            // Methods alternate and delays cycle through 1 to 5 seconds: request 7 is a POST to
            // "/delay/3".
            request->method = (i % 2 == 0) ? Kiln::HttpRequest::METHOD_GET : Kiln::HttpRequest::METHOD_POST;
            request->address = Kiln::String::Format("%s/delay/%d", httpTestAddress().c_str(), (i % 5) + 1);
            request->setContentAvailableCallback(
                Kiln::HttpRequest::Delegate(this, &ImGuiConsoleWidget::onHttpTestResponse),
                reinterpret_cast<void*>(static_cast<std::intptr_t>(i)), false);
            httpRequests[i] = request;
            // A request that cannot start never answers: the test does not wait for it.
            if (Kiln::HttpManager::addRequest(request))
                httpTestPending |= std::uint64_t(1) << i;
            LogInfo("HttpTEST", Kiln::String::Format("Sent request %d", i).c_str());
        }
    }
    // Also reached in the starting call: if no request could be started, no bit is set and the
    // test ends at once.
    if (httpTestRunning && httpTestPending == 0) {
        httpTestRunning = false;
        // Every answer is in: the requests are not kept (the console lives until exit).
        for (Ptr<Kiln::HttpRequest>& request : httpRequests)
            request = nullptr;
        LogInfo("HttpTEST", "Test finished");
    }
}

void ImGuiConsoleWidget::Draw()
{
    UpdateHttpTest(false);

    if (ImGui::SmallButton("Clear"))
        ClearLog();
    ImGui::SameLine();
    const bool copy = ImGui::SmallButton("Copy");
    ImGui::SameLine();
    if (ImGui::SmallButton("Scroll to bottom"))
        scrollToBottom = true;
    ImGui::SameLine();
    ImGui::Checkbox("NETWORK_MESSAGES", &VERBOSE);
    ImGui::SameLine();
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, 0));
    consoleFilter().Draw("Filter (\"incl,-excl\") (\"error\")", 180);
    ImGui::PopStyleVar();
    ImGui::Separator();

    const float footerHeight = ImGui::GetStyle().ItemSpacing.y + ImGui::GetFrameHeightWithSpacing();
    ImGui::BeginChild("ScrollingRegion", ImVec2(0, -footerHeight), false, ImGuiWindowFlags_HorizontalScrollbar);
    if (ImGui::BeginPopupContextWindow()) {
        if (ImGui::Selectable("Clear"))
            ClearLog();
        ImGui::EndPopup();
    }
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, 1));
    // The clipboard takes the text drawn up to LogFinish, so Copy yields just the lines that pass
    // the filter.
    if (copy)
        ImGui::LogToClipboard();
    for (const std::string& line : lines) {
        if (!consoleFilter().PassFilter(line.c_str()))
            continue;
        // Lines carry outside text (server lines, player names): shown as it stands.
        ImVec4 colour = ImGui::GetStyle().Colors[ImGuiCol_Text];
        bool coloured = false;
        if (line.find("[error]") != std::string::npos) {
            colour = ImVec4(1.0f, 0.4f, 0.4f, 1.0f);
            coloured = true;
        } else if (line.compare(0, 2, "# ") == 0) {
            colour = ImVec4(1.0f, 0.78f, 0.58f, 1.0f);
            coloured = true;
        }
        if (coloured)
            ImGui::PushStyleColor(ImGuiCol_Text, colour);
        ImGui::TextUnformatted(line.c_str(), line.c_str() + line.size());
        if (coloured)
            ImGui::PopStyleColor();
    }
    if (copy)
        ImGui::LogFinish();
    // Scrolls to the current drawing position, so it has to come after the lines and before
    // EndChild.
    if (scrollToBottom)
        ImGui::SetScrollHereY(0.5f);
    // Cleared before the input line is handled, so output of a command run below sets it again and
    // the next frame scrolls to it.
    scrollToBottom = false;
    ImGui::PopStyleVar();
    ImGui::EndChild();
    ImGui::Separator();

    const ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackCompletion |
                                      ImGuiInputTextFlags_CallbackHistory;
    if (ImGui::InputText("Input", inputBuf, sizeof inputBuf, flags, &TextEditCallbackStub, this)) {
        // Trailing spaces go, because completion adds one and ExecCommand compares the whole text;
        // a line of spaces alone is not run.
        size_t n = std::strlen(inputBuf);
        while (n > 0 && inputBuf[n - 1] == ' ')
            inputBuf[--n] = 0;
        if (inputBuf[0])
            ExecCommand(inputBuf);
        inputBuf[0] = 0;
        // Enter takes the focus from the field; -1 names the widget just drawn, so typing can go
        // on.
        ImGui::SetKeyboardFocusHere(-1);
    }
    ImGui::SetItemDefaultFocus();
}

void IM_LOG_INFO(const Kiln::String& category, const Kiln::String& text)
{
    ImGuiConsoleWidget& console = ImGuiConsoleWidget::GetInstance();
    // The lock is recursive, so a thread that already holds it can log without blocking itself.
    std::lock_guard<std::recursive_mutex> guard(console.GetLock());
    console.LogInfo(category.c_str(), text.c_str());
}

void IM_LOG_ERROR(const Kiln::String& category, const Kiln::String& text)
{
    ImGuiConsoleWidget& console = ImGuiConsoleWidget::GetInstance();
    std::lock_guard<std::recursive_mutex> guard(console.GetLock());
    console.LogError(category.c_str(), text.c_str());
}

void IM_LOG_NET(const Kiln::String& line)
{
    ImGuiConsoleWidget& console = ImGuiConsoleWidget::GetInstance();
    std::lock_guard<std::recursive_mutex> guard(console.GetLock());
    console.LogNet(line.c_str());
}

void Console::PumpNetLogs()
{
    // One byte more than is asked for, so a full 512-byte line still has room for its terminator.
    char buffer[513];
    int32_t dropped = 0;
    // A thread that logs faster than a frame empties the queue must not hold the frame: a
    // few queues' worth per frame, the rest the next one.
    int pops = 0;
    size_t n = tevhttp_pop_log(buffer, 512, &dropped);
    while (n != 0) {
        buffer[n] = 0;
        if (dropped > 0)
            IM_LOG_ERROR(Kiln::String::Wrap("NET"), Kiln::String::Format("<skipped %d logs>", int(dropped)));
        IM_LOG_NET(Kiln::String::Wrap(buffer));
        dropped = 0;
        // Tested after the line is logged and before the next is taken, so stopping here loses
        // none.
        if (++pops >= kMaxNetLogsPerFrame)
            break;
        n = tevhttp_pop_log(buffer, 512, &dropped);
    }
}

void InstallEngineLogSink()
{
    // Static because SetLogSink is given its address, which has to stay valid after this function
    // returns.
    static const Kiln::LogSink sink{IM_LOG_INFO, IM_LOG_ERROR};
    Kiln::SetLogSink(&sink);
}

}  // namespace TEV
