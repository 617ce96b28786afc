// How the tree stores its nodes: a mapping's entries stay in key order under any order of
// edits, and scalars made by a binary or YAML load outlive their tree and may be released on
// any thread.
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnString.h"

#include "KilnStringTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

using Kiln::Config;
using Kiln::ConfigMap;
using Kiln::ConfigMapping;
using Kiln::ConfigScalar;
using Kiln::ConfigSequence;
using Kiln::String;

namespace {

String keyFor(int i)
{
    // Mixed lengths, so the order by length and by bytes both matter.
    char text[32];
    std::snprintf(text, sizeof text, i % 3 == 0 ? "k%d" : (i % 3 == 1 ? "key_%d" : "%dz"), i);
    return String(text);
}

Ptr<Config> reloadedAsBinary(Config const& tree, Config::Compression mode)
{
    Config::Init2F();
    String stored;
    tree.SaveAsBinaryString(stored, mode);
    return Config::LoadFromBinaryString(stored, mode);
}

// The plain and the compressed, enciphered binary forms and YAML: every load pools its
// scalars.
struct PooledLoad {
    char const* name;
    Ptr<Config> (*reloaded)(Config const& tree);
};
PooledLoad const kPooledLoads[] = {
    {"binary", [](Config const& tree) { return reloadedAsBinary(tree, Config::COMPRESSION_NONE); }},
    {"compressed binary", [](Config const& tree) { return reloadedAsBinary(tree, Config::COMPRESSION_ZLIB_2F); }},
    {"YAML",
     [](Config const& tree) {
         String text;
         tree.SaveAsYamlString(text);
         return Config::LoadFromYamlString(text);
     }},
};

void expectSameAs(ConfigMapping const& mapping, std::map<String, int> const& model)
{
    ASSERT_EQ(static_cast<size_t>(mapping.GetSize()), model.size());
    auto m = model.begin();
    for (auto const& entry : mapping.GetNodes()) {
        ASSERT_TRUE(entry.first == m->first);
        EXPECT_EQ(entry.second->AsInt(), m->second);
        ++m;
    }
    for (auto const& [key, value] : model)
        EXPECT_EQ(mapping.GetValueAsInt(key.c_str(), -1), value) << key.c_str();
}

TEST(ConfigStorage, MappingStaysInKeyOrderUnderAnyEdits)
{
    std::vector<int> order(3000);
    for (int i = 0; i < 3000; ++i)
        order[static_cast<size_t>(i)] = i;
    std::mt19937 random(7);
    std::shuffle(order.begin(), order.end(), random);

    Ptr<ConfigMapping> mapping = new ConfigMapping();
    std::map<String, int> model;
    for (int i : order) {
        mapping->Add(keyFor(i).c_str(), new ConfigScalar(i));
        model[keyFor(i)] = i;
        if (i % 7 == 0) {  // replace an earlier key and drop another now and then
            int const other = order[static_cast<size_t>(i) % order.size()];
            mapping->Add(keyFor(other).c_str(), new ConfigScalar(-other));
            model[keyFor(other)] = -other;
            EXPECT_EQ(mapping->Remove(keyFor(other + 1).c_str()) != nullptr, model.erase(keyFor(other + 1)) == 1);
        }
    }
    expectSameAs(*mapping, model);

    // The container's own insertion forms: emplace keeps, insert_or_assign replaces.
    ConfigMap& nodes = mapping->GetNodes();
    String const present = model.begin()->first;
    EXPECT_FALSE(nodes.emplace(present, new ConfigScalar(12345)).second);
    EXPECT_EQ(nodes.find(present)->second->AsInt(), model.begin()->second);
    EXPECT_FALSE(nodes.insert_or_assign(present, Ptr<Config>(new ConfigScalar(12345))).second);
    model[present] = 12345;
    EXPECT_TRUE(nodes.find(String("absent key")) == nodes.end());
    EXPECT_EQ(nodes.count(String("absent key")), 0u);
    expectSameAs(*mapping, model);

    // A copy through the stored forms gives the same entries.
    String stored;
    mapping->SaveAsBinaryString(stored, Config::COMPRESSION_NONE);
    Ptr<Config> back = Config::LoadFromBinaryString(stored, Config::COMPRESSION_NONE);
    ASSERT_TRUE(back && back->IsMap());
    expectSameAs(*back->AsMapping(), model);
}

TEST(ConfigStorage, UnsortedBatchKeepsTheLastOfEqualKeys)
{
    ConfigMap map;
    map.emplace(String("old"), new ConfigScalar(0));
    ConfigMap::container_type batch;
    for (auto [key, value] : {std::pair{"b", 1}, std::pair{"aa", 2}, std::pair{"b", 3}, std::pair{"ccc", 4},
                              std::pair{"aa", 5}, std::pair{"b", 6}})
        batch.emplace_back(String(key), Ptr<Config>(new ConfigScalar(value)));
    map.assignUnsorted(std::move(batch));
    std::vector<std::pair<const char*, int>> const expected = {{"ccc", 4}, {"aa", 5}, {"b", 6}};
    ASSERT_EQ(map.size(), expected.size());
    size_t i = 0;
    for (auto const& entry : map) {
        EXPECT_TRUE(entry.first == expected[i].first);
        EXPECT_EQ(entry.second->AsInt(), expected[i].second);
        ++i;
    }
}

TEST(ConfigStorage, LoadedScalarsOutliveTheirTreeOnAnyThread)
{
    Ptr<ConfigMapping> root = new ConfigMapping();
    Ptr<ConfigSequence> list = new ConfigSequence();
    for (int i = 0; i < 5000; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "e%05d", i);
        root->Add(key, i % 2 ? new ConfigScalar(i) : new ConfigScalar(String::Format("text number %d of many", i)));
        list->Add(new ConfigScalar(static_cast<double>(i) / 4));
    }
    root->Add("list", list);

