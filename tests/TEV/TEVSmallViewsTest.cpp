// The arranged container, the arrow and the billboard: what they place, and that each keeps
// what it shows alive and lets go of it safely when it goes away.
#include "TEVTestGame.h"

#include "TEV/TEVArrow.h"
#include "TEV/TEVBillboard.h"
#include "TEV/TEVComponentContainer.h"

#include "Kiln/KilnAnim.h"
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using TEV::Component;

// ---- Arranged container ----

struct LogArranger : TEV::IContainerArranger {
    // The log and the flag belong to the test and are held by plain pointer, so they must outlive
    // the arranger; the test declares them outside the block in which the container lives.
    LogArranger(std::vector<std::string>* l, bool* d) : log(l), deleted(d) {}
    ~LogArranger() override { *deleted = true; }
    void Add(Component* component, float value) override
    {
        // The value is cut to a whole number to keep the log readable: component "a" added with 1
        // is logged as "a@1".
        log->push_back(std::string(component->GetName().c_str()) + "@" + std::to_string(int(value)));
    }
    std::vector<std::string>* log;
    bool* deleted;
};

Ptr<Component> Named(const char* name)
{
    Ptr<Component> c = new Component;
    c->SetName(Kiln::String(name));
    return c;
}

TEST(ComponentContainerTest, NewComponentsGoToTheFrontAndToTheArranger)
{
    std::vector<std::string> log;
    bool deleted = false;
    {
        // The test does not delete this arranger. The container takes it over, which the flag set
        // by the destructor proves once the block has ended.
        auto* arranger = new LogArranger(&log, &deleted);
        Ptr<TEV::ComponentContainer> box = new TEV::ComponentContainer(arranger);
        EXPECT_EQ(arranger->container, box.Get());
        EXPECT_STREQ(box->GetTEVClassName(), "Component");
        box->AddComponent(Named("a"), 1);
        box->AddComponent(Named("b"), 2);
        box->AddComponent(Named("c"), 3);
        // Each new component goes in at index 0, so the children read c, b, a while the arranger
        // heard a, b, c.
        const auto& inner = box->GetContainer()->GetChildren();
        ASSERT_EQ(inner.size(), 3u);
        EXPECT_TRUE(inner[0]->HasName(Kiln::String("c")));
        EXPECT_TRUE(inner[1]->HasName(Kiln::String("b")));
        EXPECT_TRUE(inner[2]->HasName(Kiln::String("a")));
        EXPECT_EQ(log, (std::vector<std::string>{"a@1", "b@2", "c@3"}));
        // The inner container is never added to itself, and the arranger hears nothing.
        box->AddComponent(Ptr<Component>(box->GetContainer()), 4);
        EXPECT_EQ(log.size(), 3u);
        EXPECT_EQ(box->GetContainer()->GetParent(), box.Get());
        EXPECT_FALSE(deleted);
    }
    EXPECT_TRUE(deleted);
}

// ---- Arrow ----

class ArrowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = new TEV::test::TestGame;
        parent = TEV::test::Box(0, 0, 10, 10);
    }
    // Released in the reverse order of SetUp, so the components go while the game still exists.
    void TearDown() override
    {
        parent = nullptr;
        game = nullptr;
    }
    // CalcArrow lays the arrow out at once, which lets the tests read sizes and margins without
    // running a frame. The parent is 10x10 with the arrow at (100, 100), so the arrow lies outside
    // it and the parent's hit margins have to grow to cover it.
    Ptr<TEV::Arrow> make(float dx, float dy)
    {
        Ptr<TEV::Arrow> arrow = new TEV::Arrow(CIwFVec2(dx, dy), Kiln::String("body.png"), Kiln::String("head.png"));
        parent->Add(arrow, 100, 100);
        arrow->CalcArrow();
        return arrow;
    }
    Ptr<TEV::test::TestGame> game;
    Ptr<Component> parent;
};

