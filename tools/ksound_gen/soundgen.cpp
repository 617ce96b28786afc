// Synthesises the bundle's sounds: every "sound" row of the asset list.
//
// Usage: ksound_gen ASSET_LIST OUTPUT_DIR [--jobs N]
#include "Generate.h"
#include "SoundRecipes.h"

int main(int argc, char** argv)
{
    return kbundle::GeneratorMain(argc, argv, "ksound_gen", "sound", [](std::string const&) {
        return kbundle::MakeAsset([](kbundle::Asset const& a, std::string const& file, std::string& why) {
            std::vector<int16_t> samples;
            return kbundle::SynthesizeAsset(a, samples, why) && kbundle::WriteSound(samples, a.path, file, why);
        });
    });
}
