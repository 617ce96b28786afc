// The bank of shared objects by key.
#include "Kiln/KilnRefBank.h"
#include "Kiln/KilnString.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Item : Kiln::RefCount {
    explicit Item(int* deaths) : deaths(deaths) {}
    ~Item() override { ++*deaths; }
    int* deaths;
};

TEST(RefBankTest, FilesEachKeyOnceInStringOrderAndReleasesWhatItHolds)
{
    int deaths = 0;
    Ptr<Item> kept = new Item(&deaths);
    {
        Kiln::RefBank<Kiln::String, Item> bank;
        EXPECT_TRUE(bank.Add("gun", kept));
        EXPECT_TRUE(bank.Add("cabin", new Item(&deaths)));
        EXPECT_TRUE(bank.Add("ab", new Item(&deaths)));
        // A taken key keeps its first object; the rejected one is released at once.
        EXPECT_FALSE(bank.Add("gun", new Item(&deaths)));
        EXPECT_EQ(deaths, 1);
        EXPECT_FALSE(bank.Add("none", nullptr));
        EXPECT_EQ(bank.Find("gun"), kept);
        EXPECT_EQ(bank.Find("missing"), nullptr);
        EXPECT_FALSE(bank.Has("missing"));

        // The engine's string order: longer strings first.
        std::vector<Kiln::String> keys;
        for (auto const& entry : bank.GetEntries())
            keys.push_back(entry.first);
        EXPECT_EQ(keys, (std::vector<Kiln::String>{"cabin", "gun", "ab"}));

        EXPECT_TRUE(bank.Remove("ab"));
        EXPECT_EQ(deaths, 2);
        EXPECT_EQ(bank.Count(), 2);
    }
    // The bank's own reference to "cabin" went with it; "gun" lives on in `kept`.
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(kept->GetRefCount(), 1);
}

}  // namespace
