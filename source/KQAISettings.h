// A computer opponent's tuning: who it is, how hard it plays and how often it errs, with the
// preference, quality and delay tables its building AI reads.
#ifndef KQ_AI_SETTINGS_H
#define KQ_AI_SETTINGS_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

namespace Kiln {
class Config;
}

namespace KQ {

class AISettings : public Kiln::RefCount {
public:
    enum EDifficulty : int32_t { Easy = 0, Normal = 1, Hard = 2 };

    AISettings();
    ~AISettings() override;

    // The base path + ".aipref", ".aiqual" and ".aispeed".
    void LoadFromConfigs(const Kiln::String& basePath);
    // Each keeps its file's tree; a file that does not load leaves none.
    void LoadPreferences(const Kiln::String& path);
    void LoadQuality(const Kiln::String& path);
    void LoadDelays(const Kiln::String& path);
    // The factors multiply what was set before.
    void ModifyBuildSpeed(float factor) { buildSpeedFactor *= factor; }
    void ModifyBuildQuality(float factor) { buildQualityFactor *= factor; }

    Kiln::String idName;
    EDifficulty difficulty = Normal;
    float stupidity = 0.0f;
    float buildSpeedFactor = 1.0f;
    float buildQualityFactor = 1.0f;
    Ptr<Kiln::Config> preferences;
    Ptr<Kiln::Config> quality;
    Ptr<Kiln::Config> delays;
};

}  // namespace KQ

#endif
