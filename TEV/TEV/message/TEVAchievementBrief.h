// One achievement's state as the server keeps it: its progress and best progress, the names
// of the named objectives counted, its custom data and its time stamps. Four achievement
// messages carry it, at the top level of their body or under "main".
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
    // The defaults, then LoadFromConfig.
    explicit AchievementBrief(const Kiln::Config* config);
    // achievedAt comes before the other two stamps here; params are copied, customData shared.
    AchievementBrief(const Kiln::String& name, int32_t progress, int32_t bestProgress,
                     const std::set<Kiln::String>& params, Ptr<Kiln::ConfigMapping> customData, int64_t achievedAt = 0,
                     int64_t lastChange = 0, int64_t claimedAt = 0);
    AchievementBrief(const AchievementBrief&) = default;
    AchievementBrief(AchievementBrief&& other) noexcept { Swap(other); }
    AchievementBrief& operator=(const AchievementBrief& other)
    {
        AchievementBrief copy(other);
        Swap(copy);
        return *this;
    }
    AchievementBrief& operator=(AchievementBrief&& other) noexcept
    {
        Swap(other);
        return *this;
    }
    void Swap(AchievementBrief& other) noexcept;

    // A missing "name" reads as empty (the server names every achievement it knows), a
    // missing "bestProgress" as the progress just read; "params" add to those held; the
    // other keys are read only when present. customData is the body's node, shared.
    void LoadFromConfig(const Kiln::Config* config);
    // Into the given mapping, first write of a scalar key winning; "params" always (an empty
    // list when there are none), "customData" only when there is some.
    void SaveToConfig(Kiln::ConfigMapping& out) const;
    // A new mapping with SaveToConfig.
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
