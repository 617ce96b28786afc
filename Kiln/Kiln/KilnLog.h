// The engine's log lines (category and text). The engine has no console of its own: the
// layer above installs a sink when it starts; until then lines go to the trace.
#ifndef KILN_LOG_H
#define KILN_LOG_H

namespace Kiln {

class String;

struct LogSink {
    void (*info)(const String& category, const String& text);
    void (*error)(const String& category, const String& text);
};

// The sink must outlive every log call; null returns to the trace.
void SetLogSink(const LogSink* sink);
const LogSink* GetLogSink();

void LogInfo(const String& category, const String& text);
void LogError(const String& category, const String& text);

}  // namespace Kiln

#endif
