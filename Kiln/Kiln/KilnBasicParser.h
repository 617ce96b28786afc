// Kiln::StringView, a non-owning slice of text, and Kiln::BasicParser, which reads a text
// file through one fixed buffer and hands out tokens, lines and integers as views into it,
// so reading line by line allocates nothing.
#ifndef KILN_BASIC_PARSER_H
#define KILN_BASIC_PARSER_H

#include "Kiln/KilnString.h"

#include <cstdint>

struct s3eFile;

namespace Kiln {

class StringView {
public:
    StringView() = default;
    StringView(char const* bytes, unsigned long count) : data(bytes), length(count) {}
    // Up to the NUL; null gives an empty view.
    StringView(char const* text) : data(text), length(text ? std::strlen(text) : 0) {}

    char const* getData() const { return data; }
    unsigned long getLength() const { return length; }
    bool isEmpty() const { return length == 0; }
    bool isNull() const { return data == nullptr; }
    String toString() const { return String(data, static_cast<int>(length)); }

    // Positions are clipped to the view, so the result is never out of range.
    StringView subview(unsigned long start, unsigned long end) const;
    bool startsWith(StringView other) const;
    bool endsWith(StringView other) const;
    bool operator==(StringView other) const;
    bool indexOf(char c, unsigned long& pos, unsigned long start) const;
    bool lastIndexOf(char c, unsigned long& pos) const;
    StringView trimStart() const;
    StringView trimEnd() const;
    // Cuts the last space-separated word off the view and returns it.
    static StringView chopLastWord(StringView& view);
    // Without consumed, the whole view must be the number; with it, parsing stops at the
    // first non-digit and stores the bytes used.
    bool parseInt(int& result, unsigned long* consumed) const;

    // Space, tab, vertical tab and form feed; line breaks are not blank.
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

private:
    char const* data = nullptr;
    unsigned long length = 0;
};

class BasicParser {
public:
    static constexpr unsigned int kBufferSize = 1024;

    // Opens the file with mode "rb"; the caller tests isOpen before reading.
    explicit BasicParser(char const* path);
    ~BasicParser();
    BasicParser(BasicParser const&) = delete;
    BasicParser& operator=(BasicParser const&) = delete;

    bool isOpen() const { return file != nullptr; }
    s3eFile* getFile() const { return file; }

    bool requireBytes(unsigned int count);
    bool hasMore();
    void skipWhiteSpace();
    bool skipNewLine();
    void skipWholeLine();
    StringView takeUntilWhitespaceFitBuffer(bool& complete);
    String takeUntilWhitespace();
    StringView readWholeLineInBuffer(unsigned int& scanned);
    StringView readWholeLine();
    bool parseInt(int& result);
    bool takeLiteral(char const* literal);

    bool autoSkipWhiteSpace = false;

private:
    void refill();
    // Drops the '\n' of a "\r\n" that the buffer boundary split.
    void consumePendingLineFeed();
    unsigned int available() const { return fill - position; }

    s3eFile* file = nullptr;
    char buffer[kBufferSize] = {};
    std::uint32_t position = 0;
    std::uint32_t fill = 0;
    bool endOfFile = false;
    bool pendingLineFeed = false;
};

}  // namespace Kiln

#endif
