// The challenge map's files of the profile: whatever "scroll.txt" holds, the position read
// back is finite and within the list; whatever the progress file holds, the map's writers
// neither crash nor grow it, and a usable entry afterwards marks the chosen mission current;
// whatever "extrasave.yaml" holds, a picture table marked seen reads back as seen.
#include "FuzzProfileGame.h"
#include "FuzzTarget.h"

#include "KQExpansionChallengesDescription.h"
#include "KQSingleChallengeScene.h"

#include "Kiln/KilnConfig.h"

#include <cmath>
#include <cstdlib>

SKELDON_FUZZ_TARGET(challenge_map_files)
{
    skeldon::fuzz::ProfileGame();
    Kiln::String const scroll = KQ::SingleChallengeScene::GetScrollFilePath();
    Kiln::String const progress = KQ::ExpansionChallengesDescription::GetProgressFilePath();
    if (scroll.isEmpty() || progress.isEmpty())
        std::abort();
    Ptr<KQ::SingleChallengeScene> map = new KQ::SingleChallengeScene;
    map->scrollArea = new TEV::UIScrollArea;
    map->scrollArea->SetSize(1536.0f, 2048.0f);
    map->scrollArea->SetCanvasSize(1536.0f, 5000.0f);
    skeldon::fuzz::WriteInput(scroll.c_str(), data, size);
    float const value = map->GetLastScrollValue();
    if (!std::isfinite(value) || value > 0.0f || value < -5000.0f)
        std::abort();

    skeldon::fuzz::WriteInput(progress.c_str(), data, size);
    Ptr<Kiln::Config> before = KQ::ExpansionChallengesDescription::LoadProgress();
    int const entries = before && before->IsSeq() ? before->GetSize() : 0;
    map->missionList.missions.resize(4);
    size_t const chosen = size % 4;
    map->SaveActualMissionState(chosen);
    map->SaveShowUnlockAnimationMissionState(size % 7);
    map->UnsaveShowUnlockAnimationMissionState();
    Ptr<Kiln::Config> after = KQ::ExpansionChallengesDescription::LoadProgress();
    if (entries > 0) {
        if (!after || !after->IsSeq() || after->GetSize() != entries)
            std::abort();
        if (int(chosen) < entries) {
            Kiln::Config const& entry = (*after)[int(chosen)];
            if (entry.IsSeq() && entry.GetSize() > 3 && (!entry[2].AsBool() || entry[3].AsBool()))
                std::abort();
        }
    }

    Kiln::String const seen = KQ::SingleChallengeScene::GetExtraSaveFile();
    if (seen.isEmpty())
        std::abort();
    skeldon::fuzz::WriteInput(seen.c_str(), data, size);
    KQ::SingleChallengeScene::IsImageInfoTableSeen(Kiln::String("vr_relic_drift_easy"));
    KQ::SingleChallengeScene::SetImageInfoTableAsSeen(Kiln::String("vr_relic_drift_easy"));
    if (!KQ::SingleChallengeScene::IsImageInfoTableSeen(Kiln::String("vr_relic_drift_easy")) ||
        !KQ::SingleChallengeScene::IsAnyImageInfoTableSeen())
        std::abort();
    return 0;
}
