/*
 * Turns a server list entry and a YAML definition into answers about one mission. Load must run
 * before LoadConfig, because the name it reads selects the file. Availability comes from the entry
 * alone, while the rule accessors read the shared parsed config through a few private helpers that
 * test for a missing definition or key first. Nothing is cached, so a definition loaded later
 * shows up in the next call.
 */
#include "KQMultiplayerMissionInfo.h"

#include "KQGame.h"
#include "KQShipPlan.h"

#include "Kiln/KilnFile.h"

namespace KQ {

// Fields whose keys are absent keep their former values, so loading a second entry into the same
// object merges the two instead of starting afresh.
void MultiplayerMissionInfo::Load(Kiln::Config* entry)
{
    if (!entry || !entry->IsMap())
        return;
    if (entry->HasScalar("name"))
        name = entry->GetValueAsString("name");
    // A mission that runs has no unlock countdown worth showing.
    if (entry->HasScalar("secondsToExpire"))
        secondsToExpire = entry->GetValueAsDouble("secondsToExpire");
    else if (entry->HasScalar("secondsToUnlock"))
        secondsToUnlock = entry->GetValueAsDouble("secondsToUnlock");
    if (entry->HasKey("available")) {
        availableTime.Set(entry->GetValueAsString("available"), Kiln::String(kDateFormat));
        hasDates = true;
    }
    if (entry->HasKey("expired")) {
        expiredTime.Set(entry->GetValueAsString("expired"), Kiln::String(kDateFormat));
        hasDates = true;
    }
}

void MultiplayerMissionInfo::LoadConfig()
{
    // The name came from the server: only a plain file stem names a file.
    if (!Game::IsSafeMultiplayerMissionName(name))
        return;
    const Kiln::String path = Game::GetMultiplayerMissionPath(name);
    if (!Kiln::File::fileExists(path.c_str()))
        return;
    // A null parse result leaves the earlier definition in place.
    if (Ptr<Kiln::Config> loaded = Kiln::Config::LoadFromYaml(path.c_str()))
        config = loaded;
}

bool MultiplayerMissionInfo::IsAvailable(const Kiln::Time& nowUTC) const
{
    if (name.isEmpty())
        return false;
    // Both bounds are strict, so the mission is not offered at the exact second of either date.
    // Once an entry had a date, the seconds no longer count.
    if (hasDates)
        return availableTime < nowUTC && nowUTC < expiredTime;
    return secondsToExpire > 0;
}

MultiplayerMissionInfo::State MultiplayerMissionInfo::GetState(const Kiln::Time& nowUTC) const
{
    // Tested in time order: before the start is Coming, before the end is Running, and the end
    // itself is already Expired.
    if (hasDates) {
        if (nowUTC < availableTime)
            return State::Coming;
        return nowUTC < expiredTime ? State::Running : State::Expired;
    }
    if (secondsToExpire > 0)
        return State::Running;
    // Reached only without dates and without time left to run. With both counters at their default
    // of -1 the state is Expired.
    return secondsToUnlock > 0 ? State::Coming : State::Expired;
}

bool MultiplayerMissionInfo::has(const char* key) const
{
    return config && config->HasKey(key);
}

Kiln::String MultiplayerMissionInfo::text(const char* key) const
{
    return config ? config->GetValueAsString(key) : Kiln::String();
}

bool MultiplayerMissionInfo::flag(const char* key) const
{
    // The has() test comes first, so a missing definition or key reads as false and config is
    // never dereferenced while null.
    return has(key) && (*config)[key].AsBool();
}

// The pointer leads into the parsed definition and hands over no ownership. LoadConfig may replace
// that definition, so fetch the node again afterwards rather than keeping it.
Kiln::Config* MultiplayerMissionInfo::node(const char* key) const
{
    return has(key) ? &(*config)[key] : nullptr;
}

Kiln::String MultiplayerMissionInfo::script(const char* key, const char* shared) const
{
    // Presence decides, not content: a specific key with an empty value still hides the shared
    // script.
    return has(key) ? text(key) : text(shared);
}

// Maps the class words to flight numbers in file order, keeping duplicates and skipping unknown
// words: [STIII, other, STI] gives {3, 1}.
std::vector<MissionDescriptionTypes::Flight> MultiplayerMissionInfo::flights(const char* key) const
{
    std::vector<MissionDescriptionTypes::Flight> list;
    if (!config || !config->HasSeq(key))
        return list;
    for (const Ptr<Kiln::Config>& word : (*config)[key].AsSeq()) {
        if (!word || !word->IsScalar())
            continue;
        const Kiln::String value = word->AsString();
        if (value == "STI")
            list.push_back(1);
        else if (value == "STII")
            list.push_back(2);
        else if (value == "STIII")
            list.push_back(3);
    }
    return list;
}

Kiln::String MultiplayerMissionInfo::GetNameFromConfig() const
{
    return text("name");
}

bool MultiplayerMissionInfo::IsGameTypeOptional() const
{
    // Also true while there is no definition, unlike most of the yes/no accessors here.
    return !has("gameType");
}

bool MultiplayerMissionInfo::IsStrictlyRealtime() const
{
    return has("gameType") && text("gameType") == "realtime";
}

int MultiplayerMissionInfo::GetMinPlayers() const
{
    // playersCount is a sequence of minimum, then maximum: [2, 4] gives 2 here and 4 from
    // GetMaxPlayers. With [3] the minimum is 3 and the maximum -1, which means not given.
    return config && config->HasSeq("playersCount") && (*config)["playersCount"].GetSize() > 0
               ? (*config)["playersCount"][0].AsInt()
               : -1;
}

int MultiplayerMissionInfo::GetMaxPlayers() const
{
    return config && config->HasSeq("playersCount") && (*config)["playersCount"].GetSize() > 1
               ? (*config)["playersCount"][1].AsInt()
               : -1;
}

bool MultiplayerMissionInfo::HasSpecialFlights() const
{
    // Until the file arrives the flights stay locked: nothing unknown is offered.
    return !config || config->HasKey("flights");
}

std::vector<MissionDescriptionTypes::Flight> MultiplayerMissionInfo::GetFligthsAvailabelToChange() const
{
    return flights("fligthsAvailabelToChange");
}

std::vector<MissionDescriptionTypes::Flight> MultiplayerMissionInfo::GetFligthsPicked() const
{
    return flights("flightsPicked");
}

bool MultiplayerMissionInfo::HasOriginalDeckScript() const
{
    return has("originalDeckScript");
}

Kiln::String MultiplayerMissionInfo::GetOriginalDeckScript() const
{
    return text("originalDeckScript");
}

bool MultiplayerMissionInfo::HasDigitalDeckScript() const
{
    return has("digitalDeckScript") || has("universalDeckScript");
}

Kiln::String MultiplayerMissionInfo::GetDigitalDeckScript() const
{
    return script("digitalDeckScript", "universalDeckScript");
}

bool MultiplayerMissionInfo::HasRoughDeckScript() const
{
    return has("roughDeckScript") || has("universalDeckScript");
}

Kiln::String MultiplayerMissionInfo::GetRoughDeckScript() const
{
    return script("roughDeckScript", "universalDeckScript");
}

bool MultiplayerMissionInfo::HasVRDeckScript() const
{
    // The VR scripts fall back to a shared key of their own; universalDeckScript does not count
    // for them. This test must name the same two keys as the getter below.
    return has("vrDeckScript") || has("vrUniversalDeckScript");
}

Kiln::String MultiplayerMissionInfo::GetVRDeckScript() const
{
    return script("vrDeckScript", "vrUniversalDeckScript");
}

bool MultiplayerMissionInfo::HasVRRoughDeckScript() const
{
    return has("vrRoughDeckScript") || has("vrUniversalDeckScript");
}

Kiln::String MultiplayerMissionInfo::GetVRRoughDeckScript() const
{
    return script("vrRoughDeckScript", "vrUniversalDeckScript");
}

bool MultiplayerMissionInfo::HasCustomDeckScript() const
{
    return has("customDeckScript");
}

Kiln::String MultiplayerMissionInfo::GetCustomDeckScript() const
{
    return text("customDeckScript");
}

bool MultiplayerMissionInfo::IsVoidRelic() const
{
    return flag("voidRelic");
}

bool MultiplayerMissionInfo::IsPileSettingLocked() const
{
    return flag("pileLocked");
}

Kiln::String MultiplayerMissionInfo::GetPileConfigSTI() const
{
    return text("pileConfigSTI");
}

Kiln::String MultiplayerMissionInfo::GetPileConfigSTII() const
{
    return text("pileConfigSTII");
}

Kiln::String MultiplayerMissionInfo::GetPileConfigSTIII() const
{
    return text("pileConfigSTIII");
}

Kiln::String MultiplayerMissionInfo::GetPileListConfigSTI() const
{
    return text("pileListConfigSTI");
}

Kiln::String MultiplayerMissionInfo::GetPileListConfigSTII() const
{
    return text("pileListConfigSTII");
}

Kiln::String MultiplayerMissionInfo::GetPileListConfigSTIII() const
{
    return text("pileListConfigSTIII");
}

bool MultiplayerMissionInfo::HasSpecialShipPlans() const
{
    return has("shipPlans");
}

std::set<Kiln::String> MultiplayerMissionInfo::GetShipPlans(MissionDescriptionTypes::Flight flight) const
{
    // Being a set, the result drops duplicates and loses the file's order. It is empty without a
    // game object, a definition or a shipPlans sequence.
    std::set<Kiln::String> plans;
    Game* game = GetZUDeze();
    if (!game || !config || !config->HasSeq("shipPlans"))
        return plans;
    for (const Ptr<Kiln::Config>& plan : (*config)["shipPlans"].AsSeq()) {
        if (!plan || !plan->IsScalar())
            continue;
        const Kiln::String planName = plan->AsString();
        // The catalogue answers its first plan for an unknown name: that plan is not the mission's.
        const ShipPlanInfo* info = game->GetShipPlanHelper().GetInfoByName(planName);
        // Plans of another class are left out too, so a plan listed in the file appears only for
        // the flight it matches.
        if (info && info->name == planName && MissionDescriptionTypes::IsEqual(flight, info->type))
            plans.insert(planName);
    }
    return plans;
}

Kiln::Config* MultiplayerMissionInfo::GetShipPlansConf() const
{
    return node("shipPlans");
}

Kiln::Config* MultiplayerMissionInfo::GetEvaluationConfig() const
{
    return node("evaluation");
}

// Keeps file order and duplicates. An empty result can mean that no files are needed or that the
// definition has not been loaded; check config to tell them apart.
std::vector<Kiln::String> MultiplayerMissionInfo::GetRequiredFiles() const
{
    std::vector<Kiln::String> files;
    if (!config || !config->HasSeq("requiredFiles"))
        return files;
    for (const Ptr<Kiln::Config>& file : (*config)["requiredFiles"].AsSeq())
        if (file && file->IsScalar() && !file->AsString().isEmpty())
            files.push_back(file->AsString());
    return files;
}

bool MultiplayerMissionInfo::GetCanRadioactiveInterconnect() const
{
    // Without the rule cargo is not interconnected, as in a game without a mission.
    return has("cannotInterconnectRadioactiveCargo") && !flag("cannotInterconnectRadioactiveCargo");
}

Kiln::Config* MultiplayerMissionInfo::GetInfoWindowConfig() const
{
    return node("InfoBoards");
}

}  // namespace KQ
