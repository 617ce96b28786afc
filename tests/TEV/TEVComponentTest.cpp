// The component tree's hit tests and gesture acceptance.
#include "TEVTestGame.h"

#include "TEV/TEVComponent.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnOptions.h"

#include <gtest/gtest.h>

namespace {

using Kiln::DragGestureEvent;
using Kiln::TapGestureEvent;
using TEV::Component;

using TEV::test::Box;

// After one frame, so that what was set is what is shown.
Kiln::GestureAccepter* accepterAt(Component* root, float x, float y, const char* cls = TapGestureEvent::CLASS_NAME)
{
    // The frame comes before the query because hit tests read the shown transform and visibility.
    // A test that calls SetVisible or moves a box and then queries without a frame could get the
    // old answer.
    TEV::test::RunFrame(root, 0);
    Component::EventAccepterQueryResult r;
    root->GetEventAccepter(x, y, cls, r);
    return r.accepter;
}

// The game has to exist before any query, since the camera that converts points comes from it.
// Being declared ahead of root, it is also destroyed after it.
class ComponentTest : public ::testing::Test {
protected:
    // The root accepts no gesture, so a point that lies over it alone gives a null accepter.
    void SetUp() override { root = Box(0, 0, 1000, 1000); }
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<Component> root;
};

TEST_F(ComponentTest, TheLaterOfTwoOverlappingSiblingsOnOneLayerWins)
{
    Ptr<Component> a = Box(0, 0, 100, 100);
    Ptr<Component> b = Box(50, 50, 100, 100);
    a->AcceptTap(false);
    b->AcceptTap(false);
    root->Add(a);
    root->Add(b);
    // (75, 75) lies in both boxes, as a spans 0 to 100 and b 50 to 150, so the order of the Add
    // calls decides. (25, 25) is short of b.
    EXPECT_EQ(accepterAt(root, 75, 75), b.Get());
    EXPECT_EQ(accepterAt(root, 25, 25), a.Get());
    EXPECT_EQ(accepterAt(root, 500, 500), nullptr);
}

TEST_F(ComponentTest, TheHigherLayerWinsAnywhereInTheTree)
{
    // The point (20, 20) lies in all three. The parent's 5 beats both the deeper child on 2 and
    // the later sibling on 3, so an explicit layer outranks depth and tree order.
    Ptr<Component> parent = Box(0, 0, 200, 200, 5);
    Ptr<Component> child = Box(10, 10, 50, 50, 2);
    Ptr<Component> sibling = Box(0, 0, 200, 200, 3);
    parent->AcceptTap(false);
    child->AcceptTap(false);
    sibling->AcceptTap(false);
    parent->Add(child);
    root->Add(parent);
    root->Add(sibling);  // drawn later but on a lower layer
    EXPECT_EQ(accepterAt(root, 20, 20), parent.Get());

    Component::EventAccepterQueryResult r;
    TEV::test::RunFrame(root, 0);
    root->GetEventAccepter(20, 20, TapGestureEvent::CLASS_NAME, r);
    EXPECT_EQ(r.layer, 5);
    // The same result object goes in again: a query that finds nothing must overwrite the tap's
    // accepter and its layer 5 rather than leave them, and reports -2 as its layer.
    root->GetEventAccepter(20, 20, DragGestureEvent::CLASS_NAME, r);
    EXPECT_EQ(r.accepter, nullptr);
    EXPECT_EQ(r.layer, -2);
}

TEST_F(ComponentTest, AChildOnTheInheritedLayerWinsOverItsParent)
{
    Ptr<Component> parent = Box(100, 100, 200, 200, 1);
    Ptr<Component> child = Box(10, 10, 50, 50);  // positions are relative to the parent
    parent->AcceptTap(false);
    child->AcceptTap(false);
    parent->Add(child);
    root->Add(parent);
    // The child starts at 100 + 10 = 110 on each axis, so (120, 120) lies in both and (105, 105)
    // in the parent alone. With both on layer 1, the tie goes to the child.
    EXPECT_EQ(accepterAt(root, 120, 120), child.Get());
    EXPECT_EQ(accepterAt(root, 105, 105), parent.Get());
    EXPECT_EQ(child->GetDrawLayer(), 1);
}

TEST_F(ComponentTest, IgnoredInputHidesTheSubtreeFromQueriesOnly)
{
    Ptr<Component> panel = Box(0, 0, 200, 200);
    Ptr<Component> button = Box(0, 0, 50, 50);
    button->AcceptTap(false);
    panel->Add(button);
    root->Add(panel);
    // The flag is set on the panel, not on the button that accepts, so the query has to stop at
    // the panel. GetComponentOn asks what lies at a point whatever its input settings, and still
    // reaches the button.
    panel->SetIgnoreInput(true);
    EXPECT_EQ(accepterAt(root, 10, 10), nullptr);
    EXPECT_EQ(root->GetComponentOn(10, 10), button.Get());
    EXPECT_TRUE(panel->HasFlag(Component::FLAG_IGNORE_INPUT));
}

TEST_F(ComponentTest, ABlockerIsFoundLikeAnAccepterAndHidesWhatLiesBelow)
{
    Ptr<Component> under = Box(0, 0, 200, 200);
    Ptr<Component> cover = Box(0, 0, 200, 200, 4);
    under->AcceptTap(false);
    cover->SetBlockingEvent(TapGestureEvent::CLASS_NAME);
    root->Add(under);
    root->Add(cover);
    EXPECT_EQ(accepterAt(root, 10, 10), cover.Get());
    // The query returns a blocker in the accepter's place, so a caller must ask IsAcceptingEvent
    // to tell whether the component found will take the gesture or just stops it.
    EXPECT_FALSE(cover->IsAcceptingEvent(TapGestureEvent::CLASS_NAME, 10, 10));
}

TEST_F(ComponentTest, HitMarginsAndVisibility)
{
    Ptr<Component> c = Box(100, 100, 50, 50);
    c->AcceptTap(false);
    root->Add(c);
    EXPECT_EQ(accepterAt(root, 95, 120), nullptr);
    // The box spans 100 to 150. The margin moves its left hit edge out to 90, which takes in 95,
    // and leaves the right edge where it was.
    c->hitMargin.left = 10;
    EXPECT_EQ(accepterAt(root, 95, 120), c.Get());
    EXPECT_EQ(accepterAt(root, 150, 120), nullptr);  // the right edge is outside
    c->SetVisible(false);
    EXPECT_EQ(accepterAt(root, 120, 120), nullptr);
}

TEST_F(ComponentTest, AcceptSwitchesAddAndRemoveTheirClass)
{
    Ptr<Component> c = new Component;
    // The switches take a flag that removes: false adds the gesture's class and true takes it
    // away. The component has no size, so the answers come from its accepted classes and not from
    // a hit test.
    struct Case {
        void (Component::*accept)(bool);
        const char* cls;
    };
    const Case cases[] = {
        {&Component::AcceptTap, Kiln::TapGestureEvent::CLASS_NAME},
        {&Component::AcceptDoubleTap, Kiln::DoubleTapGestureEvent::CLASS_NAME},
        {&Component::AcceptDrag, Kiln::DragGestureEvent::CLASS_NAME},
        {&Component::AcceptSwipe, Kiln::SwipeGestureEvent::CLASS_NAME},
        {&Component::AcceptTouch, Kiln::TouchGestureEvent::CLASS_NAME},
    };
    for (const Case& k : cases) {
        ((*c).*k.accept)(false);
        EXPECT_TRUE(c->IsAcceptingEvent(k.cls, 0, 0)) << k.cls;
        ((*c).*k.accept)(true);
        EXPECT_FALSE(c->IsAcceptingEvent(k.cls, 0, 0)) << k.cls;
    }
    // Unlike the switches above, this one adds nothing when called with false. The empty list also
    // shows that each removal in the loop left nothing behind.
    c->AcceptMouseover(false);
    EXPECT_FALSE(c->IsAcceptingEvent(Kiln::MouseoverGestureEvent::CLASS_NAME, 0, 0));
    EXPECT_TRUE(c->acceptedEvents.empty());

    EXPECT_TRUE(c->Is(Component::CLASS_NAME));
    EXPECT_TRUE(c->Is(Kiln::GestureAccepter::CLASS_NAME));
    // Asked through a base pointer, the object must still give its own class name.
    Kiln::GestureAccepter* asAccepter = c.Get();
    EXPECT_STREQ(asAccepter->GetTEVClassName(), "Component");
}

TEST_F(ComponentTest, AChildMovesBetweenParents)
{
    Ptr<Component> a = Box(0, 0, 10, 10);
    Ptr<Component> b = Box(0, 0, 10, 10);
    Ptr<Component> child = Box(0, 0, 5, 5);
    a->Add(child);
    // There is no RemoveChild first: adding to b has to detach the child from a, or it would be in
    // two lists at once.
    b->Add(child);
    EXPECT_TRUE(a->GetChildren().empty());
    EXPECT_EQ(child->GetParent(), b.Get());
    b->RemoveChild(child);
    EXPECT_EQ(child->GetParent(), nullptr);
    // The test's own pointer is the one reference left, so both parents have released theirs.
    EXPECT_EQ(child->GetRefCount(), 1);
}

}  // namespace

