/*
 * Finds the path and volume for a sound name. GetNameFromConfig reads the table when it has none
 * yet and passes it to the static Resolve. That starts from the not-found file at volume 1, and
 * only a well-formed entry or an unlisted name replaces the file.
 */
#include "TEV/TEVSoundLoader.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRandom.h"

namespace TEV {

namespace {

constexpr const char* kNotFound = "_notfound_";

int soundVariantIndex(int count)
{
    Kiln::BaseGame* game = Kiln::GetGame();
    // Without a game there is no generator to draw from, so the first variant is taken.
    return game ? Kiln::Random::ToIndex(game->GetLooksRandom().GetRand(), count) : 0;
}

bool isSoundPair(const Kiln::Config& node)
{
    return node.IsSeq() && node.GetSize() == 2 && node.HasScalar(0) && node.HasScalar(1);
}

}  // namespace

SoundLoader::SoundLoader() = default;

SoundLoader::~SoundLoader() = default;

Kiln::String SoundLoader::GetConfigFilename() const
{
    return "sounds/config.yaml";
}

Kiln::String SoundLoader::GetNameFromConfig(const char* name, float* volume)
{
    if (!config)
        config = Kiln::Config::LoadFromFile(GetConfigFilename().c_str(), Kiln::Config::COMPRESSION_LZ4);
    return Resolve(config.Get(), name, volume);
}

Kiln::String SoundLoader::Resolve(const Kiln::Config* table, const char* name, float* volume)
{
    Kiln::String file = kNotFound;
    float gain = 1.0f;
    const char* key = name ? name : "";
    const bool listed = table && table->IsMap() && table->HasKey(key);
    const Kiln::Config* value = listed ? &(*table)[key] : nullptr;
    if (value && value->IsSeq()) {
        if (const int n = value->GetSize(); n > 0) {
            const int i = soundVariantIndex(n);
            // A first item that is itself a sequence marks a list of variants; otherwise the whole
            // value is the pair. [[a, 1], [b, 0.5]] with i = 1 gives "sounds/b" at 0.5.
            const Kiln::Config& pair = (*value)[0].IsSeq() ? (*value)[i] : *value;
            if (isSoundPair(pair)) {
                file = pair[0].AsString();
                gain = pair[1].AsFloat();
            }
        }
    } else if (value && value->IsScalar()) {
        file = value->AsString();
    } else {
        file = key;
    }
    if (volume)
        *volume = gain;
    Kiln::String path("sounds/");
    path.Append(file);
    return path;
}

}  // namespace TEV
