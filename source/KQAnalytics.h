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
    enum TutorialEndResult : int32_t { TUTORIAL_FINISHED = 0, TUTORIAL_LEFT = 1 };
    enum DialogType : int32_t { DIALOG_CAMPAIGN = 0, DIALOG_VOID_RELICS = 1, DIALOG_TUTORIAL = 2, DIALOG_OTHERS = 3 };

    // The dialogue being read: what kind of game shows it and how much of it there is.
    struct DialogData {
        Kiln::String name;
        DialogType type = DIALOG_OTHERS;
        int32_t pages = 0;
        int32_t words = 0;
        int32_t chars = 0;
        int32_t timesSeen = 0;
        bool skipped = false;
        // "Campaign", "VoidRelics", "Tutorial", "Others"; empty for a value outside the kinds.
        Kiln::String GetTypeString() const;
    };

    // Counts this launch.
    Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // Where the events go; none are recorded while there is none (the counters still change).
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
    void SetDialogType(DialogType type) { dialog.type = type; }
    DialogType GetDialogType() const { return dialog.type; }
    const DialogData& GetDialog() const { return dialog; }
    // Where the rating question is asked next (one of the location codes).
    void RateUs(int32_t location) { rateUsLocation = location; }
    Kiln::String GetRateUsLocation() const;

    // Readers of the saved data: the first value without data, the second when the key is absent.
    bool IsTutorialRunning() const;           // false, false
    bool IsTutorialThrownOut() const;         // false, false
    int32_t GetTutorialAttempNumber() const;  // -1, 0
    Kiln::String GetLastWaypoint() const;     // "", "N/A"
    int32_t GetCampMissionsFinished() const;  // 0, 0
    int32_t GetStationsVisited() const { return int32_t(visitedStations.size()); }
    // Changers: nothing without data, and the callers save.
    void StartTutorial();
    void EndTutorial();
    void IncreaseTutorialAttempNumber();
    void SetTutorialThrownOut(bool thrownOut);

    static Kiln::String BoolToStr(bool value) { return Kiln::String(value ? "true" : "false"); }

    // One use of the interface element more: its new count (1, uncounted, without data).
    int SaveElementUsage(const Kiln::String& element);
    // Counts the use and records "UIElementUsed".
    void UIElementUsed(const Kiln::String& element);
    void Facebook() { UIElementUsed(Kiln::String("Facebook")); }
    void Twitter() { UIElementUsed(Kiln::String("Twitter")); }
    void TEVWeb() { UIElementUsed(Kiln::String("TEVWeb")); }
    void GameCenter() { UIElementUsed(Kiln::String("GameCenter")); }
    void GooglePlayServices() { UIElementUsed(Kiln::String("GooglePlayServices")); }
    void FlightInfoPanel() { UIElementUsed(Kiln::String("FlightInfoPanel")); }

    // The profile scene, the log-in and create-account views, the link question, the consent
    // window and the main menu's list of other games: each moment its code, no parameters.
    void ShowProfilesList() { shortCode("PWS"); }
    void DeleteProfileConfirmed() { shortCode("PWD"); }
    void SwitchProfiles() { shortCode("PWSW"); }
    void CloseProfilesList() { shortCode("PWC"); }
    void ShowCreateProfileDialog() { shortCode("PCS"); }
    void NewProfileCreated() { shortCode("PCCR"); }
    void CreatingProfileCanceled() { shortCode("PCC"); }
    void LoginOnlineDialog() { shortCode("OLS"); }
    void LoginOnlineCloseDialog() { shortCode("OLC"); }
    void LoginOnlineLoginBtnTapped() { shortCode("OLB"); }
    void LoginOnlineLoginSuccess() { shortCode("OLLOK"); }
    void LoginOnlineLoginFail() { shortCode("OLLF"); }
    void LoginOnlineCreateNew() { shortCode("OLN"); }
    void LoginOnlineForgot() { shortCode("OLF"); }
    void CreateAccountWindow() { shortCode("CAS"); }
    void CreateAccountClose() { shortCode("CAC"); }
    void CreateAccount() { shortCode("CACB"); }
    void CreateAccSuccess() { shortCode("CAOK"); }
    void CreateAccFail() { shortCode("CAF"); }
    void ManageOnlineProfile() { shortCode("OAM"); }
    void PrivacyPolicy() { shortCode("TSPP"); }
    void SyncDialog() { shortCode("SYS"); }
    void SyncDialogAccept() { shortCode("SYA"); }
    void SyncDialogRefuse() { shortCode("SYR"); }
    void MoreGames() { shortCode("MRS"); }
    void GDPROpen() { shortCode("GDPR"); }
    void GDPRN() { shortCode("GDPRN"); }
    void GDPRY() { shortCode("GDPRY"); }
    void GDPRYes() { shortCode("GDPRXY"); }
    void GDPRNo() { shortCode("GDPRXN"); }
    void GDPRPP() { shortCode("GDPRPP"); }

    // A step of the tutorial reached (its name and number); step 1 begins an attempt.
    void TutorialStep(const Kiln::String& name, int32_t step);
    // The tutorial ended: finished with the player's final order and credits, or left.
    void TutorialEnd(TutorialEndResult result, int32_t rank, int32_t credits);
    // A game begins: what kind of game, which mission, how many rounds.
    void StartMission(const MissionHandler* mission);
    // Campaign missions, keyed by their stations and script ("start_end_script"): each start
    // counts an attempt; each end records how it went ("GaveUp", "Destroyed", "ForfeitFlight",
    // "ForfeitBuilding", "ForfeitMenu" or "Flown") and counts a success. A result value below
    // 0 is reported as not applying.
    void CampMissionStarted(const MissionHandler* mission);
    void CampMissionEnd(const MissionHandler* mission, Player* player, bool forfeitFlight, bool forfeitBuilding,
                        bool forfeitMenu, bool success, int32_t result);
    // The player left the running campaign mission: in the flight or while building.
    void CampMissionForfeit(const MissionHandler* mission, Player* player);
    // The player gave up the flight: the mission's end reports "GaveUp".
    void CampGaveUp();
    // The campaign starts again; the counters stay.
    void CampReset();
    // The player arrived at a campaign station: the profile's data keeps each station once,
    // in order of first visit ("campStations"). No event is recorded.
    void CampMoveToNode(const Kiln::String& node);
    // A waypoint of the campaign reached, recorded once per profile ("CampaignEnd": the
    // campaign finished).
    void CampWaypointReached(const Kiln::String& waypoint);
    // A dialogue shows: its name is the script or mission block that shows it (the outermost
    // item's), and the profile counts how often it has seen it.
    void StartDialog(const CampaignScriptItem* item);
    // A line a dialogue character says or asks: one page more, its words and characters.
    void AddDialogSay(const Kiln::String& text);
    // The player skipped the rest of the dialogue.
    void SetDialogSkip();
    // The dialogue closed after that many whole seconds: "TextRead", unless it showed no word.
    void EndDialog(unsigned long long seconds);

    // Expansion challenge missions, keyed by name and star level ("name" + stars, both counted
    // from 0 and sent from 1). A first success counts the mission finished and what it unlocks.
    void VoidRelicMissionStart(const Kiln::String& name, int32_t index, int32_t stars);
    void VoidRelicMissionEnd(const Kiln::String& name, int32_t index, int32_t stars, bool outOfFlight,
                             bool forfeitFlight, bool forfeitBuilding, bool forfeitMenu, bool success, int32_t order,
                             int32_t score);
    // The mission started last was left unfinished in an earlier run (its autosave found).
    void VoidRelicMissionForfeit();
    // The running mission is cancelled; outOfFlight: the player's ship has left the flight.
    void VoidRelicMissionForfeit(const MissionHandler& mission, bool outOfFlight);
    // The player gave up the flight: the mission's end reports "GaveUp" unless destroyed.
    void VoidRelicGaveUp();

    // A profile was numbered: its new number, not the active profile's.
    void NewProfileCreated(int32_t profileNumber);
    // The achievements scene has been looked at.
    void Achievements();
    // An overlay help page has been looked at.
    void HelpScene(const Kiln::String& page);
    // The answers to the rating question, with where it was asked.
    void RateUsYes() { rateUsAnswer("yes"); }
    void RateUsNo() { rateUsAnswer("no"); }
    void RateUsLater() { rateUsAnswer("later"); }
    // The player picked a language (its code), before it is applied.
    void ChangeLanguage(const Kiln::String& language);
    // The sound and options overlay closed during a game, with the volumes it left (0 to 1).
    void PauseSoundAndMusicVolume(float sound, float music);
    // A volume as the events give it: whole percent, rounded half up.
    static int32_t VolumePercent(float volume);

    // One timer for the two timed views: a web page shows (after four seconds a known kind of
    // page, news, manual, box information or statistics, counts as used) or the detail of an
    // adventure card (after two seconds its look is recorded). A start replaces the other
    // view's timing; either close stops whichever runs, and a shorter look counts nothing.
    void StartWebViewTimer(const Kiln::String& address);
    void OnWebViewTimer();
    void ShowCardDetail(const Kiln::String& card);
    void OnCardDetailTimer();
    void CloseWebView() { stopViewTimer(); }
    void CloseCardDetail() { stopViewTimer(); }
    static constexpr float kWebViewMs = 4000.0f;
    static constexpr float kCardDetailMs = 2000.0f;

