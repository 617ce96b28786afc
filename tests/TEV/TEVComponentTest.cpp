// The component tree's hit tests and gesture acceptance.
#include "TEVTestGame.h"

#include "TEV/TEVComponent.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <gtest/gtest.h>

namespace {

using Kiln::DragGestureEvent;
using Kiln::TapGestureEvent;
using TEV::Component;

using TEV::test::Box;

// After one frame, so that what was set is what is shown.
Kiln::GestureAccepter* accepterAt(Component* root, float x, float y, const char* cls = TapGestureEvent::CLASS_NAME)
{
    TEV::test::RunFrame(root, 0);
    Component::EventAccepterQueryResult r;
    root->GetEventAccepter(x, y, cls, r);
    return r.accepter;
}

class ComponentTest : public ::testing::Test {
protected:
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
    EXPECT_EQ(accepterAt(root, 75, 75), b.Get());
    EXPECT_EQ(accepterAt(root, 25, 25), a.Get());
    EXPECT_EQ(accepterAt(root, 500, 500), nullptr);
}

TEST_F(ComponentTest, TheHigherLayerWinsAnywhereInTheTree)
{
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
    EXPECT_FALSE(cover->IsAcceptingEvent(TapGestureEvent::CLASS_NAME, 10, 10));
}

TEST_F(ComponentTest, HitMarginsAndVisibility)
{
    Ptr<Component> c = Box(100, 100, 50, 50);
    c->AcceptTap(false);
    root->Add(c);
    EXPECT_EQ(accepterAt(root, 95, 120), nullptr);
    c->hitMargin.left = 10;
    EXPECT_EQ(accepterAt(root, 95, 120), c.Get());
    EXPECT_EQ(accepterAt(root, 150, 120), nullptr);  // the right edge is outside
    c->SetVisible(false);
    EXPECT_EQ(accepterAt(root, 120, 120), nullptr);
}

TEST_F(ComponentTest, AcceptSwitchesAddAndRemoveTheirClass)
{
    Ptr<Component> c = new Component;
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
    c->AcceptMouseover(false);
    EXPECT_FALSE(c->IsAcceptingEvent(Kiln::MouseoverGestureEvent::CLASS_NAME, 0, 0));
    EXPECT_TRUE(c->acceptedEvents.empty());

    EXPECT_TRUE(c->Is(Component::CLASS_NAME));
    EXPECT_TRUE(c->Is(Kiln::GestureAccepter::CLASS_NAME));
    Kiln::GestureAccepter* asAccepter = c.Get();
    EXPECT_STREQ(asAccepter->GetTEVClassName(), "Component");
}

TEST_F(ComponentTest, AChildMovesBetweenParents)
{
    Ptr<Component> a = Box(0, 0, 10, 10);
    Ptr<Component> b = Box(0, 0, 10, 10);
    Ptr<Component> child = Box(0, 0, 5, 5);
    a->Add(child);
    b->Add(child);
    EXPECT_TRUE(a->GetChildren().empty());
    EXPECT_EQ(child->GetParent(), b.Get());
    b->RemoveChild(child);
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(child->GetRefCount(), 1);
}

}  // namespace
