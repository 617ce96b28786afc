// The whole program, headless: start-up, the game's frame loop and shutdown.
#include "TraceCapture.h"

#include <kgfx/kgfx_test.h>

#include "s3eConfig.h"
#include "s3eDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(ProgramTest, StartsRunsItsLoopAndQuitsCleanly)
{
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "skeldon-kq-startup";
    std::filesystem::remove_all(home);
    setenv("SKELDON_HOME", home.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    // As if the configuration had asked for the auto-stop.
    ASSERT_EQ(s3eConfigInit(), S3E_RESULT_SUCCESS);
    s3eConfigSetString("s3e", "SysQuitAfterTime", "300", S3E_TRUE);

    TraceCapture trace;
    char name[] = "skeldon";
    char* argv[] = {name, nullptr};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SDL_main(1, argv), 0);
    const auto ran = std::chrono::steady_clock::now() - start;

    EXPECT_TRUE(trace.contains("Auto stop reached"));
    // The bundle's packed engine configuration was read, whole.
    EXPECT_TRUE(
        trace.contains("Engine configuration: version 350, gameID 1, savePath \"saves/\", "
                       "campaignSavePath \"campaignSaves/\", crash reports on, 1 language(s)"));
    EXPECT_TRUE(trace.contains("done s3eDeviceTerminate"));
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
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "skeldon-kq-shaders";
    std::filesystem::remove_all(home);
    setenv("SKELDON_HOME", home.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Only a guard against a run that never presents a frame.
    ASSERT_EQ(s3eConfigInit(), S3E_RESULT_SUCCESS);
    s3eConfigSetString("s3e", "SysQuitAfterTime", "60000", S3E_TRUE);

    TraceCapture trace;
    kgfx::test::setFrameHook(quitAfterHundredFrames, nullptr);
    char name[] = "skeldon";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(SDL_main(1, argv), 0);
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
