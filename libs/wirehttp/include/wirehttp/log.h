// The transport's log records: a process-wide logger that the library installs at its first
// use unless one is there already, a maximum level below which records are dropped before
// anything is formatted, and messages made of pieces (each literal and each formatted
// argument), so that a line too long for its buffer is cut between pieces, never inside one.
#ifndef WIREHTTP_LOG_H
#define WIREHTTP_LOG_H

#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace wirehttp::log {

enum class Level : int { Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

// "ERROR", "WARN", "INFO", "DEBUG", "TRACE".
const char* LevelName(Level level);

// One piece of a message: a text, or an argument formatted into the piece's own storage.
class Piece {
public:
    Piece(const char* text) : text(text ? text : "") {}
    Piece(std::string_view text) : text(text) {}
    Piece(const std::string& text) : text(text) {}
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) Piece(T value)
    {
        auto const result = std::to_chars(digits, digits + sizeof digits, value);
        text = std::string_view(digits, size_t(result.ptr - digits));
    }
    Piece(bool value) : text(value ? "true" : "false") {}
    Piece(const Piece& other) { *this = other; }
    Piece& operator=(const Piece& other);

    std::string_view Text() const { return text; }

private:
    char digits[24] = {};
    std::string_view text;
};

struct Record {
    Level level = Level::Info;
    std::string_view target;
    // The module of the call where it is not the target's, when known.
    std::string_view modulePath;
    const Piece* pieces = nullptr;
    size_t pieceCount = 0;
};

class Logger {
public:
    virtual ~Logger() = default;
    virtual bool Enabled(const Record& record) const = 0;
    virtual void Log(const Record& record) = 0;
};

// Installs the process's logger; false, and nothing changes, when one is installed.
bool SetLogger(Logger* logger);
Logger* GetLogger();
void SetMaxLevel(Level level);
Level MaxLevel();
bool LevelEnabled(Level level);

// Hands a record to the installed logger; nothing without one.
void Write(Level level, std::string_view target, std::string_view modulePath, const Piece* pieces, size_t count);

template <class... Args>
void Log(Level level, std::string_view target, std::string_view modulePath, const Args&... args)
{
    if (!LevelEnabled(level))
        return;
    Piece const pieces[] = {Piece(args)...};
    Write(level, target, modulePath, pieces, sizeof...(Args));
}

}  // namespace wirehttp::log

// Records of a level the logger drops cost one comparison: the arguments are not formatted.
// The target names the module; a source path would tell a player nothing and show where the
// library was built.
#define WIREHTTP_LOG(level, target, ...)                          \
    do {                                                          \
        if (::wirehttp::log::LevelEnabled(level))                 \
            ::wirehttp::log::Log(level, target, {}, __VA_ARGS__); \
    } while (0)

#endif
