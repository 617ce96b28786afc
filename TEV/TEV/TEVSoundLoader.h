// Logical sound names of the game code ("the sound of a dropped tile") turned into a file and
// a volume through "sounds/config.yaml", and played through the engine's sound player. A
// name may map to several variants, one picked at random on every play. The game's sound
// class derives from it and may replace the lookup or the file name.
//
// The file is a mapping from names to: a file name (volume 1); a pair [file, volume]; or a
// sequence of such pairs, the variants. File names are relative to "sounds/"; a name the file
// lacks is itself the file name.
#ifndef TEV_SOUND_LOADER_H
#define TEV_SOUND_LOADER_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

namespace Kiln {
class Config;
class SoundInstance;
}  // namespace Kiln

namespace TEV {

class SoundLoader {
public:
    SoundLoader();
    virtual ~SoundLoader();
    SoundLoader(const SoundLoader&) = delete;
    SoundLoader& operator=(const SoundLoader&) = delete;

    virtual Kiln::String GetConfigFilename() const;
    // The path to play ("sounds/" + file) and its volume; a malformed entry gives
    // "sounds/_notfound_" at volume 1.
    virtual Kiln::String GetNameFromConfig(const char* name, float& volume);

    // Once: the file stays loaded from then on.
    void LoadConfig();
    // Nothing while a saved game replays silently or with the sound volume option at 0.
    // Whether the sound player was asked.
    bool Play(const char* name, float factor = 1.0f);
    bool PlayDelayed(const char* name, float delayMs, float factor = 1.0f);
    // The same, over and over until the caller stops it: the sound playing, or null when
    // nothing plays.
    Ptr<Kiln::SoundInstance> PlayLooped(const char* name, float factor = 1.0f);

    Kiln::Config* GetConfig() const { return config.Get(); }

private:
    // The path and volume to play, or false when nothing may play now.
    bool prepare(const char* name, float factor, Kiln::String& path, float& volume);

    Ptr<Kiln::Config> config;
};

}  // namespace TEV

#endif
