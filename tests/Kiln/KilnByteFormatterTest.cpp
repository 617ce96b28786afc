// The binary formatters share one set of transfer bodies; what differs between them is
// where the bytes go and how a stored bool byte reads back. All are run through the same
// rows so a change to the shared base shows up in each format at once.
#include "Kiln/KilnConfig.h"
#include "Kiln/Serialization/KilnBinaryBufferFormatter.h"
#include "Kiln/Serialization/KilnBinaryStringFormatter.h"
#include "Kiln/Serialization/KilnBitStream.h"
#include "Kiln/Serialization/KilnBitStreamFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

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

bool BufferBoolFrom(unsigned char byte)
{
    char const stored = static_cast<char>(byte);
    Kiln::BinaryBufferFormatter formatter(&stored, 1);
    bool value = byte == 0;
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
        // The memory form of the binary-string format reads as it does.
        EXPECT_EQ(BufferBoolFrom(row.byte), row.bin);
        EXPECT_EQ(BitStreamBoolFrom(row.byte), row.bitStream);
    }
}

TEST(ByteFormatter, EveryFormatWritesTheSameBytes)
{
    std::stringstream text(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
    Kiln::BinFormatter<std::stringstream> bin(&text);
    Kiln::BitStream bits;
    Kiln::BitStreamFormatter bitStream(&bits);
    std::string memory;
    Kiln::BinaryBufferFormatter bufferWriter(&memory);
    Ptr<Kiln::ConfigSequence> list(new Kiln::ConfigSequence());
    list->Add(new Kiln::ConfigScalar(7));
    Ptr<Kiln::Config> tree(list.Get());
    Ptr<Kiln::Config> none;
    for (Kiln::SerializationFormatter* f :
         {static_cast<Kiln::SerializationFormatter*>(&bin), static_cast<Kiln::SerializationFormatter*>(&bitStream),
          static_cast<Kiln::SerializationFormatter*>(&bufferWriter)}) {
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
    EXPECT_EQ(binBytes, memory);
    EXPECT_EQ(binBytes.substr(0, 4), std::string("\x01\x00\xFE\xFF", 4));
    // The null tree is a zero length at the end.
    EXPECT_EQ(binBytes.substr(binBytes.size() - 4), std::string(4, '\0'));

    Kiln::BinaryBufferFormatter bufferReader(memory.data(), memory.size());
    for (Kiln::SerializationFormatter* f :
         {static_cast<Kiln::SerializationFormatter*>(&bin), static_cast<Kiln::SerializationFormatter*>(&bitStream),
          static_cast<Kiln::SerializationFormatter*>(&bufferReader)}) {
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

// The memory formatter's own edges: it appends behind what the string held, overwrites
// only its own bytes after SeekToBegWrite, and a short read changes nothing and stays
// failed, as the stream formatter's does.
TEST(ByteFormatter, TheBufferFormatterKeepsTheStreamFormattersEdges)
{
    std::string image;
    // Through its own calls, and through a serializer's, whose values it holds back.
    for (bool const serializer : {false, true}) {
        SCOPED_TRACE(serializer);
        image.assign("head", 4);
        {
            Kiln::BinaryBufferFormatter writer(&image);
            Kiln::Serializer s(&writer);
            s.writing = true;
            auto const write = [&](auto value) {
                return serializer ? s.Transfer(value) : writer.Transfer(value, true);
            };
            ASSERT_EQ(write(0x01020304), 0);
            ASSERT_EQ(write(0x0A0B0C0D), 0);
            writer.SeekToBegWrite();
            ASSERT_EQ(write(short(0x7F7E)), 0);
        }
        EXPECT_EQ(image, std::string("head\x7E\x7F\x02\x01\x0D\x0C\x0B\x0A", 12));
    }

    Kiln::BinaryBufferFormatter reader(image.data() + 4, 6);
    int whole = 0;
    ASSERT_EQ(reader.Transfer(whole, false), 0);
    EXPECT_EQ(whole, 0x01027F7E);
    EXPECT_EQ(reader.ReadOffset(), 4);
    EXPECT_EQ(reader.GetRemainingRawSize(), 2u);
    EXPECT_FALSE(reader.AtEnd());
    int cut = 77;
    EXPECT_NE(reader.Transfer(cut, false), 0);
    EXPECT_EQ(cut, 77);
    EXPECT_TRUE(reader.Failed());
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.ReadOffset(), -1);
    EXPECT_EQ(reader.GetRemainingRawSize(), 0u);
    // Two bytes were left, but the failure holds for every later transfer.
    short rest = 5;
    EXPECT_NE(reader.Transfer(rest, false), 0);
    EXPECT_EQ(rest, 5);

    // Neither direction works on a formatter made for the other, nor on a serializer over it.
    Kiln::BinaryBufferFormatter readOnly(image.data(), image.size());
    EXPECT_NE(readOnly.Transfer(whole, true), 0);
    Kiln::Serializer readOnlyWriter(&readOnly);
    readOnlyWriter.writing = true;
    EXPECT_NE(readOnlyWriter.Transfer(whole), 0);
    {
        Kiln::BinaryBufferFormatter writeOnly(&image);
        EXPECT_NE(writeOnly.Transfer(whole, false), 0);
        Kiln::Serializer writeOnlyReader(&writeOnly);
        Kiln::String text("keep");
        EXPECT_NE(Kiln::Serializable<Kiln::String>::Serialize(text, writeOnlyReader), 0);
        EXPECT_EQ(text, "keep");
    }
    EXPECT_EQ(image.size(), 12u);
}

}  // namespace
