// The whole program, headless: start-up (which removes what an interrupted save left), the
// game's frame loop and shutdown.
#include "TraceCapture.h"

#include "s3eConfig.h"
#include "s3eDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

TEST(ProgramTest, StartsRunsItsLoopAndQuitsCleanly)
{
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "skeldon-kq-startup";
    std::filesystem::remove_all(home);
    setenv("SKELDON_HOME", home.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // What a save killed between its write and its rename leaves; start-up removes it.
    std::filesystem::create_directories(home / "saves");
    std::ofstream(home / "saves/autosavecustom.events.tmp") << "cut";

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
    EXPECT_TRUE(trace.contains("Game events: 35 types registered"));
    EXPECT_TRUE(trace.contains("done s3eDeviceTerminate"));
    EXPECT_FALSE(std::filesystem::exists(home / "saves/autosavecustom.events.tmp"));
    EXPECT_FALSE(s3eDeviceIsInitialised(S3E_DEVICE_INIT_DEVICE));
    // The loop waited for the auto-stop instead of ending at once.
    EXPECT_GE(ran, std::chrono::milliseconds(250));
    std::filesystem::remove_all(home);
}

}  // namespace
