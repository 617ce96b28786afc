#include "TEV/TEVAchievements.h"

#include "Kiln/KilnBaseGame.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(Achievements, "Achievements");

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
