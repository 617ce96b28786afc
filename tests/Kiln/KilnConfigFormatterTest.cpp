/*
 * Builds small configuration trees by hand and reads them back through KilnConfigFormatter,
 * checking both the values and the result codes. The formatter keeps a cursor: the Open calls move
 * it or select a key, Transfer reads what is selected, and the Close calls go back. A result of 0
 * means the step worked; the failed reads checked here leave the caller's variable as it was. Crew
 * and Ship make the same calls from their Serialize methods, so a whole object is read in the
 * layout that those methods and the library's string and container helpers expect.
 */
#include "Kiln/KilnConfig.h"
#include "Kiln/Serialization/KilnConfigFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using Kiln::Config;
using Kiln::ConfigMapping;
using Kiln::ConfigScalar;
using Kiln::ConfigSequence;
using Kiln::KilnConfigFormatter;
using Kiln::Serializable;
using Kiln::SerializationResult;
using Kiln::Serializer;
using Kiln::String;

namespace {

Ptr<ConfigMapping> Map()
{
    return Ptr<ConfigMapping>(new ConfigMapping());
}

// A string field in tree form: a mapping of "length" and "value".
Ptr<ConfigMapping> StringNode(char const* text)
{
    Ptr<ConfigMapping> node = Map();
    // The length is taken from the same text as the value, so the two agree: "pilots" gives 6 and
    // "pilots".
    node->Set("length", static_cast<int>(String(text).length()));
    node->Set("value", text);
    return node;
}

TEST(KilnConfigFormatter, ValuesUnderTheSelectedKey)
{
    Ptr<ConfigMapping> root = Map();
    root->Set("a", 7);
    KilnConfigFormatter f(root);
    int value = -1;
    f.OpenSection("a");
    EXPECT_EQ(f.Transfer(value, false), 0);
    EXPECT_EQ(value, 7);
    f.CloseSection("a");

    f.OpenSection("b");
    value = -1;
    EXPECT_EQ(f.Transfer(value, true), 0);  // it only reads, whatever the direction
    EXPECT_EQ(value, 0);                    // a missing key gives the default
    f.CloseSection("b");

    // The -1 tells the two cases apart: a missing key overwrites it with 0 and succeeds, while
    // having no key selected fails and leaves it alone.
    value = -1;
    EXPECT_EQ(f.Transfer(value, false), 1);  // no key selected
    EXPECT_EQ(value, -1);
}

TEST(KilnConfigFormatter, TypedReadsAndTheirConversions)
{
    Ptr<ConfigMapping> root = Map();
    root->Set("n", 300);
    root->Set("neg", -2);
    root->Set("big", 5000000000ll);
    root->Set("f", 2.5f);
    root->Set("flag", Kiln::String("yes"));
    root->Set("text", Kiln::String("hello"));
    KilnConfigFormatter f(root);
    // Selects a key without closing the one before. A new OpenSection replaces the selected key,
    // so the reads below need no CloseSection between them.
    auto at = [&f](char const* key) { f.OpenSection(key); };

    unsigned char uc = 0;
    at("n");
    ASSERT_EQ(f.Transfer(uc, false), 0);
    // 300 does not fit in eight bits; 300 - 256 leaves 44.
    EXPECT_EQ(uc, 300 % 256);  // cut to the type's width
    unsigned long ul = 0;
    at("neg");
    ASSERT_EQ(f.Transfer(ul, false), 0);
    EXPECT_EQ(ul, static_cast<unsigned long>(-2l));  // 32-bit read, sign-extended
    long long ll = 0;
    at("big");
    ASSERT_EQ(f.Transfer(ll, false), 0);
    EXPECT_EQ(ll, 5000000000ll);
    // No key is selected anew here: Transfer leaves "big" selected, so it can be read again as
    // another type. 5000000000 - 4294967296 gives 705032704.
    long l = 0;
    ASSERT_EQ(f.Transfer(l, false), 0);
    EXPECT_EQ(l, static_cast<long>(static_cast<int32_t>(5000000000ll)));  // the low 32 bits
    double d = 0;
    at("f");
    ASSERT_EQ(f.Transfer(d, false), 0);
    // 2.5 is exact in a float, so widening it to double allows an exact comparison.
    EXPECT_EQ(d, 2.5);
    bool b = false;
    at("flag");
    ASSERT_EQ(f.Transfer(b, false), 0);
    EXPECT_TRUE(b);
    String s;
    at("text");
    EXPECT_TRUE(f.IsStringSupport());
    ASSERT_EQ(f.Transfer(s, false), 0);
    EXPECT_EQ(s, "hello");
    EXPECT_EQ(f.GetRemainingRawSize(), 42u);
}

TEST(KilnConfigFormatter, ElementsOfASequenceAreEnteredInTurn)
{
    // The tree is {items: [{v: 10}, {v: 11}]}, so each value tells which element was read.
    Ptr<ConfigMapping> root = Map();
    Ptr<ConfigSequence> items(new ConfigSequence());
    for (int i = 0; i < 2; ++i) {
        Ptr<ConfigMapping> element = Map();
        element->Set("v", 10 + i);
        items->Add(element);
    }
    root->Add("items", items);
    KilnConfigFormatter f(root);

    ASSERT_EQ(f.OpenSequence("items"), 0);
    // OpenSequence selects the first index itself. OpenMapping(nullptr) enters whatever element is
    // selected, and CloseMapping moves the key on by one, which is why the loop never names an
    // element.
    EXPECT_EQ(f.GetKey(), "_item_0");
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(f.OpenMapping(nullptr), 0);
        // Compares addresses: the cursor stands on the tree's own node.
        EXPECT_EQ(f.GetCurrent(), (*items)[i].AsMapping());
        int v = 0;
        f.OpenSection("v");
        ASSERT_EQ(f.Transfer(v, false), 0);
        EXPECT_EQ(v, 10 + i);
        f.CloseSection("v");
        ASSERT_EQ(f.CloseMapping(), 0);
        EXPECT_EQ(f.GetKey(), String::Format("_item_%d", i + 1));
    }
    // Past the last element: entered, but on nothing.
    EXPECT_EQ(f.OpenMapping(nullptr), 0);
    EXPECT_EQ(f.GetCurrent(), nullptr);
    int v = -1;
    f.OpenSection("v");
    // With no node under the cursor the read fails, unlike a missing key in a real mapping, which
    // gives the default and 0.
    EXPECT_EQ(f.Transfer(v, false), 1);
    EXPECT_EQ(v, -1);
    f.CloseMapping();
    f.CloseSequence();
    EXPECT_EQ(f.GetCurrent(), root.Get());
    EXPECT_EQ(f.GetKey(), "");
}

