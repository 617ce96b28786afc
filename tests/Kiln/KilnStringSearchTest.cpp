/*
 * Pins down how Kiln::String searches, replaces, trims, converts, splits and joins text, mostly by
 * running tables of inputs and expected results through it. Positions are byte offsets, with -1
 * for no match, and case folding covers ASCII letters alone, so UTF-8 sequences have to match byte
 * for byte. The stateful searches share a find index kept in the string, which can be moved even
 * on a const one; several tests set it beforehand and read it afterwards, so the order of their
 * calls matters. Results go through str() to std::string before comparison, which lets the
 * expected values be plain literals.
 */
#include "Kiln/KilnString.h"
#include "KilnStringTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using Kiln::String;

namespace {

// Keeps the order and the empty pieces, since the split tests differ mainly in which empty pieces
// they expect.
std::vector<std::string> all(std::vector<String> const& v)
{
    std::vector<std::string> out;
    for (String const& s : v)
        out.push_back(str(s));
    return out;
}

// "é" in UTF-8, and a non-breaking space.
#define E_ACUTE "\xc3\xa9"
// As separate literals joined by the compiler, these end their hex escapes before the next text
// begins. Written in one literal, a following letter from a to f would be read as part of the
// escape.
#define NBSP "\xc2\xa0"

}  // namespace

TEST(KilnStringSearch, FindCaseTable)
{
    struct Case {
        char const* text;
        char const* what;
        bool caseSensitive;
        int expect;
    } const cases[] = {
        {"xxABxx", "ab", false, 2},
        {"xxAbxx", "ab", false, 2},
        {"aB", "ab", false, 0},
        {"xxABxx", "ab", true, -1},
        {"xABabx", "ab", true, 3},
        {"", "ab", true, -1},
        {"a", "ab", false, -1},
        {"abc", "", true, -1},
        {"caf" E_ACUTE, E_ACUTE, true, 3},
        // ASCII folding only: the two bytes of É and é differ.
        {"CAF\xc3\x89", E_ACUTE, false, -1},
        {"CAF" E_ACUTE, "caf", false, 0},
        {"[NAME] and [name]", "[name]", false, 0},
        {"[NAME] and [name]", "[name]", true, 11},
        {"tail ab", "ab", true, 5},
        // Exact searches: the needle longer than the text, cut off by the text's end, found
        // after starts that fail late, and a text ending on the needle's first byte.
        {"ab", "abc", true, -1},
        {"xxab", "abc", true, -1},
        {"aaab", "aab", true, 1},
        {"abababc", "ababc", true, 2},
        {"xya", "a", true, 2},
        {"xyza", "ab", true, -1},
    };
    // Starting from index 1 shows that find ignores the old index: "ab" in "aB" is still found at
    // 0, which a search from 1 would miss.
    for (Case const& c : cases) {
        String const s(c.text);
        s.setFindIndex(1);
        EXPECT_EQ(s.find(c.what, c.caseSensitive), c.expect) << c.text << " / " << c.what;
        EXPECT_EQ(s.getFindIndex(), 0) << "find leaves the index at 0";
    }
    // A text holding zero bytes is searched past them, and they match no byte of the needle.
    String const zeros("a\0ab\0", 5);
    // The five bytes are a, NUL, a, b, NUL. "ab" starts at 2, past the first NUL, while "ba" fails
    // because the b at 3 is followed by a NUL.
    EXPECT_EQ(zeros.find("ab", true), 2);
    EXPECT_EQ(zeros.find("b", true), 3);
    EXPECT_EQ(zeros.find("ba", true), -1);
}

