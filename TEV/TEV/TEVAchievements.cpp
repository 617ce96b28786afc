#include "TEV/TEVAchievements.h"

#include "TEV/TEVGame.h"

#include "Kiln/KilnBaseGame.h"

#include <algorithm>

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

void Achievements::SendWholeProgressToGS() const
{
    Game* game = GetTEVGame();
    if (!game)
        return;
    for (const auto& entry : achievements) {
        const Achievement& a = *entry.second;
        const int percent = a.IsCompleted()         ? 100
                            : a.objectivesCount > 0 ? std::clamp(a.progress * 100 / a.objectivesCount, 0, 100)
                                                    : 0;
        game->GetGameSocialServices().ReportAchievement(a.name, percent);
    }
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
