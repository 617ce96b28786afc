#include "TEV/TEVImGuiConsoleWidget.h"

#include "Kiln/KilnLog.h"
#include "Kiln/KilnString.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace TEV {

namespace {

// "%H:%M:%S" with plain decimal numbers, no leading zeros.
void formatNow(char* out, size_t size)
{
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    std::snprintf(out, size, "%d:%d:%d", local.tm_hour, local.tm_min, local.tm_sec);
}

}  // namespace

ImGuiConsoleWidget& ImGuiConsoleWidget::GetInstance()
{
    static ImGuiConsoleWidget instance;
    return instance;
}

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
}

void ImGuiConsoleWidget::LogInfo(const char* category, const char* text)
{
    char time[32];
    formatNow(time, sizeof time);
    AddLog("%s: [%s] %s", time, category, text);
}

void ImGuiConsoleWidget::LogError(const char* category, const char* text)
{
    char time[32];
    formatNow(time, sizeof time);
    AddLog("%s: [error] [%s] %s", time, category, text);
}

void ImGuiConsoleWidget::ClearLog()
{
    lines.clear();
}

void IM_LOG_INFO(const Kiln::String& category, const Kiln::String& text)
{
    ImGuiConsoleWidget& console = ImGuiConsoleWidget::GetInstance();
    std::lock_guard<std::recursive_mutex> guard(console.GetLock());
    console.LogInfo(category.c_str(), text.c_str());
}

void IM_LOG_ERROR(const Kiln::String& category, const Kiln::String& text)
{
    ImGuiConsoleWidget& console = ImGuiConsoleWidget::GetInstance();
    std::lock_guard<std::recursive_mutex> guard(console.GetLock());
    console.LogError(category.c_str(), text.c_str());
}

void InstallEngineLogSink()
{
    static const Kiln::LogSink sink{IM_LOG_INFO, IM_LOG_ERROR};
    Kiln::SetLogSink(&sink);
}

}  // namespace TEV
