// The real-time build scene's hourglass: its phase, its three moments and the build time
// that the scene's building events carry.
#include "KQBuildEvents.h"
#include "KQGame.h"
#include "KQHourglass.h"
#include "KQShipBuildSceneReal.h"
#include "KQShipPartEventsHandlerReal.h"

#include "PlatformFixture.h"

#include <gtest/gtest.h>

namespace {

// Counts the hourglass's callbacks.
struct Moments {
    void Finished() { ++finished; }
    void LastTen() { ++lastTen; }
    void Half() { ++half; }
    int finished = 0;
    int lastTen = 0;
    int half = 0;
};

class HourglassTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        game = new KQ::Game;
        glass = new KQ::Hourglass;
        glass->finishedCallback = fastdelegate::MakeDelegate(&moments, &Moments::Finished);
        glass->lastTenSecondsCallback = fastdelegate::MakeDelegate(&moments, &Moments::LastTen);
        glass->halfTimeCallback = fastdelegate::MakeDelegate(&moments, &Moments::Half);
    }
    void TearDown() override
    {
        glass = nullptr;
        if (game)
            game->SetMainScene(nullptr);
        game = nullptr;
        PlatformFixture::TearDown();
    }

    Ptr<KQ::Game> game;
    Ptr<KQ::Hourglass> glass;
    Moments moments;
};

TEST_F(HourglassTest, APhaseRunsOutOnceAndReportsItsMomentsInTheirWindows)
{
    glass->Start(5000.0f, true);
    for (int i = 1; i <= 5; ++i) {
        glass->Update(1000.0f);
        EXPECT_EQ(moments.finished, 0) << i;
    }
    glass->Update(1000.0f);
    EXPECT_EQ(moments.finished, 1);
    EXPECT_EQ(glass->GetTimeLeft(), 0.0f) << "clamped";
    EXPECT_EQ(glass->GetState(), KQ::Hourglass::Stopped);
    glass->Update(1000.0f);
    EXPECT_EQ(moments.finished, 1);

    // 20 s in 1 s steps: half time from 10 s on, the last ten seconds only at 10 s.
    moments = {};
    glass->Start(20000.0f, true);
    for (int i = 0; i < 12; ++i)
        glass->Update(1000.0f);
    EXPECT_EQ(moments.half, 3);
    EXPECT_EQ(moments.lastTen, 1);

    // A negative time ends the phase at once.
    glass->SetTime(-1.0f);
    EXPECT_EQ(moments.finished, 1);
    EXPECT_EQ(glass->GetState(), KQ::Hourglass::Stopped);
}

TEST_F(HourglassTest, APauseDuringTheFlipAbandonsItAndResumingCountsOn)
{
    glass->Start(3000.0f, false);
    EXPECT_EQ(glass->GetState(), KQ::Hourglass::Flipping);
    glass->Update(100.0f);
    EXPECT_EQ(glass->GetTimeLeft(), 3000.0f) << "no sand falls while it turns";
    glass->Pause();
    EXPECT_EQ(glass->GetState(), KQ::Hourglass::Paused);
    EXPECT_EQ(glass->GetAngle(), 0.0f);
    glass->Update(100.0f);
    EXPECT_EQ(glass->GetTimeLeft(), 3000.0f);
    glass->Resume();
    glass->Update(100.0f);
    EXPECT_EQ(glass->GetTimeLeft(), 2900.0f);
    glass->Stop();
    EXPECT_EQ(glass->GetTimeLeft(), 0.0f);
    EXPECT_EQ(moments.finished, 0) << "a stop reports nothing";
}

TEST_F(HourglassTest, TheRealTimeSceneStampsItsEventsWithTheHourglassTime)
{
    Ptr<KQ::ShipBuildSceneReal> scene = new KQ::ShipBuildSceneReal;
    game->SetMainScene(scene.Get());
    EXPECT_NE(dynamic_cast<KQ::ShipPartEventsHandlerReal*>(scene->GetPartEventsHandler()), nullptr);
    EXPECT_EQ(scene->GetBuildPointsRules(), nullptr) << "real-time building has no build points";
    scene->hourglassPhases->hourglass->Start(60000.0f, true);
    scene->hourglassPhases->hourglass->Update(2500.0f);
    KQ::EventPickPart pick;
    scene->StampBuildTime(pick);
    EXPECT_EQ(pick.buildTime, 57500.0f);
    scene->hourglassPhases = nullptr;
    float ms = 1.0f;
    EXPECT_FALSE(scene->GetHourglassTime(ms));
}

}  // namespace
