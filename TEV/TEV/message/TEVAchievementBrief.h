// One achievement's state as the server keeps it: its progress and best progress, the names
// of the named objectives counted, its custom data and its time stamps.
#ifndef TEV_ACHIEVEMENT_BRIEF_H
#define TEV_ACHIEVEMENT_BRIEF_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <set>

namespace TEV {

class AchievementBrief {
public:
    AchievementBrief() = default;
    // Reads "name", "progress", "bestProgress" (the progress when absent), "params",
    // "customData", "lastChange", "claimedAt" and "achievedAt"; absent keys keep defaults.
    explicit AchievementBrief(const Kiln::Config* config);
    Ptr<Kiln::ConfigMapping> CreateConfig() const;

    Kiln::String name = Kiln::String("undefined");
    int32_t progress = 0;
    int32_t bestProgress = 0;
    std::set<Kiln::String> params;
    Ptr<Kiln::ConfigMapping> customData;
    int64_t lastChange = 0;
    int64_t claimedAt = 0;
    int64_t achievedAt = 0;
};

}  // namespace TEV

#endif
