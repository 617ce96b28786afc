// The game's named sounds on the null audio device: the table's volume times the caller's
// factor, the cases in which nothing plays (and delayed sounds are dropped, not kept), the
// 500 ms gate of the new-cell chime on the game's timers, the black hole's hum and its fade,
// a table that does not load, and variants that never move the rules' generator, also in a
// whole seeded game.
#include "AudioTestSupport.h"
#include "Autoplay.h"
#include "KQSessionFixture.h"
#include "OggEncode.h"
#include "TraceCapture.h"

#include "KQGame.h"
#include "KQSounds.h"

#include "Kiln/KilnOptions.h"
#include "Kiln/KilnRandom.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnSoundInstance.h"
#include "Kiln/KilnSoundPlayer.h"
#include "Kiln/KilnSoundSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kTable =
    "drop: a.ogg\n"
    "quiet: [b.ogg, 0.5]\n"
    "three: [[a.ogg, 1.0], [b.ogg, 1.0], [c.ogg, 1.0]]\n"
    "FlightBlackholeLoop: [hum.ogg, 1.0]\n";

class SoundsTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture<KQ::Game>::SetUp();
        game->SetOptions(Ptr<Kiln::Options>(new Kiln::Options("soundstest")));
        game->GetOptions()->SetSoundVolume(1.0f, false);
        system = Kiln::Singleton<Kiln::SoundSystem>::CreateInstance();
        system->Init(16);
        ASSERT_TRUE(system->IsAvailable()) << "no OpenAL device";
        Kiln::Singleton<Kiln::ResourceManager>::CreateInstance();
        const std::vector<uint8_t> second = oggencode::encodeOgg(audiotest::sine(1.0, 22050, 1, 0.4), 22050, 1);
        for (const char* file : {"a.ogg", "b.ogg", "c.ogg", "hum.ogg", "build/slotcreate.ogg"})
            plant(std::string("sounds/") + file, second);
        plant("sounds/config.yaml", kTable);
        sounds = KQ::Sounds::Get();
    }
    void TearDown() override
    {
        Kiln::Singleton<Kiln::ResourceManager>::DestroyInstance();
        if (system) {
            system->Stop();
            system->Release();
        }
        Kiln::Singleton<Kiln::SoundSystem>::DestroyInstance();
        system = nullptr;
        GameSessionFixture<KQ::Game>::TearDown();
    }
    Kiln::SoundPlayer& player() { return system->GetPlayer(); }
    // Sounds that started and still play.
    int playing()
    {
        int n = 0;
        for (int i = 0; i < player().GetSoundCount(); ++i)
            n += player().GetSoundByIndex(i)->IsPlaying();
        return n;
    }

    Kiln::SoundSystem* system = nullptr;
    KQ::Sounds* sounds = nullptr;
};

TEST_F(SoundsTest, ASoundPlaysAtTheTablesVolumeTimesTheFactorAndANameWithoutFileOrShapePlaysNothing)
{
    Ptr<Kiln::SoundInstance> const quiet = sounds->Play("quiet", 0.5f, false);
    ASSERT_NE(quiet, nullptr);
    EXPECT_TRUE(quiet->IsPlaying());
    EXPECT_FLOAT_EQ(quiet->GetVolume(), 0.25f);
    EXPECT_FALSE(quiet->GetDesc().loop);
    // A path instead of a name plays that file at volume 1.
    Ptr<Kiln::SoundInstance> const byPath = sounds->Play("c.ogg", 1.0f, false);
    ASSERT_NE(byPath, nullptr);
    EXPECT_TRUE(byPath->IsPlaying());
    EXPECT_FLOAT_EQ(byPath->GetVolume(), 1.0f);
    EXPECT_EQ(playing(), 2);
    for (const char* nothing : {"no such sound", "BuildWrongPlace"}) {
        EXPECT_EQ(sounds->Play(nothing, 1.0f, false), nullptr) << nothing;
    }
    EXPECT_EQ(playing(), 2);
}