// The exact find against the standard library's on many small texts of few letters (and zero
// bytes), long enough for every path: starts failing on the second byte or late, texts ending
// inside the needle, one-byte needles.
TEST(KilnStringSearch, ExactFindAgreesWithTheStandardFind)
{
    // The fixed seed gives the same texts on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        std::string text(random() % 70, 'a');
        // Index 2 of this literal is the zero byte, so about a quarter of the text's bytes are
        // NUL. The needle below is drawn from letters only, because it is passed as a C text and
        // would end at a NUL.
        for (char& c : text)
            c = "ab\0c"[random() % 4];
        std::string needle(random() % 6, 'a');
        for (char& c : needle)
            c = "abc"[random() % 3];
        String const s(text.data(), static_cast<int>(text.size()));
        // A miss gives npos, the largest size_t, which the casts turn into -1. The empty needle is
        // handled apart because the standard find reports it at 0, while String never finds it.
        int const expect = needle.empty() ? -1 : static_cast<int>(static_cast<long>(text.find(needle)));
        // The assertion ends the test at the first mismatch instead of reporting thousands of
        // them.
        ASSERT_EQ(s.find(needle.c_str(), true), expect) << "needle " << needle << ", text of " << text.size();
    }
}

TEST(KilnStringSearch, FindNextWalksOccurrences)
{
    String const s("axbx");
    // A match leaves the index one past its start, so the next call goes on from there: 1, then 3.
    // A miss leaves it at the text's length, here 4.
    EXPECT_EQ(s.findNext("x", true), 1);
    EXPECT_EQ(s.findNext("x", true), 3);
    EXPECT_EQ(s.findNext("x", true), -1);
    EXPECT_EQ(s.getFindIndex(), 4);

    String const overlap("aaa");
    // Stepping by one byte rather than by the needle's length is what finds overlapping matches:
    // after the match at 0 the search resumes at 1 and matches again. From 2 only one byte is
    // left, so the third call fails.
    EXPECT_EQ(overlap.findNext("aa", true), 0);
    EXPECT_EQ(overlap.findNext("aa", true), 1);
    EXPECT_EQ(overlap.findNext("aa", true), -1);

    // The byte search stays on its match until the caller steps past it.
    String const b("axbX");
    EXPECT_EQ(b.findNext('x', true), 1);
    EXPECT_EQ(b.findNext('x', true), 1);
    EXPECT_EQ(b.getFindIndex(), 1);
    // Moves the index from 1 to 2. The exact search then passes over the capital X and runs to the
    // end, whereas the folding search below, restarted from 2, finds it at 3.
    b.stepFindIndex(1);
    EXPECT_EQ(b.findNext('x', true), -1);
    EXPECT_EQ(b.getFindIndex(), 4);
    b.findReset();
    b.stepFindIndex(2);
    EXPECT_EQ(b.findNext('x', false), 3);

    // A first-byte match too close to the end stops the search on that position.
    String const near("abcab");
    near.setFindIndex(1);
    // From 1 the next 'a' is at 3, where two bytes remain for a text of three. The index therefore
    // rests on 3, not on the length 5 that an ordinary miss leaves.
    EXPECT_EQ(near.findNext("abc", 3, true), -1);
    EXPECT_EQ(near.getFindIndex(), 3);

    // Explicit length: only that much of the text is looked for.
    String const t("one two");
    // The length 3 cuts the text to "two", found at 4, and the index moves on to 5.
    EXPECT_EQ(t.findNext("twofold", 3, true), 4);
    EXPECT_EQ(t.getFindIndex(), 5);

    String const e;
    EXPECT_EQ(e.findNext("a", true), -1);
    EXPECT_EQ(e.findNext('a', true), -1);
}

TEST(KilnStringSearch, StepFindIndexClamps)
{
    String const s("0123456789");
    // The step returns the new index, held between 0 and the length: 2 - 5 gives 0, and 0 + 100
    // gives 10, one past the last byte. Stepping back 3 from there gives 7.
    s.setFindIndex(2);
    EXPECT_EQ(s.stepFindIndex(-5), 0);
    EXPECT_EQ(s.stepFindIndex(100), 10);
    EXPECT_EQ(s.stepFindIndex(-3), 7);
    EXPECT_EQ(s.getFindIndex(), 7);
}

