/*
 * Runs the timeline of one started sound: a clock of elapsed milliseconds drives the volume
 * through fade-in, steady play and fade-out. The channel pointer doubles as the playing flag, so
 * whatever ends the sound clears it and later updates do nothing.
 */
#include "Kiln/KilnSoundInstance.h"

#include "Kiln/KilnSound.h"

namespace Kiln {

SoundInstance::~SoundInstance() = default;

void SoundInstance::fire(Callback const& callback, int kind)
{
    if (!callback)
        return;
    SoundInstanceEvent event{kind, this};
    callback(event);
}

void SoundInstance::Update(float ms)
{
    if (!channel)
        return;
    elapsed += ms;
    const int t = (int)elapsed;
    if (state == STATE_FADE_IN) {
        float f = fadeInMs > 0 ? (float)(t - fadeInStart) / (float)fadeInMs : 1.0f;
        if (f >= 1.0f) {
            state = STATE_PLAYING;
            f = 1.0f;
        }
        channel->SetVolume(f * volume);
        return;
    }
    // A loop or a sound without a fade-out stays here until something else ends it. Otherwise
    // FINISHED is reported as the fade begins, and the volume first drops on the next update.
    if (state == STATE_PLAYING) {
        if (desc.loop || fadeOutMs == 0 || t < fadeOutStart)
            return;
        state = STATE_FADE_OUT;
        fire(onFinished, SoundInstanceEvent::FINISHED);
        return;
    }
    // Fading out. A length of 0 ends at the first update whose whole milliseconds moved on.
    const float f = fadeOutMs > 0 ? (float)(t - fadeOutStart) / (float)fadeOutMs : (t > fadeOutStart ? 2.0f : 0.0f);
    // With a start of 4000 and a length of 1000, t = 4250 gives f = 0.25 and three quarters of the
    // volume.
    if (f <= 1.0f) {
        if (channel)
            channel->SetVolume((1.0f - f) * volume);
        return;
    }
    if (channel)
        channel->Stop();
    channel = nullptr;
    if (fadeOutMs == 0)
        fire(onFinished, SoundInstanceEvent::FINISHED);
}

void SoundInstance::Finished()
{
    channel = nullptr;
    if (fadeOutMs == 0)
        fire(onFinished, SoundInstanceEvent::FINISHED);
}

void SoundInstance::AboutDone()
{
    fire(onAboutDone, SoundInstanceEvent::ABOUT_DONE);
}

void SoundInstance::Stop()
{
    if (channel)
        channel->Stop();
    channel = nullptr;
}

void SoundInstance::FadeOut(int ms)
{
    // Counting from the present clock lets this end a loop too, since Update looks at the loop
    // flag only in STATE_PLAYING.
    fadeOutStart = (int)elapsed;
    fadeOutMs = ms;
    state = STATE_FADE_OUT;
}

void SoundInstance::SetVolume(float v)
{
    volume = v;
    if (channel)
        channel->SetVolume(v);
}

void SoundInstance::SetPitch(float p)
{
    pitch = p;
    if (channel)
        channel->SetPitch(p);
}

int SoundInstance::GetDuration() const
{
    return desc.sound ? desc.sound->GetDuration() : 0;
}

int SoundInstance::GetDurationMs() const
{
    return desc.sound ? desc.sound->GetDurationMs() : 0;
}

}  // namespace Kiln
