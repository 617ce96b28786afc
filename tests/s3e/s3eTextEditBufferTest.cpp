// The text-input edit buffer: storage, replacing under a maximum length, and letter,
// word and line navigation over multi-byte text.
#include "GraphemeSamples.h"

#include "s3eTextInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using s3eTextInput::s3eTextEditBuffer;

// A buffer over its own storage, filled with a text.
struct Buffer {
    s3eTextEditBuffer b;
    explicit Buffer(const std::string& text)
    {
        b.initialize();
        // The fill happens before a test can set maxLength, so the starting text may be longer
        // than the limit tried later. EXPECT is used because ASSERT cannot be used in a
        // constructor.
        EXPECT_TRUE(b.replace(0, 0, text.data(), text.size()));
    }
    ~Buffer() { b.deinitialize(true); }
    // Takes length bytes instead of stopping at the terminator, so a wrong length shows up in
    // comparisons.
    std::string text() const { return std::string(b.text, (size_t)b.length); }
    // Every letter boundary from 0 to the end, walking forward.
    std::vector<int64> boundaries() const
    {
        std::vector<int64> out{0};
        // Ends only if each step moves forward, and relies on the last step landing exactly on
        // length.
        for (int64 p = 0; p < (int64)b.length;)
            out.push_back(p = b.cursorToNextLetter(p));
        return out;
    }
};

const std::string kThumbDark = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBF";   // thumbs up + skin tone
const std::string kHangul = "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8";  // conjoining jamo: one syllable