    for (PooledLoad const& load : kPooledLoads) {
        SCOPED_TRACE(load.name);
        Ptr<Config> tree = load.reloaded(*root);
        ASSERT_TRUE(tree);
        // Survivors from the start, the middle and the end of the load.
        std::vector<Ptr<Config>> kept = {tree->AsMapping()->GetValue("e00000"), tree->AsMapping()->GetValue("e02501"),
                                         Ptr<Config>(&(*tree)["list"][4999])};
        std::thread([t = std::move(tree)]() mutable { t = nullptr; }).join();
        EXPECT_TRUE(kept[0]->AsString() == "text number 0 of many");
        EXPECT_EQ(kept[1]->AsInt(), 2501);
        EXPECT_EQ(kept[2]->AsDouble(), 4999.0 / 4);
        // Writing to a survivor turns its text into a number in place.
        *kept[0] = 17;
        EXPECT_EQ(kept[0]->AsInt(), 17);
        std::thread([k = std::move(kept)]() mutable { k.clear(); }).join();
    }
}

TEST(ConfigStorage, LoadedTextsOfEveryLengthOutliveTheirTreeAndCopyOut)
{
    // Around the lengths a string keeps inside itself and the longest a load keeps beside
    // its scalar.
    std::vector<size_t> const lengths = {0, 1, 22, 23, 24, 25, 100, 1023, 1024, 1025, 5000};
    auto textOf = [](size_t n) {
        std::string text(n, ' ');
        for (size_t i = 0; i < n; ++i)
            text[i] = static_cast<char>('a' + (i * 7 + n) % 26);
        return text;
    };
    Ptr<ConfigMapping> root = new ConfigMapping();
    for (size_t n : lengths)
        root->Add(("t" + std::to_string(n)).c_str(), new ConfigScalar(String(textOf(n).c_str())));

    for (PooledLoad const& load : kPooledLoads) {
        SCOPED_TRACE(load.name);
        Ptr<Config> tree = load.reloaded(*root);
        ASSERT_TRUE(tree);
        std::vector<Ptr<Config>> kept;
        for (size_t n : lengths)
            kept.push_back(tree->AsMapping()->GetValue(("t" + std::to_string(n)).c_str()));
        std::thread([t = std::move(tree)]() mutable { t = nullptr; }).join();

        // Copies made by construction and by assignment own their text: they outlive the
        // scalars they came from and the storage of the whole load.
        std::vector<ConfigScalar> assigned(lengths.size(), ConfigScalar(0));
        std::vector<Ptr<ConfigScalar>> constructed;
        for (size_t i = 0; i < lengths.size(); ++i) {
            std::string const expected = textOf(lengths[i]);
            ASSERT_TRUE(kept[i] && kept[i]->IsScalar());
            String const text = kept[i]->AsString();
            EXPECT_EQ(str(text), expected) << lengths[i];
            assigned[i] = *kept[i]->AsScalar();
            constructed.push_back(new ConfigScalar(*kept[i]->AsScalar()));
            // A longer text, then a number, written into a loaded scalar.
            *kept[i] = String((expected + " and more").c_str());
            EXPECT_TRUE(kept[i]->AsString() == (expected + " and more").c_str()) << lengths[i];
            *kept[i] = 17;
            EXPECT_EQ(kept[i]->AsInt(), 17);
        }
        kept.clear();
        for (size_t i = 0; i < lengths.size(); ++i) {
            EXPECT_TRUE(assigned[i].AsString() == textOf(lengths[i]).c_str()) << lengths[i];
            EXPECT_TRUE(constructed[i]->AsString() == textOf(lengths[i]).c_str()) << lengths[i];
        }
    }
}

