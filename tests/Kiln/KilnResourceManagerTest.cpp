/*
 * Exercises the resource manager with counting resources in place of real files, so that each
 * load, unload and destruction can be checked. Most tests go through GetProbe, which asks the
 * manager for a name and makes a Probe only when none is found; the counters then show whether a
 * resource was shared, made anew or released. Others cover load counting, group ids and the choice
 * between plain and "sd/" names, the last against files on disk. Group ids are process-wide, so
 * the group test works from whatever id is next.
 */
#include "Kiln/KilnResource.h"
#include "Kiln/KilnResourceManager.h"

#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Kiln::Resource;
using Kiln::ResourceGroup;
using Kiln::ResourceManager;

// A resource that counts what happens to it.
struct Probe : Resource {
    // The destructor writes to the counter, so it must outlive the probe. Tests that declare it
    // after the manager empty the manager before they end.
    explicit Probe(const char* n, int* destroyed = nullptr) : name(n), destroyed(destroyed) {}
    ~Probe() override
    {
        if (destroyed)
            ++*destroyed;
    }
    const char* GetName() const override { return name.c_str(); }
    // Counts the loads that really happen; Load may be called more often than this runs.
    void _Load() override { ++loads; }
    void _Unload() override { ++unloads; }

    std::string name;
    int* destroyed;
    int loads = 0;
    int unloads = 0;
};

// The typed get operation of a kind, as the kinds build it on the manager.
Probe* GetProbe(ResourceManager& rm, const char* name, int* made = nullptr, int* destroyed = nullptr)
{
    // The maker runs only when no matching resource is found, so made counts the misses. It loads
    // the probe itself before handing it over.
    return rm.GetResource<Probe>(name, [&](const char* n) {
        if (made)
            ++*made;
        Probe* p = new Probe(n, destroyed);
        p->Load();
        return p;
    });
}

TEST(ResourceManagerTest, GetLoadsOnceAndFindsTheNameWhateverItsCase)
{
    ResourceManager rm;
    int made = 0;
    Probe* first = GetProbe(rm, "common/Button_Trimed.png", &made);
    EXPECT_EQ(GetProbe(rm, "COMMON/button_trimed.PNG", &made), first);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(first->name, "common/Button_Trimed.png") << "loaded from the file the first request named";
    EXPECT_EQ(first->loads, 1);
    EXPECT_EQ(rm.Get(ResourceManager::Hash("common/button_trimed.png")), first);
    EXPECT_EQ(rm.Get(ResourceManager::Hash("other.png")), nullptr) << "Get never creates";
    EXPECT_EQ(rm.GetResourceCount(), 1u);
}

// Another kind of resource, for lookups that ask for the wrong one.
struct OtherKind : Resource {
    explicit OtherKind(const char* n) : name(n) {}
    const char* GetName() const override { return name.c_str(); }
    void _Load() override {}
    void _Unload() override {}
    std::string name;
};

