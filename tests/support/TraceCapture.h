// Collects the platform's trace lines while a test runs.
#ifndef SKELDON_TESTS_TRACE_CAPTURE_H
#define SKELDON_TESTS_TRACE_CAPTURE_H

#include "s3eDebug.h"

#include <mutex>
#include <string>
#include <vector>

class TraceCapture {
public:
    TraceCapture()
    {
        {
            std::lock_guard<std::mutex> lock(mutex());
            store().clear();
        }
        s3eDebugSetTraceHook_internal(&TraceCapture::hook);
    }
    ~TraceCapture() { s3eDebugSetTraceHook_internal(nullptr); }

    // A copy of the lines so far: other threads (the audio thread among them) trace while a
    // test reads.
    static std::vector<std::string> lines()
    {
        std::lock_guard<std::mutex> lock(mutex());
        return store();
    }

    // The captured lines that end with one of the given messages, in order, as the
    // messages themselves (time stamps and channel names stripped).
    std::vector<std::string> matching(const std::vector<std::string>& messages) const
    {
        std::vector<std::string> out;
        for (const std::string& line : lines()) {
            std::string l = line;
            while (!l.empty() && (l.back() == '\n' || l.back() == '\r'))
                l.pop_back();
            for (const std::string& m : messages) {
                if (l.size() >= m.size() + 2 && l.compare(l.size() - m.size(), m.size(), m) == 0 &&
                    l.compare(l.size() - m.size() - 2, 2, ": ") == 0) {
                    out.push_back(m);
                    break;
                }
            }
        }
        return out;
    }

    bool contains(const std::string& text) const
    {
        for (const std::string& line : lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    static std::vector<std::string>& store()
    {
        static std::vector<std::string> l;
        return l;
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static void hook(const char* line)
    {
        std::lock_guard<std::mutex> lock(mutex());
        store().push_back(line ? line : "");
    }
};

#endif
