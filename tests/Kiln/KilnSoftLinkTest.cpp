#include <gtest/gtest.h>

#include <vector>

#include "Kiln/KilnSoftLink.h"

namespace {

struct LinkTarget : Kiln::RefCount, Kiln::RemoveSoftLinks {
    explicit LinkTarget(int* deaths = nullptr) : deaths(deaths) {}
    ~LinkTarget() override
    {
        if (deaths)
            ++*deaths;
    }
    int* deaths;
};

struct DerivedTarget : LinkTarget {
    using LinkTarget::LinkTarget;
    int extra = 7;
};

// The RemoveSoftLinks part sits behind other data, so reading a link must convert
// back to the full object rather than hand out the base's address.
struct Padding {
    virtual ~Padding() = default;
    double filler[3] = {1, 2, 3};
};
struct OffsetTarget : Padding, Kiln::RefCount, Kiln::RemoveSoftLinks {
    int value = 42;
};

// References held on a tracker besides the given owners' (the target's and links').
int TrackerRefs(const Kiln::RefCountedPtr<Kiln::SoftLinkTracker>& tracker)
{
    return tracker->GetRefCount();
}

TEST(SoftLink, LinksToOneObjectShareOneTracker)
{
    Ptr<LinkTarget> owner(new LinkTarget);
    Kiln::RefCountedPtr<LinkTarget> secondOwner(owner);
    Kiln::SoftLinkPtr<LinkTarget> a(secondOwner);
    Kiln::SoftLinkPtr<LinkTarget> b(owner);
    Kiln::SoftLinkPtr<LinkTarget> c(a);
    Kiln::SoftLinkPtr<LinkTarget> d;
    d = b;
    ASSERT_TRUE(owner->tracker);
    EXPECT_EQ(owner->tracker->GetRefCount(), 5);  // the object's own and four links
    EXPECT_EQ(owner->tracker->target, static_cast<Kiln::RemoveSoftLinks*>(owner.Get()));
    for (LinkTarget* read : {a.Get(), b.Get(), c.Get(), d.Get()})
        EXPECT_EQ(read, owner.Get());
    EXPECT_EQ(owner->GetRefCount(), 2);  // links own nothing
}

TEST(SoftLink, AllLinksReadNullOnceTheTargetDies)
{
    int deaths = 0;
    Ptr<LinkTarget> owner(new LinkTarget(&deaths));
    Kiln::SoftLinkPtr<LinkTarget> a(owner);
    Kiln::SoftLinkPtr<LinkTarget> b(owner);
    Kiln::RefCountedPtr<Kiln::SoftLinkTracker> tracker(owner->tracker);
    EXPECT_EQ(TrackerRefs(tracker), 4);

    owner.Free();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(b.Get(), nullptr);
    EXPECT_FALSE(a);
    EXPECT_EQ(tracker->target, nullptr);
    EXPECT_EQ(TrackerRefs(tracker), 3);  // the dead object let go; the links did not

    Kiln::SoftLinkPtr<LinkTarget> copyOfDead(a);
    EXPECT_EQ(copyOfDead.Get(), nullptr);
    EXPECT_EQ(TrackerRefs(tracker), 3);  // a dead link copies as an empty one
    b.AssignPtr(nullptr);
    a = copyOfDead;
    EXPECT_EQ(TrackerRefs(tracker), 1);  // only this test holds it now
}

TEST(SoftLink, ReassignedLinkFollowsItsNewTarget)
{
    int deaths = 0;
    Ptr<LinkTarget> first(new LinkTarget(&deaths));
    Ptr<LinkTarget> second(new LinkTarget(&deaths));
    Kiln::SoftLinkPtr<LinkTarget> link(first);
    Kiln::SoftLinkPtr<LinkTarget> stays(first);
    link.AssignPtr(second.Get());
    EXPECT_EQ(link.Get(), second.Get());
    EXPECT_EQ(first->tracker->GetRefCount(), 2);
    EXPECT_EQ(second->tracker->GetRefCount(), 2);

    first.Free();
    EXPECT_EQ(link.Get(), second.Get());
    EXPECT_EQ(stays.Get(), nullptr);

    link.AssignPtr(second.Get());  // the same target again
    EXPECT_EQ(second->tracker->GetRefCount(), 2);
    auto& self = link;
    link = self;  // self-assignment keeps the link and its count
    EXPECT_EQ(link.Get(), second.Get());
    EXPECT_EQ(second->tracker->GetRefCount(), 2);

    second.Free();
    EXPECT_EQ(link.Get(), nullptr);
    EXPECT_EQ(deaths, 2);
}

TEST(SoftLink, LinkDestroyedBeforeItsTarget)
{
    int deaths = 0;
    Ptr<LinkTarget> owner(new LinkTarget(&deaths));
    {
        Kiln::SoftLinkPtr<LinkTarget> link(owner);
        EXPECT_EQ(owner->tracker->GetRefCount(), 2);
    }
    EXPECT_EQ(owner->tracker->GetRefCount(), 1);
    Kiln::SoftLinkPtr<LinkTarget> later(owner);  // the existing tracker is reused
    EXPECT_EQ(owner->tracker->GetRefCount(), 2);
    owner.Free();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(later.Get(), nullptr);
}

TEST(SoftLink, NullAssignmentEmptiesTheLink)
{
    Ptr<LinkTarget> owner(new LinkTarget);
    Kiln::SoftLinkPtr<LinkTarget> link(owner);
    link.AssignPtr(static_cast<LinkTarget*>(nullptr));
    EXPECT_EQ(link.Get(), nullptr);
    EXPECT_EQ(owner->tracker->GetRefCount(), 1);
    link.AssignPtr(owner.Get());
    link.AssignPtr(nullptr);
    EXPECT_EQ(owner->tracker->GetRefCount(), 1);

    Kiln::SoftLinkPtr<LinkTarget> fromNullHandle{Ptr<LinkTarget>()};
    EXPECT_EQ(fromNullHandle.Get(), nullptr);
    Kiln::SoftLinkPtr<LinkTarget> empty;
    EXPECT_EQ(empty.Get(), nullptr);
}

// Links are read while walking a list; a visit that destroys targets further on makes
// those entries read null, and compacting drops them.
TEST(SoftLink, TargetsDestroyedWhileLinksAreWalked)
{
    int deaths = 0;
    std::vector<Ptr<LinkTarget>> owners;
    std::vector<Kiln::SoftLinkPtr<LinkTarget>> links;
    for (int i = 0; i < 5; ++i) {
        owners.emplace_back(new LinkTarget(&deaths));
        links.emplace_back(owners.back());
    }
    std::vector<LinkTarget*> visited;
    for (const Kiln::SoftLinkPtr<LinkTarget>& link : links) {
        LinkTarget* target = link.Get();
        if (!target)
            continue;
        visited.push_back(target);
        if (target == owners[0].Get()) {
            owners[0].Free();  // the one being visited
            owners[2].Free();
            owners[3].Free();
        }
    }
    EXPECT_EQ(deaths, 3);
    ASSERT_EQ(visited.size(), 3u);
    EXPECT_EQ(visited[1], owners[1].Get());
    EXPECT_EQ(visited[2], owners[4].Get());

    std::erase_if(links, [](const Kiln::SoftLinkPtr<LinkTarget>& link) { return !link.Get(); });
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].Get(), owners[1].Get());
    EXPECT_EQ(links[1].Get(), owners[4].Get());
}

