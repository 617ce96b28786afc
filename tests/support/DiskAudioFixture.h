// Tests that hear what the platform plays: SDL's disk audio driver writes every mixed frame to
// a raw file in a folder of the test's own, and the platform comes up with audio over it.
#ifndef SKELDON_TESTS_DISK_AUDIO_FIXTURE_H
#define SKELDON_TESTS_DISK_AUDIO_FIXTURE_H

#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class DiskAudioFixture : public PlatformFixture {
protected:
    // Call from SetUp.
    void bringUpDiskAudio()
    {
        const char* previous = getenv("SDL_AUDIODRIVER");
        savedDriver = previous ? previous : "";
        char pattern[] = "/tmp/skeldon-audio-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        output = (dir / "out.raw").string();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        bringUp(Options{true, true});
    }
    void TearDown() override
    {
        PlatformFixture::TearDown();
        if (savedDriver.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
        unsetenv("SDL_DISKAUDIOFILE");
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::filesystem::path dir;
    // The raw frames the driver wrote.
    std::string output;

private:
    std::string savedDriver;
};

#endif
