// Kiln::String: the byte string used by every layer (keys, file names, texts, wire data).
//
// Short texts (up to 23 bytes) live inside the object, longer ones in an owned heap block,
// and a literal can be wrapped without a copy. The text is always followed by a NUL, except
// for a text wrapped with an explicit length, which relies on its creator.
//
// This header is included nearly everywhere, so it stays light: std::vector and std::hash
// are only declared here. Code that calls Explode or Implode includes <vector> itself.
#ifndef KILN_STRING_H
#define KILN_STRING_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#if defined(__x86_64__)
#include <emmintrin.h>
#endif

// Declared the way the standard library declares them itself, so that the later full
// definitions match; its debug mode moves the containers, so it gets the real headers.
#if defined(__GLIBCXX__) && !defined(_GLIBCXX_DEBUG)
namespace std {
_GLIBCXX_BEGIN_NAMESPACE_VERSION
template <typename>
class allocator;
template <typename>
struct hash;
_GLIBCXX_BEGIN_NAMESPACE_CONTAINER
template <typename, typename>
class vector;
_GLIBCXX_END_NAMESPACE_CONTAINER
_GLIBCXX_END_NAMESPACE_VERSION
}  // namespace std
#else
#include <functional>
#include <vector>
#endif

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "Kiln::String keeps its mode tag in the top byte of the capacity word: little-endian only"
#endif

#if defined(__GNUC__)
#define KILN_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
// Comparisons sit in every map lookup; the compiler's size heuristics would keep them calls.
#define KILN_INLINE inline __attribute__((always_inline))
#else
#define KILN_PRINTF_FORMAT(fmt, args)
#define KILN_INLINE inline
#endif

namespace Kiln {

namespace detail {
// For each tag of an inline text, masks of the three words of the area that keep the text
// bytes and the tag byte: two inline texts are equal exactly when they agree under them.
struct StringSmallMasks {
    std::uint64_t word[24][3];
};
constexpr StringSmallMasks makeStringSmallMasks()
{
    StringSmallMasks m{};
    for (int t = 0; t < 24; ++t)
        for (int b = 0; b < 24; ++b)
            if (b < 23 - t || b == 23)
                m.word[t][b / 8] |= std::uint64_t(0xff) << (8 * (b % 8));
    return m;
}
inline constexpr StringSmallMasks kStringSmallMasks = makeStringSmallMasks();
// First exact occurrence of the terminated needle in hay, or -1 (also for an empty needle).
// The needle is not measured first: a caller's loop over many texts would measure it again
// for each of them.
KILN_INLINE int findTerminated(char const* hay, int hayLength, char const* needle)
{
    char const first = needle[0];
    if (first == 0)
        return -1;
    char const second = needle[1];
    if (second == 0) {
        void const* const hit = hayLength > 0 ? std::memchr(hay, first, static_cast<std::size_t>(hayLength)) : nullptr;
        return hit != nullptr ? static_cast<int>(static_cast<char const*>(hit) - hay) : -1;
    }
    // Only a start with room for the needle's first two bytes is looked for; those bytes are
    // tested before the rest, as most starts that memchr finds fail on the second.
    char const* const end = hay + hayLength;
    for (char const* at = hay; end - at >= 2; ++at) {
        at = static_cast<char const*>(std::memchr(at, first, static_cast<std::size_t>(end - at - 1)));
        if (at == nullptr)
            return -1;
        if (at[1] != second)
            continue;
        // The rest, up to the needle's end or the text's, one test a byte.
        std::ptrdiff_t const room = end - at;
        std::ptrdiff_t k = 2;
        for (; k < room; ++k) {
            char const n = needle[k];
            if ((n == 0) | (at[k] != n))
                break;
        }
        if (needle[k] == 0)
            return static_cast<int>(at - hay);
        // The text ended inside the needle: no later start can hold it either.
        if (k == room)
            return -1;
    }
    return -1;
}
// ASCII letters to lower case; every other byte (UTF-8 included) stays.
inline char foldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}

#if defined(__SANITIZE_ADDRESS__)
#define KILN_STRING_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KILN_STRING_UNDER_ASAN 1
#endif
#endif
// The address sanitizer must see every block come and go, so its builds keep none.
#ifdef KILN_STRING_UNDER_ASAN
#define KILN_STRING_KEEPS_BLOCKS 0
#else
#define KILN_STRING_KEEPS_BLOCKS 1
#endif
// Long texts of one length are ordered and told equal by vector compares in blocks: a call
// to memcmp, with the registers it costs around it, took longer than the whole compare. The
// 32-byte form is written as assembly, as the build targets processors without it; the
// 16-byte form is in every x86-64 processor. The address sanitizer's builds keep memcmp,
// whose reads it checks.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(KILN_STRING_UNDER_ASAN)
#define KILN_STRING_WIDE_COMPARE 1
// The block width in bytes, 32 or 16, set before main from the processor's features (and the
// system's saving of its vector registers); 0 until then, which keeps memcmp for comparisons
// made before it is set.
extern int stringWideCompare;
#else
#define KILN_STRING_WIDE_COMPARE 0
#endif

// The blocks of long texts a thread freed, kept for its next texts of the same size: a copy
// of a long text is then one memcpy, where a call to malloc and one to free would cost more
// than the copy. Class k holds blocks of 16k + 8 bytes, the chunk malloc would use for any
// size from 16k - 7 on, so keeping costs no memory over the plain heap; each class keeps a
// few blocks only. A thread starts keeping at its first free and hands its blocks back when
// it ends.
struct StringKeptBlocks {
    static constexpr unsigned kClasses = 17;  // class 0 (at most 8 bytes) is never kept
    static constexpr std::uint64_t kLargest = 16 * (kClasses - 1) + 8;
    static constexpr std::uint8_t kPerClass = 8;
    static constexpr unsigned classOf(std::uint64_t size) { return static_cast<unsigned>((size + 7) >> 4); }
    static constexpr std::uint64_t bytesOf(unsigned k) { return (std::uint64_t(k) << 4) + 8; }