private:
    // A session being loaded replays what was counted when it was played: nothing is
    // recorded or counted again.
    static bool replaying();
    // Adds the profile's number and the launch count (those the stamps ask for), then hands
    // the event on.
    enum Stamp : int { STAMP_NONE = 0, STAMP_ACCOUNT = 1, STAMP_SESSION = 2, STAMP_BOTH = 3 };
    void tag(const char* name, TEV::IAnalytics::Params params, int stamps = STAMP_BOTH);
    void shortCode(const char* code);
    void rateUsAnswer(const char* answer);
    int32_t readInt(const char* key, int32_t absent) const;
    bool readBool(const char* key) const;
    void setInt(const char* key, int32_t value);
    void setBool(const char* key, bool value);
    // A counter of the data, added as 0 when absent; 0 without data.
    int32_t takeCount(const Kiln::String& key);
    bool takeFlag(const char* key, bool replacement);
    void startViewTimer(float ms, void (Analytics::*callback)());
    void stopViewTimer();

    TEV::IAnalytics* sink = nullptr;
    uint32_t accountNumber = 0;
    uint32_t sessionNumber = 0;
    int32_t rateUsLocation = 0;
    DialogData dialog;
    // The active profile's stations of "campStations" and waypoints of "campWaypoints".
    std::set<Kiln::String> visitedStations;
    std::set<Kiln::String> reachedWaypoints;
    Ptr<Kiln::ConfigMapping> savedData;
    Kiln::String savedDataPath;
    Kiln::Timer viewTimer;
    int webPageKind = 0;
    Kiln::String cardName;
};

}  // namespace KQ

#endif
