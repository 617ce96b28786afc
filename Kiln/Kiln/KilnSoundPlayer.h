// The front end through which the framework and the game play sound effects: it takes a
// free channel of the sound system, starts the sound with the requested options and hands
// back an instance; it also starts sounds after a delay, stops them by name or resource,
// pauses and resumes them, and updates every playing instance each frame.
#ifndef KILN_SOUND_PLAYER_H
#define KILN_SOUND_PLAYER_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnSoftLink.h"

#include <vector>

namespace Kiln {

class Resource;
class ResSound;
class SoundChannel;
class SoundInstance;
class SoundSystem;
struct Sound_Desc;

class SoundPlayer : public RefCount {
public:
    struct Options {
        bool loop = false;
        unsigned int fadeInMs = 0;
        unsigned int fadeOutMs = 0;
        // Negative: the player's volume.
        float volume = -1.0f;
        bool paused = false;
        float pitch = 1.0f;
        // Set: continue on that channel instead of taking a free one.
        SoundChannel* channel = nullptr;
    };

    struct DelayedSound {
        SoftLinkPtr<Resource> resource;
        float delay;
        Options options;
    };

    explicit SoundPlayer(SoundSystem* owner = nullptr);
    ~SoundPlayer() override;

    Ptr<SoundInstance> Play(ResSound* resource, Options const& options);
    Ptr<SoundInstance> Play(ResSound* resource);
    Ptr<SoundInstance> Play(char const* name, Options const& options);
    Ptr<SoundInstance> Play(char const* name);
    Ptr<SoundInstance> Play(ResSound* resource, bool loop, unsigned int fadeInMs, unsigned int fadeOutMs, float volume,
                            bool paused, SoundChannel* channel);
    Ptr<SoundInstance> Play(char const* name, bool loop, unsigned int fadeInMs, unsigned int fadeOutMs, float volume,
                            bool paused, SoundChannel* channel);

    void PlayDelayed(ResSound* resource, float delayMs, Options const& options);
    void PlayDelayed(ResSound* resource, float delayMs);
    bool PlayDelayed(char const* name, float delayMs, Options const& options);
    bool PlayDelayed(char const* name, float delayMs);

    void Stop();
    void StopByID(char const* name);
    void StopByResSound(ResSound* resource);
    void Pause();
    void Resume();
    void SetVolume(float v);
    float GetVolume() const { return volume; }
    void Update(float ms);

    void RemoveSoundInstance(SoundInstance* instance);
    Ptr<SoundInstance> GetSoundByIndex(int index);
    int GetSoundCount() const { return (int)instances.size(); }
    int GetDelayedCount() const { return (int)delayed.size(); }
    bool IsPaused() const { return paused; }

    static void _OnSoundDone(void* userData, SoundChannel* channel, Sound_Desc const& desc);
    static void _OnSoundAboutDone(void* userData, SoundChannel* channel, Sound_Desc const& desc);

private:
    SoundSystem* system() const;
    static ResSound* lookUp(char const* name);

    SoundSystem* owner;
    float volume = 1.0f;
    std::vector<Ptr<SoundInstance>> instances;
    bool paused = false;
    Options defaultOptions;
    std::vector<DelayedSound> delayed;
};

}  // namespace Kiln

#endif
