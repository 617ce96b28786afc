// Parameter definitions: defaults, the shape test and the order in which definitions get a
// value.
#include "Kiln/KilnConfigParams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Kiln::Config;
using Kiln::ConfigMapping;
using Kiln::ConfigParamDefinition;
using Kiln::ConfigParamsDefinitions;
using Kiln::ConfigParamsLoader;
using Kiln::ConfigScalar;
using Kiln::ConfigSequence;
using Kiln::String;

namespace {

// Builds parameter definitions by hand and runs a ConfigParamsLoader over them to pin which values
// pass the type test, which load callback gets a value and what CreateConfig collects. A test
// fills a ConfigParamsDefinitions list first and constructs the loader from it afterwards, because
// later additions do not reach the loader. Callbacks write into locals captured by reference, and
// the assertions read those locals after the loader calls. A true second constructor argument
// makes the loader check types; without it the declared types do not stop a value.
ConfigParamDefinition definition(char const* name, std::vector<Config::Type> types, bool anyType = false)
{
    ConfigParamDefinition d;
    d.name = name;
    d.types = std::move(types);
    d.anyType = anyType;
    return d;
}

Ptr<ConfigSequence> floats(int count)
{
    Ptr<ConfigSequence> s = new ConfigSequence();
    for (int i = 0; i < count; ++i)
        s->Add(new ConfigScalar(1.5f));
    return s;
}

TEST(ConfigParams, ANewDefinitionIsEmpty)
{
    ConfigParamDefinition d;
    EXPECT_TRUE(d.name.isEmpty());
    EXPECT_TRUE(d.types.empty());
    EXPECT_FALSE(d.anyType);
    EXPECT_TRUE(d.values.empty());
    EXPECT_TRUE(d.help.isEmpty());
    EXPECT_FALSE(d.load);
    EXPECT_FALSE(d.createDefault);
}

TEST(ConfigParams, ShapeTestWhenTypesAreChecked)
{
    ConfigParamsDefinitions none;
    ConfigParamsLoader checking(none, true);
    ConfigParamDefinition const one = definition("f", {Config::TYPE_FLOAT});
    ConfigParamDefinition const two = definition("p", {Config::TYPE_FLOAT, Config::TYPE_FLOAT});
    // An empty type list is not a wildcard when types are checked: it accepts the empty sequence,
    // zero elements for zero entries, and refuses a single number.
    ConfigParamDefinition const empty = definition("e", {});
    ConfigParamDefinition const any = definition("margin", {Config::TYPE_FLOAT}, true);

    Ptr<Config> number = new ConfigScalar(1.5f);
    Ptr<Config> text = new ConfigScalar("1.5");
    Ptr<ConfigMapping> oneKey = new ConfigMapping();
    oneKey->Add("k", new ConfigScalar(1.5f));
    Ptr<Config> nothing = new ConfigSequence();
    Ptr<ConfigSequence> mixed = floats(1);
    mixed->Add(new ConfigScalar("x"));
    Ptr<Config> oneFloat = floats(1);
    Ptr<Config> twoFloats = floats(2);

    struct Case {
        Config* value;
        ConfigParamDefinition const* def;
        bool passes;
    };
    // The text "1.5" fails although it could be read as a float, because the kind of the node
    // counts. Against two floats, a sequence of one fails on length and {1.5, "x"} fails on its
    // second element. With anyType set the listed float is ignored, so text and an empty sequence
    // pass.
    Case const cases[] = {
        {number, &one, true},    {text, &one, false},     {oneFloat, &one, true}, {oneKey, &one, false},
        {twoFloats, &two, true}, {oneFloat, &two, false}, {mixed, &two, false},   {nothing, &empty, true},
        {number, &empty, false}, {text, &any, true},      {nothing, &any, true},  {nullptr, &one, false},
    };
    // A one-element sequence matches a one-entry list element by element, like any sequence.
    int index = 0;
    for (Case const& c : cases) {
        EXPECT_EQ(checking.CheckTypes(c.value, *c.def), c.passes) << "case " << index;
        ++index;
    }
}

TEST(ConfigParams, UncheckedLoadersHandEveryValueToLoad)
{
    Config* received = nullptr;
    ConfigParamDefinition d = definition("ratio", {Config::TYPE_FLOAT});
    d.load = [&](Config* value) {
        received = value;
        return true;
    };
    ConfigParamsDefinitions list;
    list.Add(d);
    ConfigParamsLoader loader(list);
    ConfigScalar text("1.5");
    EXPECT_TRUE(loader.CheckTypes(&text, d));
    EXPECT_TRUE(loader.CheckAndLoadDefinition(&text, d));
    // The callback gets the very node that was passed in, still holding text; the conversion to
    // 1.5 happens in AsFloat.
    EXPECT_EQ(received, &text);
    EXPECT_EQ(received->AsFloat(), 1.5f);

    ConfigParamsLoader checking(list, true);
    // Cleared so that the null check below proves the refused value did not reach the callback.
    received = nullptr;
    EXPECT_FALSE(checking.CheckAndLoadDefinition(&text, d));
    EXPECT_EQ(received, nullptr);
    // LoadDefinition goes straight to the callback, even on a checking loader, so a caller that
    // wants the type test has to use CheckAndLoadDefinition.
    EXPECT_TRUE(checking.LoadDefinition(&text, d));
    EXPECT_EQ(received, &text);

    ConfigParamDefinition const noLoad = definition("x", {});
    // This loader does not check types, so the failure comes from the missing load callback alone.
    EXPECT_FALSE(loader.LoadDefinition(&text, noLoad));
    EXPECT_FALSE(loader.CheckAndLoadDefinition(&text, noLoad));
}

TEST(ConfigParams, DefinitionsOfOneNameAreTriedInOrderUntilOneTakesTheValue)
{
    std::vector<std::string> calls;
    bool firstTakes = false;
    ConfigParamDefinition first = definition("size", {});
    first.load = [&](Config*) {
        calls.push_back("first");
        return firstTakes;
    };
    ConfigParamDefinition second = definition("size", {});
    second.load = [&](Config*) {
        calls.push_back("second");
        return true;
    };
    ConfigParamDefinition other = definition("sizes", {});
    other.load = [&](Config*) {
        calls.push_back("other");
        return true;
    };
    ConfigParamsDefinitions list;
    list.Add(definition("size", {}));  // without load: skipped
    list.Add(first);
    list.Add(other);
    list.Add(second);
    // The three are the one without load, first and second. Lookup compares whole names: "size"
    // leaves out "sizes", and the prefix "siz" finds nothing.
    EXPECT_EQ(list.GetDefinitionsByKeyName(String("size")).size(), 3u);
    EXPECT_TRUE(list.GetDefinitionsByKeyName(String("siz")).empty());
    ConfigParamsLoader loader(list);
    ConfigScalar value(1);

    loader.FindAndProcessDefinition(String("size"), &value);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    firstTakes = true;
    loader.FindAndProcessDefinition(String("size"), &value);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    calls.clear();

    // A whole mapping, in key order; unknown keys change nothing.
    Ptr<ConfigMapping> m = new ConfigMapping();
    m->Add("unknown", new ConfigScalar(1));
    m->Add("sizes", new ConfigScalar(2));
    m->Add("size", new ConfigScalar(3));
    // firstTakes is still true, so second is not asked about "size"; "sizes" comes first because
    // the longer key sorts ahead.
    loader.Load(m);
    EXPECT_EQ(calls, (std::vector<std::string>{"other", "first"}));
    loader.Load(nullptr);

    // The loader holds its own copy of the list.
    calls.clear();
    list.Add(definition("late", {}));
    loader.FindAndProcessDefinition(String("late"), &value);
    EXPECT_TRUE(calls.empty());
}

TEST(ConfigParams, CreateConfigCollectsCurrentValuesInKeyOrder)
{
    ConfigParamsDefinitions list;
    ConfigParamDefinition b = definition("b", {});
    b.createDefault = [] { return Ptr<Config>(new ConfigScalar(1)); };
    ConfigParamDefinition aa = definition("aa", {});
    aa.createDefault = [] { return Ptr<Config>(new ConfigScalar(2)); };
    ConfigParamDefinition nothing = definition("null", {});
    // A createDefault that returns null adds no entry, the same result as for "plain", which has
    // no createDefault at all.
    nothing.createDefault = [] { return Ptr<Config>(); };
    ConfigParamDefinition b2 = definition("b", {});
    b2.createDefault = [] { return Ptr<Config>(new ConfigScalar(3)); };
    list.Add(b);
    list.Add(definition("plain", {}));
    list.Add(aa);
    list.Add(nothing);
    list.Add(b2);
    ConfigParamsLoader loader(list);
    Ptr<ConfigMapping> made = loader.CreateConfig();
    ASSERT_NE(made.Get(), nullptr);
    std::vector<std::string> keys;
    for (auto const& e : made->GetNodes())
        keys.push_back(e.first.c_str());
    EXPECT_EQ(keys, (std::vector<std::string>{"aa", "b"}));
    // Two definitions share the key "b" and both make a value; the one added later wins, so 3
    // replaces 1.
    EXPECT_EQ((*made)["b"].AsInt(), 3);

    int count = 0;
    for (ConfigParamDefinition const& d : list) {
        (void)d;
        ++count;
    }
    EXPECT_EQ(count, 5);
}

}  // namespace

