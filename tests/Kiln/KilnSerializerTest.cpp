/*
 * Tests the binary serialization formats: the exact bytes written, reading them back, and what
 * becomes of the target when data is cut short or claims impossible sizes. Three side classes wrap
 * the bit stream, string stream and memory buffer formatters, and the typed suite runs the same
 * tests on each, so all three must agree on bytes and results. Throughout, result 0 is success, 1
 * means the data ran out and 2 that a size was out of range. The second half sends message objects
 * through the bit stream and has the message factory make them again by class name.
 */
#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnMessageFactory.h"
#include "Kiln/Network/KilnNetMessageObject.h"
#include "Kiln/Serialization/KilnBinaryBufferFormatter.h"
#include "Kiln/Serialization/KilnBinaryStringFormatter.h"
#include "Kiln/Serialization/KilnBitStream.h"
#include "Kiln/Serialization/KilnBitStreamFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using Kiln::Serializable;
using Kiln::SerializableSTLContainerNoReserve;
using Kiln::SerializableSTLContainerReserve;
using Kiln::SerializationResult;
using Kiln::Serializer;
using Kiln::String;
namespace {

using Bytes = std::vector<unsigned char>;

// The binary formatters behind one face: write, look at the bytes, read them back.
class BitStreamSide {
public:
    // Starts with an empty stream, so that MakeSerializer has a formatter even when nothing was
    // loaded.
    BitStreamSide() { Load({}); }
    void Load(Bytes const& bytes)
    {
        // The old formatter points at the old stream, so it goes first.
        formatter.reset();
        stream = std::make_unique<Kiln::BitStream>(const_cast<unsigned char*>(bytes.data()),
                                                   static_cast<unsigned int>(bytes.size()), true);
        formatter = std::make_unique<Kiln::BitStreamFormatter>(stream.get());
    }
    Bytes Content() const { return Bytes(stream->GetData(), stream->GetData() + stream->GetNumberOfBytesUsed()); }
    Serializer MakeSerializer() { return Serializer(formatter.get()); }

private:
    // Declared before the formatter that points to it, so it is destroyed after it.
    std::unique_ptr<Kiln::BitStream> stream;
    std::unique_ptr<Kiln::BitStreamFormatter> formatter;
};

class BinSide {
public:
    BinSide() : stream(std::ios_base::in | std::ios_base::out | std::ios_base::binary), formatter(&stream) {}
    void Load(Bytes const& bytes)
    {
        stream.str(std::string(bytes.begin(), bytes.end()));
        // An earlier read that ran out leaves the stream in a failed state, in which seekg and all
        // later reads would fail too.
        stream.clear();
        stream.seekg(0);
    }
    Bytes Content() const
    {
        std::string const s = stream.str();
        return Bytes(s.begin(), s.end());
    }
    Serializer MakeSerializer() { return Serializer(&formatter); }

private:
    // The formatter is built with this stream's address, so the stream must come first in the
    // class.
    std::stringstream stream;
    Kiln::BinFormatter<std::stringstream> formatter;
};

// The memory formatter with the serializer made over it, so that values take its inline
// path and wait in it until the bytes are looked at.
class BufferSide {
public:
    BufferSide() : writer(&written) {}
    void Load(Bytes const& bytes)
    {
        // The reader is given a pointer into this copy, not into the caller's bytes, which may be
        // a temporary. Each load replaces the copy and then the reader with it.
        loaded = bytes;
        reader.emplace(reinterpret_cast<char const*>(loaded.data()), loaded.size());
    }
    Bytes Content()
    {
        // Values may still be waiting in the writer; without this the bytes would come up short.
        // It is also why Content is not const here.
        writer.Flush();
        return Bytes(written.begin(), written.end());
    }
    // Once something has been loaded the serializer reads from it, so a side used for reading
    // cannot be written to afterwards.
    Serializer MakeSerializer() { return reader ? Serializer(&*reader) : Serializer(&writer); }

private:
    std::string written;
    Kiln::BinaryBufferFormatter writer;
    Bytes loaded;
    std::optional<Kiln::BinaryBufferFormatter> reader;
};

template <class Side>
class BinarySerializer : public ::testing::Test {
protected:
    // Writes through fn and returns the bytes.
    template <class Fn>
    Bytes Write(Fn fn, int version = 0)
    {
        // A new side for each write, apart from the member that Read uses, so the bytes returned
        // hold this write alone.
        Side side;
        Serializer s = side.MakeSerializer();
        s.writing = true;
        s.version = version;
        EXPECT_EQ(fn(s), 0);
        return side.Content();
    }

