// The game server's achievement messages as the achievements provider applies them: bit 0 of
// byte 0 picks the full list or one pushed achievement, the rest is the message's "data" as
// JSON. Whatever it holds, no achievement appears or disappears, a completed one stays
// completed, a full list never lowers a progress, and the game's counting achievements
// merge the custom data without losing an element.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQAchDefeatOnlinePlayers.h"
#include "KQAchievements.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVAchievements.h"
#include "TEV/message/TEVNetMessages.h"

#include "Kiln/KilnConfig.h"

#include <climits>
#include <cstdlib>

SKELDON_FUZZ_TARGET(achievement_sync)
{
    if (size < 1)
        return 0;
    skeldon::fuzz::Home();
    Ptr<KQ::Achievements> provider = new KQ::Achievements;
    Ptr<TEV::Achievement> done = new TEV::Achievement(provider.Get(), "done", 1);
    done->progress = 1;
    provider->AddLoadedAchievement(done);
    Ptr<TEV::Achievement> open = new TEV::Achievement(provider.Get(), "open", 10);
    open->progress = 3;
    provider->AddLoadedAchievement(open);
    for (const char* name : {"set_bots", "set_flights", "online_different_players", "online_mmp_rt_flights",
                             "alien_encounters", "specialist_on_specialists"}) {
        Ptr<TEV::Achievement> game = provider->CreateAchievement(Kiln::String(name));
        game->objectivesCount = 10;
        provider->AddLoadedAchievement(game);
    }
    auto* players = dynamic_cast<KQ::AchDefeatOnlinePlayers*>(
        provider->GetAchievement(Kiln::String("online_different_players")).Get());
    players->defeatedPlayers = {7};
    const char* text = reinterpret_cast<const char*>(data + 1);
    const int length = static_cast<int>(size - 1 > INT_MAX ? INT_MAX : size - 1);
    const Ptr<Kiln::Config> tree = Kiln::Config::LoadFromJsonString(text, length);
    const bool list = data[0] & 1;
    if (list) {
        TEV::SynchronizeAchievementsMsg message;
        message.Init(tree.Get());
        provider->ProcessNetMessage(message);
    } else {
        TEV::AchievementProgressMsg message;
        message.Init(tree.Get());
        provider->ProcessNetMessage(message);
    }
    if (provider->GetCount() != 8 || provider->GetAchievementList().size() != 8 || !done->IsCompleted() ||
        done->progress != 1 || (list && open->progress < 3) || players->defeatedPlayers.empty() ||
        players->defeatedPlayers.front() != 7)
        std::abort();
    return 0;
}
