// Search, replace, trim, case and split operations of Kiln::String. Case handling is ASCII
// only: bytes of multi-byte UTF-8 sequences are compared and kept as they are.
#include "Kiln/KilnString.h"

#include <cstring>
#include <utility>
#include <vector>

namespace Kiln {

namespace {

using detail::foldAscii;
inline char upperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}

inline bool bytesEqual(char a, char b, bool caseSensitive)
{
    return caseSensitive ? a == b : foldAscii(a) == foldAscii(b);
}

inline bool rangeEqual(char const* a, char const* b, std::size_t n, bool caseSensitive)
{
    if (caseSensitive)
        return n == 0 || std::memcmp(a, b, n) == 0;
    for (std::size_t i = 0; i < n; ++i)
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    return true;
}

inline bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// First exact occurrence of needle (non-empty) in hay at or after from, or -1.
int findBytes(char const* hay, int hayLength, int from, char const* needle, int needleLength)
{
    int const last = hayLength - needleLength;
    while (from <= last) {
        void const* hit = std::memchr(hay + from, needle[0], static_cast<std::size_t>(last - from + 1));
        if (hit == nullptr)
            return -1;
        int const pos = static_cast<int>(static_cast<char const*>(hit) - hay);
        if (std::memcmp(hay + pos + 1, needle + 1, static_cast<std::size_t>(needleLength - 1)) == 0)
            return pos;
        from = pos + 1;
    }
    return -1;
}

}  // namespace

// ---- The find index ------------------------------------------------------------------------

int String::stepFindIndex(int delta) const
{
    long long index = static_cast<long long>(m_findIndex) + delta;
    if (index < 0)
        index = 0;
    if (index > length())
        index = length();
    m_findIndex = static_cast<std::int32_t>(index);
    return m_findIndex;
}

int String::findNext(char const* text, int textLength, bool caseSensitive) const
{
    // An empty text is never found: matching it would let replaceAll loop forever.
    if (text == nullptr || textLength <= 0)
        return -1;
    int const n = length();
    int index = m_findIndex < 0 ? 0 : m_findIndex;
    if (index >= n)
        return -1;
    char const* s = c_str();
    char const first = text[0];
    if (caseSensitive) {
        int const pos = findBytes(s, n, index, text, textLength);
        if (pos >= 0) {
            m_findIndex = pos + 1;  // so the next call finds overlapping occurrences too
            return pos;
        }
        // Not found: the index stops on the first byte match too close to the end, if any.
        int const tail = n - textLength + 1 > index ? n - textLength + 1 : index;
        void const* hit = tail < n ? std::memchr(s + tail, first, static_cast<std::size_t>(n - tail)) : nullptr;
        m_findIndex = hit ? static_cast<int>(static_cast<char const*>(hit) - s) : n;
        return -1;
    }
    for (; index < n; ++index) {
        if (!bytesEqual(s[index], first, false))
            continue;
        if (n - index < textLength) {
            m_findIndex = index;  // the first byte matches, but the text cannot fit
            return -1;
        }
        if (rangeEqual(s + index + 1, text + 1, static_cast<std::size_t>(textLength - 1), false)) {
            m_findIndex = index + 1;
            return index;
        }
    }
    m_findIndex = n;
    return -1;
}

int String::findNext(char const* text, bool caseSensitive) const
{
    if (text == nullptr)
        return -1;
    return findNext(text, static_cast<int>(std::strlen(text)), caseSensitive);
}

int String::findNext(char c, bool caseSensitive) const
{
    int const n = length();
    int index = m_findIndex < 0 ? 0 : m_findIndex;
    if (index >= n)
        return -1;
    char const* s = c_str();
    for (; index < n; ++index) {
        if (bytesEqual(s[index], c, caseSensitive)) {
            m_findIndex = index;  // left on the match: the caller steps past it
            return index;
        }
    }
    m_findIndex = n;
    return -1;
}

int String::findFromStart(char const* text, bool caseSensitive) const
{
    if (text == nullptr)
        return -1;
    m_findIndex = 0;
    int const pos = findNext(text, static_cast<int>(std::strlen(text)), caseSensitive);
    m_findIndex = 0;
    return pos;
}

// ---- Searches that ignore the find index ---------------------------------------------------

int String::find(char c) const
{
    int const n = length();
    if (n == 0)
        return -1;
    char const* s = c_str();
    void const* hit = std::memchr(s, c, static_cast<std::size_t>(n));
    return hit ? static_cast<int>(static_cast<char const*>(hit) - s) : -1;
}

int String::rfind(char c) const
{
    char const* s = c_str();
    for (int i = length() - 1; i >= 0; --i)
        if (s[i] == c)
            return i;
    return -1;
}

bool String::contains(char c) const
{
    return find(c) >= 0;
}

