// The achievements data provider ("Achievements"). Only what the event session needs is
// here so far: the count of achievement events replayed for the local player, which the
// achievement code uses up instead of sending the same achievements again.
#ifndef TEV_ACHIEVEMENTS_H
#define TEV_ACHIEVEMENTS_H

#include "Kiln/KilnDataProvider.h"

#include <cstdint>

namespace TEV {

class Achievements : public Kiln::DataProvider {
public:
    KILN_CLASS_NAME(Kiln::DataProvider)

    void OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener>) override {}

    int32_t GetLoadedAchievementCalls() const { return loadedAchievementCalls; }
    void SetLoadedAchievementCalls(int32_t count) { loadedAchievementCalls = count; }
    void AddLoadedAchievementCall() { ++loadedAchievementCalls; }
    void DecreaseLoadedAchievementCall()
    {
        if (loadedAchievementCalls > 0)
            --loadedAchievementCalls;
    }

private:
    int32_t loadedAchievementCalls = 0;
};

// The application's achievements provider, or null.
Achievements* GetAchievements();

}  // namespace TEV

#endif
