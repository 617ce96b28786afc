#include "KQAnalytics.h"

#include "KQCampaignScriptItem.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShip.h"

#include "Kiln/KilnFile.h"
#include "Kiln/KilnUtils.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace KQ {

namespace {

const char* const kSessionsFile = "sessions_cnt.txt";

Kiln::String number(long long value)
{
    return Kiln::String::Format("%lld", value);
}

// The launch count the file holds: the decimal number at its start. Anything else, or a count
// that could not go one further in 32 bits, starts the counting again.
uint32_t storedLaunches(const std::string& text)
{
    const char* begin = text.data();
    const char* const end = begin + text.size();
    while (begin != end && (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r'))
        ++begin;
    uint64_t value = 0;
    const auto parsed = std::from_chars(begin, end, value);
    if (parsed.ec != std::errc() || value >= std::numeric_limits<uint32_t>::max())
        return 0;
    return uint32_t(value);
}

}  // namespace

Kiln::String Analytics::DialogData::GetTypeString() const
{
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
    ++sessionNumber;
    // Written whole or not at all: a cut file would start the count again.
    const std::string text = std::to_string(sessionNumber);
    Kiln::Config::WriteWholeFile(kSessionsFile, text.data(), int(text.size()));
    viewTimer.delegate = fastdelegate::MakeDelegate(this, &Analytics::onWebViewTimer);
}

bool Analytics::replaying()
{
    const GameSession* session = GetZUDezeSession();
    return session && session->IsLoading();
}

void Analytics::LoadSavedData(const Kiln::String& profileDirectory)
{
    if (savedData)
        SaveDataToFile();
    // The sets are the active profile's record: another profile's visits would hide this
    // profile's first ones.
    visitedStations.clear();
    reachedWaypoints.clear();
    savedDataPath = Kiln::String::Format("%sanal.yaml", profileDirectory.c_str());
    if (!Kiln::File::fileExists(savedDataPath.c_str())) {
        savedData = new Kiln::ConfigMapping;
        return;
    }
    Ptr<Kiln::Config> loaded = Kiln::Config::LoadFromFile(savedDataPath.c_str(), Kiln::Config::COMPRESSION_NONE);
    savedData = loaded && loaded->IsMap() ? loaded->AsMapping() : nullptr;
    if (!savedData) {
        S3E_TRACE("GAME", "Analytics: \"%s\" could not be read; this profile keeps no counters until the next",
                  savedDataPath.c_str());
        return;
    }
    auto const fill = [this](const char* key, std::set<Kiln::String>& names) {
        if (savedData->HasSeq(key))
            for (Ptr<Kiln::Config> const& name : savedData->GetValueAsSeq(key))
                if (name && name->IsScalar())
                    names.insert(name->AsString());
    };
    fill("campStations", visitedStations);
    fill("campWaypoints", reachedWaypoints);
    // A tutorial left running in an earlier run ended there, unfinished.
    if (IsTutorialRunning())
        TutorialEnd(TUTORIAL_LEFT, -1, -1);
}

void Analytics::SaveDataToFile() const
{
    // Written beside and put in place whole: a cut file would lose every counter.
    if (savedData)
        savedData->SaveAsYamlFile(savedDataPath.c_str());
}

int32_t Analytics::readInt(const char* key, int32_t absent) const
{
    if (!savedData)
        return -1;
    return savedData->HasKey(key) ? (*savedData)[key].AsInt() : absent;
}

bool Analytics::readBool(const char* key) const
{
    return savedData && savedData->HasKey(key) && (*savedData)[key].AsBool();
}

void Analytics::setInt(const char* key, int32_t value)
{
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
    return readInt("TutorialAttempNumber", 0);
}

Kiln::String Analytics::GetLastWaypoint() const
{
    if (!savedData)
        return Kiln::String();
    return savedData->HasKey("LastWaypoint") ? (*savedData)["LastWaypoint"].AsString() : Kiln::String("N/A");
}

int32_t Analytics::GetCampMissionsFinished() const
{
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
    if (replaying())
        return;
    const int count = SaveElementUsage(element);
    tag("UIElementUsed", {{Kiln::String("Name"), element}, {Kiln::String("TimesUsed"), number(count)}});
}

void Analytics::VoidRelicMissionForfeit()
{
    tag("VoidRelicMissionForfeit", {});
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
    if (step == 1) {
        StartTutorial();
        IncreaseTutorialAttempNumber();
        SetTutorialThrownOut(true);
    } else if (step == 2) {
        SetTutorialThrownOut(false);
    }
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
    EndTutorial();
    SaveDataToFile();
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
    const char* type = "custom";
    if (m.isCampaignMission)
        type = "campaign";
    else if (m.isSingleplayerChallenge)
        type = "void_relics";
    else if (m.isPassAndPlay)
        type = "PaP";
    else if (m.isOnline)
        type = m.isMultiplayerMission ? "online_mission" : "online";
    tag("StartMission", {{Kiln::String("Type"), Kiln::String(type)},
                         {Kiln::String("MissionName"), m.name},
                         {Kiln::String("MultiplayerMissionID"), number(m.missionId)},
                         {Kiln::String("MissionScriptName"), m.missionScriptName},
                         {Kiln::String("RoundsCnt"), number(int32_t(m.rounds.size()))},
                         {Kiln::String("OnlineGameSpeed"), number(m.onlineGameSpeed)},
                         {Kiln::String("VRMissionIndex"), number(int32_t(m.challengeMission.missionIndex))},
                         {Kiln::String("VRMissionStars"), number(int32_t(m.challengeMission.difficulty))}});
}

void Analytics::CampMissionEnd(const MissionHandler* mission, const Player* player, bool flag1, bool flag2, bool flag3,
                               bool won, int32_t value)
{
    bool const gaveUp = player && player->ship && player->ship->resigned;
    tag("CampMissionEnd", {{Kiln::String("Name"), mission ? mission->GetMissionDescription().name : Kiln::String()},
                           {Kiln::String("GaveUp"), number(gaveUp)},
                           {Kiln::String("Flag1"), number(flag1)},
                           {Kiln::String("Flag2"), number(flag2)},
                           {Kiln::String("Flag3"), number(flag3)},
                           {Kiln::String("Won"), number(won)},
                           {Kiln::String("Value"), number(value)}});
}

void Analytics::CampMissionForfeit(const MissionHandler* mission, const Player* player)
{
    if (replaying())
        return;
    bool const gaveUp = player && player->ship && player->ship->resigned;
    tag("CampMissionForfeit", {{Kiln::String("Name"), mission ? mission->GetMissionDescription().name : Kiln::String()},
                               {Kiln::String("GaveUp"), number(gaveUp)}});
}

void Analytics::VoidRelicMissionForfeit(const MissionHandler* mission, bool resigned)
{
    if (replaying())
        return;
    Kiln::String name;
    int32_t difficulty = 0;
    if (mission) {
        name = mission->GetMissionDescription().name;
        difficulty = int32_t(mission->GetMissionDescription().challengeMission.difficulty);
    }
    tag("VoidRelicMissionForfeit", {{Kiln::String("Name"), name},
                                    {Kiln::String("Difficulty"), number(difficulty)},
                                    {Kiln::String("GaveUp"), number(resigned)}});
}

void Analytics::CampReset()
{
    if (replaying())
        return;
    tag("CampReset", {{Kiln::String("MissionsFinished"), number(GetCampMissionsFinished())},
                      {Kiln::String("StationsVisited"), number(GetStationsVisited())}});
}

void Analytics::CampMoveToNode(const Kiln::String& node)
{
    if (!visitedStations.insert(node).second || !savedData)
        return;
    if (!savedData->HasSeq("campStations"))
        savedData->Add("campStations", new Kiln::ConfigSequence);
    savedData->GetValueAsSeq("campStations").push_back(Ptr<Kiln::Config>(new Kiln::ConfigScalar(node)));
    SaveDataToFile();
}

void Analytics::CampWaypointReached(const Kiln::String& waypoint)
{
    tag("CampWaypointReached", {{Kiln::String("Name"), waypoint}});
}

void Analytics::StartDialog(const CampaignScriptItem* item)
{
    tag("StartDialog", {{Kiln::String("Name"), item ? item->GetName() : Kiln::String()}});
}

void Analytics::EndDialog(unsigned long long seconds)
{
    tag("EndDialog", {{Kiln::String("Time"), number((long long)seconds)}});
}

void Analytics::AddDialogSay(const Kiln::String& text)
{
    tag("DialogSay", {{Kiln::String("Text"), text}});
}

void Analytics::SetDialogSkip()
{
    tag("DialogSkip", {});
}

void Analytics::VoidRelicMissionEnd(const Kiln::String& name, uint64_t index, uint64_t difficulty, bool gaveUp,
                                    bool flag1, bool flag2, bool flag3, bool won, int32_t order, int32_t credits)
{
    tag("VoidRelicMissionEnd", {{Kiln::String("Name"), name},
                                {Kiln::String("Index"), number((long long)index)},
                                {Kiln::String("Difficulty"), number((long long)difficulty)},
                                {Kiln::String("GaveUp"), number(gaveUp)},
                                {Kiln::String("Flag1"), number(flag1)},
                                {Kiln::String("Flag2"), number(flag2)},
                                {Kiln::String("Flag3"), number(flag3)},
                                {Kiln::String("Won"), number(won)},
                                {Kiln::String("FinalOrder"), number(order)},
                                {Kiln::String("Credits"), number(credits)}});
}

void Analytics::NewProfileCreated(int32_t profileNumber)
{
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

void Analytics::tag(const char* name, TEV::IAnalytics::Params params)
{
    if (!sink || replaying())
        return;
    // An event about another profile names that profile itself.
    params.try_emplace(Kiln::String("AccountNumber"), number(int32_t(accountNumber)));
    params[Kiln::String("SessionNumber")] = number(int32_t(sessionNumber));
    sink->TagEvent(name, params);
}

void Analytics::StartWebViewTimer(const Kiln::String& address)
{
    // The first text found decides.
    static const char* const kinds[] = {"kqd_news", "manual_", "box_partners", "stat.php"};
    static const int kindNumbers[] = {2, 1, 3, 4};
    webPageKind = 0;
    for (int n = 0; n < 4 && webPageKind == 0; ++n)
        if (address.indexOf(Kiln::String(kinds[n]), 0, true) >= 0)
            webPageKind = kindNumbers[n];
    viewTimer.interval = kWebViewMs;
    viewTimer.elapsed = 0.0f;
    viewTimer.repeat = false;
    viewTimer.running = true;
}

void Analytics::CloseWebView()
{
    stopViewTimer();
}

void Analytics::stopViewTimer()
{
    viewTimer.running = false;
    viewTimer.elapsed = 0.0f;
}

void Analytics::onWebViewTimer()
{
    stopViewTimer();
    static const char* const names[] = {"", "Manual", "News", "BoxInfo", "Statistics"};
    if (webPageKind >= 1 && webPageKind <= 4)
        UIElementUsed(Kiln::String(names[webPageKind]));
}

}  // namespace KQ
