// How the tree stores its nodes: a mapping's entries stay in key order under any order of
// edits, and scalars made by a binary load outlive their tree and may be released on any
// thread.
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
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
    for (auto [key, value] : {std::pair{"b", 1}, std::pair{"aa", 2}, std::pair{"b", 3},
                              std::pair{"ccc", 4}, std::pair{"aa", 5}, std::pair{"b", 6}})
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

    for (Config::Compression mode : {Config::COMPRESSION_NONE, Config::COMPRESSION_ZLIB_2F}) {
        Config::Init2F();
        String stored;
        root->SaveAsBinaryString(stored, mode);
        Ptr<Config> tree = Config::LoadFromBinaryString(stored, mode);
        ASSERT_TRUE(tree);
        // Survivors from the start, the middle and the end of the load.
        std::vector<Ptr<Config>> kept = {tree->AsMapping()->GetValue("e00000"),
                                         tree->AsMapping()->GetValue("e02501"),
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

}  // namespace