    // Reads the bytes through fn, returning its result.
    template <class Fn>
    SerializationResult Read(Bytes const& bytes, Fn fn, int version = 0)
    {
        // The same side serves every Read of a test, so Load has to clear both the old bytes and
        // any error left by them.
        side.Load(bytes);
        Serializer s = side.MakeSerializer();
        s.version = version;
        return fn(s);
    }

    Side side;
};

using Sides = ::testing::Types<BitStreamSide, BinSide, BufferSide>;
TYPED_TEST_SUITE(BinarySerializer, Sides);

// Copies the value in the machine's own byte order, which must be little-endian to match the
// format: 2 becomes 2, 0, 0, 0.
Bytes Int32(int32_t v)
{
    Bytes b(4);
    std::memcpy(b.data(), &v, 4);
    return b;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (Bytes const& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

template <class T>
auto StringOf(T& value)
{
    // The function holds a reference, so the value must outlive it. The three helpers below work
    // the same way.
    return [&value](Serializer& s) { return Serializable<String>::Serialize(value, s); };
}

// For containers that can reserve room ahead, such as vectors; lists go through Unreserved.
template <class C>
auto Reserved(C& c)
{
    return [&c](Serializer& s) { return SerializableSTLContainerReserve::Serialize(c, s); };
}

template <class C>
auto Unreserved(C& c)
{
    return [&c](Serializer& s) { return SerializableSTLContainerNoReserve::Serialize(c, s); };
}

// For maps and sets, whose type picks the Serializable specialization.
template <class C>
auto Sorted(C& c)
{
    return [&c](Serializer& s) { return Serializable<C>::Serialize(c, s); };
}

// A record with fields added in later format versions.
struct Settings {
    int rounds = 0;
    String name;      // since version 2
    float speed = 0;  // since version 3

    SerializationResult Serialize(Serializer& s)
    {
        Kiln::SerializationFormatter& f = *s.formatter;
        // Section and delimiter calls add no bytes to the binary formats; a version 1 record is
        // just the four bytes of rounds.
        f.OpenSection("rounds");
        if (SerializationResult r = f.Transfer(rounds, s.writing))
            return r;
        f.CloseSection("rounds");
        if (s.version >= 2) {
            // Goes before every section after the first, and so only where another field really
            // follows.
            f.DelimMapping();
            f.OpenSection("name");
            if (SerializationResult r = Serializable<String>::Serialize(name, s))
                return r;
            f.CloseSection("name");
        }
        if (s.version >= 3) {
            f.DelimMapping();
            f.OpenSection("speed");
            if (SerializationResult r = f.Transfer(speed, s.writing))
                return r;
            f.CloseSection("speed");
        }
        return Kiln::SERIALIZATION_OK;
    }
    bool operator==(Settings const& o) const { return rounds == o.rounds && name == o.name && speed == o.speed; }
    bool operator<(Settings const& o) const { return rounds < o.rounds; }
};

TYPED_TEST(BinarySerializer, GoldenBytes)
{
    String ab("ab");
    String empty;
    std::vector<int> ints{1, 2};
    std::map<int, int> map{{5, 7}};
    // A string is its length as four bytes and then its characters, with no terminating zero.
    EXPECT_EQ(this->Write(StringOf(ab)), (Bytes{2, 0, 0, 0, 'a', 'b'}));
    EXPECT_EQ(this->Write(StringOf(empty)), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(this->Write(Reserved(ints)), (Bytes{2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}));
    // A map is the number of pairs, then each key followed by its value.
    EXPECT_EQ(this->Write(Sorted(map)), (Bytes{1, 0, 0, 0, 5, 0, 0, 0, 7, 0, 0, 0}));
}

TYPED_TEST(BinarySerializer, RoundTrips)
{
    int number = 10;
    float real = 10.0f;
    std::string byteString = "test string";
    std::vector<int> vector;
    std::list<int> list;
    std::map<int, int> map;
    for (int i = 0; i < 10; ++i) {
        vector.push_back(i * 100);
        list.push_back(i * 100);
        map[i] = i * 10;
    }
    std::set<String> names{"b", "aa", "c"};
    // Covers an empty text and one of 300 characters, whose length needs more than one byte.
    std::vector<String> texts{"one", "", String(std::string(300, 'x').c_str())};
    std::vector<Settings> records{{1, "a", 0.5f}, {2, "", -1.0f}};
    // The elements of this vector are packed bits that no bool reference can bind to, unlike those
    // of the other vectors.
    std::vector<bool> flags{true, false, true};

    // One function serves both directions, so values are read in the order they were written. It
    // captures by reference, and reading overwrites the originals.
    auto all = [&](Serializer& s) -> SerializationResult {
        if (auto r = s.formatter->Transfer(number, s.writing))
            return r;
        if (auto r = s.formatter->Transfer(real, s.writing))
            return r;
        if (auto r = SerializableSTLContainerReserve::Serialize(byteString, s))
            return r;
        if (auto r = SerializableSTLContainerReserve::Serialize(vector, s))
            return r;
        if (auto r = SerializableSTLContainerNoReserve::Serialize(list, s))
            return r;
        if (auto r = Serializable<std::map<int, int>>::Serialize(map, s))
            return r;
        if (auto r = Serializable<std::set<String>>::Serialize(names, s))
            return r;
        if (auto r = SerializableSTLContainerReserve::Serialize(texts, s))
            return r;
        if (auto r = SerializableSTLContainerReserve::Serialize(records, s))
            return r;
        if (auto r = SerializableSTLContainerReserve::Serialize(flags, s))
            return r;
        return Kiln::SERIALIZATION_OK;
    };
    // At version 3 the records carry all their fields. The read below must pass 3 as well, or it
    // would lose its place inside the records.
    Bytes const bytes = this->Write(all, 3);

    // Copies to compare with, taken before the originals are reset and read into.
    auto const expectedVector = vector;
    auto const expectedList = list;
    auto const expectedMap = map;
    auto const expectedNames = names;
    auto const expectedTexts = texts;
    auto const expectedRecords = records;
    auto const expectedFlags = flags;
    number = 0;
    real = 0;
    byteString = "stale";
    // Like the string above and the map below, this holds old content to show that reading
    // replaces what is there and does not add to it.
    vector.assign(3, 9);
    list.clear();
    map = {{99, 99}};
    names.clear();
    texts.clear();
    records.clear();
    flags.clear();
    ASSERT_EQ(this->Read(
                  bytes, [&](Serializer& s) { return all(s); }, 3),
              0);
    EXPECT_EQ(number, 10);
    EXPECT_EQ(real, 10.0f);
    EXPECT_EQ(byteString, "test string");
    EXPECT_EQ(vector, expectedVector);
    EXPECT_EQ(list, expectedList);
    EXPECT_EQ(map, expectedMap);
    EXPECT_EQ(names, expectedNames);
    EXPECT_EQ(texts, expectedTexts);
    EXPECT_EQ(records, expectedRecords);
    EXPECT_EQ(flags, expectedFlags);
}

TYPED_TEST(BinarySerializer, LaterFieldsAreReadOnlyAtTheirVersion)
{
    Settings written{5, "fleet", 2.5f};
    struct Case {
        int version;
        size_t size;
        Settings read;
    };
    // Sizes add up field by field: 4 for rounds, 4 + 5 for the length and letters of "fleet", 4
    // for speed.
    Case const cases[] = {
        {1, 4, {5, "old", -1.0f}},            // rounds only
        {2, 4 + 4 + 5, {5, "fleet", -1.0f}},  // and the name
        {3, 4 + 4 + 5 + 4, {5, "fleet", 2.5f}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.version);
        Bytes const bytes = this->Write([&](Serializer& s) { return written.Serialize(s); }, c.version);
        EXPECT_EQ(bytes.size(), c.size);
        // These values differ from the written ones, so any field the read skips shows.
        Settings read{0, "old", -1.0f};
        ASSERT_EQ(this->Read(
                      bytes, [&](Serializer& s) { return read.Serialize(s); }, c.version),
                  0);
        EXPECT_EQ(read, c.read);
    }
    // Data of version 2 read as version 3 runs out at the field it lacks.
    Bytes const v2 = this->Write([&](Serializer& s) { return written.Serialize(s); }, 2);
    Settings read;
    // The version is not part of these bytes; the caller supplies it. Rounds and name use up all
    // 13, and speed finds none left.
    EXPECT_EQ(this->Read(
                  v2, [&](Serializer& s) { return read.Serialize(s); }, 3),
              1);
    EXPECT_EQ(read.name, "fleet");
}

TYPED_TEST(BinarySerializer, SizesOutOfRangeLeaveTheTargetAlone)
{
    // One past the limit, and two negative sizes.
    for (int32_t stored : {16777217, -1, INT32_MIN}) {
        SCOPED_TRACE(stored);
        // Two whole values follow the size, so result 2 cannot be mistaken for data running out.
        Bytes const bytes = Cat({Int32(stored), Int32(1), Int32(2)});
        String text("keep");
        EXPECT_EQ(this->Read(bytes, StringOf(text)), 2);
        EXPECT_EQ(text, "keep");

        std::vector<int> vector{7};
        EXPECT_EQ(this->Read(bytes, Reserved(vector)), 2);
        // The size is checked before the container is emptied.
        EXPECT_EQ(vector, std::vector<int>{7});

        std::list<int> list{7};
        EXPECT_EQ(this->Read(bytes, Unreserved(list)), 2);
        EXPECT_EQ(list, std::list<int>{7});

        std::map<int, int> map{{7, 7}};
        EXPECT_EQ(this->Read(bytes, Sorted(map)), 2);
        EXPECT_EQ(map.size(), 1u);

        std::set<int> set{7};
        EXPECT_EQ(this->Read(bytes, Sorted(set)), 2);
        EXPECT_EQ(set.size(), 1u);
    }
    // The limit itself is allowed; what follows then simply runs out.
    std::vector<int> vector;
    // The first element is read and kept, and the second finds no data.
    EXPECT_EQ(this->Read(Cat({Int32(16777216), Int32(1)}), Reserved(vector)), 1);
    EXPECT_EQ(vector, std::vector<int>{1});
}

TYPED_TEST(BinarySerializer, TruncatedDataIsAnError)
{
    // A string whose bytes run out keeps its earlier value.
    String text("keep");
    EXPECT_EQ(this->Read(Cat({Int32(5), Bytes{'a', 'b'}}), StringOf(text)), 1);
    EXPECT_EQ(text, "keep");
    EXPECT_EQ(this->Read(Bytes{1, 0}, StringOf(text)), 1);  // the length itself is cut
    EXPECT_EQ(text, "keep");

    // A container keeps the elements read before the failure.
    std::vector<int> vector;
    // Three elements are claimed and two are present. A container keeps that part, whereas a
    // string is replaced only when it is complete.
    EXPECT_EQ(this->Read(Cat({Int32(3), Int32(10), Int32(20)}), Reserved(vector)), 1);
    EXPECT_EQ(vector, (std::vector<int>{10, 20}));

    std::map<int, int> map;
    // The second key arrives without its value, so that pair is not inserted.
    EXPECT_EQ(this->Read(Cat({Int32(2), Int32(1), Int32(11), Int32(2)}), Sorted(map)), 1);
    EXPECT_EQ(map, (std::map<int, int>{{1, 11}}));

    std::vector<Settings> records;
    // At version 2 the record holds rounds 4 and then a name claiming nine characters, none of
    // which follow. A half-read record is not added.
    EXPECT_EQ(this->Read(Cat({Int32(2), Int32(4), Int32(9)}), Reserved(records), 2), 1);
    EXPECT_EQ(records.size(), 0u);  // the first record's name ran out
}

// Claimed sizes are trusted no further than the bytes that are there.
TYPED_TEST(BinarySerializer, HugeClaimsAllocateOnlyForTheBytesPresent)
{
    std::vector<int> vector;
    EXPECT_EQ(this->Read(Cat({Int32(16777216), Int32(1), Int32(2)}), Reserved(vector)), 1);
    EXPECT_EQ(vector.size(), 2u);
    // Room for all the claimed ints would take 64 MB, so the reservation must not simply follow
    // the claim.
    EXPECT_LE(vector.capacity(), 64u);

    std::vector<String> texts;
    // One text claims 16777216 characters and has three; it is dropped, not added in part.
    EXPECT_EQ(this->Read(Cat({Int32(1), Int32(16777216), Bytes{'x', 'y', 'z'}}), Reserved(texts)), 1);
    EXPECT_TRUE(texts.empty());

    std::map<int, String> map;
    // The first key reads well, but its text runs out, so the pair is left out.
    EXPECT_EQ(this->Read(Cat({Int32(16777216), Int32(1), Int32(16777216), Bytes{'q'}}), Sorted(map)), 1);
    EXPECT_TRUE(map.empty());
}

TYPED_TEST(BinarySerializer, RepeatedKeysKeepTheLaterValue)
{
    std::map<int, int> map;
    // The pairs are 3, 1 and 3, 2. A plain map insert would keep the earlier value, 1.
    ASSERT_EQ(this->Read(Cat({Int32(2), Int32(3), Int32(1), Int32(3), Int32(2)}), Sorted(map)), 0);
    EXPECT_EQ(map, (std::map<int, int>{{3, 2}}));

    std::set<int> set;
    // A repeated element is no error: three are read and two remain.
    ASSERT_EQ(this->Read(Cat({Int32(3), Int32(4), Int32(4), Int32(1)}), Sorted(set)), 0);
    EXPECT_EQ(set, (std::set<int>{1, 4}));
}

TYPED_TEST(BinarySerializer, TooLongAStringIsNotWritten)
{
    String huge;
    // One character over the limit.
    huge.setLength(16777217);
    std::memset(huge.str(), 'z', 16777217);
    Bytes bytes;
    {
        TypeParam side;
        Serializer s = side.MakeSerializer();
        s.writing = true;
        EXPECT_EQ(Serializable<String>::Serialize(huge, s), 2);
        bytes = side.Content();
    }
    // The size is refused before it is written, so not even the length is left in the data.
    EXPECT_TRUE(bytes.empty());
}

// ---- Message objects -------------------------------------------------------------------

class CrewMessage : public Kiln::NetMessageObject {
public:
    // Serves both as the name registered with the factory and as the name the message reports. The
    // two must match for a reader to make the object again.
    static constexpr char const* CLASS_NAME = "TEST_CrewMessage";
    char const* GetTEVClassName() const override { return CLASS_NAME; }
    // Takes back what CreateDataConfig stored, so the keys in the two must agree. Without a
    // config, crew becomes -1 and the name empty.
    void Init(Kiln::Config* config) override
    {
        crew = config ? config->GetValueAsInt("crew", -1) : -1;
        name = config ? config->GetValueAsString("name") : String();
    }
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int) override
    {
        Ptr<Kiln::ConfigMapping> data(new Kiln::ConfigMapping());
        data->Set("crew", crew);
        data->Set("name", name);
        return data;
    }
    int crew = 0;
    String name;
};

// Can be written like any other message, but its name is not registered, so a reader cannot make
// it.
class UnknownMessage : public CrewMessage {
public:
    char const* GetTEVClassName() const override { return "TEST_NobodyKnowsMe"; }
};

Ptr<Kiln::NetMessageObject> Crew(int crew, char const* name, bool flagged = false)
{
    auto* message = new CrewMessage();
    message->crew = crew;
    message->name = name;
    message->SetFlagged(flagged);
    return Ptr<Kiln::NetMessageObject>(message);
}

class MessageObjects : public ::testing::Test {
protected:
    // Runs before each test while the factory is one shared instance, so the same name is
    // registered again and again.
    void SetUp() override
    {
        Kiln::MessageFactory::GetInstance()->RegisterMessage(CrewMessage::CLASS_NAME,
                                                             &Kiln::CreateMessage<CrewMessage>);
    }

    Bytes Write(std::vector<Ptr<Kiln::NetMessageObject>>& objects, bool filter)
    {
        Kiln::BitStream stream;
        Kiln::BitStreamFormatter formatter(&stream);
        Serializer s(&formatter);
        s.writing = true;
        s.filterFlagged = filter;
        EXPECT_EQ(Kiln::SerializableNetMessageObjectsVector::Serialize(objects, s), 0);
        // A marker right behind the list. Reading 12345 back shows that the reader used up exactly
        // the bytes of the list.
        int tail = 12345;
        formatter.Transfer(tail, true);
        return Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    }

    // The bytes come by value because the stream wants a pointer it may write through.
    SerializationResult Read(Bytes bytes, std::vector<Ptr<Kiln::NetMessageObject>>& objects, int* tail = nullptr)
    {
        Kiln::BitStream stream(bytes.data(), static_cast<unsigned int>(bytes.size()), true);
        Kiln::BitStreamFormatter formatter(&stream);
        Serializer s(&formatter);
        SerializationResult r = Kiln::SerializableNetMessageObjectsVector::Serialize(objects, s);
        if (tail)
            formatter.Transfer(*tail, false);
        return r;
    }

    static CrewMessage* At(std::vector<Ptr<Kiln::NetMessageObject>>& objects, size_t i)
    {
        // Unchecked, but valid here: CrewMessage is the only class these tests register, so
        // everything read is one.
        return static_cast<CrewMessage*>(objects[i].Get());
    }
};

TEST_F(MessageObjects, RoundTripThroughTheFactory)
{
    std::vector<Ptr<Kiln::NetMessageObject>> written{Crew(3, "ann"), Crew(5, "bo")};
    // The old object must be gone after the read, or the size below would be 3.
    std::vector<Ptr<Kiln::NetMessageObject>> read{Crew(99, "stale")};
    int tail = 0;
    ASSERT_EQ(Read(Write(written, false), read, &tail), 0);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(At(read, 0)->crew, 3);
    EXPECT_EQ(At(read, 0)->name, "ann");
    EXPECT_EQ(At(read, 1)->crew, 5);
    EXPECT_EQ(At(read, 1)->name, "bo");
    EXPECT_EQ(tail, 12345);
}

TEST_F(MessageObjects, FilterWritesOnlyFlaggedObjects)
{
    std::vector<Ptr<Kiln::NetMessageObject>> written{Crew(1, "a"), Crew(2, "b", true), Crew(3, "c")};
    std::vector<Ptr<Kiln::NetMessageObject>> read;
    ASSERT_EQ(Read(Write(written, true), read), 0);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(At(read, 0)->crew, 2);
    // Reads into the vector that still holds one object; three and not four shows that it is
    // emptied first.
    ASSERT_EQ(Read(Write(written, false), read), 0);
    EXPECT_EQ(read.size(), 3u);
}

TEST_F(MessageObjects, UnknownNamesAreSkippedAndWhatFollowsStillReads)
{
    Ptr<Kiln::NetMessageObject> unknown(new UnknownMessage());
    std::vector<Ptr<Kiln::NetMessageObject>> written{Crew(1, "a"), unknown, Crew(3, "c")};
    std::vector<Ptr<Kiln::NetMessageObject>> read;
    int tail = 0;
    // Skipping an item means stepping over data whose class is unknown. The third message and the
    // tail come out right only if the reader lands exactly on the next item.
    ASSERT_EQ(Read(Write(written, false), read, &tail), 0);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(At(read, 0)->crew, 1);
    EXPECT_EQ(At(read, 1)->crew, 3);
    EXPECT_EQ(tail, 12345);
}

TEST_F(MessageObjects, TruncatedItemsAreAnError)
{
    std::vector<Ptr<Kiln::NetMessageObject>> written{Crew(1, "a"), Crew(2, "b")};
    Bytes const bytes = Write(written, false);
    ASSERT_GT(bytes.size(), 7u);
    // The tail accounts for four of the seven bytes, so the cut reaches into the second message.
    Bytes const cut(bytes.begin(), bytes.end() - 7);  // the tail and part of the last object
    std::vector<Ptr<Kiln::NetMessageObject>> read;
    EXPECT_NE(Read(cut, read), 0);
    // The first message was complete and stays; the damaged one is not added.
    EXPECT_EQ(read.size(), 1u);

    // A count far beyond the items present ends at the first missing name.
    Bytes claim = Cat({Int32(16777216)});
    EXPECT_EQ(Read(claim, read), 1);
    // The message left from the read above is gone, so the vector is emptied even when no item
    // follows.
    EXPECT_TRUE(read.empty());
}

TEST(MessageFactory, CreatesByWireName)
{
    Ptr<Kiln::MessageFactory> factory = Kiln::MessageFactory::GetInstance();
    EXPECT_EQ(factory.Get(), Kiln::MessageFactory::GetInstance().Get());
    // This test runs without the fixture and has to register the class itself.
    factory->RegisterMessage(CrewMessage::CLASS_NAME, &Kiln::CreateMessage<CrewMessage>);
    Ptr<Kiln::NetMessageObject> made = factory->CreateMessage(CrewMessage::CLASS_NAME);
    ASSERT_TRUE(made);
    EXPECT_STREQ(made->GetTEVClassName(), CrewMessage::CLASS_NAME);
    EXPECT_FALSE(made->IsFlagged());
    // The returned Ptr is the only holder; the factory keeps no reference to what it makes.
    EXPECT_EQ(made->GetRefCount(), 1);
    // An unregistered name gives an empty Ptr, which the caller has to check for.
    EXPECT_FALSE(factory->CreateMessage("TEST_NobodyKnowsMe"));
}

}  // namespace
