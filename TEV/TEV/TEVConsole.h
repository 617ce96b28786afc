// The developer console's work outside drawing (built with the log console).
#ifndef TEV_CONSOLE_H
#define TEV_CONSOLE_H

namespace TEV {

class Console {
public:
    // Moves the HTTP transport's queued log lines into the log console, with a skip notice
    // before the first line that followed a loss. Main thread, once per frame.
    static void PumpNetLogs();
};

}  // namespace TEV

#endif
