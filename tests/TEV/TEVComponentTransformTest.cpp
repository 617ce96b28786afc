// Component transforms and geometry: where points of nested, rotated, scaled and pivoted
// components land in the world, that cached transforms never go stale (an ancestor moved,
// the component moved to another parent), and the setters' arithmetic.
#include "TEVTestGame.h"

#include "TEV/TEVComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using TEV::Component;
using RC = Kiln::RefCountedPtr<Component>;

constexpr float kPi = 3.14159265358979f;
constexpr float kTolerance = 1e-3f;

using TEV::test::Box;

void expectNear2(const CIwFVec2& actual, float x, float y, const char* what)
{
    EXPECT_NEAR(actual.x, x, kTolerance) << what;
    EXPECT_NEAR(actual.y, y, kTolerance) << what;
}

TEST(ComponentTransform, PointsOfNestedComponentsLandWhereTheirParentsPutThem)
{
    struct Case {
        const char* what;
        // Configures a parent under a root at the origin and a child under the parent.
        std::function<void(Component& parent, Component& child)> setUp;
        // A corner-relative point of the child and where it must land in the world.
        CIwFVec2 local;
        CIwFVec2 world;
    };
    const Case cases[] = {
        {"plain offsets add up",
         [](Component& p, Component& c) {
             p.SetPosition(100, 50);
             c.SetPosition(10, 20);
         },
         {1, 2},
         {111, 72}},
        {"a parent's scale scales the child's offset and size",
         [](Component& p, Component& c) {
             p.SetPosition(100, 100);
             p.SetScaleXY(2, 3);
             c.SetPosition(10, 10);
         },
         {5, 5},
         {130, 145}},
        {"a quarter turn of the parent turns the child's offset",
         [](Component& p, Component& c) {
             p.SetPosition(200, 200);
             p.SetModelValue(Component::PARAM_ANGLE, kPi / 2);
             c.SetPosition(10, 0);
         },
         {0, 0},
         {200, 190}},
        {"rotation and scale nest: the child's scale applies first, then the parent's turn",
         [](Component& p, Component& c) {
             p.SetPosition(0, 0);
             p.SetModelValue(Component::PARAM_ANGLE, kPi / 2);
             c.SetScaleXY(2, 2);
         },
         {1, 0},
         {0, -2}},
        {"a centred pivot anchors the position at the middle",
         [](Component& p, Component& c) {
             p.SetPosition(100, 100);
             c.SetPivot(0.5f, 0.5f);
             c.SetPosition(50, 50);
         },
         {0, 0},
         {100 + 50 - 20, 100 + 50 - 10}},
        {"the child turns about its pivot",
         [](Component& p, Component& c) {
             p.SetPosition(0, 0);
             c.SetPivot(0.5f, 0.5f);
             c.SetPosition(100, 100);
             c.SetModelValue(Component::PARAM_ANGLE, kPi);
         },
         {0, 0},
         {120, 110}},
        {"the parent's pivot does not move the child's origin from its corner",
         [](Component& p, Component& c) {
             p.SetPivot(0.5f, 0.5f);
             p.SetPosition(100, 100);
             c.SetPosition(0, 0);
         },
         {0, 0},
         {50, 50}},
    };
    for (const Case& k : cases) {
        Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
        Ptr<Component> root = Box(0, 0, 1000, 1000);
        Ptr<Component> parent = Box(0, 0, 100, 100);
        Ptr<Component> child = Box(0, 0, 40, 20);
        root->Add(RC(parent));
        parent->Add(RC(child));
        k.setUp(*parent, *child);
        expectNear2(child->GetWorldPosCenter2(k.local), k.world.x, k.world.y, k.what);
        // The four corners at once are the four asked one by one, to the bit.
        CIwFVec2 corners[4];
        child->GetWorldCornersCenter2(corners);
        for (int corner = 0; corner < 4; ++corner) {
            const CIwFVec2 one =
                child->GetWorldPosCenter2(CIwFVec2(corner % 2 ? 40.0f : 0.0f, corner / 2 ? 20.0f : 0.0f));
            EXPECT_EQ(corners[corner].x, one.x) << k.what << ", corner " << corner;
            EXPECT_EQ(corners[corner].y, one.y) << k.what << ", corner " << corner;
        }
        // What is shown follows after a frame.
        TEV::test::RunFrame(root.Get(), 0);
        expectNear2(child->GetAnimWorldPosCenter2(k.local), k.world.x, k.world.y, k.what);
        // And back: the world point is that local point again.
        expectNear2(child->GetModelPosCenter2(k.world), k.local.x, k.local.y, k.what);
    }
}

