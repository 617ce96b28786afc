// Short sound clips synthesised from an asset row: clicks, tones, chimes, sweeps and noise
// bursts. Pitch and noise follow the path's hash unless the row sets them, so every name
// sounds different and every build makes the same bytes.
#ifndef KBUNDLE_SOUND_RECIPES_H
#define KBUNDLE_SOUND_RECIPES_H

#include "AssetList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kbundle {

constexpr int kSoundRate = 22050;

std::vector<std::string> const& SoundRecipeNames();

// Mono 16-bit samples at kSoundRate, as long as the row's length; false with the reason when
// the recipe or a parameter is unknown or out of range.
bool SynthesizeAsset(Asset const& asset, std::vector<int16_t>& samples, std::string& why);

// Ogg Vorbis for ".ogg", 16-bit PCM for ".wav"; the stream serial comes from the path.
bool WriteSound(std::vector<int16_t> const& samples, std::string const& assetPath, std::string const& file,
                std::string& why);

}  // namespace kbundle

#endif
