// Playlists and the music manager over the platform's music player. Stop notifications
// are handed to the manager directly where the order of songs is checked (the queued
// ones are never dispatched there); one test lets real songs run out through SDL's disk
// audio driver.
#include "AudioTestSupport.h"
#include "DiskAudioFixture.h"
#include "TraceCapture.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnGameSession.h"
#include "Kiln/KilnMusicManager.h"
#include "Kiln/KilnRenderer.h"

#include "s3eAudio.h"
#include "s3eCallbacks.h"
#include "s3eDebug.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

using Kiln::MusicManager;
using Kiln::PlayList;
using Kiln::String;

namespace {

TEST(PlayList, NextFollowsThePlayingType)
{
    struct Case {
        PlayList::ETypeOfPlaying type;
        std::vector<std::string> expected;  // four calls of Next after the first song
    };
    // The empty answer of PLAY_ONCE also puts the list back on its first song, which is why the
    // fourth call gives "b". A value outside the handled types gives no song at all.
    const Case cases[] = {
        {PlayList::PLAY_ONCE, {"b", "c", "", "b"}},      {PlayList::REPEAT_ONE, {"a", "a", "a", "a"}},
        {PlayList::LOOP_ALL, {"b", "c", "a", "b"}},      {PlayList::HOLD_LAST, {"b", "c", "c", "c"}},
        {(PlayList::ETypeOfPlaying)9, {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((int)c.type);
        Ptr<PlayList> list = new PlayList(String("l"));
        for (const char* s : {"a", "b", "c"})
            list->AddSong(String(s));
        list->SetPlayingType(c.type);
        EXPECT_EQ(list->GetCurrentSong(), "a");
        std::vector<std::string> got;
        for (int i = 0; i < 4; ++i)
            got.push_back(list->Next());
        EXPECT_EQ(got, c.expected);
    }
    Ptr<PlayList> empty = new PlayList(String("e"));
    EXPECT_EQ(empty->GetCurrentSong(), "");
    EXPECT_EQ(empty->Next(), "");
}

TEST(PlayList, ShufflePlaysEverySongOncePerCycle)
{
    Ptr<PlayList> list = new PlayList(String("s"));
    for (const char* s : {"a", "b", "c", "d"})
        list->AddSong(String(s));
    list->SetPlayingType(PlayList::SHUFFLE);
    // Asking for the current song already makes the first pick, so three calls of Next complete
    // the cycle of four. A repeated song would leave the set short.
    std::set<std::string> cycle{list->GetCurrentSong()};
    EXPECT_EQ(list->GetCurrentSong(), *cycle.begin()) << "the first pick stays current";
    for (int i = 0; i < 3; ++i)
        cycle.insert(list->Next());
    EXPECT_EQ(cycle, (std::set<std::string>{"a", "b", "c", "d"}));
    EXPECT_FALSE(list->Next().empty()) << "a new cycle starts";
}

// Gives each test a manager over the disk audio driver, real wave files under the home directory
// and a counter for the stopped callback.
class MusicTest : public DiskAudioFixture {
public:
    // Public because the tests are derived classes and could not name &MusicTest::stoppedCallback
    // if it were protected.
    void stoppedCallback() { ++stoppedCalls; }

protected:
    void SetUp() override
    {
        bringUpDiskAudio();
        // A fatal assertion in a helper only leaves that helper, so without this check the setup
        // would carry on after a failed start.
        if (HasFatalFailure())
            return;
        std::filesystem::create_directories(home / "music");
        manager = new MusicManager;
    }
    void TearDown() override
    {
        // The manager is let go before the base fixture takes down the audio it plays through.
        manager = nullptr;
        DiskAudioFixture::TearDown();
    }

    // Writes a mono sine wave of the given length below the home directory, but returns the path
    // relative to it, which is the form the playlists and the platform take.
    std::string song(const char* name, double seconds)
    {
        audiotest::writeFile((home / "music" / name).string(),
                             audiotest::wavImage(audiotest::sine(seconds, 22050, 1, 0.5), 22050, 1));
        return std::string("music/") + name;
    }
    // The list is also registered with the manager, so tests start it by name. The returned
    // pointer lets a test check later that the manager still holds the same object.
    Ptr<PlayList> list(const char* name, PlayList::ETypeOfPlaying type, std::vector<std::string> const& songs)
    {
        Ptr<PlayList> l = new PlayList(String(name));
        for (auto const& s : songs)
            l->AddSong(String(s.c_str()));
        l->SetPlayingType(type);
        manager->AddPlaylist(l);
        return l;
    }
    // What the platform would say when a song stops, without waiting for it.
    void notifyStopped() { MusicManager::onMusicStopped(nullptr, manager.Get()); }

    Ptr<MusicManager> manager;
    int stoppedCalls = 0;
};

TEST_F(MusicTest, PlayOnceListPlaysEachSongThenCallsTheStoppedCallbacks)
{
    // Five seconds is far longer than the test takes, so the list moves on only when notifyStopped
    // is called.
    const std::vector<std::string> songs = {song("1.wav", 5), song("2.wav", 5), song("3.wav", 5)};
    list("once", PlayList::PLAY_ONCE, songs);
    manager->RegisterStoppedCallback(String("k"), fastdelegate::MakeDelegate(this, &MusicTest::stoppedCallback));

    manager->PlayPlaylist(String("once"));
    EXPECT_EQ(manager->GetCurrentSong(), songs[0]);
    EXPECT_TRUE(manager->isPlaying());
    notifyStopped();
    EXPECT_EQ(manager->GetCurrentSong(), songs[1]);
    notifyStopped();
    EXPECT_EQ(manager->GetCurrentSong(), songs[2]);
    EXPECT_EQ(stoppedCalls, 0);
    // The third notification finds the list at its end: Next gives an empty name, and only then
    // does the callback run.
    notifyStopped();
    EXPECT_EQ(stoppedCalls, 1);

    manager->stop();
    manager->PlayPlaylist(String("once"));
    EXPECT_EQ(manager->GetCurrentSong(), songs[0]) << "played again from the first song";
}

TEST_F(MusicTest, StopEndsTheMusicWithoutTheNextSong)
{
    const std::vector<std::string> songs = {song("1.wav", 5), song("2.wav", 5)};
    list("loop", PlayList::LOOP_ALL, songs);
    manager->RegisterStoppedCallback(String("k"), fastdelegate::MakeDelegate(this, &MusicTest::stoppedCallback));
    manager->PlayPlaylist(String("loop"));
    manager->stop();
    EXPECT_FALSE(manager->isPlaying());
    // The notification that follows a stop must not advance the list, although LOOP_ALL would
    // always have a next song. It calls the callback once and leaves the first song current.
    notifyStopped();
    EXPECT_EQ(stoppedCalls, 1);
    EXPECT_FALSE(manager->isPlaying());
    EXPECT_EQ(manager->GetCurrentSong(), songs[0]);
}

TEST_F(MusicTest, TheSameSongStillPlayingIsNotRestartedAndAPausedListResumes)
{
    const std::vector<std::string> songs = {song("only.wav", 5)};
    list("one", PlayList::LOOP_ALL, songs);
    TraceCapture trace;
    // Turned on before the first play, so that the trace holds every start of a song.
    s3eDebugTraceChannelOverride("AUDIO", S3E_TRUE);
    manager->PlayPlaylist(String("one"));
    // Next of a one-song loop is the same song, and the platform is in fact still playing it, so
    // the manager must leave it running.
    notifyStopped();
    notifyStopped();
    manager->pause();
    EXPECT_EQ(s3eAudioGetInt(S3E_AUDIO_STATUS), S3E_AUDIO_PAUSED);
    manager->PlayPlaylist(String("one"));
    EXPECT_EQ(s3eAudioGetInt(S3E_AUDIO_STATUS), S3E_AUDIO_PLAYING) << "resumed, not restarted";
    s3eDebugTraceChannelOverrideReset("AUDIO");
    int plays = 0;
    for (const std::string& line : trace.lines())
        plays += line.find("s3eAudioPlay: music/") != std::string::npos ? 1 : 0;
    // One start in all, out of two requests for the list and two notifications.
    EXPECT_EQ(plays, 1);
}

TEST_F(MusicTest, VolumeGoesToThePlatformAndSilenceStartsNothing)
{
    const std::vector<std::string> songs = {song("1.wav", 5)};
    list("quiet", PlayList::LOOP_ALL, songs);
    manager->setVolume(0.5f);
    // The platform's full volume is 256, so a half becomes 128.
    EXPECT_EQ(s3eAudioGetInt(S3E_AUDIO_VOLUME), 128);
    manager->setVolume(0.0f);
    manager->PlayPlaylist(String("quiet"));
    // At zero volume the list still takes its place and has a current song, but the platform is
    // not started.
    EXPECT_EQ(manager->GetCurrentSong(), songs[0]);
    EXPECT_FALSE(manager->isPlaying());
    EXPECT_TRUE(manager->playMusic("music/missing.wav", 1)) << "silent requests report success";

    manager->setVolume(1.0f);
    // The same missing file now fails, which shows that the silent request never tried to open it.
    EXPECT_FALSE(manager->playMusic("music/missing.wav", 1));
    manager->PlayPlaylist(String("unknown"));
    EXPECT_FALSE(manager->isPlaying());
}

// A session whose loading state the test switches by hand.
class LoadingSession : public Kiln::GameSession {
public:
    bool IsLoading() const override { return loading; }
    bool loading = true;
};

class MusicTestGame : public Kiln::BaseGame {
public:
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
    int ProcessKeyEvent(s3eKeyboardEvent*) override { return 0; }
};

TEST_F(MusicTest, APlaylistAskedForDuringAReplayWaitsForItsEnd)
{
    const std::vector<std::string> songs = {song("1.wav", 5)};
    list("later", PlayList::LOOP_ALL, songs);
    Ptr<MusicTestGame> game = new MusicTestGame;
    game->SetRenderer(new Kiln::Renderer);
    Ptr<LoadingSession> session = new LoadingSession;
    game->changeGameSession(session.Get(), true);
    // The manager is never handed the game, so it can only learn of the loading session through
    // the global one. Without these two checks a wrong setup would look like a manager that does
    // not wait.
    ASSERT_EQ(Kiln::GetGame(), game.Get());
    ASSERT_EQ(game->getGameSession(), session.Get());

    manager->PlayPlaylist(String("later"));
    EXPECT_FALSE(manager->isPlaying());
    // The request is kept by name, and LoadingStopped starts it and clears the name.
    EXPECT_EQ(manager->GetPendingPlaylist(), String("later"));
    session->loading = false;
    manager->LoadingStopped();
    EXPECT_TRUE(manager->isPlaying());
    EXPECT_TRUE(manager->GetPendingPlaylist().isEmpty());
    game->changeGameSession(nullptr, true);
}

TEST_F(MusicTest, ConfigurationLoadsLoopingListsAndKeepsEarlierNames)
{
    {
        // The inner scope closes the file, so its text is written out before LoadPlayLists reads
        // it.
        std::ofstream yaml(home / "music" / "config.yaml");
        yaml << "menu:\n  - a.mp3\n  - b.mp3\nflight: none\nkept:\n  - new.mp3\n";
    }
    // Registered before loading, so the name "kept" in the file meets a list that already exists.
    Ptr<PlayList> earlier = list("kept", PlayList::PLAY_ONCE, {"old.mp3"});
    manager->LoadPlayLists();
    PlayList* menu = manager->GetPlaylist(String("menu"));
    ASSERT_NE(menu, nullptr);
    // The file says nothing about the playing type; loaded lists loop, and their songs get the
    // "music/" prefix.
    EXPECT_EQ(menu->GetPlayingType(), PlayList::LOOP_ALL);
    EXPECT_EQ(menu->GetCurrentSong(), "music/a.mp3");
    EXPECT_EQ(menu->Next(), "music/b.mp3");
    ASSERT_NE(manager->GetPlaylist(String("flight")), nullptr);
    // An entry without a sequence of songs still makes a list, an empty one, so looking it up does
    // not give null.
    EXPECT_EQ(manager->GetPlaylist(String("flight"))->GetSongCount(), 0);
    // The same object is still there with its old song: the file's entry neither replaces the list
    // nor adds to it.
    EXPECT_EQ(manager->GetPlaylist(String("kept")), earlier.Get());
    EXPECT_EQ(manager->GetPlaylist(String("kept"))->GetCurrentSong(), "old.mp3");
}

TEST_F(MusicTest, SongsRunOutThroughRealStopNotificationsAndBufferedFilesPlay)
{
    const std::vector<std::string> songs = {song("1.wav", 0.15), song("2.wav", 0.15)};
    list("short", PlayList::PLAY_ONCE, songs);
    manager->RegisterStoppedCallback(String("k"), fastdelegate::MakeDelegate(this, &MusicTest::stoppedCallback));
    // Only the second song is buffered, so the list goes from a song played from its file to a
    // buffered one.
    ASSERT_TRUE(manager->bufferMusicFile(songs[1]));
    EXPECT_FALSE(manager->bufferMusicFile("music/none.wav"));
    manager->PlayPlaylist(String("short"));
    // Stop notifications stay queued until they are dispatched, so this loop is what moves the
    // list on. It gives up after 1000 rounds of 5 ms.
    for (int waited = 0; waited < 5000 && stoppedCalls == 0; waited += 5) {
        s3eCallbacksDispatch();
        SDL_Delay(5);
    }
    EXPECT_EQ(stoppedCalls, 1);
    EXPECT_EQ(manager->GetCurrentSong(), songs[1]);
    EXPECT_FALSE(manager->isPlaying());

    // The device is shut down first, so that the driver has finished its output file before it is
    // measured.
    s3eDeviceTerminate();
    const audiotest::Loudness l = audiotest::rawLoudness(output, 44100, 2);
    // Two songs of 0.15 s make 300 ms of sound, counted in windows of 10 ms, so 26 to 34 loud
    // windows pass. A single song would give about 15.
    EXPECT_NEAR(l.loudWindows() * 10, 300, 40) << "both songs, one after the other";
}

}  // namespace