TEST(ComponentTransform, ACachedTransformFollowsAnAncestorThatMovedWithoutTouchingTheChild)
{
    Ptr<Component> root = Box(0, 0, 1000, 1000), parent = Box(10, 10, 100, 100), child = Box(5, 5, 10, 10);
    root->Add(RC(parent));
    parent->Add(RC(child));
    expectNear2(child->GetWorldPos2(CIwFVec2(0, 0)), 15, 15, "before");
    root->SetPosition(100, 0);
    expectNear2(child->GetWorldPos2(CIwFVec2(0, 0)), 115, 15, "after the root moved");
    // Setting the same position counts nothing: the child keeps its cached transform.
    const unsigned before = parent->modelValues.counter;
    parent->SetPosition(10, 10);
    EXPECT_EQ(parent->modelValues.counter, before);
}

TEST(ComponentTransform, AComponentMovedToAnotherParentIsPlacedByItsNewParent)
{
    // Two parents whose counters add up to the same sum: only the parent's identity tells
    // the child's cached transform that it is stale.
    Ptr<Component> root = Box(0, 0, 1000, 1000);
    Ptr<Component> deck = Box(100, 100, 50, 50);
    Ptr<Component> slot = Box(600, 300, 50, 50);
    root->Add(RC(deck));
    root->Add(RC(slot));
    Ptr<Component> card = Box(0, 0, 20, 30);
    deck->Add(RC(card));
    expectNear2(card->GetWorldPos2(CIwFVec2(0, 0)), 100, 100, "in the deck");
    // Bring the slot's counter level with the deck's plus what the move adds to the card.
    while (uint8_t(slot->modelValues.counter) != uint8_t(deck->modelValues.counter - 3))
        slot->SetModelValue(Component::PARAM_SHEAR_X, slot->modelValues[Component::PARAM_SHEAR_X] == 0 ? 1e-9f : 0);
    slot->Add(RC(card));
    expectNear2(card->GetWorldPos2(CIwFVec2(0, 0)), 600, 300, "in the slot");
    expectNear2(card->GetAnimWorldPos2(CIwFVec2(0, 0)), 600, 300, "shown in the slot");

    // The same for a grandparent change: the slot moves under another holder.
    Ptr<Component> holder = Box(0, 500, 10, 10);
    root->Add(RC(holder));
    holder->Add(RC(slot));
    expectNear2(card->GetWorldPos2(CIwFVec2(0, 0)), 600, 800, "the slot moved under a holder");
}

