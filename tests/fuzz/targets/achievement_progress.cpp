// The achievements progress file of a profile, in its stored form or the older plain one:
// whatever it holds, loading it never lowers a progress, and what is saved afterwards loads
// back to the same progress.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVAchievements.h"

#include <cstdlib>
#include <string>

namespace {

Ptr<TEV::Achievements> provider()
{
    Ptr<TEV::Achievements> made = new TEV::Achievements;
    for (const char* name : {"steps", "named", "other"}) {
        Ptr<TEV::Achievement> a = new TEV::Achievement(made.Get(), name, 5);
        a->progress = 1;
        made->AddLoadedAchievement(a);
    }
    return made;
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
    for (size_t i = 0; i < first->GetAchievementList().size(); ++i)
        if (second->GetAchievementList()[i]->progress != first->GetAchievementList()[i]->progress ||
            second->GetAchievementList()[i]->achievedObjectives != first->GetAchievementList()[i]->achievedObjectives)
            std::abort();
    return 0;
}