TEST_F(ArrowTest, LengthRotationAndTouchAreas)
{
    // The parent's top and bottom margins are 20 plus the tip's reach in that direction. For (30,
    // 40) the length is 50, the top 20 and the bottom 40 + 20 = 60; for (200, -50) the top is 50 +
    // 20 = 70 and the bottom stays at 20.
    struct Case {
        float dx, dy;
        float length, top, bottom;
    };
    const Case cases[] = {
        {30, 40, 50, 20, 60},
        {0, 100, 100, 20, 120},
        {200, -50, std::sqrt(200.0f * 200.0f + 2500.0f), 70, 20},
    };
    for (const Case& c : cases) {
        Ptr<TEV::Arrow> arrow = make(c.dx, c.dy);
        EXPECT_FLOAT_EQ(arrow->GetWidth(), c.length);
        EXPECT_FLOAT_EQ(arrow->GetHeight(), 50.0f);
        // The y difference is negated because y grows downwards: a tip straight below, at (0,
        // 100), gives minus a quarter turn.
        EXPECT_FLOAT_EQ(arrow->GetAngle(), std::atan2(-c.dy, c.dx));
        EXPECT_FLOAT_EQ(arrow->hitMargin.top, 10.0f);
        EXPECT_FLOAT_EQ(arrow->hitMargin.bottom, 10.0f);
        EXPECT_FLOAT_EQ(parent->hitMargin.top, c.top);
        // The third case expects 20 right after the second made it 120, so the margins must be
        // worked out afresh for each arrow and not merely widened.
        EXPECT_FLOAT_EQ(parent->hitMargin.bottom, c.bottom);
        // The extra 100 is the arrow's own x in the parent.
        EXPECT_FLOAT_EQ(parent->hitMargin.right, c.length + 100.0f);
        // The body runs up to the head, the head ends at the tip; both centred across.
        EXPECT_FLOAT_EQ(arrow->GetBody()->GetWidth(), c.length - 50.0f);
        // The head takes the last 50 units. In the first case the whole length is 50, so the body
        // shrinks to zero width and the head starts at 0.
        EXPECT_FLOAT_EQ(arrow->GetHead()->GetX(), c.length - 50.0f);
        EXPECT_FLOAT_EQ(arrow->GetBody()->GetY(), 15.0f);
        arrow->RemoveFromParent();
    }
    // A centred pivot moves body and head by half the length and reaches further right.
    Ptr<TEV::Arrow> arrow = make(100, 0);
    arrow->SetPivot(0.5f, 0.5f);
    arrow->SetHeadSize(20, 20);
    // Half the length is 50, and the head's left edge sits its own width of 20 before the end: 50
    // + 100 - 20 = 130.
    EXPECT_FLOAT_EQ(arrow->GetHead()->GetX(), 50.0f + 100.0f - 20.0f);
    EXPECT_FLOAT_EQ(arrow->hitMargin.right, 70.0f);
    arrow->SetBodyHeight(60);
    // The height follows the taller part: at first the head with 50, now the body with 60 against
    // a head of 20.
    EXPECT_FLOAT_EQ(arrow->GetHeight(), 60.0f);
}

// The dragger sits in a holder that is a sibling of the arrow. Setting its position moves the
// arrow's tip instead of the dragger, and asking for a new dragger detaches the one before.
TEST_F(ArrowTest, DraggingMovesTheTipAndASecondDragReplacesTheFirst)
{
    Ptr<TEV::Arrow> arrow = make(100, 0);
    Ptr<TEV::Arrow::DraggingComponent> first = arrow->GetDraggingComponent(CIwFVec2(150, 110));
    // Placing it did not move the tip.
    EXPECT_FLOAT_EQ(arrow->GetDestination().x, 100.0f);
    Component* firstHolder = first->GetParent();
    ASSERT_NE(firstHolder, nullptr);
    EXPECT_EQ(firstHolder->GetParent(), parent.Get());
    EXPECT_FLOAT_EQ(first->GetX(), arrow->GetHead()->GetX());
    // The offset is the grab point measured from the arrow's position: (150, 110) less (100, 100)
    // gives (50, 10).
    EXPECT_FLOAT_EQ(first->offset.x, 50.0f);
    EXPECT_FLOAT_EQ(first->offset.y, 10.0f);
    first->SetPosition(10, 20);
    // The tip becomes the requested position plus the offset: (10, 20) plus (50, 10) gives (60,
    // 30).
    EXPECT_FLOAT_EQ(arrow->GetDestination().x, 60.0f);
    EXPECT_FLOAT_EQ(arrow->GetDestination().y, 30.0f);
    // The dragger itself stays where it was put.
    EXPECT_FLOAT_EQ(first->GetX(), 50.0f);

    Ptr<TEV::Arrow::DraggingComponent> second = arrow->GetDraggingComponent(CIwFVec2(150, 110));
    EXPECT_EQ(first->GetParent(), nullptr);
    // The arrow and one holder. A third child would mean that the first drag's holder was left
    // behind.
    EXPECT_EQ(parent->GetChildren().size(), 2u);
    EXPECT_EQ(second->GetParent()->GetParent(), parent.Get());
    // The old one no longer steers the arrow.
    first->SetPosition(500, 500);
    EXPECT_FLOAT_EQ(arrow->GetDestination().x, 60.0f);
}

