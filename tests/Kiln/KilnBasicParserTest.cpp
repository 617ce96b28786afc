// String views and the buffered file parser, over files in each test's own documents folder.
#include "Kiln/KilnBasicParser.h"

#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using Kiln::BasicParser;
using Kiln::StringView;

namespace {

// Copies by length because a view need not end in a zero byte, and replaces a null data pointer
// because std::string must not be built from one.
std::string text(StringView v)
{
    return std::string(v.getData() ? v.getData() : "", v.getLength());
}

class BasicParserTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{.display = false, .files = true}); }

    // Hides the fixture's function of the same name, hence the qualified call inside; without it
    // this would call itself. The result is the path by which the parser opens the planted file.
    std::string plant(std::string const& name, std::string const& content)
    {
        PlatformFixture::plant(name, content);
        return "ram://" + name;
    }
};

TEST(StringViewTest, SubviewAndComparisons)
{
    StringView const v("hello world");
    // The arguments are a start and an end that is not included, not a start and a length. An end
    // past the text is cut back to its length of 11.
    EXPECT_EQ(text(v.subview(6, 11)), "world");
    EXPECT_EQ(text(v.subview(6, 99)), "world");
    // A start past the end gives an empty view placed at the end of the data, not a null one; an
    // end before the start gives an empty view as well.
    StringView const past = v.subview(50, 60);
    EXPECT_EQ(past.getLength(), 0UL);
    EXPECT_EQ(past.getData(), v.getData() + 11);
    EXPECT_EQ(v.subview(5, 2).getLength(), 0UL);
    EXPECT_TRUE(v.startsWith("hello"));
    EXPECT_FALSE(v.startsWith("hello world!"));
    EXPECT_TRUE(v.endsWith("world"));
    EXPECT_TRUE(v.endsWith(""));
    EXPECT_TRUE(v == StringView("hello world"));
    EXPECT_FALSE(v == StringView("hello"));
    unsigned long pos = 0;
    // The search begins at index 5, so it passes the 'o' at 4 and finds the one at 7.
    EXPECT_TRUE(v.indexOf('o', pos, 5));
    EXPECT_EQ(pos, 7UL);
    EXPECT_FALSE(v.indexOf('o', pos, 11));
    EXPECT_FALSE(v.indexOf('z', pos, 0));
    EXPECT_TRUE(v.lastIndexOf('l', pos));
    EXPECT_EQ(pos, 9UL);
    EXPECT_EQ(text(StringView(" \t a b\f\v ").trimStart()), "a b\f\v ");
    // The end trim takes form feeds and vertical tabs along with blanks, but leaves a line feed in
    // place, as the last check shows.
    EXPECT_EQ(text(StringView(" \t a b\f\v ").trimEnd()), " \t a b");
    EXPECT_EQ(text(StringView("x\n").trimEnd()), "x\n");
}

// Returns the last word and shortens the caller's view by that word and the blanks before it, so
// repeated calls walk a line from right to left. Both blanks after "name" go in one call.
TEST(StringViewTest, ChopLastWordTakesWordsFromTheRight)
{
    StringView line("name  10 20");
    EXPECT_EQ(text(StringView::chopLastWord(line)), "20");
    EXPECT_EQ(text(line), "name  10");
    EXPECT_EQ(text(StringView::chopLastWord(line)), "10");
    EXPECT_EQ(text(line), "name");
    EXPECT_EQ(text(StringView::chopLastWord(line)), "name");
    EXPECT_EQ(line.getLength(), 0UL);
    // Taking the last word leaves an empty view that still points into the text, so it can be told
    // from a null view.
    EXPECT_FALSE(line.isNull());
    StringView trailing("a ");
    // A blank at the end counts as a separator with an empty word after it, so the first result is
    // empty and "a" remains.
    EXPECT_EQ(text(StringView::chopLastWord(trailing)), "");
    EXPECT_EQ(text(trailing), "a");
}

TEST(StringViewTest, ParseIntTable)
{
    struct Case {
        char const* in;
        bool ok;
        int value;
    } const whole[] = {
        {"42", true, 42},
        {"+7", true, 7},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"12ab", false, 0},
        {"-", false, 0},
        {"", false, 0},
        {" 1", false, 0},
    };
    for (Case const& c : whole) {
        // Starts at a value no case expects, so a failure has to write 0 to pass and cannot just
        // leave the variable alone.
        int result = 99;
        // With a null second argument the whole text must be a number, so "12ab" fails. With a
        // pointer, as further down, the leading number is accepted and its length reported: 12
        // with 2 characters used.
        EXPECT_EQ(StringView(c.in).parseInt(result, nullptr), c.ok) << c.in;
        EXPECT_EQ(result, c.value) << c.in;
    }
    int result = 0;
    unsigned long used = 0;
    EXPECT_TRUE(StringView("12ab").parseInt(result, &used));
    EXPECT_EQ(result, 12);
    EXPECT_EQ(used, 2UL);
    EXPECT_TRUE(StringView("-3 x").parseInt(result, &used));
    EXPECT_EQ(result, -3);
    EXPECT_EQ(used, 2UL);
    EXPECT_FALSE(StringView("+x").parseInt(result, &used));
    // A sign without digits is no number, and the sign is not counted as used.
    EXPECT_EQ(used, 0UL);
}

TEST_F(BasicParserTest, MissingFileLeavesTheHandleNull)
{
    BasicParser parser("ram://does-not-exist.txt");
    EXPECT_FALSE(parser.isOpen());
}

