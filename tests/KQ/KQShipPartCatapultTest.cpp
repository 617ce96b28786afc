// The catapult in flight: its skeleton on the tile, the turn toward a projectile from each
// side, the loaded token shown in the arm, and the queued throw.
#include "KQShipSketch.h"

#include "KQShipPartKinds.h"
#include "KQShipTokenManager.h"
#include "KQTokens.h"

#include "TEV/TEVSpine.h"

#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"

namespace {

using KQ::Ship;
using KQ::ShipPartCatapult;
using KQ::Token;
using KQ::TokenCargo;
using KQ::TokenCrew;

class CatapultTest : public ShipSketchFixture {
protected:
    // A catapult beside a cabin with one human, a special hold with a red cube and a hold with
    // a blue one. The skeleton is read through the resource manager.
    void SetUp() override
    {
        ShipSketchFixture::SetUp();
        Kiln::Singleton<Kiln::ResourceManager>::CreateInstance();
        ship = sketch({"KCRH"});
        ship->GetTokenManager()->AddCrew(at(*ship, 1, 0), TokenCrew::Human, TokenCrew::NoBlueAlien, 1);
        ship->GetTokenManager()->AddCargo(at(*ship, 2, 0), TokenCargo::Red, 1);
        ship->GetTokenManager()->AddCargo(at(*ship, 3, 0), TokenCargo::Blue, 1);
        catapult = dynamic_cast<ShipPartCatapult*>(at(*ship, 0, 0).Get());
        ASSERT_NE(catapult, nullptr);
    }
    void TearDown() override
    {
        catapult = nullptr;
        ship = nullptr;
        Kiln::Singleton<Kiln::ResourceManager>::DestroyInstance();
        ShipSketchFixture::TearDown();
    }
    Ptr<Token> crew() const { return ship->GetTokenManager()->GetCrewList(at(*ship, 1, 0).Get(), false).at(0); }
    Ptr<Token> cargo(TokenCargo::CargoType colour) const
    {
        auto const list =
            ship->GetTokenManager()->GetCargoList(at(*ship, colour == TokenCargo::Red ? 2 : 3, 0).Get(), false);
        return list.empty() ? nullptr : list.front();
    }
    size_t skeletonsOnTile() const
    {
        size_t n = 0;
        for (auto const& child : catapult->GetChildren())
            n += dynamic_cast<TEV::Spine*>(child.Get()) != nullptr;
        return n;
    }

    Ptr<Ship> ship;
    ShipPartCatapult* catapult = nullptr;
};

TEST_F(CatapultTest, FlightPutsOneSkeletonOnTheTileScaledToItsHeight)
{
    EXPECT_EQ(catapult->animation, nullptr);
    catapult->SetUIFlight(false);
    ASSERT_NE(catapult->animation, nullptr);
    EXPECT_TRUE(catapult->animation->IsSpineValid());
    EXPECT_TRUE(catapult->useFlightImage);
    EXPECT_EQ(catapult->animation->GetParent(), catapult);
    EXPECT_FLOAT_EQ(catapult->animation->GetWidth(), 236.0f / 3.0f);
    EXPECT_FLOAT_EQ(catapult->animation->GetHeight(), 236.0f / 3.0f);
    EXPECT_FLOAT_EQ(catapult->animation->GetPivot().x, 0.5f);
    EXPECT_FLOAT_EQ(catapult->animation->GetScaleX(), catapult->GetHeight() / (236.0f / 3.0f));
    EXPECT_FLOAT_EQ(catapult->animation->GetScaleY(), catapult->animation->GetScaleX());
    EXPECT_NE(catapult->animation->GetAnimation("fire"), nullptr);

    // A second flight replaces the skeleton instead of stacking another.
    TEV::Spine* const first = catapult->animation.Get();
    catapult->SetUIFlight(false);
    EXPECT_NE(catapult->animation.Get(), first);
    EXPECT_EQ(skeletonsOnTile(), 1u);
}

TEST_F(CatapultTest, TurnsAgainstAProjectileFromEachSide)
{
    constexpr float pi = 3.1415927f, half = 1.5707964f;
    struct Case {
        float tileAngle;
        char side;
        float expected;
    };
    // Each case starts from a turn to the left (π/2 minus the tile's angle), so an unknown
    // letter shows that it keeps the angle.
    Case const cases[] = {
        {0, 'U', 0},        {0, 'u', 0},    {0, 'R', -half},        {0, 'r', -half},        {0, 'D', pi},
        {0, 'd', pi},       {0, 'L', half}, {0, 'l', half},         {0, 'x', half},         {0, '\0', half},
        {half, 'U', -half}, {half, 'L', 0}, {half, 'D', pi - half}, {half, 'R', -2 * half}, {half, 'x', 0},
        {pi, 'd', 0},
    };
    catapult->SetUIFlight(false);
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "tile angle " << c.tileAngle << ", side '" << c.side << "'");
        catapult->SetAngle(c.tileAngle);
        catapult->RotateAgainstProjectile('L');
        catapult->RotateAgainstProjectile(c.side);
        EXPECT_FLOAT_EQ(catapult->animation->GetAngle(), c.expected);
    }
    catapult->SetAngle(half);
    catapult->RotateToFront();
    EXPECT_FLOAT_EQ(catapult->animation->GetAngle(), -half);
}

