// What the player is told, at the main menu, of a file of theirs that was found damaged.
#include "KQGame.h"
#include "KQSessionFixture.h"

#include "TEV/TEVAchievements.h"
#include "TEV/TEVProfile.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnConfigLoader.h"
#include "Kiln/KilnDamagedFiles.h"
#include "Kiln/KilnUtils.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DamagedFilesTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture<KQ::Game>::SetUp();
        // The bundle's texts.
        s3eFileReadConfig();
        profiles = new TEV::Profiles;
        profile = new TEV::Profile(Kiln::String("Ann"));
        profiles->AddProfile(profile.Get(), true);
        game->SetProfiles(profiles);
        for (Kiln::DamagedFiles::Kind kind : {Kiln::DamagedFiles::SETTINGS, Kiln::DamagedFiles::ACHIEVEMENTS,
                                              Kiln::DamagedFiles::CAMPAIGN, Kiln::DamagedFiles::CAMPAIGN_EARLIER})
            Kiln::DamagedFiles::TakeNotice(kind);
    }
    void TearDown() override
    {
        game->CloseMessageWindow();
        game->SetProfiles(nullptr);
        GameSessionFixture<KQ::Game>::TearDown();
    }
    // The text of the notice the main menu shows now; empty when it shows none.
    std::string told()
    {
        game->TellDamagedFiles();
        KQ::Game::MessageWindow const window = game->GetMessageWindow();
        std::string const text = window.shown ? window.text.c_str() : "";
        game->CloseMessageWindow();
        return text;
    }
    static std::string read(const char* path) { return Kiln::Utils::LoadStreamFromFile(path, "rb").str(); }

    Ptr<TEV::Profiles> profiles;
    Ptr<TEV::Profile> profile;
};

// An achievement progress file cut short, compressed and enciphered as it is stored, reads as
// far as it goes, is kept, and the player is told.
TEST_F(DamagedFilesTest, ACutCompressedAchievementFileIsToldAtTheMainMenu)
{
    Ptr<Kiln::ConfigMapping> progress = new Kiln::ConfigMapping;
    progress->Set("version", 1);
    for (int i = 0; i < 30; ++i)
        progress->Set(Kiln::String::Format("ach%02d", i).c_str(), i);
    ASSERT_TRUE(Kiln::ConfigLoader::Save(progress.Get(), "prof/achSave/achievements", "save"));
    std::string const whole = read("prof/achSave/achievements.v2");
    ASSERT_GT(whole.size(), 40u);
    std::string const cut = whole.substr(0, whole.size() * 2 / 3);
    ASSERT_TRUE(Kiln::Config::WriteWholeFile("prof/achSave/achievements.v2", cut.data(), int(cut.size())));
    bool flag = true;
    Kiln::Config::SalvageFromBinaryFile("prof/achSave/achievements.v2", Kiln::Config::COMPRESSION_ZLIB_2F, flag);
    EXPECT_FALSE(flag);

    EXPECT_EQ(told(), "");
    Ptr<TEV::Achievements> achievements = new TEV::Achievements;
    achievements->UpdateProgressFromFile("prof/");
    EXPECT_EQ(read("prof/achSave/achievements.v2.bak"), cut);
    EXPECT_EQ(told(), game->CommonText("achievements_damaged_text").c_str());
    EXPECT_EQ(told(), "") << "told once";
}

// Each kind of damaged file has its own text, all shown at once, each once.
TEST_F(DamagedFilesTest, EachKindIsToldInItsOwnWordsOnce)
{
    struct Case {
        Kiln::DamagedFiles::Kind kind;
        const char* key;
    } const cases[] = {
        {Kiln::DamagedFiles::SETTINGS, "settings_reset_text"},
        {Kiln::DamagedFiles::ACHIEVEMENTS, "achievements_damaged_text"},
        {Kiln::DamagedFiles::CHALLENGES, "challenges_damaged_text"},
        {Kiln::DamagedFiles::ANALYTICS, "analytics_damaged_text"},
        {Kiln::DamagedFiles::PROFILES, "profiles_rebuilt_text"},
    };
    std::string all;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        std::string const text = game->CommonText(c.key).c_str();
        EXPECT_NE(text, c.key) << "a text of the bundle";
        Kiln::DamagedFiles::Keep("nowhere/file", c.kind, "is damaged");
        EXPECT_EQ(told(), text);
        EXPECT_EQ(told(), "");
        all += (all.empty() ? "" : "\n\n") + text;
    }
    for (const Case& c : cases)
        Kiln::DamagedFiles::Keep("nowhere/file", c.kind, "is damaged");
    EXPECT_EQ(told(), all);
}

}  // namespace
