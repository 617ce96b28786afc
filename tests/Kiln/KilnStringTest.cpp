#include "Kiln/KilnString.h"
#include "KilnStringTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <map>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

using Kiln::String;

namespace {

// Snapshot of the allocation counters, to tell what an operation cost.
struct Counters {
    std::uint64_t allocations = String::debugStatAllocations;
    std::uint64_t deallocations = String::debugStatDeallocations;
    std::uint64_t small = String::debugStatSavedSmallAllocations;
    std::uint64_t newAllocations() const { return String::debugStatAllocations - allocations; }
    std::uint64_t newDeallocations() const { return String::debugStatDeallocations - deallocations; }
    std::uint64_t newSmall() const { return String::debugStatSavedSmallAllocations - small; }
};

// True when the string's text lies inside the object itself (no heap).
bool isInline(String const& s)
{
    auto const* p = reinterpret_cast<char const*>(&s);
    return s.c_str() >= p && s.c_str() < p + sizeof(String);
}

// The tag byte is the last of the 24-byte area; the block size is the capacity word less bit 63.
unsigned tagOf(String const& s)
{
    return reinterpret_cast<unsigned char const*>(&s)[23];
}
std::uint64_t capacityOf(String const& s)
{
    std::uint64_t word;
    std::memcpy(&word, reinterpret_cast<char const*>(&s) + 16, sizeof word);
    return word & ~(std::uint64_t(1) << 63);
}

}  // namespace

TEST(KilnString, InlineUpTo23BytesHeapFrom24)
{
    std::string const t23(23, 'x');
    String s23(t23.c_str(), 23);
    EXPECT_TRUE(isInline(s23));
    EXPECT_EQ(tagOf(s23), 0u) << "a 23-byte text ends on the tag, which is its NUL";
    EXPECT_EQ(s23.c_str()[23], '\0');
    EXPECT_EQ(s23.length(), 23);
    EXPECT_EQ(str(s23), t23);

    Counters c;
    String s24(std::string(24, 'y').c_str(), 24);
    EXPECT_FALSE(isInline(s24));
    EXPECT_EQ(capacityOf(s24), 25u) << "construction allocates exactly length + 1";
    EXPECT_EQ(c.newAllocations(), 1u);
    EXPECT_EQ(s24.c_str()[24], '\0');

    // The first overflow of the small buffer always takes a 64-byte block.
    s23.Append("z", 1);
    EXPECT_FALSE(isInline(s23));
    EXPECT_EQ(capacityOf(s23), 64u);
    EXPECT_EQ(str(s23), t23 + "z");

    for (int n : {0, 1, 22}) {
        String s(std::string(static_cast<size_t>(n), 'q').c_str(), n);
        EXPECT_TRUE(isInline(s));
        EXPECT_EQ(tagOf(s), static_cast<unsigned>(23 - n));
        EXPECT_EQ(s.c_str()[n], '\0');
    }
}