    void* head[kClasses];         // each kept block's first word links the next
    std::uint8_t room[kClasses];  // 0 in every class before keeping starts and after the thread ends
    // Set at the thread's first free; keeping or not is then told by the rooms alone.
    bool started;
};
extern thread_local constinit StringKeptBlocks keptStringBlocks;
}  // namespace detail

class String {
public:
    using Vector = std::vector<String, std::allocator<String>>;

    // ---- Construction, lifetime and raw access -------------------------------------------
    constexpr String() : m_area{.big = {nullptr, 0, kEmptySmallWord}}, m_findIndex(0) {}
    String(char const* text);
    // Texts that fit the string's own room are copied inline: loaders make keys by the
    // thousand, and the call and a general memcpy would cost as much as the copy.
    KILN_INLINE String(char const* text, int count) : m_area{.big = {nullptr, 0, kEmptySmallWord}}, m_findIndex(0)
    {
        if (text != nullptr && count >= 0 && count <= kSmallMax) {
            setSmallText(text, static_cast<unsigned>(count));
            ++debugStatSavedSmallAllocations;
        } else {
            initFromBytes(text, count);
        }
    }
    String(char const* text, int start, int count);
    // A text of at most 23 bytes out of a buffer that may be read for 24 bytes from it on, as a
    // loader's file may: copied in one move whatever its length, the bytes after its NUL kept
    // as stale ones, which no comparison looks at.
    struct WithinRoom {};
    KILN_INLINE String(WithinRoom, char const* text, unsigned count) : m_findIndex(0)
    {
        std::memcpy(m_area.bytes, text, sizeof m_area.bytes);
        m_area.bytes[count] = '\0';
        m_area.bytes[kSmallMax] = static_cast<char>(kSmallMax - static_cast<int>(count));
        ++debugStatSavedSmallAllocations;
    }
    String(String const& other) : m_findIndex(0)
    {
        if (!other.isBig()) {
            m_area = other.m_area;
            ++debugStatSavedSmallAllocations;
        } else if (std::uint64_t const n = other.m_area.big.length; n > std::uint64_t(kSmallMax)) {
            // Inline, like the small copy: two calls around malloc and memcpy would cost
            // more than std::string's whole copy.
            char* const block = allocateBlock(n + 1);
            std::memcpy(block, other.m_area.big.data, n);
            block[n] = '\0';
            m_area.big = {block, n, (n + 1) | kBigBit};
        } else {
            m_area.big = {nullptr, 0, kEmptySmallWord};
            initFromBuffer(other.m_area.big.data, n);
        }
    }
    String(String&& other) noexcept : m_area(other.m_area), m_findIndex(other.m_findIndex)
    {
        other.m_area.big = {nullptr, 0, kEmptySmallWord};
        other.m_findIndex = 0;
    }
    KILN_INLINE ~String()
    {
        if (ownsBlock())
            freeBlock();
    }

