// The component tree: adding and removing children, the hooks each operation calls, the
// order of children, layers and their inheritance, lookups, and the update walk with its
// deferred removal.
#include "TEVTestGame.h"

#include "TEV/TEVComponent.h"
#include "TEV/TEVComponentLayout.h"

#include "Kiln/KilnPlayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using TEV::Component;
using RC = Kiln::RefCountedPtr<Component>;

// Logs the hooks it hears, into a log shared by a whole tree.
class Probe : public Component {
public:
    // The log is borrowed and the destructor writes to it too, so it must outlive every probe. The
    // fixture's own log does, because the probes are local to the test bodies.
    Probe(std::string label, std::vector<std::string>* log) : label(std::move(label)), log(log) {}
    // Runs before the base destructor lets go of the children, so in the expected logs a dying
    // parent's "gone" comes ahead of its children's "parent changed".
    ~Probe() override { log->push_back(label + " gone"); }
    void OnAddChild(RC child) override { log->push_back(label + " added " + name(child)); }
    void OnRemoveChild(RC child) override { log->push_back(label + " removed " + name(child)); }
    void OnParentChange() override
    {
        Component::OnParentChange();
        log->push_back(label + " parent changed");
    }
    bool Update(float) override
    {
        // Logged before the callback runs, so whatever the callback causes stands after this line
        // in the log.
        log->push_back(label + " update");
        if (onUpdate)
            onUpdate();
        return true;
    }
    void DrawStatic(DrawParams) override
    {
        log->push_back(label + " drawn");
        if (onDraw)
            onDraw();
    }
    // The cast holds only where the child really is a Probe. A plain Component may be the parent
    // of probes in these tests, but must not be put under a Probe or in a tree passed to labels().
    static std::string name(const RC& c) { return static_cast<Probe*>(c.Get())->label; }

    std::string label;
    std::vector<std::string>* log;
    // Empty means nothing extra happens. A callback that drops its own probe should capture raw
    // pointers: a captured Ptr would be one more owner and would hide the lifetime under test.
    std::function<void()> onUpdate;
    std::function<void()> onDraw;
};

