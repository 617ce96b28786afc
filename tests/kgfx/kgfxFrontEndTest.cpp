// The front end over the recording back end: start and stop, frames, views.
#include "KgfxTestSupport.h"

#include <kgfx/kgfx.h>
#include <kgfx/kgfx_test.h>

#include <gtest/gtest.h>

#include <sched.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Checks what the kgfx front end records, numbers and forgets, mostly without a real renderer
// behind it. The fixture starts the Noop back end at 64 by 32 before each test and stops it
// afterwards; a test then sets up views, calls frame() and reads the outcome from the shared list
// in kgfx::test::frames(). The tests outside the fixture start nothing that keeps running: they
// check renderer names, a start that has to fail, and the thread count prepareGlDriver() puts in
// the environment.
class RecordingTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(start(64, 32)); }
    void TearDown() override { kgfx::shutdown(); }

    // Hands back init's result instead of asserting it, so that a test can also expect a refused
    // start.
    bool start(uint32_t width, uint32_t height, uint32_t flags = kgfx::Reset::None)
    {
        kgfx::Init init;
        init.type = kgfx::RendererType::Noop;
        init.callback = &callback;
        init.resolution.width = width;
        init.resolution.height = height;
        init.resolution.reset = flags;
        return kgfx::init(init);
    }

    // Empty both when no frame is recorded and when the latest one ran no view; a test that must
    // tell these apart also checks the number of frames.
    static std::vector<kgfx::ViewId> ranLast()
    {
        std::vector<kgfx::ViewId> ids;
        if (!kgfx::test::frames().empty())
            for (const kgfx::test::RecordedView& v : kgfx::test::frames().back().views)
                ids.push_back(v.id);
        return ids;
    }

    // init is given a pointer to this member, so the back end has to stop before the fixture goes;
    // TearDown runs ahead of the destructor and sees to that.
    TraceCallback callback;
};

TEST_F(RecordingTest, OnlyTouchedViewsRunAndInAscendingId)
{
    kgfx::touch(200);
    kgfx::touch(7);
    kgfx::touch(0);
    kgfx::touch(7);
    kgfx::touch(255);
    kgfx::touch(256);  // no such view
    kgfx::frame();
    EXPECT_EQ(ranLast(), (std::vector<kgfx::ViewId>{0, 7, 200, 255}));

    // A touch lasts one frame.
    kgfx::frame();
    EXPECT_TRUE(ranLast().empty());
    // The second frame ran no view but still has an entry, so the empty result above is not just
    // an empty list.
    ASSERT_EQ(kgfx::test::frames().size(), 2u);
}

TEST_F(RecordingTest, ViewSettingsPersistAcrossFramesUntilTheViewIsReset)
{
    kgfx::setViewName(3, "Kiln::Renderer");
    kgfx::setViewMode(3, kgfx::ViewMode::DepthAscending);
    kgfx::setViewRect(3, 1, 2, 30, 20);
    kgfx::setViewClear(3, kgfx::Clear::Color | kgfx::Clear::Depth, 0x11223344, 0.5f, 7);
    kgfx::frame();  // untouched: the settings wait
    EXPECT_TRUE(ranLast().empty());

    // A second untouched frame, so the settings have outlived two frame ends before the view first
    // runs.
    kgfx::frame();
    kgfx::touch(3);
    kgfx::frame();
    ASSERT_EQ(ranLast(), std::vector<kgfx::ViewId>{3});
    // A copy, because the frame() further down changes the list this element lives in.
    const kgfx::test::RecordedView v = kgfx::test::frames().back().views[0];
    EXPECT_EQ(v.name, "Kiln::Renderer");
    EXPECT_EQ(v.mode, kgfx::ViewMode::DepthAscending);
    EXPECT_EQ(v.x, 1);
    EXPECT_EQ(v.y, 2);
    EXPECT_EQ(v.width, 30);
    EXPECT_EQ(v.height, 20);
    EXPECT_EQ(v.clearFlags, kgfx::Clear::Color | kgfx::Clear::Depth);
    EXPECT_EQ(v.clearRgba, 0x11223344u);
    EXPECT_EQ(v.clearDepth, 0.5f);
    EXPECT_EQ(v.clearStencil, 7);
    EXPECT_EQ(v.frameBuffer, kgfx::kInvalidHandle);

    kgfx::resetView(3);
    kgfx::touch(3);
    kgfx::frame();
    const kgfx::test::RecordedView r = kgfx::test::frames().back().views.at(0);
    EXPECT_EQ(r.name, "");
    EXPECT_EQ(r.mode, kgfx::ViewMode::Default);
    EXPECT_EQ(r.width, 0);
    EXPECT_EQ(r.clearFlags, kgfx::Clear::None);

    // Ids past the table change nothing and do not crash.
    kgfx::setViewName(300, "x");
    kgfx::setViewRect(300, 0, 0, 1, 1);
    kgfx::setViewClear(300, kgfx::Clear::Color);
    kgfx::resetView(300);
}

