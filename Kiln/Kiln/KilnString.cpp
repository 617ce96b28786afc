#include "Kiln/KilnString.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>

namespace Kiln {

// `empty` is constant-initialised, so it is usable from any static initialiser; its
// construction is counted in the initial value of the saved-small counter.
constinit String const String::empty{};
std::uint64_t String::debugStatAllocations = 0;
std::uint64_t String::debugStatDeallocations = 0;
std::uint64_t String::debugStatSavedSmallAllocations = 1;
std::uint64_t String::debugStatSavedConstantAllocations = 0;

namespace {

constexpr unsigned long kMinBlock = 64;
constexpr unsigned long kFormatScratch = 256;

using detail::foldAscii;

}  // namespace

// ---- Storage -------------------------------------------------------------------------------

namespace detail {
constinit thread_local StringKeptBlocks keptStringBlocks{};
#if KILN_STRING_WIDE_COMPARE
int stringWideCompare = [] {
    __builtin_cpu_init();  // may run before the library's own constructor that fills the features
    // The first generation of this family carries out each 32-byte operation as two halves:
    // there the 32-byte form took 1.4 times as long as the 16-byte one.
    return __builtin_cpu_supports("avx2") && !__builtin_cpu_is("znver1") ? 32 : 16;
}();
#endif
}  // namespace detail

#if KILN_STRING_KEEPS_BLOCKS
namespace {

pthread_key_t keptBlocksKey;
bool keptBlocksKeyMade = false;

// Runs as a thread ends, after its thread-local objects are gone; texts freed later go to
// the heap.
void handBackKeptBlocks(void* blocks)
{
    auto& kept = *static_cast<detail::StringKeptBlocks*>(blocks);
    for (unsigned k = 0; k < detail::StringKeptBlocks::kClasses; ++k) {
        while (void* const block = kept.head[k]) {
            kept.head[k] = *static_cast<void**>(block);
            std::free(block);
        }
        kept.room[k] = 0;
    }
}

}  // namespace
#endif

void String::freeBlock(char* block, std::uint64_t capacityWord) noexcept
{
    ++debugStatDeallocations;
#if KILN_STRING_KEEPS_BLOCKS
    std::uint64_t const capacity = capacityWord & ~kBigBit;
    if (capacity <= detail::StringKeptBlocks::kLargest) {
        detail::StringKeptBlocks& kept = detail::keptStringBlocks;
        if (!kept.started)
            startKeeping();
        unsigned const k = detail::StringKeptBlocks::classOf(capacity);
        if (kept.room[k] != 0) {
            --kept.room[k];
            *reinterpret_cast<void**>(block) = kept.head[k];
            kept.head[k] = block;
            return;
        }
    }
#else
    (void)capacityWord;
#endif
    std::free(block);
}

void String::startKeeping() noexcept
{
#if KILN_STRING_KEEPS_BLOCKS
    detail::StringKeptBlocks& kept = detail::keptStringBlocks;
    // The key's destructor is what hands a thread's blocks back: a thread that cannot have it
    // set keeps none.
    static pthread_once_t once = PTHREAD_ONCE_INIT;
    pthread_once(&once, [] { keptBlocksKeyMade = pthread_key_create(&keptBlocksKey, handBackKeptBlocks) == 0; });
    kept.started = true;
    if (keptBlocksKeyMade && pthread_setspecific(keptBlocksKey, &kept) == 0)
        for (unsigned k = 1; k < detail::StringKeptBlocks::kClasses; ++k)
            kept.room[k] = detail::StringKeptBlocks::kPerClass;
#endif
}

void String::setLengthRaw(unsigned long length)
{
    if (isBig()) {
        m_area.big.length = length;
        m_area.big.data[length] = '\0';
    } else {
        // A 23-byte text ends on the tag itself, which is 0 then.
        m_area.bytes[kSmallMax] = static_cast<char>(kSmallMax - static_cast<int>(length));
        if (length < static_cast<unsigned long>(kSmallMax))
            m_area.bytes[length] = '\0';
    }
}

void String::initFromBuffer(char const* text, unsigned long count)
{
    if (count > static_cast<unsigned long>(kSmallMax)) {
        char* block = allocateBlock(count + 1);
        std::memcpy(block, text, count);
        block[count] = '\0';
        m_area.big = {block, count, (count + 1) | kBigBit};
        return;
    }
    setSmallText(text, static_cast<unsigned>(count));
    ++debugStatSavedSmallAllocations;
}

String::String(char const* text) : m_area{.big = {nullptr, 0, kEmptySmallWord}}, m_findIndex(0)
{
    if (text != nullptr)
        initFromBuffer(text, std::strlen(text));
}

void String::initFromBytes(char const* text, int count)
{
    if (text == nullptr || count < 0)
        count = 0;
    initFromBuffer(text, static_cast<unsigned long>(count));
}

String::String(char const* text, int start, int count) : String(text ? text + start : text, count) {}

String String::Wrap(char const* text)
{
    if (text == nullptr)
        return String();
    return Wrap(text, std::strlen(text));
}

String String::Wrap(char const* text, unsigned long length)
{
    String s;
    if (text != nullptr)
        s.m_area.big = {const_cast<char*>(text), length, kBigBit};
    return s;
}

void String::reset()
{
    if (ownsBlock())
        freeBlock();
    m_area.big = {nullptr, 0, kEmptySmallWord};
    m_findIndex = 0;
}

char* String::ensureLengthCapacity(unsigned long length)
{
    bool const big = isBig();
    if (!big && length <= static_cast<unsigned long>(kSmallMax))
        return m_area.bytes;
    unsigned long const oldCapacity = big ? blockCapacity() : 24;
    if (big && oldCapacity != 0 && oldCapacity >= length + 1)
        return m_area.big.data;

    unsigned long size = 2 * oldCapacity;
    if (size < length + 1)
        size = length + 1;
    if (size < kMinBlock)
        size = kMinBlock;
    char* block = allocateBlock(size);
    unsigned long const oldLength = static_cast<unsigned long>(this->length());
    // An inline text holds at most 23 bytes; told to the compiler, whose overflow checks would
    // otherwise take any tag byte for a negative length.
    if (!big && oldLength > static_cast<unsigned long>(kSmallMax))
        __builtin_unreachable();
    // The old text is copied and terminated here rather than copied with its NUL, since a
    // text wrapped with an explicit length may have no NUL after it.
    if (oldLength > 0)
        std::memcpy(block, c_str(), oldLength);
    block[oldLength] = '\0';
    if (ownsBlock())
        freeBlock();
    m_area.big = {block, oldLength, size | kBigBit};
    return block;
}

char* String::str()
{
    return ensureLengthCapacity(static_cast<unsigned long>(length()));
}

char* String::str(unsigned long length)
{
    char* p = ensureLengthCapacity(length);
    setLengthRaw(length);
    return p;
}

char* String::setLength(unsigned long length)
{
    return str(length);
}

void String::setSmallBuffer(int length)
{
    if (ownsBlock())
        freeBlock();
    if (length < 0)
        length = 0;
    if (length > kSmallMax)
        length = kSmallMax;
    m_area.bytes[kSmallMax] = static_cast<char>(kSmallMax - length);
    if (length < kSmallMax)
        m_area.bytes[length] = '\0';
}

void String::setBigBuffer(char* block, unsigned long capacity, unsigned long length)
{
    if (ownsBlock())
        freeBlock();
    m_area.big = {block, length, capacity | (capacity != 0 ? kAdoptedBit : 0) | kBigBit};
    if (block != nullptr && length < capacity)
        block[length] = '\0';
}

void String::releaseBigBuffer()
{
    if (!isBig())
        return;
    if (ownsBlock())
        freeBlock();
    // Keep only the tag: the string now owns nothing and holds no text.
    m_area.big = {nullptr, 0, m_area.big.capacity & (std::uint64_t(0xff) << 56)};
}

// ---- Assignment ----------------------------------------------------------------------------

String& String::operator=(String const& other)
{
    if (this == &other)
        return *this;
    if (other.isWrapped()) {
        // A wrapped source is shared, not copied: the caller keeps the text alive.
        if (ownsBlock())
            freeBlock();
        m_area.big = other.m_area.big;
        return *this;
    }
    int const n = other.length();
    if (n == 0) {
        reset();
        return *this;
    }
    if (!isBig() && !other.isBig()) {
        m_area = other.m_area;
        return *this;
    }
    char* p = ensureLengthCapacity(static_cast<unsigned long>(n));
    std::memcpy(p, other.c_str(), static_cast<unsigned long>(n));
    setLengthRaw(static_cast<unsigned long>(n));
    return *this;
}

String& String::operator=(char const* text)
{
    setString(text);
    return *this;
}

void String::setString(char const* text)
{
    if (text == nullptr || *text == '\0') {
        reset();
        return;
    }
    setString(text, static_cast<int>(std::strlen(text)));
}

void String::setString(char const* text, int count)
{
    if (text == nullptr || count <= 0) {
        reset();
        return;
    }
    unsigned long const n = static_cast<unsigned long>(count);
    // The text may lie inside this string's own storage; growth keeps the bytes, so copy
    // from their new place then.
    char const* own = c_str();
    unsigned long const ownLength = static_cast<unsigned long>(length());
    bool const inside = own != nullptr && text >= own && text < own + ownLength;
    unsigned long const offset = inside ? static_cast<unsigned long>(text - own) : 0;
    char* p = ensureLengthCapacity(n);
    std::memmove(p, inside ? p + offset : text, n);
    setLengthRaw(n);
}

// ---- Appending and formatting --------------------------------------------------------------

void String::Append(String const& other)
{
    if (!other.isEmpty())
        Append(other.c_str(), static_cast<unsigned long>(other.length()));
}

void String::Append(char const* text, int count)
{
    if (text == nullptr || count == 0)
        return;
    unsigned long const n = count < 0 ? std::strlen(text) : static_cast<unsigned long>(count);
    Append(text, n);
}

void String::Append(char const* text, unsigned long count)
{
    if (count == 0 || text == nullptr)
        return;
    char const* own = c_str();
    unsigned long const oldLength = static_cast<unsigned long>(length());
    // Appending (part of) the string to itself: growth may move or overwrite the bytes.
    bool const inside = own != nullptr && text >= own && text < own + oldLength;
    unsigned long const offset = inside ? static_cast<unsigned long>(text - own) : 0;
    char* p = ensureLengthCapacity(oldLength + count);
    std::memmove(p + oldLength, inside ? p + offset : text, count);
    setLengthRaw(oldLength + count);
}

int String::AppendFormat(char const* format, ...)
{
    va_list args;
    va_start(args, format);
    int const r = AppendFormatInternal(format, args);
    va_end(args);
    return r;
}

int String::AppendFormatInternal(char const* format, va_list args)
{
    unsigned long const oldLength = static_cast<unsigned long>(length());
    char* p = ensureLengthCapacity(oldLength);  // makes a wrapped text owned
    unsigned long const room = (isBig() ? blockCapacity() : 24) - oldLength;

    va_list again;
    va_copy(again, args);
    int r;
    if (room >= kFormatScratch) {
        r = std::vsnprintf(p + oldLength, room, format, args);
        if (r >= 0 && static_cast<unsigned long>(r) >= room) {
            p = ensureLengthCapacity(oldLength + static_cast<unsigned long>(r));
            r = std::vsnprintf(p + oldLength, blockCapacity() - oldLength, format, again);
        }
    } else {
        // A small room is tried through a scratch buffer: the bounded formatter is several
        // times slower when its output overflows, and most results then need no second pass.
        char scratch[kFormatScratch];
        r = std::vsnprintf(scratch, sizeof scratch, format, args);
        if (r >= 0) {
            unsigned long const n = static_cast<unsigned long>(r);
            if (n >= room)
                p = ensureLengthCapacity(oldLength + n);
            if (n < sizeof scratch)
                std::memcpy(p + oldLength, scratch, n);
            else
                r = std::vsnprintf(p + oldLength, blockCapacity() - oldLength, format, again);
        }
    }
    va_end(again);
    if (r < 0) {
        setLengthRaw(oldLength);  // a failed pass may have left partial output behind
        return r;
    }
    setLengthRaw(oldLength + static_cast<unsigned long>(r));
    return r;
}

String String::Format(char const* format, ...)
{
    String s;
    va_list args;
    va_start(args, format);
    s.AppendFormatInternal(format, args);
    va_end(args);
    return s;
}

// ---- Access and substrings -----------------------------------------------------------------

String String::getSubString(int pos, int count) const
{
    int const n = length();
    if (count < 1 || pos < 0 || pos >= n)
        return String();
    if (count > n - pos)
        count = n - pos;
    return String(c_str() + pos, count);
}

String String::getSubString(int pos) const
{
    int const n = length();
    if (pos < 0 || pos >= n)
        return String();
    return String(c_str() + pos, n - pos);
}

// ---- Comparison and hashing ----------------------------------------------------------------

bool String::operator==(char const* text) const
{
    // This text counts up to its first NUL; bounded by the length so that a text wrapped
    // with an explicit length is never read past its end.
    char const* own = c_str();
    std::size_t const ownLength = own ? strnlen(own, static_cast<std::size_t>(length())) : 0;
    std::size_t const textLength = text ? std::strlen(text) : 0;
    return ownLength == textLength && (ownLength == 0 || std::memcmp(own, text, ownLength) == 0);
}

bool String::compare(char const* text, int count) const
{
    return count <= 0 || std::memcmp(c_str(), text, static_cast<unsigned long>(count)) == 0;
}

bool String::compare(int pos, char const* text, int count) const
{
    return count <= 0 || std::memcmp(c_str() + pos, text, static_cast<unsigned long>(count)) == 0;
}

namespace {

// Bytes from 128 up enter as negative values; capitals as their small letters. From a table:
// one load a byte instead of the test and its arithmetic.
struct HashValues {
    std::uint32_t of[256];
};

constexpr HashValues MakeHashValues()
{
    HashValues t{};
    for (int b = 0; b < 256; ++b) {
        std::int32_t const c = static_cast<signed char>(b);
        t.of[b] = static_cast<std::uint32_t>(c + (static_cast<unsigned>(c - 'A') < 26u ? 32 : 0));
    }
    return t;
}

constexpr HashValues kHashValues = MakeHashValues();

inline std::uint32_t hashValue(char byte)
{
    return kHashValues.of[static_cast<unsigned char>(byte)];
}

// h = h * 33 + c over n bytes, eight at a time: the powers of 33 let the eight terms be
// computed side by side instead of in one long chain.
std::uint32_t hashBytes(std::uint32_t h, char const* p, std::size_t n)
{
    constexpr std::uint32_t k1 = 33u, k2 = k1 * 33u, k3 = k2 * 33u, k4 = k3 * 33u, k5 = k4 * 33u, k6 = k5 * 33u,
                            k7 = k6 * 33u, k8 = k7 * 33u;
    for (; n >= 8; n -= 8, p += 8) {
        h = h * k8 + hashValue(p[0]) * k7 + hashValue(p[1]) * k6 + hashValue(p[2]) * k5 + hashValue(p[3]) * k4 +
            hashValue(p[4]) * k3 + hashValue(p[5]) * k2 + hashValue(p[6]) * k1 + hashValue(p[7]);
    }
    for (; n > 0; --n, ++p)
        h = h * 33u + hashValue(*p);
    return h;
}

// hashBytes over the bytes before the first NUL of the n, without a separate pass to find it:
// a block of eight with a NUL in it is taken a byte at a time.
std::uint32_t hashBytesToNul(std::uint32_t h, char const* p, std::size_t n)
{
    constexpr std::uint32_t k1 = 33u, k2 = k1 * 33u, k3 = k2 * 33u, k4 = k3 * 33u, k5 = k4 * 33u, k6 = k5 * 33u,
                            k7 = k6 * 33u, k8 = k7 * 33u;
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    for (; n >= 8; n -= 8, p += 8) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        if (((w - ones) & ~w & highs) != 0)
            break;
        h = h * k8 + hashValue(p[0]) * k7 + hashValue(p[1]) * k6 + hashValue(p[2]) * k5 + hashValue(p[3]) * k4 +
            hashValue(p[4]) * k3 + hashValue(p[5]) * k2 + hashValue(p[6]) * k1 + hashValue(p[7]);
    }
    for (; n > 0 && *p != 0; --n, ++p)
        h = h * 33u + hashValue(*p);
    return h;
}

}  // namespace