TEST(KilnStringSearch, ByteSearches)
{
    // With no flag given, the byte searches are exact, so 'C' is not contained. They go by the
    // stored length and not by a terminator, so a NUL can itself be searched for and the 'y'
    // behind it is still reached.
    String const s("a.b.c");
    EXPECT_EQ(s.find('.'), 1);
    EXPECT_EQ(s.rfind('.'), 3);
    EXPECT_EQ(s.find('z'), -1);
    EXPECT_EQ(s.rfind('z'), -1);
    EXPECT_TRUE(s.contains('c'));
    EXPECT_FALSE(s.contains('C'));
    EXPECT_EQ(String().find('a'), -1);
    EXPECT_EQ(String().rfind('a'), -1);
    char const raw[] = {'x', '\0', 'y'};
    EXPECT_EQ(String(raw, 3).find('\0'), 1);
    EXPECT_EQ(String(raw, 3).find('y'), 2);
}

TEST(KilnStringSearch, IndexOfAndLastIndexOf)
{
    // The text has nine bytes. Unlike find, indexOf accepts an empty text and reports it at the
    // start given, up to and including the length: 9 is a match and 10 is not.
    String const s("abcABCabc");
    struct Case {
        char const* what;
        unsigned long start;
        bool caseSensitive;
        int first;
    } const cases[] = {
        {"abc", 0, true, 0},  {"abc", 1, true, 6},         {"abc", 8, true, -1}, {"ABC", 0, true, 3},
        {"ABC", 0, false, 0}, {"abc", 100, true, -1},      {"", 4, true, 4},     {"", 9, true, 9},
        {"", 10, true, -1},   {"abcABCabcX", 0, true, -1}, {"cab", 0, false, 2},
    };
    for (Case const& c : cases) {
        unsigned long const n = std::strlen(c.what);
        EXPECT_EQ(s.indexOf(c.what, n, c.start, c.caseSensitive), c.first) << c.what << " from " << c.start;
    }
    // lastIndexOf starts at the smaller of length - n and the start and goes down.
    EXPECT_EQ(s.lastIndexOf("abc", 3, 100, true), 6);
    // The start is the smaller of 9 - 3 and 5. Going down from 5, the first match is at 0, because
    // the "abc" at 6 lies above the start.
    EXPECT_EQ(s.lastIndexOf("abc", 3, 5, true), 0);
    EXPECT_EQ(s.lastIndexOf("ABC", 3, 100, true), 3);
    EXPECT_EQ(s.lastIndexOf("ABC", 3, 2, true), -1);
    EXPECT_EQ(s.lastIndexOf("ABC", 3, 100, false), 6);
    EXPECT_EQ(s.lastIndexOf("cab", 3, 100, false), 5);
    // Ten bytes cannot fit in nine, so there is no start to count down from and the result has to
    // be -1.
    EXPECT_EQ(s.lastIndexOf("abcABCabcX", 10, 100, true), -1);
    EXPECT_EQ(s.lastIndexOf("", 0, 4, true), 4);
    EXPECT_EQ(s.indexOf(String("CAB"), 0, false), 2);
    EXPECT_EQ(s.lastIndexOf(String("bc"), 100, true), 7);
    EXPECT_EQ(String().indexOf("a", 1, 0, true), -1);
    EXPECT_EQ(String().lastIndexOf("a", 1, 0, true), -1);

    String const utf("x" E_ACUTE "y" E_ACUTE);
    // Each accented letter takes two bytes, so the offsets are x at 0, the first letter at 1, y at
    // 3 and the second letter at 4.
    EXPECT_EQ(utf.indexOf(E_ACUTE, 2, 0, false), 1);
    EXPECT_EQ(utf.lastIndexOf(E_ACUTE, 2, 100, false), 4);
}

TEST(KilnStringSearch, CharactersMatch)
{
    String const s("Hello");
    // The arguments after the text are a byte count and a position. "lloX" at 2 would need bytes 2
    // to 5, but the last is 4, so it fails without a partial match. A count of 0 matches at the
    // end position too, whatever the text passed holds.
    EXPECT_TRUE(s.charactersMatch("llo", 3, 2, true));
    EXPECT_FALSE(s.charactersMatch("LLO", 3, 2, true));
    EXPECT_TRUE(s.charactersMatch("LLO", 3, 2, false));
    EXPECT_FALSE(s.charactersMatch("lloX", 4, 2, true)) << "runs past the end";
    EXPECT_TRUE(s.charactersMatch("", 0, 5, true));
    EXPECT_TRUE(s.charactersMatch("xyz", 0, 1, true));
}