    // A string over text it does not own; the text must outlive every string that wraps it.
    static String Wrap(char const* text);
    static String Wrap(char const* text, unsigned long length);

    void reset();

    int length() const { return isBig() ? static_cast<int>(m_area.big.length) : kSmallMax - tag(); }
    bool isEmpty() const { return length() == 0; }
    char const* c_str() const { return isBig() ? m_area.big.data : m_area.bytes; }

    char* str();
    char* str(unsigned long length);
    char* setLength(unsigned long length);
    char* ensureLengthCapacity(unsigned long length);
    void setSmallBuffer(int length);
    // Adopts a block from std::malloc as an owned big buffer.
    void setBigBuffer(char* block, unsigned long capacity, unsigned long length);
    void releaseBigBuffer();

    // ---- Assignment ------------------------------------------------------------------------
    String& operator=(String const& other);
    String& operator=(String&& other) noexcept
    {
        if (this != &other) {
            if (ownsBlock())
                freeBlock();
            m_area = other.m_area;
            m_findIndex = other.m_findIndex;
            other.m_area.big = {nullptr, 0, kEmptySmallWord};
            other.m_findIndex = 0;
        }
        return *this;
    }
    String& operator=(char const* text);
    void setString(char const* text);
    void setString(char const* text, int count);

    // ---- Appending and formatting ----------------------------------------------------------
    void Append(String const& other);
    void Append(char const* text, int count);
    void Append(char const* text, unsigned long count);
    // Returns the number of bytes appended, or a negative value (text unchanged) on a
    // formatting error.
    int AppendFormat(char const* format, ...) KILN_PRINTF_FORMAT(2, 3);
    int AppendFormatInternal(char const* format, va_list args) KILN_PRINTF_FORMAT(2, 0);
    static String Format(char const* format, ...) KILN_PRINTF_FORMAT(1, 2);

    // ---- Access and substrings ---------------------------------------------------------------
    char operator[](int pos) const { return (pos < 0 || pos >= length()) ? char(0) : c_str()[pos]; }
    String getSubString(int pos, int count) const;
    String getSubString(int pos) const;

    // ---- Comparison, order and hashing -----------------------------------------------------
    KILN_INLINE bool operator==(String const& other) const
    {
        if (bothSmall(other))
            return smallEqual(other);
        if (bothBig(other)) {
            std::uint64_t const n = m_area.big.length;
            if (n != other.m_area.big.length)
                return false;
            char const* a = m_area.big.data;
            char const* b = other.m_area.big.data;
            // Long keys that differ mostly differ at the end (numbered names, file names).
            if (n >= 8 && tailWord(a, n) != tailWord(b, n))
                return false;
#if KILN_STRING_WIDE_COMPARE
            // The bytes before it without a call, as the order compares them.
            if (n - kWideFirst <= kWideLast - kWideFirst && detail::stringWideCompare) {
                if (detail::stringWideCompare != 32)
                    return blocksOf16Equal(a, b, n - 8);
                unsigned first, all;
                wideEqualMasks(a, b, n - 8, first, all);
                return all == 0xffffffffu;
            }
#endif
            return n == 0 || std::memcmp(a, b, n) == 0;
        }
        int const n = length();
        return n == other.length() && (n == 0 || std::memcmp(c_str(), other.c_str(), n) == 0);
    }
    bool operator!=(String const& other) const { return !(*this == other); }
    bool operator==(char const* text) const;
    bool operator!=(char const* text) const { return !(*this == text); }
    // Longer strings first; equal lengths in ascending unsigned byte order. Every map keyed by
    // String iterates in this order, so it decides the order of saved data.
    KILN_INLINE bool operator<(String const& other) const
    {
        if (bothSmall(other))
            return smallLess(other);
        if (bothBig(other)) {
            int const n = static_cast<int>(m_area.big.length);
            int const m = static_cast<int>(other.m_area.big.length);
            if (n != m)
                return n > m;
            return sameLengthLess(m_area.big.data, other.m_area.big.data, static_cast<unsigned>(n));
        }
        int const n = length();
        int const m = other.length();
        if (n != m)
            return n > m;
        return n != 0 && std::memcmp(c_str(), other.c_str(), n) < 0;
    }
    bool compare(char const* text, int count) const;
    bool compare(int pos, char const* text, int count) const;
    unsigned int ComputeHash() const;
    static unsigned int calculateHash(char const* text, int seed);

