// The sound system: the one process-wide mixer of sound effects over OpenAL Soft. It owns
// the audio device, its context and a fixed table of channels, each bound to one source,
// holds the master volume and embeds the sound player. The device opens when a sound is
// first made or played, not at Init: a context's mixing voices take several MiB and a
// thread, which a start-up that plays nothing yet need not pay for. Main thread only.
#ifndef KILN_SOUND_SYSTEM_H
#define KILN_SOUND_SYSTEM_H

#include "Kiln/KilnSoundPlayer.h"

#include <memory>
#include <vector>

typedef struct ALCdevice_struct ALCdevice;
typedef struct ALCcontext_struct ALCcontext;

namespace Kiln {

class Sound;
class SoundChannel;

class SoundSystem {
public:
    // Bytes of one streaming block of decoded 16-bit samples.
    static constexpr int BUFF_SIZE = 12000;

    SoundSystem();
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // Asks for the default device with that many channels, opened at the first need (or at
    // IsAvailable); failure shows through IsAvailable. Once tried, it is not tried again.
    void Init(int count);
    void Release();
    bool IsAvailable() { return Open(); }
    void SetContext();

    void Pause();
    void Resume();
    void Stop();
    void SetVolume(float volume);
    float GetVolume() const { return masterVolume; }
    // Advances every channel, then the player, by the elapsed milliseconds.
    void Update(float ms);

    SoundChannel* GetFreeChannel();
    int GetFreeChannelsNum();
    int GetChannelCount() { return Open() ? (int)channels.size() : 0; }
    SoundChannel* GetChannel(int index) { return Open() ? channels[index].get() : nullptr; }

    // New sounds for the caller to own; null without a context or for data that is not
    // Ogg Vorbis.
    Sound* CreateSound(void const* data, unsigned int length);
    Sound* CreateSound(char const* path);
    Sound* CreateSoundWAV(void const* data, unsigned int length, unsigned int frequency);

    static void WrapSourceQueueBuffers(unsigned int source, int count, unsigned int const* buffers);
    static void WrapSourceUnqueueBuffers(unsigned int source, int count, unsigned int* buffers);
    // The hook after groups of OpenAL calls; OpenAL's errors are not acted on.
    static void Check() {}

    SoundPlayer& GetPlayer() { return player; }

private:
    // Opens the device Init asked for, the first time only; whether there is a context.
    bool Open();

    std::vector<std::unique_ptr<SoundChannel>> channels;
    // Channels Init asked for while the device is not tried yet; -1 when nothing is pending.
    int pendingChannels = -1;
    float masterVolume = 1.0f;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    SoundPlayer player;
};

}  // namespace Kiln

#endif
