// The library's own logger: each record goes to standard error, and those of level Info and
// above also to the bounded queue that the application empties with tevhttp_pop_log.
#ifndef WIREHTTP_LOGGING_H
#define WIREHTTP_LOGGING_H

#include "wirehttp/log.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace wirehttp {

// A line as it is formatted: at most 512 bytes, on the stack.
class LineBuffer {
public:
    static constexpr size_t kCapacity = 512;

    // Appends the piece whole, or nothing; false when it did not fit.
    bool Append(std::string_view piece);
    // Appends pieces in order until one does not fit.
    void AppendAll(const log::Piece* pieces, size_t count);
    void Clear() { length = 0; }
    std::string_view View() const { return std::string_view(bytes, length); }
    size_t Length() const { return length; }
    // Drops bytes from the end, never leaving half a character.
    void Shorten(size_t count);

private:
    char bytes[kCapacity];
    size_t length = 0;
};

// The current time in UTC as RFC 3339 with the given number of fractional digits (1 or 3).
std::string_view FormatTimestamp(char (&out)[40], int fractionDigits);

class MyLogger : public log::Logger {
public:
    // Entries the queue holds at most.
    static constexpr size_t kQueueEntries = 65;

    bool Enabled(const log::Record&) const override { return true; }
    void Log(const log::Record& record) override;
};

MyLogger& MyLoggerInstance();

}  // namespace wirehttp

#endif
