#include "KQAchievements.h"

#include "KQAchAllTheEvil.h"
#include "KQAchAllTheRandomness.h"
#include "KQAchDefeatBotPersonalities.h"
#include "KQAchLoseNoTiles.h"
#include "KQAchNoEngines.h"
#include "KQAchOnlineDomination.h"
#include "KQAchPlayAllFLightCombinations.h"
#include "KQAlienEncounters.h"
#include "KQJunkVeteran.h"
#include "KQSpecialistOnSpecialists.h"
#include "KQVoidRelicsMaster.h"

namespace KQ {

Ptr<TEV::Achievement> Achievements::CreateAchievement(const Kiln::String& name)
{
    if (name == AchNoEngines::kName)
        return new AchNoEngines(this, name, 0);
    if (name == AchAllTheEvil::kName)
        return new AchAllTheEvil(this);
    if (name == AchAllTheRandomness::kName)
        return new AchAllTheRandomness(this);
    if (name == AchDefeatBotPersonalities::kName)
        return new AchDefeatBotPersonalities(this, name, 0);
    if (name == AchPlayAllFLightCombinations::kName)
        return new AchPlayAllFLightCombinations(this, name, 0);
    if (name == AchLoseNoTiles::kName)
        return new AchLoseNoTiles(this, name, 0);
    if (name == AchOnlineDomination::kName)
        return new AchOnlineDomination(this, name, 0);
    if (name == "alien_encounters")
        return new AlienEncounters(this, name, 0);
    if (name == "void_relics_master")
        return new VoidRelicsMaster(this, name, 0);
    if (name == JunkVeteran::kName)
        return new JunkVeteran(this, 0);
    if (name == SpecialistOnSpecialists::kName)
        return new SpecialistOnSpecialists(this, name, 0);
    return TEV::Achievements::CreateAchievement(name);
}

}  // namespace KQ