unsigned int String::calculateHash(char const* text, int seed)
{
    if (text == nullptr)
        return 0;
    return hashBytes(static_cast<std::uint32_t>(seed), text, std::strlen(text));
}

unsigned int String::ComputeHash() const
{
    char const* p = c_str();
    if (p == nullptr)
        return 0;
    // The same value as calculateHash over c_str: up to the first NUL, bounded by the length.
    return hashBytesToNul(5381u, p, static_cast<std::size_t>(length()));
}

// ---- Conversions ---------------------------------------------------------------------------

std::int32_t String::getAsInt() const
{
    char const* p = c_str();
    return p ? static_cast<std::int32_t>(std::strtol(p, nullptr, 10)) : 0;
}

std::uint32_t String::getAsUInt() const
{
    char const* p = c_str();
    return p ? static_cast<std::uint32_t>(std::strtoul(p, nullptr, 10)) : 0;
}

std::int64_t String::getAsLLInt() const
{
    char const* p = c_str();
    return p ? static_cast<std::int64_t>(std::strtoll(p, nullptr, 10)) : 0;
}

std::uint64_t String::getAsULLInt() const
{
    char const* p = c_str();
    return p ? static_cast<std::uint64_t>(std::strtoull(p, nullptr, 10)) : 0;
}

float String::getAsFloat() const
{
    char const* p = c_str();
    return p ? std::strtof(p, nullptr) : 0.0f;
}

double String::getAsDouble() const
{
    char const* p = c_str();
    return p ? std::strtod(p, nullptr) : 0.0;
}

bool String::getAsBool() const
{
    static char const* const kTrue[] = {"true", "1", "a", "y", "j", "yes"};
    int const n = length();
    char const* p = c_str();
    for (char const* word : kTrue) {
        if (static_cast<int>(std::strlen(word)) != n)
            continue;
        int i = 0;
        while (i < n && foldAscii(p[i]) == word[i])
            ++i;
        if (i == n)
            return true;
    }
    return false;
}

}  // namespace Kiln