namespace {

using TEV::test::RunFrame;

// Hit tests through transforms and cameras: the point is converted the way the engine's
// cameras convert screen points, then through the component's full shown transform.
TEST(ComponentHitTest, PointsAreFoundThroughRotationScaleAndTheCamera)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<Component> root = Box(0, 0, 1000, 1000);
    Ptr<Component> parent = Box(200, 200, 100, 100);
    parent->SetScaleXY(2, 2);
    Ptr<Component> child = Box(10, 10, 20, 10);
    child->SetPivot(0.5f, 0.5f);
    child->SetAngle(1.5707963f);
    root->Add(parent);
    parent->Add(child);
    RunFrame(root.Get(), 0);
    // The child's centre is at 200 + 2 * 10 = 220; turned, it spans 10 x 20 parent units,
    // 20 x 40 on screen.
    struct Case {
        float x, y;
        Component* expected;
        const char* what;
    };
    // On screen the turned child spans 210 to 230 by 200 to 240; unturned it would span 200 to 240
    // by 210 to 230. So (228, 238) is hit because of the turn and (238, 222) is missed because of
    // it. The parent, scaled from its top left corner, spans 200 to 400.
    const Case cases[] = {
        {220, 220, child.Get(), "the centre"},
        {228, 238, child.Get(), "inside the turned shape"},
        {238, 222, parent.Get(), "where it lay before the turn"},
        {399, 399, parent.Get(), "the scaled parent's far corner"},
        {401, 300, root.Get(), "past the scaled parent"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(root->GetComponentOn(k.x, k.y), k.expected) << k.what;

    // A camera that zooms: screen points are divided by the zoom on their way to the world.
    Ptr<Kiln::Camera2D> zoom = new Kiln::Camera2D;
    zoom->scale = zoom->curScale = 2.0f;
    root->SetCamera(zoom.Get());
    // 440 / 2 = 220 is the child's centre again, while 220 / 2 = 110 falls short of the parent at
    // 200. The child has no camera of its own and reports the root's.
    EXPECT_EQ(root->GetComponentOn(440, 440), child.Get());
    EXPECT_EQ(root->GetComponentOn(220, 220), root.Get());
    EXPECT_EQ(child->GetCamera(), zoom.Get());
}

TEST(ComponentHitTest, ComponentsSeenEdgeOnOrFlattenedAreNeverHit)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<Component> card = Box(100, 100, 50, 80);
    card->AcceptTap(false);
    RunFrame(card.Get(), 0);
    EXPECT_TRUE(card->IsOn(120, 120));
    card->SetModelValue(Component::PARAM_ANGLE_Y, 1.5707963f);
    RunFrame(card.Get(), 0);
    // The card turns about its left edge at x = 100, so it collapses onto that line. A point
    // exactly there is the likeliest false hit, hence the check beside the one at 120.
    EXPECT_FALSE(card->IsOn(100, 120)) << "a quarter turn about y shows only an edge";
    EXPECT_FALSE(card->IsOn(120, 120));
    card->SetModelValue(Component::PARAM_ANGLE_Y, 0.5f);
    RunFrame(card.Get(), 0);
    EXPECT_TRUE(card->IsOn(110, 120)) << "a card half turned is hit where it is seen";
    card->SetModelValue(Component::PARAM_ANGLE_Y, 0);
    // A zero scale flattens the card onto the same line, and its transform has no inverse to take
    // a point back through.
    card->SetScaleXY(0, 1);
    RunFrame(card.Get(), 0);
    EXPECT_FALSE(card->IsOn(100, 120));
    EXPECT_FALSE(card->IsOn(120, 120));

    // Without any camera nothing is hit.
    game = nullptr;
    // The scale is restored and a frame run first, so that the missing camera is the one reason
    // left for the miss at a point that was hit at the start.
    card->SetScaleXY(1, 1);
    RunFrame(card.Get(), 0);
    EXPECT_FALSE(card->IsOn(120, 120));
}

TEST(ComponentHitTest, HiddenAndIgnoredBranchesHideTheirAccepters)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<Component> root = Box(0, 0, 1000, 1000);
    Ptr<Component> shown = Box(0, 0, 100, 100);
    Ptr<Component> branch = Box(0, 0, 100, 100);
    // On layer 4 the leaf outranks the box shown beside its branch, so an answer of shown means
    // that the branch was skipped, not that the leaf lost.
    Ptr<Component> leaf = Box(0, 0, 50, 50, 4);
    shown->AcceptTap(false);
    leaf->AcceptTap(false);
    root->Add(shown);
    root->Add(branch);
    branch->Add(leaf);
    EXPECT_EQ(accepterAt(root, 10, 10), leaf.Get());
    branch->SetVisible(false);
    EXPECT_EQ(accepterAt(root, 10, 10), shown.Get()) << "a hidden branch is not searched";
    // Visible again before input is ignored, so that each switch is tested by itself.
    branch->SetVisible(true);
    branch->SetIgnoreInput(true);
    EXPECT_EQ(accepterAt(root, 10, 10), shown.Get()) << "an ignored branch is not searched";
    EXPECT_EQ(root->GetComponentOn(10, 10), leaf.Get());
}

