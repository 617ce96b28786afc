// The expansion's challenge mission files: the same bytes read as a mission description
// (which also opens them as its info files when it names "fuzz.yaml") and as a mission info
// file loaded twice into one record, then built into the mission to run. Every per-difficulty
// list keeps one entry per named info file, and the record's flags stay flags.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQMissionDescription.h"
#include "KQSingleMissionDescription.h"
#include "KQSingleplayerMissionInfo.h"

#include <cstdlib>
#include <string>

SKELDON_FUZZ_TARGET(challenge_mission_files)
{
    skeldon::fuzz::Home();
    std::string const info = std::string(KQ::SingleMissionDescription::kInfoFolder) + "fuzz.yaml";
    skeldon::fuzz::WriteInput(info.c_str(), data, size);
    skeldon::fuzz::WriteInput("fuzz_description.yaml", data, size);

    KQ::SingleMissionDescription description;
    description.LoadFromConfigFile(Kiln::String("fuzz_description.yaml"));
    size_t const files = description.levelFiles.size();
    if (description.newPerLevel.size() != files || description.rulesPerLevel.size() != files ||
        description.objectivesPerLevel.size() != files || description.opponentsPerLevel.size() != files)
        std::abort();
    for (size_t k = 0; k < 3; ++k)
        static_cast<void>(description.GetLooseDialog(k));
    if (!description.GetSingleplayerMissionConfigPath(files).isEmpty())
        std::abort();

    KQ::SingleplayerMissionInfo record;
    for (int pass = 0; pass < 2; ++pass)
        record.LoadDataFromConfig(Kiln::String(info.c_str()));
    if (record.cannotInterconnectRadioactiveCargo > 1 || record.doNotFillCabins > 1 ||
        (record.turnBased != 0 && record.turnBased != 1))
        std::abort();
    for (KQ::SingleplayerMissionRoundInfo const& round : record.rounds)
        if (int(round.shipType) < 0 || int(round.shipType) > 3)
            std::abort();
    KQ::MissionDescription const mission(record);
    if (mission.players.size() != record.opponents.size() || mission.rounds.size() != record.rounds.size())
        std::abort();
    return 0;
}