TEST_F(ArrowTest, AnArrowThatGoesAwayIsNotReachedThroughItsDraggingComponent)
{
    // Declared outside the block so that it outlives the arrow, whose last reference in the test
    // ends with the block.
    Ptr<TEV::Arrow::DraggingComponent> drag;
    {
        Ptr<TEV::Arrow> arrow = make(100, 0);
        drag = arrow->GetDraggingComponent(CIwFVec2(150, 100));
        arrow->RemoveFromParent();
    }
    // The holder left the tree with the arrow; moving the dragger touches nothing freed.
    EXPECT_EQ(parent->GetChildren().size(), 0u);
    EXPECT_EQ(drag->arrow, nullptr);
    // With no arrow to steer, the position is applied to the dragger itself and x becomes 40.
    // While an arrow was attached, the same call left x alone.
    drag->SetPosition(40, 40);
    EXPECT_FLOAT_EQ(drag->GetX(), 40.0f);
}

// ---- Billboard ----

// Projects (x, y, z) to (x + 1000, y); points behind it (z < 0) cannot be projected.
class ProbeCamera : public Kiln::Camera {
public:
    void Update(float) override {}
    CIwFVec2 WorldToScreenCoords(const CIwFVec3& p, bool) override
    {
        // The billboard tests compare this count before and after a frame to tell whether a
        // billboard was placed again.
        ++projected;
        if (p.z < 0.0f)
            return CIwFVec2(std::numeric_limits<float>::infinity(), 0.0f);
        // The shift by 1000 keeps plane coordinates apart from scene coordinates: an anchor at x
        // 30 must show up at 1030, so an unprojected position cannot pass by chance.
        return CIwFVec2(p.x + 1000.0f, p.y);
    }
    float GetScale(const CIwFVec3&, bool) const override
    {
        // Counted from a const method, hence the mutable counter. It shows whether a scaling
        // behaviour consulted the camera.
        ++asked;
        return scale;
    }
    void RecalculateMatrices(const Kiln::VirtualScreen&, bool) override {}
    float scale = 1.0f;
    mutable int asked = 0;
    int projected = 0;
};

class BillboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = new TEV::test::TestGame;
        camera = new ProbeCamera;
        scene = TEV::test::Box(0, 0, 100, 100);
        scene->SetCamera(camera.Get());
        plane = TEV::test::Box(0, 0, 100, 100);
        // The plane is static and shared by all billboards, so it must be set before a billboard
        // is added to the scene, and TearDown must clear it or this test's plane would carry over
        // into the next one.
        TEV::Billboard::_projectionPlane = plane;
        content = TEV::test::Box(0, 0, 40, 20);
    }
    void TearDown() override
    {
        TEV::Billboard::_projectionPlane = nullptr;
        content = nullptr;
        plane = nullptr;
        scene = nullptr;
        camera = nullptr;
        game = nullptr;
    }
    // Each billboard made here wraps the fixture's one content component, and its anchor stands at
    // (30, 40) in the scene.
    Ptr<TEV::Billboard> make(TEV::Billboard::ScalingBehavior behavior)
    {
        Ptr<TEV::Billboard> b = new TEV::Billboard(content, behavior);
        b->AddTo(scene, 30, 40);
        return b;
    }

    Ptr<TEV::test::TestGame> game;
    Ptr<ProbeCamera> camera;
    Ptr<Component> scene;
    Ptr<Component> plane;
    Ptr<Component> content;
};