TEST(KilnStringSearch, StartsWithEndsWith)
{
    // An empty part matches at both ends, even of an empty text, whereas a null part further down
    // matches neither.
    struct Case {
        char const* text;
        char const* part;
        bool caseSensitive;
        bool starts, ends;
    } const cases[] = {
        {"Config.yaml", "config", false, true, false},
        {"Config.yaml", "config", true, false, false},
        {"Config.yaml", ".YAML", false, false, true},
        {"Config.yaml", ".YAML", true, false, false},
        {"abc", "", true, true, true},
        {"", "", true, true, true},
        {"abc", "abcd", false, false, false},
        {"abc", "abc", true, true, true},
        {E_ACUTE "t" E_ACUTE, E_ACUTE, true, true, true},
        {"\xc3\x89t", E_ACUTE, false, false, false},
    };
    for (Case const& c : cases) {
        String const s(c.text);
        EXPECT_EQ(s.StartsWith(c.part, c.caseSensitive), c.starts) << c.text << " / " << c.part;
        EXPECT_EQ(s.EndsWith(c.part, c.caseSensitive), c.ends) << c.text << " / " << c.part;
    }
    EXPECT_FALSE(String("abc").StartsWith(nullptr, true));
    EXPECT_FALSE(String("abc").EndsWith(nullptr, false));
}

TEST(KilnStringSearch, ReplaceFirst)
{
    // pos is the value replace returns: where the match began, or -1. Only the first match
    // changes, so "a;b;c" loses one separator and becomes "ab;c".
    struct Case {
        char const* text;
        char const* what;
        char const* with;
        bool caseSensitive;
        int pos;
        char const* expect;
    } const cases[] = {
        {"Hello [NAME]!", "[NAME]", "Ann", true, 6, "Hello Ann!"},
        {"Hello [name]!", "[NAME]", "Ann", false, 6, "Hello Ann!"},
        {"Hello [name]!", "[NAME]", "Ann", true, -1, "Hello [name]!"},
        {"a;b;c", ";", "", true, 1, "ab;c"},
        {"short", "o", "a text long enough to need a heap block", true, 2,
         "sha text long enough to need a heap blockrt"},
        {"end", "end", "", true, 0, ""},
        {"", "x", "y", true, -1, ""},
        {"x" E_ACUTE "x", E_ACUTE, "e", true, 1, "xex"},
    };
    for (Case const& c : cases) {
        String s(c.text);
        EXPECT_EQ(s.replace(c.what, c.with, c.caseSensitive), c.pos) << c.text;
        EXPECT_EQ(str(s), c.expect) << c.text;
        // Only a successful replacement resets the index. A miss leaves it where the search ended,
        // as the six-byte text below shows.
        if (c.pos >= 0) {
            EXPECT_EQ(s.getFindIndex(), 0);
        }
    }
    String absent("abcdef");
    EXPECT_EQ(absent.replace("zz", "y", true), -1);
    EXPECT_EQ(absent.length(), 6);
    EXPECT_EQ(absent.getFindIndex(), 6);
}

TEST(KilnStringSearch, ReplaceAtPos)
{
    String s("0123456789");
    s.setFindIndex(4);
    // The second argument is the number of bytes removed and the third is the position. Bytes 2 to
    // 4, "234", give way to "ab". With a count of 0 nothing is removed, so the call becomes a
    // plain insertion.
    s.replaceAtPos("ab", 3, 2);
    EXPECT_EQ(str(s), "01ab56789");
    EXPECT_EQ(s.getFindIndex(), 0);
    s.replaceAtPos("", 0, 9);
    EXPECT_EQ(str(s), "01ab56789");
    s.replaceAtPos("XYZ", 0, 0);
    EXPECT_EQ(str(s), "XYZ01ab56789");
    // Removes "XYZ" and inserts the nine bytes that follow it. The source lies in the storage
    // being rewritten, so moving the tail first without care would change the replacement before
    // it is copied.
    s.replaceAtPos(s.c_str() + 3, 3, 0);  // a replacement taken from the string itself
    EXPECT_EQ(str(s),
              "01ab56789"
              "01ab56789");

    String wrapped = String::Wrap("literal");
    // A wrapped string points at the literal, which must not be written, so the edit needs storage
    // of its own first.
    wrapped.replaceAtPos("L", 1, 0);
    EXPECT_EQ(str(wrapped), "Literal");
}