TEST(ConfigStorage, ContainersOfMixedScalarsReleaseEachOnce)
{
    // Two loads give scalars of two pools; they are gathered interleaved, beside scalars of
    // the heap and ones a survivor shares, into a new sequence or mapping that is dropped.
    // The texts are of the lengths kept inside a string, beside the scalar and on their own.
    auto textOf = [](int i) {
        static size_t const lengths[] = {0, 23, 24, 1024, 1025, 5000};
        std::string text = "a text of scalar " + std::to_string(i);
        text.resize(std::max(text.size(), lengths[static_cast<size_t>(i / 3) % 6]), '.');
        return String(text.c_str());
    };
    Ptr<ConfigMapping> source = new ConfigMapping();
    for (int i = 0; i < 2000; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "e%05d", i);
        source->Add(key, i % 3 ? new ConfigScalar(i) : new ConfigScalar(textOf(i)));
    }
    struct Holder {
        char const* name;
        void (*add)(Config& holder, int index, Config* node);
        Ptr<Config> (*make)();
    };
    Holder const holders[] = {
        {"sequence", [](Config& h, int, Config* node) { static_cast<ConfigSequence&>(h).Add(node); },
         [] { return Ptr<Config>(new ConfigSequence()); }},
        {"mapping",
         [](Config& h, int index, Config* node) {
             static_cast<ConfigMapping&>(h).Add(String::Format("k%06d", index).c_str(), node);
         },
         [] { return Ptr<Config>(new ConfigMapping()); }},
    };
    for (Holder const& holder : holders) {
        for (PooledLoad const& load : kPooledLoads) {
            SCOPED_TRACE(std::string(holder.name) + ", " + load.name);
            std::uint64_t const textsMade = String::debugStatAllocations;
            std::uint64_t const textsFreed = String::debugStatDeallocations;
            Ptr<Config> first = load.reloaded(*source);
            Ptr<Config> second = load.reloaded(*source);
            ASSERT_TRUE(first && second);
            Ptr<Config> gathered = holder.make();
            std::vector<Ptr<Config>> shared;
            int index = 0;
            for (int i = 0; i < 2000; ++i) {
                char key[16];
                std::snprintf(key, sizeof key, "e%05d", i);
                Ptr<Config> a = first->AsMapping()->GetValue(key);
                Ptr<Config> b = second->AsMapping()->GetValue(key);
                holder.add(*gathered, index++, a);
                holder.add(*gathered, index++, b);
                if (i % 10 == 0)
                    holder.add(*gathered, index++, new ConfigScalar(i));
                if (i % 97 == 0)
                    shared.push_back(b);
            }
            // The loads' own trees go first: the gathered container is the scalars' last owner.
            first = nullptr;
            second = nullptr;
            ASSERT_EQ(gathered->GetSize(), 4000 + 200);
            std::thread([g = std::move(gathered)]() mutable { g = nullptr; }).join();
            for (size_t n = 0; n < shared.size(); ++n) {
                int const i = static_cast<int>(n) * 97;
                EXPECT_EQ(shared[n]->GetRefCount(), 1);
                if (i % 3)
                    EXPECT_EQ(shared[n]->AsInt(), i);
                else
                    EXPECT_TRUE(shared[n]->AsString() == textOf(i));
            }
            shared.clear();
            // Every text block the loads and the gathering made is gone with them.
            EXPECT_EQ(String::debugStatAllocations - textsMade, String::debugStatDeallocations - textsFreed);
        }
    }
}

