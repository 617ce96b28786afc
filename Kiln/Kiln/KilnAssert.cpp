#include "Kiln/KilnAssert.h"

#include "s3eDebug.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace Kiln {
namespace detail {

void AssertFailed(const char* condition, const char* file, int line, const char* format, ...)
{
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    char text[1024];
    std::snprintf(text, sizeof text, "Kiln assertion failed: %s (%s:%d): %s", condition, file, line, message);
    s3eDebugTraceLine(text);
#if KILN_ASSERTIONS_ON
    // The trace may go to a file; whoever watches the run sees it here as well.
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
    std::abort();
#endif
}

}  // namespace detail
}  // namespace Kiln
