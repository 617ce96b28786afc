#include "TEV/TEVAchievements.h"

#include "Kiln/KilnBaseGame.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(Achievements, "Achievements");

Ptr<Achievement> Achievements::GetAchievement(const Kiln::String& name) const
{
    auto const found = achievements.find(name);
    return found == achievements.end() ? Ptr<Achievement>() : found->second;
}

void Achievements::AddAchievement(Ptr<Achievement> achievement)
{
    if (achievement)
        achievements[achievement->name] = achievement;
}

Achievements* GetAchievements()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    if (!game)
        return nullptr;
    // The game's list keeps the provider alive; the handle only looks.
    Ptr<Kiln::DataProvider> provider = game->GetDataProvider(Achievements::CLASS_NAME);
    return static_cast<Achievements*>(provider.Get());
}

}  // namespace TEV
