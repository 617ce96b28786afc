// Per-node serialization of the configuration tree through the binary-string formatter.
#include "Kiln/KilnConfig.h"
#include "Kiln/Serialization/KilnBinaryStringFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using Kiln::BinFormatter;
using Kiln::Config;
using Kiln::ConfigMapping;
using Kiln::ConfigScalar;
using Kiln::ConfigSequence;
using Kiln::Serializer;

namespace {

// Writes configuration nodes as bytes into an in-memory stream, compares them with literal bytes
// and reads them back into new nodes. One Serialize call serves both directions, and the
// serializer's writing flag decides which. A channel starts out writing; reading() flips the flag
// and moves the read position to the start, so it has to be called before anything is read. Some
// tests put hand-made bytes straight into the stream to reach input that a normal write would not
// give.
struct Channel {
    // Members are constructed in this order, and the formatter and the serializer each take the
    // address of the one before, so the order has to stay.
    std::stringstream stream;
    BinFormatter<std::stringstream> formatter{&stream};
    Serializer serializer{&formatter};

    Channel() { serializer.writing = true; }
    std::string bytes() const { return stream.str(); }
    Serializer& reading()
    {
        serializer.writing = false;
        formatter.SeekToBegRead();
        return serializer;
    }
};

TEST(ConfigSerialize, ScalarsTransferTheirValueOnly)
{
    struct Case {
        Ptr<ConfigScalar> scalar;
        std::string bytes;
    };
    // Numbers are little-endian and text carries a four-byte length first: "ab" gives 02 00 00 00
    // 61 62. Its letters sit in a separate literal because a and b are hex digits and would join
    // the escape before them. Lengths are passed because a zero byte would otherwise end the
    // string.
    Case const cases[] = {
        {new ConfigScalar(-2), std::string("\xfe\xff\xff\xff", 4)},
        {new ConfigScalar(1.0f), std::string("\x00\x00\x80\x3f", 4)},
        {new ConfigScalar(true), std::string("\x01", 1)},
        {new ConfigScalar(7u), std::string("\x07\x00\x00\x00", 4)},
        {new ConfigScalar(-1LL), std::string(8, '\xff')},
        {new ConfigScalar(2ULL), std::string("\x02\x00\x00\x00\x00\x00\x00\x00", 8)},
        {new ConfigScalar(0.5), std::string("\x00\x00\x00\x00\x00\x00\xe0\x3f", 8)},
        {new ConfigScalar("ab"), std::string("\x02\x00\x00\x00"
                                             "ab",
                                             6)},
    };
    for (Case const& c : cases) {
        Channel ch;
        EXPECT_EQ(c.scalar->Serialize(ch.serializer), Kiln::SERIALIZATION_OK);
        EXPECT_EQ(ch.bytes(), c.bytes) << c.scalar->ToString().c_str();
        // Reading fills the value of the type the scalar already has.
        ConfigScalar back(ch.reading(), c.scalar->GetType());
        EXPECT_EQ(back.GetType(), c.scalar->GetType());
        EXPECT_EQ(std::string(back.AsString().c_str()), std::string(c.scalar->AsString().c_str()));
    }

    Channel empty;
    ConfigScalar missing(empty.reading(), Config::TYPE_INT);
    EXPECT_EQ(missing.AsInt(), 0);
    // A type of 0 transfers no value and still reports success, even with nothing in the stream.
    ConfigScalar none(empty.reading(), static_cast<Config::Type>(0));
    EXPECT_EQ(none.GetType(), 0);
    EXPECT_EQ(none.Serialize(empty.serializer), Kiln::SERIALIZATION_OK);
}

TEST(ConfigSerialize, ContainersRoundTripAndDropMissingChildren)
{
    Ptr<ConfigMapping> m = new ConfigMapping();
    m->Add("a", new ConfigScalar(5));
    Ptr<ConfigSequence> s = new ConfigSequence();
    s->Add(new ConfigScalar("x"));
    s->Add(new ConfigMapping());
    m->Add("bb", s);
    Channel ch;
    ASSERT_EQ(m->Serialize(ch.serializer), Kiln::SERIALIZATION_OK);
    // The entry count, then the longer key first.
    EXPECT_EQ(ch.bytes().substr(0, 10), std::string("\x02\x00\x00\x00\x02\x00\x00\x00"
                                                    "bb",
                                                    10));

    Ptr<ConfigMapping> back = new ConfigMapping();
    back->Add("stale", new ConfigScalar(1));
    ASSERT_EQ(back->Serialize(ch.reading()), Kiln::SERIALIZATION_OK);
    EXPECT_FALSE(back->HasKey("stale"));
    EXPECT_EQ((*back)["a"].AsInt(), 5);
    // A scalar's own bytes carry no type, so the int kind must come from the form in which the
    // mapping stores its children.
    EXPECT_EQ((*back)["a"].GetType(), Config::TYPE_INT);
    ASSERT_TRUE((*back)["bb"].IsSeq());
    EXPECT_EQ((*back)["bb"].GetSize(), 2);
    EXPECT_TRUE((*back)["bb"][1].IsMap());

    // A child that arrives as nothing (an empty tree string) is not kept.
    Channel crafted;
    // Two entries, each a key length, the key "k" and a zero-length child: 22 bytes in all.
    crafted.stream.write(
        "\x02\x00\x00\x00"
        "\x01\x00\x00\x00"
        "k"
        "\x00\x00\x00\x00"
        "\x01\x00\x00\x00"
        "k"
        "\x00\x00\x00\x00",
        4 + 4 + 1 + 4 + 4 + 1 + 4);
    Ptr<ConfigMapping> dropped = new ConfigMapping();
    EXPECT_EQ(dropped->Serialize(crafted.reading()), Kiln::SERIALIZATION_OK);
    EXPECT_EQ(dropped->GetSize(), 0);

    Channel list;
    list.stream.write(
        "\x02\x00\x00\x00"
        "\x00\x00\x00\x00"
        "\x00\x00\x00\x00",
        12);
    Ptr<ConfigSequence> nothing = new ConfigSequence();
    nothing->Add(new ConfigScalar(1));
    EXPECT_EQ(nothing->Serialize(list.reading()), Kiln::SERIALIZATION_OK);
    EXPECT_EQ(nothing->GetSize(), 0);

    // Data that ends early fails and keeps what was read.
    Channel cut;
    // The count promises three entries and none follow. Any status but OK will do here, while the
    // huge count below must give exactly SERIALIZATION_OUT_OF_RANGE.
    cut.stream.write("\x03\x00\x00\x00", 4);
    Ptr<ConfigSequence> partial = new ConfigSequence();
    EXPECT_NE(partial->Serialize(cut.reading()), Kiln::SERIALIZATION_OK);
    Channel huge;
    huge.stream.write("\x01\x00\x00\x01", 4);  // 16,777,217 entries
    EXPECT_EQ(back->Serialize(huge.reading()), Kiln::SERIALIZATION_OUT_OF_RANGE);
}

}  // namespace
