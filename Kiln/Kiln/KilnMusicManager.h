// Music: named playlists played one file at a time through the platform's audio player,
// moving to the next song whenever the platform reports that a song stopped. Main thread
// only; the stop notification arrives through the platform's callback queue.
#ifndef KILN_MUSIC_MANAGER_H
#define KILN_MUSIC_MANAGER_H

#include "Kiln/KilnFastDelegate.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kiln {

class PlayList : public RefCount {
public:
    // A fixed underlying type: any stored number is a well-defined value.
    enum ETypeOfPlaying : int32_t { PLAY_ONCE = 0, REPEAT_ONE = 1, LOOP_ALL = 2, SHUFFLE = 3, HOLD_LAST = 4 };

    explicit PlayList(String const& name);
    ~PlayList() override;

    void AddSong(String const& path);
    void SetPlayingType(ETypeOfPlaying type) { playingType = type; }
    ETypeOfPlaying GetPlayingType() const { return playingType; }
    // The current song's path; for SHUFFLE, a random first song when nothing was played.
    std::string GetCurrentSong();
    // Advances by the playing type; the empty name when the music ends.
    std::string Next();

    String const& GetName() const { return name; }
    int GetSongCount() const { return (int)songs.size(); }
    int GetCurrentIndex() const { return current; }

private:
    String name;
    std::vector<std::string> songs;
    std::vector<bool> played;
    int32_t current = 0;
    ETypeOfPlaying playingType = PLAY_ONCE;
};

class MusicManager : public RefCount {
public:
    MusicManager();
    ~MusicManager() override;
    MusicManager(const MusicManager&) = delete;
    MusicManager& operator=(const MusicManager&) = delete;

    // Reads "music/config.yaml": each key a playlist of files under "music/", LOOP_ALL.
    void LoadPlayLists();
    void AddPlaylist(Ptr<PlayList> const& list);
    PlayList* GetPlaylist(String const& name) const;
    void SetPlaylist(String const& name);
    void PlayPlaylist(String const& name);
    void PlayCurrentPlaylist();
    // Plays the playlist asked for while a saved game was being replayed.
    void LoadingStopped();

    void play(std::string const& file, int32_t repeatCount);
    bool playMusic(std::string const& file, int32_t repeatCount);
    bool PlayCurrent(int32_t repeatCount);
    std::string getNextSong();
    void stop();
    void pause();
    void resume();
    bool isPlaying() const;
    void setVolume(float v);
    float getVolume() const { return volume; }

    void RegisterStoppedCallback(String const& key, fastdelegate::FastDelegate0<void> callback);
    void InvokeStoppedCallbacks();

    bool bufferMusicFile(std::string const& file);
    void deleteFromBuffer(std::string const& file);

    static int32_t onMusicStopped(void* systemData, void* userData);

    std::string const& GetCurrentSong() const { return currentSong; }
    PlayList* GetCurrentPlaylist() const { return currentPlaylist.Get(); }
    String const& GetPendingPlaylist() const { return pendingPlaylist; }

private:
    struct Buffered {
        std::unique_ptr<uint8_t[]> data;
        int32_t size = 0;
    };

    std::string currentSong;
    float volume = 1.0f;
    std::map<std::string, Buffered> buffered;
    std::map<String, Ptr<PlayList>> playlists;
    Ptr<PlayList> currentPlaylist;
    String pendingPlaylist;
    std::map<String, fastdelegate::FastDelegate0<void>> stoppedCallbacks;
    bool stoppedByUser = false;
};

}  // namespace Kiln

#endif
