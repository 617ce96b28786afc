#include "TEV/TEVSoundLoader.h"

#include "TEV/TEVEventSession.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/KilnRandom.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnSoundInstance.h"
#include "Kiln/KilnSoundSystem.h"

namespace TEV {

namespace {

constexpr const char* kNotFound = "_notfound_";

// A draw from the looks-only generator: sound variants must not move the rules' generator,
// or a replay (which plays nothing) would draw different numbers.
int soundVariantIndex(int count)
{
    Kiln::BaseGame* game = Kiln::GetGame();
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

void SoundLoader::LoadConfig()
{
    if (!config)
        config = Kiln::Config::LoadFromFile(GetConfigFilename().c_str(), Kiln::Config::COMPRESSION_LZ4);
}

Kiln::String SoundLoader::GetNameFromConfig(const char* name, float& volume)
{
    Kiln::String file = kNotFound;
    volume = 1.0f;
    LoadConfig();
    const char* key = name ? name : "";
    if (!config || !config->IsMap() || !config->HasKey(key)) {
        file = key;
    } else {
        const Kiln::Config& value = (*config)[key];
        if (value.IsSeq() && value.GetSize() > 0) {
            const int i = soundVariantIndex(value.GetSize());
            const Kiln::Config* pair = value[0].IsSeq() ? &value[i] : &value;
            if (isSoundPair(*pair)) {
                file = (*pair)[0].AsString();
                volume = (*pair)[1].AsFloat();
            }
        } else if (value.IsScalar()) {
            file = value.AsString();
        }
    }
    Kiln::String path("sounds/");
    path.Append(file);
    return path;
}

bool SoundLoader::prepare(const char* name, float factor, Kiln::String& path, float& volume)
{
    if (EventSession* session = GetEventSession(); session && session->IsSilentLoading())
        return false;
    Kiln::BaseGame* game = Kiln::GetGame();
    const Kiln::Options* options = game ? game->GetOptions() : nullptr;
    if (!options || options->GetSoundVolume() <= 0)
        return false;
    path = GetNameFromConfig(name, volume);
    volume *= factor;
    return true;
}

bool SoundLoader::Play(const char* name, float factor)
{
    Kiln::String path;
    float volume = 1.0f;
    if (!prepare(name, factor, path, volume))
        return false;
    if (Kiln::SoundSystem* sound = Kiln::Singleton<Kiln::SoundSystem>::GetIfAny()) {
        Kiln::SoundPlayer::Options play;
        play.volume = volume;
        sound->GetPlayer().Play(path.c_str(), play);
    }
    return true;
}

Ptr<Kiln::SoundInstance> SoundLoader::PlayLooped(const char* name, float factor)
{
    Kiln::String path;
    float volume = 1.0f;
    if (!prepare(name, factor, path, volume))
        return nullptr;
    Kiln::SoundSystem* sound = Kiln::Singleton<Kiln::SoundSystem>::GetIfAny();
    if (!sound)
        return nullptr;
    Kiln::SoundPlayer::Options play;
    play.volume = volume;
    play.loop = true;
    return sound->GetPlayer().Play(path.c_str(), play);
}

bool SoundLoader::PlayDelayed(const char* name, float delayMs, float factor)
{
    Kiln::String path;
    float volume = 1.0f;
    if (!prepare(name, factor, path, volume))
        return false;
    if (Kiln::SoundSystem* sound = Kiln::Singleton<Kiln::SoundSystem>::GetIfAny()) {
        Kiln::SoundPlayer::Options play;
        play.volume = volume;
        sound->GetPlayer().PlayDelayed(path.c_str(), delayMs, play);
    }
    return true;
}

}  // namespace TEV
