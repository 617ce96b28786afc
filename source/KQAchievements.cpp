/*
 * Chooses the class of an achievement by looking its key up in a table of factory functions, and
 * reacts when one completes. A completion recounts the three categories from the whole list and
 * hands the totals to the completion achievements, which can complete in turn and bring control
 * back into the same method. Nothing is counted up from call to call, so a missed or repeated
 * notification leaves no lasting error in the totals.
 */
#include "KQAchievements.h"

#include "KQAchAllTheEvil.h"
#include "KQAchAllTheRandomness.h"
#include "KQAchDefeatBotPersonalities.h"
#include "KQAchDefeatOnlinePlayers.h"
#include "KQAchLastCardFail.h"
#include "KQAchLoseNoTiles.h"
#include "KQAchNoEngines.h"
#include "KQAchOnlineDomination.h"
#include "KQAchPlayAllFLightCombinations.h"
#include "KQAchUniqueMultiplayerMissions.h"
#include "KQAlienEncounters.h"
#include "KQGame.h"
#include "KQJunkVeteran.h"
#include "KQSpecialistOnSpecialists.h"
#include "KQVoidRelicsMaster.h"

namespace KQ {

namespace AchievementsRegistry {

// The classes by key; every other key is a plain game achievement.
using Make = TEV::Achievement* (*)(TEV::Achievements* owner, const Kiln::String& name);

// Each instantiation is a plain function with the same signature, which lets one table hold
// constructors of different classes. T needs a constructor that takes the owner, the name and a
// number.
template <class T>
TEV::Achievement* make(TEV::Achievements* owner, const Kiln::String& name)
{
    return new T(owner, name, 0);
}

// The last argument is a string of its own, not the achievement's name: the achievement
// online_mmp_rt_flights is given online_mmp_rt.
TEV::Achievement* realTimeMissions(TEV::Achievements* owner, const Kiln::String& name)
{
    return new AchUniqueMultiplayerMissions(owner, name, 0, Kiln::String("online_mmp_rt"));
}

TEV::Achievement* turnMissions(TEV::Achievements* owner, const Kiln::String& name)
{
    return new AchUniqueMultiplayerMissions(owner, name, 0, Kiln::String("online_mmp_tb"));
}

// Here the name serves as that string too, so one function does for several keys.
TEV::Achievement* ownKeyMissions(TEV::Achievements* owner, const Kiln::String& name)
{
    return new AchUniqueMultiplayerMissions(owner, name, 0, name);
}

// Needed because this constructor takes no name; the one from the table is dropped.
TEV::Achievement* junkVeteran(TEV::Achievements* owner, const Kiln::String&)
{
    return new JunkVeteran(owner, 0);
}

struct Entry {
    const char* key;
    Make make;
};

// Searched from the top, and the first match wins, so a key should stand here once. A new class
// with conditions of its own needs a row, or its achievement is made as a plain AchievementBase.
Entry const kClasses[] = {
    {AchNoEngines::kName, &make<AchNoEngines>},
    {AchDefeatOnlinePlayers::kName, &make<AchDefeatOnlinePlayers>},
    {AchAllTheEvil::kName, &make<AchAllTheEvil>},
    {AchAllTheRandomness::kName, &make<AchAllTheRandomness>},
    {AchDefeatBotPersonalities::kName, &make<AchDefeatBotPersonalities>},
    {AchPlayAllFLightCombinations::kName, &make<AchPlayAllFLightCombinations>},
    {AchLoseNoTiles::kName, &make<AchLoseNoTiles>},
    {AchOnlineDomination::kName, &make<AchOnlineDomination>},
    {AchLastCardFail::kName, &make<AchLastCardFail>},
    {"online_mmp_rt_flights", &realTimeMissions},
    {"online_mmp_tb_flights", &turnMissions},
    {"void_relics_tactician", &ownKeyMissions},
    {"void_relics_veteran", &ownKeyMissions},
    {AlienEncounters::kName, &make<AlienEncounters>},
    {VoidRelicsMaster::kName, &make<VoidRelicsMaster>},
    {SpecialistOnSpecialists::kName, &make<SpecialistOnSpecialists>},
    {JunkVeteran::kName, &junkVeteran},
};

struct Completion {
    const char* key;
    const char* category;
};

// OnAchievementCompleted walks this table with a fixed count of three; a fourth row needs the
// array and both loops there changed as well.
Completion const kCompletions[] = {{Achievements::kCompletionCampaign, "campaign"},
                                   {Achievements::kCompletionFeats, "feats"},
                                   {Achievements::kCompletionDevotion, "devotion"}};

// The rating question's location codes, after the milestones.
struct RateUs {
    const char* key;
    int code;
};

RateUs const kRateUs[] = {{Achievements::kCompletionCampaign, 100},
                          {Achievements::kCompletionFeats, 101},
                          {Achievements::kCompletionDevotion, 102},
                          {"camp_victory", 103}};

}  // namespace AchievementsRegistry

Ptr<TEV::Achievement> Achievements::CreateAchievement(const Kiln::String& name)
{
    Ptr<TEV::Achievement> made;
    // A linear search is enough for a table this short.
    for (const AchievementsRegistry::Entry& entry : AchievementsRegistry::kClasses)
        if (name == entry.key) {
            made = entry.make(this, name);
            break;
        }
    if (!made)
        made = new AchievementBase(this, name, 0);
    // Set for whatever was made, so that the owner does not depend on each class's constructor.
    made->owner = this;
    return made;
}

int32_t Achievements::CountCompleted(const Kiln::String& category) const
{
    int32_t count = 0;
    // Empty entries are skipped, and so are hidden achievements, even completed ones.
    for (const Ptr<TEV::Achievement>& one : achievementList)
        if (one && one->IsVisible() && one->IsCompleted() && one->category == category)
            ++count;
    return count;
}

void Achievements::OnAchievementCompleted(TEV::Achievement* achievement)
{
    if (!achievement)
        return;
    Game* game = GetZUDeze();
    // Being hidden suppresses only the popup; the recount and the rating question below still run.
    if (game && achievement->IsVisible())
        game->ShowAchievementPopup(achievement);
    // A completion achievement that completes here comes back once for itself; a completed
    // one takes no further progress, so this ends.
    int32_t counts[3];
    for (size_t i = 0; i < 3; ++i)
        counts[i] = CountCompleted(Kiln::String(AchievementsRegistry::kCompletions[i].category));
    // The total is set, not added, so running this again with nothing new completed changes
    // nothing. A completion achievement absent from the list is passed over.
    for (size_t i = 0; i < 3; ++i)
        if (Ptr<TEV::Achievement> const completion =
                GetAchievement(Kiln::String(AchievementsRegistry::kCompletions[i].key)))
            completion->SetObjectivesAchieved(counts[i]);
    // Matches the achievement that has just completed, so a completion achievement reaches its own
    // row in the nested call made for it, not in the outer one.
    for (const AchievementsRegistry::RateUs& milestone : AchievementsRegistry::kRateUs)
        if (achievement->name == milestone.key) {
            if (game)
                game->ShowRateUsWindow(milestone.code);
            break;
        }
}

}  // namespace KQ
