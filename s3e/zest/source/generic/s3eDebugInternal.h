// Shared between the two halves of the debug module (s3eDebug.cpp: output, trace file and
// dialogs; IwDebug.cpp: channels, trace lines and assertions).
#ifndef S3E_DEBUG_INTERNAL_H
#define S3E_DEBUG_INTERNAL_H

#include "s3eDebug.h"

#include <mutex>

namespace s3eDebugInternal {

inline s3eDebugGlobals& debugGlobals()
{
    return g_s3eDebugGlobals;
}

// Serialises the channel caches, the assertion buffers and the trace file. Recursive:
// a trace line raised while one of them is updated (an assertion text being traced, a
// settings read that fails) comes back on the same thread.
std::recursive_mutex& lock();

// Reads an integer setting; false when missing or not a number. While a read is in
// progress on this thread (a failing read may itself trace or assert), nested reads answer
// false at once, so a channel test inside a settings read cannot recurse.
bool readSetting(const char* section, const char* key, int* value);
bool readingSettings();

}  // namespace s3eDebugInternal

#endif
