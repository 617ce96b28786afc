#include "KQAnalytics.h"

#include "KQCampaignScriptItem.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShip.h"

#include "Kiln/KilnFile.h"
#include "Kiln/KilnUtils.h"

#include <cstdlib>
#include <sstream>

namespace KQ {

namespace {

const char* const kSessionsFile = "sessions_cnt.txt";

Kiln::String number(long long value)
{
    return Kiln::String::Format("%lld", value);
}

}  // namespace

Analytics::Analytics()
{
    if (Kiln::File::fileExists(kSessionsFile)) {
        const std::string text = Kiln::Utils::LoadStreamFromFile(kSessionsFile, "rb").str();
        sessionNumber = uint32_t(std::strtoul(text.c_str(), nullptr, 10));
    }
    ++sessionNumber;
    std::stringstream out;
    out << sessionNumber;
    Kiln::Utils::SaveStreamToFile(out, kSessionsFile, "wb");
    viewTimer.delegate = fastdelegate::MakeDelegate(this, &Analytics::onWebViewTimer);
}

void Analytics::LoadSavedData(const Kiln::String& profileDirectory)
{
    if (savedData)
        SaveDataToFile();
    savedDataPath = Kiln::String::Format("%sanal.yaml", profileDirectory.c_str());
    if (!Kiln::File::fileExists(savedDataPath.c_str())) {
        savedData = new Kiln::ConfigMapping;
        return;
    }
    Ptr<Kiln::Config> loaded = Kiln::Config::LoadFromFile(savedDataPath.c_str(), Kiln::Config::COMPRESSION_NONE);
    savedData = loaded && loaded->IsMap() ? loaded->AsMapping() : nullptr;
    if (savedData && savedData->HasSeq("campStations"))
        for (Ptr<Kiln::Config> const& station : savedData->GetValueAsSeq("campStations"))
            if (station && station->IsScalar())
                visitedStations.insert(station->AsString());
    // A tutorial left running in an earlier run ended there, unfinished.
    if (savedData && savedData->HasKey("TutorialRunning") && (*savedData)["TutorialRunning"].AsBool()) {
        savedData->Set("TutorialRunning", false);
        const int attempts =
            savedData->HasKey("TutorialAttempNumber") ? (*savedData)["TutorialAttempNumber"].AsInt() : 0;
        tag("TutorialEnd", {{Kiln::String("Result"), number(1)},
                            {Kiln::String("Rank"), number(-1)},
                            {Kiln::String("Credits"), number(-1)},
                            {Kiln::String("AttemptNumber"), number(attempts)}});
        SaveDataToFile();
    }
}

void Analytics::SaveDataToFile() const
{
    if (savedData)
        savedData->SaveAsYamlFile(savedDataPath.c_str());
}

int Analytics::SaveElementUsage(const Kiln::String& element)
{
    if (!savedData)
        return 1;
    const Kiln::String key = Kiln::String::Format("uielement_%s", element.c_str());
    const int count = (savedData->HasKey(key.c_str()) ? (*savedData)[key.c_str()].AsInt() : 0) + 1;
    savedData->Set(key.c_str(), count);
    SaveDataToFile();
    return count;
}

void Analytics::UIElementUsed(const Kiln::String& element)
{
    const int count = SaveElementUsage(element);
    tag("UIElementUsed", {{Kiln::String("Name"), element}, {Kiln::String("TimesUsed"), number(count)}});
}

void Analytics::TutorialStep(const Kiln::String& name, int32_t step)
{
    tag("TutorialStep", {{Kiln::String("Name"), name}, {Kiln::String("Number"), number(step)}});
}

void Analytics::TutorialEnd(int32_t result, int32_t order, int32_t credits)
{
    int attempts = 0;
    if (savedData) {
        savedData->Set("TutorialRunning", false);
        attempts = savedData->HasKey("TutorialAttempNumber") ? (*savedData)["TutorialAttempNumber"].AsInt() : 0;
        SaveDataToFile();
    }
    tag("TutorialEnd", {{Kiln::String("Result"), number(result)},
                        {Kiln::String("Rank"), number(order)},
                        {Kiln::String("Credits"), number(credits)},
                        {Kiln::String("AttemptNumber"), number(attempts)}});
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
    tag("NewProfileCreated", {{Kiln::String("ProfileID"), number(profileNumber)}});
}

void Analytics::NewProfileCreated()
{
    tag("NewProfileCreated", {});
}

void Analytics::PauseSoundAndMusicVolume(float sound, float music)
{
    tag("PauseVolume", {{Kiln::String("Sound"), Kiln::String::Format("%.3f", double(sound))},
                        {Kiln::String("Music"), Kiln::String::Format("%.3f", double(music))}});
}

void Analytics::tag(const char* name, TEV::IAnalytics::Params params)
{
    params[Kiln::String("AccountNumber")] = number(accountNumber);
    params[Kiln::String("SessionNumber")] = number(sessionNumber);
    if (sink)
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
