/*
 * Implements bounds-checked text views and a forward-only reader that moves a file through one
 * 1024-byte buffer. The reading methods scan from position to fill and call refill when they run
 * out, which slides the unread bytes to the front and reads more behind them. Views handed out
 * point into that buffer, so a later read may overwrite them; copy what must last. A "\r\n" split
 * by the end of a full buffer is remembered in pendingLineFeed and finished by a later call.
 */
#include "Kiln/KilnBasicParser.h"

#include "s3eFile.h"

#include <algorithm>
#include <cstring>

namespace Kiln {

// ---- StringView ------------------------------------------------------------------------------

StringView StringView::subview(unsigned long start, unsigned long end) const
{
    // Both ends are clipped and a reversed range turns empty: on 5 bytes, (3, 1) gives s = e = 3
    // and (7, 9) gives s = e = 5.
    unsigned long const s = std::min(start, length);
    unsigned long const e = std::min(length, std::max(s, end));
    return StringView(data + s, e - s);
}

bool StringView::startsWith(StringView other) const
{
    // The zero-length test comes first so that memcmp is not handed the null pointer of a default
    // view.
    return length >= other.length && (other.length == 0 || std::memcmp(data, other.data, other.length) == 0);
}

bool StringView::endsWith(StringView other) const
{
    return length >= other.length &&
           (other.length == 0 || std::memcmp(data + length - other.length, other.data, other.length) == 0);
}

bool StringView::operator==(StringView other) const
{
    return length == other.length && (length == 0 || std::memcmp(data, other.data, length) == 0);
}

bool StringView::indexOf(char c, unsigned long& pos, unsigned long start) const
{
    for (unsigned long i = start; i < length; ++i) {
        if (data[i] == c) {
            pos = i;
            return true;
        }
    }
    return false;
}

bool StringView::lastIndexOf(char c, unsigned long& pos) const
{
    // The index is compared before it is decremented, so the unsigned counter visits length - 1
    // down to 0 and an empty view skips the loop.
    for (unsigned long i = length; i-- > 0;) {
        if (data[i] == c) {
            pos = i;
            return true;
        }
    }
    return false;
}

StringView StringView::trimStart() const
{
    unsigned long i = 0;
    while (i < length && isBlank(data[i]))
        ++i;
    return StringView(data + i, length - i);
}

StringView StringView::trimEnd() const
{
    unsigned long n = length;
    while (n > 0 && isBlank(data[n - 1]))
        --n;
    return StringView(data, n);
}

// "add  5" returns "5" and leaves "add", because the spaces before the word are trimmed too. Only
// ' ' separates words, not a tab; a view that ends in a space yields an empty word, and one
// without a space is taken whole.
StringView StringView::chopLastWord(StringView& view)
{
    unsigned long space = 0;
    if (!view.lastIndexOf(' ', space)) {
        StringView const word = view;
        view = StringView("", 0);
        return word;
    }
    StringView const word = view.subview(space + 1, view.length);
    view = view.subview(0, space).trimEnd();
    return word;
}

// On failure result and consumed are both 0. "12ab" gives 12 with 2 bytes consumed, but fails when
// consumed is null.
bool StringView::parseInt(int& result, unsigned long* consumed) const
{
    result = 0;
    if (consumed)
        *consumed = 0;
    if (length == 0)
        return false;
    unsigned long i = 0;
    bool negative = false;
    if (data[0] == '+' || data[0] == '-') {
        negative = data[0] == '-';
        i = 1;
    } else if (data[0] < '0' || data[0] > '9') {
        return false;
    }
    // The negative range reaches one further, so "-2147483648" parses while "2147483648" fails.
    // Testing after each digit keeps the 64-bit value far from overflowing, however many digits
    // follow.
    std::int64_t const limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    unsigned long const firstDigit = i;
    while (i < length && data[i] >= '0' && data[i] <= '9') {
        value = value * 10 + (data[i] - '0');
        if (value > limit)
            return false;
        ++i;
    }
    // A sign with no digit behind it is not a number.
    if (i == firstDigit)
        return false;
    if (consumed == nullptr && i < length)
        return false;
    result = static_cast<int>(negative ? -value : value);
    if (consumed)
        *consumed = i;
    return true;
}

// ---- BasicParser -----------------------------------------------------------------------------

BasicParser::BasicParser(char const* path) : file(s3eFileOpen(path, "rb")) {}

BasicParser::~BasicParser()
{
    if (file)
        s3eFileClose(file);
}

// Moves the unread bytes to offset 0 and fills the space behind them, so offsets into the buffer
// and earlier views no longer hold afterwards. A read shorter than asked marks the end of the
// file; bytes still unread stay available after that.
void BasicParser::refill()
{
    if (endOfFile || file == nullptr) {
        endOfFile = true;
        return;
    }
    unsigned int const unread = available();
    // The ranges can overlap, which memmove allows and memcpy does not.
    if (position > 0 && unread > 0)
        std::memmove(buffer, buffer + position, unread);
    position = 0;
    fill = unread;
    unsigned int const wanted = kBufferSize - fill;
    if (wanted == 0)
        return;
    unsigned int const got = s3eFileRead(buffer + fill, 1, wanted, file);
    fill += got;
    if (got < wanted)
        endOfFile = true;
}

// One refill is enough, since it asks for all the free space at once. More than 1024 bytes can
// never be buffered together, so such a count fails straight away.
bool BasicParser::requireBytes(unsigned int count)
{
    if (count > kBufferSize)
        return false;
    if (available() >= count)
        return true;
    if (endOfFile)
        return false;
    refill();
    return available() >= count;
}

void BasicParser::consumePendingLineFeed()
{
    if (!pendingLineFeed)
        return;
    pendingLineFeed = false;
    if (available() == 0)
        refill();
    if (available() > 0 && buffer[position] == '\n')
        ++position;
}

// Refills before answering, so an empty buffer alone does not mean the end. With
// autoSkipWhiteSpace, trailing blanks do not count as more, but a line break does.
bool BasicParser::hasMore()
{
    consumePendingLineFeed();
    if (autoSkipWhiteSpace)
        skipWhiteSpace();
    if (available() > 0)
        return true;
    refill();
    return available() > 0;
}

void BasicParser::skipWhiteSpace()
{
    consumePendingLineFeed();
    for (;;) {
        while (position < fill && StringView::isBlank(buffer[position]))
            ++position;
        if (position < fill || endOfFile)
            return;
        refill();
    }
}

bool BasicParser::skipNewLine()
{
    consumePendingLineFeed();
    if (autoSkipWhiteSpace)
        skipWhiteSpace();
    // A lone '\r' may be the last buffered byte; refilling at one byte or less brings its '\n' in,
    // so the pair is skipped as one break.
    if (available() <= 1)
        refill();
    // The end of the file counts as a line break, which also ends the loop in skipWholeLine.
    if (available() == 0)
        return true;
    char const c = buffer[position];
    if (c == '\n') {
        ++position;
        return true;
    }
    if (c == '\r') {
        ++position;
        if (position < fill && buffer[position] == '\n')
            ++position;
        return true;
    }
    return false;
}

void BasicParser::skipWholeLine()
{
    while (!skipNewLine()) {
        if (available() == 0)
            return;
        ++position;
    }
}

// The delimiter is left unread. complete turns false when 1024 bytes hold no delimiter and the
// file goes on: the view is then only a piece of the token, and the caller must call again for the
// rest.
StringView BasicParser::takeUntilWhitespaceFitBuffer(bool& complete)
{
    complete = true;
    unsigned int offset = 0;
    for (;;) {
        for (unsigned int i = position + offset; i < fill; ++i) {
            char const c = buffer[i];
            if (StringView::isBlank(c) || c == '\n' || c == '\r') {
                StringView const token(buffer + position, i - position);
                position = i;
                return token;
            }
        }
        // Kept relative to position, because refill moves the data; the next pass starts at the
        // new bytes instead of searching the old ones again.
        offset = available();
        if (endOfFile || available() >= kBufferSize)
            break;
        refill();
    }
    StringView const token(buffer + position, available());
    position = fill;
    complete = endOfFile;
    return token;
}

String BasicParser::takeUntilWhitespace()
{
    if (autoSkipWhiteSpace)
        skipWhiteSpace();
    String token;
    bool complete = false;
    do {
        StringView const piece = takeUntilWhitespaceFitBuffer(complete);
        // Each piece is copied before the next call reuses the buffer. A token of 1500 bytes
        // arrives as 1024 and then 476.
        token.Append(piece.getData(), piece.getLength());
    } while (!complete);
    return token;
}

// Returns a null view when no break is buffered, and stores in scanned how far it looked, so that
// the next call resumes there. An empty line is a non-null view of length 0, which is how
// readWholeLine tells the two apart.
StringView BasicParser::readWholeLineInBuffer(unsigned int& scanned)
{
    for (unsigned int i = position + scanned; i < fill; ++i) {
        if (buffer[i] == '\n') {
            StringView const line(buffer + position, i - position);
            position = i + 1;
            return line;
        }
        if (buffer[i] == '\r') {
            if (i + 1 >= fill && !endOfFile) {
                // Look at the byte after the '\r' before deciding where the line ends.
                unsigned int const offset = i - position;
                refill();
                // refill has moved the line to the front, so the index is rebuilt from its
                // distance to position.
                i = position + offset;
            }
            StringView const line(buffer + position, i - position);
            position = i + 1;
            if (position < fill) {
                if (buffer[position] == '\n')
                    ++position;
            } else if (!endOfFile) {
                // A full buffer ending in '\r': its '\n' may start the next block.
                pendingLineFeed = true;
            }
            return line;
        }
    }
    scanned = available();
    return StringView();
}

// The view excludes the line break. A line with no break in 1024 bytes comes back in pieces, and
// at the end of the file the result is an empty view, the same as for a blank line, so ask hasMore
// to tell them apart.
StringView BasicParser::readWholeLine()
{
    consumePendingLineFeed();
    unsigned int scanned = 0;
    if (available() == 0)
        refill();
    for (;;) {
        StringView const line = readWholeLineInBuffer(scanned);
        if (!line.isNull())
            return line;
        if (available() >= kBufferSize || endOfFile) {
            // A full buffer without a break, or the last line of the file.
            StringView const rest(buffer + position, available());
            position = fill;
            return rest;
        }
        refill();
    }
}

bool BasicParser::parseInt(int& result)
{
    if (autoSkipWhiteSpace)
        skipWhiteSpace();
    result = 0;
    // Tops the buffer up first, so that a number cut by its end is not read as a shorter one.
    if (available() < kBufferSize && !endOfFile)
        refill();
    unsigned long used = 0;
    // A failed parse, overflow included, leaves position at the number; only skipped blanks are
    // gone.
    if (!StringView(buffer + position, available()).parseInt(result, &used))
        return false;
    position += static_cast<std::uint32_t>(used);
    return true;
}

// Matches a prefix, not a whole word: "end" is also taken from "ending". On a mismatch nothing but
// skipped blanks is consumed, so another literal can be tried next.
bool BasicParser::takeLiteral(char const* literal)
{
    if (autoSkipWhiteSpace)
        skipWhiteSpace();
    if (literal == nullptr)
        return false;
    std::size_t const n = std::strlen(literal);
    if (n > kBufferSize)
        return false;
    if (available() < n)
        refill();
    if (available() < n)
        return false;
    if (std::memcmp(buffer + position, literal, n) != 0)
        return false;
    position += static_cast<std::uint32_t>(n);
    return true;
}

}  // namespace Kiln