    // ---- Conversions (leading white space skipped, 0 when nothing parses) ------------------
    std::int32_t getAsInt() const;
    std::uint32_t getAsUInt() const;
    std::int64_t getAsLLInt() const;
    std::uint64_t getAsULLInt() const;
    float getAsFloat() const;
    double getAsDouble() const;
    bool getAsBool() const;

    // ---- The find index: the cursor of the incremental search --------------------------------
    int getFindIndex() const { return m_findIndex; }
    void setFindIndex(int index) const { m_findIndex = index; }
    void findReset() const { m_findIndex = 0; }
    int stepFindIndex(int delta) const;
    int findNext(char const* text, int textLength, bool caseSensitive) const;
    int findNext(char const* text, bool caseSensitive) const;
    int findNext(char c, bool caseSensitive) const;
    // From the start, leaving the find index at 0. The exact search is inline: it is the one
    // that loops call.
    KILN_INLINE int find(char const* text, bool caseSensitive) const
    {
        if (text == nullptr || !caseSensitive)
            return findFromStart(text, caseSensitive);
        // Stored only when it changes: most texts hold 0 already.
        if (m_findIndex != 0)
            m_findIndex = 0;
        // One test of the kind for both the bytes and the length.
        if (isBig())
            return detail::findTerminated(m_area.big.data, static_cast<int>(m_area.big.length), text);
        return detail::findTerminated(m_area.bytes, kSmallMax - tag(), text);
    }

    // ---- Searches that ignore the find index -------------------------------------------------
    int find(char c) const;
    int rfind(char c) const;
    bool contains(char c) const;
    int indexOf(char const* text, unsigned long textLength, unsigned long start, bool caseSensitive) const;
    int indexOf(String const& text, unsigned long start, bool caseSensitive) const;
    int lastIndexOf(char const* text, unsigned long textLength, unsigned long start, bool caseSensitive) const;
    int lastIndexOf(String const& text, unsigned long start, bool caseSensitive) const;
    bool charactersMatch(char const* text, unsigned long textLength, unsigned long pos, bool caseSensitive) const;
    bool StartsWith(char const* prefix, bool caseSensitive) const;
    bool EndsWith(char const* suffix, bool caseSensitive) const;

    // ---- Replacing ----------------------------------------------------------------------------
    void replaceAtPos(char const* replacement, int count, int pos);
    int replace(char const* text, char const* replacement, bool caseSensitive);
    void replaceAll(char const* text, char const* replacement, bool caseSensitive);
    void replace(char c, char replacement, bool caseSensitive);

    // ---- Trimming, case and tests -------------------------------------------------------------
    void TrimInternal(bool left, bool right);
    void trimLeftWhiteSpaces() { TrimInternal(true, false); }
    void trimRightWhiteSpaces() { TrimInternal(false, true); }
    void trimLeftAndRightWhiteSpaces() { TrimInternal(true, true); }
    String& TrimLeft();
    String& TrimRight();
    String& Trim();
    String TrimLeft() const;
    String TrimRight() const;
    String Trim() const;
    String& TrimRightNumbers();
    String TrimRightNumbers() const;
    String& toUpper();
    String& toLower();
    String GetWithFirstUpper() const;
    String GetWithFirstLower() const;
    bool IsOnlyNumber() const;
    bool IsOnlyAlpha() const;
    bool IsOnlyUpper() const;
    bool IsOnlyAlnumUpper() const;
    static bool isNumber(char c) { return c >= '0' && c <= '9'; }
    static bool isAlpha(char c) { return isUpper(c) || isLower(c); }
    static bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
    static bool isLower(char c) { return c >= 'a' && c <= 'z'; }