TEST_F(BillboardTest, FollowsItsAnchorOnThePlane)
{
    Ptr<TEV::Billboard> b = make(TEV::Billboard::SCALING_CONSTANT);
    EXPECT_STREQ(b->GetTEVClassName(), "Billboard");
    // The anchor in the scene is just one unit wide; the container on the plane takes the
    // content's width of 40.
    EXPECT_FLOAT_EQ(b->GetWidth(), 1.0f);
    TEV::Billboard::BillboardContainer* box = b->GetContainer();
    EXPECT_EQ(box->GetParent(), plane.Get());
    EXPECT_EQ(content->GetParent(), box);
    EXPECT_FLOAT_EQ(box->GetWidth(), 40.0f);
    EXPECT_FALSE(box->IsOn(1030, 40));
    b->SetAngle(0.5f);
    // The rotation shown reaches the anchor's animated values within the frame.
    TEV::test::RunFrame(scene.Get());
    TEV::test::RunFrame(scene.Get());
    EXPECT_FLOAT_EQ(box->GetX(), 1030.0f);
    EXPECT_FLOAT_EQ(box->GetY(), 40.0f);
    EXPECT_FLOAT_EQ(box->GetAngle(), 0.5f);
    EXPECT_TRUE(box->IsVisible());
    // Constant scaling has no use for the camera's scale, so it must not even ask for it.
    EXPECT_EQ(camera->asked, 0);

    // A hidden anchor hides its content; an unprojectable one parks it hidden.
    b->SetVisible(false);
    TEV::test::RunFrame(scene.Get());
    EXPECT_FALSE(box->IsVisible());
    b->SetVisible(true);
    // A negative depth makes the probe camera return an infinite x. The container must not take
    // that over: it is hidden and parked at (-1, -1).
    b->positionZ = -5.0f;
    TEV::test::RunFrame(scene.Get());
    EXPECT_FALSE(box->IsVisible());
    EXPECT_FLOAT_EQ(box->GetX(), -1.0f);
    EXPECT_FLOAT_EQ(box->GetY(), -1.0f);

    // Leaving the tree takes the content off the plane.
    b->RemoveFromParent();
    EXPECT_EQ(box->GetParent(), nullptr);
}

TEST_F(BillboardTest, ScalesByBehaviour)
{
    struct Case {
        TEV::Billboard::ScalingBehavior behavior;
        float cameraScale;
        float expect;
    };
    // The square root turns 4 into 2. Damped shrinking goes half of the way below 1, so 0.5
    // becomes 0.75, but leaves an enlargement such as 2 as it is. Constant ignores the camera's 5.
    const Case cases[] = {
        {TEV::Billboard::SCALING_PERSPECTIVE, 3.0f, 3.0f},    {TEV::Billboard::SCALING_SQRT, 4.0f, 2.0f},
        {TEV::Billboard::SCALING_DAMPED_SHRINK, 0.5f, 0.75f}, {TEV::Billboard::SCALING_DAMPED_SHRINK, 2.0f, 2.0f},
        {TEV::Billboard::SCALING_CONSTANT, 5.0f, 1.0f},
    };
    for (const Case& c : cases) {
        camera->scale = c.cameraScale;
        Ptr<TEV::Billboard> b = make(c.behavior);
        TEV::test::RunFrame(scene.Get());
        EXPECT_FLOAT_EQ(b->GetContainer()->GetScaleX(), c.expect) << int(c.behavior) << " " << c.cameraScale;
        EXPECT_FLOAT_EQ(b->GetContainer()->GetScaleY(), c.expect);
        b->RemoveFromParent();
    }
    // Flipped, and times the parent's scale.
    camera->scale = 4.0f;
    Ptr<TEV::Billboard> b = make(TEV::Billboard::SCALING_SQRT);
    b->flipX = true;
    b->useParentScale = true;
    scene->SetScaleXY(3.0f, 0.5f);
    TEV::test::RunFrame(scene.Get());
    // The square root of 4 is 2, times the parent's 3, with the sign turned by the flip: -6. The
    // flip leaves the vertical scale alone, so that is 2 * 0.5 = 1.
    EXPECT_FLOAT_EQ(b->GetContainer()->GetScaleX(), -6.0f);
    EXPECT_FLOAT_EQ(b->GetContainer()->GetScaleY(), 1.0f);
}

