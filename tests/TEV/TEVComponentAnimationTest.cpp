// Keyframe animation of components: committed batches tween from what is shown, keyframe
// segments chain per track, values set directly jump and end their track, and a silent
// replay of saved events lands on end states at once.
#include "TEVTestGame.h"

#include "TEV/TEVCard.h"
#include "TEV/TEVComponent.h"
#include "TEV/TEVEventSession.h"

#include "Kiln/KilnAnim.h"
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnSoftLink.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using TEV::Component;
using TEV::test::Box;
using TEV::test::RunFrame;
using RC = Kiln::RefCountedPtr<Component>;

float shownX(const Component& c)
{
    return c.animatedValues[Component::PARAM_X];
}

// A component that makes a change of the test's once, in its update of the next walk.
struct Writer : Component {
    std::function<void()> write;
    bool Update(float) override
    {
        if (write) {
            const std::function<void()> once = std::move(write);
            write = nullptr;
            once();
        }
        return true;
    }
};

TEST(ComponentAnimation, ACommitTweensThePositionAndAValueSetDirectlyEndsTheTrack)
{
    Ptr<Component> c = Box(0, 0, 10, 10);
    RunFrame(c.Get(), 0);
    c->BeginAnimation();
    c->SetPosition(100, 0);
    c->CommitAnimation(0.5f, Kiln::ANIM_EASE_NONE);
    ASSERT_NE(c->GetTimeline()->GetAnimation(Component::ANIM_POSITION_HASH), nullptr);
    RunFrame(c.Get(), 250);
    EXPECT_NEAR(shownX(*c), 50, 1e-3f);
    EXPECT_TRUE(c->IsTimelinePlaying());
    EXPECT_NEAR(c->GetAnimWorldPos2(CIwFVec2(0, 0)).x, 50, 1e-3f) << "shown where the animation is";
    EXPECT_NEAR(c->GetWorldPos2(CIwFVec2(0, 0)).x, 100, 1e-3f) << "the model is already there";

    c->SetPosition(200, 0);
    RunFrame(c.Get(), 16);
    EXPECT_EQ(c->GetTimeline()->GetAnimation(Component::ANIM_POSITION_HASH), nullptr);
    EXPECT_FLOAT_EQ(shownX(*c), 200);
}

