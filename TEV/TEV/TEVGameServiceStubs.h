// The game services of other platforms and stores. None is on this system: each reports
// itself unavailable, so the list destroys it as soon as it is added, and does nothing else.
#ifndef TEV_GAME_SERVICE_STUBS_H
#define TEV_GAME_SERVICE_STUBS_H

#include "TEV/TEVGameSocialServices.h"

namespace TEV {

class UnavailableGameService : public IGameSocialService {
public:
    bool IsAvailable() const override { return false; }
    void SignIn() override {}
    void SignOut() override {}
    void SynchronizeAchievements(const std::map<Kiln::String, Ptr<Achievement>>&) override {}
    void ShowAchievementsGui() const override {}
    void ShowLeaderboardGui(char const*) const override {}
    void ShowAllLeaderboardsGui() const override {}
    void ReportAchievement(Achievement*, int) override {}
    void ReportScore(char const*, int) override {}
};

// The other phone platform's: made with the configured mapping's path, which it never reads.
class GooglePlayServices : public UnavailableGameService {
public:
    static const char CLASS_NAME[];
    explicit GooglePlayServices(const Kiln::String& mappingPath) : mappingPath(mappingPath) {}
    const char* GetTEVClassName() const override { return CLASS_NAME; }
    // Read by the sign-in window; nobody signs in here.
    bool signedIn = false;
    const Kiln::String mappingPath;
    std::map<Kiln::String, Kiln::String> achievementsMapping;
    std::map<Kiln::String, Kiln::String> leaderboardsMapping;
};

class GooglePlayServices2 : public UnavailableGameService {
public:
    static const char CLASS_NAME[];
    const char* GetTEVClassName() const override { return CLASS_NAME; }
    bool signedIn = false;
    std::map<Kiln::String, Kiln::String> achievementsMapping;
    std::map<Kiln::String, Kiln::String> leaderboardsMapping;
};

// The desktop stores': a synchronisation reports every achievement with 0.
class UnavailableStoreService : public UnavailableGameService {
public:
    void SynchronizeAchievements(const std::map<Kiln::String, Ptr<Achievement>>& all) override
    {
        ReportAchievements(all);
    }
    void ReportAchievements(const std::map<Kiln::String, Ptr<Achievement>>& all);
};

class Steam : public UnavailableStoreService {
public:
    static const char CLASS_NAME[];
    Steam();
    ~Steam() override;
    const char* GetTEVClassName() const override { return CLASS_NAME; }
    void ShowAllLeaderboardsGui() const override { ShowLeaderboardGui(""); }
    // The store's sign-in ticket: the event hears it when the ticket came.
    static void AuthTicketCallback(bool ok, char const* ticket, unsigned int length, void* adapter);
    fastdelegate::Event1<char const*> authTicketEvent;
    static Steam* _instance;
};

// The desktop store's: it takes no client id or secret, as it has no store to show them to.
class Gog : public UnavailableStoreService {
public:
    static const char CLASS_NAME[];
    Gog();
    ~Gog() override;
    const char* GetTEVClassName() const override { return CLASS_NAME; }
    static void OnSignedIn(void* unused, void* adapter);
    fastdelegate::Event0 signedInEvent;
    static Gog* _instance;
};

}  // namespace TEV

namespace Kiln::Utils {
// The desktop store's package name: none on this system.
Kiln::String getPackageName();
}  // namespace Kiln::Utils

#endif
