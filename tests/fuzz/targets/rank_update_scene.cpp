// The server's rank update as the rank update scene reads it, after a selector byte: 0 the
// rest as the engine's binary configuration string, 1 the rest as JSON, written in that binary
// form first. The reader keeps the multiplier criteria before the others and reads a bounded
// number of thresholds; an update that does not parse leaves the scene without data.
#include "FuzzTarget.h"

#include "KQRankUpdateScene.h"

#include "Kiln/KilnConfig.h"

#include <climits>
#include <cstdlib>

SKELDON_FUZZ_TARGET(rank_update_scene)
{
    if (size < 1)
        return 0;
    const int length = static_cast<int>(size - 1 > INT_MAX ? INT_MAX : size - 1);
    const char* rest = reinterpret_cast<const char*>(data + 1);
    Kiln::String binary;
    if (data[0] % 2 == 0) {
        binary = Kiln::String(rest, length);
    } else {
        const Ptr<Kiln::Config> tree = Kiln::Config::LoadFromJsonString(rest, length);
        if (!tree)
            return 0;
        tree->SaveAsBinaryString(binary, Kiln::Config::COMPRESSION_NONE);
    }
    Ptr<KQ::RankUpdateScene> scene = new KQ::RankUpdateScene;
    scene->LoadDataFromConfigAsString(binary);
    bool others = false;
    for (const Ptr<KQ::ScoreCriterion>& criterion : scene->GetCriteria()) {
        const bool multiplier = criterion->kind == KQ::ScoreCriterion::KIND_MULTIPLIER;
        if (multiplier && others)
            std::abort();
        others = others || !multiplier;
        if (!multiplier && criterion->multiplier != 1.0f)
            std::abort();
    }
    if (scene->GetThresholdCount() > size_t(KQ::RankUpdateScene::kMaxRanksRead) + 1)
        std::abort();
    return 0;
}
