// The binary form of the configuration tree: its bytes, its modes, and what damaged data
// gives.
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnString.h"
#include "Kiln/Serialization/KilnBinaryStringFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"
#include "KilnStringTestSupport.h"

#include <nettle/cfb.h>
#include <nettle/twofish.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using Kiln::Config;
using Kiln::ConfigMapping;
using Kiln::ConfigScalar;
using Kiln::ConfigSequence;
using Kiln::String;

namespace {

constexpr Config::Compression kModes[] = {Config::COMPRESSION_NONE, Config::COMPRESSION_LZ4, Config::COMPRESSION_ZLIB,
                                          Config::COMPRESSION_ZLIB_2F};

String bytes(std::initializer_list<int> list)
{
    // The length is passed on explicitly because the encodings are full of zero bytes, at which a
    // length found by strlen would stop.
    std::string s;
    for (int b : list)
        s.push_back(static_cast<char>(b));
    return String(s.data(), static_cast<int>(s.size()));
}

String bytes(std::string const& s)
{
    return String(s.data(), static_cast<int>(s.size()));
}

std::string hex(String const& s)
{
    static char const digits[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < s.length(); ++i) {
        // The cast has to come before the shift: where char is signed, a byte such as 0xDA is
        // negative and would give a negative index. As unsigned it splits into 13 and 10, printed
        // as "da".
        unsigned char const c = static_cast<unsigned char>(s.c_str()[i]);
        if (i)
            out.push_back(' ');
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

void appendWord(std::string& s, int32_t v)
{
    // Copies the word in the host's own byte order. On a little-endian machine 1 becomes 01 00 00
    // 00, which is the order used in the byte lists written out by hand in the tests.
    s.append(reinterpret_cast<char const*>(&v), 4);
}

String encode(Config const& tree, Config::Compression mode)
{
    // SaveAsBinaryString reports nothing through a return value here. A tree it refuses to write
    // shows up as an empty String, which is what the tests of the limits look for.
    String out;
    tree.SaveAsBinaryString(out, mode);
    return out;
}

// Equal trees encode to equal bytes, so the plain encoding is a faithful comparison.
std::string canonical(Config const* tree)
{
    // The text for a null tree can't equal the hex of a real one, which holds only digits, letters
    // a to f and spaces. A failed load therefore shows as a mismatch with a readable message, not
    // as a crash on a null pointer.
    return tree ? hex(encode(*tree, Config::COMPRESSION_NONE)) : "(null)";
}

Ptr<Config> decode(String const& data, Config::Compression mode = Config::COMPRESSION_NONE)
{
    // Data that gives no tree comes back as a null pointer, so callers test the result before they
    // use it.
    return Config::LoadFromBinaryString(data, mode);
}

// One scalar of every type, with values whose bits would show any conversion on the way.
Ptr<ConfigMapping> everyScalarType()
{
    Ptr<ConfigMapping> m = new ConfigMapping();
    // The space after \x01 matters: the letter b is a hex digit and would be drawn into the escape
    // if it followed directly.
    m->Add("string", new ConfigScalar("text with \x01 bytes"));
    m->Add("int", new ConfigScalar(-123456789));
    // This value needs more than 32 bits. Likewise the uint below is above the largest int and the
    // ullint is the largest 64-bit value, so a detour through a narrower or signed type would
    // change them.
    m->Add("llint", new ConfigScalar(static_cast<long long>(-9000000000123LL)));
    m->Add("float", new ConfigScalar(0.1f));
    m->Add("double", new ConfigScalar(-1.0 / 3.0));
    m->Add("bool", new ConfigScalar(true));
    m->Add("uint", new ConfigScalar(4000000000u));
    m->Add("ullint", new ConfigScalar(18446744073709551615ULL));
    return m;
}

class ConfigBinaryTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so a test may use COMPRESSION_ZLIB_2F even
    // when it is run alone or in another order.
    static void SetUpTestSuite() { Config::Init2F(); }
};

// ---- The bytes ---------------------------------------------------------------------------

TEST_F(ConfigBinaryTest, PlainEncodingHasTheDocumentedBytes)
{
    Ptr<ConfigMapping> empty = new ConfigMapping();
    Ptr<ConfigMapping> a5 = new ConfigMapping();
    a5->Add("a", new ConfigScalar(5));
    Ptr<ConfigSequence> seq = new ConfigSequence();
    seq->Add(new ConfigScalar(true));
    seq->Add(new ConfigScalar("hi"));

    // Words are four bytes with the low byte first. After the version word 1, {a: 5} reads as type
    // 3 for a mapping, count 1, key length 1, the byte 0x61, type 5 for an int and the value 5, 25
    // bytes in all. A bool takes a single byte, so in [true, hi] the type word 4 of the string
    // follows it directly, without padding.
    struct Case {
        char const* name;
        Config const* tree;
        String expected;
    } const cases[] = {
        {"empty mapping", empty, bytes({1, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0})},
        {"{a: 5}", a5, bytes({1, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0x61, 5, 0, 0, 0, 5, 0, 0, 0})},
        {"[true, hi]", seq,
         bytes({1, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 9, 0, 0, 0, 1, 4, 0, 0, 0, 2, 0, 0, 0, 0x68, 0x69})},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(hex(encode(*c.tree, Config::COMPRESSION_NONE)), hex(c.expected)) << c.name;
        // Unknown modes leave the bytes as they are, both ways.
        EXPECT_EQ(hex(encode(*c.tree, static_cast<Config::Compression>(7))), hex(c.expected)) << c.name;
        // Loading the bytes and encoding the result again has to end at the same bytes, which
        // checks the reader against the same table as the writer.
        EXPECT_EQ(canonical(decode(c.expected, static_cast<Config::Compression>(-1))), hex(c.expected)) << c.name;
    }
}

TEST_F(ConfigBinaryTest, EqualTreesEncodeToEqualBytesInEveryMode)
{
    // Built in different orders, with the same keys and values.
    Ptr<ConfigMapping> first = new ConfigMapping();
    first->Add("bb", new ConfigScalar(1));
    first->Add("a", new ConfigScalar(2));
    first->Add("list", new ConfigSequence());
    Ptr<ConfigMapping> second = new ConfigMapping();
    second->Add("list", new ConfigSequence());
    second->Add("a", new ConfigScalar(2));
    second->Add("bb", new ConfigScalar(1));

    for (Config::Compression mode : kModes) {
        // Even the compressed and enciphered forms have to agree, so nothing that varies between
        // runs, such as insertion order or a random vector, may enter the output.
        EXPECT_EQ(hex(encode(*first, mode)), hex(encode(*second, mode))) << "mode " << mode;
        // Each encoding starts afresh: no state leaks from one call into the next.
        EXPECT_EQ(hex(encode(*first, mode)), hex(encode(*first, mode))) << "mode " << mode;
    }
    // Longer keys first: "list", then "bb", then "a".
    std::string const plain = str(encode(*first, Config::COMPRESSION_NONE));
    EXPECT_LT(plain.find("list"), plain.find("bb"));
    EXPECT_LT(plain.find("bb"), plain.find('a', plain.find("bb")));
}

TEST_F(ConfigBinaryTest, EveryTypeSurvivesEveryModeBitForBit)
{
    Ptr<ConfigMapping> tree = everyScalarType();
    Ptr<ConfigSequence> nested = new ConfigSequence();
    // These values are easily lost: a denormal may be flushed to zero, -0.0 compares equal to 0.0,
    // and NaN equals nothing, not even itself. The empty string and empty mapping are children
    // with no content of their own.
    nested->Add(new ConfigScalar(std::numeric_limits<float>::denorm_min()));
    nested->Add(new ConfigScalar(-0.0));
    nested->Add(new ConfigScalar(std::numeric_limits<double>::quiet_NaN()));
    nested->Add(new ConfigScalar(""));
    nested->Add(new ConfigMapping());
    tree->Add("nested", nested);

    for (Config::Compression mode : kModes) {
        Ptr<Config> back = decode(encode(*tree, mode), mode);
        ASSERT_TRUE(back) << "mode " << mode;
        ASSERT_TRUE(back->IsMap());
        // Eight scalars from everyScalarType plus "nested".
        EXPECT_EQ(back->GetSize(), 9);
        struct Expect {
            char const* key;
            Config::Type type;
        } const types[] = {{"string", Config::TYPE_STRING}, {"int", Config::TYPE_INT},
                           {"llint", Config::TYPE_LLINT},   {"float", Config::TYPE_FLOAT},
                           {"double", Config::TYPE_DOUBLE}, {"bool", Config::TYPE_BOOL},
                           {"uint", Config::TYPE_UINT},     {"ullint", Config::TYPE_ULLINT}};
        // The types are checked apart from the values because a getter might convert: a value
        // stored under the wrong type could still read back as the right number.
        for (Expect const& e : types)
            EXPECT_EQ((*back)[e.key].GetType(), e.type) << e.key << " mode " << mode;
        EXPECT_EQ(str((*back)["string"].AsString()), "text with \x01 bytes");
        EXPECT_EQ((*back)["int"].AsInt(), -123456789);
        EXPECT_EQ((*back)["llint"].AsLLInt(), -9000000000123LL);
        float const f = (*back)["float"].AsFloat();
        float const fExpected = 0.1f;
        // Compares the bits and not the numbers, so a float that came back merely close to 0.1f
        // would fail. The double below is treated the same way.
        EXPECT_EQ(std::memcmp(&f, &fExpected, sizeof f), 0);
        double const d = (*back)["double"].AsDouble();
        double const dExpected = -1.0 / 3.0;
        EXPECT_EQ(std::memcmp(&d, &dExpected, sizeof d), 0);
        EXPECT_TRUE((*back)["bool"].AsBool());
        EXPECT_EQ((*back)["uint"].AsUInt(), 4000000000u);
        EXPECT_EQ((*back)["ullint"].AsULLInt(), 18446744073709551615ULL);
        Config const& list = (*back)["nested"];
        ASSERT_TRUE(list.IsSeq());
        // An ASSERT and not an EXPECT, since the lines below index up to list[4] and must not run
        // on a shorter sequence.
        ASSERT_EQ(list.GetSize(), 5);
        // EXPECT_EQ can't be used for either value: -0.0 would match 0.0, and NaN would fail
        // against itself. The denormal in list[0] is covered by the canonical comparison at the
        // end of the loop, which looks at the encoded bits.
        EXPECT_TRUE(std::signbit(list[1].AsDouble()));
        EXPECT_TRUE(std::isnan(list[2].AsDouble()));
        EXPECT_EQ(list[3].GetType(), Config::TYPE_STRING);
        EXPECT_TRUE(list[4].IsMap());
        EXPECT_EQ(canonical(back), canonical(tree)) << "mode " << mode;
    }
}

// ---- The modes ---------------------------------------------------------------------------

TEST_F(ConfigBinaryTest, ZlibModesAndTheCipher)
{
    Ptr<ConfigMapping> tree = everyScalarType();
    String const zlib = encode(*tree, Config::COMPRESSION_ZLIB);
    String const enciphered = encode(*tree, Config::COMPRESSION_ZLIB_2F);
    // Guards the two header bytes read next.
    ASSERT_GE(zlib.length(), 2);
    // 0x78 stands for deflate with a 32 KiB window, and the top two bits of 0xDA mark the highest
    // compression level. Together they form 0x78DA, or 30938, which is 31 times 998, as the zlib
    // header check demands. Another level or window size in the writer would change these bytes.
    EXPECT_EQ(static_cast<unsigned char>(zlib.c_str()[0]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>(zlib.c_str()[1]), 0xDA);
    // The cipher runs in CFB mode, which works like a stream cipher: it adds no padding, so the
    // length stays that of the zlib stream.
    EXPECT_EQ(enciphered.length(), zlib.length());
    EXPECT_NE(str(enciphered), str(zlib));
    // The zlib stream is a standard one.
    std::vector<unsigned char> plain(4096);
    // uncompress takes the room in the buffer through plainSize and leaves the number of bytes it
    // wrote there. The String below has to be built from that second value and not from the 4096.
    uLongf plainSize = plain.size();
    ASSERT_EQ(uncompress(plain.data(), &plainSize, reinterpret_cast<Bytef const*>(zlib.c_str()),
                         static_cast<uLong>(zlib.length())),
              Z_OK);
    EXPECT_EQ(hex(String(reinterpret_cast<char const*>(plain.data()), static_cast<int>(plainSize))), canonical(tree));
    // Each mode reads only its own bytes.
    EXPECT_FALSE(decode(enciphered, Config::COMPRESSION_ZLIB));
    EXPECT_FALSE(decode(zlib, Config::COMPRESSION_ZLIB_2F));
    // The plain payload begins with the version byte 0x01. zlib expects the method number 8 in the
    // low four bits of the first byte and finds 1, so the data fails at the header.
    EXPECT_FALSE(decode(encode(*tree, Config::COMPRESSION_NONE), Config::COMPRESSION_ZLIB));
}

TEST_F(ConfigBinaryTest, DataEncipheredUnderAnotherKeyDoesNotLoad)
{
    Ptr<ConfigMapping> tree = everyScalarType();
    String const zlib = encode(*tree, Config::COMPRESSION_ZLIB);
    // A valid stream enciphered exactly as mode 3 does, with a key and vector of our own.
    twofish_ctx other;
    // Thirty-two bytes, because twofish256_set_key reads a 256-bit key. The largest byte of the
    // pattern is 31 * 7 + 1 = 218, so none wraps around.
    uint8_t key[32];
    uint8_t iv[16];
    for (int i = 0; i < 32; ++i)
        key[i] = static_cast<uint8_t>(i * 7 + 1);
    for (int i = 0; i < 16; ++i)
        iv[i] = static_cast<uint8_t>(i);
    twofish256_set_key(&other, key);
    std::string data = str(zlib);
    // nettle calls the block function with an untyped context. This lambda has that exact
    // signature and casts the context inside; as it captures nothing, it converts to the plain
    // function pointer that cfb_encrypt takes.
    nettle_cipher_func* const block = [](void const* ctx, size_t n, uint8_t* dst, uint8_t const* src) {
        twofish_encrypt(static_cast<twofish_ctx const*>(ctx), n, dst, src);
    };
    // Enciphers in place, with the same buffer as source and destination. 16 is the Twofish block
    // size and the length of iv, which cfb_encrypt overwrites as it goes, so a second call would
    // need a fresh vector.
    cfb_encrypt(&other, block, 16, iv, data.size(), reinterpret_cast<uint8_t*>(data.data()),
                reinterpret_cast<uint8_t const*>(data.data()));
    // Deciphered under the key of the mode, the data turns to noise that zlib can't read as a
    // stream, so the load ends in null and not in a wrong tree.
    EXPECT_FALSE(decode(bytes(data), Config::COMPRESSION_ZLIB_2F));
}

TEST_F(ConfigBinaryTest, Lz4IsOneBlockReadIntoTenTimesItsSize)
{
    Ptr<ConfigMapping> tree = everyScalarType();
    String const lz4 = encode(*tree, Config::COMPRESSION_LZ4);
    EXPECT_GT(lz4.length(), 0);
    EXPECT_EQ(canonical(decode(lz4, Config::COMPRESSION_LZ4)), canonical(tree));

    // 100,000 equal ints squeeze far below a tenth of their payload, and so cannot be read.
    Ptr<ConfigSequence> same = new ConfigSequence();
    for (int i = 0; i < 100000; ++i)
        same->Add(new ConfigScalar(7));
    String const payload = encode(*same, Config::COMPRESSION_NONE);
    String const squeezed = encode(*same, Config::COMPRESSION_LZ4);
    // The payload has 12 bytes of version, type and count plus 8 for each int, 800,012 in all. The
    // check thus holds the squeezed block to at most 8,000 bytes, and ten times that is 80,000,
    // far too little room for the payload.
    EXPECT_LT(squeezed.length() * 10, payload.length() / 10);
    EXPECT_FALSE(decode(squeezed, Config::COMPRESSION_LZ4));
    // The zlib mode isn't bound to a multiple of the input size, so the same tree loads there.
    // Such trees need one of the zlib modes or no compression.
    EXPECT_EQ(decode(encode(*same, Config::COMPRESSION_ZLIB), Config::COMPRESSION_ZLIB)->GetSize(), 100000);
}

// ---- Reading what the writer never makes ----------------------------------------------------

TEST_F(ConfigBinaryTest, TypeWordsOutsideTheTreeTypes)
{
    // 1 is the older word for a string; 0 and 12 are no node at all.
    Ptr<Config> text = decode(bytes({1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 'o', 'k'}));
    // The root checks stop the test on null, because the lines after them use the pointer.
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetType(), Config::TYPE_STRING);
    EXPECT_EQ(str(text->AsString()), "ok");
    // A root that is no node leaves nothing to return, so the whole load is null. Inside a
    // container the same word only costs that one child, as the sequence below shows.
    EXPECT_FALSE(decode(bytes({1, 0, 0, 0, 0, 0, 0, 0})));
    EXPECT_FALSE(decode(bytes({1, 0, 0, 0, 12, 0, 0, 0, 5, 0, 0, 0})));
    // Inside a sequence, a node of no type is skipped and the next one still read.
    Ptr<Config> seq = decode(bytes({1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0,  // sequence of 3
                                    5, 0, 0, 0, 1, 0, 0, 0,              // int 1
                                    0, 0, 0, 0,                          // no node
                                    9, 0, 0, 0, 2}));                    // bool, byte 2
    ASSERT_TRUE(seq);
    // The stored count is the number of children in the data and not the size of the result: three
    // are read and two are kept. The child of no type is its type word alone, so reading goes on
    // four bytes later.
    ASSERT_EQ(seq->GetSize(), 2);
    EXPECT_EQ((*seq)[0].AsInt(), 1);
    EXPECT_EQ((*seq)[1].GetType(), Config::TYPE_BOOL);
    // The byte 2 counts as true, so a bool isn't limited to the 1 that the writer puts out.
    EXPECT_TRUE((*seq)[1].AsBool());
}

TEST_F(ConfigBinaryTest, MappingsReadInAnyKeyOrderWithTheLaterOfRepeatedKeys)
{
    // Appends one int entry in the order the reader expects: key length, key bytes, type word,
    // value.
    auto entry = [](std::string& s, std::string const& key, int value) {
        appendWord(s, static_cast<int32_t>(key.size()));
        s += key;
        appendWord(s, Config::TYPE_INT);
        appendWord(s, value);
    };
    std::string data;
    appendWord(data, 1);
    appendWord(data, Config::TYPE_MAPPING);
    // Counts the entries as written, repeated key included, although the loaded mapping has only
    // four keys.
    appendWord(data, 5);
    entry(data, "a", 2);
    entry(data, "bb", 1);
    entry(data, "a", 3);                     // repeated: the later one stays
    // The stored length is 3 and the reader has to move past all three bytes, even though the key
    // ends up as "k". If it moved on by the shortened length, the next entry would be read from
    // the wrong place.
    entry(data, std::string("k\0x", 3), 4);  // a key is used up to its first zero byte
    entry(data, "ccc", 5);
    Ptr<Config> tree = decode(bytes(data));
    ASSERT_TRUE(tree);

    Ptr<ConfigMapping> expected = new ConfigMapping();
    expected->Add("a", new ConfigScalar(3));
    expected->Add("bb", new ConfigScalar(1));
    expected->Add("k", new ConfigScalar(4));
    expected->Add("ccc", new ConfigScalar(5));
    // The trees were filled in different orders, which doesn't matter here because the encoding
    // sorts the keys.
    EXPECT_EQ(canonical(tree), canonical(expected));
}

TEST_F(ConfigBinaryTest, KeysInAnyOrderAndOfAnyLengthLoadAsTheMappingWouldAddThem)
{
    // Equal lengths backwards and forwards, repeats of the last key and of earlier ones, the
    // empty key, and keys too long to sit inside a string. Keys of 8 to 16 bytes differ in
    // their first, last and overlapping bytes and in bytes above 0x7f, and hold zero bytes
    // (which cut them) at either end.
    std::string const longA(30, 'a');
    // Has the length of longA and differs from it in the last byte alone, so a comparison that
    // stopped early would take the two for one key.
    std::string const longB = std::string(29, 'a') + "b";
    // The literals that start with \xff or \x01 are written in two pieces, because the letter a is
    // a hex digit and would otherwise be taken into the escape.
    std::vector<std::vector<std::string>> const orders = {
        {"b", "a", "c", "a"},
        {"a", "b", "b", "", "cc", "ab"},
        {longB, longA, longA, "z", longB + "x"},
        {longA, longB, "", "", "yy", "xx", "xx"},
        {"entry_02", "entry_01", "entry_01", "entry_10", "fntry_00", "dntry_99"},
        {"abcdefghij", "abcdefghik", "abcdefgzij", "abcdefgaij", "abcdefgaij"},
        {"abcdefghijklmnop", "abcdefghijklmnoa", "bbcdefghijklmnop", "abcdefghijklmnop"},
        {"aaaaaaaa\x01", "aaaaaaaa\xff", "aaaaaaaa\x7f",
         "\xff"
         "aaaaaaaa",
         "\x01"
         "aaaaaaaa"},
        {std::string("abcdefgh\0jk", 11), std::string("a\0cdefghij", 10), std::string("abcdefghijklmno\0", 16),
         "abcdefghijk", "a"},
    };
    for (std::vector<std::string> const& keys : orders) {
        std::string data;
        appendWord(data, 1);
        appendWord(data, Config::TYPE_MAPPING);
        appendWord(data, static_cast<int32_t>(keys.size()));
        // Built through Add from the same keys in the same order, this mapping is the reference:
        // however the reader inserts its keys, the outcome has to equal plain calls of Add.
        Ptr<ConfigMapping> expected = new ConfigMapping();
        int value = 0;
        for (std::string const& key : keys) {
            // The data holds the full length, zero bytes included, while expected gets the key
            // through c_str() and so cut at the first zero. The entry written with 11 bytes for
            // "abcdefgh\0jk" must load as "abcdefgh".
            appendWord(data, static_cast<int32_t>(key.size()));
            data += key;
            appendWord(data, Config::TYPE_INT);
            // Each entry gets a value of its own, so the result tells which of several equal keys
            // won. For b, a, c, a the values are 1 to 4, and a has to end with 4, not 2.
            appendWord(data, ++value);
            expected->Add(key.c_str(), new ConfigScalar(value));
        }
        Ptr<Config> tree = decode(bytes(data));
        ASSERT_TRUE(tree);
        EXPECT_EQ(canonical(tree), canonical(expected)) << keys.size() << " keys from " << keys[0];
    }
}

TEST_F(ConfigBinaryTest, ScalarAndCollectionChildrenInAnyMixLoadAsWritten)
{
    // Runs of scalars broken by collections, by children of a type word that stands for no
    // node (no entry), and by the old string type word; then the same data cut at every byte
    // after the first entry: what was read before the cut stays.
    struct Child {
        int32_t type;
        // Its use depends on the type: the number itself for an int, the number inside the text
        // for an old-style string, the count of children for a sequence. Mappings and children of
        // no type ignore it.
        int32_t value;
    };
    std::vector<std::vector<Child>> const mixes = {
        {{Config::TYPE_INT, 1}, {Config::TYPE_SEQUENCE, 0}, {Config::TYPE_INT, 2}, {Config::TYPE_MAPPING, 0}},
        {{Config::TYPE_MAPPING, 0}, {Config::TYPE_INT, 1}, {Config::TYPE_INT, 2}, {Config::TYPE_SEQUENCE, 0}},
        {{Config::TYPE_INT, 1}, {Config::TYPE_INVALID, 0}, {Config::TYPE_INT, 2}, {Config::TYPE_STRING_V1, 3}},
        {{Config::TYPE_STRING_V1, 1}, {Config::TYPE_SEQUENCE, 2}, {Config::TYPE_INVALID, 0}, {Config::TYPE_INT, 3}},
    };
    for (std::vector<Child> const& mix : mixes) {
        std::string data;
        appendWord(data, 1);
        appendWord(data, Config::TYPE_MAPPING);
        appendWord(data, static_cast<int32_t>(mix.size()));
        Ptr<ConfigMapping> expected = new ConfigMapping();
        // Holds for each child the offset just past its last byte, so entryEnds[i] <= cut means
        // that entry i lies complete in the first cut bytes.
        std::vector<size_t> entryEnds;
        for (size_t i = 0; i < mix.size(); ++i) {
            std::string const key = "key_" + std::to_string(mix.size() - i);  // in key order
            appendWord(data, static_cast<int32_t>(key.size()));
            data += key;
            // Written for every child. TYPE_INVALID has no branch below, so its entry ends with
            // this word and nothing is added to expected.
            appendWord(data, mix[i].type);
            Child const c = mix[i];
            if (c.type == Config::TYPE_INT) {
                appendWord(data, c.value);
                expected->Add(key.c_str(), new ConfigScalar(c.value));
            } else if (c.type == Config::TYPE_STRING_V1) {
                std::string const text = "text " + std::to_string(c.value);
                appendWord(data, static_cast<int32_t>(text.size()));
                data += text;
                expected->Add(key.c_str(), new ConfigScalar(text.c_str()));
            } else if (c.type == Config::TYPE_SEQUENCE) {
                // Here value is the count. A sequence with value 2 is followed by the ints 100 and
                // 101, one with value 0 by nothing.
                appendWord(data, c.value);
                Ptr<ConfigSequence> seq = new ConfigSequence();
                for (int32_t k = 0; k < c.value; ++k) {
                    appendWord(data, Config::TYPE_INT);
                    appendWord(data, 100 + k);
                    seq->Add(new ConfigScalar(100 + k));
                }
                expected->Add(key.c_str(), seq);
            } else if (c.type == Config::TYPE_MAPPING) {
                // The first 1 is the number of entries, the second the length of the key "x". Its
                // bool then takes a type word and one byte.
                appendWord(data, 1);
                appendWord(data, 1);
                data += "x";
                appendWord(data, Config::TYPE_BOOL);
                data.push_back(1);
                Ptr<ConfigMapping> inner = new ConfigMapping();
                inner->Add("x", new ConfigScalar(true));
                expected->Add(key.c_str(), inner);
            }
            entryEnds.push_back(data.size());
        }
        Ptr<Config> tree = decode(bytes(data));
        ASSERT_TRUE(tree);
        EXPECT_EQ(canonical(tree), canonical(expected)) << mix.size() << " children from type " << mix[0].type;
        // Starts where the first entry is complete, so that each cut has at least one child to
        // look at, and stops one byte short of the whole, which was compared above.
        for (size_t cut = entryEnds[0]; cut < data.size(); ++cut) {
            Ptr<Config> part = decode(bytes(data.substr(0, cut)));
            ASSERT_TRUE(part && part->IsMap()) << "cut at " << cut;
            // Every entry that ended before the cut is there as written.
            for (size_t i = 0; i < mix.size() && entryEnds[i] <= cut; ++i) {
                // Has to follow the formula used when writing: with four children, i = 0 is
                // "key_4" and i = 3 is "key_1".
                std::string const key = "key_" + std::to_string(mix.size() - i);
                Ptr<Config> want = expected->GetValue(key.c_str());
                Ptr<Config> got = part->AsMapping()->GetValue(key.c_str());
                // canonical also accepts null, so a child of no type, which has no entry in
                // expected, can go through the same comparison as the others.
                EXPECT_EQ(canonical(got), canonical(want)) << "cut at " << cut << ", " << key;
            }
        }
    }
}

TEST_F(ConfigBinaryTest, DataThatEndsEarlyKeepsWhatWasRead)
{
    Ptr<ConfigMapping> tree = new ConfigMapping();
    tree->Add("a", new ConfigScalar(5));
    tree->Add("b", new ConfigScalar(6));
    std::string const whole = str(encode(*tree, Config::COMPRESSION_NONE));
    // version, mapping, count, "a": int 5, then "b" cut at each byte of its entry.
    size_t const afterA = 4 + 4 + 4 + 5 + 8;
    // The part up to the end of "a" takes 25 bytes and the entry of "b" 13 more, so the cuts run
    // from 25 to 37. At 37 only the last byte of the 6 is missing, and still "b" must not appear.
    for (size_t cut = afterA; cut < whole.size(); ++cut) {
        Ptr<Config> part = decode(bytes(whole.substr(0, cut)));
        ASSERT_TRUE(part) << "cut at " << cut;
        EXPECT_EQ(part->GetSize(), 1) << "cut at " << cut;  // "b" is absent, not a made-up 0
        EXPECT_EQ((*part)["a"].AsInt(), 5);
    }
    // While the root has no complete type word there is no container to keep entries in, so these
    // cuts give null. The second one, at 6 bytes, ends in the middle of the type word.
    EXPECT_FALSE(decode(bytes(whole.substr(0, 4))));  // the version word alone
    EXPECT_FALSE(decode(bytes(whole.substr(0, 6))));
    // Empty input is no tree in any mode, and the decompressing modes have to cope with a length
    // of zero before they can look at a header.
    EXPECT_FALSE(decode(String()));
    EXPECT_FALSE(decode(String(), Config::COMPRESSION_ZLIB));
    EXPECT_FALSE(decode(String(), Config::COMPRESSION_ZLIB_2F));
    EXPECT_FALSE(decode(String(), Config::COMPRESSION_LZ4));
}

TEST_F(ConfigBinaryTest, StringLengthsOutsideTheLimitGiveNull)
{
    // The limit is 16 MiB, or 16777216 bytes, so 16777217 is the smallest length beyond it.
    // Negative lengths are refused in the same way.
    struct Case {
        char const* name;
        int32_t length;
        bool asKey;
    } const cases[] = {
        {"text past the limit", 16777217, false},
        {"negative text length", -1, false},
        {"key past the limit", 16777217, true},
        {"negative key length", INT32_MIN, true},
    };
    for (Case const& c : cases) {
        std::string data;
        appendWord(data, 1);
        appendWord(data, Config::TYPE_MAPPING);
        // Two entries are announced and the first is complete. It is there to show the difference
        // from data that merely ends early: a forbidden length discards the whole tree, even the
        // part already read.
        appendWord(data, 2);
        appendWord(data, 1);
        data += "a";
        appendWord(data, Config::TYPE_INT);
        appendWord(data, 9);
        if (c.asKey) {
            // For a key the data goes wrong at its length, so neither key bytes nor a type word
            // are written after it.
            appendWord(data, c.length);
        } else {
            appendWord(data, 1);
            data += "b";
            appendWord(data, Config::TYPE_STRING);
            appendWord(data, c.length);
        }
        // These bytes are fewer than the oversized lengths ask for. The limit therefore has to be
        // tested before the end of the data, or the load would keep "a" and not return null.
        data += "some bytes that follow";
        EXPECT_FALSE(decode(bytes(data))) << c.name;
    }
    // Within the limit but past the data: the data ended there.
    std::string data;
    appendWord(data, 1);
    appendWord(data, Config::TYPE_STRING);
    appendWord(data, 16777216);
    data += "short";
    // The length is allowed, but only 5 of the 16777216 bytes exist. The cut string is the root
    // itself, so there is nothing left to return.
    EXPECT_FALSE(decode(bytes(data)));
}

TEST_F(ConfigBinaryTest, HugeCountsStopWhereTheDataEnds)
{
    for (int32_t type : {Config::TYPE_SEQUENCE, Config::TYPE_MAPPING}) {
        std::string data;
        appendWord(data, 1);
        appendWord(data, type);
        // Claims 2147483647 children where three follow. Room reserved by this count would come to
        // 16 GiB for 8-byte pointers alone, so the reader can't trust it and has to stop at the
        // end of the data.
        appendWord(data, INT32_MAX);
        for (int i = 0; i < 3; ++i) {
            if (type == Config::TYPE_MAPPING) {
                appendWord(data, 1);
                // Makes the keys a, b and c. With equal keys the entries would replace one another
                // and the size would not be 3.
                data.push_back(static_cast<char>('a' + i));
            }
            appendWord(data, Config::TYPE_INT);
            appendWord(data, i);
        }
        Ptr<Config> tree = decode(bytes(data));
        ASSERT_TRUE(tree) << "type " << type;
        EXPECT_EQ(tree->GetSize(), 3) << "type " << type;
    }
    // A negative count is an empty container.
    Ptr<Config> none = decode(bytes({1, 0, 0, 0, 2, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 5, 0, 0, 0, 1, 0, 0, 0}));
    ASSERT_TRUE(none);
    // A readable int follows the count of -1, so a size of 0 shows that the count decided and the
    // child was left alone.
    EXPECT_EQ(none->GetSize(), 0);
}

TEST_F(ConfigBinaryTest, NestingDeeperThanTheLimitGivesNull)
{
    // Wraps the int 42 in depth sequences of one child each. For a depth of 2 the data is version,
    // sequence, 1, sequence, 1, int, 42.
    auto nested = [](int depth) {
        std::string data;
        appendWord(data, 1);
        for (int i = 0; i < depth; ++i) {
            appendWord(data, Config::TYPE_SEQUENCE);
            appendWord(data, 1);
        }
        appendWord(data, Config::TYPE_INT);
        appendWord(data, 42);
        return bytes(data);
    };
    Ptr<Config> deepest = decode(nested(Config::kMaxLoadDepth));
    ASSERT_TRUE(deepest);
    Config const* node = deepest;
    // One step down per sequence, so after kMaxLoadDepth steps node is the int. The limit counts
    // the nested containers and leaves the scalar inside them out.
    for (int i = 0; i < Config::kMaxLoadDepth; ++i)
        node = &(*node)[0];
    EXPECT_EQ(node->AsInt(), 42);
    EXPECT_FALSE(decode(nested(Config::kMaxLoadDepth + 1)));
    EXPECT_FALSE(decode(nested(200000)));  // far more than any stack would hold

    // The writer refuses what a reader would refuse, rather than write unreadable data.
    Ptr<ConfigSequence> root = new ConfigSequence();
    ConfigSequence* inner = root;
    // Starting at 1 and running up to the limit adds kMaxLoadDepth sequences below root, which
    // makes one more level than a reader accepts.
    for (int i = 1; i <= Config::kMaxLoadDepth; ++i) {
        ConfigSequence* next = new ConfigSequence();
        // next is still used after this call, as the parent of the following level, so the chain
        // depends on Add holding the object itself and not a copy.
        inner->Add(next);
        inner = next;
    }
    for (Config::Compression mode : kModes)
        EXPECT_EQ(encode(*root, mode).length(), 0) << "mode " << mode;
}

TEST_F(ConfigBinaryTest, TextsPastTheLimitAreNotWritten)
{
    std::string big(16777217, 'x');
    Ptr<ConfigMapping> tree = new ConfigMapping();
    tree->Add("a", new ConfigScalar(1));
    // One byte over the limit. The small entry "a" beside it must not be written either, since a
    // refused tree leaves no partial output.
    tree->Add("big", new ConfigScalar(bytes(big)));
    // Starts with content so that the length of 0 proves the output is cleared on refusal. An
    // untouched String would look to a caller like a successful save.
    String out = bytes("old content");
    tree->SaveAsBinaryString(out, Config::COMPRESSION_NONE);
    EXPECT_EQ(out.length(), 0);

    Ptr<ConfigMapping> bigKey = new ConfigMapping();
    bigKey->Add(big.c_str(), new ConfigScalar(1));
    // The refusal has to show through compression and cipher too: the result is empty, not the
    // compressed form of an empty payload.
    EXPECT_EQ(encode(*bigKey, Config::COMPRESSION_ZLIB_2F).length(), 0);

    // At the limit exactly, it is written and read back.
    big.pop_back();
    // pop_back has taken the text down to 16777216 bytes, so the limit itself still belongs to the
    // allowed lengths, for the writer and the reader alike.
    Ptr<ConfigScalar> limit = new ConfigScalar(bytes(big));
    Ptr<Config> back = decode(encode(*limit, Config::COMPRESSION_NONE));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->AsString().length(), 16777216);
}

TEST_F(ConfigBinaryTest, DamagedCompressedDataGivesNull)
{
    Ptr<ConfigMapping> tree = everyScalarType();
    for (Config::Compression mode : {Config::COMPRESSION_LZ4, Config::COMPRESSION_ZLIB, Config::COMPRESSION_ZLIB_2F}) {
        std::string const good = str(encode(*tree, mode));
        // Makes sure the untouched data loads, since otherwise the failures checked below would
        // prove nothing.
        ASSERT_TRUE(decode(bytes(good), mode)) << "mode " << mode;
        // Every cut short of the whole: zlib needs its end and checksum. An LZ4 block has no
        // checksum; a cut may still read as a shorter block, whose tree then lacks its tail.
        for (size_t cut = 0; cut < good.size(); ++cut) {
            Ptr<Config> part = decode(bytes(good.substr(0, cut)), mode);
            // For LZ4 the test asks only that the result isn't the full tree. A null passes as
            // well, as canonical turns it into text that no tree gives.
            if (mode == Config::COMPRESSION_LZ4)
                EXPECT_NE(canonical(part), canonical(tree)) << "cut " << cut;
            else
                EXPECT_FALSE(part) << "mode " << mode << " cut " << cut;
        }
        if (mode != Config::COMPRESSION_LZ4) {
            // Any changed byte breaks the stream or its checksum.
            for (size_t at = 0; at < good.size(); ++at) {
                std::string bad = good;
                // XOR with a nonzero value changes the byte whatever it was, so no round tests the
                // intact data by accident. In the enciphered mode one changed byte also garbles
                // the block that follows it.
                bad[at] = static_cast<char>(bad[at] ^ 0x5A);
                EXPECT_FALSE(decode(bytes(bad), mode)) << "mode " << mode << " byte " << at;
            }
        }
    }
    // Bytes that are no LZ4 block: an offset before the start, a literal run past the end.
    EXPECT_FALSE(decode(bytes({0x00, 0xFF, 0xFF}), Config::COMPRESSION_LZ4));
    // The high half of 0xF0 is 15, which means that the literal length goes on in the next bytes:
    // 15 + 3 * 255 + 16 = 796 literals are announced and one follows.
    EXPECT_FALSE(decode(bytes({0xF0, 0xFF, 0xFF, 0xFF, 0x10, 'a'}), Config::COMPRESSION_LZ4));
    // One literal, then a match whose two offset bytes are zero. An offset of 0 points at no
    // earlier byte, and the LZ4 format forbids it.
    EXPECT_FALSE(decode(bytes({0x1F, 'a', 0x00, 0x00}), Config::COMPRESSION_LZ4));
    EXPECT_FALSE(decode(bytes("not a zlib stream at all"), Config::COMPRESSION_ZLIB));
}

TEST_F(ConfigBinaryTest, ZlibStreamsThatInflateBeyond64MiBAreRefused)
{
    // Some 70 kilobytes that claim 65 MiB of zero bytes.
    std::string stream(4 << 20, '\0');
    // The braces set every field to zero. deflateInit2 reads the allocator fields, and null there
    // selects zlib's own allocator.
    z_stream zs{};
    // Z_RLE looks only for runs of one repeated byte, which is quick and all that a stream of
    // zeros needs. Window bits of 15 keep the zlib header and checksum around the data.
    ASSERT_EQ(deflateInit2(&zs, 1, Z_DEFLATED, 15, 8, Z_RLE), Z_OK);
    std::vector<unsigned char> zeros(1 << 20, 0);
    zs.next_out = reinterpret_cast<Bytef*>(stream.data());
    zs.avail_out = static_cast<uInt>(stream.size());
    for (int i = 0; i < 65; ++i) {
        // deflate moves next_in and counts avail_in down to 0, so both are set again in each
        // round. One buffer of 1 MiB serves 65 times and no 65 MiB are ever held.
        zs.next_in = zeros.data();
        zs.avail_in = static_cast<uInt>(zeros.size());
        // Only the last round finishes the stream and returns Z_STREAM_END. An earlier Z_FINISH
        // would close it at a smaller size.
        ASSERT_EQ(deflate(&zs, i == 64 ? Z_FINISH : Z_NO_FLUSH), i == 64 ? Z_STREAM_END : Z_OK);
    }
    // Cuts off the unused part of the 4 MiB buffer, so the data ends with the checksum of the
    // stream.
    stream.resize(zs.total_out);
    deflateEnd(&zs);
    EXPECT_FALSE(decode(bytes(stream), Config::COMPRESSION_ZLIB));
}

// ---- Through a serializer ----------------------------------------------------------------

TEST_F(ConfigBinaryTest, SerializerFormIsThePayloadWithoutItsVersionWord)
{
    Ptr<ConfigMapping> tree = everyScalarType();
    Ptr<ConfigSequence> seq = new ConfigSequence();
    seq->Add(new ConfigScalar(1));
    seq->Add(new ConfigMapping());
    tree->Add("seq", seq);

    std::stringstream stream;
    Kiln::BinFormatter<std::stringstream> formatter(&stream);
    Kiln::Serializer writer(&formatter);
    // The same Serializer class serves both directions. This flag has to be set before
    // SaveAsBinary; the reader below leaves it at its default.
    writer.writing = true;
    tree->SaveAsBinary(writer);
    int trailer = 77;
    // Four bytes placed right behind the tree. They serve as a marker: a reader that took too much
    // or too little would not find 77 afterwards.
    formatter.Transfer(trailer, true);
    std::string const written = stream.str();
    std::string const payload = str(encode(*tree, Config::COMPRESSION_NONE));
    // Without this guard, size() - 4 on a shorter string would wrap around to a huge unsigned
    // number.
    ASSERT_GE(written.size(), 4u);
    // Drops the trailer from one side and the version word from the other, four bytes each, and
    // what remains has to be the same.
    EXPECT_EQ(hex(bytes(written.substr(0, written.size() - 4))), hex(bytes(payload.substr(4))));

    // Writer and reader share one formatter and stream, so the read position goes back to the
    // start before loading.
    formatter.SeekToBegRead();
    Kiln::Serializer reader(&formatter);
    Ptr<Config> back = Config::LoadFromBinary(reader);
    EXPECT_EQ(canonical(back), canonical(tree));
    int after = 0;
    EXPECT_EQ(formatter.Transfer(after, false), Kiln::SERIALIZATION_OK);
    EXPECT_EQ(after, 77);  // the reader took exactly the tree's bytes
}

TEST_F(ConfigBinaryTest, SerializerFormRefusesWhatItCannotWriteAndSurvivesDamage)
{
    // A tree the reader could not take back is written as no node, keeping what follows aligned.
    Ptr<ConfigMapping> tree = new ConfigMapping();
    tree->Add("big", new ConfigScalar(bytes(std::string(16777217, 'x'))));
    std::stringstream stream;
    Kiln::BinFormatter<std::stringstream> formatter(&stream);
    Kiln::Serializer writer(&formatter);
    writer.writing = true;
    tree->SaveAsBinary(writer);
    // One type word of 0 and nothing more. A container reader skips such a child and finds the
    // next one directly behind it.
    EXPECT_EQ(hex(bytes(stream.str())), "00 00 00 00");

    // These bytes start with the type word, as this form has no version word. The length 1, 0, 0,
    // 1 is 0x01000001, or 16777217, one past the limit, and gives null. A key that runs past the
    // end of the data only ends the reading, so the mapping stays, with no entries.
    struct Case {
        char const* name;
        String data;
        int size;  // -1: null
    } const cases[] = {
        {"empty", String(), -1},
        {"huge count, data ends", bytes({2, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f, 5, 0, 0, 0, 1, 0, 0, 0}), 1},
        {"text past the limit", bytes({3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'a', 4, 0, 0, 0, 1, 0, 0, 1}), -1},
        {"key past the data", bytes({3, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 'a'}), 0},
    };
    for (Case const& c : cases) {
        std::stringstream in(str(c.data));
        Kiln::BinFormatter<std::stringstream> f(&in);
        Kiln::Serializer reader(&f);
        Ptr<Config> node = Config::LoadFromBinary(reader);
        // Null and an empty container are different results, so -1 marks null and 0 remains free
        // for a container without entries.
        if (c.size < 0) {
            EXPECT_FALSE(node) << c.name;
        } else {
            ASSERT_TRUE(node) << c.name;
            EXPECT_EQ(node->GetSize(), c.size) << c.name;
        }
    }
}

}  // namespace
