// The flight frame the flight-scene bench times: on the autoplay driver's portrait surface
// its tree is laid out and its draw records the track, the ships and the overlays, so the
// bench measures a frame as a window runs it and not an empty tree.
#include "../Kiln/KilnRecordingBackEnd.h"
#include "KQFlightSceneFrame.h"
#include "KQSessionFixture.h"

#include "Kiln/KilnRenderer.h"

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

}  // namespace
