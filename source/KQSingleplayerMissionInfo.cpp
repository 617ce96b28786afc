/*
 * Reads one YAML file into the record, key by key. The file is checked before any field is
 * touched, so a failed load leaves the record whole. Most keys overwrite their field only when
 * present, while the cabin flag, the pictures and the win conditions are set anew on each
 * successful load. The two helpers above the method turn a node of the wrong shape into empty text
 * and an absent one into null.
 */
#include "KQSingleplayerMissionInfo.h"

#include "IwDebug.h"

namespace KQ {

namespace {

// A scalar's text; "" for anything else.
Kiln::String infoText(const Kiln::Config& node, const char* key)
{
    // A key that holds a list or a map also gives "", so in LoadDataFromConfig such a key empties
    // the field instead of keeping its earlier value.
    return node.HasScalar(key) ? node[key].AsString() : Kiln::String();
}

// The node under key, shared with the file's tree; null when absent.
Ptr<Kiln::Config> infoNode(const Kiln::Config& file, const char* key)
{
    const Kiln::ConfigMapping* map = file.AsMapping();
    return map && file.HasKey(key) ? map->GetValue(key) : nullptr;
}

}  // namespace

bool SingleplayerMissionInfo::LoadDataFromConfig(const Kiln::String& path)
{
    Ptr<Kiln::Config> file = Kiln::Config::LoadFromYaml(path.c_str());
    if (!file || !file->IsMap()) {
        S3E_TRACE("GAME", "Challenge mission info %s does not load; the mission is left as it was", path.c_str());
        return false;
    }
    const Kiln::Config& info = *file;
    if (info.HasKey("name"))
        name = infoText(info, "name");
    if (info.HasKey("rules"))
        rules = infoText(info, "rules");
    if (info.HasKey("gameType"))
        turnBased = infoText(info, "gameType") == "realtime" ? 0 : 1;
    if (info.HasKey("deckScript"))
        deckScript = infoText(info, "deckScript");
    // Being a set, the plans lose the file's order and their duplicates.
    if (info.HasSeq("shipPlans")) {
        shipPlans.clear();
        for (const Ptr<Kiln::Config>& plan : info["shipPlans"].AsSeq())
            shipPlans.insert(plan && plan->IsScalar() ? plan->AsString() : Kiln::String());
    }
    if (info.HasKey("cannotInterconnectRadioactiveCargo"))
        cannotInterconnectRadioactiveCargo =
            info.GetValueAsBool("cannotInterconnectRadioactiveCargo", cannotInterconnectRadioactiveCargo != 0);
    doNotFillCabins = info.GetValueAsBool("doNotFillCabins", false);
    images = infoNode(info, "images");
    // Emptied before the key is looked at, so conditions of an earlier file do not add up with
    // those of this one.
    winConditions.conditions.clear();
    if (info.HasKey("winCondition") && info["winCondition"].IsMap())
        winConditions.AddWinCondition(info["winCondition"]);
    if (info.HasSeq("opponents")) {
        opponents.clear();
        // An entry that is no scalar becomes "" instead of being skipped, so the later opponents
        // keep their positions.
        for (const Ptr<Kiln::Config>& opponent : info["opponents"].AsSeq())
            opponents.push_back(opponent && opponent->IsScalar() ? opponent->AsString() : Kiln::String());
    }
    if (info.HasSeq("rounds")) {
        rounds.clear();
        for (const Ptr<Kiln::Config>& entry : info["rounds"].AsSeq()) {
            SingleplayerMissionRoundInfo round;
            if (entry) {
                round.shipType = ShipPlan::GetTypeFromStr(infoText(*entry, "roundType"));
                round.pileConfig = infoText(*entry, "pileConfig");
            }
            // A null entry still adds a round, with TypeUnknown and no pile file, which keeps the
            // round count equal to the file's.
            rounds.push_back(round);
        }
    }
    if (info.HasKey("evaluation"))
        evaluation = infoNode(info, "evaluation");
    return true;
}

}  // namespace KQ