TEST(KilnConfigFormatter, MissingContainersFailAndTheCursorComesBack)
{
    Ptr<ConfigMapping> root = Map();
    root->Set("after", 9);
    root->Set("x", 1);
    KilnConfigFormatter f(root);
    // A failed open is paired with its close just like a successful one, and the cursor is back on
    // the root afterwards.
    EXPECT_EQ(f.OpenSequence("nothing"), 1);
    f.CloseSequence();
    EXPECT_EQ(f.GetCurrent(), root.Get());
    EXPECT_EQ(f.OpenMapping("x"), 1);  // a scalar, not a mapping
    f.CloseMapping();
    EXPECT_EQ(f.GetCurrent(), root.Get());
    f.CloseMapping();  // unbalanced: the root is never left
    EXPECT_EQ(f.GetCurrent(), root.Get());

    int after = 0;
    f.OpenSection("after");
    ASSERT_EQ(f.Transfer(after, false), 0);
    EXPECT_EQ(after, 9);

    // An index on a node that is no sequence, or a negative one, fails.
    EXPECT_EQ(f.OpenMapping("_item_0"), 1);
    f.CloseMapping();
    Ptr<ConfigMapping> withSeq = Map();
    withSeq->Add("s", new ConfigSequence());
    KilnConfigFormatter g(withSeq);
    ASSERT_EQ(g.OpenSequence("s"), 0);
    // A negative index is refused with 1, whereas an index past the end is entered with 0, as the
    // sequence test shows.
    EXPECT_EQ(g.OpenMapping("_item_-1"), 1);
}

// The object of a game's settings file as it would be read from a tree.
struct Crew {
    int count = 0;
    String name;
    // Passing nullptr enters the sequence element that is next in turn. A failed read returns at
    // once with its code, skipping the closing calls, so the cursor then stays inside the element.
    SerializationResult Serialize(Serializer& s)
    {
        Kiln::SerializationFormatter& f = *s.formatter;
        f.OpenMapping(nullptr);
        f.OpenSection("count");
        if (SerializationResult r = f.Transfer(count, s.writing))
            return r;
        f.CloseSection("count");
        f.DelimMapping();
        f.OpenSection("name");
        if (SerializationResult r = Serializable<String>::Serialize(name, s))
            return r;
        f.CloseSection("name");
        f.CloseMapping();
        return Kiln::SERIALIZATION_OK;
    }
};

