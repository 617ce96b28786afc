/*
 * Sends log lines to the installed sink, or to the trace for lines the sink has no function for.
 */
#include "Kiln/KilnLog.h"

#include "Kiln/KilnString.h"

#include "IwDebug.h"

#include <atomic>

namespace Kiln {

namespace {

std::atomic<const LogSink*> g_logSink{nullptr};

}  // namespace

void SetLogSink(const LogSink* sink)
{
    // Pairs with the acquire in GetLogSink: a thread that sees the pointer also sees the sink's
    // function pointers filled in.
    g_logSink.store(sink, std::memory_order_release);
}

const LogSink* GetLogSink()
{
    return g_logSink.load(std::memory_order_acquire);
}

void LogInfo(const String& category, const String& text)
{
    const LogSink* sink = GetLogSink();
    if (sink && sink->info)
        sink->info(category, text);
    else
        S3E_TRACE("LOG", "[%s] %s", category.c_str(), text.c_str());
}

void LogError(const String& category, const String& text)
{
    const LogSink* sink = GetLogSink();
    if (sink && sink->error)
        sink->error(category, text);
    else
        S3E_TRACE("LOG", "[error] [%s] %s", category.c_str(), text.c_str());
}

}  // namespace Kiln
