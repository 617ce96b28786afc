// The achievements data provider ("Achievements"): the achievements by name, read from the
// bundle's structure file, and the count of achievement events replayed for the local
// player, which the achievements use up instead of sending the same steps again. Every
// progress change goes to the platform game services. Saving and the reports to the server
// are still to come.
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

    // The bundle's structure file, read in its stored form.
    static constexpr const char* kStructureFile = "rom://achievements/achi";

    // Null for a name it does not know.
    Ptr<Achievement> GetAchievement(const Kiln::String& name) const;
    void AddAchievement(Ptr<Achievement> achievement);
    // Replaces every achievement by those of the structure file (a sequence of mappings with
    // "name", "objectivesCount" and "hidden"). A file that cannot be read leaves none, an
    // entry without a name is skipped; each with a trace line. The number read.
    int32_t LoadStructureFromYaml(const Kiln::String& name);
    // The achievement of a structure entry; the game picks a class by name.
    virtual Ptr<Achievement> CreateAchievement(const Kiln::String& name);
    size_t GetCount() const { return achievements.size(); }
    // Every achievement's progress, in percent, to the application's platform game services.
    void SendWholeProgressToGS() const;

    virtual bool UsesEventSystemForAchievement(Achievement*) const { return true; }
    virtual void OnAchievementCompleted(Achievement*) {}
    // Reports the achievement's progress, in percent, to every platform game service.
    virtual void OnProgressChanged(Achievement* achievement, int32_t amount);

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
