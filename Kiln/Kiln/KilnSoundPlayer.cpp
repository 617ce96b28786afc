/*
 * Starts sounds on channels and keeps a counted reference to each started instance until it is
 * stopped or found without a channel. Every Play overload ends in the one taking a resource and
 * Options, which fills the channel's description and lists the instance. Channel callbacks come
 * back through the static functions at the end, with the instance as user data. Update first
 * advances the instances, then the queue of delayed sounds.
 */
#include "Kiln/KilnSoundPlayer.h"

#include "Kiln/KilnResSound.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnSound.h"
#include "Kiln/KilnSoundChannel.h"
#include "Kiln/KilnSoundInstance.h"
#include "Kiln/KilnSoundSystem.h"

namespace Kiln {

SoundPlayer::SoundPlayer(SoundSystem* system) : owner(system) {}

// The system stops every channel before the player goes; nothing is stopped here.
SoundPlayer::~SoundPlayer() = default;

SoundSystem* SoundPlayer::system() const
{
    return owner ? owner : Singleton<SoundSystem>::GetIfAny();
}

ResSound* SoundPlayer::lookUp(char const* name)
{
    ResourceManager* manager = Singleton<ResourceManager>::GetIfAny();
    if (!manager || !name)
        return nullptr;
    // The manager keeps a resource for a file that is missing or no sound: by name, that is
    // a sound that cannot be loaded, not one that merely finds no channel.
    ResSound* resource = manager->GetSound(name, false);
    return resource && resource->GetSound() ? resource : nullptr;
}

// Never returns null: without a sound or a channel the caller gets an instance that is not playing
// and is not listed. The overloads by name do return null when the lookup fails.
Ptr<SoundInstance> SoundPlayer::Play(ResSound* resource, Options const& options)
{
    Ptr<SoundInstance> instance = new SoundInstance(this);
    const float v = options.volume >= 0.0f ? options.volume : volume;
    Sound* sound = resource ? resource->GetSound() : nullptr;
    if (!sound)
        return instance;
    SoundSystem* s = system();
    SoundChannel* channel = options.channel ? options.channel : (s ? s->GetFreeChannel() : nullptr);
    if (!channel)
        return instance;

    Sound_Desc desc;
    desc.sound = sound;
    desc.loop = options.loop;
    desc.volume = v;
    desc.pitch = options.pitch;
    desc.paused = options.paused;
    desc.name = String(resource->GetName());
    desc.onDone = &SoundPlayer::_OnSoundDone;
    desc.onAboutDone = &SoundPlayer::_OnSoundAboutDone;
    // This bare pointer holds no reference; the entry in instances keeps the object alive for the
    // callbacks even if the caller drops its Ptr at once.
    desc.userData = instance.Get();

    SoundInstance* i = instance.Get();
    i->desc = desc;
    i->channel = channel;
    i->fadeInStart = 0;
    i->fadeInMs = (int)options.fadeInMs;
    // A 3000 ms sound with a 500 ms fade-out starts fading at 2500. A loop has no such moment, and
    // its 0 is not used, because Update checks the loop flag first.
    i->fadeOutStart = options.loop ? 0 : sound->GetDurationMs() - (int)options.fadeOutMs;
    i->volume = v;
    i->fadeOutMs = (int)options.fadeOutMs;
    i->state = SoundInstance::STATE_PLAYING;
    // Only the copy handed to the channel is silenced for a fade-in; the instance keeps the full
    // volume as the level its fade rises to.
    Sound_Desc start = desc;
    if (options.fadeInMs != 0) {
        i->state = SoundInstance::STATE_FADE_IN;
        start.volume = 0.0f;
    }
    // Listed before the channel starts, so the player's reference already exists should a callback
    // arrive during the start.
    instances.push_back(instance);
    if (options.channel)
        channel->ContinuePlay(start);
    else
        channel->Play(start);
    return instance;
}

Ptr<SoundInstance> SoundPlayer::Play(ResSound* resource)
{
    return Play(resource, defaultOptions);
}

Ptr<SoundInstance> SoundPlayer::Play(char const* name, Options const& options)
{
    ResSound* resource = lookUp(name);
    if (!resource)
        return nullptr;
    return Play(resource, options);
}

Ptr<SoundInstance> SoundPlayer::Play(char const* name)
{
    return Play(name, defaultOptions);
}

Ptr<SoundInstance> SoundPlayer::Play(ResSound* resource, bool loop, unsigned int fadeInMs, unsigned int fadeOutMs,
                                     float v, bool startPaused, SoundChannel* channel)
{
    Options o;
    o.loop = loop;
    o.fadeInMs = fadeInMs;
    o.fadeOutMs = fadeOutMs;
    o.volume = v;
    o.paused = startPaused;
    o.pitch = 1.0f;
    o.channel = channel;
    return Play(resource, o);
}

Ptr<SoundInstance> SoundPlayer::Play(char const* name, bool loop, unsigned int fadeInMs, unsigned int fadeOutMs,
                                     float v, bool startPaused, SoundChannel* channel)
{
    ResSound* resource = lookUp(name);
    if (!resource)
        return nullptr;
    return Play(resource, loop, fadeInMs, fadeOutMs, v, startPaused, channel);
}

void SoundPlayer::PlayDelayed(ResSound* resource, float delayMs, Options const& options)
{
    if (delayMs == 0.0f) {
        Play(resource, options);
        return;
    }
    // The queue holds a soft link rather than the bare pointer, and Update skips the start if the
    // link yields nothing when the delay runs out.
    DelayedSound d{SoftLinkPtr<Resource>(static_cast<Resource*>(resource)), delayMs, options};
    delayed.push_back(d);
}

void SoundPlayer::PlayDelayed(ResSound* resource, float delayMs)
{
    PlayDelayed(resource, delayMs, defaultOptions);
}

bool SoundPlayer::PlayDelayed(char const* name, float delayMs, Options const& options)
{
    ResSound* resource = lookUp(name);
    if (!resource)
        return false;
    PlayDelayed(resource, delayMs, options);
    return true;
}

bool SoundPlayer::PlayDelayed(char const* name, float delayMs)
{
    return PlayDelayed(name, delayMs, defaultOptions);
}

void SoundPlayer::Stop()
{
    for (auto& i : instances)
        i->Stop();
    instances.clear();
}

void SoundPlayer::StopByID(char const* name)
{
    const String wanted(name ? name : "");
    // Stopped instances stay in the list with a null channel until the next Update removes them,
    // so this loop never changes the vector it walks.
    for (auto& i : instances)
        if (i->channel && i->desc.name == wanted)
            i->Stop();
}

void SoundPlayer::StopByResSound(ResSound* resource)
{
    Sound* sound = resource ? resource->GetSoundIfMade() : nullptr;
    if (!sound)
        return;
    // k moves on only when nothing was erased, because an erase shifts the next instance into the
    // same slot.
    for (size_t k = 0; k < instances.size();) {
        if (instances[k]->desc.sound == sound) {
            instances[k]->Stop();
            instances.erase(instances.begin() + (long)k);
        } else {
            ++k;
        }
    }
}

void SoundPlayer::Pause()
{
    for (auto& i : instances)
        if (i->channel)
            i->channel->Pause();
    // The flag makes Update advance by 0 ms, which freezes fades and delays along with the
    // channels.
    paused = true;
}

void SoundPlayer::Resume()
{
    for (auto& i : instances)
        if (i->channel)
            i->channel->Resume();
    paused = false;
}

void SoundPlayer::SetVolume(float v)
{
    // Becomes the default for later sounds started with a negative volume, and replaces the
    // individual volume of those already listed.
    volume = v;
    for (auto& i : instances)
        i->SetVolume(v);
}

void SoundPlayer::Update(float ms)
{
    const float step = paused ? 0.0f : ms;
    // Walked by index, since a callback may start another sound and the growing vector would
    // invalidate iterators. The loop also runs while paused, so instances that lost their channel
    // are still removed.
    for (size_t k = 0; k < instances.size();) {
        // Held while it updates: its callbacks may drop the caller's reference.
        Ptr<SoundInstance> i = instances[k];
        i->Update(step);
        if (!i->channel)
            instances.erase(instances.begin() + (long)k);
        else
            ++k;
    }
    for (size_t k = 0; k < delayed.size();) {
        // With a delay of 100 and steps of 16, six updates leave 4 and the seventh reaches -12,
        // which starts the sound.
        delayed[k].delay -= step;
        if (delayed[k].delay > 0.0f) {
            ++k;
            continue;
        }
        // Copied out because the erase shifts or destroys the entry, while its link and options
        // are still needed for Play.
        DelayedSound d = delayed[k];
        delayed.erase(delayed.begin() + (long)k);
        if (Resource* r = d.resource.Get())
            Play(static_cast<ResSound*>(r), d.options);
    }
}

void SoundPlayer::RemoveSoundInstance(SoundInstance* instance)
{
    for (size_t k = 0; k < instances.size(); ++k) {
        if (instances[k].Get() == instance) {
            instances.erase(instances.begin() + (long)k);
            return;
        }
    }
}

Ptr<SoundInstance> SoundPlayer::GetSoundByIndex(int index)
{
    // The index must be from 0 to GetSoundCount() - 1, and it stays valid only until the list next
    // changes, as removals shift later entries down.
    return instances[(size_t)index];
}

void SoundPlayer::_OnSoundDone(void* userData, SoundChannel*, Sound_Desc const&)
{
    // Finished clears the instance's channel but leaves the list alone; the next player Update
    // drops the entry.
    static_cast<SoundInstance*>(userData)->Finished();
}

void SoundPlayer::_OnSoundAboutDone(void* userData, SoundChannel*, Sound_Desc const&)
{
    static_cast<SoundInstance*>(userData)->AboutDone();
}

}  // namespace Kiln