TEST(ResourceManagerTest, NamesThatShareAHashOrAKindThatDiffersAreNotTakenForEachOther)
{
    // 'b'*33 + 'a' == 'c'*33 + '@'.
    ASSERT_EQ(ResourceManager::Hash("ba"), ResourceManager::Hash("c@"));
    // Null has a hash of its own, 0, while an empty name keeps the start value 5381. Letters are
    // folded first: "A" gives 177573 + 97 = 177670.
    EXPECT_EQ(ResourceManager::Hash(nullptr), 0u);
    EXPECT_EQ(ResourceManager::Hash(""), 5381u);
    EXPECT_EQ(ResourceManager::Hash("A"), 5381u * 33 + 'a');

    ResourceManager rm;
    int made = 0;
    Probe* first = GetProbe(rm, "ba", &made);
    Probe* second = GetProbe(rm, "c@", &made);
    EXPECT_NE(second, first) << "the second name is a resource of its own";
    EXPECT_EQ(second->name, "c@");
    // The hash leads to "ba", so the name has to be compared as well, again without regard to
    // case.
    EXPECT_EQ(GetProbe(rm, "C@", &made), second) << "kept beside the registered one, and found again";
    EXPECT_EQ(GetProbe(rm, "BA", &made), first);
    EXPECT_EQ(made, 2);
    // Given a name too, Get checks it against the entry at that hash. The entry is "ba", so the
    // answer is null although a probe named "c@" exists.
    EXPECT_EQ(rm.Get(ResourceManager::Hash("c@"), "c@"), nullptr) << "the registry holds the first name only";
    EXPECT_EQ(rm.Get(ResourceManager::Hash("c@")), first) << "a lookup by hash alone is the registry's entry";

    // A name registered as one kind is no resource of another.
    rm.Add(new OtherKind("shared.png"));
    // The name is taken by the other kind, and the typed lookup answers null instead of handing
    // that object out as a Probe.
    EXPECT_EQ(rm.Find<Probe>("shared.png"), nullptr);
    Probe* probe = GetProbe(rm, "shared.png", &made);
    EXPECT_EQ(probe->name, "shared.png");
    EXPECT_EQ(made, 3);
    // Both kinds now answer to one name, each through its own typed lookup.
    EXPECT_EQ(rm.Find<Probe>("SHARED.png"), probe);
    EXPECT_NE(rm.Find<OtherKind>("shared.png"), nullptr);
}

TEST(ResourceManagerTest, RemovingAGroupReleasesOnlyItsResourcesAndLaterRequestsReload)
{
    ResourceManager rm;
    int destroyed = 0, made = 0;
    // A resource joins the group that is current when it is made, so the group is set before each
    // request.
    rm.SetCurrentGroup(Kiln::RG_PERMANENT);
    Probe* font = GetProbe(rm, "fonts/main.fnt", &made, &destroyed);
    rm.SetCurrentGroup(Kiln::RG_DEFAULT);
    GetProbe(rm, "a.png", &made, &destroyed);
    Ptr<Probe> kept = GetProbe(rm, "b.png", &made, &destroyed);
    ASSERT_EQ(rm.GetGroupKeys(Kiln::RG_DEFAULT).size(), 2u);

    rm.RemoveGroup(Kiln::RG_FONTS);  // empty: nothing changes
    EXPECT_EQ(rm.GetResourceCount(), 3u);

    rm.RemoveGroup(Kiln::RG_DEFAULT);
    // Of the two resources in the group only a.png had no other holder.
    EXPECT_EQ(destroyed, 1) << "a holder's Ptr keeps b alive";
    EXPECT_EQ(kept->unloads, 0) << "removing does not unload";
    EXPECT_TRUE(rm.GetGroupKeys(Kiln::RG_DEFAULT).empty());
    EXPECT_EQ(rm.Get(ResourceManager::Hash("fonts/main.fnt")), font);
    EXPECT_EQ(rm.Get(ResourceManager::Hash("a.png")), nullptr);

    // A new request makes a new resource in the group current now.
    rm.SetCurrentGroup(Kiln::RG_PERMANENT);
    Probe* again = GetProbe(rm, "b.png", &made, &destroyed);
    // The old b.png is still alive here, so the two addresses cannot coincide by reuse of freed
    // memory.
    EXPECT_NE(again, kept.Get());
    EXPECT_EQ(made, 4);
    EXPECT_EQ(rm.GetGroupKeys(Kiln::RG_PERMANENT).size(), 2u);

    kept = nullptr;
    // The old b.png goes with its last Ptr. RemoveAll then releases the font and the new b.png,
    // which makes four.
    EXPECT_EQ(destroyed, 2);
    rm.RemoveAll();
    EXPECT_EQ(destroyed, 4);
    EXPECT_EQ(rm.GetResourceCount(), 0u);
}

