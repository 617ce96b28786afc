// The flight's drifting star planes: speed easing, the capped time step, stars wrapping to the
// top and nebulas recycled through the pool; the stars of a plane drawn as one batch.
#include "../TEV/TEVRecordingDrawTest.h"
#include "../TEV/TEVTestGame.h"
#include "PlatformFixture.h"

#include "KQGame.h"
#include "KQParalaxPlane.h"
#include "KQStarField.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBillboard.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using PlaneGame = TEV::test::UnitScreenGame<KQ::Game>;

class ParalaxPlaneTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        game = new PlaneGame(1536, 2048);
        game->GetLooksRandom().state = 7;
        plane = new KQ::ParalaxPlane;
        plane->SetSize(1000.0f, 2000.0f);
    }
    void TearDown() override
    {
        plane = nullptr;
        game = nullptr;
        PlatformFixture::TearDown();
    }
    static std::vector<Ptr<TEV::Area>> nebulas(int count, float width, float height)
    {
        std::vector<Ptr<TEV::Area>> list;
        for (int i = 0; i < count; ++i) {
            Ptr<TEV::Area> nebula = new TEV::Area(TEV::Area::BG_NONE);
            nebula->SetSize(width, height);
            list.push_back(nebula);
        }
        return list;
    }
    Ptr<PlaneGame> game;
    Ptr<KQ::ParalaxPlane> plane;
};

TEST_F(ParalaxPlaneTest, SizeSpeedAndStepFollowTheirBounds)
{
    EXPECT_FLOAT_EQ(plane->starLayer->GetWidth(), 1500.0f);
    EXPECT_FLOAT_EQ(plane->starLayer->GetHeight(), 4000.0f);

    // Under 200 becomes 200; ease false sets the current speed, leaving the target.
    struct Case {
        float speed;
        bool ease;
        float target;
        float current;
    };
    for (Case const& c : {Case{0.0f, true, 200.0f, 0.0f}, Case{500.0f, true, 500.0f, 0.0f},
                          Case{-3.0f, false, 200.0f, 200.0f}, Case{350.0f, false, 200.0f, 350.0f}}) {
        Ptr<KQ::ParalaxPlane> p = new KQ::ParalaxPlane;
        p->SetSpeed(c.speed, c.ease);
        EXPECT_FLOAT_EQ(p->targetSpeed, c.target) << c.speed;
        EXPECT_FLOAT_EQ(p->currentSpeed, c.current) << c.speed;
    }

    // From 0 towards 200 by 1/1500 of the gap per millisecond; a 120 ms frame counts 50.
    plane->SetSpeed(0.0f, true);
    plane->Update(30.0f);
    EXPECT_FLOAT_EQ(plane->currentSpeed, 30.0f * 200.0f / 1500.0f);
    float const before = plane->currentSpeed;
    plane->Update(120.0f);
    EXPECT_FLOAT_EQ(plane->currentSpeed, before + 50.0f * (200.0f - before) / 1500.0f);
}

TEST_F(ParalaxPlaneTest, NothingMovesBeforeTheStarsAreMade)
{
    plane->Update(40.0f);
    EXPECT_FALSE(plane->starField);
    EXPECT_FALSE(plane->generated);
    EXPECT_EQ(plane->starLayer->GetY(), 0.0f);
}

TEST_F(ParalaxPlaneTest, StarsMoveByTheStepAndWrapToTheTop)
{
    plane->GenerateStars(120, {});
    ASSERT_TRUE(plane->starField);
    std::vector<KQ::StarField::Star>& stars = plane->starField->stars;
    ASSERT_EQ(stars.size(), 120u);
    EXPECT_TRUE(plane->activeNebulas.empty());
    for (KQ::StarField::Star const& star : stars) {
        EXPECT_GE(star.x, 0.0f);
        EXPECT_LT(star.x, 1500.0f);
        EXPECT_GE(star.y, -500.0f);
        EXPECT_LT(star.y, 3500.0f);
        EXPECT_GE(star.side, 6.0f);
        EXPECT_LE(star.side, 30.0f);
        EXPECT_GE(star.colour.a, 192);
    }
    plane->SetSpeed(400.0f, false);
    plane->SetSpeed(400.0f, true);
    float const y0 = stars[0].y;
    plane->Update(120.0f);
    // 50 ms at 400 with depth 1: 50 × 400 / 1000 × 0.5.
    EXPECT_FLOAT_EQ(stars[0].y, y0 + 10.0f);

    stars[1].y = 3999.0f;
    plane->Update(10.0f);
    EXPECT_GE(stars[1].y, -149.0f);
    EXPECT_LE(stars[1].y, -100.0f);
}