int String::indexOf(char const* text, unsigned long textLength, unsigned long start, bool caseSensitive) const
{
    long long const n = length();
    long long const m = static_cast<long long>(textLength);
    if (start > static_cast<unsigned long>(n) || n - m < static_cast<long long>(start))
        return -1;
    int const from = static_cast<int>(start);
    if (m == 0)
        return from;
    if (caseSensitive)
        return findBytes(c_str(), static_cast<int>(n), from, text, static_cast<int>(m));
    char const* s = c_str();
    for (long long pos = from; pos <= n - m; ++pos)
        if (rangeEqual(s + pos, text, static_cast<std::size_t>(m), false))
            return static_cast<int>(pos);
    return -1;
}

int String::indexOf(String const& text, unsigned long start, bool caseSensitive) const
{
    return indexOf(text.c_str(), static_cast<unsigned long>(text.length()), start, caseSensitive);
}

int String::lastIndexOf(char const* text, unsigned long textLength, unsigned long start, bool caseSensitive) const
{
    long long const n = length();
    long long const m = static_cast<long long>(textLength);
    long long pos = n - m;
    if (static_cast<unsigned long long>(start) < static_cast<unsigned long long>(n) &&
        static_cast<long long>(start) < pos)
        pos = static_cast<long long>(start);
    if (pos < 0)
        return -1;
    char const* s = c_str();
    for (; pos >= 0; --pos)
        if (rangeEqual(s + pos, text, static_cast<std::size_t>(m), caseSensitive))
            return static_cast<int>(pos);
    return -1;
}

int String::lastIndexOf(String const& text, unsigned long start, bool caseSensitive) const
{
    return lastIndexOf(text.c_str(), static_cast<unsigned long>(text.length()), start, caseSensitive);
}

bool String::charactersMatch(char const* text, unsigned long textLength, unsigned long pos, bool caseSensitive) const
{
    unsigned long const n = static_cast<unsigned long>(length());
    if (pos > n || textLength > n - pos)
        return false;
    return rangeEqual(c_str() + pos, text, textLength, caseSensitive);
}

bool String::StartsWith(char const* prefix, bool caseSensitive) const
{
    if (prefix == nullptr)
        return false;
    std::size_t const m = std::strlen(prefix);
    if (m > static_cast<std::size_t>(length()))
        return false;
    return rangeEqual(c_str(), prefix, m, caseSensitive);
}

bool String::EndsWith(char const* suffix, bool caseSensitive) const
{
    if (suffix == nullptr)
        return false;
    std::size_t const m = std::strlen(suffix);
    std::size_t const n = static_cast<std::size_t>(length());
    if (m > n)
        return false;
    return rangeEqual(c_str() + (n - m), suffix, m, caseSensitive);
}

// ---- Replacing -----------------------------------------------------------------------------

void String::replaceAtPos(char const* replacement, int count, int pos)
{
    int const n = length();
    if (pos < 0)
        pos = 0;
    if (pos > n)
        pos = n;
    if (count < 0)
        count = 0;
    if (count > n - pos)
        count = n - pos;
    int const r = replacement ? static_cast<int>(std::strlen(replacement)) : 0;

    // A replacement taken from this string's own bytes would move under us: copy it first.
    char const* own = c_str();
    String copy;
    if (r > 0 && own != nullptr && replacement >= own && replacement < own + n) {
        copy = String(replacement, r);
        replacement = copy.c_str();
    }

    int const tail = n - pos - count;
    int const newLength = n - count + r;
    char* p = ensureLengthCapacity(static_cast<unsigned long>(newLength > n ? newLength : n));
    if (tail > 0 && r != count)
        std::memmove(p + pos + r, p + pos + count, static_cast<std::size_t>(tail));
    if (r > 0)
        std::memcpy(p + pos, replacement, static_cast<std::size_t>(r));
    setLengthRaw(static_cast<unsigned long>(newLength));
    m_findIndex = 0;
}

int String::replace(char const* text, char const* replacement, bool caseSensitive)
{
    m_findIndex = 0;
    if (text == nullptr)
        return -1;
    int const m = static_cast<int>(std::strlen(text));
    int const pos = findNext(text, m, caseSensitive);
    if (pos < 0)
        return -1;
    replaceAtPos(replacement, m, pos);
    return pos;
}

void String::replaceAll(char const* text, char const* replacement, bool caseSensitive)
{
    m_findIndex = 0;
    if (text == nullptr)
        return;
    int const m = static_cast<int>(std::strlen(text));
    int const r = replacement ? static_cast<int>(std::strlen(replacement)) : 0;
    for (int pos = findNext(text, m, caseSensitive); pos >= 0; pos = findNext(text, m, caseSensitive)) {
        replaceAtPos(replacement, m, pos);
        // Resume after the inserted text, so it is never searched again.
        m_findIndex = pos;
        stepFindIndex(r);
    }
}

void String::replace(char c, char replacement, bool caseSensitive)
{
    char* p = str();
    int const n = length();
    for (int i = 0; i < n; ++i)
        if (bytesEqual(p[i], c, caseSensitive))
            p[i] = replacement;
}

