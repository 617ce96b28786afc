#include "TEV/TEVGameSocialServices.h"

#include "IwDebug.h"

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

Gog::Gog(const char* clientId, const char* clientSecret)
    : clientId(clientId ? clientId : ""), clientSecret(clientSecret ? clientSecret : "")
{
}

void GameSocialServices::AddService(std::unique_ptr<IGameSocialService> service)
{
    if (!service)
        return;
    S3E_TRACE("TEV", "Game services: %s added (a local stand-in)", service->GetTEVClassName());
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
