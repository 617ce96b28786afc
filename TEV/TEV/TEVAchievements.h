// The achievements data provider ("Achievements"): the achievements by name and the count of
// achievement events replayed for the local player, which the achievements use up instead
// of sending the same steps again. Saving and the reports to the server are still to come.
#ifndef TEV_ACHIEVEMENTS_H
#define TEV_ACHIEVEMENTS_H

#include "Kiln/KilnDataProvider.h"

#include "TEV/TEVAchievement.h"

#include <cstdint>
#include <map>

namespace TEV {

class Achievements : public Kiln::DataProvider {
public:
    KILN_CLASS_NAME(Kiln::DataProvider)

    void OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener>) override {}

    // Null for a name it does not know.
    Ptr<Achievement> GetAchievement(const Kiln::String& name) const;
    void AddAchievement(Ptr<Achievement> achievement);
    // Every achievement's progress, in percent, to the application's platform game services.
    void SendWholeProgressToGS() const;

    virtual bool UsesEventSystemForAchievement(Achievement*) const { return true; }
    virtual void OnAchievementCompleted(Achievement*) {}
    virtual void OnProgressChanged(Achievement*, int32_t) {}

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
    std::map<Kiln::String, Ptr<Achievement>> achievements;
};

// The application's achievements provider, or null.
Achievements* GetAchievements();

}  // namespace TEV

#endif
