/*
 * Plays named lists of songs through s3eAudio, one track at a time. When a track stops,
 * onMusicStopped asks the current list for its next song and starts it; if there is none, or
 * stop() was called, the registered callbacks run instead. The stoppedByUser flag carries that
 * difference from stop() to the callback, and the play calls clear it. A list requested while the
 * session is loading waits in pendingPlaylist until LoadingStopped.
 */
#include "Kiln/KilnMusicManager.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnGameSession.h"
#include "Kiln/KilnRandom.h"

#include "s3eAudio.h"
#include "s3eCallbacks.h"
#include "s3eFile.h"

namespace Kiln {

// ---- PlayList ----

PlayList::PlayList(String const& listName) : name(listName) {}

PlayList::~PlayList() = default;

void PlayList::AddSong(String const& path)
{
    songs.emplace_back(path.c_str(), (size_t)path.length());
    // played runs parallel to songs, one flag per index, and the shuffle relies on both having the
    // same length.
    played.push_back(false);
}

std::string PlayList::GetCurrentSong()
{
    const int n = (int)songs.size();
    if (n == 0)
        return std::string();
    if (playingType == SHUFFLE) {
        bool any = false;
        for (bool b : played)
            any = any || b;
        // No flag set means the shuffle has not begun, so the first song is drawn here. Later
        // calls return that same song until Next moves on.
        if (!any) {
            Random clock;
            current = Random::ToIndex(clock.GetRand(), n);
            played[(size_t)current] = true;
        }
    }
    if (current < 0 || current >= n)
        current = 0;
    return songs[(size_t)current];
}

// Moves to the next song and returns its path; an empty text means the list has nothing more to
// play. From the first of three songs, LOOP_ALL goes on 1, 2, 0, while HOLD_LAST goes on 1, 2, 2.
std::string PlayList::Next()
{
    const int n = (int)songs.size();
    if (n == 0)
        return std::string();
    switch (playingType) {
    case PLAY_ONCE:
        if (current >= n - 1) {
            // Rewinds as it reports the end, so playing the list again starts from its first song.
            current = 0;
            return std::string();
        }
        ++current;
        break;
    case REPEAT_ONE:
        break;
    case LOOP_ALL:
        current = current >= n - 1 ? 0 : current + 1;
        break;
    case HOLD_LAST:
        if (current < n - 1)
            ++current;
        break;
    case SHUFFLE: {
        int unplayed = 0;
        for (bool b : played)
            unplayed += b ? 0 : 1;
        if (unplayed == 0) {
            // Every song has had its turn, so a new round begins with all of them, including the
            // one just played, which may be drawn again at once.
            played.assign(played.size(), false);
            unplayed = n;
        }
        Random clock;
        const int r = Random::ToIndex(clock.GetRand(), unplayed);
        // The unplayed song with exactly r unplayed songs after it.
        int after = 0;
        // With four songs, song 1 played and r = 1, the walk passes song 3 (none unplayed after
        // it) and stops at song 2.
        for (int i = n - 1; i >= 0; --i) {
            if (played[(size_t)i])
                continue;
            if (after == r) {
                current = i;
                break;
            }
            ++after;
        }
        played[(size_t)current] = true;
        break;
    }
    default:
        return std::string();
    }
    if (current < 0 || current >= n)
        current = 0;
    return songs[(size_t)current];
}

// ---- MusicManager ----

MusicManager::MusicManager()
{
    s3eAudioRegister(S3E_AUDIO_STOP, &MusicManager::onMusicStopped, this);
}

MusicManager::~MusicManager()
{
    // Unregistered before anything is released, because the callback uses this object through its
    // raw pointer.
    s3eAudioUnRegister(S3E_AUDIO_STOP, &MusicManager::onMusicStopped);
    buffered.clear();
    playlists.clear();
    currentPlaylist = nullptr;
}

// The file maps each list name to a sequence of file names under music/. An entry that is not a
// sequence still gives a list, though an empty one.
void MusicManager::LoadPlayLists()
{
    Ptr<Config> root = Config::LoadFromYaml("music/config.yaml");
    if (!root || !root->IsMap())
        return;
    for (auto const& entry : root->AsMap()) {
        Ptr<PlayList> list = new PlayList(entry.first);
        list->SetPlayingType(PlayList::LOOP_ALL);
        Config const* songs = entry.second.Get();
        if (songs && songs->IsSeq()) {
            for (auto const& song : songs->AsSeq()) {
                String path("music/");
                path.Append(song->AsString());
                list->AddSong(path);
            }
        }
        AddPlaylist(list);
    }
}

void MusicManager::AddPlaylist(Ptr<PlayList> const& list)
{
    // The first list under a name stays, so loading again does not reset a list that is in use.
    if (!list || playlists.count(list->GetName()))
        return;
    playlists[list->GetName()] = list;
}

PlayList* MusicManager::GetPlaylist(String const& name) const
{
    auto it = playlists.find(name);
    return it == playlists.end() ? nullptr : it->second.Get();
}

// Only selects the list, without starting it; an unknown name leaves the selection as it was.
void MusicManager::SetPlaylist(String const& name)
{
    if (PlayList* list = GetPlaylist(name))
        currentPlaylist = list;
}

void MusicManager::PlayPlaylist(String const& name)
{
    if (BaseGame* game = GetGame()) {
        if (GameSession* session = game->getGameSession()) {
            if (session->IsLoading()) {
                // Only the latest request is kept; an earlier one is overwritten.
                pendingPlaylist = name;
                return;
            }
        }
    }
    stoppedByUser = false;
    PlayList* list = GetPlaylist(name);
    if (!list)
        return;
    const int32 status = s3eAudioGetInt(S3E_AUDIO_STATUS);
    // Asking for the list that is already playing or paused carries on with its track instead of
    // starting it over.
    if ((status == S3E_AUDIO_PLAYING || status == S3E_AUDIO_PAUSED) && list == currentPlaylist.Get()) {
        s3eAudioResume();
        return;
    }
    currentPlaylist = list;
    // One repetition, so that the track ends and onMusicStopped can choose the next.
    playMusic(list->GetCurrentSong(), 1);
}

void MusicManager::PlayCurrentPlaylist()
{
    stoppedByUser = false;
    if (currentPlaylist)
        playMusic(currentPlaylist->GetCurrentSong(), 1);
}

void MusicManager::LoadingStopped()
{
    if (pendingPlaylist.isEmpty())
        return;
    const String name = pendingPlaylist;
    // Cleared before the call and not after it: if the session is still loading, PlayPlaylist
    // stores the name again, and a later clear would lose it.
    pendingPlaylist = String("");
    PlayPlaylist(name);
}

void MusicManager::play(std::string const& file, int32_t repeatCount)
{
    stoppedByUser = false;
    playMusic(file, repeatCount);
}

bool MusicManager::playMusic(std::string const& file, int32_t repeatCount)
{
    stoppedByUser = false;
    // The same song is left running without a restart, and the new repeat count is not applied to
    // it.
    if (file == currentSong && s3eAudioIsPlaying())
        return true;
    currentSong = file;
    // Close to silence nothing is started, but the song is already remembered, so PlayCurrent can
    // start it once the volume is up.
    if (volume < 0.01f)
        return true;
    s3eAudioRequestPriority(0);
    s3eResult result;
    auto held = buffered.find(file);
    if (held != buffered.end())
        result = s3eAudioPlayFromBuffer(held->second.data.get(), (uint32)held->second.size, (uint32)repeatCount);
    else
        result = s3eAudioPlay(file.c_str(), (uint32)repeatCount);
    if (result != S3E_RESULT_SUCCESS) {
        s3eAudioGetError();
        return false;
    }
    return true;
}

bool MusicManager::PlayCurrent(int32_t repeatCount)
{
    if (currentSong.empty())
        return false;
    stoppedByUser = false;
    return playMusic(currentSong, repeatCount);
}

// This is not a peek: the list's position moves on, as it does when a track ends.
std::string MusicManager::getNextSong()
{
    return currentPlaylist ? currentPlaylist->Next() : std::string();
}

void MusicManager::stop()
{
    // Set before the audio is stopped, so that the stop callback finds it and does not start the
    // next song.
    stoppedByUser = true;
    s3eAudioStop();
    s3eAudioRequestPriority(1);
}

void MusicManager::pause()
{
    s3eAudioPause();
}

void MusicManager::resume()
{
    s3eAudioResume();
}

bool MusicManager::isPlaying() const
{
    return s3eAudioIsPlaying() != 0;
}

void MusicManager::setVolume(float v)
{
    volume = v;
    // The device takes whole steps with 256 as full volume, so 0.5 becomes 128.
    s3eAudioSetInt(S3E_AUDIO_VOLUME, (int32)(v * 256.0f));
}

void MusicManager::RegisterStoppedCallback(String const& key, fastdelegate::FastDelegate0<void> callback)
{
    // Registering under a key already in use replaces the earlier callback, so it is not run
    // twice.
    stoppedCallbacks[key] = callback;
}

void MusicManager::InvokeStoppedCallbacks()
{
    // A callback may register another: walk a copy.
    const auto callbacks = stoppedCallbacks;
    for (auto const& entry : callbacks)
        entry.second();
}

bool MusicManager::bufferMusicFile(std::string const& file)
{
    if (buffered.count(file))
        return true;
    s3eFile* handle = s3eFileOpen(file.c_str(), "rb");
    if (!handle) {
        s3eFileGetError();
        return false;
    }
    const int32 size = s3eFileGetSize(handle);
    if (size <= 0) {
        s3eFileGetError();
        s3eFileClose(handle);
        return false;
    }
    auto data = std::make_unique_for_overwrite<uint8_t[]>((size_t)size);
    // The file is read as one item of its full size, so a short read returns 0 and counts as a
    // failure. Only complete files reach the map.
    if (s3eFileRead(data.get(), (uint32)size, 1, handle) != 1) {
        s3eFileGetError();
        s3eFileClose(handle);
        return false;
    }
    s3eFileClose(handle);
    buffered[file] = Buffered{std::move(data), size};
    return true;
}

void MusicManager::deleteFromBuffer(std::string const& file)
{
    auto it = buffered.find(file);
    if (it == buffered.end())
        return;
    buffered.erase(it);
}

int32_t MusicManager::onMusicStopped(void*, void* userData)
{
    MusicManager* self = static_cast<MusicManager*>(userData);
    if (self->currentPlaylist) {
        // Next runs before the flag is tested, so a stop by the user also moves the list on, and
        // playing it later begins with the following song.
        const std::string next = self->currentPlaylist->Next();
        if (!next.empty() && !self->stoppedByUser) {
            self->playMusic(next, 1);
            self->stoppedByUser = false;
            return 0;
        }
    }
    self->InvokeStoppedCallbacks();
    // Reset so that the next track to end by itself advances the list again.
    self->stoppedByUser = false;
    return 0;
}

}  // namespace Kiln