// An update with the inputs of the last projects nothing and leaves the container alone; a
// moved anchor, a camera whose matrices changed, a flip or a container moved by someone else
// places it again.
TEST_F(BillboardTest, AnUnchangedBillboardIsNotPlacedAgain)
{
    ASSERT_NE(game->GetVirtualScreen(), nullptr);
    camera->scale = 4.0f;
    Ptr<TEV::Billboard> b = make(TEV::Billboard::SCALING_SQRT);
    TEV::Billboard::BillboardContainer* box = b->GetContainer();
    TEV::test::RunFrame(scene.Get());
    ASSERT_FLOAT_EQ(box->GetX(), 1030.0f);
    const uint64_t placed = box->GetAnimTransformStamp();
    // The change is made before a frame is run; x and scaleX are what the container must show
    // after that frame, whether or not it was placed again.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool placesAgain;
        float x, scaleX;
    };
    // The steps build on each other, so their order matters: x stays at 1050 once the anchor has
    // moved, the scale goes from 2 to 3 when the camera's 4 becomes 9, and the flip then holds at
    // -3 to the end. The last step must bring the container back from (0, 0).
    const Step steps[] = {
        {"nothing", [] {}, false, 1030.0f, 2.0f},
        {"nothing again", [] {}, false, 1030.0f, 2.0f},
        {"the anchor moved", [&] { b->SetPosition(50, 40); }, true, 1050.0f, 2.0f},
        {"the camera's matrices changed",
         [&] {
             camera->scale = 9.0f;
             camera->dirty = true;
         },
         true, 1050.0f, 3.0f},
        {"flipped", [&] { b->flipX = true; }, true, 1050.0f, -3.0f},
        {"the container moved by another", [&] { box->SetPosition(0, 0); }, true, 1050.0f, -3.0f},
    };
    // The anchor's shown values reach its model within its first frame.
    TEV::test::RunFrame(scene.Get());
    for (const Step& step : steps) {
        step.change();
        int before = camera->projected;
        TEV::test::RunFrame(scene.Get());
        if (step.placesAgain)
            EXPECT_GT(camera->projected, before) << step.what;
        else
            EXPECT_EQ(camera->projected, before) << step.what;
        EXPECT_FLOAT_EQ(box->GetX(), step.x) << step.what;
        EXPECT_FLOAT_EQ(box->GetScaleX(), step.scaleX) << step.what;
        // Once the change has settled (a moved anchor's shown values follow within a frame),
        // nothing is projected again.
        TEV::test::RunFrame(scene.Get());
        before = camera->projected;
        TEV::test::RunFrame(scene.Get());
        EXPECT_EQ(camera->projected, before) << "settled after " << step.what;
    }
    // The steps moved and scaled the container, so the stamp taken after its first placing has to
    // be out of date.
    EXPECT_NE(box->GetAnimTransformStamp(), placed);
}

TEST_F(BillboardTest, WithoutAPlaneTheContentIsNotShown)
{
    TEV::Billboard::_projectionPlane = nullptr;
    Ptr<TEV::Billboard> b = make(TEV::Billboard::SCALING_CONSTANT);
    EXPECT_EQ(b->GetContainer()->GetParent(), nullptr);
    // There is nothing to check after this frame; the update has to get through it with no plane
    // to place the content on.
    TEV::test::RunFrame(scene.Get());
}

TEST_F(BillboardTest, DepthKeyframesChainOnOneAnimation)
{
    Ptr<TEV::Billboard> b = make(TEV::Billboard::SCALING_PERSPECTIVE);
    b->positionZ = 10.0f;
    b->AddAnimationKeyframe(1.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    Kiln::AnimInstance* depth = b->GetTimeline()->GetAnimation(TEV::Billboard::ANIM_POSITIONZ);
    ASSERT_NE(depth, nullptr);
    b->positionZ = 30.0f;
    b->AddAnimationKeyframe(1.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    // The second keyframe must extend the same animation, not start another. Two keyframes of one
    // second each then give a duration of 2.
    EXPECT_EQ(b->GetTimeline()->GetAnimation(TEV::Billboard::ANIM_POSITIONZ), depth);
    EXPECT_FLOAT_EQ(depth->getAnimation()->getDuration(), 2.0f);
    // An unchanged depth adds no depth keyframe.
    b->AddAnimationKeyframe(1.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    EXPECT_FLOAT_EQ(depth->getAnimation()->getDuration(), 2.0f);
    // Fifty frames of 20 ms make one second, half of the two-second animation, so the depth has
    // left 0 but has not yet reached 30.
    for (int i = 0; i < 50; ++i)
        TEV::test::RunFrame(scene.Get(), 20.0f);
    EXPECT_GT(b->GetAnimatedDepth(), 0.0f);
    EXPECT_LT(b->GetAnimatedDepth(), 30.0f);
}

TEST_F(BillboardTest, TheContentLivesAsLongAsTheBillboardAndLeavesWithIt)
{
    // A plain pointer, so that the test can read the count without adding a reference of its own.
    TEV::Component* shown = content.Get();
    const int before = shown->GetRefCount();
    {
        Ptr<TEV::Billboard> b = new TEV::Billboard(content, TEV::Billboard::SCALING_CONSTANT);
        b->AddTo(scene, 0, 0);
        b->Add2DComponent(TEV::test::Box(0, 0, 10, 10));
        EXPECT_EQ(b->GetContainer()->GetChildren().size(), 2u);
        content = nullptr;
        // The count taken earlier included the fixture's reference, which is gone now. For the
        // count not to have dropped, the billboard must hold at least one itself, and that is also
        // what keeps this pointer valid.
        EXPECT_GE(shown->GetRefCount(), before);
        TEV::test::RunFrame(scene.Get());
        b->RemoveFromParent();
    }
    EXPECT_TRUE(plane->GetChildren().empty());
}

}  // namespace