TEST_F(SoundsTest, NothingPlaysMutedOrInASilentReplayAndWhatWasDelayedMeanwhileNeverComes)
{
    game->GetOptions()->SetSoundVolume(0.0f, false);
    EXPECT_EQ(sounds->Play("drop", 1.0f, false), nullptr);
    sounds->PlayDelayed("drop", 100.0f, 1.0f);
    KQ::Sounds::PlayDelayedIfAny("quiet", 50.0f);
    EXPECT_EQ(player().GetDelayedCount(), 0);
    game->GetOptions()->SetSoundVolume(0.8f, false);
    player().Update(500.0f);
    EXPECT_EQ(playing(), 0) << "raising the volume brings nothing back";

    // A replay behind the loading screen is silent; one that shows its moves is heard.
    session->SetIsLoading(true);
    ASSERT_TRUE(session->IsSilentLoading());
    EXPECT_EQ(sounds->Play("drop", 1.0f, false), nullptr);
    sounds->PlayDelayed("drop", 100.0f, 1.0f);
    EXPECT_EQ(player().GetDelayedCount(), 0);
    session->SetAnimLoading(true);
    ASSERT_EQ(session->GetLoadingMode(), TEV::EventSession::LOADING_ANIMATED);
    EXPECT_NE(sounds->Play("drop", 1.0f, false), nullptr);
    session->SetIsLoading(false);

    // Live, a delayed sound waits for the sound player's frame time.
    sounds->PlayDelayed("quiet", 100.0f, 2.0f);
    EXPECT_EQ(player().GetDelayedCount(), 1);
    player().Update(60.0f);
    EXPECT_EQ(playing(), 1);
    player().Update(60.0f);
    ASSERT_EQ(playing(), 2);
    EXPECT_FLOAT_EQ(player().GetSoundByIndex(1)->GetVolume(), 1.0f);
}

TEST_F(SoundsTest, TheNewCellChimeSoundsAtMostOnceIn500MsOfGameTimeAlsoWhenItWasSilenced)
{
    sounds->BuilSlotCreate();
    game->GetTimerManager().Update(100.0f);
    sounds->BuilSlotCreate();
    EXPECT_EQ(playing(), 1) << "100 ms after the first";
    game->GetTimerManager().Update(500.0f);
    sounds->BuilSlotCreate();
    EXPECT_EQ(playing(), 2) << "600 ms after the first";

    // Muted, the chime still closes the gate for its 500 ms.
    game->GetTimerManager().Update(500.0f);
    game->GetOptions()->SetSoundVolume(0.0f, false);
    sounds->BuilSlotCreate();
    game->GetOptions()->SetSoundVolume(1.0f, false);
    game->GetTimerManager().Update(400.0f);
    sounds->BuilSlotCreate();
    EXPECT_EQ(playing(), 2);
    game->GetTimerManager().Update(100.0f);
    sounds->BuilSlotCreate();
    EXPECT_EQ(playing(), 3);
}

TEST_F(SoundsTest, TheBlackHolesHumLoopsAndFadesOutOver200MsOnceStopped)
{
    sounds->FlightBlackHoleLoopStop();
    EXPECT_EQ(player().GetSoundCount(), 0) << "a stop without a hum does nothing";

    sounds->FlightBlackHoleLoop();
    ASSERT_EQ(playing(), 1);
    Ptr<Kiln::SoundInstance> const hum = player().GetSoundByIndex(0);
    EXPECT_TRUE(hum->GetDesc().loop);
    EXPECT_FLOAT_EQ(hum->GetVolume(), 0.3f);
    player().Update(2500.0f);
    ASSERT_TRUE(hum->IsPlaying()) << "it loops past the file's second";

    sounds->FlightBlackHoleLoopStop();
    player().Update(100.0f);
    ASSERT_TRUE(hum->IsPlaying());
    EXPECT_NEAR(hum->GetChannel()->GetVolume(), 0.15f, 0.01f) << "half way down at half the fade";
    player().Update(101.0f);
    player().Update(1.0f);
    EXPECT_FALSE(hum->IsPlaying());
    sounds->FlightBlackHoleLoopStop();
    player().Update(100.0f);
    EXPECT_EQ(playing(), 0) << "a second stop is silent";
}

