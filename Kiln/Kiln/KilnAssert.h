// The engine's assertion: KILN_ASSERT(condition, format, ...) states what the code relies on
// and what a caller got wrong when it does not hold. With assertions on (debug builds and
// the test build: NDEBUG not defined) a false condition writes the condition, its place and
// the message to the trace and stops the program, so a test that breaks the rule fails
// where it did. Without them (a shipping build, NDEBUG) it writes the same as one trace line
// and the code goes on with its fallback. The condition is evaluated once either way.
//
//     T* Get() { KILN_ASSERT(_instance, "no %s yet", "service"); return _instance; }
#ifndef KILN_ASSERT_H
#define KILN_ASSERT_H

namespace Kiln {
namespace detail {

// Writes the failure; returns only when assertions are off.
void AssertFailed(const char* condition, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

}  // namespace detail
}  // namespace Kiln

#ifdef NDEBUG
#define KILN_ASSERTIONS_ON 0
#else
#define KILN_ASSERTIONS_ON 1
#endif

#define KILN_ASSERT(condition, ...)                                                    \
    do {                                                                               \
        if (!(condition))                                                              \
            ::Kiln::detail::AssertFailed(#condition, __FILE__, __LINE__, __VA_ARGS__); \
    } while (0)

#endif
