// The achievements progress file of a profile, in its stored form or the older plain one:
// whatever it holds, loading it never lowers a progress, and what is saved afterwards loads
// back to the same progress and the same lists of the game's counting achievements.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQAchievements.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVAchievements.h"

#include <cstdlib>
#include <string>

namespace {

Ptr<TEV::Achievements> provider()
{
    Ptr<KQ::Achievements> made = new KQ::Achievements;
    for (const char* name : {"steps", "named", "other", "set_bots", "set_flights", "online_different_players",
                             "online_mmp_rt_flights", "alien_encounters", "specialist_on_specialists"}) {
        Ptr<TEV::Achievement> a = made->CreateAchievement(Kiln::String(name));
        a->objectivesCount = 5;
        a->progress = 1;
        made->AddLoadedAchievement(a);
    }
    return Ptr<TEV::Achievements>(made.Get());
}

}  // namespace

SKELDON_FUZZ_TARGET(achievement_progress)
{
    skeldon::fuzz::Home();
    skeldon::fuzz::Remove("fuzzach");
    // The first byte picks the form; the rest is the file.
    bool const stored = size > 0 && (data[0] & 1);
    const uint8_t* body = size > 0 ? data + 1 : data;
    size_t const length = size > 0 ? size - 1 : 0;
    skeldon::fuzz::WriteInput(stored ? "fuzzach/achSave/achievements.v2" : "fuzzach/achSave/achievements.save", body,
                              length);
    Ptr<TEV::Achievements> first = provider();
    first->UpdateProgressFromFile("fuzzach/");
    for (const Ptr<TEV::Achievement>& a : first->GetAchievementList())
        if (a->progress < 1)
            std::abort();
    skeldon::fuzz::Remove("fuzzach");
    if (!first->SaveProgressToFile("fuzzach/achSave/achievements"))
        std::abort();
    Ptr<TEV::Achievements> second = provider();
    second->UpdateProgressFromFile("fuzzach/");
    for (size_t i = 0; i < first->GetAchievementList().size(); ++i) {
        TEV::Achievement const& before = *first->GetAchievementList()[i];
        TEV::Achievement const& after = *second->GetAchievementList()[i];
        Kiln::String listBefore;
        Kiln::String listAfter;
        before.GetCustomData()->SaveAsJsonString(listBefore, false);
        after.GetCustomData()->SaveAsJsonString(listAfter, false);
        if (after.progress != before.progress || after.achievedObjectives != before.achievedObjectives ||
            listAfter != listBefore)
            std::abort();
    }
    return 0;
}