TEST(ConfigParams, DefinitionOrderModeAppliesByTheListNotByTheKeys)
{
    std::vector<std::string> calls;
    const auto recording = [&](const char* name, bool takes) {
        ConfigParamDefinition d = definition(name, {Config::TYPE_BOOL});
        // name and takes are copied because they are parameters of recording and end when it
        // returns; calls is shared and outlives the loaders.
        d.load = [&calls, name, takes](Config* value) {
            calls.push_back(std::string(name) + "=" + value->AsString().c_str());
            return takes;
        };
        return d;
    };
    // Keys sort longer first: "hsize_policy" comes before "size", the list has them the other way.
    ConfigParamsDefinitions list;
    // Refusing a value does not end the pass: the other key is still handled in both modes.
    list.Add(recording("size", false));
    list.Add(recording("hsize_policy", true));
    list.Add(recording("absent", true));
    Ptr<ConfigMapping> m = new ConfigMapping();
    m->AddScalar("size", "1");
    m->AddScalar("hsize_policy", "expanding");
    m->AddScalar("unknown", "2");

    ConfigParamsLoader keyOrder(list);
    keyOrder.Load(m);
    EXPECT_EQ(calls, (std::vector<std::string>{"hsize_policy=expanding", "size=1"}));

    calls.clear();
    ConfigParamsLoader definitionOrder(list);
    // This walk follows the definitions and looks up the key of each, so "absent" finds no value
    // and "unknown" has no definition; neither leaves a record.
    definitionOrder.LoadInDefinitionOrder(m->GetNodes());
    EXPECT_EQ(calls, (std::vector<std::string>{"size=1", "hsize_policy=expanding"}));

    // The report of one definition: taken, not taken, no such key; the kind test still holds
    // for a checking loader.
    ConfigParamDefinition const* definitions[3] = {};
    // The array has room for exactly the three definitions added above, and it keeps their
    // addresses, so the list must not change afterwards.
    int i = 0;
    for (ConfigParamDefinition const& d : list)
        definitions[i++] = &d;
    EXPECT_FALSE(definitionOrder.FindDefinitionInParamsAndProcess(m->GetNodes(), *definitions[0]));
    EXPECT_TRUE(definitionOrder.FindDefinitionInParamsAndProcess(m->GetNodes(), *definitions[1]));
    EXPECT_FALSE(definitionOrder.FindDefinitionInParamsAndProcess(m->GetNodes(), *definitions[2]));
    calls.clear();
    ConfigParamsLoader checking(list, true);
    // The same definition took "expanding" a moment ago; here the text fails against TYPE_BOOL, so
    // the callback is not run.
    EXPECT_FALSE(checking.FindDefinitionInParamsAndProcess(m->GetNodes(), *definitions[1]));
    EXPECT_TRUE(calls.empty());
}