TEST(ConfigStorage, LoadedCollectionsOutliveTheirTreeAndShareAsAliases)
{
    // A YAML load pools its mappings and sequences too. Aliases put one collection in the tree
    // more than once; survivors taken from the tree outlive it on another thread.
    std::string text = "base: &base {a: 1, b: [x, y, z]}\nlist: &list [1, 2, {c: 3}]\n";
    for (int i = 0; i < 500; ++i)
        text += "r" + std::to_string(i) + ": {name: n" + std::to_string(i) + ", of: *base, items: *list, own: [" +
                std::to_string(i) + ", {d: " + std::to_string(i) + "}]}\n";
    struct Survivor {
        char const* path[3];
        char const* expected;  // the node's YAML document
        int owners;            // the survivors that hold it, itself included
    };
    Survivor const survivors[] = {
        {{"base", nullptr, nullptr}, "---\na: 1\nb:\n- x\n- y\n- z\n...\n", 1},
        {{"r499", "items", nullptr}, "---\n- 1\n- 2\n- c: 3\n...\n", 1},
        {{"r250", "own", nullptr}, "---\n- 250\n- d: 250\n...\n", 1},
        {{"r0", "of", "b"}, "---\n- x\n- y\n- z\n...\n", 2},  // also inside "base"
    };
    Ptr<Config> tree = Config::LoadFromYamlString(text.c_str(), static_cast<int>(text.size()));
    ASSERT_TRUE(tree);
    std::vector<Ptr<Config>> kept;
    for (Survivor const& s : survivors) {
        Config* node = tree.Get();
        for (char const* key : s.path)
            if (key)
                node = &(*node)[key];
        ASSERT_FALSE(node->IsScalar());
        kept.push_back(node);
    }
    EXPECT_EQ(&(*tree)["r7"]["of"], &(*tree)["base"]);
    std::thread([t = std::move(tree)]() mutable { t = nullptr; }).join();
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i]->GetRefCount(), survivors[i].owners) << i;
        String out;
        kept[i]->SaveAsYamlString(out);
        EXPECT_EQ(str(out), survivors[i].expected) << i;
    }
    std::thread([k = std::move(kept)]() mutable { k.clear(); }).join();
}

