// The sound loader: names through "sounds/config.yaml" to a file below "sounds/" and a
// volume, the variants drawn at random from the looks-only generator, malformed entries,
// and the cases in which nothing may play.
#include "PlatformFixture.h"
#include "TEVTestGame.h"

#include "TEV/TEVSoundLoader.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnOptions.h"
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
              "odd: [[a.ogg, 1.0, 2.0]]\n");
        game = new TEV::test::TestGame;
        game->SetOptions(Ptr<Kiln::Options>(new Kiln::Options("soundtest")));
        game->GetOptions()->SetSoundVolume(1.0f, false);
    }
    void TearDown() override
    {
        game->changeGameSession(nullptr, true);
        game = nullptr;
        PlatformFixture::TearDown();
    }
    std::string lookUp(const char* name, float& volume) { return loader.GetNameFromConfig(name, volume).c_str(); }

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
        {"drop", "sounds/build/drop.ogg", 1.0f}, {"quiet", "sounds/build/quiet.ogg", 0.5f},
        {"missing", "sounds/missing", 1.0f},     {"plain", "sounds/_notfound_", 1.0f},
        {"empty", "sounds/_notfound_", 1.0f},    {"odd", "sounds/_notfound_", 1.0f},
    };
    for (const Case& c : cases) {
        float volume = -1;
        EXPECT_EQ(lookUp(c.name, volume), c.path) << c.name;
        EXPECT_FLOAT_EQ(volume, c.volume) << c.name;
    }
}

TEST_F(SoundLoaderTest, VariantsArePickedEvenlyWithoutTouchingTheRulesGenerator)
{
    game->GetRandom() = Kiln::Random(99);
    game->GetLooksRandom() = Kiln::Random(7);
    std::map<std::string, int> picked;
    for (int i = 0; i < 3000; ++i) {
        float volume = 0;
        const std::string path = lookUp("three", volume);
        ++picked[path];
        EXPECT_FLOAT_EQ(volume, path == "sounds/a.ogg" ? 1.0f : path == "sounds/b.ogg" ? 0.25f : 0.75f);
    }
    ASSERT_EQ(picked.size(), 3u);
    for (const auto& [path, count] : picked)
        EXPECT_NEAR(count, 1000, 120) << path;
    EXPECT_EQ(game->GetRandom().state, Kiln::Random(99).state);
}

TEST_F(SoundLoaderTest, NothingPlaysWhileMutedOrReplayingSilently)
{
    game->GetOptions()->SetSoundVolume(0.0f, false);
    EXPECT_FALSE(loader.Play("drop", 2.0f));
    EXPECT_FALSE(loader.PlayDelayed("drop", 100.0f));
    // Muted, the file is not even read.
    EXPECT_EQ(loader.GetConfig(), nullptr);

    game->GetOptions()->SetSoundVolume(0.8f, false);
    TEV::EventSession* session = game->StartEventSession();
    session->SetIsLoading(true);
    ASSERT_TRUE(session->IsSilentLoading());
    EXPECT_FALSE(loader.Play("drop"));
    session->SetIsLoading(false);
    // A path that names no sound resource asks the player and plays nothing.
    EXPECT_TRUE(loader.Play("drop"));
    EXPECT_TRUE(loader.PlayDelayed("quiet", 50.0f, 2.0f));
    EXPECT_NE(loader.GetConfig(), nullptr);
}

}  // namespace