TEST(KilnStringSearch, ReplaceAll)
{
    // The scan goes on after the inserted text and does not look at it again. Otherwise replacing
    // "a" by "aa" would never end; as it is, "aa" with "a" replaced by "ba" gives "baba".
    struct Case {
        char const* text;
        char const* what;
        char const* with;
        bool caseSensitive;
        char const* expect;
    } const cases[] = {
        {"aaa", "a", "aa", true, "aaaaaa"},
        {"aa", "a", "ba", true, "baba"},
        {"a;b;;c;", ";", "", true, "abc"},
        {";;", ";", "", true, ""},
        {"Ab ab AB", "ab", "x", false, "x x x"},
        {"Ab ab AB", "ab", "x", true, "Ab x AB"},
        {"none", "z", "y", true, "none"},
        {"", "a", "b", true, ""},
        {E_ACUTE E_ACUTE, E_ACUTE, "e", true, "ee"},
        {"x", "x", "a text long enough to need a heap block", true, "a text long enough to need a heap block"},
        {"abc", "", "z", true, "abc"},  // an empty text is never found
    };
    for (Case const& c : cases) {
        String s(c.text);
        s.replaceAll(c.what, c.with, c.caseSensitive);
        EXPECT_EQ(str(s), c.expect) << c.text << " / " << c.what << " -> " << c.with;
    }
}

TEST(KilnStringSearch, ReplaceByte)
{
    // The string begins as a view of a literal, so the first replacement must copy before writing.
    // Without case both B and b become '_', while the exact search for 'A' leaves the leading 'a'
    // alone.
    String s = String::Wrap("a/B\\b/A");
    s.replace('b', '_', false);
    EXPECT_EQ(str(s), "a/_\\_/A");
    s.replace('A', '#', true);
    EXPECT_EQ(str(s), "a/_\\_/#");
    s.replace('/', '\\', true);
    EXPECT_EQ(str(s), "a\\_\\_\\#");
}

TEST(KilnStringSearch, Trimming)
{
    // Only space, tab, carriage return and line feed are trimmed. Vertical tab, form feed and the
    // non-breaking space stay, and they also shield the spaces behind them.
    struct Case {
        char const* text;
        char const* left;
        char const* right;
        char const* both;
    } const cases[] = {
        {"  a b  ", "a b  ", "  a b", "a b"},
        {" \t\r\n", "", "", ""},
        {"", "", "", ""},
        {"x", "x", "x", "x"},
        {"\tx\n", "x\n", "\tx", "x"},
        {NBSP "x" NBSP, NBSP "x" NBSP, NBSP "x" NBSP, NBSP "x" NBSP},
        {"\v x \f", "\v x \f", "\v x \f", "\v x \f"},
        {"   a text long enough to need a heap block   ", "a text long enough to need a heap block   ",
         "   a text long enough to need a heap block", "a text long enough to need a heap block"},
    };
    for (Case const& c : cases) {
        String const s(c.text);
        // The constness of s selects the forms that return a trimmed copy. On a non-const string
        // Trim edits in place and returns the string itself, as the address check below shows.
        EXPECT_EQ(str(s.TrimLeft()), c.left) << '"' << c.text << '"';
        EXPECT_EQ(str(s.TrimRight()), c.right) << '"' << c.text << '"';
        EXPECT_EQ(str(s.Trim()), c.both) << '"' << c.text << '"';
        EXPECT_EQ(str(s), c.text) << "the const forms leave the string";

        String a(c.text), b(c.text), d(c.text);
        a.trimLeftWhiteSpaces();
        b.trimRightWhiteSpaces();
        d.trimLeftAndRightWhiteSpaces();
        EXPECT_EQ(str(a), c.left);
        EXPECT_EQ(str(b), c.right);
        EXPECT_EQ(str(d), c.both);
        // Shortening in place must also move the terminator, or C functions would read on into the
        // bytes cut off.
        EXPECT_EQ(d.c_str()[d.length()], '\0');
    }
    String inPlace("  x  ");
    EXPECT_EQ(&inPlace.Trim(), &inPlace);
    EXPECT_EQ(str(inPlace), "x");
    String wrapped = String::Wrap(" w ");
    wrapped.Trim();
    EXPECT_EQ(str(wrapped), "w");
}