// ---- Trimming, case and tests --------------------------------------------------------------

void String::TrimInternal(bool left, bool right)
{
    char* p = str();  // a wrapped text becomes owned
    int const n = length();
    int start = 0;
    int end = n;
    if (left)
        while (start < end && isWhiteSpace(p[start]))
            ++start;
    if (right)
        while (end > start && isWhiteSpace(p[end - 1]))
            --end;
    if (start == 0 && end == n)
        return;
    if (start > 0 && end > start)
        std::memmove(p, p + start, static_cast<std::size_t>(end - start));
    setLengthRaw(static_cast<unsigned long>(end - start));
}

String& String::TrimLeft()
{
    TrimInternal(true, false);
    return *this;
}

String& String::TrimRight()
{
    TrimInternal(false, true);
    return *this;
}

String& String::Trim()
{
    TrimInternal(true, true);
    return *this;
}

String String::TrimLeft() const
{
    String copy(*this);
    copy.TrimInternal(true, false);
    return copy;
}

String String::TrimRight() const
{
    String copy(*this);
    copy.TrimInternal(false, true);
    return copy;
}

String String::Trim() const
{
    String copy(*this);
    copy.TrimInternal(true, true);
    return copy;
}

String& String::TrimRightNumbers()
{
    int const n = length();
    char const* s = c_str();
    int end = n;
    while (end > 0 && isNumber(s[end - 1]))
        --end;
    if (end != n)
        str(static_cast<unsigned long>(end));
    return *this;
}

String String::TrimRightNumbers() const
{
    String copy(*this);
    copy.TrimRightNumbers();
    return copy;
}

String& String::toUpper()
{
    char* p = str();
    for (int i = 0, n = length(); i < n; ++i)
        p[i] = upperAscii(p[i]);
    return *this;
}

String& String::toLower()
{
    char* p = str();
    for (int i = 0, n = length(); i < n; ++i)
        p[i] = foldAscii(p[i]);
    return *this;
}

String String::GetWithFirstUpper() const
{
    String copy(*this);
    if (!copy.isEmpty()) {
        char* p = copy.str();
        p[0] = upperAscii(p[0]);
    }
    return copy;
}

String String::GetWithFirstLower() const
{
    String copy(*this);
    if (!copy.isEmpty()) {
        char* p = copy.str();
        p[0] = foldAscii(p[0]);
    }
    return copy;
}

namespace {

template <typename Test>
bool allBytes(char const* s, int n, Test test)
{
    if (n == 0)
        return false;
    for (int i = 0; i < n; ++i)
        if (!test(s[i]))
            return false;
    return true;
}

}  // namespace

bool String::IsOnlyNumber() const
{
    return allBytes(c_str(), length(), isNumber);
}
bool String::IsOnlyAlpha() const
{
    return allBytes(c_str(), length(), isAlpha);
}
bool String::IsOnlyUpper() const
{
    return allBytes(c_str(), length(), isUpper);
}
bool String::IsOnlyAlnumUpper() const
{
    return allBytes(c_str(), length(), [](char c) { return isUpper(c) || isNumber(c); });
}

// ---- Splitting and joining -----------------------------------------------------------------

String::Vector String::Explode(String const& separator) const
{
    Vector pieces;
    int const m = separator.length();
    if (m == 0) {
        pieces.push_back(*this);
        return pieces;
    }
    char const* s = c_str();
    int const n = length();
    int pos = 0;
    for (int hit = findBytes(s, n, pos, separator.c_str(), m); hit >= 0;
         hit = findBytes(s, n, pos, separator.c_str(), m)) {
        pieces.emplace_back(s + pos, hit - pos);
        pos = hit + m;
    }
    pieces.emplace_back(s + pos, n - pos);
    return pieces;
}

String::Vector String::Explode(char separator) const
{
    Vector pieces;
    if (isEmpty())
        return pieces;
    pieces = Explode(String(&separator, 1));
    if (pieces.back().isEmpty())
        pieces.pop_back();
    return pieces;
}

String String::Implode(char separator, Vector const& pieces)
{
    String joined;
    for (String const& piece : pieces) {
        if (!joined.isEmpty())
            joined.Append(&separator, 1);
        joined.Append(piece);
    }
    return joined;
}

bool String::splitFilename(String& name, String& extension) const
{
    int const dot = rfind('.');
    if (dot < 0)
        return false;
    // Built first: either output may be this string itself.
    String before(c_str(), dot);
    String after(c_str() + dot + 1, length() - dot - 1);
    name = std::move(before);
    extension = std::move(after);
    return true;
}

bool String::getFilenameExt(String& extension) const
{
    int const dot = rfind('.');
    if (dot < 0)
        return false;
    extension = String(c_str() + dot + 1, length() - dot - 1);
    return true;
}

}  // namespace Kiln