TEST_F(RecordingTest, FramesAreNumberedAndCarryTheResolutionOfTheLastReset)
{
    EXPECT_EQ(kgfx::frame(), 1u);
    EXPECT_EQ(kgfx::frame(), 2u);
    // The size given to init holds from the first frame on, and init itself is not counted as a
    // reset.
    EXPECT_EQ(kgfx::test::frames().back().width, 64u);
    EXPECT_EQ(kgfx::test::frames().back().height, 32u);
    EXPECT_EQ(kgfx::test::resetCount(), 0u);

    kgfx::reset(100, 50, kgfx::Reset::Vsync);
    // A reset does not restart the numbering: the next frame is 3, with the new size and flags.
    EXPECT_EQ(kgfx::frame(), 3u);
    const kgfx::test::RecordedFrame& f = kgfx::test::frames().back();
    EXPECT_EQ(f.number, 3u);
    EXPECT_EQ(f.width, 100u);
    EXPECT_EQ(f.height, 50u);
    EXPECT_EQ(f.resetFlags, kgfx::Reset::Vsync);
    EXPECT_EQ(kgfx::test::resetCount(), 1u);
}

TEST_F(RecordingTest, OnlyTheLatestFramesAreKept)
{
    for (size_t i = 0; i < kgfx::test::kMaxRecordedFrames + 10; ++i)
        kgfx::frame();
    ASSERT_EQ(kgfx::test::frames().size(), kgfx::test::kMaxRecordedFrames);
    // Frames 1 to max + 10 were run, so the ten oldest have dropped out and 11 is now the front.
    EXPECT_EQ(kgfx::test::frames().front().number, 11u);
    EXPECT_EQ(kgfx::test::frames().back().number, kgfx::test::kMaxRecordedFrames + 10);
    kgfx::test::clearFrames();
    EXPECT_TRUE(kgfx::test::frames().empty());
}

TEST_F(RecordingTest, StartsOnceAndRestartsAfresh)
{
    EXPECT_EQ(kgfx::getRendererType(), kgfx::RendererType::Noop);
    ASSERT_NE(kgfx::getCaps(), nullptr);
    EXPECT_EQ(kgfx::getCaps()->rendererType, kgfx::RendererType::Noop);
    EXPECT_TRUE(kgfx::getCaps()->homogeneousDepth);
    EXPECT_FALSE(kgfx::getCaps()->originBottomLeft);
    EXPECT_EQ(kgfx::getCaps()->maxViews, kgfx::kMaxViews);

    EXPECT_FALSE(start(8, 8)) << "a second start while running";
    // Left set on purpose: the last check of this test wants it gone after the restart.
    kgfx::setViewClear(1, kgfx::Clear::Color, 0xff0000ff);
    kgfx::frame();
    kgfx::frame();

    kgfx::shutdown();
    // Running frames count from 1, so 0 cannot be mistaken for a frame number.
    EXPECT_EQ(kgfx::frame(), 0u) << "nothing runs when stopped";
    EXPECT_EQ(kgfx::getCaps(), nullptr);
    kgfx::touch(1);  // ignored while stopped

    // The list had two frames before the stop; a new start has to empty it and number from 1
    // again.
    ASSERT_TRUE(start(8, 8));
    EXPECT_TRUE(kgfx::test::frames().empty());
    kgfx::touch(1);
    EXPECT_EQ(kgfx::frame(), 1u);
    ASSERT_EQ(kgfx::test::frames().back().views.size(), 1u);
    EXPECT_EQ(kgfx::test::frames().back().views[0].clearFlags, kgfx::Clear::None) << "views start from defaults";
}

TEST_F(RecordingTest, IgnoredResetFlagsAreTracedOnce)
{
    kgfx::reset(64, 32, kgfx::Reset::Vsync);
    EXPECT_EQ(callback.count("accepted and ignored"), 0u);
    kgfx::reset(64, 32, kgfx::Reset::MsaaX4);
    // MsaaX4 comes a second time, now with another flag beside it, and the trace count still has
    // to stay at 1.
    kgfx::reset(64, 32, kgfx::Reset::MsaaX4 | kgfx::Reset::MaxAnisotropy);
    EXPECT_EQ(callback.count("accepted and ignored"), 1u);
    // Each reset counts, including those that keep the size or carry ignored flags.
    EXPECT_EQ(kgfx::test::resetCount(), 3u);
}