TEST(SoftLink, ReadsTheFullObjectThroughAnyLinkType)
{
    Ptr<OffsetTarget> owner(new OffsetTarget);
    Kiln::SoftLinkPtr<OffsetTarget> link(owner);
    ASSERT_EQ(link.Get(), owner.Get());
    EXPECT_EQ(link->value, 42);

    Ptr<DerivedTarget> derived(new DerivedTarget);
    Kiln::SoftLinkPtr<LinkTarget> baseLink(derived);
    Kiln::SoftLinkPtr<DerivedTarget> derivedLink;
    derivedLink.AssignPtr(derived.Get());
    Kiln::SoftLinkPtr<LinkTarget> converted(derivedLink);
    EXPECT_EQ(baseLink.Get(), derived.Get());
    EXPECT_EQ(derivedLink->extra, 7);
    EXPECT_EQ(converted.Get(), derived.Get());
    EXPECT_EQ(derived->tracker->GetRefCount(), 4);
}

// Linking to an object nobody owns yet (a local, or `this` in a constructor) must not
// take and drop a reference: that would delete it.
TEST(SoftLink, LinkToAnUnownedObject)
{
    int deaths = 0;
    Kiln::SoftLinkPtr<LinkTarget> link;
    {
        LinkTarget local(&deaths);
        Kiln::SoftLinkPtr<LinkTarget> direct(&local);
        link = direct;
        EXPECT_EQ(link.Get(), &local);
        EXPECT_EQ(local.GetRefCount(), 0);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(link.Get(), nullptr);
}

// A copy of a linked object is a different object: links to the original neither see
// the copy nor die with it.
TEST(SoftLink, CopiedTargetHasNoLinks)
{
    Ptr<LinkTarget> original(new LinkTarget);
    Kiln::SoftLinkPtr<LinkTarget> link(original);
    {
        LinkTarget copy(*original);
        EXPECT_FALSE(copy.tracker);
        copy = *original;
        EXPECT_FALSE(copy.tracker);
    }
    EXPECT_EQ(link.Get(), original.Get());
    EXPECT_EQ(original->tracker->GetRefCount(), 2);
}

}  // namespace
