// The online game's one-time hints. A hint, named by its key in the hint string table, shows
// a moment after the situation that calls for it, at most once per local profile, in the
// game's hint window, whose one button switches hints off for good. What was shown, and
// whether hints are on at all, live in "onlinehelp.yaml" in the active profile's folder.
// At most one hint waits at a time; its timer counts game time.
#ifndef TEV_ONLINE_MULTIPLAYER_HELP_H
#define TEV_ONLINE_MULTIPLAYER_HELP_H

#include "TEV/TEVOnlineMultiplayerHint.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnTimer.h"
#include "Kiln/KilnUtils.h"

#include <map>

namespace TEV {

class StringManager;

// The hints the program offers, each a key of "onlinehelpStrings".
namespace OnlineHints {
using HintId = const char*;
// The player's own new session, live or turn-based.
inline constexpr HintId kRtCreated = "rt_created";
inline constexpr HintId kTbCreated = "tb_created";
// Another player's session opened in the lobby.
inline constexpr HintId kOpenSessionInOtherRt = "open_session_tap_in_other_rt";
inline constexpr HintId kOpenSessionRtFull = "open_session_tap_rt_full";
inline constexpr HintId kOpenSessionRtMission = "open_session_tap_rt_mpm";
inline constexpr HintId kOpenSessionRt = "open_session_tap_rt";
inline constexpr HintId kOpenSessionTbFull = "open_session_tap_tb_full";
inline constexpr HintId kOpenSessionTbMission = "open_session_tap_tb_mpm";
inline constexpr HintId kOpenSessionTb = "open_session_tap_tb";
inline constexpr HintId kOpenSessionUnavailable = "open_session_tap_unavailable";
// The player joined a session.
inline constexpr HintId kJoinRt = "join_rt";
inline constexpr HintId kJoinTbOnline = "join_tb_online";
inline constexpr HintId kJoinTbAway = "join_tb_away";
inline constexpr HintId kJoinTbOffline = "join_tb_offline";
// The lobby.
inline constexpr HintId kFirstEnter = "first_enter";
inline constexpr HintId kFirstEnterOffline = "first_enter_offline";
inline constexpr HintId kAbleToStartRt = "able_to_start_rt";
inline constexpr HintId kAbleToStartTb = "able_to_start_tb";
inline constexpr HintId kRunningSessionOnTurn = "runnins_session_on_turn";
inline constexpr HintId kRunningSessionNotOnTurn = "runnins_session_not_on_turn";
inline constexpr HintId kNewGame = "new_game";
inline constexpr HintId kNewMission = "new_mission";
inline constexpr HintId kMissionListClosed = "mission_list_closed";
// A turn-based game's building.
inline constexpr HintId kTbStartedOnTurn = "tb_started_on_turn";
inline constexpr HintId kTbStartedNotOnTurn = "tb_started_not_on_turn";
inline constexpr HintId kEndTurn = "end_turn";
inline constexpr HintId kEndTurnWithPoints = "end_turn_with_points";
inline constexpr HintId kTbEndTurn = "tb_end_turn";
}  // namespace OnlineHints

// What the hint for a session put on the lobby's detail panel depends on. The lobby fills it
// from its model of the session and of the player's other sessions.
struct OpenSessionHintFacts {
    // The player may open the session at all.
    bool available = true;
    bool owner = false;
    bool joined = false;
    // Full, or otherwise closed to the player.
    bool cannotJoin = false;
    // A live (real-time) session rather than a turn-based one.
    bool live = false;
    // The player is already playing another live game.
    bool inOtherLiveGame = false;
    // A multiplayer mission rather than a free game.
    bool mission = false;
    Kiln::String ownerLogin;
    Kiln::Gender playerGender = Kiln::GENDER_MALE;
    Kiln::Gender ownerGender = Kiln::GENDER_MALE;
};

// What the hint after joining a session depends on.
struct JoinSessionHintFacts {
    bool live = false;
    Kiln::KilnOnlineState::OnlineState ownerState = Kiln::KilnOnlineState::IN_LOBBY;
    Kiln::String ownerLogin;
    Kiln::Gender playerGender = Kiln::GENDER_MALE;
    Kiln::Gender ownerGender = Kiln::GENDER_MALE;
};

class OnlineMultiplayerHelp {
public:
    // Delays of the session hints, in milliseconds of game time.
    static constexpr float kOpenSessionDelay = 500.0f;
    static constexpr float kJoinSessionDelay = 800.0f;

    // Hints on, nothing shown; then the active profile's file is read (or made, for a player
    // who is no newcomer). The strings are the hint texts' table; may be null.
    explicit OnlineMultiplayerHelp(StringManager* strings);
    OnlineMultiplayerHelp(const OnlineMultiplayerHelp&) = delete;
    OnlineMultiplayerHelp& operator=(const OnlineMultiplayerHelp&) = delete;
    // Stops the timer.
    virtual ~OnlineMultiplayerHelp();

    // Queues the hint unless it was shown: it shows after the delay (milliseconds of game
    // time). A later request replaces one still waiting. Nothing is queued while a game
    // session replays or loads.
    void ShowHint(const Kiln::String& id, float delayMs);
    // The same, with the text to show instead of the table's.
    void ShowHint(const Kiln::String& id, const Kiln::String& text, float delayMs);
    // The same, with the table's text in the variant for the player's gender.
    void ShowHint(const Kiln::String& id, float delayMs, Kiln::Gender gender);
    // Shows the hint now unless hints are off, it was shown or a game session replays or
    // loads; it is then marked shown and the file written.
    void ShowHint(const Kiln::String& id);
    // The timer's callback: the waiting hint shows.
    void ShowDelayedHint();
    // The hint window's button: no hint shows any more for this profile.
    void DoNotShowHints();
    bool CanShowHints() const { return canShow; }
    const Kiln::String& GetPendingHint() const { return pendingHint; }

    // The hint for a session put on the lobby's detail panel, and the one after joining.
    void ShowOpenSessionHint(const OpenSessionHintFacts& session);
    void ShowJoinSessionHint(const JoinSessionHintFacts& session);

    // The active profile has an online account of rank 1.
    static bool IsNewbie();

    void LoadFromFile();
    // Takes the file's tree: false (and nothing changed) unless it is a mapping holding
    // "canshow".
    bool LoadFromConfig(const Kiln::Config* tree);
    // Write failures are left unreported: the hints then simply show again next time.
    void SaveToFile() const;
    Ptr<Kiln::Config> CreateSaveConfig() const;
    // The active profile's folder + "onlinehelp.yaml"; the bare name without a profile.
    static Kiln::String GetSaveFilePath();

    // Every hint the object knows, by id, in the string order.
    std::map<Kiln::String, OnlineMultiplayerHint> hints;

protected:
    // The text of a hint whose record has none: the table's, for the active profile's
    // gender (empty without a profile).
    virtual Kiln::String DefaultText(const Kiln::String& id) const;

    Ptr<StringManager> strings;

private:
    // Queues or shows a hint owned by another player's session: the text names the owner.
    void queueWithOwner(OnlineHints::HintId id, const Kiln::String& ownerLogin, Kiln::Gender playerGender,
                        Kiln::Gender ownerGender, float delayMs);

    Kiln::Timer timer;
    Kiln::String pendingHint;
    bool canShow = true;
};

}  // namespace TEV

#endif
