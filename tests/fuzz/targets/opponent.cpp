// Computer opponents' descriptors and tuning files (the bundle's "aiConfigs/" folders, and
// any path a saved game or another device names as an opponent): the same bytes read as a
// descriptor and as each of the three tuning files. Whatever reads stays within the
// descriptor's list bounds.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQAIInfo.h"
#include "KQAISettings.h"

#include <cstdlib>

SKELDON_FUZZ_TARGET(opponent)
{
    skeldon::fuzz::Home();
    skeldon::fuzz::WriteInput("aiConfigs/fuzz.ai", data, size);
    KQ::AIInfo info;
    info.LoadFromConfFile("aiConfigs/fuzz.ai");
    if (info.shipTypes.size() > KQ::AIInfo::kMaxShipTypes || info.colours.size() > KQ::AIInfo::kMaxColours)
        std::abort();
    for (int32_t colour : info.colours)
        if (colour < 1 || colour > 4)
            std::abort();
    if (int(info.character) < 0 || int(info.character) > 4)
        std::abort();
    Ptr<KQ::AISettings> settings = new KQ::AISettings;
    settings->LoadPreferences("aiConfigs/fuzz.ai");
    settings->LoadQuality("aiConfigs/fuzz.ai");
    settings->LoadDelays("aiConfigs/fuzz.ai");
    settings->ModifyBuildDifficulty(settings->buildOptimism);
    return 0;
}
