/*
 * Records where a sound's data comes from and puts off making the sound until GetSound is first
 * called. The Create functions pass the current sound system, which may be null, to an initialiser
 * that only stores its arguments. GetSound then picks one of three sources: caller memory, a
 * streamed file, or a file read whole. The result is kept and handed out again on later calls.
 */
#include "Kiln/KilnResSound.h"

#include "Kiln/KilnFile.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnSound.h"
#include "Kiln/KilnSoundSystem.h"

#include <vector>

namespace Kiln {

ResSound::~ResSound()
{
    // Nothing may still play from the sound's buffer when it goes.
    if (SoundSystem* s = Singleton<SoundSystem>::GetIfAny())
        s->GetPlayer().StopByResSound(this);
    sound.reset();
}

ResSound* ResSound::Create(char const* name, bool streamed)
{
    ResSound* r = new ResSound;
    r->Init(name, Singleton<SoundSystem>::GetIfAny(), streamed);
    return r;
}

ResSound* ResSound::Create(void const* data, unsigned int length)
{
    ResSound* r = new ResSound;
    r->Init(data, length, Singleton<SoundSystem>::GetIfAny());
    return r;
}

ResSound* ResSound::CreateWAV(void const* data, unsigned int length, unsigned int rate)
{
    ResSound* r = new ResSound;
    r->InitWAV(data, length, rate, Singleton<SoundSystem>::GetIfAny());
    return r;
}

bool ResSound::Init(char const* name, SoundSystem* owner, bool streamed)
{
    fileName = String(name ? name : "");
    system = owner;
    stream = streamed;
    // GetSound tests this pointer before the file name, so it must be null for the file to be
    // used.
    memoryData = nullptr;
    memorySize = 0;
    wav = false;
    return true;
}

bool ResSound::Init(void const* data, unsigned int length, SoundSystem* owner)
{
    fileName = String("");
    system = owner;
    // Only the pointer is stored; the bytes are first read when GetSound runs.
    memoryData = data;
    memorySize = length;
    wav = false;
    return true;
}

bool ResSound::InitWAV(void const* data, unsigned int length, unsigned int rate, SoundSystem* owner)
{
    fileName = String("");
    system = owner;
    memoryData = data;
    memorySize = length;
    frequency = rate;
    wav = true;
    return true;
}

Sound* ResSound::GetSound()
{
    if (sound)
        return sound.get();
    if (!system)
        return nullptr;
    // Memory takes priority over the file, and the stream flag has no effect here.
    if (memoryData) {
        sound.reset(wav ? system->CreateSoundWAV(memoryData, memorySize, frequency)
                        : system->CreateSound(memoryData, memorySize));
        return sound.get();
    }
    if (stream) {
        sound.reset(system->CreateSound(fileName.c_str()));
        return sound.get();
    }
    File file(fileName.c_str());
    if (!file.open(nullptr, "rb", false))
        return nullptr;
    const int size = file.getFileSize();
    // An empty file or a failed read leaves the sound null, so the next call opens the file again.
    if (size >= 1) {
        // This buffer is freed when the block ends, so CreateSound has to finish with the bytes
        // before it returns.
        std::vector<unsigned char> bytes((size_t)size);
        const bool ok = file.read(bytes.data(), size);
        file.close();
        if (ok)
            sound.reset(system->CreateSound(bytes.data(), (unsigned int)size));
    }
    return sound.get();
}

}  // namespace Kiln
