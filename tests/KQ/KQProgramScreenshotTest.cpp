// The whole program with a real GL back buffer: its last frame, read back and written as a
// PNG file for people to look at.
//
// By default it runs under the offscreen video driver. For a picture of a real window, run
// under xvfb-run -a -s "-screen 0 1280x960x24" with KGFX_SHOT_VIDEODRIVER=x11 and
// KGFX_SHOT_PNG=/tmp/shot.png: ./KQ_tests --gtest_filter='ProgramScreenshot.*'
#include "../kgfx/KgfxTestSupport.h"
#include "SkipUnlessCi.h"

#include <kgfx/kgfx_png.h>
#include <kgfx/kgfx_test.h>

#include "s3eConfig.h"
#include "s3eDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The intro's title card at full strength, 1.5 s in (at 60 frames a second); the main menu
// once the 5 s intro is over and its welcome notice has unfolded.
constexpr uint32_t kIntroFrame = 90;
constexpr uint32_t kFrames = 370;
kgfx::test::Image introShot;
bool introShotTaken = false;

// The run's documents folder, removed however the test ends.
struct TemporaryHome {
    std::filesystem::path path;
    TemporaryHome()
    {
        char pattern[] = "/tmp/kgfx-shot-XXXXXX";
        if (mkdtemp(pattern))
            path = pattern;
    }
    ~TemporaryHome()
    {
        unsetenv("SKELDON_HOME");
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
};

// Ends the run after a few frames, however long the start took.
void quitAfterFrames(uint32_t frameNumber, void*)
{
    if (frameNumber == kIntroFrame)
        introShotTaken = kgfx::test::backBuffer(introShot);
    if (frameNumber == kFrames)
        s3eDeviceRequestQuit();
}

TEST(ProgramScreenshot, TheWindowShowsTheIntroThenTheMainMenuWithItsNotice)
{
    const char* driver = std::getenv("KGFX_SHOT_VIDEODRIVER");
    setenv("SDL_VIDEODRIVER", driver && *driver ? driver : "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        const bool gl = video && canMakeGlContext();
        SDL_Quit();
        if (!gl)
            SKELDON_SKIP() << "no OpenGL 3.3 core context under this video driver";
    }

    const TemporaryHome temporary;
    ASSERT_FALSE(temporary.path.empty());
    const std::filesystem::path& home = temporary.path;
    setenv("SKELDON_HOME", home.c_str(), 1);

    // The auto-stop only guards against a program that never presents a frame.
    ASSERT_EQ(s3eConfigInit(), S3E_RESULT_SUCCESS);
    s3eConfigSetString("s3e", "SysQuitAfterTime", "60000", S3E_TRUE);

    kgfx::test::setCaptureBackBuffer(true);
    kgfx::test::setRecording(true);
    kgfx::test::setFrameHook(quitAfterFrames, nullptr);
    char name[] = "skeldon";
    char* argv[] = {name, nullptr};
    const int status = SDL_main(1, argv);
    kgfx::test::setCaptureBackBuffer(false);
    kgfx::test::setRecording(false);
    kgfx::test::setFrameHook(nullptr, nullptr);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(status, 0);

    // The frame loop presented frame after frame, each clearing view 0.
    ASSERT_FALSE(kgfx::test::frames().empty());
    const kgfx::test::RecordedFrame& last = kgfx::test::frames().back();
    EXPECT_EQ(last.number, kFrames);
    ASSERT_FALSE(last.views.empty());
    EXPECT_EQ(last.views[0].id, 0);
    EXPECT_EQ(last.views[0].clearFlags, kgfx::Clear::Color | kgfx::Clear::Depth);

    // The intro: its title card in the middle of a dark window.
    ASSERT_TRUE(introShotTaken);
    EXPECT_NE(introShot.pixel(introShot.width / 2, introShot.height / 2), introShot.pixel(2, 2)) << "the title card";
    const std::string introPath = std::string(SKELDON_TEST_OUTPUT_DIR "/program_intro.png");
    std::filesystem::create_directories(std::filesystem::path(introPath).parent_path());
    EXPECT_TRUE(kgfx::test::writePng(introPath, introShot)) << introPath;

    kgfx::test::Image image;
    ASSERT_TRUE(kgfx::test::backBuffer(image)) << "the program presented no GL frame";
    EXPECT_GE(image.width, 100u);
    EXPECT_GE(image.height, 100u);
    // The background covers the window; the notice's panel lies over its top middle, the
    // status bar's dark strip along its bottom.
    const uint32_t middle = image.pixel(image.width / 2, image.height / 2);
    EXPECT_NE(middle, 0x00000000u) << "the background";
    int covered = 0;
    for (uint32_t y = 0; y < image.height; y += 37)
        for (uint32_t x = 0; x < image.width; x += 41)
            covered += image.pixel(x, y) != 0x00000000u;
    EXPECT_GT(covered, 0);
    EXPECT_NE(image.pixel(image.width / 2, image.height / 20), image.pixel(image.width / 2, image.height / 4))
        << "the notice at the top";
    EXPECT_NE(image.pixel(image.width / 2, image.height - 3), image.pixel(image.width / 2, image.height * 3 / 4))
        << "the status bar at the bottom";

    const char* out = std::getenv("KGFX_SHOT_PNG");
    const std::string path = out && *out ? std::string(out) : std::string(SKELDON_TEST_OUTPUT_DIR "/program.png");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(kgfx::test::writePng(path, image)) << path;
    kgfx::test::Image back;
    ASSERT_TRUE(kgfx::test::readPng(path, back));
    EXPECT_EQ(back.width, image.width);
    EXPECT_EQ(back.height, image.height);
}

}  // namespace
