// The platform game services (leaderboards, achievements, the platform's player) and the
// game's list of them. Each service keeps what it was asked to report, so a player's scores
// and progress are what a signed-in platform would have received. The phone platform's goes
// through the platform's game-services extension, which on this system never signs a player
// in; the desktop stores and the other phone platform are not here at all, and theirs are
// local stand-ins. A platform that signs the player in calls SignedIn, which raises the
// service's sign-in event.
#ifndef TEV_GAME_SOCIAL_SERVICES_H
#define TEV_GAME_SOCIAL_SERVICES_H

#include "Kiln/KilnFastDelegate.h"
#include "Kiln/KilnString.h"

#include <map>
#include <memory>
#include <vector>

namespace TEV {

class IGameSocialService {
public:
    virtual ~IGameSocialService() = default;
    virtual const char* GetTEVClassName() const = 0;

    // Asks the platform to sign the player in; the stand-ins have no platform to ask.
    virtual void SignIn() {}
    bool IsSignedIn() const { return signedIn; }
    // The platform signed the player in: its event follows.
    virtual void SignedIn(const Kiln::String& player, const Kiln::String& display);
    virtual void ReportScore(const char* leaderboard, int score);
    // Progress in percent of an achievement, by its name.
    virtual void ReportAchievement(const Kiln::String& achievement, int percent);
    virtual void ShowAchievementsGui() {}

    // The last score reported to each leaderboard, and each achievement's last progress.
    const std::map<Kiln::String, int>& GetReportedScores() const { return scores; }
    const std::map<Kiln::String, int>& GetReportedAchievements() const { return achievements; }
    // The platform's id and name of the player; empty until signed in.
    Kiln::String playerId;
    Kiln::String displayName;
    // Raised when the platform has signed the player in (its login or authentication).
    fastdelegate::Event0 signedInEvent;

protected:
    bool signedIn = false;

private:
    std::map<Kiln::String, int> scores;
    std::map<Kiln::String, int> achievements;
};

// The phone platform's player and leaderboards, through the platform's extension.
class GameCenter : public IGameSocialService {
public:
    static constexpr const char* CLASS_NAME = "GameCenter";
    // Starts the extension when the platform has it.
    GameCenter();
    const char* GetTEVClassName() const override { return CLASS_NAME; }
    // The answer comes through the extension's callback, to the running game's service.
    void SignIn() override;
    void ReportScore(const char* leaderboard, int score) override;
    void ReportAchievement(const Kiln::String& achievement, int percent) override;
    void ShowAchievementsGui() override;

private:
    bool available = false;
};

class Steam : public IGameSocialService {
public:
    static constexpr const char* CLASS_NAME = "Steam";
    const char* GetTEVClassName() const override { return CLASS_NAME; }
};

// Made with the application's client id and secret at the platform; the secret is only
// handed to the platform, never shown or written.
class Gog : public IGameSocialService {
public:
    static constexpr const char* CLASS_NAME = "Gog";
    Gog(const char* clientId, const char* clientSecret);
    const char* GetTEVClassName() const override { return CLASS_NAME; }
    const Kiln::String& GetClientId() const { return clientId; }
    bool HasClientSecret() const { return !clientSecret.isEmpty(); }

private:
    Kiln::String clientId;
    Kiln::String clientSecret;
};

// The other phone platform's services; made with the application's mapping of its
// leaderboard and achievement names.
class GooglePlayServices : public IGameSocialService {
public:
    static constexpr const char* CLASS_NAME = "GooglePlayServices";
    explicit GooglePlayServices(const Kiln::String& mapping) : mapping(mapping) {}
    const char* GetTEVClassName() const override { return CLASS_NAME; }
    const Kiln::String mapping;
};

class GameSocialServices {
public:
    void AddService(std::unique_ptr<IGameSocialService> service);
    // Null when absent.
    IGameSocialService* GetService(const char* className) const;
    template <class T>
    T* Get() const
    {
        return static_cast<T*>(GetService(T::CLASS_NAME));
    }
    bool IsEmpty() const { return services.empty(); }
    void SignIn();
    // To every service.
    void ReportScore(const char* leaderboard, int score);
    void ReportAchievement(const Kiln::String& achievement, int percent);
    void ShowAchievementsGui();

private:
    std::vector<std::unique_ptr<IGameSocialService>> services;
};

}  // namespace TEV

#endif