TEST(KgfxRendererNames, EveryTypeHasItsName)
{
    const struct {
        kgfx::RendererType type;
        const char* name;
    } cases[] = {
        {kgfx::RendererType::Noop, "Noop"},
        {kgfx::RendererType::Agc, "Agc"},
        {kgfx::RendererType::Direct3D9, "Direct3D9"},
        {kgfx::RendererType::Direct3D11, "Direct3D11"},
        {kgfx::RendererType::Direct3D12, "Direct3D12"},
        {kgfx::RendererType::Gnm, "Gnm"},
        {kgfx::RendererType::Metal, "Metal"},
        {kgfx::RendererType::Nvn, "Nvn"},
        {kgfx::RendererType::OpenGLES, "OpenGLES"},
        {kgfx::RendererType::OpenGL, "OpenGL"},
        {kgfx::RendererType::Vulkan, "Vulkan"},
        {kgfx::RendererType::Count, "Unknown"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(kgfx::getRendererName(c.type), c.name) << (int)c.type;
    // The numbers are pinned as well as the names, so a reordering that shifts these types fails
    // here.
    EXPECT_EQ((int)kgfx::RendererType::Metal, 6);
    EXPECT_EQ((int)kgfx::RendererType::OpenGLES, 8);
    EXPECT_EQ((int)kgfx::RendererType::OpenGL, 9);
    EXPECT_EQ((int)kgfx::RendererType::Vulkan, 10);
}

TEST(KgfxStart, AnUnavailableTypeFallsBackToOpenGLWhichNeedsAWindow)
{
    TraceCallback callback;
    kgfx::Init init;
    // No window is set, so the fallback from Metal to OpenGL is traced first and then fails in its
    // turn. The fixture would not do here: its back end would already be running, and a second
    // init is refused.
    init.type = kgfx::RendererType::Metal;
    init.callback = &callback;
    EXPECT_FALSE(kgfx::init(init));
    EXPECT_TRUE(callback.contains("the Metal renderer is not available here, using OpenGL"));
    EXPECT_TRUE(callback.contains("the OpenGL renderer needs a window"));
    EXPECT_EQ(kgfx::getCaps(), nullptr);
    EXPECT_EQ(kgfx::frame(), 0u);
}

// The software rasteriser's thread count: twice the cores the thread may run on, at most
// 16, none with one core, and a count the environment names already is kept.
TEST(KgfxGlDriver, RasterThreadsAreTwiceTheCoresUnlessNamedAlready)
{
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    // The ids of the allowed cores need not start at 0 or be contiguous, so the cases below pick
    // from this list instead of counting up from 0.
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &allowed))
            cpus.push_back(c);
    const char* const given = std::getenv("LP_NUM_THREADS");
    // Copied into a string, since the pointer from getenv may not survive the setenv and unsetenv
    // calls below.
    const std::optional<std::string> saved = given ? std::optional<std::string>(given) : std::nullopt;
    // Puts the affinity and the variable back from its destructor, so a failed ASSERT, which
    // returns early, restores them too. Its references stay valid because the locals behind them
    // were declared earlier and are destroyed later.
    struct Restore {
        const cpu_set_t& allowed;
        const std::optional<std::string>& saved;
        ~Restore()
        {
            sched_setaffinity(0, sizeof allowed, &allowed);
            if (saved)
                setenv("LP_NUM_THREADS", saved->c_str(), 1);
            else
                unsetenv("LP_NUM_THREADS");
        }
    } restore{allowed, saved};

    // A null preset means the variable is unset before the call; a null expected value means it
    // must still be unset after it.
    struct Case {
        size_t cores;
        const char* preset;
        const char* expected;
    };
    // Nine cores would give 18 and are capped at 16; in the last case two cores would give 4, but
    // the preset 3 stays.
    for (const Case& c : {Case{1, nullptr, nullptr}, Case{2, nullptr, "4"}, Case{3, nullptr, "6"},
                          Case{9, nullptr, "16"}, Case{2, "3", "3"}}) {
        // A machine with fewer allowed cores cannot stage this case, so it is passed over rather
        // than failed.
        if (c.cores > cpus.size())
            continue;
        SCOPED_TRACE(testing::Message() << c.cores << " cores, preset " << (c.preset ? c.preset : "none"));
        cpu_set_t some;
        CPU_ZERO(&some);
        for (size_t i = 0; i < c.cores; ++i)
            CPU_SET(cpus[i], &some);
        // Narrows this thread to the first cores of the list, which is the count prepareGlDriver()
        // has to go by.
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        if (c.preset)
            setenv("LP_NUM_THREADS", c.preset, 1);
        else
            unsetenv("LP_NUM_THREADS");
        kgfx::prepareGlDriver();
        const char* now = std::getenv("LP_NUM_THREADS");
        if (c.expected)
            EXPECT_STREQ(now, c.expected);
        else
            EXPECT_EQ(now, nullptr);
    }
}

}  // namespace