TEST(TextEditBufferTest, LettersAreGraphemeClusters)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<int64> boundaries;
    };
    // Boundaries are byte offsets. With the three-byte kEAcute, "a" + kEAcute + "b" breaks at 1, 4
    // and 5. Two flags in a row stay two letters of 8 bytes, CR LF is a single letter from 1 to 3,
    // and each invalid byte is a letter of its own, so navigation can still pass over broken text.
    const Case cases[] = {
        {"ascii", "ab", {0, 1, 2}},
        {"combining mark", "a" + kEAcute + "b", {0, 1, 4, 5}},
        {"ZWJ family", kFamily + "x", {0, 18, 19}},
        {"flag", kFlag + kFlag, {0, 8, 16}},
        {"skin tone", kThumbDark, {0, 8}},
        {"hangul jamo", kHangul, {0, 9}},
        {"CR LF", "a\r\nb", {0, 1, 3, 4}},
        {"invalid bytes",
         "a\xFF\xFE"
         "b",
         {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Buffer buf(c.text);
        EXPECT_EQ(buf.boundaries(), c.boundaries);
        // Walking back gives the same boundaries, and only they are boundaries.
        for (size_t i = c.boundaries.size() - 1; i > 0; --i)
            EXPECT_EQ(buf.b.cursorToPreviousLetter(c.boundaries[i]), c.boundaries[i - 1]);
        // Tries every byte offset, so positions inside a letter are shown to be refused too.
        for (int64 p = 0; p <= (int64)c.text.size(); ++p) {
            const bool expected = std::find(c.boundaries.begin(), c.boundaries.end(), p) != c.boundaries.end();
            EXPECT_EQ(buf.b.cursorAtLetterBoundary(p), expected) << p;
        }
        // There is one letter fewer than there are boundaries, since 0 is a boundary as well.
        EXPECT_EQ(buf.b.cursorCountCodepointsBetween(0, (int64)c.text.size()), (int64)c.boundaries.size() - 1);
    }
}

TEST(TextEditBufferTest, AdvancingByLetters)
{
    Buffer buf("a" + kFamily + kEAcute);  // 1 + 18 + 3 = 22 bytes, three letters
    const int64 len = (int64)buf.b.length;
    EXPECT_EQ(buf.b.cursorAdvanceCodepoints(0, 0), 0);
    // Over "a" (1 byte) and the family (18 bytes) to 19.
    EXPECT_EQ(buf.b.cursorAdvanceCodepoints(0, 2), 19);
    EXPECT_EQ(buf.b.cursorAdvanceCodepoints(0, 3), len);
    // Running out of letters is reported as one past the text, 23 here, and as -1 at the front, so
    // a caller can tell it from landing exactly on an end.
    EXPECT_EQ(buf.b.cursorAdvanceCodepoints(0, 4), len + 1) << "past the end";
    EXPECT_EQ(buf.b.cursorAdvanceCodepoints(len, 1), len + 1);
    // Back from 22 over the accented letter to 19, then over the family to 1.
    EXPECT_EQ(buf.b.cursorAdvanceCodepoints(len, -2), 1);
    EXPECT_EQ(buf.b.cursorAdvanceCodepoints(0, -1), -1) << "before the start";
    EXPECT_EQ(buf.b.cursorAdvanceCodepoints(1, -2), -1);
    EXPECT_EQ(buf.b.cursorCountCodepointsBetween(1, 19), 1);
    EXPECT_EQ(buf.b.cursorCountCodepointsBetween(-5, 100), 3) << "clamped to the text";
    // Unlike cursorAdvanceCodepoints, the single steps stay at the ends of the text.
    EXPECT_EQ(buf.b.cursorToNextLetter(len), len);
    EXPECT_EQ(buf.b.cursorToPreviousLetter(0), 0);
}

TEST(TextEditBufferTest, CodePointsAndAlignment)
{
    // The code points start at offsets 0, 1 and 3, and the text ends at 6.
    Buffer buf("a\xC3\xA9\xE2\x82\xAC");  // a, e-acute (2 bytes), euro (3 bytes)
    int32 size = -1;
    EXPECT_EQ(buf.b.getCodepointAfter(1, &size), 0xE9);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(buf.b.getCodepointBefore(6, &size), 0x20AC);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(buf.b.getCodepointBefore(3, &size), 0xE9);
    // The size is set to 0 along with the result, so a caller can see that there was nothing to
    // step over.
    EXPECT_EQ(buf.b.getCodepointAfter(2, &size), 0) << "a continuation byte does not decode";
    EXPECT_EQ(size, 0);
    EXPECT_EQ(buf.b.getCodepointAfter(6, &size), 0);
    EXPECT_EQ(buf.b.getCodepointBefore(0, &size), 0);
    // Offset 2 lies inside the e-acute and moves back to 1; 4 lies inside the euro, and aligning
    // to the end moves it on to 6. Positions outside the text are clamped to it.
    EXPECT_EQ(buf.b.cursorAlignCodepointStart(2), 1);
    EXPECT_EQ(buf.b.cursorAlignCodepointStart(5), 3);
    EXPECT_EQ(buf.b.cursorAlignCodepointEnd(4), 6);
    EXPECT_EQ(buf.b.cursorAlignCodepointEnd(99), 6);
    EXPECT_EQ(buf.b.cursorAlignCodepointStart(-3), 0);
}

TEST(TextEditBufferTest, WordsAndLines)
{
    Buffer words("one two");
    EXPECT_EQ(words.b.cursorToWordStart(7), 4);
    EXPECT_EQ(words.b.cursorToWordStart(4), 0) << "back over the blank, then the word";
    EXPECT_EQ(words.b.cursorToWordEnd(0), 3);
    // From the end of a word the blank is skipped first, then the next word is crossed.
    EXPECT_EQ(words.b.cursorToWordEnd(3), 7);
    EXPECT_EQ(words.b.cursorToWordStart(0), 0);

    // Punctuation separates; marks, digits and symbols belong to words.
    Buffer mixed("x, " + kEAcute +
                 "t\xC3\xA9"
                 "2$ (y)");
    const int64 wordStart = 3;
    const int64 wordEnd = 3 + 3 + 1 + 2 + 2;  // e+mark, t, e-acute, 2, $
    // Starts on the comma, passes it and the blank, and ends at 11, after the $.
    EXPECT_EQ(mixed.b.cursorToWordEnd(1), wordEnd);
    EXPECT_EQ(mixed.b.cursorToWordStart(wordEnd), wordStart);
    EXPECT_EQ(mixed.b.cursorToWordStart(wordEnd + 2), wordStart) << "over the blank and the bracket";
    // From 11 over the blank and the opening bracket to the end of "y" at 14; the closing bracket
    // stays outside the word.
    EXPECT_EQ(mixed.b.cursorToWordEnd(wordEnd), (int64)mixed.b.length - 1);

    // The line breaks are at 2, 5 and 6. A line's end is the position of its break, not the one
    // after it, so offset 2 still belongs to the first line.
    Buffer lines("ab\ncd\n\nef");
    EXPECT_EQ(lines.b.cursorToLineStart(5), 3);
    EXPECT_EQ(lines.b.cursorToLineStart(3), 3);
    EXPECT_EQ(lines.b.cursorToLineStart(2), 0);
    EXPECT_EQ(lines.b.cursorToLineEnd(3), 5);
    EXPECT_EQ(lines.b.cursorToLineEnd(5), 5);
    EXPECT_EQ(lines.b.cursorToLineEnd(6), 6) << "an empty line";
    EXPECT_EQ(lines.b.cursorToLineEnd(7), 9);
}

TEST(TextEditBufferTest, ReplacingGrowsTheStorage)
{
    s3eTextEditBuffer b;
    b.initialize();
    // The capacity leaves out the byte for the terminator, so 255 means 256 bytes of storage.
    EXPECT_EQ(b.capacity, 255u);
    EXPECT_TRUE(b.owned);
    const std::string big(300, 'x');
    ASSERT_TRUE(b.replace(0, 0, big.data(), big.size()));
    EXPECT_EQ(b.capacity, 1023u) << "300 rounded to 1024 bytes of storage";
    EXPECT_EQ(b.length, 300u);
    EXPECT_EQ(b.text[300], '\0');
    // 1024 characters and the terminator need 1025 bytes, one more than the 1024 there are, so the
    // storage goes to 2048.
    ASSERT_TRUE(b.ensureBufferCapacity(1024));
    EXPECT_EQ(b.capacity, 2047u);
    EXPECT_TRUE(b.ensureBufferCapacity(10)) << "never shrinks";
    EXPECT_EQ(b.capacity, 2047u);

    // Replace in the middle, shorter and longer, and with out-of-range positions.
    ASSERT_TRUE(b.replace(0, (int64)b.length, "hello world", 11));
    ASSERT_TRUE(b.replace(6, 11, "there", 5));
    EXPECT_STREQ(b.text, "hello there");
    ASSERT_TRUE(b.replace(0, 5, "hi", 2));
    EXPECT_STREQ(b.text, "hi there");
    ASSERT_TRUE(b.replace(2, 2, ", you", 5));
    EXPECT_STREQ(b.text, "hi, you there");
    // Both positions are clamped to the end of the text, which turns the call into an append.
    ASSERT_TRUE(b.replace(100, 200, "!", 1));
    EXPECT_STREQ(b.text, "hi, you there!");
    // The start is clamped to 0 and the length of 7 is ignored for a null text, so this only
    // deletes "hi".
    ASSERT_TRUE(b.replace(-4, 2, nullptr, 7));
    EXPECT_STREQ(b.text, ", you there!") << "a missing text counts as empty";
    // The new text may come from the buffer itself.
    ASSERT_TRUE(b.replace(0, 0, b.text + 2, 3));
    EXPECT_STREQ(b.text, "you, you there!");
    b.deinitialize(true);
    EXPECT_EQ(b.text, nullptr);
}

TEST(TextEditBufferTest, StorageHandedInIsCopiedWhenItGrows)
{
    char storage[8] = "abc";
    s3eTextEditBuffer b;
    b.text = storage;
    b.length = 3;
    // Seven characters plus the terminator fill the 8 bytes exactly.
    b.capacity = 7;
    ASSERT_TRUE(b.replace(3, 3, "defg", 4));
    EXPECT_EQ(b.text, storage) << "still fits";
    // Ten characters do not fit in 7, so the buffer moves to storage of its own.
    ASSERT_TRUE(b.replace(7, 7, "hij", 3));
    EXPECT_NE(b.text, storage);
    EXPECT_TRUE(b.owned);
    EXPECT_STREQ(b.text, "abcdefghij");
    EXPECT_STREQ(storage, "abcdefg") << "the caller's storage is left alone";
    // Frees the storage the buffer allocated; the local array is no longer attached to it.
    b.deinitialize(true);
}

TEST(TextEditBufferTest, TheMaximumLengthKeepsWholeLettersOfTheNewText)
{
    struct Case {
        const char* name;
        std::string before;
        int64 start, end;
        std::string insert;
        uint64 max;
        bool ok;
        std::string after;
    };
    // Only the new text is cut, never the text around it: "xyz" into "ab" with a limit of 4 has
    // room for 2 and gives "axyb". In the multi-byte case the room is 3; "c" takes 1 and the
    // accented letter needs 3, so it is left out whole. Bytes of a replaced selection count as
    // free room.
    const Case cases[] = {
        {"fits", "ab", 2, 2, "cd", 4, true, "abcd"},
        {"cut to room", "ab", 1, 1, "xyz", 4, true, "axyb"},
        {"cut before a multi-byte letter", "ab", 2, 2, "c" + kEAcute, 5, true, "abc"},
        {"a cluster that does not fit is left out", "", 0, 0, "x" + kFamily, 10, true, "x"},
        {"no room at all", "abcd", 4, 4, "e", 4, false, "abcd"},
        {"replacing a selection within the limit", "abcd", 1, 3, "XY", 4, true, "aXYd"},
        {"shrinking is always allowed", "abcdef", 0, 6, "z", 3, true, "z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Buffer buf(c.before);
        // Set after the fill, so "abcdef" can start above its limit of 3.
        buf.b.maxLength = c.max;
        EXPECT_EQ(buf.b.replace(c.start, c.end, c.insert.data(), c.insert.size()), c.ok);
        EXPECT_EQ(buf.text(), c.after);
        // The limit holds back growth; a text that was already longer may stay so, hence the
        // larger of the two.
        EXPECT_LE(buf.b.length, std::max<uint64>(c.max, c.before.size()));
    }
}

TEST(TextEditBufferTest, LineEndingsAreCleanedInPlace)
{
    struct Case {
        std::string in;
        std::string out;
        bool changed;
    };
    // In "\r\r\n" the first CR stands alone and the second pairs with the LF, so two breaks
    // remain. The two-byte sequence C2 85 becomes one LF, while C3 A9 is an ordinary letter and is
    // left as it is.
    const Case cases[] = {
        {"abc", "abc", false},
        {"a\r\nb", "a\nb", true},
        {"a\rb", "a\nb", true},
        {"a\r\r\nb", "a\n\nb", true},
        {"\v\f", "\n\n", true},
        {"x\xC2\x85y", "x\ny", true},
        {"\xC3\xA9\n", "\xC3\xA9\n", false},
        {"\r", "\n", true},
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        // Passed in as the length of the text and read back as its length after cleaning.
        uint64 n = s.size();
        EXPECT_EQ(s3eTextInput::sanitizeLineEndings(s.data(), &n), c.changed) << c.in;
        EXPECT_EQ(std::string(s.data(), (size_t)n), c.out);
        // The text can get shorter, so the terminator must sit at the new end.
        EXPECT_EQ(s.c_str()[n], '\0');
    }
}

}  // namespace