// Gives each test one log shared by all its probes, so the order of hooks across different
// components can be compared as a single list.
class ComponentTreeTest : public ::testing::Test {
protected:
    Ptr<Probe> make(const char* label) { return new Probe(label, &log); }
    // Hands over the log and leaves it empty, so each check sees only what happened since the last
    // take(). Tests also call it and drop the result, to discard the lines of their setup.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    static std::vector<std::string> labels(const Component& parent)
    {
        std::vector<std::string> out;
        for (const RC& c : parent.GetChildren())
            out.push_back(Probe::name(c));
        return out;
    }

    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(ComponentTreeTest, AddingAndRemovingCallTheHooksInOrder)
{
    Ptr<Probe> a = make("a"), b = make("b"), c = make("c");
    a->Add(RC(c));
    EXPECT_EQ(take(), (Log{"c parent changed", "a added c"}));
    // Moving: detached first (the old parent's removal hooks), then linked.
    b->Add(RC(c));
    // The first three lines are a complete RemoveFromParent, the same three that are expected from
    // it on its own further down. The last two are the plain link, as in the first Add.
    EXPECT_EQ(take(), (Log{"c parent changed", "a removed c", "c parent changed", "c parent changed", "b added c"}));
    EXPECT_EQ(c->GetParent(), b.Get());
    EXPECT_FALSE(a->HasChild(c.Get()));

    // Already a child: nothing at all.
    b->Add(RC(c));
    EXPECT_EQ(take(), Log{});

    // RemoveFromParent hears the parent change twice.
    c->RemoveFromParent();
    EXPECT_EQ(take(), (Log{"c parent changed", "b removed c", "c parent changed"}));
    EXPECT_EQ(c->GetParent(), nullptr);
    // Only the test's own Ptr is left: neither former parent still holds a reference.
    EXPECT_EQ(c->GetRefCount(), 1);

    // Only from the named parent.
    a->Add(RC(c));
    take();
    // The child sits under a, so naming b must leave it where it is.
    c->RemoveFromParent(Ptr<Component>(b.Get()));
    EXPECT_EQ(c->GetParent(), a.Get());

    // RemoveAllChildren tells the children, not the parent.
    a->Add(RC(b));
    take();
    a->RemoveAllChildren();
    // Children are told in child order, c before b, and there is no "a removed" line for either.
    EXPECT_EQ(take(), (Log{"c parent changed", "b parent changed"}));
    EXPECT_TRUE(a->GetChildren().empty());
    EXPECT_EQ(b->GetParent(), nullptr);

    // Null and cycles change nothing.
    a->Add(RC());
    b->Add(RC(a));
    // By now b is a's parent, so this would close a loop. The parent checks below show that it was
    // refused.
    a->Add(RC(b));
    take();
    a->Add(RC(a));
    b->Add(RC(a));
    EXPECT_EQ(take(), Log{});
    EXPECT_EQ(a->GetParent(), b.Get());
    EXPECT_EQ(b->GetParent(), nullptr);
}

TEST_F(ComponentTreeTest, PlacingChildrenKeepsTheOrderItWasAskedFor)
{
    Ptr<Probe> p = make("p"), a = make("a"), b = make("b"), c = make("c"), d = make("d");
    p->Add(RC(a));
    p->Add(RC(b));
    p->Add(RC(c));
    p->Add(RC(a));  // already a child: keeps its place
    EXPECT_EQ(labels(*p), (Log{"a", "b", "c"}));
    p->AddAsFirst(RC(c));  // already a child: moves to the front
    EXPECT_EQ(labels(*p), (Log{"c", "a", "b"}));
    // The moved child is taken out before its new place is found: c, a, b becomes a, b and then a,
    // c, b.
    p->AddAfter(RC(c), a.Get());
    EXPECT_EQ(labels(*p), (Log{"a", "c", "b"}));
    p->AddBefore(RC(b), a.Get());
    EXPECT_EQ(labels(*p), (Log{"b", "a", "c"}));
    p->AddAfter(RC(d), make("stranger").Get());  // not a child: appended
    EXPECT_EQ(labels(*p), (Log{"b", "a", "c", "d"}));
    // Drops the lines logged so far, among them the "gone" of the stranger, which lived only for
    // the statement above.
    take();
    p->AddBefore(RC(make("e")), a.Get());
    EXPECT_EQ(take(), (Log{"e parent changed"})) << "the placing forms do not call OnAddChild";

    Ptr<Component> q = new Component;
    // Takes a away from p without an explicit removal. The last argument is the angle, as read
    // back below.
    q->Add(RC(a), 5, 6, 0.5f);
    EXPECT_EQ(a->GetX(), 5);
    EXPECT_EQ(a->GetY(), 6);
    EXPECT_EQ(a->GetAngle(), 0.5f);
    a->AddTo(RC(q), 7, 8);  // already there: only the position
    EXPECT_EQ(a->GetX(), 7);
    // Adding to a null parent detaches the component.
    a->AddTo(RC());
    EXPECT_EQ(a->GetParent(), nullptr);
}

TEST_F(ComponentTreeTest, ReorderingMovesOneChildAndAnswersWhetherItCould)
{
    Ptr<Probe> p = make("p"), a = make("a"), b = make("b"), c = make("c");
    for (Probe* x : {a.Get(), b.Get(), c.Get()})
        p->Add(RC(x));
    // The refused moves come first: the first child cannot go up, the last cannot go down, and p
    // is not a child of itself. The order afterwards must be untouched.
    EXPECT_FALSE(p->MoveSubcomponentUp(a.Get()));
    EXPECT_FALSE(p->MoveSubcomponentDown(c.Get()));
    EXPECT_FALSE(p->MoveSubcomponentUp(p.Get()));
    EXPECT_EQ(labels(*p), (Log{"a", "b", "c"}));
    EXPECT_TRUE(p->MoveSubcomponentDown(a.Get()));
    EXPECT_EQ(labels(*p), (Log{"b", "a", "c"}));
    EXPECT_TRUE(p->MoveSubcomponentUp(c.Get()));
    EXPECT_EQ(labels(*p), (Log{"b", "c", "a"}));
    // An index past the end means the last place and a negative one the first, so 100 turns b, c,
    // a into c, a, b, and -3 brings b back to the front.
    EXPECT_TRUE(p->MoveChildToIndex(b.Get(), 100));
    EXPECT_EQ(labels(*p), (Log{"c", "a", "b"}));
    EXPECT_TRUE(p->MoveChildToIndex(b.Get(), -3));
    EXPECT_EQ(labels(*p), (Log{"b", "c", "a"}));
    EXPECT_FALSE(p->MoveChildToIndex(p.Get(), 0));
    EXPECT_EQ(p->GetChildIndex(a.Get()), 2);
    EXPECT_EQ(p->GetChildIndex(p.Get()), -1);
}

TEST(ComponentLayers, StoreClampedValuesAndInheritThemFromTheNearestAncestor)
{
    Ptr<Component> root = new Component, mid = new Component, leaf = new Component;
    root->Add(RC(mid));
    mid->Add(RC(leaf));
    // With no layer set anywhere up the tree, the draw layer falls back to 0 and the animation
    // layer to 1.
    EXPECT_EQ(root->GetDrawLayer(), 0);
    EXPECT_EQ(root->GetAnimLayer(), 1);
    EXPECT_EQ(leaf->GetDrawLayer(), 0);
    EXPECT_EQ(leaf->GetAnimLayer(), 1);
    EXPECT_EQ(leaf->GetLayer(), 0);

    struct Case {
        int set, stored;
    };
    // Layers are clamped to -1..7, except for -999, the value a component holds while it has no
    // layer of its own. The order of the cases matters: the last one leaves mid at 3, which the
    // checks below rely on.
    for (const Case& k : {Case{12, 7}, Case{-5, -1}, Case{-999, -999}, Case{3, 3}}) {
        mid->SetDrawLayer(k.set);
        EXPECT_EQ(mid->GetOwnDrawLayer(), k.stored) << k.set;
    }
    root->SetDrawLayer(2);
    root->SetAnimLayer(6);
    EXPECT_EQ(leaf->GetDrawLayer(), 3);  // the nearest, not the root
    // mid has only a draw layer of its own, so the search for the animation layer goes on to the
    // root.
    EXPECT_EQ(leaf->GetAnimLayer(), 6);
    EXPECT_EQ(leaf->GetDrawLayer(5), 5);  // an explicit default comes before the ancestors
    EXPECT_EQ(leaf->GetLayer(), 3);
    // Looking up an inherited layer does not store it in the component that asked.
    EXPECT_EQ(leaf->GetOwnDrawLayer(), -999);
}

TEST(ComponentLayers, RaisingAndLoweringShiftTheWholeSubtree)
{
    Ptr<Component> root = new Component, a = new Component, b = new Component, c = new Component;
    root->SetDrawLayer(0);
    root->Add(RC(a));
    a->Add(RC(b));
    a->Add(RC(c));
    c->SetDrawLayer(6);
    // Parents are raised before their children, so a child without a layer of its own starts from
    // its parent's new value: b ends at 0 + 2 + 2 = 4.
    a->UpperDrawLayer(2);
    EXPECT_EQ(a->GetOwnDrawLayer(), 2);  // inherited 0, then raised
    EXPECT_EQ(b->GetOwnDrawLayer(), 4);  // resolved 2 from a, then raised
    EXPECT_EQ(c->GetOwnDrawLayer(), 7);  // 8 clamped
    // Clamping is not undone by going back: c was cut from 8 to 7, so lowering by 5 gives 2 and
    // not 3. For a, 2 - 5 = -3 stops at -1.
    a->LowerDrawLayer(5);
    EXPECT_EQ(a->GetOwnDrawLayer(), -1);
    EXPECT_EQ(b->GetOwnDrawLayer(), -1);
    EXPECT_EQ(c->GetOwnDrawLayer(), 2);
    a->UpperAnimLayer(1);
    EXPECT_EQ(a->GetOwnAnimLayer(), 2);  // the root's default 1, raised
    a->SetLayersToAll(9);
    for (Component* x : {a.Get(), b.Get(), c.Get()}) {
        EXPECT_EQ(x->GetOwnDrawLayer(), 7);
        EXPECT_EQ(x->GetOwnAnimLayer(), 7);
    }
    // The shifts and SetLayersToAll work downwards from a, and its parent keeps its value.
    EXPECT_EQ(root->GetOwnDrawLayer(), 0);
}

TEST(ComponentLookups, FindNamesTypesCountsAndPaths)
{
    Ptr<Component> root = new Component;
    Ptr<Component> a = new Component, a1 = new Component, a2 = new Component, b = new Component;
    root->Add(RC(a));
    root->Add(RC(b));
    a->Add(RC(a1));
    a->Add(RC(a2));
    a->SetName(Kiln::String("tile"));
    a2->SetName(Kiln::String("tile"));
    b->SetName(Kiln::String("card"));
    b->SetComponentId(Kiln::String("kept"));
    // Renaming after an explicit id was set must change the name and leave the id. For a, which is
    // given no id, the id string is its name.
    b->SetName(Kiln::String("other"));
    EXPECT_EQ(a->GetComponentIdString(), Kiln::String("tile"));
    EXPECT_EQ(b->GetComponentIdString(), Kiln::String("kept"));
    EXPECT_EQ(b->GetMsgName(), Kiln::String("other"));

    // Two components carry this name; the single-result form gives the first in tree order, which
    // is a and not its child a2.
    EXPECT_EQ(root->GetChildrenByName(Kiln::String("tile")), a.Get());
    EXPECT_EQ(root->GetChildrenByName(Kiln::String("nothing")), nullptr);
    std::vector<Component*> found;
    root->GetChildrenByName(Kiln::String("tile"), found, true);
    EXPECT_EQ(found, (std::vector<Component*>{a.Get(), a2.Get()}));
    found.clear();
    root->GetChildrenByName(Kiln::String("tile"), found, false);
    EXPECT_EQ(found, (std::vector<Component*>{a.Get()}));
    found.clear();
    root->GetChildrenByNames({Kiln::String("other"), Kiln::String("tile")}, found, true);
    // Results come in tree order, parents before their children, and not in the order of the names
    // asked for: "other" is named first, yet b is found last.
    EXPECT_EQ(found, (std::vector<Component*>{a.Get(), a2.Get(), b.Get()}));
    found.clear();
    root->GetChildrenByType(Component::CLASS_NAME, found, true);
    // The four descendants; the component that is asked does not count itself.
    EXPECT_EQ(found.size(), 4u);

    EXPECT_TRUE(a2->HasParent(root.Get(), true));
    EXPECT_FALSE(a2->HasParent(root.Get(), false));
    EXPECT_EQ(root->GetSubcomponentsCount(false), 4);
    a->SetVisible(false);
    // Only b counts: a1 and a2 are visible themselves, but they hang under the hidden a.
    EXPECT_EQ(root->GetSubcomponentsCount(true), 1) << "an invisible child's subtree is not counted";
    EXPECT_TRUE(a2->IsAnyParentUnvisible());
    root->SetChildrenVisible(true);
    EXPECT_TRUE(a->IsVisible());
    EXPECT_TRUE(a2->ValidateTreeIntegrity());

    testing::internal::CaptureStdout();
    a2->PrintDebugPath();
    root->PrintDebugPath();
    // The path is the child index at each level from the root down: a is child 0 of the root and
    // a2 is child 1 of a. The root has no parent, so its path is empty.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[0 1 ]\n[]\n");

    // The layout rules are made once, on first use.
    TEV::ComponentLayout* layout = a->GetLayout();
    EXPECT_EQ(a->GetLayout(), layout);
    EXPECT_EQ(layout->GetHSizePolicy(), 0);
}

TEST(ComponentOwner, IsTheNearestLivingOwnerUpTheTree)
{
    Ptr<Component> root = new Component, child = new Component;
    root->Add(RC(child));
    EXPECT_EQ(child->GetOwner(), nullptr);
    Ptr<Kiln::Player> near = new Kiln::Player;
    {
        // Scoped to this block so that the player dies at its end. The component's link does not
        // keep it alive, which the last check depends on.
        Ptr<Kiln::Player> far = new Kiln::Player;
        root->SetOwner(far.Get());
        EXPECT_EQ(child->GetOwner(), far.Get());
        child->SetOwner(near.Get());
        EXPECT_EQ(child->GetOwner(), near.Get());
        near = nullptr;  // the link turns null with its player
        EXPECT_EQ(child->GetOwner(), far.Get());
    }
    EXPECT_EQ(child->GetOwner(), nullptr);
}

TEST_F(ComponentTreeTest, TheUpdateWalkReachesChildrenAddedOnTheWayAndDropsMarkedOnesAfterIt)
{
    Ptr<Probe> root = make("root"), a = make("a"), b = make("b"), c = make("c");
    for (Probe* x : {a.Get(), b.Get(), c.Get()})
        root->Add(RC(x));
    Ptr<Probe> late = make("late");
    // b marks a (already updated) and itself, and adds a child at the end.
    b->onUpdate = [&] {
        // Marking leaves the list of children as it is while the walk goes over it, so c keeps its
        // index and is still updated in this frame.
        a->SafeRemoveFromParent();
        b->SafeRemoveFromParent();
        root->Add(RC(late));
    };
    take();
    TEV::test::RunFrame(root.Get());
    // The marked children go after every update, the late child's included, in child order. Here
    // the parent's removal hook comes first and a single parent change follows, unlike in
    // RemoveFromParent.
    EXPECT_EQ(take(), (Log{"root update", "a update", "b update", "late parent changed", "root added late", "c update",
                           "late update", "root removed a", "a parent changed", "root removed b", "b parent changed"}));
    EXPECT_EQ(labels(*root), (Log{"c", "late"}));
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_FALSE(a->IsPendingRemoval());
}

TEST_F(ComponentTreeTest, ARemovalDuringUpdateNeverTouchesFreedMemory)
{
    // The tree is the only owner of these children: removed from inside their own update,
    // synchronously or deferred, they must live until the walk is done with them.
    Ptr<Probe> root = make("root");
    Probe* self = nullptr;
    Probe* deferred = nullptr;
    {
        Ptr<Probe> s = make("self"), d = make("deferred"), sibling = make("sibling");
        self = s.Get();
        deferred = d.Get();
        root->Add(RC(s));
        root->Add(RC(d));
        root->Add(RC(sibling));
        // The raw pointer is captured by value: the Ptrs end with this block, and a captured Ptr
        // would keep the child alive by itself.
        s->onUpdate = [self] { self->RemoveFromParent(); };
        d->onUpdate = [deferred] { deferred->SafeRemoveFromParent(); };
    }
    // The walk goes by index: the sibling that slid into the removed child's slot waits
    // for the next frame.
    TEV::test::RunFrame(root.Get());
    // self left from index 0 and deferred slid into its place, so the walk went on at index 1 with
    // sibling. deferred was not updated and so has not marked itself yet; the second frame does
    // that and removes it.
    EXPECT_EQ(labels(*root), (Log{"deferred", "sibling"}));
    TEV::test::RunFrame(root.Get());
    EXPECT_EQ(labels(*root), (Log{"sibling"}));
    EXPECT_TRUE(root->ValidateSubTreeIntegrity());
}

TEST_F(ComponentTreeTest, ComponentsDroppedFromTheTreeDuringTheirUpdateGoOnlyAsItReturns)
{
    // The tree is the only owner of every component here. Each case drops, from inside a
    // child's update, a component whose update is running: the child's parent, the child
    // among all of its parent's children, or the child through a parent outside the tree
    // that goes at once. None may go before its own update has returned.
    struct Case {
        const char* name;
        std::function<void(Probe& parent, Probe& child)> drop;
        Log expected;
    };
    // The expected logs show who is kept alive. A removed parent still finishes its own walk, so
    // sibling is updated before "parent gone". A sibling whose update is not running has no such
    // hold and goes before the child. In the last case sibling slid into index 0 and is not
    // updated in this frame.
    const std::vector<Case> cases = {
        {"the parent", [](Probe& parent, Probe&) { parent.RemoveFromParent(); },
         Log{"root update", "parent update", "child update", "parent parent changed", "root removed parent",
             "parent parent changed", "sibling update", "parent gone", "child parent changed", "sibling parent changed",
             "child gone", "sibling gone"}},
        {"all of the parent's children", [](Probe& parent, Probe&) { parent.RemoveAllChildren(); },
         Log{"root update", "parent update", "child update", "child parent changed", "sibling parent changed",
             "sibling gone", "child gone"}},
        {"a parent outside the tree",
         [this](Probe&, Probe& child) {
             // The only owner of this probe is the local Ptr, so it dies when the callback returns
             // and lets go of the child, whose update is still running at that point.
             Ptr<Probe> outside = make("outside");
             outside->Add(RC(&child));
         },
         Log{"root update", "parent update", "child update", "child parent changed", "parent removed child",
             "child parent changed", "child parent changed", "outside added child", "outside gone",
             "child parent changed", "child gone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<Probe> root = make("root");
        {
            Ptr<Probe> parent = make("parent"), child = make("child"), sibling = make("sibling");
            root->Add(RC(parent));
            parent->Add(RC(child));
            parent->Add(RC(sibling));
            Probe* const p = parent.Get();
            Probe* const k = child.Get();
            // p and k are copied because they end with this block, before the frame runs. c may be
            // captured by reference, since the list of cases outlives the tree.
            child->onUpdate = [&c, p, k] { c.drop(*p, *k); };
        }
        // Discards the setup lines and also those logged when the previous case's tree was
        // destroyed at the end of its pass.
        take();
        TEV::test::RunFrame(root.Get());
        EXPECT_EQ(take(), c.expected);
        EXPECT_TRUE(root->ValidateSubTreeIntegrity());
    }
}

TEST_F(ComponentTreeTest, AChildDroppedFromTheTreeWhileItDrawsGoesOnlyAsItsDrawReturns)
{
    Ptr<Probe> root = make("root");
    {
        Ptr<Probe> child = make("child"), sibling = make("sibling"), last = make("last");
        root->Add(RC(child));
        root->Add(RC(sibling));
        root->Add(RC(last));
        Probe* const self = child.Get();
        child->onDraw = [self] { self->RemoveFromParent(); };
    }
    take();
    // Called on the root directly, so the root's own DrawStatic does not run and the log has no
    // line for it. "child gone" stands before "last drawn": the child is held for its own draw,
    // not for the whole walk.
    root->DrawChildren(Component::DrawParams{});
    // By index, as the update walk goes: the sibling that slid into its place waits.
    EXPECT_EQ(take(), (Log{"child drawn", "child parent changed", "root removed child", "child parent changed",
                           "child gone", "last drawn"}));
    EXPECT_EQ(labels(*root), (Log{"sibling", "last"}));
}

TEST_F(ComponentTreeTest, AChildMarkedForRemovalAndAddedElsewhereStaysInItsNewParent)
{
    Ptr<Probe> deck = make("deck"), slot = make("slot"), card = make("card");
    deck->Add(RC(card));
    card->SafeRemoveFromParent();
    slot->Add(RC(card));
    // Both parents get a frame, since the mark was made under the deck but the card now sits in
    // the slot; neither walk may act on it.
    TEV::test::RunFrame(deck.Get());
    TEV::test::RunFrame(slot.Get());
    EXPECT_EQ(card->GetParent(), slot.Get());
    EXPECT_EQ(labels(*slot), (Log{"card"}));
    // Taken back by the same parent before its update: it stays too.
    card->SafeRemoveFromParent();
    // Adding a component that is already a child calls no hooks and keeps its place, but it does
    // cancel the pending removal.
    slot->Add(RC(card));
    TEV::test::RunFrame(slot.Get());
    EXPECT_EQ(card->GetParent(), slot.Get());
}

TEST(ComponentVisualStateParams, NewComponentsTakeTheDefaultsOfTheirTime)
{
    Ptr<Component> before = new Component;
    // The default is shared by the whole process, so it is kept here and put back as soon as the
    // second component exists; otherwise later tests would start from 0.5.
    const float fade = TEV::VisualStateParams::GetDefaultFadeKoef();
    EXPECT_FLOAT_EQ(fade, 0.8f);
    EXPECT_EQ(before->GetVisualStateParams().GetHighlightAlpha(), 64);
    EXPECT_FLOAT_EQ(before->GetVisualStateParams().GetFlashingHighAlpha(), 128);
    EXPECT_FLOAT_EQ(before->GetVisualStateParams().GetPulsingHighMultiplier(), 1.1f);
    EXPECT_EQ(before->GetVisualStateParams().GetPulsingEase(), Kiln::ANIM_EASE_CUB_INOUT);
    TEV::VisualStateParams::SetDefaultFade(0.5f);
    Ptr<Component> after = new Component;
    TEV::VisualStateParams::SetDefaultFade(fade);
    // The value is taken when the component is made, so changing the default later does not reach
    // components that already exist.
    EXPECT_FLOAT_EQ(before->GetVisualStateParams().GetFadeKoef(), 0.8f);
    EXPECT_FLOAT_EQ(after->GetVisualStateParams().GetFadeKoef(), 0.5f);
}

TEST(ComponentAccept, ResetUIStateClearsAcceptedEventsAndVisualStatesThroughTheSubtree)
{
    Ptr<Component> root = new Component, child = new Component;
    root->Add(RC(child));
    child->AcceptTap(false);
    child->SetVisualState(Component::VS_DIMMED | Component::VS_HIGHLIGHTED, false);
    EXPECT_TRUE(child->HasVisualState(6));
    // With true as the second argument the given states are cleared and the others stay; with
    // false, as above, they are set.
    child->SetVisualState(Component::VS_DIMMED, true);
    EXPECT_EQ(child->GetVisualState(), Component::VS_HIGHLIGHTED);
    // Called on the root while the checks look at the child, so the reset has to go down the tree.
    root->ResetUIState();
    EXPECT_TRUE(child->acceptedEvents.empty());
    EXPECT_EQ(child->GetVisualState(), 0);
}

}  // namespace