    // ---- Splitting and joining ----------------------------------------------------------------
    Vector Explode(String const& separator) const;
    Vector Explode(char separator) const;
    static String Implode(char separator, Vector const& pieces);
    bool splitFilename(String& name, String& extension) const;
    bool getFilenameExt(String& extension) const;

    // ---- UTF-8, encodings, digest and pattern checks (KilnStringEncoding.cpp) ---------------
    // Counting and skipping code points steps by the lead byte and never validates; decoding
    // one code point does.
    int getLengthUTF8() const;
    String getSubStringUTF8(int start, int count) const;
    String getSubStringUTF8(int start) const;
    // -1 (and length 0) where the bytes are not valid UTF-8 or at the end.
    int codepointAt(unsigned long pos) const;
    int codepointLength(unsigned long pos) const;
    unsigned long nextCodepointIndex(unsigned long pos) const;
    unsigned long alignToCodepointIndex(unsigned long pos) const;
    // Simple (one code point to one) Unicode case mapping; invalid bytes are kept.
    void toUpperUTF8(bool upper);
    void toLowerUTF8(bool lower);
    String GetWithFirstUpperUTF8() const;
    String GetWithFirstLowerUTF8() const;

    // Percent-encodes every byte but ASCII letters, digits and the bytes of keep.
    void URLEncode(char const* keep);
    static String URLEncodeStatic(char const* text, char const* keep);
    void escapeHTML();
    static String escapeHTML(char const* text);
    void replaceHTMLCodes();
    bool containsSpecialCharacters() const;
    void hexEncode(char const* data, int count);
    void hexEncode();
    void hexDecode();
    static int getValueFromHexDigit(char c);

    enum Base64Alphabet { Standard = 0, UrlSafe = 1 };
    String Base64Encode(Base64Alphabet alphabet = Standard) const;
    // Stops quietly at the first '=' or byte outside the alphabet.
    String Base64Decode(Base64Alphabet alphabet = Standard) const;
    // 32 lower-case hex digits of the MD5 digest of all the bytes.
    String GetMD5() const;

    // ECMAScript patterns over the bytes up to the first NUL; a pattern that does not
    // compile matches nothing.
    bool REMatch(char const* pattern) const;
    bool RESearch(char const* pattern) const;
    bool LoginMatch() const;
    bool ProfileMatch() const;
    bool EmailMatch() const;

    // ---- Class members ------------------------------------------------------------------------
    static String const empty;
    // Plain counters read by the debug console.
    static std::uint64_t debugStatAllocations;
    static std::uint64_t debugStatDeallocations;
    static std::uint64_t debugStatSavedSmallAllocations;
    static std::uint64_t debugStatSavedConstantAllocations;

private:
    static constexpr int kSmallMax = 23;
    static constexpr std::uint64_t kBigBit = std::uint64_t(1) << 63;
    static constexpr std::uint64_t kEmptySmallWord = std::uint64_t(kSmallMax) << 56;

    // The tag is the last byte of the area, the top byte of the capacity word.
    int tag() const { return static_cast<unsigned char>(m_area.bytes[kSmallMax]); }
    bool isBig() const { return (m_area.big.capacity & kBigBit) != 0; }
    bool ownsBlock() const { return m_area.big.capacity > kBigBit; }
    bool isWrapped() const { return m_area.big.capacity == kBigBit; }
    // The capacity that growth and formatting decide on: low 32 bits of the block size.
    std::uint32_t blockCapacity() const { return static_cast<std::uint32_t>(m_area.big.capacity); }

