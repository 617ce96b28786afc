// The whole program, headless: start-up (which removes what an interrupted save left), the
// game's frame loop and shutdown.
#include "TraceCapture.h"

#include <kgfx/kgfx_test.h>

#include "s3eConfig.h"
#include "s3eDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A fresh documents folder of that name in the temporary folder.
std::filesystem::path freshHome(const char* folder)
{
    const std::filesystem::path home = std::filesystem::temp_directory_path() / folder;
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    return home;
}

// Runs the whole program headless over that documents folder, with the auto-stop at
// `quitAfterMs` (as if the configuration had asked for it); SDL_main's status.
int runHeadless(const std::filesystem::path& home, const char* quitAfterMs)
{
    setenv("SKELDON_HOME", home.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (s3eConfigInit() != S3E_RESULT_SUCCESS)
        return -1;
    s3eConfigSetString("s3e", "SysQuitAfterTime", quitAfterMs, S3E_TRUE);
    char name[] = "skeldon";
    char* argv[] = {name, nullptr};
    return SDL_main(1, argv);
}

TEST(ProgramTest, StartsRunsItsLoopAndQuitsCleanly)
{
    const std::filesystem::path home = freshHome("skeldon-kq-startup");
    // What a save killed between its write and its rename leaves; start-up removes it.
    std::filesystem::create_directories(home / "saves");
    std::ofstream(home / "saves/autosavecustom.events.tmp") << "cut";

    TraceCapture trace;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(runHeadless(home, "300"), 0);
    const auto ran = std::chrono::steady_clock::now() - start;

    EXPECT_TRUE(trace.contains("Auto stop reached"));
    // The bundle's packed engine configuration was read, whole.
    EXPECT_TRUE(
        trace.contains("Engine configuration: version 350, gameID 1, savePath \"saves/\", "
                       "campaignSavePath \"campaignSaves/\", crash reports on, 1 language(s)"));
    EXPECT_TRUE(trace.contains("Game events: 35 types registered"));
    EXPECT_TRUE(trace.contains("done s3eDeviceTerminate"));
    EXPECT_FALSE(std::filesystem::exists(home / "saves/autosavecustom.events.tmp"));
    EXPECT_FALSE(s3eDeviceIsInitialised(S3E_DEVICE_INIT_DEVICE));
    // The loop waited for the auto-stop instead of ending at once.
    EXPECT_GE(ran, std::chrono::milliseconds(250));
    std::filesystem::remove_all(home);
}

constexpr uint32_t kShaderRunFrames = 100;

void quitAfterHundredFrames(uint32_t frameNumber, void*)
{
    if (frameNumber == kShaderRunFrames)
        s3eDeviceRequestQuit();
}

// Without a GL context the recording back end draws; every uber shader it is asked for
// is in the bundle, so no frame tries (and fails) to open one again.
TEST(ProgramTest, TheRecordingBackEndFindsItsShadersFrameAfterFrame)
{
    TraceCapture trace;
    kgfx::test::setFrameHook(quitAfterHundredFrames, nullptr);
    // The auto-stop only guards against a run that never presents a frame.
    const std::filesystem::path home = freshHome("skeldon-kq-shaders");
    EXPECT_EQ(runHeadless(home, "60000"), 0);
    kgfx::test::setFrameHook(nullptr, nullptr);
    std::filesystem::remove_all(home);

    ASSERT_FALSE(kgfx::test::frames().empty());
    EXPECT_EQ(kgfx::test::frames().back().number, kShaderRunFrames);
    size_t failed = 0;
    for (const std::string& line : TraceCapture::lines())
        if (line.find("shaders/") != std::string::npos &&
            (line.find("ERROR") != std::string::npos || line.find("s3eFileOpen failed") != std::string::npos))
            ++failed;
    EXPECT_EQ(failed, 0u);
    // The last frame drew with programs made from the bundle's files.
    size_t drawn = 0;
    for (const kgfx::test::RecordedView& view : kgfx::test::frames().back().views)
        for (const kgfx::test::RecordedDraw& draw : view.draws) {
            EXPECT_EQ(draw.vertexShader.rfind("vs_uber_", 0), 0u) << draw.vertexShader;
            ++drawn;
        }
    EXPECT_GT(drawn, 0u);
}

}  // namespace
