// Ogg Vorbis streams opened by platform path, as streamed sounds open their files.
#include "OggEncode.h"
#include "PlatformFixture.h"

#include "Kiln/KilnOggStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class OggStreamFileTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        // As the program does after reading its configuration: names keep their case.
        s3eFileReadConfig();
    }

    // Writes a file below the test's home folder, making its parent folders first; without them
    // the stream for "sounds/build/Click.ogg" could not be created.
    void plant(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::filesystem::path p = home / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
};

TEST_F(OggStreamFileTest, OpensPlatformPathsOfEveryFormAndRefusesWhatIsNoOgg)
{
    std::vector<int16_t> samples(4410);
    // A ramp from -15000 to 14700 that repeats every 100 samples and so stays within 16 bits; 4410
    // samples at 22050 Hz last 0.2 seconds.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t((i % 100) * 300 - 15000);
    const std::vector<uint8_t> ogg = oggencode::encodeOgg(samples, 22050, 1);
    ASSERT_FALSE(ogg.empty());
    plant("Clip.ogg", ogg);
    plant("sounds/build/Click.ogg", ogg);
    // Plain text under an .ogg name: the refusal has to come from the content, not from the
    // extension.
    plant("text.ogg", {'n', 'o', 't', ' ', 'o', 'g', 'g'});

    struct Case {
        const char* path;
        bool opens;
    };
    const Case cases[] = {
        {"ram://Clip.ogg", true},
        {"Clip.ogg", true},  // no drive: searched as every file is
        {"ram://sounds/build/Click.ogg", true},
        {"ram://missing.ogg", false},
        {"ram://text.ogg", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Kiln::OggStream stream;
        EXPECT_EQ(stream.Init(c.path), c.opens);
        // A failed Init leaves the stream closed, so the properties below are asked only of one
        // that opened.
        EXPECT_EQ(stream.IsClosed(), !c.opens);
        if (!c.opens)
            continue;
        EXPECT_EQ(stream.GetRate(), 22050);
        EXPECT_EQ(stream.GetNumChannels(), 1);
        EXPECT_EQ(stream.GetTotalPCM(), int64_t(samples.size()));
        std::vector<int16_t> decoded(samples.size());
        // The size is given in bytes, 4410 * 2 = 8820. Vorbis is lossy, so the samples themselves
        // are not compared, only that the end is reached.
        stream.DecodeAll(decoded.data(), int(decoded.size() * 2));
        EXPECT_TRUE(stream.IsEnded());
    }
}

}  // namespace