struct Ship {
    String title;
    std::vector<Crew> crews;
    // Opens no mapping of its own, because the formatter already starts on the root, which is the
    // ship's mapping.
    SerializationResult Serialize(Serializer& s)
    {
        Kiln::SerializationFormatter& f = *s.formatter;
        f.OpenSection("title");
        if (SerializationResult r = Serializable<String>::Serialize(title, s))
            return r;
        f.CloseSection("title");
        f.DelimMapping();
        f.OpenSection("crews");
        // The helper reads "size" and then the elements under "items", running Crew::Serialize for
        // each.
        if (SerializationResult r = Kiln::SerializableSTLContainerReserve::Serialize(crews, s))
            return r;
        f.CloseSection("crews");
        return Kiln::SERIALIZATION_OK;
    }
};

TEST(KilnConfigFormatter, ReadsAWholeObject)
{
    Ptr<ConfigMapping> root = Map();
    root->Add("title", StringNode("Albatross"));
    Ptr<ConfigMapping> crews = Map();
    crews->Set("size", 2);
    Ptr<ConfigSequence> items(new ConfigSequence());
    char const* names[] = {"pilots", "gunners"};
    for (int i = 0; i < 2; ++i) {
        Ptr<ConfigMapping> crew = Map();
        crew->Set("count", 3 + i);
        crew->Add("name", StringNode(names[i]));
        items->Add(crew);
    }
    crews->Add("items", items);
    root->Add("crews", crews);

    KilnConfigFormatter f(root);
    Serializer s(&f);
    Ship ship;
    ASSERT_EQ(ship.Serialize(s), 0);
    EXPECT_EQ(ship.title, "Albatross");
    ASSERT_EQ(ship.crews.size(), 2u);
    EXPECT_EQ(ship.crews[0].count, 3);
    EXPECT_EQ(ship.crews[0].name, "pilots");
    EXPECT_EQ(ship.crews[1].count, 4);
    EXPECT_EQ(ship.crews[1].name, "gunners");
    // Being back on the root shows that the opens and closes of Ship, Crew and the helpers
    // balance.
    EXPECT_EQ(f.GetCurrent(), root.Get());
}

TEST(KilnConfigFormatter, AClaimedSizeBeyondTheItemsIsAnError)
{
    Ptr<ConfigMapping> root = Map();
    Ptr<ConfigMapping> crews = Map();
    crews->Set("size", 3);
    Ptr<ConfigSequence> items(new ConfigSequence());
    Ptr<ConfigMapping> crew = Map();
    crew->Set("count", 1);
    items->Add(crew);
    crews->Add("items", items);
    root->Add("crews", crews);

    KilnConfigFormatter f(root);
    Serializer s(&f);
    Ship ship;
    ship.title = "kept";
    // The root has no "title", yet the crews are still reached, so a missing string does not stop
    // the read. The second of the three claimed crews is entered on nothing, its count fails with
    // 1, and Ship passes that code up. The crew already read stays in the vector.
    EXPECT_EQ(ship.Serialize(s), 1);
    EXPECT_EQ(ship.crews.size(), 1u);
}

TEST(KilnConfigFormatter, TreesAreReadFromTheirBinaryString)
{
    Ptr<ConfigMapping> payload = Map();
    payload->Set("k", 5);
    String encoded;
    payload->SaveAsBinaryString(encoded, Config::COMPRESSION_LZ4);

    Ptr<ConfigMapping> root = Map();
    root->Add("tree", new ConfigScalar(encoded));
    KilnConfigFormatter f(root);
    // The formatter is given no compression mode, only the scalar that holds the LZ4 string.
    f.OpenSection("tree");
    Ptr<Config> read;
    ASSERT_EQ(f.Transfer(read, false), 0);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetValueAsInt("k"), 5);
    Ptr<Config> written(payload.Get());
    EXPECT_EQ(f.Transfer(written, true), 1);  // writing is not supported

    // A number is no encoded tree: the code is 2, distinct from the 1 for writing, and the pointer
    // keeps its old node.
    root->Set("tree", -4);
    Ptr<Config> kept(new ConfigScalar(1));
    EXPECT_EQ(f.Transfer(kept, false), 2);
    EXPECT_EQ(kept->AsInt(), 1);
}

}  // namespace
