// The synthesised sounds: every recipe makes a clip of its length that differs from name
// to name, and every sound of the bundle opens by its rom:// path through the engine's Ogg
// stream, as a streamed sound opens its file.
#include "SoundRecipes.h"
#include "ToolsTestSupport.h"

#include "PlatformFixture.h"

#include "Kiln/KilnOggStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Parses one tab-separated row with the bundle's own list reader, so the tests hand the
// synthesiser what a real list would give. The checks are EXPECT because ASSERT needs a void
// function; a row that yields no asset is reported and comes back as a default Asset instead of an
// index past the end.
kbundle::Asset soundRow(std::string const& line)
{
    kbundle::AssetList const list = kbundle::ReadAssetList(line + "\n", "test");
    EXPECT_TRUE(list.errors.empty()) << (list.errors.empty() ? "" : list.errors[0]);
    return list.assets.empty() ? kbundle::Asset() : list.assets[0];
}

// Root mean square in sample units: 441 samples of 1000 give 1000. An empty clip gives 0, which
// fails the loudness floors below instead of dividing by zero. The squares are summed as doubles
// because a full-scale one is near 2^30 and a few would overflow an int.
double rms(std::vector<int16_t> const& s)
{
    double sum = 0;
    for (int16_t v : s)
        sum += double(v) * double(v);
    return s.empty() ? 0.0 : std::sqrt(sum / double(s.size()));
}

TEST(SoundRecipeTest, EveryRecipeMakesAnAudibleClipOfItsLengthThatEndsQuietly)
{
    for (std::string const& recipe : kbundle::SoundRecipeNames()) {
        SCOPED_TRACE(recipe);
        std::vector<int16_t> samples;
        std::string why;
        // ASSERT, so that front() and back() below are not reached with the samples of a failed
        // call.
        ASSERT_TRUE(kbundle::SynthesizeAsset(soundRow("s/x.ogg\tsound\t200ms\t" + recipe), samples, why)) << why;
        // 200 ms is a fifth of a second, and the clip has one channel, so the rate over five is
        // the sample count.
        EXPECT_EQ(samples.size(), size_t(kbundle::kSoundRate / 5));
        EXPECT_GT(rms(samples), 500.0);
        EXPECT_LT(std::abs(samples.back()), 200);  // no click at the end
        EXPECT_LT(std::abs(samples.front()), 2000);
    }
}

TEST(SoundRecipeTest, NamesSoundDifferentUnlessTheRowFixesThePitch)
{
    auto make = [](std::string const& row) {
        std::vector<int16_t> samples;
        std::string why;
        EXPECT_TRUE(kbundle::SynthesizeAsset(soundRow(row), samples, why)) << why;
        return samples;
    };
    // The two rows differ in their path alone, so the path must vary the sound; with freq fixed,
    // the tone must no longer depend on it.
    EXPECT_NE(make("ui/a.ogg\tsound\t100ms\ttone"), make("ui/b.ogg\tsound\t100ms\ttone"));
    EXPECT_NE(make("ui/a.ogg\tsound\t100ms\tnoise"), make("ui/b.ogg\tsound\t100ms\tnoise"));
    EXPECT_EQ(make("ui/a.ogg\tsound\t100ms\ttone\tfreq=440"), make("ui/b.ogg\tsound\t100ms\ttone\tfreq=440"));
    // The same row makes the same clip on every run.
    EXPECT_EQ(make("ui/a.ogg\tsound\t100ms\tclick"), make("ui/a.ogg\tsound\t100ms\tclick"));

    struct Case {
        char const* row;
        char const* says;
    };
    // Each row must still parse cleanly, since soundRow expects no list errors: the refusal has to
    // come from SynthesizeAsset, with this text somewhere in its reason.
    Case const bad[] = {
        {"a.ogg\tsound\t100ms\tbeep", "unknown sound recipe"},
        {"a.ogg\tsound\t100ms\ttone\tfreq=5", "is not a frequency"},
        {"a.ogg\tsound\t100ms\ttone\tfreq=high", "is not a frequency"},
        {"a.ogg\tsound\t100ms\tnoise\tcolour=pink", "is not white or dull"},
        {"a.ogg\tsound\t100ms\tclick\tvolume=0", "volume must be"},
    };
    for (Case const& c : bad) {
        SCOPED_TRACE(c.row);
        std::vector<int16_t> samples;
        std::string why;
        EXPECT_FALSE(kbundle::SynthesizeAsset(soundRow(c.row), samples, why));
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

TEST(SoundRecipeTest, WritesOggOrWaveByTheFileNameAndRefusesOtherNames)
{
    toolstest::ScratchDir scratch;
    std::vector<int16_t> const samples(441, 1000);
    std::string why;
    std::string const wav = (scratch.path / "a.wav").string();
    ASSERT_TRUE(kbundle::WriteSound(samples, "a.wav", wav, why)) << why;
    std::string const bytes = toolstest::slurp(wav);
    // A 44-byte header and two bytes a sample: 44 + 882 = 926. ASSERT, because the fixed offsets
    // below need a file that long.
    ASSERT_EQ(bytes.size(), 44u + 2 * samples.size());
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(bytes.substr(36, 4), "data");
    // The low half of the little-endian sample rate. The casts keep a byte above 127 from
    // extending its sign: 44100 would be stored as 0x44, 0xAC and read back as 0xAC44.
    EXPECT_EQ(uint8_t(bytes[24]) | uint8_t(bytes[25]) << 8, kbundle::kSoundRate & 0xffff);

    std::string const ogg = (scratch.path / "a.ogg").string();
    ASSERT_TRUE(kbundle::WriteSound(samples, "a.ogg", ogg, why)) << why;
    EXPECT_EQ(toolstest::slurp(ogg).substr(0, 4), "OggS");

    EXPECT_FALSE(kbundle::WriteSound(samples, "a.mp3", (scratch.path / "a.mp3").string(), why));
    EXPECT_NE(why.find("no sound extension"), std::string::npos) << why;
    // A refused name must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(scratch.path / "a.mp3"));
}

class BundleSoundTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{.display = false, .files = true});
        // Comes after the platform is up; with the settings read, file names keep their letter
        // case.
        s3eFileReadConfig();
    }
};

TEST_F(BundleSoundTest, EveryListedSoundOpensByItsPathAndLastsItsListedLength)
{
    kbundle::AssetList const list = kbundle::ReadAssetListFile(std::string(SKELDON_SOURCE_DIR) + "/data/assets.tsv");
    ASSERT_TRUE(list.errors.empty()) << list.errors.front();
    int checked = 0;
    for (kbundle::Asset const& a : list.assets) {
        if (a.kind != "sound" || !a.generated())
            continue;
        SCOPED_TRACE(a.path);
        Kiln::OggStream stream;
        ASSERT_TRUE(stream.Init(("rom://" + a.path).c_str()));
        EXPECT_EQ(stream.GetRate(), kbundle::kSoundRate);
        EXPECT_EQ(stream.GetNumChannels(), 1);
        // Widened before multiplying and divided last: 200 ms at 44100 gives 8820.
        EXPECT_EQ(stream.GetTotalPCM(), int64_t(a.durationMs) * kbundle::kSoundRate / 1000);
        std::vector<int16_t> decoded(size_t(stream.GetTotalPCM()));
        // The buffer is sized in samples, the call takes bytes, hence the factor of two.
        stream.DecodeAll(decoded.data(), int(decoded.size() * 2));
        EXPECT_GT(rms(decoded), 300.0);
        ++checked;
    }
    // Without this, a list with no matching rows would pass with nothing tested.
    EXPECT_GT(checked, 0);
}

}  // namespace