TEST(ComponentTransform, ThePartsArithmetic)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<Component> c = Box(300, 0, 100, 50);
    c->SetPivot(0.5f, 0.5f);
    c->SetScaleXY(2, 1);
    EXPECT_FLOAT_EQ(c->GetLeft(), 200);
    EXPECT_FLOAT_EQ(c->GetRight(), 400);
    EXPECT_FLOAT_EQ(c->GetTop(), -25);
    EXPECT_FLOAT_EQ(c->GetBottom(), 25);

    // A quarter turn maps the pivot-relative (1, 0) to (0, -1) before the translation.
    Ptr<Component> turned = Box(0, 0, 10, 10);
    turned->SetModelValue(Component::PARAM_ANGLE, kPi / 2);
    expectNear2(turned->GetWorldPos2(CIwFVec2(1, 0)), 0, -1, "quarter turn");

    Ptr<Component> s = Box(0, 0, 100, 50);
    s->SetScaleBySize(100, 50);
    EXPECT_FLOAT_EQ(s->GetScaleX(), 100.001f / 100);
    EXPECT_FLOAT_EQ(s->GetScaleY(), 50.001f / 50);
    s->SetScaleByMaxSize(50, 100);
    EXPECT_FLOAT_EQ(s->GetScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(s->GetScaleY(), 0.5f);

    Ptr<Component> fit = Box(0, 0, 100, 100);
    fit->SetSizeByRatio(2, false);
    EXPECT_EQ(fit->GetWidth(), 100);
    EXPECT_EQ(fit->GetHeight(), 50);
    Ptr<Component> cover = Box(0, 0, 100, 100);
    cover->SetSizeByRatio(2, true);
    EXPECT_EQ(cover->GetWidth(), 200);
    EXPECT_EQ(cover->GetHeight(), 100);
    Ptr<Component> onlyWidth = Box(0, 0, 90, 0);
    onlyWidth->SetSizeByRatio(3, false);
    EXPECT_EQ(onlyWidth->GetHeight(), 30);

    Ptr<Component> parent = Box(0, 0, 400, 200);
    Ptr<Component> child = Box(0, 0, 100, 40);
    parent->Add(RC(child));
    child->SetRelPosAndSize(0.25f, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(child->GetX(), 100);
    EXPECT_EQ(child->GetY(), 100);
    EXPECT_EQ(child->GetWidth(), 200);
    EXPECT_EQ(child->GetHeight(), 100);
    child->CenterX();
    EXPECT_EQ(child->GetX(), 100);  // (400 - 200) / 2
    child->SetPivot(0.5f, 0.5f);
    child->CenterY();
    EXPECT_EQ(child->GetY(), 100);

    // The centre's world position, whatever the pivot.
    Ptr<Component> centred = Box(10, 20, 100, 40);
    expectNear2(centred->GetWorldPosOfCenter2(), 60, 40, "centre of a corner-anchored box");

    // Another component's anchor in this one's corner-relative space.
    Ptr<Component> root = Box(0, 0, 1000, 1000);
    Ptr<Component> panel = Box(100, 100, 300, 300);
    Ptr<Component> token = Box(150, 170, 5, 5);
    root->Add(RC(panel));
    root->Add(RC(token));
    expectNear2(panel->GetModelPosCenter2(RC(token)), 50, 70, "another component's anchor");
}

TEST(ComponentTransform, WithNoTimelinePlayingTheShownTransformTakesTheModelPosition)
{
    Ptr<Component> c = Box(40, 30, 10, 10);
    TEV::test::RunFrame(c.Get(), 0);
    c->animatedValues.SetPos(500, 500);
    expectNear2(c->GetAnimWorldPos2(CIwFVec2(0, 0)), 40, 30, "model position");
    c->SetPosition(60, 30);
    expectNear2(c->GetAnimWorldPos2(CIwFVec2(0, 0)), 60, 30, "a new model position at once");
    // The other values are what is shown, reconciled by the next frame.
    c->SetSize(20, 20);
    c->GetAnimModelTransform();
    EXPECT_EQ(c->GetLocalQuad()[2].x, 10);
    TEV::test::RunFrame(c.Get(), 0);
    c->GetAnimModelTransform();
    EXPECT_EQ(c->GetLocalQuad()[2].x, 20);
}

TEST(ComponentTransform, ATimelineThatStartsWhereTheModelIsShowsTheAnimatedPositionOnceItMoves)
{
    // Shown from the model first; then a timeline plays a fade, the shown position still the
    // model's, so the transform is not rebuilt: it must still follow the animated position as
    // soon as that moves, and go back to the model once the timeline has ended.
    Ptr<Component> c = Box(40, 30, 10, 10);
    TEV::test::RunFrame(c.Get(), 0);
    expectNear2(c->GetAnimWorldPos2(CIwFVec2(0, 0)), 40, 30, "from the model");
    c->BeginAnimation();
    c->SetModelAlpha(100);
    c->CommitAnimation(1.0f, Kiln::ANIM_EASE_NONE);
    TEV::test::RunFrame(c.Get(), 100);
    ASSERT_TRUE(c->IsTimelinePlaying());
    expectNear2(c->GetAnimWorldPos2(CIwFVec2(0, 0)), 40, 30, "playing, at the model's position");
    c->animatedValues.SetPos(70, 35);
    expectNear2(c->GetAnimWorldPos2(CIwFVec2(0, 0)), 70, 35, "the animated position once it moves");
    c->animatedValues.SetPos(40, 30);
    expectNear2(c->GetAnimWorldPos2(CIwFVec2(0, 0)), 40, 30, "and back");
    for (int frame = 0; frame < 3 && c->IsTimelinePlaying(); ++frame)
        TEV::test::RunFrame(c.Get(), 1000);
    ASSERT_FALSE(c->IsTimelinePlaying());
    c->animatedValues.SetPos(500, 500);
    expectNear2(c->GetAnimWorldPos2(CIwFVec2(0, 0)), 40, 30, "the model again once the timeline ended");
}

TEST(ComponentTransform, ChangingParentKeepsTheWorldPositionWhenAsked)
{
    Ptr<Component> root = Box(0, 0, 1000, 1000);
    Ptr<Component> from = Box(100, 100, 200, 200);
    Ptr<Component> to = Box(500, 400, 200, 200);
    from->SetScaleXY(2, 2);
    to->SetScaleXY(0.5f, 0.5f);
    root->Add(RC(from));
    root->Add(RC(to));
    Ptr<Component> card = Box(10, 20, 30, 40);
    from->Add(RC(card));
    const CIwFVec2 before = card->GetWorldPos2(CIwFVec2(0, 0));
    const CIwFVec2 cornerBefore = card->GetWorldPos2(CIwFVec2(30, 40));
    card->ChangeParent(RC(to), true);
    EXPECT_EQ(card->GetParent(), to.Get());
    expectNear2(card->GetWorldPos2(CIwFVec2(0, 0)), before.x, before.y, "anchor kept");
    expectNear2(card->GetWorldPos2(CIwFVec2(30, 40)), cornerBefore.x, cornerBefore.y, "size on screen kept");
    EXPECT_FLOAT_EQ(card->GetScaleX(), 4);

    card->ChangeParent(RC(), true);
    EXPECT_EQ(card->GetParent(), nullptr);
    expectNear2(card->GetWorldPos2(CIwFVec2(0, 0)), before.x, before.y, "detached in place");

    card->ChangeParent(RC(from), false);
    expectNear2(card->GetWorldPos2(CIwFVec2(0, 0)), 100 + 2 * before.x, 100 + 2 * before.y, "without keeping");
}

TEST(ComponentTransform, AMinimumRealSizeEnlargesTheComponentUpToItsCap)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    const float dpi = Kiln::VirtualScreen::GetScreenDPI();
    Ptr<Component> c = Box(0, 0, 120, 60);
    c->minRealWidth = 1.0f;  // an inch: dpi units at one pixel per unit
    c->CheckMinimalRealSize();
    EXPECT_NEAR(c->realSizeFactor.x, dpi / 120, 1e-4f);
    EXPECT_NEAR(c->realSizeFactor.y, dpi / 120, 1e-4f);
    EXPECT_NEAR(c->GetFinalScaledWidth(), dpi, 1e-2f);
    expectNear2(c->GetWorldPos2(CIwFVec2(120, 0)), dpi, 0, "the transform takes the factor");
    c->maxWidth = 0.75f * dpi;
    c->CheckMinimalRealSize();
    EXPECT_NEAR(c->GetFinalScaledWidth(), 0.75f * dpi, 1e-2f);
    expectNear2(c->GetWorldPos2(CIwFVec2(120, 0)), 0.75f * dpi, 0, "a new factor is a change");
    EXPECT_FLOAT_EQ(c->GetWorldScaleX(), 1) << "the factor is not a model scale";
}

