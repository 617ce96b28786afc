#include "logging.h"

#include "wirehttp.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

namespace wirehttp {

namespace log {

const char* LevelName(Level level)
{
    switch (level) {
    case Level::Error:
        return "ERROR";
    case Level::Warn:
        return "WARN";
    case Level::Info:
        return "INFO";
    case Level::Debug:
        return "DEBUG";
    case Level::Trace:
        return "TRACE";
    }
    return "INFO";
}

Piece& Piece::operator=(const Piece& other)
{
    if (this == &other)
        return *this;
    std::memcpy(digits, other.digits, sizeof digits);
    // A formatted argument lives in the piece's own storage.
    bool const own = other.text.data() >= other.digits && other.text.data() < other.digits + sizeof other.digits;
    text = own ? std::string_view(digits + (other.text.data() - other.digits), other.text.size()) : other.text;
    return *this;
}

namespace {

std::mutex& loggerMutex()
{
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

std::atomic<Logger*> installed{nullptr};
// Until a logger says otherwise, everything is passed on (and dropped for want of one).
std::atomic<int> maxLevel{int(Level::Trace)};

}  // namespace

bool SetLogger(Logger* logger)
{
    // A second installer waits for the first to finish.
    std::lock_guard<std::mutex> guard(loggerMutex());
    if (installed.load() || !logger)
        return false;
    installed.store(logger);
    return true;
}

Logger* GetLogger()
{
    return installed.load();
}

void SetMaxLevel(Level level)
{
    maxLevel.store(int(level));
}

Level MaxLevel()
{
    return Level(maxLevel.load());
}

bool LevelEnabled(Level level)
{
    return int(level) <= maxLevel.load(std::memory_order_relaxed);
}

void Write(Level level, std::string_view target, std::string_view modulePath, const Piece* pieces, size_t count)
{
    Logger* logger = installed.load();
    if (!logger || !LevelEnabled(level))
        return;
    Record const record{level, target, modulePath, pieces, count};
    if (logger->Enabled(record))
        logger->Log(record);
}

}  // namespace log

bool LineBuffer::Append(std::string_view piece)
{
    if (piece.size() > kCapacity - length)
        return false;
    std::memcpy(bytes + length, piece.data(), piece.size());
    length += piece.size();
    return true;
}

void LineBuffer::AppendAll(const log::Piece* pieces, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (!Append(pieces[i].Text()))
            return;
}

void LineBuffer::Shorten(size_t count)
{
    length = count >= length ? 0 : length - count;
    // Continuation bytes of a cut character go too.
    while (length > 0 && (static_cast<unsigned char>(bytes[length]) & 0xC0) == 0x80)
        --length;
}

std::string_view FormatTimestamp(char (&out)[40], int fractionDigits)
{
    using namespace std::chrono;
    auto const now = system_clock::now();
    auto const millis = duration_cast<milliseconds>(now.time_since_epoch()).count();
    std::time_t const seconds = std::time_t(millis / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    int const ms = int(millis % 1000);
    int n = 0;
    if (fractionDigits >= 3)
        n = std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                          utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, ms);
    else
        n = std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d.%01dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                          utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, ms / 100);
    return std::string_view(out, size_t(n > 0 ? n : 0));
}

namespace {

struct Entry {
    char text[LineBuffer::kCapacity];
    uint16_t length = 0;
    uint32_t dropped = 0;
};

// A ring of the queue's entries, made on first use and never freed, so that no static
// destructor can race a thread that still logs.
struct Queue {
    std::mutex mutex;
    // Beside the mutex and read without it: the frame's pop of an empty queue touches one
    // line and takes no lock. Written under the mutex; a line pushed meanwhile waits a frame.
    std::atomic<bool> holdsEntries{false};
    Entry entries[MyLogger::kQueueEntries];
    size_t first = 0;
    size_t count = 0;