TEST_F(CatapultTest, TheTurnIsAnimatedAndNeedsTheSkeleton)
{
    // Before the flight there is nothing to turn.
    catapult->RotateAgainstProjectile('D');
    EXPECT_EQ(catapult->animation, nullptr);

    catapult->SetUIFlight(false);
    catapult->RotateAgainstProjectile('D');
    // The model angle is the target at once; the drawn one gets there over the animation.
    EXPECT_FLOAT_EQ(catapult->animation->GetAngle(), 3.1415927f);
    EXPECT_FLOAT_EQ(catapult->animation->animatedValues[TEV::Component::PARAM_ANGLE], 0.0f);
}

TEST_F(CatapultTest, TheLoadedTokenSitsInTheArmWhilePowered)
{
    struct Case {
        const char* name;
        bool crewToken;
        TokenCargo::CargoType colour;
        float scale, angle;
    };
    Case const cases[] = {
        {"crew", true, TokenCargo::Red, 0.9f, 3.1415927f},
        {"red cube", false, TokenCargo::Red, 0.7f, 0.0f},
        {"blue cube", false, TokenCargo::Blue, 0.7f, 0.0f},
    };
    catapult->SetUIFlight(false);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<Token> const token = c.crewToken ? crew() : cargo(c.colour);
        ASSERT_NE(token, nullptr);
        catapult->SetActivatedState(true, false, token.Get());
        Ptr<TEV::Area> const shot = catapult->GetShotComponent();
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->GetParent(), catapult->animation.Get());
        EXPECT_FLOAT_EQ(shot->GetScaleX(), c.scale);
        EXPECT_FLOAT_EQ(shot->GetScaleY(), c.scale);
        EXPECT_FLOAT_EQ(shot->GetAngle(), c.angle);
        Ptr<TEV::Area> const centred = token->CreateCopyArea();
        catapult->animation->Add(centred);
        centred->CenterX();
        centred->CenterY();
        EXPECT_FLOAT_EQ(shot->GetX(), centred->GetX());
        EXPECT_FLOAT_EQ(shot->GetY(), centred->GetY() + 11.0f);
        centred->RemoveFromParent();
        EXPECT_EQ(shot->modelValues.colour.a, 255);
        EXPECT_TRUE(catapult->IsActive());
    }
    // Switching off drops the picture from the arm.
    Ptr<TEV::Area> const last = catapult->GetShotComponent();
    catapult->SetActivatedState(false, false, cargo(TokenCargo::Blue).Get());
    EXPECT_EQ(catapult->GetShotComponent(), nullptr);
    EXPECT_EQ(last->GetParent(), nullptr);
    EXPECT_FALSE(catapult->IsActive());
}

TEST_F(CatapultTest, NoShotWithoutATokenOrBeforeTheFlight)
{
    // Before the flight only the overlay shows.
    catapult->SetActivatedState(true, false, crew().Get());
    EXPECT_EQ(catapult->GetShotComponent(), nullptr);
    EXPECT_TRUE(catapult->IsActive());

    catapult->SetUIFlight(false);
    catapult->SetActivatedState(true, false, crew().Get());
    ASSERT_NE(catapult->GetShotComponent(), nullptr);
    // Powered again without a token: the earlier picture goes and none comes.
    Ptr<TEV::Area> const earlier = catapult->GetShotComponent();
    catapult->SetActivatedState(true, false, nullptr);
    EXPECT_EQ(catapult->GetShotComponent(), nullptr);
    EXPECT_EQ(earlier->GetParent(), nullptr);
}

TEST_F(CatapultTest, AnAnimatedLoadFadesTheShotIn)
{
    catapult->SetUIFlight(false);
    catapult->SetActivatedState(true, true, cargo(TokenCargo::Red).Get());
    Ptr<TEV::Area> const shot = catapult->GetShotComponent();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->modelValues.colour.a, 255);
    EXPECT_EQ(shot->animatedValues.colour.a, 0);
}

TEST_F(CatapultTest, FireIsQueuedOnceAfterTheDelay)
{
    catapult->StartFireAnim(0.5f);  // no skeleton yet: nothing to queue
    catapult->SetUIFlight(false);
    catapult->StartFireAnim(0.25f);
    spine::TrackEntry* const entry = catapult->animation->GetAnimationState(0)->getCurrent(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->getAnimation()->getName().buffer(), "fire");
    EXPECT_FALSE(entry->getLoop());
    EXPECT_FLOAT_EQ(entry->getDelay(), 0.25f);
}

}  // namespace