TEST_F(SoundsTest, ATableThatDoesNotLoadIsTracedOnceAndEveryNameStandsForItsFile)
{
    TraceCapture trace;
    sounds->LoadConfig("sounds/none.yaml");
    const auto traced = [&] {
        int n = 0;
        for (const std::string& line : TraceCapture::lines())
            n += line.find("The sound table \"sounds/none.yaml\" is missing") != std::string::npos;
        return n;
    };
    EXPECT_EQ(traced(), 1);
    float volume = 0;
    EXPECT_EQ(std::string(sounds->GetNameFromConfig("quiet", &volume).c_str()), "sounds/quiet");
    EXPECT_FLOAT_EQ(volume, 1.0f);
    // The empty table stays for the run: no second parse of the real one, no second line.
    EXPECT_EQ(std::string(sounds->GetNameFromConfig("drop", &volume).c_str()), "sounds/drop");
    EXPECT_EQ(traced(), 1);
}

TEST_F(SoundsTest, VariantSoundsLeaveTheRulesGeneratorAsAGameWithoutThemHasIt)
{
    // The same rule draws between plays, once with a sound of three variants and once with a
    // plain file: the rules' numbers are the same, only the looks generator moved.
    const auto ruleDraws = [&](const char* sound) {
        game->GetRandom() = Kiln::Random(1234);
        std::vector<float> draws;
        for (int i = 0; i < 20; ++i) {
            draws.push_back(game->GetRandom().GetRand());
            sounds->Play(sound, 1.0f, false);
            KQ::Sounds::PlayDelayedIfAny(sound, 10.0f);
        }
        return draws;
    };
    const uint32_t looks = game->GetLooksRandom().state;
    const std::vector<float> withVariants = ruleDraws("three");
    EXPECT_NE(game->GetLooksRandom().state, looks);
    EXPECT_EQ(ruleDraws("drop"), withVariants);
}

// Looks every sound up through the bundle's table, and counts the lookups.
class CountingSounds : public KQ::Sounds {
public:
    Kiln::String GetNameFromConfig(const char* name, float* volume) override
    {
        ++lookUps;
        return KQ::Sounds::GetNameFromConfig(name, volume);
    }
    int lookUps = 0;
};

TEST(SoundsInAGameTest, ASeededGameDrawsTheSameRulesWithItsSoundsHeardAndMuted)
{
    autoplay::Driver driver;
    ASSERT_TRUE(driver.Ready()) << driver.Error();
    KQ::Sounds* const owned = KQ::Sounds::_instance;
    CountingSounds counting;
    KQ::Sounds::_instance = &counting;
    autoplay::MissionOptions options;
    options.seed = 31;
    options.seats = std::vector<autoplay::Seat>(2);
    options.classes = {KQ::ShipPlan::TypeI};
    KQ::Game& game = *KQ::GetZUDeze();
    game.GetOptions()->SetSoundVolume(1.0f, false);
    const autoplay::GameResult heard = driver.Play(options);
    const uint32_t rulesHeard = game.GetRandom().state;
    const int lookUps = counting.lookUps;
    game.GetOptions()->SetSoundVolume(0.0f, false);
    const autoplay::GameResult muted = driver.Play(options);
    KQ::Sounds::_instance = owned;
    ASSERT_TRUE(heard.finished) << heard.stoppedAt;
    ASSERT_TRUE(muted.finished) << muted.stoppedAt;
    EXPECT_GT(lookUps, 50) << "building and flying play many sounds, each a draw of the looks";
    EXPECT_EQ(counting.lookUps, lookUps) << "muted, nothing is looked up";
    EXPECT_EQ(game.GetRandom().state, rulesHeard) << "the rules drew as many numbers";
    EXPECT_EQ(heard.events, muted.events);
    EXPECT_EQ(heard.frames, muted.frames);
    EXPECT_EQ(heard.cardStates, muted.cardStates) << "every ship after every card";
    EXPECT_EQ(heard.flightLog, muted.flightLog);
    EXPECT_EQ(heard.winner, muted.winner);
}

}  // namespace