    // Two inline texts are compared a word at a time, without a call; differences past the
    // length (stale bytes after the NUL) are ignored.
    bool bothSmall(String const& other) const
    {
        return ((m_area.big.capacity | other.m_area.big.capacity) & kBigBit) == 0;
    }
    bool bothBig(String const& other) const { return (m_area.big.capacity & other.m_area.big.capacity & kBigBit) != 0; }
    // Two texts of the same length in unsigned byte order, first byte first. Long keys that
    // differ mostly differ in their last word (numbered names, file names): the bytes before
    // it are compared apart, which finds them equal sooner than it finds where they differ,
    // and then the last word decides, turned big-endian.
    KILN_INLINE static bool sameLengthLess(char const* a, char const* b, std::uint64_t n)
    {
#if KILN_STRING_WIDE_COMPARE
        if (n - kWideFirst <= kWideLast - kWideFirst && detail::stringWideCompare)
            return wideSameLengthLess(a, b, n);
#endif
        if (n < 16)
            return n != 0 && std::memcmp(a, b, n) < 0;
        int const order = std::memcmp(a, b, n - 8);
        if (order != 0)
            return order < 0;
        return __builtin_bswap64(tailWord(a, n)) < __builtin_bswap64(tailWord(b, n));
    }
#if KILN_STRING_WIDE_COMPARE
    // The lengths whose bytes before the last word are 32 to 128: four 32-byte blocks, the
    // middle two overlapping as the length asks, cover them without a loop.
    static constexpr std::uint64_t kWideFirst = 32 + 8;
    static constexpr std::uint64_t kWideLast = 128 + 8;
    struct WidePrefix {
        char bytes[kWideLast - 8];
    };
    // Where the middle two of the four blocks of 32 that cover the first `prefix` bytes (32 to
    // 128) start: they overlap the outer two, or each other, as the length asks.
    static constexpr std::uint64_t secondBlock(std::uint64_t prefix)
    {
        return prefix < 64 ? prefix - 32 : 32;
    }
    static constexpr std::uint64_t thirdBlock(std::uint64_t prefix)
    {
        return prefix > 64 ? prefix - 64 : 0;
    }
    // The same blocks in halves, for processors that carry out a 32-byte operation as two of
    // 16 bytes, where this is the quicker form: whether the first `prefix` bytes (32 to 128)
    // are equal, and a bit set for each equal byte of the first 32.
    KILN_INLINE static __m128i equalBytes16(char const* a, char const* b, std::uint64_t at)
    {
        return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<__m128i const*>(a + at)),
                              _mm_loadu_si128(reinterpret_cast<__m128i const*>(b + at)));
    }
    KILN_INLINE static bool blocksOf16Equal(char const* a, char const* b, std::uint64_t prefix)
    {
        std::uint64_t const second = secondBlock(prefix), third = thirdBlock(prefix);
        __m128i const head = _mm_and_si128(equalBytes16(a, b, 0), equalBytes16(a, b, 16));
        __m128i const middle = _mm_and_si128(_mm_and_si128(equalBytes16(a, b, second), equalBytes16(a, b, second + 16)),
                                             _mm_and_si128(equalBytes16(a, b, third), equalBytes16(a, b, third + 16)));
        __m128i const tail = _mm_and_si128(equalBytes16(a, b, prefix - 32), equalBytes16(a, b, prefix - 16));
        return _mm_movemask_epi8(_mm_and_si128(_mm_and_si128(head, middle), tail)) == 0xffff;
    }
    KILN_INLINE static unsigned firstEqualMask16(char const* a, char const* b)
    {
        unsigned const low = unsigned(_mm_movemask_epi8(equalBytes16(a, b, 0)));
        unsigned const high = unsigned(_mm_movemask_epi8(equalBytes16(a, b, 16)));
        return low | high << 16;
    }
    // For the first `prefix` bytes of a and b, 32 to 128, a bit set for each equal byte:
    // `first` of the first 32 bytes, `all` of every block of 32 (four blocks, the middle two
    // overlapping as the length asks, cover them without a loop).
    KILN_INLINE static void wideEqualMasks(char const* a, char const* b, std::uint64_t prefix, unsigned& first,
                                           unsigned& all)
    {
        std::uint64_t const second = secondBlock(prefix), third = thirdBlock(prefix);
        asm("vmovdqu (%[a]), %%ymm0\n\t"
            "vpcmpeqb (%[b]), %%ymm0, %%ymm0\n\t"
            "vmovdqu (%[a],%[second]), %%ymm1\n\t"
            "vpcmpeqb (%[b],%[second]), %%ymm1, %%ymm1\n\t"
            "vpmovmskb %%ymm0, %[first]\n\t"
            "vpand %%ymm1, %%ymm0, %%ymm0\n\t"
            "vmovdqu (%[a],%[third]), %%ymm1\n\t"
            "vpcmpeqb (%[b],%[third]), %%ymm1, %%ymm1\n\t"
            "vpand %%ymm1, %%ymm0, %%ymm0\n\t"
            "vmovdqu -32(%[a],%[prefix]), %%ymm1\n\t"
            "vpcmpeqb -32(%[b],%[prefix]), %%ymm1, %%ymm1\n\t"
            "vpand %%ymm1, %%ymm0, %%ymm0\n\t"
            "vpmovmskb %%ymm0, %[all]\n\t"
            // Code built for the older vector set runs slowly after these until this.
            "vzeroupper"
            : [first] "=&r"(first), [all] "=r"(all)
            : [a] "r"(a), [b] "r"(b), [second] "r"(second), [third] "r"(third), [prefix] "r"(prefix),
              "m"(*reinterpret_cast<WidePrefix const*>(a)), "m"(*reinterpret_cast<WidePrefix const*>(b))
            : "xmm0", "xmm1");
    }
    // sameLengthLess for kWideFirst <= n <= kWideLast. The first block's own result is kept:
    // a difference in it is placed without a call. One between it and the last word is
    // placed by memcmp.
    KILN_INLINE static bool wideSameLengthLess(char const* a, char const* b, std::uint64_t n)
    {
        std::uint64_t const prefix = n - 8;
        unsigned first, all;  // a bit set for each byte that is equal
        if (detail::stringWideCompare != 32) {
            // Equal before the last word is the usual answer; only a difference is looked for.
            if (blocksOf16Equal(a, b, prefix))
                return __builtin_bswap64(tailWord(a, n)) < __builtin_bswap64(tailWord(b, n));
            first = firstEqualMask16(a, b);
            all = 0;
        } else {
            wideEqualMasks(a, b, prefix, first, all);
        }
        if (first != 0xffffffffu) {
            unsigned const at = static_cast<unsigned>(__builtin_ctz(~first));
            return static_cast<unsigned char>(a[at]) < static_cast<unsigned char>(b[at]);
        }
        if (all != 0xffffffffu)
            return std::memcmp(a + 32, b + 32, prefix - 32) < 0;
        return __builtin_bswap64(tailWord(a, n)) < __builtin_bswap64(tailWord(b, n));
    }
