// The hourglass drawn on the recording back end: the falling stream only while the sand
// runs, the bottom pile and the top sand following the time left, then the glass.
#include "../TEV/TEVBoardTestSupport.h"
#include "../TEV/TEVRecordingDrawTest.h"

#include "KQHourglass.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using TEV::test::RecordedQuad;

const std::vector<std::string> kGlassPictures = {"hourglass/timer_sand2x.png", "hourglass/timer_sand_b.png",
                                                 "hourglass/timer_sand_t.png", "hourglass/timer.png"};

class HourglassDrawTest : public TEV::test::RecordingDrawTest {
protected:
    void SetUp() override
    {
        RecordingDrawTest::SetUp();
        page = std::make_unique<TEV::test::TexturePage>(int(kGlassPictures.size()));
        names = std::make_unique<TEV::test::TextureNames>();
        for (size_t i = 0; i < kGlassPictures.size(); ++i)
            names->add(kGlassPictures[i].c_str(), (*page)[int(i)]);
        glass = new KQ::Hourglass;
        glass->SetSize(64, 128);
        glass->SetPosition(100, 40);
        root->Add(Kiln::RefCountedPtr<TEV::Component>(glass.Get()));
    }
    void TearDown() override
    {
        glass = nullptr;
        names = nullptr;
        page = nullptr;
        RecordingDrawTest::TearDown();
    }
    struct Piece {
        std::string picture;
        float top, bottom;
    };
    // The quads of a frame, their edges relative to the glass's top.
    std::vector<Piece> pieces()
    {
        std::vector<Piece> out;
        std::vector<RecordedQuad> const quads = draw();
        float const top = quads.empty() ? 0.0f : quads.back().top;
        for (RecordedQuad const& q : quads) {
            int const i = page->pictureAt(q.u0);
            out.push_back({i < 0 ? "?" : kGlassPictures[size_t(i)], q.top - top, q.bottom - top});
        }
        return out;
    }

    std::unique_ptr<TEV::test::TexturePage> page;
    std::unique_ptr<TEV::test::TextureNames> names;
    Ptr<KQ::Hourglass> glass;
};

TEST_F(HourglassDrawTest, TheSandFollowsTheTimeLeftAndTheStreamFallsOnlyWhileItRuns)
{
    float const sandBottom = 128.0f * (1.0f - 18.0f / 256.0f);
    glass->Start(10000.0f, true);
    std::vector<Piece> running = pieces();
    ASSERT_EQ(running.size(), 4u);
    EXPECT_EQ(running[0].picture, "hourglass/timer_sand2x.png");
    EXPECT_NEAR(running[0].top, 64.0f, 0.5f) << "from the neck";
    EXPECT_NEAR(running[0].bottom, sandBottom, 0.5f);
    EXPECT_EQ(running[1].picture, "hourglass/timer_sand_b.png");
    EXPECT_NEAR(running[1].top, 128.0f * 0.2578125f, 0.5f);
    EXPECT_EQ(running[2].picture, "hourglass/timer_sand_t.png");
    EXPECT_NEAR(running[2].top, 64.0f * (1.0f - 0.8100925f), 0.5f);
    EXPECT_NEAR(running[2].bottom, 128.0f, 0.5f);
    EXPECT_EQ(running[3].picture, "hourglass/timer.png");

    // Run out: no stream, the bottom pile from the top edge, the top sand only below the neck.
    glass->Update(11000.0f);
    std::vector<Piece> stopped = pieces();
    ASSERT_EQ(stopped.size(), 3u);
    EXPECT_EQ(stopped[0].picture, "hourglass/timer_sand_b.png");
    EXPECT_NEAR(stopped[0].top, 0.0f, 0.5f);
    EXPECT_EQ(stopped[1].picture, "hourglass/timer_sand_t.png");
    EXPECT_NEAR(stopped[1].top, 64.0f, 0.5f);
    EXPECT_EQ(stopped[2].picture, "hourglass/timer.png");
}

}  // namespace