// Every inline length is built in place from exactly its bytes (each in a block of its own,
// so that a read past them shows under the address sanitizer), with zero and high bytes at
// either end: the area holds the text, zeros after it and the tag, and nothing is allocated.
TEST(KilnString, BytesUpTo23BuildTheAreaExactly)
{
    for (int n = 0; n <= 23; ++n) {
        SCOPED_TRACE(n);
        std::vector<char> block(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            block[static_cast<size_t>(i)] = static_cast<char>(i == 0 ? 0xff : i == n - 1 ? 0 : 'a' + i);
        std::string const text(block.data(), block.size());
        Counters c;
        String s(block.data(), n);
        EXPECT_EQ(c.newAllocations(), 0u);
        EXPECT_EQ(c.newSmall(), 1u);
        EXPECT_TRUE(isInline(s));
        EXPECT_EQ(s.length(), n);
        unsigned char area[24] = {};
        std::memcpy(area, text.data(), text.size());
        area[23] = static_cast<unsigned char>(23 - n);
        EXPECT_EQ(std::memcmp(&s, area, sizeof area), 0);
    }
    // Negative counts and null texts give the empty string.
    EXPECT_TRUE(String("abc", -1).isEmpty());
    EXPECT_TRUE(String(nullptr, 5).isEmpty());
}

TEST(KilnString, GrowthDoublesAndNeverShrinksBack)
{
    String s;
    std::string expect;
    std::vector<std::uint64_t> capacities;
    for (int i = 0; i < 300; ++i) {
        s.Append("ab", 2);
        expect += "ab";
        if (!isInline(s) && (capacities.empty() || capacities.back() != capacityOf(s)))
            capacities.push_back(capacityOf(s));
    }
    EXPECT_EQ(str(s), expect);
    EXPECT_EQ(capacities, (std::vector<std::uint64_t>{64, 128, 256, 512, 1024}));
    s.setLength(3);
    EXPECT_FALSE(isInline(s)) << "shortening keeps the block";
    EXPECT_EQ(str(s), "aba");
}

TEST(KilnString, EmbeddedZeroBytesCount)
{
    char const raw[] = {'a', '\0', 'b', '\0', 'c'};
    String s(raw, 5);
    EXPECT_EQ(s.length(), 5);
    EXPECT_EQ(s[1], '\0');
    EXPECT_EQ(s[4], 'c');

    String same(raw, 5);
    String shorter(raw, 3);
    EXPECT_TRUE(s == same);
    EXPECT_FALSE(s == shorter) << "equality compares the whole length";
    EXPECT_TRUE(s == "a") << "comparison with a C text stops at the first NUL";
    EXPECT_TRUE(shorter < String(raw, 2)) << "longer first, whatever the bytes";

    String copy(s);
    EXPECT_EQ(str(copy), std::string(raw, 5));
    String big(std::string(30, 'k').c_str(), 30);
    big.Append(s);
    EXPECT_EQ(big.length(), 35);
    EXPECT_EQ(str(big), std::string(30, 'k') + std::string(raw, 5));
    EXPECT_EQ(str(s.getSubString(1, 3)), std::string(raw + 1, 3));
}

TEST(KilnString, NullAndEmptyInputs)
{
    String fromNull(static_cast<char const*>(nullptr));
    EXPECT_TRUE(fromNull.isEmpty());
    EXPECT_STREQ(fromNull.c_str(), "");
    EXPECT_TRUE(String(nullptr, 0).isEmpty());
    String wrappedNull = String::Wrap(nullptr);
    EXPECT_TRUE(wrappedNull.isEmpty());
    EXPECT_TRUE(isInline(wrappedNull));

    String s("abc");
    s = static_cast<char const*>(nullptr);
    EXPECT_TRUE(s.isEmpty());

    EXPECT_TRUE(String() == static_cast<char const*>(nullptr));
    EXPECT_TRUE(String() == "");
    EXPECT_FALSE(String("a") == static_cast<char const*>(nullptr));
    EXPECT_TRUE(String("a") != static_cast<char const*>(nullptr));

    EXPECT_TRUE(String::empty.isEmpty());
    EXPECT_STREQ(String::empty.c_str(), "");
}

TEST(KilnString, CopyAndMoveLeaveCorrectState)
{
    for (int n : {5, 23, 24, 100}) {
        SCOPED_TRACE(n);
        std::string const text(static_cast<size_t>(n), 'm');
        String a(text.c_str(), n);
        a.setFindIndex(3);

        String b(a);
        EXPECT_EQ(str(b), text);
        EXPECT_EQ(b.getFindIndex(), 0) << "a copy starts its own search";
        if (n > 23) {
            EXPECT_NE(b.c_str(), a.c_str());
        }

        char const* storage = a.c_str();
        String moved(std::move(a));
        EXPECT_EQ(str(moved), text);
        EXPECT_EQ(moved.getFindIndex(), 3) << "a move takes the find index";
        if (n > 23) {
            EXPECT_EQ(moved.c_str(), storage) << "a move takes the block";
        }
        EXPECT_TRUE(a.isEmpty());  // NOLINT(bugprone-use-after-move): moved-from state is defined
        a = "reused";
        EXPECT_EQ(str(a), "reused");

        String target("old text that is long enough for a block");
        target.setFindIndex(2);
        target = std::move(moved);
        EXPECT_EQ(str(target), text);
        EXPECT_EQ(target.getFindIndex(), 3);
        EXPECT_TRUE(moved.isEmpty());  // NOLINT(bugprone-use-after-move)

        String assigned("x");
        assigned.setFindIndex(1);
        assigned = target;
        EXPECT_EQ(str(assigned), text);
        EXPECT_EQ(assigned.getFindIndex(), 1) << "copy assignment keeps the target's index";
    }

    String self("self assignment keeps the text intact");
    String& alias = self;
    self = alias;
    EXPECT_EQ(str(self), "self assignment keeps the text intact");
    self = std::move(alias);
    EXPECT_EQ(str(self), "self assignment keeps the text intact");

    String emptied("abc");
    emptied.setFindIndex(2);
    emptied = String();
    EXPECT_TRUE(emptied.isEmpty());
    EXPECT_EQ(emptied.getFindIndex(), 0) << "assigning an empty string empties as reset";
}

TEST(KilnString, EveryBlockIsFreedOnce)
{
    Counters c;
    {
        String a(std::string(40, 'a').c_str(), 40);
        String b(a);
        String d(std::move(b));
        String e;
        e = d;
        e.Append(a);
        e = std::move(a);
        String f = String::Format("%s and %s", e.c_str(), d.c_str());
        f.reset();
        f.setString("short");
    }
    EXPECT_GT(c.newAllocations(), 0u);
    EXPECT_EQ(c.newAllocations(), c.newDeallocations());
}

#if KILN_STRING_KEEPS_BLOCKS
// A freed block serves the thread's next text of its size class whole, whatever length of
// the class that text has; a text of another class, or a block a caller handed over (whose
// real size the string does not know), never gets one. Sizes 105 to 120 share a class.
TEST(KilnString, FreedBlocksServeTheNextTextOfTheirSize)
{
    using Kept = Kiln::detail::StringKeptBlocks;
    std::string const text(130, 'k');
    unsigned const k = Kept::classOf(111);
    ASSERT_EQ(Kept::classOf(105), k);
    ASSERT_EQ(Kept::classOf(120), k);
    ASSERT_NE(Kept::classOf(121), k);

    char const* freed = nullptr;
    {
        String a(text.c_str(), 110);
        freed = a.c_str();
    }
    ASSERT_EQ(Kiln::detail::keptStringBlocks.head[k], freed);
    String longer(text.c_str(), 119);
    EXPECT_EQ(longer.c_str(), freed) << "a text of the same class takes the block";
    EXPECT_EQ(str(longer), text.substr(0, 119));
    EXPECT_EQ(capacityOf(longer), 120u) << "the capacity is still length + 1";

    // Through a copy, and back: the copy's block is the one the original just freed.
    {
        String original(text.c_str(), 104);
        freed = original.c_str();
    }
    String copied(longer);
    EXPECT_EQ(copied.c_str(), freed);
    EXPECT_EQ(str(copied), str(longer));
    {
        String other(text.c_str(), 120);  // size 121, the next class
        EXPECT_NE(other.c_str(), Kiln::detail::keptStringBlocks.head[k]);
    }

    char* adopted = static_cast<char*>(std::malloc(112));
    {
        String s;
        s.setBigBuffer(adopted, 112, 0);
        std::memcpy(s.str(20), "adopted and then let go", 20);
    }
    for (unsigned c = 0; c < Kept::kClasses; ++c)
        for (void* b = Kiln::detail::keptStringBlocks.head[c]; b != nullptr; b = *static_cast<void**>(b))
            EXPECT_NE(b, adopted) << "an adopted block goes back to the heap";
}

// A thread hands its kept blocks back as it ends, among them blocks another thread made; a
// string it made and the main thread frees is kept by the main thread.
TEST(KilnString, ThreadsHandTheirKeptBlocksBackAsTheyEnd)
{
    std::string const text(200, 't');
    // Earlier tests in the same process may have filled the main thread's list of that size;
    // holding a full list's worth of strings empties it, so the block handed back is kept.
    std::vector<String> holders;
    for (unsigned i = 0; i < Kiln::detail::StringKeptBlocks::kPerClass; ++i)
        holders.emplace_back(text.c_str(), 60);
    String made(text.c_str(), 150);
    String passedBack;
    for (int round = 0; round < 3; ++round) {
        std::thread worker([&] {
            String moved(std::move(made));
            for (int n = 30; n <= 200; n += 17) {
                String s(text.c_str(), n);
                String copy(s);
            }
            passedBack = String(text.c_str(), 60);
        });
        worker.join();
        made = String(text.c_str(), 150);
    }
    EXPECT_EQ(str(passedBack), text.substr(0, 60));
    char const* block = passedBack.c_str();
    passedBack.reset();
    EXPECT_EQ(Kiln::detail::keptStringBlocks.head[Kiln::detail::StringKeptBlocks::classOf(61)], block);
}
#endif

TEST(KilnString, WrapSharesAndCopiesOnWrite)
{
    static char const literal[] = "a literal long enough to need a heap block";
    String w = String::Wrap(literal);
    EXPECT_EQ(w.c_str(), literal);
    EXPECT_EQ(w.length(), static_cast<int>(sizeof literal - 1));

    Counters c;
    String copy(w);
    EXPECT_NE(copy.c_str(), literal) << "copy construction always copies";
    EXPECT_EQ(c.newAllocations(), 1u);

    String shared("something");
    shared.setFindIndex(4);
    shared = w;
    EXPECT_EQ(shared.c_str(), literal) << "copy assignment shares a wrapped text";
    EXPECT_EQ(shared.getFindIndex(), 4);

    String appended = String::Wrap(literal);
    appended.Append("!", 1);
    EXPECT_NE(appended.c_str(), literal);
    EXPECT_EQ(str(appended), std::string(literal) + "!");

    String formatted = String::Wrap("short");
    formatted.AppendFormat("%d", 7);
    EXPECT_EQ(str(formatted), "short7");

    String written = String::Wrap(literal);
    written.str()[0] = 'A';
    EXPECT_EQ(written.c_str()[0], 'A');
    EXPECT_EQ(literal[0], 'a') << "the literal is never written";

    // Wrapping with an explicit length need not stop at a NUL.
    String part = String::Wrap(literal + 2, 7);
    EXPECT_EQ(part.length(), 7);
    EXPECT_TRUE(part == "literal");
    EXPECT_EQ(part.ComputeHash(), String("literal").ComputeHash());
    part.Append("!", 1);
    EXPECT_EQ(str(part), "literal!");
}

TEST(KilnString, AssignmentAndSetString)
{
    String s("abc");
    s.setFindIndex(2);
    s = "defgh";
    EXPECT_EQ(str(s), "defgh");
    EXPECT_EQ(s.getFindIndex(), 2) << "assigning a text leaves the find index";

    s.setString("");
    EXPECT_TRUE(s.isEmpty());
    EXPECT_EQ(s.getFindIndex(), 0);

    s = "ABCDEF";
    s.setFindIndex(4);
    s.setString("xyz", 0);
    EXPECT_TRUE(s.isEmpty());
    EXPECT_EQ(s.getFindIndex(), 0);

    s.setString("xyz123", 3);
    EXPECT_EQ(str(s), "xyz");

    // A text taken from the string itself.
    String big("0123456789012345678901234567890123456789");
    big.setString(big.c_str() + 10, 20);
    EXPECT_EQ(str(big), "01234567890123456789");
    String small("hello world");
    small = small.c_str() + 6;
    EXPECT_EQ(str(small), "world");
}

TEST(KilnString, AppendVariants)
{
    String s("ab");
    s.Append(static_cast<char const*>(nullptr), -1);
    s.Append("cd", -1);
    s.Append("efgh", 2);
    s.Append("zz", 0);
    s.Append("ij", 2ul);
    s.Append(String());
    EXPECT_EQ(str(s), "abcdefij");

    String twice("tick");
    twice.Append(twice);
    EXPECT_EQ(str(twice), "ticktick");
    String grows("0123456789abcdef");  // 16 bytes: doubling leaves the small buffer
    grows.Append(grows);
    EXPECT_EQ(str(grows), "0123456789abcdef0123456789abcdef");
    grows.Append(grows);
    EXPECT_EQ(grows.length(), 64);
    EXPECT_EQ(str(grows.getSubString(32)), "0123456789abcdef0123456789abcdef");
}

TEST(KilnString, FormatAndAppendFormat)
{
    Counters c;
    String n = String::Format("%d", 42);
    EXPECT_EQ(str(n), "42");
    EXPECT_EQ(c.newAllocations(), 0u);

    // Results around the small-buffer edge and well past the first block.
    for (int len : {22, 23, 24, 63, 64, 100, 255, 256, 257, 5000}) {
        SCOPED_TRACE(len);
        Counters before;
        String s = String::Format("%s", std::string(static_cast<size_t>(len), 'f').c_str());
        EXPECT_EQ(str(s), std::string(static_cast<size_t>(len), 'f'));
        EXPECT_EQ(before.newAllocations(), len > 23 ? 1u : 0u);
        if (len > 23) {
            EXPECT_GE(capacityOf(s), static_cast<std::uint64_t>(len + 1));
        }
    }

    // Appending into a string whose block is nearly full grows it and keeps the old text.
    String acc;
    std::string expect;
    for (int i = 0; i < 200; ++i) {
        int const r = acc.AppendFormat("[%d:%s]", i, i % 7 == 0 ? "seven" : "");
        std::string const piece = "[" + std::to_string(i) + ":" + (i % 7 == 0 ? "seven" : "") + "]";
        EXPECT_EQ(r, static_cast<int>(piece.size()));
        expect += piece;
    }
    EXPECT_EQ(str(acc), expect);

    // A large room that is still too small: formatted in place, then again after growth.
    String roomy;
    roomy.ensureLengthCapacity(600);
    roomy.Append("head:", 5);
    int const r = roomy.AppendFormat("%s|%d", std::string(1000, 'r').c_str(), 9);
    EXPECT_EQ(r, 1002);
    EXPECT_EQ(str(roomy), "head:" + std::string(1000, 'r') + "|9");

    String padded("x");
    padded.AppendFormat("%30d|", 5);
    EXPECT_EQ(str(padded), "x" + std::string(29, ' ') + "5|");
}

TEST(KilnString, FormattingErrorLeavesTextUnchanged)
{
    // A wide character the C locale cannot encode makes the formatter fail.
    wchar_t const bad[] = {L'\x100', 0};
    for (char const* start : {"", "short", "a text that lives in a heap block"}) {
        SCOPED_TRACE(start);
        String s(start);
        int const r = s.AppendFormat("%s %ls tail", "abc", bad);
        EXPECT_LT(r, 0);
        EXPECT_EQ(str(s), start);
        EXPECT_EQ(s.c_str()[s.length()], '\0');
    }
    EXPECT_TRUE(String::Format("%ls", bad).isEmpty());
}

TEST(KilnString, IndexingAndSubStrings)
{
    String const h("hello");
    EXPECT_EQ(h[-1], 0);
    EXPECT_EQ(h[5], 0);
    EXPECT_EQ(h[0], 'h');
    struct Case {
        int pos, count;
        char const* expect;
    } const cases[] = {{2, 100, "llo"}, {5, 1, ""}, {0, 0, ""}, {1, -3, ""}, {-1, 2, ""}, {0, 5, "hello"}, {4, 1, "o"}};
    for (Case const& c : cases)
        EXPECT_EQ(str(h.getSubString(c.pos, c.count)), c.expect) << c.pos << "," << c.count;
    EXPECT_EQ(str(h.getSubString(3)), "lo");
    EXPECT_EQ(str(h.getSubString(5)), "");
    EXPECT_EQ(str(h.getSubString(-1)), "");
}

TEST(KilnString, OrderIsLongerFirstThenUnsignedBytes)
{
    std::vector<String> v{"b", "a", "abc", "zz", ""};
    std::sort(v.begin(), v.end());
    std::vector<std::string> got;
    for (String const& s : v)
        got.push_back(str(s));
    EXPECT_EQ(got, (std::vector<std::string>{"abc", "zz", "a", "b", ""}));

    String const hi("\xc3\xa9");  // a byte above 127 sorts after every ASCII byte
    String const lo("zz");
    EXPECT_TRUE(lo < hi);
    EXPECT_FALSE(hi < lo);
    EXPECT_FALSE(hi < hi);
    EXPECT_FALSE(String() < String());
    char const zeroA[] = {'\0', 'a'};
    EXPECT_TRUE(String(zeroA, 2) < String("aa")) << "a NUL byte is the lowest byte";

    // Maps keyed by String iterate in this order.
    std::map<String, int> m{{"key", 1}, {"a", 2}, {"longest", 3}, {"b", 4}, {"abc", 5}};
    std::vector<std::string> keys;
    for (auto const& kv : m)
        keys.push_back(str(kv.first));
    EXPECT_EQ(keys, (std::vector<std::string>{"longest", "abc", "key", "a", "b"}));
}

namespace {
// Runs `check` with the vector compare the processor was given, then with each other one it
// can run (16-byte blocks on every such processor, 32-byte ones where it has them) and
// without any, as before the choice is made.
template <typename Check>
void withAndWithoutWideCompare(Check const& check)
{
    check();
#if KILN_STRING_WIDE_COMPARE
    int const chosen = Kiln::detail::stringWideCompare;
    for (int width : {32, 16, 0}) {
        if (width == chosen || (width == 32 && !__builtin_cpu_supports("avx2")))
            continue;
        SCOPED_TRACE(testing::Message() << "blocks of " << width << " bytes");
        Kiln::detail::stringWideCompare = width;
        check();
    }
    Kiln::detail::stringWideCompare = chosen;
#endif
}
}  // namespace

TEST(KilnString, LongTextsOfOneLengthOrderByTheirFirstDifferingByte)
{
    // Long texts are compared in parts: the last word apart, and the bytes before it in
    // overlapping blocks of 32 for lengths from 40 to 136. A difference at any byte, with
    // later ones in the next block and the last word, is found where it first is, bytes
    // above 127 unsigned.
    auto const check = [] {
        for (size_t length :
             {24u, 31u, 32u, 39u, 40u, 41u, 63u, 71u, 72u, 73u, 96u, 104u, 110u, 135u, 136u, 137u, 200u}) {
            std::string const base(length, 'p');
            for (size_t at = 0; at < length; ++at) {
                for (char other : {'a', '\xe9'}) {
                    std::string a = base, b = base;
                    b[at] = other;
                    // Later differences the earlier one must win over.
                    if (at + 1 < length)
                        a[length - 1] = 'z';
                    if (at + 32 < length)
                        a[at + 32] = 'z';
                    SCOPED_TRACE(testing::Message() << length << " bytes, differing at " << at);
                    bool const expected = std::memcmp(a.data(), b.data(), length) < 0;
                    EXPECT_EQ(String(a.c_str(), int(length)) < String(b.c_str(), int(length)), expected);
                    EXPECT_EQ(String(b.c_str(), int(length)) < String(a.c_str(), int(length)), !expected);
                }
            }
            EXPECT_FALSE(String(base.c_str(), int(length)) < String(base.c_str(), int(length)));
        }
    };
    withAndWithoutWideCompare(check);
}

TEST(KilnString, LongTextsOfOneLengthAreEqualOnlyWhenEveryByteIs)
{
    // Equality reads the last word apart and, for lengths from 40 to 136, the bytes before it
    // in overlapping blocks of 32: a single differing byte anywhere, in any block or in the
    // overlap of two, makes the texts unequal.
    auto const check = [] {
        for (size_t length : {24u, 39u, 40u, 41u, 63u, 71u, 72u, 73u, 104u, 110u, 135u, 136u, 137u, 200u}) {
            std::string const base(length, 'p');
            String const a(base.c_str(), int(length));
            EXPECT_TRUE(a == String(base.c_str(), int(length))) << length << " bytes";
            for (size_t at = 0; at < length; ++at) {
                std::string other = base;
                other[at] = '\xf0';
                EXPECT_FALSE(a == String(other.c_str(), int(length))) << length << " bytes, differing at " << at;
                EXPECT_TRUE(a != String(other.c_str(), int(length))) << length << " bytes, differing at " << at;
            }
        }
    };
    withAndWithoutWideCompare(check);
}

TEST(KilnString, StaleBytesAfterTheTextDoNotCount)
{
    // Shortened inline strings keep old bytes after their NUL; only the text may compare.
    for (int n : {0, 3, 8, 15, 16, 22}) {
        SCOPED_TRACE(n);
        std::string const full(23, 'z');
        String shortened(full.c_str(), 23);
        shortened.setLength(static_cast<unsigned long>(n));
        String const fresh(full.c_str(), n);
        EXPECT_TRUE(shortened == fresh);
        EXPECT_FALSE(shortened != fresh);
        EXPECT_FALSE(shortened < fresh);
        EXPECT_FALSE(fresh < shortened);
        if (n > 0) {
            String next(full.c_str(), n - 1);
            next.Append("{", 1);  // '{' follows 'z': the same length, one byte higher at the end
            EXPECT_TRUE(shortened < next);
            EXPECT_FALSE(next < shortened);
            EXPECT_FALSE(shortened == next);
        }
    }
}

// A text read out of a larger buffer in one move keeps the buffer's next bytes after its NUL:
// it must be the string of its bytes alone, to every comparison, the hash and a copy.
TEST(KilnString, TextCopiedWithinRoomIsItsBytesAlone)
{
    char const room[] = "tile_0042\" title=\"A longer";  // 24 readable bytes and more
    for (unsigned n = 0; n <= 23; ++n) {
        SCOPED_TRACE(n);
        Counters c;
        String const within(String::WithinRoom{}, room, n);
        EXPECT_EQ(c.newAllocations(), 0u);
        String const plain(room, static_cast<int>(n));
        EXPECT_EQ(within.length(), static_cast<int>(n));
        EXPECT_EQ(std::strlen(within.c_str()), n);
        EXPECT_TRUE(within == plain);
        EXPECT_FALSE(within < plain || plain < within);
        EXPECT_EQ(within.ComputeHash(), plain.ComputeHash());
        String const copy(within);
        EXPECT_TRUE(copy == plain);
        if (n > 0) {
            String const shorter(room, static_cast<int>(n) - 1);
            EXPECT_TRUE(within < shorter);  // longer first
            EXPECT_FALSE(within == shorter);
        }
    }
}

TEST(KilnString, CompareRanges)
{
    String const s("configuration");
    EXPECT_TRUE(s.compare("config", 6));
    EXPECT_FALSE(s.compare("confix", 6));
    EXPECT_TRUE(s.compare(6, "ura", 3));
    EXPECT_FALSE(s.compare(6, "urb", 3));
}

TEST(KilnString, HashFoldsAsciiCase)
{
    EXPECT_EQ(String("abc").ComputeHash(), 193485963u);
    EXPECT_EQ(String("ABC").ComputeHash(), 193485963u);
    EXPECT_EQ(String::calculateHash("abc", 5381), 193485963u);
    EXPECT_EQ(String::calculateHash(nullptr, 5381), 0u);
    EXPECT_EQ(String::calculateHash("", 77), 77u);
    EXPECT_EQ(String().ComputeHash(), 5381u);
    // Bytes from 128 up enter as negative values: 5381 * 33 - 61.
    EXPECT_EQ(String("\xc3").ComputeHash(), 5381u * 33u - 61u);
    // Stops at the first NUL.
    char const raw[] = {'a', 'b', 'c', '\0', 'd'};
    EXPECT_EQ(String(raw, 5).ComputeHash(), 193485963u);

    std::unordered_map<String, int> map;
    map["Key"] = 1;
    map["key"] = 2;
    EXPECT_EQ(map.size(), 2u) << "same hash, but keys compare exactly";
    EXPECT_EQ(map.at("Key"), 1);
    EXPECT_EQ(std::hash<String>()(String("Key")), String::calculateHash("key", 5381));
}

TEST(KilnString, EveryByteEntersTheHashAsItsValue)
{
    // Capitals as small letters, bytes from 128 up as negative values: alone, and at each
    // place of a block of eight.
    auto value = [](unsigned char b) {
        int const c = static_cast<signed char>(b);
        return static_cast<unsigned>(b >= 'A' && b <= 'Z' ? c + 32 : c);
    };
    for (int b = 1; b < 256; ++b) {
        unsigned char const byte = static_cast<unsigned char>(b);
        SCOPED_TRACE(b);
        char const one[] = {static_cast<char>(byte), '\0'};
        EXPECT_EQ(String(one).ComputeHash(), 5381u * 33u + value(byte));
        std::string block = "abcdefghi";
        for (size_t at = 0; at < block.size(); ++at) {
            std::string text = block;
            text[at] = static_cast<char>(byte);
            unsigned expected = 5381u;
            for (char c : text)
                expected = expected * 33u + value(static_cast<unsigned char>(c));
            EXPECT_EQ(String(text.c_str()).ComputeHash(), expected) << "at " << at;
            EXPECT_EQ(String::calculateHash(text.c_str(), 5381), expected) << "at " << at;
        }
    }
}

TEST(KilnString, TheHashOfAnyLengthStopsAtTheFirstNul)
{
    // Every position of the NUL in and around the blocks of eight the hash takes at once.
    std::string const text = "Resource/Tile_0042/Sprite.PNG-and-a-longer-tail-of-BYTES";
    for (size_t length = 0; length <= text.size(); ++length) {
        SCOPED_TRACE(length);
        String const whole(text.c_str(), static_cast<int>(length));
        EXPECT_EQ(whole.ComputeHash(), String::calculateHash(whole.c_str(), 5381));
        for (size_t nul = 0; nul < length; ++nul) {
            std::string bytes = text.substr(0, length);
            bytes[nul] = '\0';
            EXPECT_EQ(String(bytes.data(), static_cast<int>(length)).ComputeHash(),
                      String::calculateHash(text.substr(0, nul).c_str(), 5381))
                << "NUL at " << nul;
        }
    }
}

TEST(KilnString, IntegerParsing)
{
    struct Case {
        char const* text;
        std::int32_t i;
        std::uint32_t u;
        std::int64_t ll;
        std::uint64_t ull;
    } const cases[] = {
        {"42", 42, 42u, 42, 42u},
        {"  \t\n-17xyz", -17, 4294967279u, -17, 18446744073709551599u},
        {"-1", -1, 4294967295u, -1, 18446744073709551615u},
        {"+8", 8, 8u, 8, 8u},
        {"", 0, 0u, 0, 0u},
        {"abc", 0, 0u, 0, 0u},
        {"0x1F", 0, 0u, 0, 0u},
        {"12.9", 12, 12u, 12, 12u},
        {"2147483648", INT32_MIN, 2147483648u, 2147483648, 2147483648u},
        {"4294967296", 0, 0u, 4294967296, 4294967296u},
        // Saturation at the 64-bit limits, then the low 32 bits.
        {"99999999999999999999", -1, 4294967295u, INT64_MAX, UINT64_MAX},
        {"-99999999999999999999", 0, 4294967295u, INT64_MIN, UINT64_MAX},
    };
    for (Case const& c : cases) {
        String const s(c.text);
        EXPECT_EQ(s.getAsInt(), c.i) << c.text;
        EXPECT_EQ(s.getAsUInt(), c.u) << c.text;
        EXPECT_EQ(s.getAsLLInt(), c.ll) << c.text;
        EXPECT_EQ(s.getAsULLInt(), c.ull) << c.text;
    }
}

TEST(KilnString, FloatParsing)
{
    struct Case {
        char const* text;
        double value;
    } const cases[] = {
        {"1.5", 1.5}, {"  -2.25e2kg", -225.0}, {"0x1p4", 16.0}, {"0x1.8p1", 3.0}, {"", 0.0}, {"abc", 0.0}, {".5", 0.5},
        {"7", 7.0},
    };
    for (Case const& c : cases) {
        EXPECT_DOUBLE_EQ(String(c.text).getAsDouble(), c.value) << c.text;
        EXPECT_FLOAT_EQ(String(c.text).getAsFloat(), static_cast<float>(c.value)) << c.text;
    }
    EXPECT_TRUE(std::isinf(String("inf").getAsDouble()));
    EXPECT_TRUE(std::isinf(String("-Infinity").getAsFloat()));
    EXPECT_LT(String("-Infinity").getAsFloat(), 0.0f);
    EXPECT_TRUE(std::isnan(String(" nan").getAsDouble()));
    EXPECT_TRUE(std::isnan(String("NAN").getAsFloat()));
    EXPECT_TRUE(std::isinf(String("1e40").getAsFloat())) << "out of float range";
    EXPECT_DOUBLE_EQ(String("1e40").getAsDouble(), 1e40);
}

TEST(KilnString, BoolParsing)
{
    struct Case {
        char const* text;
        bool value;
    } const cases[] = {
        {"true", true},  {"TRUE", true}, {"True", true},   {"1", true},  {"a", true},      {"A", true},
        {"y", true},     {"Y", true},    {"j", true},      {"J", true},  {"yes", true},    {"YES", true},
        {"yEs", true},   {"no", false},  {"0", false},     {"", false},  {"true ", false}, {" true", false},
        {"yess", false}, {"2", false},   {"false", false}, {"t", false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(String(c.text).getAsBool(), c.value) << '"' << c.text << '"';
    char const yesNul[] = {'y', 'e', 's', '\0'};
    EXPECT_FALSE(String(yesNul, 4).getAsBool()) << "the whole text must match";
}

TEST(KilnString, LowLevelBuffers)
{
    String s("abcdef");
    char* p = s.str(10);
    EXPECT_EQ(s.length(), 10);
    EXPECT_EQ(p[10], '\0');
    std::memcpy(p + 6, "ghij", 4);
    EXPECT_EQ(str(s), "abcdefghij");

    p = s.ensureLengthCapacity(40);
    EXPECT_EQ(s.length(), 10) << "capacity only";
    EXPECT_EQ(str(s), "abcdefghij");
    EXPECT_GE(capacityOf(s), 41u);
    EXPECT_EQ(p, s.c_str());

    char* block = static_cast<char*>(std::malloc(32));
    std::memcpy(block, "adopted", 7);
    s.setBigBuffer(block, 32, 7);
    EXPECT_EQ(s.c_str(), block);
    EXPECT_EQ(str(s), "adopted");

    s.setSmallBuffer(0);
    EXPECT_TRUE(s.isEmpty());
    EXPECT_TRUE(isInline(s));
    std::memcpy(s.str(5), "small", 5);
    EXPECT_EQ(str(s), "small");

    String big(std::string(50, 'r').c_str(), 50);
    big.releaseBigBuffer();
    EXPECT_EQ(big.length(), 0);
    EXPECT_EQ(big.ComputeHash(), 0u) << "a released buffer has no text";
    big = "after";
    EXPECT_EQ(str(big), "after");

    String r("resettable text that is longer than 23");
    r.setFindIndex(5);
    r.reset();
    EXPECT_TRUE(r.isEmpty());
    EXPECT_TRUE(isInline(r));
    EXPECT_EQ(r.getFindIndex(), 0);
}

TEST(KilnString, ConstructFromRange)
{
    EXPECT_EQ(str(String("0123456789", 3, 4)), "3456");
    EXPECT_EQ(str(String("abc", 0)), "");
}
