// Brings the platform modules up as start-up does, on the virtual clock, without a window;
// optionally with the file system over a documents folder of the test's own.
#ifndef SKELDON_TESTS_PLATFORM_FIXTURE_H
#define SKELDON_TESTS_PLATFORM_FIXTURE_H

#include "FakeClock.h"
#include "TestFiles.h"

#include "s3eCallbacks.h"
#include "s3eConfig.h"
#include "s3eDevice.h"
#include "s3eError.h"
#include "s3eFile.h"
#include "s3eTimer.h"
#include "s3eWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

class PlatformFixture : public ::testing::Test {
protected:
    // Each read of the clock moves it on by this much, so loops that only wait still advance.
    static constexpr uint64_t kAdvancePerReadUs = 50;

    struct Options {
        bool display = true;
        bool files = false;
    };

    void SetUp() override { bringUp(Options{}); }
    void TearDown() override
    {
        s3eDeviceTerminate();
        FakeClock::uninstall();
        if (!home.empty()) {
            unsetenv("SKELDON_HOME");
            std::error_code ignored;
            std::filesystem::remove_all(home, ignored);
            home.clear();
        }
    }

    void bringUp(Options options)
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (options.files) {
            char pattern[] = "/tmp/skeldon-test-XXXXXX";
            ASSERT_NE(mkdtemp(pattern), nullptr);
            home = std::filesystem::canonical(pattern);
            setenv("SKELDON_HOME", home.c_str(), 1);
        }
        FakeClock::install();
        ASSERT_TRUE(s3eDeviceBringUp_internal("DEVICE", s3eDeviceInit, S3E_DEVICE_INIT_DEVICE));
        if (options.files) {
            ASSERT_TRUE(s3eDeviceBringUp_internal("FILE", s3eFileInit, S3E_DEVICE_INIT_FILE));
        }
        ASSERT_TRUE(s3eDeviceBringUp_internal("TIMER", s3eTimerInit, S3E_DEVICE_INIT_TIMER));
        ASSERT_TRUE(s3eDeviceBringUp_internal("CONFIG", s3eConfigInit, S3E_DEVICE_INIT_CONFIG));
        if (options.files) {
            ASSERT_TRUE(s3eExecSetupPaths());
        }
        ASSERT_TRUE(s3eDeviceBringUp_internal("CALLBACKS", s3eCallbacksInit, S3E_DEVICE_INIT_CALLBACKS));
        ASSERT_TRUE(s3eDeviceBringUp_internal("ERROR", errorInit, S3E_DEVICE_INIT_ERROR));
        if (options.display) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
            ASSERT_EQ(s3eInitDisplaySubsystems(), S3E_RESULT_SUCCESS);
        }
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        FakeClock::advancePerReadUs = kAdvancePerReadUs;
    }

    // The platform as bringUp makes it without a display, then a window of its own (width x
    // height) with the display modules, and no event left over from making it.
    void bringUpWindow(int width, int height, bool files = false)
    {
        bringUp(Options{.display = false, .files = files});
        if (HasFatalFailure())
            return;
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_EQ(s3eCreateWindow(width, height), S3E_RESULT_SUCCESS);
        ASSERT_EQ(s3eInitDisplaySubsystems(), S3E_RESULT_SUCCESS);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // A file of the documents folder, written or read straight on the host, past the code
    // under test; its folders are made as needed.
    void plant(const std::filesystem::path& relative, std::string_view bytes) { plantFile(home / relative, bytes); }
    void plant(const std::filesystem::path& relative, const std::vector<uint8_t>& bytes)
    {
        plantFile(home / relative, bytes);
    }
    std::string slurp(const std::filesystem::path& relative) { return readWholeFile(home / relative); }

    // The documents folder (ram://) when the file system is up.
    std::filesystem::path home;

private:
    static s3eResult errorInit() { return (s3eResult)s3eErrorInit(); }
};

#endif
