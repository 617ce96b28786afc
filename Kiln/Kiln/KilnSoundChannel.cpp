#include "Kiln/KilnSoundChannel.h"

#include "Kiln/KilnOpenAL.h"
#include "Kiln/KilnSound.h"
#include "Kiln/KilnSoundSystem.h"

#include <vector>

namespace Kiln {

void SoundChannel::Init(SoundSystem* owner, int channelIndex, unsigned int alSource)
{
    system = owner;
    index = channelIndex;
    source = alSource;
}

void SoundChannel::Play(Sound_Desc const& description)
{
    free = false;
    stream.Release();
    desc = description;
    AL().alSourcef(source, AL_GAIN, system->GetVolume() * desc.volume);
    AL().alSourcef(source, AL_PITCH, desc.pitch);
    if (desc.sound->GetBuffer()) {
        streaming = false;
        AL().alSourcei(source, AL_BUFFER, (ALint)desc.sound->GetBuffer());
        AL().alSourcei(source, AL_LOOPING, desc.loop ? AL_TRUE : AL_FALSE);
    } else {
        streaming = true;
        AL().alSourcei(source, AL_LOOPING, AL_FALSE);
        desc.sound->InitStream(&stream);
        AL().alGenBuffers(3, streamBuffers);
        int filled = 0;
        while (filled < 3 && _UpdateFromStream(&stream, streamBuffers[filled]))
            ++filled;
        SoundSystem::WrapSourceQueueBuffers(source, filled, streamBuffers);
    }
    SoundSystem::Check();
    if (!desc.paused)
        AL().alSourcePlay(source);
}

void SoundChannel::ContinuePlay(Sound_Desc const& description)
{
    desc = description;
    AL().alSourcef(source, AL_GAIN, system->GetVolume() * desc.volume);
    AL().alSourcef(source, AL_PITCH, desc.pitch);
    desc.sound->InitStream(&stream);
}

bool SoundChannel::_UpdateFromStream(OggStream* from, unsigned int buffer)
{
    if (from->IsClosed())
        return false;
    std::vector<char> block(SoundSystem::BUFF_SIZE);
    const int got = from->DecodeNextBlock(desc.loop, block.data(), (int)block.size());
    if (got > 0)
        AL().alBufferData(buffer, desc.sound->GetFormat(), block.data(), got, from->GetRate());
    return got > 0;
}

void SoundChannel::UpdateStreamBuffers(unsigned int* buffers, int count)
{
    int filled = 0;
    while (filled < count && _UpdateFromStream(&stream, buffers[filled]))
        ++filled;
    SoundSystem::WrapSourceQueueBuffers(source, filled, buffers);
}

int SoundChannel::Update()
{
    if (free || paused)
        return 0;
    ALint state = 0;
    if (!streaming) {
        AL().alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED)
            Finished();
        return 1;
    }
    // A stream that never opened, or that ran out without looping, has come to its end.
    const bool atEnd = stream.IsEnded() || stream.IsClosed();
    if (!atEnd) {
        AL().alGetSourcei(source, AL_SOURCE_STATE, &state);
        ALint processed = 0;
        AL().alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        if (processed > 3)
            processed = 3;
        unsigned int done[3] = {0, 0, 0};
        if (processed > 0) {
            SoundSystem::WrapSourceUnqueueBuffers(source, processed, done);
            UpdateStreamBuffers(done, processed);
        }
        // The queue ran dry (a long frame): start again from the refilled buffers.
        if (state == AL_STOPPED)
            AL().alSourcePlay(source);
        SoundSystem::Check();
        return 1;
    }

    bool refill = false;
    if (desc.onAboutDone) {
        SoundChannelCallback aboutDone = desc.onAboutDone;
        desc.onAboutDone = nullptr;
        aboutDone(desc.userData, this, desc);
        refill = !stream.IsClosed();
    }
    if (free)
        return 1;  // the callback stopped the channel
    ALint processed = 0;
    AL().alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    if (processed > 3)
        processed = 3;
    unsigned int done[3] = {0, 0, 0};
    SoundSystem::WrapSourceUnqueueBuffers(source, processed, done);
    if (refill) {
        UpdateStreamBuffers(done, processed);
        return 1;
    }
    ALint queued = 0;
    AL().alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    if (queued == 0)
        Finished();
    return 1;
}

void SoundChannel::Finished()
{
    if (desc.onDone) {
        desc.onDone(desc.userData, this, desc);
        desc.onDone = nullptr;
    }
    Stop();
}

void SoundChannel::stopStream()
{
    free = true;
    paused = false;
    stream.Release();
    AL().alSourcei(source, AL_BUFFER, 0);
    AL().alDeleteBuffers(3, streamBuffers);
    streamBuffers[0] = streamBuffers[1] = streamBuffers[2] = 0;
    streaming = false;
}

void SoundChannel::Stop()
{
    AL().alSourceStop(source);
    stopStream();
}

void SoundChannel::Reset()
{
    stopStream();
}

void SoundChannel::Pause()
{
    if (free)
        return;
    ALint state = 0;
    AL().alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING)
        AL().alSourcePause(source);
    paused = true;
}

void SoundChannel::Resume()
{
    if (free)
        return;
    ALint state = 0;
    AL().alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_INITIAL || state == AL_PAUSED)
        AL().alSourcePlay(source);
    paused = false;
}

void SoundChannel::SetVolume(float volume)
{
    desc.volume = volume;
    AL().alSourcef(source, AL_GAIN, volume * system->GetVolume());
}

void SoundChannel::SetPitch(float pitch)
{
    desc.pitch = pitch;
    AL().alSourcef(source, AL_PITCH, pitch);
}

void SoundChannel::_UpdateMasterVolume(float masterVolume)
{
    AL().alSourcef(source, AL_GAIN, desc.volume * masterVolume);
}

}  // namespace Kiln
