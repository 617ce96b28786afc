// The game's usage-analytics collector: the named events the game records, with the profile's
// number and the launch count in each, and the counters that outlive a run: the launch count
// ("sessions_cnt.txt", shared by every profile) and the active profile's "anal.yaml".
#ifndef KQ_ANALYTICS_H
#define KQ_ANALYTICS_H

#include "TEV/TEVAnalytics.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnTimer.h"

#include <cstdint>
#include <set>

namespace KQ {

class CampaignScriptItem;
class MissionHandler;
class Player;

class Analytics {
public:
    // Counts this launch.
    Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // Where the events go; none are recorded while there is none.
    void SetSink(TEV::IAnalytics* target) { sink = target; }
    // Saves the previous profile's data, then reads the profile's (a missing file gives an
    // empty record, a damaged one none until the next profile). A tutorial the data shows
    // running is recorded as ended unfinished.
    void LoadSavedData(const Kiln::String& profileDirectory);
    void SetAccountNumber(uint32_t number) { accountNumber = number; }
    void SaveDataToFile() const;
    uint32_t GetSessionNumber() const { return sessionNumber; }
    // The profile's saved data; null before the first profile and after a damaged file.
    const Kiln::ConfigMapping* GetSavedData() const { return savedData.Get(); }

    // One use of the interface element more: its new count (1, uncounted, without data).
    int SaveElementUsage(const Kiln::String& element);
    // Counts the use and records "UIElementUsed".
    void UIElementUsed(const Kiln::String& element);

    // A step of the tutorial reached (its name and number).
    void TutorialStep(const Kiln::String& name, int32_t step);
    // The tutorial ended: result 0 finished, the player's final order and credits.
    void TutorialEnd(int32_t result, int32_t order, int32_t credits);
    // The end of a campaign mission's flight: the mission's name, whether the player's ship
    // gave up, the three reserved flags, whether it was won, and the flight's measured value.
    void CampMissionEnd(const MissionHandler* mission, const Player* player, bool flag1, bool flag2, bool flag3,
                        bool won, int32_t value);
    // The player arrived at a campaign station: the profile's data keeps each station once,
    // in order of first visit ("campStations"). No event is recorded.
    void CampMoveToNode(const Kiln::String& node);
    // A waypoint of the campaign reached ("CampaignEnd": the campaign finished).
    void CampWaypointReached(const Kiln::String& waypoint);
    // A campaign dialogue shows (during the script item that shows it; none gives an empty
    // name) and ends after that many whole seconds.
    void StartDialog(const CampaignScriptItem* item);
    void EndDialog(unsigned long long seconds);
    // A line a dialogue character says or asks.
    void AddDialogSay(const Kiln::String& text);

    // The end of an expansion challenge mission: which level, whether the ship gave up, the
    // three reserved flags, whether it was won, the player's final order and credits.
    void VoidRelicMissionEnd(const Kiln::String& name, uint64_t index, uint64_t difficulty, bool gaveUp, bool flag1,
                             bool flag2, bool flag3, bool won, int32_t order, int32_t credits);

    // A profile was numbered (its new number), or made (no number).
    void NewProfileCreated(int32_t profileNumber);
    void NewProfileCreated();
    // The sound and options overlay closed during a game, with the volumes it left.
    void PauseSoundAndMusicVolume(float sound, float music);

    // A web page shows: once it has shown for four seconds, a known kind of page (news,
    // manual, box information, statistics) counts as used.
    void StartWebViewTimer(const Kiln::String& address);
    // The page went: a shorter look counts nothing.
    void CloseWebView();
    static constexpr float kWebViewMs = 4000.0f;

private:
    // Adds the profile's number and the launch count, then hands the event on.
    void tag(const char* name, TEV::IAnalytics::Params params);
    void onWebViewTimer();
    void stopViewTimer();

    TEV::IAnalytics* sink = nullptr;
    uint32_t accountNumber = 0;
    uint32_t sessionNumber = 0;
    Ptr<Kiln::ConfigMapping> savedData;
    Kiln::String savedDataPath;
    Kiln::Timer viewTimer;
    int webPageKind = 0;
    // The stations of "campStations", and those visited before the profile's data was read.
    std::set<Kiln::String> visitedStations;
};

}  // namespace KQ

#endif
