// The frame loop on the virtual clock: pacing, resume arithmetic, rate requests, ending.
#include "PlatformFixture.h"

#include "Kiln/KilnBaseApp.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnLog.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnTexture.h"
#include "Kiln/Network/KilnHttpManager.h"
#include "Kiln/Network/KilnHttpRequest.h"
#include "KilnRecordingBackEnd.h"
#include "LoopbackHttpServer.h"

#include "kgfx/kgfx_png.h"
#include "kgfx/kgfx_test.h"

#include "s3eDevice.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

// Counts heap allocations while a test asks for it.
namespace {
std::atomic<bool> g_countAllocations{false};
std::atomic<int> g_allocations{0};
}  // namespace

// Every plain form goes through these two, so a count sees all of them and each
// allocation is freed by its own kind.
static void* countedAlloc(std::size_t size) noexcept
{
    if (g_countAllocations.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}

static void* countedAllocOrAbort(std::size_t size)
{
    void* p = countedAlloc(size);
    if (!p)
        std::abort();
    return p;
}

void* operator new(std::size_t size)
{
    return countedAllocOrAbort(size);
}
void* operator new[](std::size_t size)
{
    return countedAllocOrAbort(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return countedAlloc(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return countedAlloc(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

namespace {

class AppTestGame : public Kiln::BaseGame {
public:
    int inits = 0, draws = 0, releases = 0, pauses = 0, resumes = 0, exits = 0;
    // The exits heard before the game was released.
    int exitsBeforeRelease = -1;
    std::vector<float> updates;
    std::vector<float> resumeUpdates;
    // Called with the index of the update (0 first); false ends the loop.
    std::function<bool(int)> onUpdate;

    void init() override
    {
        ++inits;
        Kiln::BaseGame::init();
    }
    bool update(float ms) override
    {
        const int index = (int)updates.size();
        updates.push_back(ms);
        return onUpdate ? onUpdate(index) : true;
    }
    void draw(bool) override { ++draws; }
    void OnResumeUpdate(float ms) override { resumeUpdates.push_back(ms); }
    void Release() override
    {
        if (exitsBeforeRelease < 0)
            exitsBeforeRelease = exits;
        ++releases;
        Kiln::BaseGame::Release();
    }
    void OnPauseMethod() override { ++pauses; }
    void OnResumeMethod() override { ++resumes; }
    void OnExitMethod() override { ++exits; }
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
};

class BaseAppTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        // A documents folder of the test's own: the loop saves the options, and a failed
        // save's trace line would cost the frame it falls in time of the test's clock.
        bringUp(Options{true, true});
        app = new Kiln::BaseApp;
        game = new AppTestGame;
        logLines().clear();
        previousSink = Kiln::GetLogSink();
        Kiln::SetLogSink(&recordingSink);
    }
    void TearDown() override
    {
        Kiln::SetLogSink(previousSink);
        game = nullptr;
        app = nullptr;
        PlatformFixture::TearDown();
    }

    // Ends the loop after the given number of updates.
    void stopAfter(int frames, std::function<void(int)> each = nullptr)
    {
        game->onUpdate = [this, frames, each](int i) {
            if (each)
                each(i);
            if (i + 1 >= frames)
                game->quitRequested = true;
            return true;
        };
    }

    int consoleLinesWith(const std::string& text)
    {
        int n = 0;
        for (const std::string& l : logLines())
            n += l.find(text) != std::string::npos;
        return n;
    }

    // The engine's log lines as "[category] text".
    static std::vector<std::string>& logLines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static void recordLine(const Kiln::String& category, const Kiln::String& text)
    {
        logLines().push_back(std::string("[") + category.c_str() + "] " + text.c_str());
    }
    static constexpr Kiln::LogSink recordingSink{recordLine, recordLine};

    const Kiln::LogSink* previousSink = nullptr;
    Ptr<Kiln::BaseApp> app;
    Ptr<AppTestGame> game;
};

const float kFrameTime = 1000.0f / 60.0f;

TEST_F(BaseAppTest, AFrameRunsOnlyOnceSeventeenWholeMillisecondsHavePassed)
{
    // Each frame's work takes 16 ms: the loop must wait one more millisecond.
    stopAfter(3, [](int) { FakeClock::advanceMs(16); });
    app->run(game.Get());
    ASSERT_EQ(game->updates.size(), 3u);
    // The first frame comes at once and steps by one frame time.
    EXPECT_FLOAT_EQ(game->updates[0], kFrameTime);
    for (size_t i = 1; i < game->updates.size(); ++i)
        EXPECT_EQ(game->updates[i], 17.0f) << "frame " << i;
    EXPECT_EQ(game->inits, 1);
    EXPECT_EQ(game->draws, 3);
    EXPECT_EQ(game->releases, 1);
    EXPECT_TRUE(Kiln::BaseApp::shuttingDown);
    EXPECT_TRUE(app->GetRenderer()->IsInitialized());
}

TEST_F(BaseAppTest, TheFirstFrameIsDrawnWithoutASleepBeforeIt)
{
    uint64_t sleptBeforeFirstMs = 1;
    int drawsBeforeSecond = -1;
    stopAfter(2, [&](int i) {
        if (i == 0) {
            sleptBeforeFirstMs = FakeClock::sleptMs;
        } else {
            drawsBeforeSecond = game->draws;
        }
    });
    FakeClock::sleptMs = 0;
    app->run(game.Get());
    EXPECT_EQ(sleptBeforeFirstMs, 0u);
    EXPECT_EQ(drawsBeforeSecond, 1);
}

TEST_F(BaseAppTest, TheTimeAwayReachesTheGameOnceAfterAResume)
{
    stopAfter(2, [](int i) {
        if (i == 0) {
            s3eDeviceNotify(S3E_DEVICE_PAUSE, 0);
            s3eDeviceNotify(S3E_DEVICE_UNPAUSE, 0);
            FakeClock::advanceMs(5000);
        }
    });
    app->run(game.Get());
    ASSERT_EQ(game->updates.size(), 2u);
    EXPECT_EQ(game->updates[1], kFrameTime);
    ASSERT_EQ(game->resumeUpdates.size(), 1u);
    EXPECT_NEAR(game->resumeUpdates[0], 5000.0f - kFrameTime, 1.01f);
    EXPECT_EQ(game->pauses, 1);
    EXPECT_EQ(game->resumes, 1);
}

TEST_F(BaseAppTest, RepeatedPausesReachTheGameOnce)
{
    game->quitRequested = true;
    app->run(game.Get());  // attaches the game and ends at once

    app->OnPauseMethod();
    app->OnPauseMethod();
    app->OnResumeMethod();
    app->OnResumeMethod();
    EXPECT_EQ(game->pauses, 1);
    EXPECT_EQ(game->resumes, 1);
    EXPECT_EQ(consoleLinesWith("[App] Paused"), 2);
    EXPECT_EQ(consoleLinesWith("[App] Resumed"), 2);
}

TEST_F(BaseAppTest, AResumeWithoutAPauseChangesNothing)
{
    stopAfter(2, [this](int i) {
        if (i == 0)
            app->OnResumeMethod();
    });
    app->run(game.Get());
    EXPECT_EQ(game->resumes, 0);
    EXPECT_TRUE(game->resumeUpdates.empty());
    EXPECT_EQ(consoleLinesWith("[App] Resumed"), 1);
}

TEST_F(BaseAppTest, RateRequestsAreServedInOrder)
{
    struct Case {
        const char* name;
        bool newDefault, reset, temporary;
        int requested;
        int expectRate, expectDefault;
    };
    const Case cases[] = {
        {"new default", true, false, false, 30, 30, 30},
        {"temporary", false, false, true, 20, 20, 60},
        {"reset beats temporary", false, true, true, 20, 60, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<Kiln::BaseApp> a = new Kiln::BaseApp;
        Ptr<AppTestGame> g = new AppTestGame;
        g->onUpdate = [&](int i) {
            if (i == 0) {
                g->requestedFrameRate = c.requested;
                g->newDefaultFrameRateRequested = c.newDefault;
                g->resetFrameRateRequested = c.reset;
                g->temporaryFrameRateRequested = c.temporary;
            }
            if (i == 1)
                g->quitRequested = true;
            return true;
        };
        a->run(g.Get());
        EXPECT_EQ(a->GetFrameRate(), c.expectRate);
        EXPECT_EQ(a->GetDefaultFrameRate(), c.expectDefault);
        EXPECT_FALSE(g->newDefaultFrameRateRequested || g->resetFrameRateRequested || g->temporaryFrameRateRequested);
        ASSERT_EQ(g->updates.size(), 2u);
        // The second frame waits a whole frame time of the new rate.
        EXPECT_GE(g->updates[1], 1000.0f / (float)c.expectRate);
        EXPECT_LT(g->updates[1], 1000.0f / (float)c.expectRate + 1.0f);
    }
}

// A program started again in the same process (a restarted game) begins as the first did. The
// first run ends with a page still in its file (a font's that showed no text) and with a
// texture held past its end (as a static may hold one); the next run's back end hands out the
// same texture numbers again.
TEST_F(BaseAppTest, ARunLeavesNothingOfItsTexturesToTheNextRun)
{
    Kiln::test::KeepTexturePixels keep;
    const auto plantPicture = [this](const char* name, uint8_t red) {
        kgfx::test::Image image;
        image.width = image.height = 4;
        for (int i = 0; i < 16; ++i)
            image.rgba.insert(image.rgba.end(), {red, 40, 80, 255});
        EXPECT_TRUE(kgfx::test::writePng((home / name).string(), image, true));
        return image.rgba;
    };
    plantPicture("first.png", 200);
    Ptr<Kiln::Texture> firstPage = Kiln::Texture::CreateDeferredTextureFromFile("ram://first.png", true);
    Ptr<Kiln::Texture> kept = Kiln::Texture::CreateDeferredTextureFromFile("ram://first.png", true);
    ASSERT_TRUE(firstPage->isValid() && kept->isValid());
    const uint16_t firstPageNumber = firstPage->resolve().handle.idx, keptNumber = kept->resolve().handle.idx;
    game->quitRequested = true;
    app->run(game.Get());
    // Let go while the application shuts down, as the resource manager's fonts are.
    firstPage = nullptr;
    game = nullptr;
    app = nullptr;
    EXPECT_FALSE(Kiln::BaseApp::shuttingDown);
    EXPECT_FALSE(kept->isValid());

    // The platform and its back end end and start again, as for the next run of the program.
    PlatformFixture::TearDown();
    bringUp(Options{true, true});
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<uint8_t> second = plantPicture("second.png", 10);
    app = new Kiln::BaseApp;
    Ptr<Kiln::Texture> page = Kiln::Texture::CreateDeferredTextureFromFile("ram://second.png", true);
    Ptr<Kiln::Texture> other = Kiln::Texture::CreateDeferredTextureFromFile("ram://second.png", true);
    ASSERT_EQ(page->resolve().handle.idx, firstPageNumber);
    ASSERT_EQ(other->resolve().handle.idx, keptNumber);
    const uint32_t live = kgfx::test::liveCounts().textures;
    kept = nullptr;
    EXPECT_EQ(kgfx::test::liveCounts().textures, live) << "the old texture destroyed the new one of its number";
    Kiln::UploadIfPending(page->getRef());
    kgfx::test::TextureRecord record;
    ASSERT_TRUE(kgfx::test::texture(page->resolve().handle, record));
    EXPECT_EQ(record.pixels, second) << "filled from the first run's file, or left transparent";
}

TEST_F(BaseAppTest, AFalseUpdateEndsTheLoopWithoutDrawing)
{
    game->onUpdate = [](int) { return false; };
    app->run(game.Get());
    EXPECT_EQ(game->updates.size(), 1u);
    EXPECT_EQ(game->draws, 0);
    EXPECT_EQ(game->releases, 1);
}

TEST_F(BaseAppTest, APlatformQuitEndsTheLoopAfterTheFrame)
{
    game->onUpdate = [](int i) {
        if (i == 2)
            s3eDeviceRequestQuit();
        return true;
    };
    app->run(game.Get());
    EXPECT_EQ(game->updates.size(), 3u);
    EXPECT_EQ(game->draws, 3);
    EXPECT_EQ(game->releases, 1);
}

// However the loop ends, the game hears the platform's exit notice once, before it is
// released: that is where it closes its session (the crash marker, the analytics' end).
TEST_F(BaseAppTest, EveryEndOfTheLoopDeliversTheExitNoticeOnceBeforeTheRelease)
{
    struct Case {
        const char* name;
        std::function<bool(AppTestGame&, int)> update;
    };
    std::vector<Case> const cases = {
        {"the game's quit flag (the exit dialog's yes)",
         [](AppTestGame& g, int i) {
             g.quitRequested = i >= 2;
             return true;
         }},
        {"a platform quit during a frame",
         [](AppTestGame&, int i) {
             if (i == 2)
                 s3eDeviceRequestQuit();
             return true;
         }},
        {"both at once",
         [](AppTestGame& g, int i) {
             if (i == 2) {
                 s3eDeviceRequestQuit();
                 g.quitRequested = true;
             }
             return true;
         }},
        {"an update that ends the game", [](AppTestGame&, int i) { return i < 2; }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        AppTestGame& g = *game;
        game->onUpdate = [&g, &c](int i) { return c.update(g, i); };
        app->run(game.Get());
        EXPECT_EQ(game->updates.size(), 3u);
        EXPECT_EQ(game->releases, 1);
        EXPECT_EQ(game->exitsBeforeRelease, 1);
        EXPECT_EQ(game->exits, 1);
    }
}

TEST_F(BaseAppTest, FramesAllocateNothing)
{
    game->updates.reserve(100);
    int allocationsInFrames = -1;
    stopAfter(60, [&](int i) {
        if (i == 5) {
            g_allocations = 0;
            g_countAllocations = true;
        }
        if (i == 59) {
            g_countAllocations = false;
            allocationsInFrames = g_allocations;
        }
    });
    app->run(game.Get());
    EXPECT_EQ(allocationsInFrames, 0);
}

TEST_F(BaseAppTest, TheLoopSleepsUntilEachFrameInsteadOfPollingTheClock)
{
    // Every read of the clock moves it a little (the fixture's 50 us), so a loop that polled
    // would still end, but only after hundreds of reads a frame.
    const uint64_t startUs = FakeClock::nowUs;
    stopAfter(30);
    app->run(game.Get());
    ASSERT_EQ(game->updates.size(), 30u);
    const uint64_t spentMs = (FakeClock::nowUs - startUs) / 1000;
    // The first frame comes at once, each of the other 29 a frame time after the one before.
    EXPECT_GE(spentMs, 29 * 1000 / 60);
    // The time went by asleep, in a few sleeps a frame.
    EXPECT_GE(FakeClock::sleptMs * 10, spentMs * 9);
    EXPECT_LE(FakeClock::sleepCalls, 30 * 3);
    EXPECT_LE(FakeClock::reads, 30u * 40u);
}

TEST_F(BaseAppTest, AFrameThatOverranDoesNotShortenTheFramesAfterIt)
{
    // The second frame's work takes two and a half frame times.
    stopAfter(6, [](int i) {
        if (i == 1)
            FakeClock::advanceMs(40);
    });
    app->run(game.Get());
    ASSERT_EQ(game->updates.size(), 6u);
    EXPECT_GE(game->updates[2], 40.0f);
    for (size_t i = 3; i < game->updates.size(); ++i)
        EXPECT_GE(game->updates[i], kFrameTime) << "frame " << i;
}

TEST_F(BaseAppTest, AnOverrunShorterThanAFrameDoesNotShortenTheNextFrameEither)
{
    // The second frame's work takes a frame and a half: the third frame starts late, and
    // the fourth still comes a whole frame time after it, not on the old schedule.
    stopAfter(6, [](int i) {
        if (i == 1)
            FakeClock::advanceMs(25);
    });
    app->run(game.Get());
    ASSERT_EQ(game->updates.size(), 6u);
    EXPECT_GE(game->updates[2], 25.0f);
    for (size_t i = 3; i < game->updates.size(); ++i)
        EXPECT_GE(game->updates[i], kFrameTime) << "frame " << i;
}

TEST_F(BaseAppTest, SixtyFramesASecondEvenWhenWakeUpsComeLate)
{
    // Frame times of 17 whole milliseconds would make 600 frames last 10,200 ms; every fourth
    // sleep waking a few milliseconds late must not lower the rate either.
    struct Case {
        const char* name;
        uint64_t lateUs;
    };
    for (const Case& c : {Case{"on time", 0}, Case{"late wake-ups", 3500}, Case{"very late wake-ups", 12000}}) {
        SCOPED_TRACE(c.name);
        Ptr<Kiln::BaseApp> a = new Kiln::BaseApp;
        Ptr<AppTestGame> g = new AppTestGame;
        g->onUpdate = [&](int i) {
            g->quitRequested = i >= 600;
            return true;
        };
        int sleeps = 0;
        FakeClock::onSleep = [&] {
            if (++sleeps % 4 == 0)
                FakeClock::nowUs += c.lateUs;
        };
        a->run(g.Get());
        FakeClock::onSleep = nullptr;
        ASSERT_EQ(g->updates.size(), 601u);
        // From the first frame's start to the last one's: 600 frame times, the last one's
        // start late by at most a wake-up and the clock's millisecond.
        double spanMs = 0;
        for (size_t i = 1; i < g->updates.size(); ++i)
            spanMs += g->updates[i];
        EXPECT_GE(spanMs, 9999.0);
        EXPECT_LE(spanMs, 10001.0 + (double)c.lateUs / 1000);
    }
}

// The frame loop polls the HTTP manager: a GET and a POST to a loopback server complete
// into their delegates during the game's frames, each in the frame after its answer came.
TEST_F(BaseAppTest, HttpRequestsCompleteInTheFramesOfTheLoop)
{
    struct Done {
        std::vector<std::string> bodies;
        std::vector<int> codes;
        std::vector<size_t> frames;
        AppTestGame* game = nullptr;
        void finished(Kiln::HttpRequest* request, void*)
        {
            bodies.push_back(request->getContent().c_str());
            codes.push_back(request->getResponseCode());
            frames.push_back(game->updates.size());
            Kiln::HttpManager::removeRequest(request);
        }
    } done;
    done.game = game.Get();
    LoopbackHttpServer server;
    std::vector<std::string> seen;
    std::thread serving([&] {
        for (int i = 0; i < 2; ++i) {
            auto exchange = server.Next();
            if (!exchange)
                return;
            seen.push_back(exchange->method + " " + exchange->target + " " + exchange->body);
            exchange->answer(200, "OK", exchange->method == "GET" ? "got" : "posted");
        }
    });
    Ptr<Kiln::HttpRequest> get = new Kiln::HttpRequest;
    get->address = server.Url("/scores").c_str();
    Ptr<Kiln::HttpRequest> post = new Kiln::HttpRequest;
    post->method = Kiln::HttpRequest::METHOD_POST;
    post->address = server.Url("/upload").c_str();
    post->paramNames.push_back("n");
    post->paramValues.push_back("7");
    for (Ptr<Kiln::HttpRequest> const& r : {get, post})
        r->setContentAvailableCallback(Kiln::HttpRequest::Delegate(&done, &Done::finished), nullptr, false);

    // Bounded on the wall clock: the loop's own clock is the test's.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    game->onUpdate = [&](int i) {
        if (i == 0) {
            EXPECT_TRUE(Kiln::HttpManager::addRequest(get));
            EXPECT_TRUE(Kiln::HttpManager::addRequest(post));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (done.bodies.size() == 2 || std::chrono::steady_clock::now() > end)
            game->quitRequested = true;
        return true;
    };
    app->run(game.Get());
    serving.join();
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"GET /scores ", "POST /upload n=7"}));
    std::sort(done.bodies.begin(), done.bodies.end());
    EXPECT_EQ(done.bodies, (std::vector<std::string>{"got", "posted"}));
    EXPECT_EQ(done.codes, (std::vector<int>{200, 200}));
    for (size_t frame : done.frames)
        EXPECT_GE(frame, 1u) << "completed in a frame after the one that added it";
}

TEST(BaseAppPacing, ASleptFrameKeepsTheScheduleAndAnOverrunRestartsIt)
{
    const uint64_t frame = 16666667;
    const uint64_t due = 1000000000;
    struct Case {
        const char* name;
        uint64_t start;
        bool slept;
        uint64_t expectDue;
    };
    const Case cases[] = {
        {"woke on time", due, true, due + frame},
        {"woke late: the next frame comes sooner", due + 3000000, true, due + frame},
        {"woke late by almost a frame", due + frame - 1, true, due + frame},
        {"woke a whole frame late: no frame runs at once", due + frame, true, due + 2 * frame},
        {"the work ran past the deadline", due + 1000, false, due + 1000 + frame},
        {"the work took two frames", due + 2 * frame + 5, false, due + 3 * frame + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t next = Kiln::BaseApp::NextFrameDue(due, c.start, c.slept, frame);
        EXPECT_EQ(next, c.expectDue);
        EXPECT_GT(next, c.start);
    }
}

class DeferredWindowTest : public PlatformFixture {
protected:
    // A video driver that does not exist: the deferred window cannot be made.
    void SetUp() override
    {
        bringUp(Options{false, false});
        setenv("SDL_VIDEODRIVER", "no-such-video-driver", 1);
    }
    void TearDown() override
    {
        PlatformFixture::TearDown();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
};

TEST_F(DeferredWindowTest, AFailedDeferredWindowSkipsInitAndRelease)
{
    s3eConfigSetString("s3e", "DeferredDisplaySubsystemLoading", "1", S3E_TRUE);
    Ptr<Kiln::BaseApp> app = new Kiln::BaseApp;
    Ptr<AppTestGame> game = new AppTestGame;
    game->onUpdate = [](int) { return false; };
    app->run(game.Get());
    EXPECT_EQ(game->inits, 0);
    EXPECT_EQ(game->releases, 0);
    EXPECT_TRUE(game->updates.empty());
}

}  // namespace