TEST(ComponentHitTest, TheDraggingOffsetPutsHalfTheComponentBesideTheFinger)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<Component> tile = Box(0, 0, 100, 60);
    EXPECT_FALSE(tile->IsDraggingCorrelated());
    CIwFVec2 offset = tile->GetDraggingCorelationOffset();
    EXPECT_FLOAT_EQ(offset.x, 50);
    EXPECT_FLOAT_EQ(offset.y, 30);
    EXPECT_FLOAT_EQ(tile->GetDraggingCorelationAttachOffset().x, 10);

    Ptr<Kiln::Options> options = new Kiln::Options("options");
    options->SetRightHanded(false, false);
    game->SetOptions(options);
    offset = tile->GetDraggingCorelationOffset();
    EXPECT_FLOAT_EQ(offset.x, 50) << "cached until the size changes";
    // The size has to change for the cached offset to be dropped. Going to 61 and back to 60 does
    // that and ends at the first size, so the sign of x, now -50, comes from the handedness alone;
    // y stays at half the height.
    tile->SetSize(100, 61);
    tile->SetSize(100, 60);
    offset = tile->GetDraggingCorelationOffset();
    EXPECT_FLOAT_EQ(offset.x, -50);
    EXPECT_FLOAT_EQ(offset.y, 30);
}

}  // namespace
