#include "TEV/TEVAchievements.h"

#include "TEV/TEVGame.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnConfigLoader.h"

#include "IwDebug.h"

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

namespace {

int percentOf(const Achievement& a)
{
    return a.IsCompleted() ? 100 : a.objectivesCount > 0 ? std::clamp(a.progress * 100 / a.objectivesCount, 0, 100) : 0;
}

}  // namespace

int32_t Achievements::LoadStructureFromYaml(const Kiln::String& name)
{
    achievements.clear();
    Ptr<Kiln::Config> const root = Kiln::ConfigLoader::Load(name.c_str(), "yaml", Kiln::Config::COMPRESSION_NONE);
    if (!root || !root->IsSeq()) {
        S3E_TRACE("TEV", "Achievements: the structure %s cannot be read; there are none", name.c_str());
        return 0;
    }
    int32_t index = 0;
    for (const Ptr<Kiln::Config>& entry : root->AsSeq()) {
        ++index;
        Kiln::String const key = entry && entry->IsMap() ? entry->GetValueAsString("name") : Kiln::String();
        if (key.isEmpty()) {
            S3E_TRACE("TEV", "Achievements: entry %d of %s has no name and is skipped", int(index), name.c_str());
            continue;
        }
        Ptr<Achievement> achievement = CreateAchievement(key);
        if (!achievement)
            continue;
        achievement->owner = this;
        achievement->name = key;
        achievement->objectivesCount = entry->GetValueAsInt("objectivesCount", 0);
        achievement->hidden = entry->GetValueAsBool("hidden", false);
        AddAchievement(achievement);
    }
    return int32_t(achievements.size());
}

Ptr<Achievement> Achievements::CreateAchievement(const Kiln::String& name)
{
    return new Achievement(this, name, 0);
}

void Achievements::OnProgressChanged(Achievement* achievement, int32_t)
{
    if (Game* game = GetTEVGame(); game && achievement)
        game->GetGameSocialServices().ReportAchievement(achievement->name, percentOf(*achievement));
}

void Achievements::SendWholeProgressToGS() const
{
    Game* game = GetTEVGame();
    if (!game)
        return;
    for (const auto& entry : achievements)
        game->GetGameSocialServices().ReportAchievement(entry.second->name, percentOf(*entry.second));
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
