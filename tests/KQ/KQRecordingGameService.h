// A game-service adapter for tests: available, signed in as soon as asked, and keeping the
// last percentage of each achievement and the last score of each leaderboard it was told.
#ifndef KQ_TEST_RECORDING_GAME_SERVICE_H
#define KQ_TEST_RECORDING_GAME_SERVICE_H

#include "TEV/TEVGameSocialServices.h"

#include <map>
#include <string>

// Answers the social-service interface in memory: a call raises a counter, overwrites a map entry
// or fires a callback at once, so a test compares plain fields afterwards. Synchronising goes
// through ReportAchievement, and both leaderboard screens go through ShowLeaderboardGui, so each
// has one place that records.
class RecordingGameService : public TEV::IGameSocialService {
public:
    static inline const char CLASS_NAME[] = "RecordingGameService";
    const char* GetTEVClassName() const override { return CLASS_NAME; }
    bool IsAvailable() const override { return true; }
    void SignIn() override
    {
        ++signIns;
        // The callback runs inside SignIn, after the count, so a handler already sees the raised
        // signIns.
        if (onSignedIn)
            onSignedIn();
    }
    void SignOut() override
    {
        if (onSignedOut)
            onSignedOut();
    }
    void SynchronizeAchievements(const std::map<Kiln::String, Ptr<TEV::Achievement>>& all) override
    {
        ++synchronisations;
        for (const auto& entry : all)
            ReportAchievement(entry.second.Get(), 0);
    }
    void ShowAchievementsGui() const override { ++screens; }
    void ShowLeaderboardGui(char const* leaderboard) const override
    {
        ++screens;
        // Null is kept apart from the empty name that ShowAllLeaderboardsGui passes.
        lastLeaderboardShown = leaderboard ? leaderboard : "(null)";
    }
    void ShowAllLeaderboardsGui() const override { ShowLeaderboardGui(""); }
    void ReportAchievement(TEV::Achievement* achievement, int) override
    {
        // The cast cuts the fraction: 33.9 is kept as 33.
        if (achievement)
            achievements[achievement->name.c_str()] = int(achievement->GetProgressAsFloat());
    }
    void ReportScore(char const* leaderboard, int score) override { scores[leaderboard ? leaderboard : ""] = score; }

    std::map<std::string, int> achievements;
    std::map<std::string, int> scores;
    int signIns = 0;
    int synchronisations = 0;
    // Mutable because the const Show methods write it.
    mutable int screens = 0;
    mutable std::string lastLeaderboardShown;
};

#endif