// The walk leaves out the update of a leaf that has nothing to bring in line; whatever is
// written straight into its model, or into its flags, a frame still shows.
TEST(ComponentAnimation, ALeafLeftOutOfTheWalkStillShowsWhatIsWrittenIntoItsModel)
{
    struct Case {
        const char* name;
        void (*write)(Component& leaf);
        bool (*shown)(const Component& leaf);
    };
    const Case cases[] = {
        {"a colour channel", [](Component& c) { c.SetModelAlpha(7); },
         [](const Component& c) { return c.animatedValues.colour.a == 7; }},
        {"a value", [](Component& c) { c.SetModelValue(Component::PARAM_ANGLE, 0.5f); },
         [](const Component& c) { return c.animatedValues[Component::PARAM_ANGLE] == 0.5f; }},
        {"the last value", [](Component& c) { c.SetModelValue(Component::PARAM_SHEAR_Y, 0.25f); },
         [](const Component& c) { return c.animatedValues[Component::PARAM_SHEAR_Y] == 0.25f; }},
        {"the visibility", [](Component& c) { c.SetFlag(Component::FLAG_VISIBLE, false); },
         [](const Component& c) { return !c.IsAnimatedVisible(); }},
        {"a position", [](Component& c) { c.SetPosition(40, 50); },
         [](const Component& c) { return shownX(c) == 40 && c.animatedValues[Component::PARAM_Y] == 50; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<Component> root = Box(0, 0, 100, 100);
        Ptr<Component> leaf = Box(10, 10, 20, 20);
        root->Add(RC(leaf));
        for (int i = 0; i < 3; ++i)
            RunFrame(root.Get(), 16);
        c.write(*leaf);
        EXPECT_FALSE(c.shown(*leaf));
        RunFrame(root.Get(), 16);
        EXPECT_TRUE(c.shown(*leaf));
    }
}

// The walk leaves out a subtree in which nothing can change: a change anywhere below a quiet
// component brings the walk back down to it, whether made between frames or by an update
// that runs in the walk before or after the quiet subtree's turn.
TEST(ComponentAnimation, AQuietSubtreeLeftOutOfTheWalkStillShowsEveryChangeWithinIt)
{
    struct Tree {
        Ptr<Component> root = Box(0, 0, 400, 400);
        Ptr<Writer> before = new Writer;
        Ptr<Component> mid = Box(10, 10, 200, 200);
        Ptr<Component> inner = Box(5, 5, 100, 100);
        Ptr<Component> leaf = Box(1, 1, 10, 10);
        Ptr<TEV::Card> card = new TEV::Card;
        Ptr<Component> other = Box(250, 10, 100, 100);
        Ptr<Writer> after = new Writer;
        Tree()
        {
            root->Add(RC(before.Get()));
            root->Add(RC(mid));
            mid->Add(RC(inner));
            inner->Add(RC(leaf));
            inner->Add(RC(card.Get()));
            root->Add(RC(other));
            root->Add(RC(after.Get()));
        }
    };
    enum When { BETWEEN_FRAMES, BEFORE_IN_WALK, AFTER_IN_WALK };
    struct Case {
        const char* name;
        void (*write)(Tree& t);
        bool (*shown)(Tree& t);
    };
    static Ptr<Component> added;
    const Case cases[] = {
        {"an alpha", [](Tree& t) { t.leaf->SetModelAlpha(7); },
         [](Tree& t) { return t.leaf->animatedValues.colour.a == 7; }},
        {"a colour",
         [](Tree& t) {
             t.leaf->SetModelColour(CIwColour{1, 2, 3, 4});
         },
         [](Tree& t) { return t.leaf->animatedValues.colour.g == 2; }},
        {"a value", [](Tree& t) { t.leaf->SetModelValue(Component::PARAM_SCALE_Y, 2.0f); },
         [](Tree& t) { return t.leaf->animatedValues[Component::PARAM_SCALE_Y] == 2.0f; }},
        {"a position", [](Tree& t) { t.leaf->SetPosition(30, 40); }, [](Tree& t) { return shownX(*t.leaf) == 30; }},
        {"the visibility", [](Tree& t) { t.leaf->SetVisible(false); },
         [](Tree& t) { return !t.leaf->IsAnimatedVisible(); }},
        {"a commit delay", [](Tree& t) { t.leaf->SetCommitDelay(2.0f); },
         [](Tree& t) { return t.leaf->GetCommitDelay() == 0.0f; }},
        {"a removal mark", [](Tree& t) { t.leaf->SafeRemoveFromParent(); },
         [](Tree& t) { return t.leaf->GetParent() == nullptr; }},
        {"a move to another quiet parent", [](Tree& t) { t.other->Add(RC(t.leaf)); },
         [](Tree& t) { return t.leaf->animationParent.Get() == t.other.Get(); }},
        {"a child added", [](Tree& t) { t.leaf->Add(RC(added = Box(3, 4, 5, 6))); },
         [](Tree& t) { return added && added->animationParent.Get() == t.leaf.Get() && shownX(*added) == 3; }},
        {"a card's side", [](Tree& t) { t.card->SetFacing(TEV::Card::FaceUp); },
         [](Tree& t) { return t.card->GetAnimFacing() == TEV::Card::FaceUp; }},
        {"a timeline", [](Tree& t) { t.leaf->AddAnimationDelay(nullptr, 0.05f); },
         [](Tree& t) { return t.leaf->GetTimeline() && t.leaf->GetTimeline()->getAnimationCount() == 0; }},
    };
    for (When when : {BETWEEN_FRAMES, BEFORE_IN_WALK, AFTER_IN_WALK})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(when);
            added = nullptr;
            Tree t;
            for (int i = 0; i < 3; ++i)
                RunFrame(t.root.Get(), 16);
            if (when == BETWEEN_FRAMES)
                c.write(t);
            else
                (when == BEFORE_IN_WALK ? t.before : t.after)->write = [&t, &c] { c.write(t); };
            // A write after the leaf's turn shows one frame later; a timeline ends in a few.
            for (int i = 0; i < 6; ++i)
                RunFrame(t.root.Get(), 16);
            EXPECT_TRUE(c.shown(t));
        }
    added = nullptr;
}

// A component whose animations have all ended keeps its empty timeline and is left out of
// the walk; an animation started on it again, by any path and at any point of a frame, runs
// from the next walk as on a component that never went quiet.
TEST(ComponentAnimation, AnEmptiedTimelineRunsWhateverIsStartedOnItAgain)
{
    struct Case {
        const char* name;
        void (*start)(Component& leaf);
        bool (*running)(const Component& leaf);
        bool (*ended)(const Component& leaf);
    };
    const Case cases[] = {
        {"a commit",
         [](Component& c) {
             c.BeginAnimation();
             c.SetPosition(100, 0);
             c.CommitAnimation(0.1f, Kiln::ANIM_EASE_NONE);
         },
         [](const Component& c) { return shownX(c) > 0 && shownX(c) < 100; },
         [](const Component& c) { return shownX(c) == 100; }},
        {"a keyframe of the angle",
         [](Component& c) {
             c.BeginAnimation();
             c.SetAngle(1.0f);
             c.AddAnimationKeyframe(0.1f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
         },
         [](const Component& c) {
             const float a = c.animatedValues[Component::PARAM_ANGLE];
             return a > 0 && a < 1.0f;
         },
         [](const Component& c) { return c.animatedValues[Component::PARAM_ANGLE] == 1.0f; }},
        {"an instance added to the timeline itself",
         [](Component& c) {
             Kiln::AnimInstance* instance =
                 Kiln::AnimUtil::createAnimInstance(Kiln::AnimUtil::createFloatAnim(0.0f, 2.0f, 0.1f), &c,
                                                    Component::ANIM_SCALEX_HASH, 1, false, 0.0f, true);
             instance->play();
             c.GetTimeline()->addAnimation(instance);
         },
         [](const Component& c) {
             const float s = c.animatedValues[Component::PARAM_SCALE_X];
             return s > 0 && s < 2.0f;
         },
         [](const Component& c) { return c.animatedValues[Component::PARAM_SCALE_X] == 2.0f; }},
    };
    enum When { BETWEEN_FRAMES, BEFORE_IN_WALK, AFTER_IN_WALK };
    for (When when : {BETWEEN_FRAMES, BEFORE_IN_WALK, AFTER_IN_WALK})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(when);
            Ptr<Component> root = Box(0, 0, 400, 400);
            Ptr<Writer> before = new Writer;
            Ptr<Component> mid = Box(10, 10, 200, 200);
            Ptr<Component> leaf = Box(0, 0, 10, 10);
            Ptr<Writer> after = new Writer;
            root->Add(RC(before.Get()));
            root->Add(RC(mid));
            mid->Add(RC(leaf));
            root->Add(RC(after.Get()));
            // A short animation that ends leaves the leaf with an empty timeline.
            leaf->AddAnimationDelay(nullptr, 0.02f);
            for (int i = 0; i < 6; ++i)
                RunFrame(root.Get(), 16);
            ASSERT_TRUE(leaf->GetTimeline());
            ASSERT_EQ(leaf->GetTimeline()->getAnimationCount(), 0);

            if (when == BETWEEN_FRAMES)
                c.start(*leaf);
            else
                (when == BEFORE_IN_WALK ? before : after)->write = [&leaf, &c] { c.start(*leaf); };
            RunFrame(root.Get(), 16);
            // A start after the leaf's turn runs from the next frame.
            if (when == AFTER_IN_WALK)
                RunFrame(root.Get(), 16);
            RunFrame(root.Get(), 40);
            EXPECT_TRUE(c.running(*leaf));
            for (int i = 0; i < 6; ++i)
                RunFrame(root.Get(), 16);
            EXPECT_TRUE(c.ended(*leaf));
            EXPECT_EQ(leaf->GetTimeline()->getAnimationCount(), 0);
        }
}

TEST(ComponentAnimation, ACommitOfNoDurationAppliesEverythingInTheCall)
{
    Ptr<Component> c = Box(0, 0, 10, 10);
    RunFrame(c.Get(), 0);
    c->BeginAnimation();
    c->SetPosition(30, 40);
    c->SetSize(50, 60);
    c->SetModelColour(CIwColour{10, 20, 30, 40});
    c->CommitAnimation(0, Kiln::ANIM_EASE_NONE);
    EXPECT_FLOAT_EQ(shownX(*c), 30);
    EXPECT_FLOAT_EQ(c->animatedValues[Component::PARAM_WIDTH], 50);
    EXPECT_EQ(c->animatedValues.colour.b, 30);
}

TEST(ComponentAnimation, AnAngleTurnsTheShortWayRound)
{
    Ptr<Component> c = Box(0, 0, 10, 10);
    c->SetAngle(6.0f);
    RunFrame(c.Get(), 0);
    c->BeginAnimation();
    c->SetAngle(0.1f);
    c->CommitAnimation(1.0f, Kiln::ANIM_EASE_NONE);
    EXPECT_NEAR(c->animatedValues[Component::PARAM_ANGLE], 6.0f - 6.2831853f, 1e-4f);
    RunFrame(c.Get(), 500);
    EXPECT_NEAR(c->animatedValues[Component::PARAM_ANGLE], (6.0f - 6.2831853f + 0.1f) / 2, 1e-3f);
}

TEST(ComponentAnimation, KeyframesChainIntoOneTrackPerValue)
{
    Ptr<Component> c = Box(0, 0, 10, 10);
    RunFrame(c.Get(), 0);
    c->BeginAnimation();
    const float durations[] = {0.2f, 0.3f, 0.5f};
    float x = 0;
    for (float d : durations) {
        x += 100;
        c->SetPosition(x, 0);
        c->AddAnimationKeyframe(d, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    }
    Kiln::AnimInstance* track = c->GetTimeline()->GetAnimation(Component::ANIM_POSITION_HASH);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(c->GetTimeline()->getAnimationCount(), 1) << "only the position changed";
    Kiln::Anim* anim = track->getAnimation();
    EXPECT_FLOAT_EQ(anim->getDuration(), 1.0f);
    ASSERT_EQ(anim->getFrameCount(), 4);
    const float times[] = {0, 0.2f, 0.5f, 1.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(anim->getFrame(i)->getTime(), times[i], 1e-5f) << i;
    EXPECT_EQ(c->GetLongestAnim(), track);

    // A delay holds every track, changed or not.
    c->AddAnimationDelay(0.3f);
    EXPECT_EQ(c->GetTimeline()->getAnimationCount(), 12);
    EXPECT_FLOAT_EQ(anim->getDuration(), 1.3f);
    EXPECT_FLOAT_EQ(c->GetTimeline()->GetAnimation(Component::ANIM_WIDTH_HASH)->getAnimation()->getDuration(), 0.3f);
}

TEST(ComponentAnimation, AHiddenComponentStaysDrawnUntilItsCommitEnds)
{
    Ptr<Component> c = Box(0, 0, 10, 10);
    RunFrame(c.Get(), 0);
    c->BeginAnimation();
    c->SetVisible(false);
    c->CommitAnimation(1.0f, Kiln::ANIM_EASE_NONE);
    RunFrame(c.Get(), 500);
    EXPECT_TRUE(c->IsVisible());
    RunFrame(c.Get(), 600);
    RunFrame(c.Get(), 16);
    EXPECT_FALSE(c->IsVisible());
}

TEST(ComponentAnimation, MovingToAnotherParentMidBatchAnimatesFromWhereItWasSeen)
{
    Ptr<Component> root = Box(0, 0, 1000, 1000);
    Ptr<Component> deck = Box(100, 100, 50, 50);
    Ptr<Component> slot = Box(500, 100, 50, 50);
    Ptr<Component> card = Box(10, 0, 20, 30);
    root->Add(RC(deck));
    root->Add(RC(slot));
    deck->Add(RC(card));
    RunFrame(root.Get(), 0);
    card->BeginAnimation();
    slot->Add(RC(card));
    card->SetPosition(0, 0);
    card->CommitAnimation(1.0f, Kiln::ANIM_EASE_NONE);
    // Seen at 110 in the world, which is -390 in the slot.
    EXPECT_NEAR(shownX(*card), -390, 1e-3f);
    RunFrame(root.Get(), 500);
    EXPECT_NEAR(card->GetAnimWorldPos2(CIwFVec2(0, 0)).x, 305, 1e-2f);
}

// The walk leaves a remembered parent as it is while it has not changed: the link is not
// assigned again (which would move its tracker's count up and down in every frame). A link
// assigned again would take the parent's current tracker, so the parent is given a new one
// and the link must still hold the first; a move to another parent is still followed.
// The walk leaves out only the steps a class keeps of the base: an own Update runs every
// frame, inherited or not, an own WarpAnimation too, also where the component is not the
// class's first base, and a class of neither still shows what is written into its model.
TEST(ComponentAnimation, TheWalkRunsEveryStepAClassHasOfItsOwn)
{
    static int updates = 0;
    static int warps = 0;
    struct OwnUpdate : Component {
        bool Update(float) override
        {
            ++updates;
            return true;
        }
    };
    struct InheritedUpdate : OwnUpdate {};
    struct OwnWarp : Component {
        void WarpAnimation() override
        {
            ++warps;
            Component::WarpAnimation();
        }
    };
    struct NoSteps : Component {};
    // Component behind another polymorphic base: its steps are reached through an adjusted
    // this and the overrides through thunks.
    struct OtherBase {
        virtual ~OtherBase() = default;
        virtual int other() { return 1; }
    };
    struct UpdateBesideAnotherBase : OtherBase, OwnUpdate {};
    struct WarpBesideAnotherBase : OtherBase, Component {
        void WarpAnimation() override
        {
            ++warps;
            Component::WarpAnimation();
        }
    };
    struct NoStepsBesideAnotherBase : OtherBase, Component {};
    struct Case {
        const char* name;
        Ptr<Component> leaf;
        int updates;
        int warps;
    };
    Case cases[] = {
        {"an own update", new OwnUpdate, 3, 0},
        {"an inherited update", new InheritedUpdate, 3, 0},
        {"an own warp", new OwnWarp, 0, 3},
        {"neither", new NoSteps, 0, 0},
        {"an update beside another base", new UpdateBesideAnotherBase, 3, 0},
        {"a warp beside another base", new WarpBesideAnotherBase, 0, 3},
        {"neither beside another base", new NoStepsBesideAnotherBase, 0, 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        updates = warps = 0;
        Ptr<Component> root = Box(0, 0, 100, 100);
        c.leaf->SetSize(10, 10);
        root->Add(RC(c.leaf));
        for (int i = 0; i < 3; ++i)
            RunFrame(root.Get(), 16);
        EXPECT_EQ(updates, c.updates);
        EXPECT_EQ(warps, c.warps);
        c.leaf->SetModelAlpha(9);
        RunFrame(root.Get(), 16);
        EXPECT_EQ(c.leaf->animatedValues.colour.a, 9);
    }
}

// Marked children leave at their parent's next walk however the marks came and went before:
// a mark taken back (by the flag or by a move to another parent) leaves the others' marks
// counted.
TEST(ComponentAnimation, AMarkedChildLeavesAtTheNextWalkWhateverMarksCameAndWentBefore)
{
    struct Case {
        const char* name;
        void (*unmark)(Component& other, Component& elsewhere);
        // Where the other one ends: 0 on the root, 1 elsewhere, 2 nowhere.
        int endsOn;
    };
    const Case cases[] = {
        {"the flag cleared",
         [](Component& other, Component&) { other.SetFlag(Component::FLAG_PENDING_REMOVAL, false); }, 0},
        {"moved to another parent", [](Component& other, Component& elsewhere) { elsewhere.Add(RC(&other)); }, 1},
        {"removed at once", [](Component& other, Component&) { other.RemoveFromParent(); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<Component> root = Box(0, 0, 100, 100);
        Ptr<Component> elsewhere = Box(0, 0, 100, 100);
        Ptr<Component> other = Box(0, 0, 10, 10);
        Ptr<Component> marked = Box(0, 0, 10, 10);
        root->Add(RC(other));
        root->Add(RC(marked));
        RunFrame(root.Get(), 16);
        other->SafeRemoveFromParent();
        c.unmark(*other, *elsewhere);
        RunFrame(root.Get(), 16);
        RunFrame(elsewhere.Get(), 16);
        const Component* const ends[] = {root.Get(), elsewhere.Get(), nullptr};
        EXPECT_EQ(other->GetParent(), ends[c.endsOn]);
        EXPECT_EQ(marked->GetParent(), root.Get()) << "nothing marked it";
        marked->SafeRemoveFromParent();
        RunFrame(root.Get(), 16);
        EXPECT_EQ(marked->GetParent(), nullptr);
    }
}

TEST(ComponentAnimation, AnUnchangedAnimationParentIsNotAssignedAgain)
{
    Ptr<Component> root = Box(0, 0, 1000, 1000);
    Ptr<Component> deck = Box(100, 100, 50, 50);
    Ptr<Component> slot = Box(500, 100, 50, 50);
    Ptr<Component> card = Box(10, 0, 20, 30);
    root->Add(RC(deck));
    root->Add(RC(slot));
    deck->Add(RC(card));
    RunFrame(root.Get(), 0);
    ASSERT_EQ(card->animationParent.Get(), deck.Get());
    Ptr<Kiln::SoftLinkTracker> const first = deck->tracker;
    ASSERT_TRUE(first);
    deck->tracker = new Kiln::SoftLinkTracker(deck.Get());
    // This test's handle and the card's link.
    int32_t const linked = first->GetRefCount();
    ASSERT_EQ(linked, 2);
    RunFrame(root.Get(), 16);
    RunFrame(root.Get(), 16);
    EXPECT_EQ(first->GetRefCount(), linked);
    EXPECT_EQ(deck->tracker->GetRefCount(), 1);
    EXPECT_EQ(card->animationParent.Get(), deck.Get());

    slot->Add(RC(card));
    RunFrame(root.Get(), 16);
    EXPECT_EQ(card->animationParent.Get(), slot.Get());
    EXPECT_EQ(first->GetRefCount(), linked - 1);
    // The deck clears the tracker it has as it goes; the first one it is given back.
    deck->tracker = first;
}

TEST(ComponentAnimation, CallbacksFireFromTheTimelineAndAutoRemovalUsesTheDeferredForm)
{
    Ptr<Component> parent = Box(0, 0, 100, 100);
    Ptr<Component> c = Box(0, 0, 10, 10);
    parent->Add(RC(c));
    RunFrame(parent.Get(), 0);
    int stopped = 0;
    c->BeginAnimation();
    c->SetPosition(50, 0);
    c->CommitAnimation(0.1f, Kiln::ANIM_EASE_NONE);
    c->SetAnimationStoppedCallback(Component::Action([&stopped] { ++stopped; }), nullptr);
    c->SetAnimationAutoRemoveCallback();
    for (int i = 0; i < 12; ++i)
        RunFrame(parent.Get(), 16);
    EXPECT_EQ(c->GetParent(), nullptr);
    EXPECT_EQ(stopped, 0) << "the auto-removal took the stopped slot";

    // Without any animation the removal is marked at once and done by the parent's walk.
    Ptr<Component> still = Box(0, 0, 10, 10);
    parent->Add(RC(still));
    still->SetAnimationAutoRemoveCallback();
    EXPECT_EQ(still->GetParent(), parent.Get());
    RunFrame(parent.Get(), 16);
    EXPECT_EQ(still->GetParent(), nullptr);
}

TEST(ComponentAnimation, ASilentReplayAppliesEndStatesWithoutAnimating)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    TEV::EventSession* session = game->StartEventSession();
    Ptr<Component> c = Box(0, 0, 10, 10);
    RunFrame(c.Get(), 0);
    session->SetIsLoading(true);
    c->BeginAnimation();
    c->SetPosition(100, 0);
    EXPECT_EQ(c->AddAnimationKeyframe(1.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE), nullptr);
    c->CommitAnimation(1.0f, Kiln::ANIM_EASE_NONE);
    EXPECT_FLOAT_EQ(shownX(*c), 100);
    EXPECT_EQ(c->GetTimeline()->getAnimationCount(), 0);
    session->SetIsLoading(false);
}

TEST(ComponentAnimation, TracksAreSampledAtAnyTimeAndModelValuesStandInForMissingOnes)
{
    Ptr<Component> parent = Box(100, 0, 100, 100);
    Ptr<Component> c = Box(0, 0, 10, 10);
    parent->Add(RC(c));
    c->SetScaleXY(3, 1);
    RunFrame(parent.Get(), 0);
    c->BeginAnimation();
    c->SetSize(30, 10);
    c->SetModelColour(CIwColour{0, 0, 0, 255});
    c->CommitAnimation(1.0f, Kiln::ANIM_EASE_NONE);
    RunFrame(parent.Get(), 500);
    EXPECT_NEAR(c->GetAnimatedWidthInTime(0.25f, false), 15, 1e-3f);
    EXPECT_NEAR(c->GetAnimatedWidthInTime(0.25f, true), 25, 1e-3f);
    EXPECT_EQ(c->GetAnimatedColorInTime(0.5f, false).r, 127);
    EXPECT_FLOAT_EQ(c->GetAnimatedScaleXInTime(0.1f, true), 3);
    EXPECT_TRUE(c->GetAnimatedVisibleInTime(0.1f, true));
    const CIwFVec2 anchor = c->GetAnimatedPosInTime(0, true);
    EXPECT_FLOAT_EQ(anchor.x, 100) << "the anchor's world position";
}

TEST(ComponentAnimation, ApplyingAnimationValuesFreezesWhatIsShown)
{
    Ptr<Component> c = Box(0, 0, 10, 10);
    RunFrame(c.Get(), 0);
    c->BeginAnimation();
    c->SetPosition(100, 0);
    c->CommitAnimation(1.0f, Kiln::ANIM_EASE_NONE);
    RunFrame(c.Get(), 250);
    c->ApplyAnimationValues();
    c->RemoveAnimation(nullptr);
    RunFrame(c.Get(), 250);
    EXPECT_NEAR(c->GetX(), 25, 1e-3f);
    EXPECT_NEAR(shownX(*c), 25, 1e-3f);
}

// Every animatable value, committed from one value to another over a second with the
// quadratic ease-out: three quarters of the way at half time, the target at the end, and
// the track gone once it has run.
TEST(ComponentAnimation, EachPropertyTweensThroughItsEasedMidpointToItsEndState)
{
    struct Case {
        const char* what;
        Component::Param param;
        float from, to;
    };
    const Case cases[] = {
        {"x", Component::PARAM_X, 0, 100},
        {"y", Component::PARAM_Y, 20, -60},
        {"width", Component::PARAM_WIDTH, 10, 50},
        {"height", Component::PARAM_HEIGHT, 10, 2},
        {"angle", Component::PARAM_ANGLE, 0, 1.2f},
        {"angle x", Component::PARAM_ANGLE_X, 0.4f, 0},
        {"angle y", Component::PARAM_ANGLE_Y, 0, 2},
        {"scale x", Component::PARAM_SCALE_X, 1, 3},
        {"scale y", Component::PARAM_SCALE_Y, 1, 0.5f},
        {"shear x", Component::PARAM_SHEAR_X, 0, 0.4f},
        {"shear y", Component::PARAM_SHEAR_Y, 0.2f, -0.2f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Ptr<Component> c = Box(0, 0, 10, 10);
        c->SetModelValue(k.param, k.from);
        RunFrame(c.Get(), 0);
        c->BeginAnimation();
        c->SetModelValue(k.param, k.to);
        c->CommitAnimation(1.0f, Kiln::ANIM_EASE_QUAD_OUT);
        EXPECT_EQ(c->GetTimeline()->getAnimationCount(), 1);
        RunFrame(c.Get(), 0);
        EXPECT_NEAR(c->animatedValues[k.param], k.from, 1e-4f);
        RunFrame(c.Get(), 500);
        EXPECT_NEAR(c->animatedValues[k.param], k.from + 0.75f * (k.to - k.from), 1e-3f);
        RunFrame(c.Get(), 600);
        EXPECT_FLOAT_EQ(c->animatedValues[k.param], k.to);
        RunFrame(c.Get(), 16);
        EXPECT_EQ(c->GetTimeline()->getAnimationCount(), 0);
        EXPECT_FLOAT_EQ(c->animatedValues[k.param], k.to) << "the end state stays";
    }

    // Colour and alpha run on one track of their own.
    Ptr<Component> c = Box(0, 0, 10, 10);
    RunFrame(c.Get(), 0);
    c->BeginAnimation();
    c->SetModelColour(CIwColour{255, 0, 55, 0});
    c->CommitAnimation(1.0f, Kiln::ANIM_EASE_QUAD_OUT);
    RunFrame(c.Get(), 0);
    RunFrame(c.Get(), 500);
    const CIwColour mid = c->animatedValues.colour;
    EXPECT_EQ(mid.r, 255);
    EXPECT_EQ(mid.g, 63) << "255 - 0.75 * 255, truncated";
    EXPECT_EQ(mid.b, 105);
    EXPECT_EQ(mid.a, 63);
    RunFrame(c.Get(), 600);
    const CIwColour end = c->animatedValues.colour;
    EXPECT_EQ(end.g, 0);
    EXPECT_EQ(end.b, 55);
    EXPECT_EQ(end.a, 0);
}

}  // namespace
