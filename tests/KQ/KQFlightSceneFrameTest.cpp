// The flight frame the flight-scene bench times: on the autoplay driver's portrait surface
// its tree is laid out and its draw records the track, the ships and the overlays, so the
// bench measures a frame as a window runs it and not an empty tree.
#include "../Kiln/KilnRecordingBackEnd.h"
#include "KQFlightSceneFrame.h"
#include "KQSessionFixture.h"

#include "KQAdventureCard.h"

#include "Kiln/KilnRenderer.h"
#include "TEV/TEVComponent.h"

#include "s3eFile.h"
#include "s3eSurface.h"

#include <gtest/gtest.h>

namespace {

class FlightSceneFrameTest : public GameSessionFixture<PortraitGame> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        ASSERT_TRUE(Kiln::test::StartRecordingBackEnd(768, 1024));
        savedWidth = g_s3eSurfaceGlobals.width;
        savedHeight = g_s3eSurfaceGlobals.height;
        g_s3eSurfaceGlobals.width = 768;
        g_s3eSurfaceGlobals.height = 1024;
        renderer = new Kiln::Renderer;
        renderer->Initialize();
        game->SetRenderer(renderer.Get());
        s3eFileReadConfig();
        game->LoadGameData();
    }
    void TearDown() override
    {
        EndComputerFlight(*game);
        game->SetRenderer(nullptr);
        renderer = nullptr;
        kgfx::shutdown();
        g_s3eSurfaceGlobals.width = savedWidth;
        g_s3eSurfaceGlobals.height = savedHeight;
        GameSessionFixture::TearDown();
    }

    Ptr<Kiln::Renderer> renderer;
    int32_t savedWidth = 0, savedHeight = 0;
};

TEST_F(FlightSceneFrameTest, TheBenchedFrameIsLaidOutAndRecordsItsDraws)
{
    KQ::FlightScene* scene = StartComputerFlightScene(*game, *session, 4);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->GetRoot(), nullptr);
    EXPECT_GT(scene->GetRoot()->GetWidth(), 0.0f);
    EXPECT_GT(scene->GetRoot()->GetHeight(), 0.0f);
    UpdateFlightScene(*scene);
    DrawFlightScene(*game);
    // The background alone covers the screen; the track, the ships and the buttons add draws
    // of their own.
    EXPECT_GE(RecordedDrawCount(), 5u);
    EXPECT_GE(RecordedScreensDrawn(), 1.0);
}

// The nebulae fill the screen behind everything: under the opaque body of the card in play
// they are left out (the screens drawn drop by most of the card's share, and by no more),
// while the card shows whole and flat, whichever of its own faces is up and wherever it
// lies. Half-way through a flip, or with a picture of a mission's own on its front, they are
// drawn whole.
TEST_F(FlightSceneFrameTest, TheNebulaeAreDrawnOnlyBesideTheOpaqueCardInPlay)
{
    KQ::FlightScene* scene = StartComputerFlightScene(*game, *session, 4);
    ASSERT_NE(scene, nullptr);
    // The revealed card flies in and grows to its place.
    for (int i = 0; i < 90; ++i)
        RunFlightFrame(*game);
    Ptr<KQ::AdventureCard> const card = scene->currentCard;
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->defaultFront);
    struct Restore {
        ~Restore() { TEV::Component::coversWithoutRasteriser = false; }
    } restore;
    // The same frame drawn twice, with and without the pieces beside covers.
    const auto screens = [&](bool covers) {
        TEV::Component::coversWithoutRasteriser = covers;
        DrawFlightScene(*game);
        return RecordedScreensDrawn();
    };
    // The share of the screen the card takes now.
    const auto cardShare = [&] {
        const Kiln::RectT<int> shown = card->GetRectInSurfacePixels(0, 0, 0, 0, true);
        return double(shown.width) * shown.height / (768.0 * 1024.0);
    };

    UpdateFlightScene(*scene);
    ASSERT_GT(cardShare(), 0.1);
    double whole = screens(false);
    EXPECT_LT(screens(true), whole - 0.8 * cardShare()) << "face up";
    EXPECT_GT(screens(true), whole - cardShare()) << "face up";

    card->FlipAnimated();
    bool halfWay = false;
    for (int i = 0; i < 60 && !halfWay; ++i) {
        UpdateFlightScene(*scene);
        const CIwFMat& m = card->GetAnimModelTransformCenter();
        halfWay = m.m[0][2] > 0.3f || m.m[0][2] < -0.3f;
    }
    ASSERT_TRUE(halfWay);
    whole = screens(false);
    EXPECT_DOUBLE_EQ(screens(true), whole) << "half-way through the flip";

    for (int i = 0; i < 120; ++i)
        UpdateFlightScene(*scene);
    ASSERT_FALSE(card->ShowsFront(card->GetDisplayedFacing()));
    whole = screens(false);
    // Meanwhile moved aside and made smaller: the part left out follows it.
    EXPECT_LT(screens(true), whole - 0.8 * cardShare()) << "face down";
    EXPECT_GT(screens(true), whole - cardShare()) << "face down";

    card->defaultFront = false;
    UpdateFlightScene(*scene);
    whole = screens(false);
    EXPECT_DOUBLE_EQ(screens(true), whole) << "a front of the mission's own";
}

}  // namespace