TEST(ComponentTransform, FullscreenCoversTheVisibleScreenInParentCoordinates)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame(800, 600);
    Kiln::VirtualScreen* screen = game->GetVirtualScreen();
    screen->marginLeft = 20;
    screen->marginRight = 30;
    screen->marginTop = 10;
    screen->marginBottom = 0;
    Ptr<Component> root = Box(0, 0, 800, 600);
    Ptr<Component> panel = Box(100, 50, 300, 300);
    Ptr<Component> overlay = new Component;
    root->Add(RC(panel));
    panel->Add(RC(overlay));
    overlay->SetPivot(0.5f, 0.5f);
    overlay->SetPosAndSizeFullscreen(5, 0, 0, 0);
    EXPECT_EQ(overlay->GetWidth(), 850);
    EXPECT_EQ(overlay->GetHeight(), 605);
    expectNear2(overlay->GetWorldPosCenter2(CIwFVec2(0, 0)), -20, -5, "top-left corner");
}

}  // namespace

// The box found from the model values holds every corner of the rectangle, for every kind of
// placing on the way up, and says no where it cannot know.
TEST(ComponentTransform, TheModelBoundInAnAncestorHoldsTheCornersHoweverTheyArePlaced)
{
    struct Case {
        const char* what;
        std::function<void(Component& cell, Component& tile)> setUp;
        // The box is of use only while it stays near the tile: at most this wide in the world
        // (out of the plane it takes what any turn could reach).
        float widest = 200;
    };
    const Case cases[] = {
        {"plain offsets",
         [](Component& cell, Component& tile) {
             cell.SetPosition(100, 50);
             tile.SetPosition(10, 20);
         }},
        {"scaled and mirrored",
         [](Component& cell, Component& tile) {
             cell.SetScaleXY(2, -0.5f);
             tile.SetScaleXY(-1.5f, 3);
         }},
        {"a centred tile a quarter turn round",
         [](Component&, Component& tile) {
             tile.SetPivot(0.5f, 0.5f);
             tile.SetPosition(20, 10);
             tile.SetModelValue(Component::PARAM_ANGLE, kPi / 2);
         }},
        {"three quarters of a turn about its corner, in a turned cell",
         [](Component& cell, Component& tile) {
             cell.SetModelValue(Component::PARAM_ANGLE, -2 * kPi);
             tile.SetModelValue(Component::PARAM_ANGLE, 3 * kPi / 2);
             tile.SetPosition(5, 7);
         }},
        {"any turn, with a pivot off the centre",
         [](Component& cell, Component& tile) {
             cell.SetPivot(0.25f, 1.0f);
             cell.SetModelValue(Component::PARAM_ANGLE, 0.7f);
             tile.SetPivot(0.9f, 0.1f);
             tile.SetModelValue(Component::PARAM_ANGLE, -2.3f);
         }},
        {"sheared",
         [](Component&, Component& tile) {
             tile.SetShearXY(0.4f, -0.3f);
             tile.SetModelValue(Component::PARAM_ANGLE, 0.2f);
         }},
        {"tilted out of the plane",
         [](Component& cell, Component& tile) {
             cell.SetModelValue(Component::PARAM_ANGLE_X, 0.8f);
             tile.SetModelValue(Component::PARAM_ANGLE_Y, -1.1f);
             tile.SetModelValue(Component::PARAM_ANGLE, 1.0f);
         },
         2000},
    };
    for (const Case& k : cases) {
        Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
        Ptr<Component> root = Box(0, 0, 1000, 1000);
        Ptr<Component> ship = Box(300, 200, 500, 500);
        Ptr<Component> cell = Box(40, 60, 100, 100);
        Ptr<Component> tile = Box(0, 0, 40, 20);
        root->Add(RC(ship));
        ship->Add(RC(cell));
        cell->Add(RC(tile));
        ship->SetModelValue(Component::PARAM_ANGLE, 0.3f);
        k.setUp(*cell, *tile);
        CIwFVec3 centre, half;
        ASSERT_TRUE(tile->GetModelBoundIn(ship.Get(), 2, centre, half)) << k.what;
        // The box's corners through the ship's transform, flattened as the tiles' corners are.
        const CIwFMat& m = ship->GetModelTransformCenter();
        float left = 1e30f, right = -1e30f, top = 1e30f, bottom = -1e30f;
        for (int i = 0; i < 8; ++i) {
            const CIwFVec3 p(centre.x + (i & 1 ? half.x : -half.x), centre.y + (i & 2 ? half.y : -half.y),
                             centre.z + (i & 4 ? half.z : -half.z));
            const float x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.t.x;
            const float y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.t.y;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        CIwFVec2 corners[4];
        tile->GetWorldCornersCenter2(corners);
        for (const CIwFVec2& at : corners) {
            EXPECT_LE(left, at.x) << k.what;
            EXPECT_GE(right, at.x) << k.what;
            EXPECT_LE(top, at.y) << k.what;
            EXPECT_GE(bottom, at.y) << k.what;
        }
        EXPECT_LT(right - left, k.widest) << k.what;
    }
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<Component> ship = Box(0, 0, 500, 500);
    Ptr<Component> cell = Box(0, 0, 100, 100);
    Ptr<Component> tile = Box(0, 0, 40, 20);
    ship->Add(RC(cell));
    cell->Add(RC(tile));
    CIwFVec3 centre, half;
    EXPECT_FALSE(tile->GetModelBoundIn(ship.Get(), 1, centre, half)) << "the ship is two levels up";
    Ptr<Component> elsewhere = Box(0, 0, 10, 10);
    EXPECT_FALSE(tile->GetModelBoundIn(elsewhere.Get(), 4, centre, half)) << "not an ancestor";
    cell->minRealWidth = 1.0f;
    EXPECT_FALSE(tile->GetModelBoundIn(ship.Get(), 2, centre, half)) << "a real size still to settle";
}

// The model transform's stamp stays while nothing the transform is built from changes (an
// animation of the shown values included) and moves on when the component, an ancestor or
// its parent changes.
TEST(ComponentTransform, TheModelTransformStampMovesOnOnlyWhenTheTransformIsBuiltAnew)
{
    RC root = new Component;
    RC ship = new Component;
    RC tile = new Component;
    root->Add(ship, 10, 20);
    ship->Add(tile, 5, 5);
    tile->SetSize(40, 40);
    struct Step {
        const char* what;
        std::function<void()> change;
        bool buildsAnew;
    };
    const Step steps[] = {
        {"nothing", [] {}, false},
        {"the same position set again", [&] { tile->SetPosition(5, 5); }, false},
        {"a colour", [&] { tile->SetModelAlpha(100); }, false},
        {"the tile moved", [&] { tile->SetPosition(6, 5); }, true},
        {"the tile turned", [&] { tile->SetAngle(90); }, true},
        {"its parent moved", [&] { ship->SetPosition(11, 20); }, true},
        {"the root scaled", [&] { root->SetScaleXY(2, 2); }, true},
        {"another parent", [&] { tile->AddTo(root, 6, 5); }, true},
    };
    for (const Step& step : steps) {
        const uint64_t before = tile->GetModelTransformStamp();
        step.change();
        if (step.buildsAnew)
            EXPECT_NE(tile->GetModelTransformStamp(), before) << step.what;
        else
            EXPECT_EQ(tile->GetModelTransformStamp(), before) << step.what;
        EXPECT_EQ(tile->GetModelTransformStamp(), tile->GetModelTransformStamp()) << step.what;
    }
}
