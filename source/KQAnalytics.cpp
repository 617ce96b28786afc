/*
 * Counts what the player does and reports it as named events with text parameters. The constructor
 * counts the launch in a file of its own; LoadSavedData then opens the active profile's counters,
 * and with no savedData counter writes are dropped. Event methods update savedData, build their
 * parameters and hand them to tag(), which adds the stamps and calls the sink. Setters change
 * memory alone, so a change lasts once SaveDataToFile has run. Nothing is reported while a session
 * is loading, since its events are being played again.
 */
#include "KQAnalytics.h"

#include "KQCampaignScriptItem.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShip.h"

#include "Kiln/KilnDamagedFiles.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnMarkedYaml.h"
#include "Kiln/KilnTextTextNode.h"
#include "Kiln/KilnUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace KQ {

namespace {

// Has no profile directory in its path, so launches are counted for all profiles together.
const char* const kSessionsFile = "sessions_cnt.txt";
const char* const kSavedDataKind = "analytics counters";

Kiln::String number(long long value)
{
    return Kiln::String::Format("%lld", value);
}

// The launch count the file holds: the decimal number at its start. Anything else, or a count
// that could not go one further in 32 bits, starts the counting again.
uint32_t storedLaunches(const std::string& text)
{
    // Leading blanks are skipped by hand because from_chars does not skip them. " 41" followed by
    // a line end gives 41, "12abc" gives 12, and "-3" gives 0, as an unsigned parse takes no sign.
    const char* begin = text.data();
    const char* const end = begin + text.size();
    while (begin != end && (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r'))
        ++begin;
    uint64_t value = 0;
    const auto parsed = std::from_chars(begin, end, value);
    // 4294967295 is refused because the constructor adds one, which would wrap to 0. A number too
    // long even for 64 bits arrives here as an error code.
    if (parsed.ec != std::errc() || value >= std::numeric_limits<uint32_t>::max())
        return 0;
    return uint32_t(value);
}

}  // namespace

Kiln::String Analytics::DialogData::GetTypeString() const
{
    // No default case: a value outside the four falls through to the empty text below.
    switch (type) {
    case DIALOG_CAMPAIGN:
        return Kiln::String("Campaign");
    case DIALOG_VOID_RELICS:
        return Kiln::String("VoidRelics");
    case DIALOG_TUTORIAL:
        return Kiln::String("Tutorial");
    case DIALOG_OTHERS:
        return Kiln::String("Others");
    }
    return Kiln::String();
}

Analytics::Analytics()
{
    if (Kiln::File::fileExists(kSessionsFile))
        sessionNumber = storedLaunches(Kiln::Utils::LoadStreamFromFile(kSessionsFile, "rb").str());
    // The present launch counts itself: a file holding 41 makes this launch 42, and 42 is written
    // back at once.
    ++sessionNumber;
    // Written whole or not at all: a cut file would start the count again.
    const std::string text = std::to_string(sessionNumber);
    Kiln::Config::WriteWholeFile(kSessionsFile, text.data(), int(text.size()));
}

bool Analytics::replaying()
{
    const GameSession* session = GetZUDezeSession();
    return session && session->IsLoading();
}

void Analytics::LoadSavedData(const Kiln::String& profileDirectory)
{
    // Must come before savedDataPath changes below, or the previous profile's counters would be
    // written into the new profile's file.
    if (savedData)
        SaveDataToFile();
    // The sets are the active profile's record: another profile's visits would hide this
    // profile's first ones.
    visitedStations.clear();
    reachedWaypoints.clear();
    // The directory is joined as it stands, so it must end in its separator: "saves/" gives
    // "saves/anal.yaml".
    savedDataPath = Kiln::String::Format("%sanal.yaml", profileDirectory.c_str());
    // A profile without a file starts with an empty mapping. No tutorial can have been left
    // running in it, so the check at the end is passed by.
    if (!Kiln::File::fileExists(savedDataPath.c_str())) {
        savedData = new Kiln::ConfigMapping;
        return;
    }
    // The predicate asks for a mapping at the root, since every counter is looked up by key.
    Kiln::MarkedYaml::Loaded const loaded = Kiln::MarkedYaml::Load(
        savedDataPath.c_str(), kSavedDataKind, [](const Kiln::Config& tree) { return tree.IsMap(); });
    savedData = loaded.tree ? loaded.tree->AsMapping() : nullptr;
    if (loaded.state == Kiln::MarkedYaml::DAMAGED) {
        // Kept before the counters are written again over it; what still reads counts on.
        Kiln::DamagedFiles::Keep(savedDataPath.c_str(), Kiln::DamagedFiles::ANALYTICS,
                                 savedData ? "is damaged; the counters read before the damage are kept"
                                           : "is damaged; its counters start again");
        // The code below reads savedData directly, so a file with nothing readable still needs a
        // mapping.
        if (!savedData)
            savedData = new Kiln::ConfigMapping;
    }
    // Entries that are null or not plain values are skipped, and a name listed twice falls
    // together in the set.
    auto const fill = [this](const char* key, std::set<Kiln::String>& names) {
        if (savedData->HasSeq(key))
            for (Ptr<Kiln::Config> const& name : savedData->GetValueAsSeq(key))
                if (name && name->IsScalar())
                    names.insert(name->AsString());
    };
    // The keys must stay the same as those CampMoveToNode and CampWaypointReached append to, or
    // known places would count as new after a restart.
    fill("campStations", visitedStations);
    fill("campWaypoints", reachedWaypoints);
    // A tutorial left running in an earlier run ended there, unfinished.
    if (IsTutorialRunning())
        TutorialEnd(TUTORIAL_LEFT, -1, -1);
}

void Analytics::SaveDataToFile() const
{
    // Written beside and put in place whole: a cut file would lose every counter.
    if (savedData && !Kiln::MarkedYaml::Save(*savedData, savedDataPath.c_str(), kSavedDataKind))
        S3E_TRACE("GAME", "Analytics: \"%s\" could not be written", savedDataPath.c_str());
}

int32_t Analytics::readInt(const char* key, int32_t absent) const
{
    // Two kinds of missing are told apart: -1 when no profile data is loaded, the caller's absent
    // value when the data merely lacks the key.
    if (!savedData)
        return -1;
    return savedData->HasKey(key) ? (*savedData)[key].AsInt() : absent;
}

bool Analytics::readBool(const char* key) const
{
    // Without data, or without the key, a flag reads as false.
    return savedData && savedData->HasKey(key) && (*savedData)[key].AsBool();
}

void Analytics::setInt(const char* key, int32_t value)
{
    // Changes the mapping in memory; the caller decides when to save, so several changes can share
    // one write.
    if (savedData)
        savedData->Set(key, int(value));
}

void Analytics::setBool(const char* key, bool value)
{
    if (savedData)
        savedData->Set(key, value);
}

bool Analytics::IsTutorialRunning() const
{
    return readBool("TutorialRunning");
}

bool Analytics::IsTutorialThrownOut() const
{
    return readBool("TutorialThrownOut");
}

int32_t Analytics::GetTutorialAttempNumber() const
{
    // Gives 0 before the first attempt but -1 while no profile data is loaded.
    return readInt("TutorialAttempNumber", 0);
}

Kiln::String Analytics::GetLastWaypoint() const
{
    // Empty text means no data is loaded; "N/A" means the data is there but no waypoint has been
    // recorded.
    if (!savedData)
        return Kiln::String();
    return savedData->HasKey("LastWaypoint") ? (*savedData)["LastWaypoint"].AsString() : Kiln::String("N/A");
}

int32_t Analytics::GetCampMissionsFinished() const
{
    // Tests savedData itself because readInt would answer -1, and events should show 0 missions.
    return savedData ? readInt("CampMissionsFinished", 0) : 0;
}

void Analytics::StartTutorial()
{
    setBool("TutorialRunning", true);
}

void Analytics::EndTutorial()
{
    setBool("TutorialRunning", false);
}

void Analytics::IncreaseTutorialAttempNumber()
{
    if (savedData)
        setInt("TutorialAttempNumber", GetTutorialAttempNumber() + 1);
}

void Analytics::SetTutorialThrownOut(bool thrownOut)
{
    setBool("TutorialThrownOut", thrownOut);
}

// Returns the count with this use included and saves it at once: a stored 3 becomes 4, and 4 is
// returned. Without data, or during a replay, it answers 1 and stores nothing.
int Analytics::SaveElementUsage(const Kiln::String& element)
{
    if (!savedData || replaying())
        return 1;
    const Kiln::String key = Kiln::String::Format("uielement_%s", element.c_str());
    const int count = (savedData->HasKey(key.c_str()) ? (*savedData)[key.c_str()].AsInt() : 0) + 1;
    savedData->Set(key.c_str(), count);
    SaveDataToFile();
    return count;
}

void Analytics::UIElementUsed(const Kiln::String& element)
{
    // Tested here as well as in tag(), so a replay does no work for an event that would be
    // dropped.
    if (replaying())
        return;
    const int count = SaveElementUsage(element);
    tag("UIElementUsed", {{Kiln::String("Name"), element}, {Kiln::String("TimesUsed"), number(count)}});
}

void Analytics::shortCode(const char* code)
{
    // The code alone says it all: not even the profile or the launch goes with it.
    if (sink && !replaying())
        sink->TagEvent(code, TEV::IAnalytics::Params());
}

void Analytics::TutorialStep(const Kiln::String& name, int32_t step)
{
    // A replayed tutorial went through its steps when it was played.
    if (replaying())
        return;
    // Step 1 opens a new attempt: it marks the tutorial as running, which LoadSavedData looks for
    // in a later run, and raises the attempt number.
    if (step == 1) {
        StartTutorial();
        IncreaseTutorialAttempNumber();
        // Assumed from the start and taken back at step 2. Leaving during step 1 is thus reported
        // as "ThrownOut", leaving after step 2 as "Canceled".
        SetTutorialThrownOut(true);
    } else if (step == 2) {
        SetTutorialThrownOut(false);
    }
    // Later steps change no counter, so they cost no file write.
    if (step == 1 || step == 2)
        SaveDataToFile();
    tag("TutorialStep", {{Kiln::String("Name"), name},
                         {Kiln::String("StepNumber"), number(step)},
                         {Kiln::String("AttemptNumber"), number(GetTutorialAttempNumber())}});
}

void Analytics::TutorialEnd(TutorialEndResult result, int32_t rank, int32_t credits)
{
    if (replaying())
        return;
    // Cleared and saved before the event goes out, so the next load does not report the same
    // tutorial as left once more.
    EndTutorial();
    SaveDataToFile();
    // A tutorial that was left has no rank or credits; the arguments are ignored and "N/A" is
    // sent, so callers may pass -1.
    const bool left = result == TUTORIAL_LEFT;
    const char* const outcome = !left ? "Finished" : IsTutorialThrownOut() ? "ThrownOut" : "Canceled";
    tag("TutorialEnd", {{Kiln::String("Result"), Kiln::String(outcome)},
                        {Kiln::String("Rank"), left ? Kiln::String("N/A") : number(rank)},
                        {Kiln::String("Credits"), left ? Kiln::String("N/A") : number(credits)},
                        {Kiln::String("AttemptNumber"), number(GetTutorialAttempNumber())}});
}

void Analytics::StartMission(const MissionHandler* mission)
{
    if (!mission)
        return;
    const MissionDescription& m = mission->GetMissionDescription();
    // The first matching flag decides, so a campaign mission that also carries the online flag is
    // reported as "campaign". With no flag set the type stays "custom".
    const char* type = "custom";
    if (m.isCampaignMission)
        type = "campaign";
    else if (m.isSingleplayerChallenge)
        type = "void_relics";
    else if (m.isPassAndPlay)
        type = "PaP";
    else if (m.isOnline)
        type = m.isMultiplayerMission ? "online_mission" : "online";
    // No counter changes here, so the replay test in tag() is enough.
    tag("StartMission", {{Kiln::String("Type"), Kiln::String(type)},
                         {Kiln::String("MissionName"), m.name},
                         {Kiln::String("MultiplayerMissionID"), number(m.missionId)},
                         {Kiln::String("MissionScriptName"), m.missionScriptName},
                         {Kiln::String("RoundsCnt"), number(int32_t(m.rounds.size()))},
                         {Kiln::String("OnlineGameSpeed"), number(m.onlineGameSpeed)},
                         {Kiln::String("VRMissionIndex"), number(int32_t(m.challengeMission.missionIndex))},
                         {Kiln::String("VRMissionStars"), number(int32_t(m.challengeMission.difficulty))}});
}

void Analytics::CampMoveToNode(const Kiln::String& node)
{
    // The order of the tests matters: during a replay the node is not put into the set, so a real
    // first visit later is still recorded. A node already in the set is neither stored nor saved
    // again.
    if (replaying() || !visitedStations.insert(node).second || !savedData)
        return;
    // The sequence is made on the first visit; a new profile's mapping has none.
    if (!savedData->HasSeq("campStations"))
        savedData->Add("campStations", new Kiln::ConfigSequence);
    savedData->GetValueAsSeq("campStations").push_back(Ptr<Kiln::Config>(new Kiln::ConfigScalar(node)));
    SaveDataToFile();
}

void Analytics::NewProfileCreated(int32_t profileNumber)
{
    // Names the new profile's number itself, and tag() leaves a number given here alone.
    tag("NewProfileCreated", {{Kiln::String("AccountNumber"), number(profileNumber)}});
}

void Analytics::Achievements()
{
    tag("Achievements", {});
}

void Analytics::HelpScene(const Kiln::String& page)
{
    tag("OverlayHelp", {{Kiln::String("Name"), page}});
}

Kiln::String Analytics::GetRateUsLocation() const
{
    // The online ranks listed share one format: 21 gives "online_rank_21". A rank missing from the
    // list, such as 5, gives "error".
    switch (rateUsLocation) {
    case 0:
        return Kiln::String("brownHome");
    case 1:
        return Kiln::String("forge");
    case 2:
        return Kiln::String("mine2");
    case 3:
        return Kiln::String("lab");
    case 4:
    case 7:
    case 11:
    case 14:
    case 17:
    case 21:
    case 24:
    case 27:
    case 30:
        return Kiln::String::Format("online_rank_%d", int(rateUsLocation));
    case 100:
        return Kiln::String("ach_completion_campaign");
    case 101:
        return Kiln::String("ach_completion_feats");
    case 102:
        return Kiln::String("n_offline_achievements");
    case 103:
        return Kiln::String("camp_victory");
    default:
        return Kiln::String("error");
    }
}

void Analytics::rateUsAnswer(const char* answer)
{
    tag("RateUs", {{Kiln::String("Location"), GetRateUsLocation()},
                   {Kiln::String("RateUs"), Kiln::String(answer)},
                   {Kiln::String("CampMissionsFinished"), number(GetCampMissionsFinished())},
                   {Kiln::String("CampStationsVisited"), number(GetStationsVisited())}});
}

void Analytics::ChangeLanguage(const Kiln::String& language)
{
    if (replaying())
        return;
    // Usage is counted through the same counters as interface elements, under
    // "uielement_ChangeLanguage", and is saved there before the event is sent.
    const int count = SaveElementUsage(Kiln::String("ChangeLanguage"));
    tag("ChangeLanguage", {{Kiln::String("Language"), language},
                           {Kiln::String("TimesUsed"), number(count)},
                           {Kiln::String("MissionsFinished"), number(GetCampMissionsFinished())},
                           {Kiln::String("StationsVisited"), number(GetStationsVisited())}});
}

int32_t Analytics::VolumePercent(float volume)
{
    // One rounding only, as the events were always reported.
    return int32_t(std::fmaf(volume, 100.0f, 0.5f));
}

void Analytics::PauseSoundAndMusicVolume(float sound, float music)
{
    if (replaying())
        return;
    const int count = SaveElementUsage(Kiln::String("PauseVolume"));
    tag("PauseVolume", {{Kiln::String("TimesUsed"), number(count)},
                        {Kiln::String("MissionsFinished"), number(GetCampMissionsFinished())},
                        {Kiln::String("StationsVisited"), number(GetStationsVisited())},
                        {Kiln::String("SoundVolume"), number(VolumePercent(sound))},
                        {Kiln::String("MusicVolume"), number(VolumePercent(music))}});
}

void Analytics::tag(const char* name, TEV::IAnalytics::Params params, int stamps)
{
    // The one gate for events with stamps: with no sink they are dropped without a trace, though
    // their counters have been updated by then.
    if (!sink || replaying())
        return;
    // An event about another profile names that profile itself.
    if (stamps & STAMP_ACCOUNT)
        params.try_emplace(Kiln::String("AccountNumber"), number(int32_t(accountNumber)));
    // Unlike the account number, a session number already among the parameters is overwritten.
    if (stamps & STAMP_SESSION)
        params[Kiln::String("SessionNumber")] = number(int32_t(sessionNumber));
    sink->TagEvent(name, params);
}

// ---- Campaign and expansion missions ----------------------------------------------------------

namespace {

namespace missionAnalytics {

// How a mission ended. A campaign end tests the give-up before the ship's leaving the flight,
// an expansion end the other way round.
const char* result(bool gaveUpFirst, bool gaveUp, bool outOfFlight, bool forfeitFlight, bool forfeitBuilding,
                   bool forfeitMenu)
{
    // The order of the tests decides when several are true. A ship that gave up and so left the
    // flight is "GaveUp" in a campaign and "Destroyed" in an expansion mission, unless the caller
    // clears outOfFlight first.
    if (gaveUpFirst && gaveUp)
        return "GaveUp";
    if (outOfFlight)
        return "Destroyed";
    if (gaveUp)
        return "GaveUp";
    if (forfeitFlight)
        return "ForfeitFlight";
    if (forfeitBuilding)
        return "ForfeitBuilding";
    if (forfeitMenu)
        return "ForfeitMenu";
    return "Flown";
}

Kiln::String campaignKey(const MissionDescription& m)
{
    // The text is also the stem of the saved counters' keys. Changing its form would leave the old
    // counts behind under names no longer looked up.
    return Kiln::String::Format("%s_%s_%s", m.campaignStartStation.c_str(), m.campaignEndStation.c_str(),
                                m.missionScriptName.c_str());
}

Kiln::String expansionKey(const Kiln::String& name, int32_t stars)
{
    // Stars are counted from 0 here, so each star level has counters of its own: a mission "Rift"
    // at the lowest level has the key "Rift0", while its events report Stars as 1.
    return Kiln::String::Format("%s%d", name.c_str(), int(stars));
}

Kiln::String suffixed(const Kiln::String& key, const char* suffix)
{
    return Kiln::String::Format("%s%s", key.c_str(), suffix);
}

// The characters of a UTF-8 text: a damaged sequence counts one per byte.
int32_t characters(const Kiln::String& text)
{
    int32_t count = 0;
    const char* const bytes = text.c_str();
    const int32_t length = text.length();
    for (int32_t at = 0; at < length; ++count) {
        int32_t consumed = 1;
        Kiln::DecodeUTF8Codepoint(bytes + at, length - at, consumed);
        // Moves on by at least one byte even if the decoder reports none consumed; otherwise the
        // loop would not end. A four-letter word with one two-byte letter is five bytes and counts
        // 4.
        at += consumed > 0 ? consumed : 1;
    }
    return count;
}

}  // namespace missionAnalytics

}  // namespace

// Reads a counter and, if it is missing, enters it as 0 so that the file lists it from then on.
// The new entry waits in memory for a save. Without data the answer is 0.
int32_t Analytics::takeCount(const Kiln::String& key)
{
    if (!savedData)
        return 0;
    if (!savedData->HasKey(key.c_str())) {
        savedData->Set(key.c_str(), 0);
        return 0;
    }
    return (*savedData)[key.c_str()].AsInt();
}

bool Analytics::takeFlag(const char* key, bool replacement)
{
    // Read before it is replaced: the caller gets the old value, and the flag is used up in the
    // same call.
    const bool was = readBool(key);
    setBool(key, replacement);
    return was;
}

void Analytics::CampMissionStarted(const MissionHandler* mission)
{
    if (!mission || replaying())
        return;
    const MissionDescription& m = mission->GetMissionDescription();
    const Kiln::String key = missionAnalytics::campaignKey(m);
    const Kiln::String attemptKey = missionAnalytics::suffixed(key, "_AttemptNumber");
    TEV::IAnalytics::Params params = {{Kiln::String("Name"), key},
                                      {Kiln::String("StartingStation"), m.campaignStartStation},
                                      {Kiln::String("EndStation"), m.campaignEndStation},
                                      {Kiln::String("MissionsFinished"), number(GetCampMissionsFinished())},
                                      {Kiln::String("LastWaypoint"), GetLastWaypoint()}};
    // The stored number is of earlier attempts, so the present one is added: nothing stored gives
    // 1. Without data each start is reported as attempt 1.
    const int32_t attempts = takeCount(attemptKey) + 1;
    // A give-up left over from an earlier mission must not colour this one's end.
    setBool("CampGaveup", false);
    params[Kiln::String("AttemptNumber")] = number(attempts);
    if (savedData) {
        setInt(attemptKey.c_str(), attempts);
        SaveDataToFile();
    }
    tag("CampMissionStarted", std::move(params));
}

void Analytics::CampMissionEnd(const MissionHandler* mission, Player* player, bool forfeitFlight, bool forfeitBuilding,
                               bool forfeitMenu, bool success, int32_t result)
{
    if (!mission || replaying())
        return;
    const MissionDescription& m = mission->GetMissionDescription();
    const Ship* const ship = player ? player->ship.Get() : nullptr;
    // Without a player or a ship this is false, and the result then rests on the other flags.
    const bool outOfFlight = ship && ship->resigned;
    int32_t order = 0;
    int32_t score = 0;
    if (player) {
        score = player->SumTotalCredits();
        order = player->GetFinalOrder();
    }
    const Kiln::String key = missionAnalytics::campaignKey(m);
    // Transit is true when the flight was flown to its end: no forfeit of the three kinds and no
    // resigned ship. Success is passed in separately, so a completed flight can still be a failed
    // mission. A negative result means there is none to show.
    TEV::IAnalytics::Params params = {
        {Kiln::String("Name"), key},
        {Kiln::String("StartingStation"), m.campaignStartStation},
        {Kiln::String("EndStation"), m.campaignEndStation},
        {Kiln::String("ShipLevel"), number(int32_t(mission->GetCurrentShipType()))},
        {Kiln::String("LastWaypoint"), GetLastWaypoint()},
        {Kiln::String("Success"), BoolToStr(success)},
        {Kiln::String("Transit"), BoolToStr(!forfeitFlight && !forfeitBuilding && !forfeitMenu && !outOfFlight)},
        {Kiln::String("ResultVariable"), result < 0 ? Kiln::String("N/A") : number(result)},
        {Kiln::String("StationsVisited"), number(GetStationsVisited())}};
    // Without a ship the parameter is left out altogether; a ship without a plan sends it empty.
    if (ship)
        params[Kiln::String("ShipType")] = ship->plan ? ship->plan->name : Kiln::String();

    // Taken and cleared together, so one give-up is reported by one mission end.
    const bool gaveUp = takeFlag("CampGaveup", false);
    const Kiln::String successKey = missionAnalytics::suffixed(key, "_PreviousSuccesses");
    // These are the counts before this end. The event is built from them, and the raised values
    // are stored further down.
    const int32_t successes = takeCount(successKey);
    const int32_t attempts = takeCount(missionAnalytics::suffixed(key, "_AttemptNumber"));
    const int32_t finished = takeCount(Kiln::String("CampMissionsFinished"));
    const bool forfeited = forfeitFlight || forfeitBuilding || forfeitMenu;
    params[Kiln::String("Result")] =
        Kiln::String(missionAnalytics::result(true, gaveUp, outOfFlight, forfeitFlight, forfeitBuilding, forfeitMenu));
    // The final order counts from 0 and is reported from 1: order 0 becomes "1". After a forfeit
    // there is no meaningful place or score.
    params[Kiln::String("FinalOrder")] = forfeited || !player ? Kiln::String("N/A") : number(order + 1);
    params[Kiln::String("Score")] = forfeited || !player ? Kiln::String("N/A") : number(score);
    params[Kiln::String("AttemptNumber")] = number(attempts);
    params[Kiln::String("PreviousSuccesses")] = number(successes);
    params[Kiln::String("FirstSuccess")] = BoolToStr(success && successes == 0);
    // Every success counts, a repeated one too.
    params[Kiln::String("MissionsFinished")] = number(finished + (success ? 1 : 0));
    // The stored value must match the one just reported: with 7 finished before, a success sends 8
    // and stores 8.
    if (success && savedData) {
        setInt(successKey.c_str(), successes + 1);
        setInt("CampMissionsFinished", finished + 1);
    }
    tag("CampMissionEnd", std::move(params));
    // A failure's cleared flag and new zero counters wait for the next save.
    if (success && savedData)
        SaveDataToFile();
}

void Analytics::CampMissionForfeit(const MissionHandler* mission, Player* player)
{
    if (!mission)
        return;
    // Phase 1 is taken as the flight; a forfeit in another phase is reported as one while
    // building. The -1 makes the result variable "N/A".
    const bool inFlight = mission->phase == 1;
    CampMissionEnd(mission, player, inFlight, !inFlight, false, false, -1);
}

void Analytics::CampGaveUp()
{
    if (!savedData || replaying())
        return;
    // Saved at once, so the mission's end can still report the give-up if the program is restarted
    // in between.
    setBool("CampGaveup", true);
    SaveDataToFile();
}

void Analytics::CampReset()
{
    // Reports the progress at the moment of the reset and changes none of it, so it has to be
    // called while the old values are still in place.
    tag("CampReset", {{Kiln::String("MissionsFinished"), number(GetCampMissionsFinished())},
                      {Kiln::String("StationsVisited"), number(GetStationsVisited())},
                      {Kiln::String("Waypoint"), GetLastWaypoint()}});
}

void Analytics::CampWaypointReached(const Kiln::String& waypoint)
{
    // Without loaded data the set alone still keeps a waypoint from being reported twice in this
    // run.
    if (replaying() || !reachedWaypoints.insert(waypoint).second)
        return;
    if (savedData) {
        if (!savedData->HasSeq("campWaypoints"))
            savedData->Add("campWaypoints", new Kiln::ConfigSequence);
        savedData->GetValueAsSeq("campWaypoints").push_back(Ptr<Kiln::Config>(new Kiln::ConfigScalar(waypoint)));
        // Set on a first arrival only: coming back to a known waypoint returns above and leaves
        // LastWaypoint as it was.
        savedData->Set("LastWaypoint", waypoint);
        SaveDataToFile();
    }
    tag("CampWaypointReached", {{Kiln::String("Waypoint"), waypoint},
                                {Kiln::String("MissionsFinished"), number(GetCampMissionsFinished())},
                                {Kiln::String("StationsVisited"), number(GetStationsVisited())}});
}

void Analytics::VoidRelicMissionStart(const Kiln::String& name, int32_t index, int32_t stars)
{
    if (replaying())
        return;
    const Kiln::String key = missionAnalytics::expansionKey(name, stars);
    const Kiln::String attemptKey = missionAnalytics::suffixed(key, "_AttemptNumber");
    const int32_t attempts = takeCount(attemptKey) + 1;
    if (savedData) {
        // Name, index and stars are kept for VoidRelicMissionForfeit without arguments, which has
        // no mission to ask, even after a restart.
        savedData->Set("missionName", name);
        setInt("missionIndex", index);
        setInt("stars", stars);
        setBool("gaveup", false);
        setInt(attemptKey.c_str(), attempts);
    }
    // Index and stars count from 0 and are reported from 1: index 3 is Level 4. These events go
    // without the account and session stamps.
    tag("VR_MissionStart",
        {{Kiln::String("Name"), key},
         {Kiln::String("Level"), number(index + 1)},
         {Kiln::String("Stars"), number(stars + 1)},
         {Kiln::String("AttemptNumber"), number(attempts)}},
        STAMP_NONE);
    if (savedData)
        SaveDataToFile();
}

void Analytics::VoidRelicMissionEnd(const Kiln::String& name, int32_t index, int32_t stars, bool outOfFlight,
                                    bool forfeitFlight, bool forfeitBuilding, bool forfeitMenu, bool success,
                                    int32_t order, int32_t score)
{
    if (replaying())
        return;
    const Kiln::String key = missionAnalytics::expansionKey(name, stars);
    // Read without clearing, unlike the campaign's flag; the next VoidRelicMissionStart clears it.
    const bool gaveUp = readBool("gaveup");
    const Kiln::String successKey = missionAnalytics::suffixed(key, "_PreviousSuccesses");
    const int32_t successes = takeCount(successKey);
    const int32_t attempts = takeCount(missionAnalytics::suffixed(key, "_AttemptNumber"));
    const int32_t finished = takeCount(Kiln::String("MissionsFinished"));
    const int32_t unlocked = takeCount(Kiln::String("MissionsUnlocked"));
    const bool forfeited = forfeitFlight || forfeitBuilding || forfeitMenu;
    // Decided from the count before this win, so it has to be worked out before the counter is
    // raised below.
    const bool first = success && successes == 0;
    // Only a mission's first win at a star level finishes it.
    TEV::IAnalytics::Params params = {
        {Kiln::String("Name"), key},
        {Kiln::String("Level"), number(index + 1)},
        {Kiln::String("Stars"), number(stars + 1)},
        {Kiln::String("Result"), Kiln::String(missionAnalytics::result(false, gaveUp, outOfFlight, forfeitFlight,
                                                                       forfeitBuilding, forfeitMenu))},
        {Kiln::String("Success"), BoolToStr(success)},
        {Kiln::String("FinalOrder"), forfeited ? Kiln::String("N/A") : number(order + 1)},
        {Kiln::String("Score"), forfeited ? Kiln::String("N/A") : number(score)},
        {Kiln::String("AttemptNumber"), number(attempts)},
        {Kiln::String("PreviousSuccesses"), number(successes)},
        {Kiln::String("FirstSuccess"), BoolToStr(first)},
        {Kiln::String("MissionsFinished"), number(finished + (first ? 1 : 0))}};
    // Each win raises this star level's own success count, but a repeated win leaves the totals
    // below alone, where the campaign counts it again.
    if (success && savedData) {
        setInt(successKey.c_str(), successes + 1);
        if (first) {
            setInt("MissionsFinished", finished + 1);
            // The first two star levels open the next level; a first win at the lowest also
            // opens the next mission, up to the last.
            const int32_t opened = (stars == 0 || stars == 1 ? 1 : 0) + (stars == 0 && index < 14 ? 1 : 0);
            // A first win with stars 0 at index 3 adds 2; stars 1 adds 1; stars 2 adds none. At
            // index 14 there is no next mission, so stars 0 adds 1.
            setInt("MissionsUnlocked", unlocked + opened);
        }
    }
    tag("VR_MissionEnd", std::move(params), STAMP_NONE);
    // After a failure the counters newly entered as 0 stay in memory until something else saves.
    if (success && savedData)
        SaveDataToFile();
}

void Analytics::VoidRelicMissionForfeit()
{
    // Without a recorded start there is nothing to forfeit.
    if (!savedData || !savedData->HasKey("missionName"))
        return;
    // Reported as a forfeit from the menu. The two -1 stand for order and score, which a forfeit
    // sends as "N/A".
    VoidRelicMissionEnd((*savedData)["missionName"].AsString(), readInt("missionIndex", 0), readInt("stars", 0), false,
                        false, false, true, false, -1, -1);
}

void Analytics::VoidRelicMissionForfeit(const MissionHandler& mission, bool outOfFlight)
{
    const MissionDescription& m = mission.GetMissionDescription();
    // One of the two forfeits is thus true in every case, so the -1 for order and score below do
    // not reach the event.
    const bool inFlight = mission.phase == 1;
    // A ship that gave up left the flight by giving up: that is what the end reports.
    VoidRelicMissionEnd(m.name, int32_t(m.challengeMission.missionIndex), int32_t(m.challengeMission.difficulty),
                        outOfFlight && !readBool("gaveup"), inFlight, !inFlight, false, false, -1, -1);
}

void Analytics::VoidRelicGaveUp()
{
    if (!savedData || replaying())
        return;
    // A flag apart from the campaign's "CampGaveup", so the two kinds of mission do not disturb
    // each other.
    setBool("gaveup", true);
    SaveDataToFile();
}

// ---- Dialogues ------------------------------------------------------------------------------

void Analytics::StartDialog(const CampaignScriptItem* item)
{
    // During a replay the dialogue data is left as it is, and AddDialogSay adds nothing to it
    // either.
    if (!item || replaying())
        return;
    // Bounded like the script's own nesting: a loop in the links would not end otherwise.
    const CampaignScriptItem* top = item;
    // Climbs to the outermost item, so that pages said from nested items are counted under one
    // dialogue's name.
    for (int depth = 0; top->parent && depth <= CampaignScriptItem::kMaxDepth; ++depth)
        top = top->parent;
    if (!top->command)
        return;
    // The totals start afresh for this dialogue; the type is not touched here and keeps its
    // earlier value.
    dialog.name = top->GetName();
    dialog.pages = 0;
    dialog.words = 0;
    dialog.chars = 0;
    dialog.timesSeen = 0;
    dialog.skipped = false;
    // A dialogue without a name gets no counter in the file, since the key is built from the name.
    if (dialog.name.isEmpty())
        return;
    if (!savedData) {
        dialog.timesSeen = 1;
        return;
    }
    const Kiln::String key = missionAnalytics::suffixed(dialog.name, "_DAttemptNumber");
    // Counted and saved when the dialogue opens, so one that is broken off still counts as seen.
    dialog.timesSeen = takeCount(key) + 1;
    setInt(key.c_str(), dialog.timesSeen);
    SaveDataToFile();
}

void Analytics::AddDialogSay(const Kiln::String& text)
{
    if (text.isEmpty() || replaying())
        return;
    // Each non-empty text is one page; the words and characters add up over all pages until the
    // next StartDialog.
    ++dialog.pages;
    dialog.chars += missionAnalytics::characters(text);
    // Every space counts: two in a row make an empty word.
    int32_t spaces = 0;
    for (int at = 0; at < text.length(); ++at)
        spaces += text[at] == ' ' ? 1 : 0;
    // One more than the spaces: "Shields are up" has two and counts as 3 words. A text of one word
    // counts 1, so words is above 0 once a page has been added.
    dialog.words += spaces + 1;
}

void Analytics::SetDialogSkip()
{
    if (!replaying())
        dialog.skipped = true;
}

void Analytics::EndDialog(unsigned long long seconds)
{
    // A dialogue that showed no text is not reported, and the division by the word count below
    // needs it to be above 0.
    if (dialog.chars == 0 || dialog.words == 0)
        return;
    // Capped before the narrowing to 32 bits, where a huge time could turn negative. The next line
    // raises a time under one second to 1.
    const long long capped = std::min<unsigned long long>(seconds, std::numeric_limits<int32_t>::max());
    const int32_t reading = std::max<int32_t>(int32_t(capped), 1);
    // The ratio is seconds per word in whole numbers: 30 seconds for 12 words gives 2, and 10
    // seconds for 12 words gives 0. The event carries the account stamp but not the session's.
    tag("TextRead",
        {{Kiln::String("Name"), dialog.name},
         {Kiln::String("GameMode"), dialog.GetTypeString()},
         {Kiln::String("Pages"), number(dialog.pages)},
         {Kiln::String("Words"), number(dialog.words)},
         {Kiln::String("Chars"), number(dialog.chars)},
         {Kiln::String("ReadingTime"), number(reading)},
         {Kiln::String("TimeWordsRatio"), number(reading / dialog.words)},
         {Kiln::String("TimesSeen"), number(dialog.timesSeen)},
         {Kiln::String("DialogSkip"), BoolToStr(dialog.skipped)}},
        STAMP_ACCOUNT);
}

// ---- Timed views ----------------------------------------------------------------------------

void Analytics::StartWebViewTimer(const Kiln::String& address)
{
    // The first text found decides.
    static const char* const kinds[] = {"kqd_news", "manual_", "box_partners", "stat.php"};
    // Runs parallel to kinds, entry by entry, and its values are the places in the names table of
    // OnWebViewTimer. An address holding "kqd_news" gives 2, which is reported as "News". The
    // three tables have to be changed together.
    static const int kindNumbers[] = {2, 1, 3, 4};
    webPageKind = 0;
    for (int n = 0; n < 4 && webPageKind == 0; ++n)
        if (address.indexOf(Kiln::String(kinds[n]), 0, true) >= 0)
            webPageKind = kindNumbers[n];
    // Started for an unknown address as well: kind 0 then reports nothing, but a card timer still
    // pending is replaced.
    startViewTimer(kWebViewMs, &Analytics::OnWebViewTimer);
}

void Analytics::OnWebViewTimer()
{
    stopViewTimer();
    static const char* const names[] = {"", "Manual", "News", "BoxInfo", "Statistics"};
    // Only a page left open for kWebViewMs gets here, and kind 0 is passed over.
    if (webPageKind >= 1 && webPageKind <= 4)
        UIElementUsed(Kiln::String(names[webPageKind]));
}

void Analytics::ShowCardDetail(const Kiln::String& card)
{
    // Kept in a member because the timer's callback takes no arguments. A second card shown before
    // the time is up replaces the name and starts the wait again, so the first is not counted.
    cardName = card;
    startViewTimer(kCardDetailMs, &Analytics::OnCardDetailTimer);
}

void Analytics::OnCardDetailTimer()
{
    stopViewTimer();
    if (replaying())
        return;
    // One counter serves all cards; the card's name goes with the event but has no count of its
    // own.
    const int count = SaveElementUsage(Kiln::String("CardDetailHelp"));
    tag("CardDetailHelp", {{Kiln::String("TimesUsed"), number(count)}, {Kiln::String("CardName"), cardName}});
}

void Analytics::startViewTimer(float ms, void (Analytics::*callback)())
{
    // There is one timer for web pages and cards, so starting it drops whatever view was being
    // timed. The delegate holds this object's address: the object must not move or go while the
    // timer is running.
    viewTimer.delegate = fastdelegate::MakeDelegate(this, callback);
    viewTimer.interval = ms;
    viewTimer.elapsed = 0.0f;
    // Runs once per view, so a page left open for long is still one use.
    viewTimer.repeat = false;
    viewTimer.running = true;
}

void Analytics::stopViewTimer()
{
    // Leaves the timer idle and bound to nothing until the next startViewTimer, which sets every
    // field again.
    viewTimer.running = false;
    viewTimer.elapsed = 0.0f;
    viewTimer.delegate.clear();
}

}  // namespace KQ
