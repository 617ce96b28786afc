/*
 * Checks the binary formatter against an in-memory stream, down to the exact bytes. Transfer works
 * in both directions: its flag selects writing or reading, and 0 means success. Values are stored
 * without names or type marks, so a reader has to ask for the same types in the order they were
 * written. Reading and writing keep separate positions in the stream but share its failure state,
 * so a failed read also blocks later writes. Configuration trees go through the same call as one
 * value behind a length.
 */
#include "Kiln/KilnConfig.h"
#include "Kiln/Serialization/KilnBinaryStringFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

using Formatter = Kiln::BinFormatter<std::stringstream>;

namespace {

class BinFormatterTest : public ::testing::Test {
protected:
    BinFormatterTest() : stream(std::ios_base::in | std::ios_base::out | std::ios_base::binary), formatter(&stream) {}

    // Replacing the text does not reset the stream's error flags, so they are cleared as well;
    // otherwise a failure in one case would carry into the next.
    void Load(std::string const& bytes)
    {
        stream.str(bytes);
        stream.clear();
    }
    std::string Content() const { return stream.str(); }

    // Declared before the formatter because members are built in this order and the formatter is
    // given the stream's address.
    std::stringstream stream;
    Formatter formatter;
};

TEST_F(BinFormatterTest, GoldenBytes)
{
    float one = 1.0f;
    int minusTwo = -2;
    bool yes = true;
    double half = 0.5;
    unsigned short us = 0x1234;
    ASSERT_EQ(formatter.Transfer(one, true), 0);
    ASSERT_EQ(formatter.Transfer(minusTwo, true), 0);
    ASSERT_EQ(formatter.Transfer(yes, true), 0);
    ASSERT_EQ(formatter.Transfer(half, true), 0);
    ASSERT_EQ(formatter.Transfer(us, true), 0);
    // Values are stored low byte first: 1.0f is 0x3F800000 and appears as 00 00 80 3F. The length
    // is passed explicitly because the literal contains zero bytes, which would otherwise end the
    // string early.
    EXPECT_EQ(Content(), std::string("\x00\x00\x80\x3F"
                                     "\xFE\xFF\xFF\xFF"
                                     "\x01"
                                     "\x00\x00\x00\x00\x00\x00\xE0\x3F"
                                     "\x34\x12",
                                     4 + 4 + 1 + 8 + 2));
    // Structure calls leave no trace in binary data.
    EXPECT_EQ(formatter.OpenMapping("x"), 0);
    EXPECT_EQ(formatter.OpenSection("x"), 0);
    EXPECT_EQ(formatter.DelimSequence(), 0);
    EXPECT_EQ(formatter.ExtraText("\""), 0);
    // Still the 4 + 4 + 1 + 8 + 2 bytes of the values, so the structure calls wrote nothing.
    EXPECT_EQ(Content().size(), 19u);
    EXPECT_FALSE(formatter.IsStringSupport());
    Kiln::String text("x");
    // Plain strings are refused with 1, in line with IsStringSupport; a caller has to test for
    // that before transferring text.
    EXPECT_EQ(formatter.Transfer(text, true), 1);
}

TEST_F(BinFormatterTest, EveryTypeRoundTrips)
{
    bool b = true;
    char c = 'z';
    unsigned char uc = 255;
    short s = INT16_MIN;
    int i = INT32_MIN;
    unsigned int ui = UINT32_MAX;
    long l = INT64_MIN;
    unsigned long ul = UINT64_MAX;
    long long ll = -3;
    unsigned long long ull = 1ull << 63;
    float f = 3.25f;
    double d = -2.5e-300;
    long double ld = 1.5L;
    // The first pass writes the values and the second reads them back through the same calls, so
    // the order cannot differ between the two.
    for (bool write : {true, false}) {
        if (!write) {
            formatter.SeekToBegRead();
            // Wiped before the read, so the checks below can pass just by what comes out of the
            // stream.
            b = false, c = 0, uc = 0, s = 0, i = 0, ui = 0, l = 0, ul = 0, ll = 0, ull = 0, f = 0, d = 0, ld = 0;
        }
        ASSERT_EQ(formatter.Transfer(b, write), 0);
        ASSERT_EQ(formatter.Transfer(c, write), 0);
        ASSERT_EQ(formatter.Transfer(uc, write), 0);
        ASSERT_EQ(formatter.Transfer(s, write), 0);
        ASSERT_EQ(formatter.Transfer(i, write), 0);
        ASSERT_EQ(formatter.Transfer(ui, write), 0);
        ASSERT_EQ(formatter.Transfer(l, write), 0);
        ASSERT_EQ(formatter.Transfer(ul, write), 0);
        ASSERT_EQ(formatter.Transfer(ll, write), 0);
        ASSERT_EQ(formatter.Transfer(ull, write), 0);
        ASSERT_EQ(formatter.Transfer(f, write), 0);
        ASSERT_EQ(formatter.Transfer(d, write), 0);
        ASSERT_EQ(formatter.Transfer(ld, write), 0);
    }
    // The last 8 is the long double, stored at the size of a double. 1.5 survives that exactly; a
    // value needing more precision would not.
    EXPECT_EQ(Content().size(), 1 + 1 + 1 + 2 + 4 + 4 + 8 + 8 + 8 + 8 + 4 + 8 + 8u);
    EXPECT_TRUE(b);
    EXPECT_EQ(c, 'z');
    EXPECT_EQ(uc, 255);
    EXPECT_EQ(s, INT16_MIN);
    EXPECT_EQ(i, INT32_MIN);
    EXPECT_EQ(ui, UINT32_MAX);
    EXPECT_EQ(l, INT64_MIN);
    EXPECT_EQ(ul, UINT64_MAX);
    EXPECT_EQ(ll, -3);
    EXPECT_EQ(ull, 1ull << 63);
    EXPECT_EQ(f, 3.25f);
    EXPECT_EQ(d, -2.5e-300);
    EXPECT_EQ(ld, 1.5L);
}

TEST_F(BinFormatterTest, AnyNonZeroByteReadsTrue)
{
    Load(std::string("\x00\x02\xFF", 3));
    bool value = true;
    ASSERT_EQ(formatter.Transfer(value, false), 0);
    EXPECT_FALSE(value);
    ASSERT_EQ(formatter.Transfer(value, false), 0);
    EXPECT_TRUE(value);
    // The previous read left true, so it is reset to show that 0xFF really sets it.
    value = false;
    ASSERT_EQ(formatter.Transfer(value, false), 0);
    EXPECT_TRUE(value);
}

TEST_F(BinFormatterTest, AFailedReadStaysFailed)
{
    // Three bytes are one short of an int, so the first read runs into the end.
    Load("abc");
    int value = 5;
    EXPECT_EQ(formatter.Transfer(value, false), 1);
    EXPECT_EQ(value, 5);  // a short read leaves the value
    char c = 'q';
    EXPECT_EQ(formatter.Transfer(c, false), 1);
    EXPECT_EQ(c, 'q');
    // Even a one-byte transfer now fails, because the stream's failure flag stays set until it is
    // cleared.
    EXPECT_EQ(formatter.Transfer(c, true), 1);  // writes see the failure as well
    EXPECT_EQ(formatter.GetRemainingRawSize(), 0u);
}

TEST_F(BinFormatterTest, SeekToBegWriteOverwritesFromTheStart)
{
    Load(std::string("\x10\x11\x12\x13\x14\x15\x16\x17", 8));
    formatter.SeekToBegWrite();
    int five = 5;
    ASSERT_EQ(formatter.Transfer(five, true), 0);
    // The write replaces the first four bytes in place and does not shorten the content: 14 to 17
    // remain.
    EXPECT_EQ(Content(), std::string("\x05\x00\x00\x00\x14\x15\x16\x17", 8));
}

TEST_F(BinFormatterTest, RemainingRawDataLeavesTheReadPosition)
{
    Load("0123456789");
    short s = 0;
    ASSERT_EQ(formatter.Transfer(s, false), 0);
    ASSERT_EQ(formatter.GetRemainingRawSize(), 8u);
    char rest[8];
    // The caller supplies a buffer of the size just reported. No terminator is relied on, so the
    // string is built with its length.
    formatter.GetRemainingRawData(rest);
    EXPECT_EQ(std::string(rest, 8), "23456789");
    EXPECT_EQ(formatter.GetRemainingRawSize(), 8u);
    char c = 0;
    ASSERT_EQ(formatter.Transfer(c, false), 0);
    // The next read yields '2', so copying the rest did not move the position.
    EXPECT_EQ(c, '2');
}

TEST_F(BinFormatterTest, ConfigurationTreesTravelAsOneValue)
{
    Ptr<Kiln::ConfigSequence> list(new Kiln::ConfigSequence());
    list->Add(new Kiln::ConfigScalar(true));
    list->Add(new Kiln::ConfigScalar("hi"));
    // Held as the base type, which is also the type read back below.
    Ptr<Kiln::Config> tree(list.Get());
    ASSERT_EQ(formatter.Transfer(tree, true), 0);
    // Written straight after the tree: reading it back intact proves that the tree's reader
    // consumed its own bytes and no more or fewer.
    int marker = 0x55;
    ASSERT_EQ(formatter.Transfer(marker, true), 0);

    // The value is the tree's LZ4 binary string behind its length.
    Kiln::String encoded;
    // Encodes the same tree separately to get the expected bytes; the first four bytes of the
    // stream hold their count.
    list->SaveAsBinaryString(encoded, Kiln::Config::COMPRESSION_LZ4);
    std::string const content = Content();
    int32_t length = 0;
    std::memcpy(&length, content.data(), 4);
    EXPECT_EQ(length, encoded.length());
    EXPECT_EQ(content.substr(4, static_cast<size_t>(length)), std::string(encoded.c_str(), encoded.length()));

    Ptr<Kiln::Config> read;
    ASSERT_EQ(formatter.Transfer(read, false), 0);
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->IsSeq());
    ASSERT_EQ(read->GetSize(), 2);
    EXPECT_TRUE((*read)[0].AsBool());
    EXPECT_EQ((*read)[1].AsString(), "hi");
    marker = 0;
    ASSERT_EQ(formatter.Transfer(marker, false), 0);
    EXPECT_EQ(marker, 0x55);
}

TEST_F(BinFormatterTest, BadTreeLengthsFailWithoutAllocating)
{
    struct Case {
        int32_t length;
        int result;
    };
    // Four bytes follow the length. A negative length gives 2, while 9 and INT32_MAX exceed what
    // is left and give 1.
    for (Case c : {Case{-5, 2}, Case{9, 1}, Case{INT32_MAX, 1}}) {
        SCOPED_TRACE(c.length);
        std::string bytes(4, '\0');
        std::memcpy(bytes.data(), &c.length, 4);
        Load(bytes + "abcd");
        // Starts as a valid tree holding 1, so the checks can show that a failed read leaves the
        // caller's tree untouched.
        Ptr<Kiln::Config> tree(new Kiln::ConfigScalar(1));
        EXPECT_EQ(formatter.Transfer(tree, false), c.result);
        ASSERT_TRUE(tree);
        EXPECT_EQ(tree->AsInt(), 1);
    }
}

}  // namespace
