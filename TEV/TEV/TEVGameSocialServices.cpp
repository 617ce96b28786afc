#include "TEV/TEVGameSocialServices.h"

#include "TEV/TEVGame.h"

#include "IwDebug.h"
#include "s3eIOSGameCenter.h"

#include <cstring>

namespace TEV {

void IGameSocialService::SignedIn(const Kiln::String& player, const Kiln::String& display)
{
    signedIn = true;
    playerId = player;
    displayName = display;
    signedInEvent();
}

void IGameSocialService::ReportScore(const char* leaderboard, int score)
{
    scores[Kiln::String(leaderboard ? leaderboard : "")] = score;
}

void IGameSocialService::ReportAchievement(const Kiln::String& achievement, int percent)
{
    achievements[achievement] = percent;
}

namespace {

// The extension's sign-in answer; the service is looked up again, as the game may have
// gone meanwhile.
int32 gameCenterAuthenticated(void* systemData, void*)
{
    const auto* error = static_cast<const s3eIOSGameCenterError*>(systemData);
    Game* game = GetTEVGame();
    IGameSocialService* service = game ? game->GetGameSocialServices().GetService(GameCenter::CLASS_NAME) : nullptr;
    if (!service)
        return 0;
    if (!error || *error != S3E_IOSGAMECENTER_ERR_NONE) {
        S3E_TRACE("TEV", "Game services: %s did not sign the player in (%d)", GameCenter::CLASS_NAME,
                  error ? int(*error) : -1);
        return 0;
    }
    service->SignedIn(Kiln::String(s3eIOSGameCenterGetString(S3E_IOSGAMECENTER_LOCAL_PLAYER_ID)),
                      Kiln::String(s3eIOSGameCenterGetString(S3E_IOSGAMECENTER_LOCAL_PLAYER_ALIAS)));
    return 0;
}

}  // namespace

GameCenter::GameCenter() : available(s3eIOSGameCenterAvailable() && s3eIOSGameCenterInit() == S3E_RESULT_SUCCESS) {}

void GameCenter::SignIn()
{
    if (available && !signedIn)
        s3eIOSGameCenterAuthenticate(gameCenterAuthenticated, nullptr, S3E_FALSE);
}

void GameCenter::ReportScore(const char* leaderboard, int score)
{
    IGameSocialService::ReportScore(leaderboard, score);
    if (signedIn)
        s3eIOSGameCenterReportScore(score, leaderboard, nullptr);
}

void GameCenter::ReportAchievement(const Kiln::String& achievement, int percent)
{
    IGameSocialService::ReportAchievement(achievement, percent);
    if (signedIn)
        s3eIOSGameCenterReportAchievement(achievement.c_str(), percent, nullptr);
}

void GameCenter::ShowAchievementsGui()
{
    if (signedIn)
        s3eIOSGameCenterAchievementsShowGUI();
}

Gog::Gog(const char* clientId, const char* clientSecret)
    : clientId(clientId ? clientId : ""), clientSecret(clientSecret ? clientSecret : "")
{
}

void GameSocialServices::AddService(std::unique_ptr<IGameSocialService> service)
{
    if (!service)
        return;
    S3E_TRACE("TEV", "Game services: %s added", service->GetTEVClassName());
    services.push_back(std::move(service));
}

IGameSocialService* GameSocialServices::GetService(const char* className) const
{
    for (const auto& service : services)
        if (className && std::strcmp(service->GetTEVClassName(), className) == 0)
            return service.get();
    return nullptr;
}

void GameSocialServices::SignIn()
{
    for (const auto& service : services)
        service->SignIn();
}

void GameSocialServices::ReportScore(const char* leaderboard, int score)
{
    for (const auto& service : services)
        service->ReportScore(leaderboard, score);
}

void GameSocialServices::ReportAchievement(const Kiln::String& achievement, int percent)
{
    for (const auto& service : services)
        service->ReportAchievement(achievement, percent);
}

void GameSocialServices::ShowAchievementsGui()
{
    for (const auto& service : services)
        service->ShowAchievementsGui();
}

}  // namespace TEV
