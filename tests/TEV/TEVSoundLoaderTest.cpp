// The sound loader: names through "sounds/config.yaml" to a file below "sounds/" and a
// volume, the variants drawn from the looks-only generator, and the entries of a wrong shape.
#include "PlatformFixture.h"
#include "TEVBoardTestSupport.h"
#include "TEVTestGame.h"

#include "TEV/TEVSoundLoader.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRandom.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

class SoundLoaderTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        plant("sounds/config.yaml",
              "drop: build/drop.ogg\n"
              "quiet: [build/quiet.ogg, 0.5]\n"
              "three: [[a.ogg, 1.0], [b.ogg, 0.25], [c.ogg, 0.75]]\n"
              "plain: [a.ogg, b.ogg, c.ogg]\n"
              "empty: []\n"
              "odd: [[a.ogg, 1.0, 2.0]]\n"
              "single: [[a.ogg]]\n"
              "mapped: {file: a.ogg}\n");
        game = new TEV::test::TestGame;
    }
    void TearDown() override
    {
        game = nullptr;
        PlatformFixture::TearDown();
    }
    std::string lookUp(const char* name, float* volume) { return loader.GetNameFromConfig(name, volume).c_str(); }

    Ptr<TEV::test::TestGame> game;
    TEV::SoundLoader loader;
};

TEST_F(SoundLoaderTest, NamesBecomeFilesBelowTheSoundsFolder)
{
    EXPECT_EQ(std::string(loader.GetConfigFilename().c_str()), "sounds/config.yaml");
    struct Case {
        const char* name;
        const char* path;
        float volume;
    };
    const Case cases[] = {
        {"drop", "sounds/build/drop.ogg", 1.0f},
        {"quiet", "sounds/build/quiet.ogg", 0.5f},
        // Not a key: the name is the file.
        {"missing", "sounds/missing", 1.0f},
        {"build/outofslots.ogg", "sounds/build/outofslots.ogg", 1.0f},
        {"mapped", "sounds/mapped", 1.0f},
        // Wrong shapes name no sound.
        {"plain", "sounds/_notfound_", 1.0f},
        {"empty", "sounds/_notfound_", 1.0f},
        {"odd", "sounds/_notfound_", 1.0f},
        {"single", "sounds/_notfound_", 1.0f},
    };
    for (const Case& c : cases) {
        float volume = -1;
        EXPECT_EQ(lookUp(c.name, &volume), c.path) << c.name;
        EXPECT_FLOAT_EQ(volume, c.volume) << c.name;
    }
    EXPECT_EQ(std::string(TEV::SoundLoader::Resolve(nullptr, "drop", nullptr).c_str()), "sounds/drop")
        << "without a table every name is its own file";
}

TEST_F(SoundLoaderTest, AVariantIsDrawnFromTheLooksGeneratorAndNeverLiesPastTheList)
{
    game->GetRandom() = Kiln::Random(99);
    struct Draw {
        double r;
        const char* path;
    };
    // Exactly 1.0 is a possible draw: it takes the last variant, never one past it.
    const Draw draws[] = {
        {0.0, "sounds/a.ogg"}, {0.34, "sounds/b.ogg"}, {0.999, "sounds/c.ogg"}, {1.0, "sounds/c.ogg"}};
    for (const Draw& d : draws) {
        game->GetLooksRandom().state = TEV::test::stateDrawing(d.r);
        float volume = 0;
        EXPECT_EQ(lookUp("three", &volume), d.path) << d.r;
    }
    // Every sequence entry draws, also the pair that does not use the draw.
    const uint32_t before = game->GetLooksRandom().state;
    float volume = 0;
    lookUp("quiet", &volume);
    EXPECT_NE(game->GetLooksRandom().state, before);
    const uint32_t afterPair = game->GetLooksRandom().state;
    lookUp("drop", &volume);
    EXPECT_EQ(game->GetLooksRandom().state, afterPair) << "a plain file draws nothing";

    std::map<std::string, int> picked;
    game->GetLooksRandom() = Kiln::Random(7);
    for (int i = 0; i < 3000; ++i)
        ++picked[lookUp("three", &volume)];
    ASSERT_EQ(picked.size(), 3u);
    for (const auto& [path, count] : picked)
        EXPECT_NEAR(count, 1000, 120) << path;
    EXPECT_EQ(game->GetRandom().state, Kiln::Random(99).state) << "the rules' generator never moved";
}

}  // namespace
