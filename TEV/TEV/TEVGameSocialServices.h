// The platform game services (leaderboards, achievements, the platform's player): the
// adapter interface and the application's list of adapters, which fans every report out to
// all of them and remembers across runs whether the player wants to be signed in.
#ifndef TEV_GAME_SOCIAL_SERVICES_H
#define TEV_GAME_SOCIAL_SERVICES_H

#include "TEV/TEVAchievement.h"

#include "Kiln/KilnFastDelegate.h"
#include "Kiln/KilnString.h"

#include <map>
#include <utility>
#include <vector>

namespace TEV {

class IGameSocialService {
public:
    static const char CLASS_NAME[];
    // Its own class name and "IGameSocialService".
    virtual bool Is(char const* className) const;
    virtual const char* GetTEVClassName() const = 0;
    virtual ~IGameSocialService() = default;
    virtual bool IsAvailable() const = 0;
    virtual void SignIn() = 0;
    virtual void SignOut() = 0;
    virtual void SynchronizeAchievements(const std::map<Kiln::String, Ptr<Achievement>>& all) = 0;
    virtual void ShowAchievementsGui() const = 0;
    virtual void ShowLeaderboardGui(char const* leaderboard) const = 0;
    virtual void ShowAllLeaderboardsGui() const = 0;
    virtual void ReportAchievement(Achievement* achievement, int amount) = 0;
    virtual void ReportScore(char const* leaderboard, int score) = 0;

    // Set by the list; an adapter calls them when the player signed in or out.
    fastdelegate::FastDelegate0<void> onSignedIn;
    fastdelegate::FastDelegate0<void> onSignedOut;
};

class GameSocialServices {
public:
    GameSocialServices() = default;
    GameSocialServices(const GameSocialServices&) = delete;
    GameSocialServices& operator=(const GameSocialServices&) = delete;
    // Empties every adapter's delegates and destroys the adapters.
    ~GameSocialServices();

    // Takes ownership: an unavailable adapter, or one of a class already registered, is
    // destroyed at once.
    void AddService(IGameSocialService* service);
    // The adapter of a class, by its CLASS_NAME string itself (compared by address).
    IGameSocialService* GetService(char const* className) const;
    template <class T>
    T* Get() const
    {
        return static_cast<T*>(GetService(T::CLASS_NAME));
    }
    bool IsEmpty() const { return services.empty(); }

    // Signs in when the markers allow it: always the first time, later only after a sign-in
    // that succeeded and no sign-out since.
    void SignIn();

    // To every adapter.
    void SynchronizeAchievements(const std::map<Kiln::String, Ptr<Achievement>>& all);
    void ShowAchievementsGui() const;
    void ShowLeaderboardGui(char const* leaderboard) const;
    void ShowAllLeaderboardsGui() const;
    void ReportAchievement(Achievement* achievement, int amount);
    void ReportScore(char const* leaderboard, int score);
    // To the adapter of one class; nothing when it is not registered.
    void ShowAchievementsGui(char const* className) const;
    void ShowLeaderboardGui(char const* className, char const* leaderboard) const;
    void ShowAllLeaderboardsGui(char const* className) const;

    void OnSignIn();
    void OnSignOut();

    // Empty files in the documents folder.
    Kiln::String firstSignInMarker = Kiln::String("gssfrst.check");
    Kiln::String signedInMarker = Kiln::String("gss.check");

private:
    // In registration order: the order of visits matters to no adapter.
    std::vector<std::pair<char const*, IGameSocialService*>> services;
};

}  // namespace TEV

#endif
