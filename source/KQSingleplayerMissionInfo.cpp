#include "KQSingleplayerMissionInfo.h"

#include "KQExpansionsSettings.h"

#include "IwDebug.h"

namespace KQ {

namespace {

ShipPlan::Type roundType(const Kiln::String& name)
{
    static const char* const kNames[] = {"I", "II", "III", "IIIA"};
    for (int i = 0; i < 4; ++i)
        if (name == kNames[i])
            return ShipPlan::Type(i + 1);
    return ShipPlan::TypeUnknown;
}

}  // namespace

void SingleplayerMissionInfo::LoadDataFromConfig(const Kiln::Config& level, MissionDescription& mission)
{
    if (!level.IsMap())
        return;
    if (level.HasScalar("name"))
        mission.name = level["name"].AsString();
    if (level.HasScalar("rules"))
        mission.rules = level["rules"].AsString();
    if (level.HasScalar("gameType"))
        mission.gameType = level["gameType"].AsString() == "turnBased" ? MissionDescriptionTypes::TurnBased
                                                                       : MissionDescriptionTypes::RealTime;
    if (level.HasScalar("deckScript"))
        mission.deckPreparationScript = level["deckScript"].AsString();
    if (level.HasSeq("shipPlans")) {
        std::set<Kiln::String> plans;
        for (const Ptr<Kiln::Config>& plan : level["shipPlans"].AsSeq())
            if (plan && plan->IsScalar())
                plans.insert(plan->AsString());
        mission.SetAvailableShipPlans(plans);
    }
    // Radioactive cargo stays apart unless the level says otherwise.
    mission.canInterconnectRadioactiveCargo = !level.GetValueAsBool("cannotInterconnectRadioactiveCargo", true);
    mission.doNotFillCabins = level.GetValueAsBool("doNotFillCabins", false);
    if (level.HasSeq("opponents")) {
        mission.players.clear();
        for (const Ptr<Kiln::Config>& opponent : level["opponents"].AsSeq())
            if (opponent && opponent->IsScalar()) {
                PlayerStartInfo seat;
                seat.aiId = opponent->AsString();
                mission.players.push_back(seat);
            }
    }
    if (level.HasSeq("rounds")) {
        mission.rounds.clear();
        for (const Ptr<Kiln::Config>& entry : level["rounds"].AsSeq()) {
            if (!entry || !entry->IsMap())
                continue;
            MissionRound round;
            round.shipPlanType = roundType(entry->GetValueAsString("type", ""));
            Kiln::String const piles = entry->GetValueAsString("piles", "");
            if (piles.isEmpty())
                round.LoadDefaultShipParts();
            else
                round.SetPartsInfos(piles);
            mission.AddRound(round);
        }
    }
    if (level.HasKey("evaluation") && level["evaluation"].IsMap())
        mission.scoringRules.SetFromConfig(level["evaluation"]);
    if (level.HasKey("winCondition") && level["winCondition"].IsMap())
        mission.winConditions.AddWinCondition(level["winCondition"]);
}

bool SingleplayerMissionInfo::MakeChallengeMission(const SingleMissionDescription& challenge, uint64_t index,
                                                   uint64_t difficulty, MissionDescription& mission)
{
    Kiln::String const path = challenge.GetLevelFilePath(size_t(difficulty));
    Ptr<Kiln::Config> level = path.isEmpty() ? nullptr : Kiln::Config::LoadFromYaml(path.c_str());
    if (!level) {
        S3E_TRACE("GAME", "Challenge mission %s: level %d does not load", challenge.name.c_str(), int(difficulty));
        return false;
    }
    mission.DefaultInit();
    LoadDataFromConfig(*level, mission);
    ExpansionChallengeMissionDescription record;
    record.expansion = ExpansionsSettings::VoidRelics;
    record.missionIndex = index;
    record.difficulty = difficulty;
    if (difficulty < challenge.winDialogues.size())
        record.winDialogue = challenge.winDialogues[size_t(difficulty)];
    record.loseDialogue = challenge.GetLooseDialog(size_t(difficulty));
    record.domination = challenge.GetDomination(int(difficulty) + 1);
    mission.SetSingleplayerChallengeMission(record);
    return true;
}

}  // namespace KQ
