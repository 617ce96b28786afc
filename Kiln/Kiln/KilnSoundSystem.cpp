#include "Kiln/KilnSoundSystem.h"

#include "Kiln/KilnOpenAL.h"
#include "Kiln/KilnSound.h"
#include "Kiln/KilnSoundChannel.h"

#include <AL/efx.h>

#include <memory>

namespace Kiln {

SoundSystem::SoundSystem() : player(this) {}

SoundSystem::~SoundSystem()
{
    Release();
}

void SoundSystem::Init(int count)
{
    // An open device keeps its channels.
    if (device)
        return;
    pendingChannels = count < 0 ? 0 : count;
}

bool SoundSystem::Open()
{
    if (pendingChannels < 0)
        return context != nullptr;
    const int count = pendingChannels;
    pendingChannels = -1;
    if (!AL().loaded)
        return false;
    device = AL().alcOpenDevice(nullptr);
    if (!device)
        return false;
    // No auxiliary sends: no sound goes through an effect, and each of the context's mixing
    // voices (hundreds, made and cleared when it starts) keeps the state of every send for
    // each of its channels, close to 0.8 MiB in all by default.
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
    context = AL().alcCreateContext(device, attributes);
    if (!context)
        return false;
    AL().alcMakeContextCurrent(context);
    channels.resize((size_t)count);
    for (int i = 0; i < count; ++i) {
        if (!channels[i])
            channels[i] = std::make_unique<SoundChannel>();
        ALuint source = 0;
        AL().alGenSources(1, &source);
        channels[i]->Init(this, i, source);
    }
    Check();
    return true;
}

void SoundSystem::Release()
{
    pendingChannels = -1;
    // The sources go with the context that owns them, but a stopped source still holding
    // a stream buffer would keep it alive: stop first.
    if (context) {
        for (auto& c : channels) {
            c->Stop();
            ALuint source = c->GetSource();
            AL().alDeleteSources(1, &source);
        }
    }
    channels.clear();
    if (context) {
        AL().alcMakeContextCurrent(nullptr);
        AL().alcDestroyContext(context);
        context = nullptr;
    }
    if (device) {
        AL().alcCloseDevice(device);
        device = nullptr;
    }
}

void SoundSystem::SetContext()
{
    Open();
    AL().alcMakeContextCurrent(context);
}

void SoundSystem::Pause()
{
    for (auto& c : channels)
        c->Pause();
}

void SoundSystem::Resume()
{
    for (auto& c : channels)
        c->Resume();
}

void SoundSystem::Stop()
{
    for (auto& c : channels)
        c->Stop();
}

void SoundSystem::SetVolume(float volume)
{
    masterVolume = volume;
    for (auto& c : channels)
        c->_UpdateMasterVolume(volume);
}

void SoundSystem::Update(float ms)
{
    // A delayed sound that comes due is the first need of a device nothing opened yet.
    if (!device && !(player.GetDelayedCount() > 0 && Open()))
        return;
    for (auto& c : channels)
        c->Update();
    player.Update(ms);
}

SoundChannel* SoundSystem::GetFreeChannel()
{
    Open();
    for (auto& c : channels)
        if (c->IsFree())
            return c.get();
    return nullptr;
}

int SoundSystem::GetFreeChannelsNum()
{
    Open();
    int n = 0;
    for (const auto& c : channels)
        n += c->IsFree() ? 1 : 0;
    return n;
}

Sound* SoundSystem::CreateSound(void const* data, unsigned int length)
{
    if (!Open())
        return nullptr;
    auto sound = std::make_unique<Sound>();
    if (!sound->Init(data, length))
        return nullptr;
    return sound.release();
}

Sound* SoundSystem::CreateSound(char const* path)
{
    if (!Open())
        return nullptr;
    auto sound = std::make_unique<Sound>();
    if (!sound->Init(path))
        return nullptr;
    return sound.release();
}

Sound* SoundSystem::CreateSoundWAV(void const* data, unsigned int length, unsigned int frequency)
{
    if (!Open())
        return nullptr;
    Sound* sound = new Sound;
    sound->InitWAV(data, length, frequency);
    return sound;
}

void SoundSystem::WrapSourceQueueBuffers(unsigned int source, int count, unsigned int const* buffers)
{
    if (count != 0)
        AL().alSourceQueueBuffers(source, count, buffers);
}

void SoundSystem::WrapSourceUnqueueBuffers(unsigned int source, int count, unsigned int* buffers)
{
    if (count != 0)
        AL().alSourceUnqueueBuffers(source, count, buffers);
}

}  // namespace Kiln
