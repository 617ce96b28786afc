// Logical sound names of the game code ("the sound of a dropped tile") turned into a file and
// a volume through a table of named sounds, "sounds/config.yaml". The game's sound class
// derives from it, keeps its own table and plays what the lookup gives.
//
// The table maps names to: a file name (volume 1); a pair [file, volume]; or a sequence of
// such pairs, the variants, one drawn on every lookup. File names are relative to "sounds/";
// a name the table lacks is itself the file name.
#ifndef TEV_SOUND_LOADER_H
#define TEV_SOUND_LOADER_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

namespace Kiln {
class Config;
}  // namespace Kiln

namespace TEV {

class SoundLoader {
public:
    SoundLoader();
    virtual ~SoundLoader();
    SoundLoader(const SoundLoader&) = delete;
    SoundLoader& operator=(const SoundLoader&) = delete;

    virtual Kiln::String GetConfigFilename() const;
    // The path to play ("sounds/" + file) and its volume, through this loader's own table
    // (read once from GetConfigFilename).
    virtual Kiln::String GetNameFromConfig(const char* name, float* volume);

    Kiln::Config* GetConfig() const { return config.Get(); }

    // The path and volume of a name in a table (null: no table). An entry of a wrong shape
    // gives "sounds/_notfound_" at volume 1, which names no sound. A variant is drawn for
    // every sequence entry, from the looks-only generator: which variant plays must never
    // move the rules' generator, or a replay (which plays nothing) would draw differently.
    static Kiln::String Resolve(const Kiln::Config* table, const char* name, float* volume);

private:
    Ptr<Kiln::Config> config;
};

}  // namespace TEV

#endif