TEST(ResourceManagerTest, AddKeepsTheRegisteredResourceAndCreateOfATakenNameStaysValid)
{
    int destroyed = 0;
    {
        ResourceManager rm;
        Ptr<Probe> registered = new Probe("x.png", &destroyed);
        rm.Add(registered);
        // One reference is the local Ptr's, the other the registry's.
        EXPECT_EQ(registered->GetRefCount(), 2);
        Ptr<Probe> other = new Probe("X.PNG", &destroyed);
        rm.Add(other);
        EXPECT_EQ(other->GetRefCount(), 1) << "the registry does not take the second one";
        EXPECT_EQ(rm.Get(ResourceManager::Hash("x.png")), registered.Get());
        other = nullptr;
        EXPECT_EQ(destroyed, 1);

        // A create with a taken name returns a resource of its own that lives on with the group.
        Probe* second = rm.CreateResource(new Probe("x.png", &destroyed));
        EXPECT_NE(second, registered.Get());
        EXPECT_EQ(second->GetRefCount(), 1);
        EXPECT_EQ(rm.Get(ResourceManager::Hash("x.png")), registered.Get());
        rm.RemoveGroup(Kiln::RG_DEFAULT);
        // The first was other, the second is this one. The registered probe lives on through the
        // local Ptr alone.
        EXPECT_EQ(destroyed, 2);
        EXPECT_EQ(registered->GetRefCount(), 1);
    }
}

TEST(ResourceManagerTest, ResourcesDestroyedByRemovalMayUseTheManager)
{
    // A resource that releases another resource of the manager when it dies (a font
    // dropping its pages, say) must not upset the removal in progress.
    struct Owner : Probe {
        Owner(ResourceManager& m) : Probe("owner"), rm(m) {}
        // Calls back into the manager while RemoveGroup is still at work on the default group.
        ~Owner() override { rm.RemoveGroup(Kiln::RG_FONTS); }
        ResourceManager& rm;
    };
    ResourceManager rm;
    int destroyed = 0;
    rm.SetCurrentGroup(Kiln::RG_FONTS);
    GetProbe(rm, "page.png", nullptr, &destroyed);
    rm.SetCurrentGroup(Kiln::RG_DEFAULT);
    rm.Add(new Owner(rm));
    // Added after the owner, so the outer removal has to carry on correctly once the nested one
    // returns.
    GetProbe(rm, "after.png", nullptr, &destroyed);
    rm.RemoveGroup(Kiln::RG_DEFAULT);
    // These are page.png, released by the owner, and after.png. The owner was given no counter.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(rm.GetResourceCount(), 0u);
}

TEST(ResourceTest, LoadAndUnloadSwitchUnlessCountedThenTheyNest)
{
    Probe plain("p");
    plain.Load();
    // Without counting, a second Load does nothing and a single Unload undoes both.
    plain.Load();
    plain.Unload();
    EXPECT_EQ(plain.loads, 1);
    EXPECT_EQ(plain.unloads, 1);
    EXPECT_EQ(plain.GetLoadCount(), 0);

    Probe counted("c");
    counted.SetCounted(true);
    counted.Load();
    counted.Load();
    counted.Unload();
    EXPECT_EQ(counted.unloads, 0);
    counted.Unload();
    EXPECT_EQ(counted.unloads, 1);
    EXPECT_EQ(counted.loads, 1);
    // An Unload too many does not leave the count negative, so the next Load loads.
    counted.Unload();
    EXPECT_EQ(counted.GetLoadCount(), 0);
    counted.Load();
    EXPECT_EQ(counted.loads, 2);
}