TEST_F(BasicParserTest, ReadsLinesWithEveryLineBreak)
{
    BasicParser parser(plant("lines.txt", "one\r\ntwo\nthree\rfour\n\nlast").c_str());
    ASSERT_TRUE(parser.isOpen());
    std::vector<std::string> lines;
    while (parser.hasMore())
        lines.push_back(text(parser.readWholeLine()));
    // A carriage return with its line feed counts as one break, and a lone one counts too. The
    // empty line is kept, and the last line needs no break after it.
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four", "", "last"}));
    EXPECT_FALSE(parser.hasMore());
}

TEST_F(BasicParserTest, CarriageReturnAtTheBufferEdgeKeepsItsLineFeed)
{
    // The '\r' is byte 1024, its '\n' the first byte of the next block.
    std::string content(1023, 'a');
    content += "\r\nb";
    BasicParser parser(plant("edge.txt", content).c_str());
    ASSERT_TRUE(parser.isOpen());
    EXPECT_EQ(parser.readWholeLine().getLength(), 1023UL);
    // If the line feed were left behind at the refill, this call would return an empty line
    // instead of "b".
    EXPECT_EQ(text(parser.readWholeLine()), "b");
    EXPECT_FALSE(parser.hasMore());
}

TEST_F(BasicParserTest, LongLinesComeBackInBufferSizedPieces)
{
    std::string content(3000, 'x');
    content += "\nend\n";
    BasicParser parser(plant("long.txt", content).c_str());
    ASSERT_TRUE(parser.isOpen());
    std::vector<unsigned long> lengths;
    while (parser.hasMore())
        lengths.push_back(parser.readWholeLine().getLength());
    // The 3000 characters come as 1024 + 1024 + 952, with nothing to mark the first two as
    // unfinished, so a caller has to watch for the full length. The final break adds no empty
    // line.
    EXPECT_EQ(lengths, (std::vector<unsigned long>{1024, 1024, 952, 3}));
}

TEST_F(BasicParserTest, BlankSkippingAndNewLines)
{
    {
        BasicParser parser(plant("blank.txt", " \t \t  ").c_str());
        parser.autoSkipWhiteSpace = true;
        // With skipping on, a file of blanks alone has nothing more to read. Line breaks are not
        // blanks, so the next block still reports more.
        EXPECT_FALSE(parser.hasMore());
    }
    {
        BasicParser parser(plant("breaks.txt", "\n\r\n").c_str());
        parser.autoSkipWhiteSpace = true;
        EXPECT_TRUE(parser.hasMore());
        EXPECT_TRUE(parser.skipNewLine());
        EXPECT_TRUE(parser.skipNewLine());
        EXPECT_FALSE(parser.hasMore());
        EXPECT_TRUE(parser.skipNewLine());  // at the end of the data
    }
    {
        BasicParser parser(plant("skip.txt", "rest of line\r\nnext").c_str());
        // Away from a line break the call returns false.
        EXPECT_FALSE(parser.skipNewLine());
        parser.skipWholeLine();
        EXPECT_EQ(text(parser.readWholeLine()), "next");
    }
}

TEST_F(BasicParserTest, TokensIntegersAndLiterals)
{
    std::string big(2500, 't');
    BasicParser parser(plant("tokens.txt", "page  12 -7 x9\tsize: " + big + " tail").c_str());
    ASSERT_TRUE(parser.isOpen());
    parser.autoSkipWhiteSpace = true;
    EXPECT_EQ(std::string(parser.takeUntilWhitespace().c_str()), "page");
    int value = 0;
    EXPECT_TRUE(parser.parseInt(value));
    EXPECT_EQ(value, 12);
    EXPECT_TRUE(parser.parseInt(value));
    EXPECT_EQ(value, -7);
    // A failed parse sets the value to 0 but keeps the position, so the 'x' is still there for the
    // literals that follow.
    EXPECT_FALSE(parser.parseInt(value));
    EXPECT_EQ(value, 0);
    // A literal is taken whole or not at all: "x8" shares its first character with "x9", yet
    // nothing is consumed.
    EXPECT_FALSE(parser.takeLiteral("x8"));
    EXPECT_TRUE(parser.takeLiteral("x"));
    EXPECT_TRUE(parser.parseInt(value));
    EXPECT_EQ(value, 9);
    EXPECT_TRUE(parser.takeLiteral("size:"));
    // A token longer than the buffer is assembled from pieces.
    Kiln::String const token = parser.takeUntilWhitespace();
    EXPECT_EQ(token.length(), 2500);
    // Asking for more than the file still holds also consumes nothing, so "tail" matches right
    // after.
    EXPECT_FALSE(parser.takeLiteral("tail and more than the file holds"));
    EXPECT_TRUE(parser.takeLiteral("tail"));
    EXPECT_FALSE(parser.hasMore());
    // One byte longer than the 1024-byte buffer, so it cannot be matched.
    EXPECT_FALSE(parser.takeLiteral(std::string(1025, 'a').c_str()));
}

TEST_F(BasicParserTest, RequireBytes)
{
    BasicParser parser(plant("req.txt", std::string(1500, 'r')).c_str());
    // The request is limited by the buffer even though the file has 1500 bytes. Once 1024 are
    // read, 476 are left, so 476 succeeds and 477 fails.
    EXPECT_FALSE(parser.requireBytes(1025));
    EXPECT_TRUE(parser.requireBytes(1024));
    parser.readWholeLine();  // the first 1024 bytes
    EXPECT_TRUE(parser.requireBytes(476));
    EXPECT_FALSE(parser.requireBytes(477));
}

}  // namespace