TEST(KilnStringSearch, TrimRightNumbers)
{
    // Digits are removed from the right until another byte stops the scan: "a1b" keeps its 1,
    // "x-1" keeps the minus sign, and "123" becomes empty.
    struct Case {
        char const* text;
        char const* expect;
    } const cases[] = {{"level12", "level"}, {"123", ""}, {"a1b", "a1b"}, {"", ""}, {"x-1", "x-"}};
    for (Case const& c : cases) {
        String const s(c.text);
        EXPECT_EQ(str(s.TrimRightNumbers()), c.expect) << c.text;
        String m(c.text);
        m.TrimRightNumbers();
        EXPECT_EQ(str(m), c.expect) << c.text;
    }
}

TEST(KilnStringSearch, CaseConversion)
{
    // Both accented letters pass through either conversion unchanged, since their bytes are not
    // ASCII letters.
    String s = String::Wrap("Mixed Case " E_ACUTE "\xc3\x89 123");
    EXPECT_EQ(str(s.toUpper()), "MIXED CASE " E_ACUTE "\xc3\x89 123");
    EXPECT_EQ(str(s.toLower()), "mixed case " E_ACUTE "\xc3\x89 123");
    EXPECT_EQ(str(String("word").GetWithFirstUpper()), "Word");
    EXPECT_EQ(str(String("Word").GetWithFirstLower()), "word");
    // The first byte is 0xc3, not a letter, so the text comes back as it was. The empty string
    // must likewise be returned without touching a first byte.
    EXPECT_EQ(str(String(E_ACUTE "t").GetWithFirstUpper()), E_ACUTE "t");
    EXPECT_TRUE(String().GetWithFirstUpper().isEmpty());
    String const keep("abc");
    EXPECT_EQ(str(keep.GetWithFirstUpper()), "Abc");
    EXPECT_EQ(str(keep), "abc");
}

TEST(KilnStringSearch, ClassTests)
{
    // An empty text fails all four tests, although none of its bytes breaks a rule. The last
    // column accepts digits and capitals in any mix, so "0123" and "ABC" both pass it.
    struct Case {
        char const* text;
        bool number, alpha, upper, alnumUpper;
    } const cases[] = {
        {"", false, false, false, false},      {"0123", true, false, false, true},  {"-1", false, false, false, false},
        {"abcXYZ", false, true, false, false}, {"ABC", false, true, true, true},    {"AB12", false, false, false, true},
        {E_ACUTE, false, false, false, false}, {"A B", false, false, false, false},
    };
    for (Case const& c : cases) {
        String const s(c.text);
        EXPECT_EQ(s.IsOnlyNumber(), c.number) << c.text;
        EXPECT_EQ(s.IsOnlyAlpha(), c.alpha) << c.text;
        EXPECT_EQ(s.IsOnlyUpper(), c.upper) << c.text;
        EXPECT_EQ(s.IsOnlyAlnumUpper(), c.alnumUpper) << c.text;
    }
    EXPECT_TRUE(String::isNumber('7'));
    EXPECT_FALSE(String::isNumber('a'));
    EXPECT_TRUE(String::isAlpha('q'));
    // Where char is signed this byte is negative, so the test must not use it as a table index
    // unconverted.
    EXPECT_FALSE(String::isAlpha('\xc3'));
    EXPECT_TRUE(String::isUpper('Q'));
    EXPECT_FALSE(String::isUpper('q'));
    EXPECT_TRUE(String::isLower('q'));
    // '[' directly follows 'Z' in ASCII and so checks the gap between the capitals and the small
    // letters.
    EXPECT_FALSE(String::isLower('['));
}

