// The challenge progress file ("aliensave.yaml" of the profile): whatever it holds, merging
// it into a list of three missions ends with a usable file of at least three entries and
// the first mission unlocked, and a won level then records its stars in it.
#include "FuzzProfileGame.h"
#include "FuzzTarget.h"

#include "KQExpansionChallengesDescription.h"
#include "KQMissionHandler.h"

#include "Kiln/KilnConfig.h"

#include <cstdlib>
#include <string>

SKELDON_FUZZ_TARGET(challenge_progress)
{
    KQ::Game& game = skeldon::fuzz::ProfileGame();
    Kiln::String const path = KQ::ExpansionChallengesDescription::GetProgressFilePath();
    if (path.isEmpty())
        std::abort();
    skeldon::fuzz::WriteInput(path.c_str(), data, size);
    KQ::ExpansionChallengesDescription list;
    list.missions.resize(3);
    list.UpdateByProgress();
    list.SelectAndUnlockMissions();
    if (!list.missions[0].unlocked)
        std::abort();
    for (KQ::SingleMissionDescription const& mission : list.missions)
        if (mission.stars < 0 || mission.stars > 3)
            std::abort();
    Ptr<Kiln::Config> merged = KQ::ExpansionChallengesDescription::LoadProgress();
    if (!KQ::ExpansionChallengesDescription::IsUsableProgress(merged.Get()) || merged->GetSize() < 3)
        std::abort();

    // A level won: its entry exists afterwards with at least the level's stars.
    Ptr<KQ::MissionHandler> handler = new KQ::MissionHandler;
    handler->description.isSingleplayerChallenge = true;
    handler->description.challengeMission.missionIndex = size % 16;
    handler->description.challengeMission.difficulty = size % 3;
    game.missionWon = true;
    handler->HandleSingleplayerChallengeMissionResolution();
    Ptr<Kiln::Config> after = KQ::ExpansionChallengesDescription::LoadProgress();
    int const index = int(size % 16);
    if (!after || !after->IsSeq() || after->GetSize() <= index || !(*after)[index].IsSeq() ||
        (*after)[index].GetSize() < 5 || (*after)[index][0].AsInt() < 1)
        std::abort();
    game.returnScene = nullptr;
    return 0;
}
