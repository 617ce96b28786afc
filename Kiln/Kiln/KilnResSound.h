// The resource kind for sounds: a named entry of the resource manager that knows where its
// sound's data comes from and makes the sound the first time it is asked for.
#ifndef KILN_RES_SOUND_H
#define KILN_RES_SOUND_H

#include "Kiln/KilnResource.h"
#include "Kiln/KilnString.h"

#include <memory>

namespace Kiln {

class Sound;
class SoundSystem;

class ResSound : public Resource {
public:
    ResSound() = default;
    ~ResSound() override;

    // File resource over the process-wide sound system; stream: a long sound streams
    // straight from the file instead of being read into memory first.
    static ResSound* Create(char const* fileName, bool stream);
    // Over Ogg Vorbis data, or raw 16-bit mono samples, that the caller keeps alive until
    // the sound has been made.
    static ResSound* Create(void const* data, unsigned int length);
    static ResSound* CreateWAV(void const* data, unsigned int length, unsigned int frequency);

    bool Init(char const* fileName, SoundSystem* system, bool stream);
    bool Init(void const* data, unsigned int length, SoundSystem* system);
    bool InitWAV(void const* data, unsigned int length, unsigned int frequency, SoundSystem* system);

    // The sound, made on first use; null while it cannot be made (each call retries).
    Sound* GetSound();
    // The sound when it was made already; never makes it.
    Sound* GetSoundIfMade() const { return sound.get(); }
    char const* GetName() const override { return fileName.c_str(); }
    void SetName(char const* name) { fileName = String(name ? name : ""); }

protected:
    void _Load() override {}
    void _Unload() override {}

private:
    SoundSystem* system = nullptr;
    String fileName;
    bool wav = false;
    void const* memoryData = nullptr;
    unsigned int memorySize = 0;
    unsigned int frequency = 0;
    bool stream = false;
    std::unique_ptr<Sound> sound;
};

}  // namespace Kiln

#endif