    void Push(std::string_view text)
    {
        std::lock_guard<std::mutex> guard(mutex);
        uint32_t dropped = 0;
        while (count >= MyLogger::kQueueEntries) {
            dropped += 1 + entries[first].dropped;
            first = (first + 1) % MyLogger::kQueueEntries;
            --count;
        }
        Entry& entry = entries[(first + count) % MyLogger::kQueueEntries];
        entry.length = uint16_t(text.size());
        std::memcpy(entry.text, text.data(), text.size());
        entry.dropped = dropped;
        ++count;
        holdsEntries.store(true, std::memory_order_relaxed);
    }
};

Queue& appRelayLog()
{
    static Queue* queue = new Queue;
    return *queue;
}

std::mutex& stderrLock()
{
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

std::atomic<bool>& logToStderr()
{
    static std::atomic<bool> on{true};
    return on;
}

}  // namespace

void MyLogger::Log(const log::Record& record)
{
    char stamp[40];
    LineBuffer line;
    std::string_view const level = log::LevelName(record.level);
    // Standard error: each part is a step of its own, cut between pieces.
    log::Piece const head[] = {"[", FormatTimestamp(stamp, 3), " ", level};
    line.AppendAll(head, 4);
    if (!record.modulePath.empty()) {
        log::Piece const module[] = {" ", record.modulePath};
        line.AppendAll(module, 2);
    }
    log::Piece const target[] = {" ", record.target, "] "};
    line.AppendAll(target, 3);
    line.AppendAll(record.pieces, record.pieceCount);
    bool const newline = line.Append("\n");
    if (!newline || line.Length() >= LineBuffer::kCapacity) {
        line.Shorten(4);
        line.Append("...\n");
    }
    if (logToStderr().load(std::memory_order_relaxed)) {
        std::lock_guard<std::mutex> guard(stderrLock());
        std::string_view const text = line.View();
        // A standard error that is gone or full loses the line; nothing else to do with it.
        ssize_t const written = ::write(2, text.data(), text.size());
        (void)written;
    }
    if (record.level == log::Level::Debug || record.level == log::Level::Trace)
        return;
    line.Clear();
    log::Piece const queued[] = {FormatTimestamp(stamp, 1), " [", level, " ", record.target, "] "};
    line.AppendAll(queued, 6);
    line.AppendAll(record.pieces, record.pieceCount);
    appRelayLog().Push(line.View());
}

MyLogger& MyLoggerInstance()
{
    static MyLogger* logger = new MyLogger;
    return *logger;
}

}  // namespace wirehttp

extern "C" void tevhttp_set_log_to_stderr(int on)
{
    wirehttp::logToStderr().store(on != 0, std::memory_order_relaxed);
}

extern "C" size_t tevhttp_pop_log(char* buffer, size_t capacity, int32_t* dropped)
{
    // Argument faults are logged before the queue is locked: the line goes into it too.
    if (!buffer) {
        WIREHTTP_LOG(wirehttp::log::Level::Error, "wirehttp::logging", "tevhttp_pop_log got null buffer");
        return 0;
    }
    if (capacity < 16) {
        WIREHTTP_LOG(wirehttp::log::Level::Error, "wirehttp::logging", "tevhttp_pop_log buffer too small");
        return 0;
    }
    wirehttp::Queue& queue = wirehttp::appRelayLog();
    if (!queue.holdsEntries.load(std::memory_order_relaxed))
        return 0;
    std::lock_guard<std::mutex> guard(queue.mutex);
    if (queue.count == 0)
        return 0;
    wirehttp::Entry const& entry = queue.entries[queue.first];
    size_t const n = std::min<size_t>(entry.length, capacity);
    std::memcpy(buffer, entry.text, n);
    if (dropped)
        *dropped = int32_t(entry.dropped);
    queue.first = (queue.first + 1) % wirehttp::MyLogger::kQueueEntries;
    --queue.count;
    queue.holdsEntries.store(queue.count != 0, std::memory_order_relaxed);
    return n;
}