TEST(ResourceGroupTest, GroupsTakeIdsInOrderAndThoseAfterTheLastShareIt)
{
    // The counter is process-wide: look at what the next groups get.
    const uint8_t start = ResourceGroup::nextResourceGroupId;
    // The test uses up the ids below 63, so one must still be free when it starts. Groups made
    // later in the process get 63 as well.
    ASSERT_LT(start, 63);
    EXPECT_STREQ(Kiln::RG_DEFAULT.GetName(), "default");
    EXPECT_STREQ(Kiln::RG_PERMANENT.GetName(), "permanent");
    EXPECT_STREQ(Kiln::RG_FONTS.GetName(), "fonts");

    ResourceGroup first("test-first");
    EXPECT_EQ(first.GetId(), start);
    EXPECT_STREQ(ResourceGroup::resourceGroupNames[start], "test-first");
    // Each filler takes one id and does not give it back when destroyed, so the loop ends with 63
    // as the next id.
    while (ResourceGroup::nextResourceGroupId < 63)
        ResourceGroup filler("filler");
    ResourceGroup last("test-last");  // takes 63 with its name
    EXPECT_EQ(last.GetId(), 63);
    EXPECT_STREQ(last.GetName(), "test-last");
    ResourceGroup beyond("test-beyond");
    EXPECT_EQ(beyond.GetId(), 63);
    EXPECT_STREQ(ResourceGroup::resourceGroupNames[63], "test-last") << "names past the table are not listed";

    // Groups sharing id 63 share their list.
    ResourceManager rm;
    rm.SetCurrentGroup(last);
    int destroyed = 0;
    GetProbe(rm, "shared.png", nullptr, &destroyed);
    // Removal goes by id, so naming either group releases what was added under the other.
    rm.RemoveGroup(beyond);
    EXPECT_EQ(destroyed, 1);
}

TEST(ResourceManagerTest, SDSettings)
{
    // Each row holds the value passed, the SD flag before the call, and the two flags expected
    // after it. 0 turns SD on, 1 and 2 turn it off, 3 turns it off with the fallback, and 7 leaves
    // SD as it was; all but 3 clear the fallback.
    struct {
        int value;
        bool sdBefore, sd, fallback;
    } cases[] = {
        {0, false, true, false}, {1, true, false, false}, {2, true, false, false},
        {3, true, false, true},  {7, true, true, false},  {7, false, false, false},
    };
    for (const auto& c : cases) {
        ResourceManager rm;
        // Turns the fallback on first, so that a row expecting it off proves the call cleared it.
        // It also turns SD off, so sdBefore has to be set afterwards.
        rm.SetUsingSDResources(3);
        rm.SetUseSD(c.sdBefore);
        rm.SetUsingSDResources(c.value);
        EXPECT_EQ(rm.GetUseSD(), c.sd) << c.value;
        EXPECT_EQ(rm.GetUseFallback(), c.fallback) << c.value;
        EXPECT_STREQ(rm.GetPrefix(), c.sd ? "sd/" : "") << c.value;
    }
}

class ResourcePrefixTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }
    void write(const std::string& name)
    {
        // Names may contain a folder, which the stream would not create. Only the file's existence
        // matters, not its content.
        std::filesystem::create_directories((home / name).parent_path());
        std::ofstream(home / name) << "x";
    }
};

TEST_F(ResourcePrefixTest, TheFallbackTakesTheOtherFolderOnlyWhenItHasTheFile)
{
    write("sd/only-sd.png");
    write("only-hd.png");
    write("sd/both.png");
    write("both.png");
    ResourceManager rm;
    // A new manager has SD off and no fallback, so the name comes back unchanged although only the
    // "sd/" file exists.
    EXPECT_STREQ(rm.GetPrefix("only-sd.png").c_str(), "only-sd.png") << "no fallback: the preferred form";
    rm.SetUsingSDResources(ResourceManager::SD_OFF_WITH_FALLBACK);
    EXPECT_STREQ(rm.GetPrefix("only-sd.png").c_str(), "sd/only-sd.png");
    EXPECT_STREQ(rm.GetPrefix("both.png").c_str(), "both.png");
    EXPECT_STREQ(rm.GetPrefix("missing.png").c_str(), "missing.png");
    rm.SetUseSD(true);
    EXPECT_STREQ(rm.GetPrefix("only-hd.png").c_str(), "only-hd.png");
    EXPECT_STREQ(rm.GetPrefix("both.png").c_str(), "sd/both.png");
    // With neither file present GetPrefix answers the preferred form, whereas the texture lookup
    // ends with the other name.
    EXPECT_STREQ(rm.GetPrefix("missing.png").c_str(), "sd/missing.png");
}

}  // namespace
