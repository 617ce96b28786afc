// One sound channel: an OpenAL source kept for the whole run, playing one sound at a time,
// either from the sound's own buffer or by streaming Ogg Vorbis blocks through three
// buffers queued on the source.
#ifndef KILN_SOUND_CHANNEL_H
#define KILN_SOUND_CHANNEL_H

#include "Kiln/KilnOggStream.h"
#include "Kiln/KilnString.h"

namespace Kiln {

class Sound;
class SoundChannel;
class SoundSystem;
struct Sound_Desc;

// Channel callbacks: user data, the channel, its description.
using SoundChannelCallback = void (*)(void* userData, SoundChannel* channel, Sound_Desc const& desc);

// Everything a channel needs to play one sound.
struct Sound_Desc {
    Sound* sound = nullptr;
    bool loop = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    // Prepare the source but do not start it.
    bool paused = false;
    String name;
    // Once, when the channel has finished playing.
    SoundChannelCallback onDone = nullptr;
    // Streaming only: once, when the last block of the stream has been decoded.
    SoundChannelCallback onAboutDone = nullptr;
    void* userData = nullptr;
};

class SoundChannel {
public:
    SoundChannel() = default;
    ~SoundChannel() = default;
    SoundChannel(const SoundChannel&) = delete;
    SoundChannel& operator=(const SoundChannel&) = delete;

    void Init(SoundSystem* system, int index, unsigned int source);

    void Play(Sound_Desc const& description);
    // Chains the next sound onto a channel that is still streaming: the queued buffers
    // play on and the next refill decodes the new sound.
    void ContinuePlay(Sound_Desc const& description);
    // 0 when it did nothing, else 1.
    int Update();
    void Finished();
    void Stop();
    void Reset();
    void Pause();
    void Resume();

    void SetVolume(float volume);
    void SetPitch(float pitch);
    void _UpdateMasterVolume(float masterVolume);

    bool IsFree() const { return free; }
    bool IsPaused() const { return paused; }
    bool IsStreaming() const { return streaming; }
    float GetPitch() const { return desc.pitch; }
    float GetVolume() const { return desc.volume; }
    Sound* GetSound() const { return desc.sound; }
    int GetPosition() const { return 0; }
    int GetIndex() const { return index; }
    unsigned int GetSource() const { return source; }
    Sound_Desc const& GetDesc() const { return desc; }

    bool _UpdateFromStream(OggStream* stream, unsigned int buffer);
    void UpdateStreamBuffers(unsigned int* buffers, int count);

private:
    void stopStream();

    SoundSystem* system = nullptr;
    int index = 0;
    unsigned int source = 0;
    Sound_Desc desc;
    bool free = true;
    bool paused = false;
    bool streaming = false;
    OggStream stream;
    unsigned int streamBuffers[3] = {0, 0, 0};
};

}  // namespace Kiln

#endif