TEST(KilnStringSearch, ExplodeAtString)
{
    // Splitting at a string gives one piece more than there are separators, empty ones included,
    // so an empty text gives one empty piece. Matches are taken from the left without overlap:
    // "a:::b" uses the first two colons and leaves ":b". An empty separator leaves the text whole.
    struct Case {
        char const* text;
        char const* separator;
        std::vector<std::string> expect;
    } const cases[] = {
        {"a,,b,", ",", {"a", "", "b", ""}},
        {"", ",", {""}},
        {",", ",", {"", ""}},
        {"a;b", ";", {"a", "b"}},
        {"no separator", ",", {"no separator"}},
        {"a::b::::c", "::", {"a", "b", "", "c"}},
        {"a:::b", "::", {"a", ":b"}},
        {"x" E_ACUTE "y" E_ACUTE, E_ACUTE, {"x", "y", ""}},
        {"abc", "", {"abc"}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(all(String(c.text).Explode(String(c.separator))), c.expect) << c.text;
}

TEST(KilnStringSearch, ExplodeAtByteDropsFinalEmptyPiece)
{
    // Unlike the string form, an empty piece at the very end is left out, but only that one: "a,,"
    // gives "a" and "", and an empty text gives no pieces at all.
    struct Case {
        char const* text;
        std::vector<std::string> expect;
    } const cases[] = {
        {"a,,b,", {"a", "", "b"}}, {"", {}}, {",", {""}}, {",a", {"", "a"}}, {"a,b", {"a", "b"}}, {"a,,", {"a", ""}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(all(String(c.text).Explode(',')), c.expect) << c.text;
}

TEST(KilnStringSearch, Implode)
{
    // A separator appears only once some text has been built, so leading empty pieces vanish: "",
    // "", "a" gives "a", not ",,a". Later empty pieces keep theirs, as in "a,,b" and "a,".
    struct Case {
        std::vector<String> pieces;
        char const* expect;
    } const cases[] = {
        {{"", "a"}, "a"}, {{"a", "", "b"}, "a,,b"}, {{}, ""}, {{"a"}, "a"}, {{"", "", "a"}, "a"}, {{"a", ""}, "a,"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(str(String::Implode(',', c.pieces)), c.expect);
    // Explode then Implode gives the text back when no piece before the first is empty.
    String const t("k1,k2,,k4");
    EXPECT_EQ(str(String::Implode(',', t.Explode(String(",")))), "k1,k2,,k4");
}

TEST(KilnStringSearch, SplitFilename)
{
    // The split is at the last dot, which belongs to neither part. Slashes have no special
    // meaning, so "dir.v2/file" splits inside the directory name. Without a dot the result is
    // false and the outputs keep their old text, which the "untouched" values make visible.
    struct Case {
        char const* text;
        bool found;
        char const* name;
        char const* ext;
    } const cases[] = {
        {"archive.tar.gz", true, "archive.tar", "gz"},
        {".hidden", true, "", "hidden"},
        {"name.", true, "name", ""},
        {"noext", false, "untouched", "untouched"},
        {"dir.v2/file", true, "dir", "v2/file"},
        {"", false, "untouched", "untouched"},
    };
    for (Case const& c : cases) {
        String name("untouched"), ext("untouched");
        EXPECT_EQ(String(c.text).splitFilename(name, ext), c.found) << c.text;
        EXPECT_EQ(str(name), c.name) << c.text;
        EXPECT_EQ(str(ext), c.ext) << c.text;
        String only("untouched");
        EXPECT_EQ(String(c.text).getFilenameExt(only), c.found) << c.text;
        EXPECT_EQ(str(only), c.ext) << c.text;
    }
    // The outputs may be the string itself.
    String path("image.png");
    String ext;
    // The extension has to be taken from the full text: once path holds "image", "png" can no
    // longer be read from it.
    EXPECT_TRUE(path.splitFilename(path, ext));
    EXPECT_EQ(str(path), "image");
    EXPECT_EQ(str(ext), "png");
}
