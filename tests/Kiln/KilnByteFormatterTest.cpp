// The two binary formatters share one set of transfer bodies; what differs between them is
// where the bytes go and how a stored bool byte reads back. Both are run through the same
// rows so a change to the shared base shows up in each format at once.
#include "Kiln/KilnConfig.h"
#include "Kiln/Serialization/KilnBinaryStringFormatter.h"
#include "Kiln/Serialization/KilnBitStream.h"
#include "Kiln/Serialization/KilnBitStreamFormatter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads one bool from a store holding the single given byte, in each format.
bool BinBoolFrom(unsigned char byte)
{
    std::stringstream stream(std::string(1, static_cast<char>(byte)),
                             std::ios_base::in | std::ios_base::out | std::ios_base::binary);
    Kiln::BinFormatter<std::stringstream> formatter(&stream);
    bool value = byte == 0;  // the opposite of the likely answer, so a skipped read shows
    EXPECT_EQ(formatter.Transfer(value, false), 0);
    return value;
}

bool BitStreamBoolFrom(unsigned char byte)
{
    Kiln::BitStream stream(&byte, 1, true);
    Kiln::BitStreamFormatter formatter(&stream);
    bool value = byte == 0;
    EXPECT_EQ(formatter.Transfer(value, false), 0);
    return value;
}

TEST(ByteFormatter, EachFormatKeepsItsOwnStoredBoolRule)
{
    struct Row {
        unsigned char byte;
        bool bin;        // settings files, saves: any byte but 0 is true
        bool bitStream;  // network packets: exactly 1 is true
    };
    Row const rows[] = {{0, false, false}, {1, true, true}, {2, true, false}, {0x80, true, false}, {0xFF, true, false}};
    for (Row const& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.byte));
        EXPECT_EQ(BinBoolFrom(row.byte), row.bin);
        EXPECT_EQ(BitStreamBoolFrom(row.byte), row.bitStream);
    }
}

TEST(ByteFormatter, BothFormatsWriteTheSameBytes)
{
    std::stringstream text(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
    Kiln::BinFormatter<std::stringstream> bin(&text);
    Kiln::BitStream bits;
    Kiln::BitStreamFormatter bitStream(&bits);
    Ptr<Kiln::ConfigSequence> list(new Kiln::ConfigSequence());
    list->Add(new Kiln::ConfigScalar(7));
    Ptr<Kiln::Config> tree(list.Get());
    Ptr<Kiln::Config> none;
    for (Kiln::SerializationFormatter* f :
         {static_cast<Kiln::SerializationFormatter*>(&bin), static_cast<Kiln::SerializationFormatter*>(&bitStream)}) {
        bool yes = true, no = false;
        short s = -2;
        long double ld = 0.75L;
        ASSERT_EQ(f->Transfer(yes, true), 0);
        ASSERT_EQ(f->Transfer(no, true), 0);
        ASSERT_EQ(f->Transfer(s, true), 0);
        ASSERT_EQ(f->Transfer(ld, true), 0);
        ASSERT_EQ(f->Transfer(tree, true), 0);
        ASSERT_EQ(f->Transfer(none, true), 0);
    }
    std::string const binBytes = text.str();
    std::string const bitBytes(reinterpret_cast<char const*>(bits.GetData()), bits.GetNumberOfBytesUsed());
    EXPECT_EQ(binBytes, bitBytes);
    EXPECT_EQ(binBytes.substr(0, 4), std::string("\x01\x00\xFE\xFF", 4));
    // The null tree is a zero length at the end.
    EXPECT_EQ(binBytes.substr(binBytes.size() - 4), std::string(4, '\0'));

    for (Kiln::SerializationFormatter* f :
         {static_cast<Kiln::SerializationFormatter*>(&bin), static_cast<Kiln::SerializationFormatter*>(&bitStream)}) {
        f->SeekToBegRead();
        bool yes = false, no = true;
        short s = 0;
        long double ld = 0;
        Ptr<Kiln::Config> back;
        Ptr<Kiln::Config> empty(new Kiln::ConfigScalar(1));
        ASSERT_EQ(f->Transfer(yes, false), 0);
        ASSERT_EQ(f->Transfer(no, false), 0);
        ASSERT_EQ(f->Transfer(s, false), 0);
        ASSERT_EQ(f->Transfer(ld, false), 0);
        ASSERT_EQ(f->Transfer(back, false), 0);
        ASSERT_EQ(f->Transfer(empty, false), 0);
        EXPECT_TRUE(yes);
        EXPECT_FALSE(no);
        EXPECT_EQ(s, -2);
        EXPECT_EQ(ld, 0.75L);
        ASSERT_TRUE(back);
        ASSERT_TRUE(back->IsSeq());
        EXPECT_EQ((*back)[0].AsInt(), 7);
        EXPECT_FALSE(empty);
        EXPECT_EQ(f->GetRemainingRawSize(), 0u);
    }
}

}  // namespace
