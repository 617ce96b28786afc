// Real-time building in small portrait and landscape windows, on the design canvas the
// program fits to each: the game's background picture lies under the pile and the ships
// across the whole window, its edges and corners as much as its middle. Kept as
// build_window_*.png.
#include "KQCanvasGameGlFixture.h"
#include "KQRunningMission.h"

#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQShipBuildSceneReal.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

class BuildSceneWindowTest : public CanvasWindowGlTest {
protected:
    void TearDown() override
    {
        scene = nullptr;
        CanvasWindowGlTest::TearDown();
    }

    Ptr<KQ::ShipBuildSceneReal> scene;
};

TEST_P(BuildSceneWindowTest, TheBackgroundCoversTheWholeWindow)
{
    game->missionHandler = ClassIIMission(3);
    scene = new KQ::ShipBuildSceneReal;
    game->SetMainScene(scene.Get());
    game->AddScene(scene.Get());
    settle();
    // A clear no picture has: where it shows, the scene draws nothing.
    CIwColour const clear{255, 0, 255, 255};
    std::string const name = picture("build_window");
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, name.c_str(), shot, clear));
    ASSERT_EQ(shot.width, uint32_t(GetParam().first));
    ASSERT_EQ(shot.height, uint32_t(GetParam().second));
    auto bare = [&](uint32_t x, uint32_t y) { return shot.pixel(x, y) == 0xff00ffffu; };
    auto share = [&](uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
        uint32_t uncovered = 0, all = 0;
        for (uint32_t y = y0; y < y1; ++y)
            for (uint32_t x = x0; x < x1; ++x, ++all)
                uncovered += bare(x, y) ? 1 : 0;
        return all ? double(uncovered) / double(all) : 0.0;
    };
    uint32_t const w = shot.width, h = shot.height;
    struct Part {
        const char* name;
        uint32_t x0, y0, x1, y1;
    } const parts[] = {{"the whole window", 0, 0, w, h},
                       {"the top edge", 0, 0, w, 2},
                       {"the bottom edge", 0, h - 2, w, h},
                       {"the left edge", 0, 0, 2, h},
                       {"the right edge", w - 2, 0, w, h},
                       {"the top left corner", 0, 0, 8, 8},
                       {"the bottom right corner", w - 8, h - 8, w, h}};
    for (Part const& part : parts)
        EXPECT_EQ(share(part.x0, part.y0, part.x1, part.y1), 0.0) << name << ": " << part.name << " is bare";
}

INSTANTIATE_TEST_SUITE_P(Windows, BuildSceneWindowTest,
                         testing::Values(std::pair<int, int>{1000, 500}, std::pair<int, int>{800, 360},
                                         std::pair<int, int>{540, 720}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
