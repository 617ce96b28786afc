// The configuration tree's nodes: forgiving lookups, conversions, edits, sharing and dumps.
#include "Kiln/KilnConfig.h"
#include "KilnStringTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using Kiln::Config;
using Kiln::ConfigMapping;
using Kiln::ConfigScalar;
using Kiln::ConfigSequence;
using Kiln::String;

namespace {

// Lists the keys in the order the node's map iterates them, so a comparison with the result checks
// order as well as presence. A node that is not a mapping gives an empty list, since AsMap() is
// empty for it.
std::vector<std::string> keysOf(Config const& node)
{
    std::vector<std::string> keys;
    for (auto const& entry : node.AsMap())
        keys.push_back(str(entry.first));
    return keys;
}

// Passes the pairs to Add in the order given. The mapping holds a counted reference to each node,
// so a freshly created node can be passed without a Ptr of its own, while a node passed with Get()
// is shared with the Ptr it came from.
Ptr<ConfigMapping> mappingOf(std::initializer_list<std::pair<char const*, Config*>> entries)
{
    Ptr<ConfigMapping> m = new ConfigMapping();
    for (auto const& e : entries)
        m->Add(e.first, e.second);
    return m;
}

// Length decides first, the longer key leading, and bytes decide only between keys of equal
// length. So "ab" and "yy" come before "x", although "x" sorts before "yy" alphabetically.
TEST(ConfigTree, MappingKeysIterateLongerFirstThenByUnsignedBytes)
{
    Ptr<ConfigMapping> m =
        mappingOf({{"x", new ConfigScalar(1)}, {"yy", new ConfigScalar(2)}, {"ab", new ConfigScalar(3)}});
    EXPECT_EQ(keysOf(*m), (std::vector<std::string>{"ab", "yy", "x"}));

    // The three keys of length one test the byte order: 'B' is 66, 'a' is 97 and \xe9 is 233.
    // Compared as signed chars, \xe9 would be -23 and come before "B".
    Ptr<ConfigMapping> cases = mappingOf({{"a", new ConfigScalar(1)},
                                          {"B", new ConfigScalar(2)},
                                          {"\xe9", new ConfigScalar(3)},
                                          {"bb", new ConfigScalar(4)},
                                          {"ccc", new ConfigScalar(5)}});
    EXPECT_EQ(keysOf(*cases), (std::vector<std::string>{"ccc", "bb", "B", "a", "\xe9"}));
}

TEST(ConfigTree, MissingKeysYieldTheNodeItselfAndDefaults)
{
    Ptr<ConfigMapping> m = mappingOf({{"z", new ConfigScalar(9)}});
    // The first lookup misses and returns the mapping, so the second one searches the same mapping
    // and misses too. A chain of any length is thus safe to write, but its result does not show
    // that a key was absent.
    Config& chain = (*m)["missing"]["deeper"];
    EXPECT_EQ(&chain, m.Get());
    EXPECT_EQ(chain.AsInt(), 0);
    EXPECT_EQ(chain.GetValueAsInt("third", 7), 7);
    // The chain ended at the mapping itself, so its real entry "z" is found here and the default 7
    // is not used.
    EXPECT_EQ(chain.GetValueAsInt("z", 7), 9);
    EXPECT_EQ((*m)[nullptr].GetType(), Config::TYPE_MAPPING);

    // A scalar answers every lookup with itself; a non-scalar child gives the default.
    Config& nine = (*m)["z"];
    EXPECT_EQ(&nine["any"][3], &nine);
    m->Add("list", new ConfigSequence());
    EXPECT_EQ(m->GetValueAsString("list", "fallback"), String("fallback"));
    // A null default gives an empty string.
    EXPECT_EQ(m->GetValueAsString("absent", nullptr), String(""));
    // Unlike operator[], GetValue returns null for an absent key, so it can tell a missing entry
    // from a present one.
    EXPECT_EQ(m->GetValue("absent").Get(), nullptr);
    EXPECT_EQ(m->GetValue("z").Get(), &nine);

    // Shared empty views stand in for nodes of the wrong kind.
    EXPECT_EQ(nine.AsMapping()->GetSize(), 0);
    EXPECT_EQ(nine.AsSequence()->GetSize(), 0);
    EXPECT_EQ(m->AsScalar()->AsInt(), 0);
    // A node of the right kind returns itself, not a shared view, so edits through the pointer
    // reach the tree.
    EXPECT_EQ(m->AsMapping(), m.Get());
    EXPECT_TRUE(nine.AsMap().empty());
    EXPECT_TRUE(m->AsSeq().empty());
}

TEST(ConfigTree, GetValueAsContainersNeverInsertTheKey)
{
    Ptr<ConfigMapping> m = mappingOf({{"seq", new ConfigSequence()}, {"map", new ConfigMapping()}});
    // operator[] returns the base type, so the cast is needed to reach the sequence's Add. It is
    // valid only because "seq" was stored as a sequence.
    static_cast<ConfigSequence&>((*m)["seq"]).Add(new ConfigScalar(1));
    Config const& constant = *m;
    EXPECT_TRUE(m->GetValueAsSeq("nope").empty());
    EXPECT_TRUE(constant.GetValueAsSeq("nope").empty());
    EXPECT_TRUE(m->GetValueAsMap("nope").empty());
    // The key exists but holds a sequence, and a wrong kind gives the same empty result as a
    // missing key.
    EXPECT_TRUE(constant.GetValueAsMap("seq").empty());
    EXPECT_EQ(m->GetValueAsSeq("seq").size(), 1u);
    // Comparing addresses shows that the node's own container is returned and not a copy.
    EXPECT_EQ(&m->GetValueAsMap("map"), &(*m)["map"].AsMapping()->GetNodes());
    // Still the two entries from the start: the lookups of "nope" above have added nothing.
    EXPECT_EQ(m->GetSize(), 2);
    EXPECT_FALSE(m->HasKey("nope"));
}

TEST(ConfigTree, PresenceTestsByKindAndIndex)
{
    Ptr<ConfigSequence> s = new ConfigSequence();
    s->Add(new ConfigScalar("a"));
    s->Add(new ConfigSequence());
    s->Add(new ConfigMapping());
    Ptr<ConfigMapping> m = mappingOf({{"s", s.Get()}, {"v", new ConfigScalar(1)}});

    EXPECT_TRUE(s->HasKey(0));
    // The sequence has three items, so 2 is the last valid index and 3 is already out of range.
    // The u suffix exercises the unsigned form next to the signed one.
    EXPECT_TRUE(s->HasKey(2u));
    EXPECT_FALSE(s->HasKey(3u));
    // A negative index is simply absent. It neither counts from the end nor wraps to a large
    // unsigned value.
    EXPECT_FALSE(s->HasKey(-1));
    EXPECT_TRUE(s->HasScalar(0));
    EXPECT_TRUE(s->HasSeq(1));
    EXPECT_TRUE(s->HasMap(2));
    EXPECT_FALSE(s->HasMap(0));
    // Names are never present in a sequence, and below an index is not present in a mapping.
    EXPECT_FALSE(s->HasKey("s"));
    EXPECT_TRUE(m->HasSeq("s"));
    EXPECT_TRUE(m->HasScalar("v"));
    EXPECT_FALSE(m->HasMap("v"));
    EXPECT_FALSE(m->HasKey(0));
    EXPECT_EQ((*m)["s"][1].GetType(), Config::TYPE_SEQUENCE);
    EXPECT_EQ(s->GetSize(), 3);
    // A scalar counts as one item, whereas an empty container has size 0.
    EXPECT_EQ((*s)[0].GetSize(), 1);
}

TEST(ConfigTree, TextReadsThroughTheStringParsers)
{
    struct Case {
        char const* text;
        int asInt;
        bool asBool;
    };
    // The integer read skips leading blanks and stops at the first character that does not fit: "
    // -7x" gives -7, and "0x10" gives 0 because it stops at the x. The bool read does not follow
    // from the integer one: "42" and "2" are false although they are not zero, while "y", "j" and
    // "a" are true although they read as 0.
    Case const cases[] = {
        {"42", 42, false}, {" -7x", -7, false}, {"0x10", 0, false}, {"", 0, false},   {"YES", 0, true},
        {"True", 0, true}, {"y", 0, true},      {"1", 1, true},     {"j", 0, true},   {"a", 0, true},
        {"no", 0, false},  {"0", 0, false},     {"2", 2, false},    {"on", 0, false},
    };
    for (Case const& c : cases) {
        ConfigScalar s(c.text);
        EXPECT_EQ(s.AsInt(), c.asInt) << c.text;
        EXPECT_EQ(s.AsBool(), c.asBool) << c.text;
    }
    // Text too large for 32 bits wraps instead of saturating: 3000000000 - 4294967296 =
    // -1294967296.
    EXPECT_EQ(ConfigScalar("3000000000").AsInt(), static_cast<int32_t>(3000000000LL - 4294967296LL));
    EXPECT_EQ(ConfigScalar("-1").AsUInt(), 4294967295u);
    EXPECT_EQ(ConfigScalar("2.5").AsFloat(), 2.5f);
    EXPECT_EQ(ConfigScalar("1e3").AsDouble(), 1000.0);
    EXPECT_EQ(ConfigScalar("-9").AsLLInt(), -9);
    // The cast selects the C string constructor, for which null text is stored as an empty string.
    EXPECT_EQ(ConfigScalar(static_cast<char const*>(nullptr)).AsString(), String(""));
}

TEST(ConfigTree, NumericReadsConvertAcrossTypes)
{
    EXPECT_EQ(str(ConfigScalar(0.5f).AsString()), "0.500000");
    // Floating values print with six decimals, which hides that 0.1f is really about 0.1000000015.
    EXPECT_EQ(str(ConfigScalar(0.1f).AsString()), "0.100000");
    EXPECT_EQ(str(ConfigScalar(false).AsString()), "n");
    EXPECT_EQ(str(ConfigScalar(true).AsString()), "y");
    // The largest unsigned 64-bit value, which would print as -1 if it were formatted as signed.
    EXPECT_EQ(str(ConfigScalar(18446744073709551615ULL).AsString()), "18446744073709551615");
    EXPECT_EQ(str(ConfigScalar(-3).AsString()), "-3");
    EXPECT_EQ(str(ConfigScalar(4000000000u).AsString()), "4000000000");
    EXPECT_EQ(str(ConfigScalar(-5000000000LL).AsString()), "-5000000000");
    EXPECT_EQ(str(ConfigScalar(1.5).AsString()), "1.500000");

    // Low 32 bits, sign and zero extension.
    EXPECT_EQ(ConfigScalar(0x100000005LL).AsInt(), 5);
    EXPECT_EQ(ConfigScalar(-1).AsUInt(), 4294967295u);
    // The int is sign-extended, so all 64 bits are set. The unsigned int below is zero-extended
    // instead and stays 4294967295 when read as a 64-bit integer.
    EXPECT_EQ(ConfigScalar(-1).AsULLInt(), 18446744073709551615ULL);
    EXPECT_EQ(ConfigScalar(4294967295u).AsInt(), -1);
    EXPECT_EQ(ConfigScalar(4294967295u).AsLLInt(), 4294967295LL);
    EXPECT_EQ(ConfigScalar(18446744073709551615ULL).AsLLInt(), -1);
    EXPECT_EQ(ConfigScalar(true).AsDouble(), 1.0);

    // Truncation toward zero, saturated; not-a-number reads 0.
    EXPECT_EQ(ConfigScalar(-2.9).AsInt(), -2);
    EXPECT_EQ(ConfigScalar(2.9f).AsUInt(), 2u);
    // A negative floating value saturates to 0 in an unsigned read, unlike the integer -1 above,
    // which wraps to the maximum.
    EXPECT_EQ(ConfigScalar(-2.9).AsUInt(), 0u);
    EXPECT_EQ(ConfigScalar(-2.9).AsULLInt(), 0u);
    // A plain C++ cast of a floating value that does not fit the target is undefined behaviour, so
    // the range has to be checked before converting.
    EXPECT_EQ(ConfigScalar(1e20).AsInt(), 2147483647);
    // The minimum is written as a difference because the literal 2147483648 does not fit an int.
    EXPECT_EQ(ConfigScalar(-1e20).AsInt(), -2147483647 - 1);
    EXPECT_EQ(ConfigScalar(1e30).AsLLInt(), 9223372036854775807LL);
    EXPECT_EQ(ConfigScalar(1e30f).AsULLInt(), 18446744073709551615ULL);
    EXPECT_EQ(ConfigScalar(std::nan("")).AsInt(), 0);
    EXPECT_EQ(ConfigScalar(std::nanf("")).AsLLInt(), 0);

    // The bool thresholds are the machine epsilons.
    EXPECT_FALSE(ConfigScalar(1e-8f).AsBool());
    EXPECT_TRUE(ConfigScalar(1e-6f).AsBool());
    // The double threshold is about 2.2e-16, far below the float one of about 1.2e-7. 1e-8 is
    // therefore false as a float, while the smaller 1e-15 is true as a double.
    EXPECT_FALSE(ConfigScalar(1e-17).AsBool());
    EXPECT_TRUE(ConfigScalar(1e-15).AsBool());
    EXPECT_FALSE(ConfigScalar(0u).AsBool());
    EXPECT_EQ(ConfigScalar(0.1).AsFloat(), 0.1f);

    // Containers read as nothing.
    ConfigMapping m;
    EXPECT_EQ(str(m.AsString()), "");
    EXPECT_EQ(m.AsDouble(), 0.0);
    EXPECT_FALSE(m.AsBool());
}

TEST(ConfigTree, TypedReadsWithDefaults)
{
    Ptr<ConfigMapping> m = mappingOf({{"i", new ConfigScalar("12")},
                                      {"f", new ConfigScalar(2.5f)},
                                      {"b", new ConfigScalar("yes")},
                                      {"u", new ConfigScalar(-1)},
                                      {"m", new ConfigMapping()}});
    EXPECT_EQ(m->GetValueAsInt("i", 3), 12);
    EXPECT_EQ(m->GetValueAsLLInt("i", 3), 12);
    EXPECT_EQ(m->GetValueAsDouble("f", 0), 2.5);
    EXPECT_EQ(m->GetValueAsFloat("missing", 1.25f), 1.25f);
    EXPECT_EQ(str(m->GetValueAsString("f", "d")), "2.500000");
    EXPECT_TRUE(m->GetValueAsBool("b", false));
    // The mapping's own AsBool() would be false, so the true here can only be the default.
    EXPECT_TRUE(m->GetValueAsBool("m", true));
    EXPECT_EQ(m->GetValueAsUInt("u", 0), 4294967295u);
    EXPECT_EQ(m->GetValueAsULLInt("m", 77), 77u);
    // A scalar returns itself from operator[], but the typed read with a default does not use
    // that: the result is the default 4 and not the scalar's 5.
    EXPECT_EQ(ConfigScalar(5).GetValueAsInt("i", 4), 4);
}

TEST(ConfigTree, ScalarWritesChangeTheTypeButNeverAContainer)
{
    Ptr<ConfigSequence> s = new ConfigSequence();
    // The assignments go through a base reference, so the node's real kind decides what happens: a
    // container ignores the value, a scalar takes both value and type.
    Config& asNode = *s;
    asNode = 3;
    EXPECT_EQ(s->GetType(), Config::TYPE_SEQUENCE);

    Ptr<ConfigScalar> v = new ConfigScalar("text");
    Config& scalar = *v;
    scalar = 3;
    EXPECT_EQ(v->GetType(), Config::TYPE_INT);
    EXPECT_EQ(str(v->AsString()), "3");
    scalar = String("back");
    EXPECT_EQ(v->GetType(), Config::TYPE_STRING);
    EXPECT_EQ(str(v->AsString()), "back");
    scalar = static_cast<char const*>(nullptr);
    EXPECT_EQ(str(v->AsString()), "");
    scalar = 2.5;
    EXPECT_EQ(v->GetType(), Config::TYPE_DOUBLE);
    scalar = 7ULL;
    EXPECT_EQ(v->GetType(), Config::TYPE_ULLINT);
    *v = true;
    EXPECT_EQ(v->GetType(), Config::TYPE_BOOL);
    v->SetValue(1.5f);
    EXPECT_EQ(v->GetType(), Config::TYPE_FLOAT);
    v->SetValue(9LL);
    EXPECT_EQ(v->AsInt(), 9);
    v->SetValue(8u);
    EXPECT_EQ(v->GetType(), Config::TYPE_UINT);
    // A long text, to make the text's own storage come and go.
    v->SetValue("a text long enough to need a heap block of its own");
    v->SetValue(1);
    EXPECT_EQ(v->AsInt(), 1);
}

TEST(ConfigTree, SetScalarTypeKeepsTheStoredBits)
{
    ConfigScalar one(1);
    // Only the type label changes. The integer 1 leaves the bit pattern 0x00000001, which as a
    // float is a tiny denormal of about 1.4e-45 and not 1.0.
    one.SetScalarType(Config::TYPE_FLOAT);
    float f = one.AsFloat();
    uint32_t bits = 0;
    // memcpy reads the float's bits without breaking the aliasing rules, as a pointer cast would.
    std::memcpy(&bits, &f, sizeof bits);
    EXPECT_EQ(bits, 1u);

    ConfigScalar text("abc");
    // Text is the exception to keeping the stored value: leaving the string type drops it, so
    // switching back gives an empty string and not "abc".
    text.SetScalarType(Config::TYPE_INT);
    EXPECT_EQ(text.GetType(), Config::TYPE_INT);
    text.SetScalarType(Config::TYPE_STRING);
    EXPECT_EQ(str(text.AsString()), "");

    // A type outside the scalar range reads as nothing.
    ConfigScalar odd(5);
    // The scalar types run from 4 to 11, so 12 is the first value past them.
    odd.SetScalarType(static_cast<Config::Type>(12));
    EXPECT_FALSE(odd.IsScalar());
    EXPECT_EQ(str(odd.AsString()), "");
    EXPECT_EQ(odd.AsInt(), 0);
    EXPECT_EQ(str(odd.ToString()), "(type=invalid) ");
}

TEST(ConfigTree, MappingEdits)
{
    Ptr<ConfigMapping> m = new ConfigMapping();
    Ptr<ConfigScalar> first = new ConfigScalar(1);
    m->Add("k", first)->Add("other", new ConfigScalar(2));
    // One reference belongs to the local Ptr and one to the mapping.
    EXPECT_EQ(first->GetRefCount(), 2);
    // A null node is ignored, and the entry already under the key stays.
    m->Add("k", nullptr);
    EXPECT_EQ((*m)["k"].AsInt(), 1);
    // Add replaces an existing entry and releases the old node, whose count falls back to the
    // local Ptr's one.
    m->Add("k", new ConfigScalar(5));
    EXPECT_EQ(first->GetRefCount(), 1);
    // A null key is stored as the empty key.
    m->Add(nullptr, new ConfigScalar(6));
    EXPECT_EQ(m->GetValueAsInt("", 0), 6);

    m->Add("seq", new ConfigSequence());
    // Set creates a missing entry and overwrites a scalar, type included, but leaves a container
    // alone.
    m->Set("seq", 5);
    EXPECT_TRUE((*m)["seq"].IsSeq());
    m->Set("new", 5);
    EXPECT_EQ((*m)["new"].GetType(), Config::TYPE_INT);
    m->Set("new", "text");
    EXPECT_EQ((*m)["new"].GetType(), Config::TYPE_STRING);
    m->Set("flag", true);
    m->Set("ratio", 0.25f);
    m->Set("big", 1LL << 40);
    m->Set("name", String("kiln"));
    EXPECT_EQ((*m)["flag"].GetType(), Config::TYPE_BOOL);
    EXPECT_EQ((*m)["ratio"].GetType(), Config::TYPE_FLOAT);
    EXPECT_EQ((*m)["big"].AsLLInt(), 1LL << 40);
    EXPECT_EQ(str((*m)["name"].AsString()), "kiln");

    // AddScalar never replaces: "name" keeps "kiln", while a key not yet present is added.
    m->AddScalar("name", String("other"));
    EXPECT_EQ(str((*m)["name"].AsString()), "kiln");
    m->AddScalar("fresh", String("value"));
    EXPECT_EQ(str((*m)["fresh"].AsString()), "value");

    // Remove hands the node over to the caller, so it stays readable after it has left the
    // mapping. A key that is not there gives null.
    Ptr<Config> removed = m->Remove("fresh");
    ASSERT_NE(removed.Get(), nullptr);
    EXPECT_EQ(str(removed->AsString()), "value");
    EXPECT_EQ(m->Remove("fresh").Get(), nullptr);
    m->Clear();
    EXPECT_EQ(m->GetSize(), 0);
}

TEST(ConfigTree, SequenceEdits)
{
    Ptr<ConfigSequence> s = new ConfigSequence();
    for (int i = 0; i < 3; ++i)
        s->Add(new ConfigScalar(i));
    // A null node adds no item, so the size below is 4 and not 5.
    s->Add(nullptr);
    s->AddScalar(String("three"));
    EXPECT_EQ(s->GetSize(), 4);
    EXPECT_EQ(s->Remove(5).Get(), nullptr);
    EXPECT_EQ(s->GetSize(), 4);
    // The items after the removed one move down, leaving 0, 2, "three". Index 1 now holds 2, and
    // reversing gives "three", 2, 0.
    Ptr<Config> one = s->Remove(1);
    EXPECT_EQ(one->AsInt(), 1);
    EXPECT_EQ((*s)[1].AsInt(), 2);
    s->ReverseOrder();
    EXPECT_EQ(str((*s)[0].AsString()), "three");
    EXPECT_EQ((*s)[2].AsInt(), 0);
    s->Clear();
    EXPECT_EQ(s->GetSize(), 0);
}

TEST(ConfigTree, CopiesShareChildrenButNotContainers)
{
    ConfigMapping original;
    original.Add("v", new ConfigScalar(1));
    // The copy has its own key table but points to the same child nodes. Writing to a child shows
    // in both mappings, while adding a key shows only in the copy.
    ConfigMapping copy(original);
    copy["v"] = 2;
    EXPECT_EQ(original["v"].AsInt(), 2);
    copy.Add("added", new ConfigScalar(3));
    EXPECT_FALSE(original.HasKey("added"));

    ConfigMapping assigned;
    assigned.Add("old", new ConfigScalar(0));
    // Assignment replaces the whole content and does not merge, so "old" is gone.
    assigned = original;
    EXPECT_EQ(keysOf(assigned), (std::vector<std::string>{"v"}));
    ConfigMapping& self = assigned;
    assigned = self;  // self-assignment keeps the entries
    EXPECT_EQ(assigned.GetSize(), 1);

    ConfigMapping moved(std::move(copy));
    EXPECT_EQ(moved.GetSize(), 2);
    // The moved-from mapping is left empty and usable, as the swap that follows relies on.
    EXPECT_EQ(copy.GetSize(), 0);
    ConfigMapping::Swap(moved, copy);
    EXPECT_EQ(copy.GetSize(), 2);
    EXPECT_EQ(moved.GetSize(), 0);

    ConfigSequence a;
    a.Add(new ConfigScalar(1));
    ConfigSequence b(a);
    b.Add(new ConfigScalar(2));
    EXPECT_EQ(a.GetSize(), 1);
    // Equal addresses show that the copied sequence shares its child nodes.
    EXPECT_EQ(&a[0], &b[0]);
    ConfigSequence c;
    c = std::move(b);
    EXPECT_EQ(c.GetSize(), 2);
    // The swap trades one item in a for two in c, which the move below then takes on to d.
    ConfigSequence::Swap(a, c);
    EXPECT_EQ(a.GetSize(), 2);
    ConfigSequence d(std::move(a));
    EXPECT_EQ(d.GetSize(), 2);
    EXPECT_EQ(a.GetSize(), 0);

    ConfigScalar s("shared text that is longer than the inline area");
    ConfigScalar t(s);
    // Scalars hold their own value, so giving t a new one leaves the text in s untouched.
    t = ConfigScalar(4);
    EXPECT_EQ(str(s.AsString()), "shared text that is longer than the inline area");
    EXPECT_EQ(t.AsInt(), 4);
}

TEST(ConfigTree, TextDumps)
{
    EXPECT_EQ(str(ConfigScalar(5).ToString()), "(type=int) 5");
    EXPECT_EQ(str(ConfigScalar(true).ToString()), "(type=bool) y");
    EXPECT_EQ(str(ConfigScalar("hi").ToString()), "(type=string) hi");
    // The qualified call bypasses the scalar's own ToString and reaches the base form, which gives
    // the type without the value.
    EXPECT_EQ(str(ConfigScalar(1u).Config::ToString()), "type=unsigned int");

    Ptr<ConfigSequence> s = new ConfigSequence();
    s->Add(new ConfigScalar(1));
    s->Add(new ConfigScalar(2LL));
    Ptr<ConfigMapping> m = mappingOf({{"b", new ConfigScalar(0.5)}, {"aa", s.Get()}});
    // "aa" comes before "b" because longer keys iterate first. Each child follows its key or
    // index, and no line break follows the final ENDMAP.
    EXPECT_EQ(str(m->ToString()),
              "(type=mapping) BEGINMAP\n"
              "aa: (type=sequence) BEGINSEQ\n"
              "0: (type=int) 1\n"
              "1: (type=long long int) 2\n"
              "ENDSEQ\n"
              "b: (type=double) 0.500000\n"
              "ENDMAP");

    Ptr<ConfigMapping> inner = mappingOf({{"x", new ConfigScalar(1ULL)}});
    Ptr<ConfigMapping> outer = mappingOf({{"s", s.Get()}, {"in", inner.Get()}, {"v", new ConfigScalar(2.0f)}});
    // The argument is the number of leading blanks, and a nested mapping gets two more, here 1 and
    // then 3. A sequence appears only as SEQ, without its items.
    EXPECT_EQ(str(outer->ToStringDebug(1)),
              " {\n"
              " in:\n"
              "   {\n"
              "   x: (type=unsigned long long int) 1\n"
              "   }\n"
              " s: SEQ\n"
              " v: (type=float) 2.000000\n"
              " }\n");
    EXPECT_EQ(str(ConfigMapping().ToStringDebug(0)), "{\n}\n");

    std::string const wide(255, ' ');
    std::string const deep = str(outer->ToStringDebug(300));
    // The requested indent of 300 is cut to 255, so the first 257 characters are 255 blanks, the
    // brace and the line break.
    EXPECT_EQ(deep.substr(0, 257), wide + "{\n");
    // The nested mapping's indent of 257 is cut to 255 again.
    EXPECT_NE(deep.find("\n" + wide + "{\n" + wide + "x: "), std::string::npos);
    // No run of 256 blanks may occur at any level.
    EXPECT_EQ(deep.find(wide + " "), std::string::npos);
}

TEST(ConfigTree, TypeNames)
{
    // The type is a plain int so that the table can hold values that name no type, such as 12.
    struct Case {
        int type;
        char const* name;
    };
    // The table pins the numeric value of each type together with its name, so reordering the
    // enumeration fails here.
    Case const cases[] = {{0, "invalid"}, {1, "invalid"}, {2, "sequence"},      {3, "mapping"},
                          {4, "string"},  {5, "int"},     {6, "long long int"}, {7, "float"},
                          {8, "double"},  {9, "bool"},    {10, "unsigned int"}, {11, "unsigned long long int"},
                          {12, "invalid"}};
    for (Case const& c : cases)
        EXPECT_STREQ(Config::GetTypeName(static_cast<Config::Type>(c.type)), c.name);
}

}  // namespace