TEST(ConfigStorage, EditedLoadedTreesReleaseEveryPartOnce)
{
    // Collections deep in a loaded tree are ended in place with it: keys and texts too long
    // to sit inside a string, lists that edits moved to the heap, heap nodes and locals put
    // in, and nodes taken out must each be released exactly once, and survivors kept.
    std::string const longKey = "a key far too long to sit inside its string";
    std::string const longText(300, 'q');
    Ptr<ConfigMapping> source = new ConfigMapping();
    for (int i = 0; i < 40; ++i) {
        Ptr<ConfigMapping> record = new ConfigMapping();
        record->Add((longKey + std::to_string(i)).c_str(), new ConfigScalar(longText.c_str()));
        record->Add("short", new ConfigScalar(i));
        Ptr<ConfigSequence> list = new ConfigSequence();
        for (int j = 0; j < 3; ++j) {
            Ptr<ConfigMapping> inner = new ConfigMapping();
            inner->Add((longKey + "/inner").c_str(), new ConfigScalar(j));
            list->Add(inner);
        }
        record->Add("list", list);
        source->Add(String::Format("r%02d", i).c_str(), record);
    }
    for (PooledLoad const& load : kPooledLoads) {
        SCOPED_TRACE(load.name);
        std::uint64_t const textsMade = String::debugStatAllocations;
        std::uint64_t const textsFreed = String::debugStatDeallocations;
        ConfigScalar local(5);
        local.IncRef();
        Ptr<Config> survivor;
        Ptr<Config> survivingList;
        {
            Ptr<Config> tree = load.reloaded(*source);
            ASSERT_TRUE(tree && tree->GetSize() == 40);
            // A list grown past its loaded size leaves the pool for the heap.
            ConfigMapping* const grown = (*tree)["r03"].AsMapping();
            for (int k = 0; k < 50; ++k)
                grown->Add((longKey + "+" + std::to_string(k)).c_str(), new ConfigScalar(k));
            (*tree)["r04"].AsMapping()->Add("short", new ConfigScalar(longText.c_str()));
            (*tree)["r05"].AsMapping()->Add("local", &local);
            survivor = (*tree)["r06"].AsMapping()->GetValue((longKey + "6").c_str());
            survivingList = (*tree)["r07"].AsMapping()->GetValue("list");
            Ptr<Config> const removed = (*tree)["r08"].AsMapping()->Remove("list");
            ASSERT_TRUE(survivor && survivingList && removed);
        }
        EXPECT_EQ(local.GetRefCount(), 1);
        ASSERT_EQ(survivor->GetRefCount(), 1);
        EXPECT_TRUE(survivor->AsString() == String(longText.c_str()));
        ASSERT_EQ(survivingList->GetSize(), 3);
        EXPECT_EQ((*survivingList)[2][(longKey + "/inner").c_str()].AsInt(), 2);
        survivor = nullptr;
        survivingList = nullptr;
        EXPECT_EQ(String::debugStatAllocations - textsMade, String::debugStatDeallocations - textsFreed);
    }
}

TEST(ConfigStorage, NodesNotMadeByNewSitInCollectionsThatGo)
{
    // Locals and members may be shared into a collection while something else holds them;
    // the collection's end drops its references and touches nothing around them.
    struct Holder {
        char const* name;
        Ptr<Config> (*holding)(Config& first, Config& second);
    };
    Holder const holders[] = {
        {"sequence",
         [](Config& a, Config& b) {
             Ptr<ConfigSequence> s = new ConfigSequence();
             s->Add(&a);
             s->Add(&b);
             return Ptr<Config>(s);
         }},
        {"mapping",
         [](Config& a, Config& b) {
             Ptr<ConfigMapping> m = new ConfigMapping();
             m->Add("a", &a);
             m->Add("b", &b);
             return Ptr<Config>(m);
         }},
    };
    for (Holder const& holder : holders) {
        SCOPED_TRACE(holder.name);
        ConfigScalar scalar(7);
        ConfigMapping mapping;
        scalar.IncRef();
        mapping.IncRef();
        Ptr<Config> held = holder.holding(scalar, mapping);
        EXPECT_EQ(scalar.GetRefCount(), 2);
        held = nullptr;
        EXPECT_EQ(scalar.GetRefCount(), 1);
        EXPECT_EQ(mapping.GetRefCount(), 1);
        EXPECT_EQ(scalar.AsInt(), 7);
    }
}

}  // namespace
