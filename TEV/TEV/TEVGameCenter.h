// The adapter of the platform's game service: sign-in of the local player, achievement
// reports one at a time, synchronisation against the service's own list, leaderboard scores
// and the service's screens, through the platform layer's game-services extension.
#ifndef TEV_GAME_CENTER_H
#define TEV_GAME_CENTER_H

#include "TEV/TEVGameSocialServices.h"

#include "s3eIOSGameCenter.h"

#include <deque>
#include <map>

namespace TEV {

class GameCenter : public IGameSocialService {
public:
    static const char CLASS_NAME[];
    // Loads the conversion table and becomes the instance the platform's answers go to
    // when there is none yet.
    GameCenter();
    ~GameCenter() override;

    bool Is(char const* className) const override;
    const char* GetTEVClassName() const override { return CLASS_NAME; }
    static bool IsGameCenterAvailable();
    bool IsAvailable() const override;
    void SignIn() override { AuthenticatePlayer(); }
    void SignOut() override {}
    void SynchronizeAchievements(const std::map<Kiln::String, Ptr<Achievement>>& all) override
    {
        ReportAchievements(all);
    }
    void ShowAchievementsGui() const override;
    // Whether the platform's service has screens of its own to open; without them a button
    // that opens them would show nothing.
    bool HasOwnScreens() const;
    void ShowLeaderboardGui(char const* leaderboard) const override;
    void ShowAllLeaderboardsGui() const override { ShowLeaderboardGui(""); }
    // Queued behind a report in flight; sent with its percentage at the moment of sending.
    void ReportAchievement(Achievement* achievement, int amount) override;
    void ReportScore(char const* leaderboard, int score) override;

    void AuthenticatePlayer();
    static int32 AuthenticationCallback(s3eIOSGameCenterError* error, void* userData);
    bool IsAuthenticatedPlayer(const Kiln::String& id) const { return authenticated && id == playerId; }
    // The table's entry for a name, else the name.
    Kiln::String GetGCIdentifier(const Kiln::String& name) const;
    void ReportAchievement(char const* name, int percent);
    static int32 ReportAchievementCallback(s3eIOSGameCenterError* error);
    void ReportAchievements(const std::map<Kiln::String, Ptr<Achievement>>& all);
    void LoadAchievements();
    static int32 LoadAchievementsCallback(s3eIOSGameCenterAchievementList* list);
    void GetScore(char const* leaderboard);
    static int32 LoadScoresCallback(s3eIOSGameCenterLoadScoresResult* result);
    static int32 ReportScoreCallback(s3eIOSGameCenterError*) { return 0; }
    static int32 InviteCallback(void*) { return 0; }
    static const char* ErrorAsString(s3eIOSGameCenterError error);

    static GameCenter* _instance;

    // Told the local player's rank and score when a leaderboard was loaded.
    fastdelegate::FastDelegate2<int, int, void> scoreLoaded;
    // Fired once per successful platform authentication.
    fastdelegate::Event0 authenticatedEvent;
    Kiln::String alias;
    Kiln::String playerId;
    bool authenticated = false;
    bool underage = false;
    std::map<Kiln::String, Kiln::String> conversionTable;
    bool hasGroupPrefix = false;
    Kiln::String groupPrefix;
    // The report in flight at the head, the waiting ones behind it.
    std::deque<Ptr<Achievement>> pendingReports;
    std::map<Kiln::String, Ptr<Achievement>> syncAchievements;
    bool synchronizing = false;
    bool reportInFlight = false;

private:
    void LoadConversionTable();
    // The group prefix, when configured, before the name, looked up in the table.
    Kiln::String ServiceIdentifier(const Kiln::String& name) const;
    void SendHead();
};

}  // namespace TEV

#endif