TEST_F(ParalaxPlaneTest, NebulasAreRecycledOneAtATime)
{
    plane->GenerateStars(0, nebulas(3, 1200.0f, 2600.0f));
    ASSERT_EQ(plane->activeNebulas.size(), 2u);
    ASSERT_EQ(plane->nebulaPool.size(), 1u);
    TEV::Area const& first = *plane->activeNebulas[0];
    TEV::Area const& second = *plane->activeNebulas[1];
    EXPECT_LE(first.GetX(), 0.0f);
    EXPECT_GE(first.GetX(), -200.0f);
    EXPECT_LE(first.GetY(), 0.0f);
    EXPECT_GE(first.GetY(), -600.0f);
    float const gap = first.GetY() - (second.GetY() + second.GetHeight());
    EXPECT_GE(gap, 50.0f);
    EXPECT_LT(gap, 200.0f);

    // Both past the bottom: only one is replaced in this update.
    plane->activeNebulas[0]->SetY(2100.0f);
    plane->activeNebulas[1]->SetY(2200.0f);
    Ptr<TEV::Area> const lastPassed = plane->activeNebulas[1];
    plane->Update(10.0f);
    ASSERT_EQ(plane->activeNebulas.size(), 2u);
    EXPECT_EQ(plane->nebulaPool.size(), 1u);
    EXPECT_NE(plane->activeNebulas[0].Get(), lastPassed.Get());
    EXPECT_LT(plane->activeNebulas[1]->GetY(), plane->activeNebulas[0]->GetY());
}

TEST_F(ParalaxPlaneTest, ASingleNebulaIsPlacedAlone)
{
    plane->GenerateStars(3, nebulas(1, 1000.0f, 1500.0f));
    ASSERT_EQ(plane->activeNebulas.size(), 1u);
    EXPECT_TRUE(plane->nebulaPool.empty());
    // Narrower than the plane's spare: x 0 without a draw; a picture lower than the plane
    // still takes one draw for y, over a range of 1.
    EXPECT_EQ(plane->activeNebulas[0]->GetX(), 0.0f);
    EXPECT_EQ(plane->activeNebulas[0]->GetY(), 0.0f);
    EXPECT_EQ(plane->starField->stars.size(), 3u);
}

TEST_F(ParalaxPlaneTest, DrawsComeFromTheLooksGenerator)
{
    uint32_t const rules = game->GetRandom().state;
    uint32_t const looks = game->GetLooksRandom().state;
    plane->GenerateStars(5, nebulas(3, 1200.0f, 2600.0f));
    EXPECT_EQ(game->GetRandom().state, rules);
    EXPECT_NE(game->GetLooksRandom().state, looks);
}

}  // namespace

namespace {

class StarFieldDrawTest : public TEV::test::RecordingDrawTest {};

// The stars of a field are quads of one draw, in their order, each its side long around the
// point the update placed it at; a star moved in the list moves on the next frame.
TEST_F(StarFieldDrawTest, EveryStarIsAQuadOfOneDraw)
{
    Ptr<TEV::Component> flat = new TEV::Area(TEV::Area::BG_NONE);
    flat->SetSize(320.0f, 200.0f);
    Ptr<TEV::Component> layer = new TEV::Area(TEV::Area::BG_NONE);
    layer->SetSize(320.0f, 200.0f);
    layer->SetPosition(10.0f, 20.0f);
    root->Add(layer);
    root->Add(flat);
    TEV::Billboard::_projectionPlane = flat;
    Ptr<KQ::StarField> field = new KQ::StarField;
    field->AddTo(layer);
    TEV::Billboard::_projectionPlane = nullptr;
    ASSERT_EQ(field->GetPicture()->GetParent(), flat.Get());
    field->stars = {{5.0f, 6.0f, 8.0f, {255, 255, 255, 255}},
                    {100.0f, 50.0f, 12.0f, {200, 200, 160, 192}},
                    {250.0f, 120.0f, 20.0f, {255, 255, 255, 200}}};

    for (float const moved : {0.0f, 30.0f}) {
        field->stars[1].y = 50.0f + moved;
        std::vector<TEV::test::RecordedQuad> const quads = draw();
        ASSERT_EQ(kgfx::test::frames().back().views.front().draws.size(), 1u);
        ASSERT_EQ(quads.size(), 3u);
        EXPECT_EQ(field->GetPicture()->GetDrawnCount(), 3u);
        ASSERT_EQ(field->GetPlaced().size(), 3u);
        for (size_t i = 0; i < quads.size(); ++i) {
            KQ::StarField::Placed const& at = field->GetPlaced()[i];
            ASSERT_TRUE(at.shown);
            float const half = field->stars[i].side * at.scale / 2.0f;
            EXPECT_NEAR(quads[i].left, at.x - half, 1e-3f) << i;
            EXPECT_NEAR(quads[i].top, at.y - half, 1e-3f) << i;
            EXPECT_NEAR(quads[i].right, at.x + half, 1e-3f) << i;
            EXPECT_NEAR(quads[i].bottom, at.y + half, 1e-3f) << i;
        }
        // The layer's offset carries the points along.
        EXPECT_NEAR(field->GetPlaced()[1].y - field->GetPlaced()[0].y, 44.0f + moved, 1e-3f);
        EXPECT_GT(quads[2].left, quads[1].left);
        // The alpha of the star's colour, premultiplied into the others.
        EXPECT_LT(quads[1].a, quads[0].a);
        EXPECT_LE(quads[1].r, quads[1].a);
    }
}

}  // namespace