#endif
    static std::uint64_t tailWord(char const* text, std::uint64_t length)
    {
        std::uint64_t w;
        std::memcpy(&w, text + length - 8, sizeof w);
        return w;
    }
    std::uint64_t word(int i) const
    {
        std::uint64_t w;
        std::memcpy(&w, m_area.bytes + 8 * i, sizeof w);
        return w;
    }
    KILN_INLINE bool smallEqual(String const& other) const
    {
        std::uint64_t const* mask = detail::kStringSmallMasks.word[tag()];
        std::uint64_t const diff = ((word(0) ^ other.word(0)) & mask[0]) | ((word(1) ^ other.word(1)) & mask[1]) |
                                   ((word(2) ^ other.word(2)) & mask[2]);
        return diff == 0;
    }
    // The system's order for two inline texts: the longer (smaller tag) first, else the bytes.
    // Masked words turned big-endian compare as their bytes do, unsigned, first byte first;
    // the tag byte ends up lowest in the last word and is equal on both sides here.
    KILN_INLINE bool smallLess(String const& other) const
    {
        int const t = tag();
        int const u = other.tag();
        if (t != u)
            return t < u;
        std::uint64_t const* mask = detail::kStringSmallMasks.word[t];
        for (int i = 0; i < 2; ++i) {
            std::uint64_t const a = __builtin_bswap64(word(i) & mask[i]);
            std::uint64_t const b = __builtin_bswap64(other.word(i) & mask[i]);
            if (a != b)
                return a < b;
        }
        return __builtin_bswap64(word(2) & mask[2]) < __builtin_bswap64(other.word(2) & mask[2]);
    }
    // find's case-insensitive search (and the null text).
    int findFromStart(char const* text, bool caseSensitive) const;
    // Sets the length of a small or big buffer and writes its NUL.
    void setLengthRaw(unsigned long length);
    // Copies up to 23 bytes into the inline area as a few (overlapping) word moves, reading
    // none past the text, and sets the tag and NUL; other bytes of the area are kept.
    KILN_INLINE void setSmallText(char const* text, unsigned n)
    {
        char* const to = m_area.bytes;
        if (n >= 8) {
            std::uint64_t head, tail;
            std::memcpy(&head, text, 8);
            std::memcpy(&tail, text + n - 8, 8);
            if (n > 16) {
                std::uint64_t middle;
                std::memcpy(&middle, text + 8, 8);
                std::memcpy(to + 8, &middle, 8);
            }
            std::memcpy(to, &head, 8);
            std::memcpy(to + n - 8, &tail, 8);
        } else if (n >= 4) {
            std::uint32_t head, tail;
            std::memcpy(&head, text, 4);
            std::memcpy(&tail, text + n - 4, 4);
            std::memcpy(to, &head, 4);
            std::memcpy(to + n - 4, &tail, 4);
        } else if (n > 0) {
            to[0] = text[0];
            to[n / 2] = text[n / 2];
            to[n - 1] = text[n - 1];
        }
        // A 23-byte text ends on the tag itself, which is 0 then.
        to[n] = '\0';
        to[kSmallMax] = static_cast<char>(kSmallMax - static_cast<int>(n));
    }
    // The constructor from bytes for what does not fit inline, and null or negative input.
    void initFromBytes(char const* text, int count);
    void initFromBuffer(char const* text, unsigned long count);
    // A block adopted from a caller may be smaller than its class: its capacity word carries
    // this bit, above the 32 bits growth reads, so that it goes back to the heap, not to
    // the kept blocks.
    static constexpr std::uint64_t kAdoptedBit = std::uint64_t(1) << 48;
    // Out of line: strings end in every function, and the keeping inline would grow them all.
    void freeBlock() noexcept { freeBlock(m_area.big.data, m_area.big.capacity); }
    // The block and the capacity word it was held with.
    static void freeBlock(char* block, std::uint64_t capacityWord) noexcept;
    // A block for a text of up to size - 1 bytes.
    KILN_INLINE static char* allocateBlock(unsigned long size)
    {
        ++debugStatAllocations;
#if KILN_STRING_KEEPS_BLOCKS
        if (size <= detail::StringKeptBlocks::kLargest) {
            unsigned const k = detail::StringKeptBlocks::classOf(size);
            detail::StringKeptBlocks& kept = detail::keptStringBlocks;
            if (void* const block = kept.head[k]) {
                kept.head[k] = *static_cast<void**>(block);
                ++kept.room[k];
                return static_cast<char*>(block);
            }
            size = detail::StringKeptBlocks::bytesOf(k);
        }
#endif
        char* const block = static_cast<char*>(std::malloc(size));
        if (block == nullptr)
            std::abort();  // out of memory ends the program
        return block;
    }
    // At the thread's first free of a block it may keep.
    [[gnu::noinline]] static void startKeeping() noexcept;

    union Area {
        char bytes[24];
        struct {
            char* data;
            std::uint64_t length;
            std::uint64_t capacity;
        } big;
    };
    Area m_area;
    mutable std::int32_t m_findIndex;
};

// The five HTML escapes, in the order escapeHTML applies them.
struct HtmlEscape {
    char byte;
    char const* entity;
    int length;
};
extern HtmlEscape const htmlEscapes[5];

// The login-name and profile-name patterns of LoginMatch and ProfileMatch.
extern char const* LoginReg;
extern char const* ProfileReg;

static_assert(sizeof(String) == 32, "String is a 24-byte text area and a find index");

}  // namespace Kiln

// Hashed containers keyed by String use its case-folded hash; keys still compare exactly.
template <>
struct std::hash<Kiln::String> {
    std::size_t operator()(Kiln::String const& s) const noexcept
    {
        return s.ComputeHash();  // calculateHash over c_str with seed 5381
    }
};

#endif
