// A sound started by the player: the caller's handle to change its volume or pitch, fade
// it out or stop it, and the player's record of fades and of the end of play.
#ifndef KILN_SOUND_INSTANCE_H
#define KILN_SOUND_INSTANCE_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnSoundChannel.h"

#include <functional>

namespace Kiln {

class SoundInstance;
class SoundPlayer;

struct SoundInstanceEvent {
    enum Kind { ABOUT_DONE = 0, FINISHED = 1 };
    int kind;
    SoundInstance* instance;
};

class SoundInstance : public RefCount {
public:
    enum State { STATE_FADE_IN = 0, STATE_FADE_OUT = 1, STATE_PLAYING = 2 };
    using Callback = std::function<void(SoundInstanceEvent&)>;

    explicit SoundInstance(SoundPlayer* owner) : player(owner) {}
    ~SoundInstance() override;

    void Update(float ms);
    void Finished();
    void AboutDone();
    void Stop();
    void FadeOut(int ms);

    bool IsPlaying() const { return channel != nullptr; }
    void SetVolume(float v);
    void SetPitch(float p);
    float GetVolume() const { return volume; }
    float GetPitch() const { return pitch; }
    SoundChannel* GetChannel() const { return channel; }
    int GetDuration() const;
    int GetDurationMs() const;
    int GetPosition() const { return 0; }
    int GetState() const { return state; }
    float GetElapsed() const { return elapsed; }
    Sound_Desc const& GetDesc() const { return desc; }

    Callback onFinished;
    Callback onAboutDone;

private:
    friend class SoundPlayer;

    void fire(Callback const& callback, int kind);

    SoundPlayer* player;
    SoundChannel* channel = nullptr;
    Sound_Desc desc;
    float volume = 1.0f;
    float pitch = 1.0f;
    float elapsed = 0.0f;
    int fadeInStart = 0;
    int fadeOutStart = 0;
    int fadeInMs = 0;
    int fadeOutMs = 0;
    int state = STATE_PLAYING;
};

}  // namespace Kiln

#endif
