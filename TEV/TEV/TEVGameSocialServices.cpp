/*
 * Keeps the list of game service adapters, passes calls on to all of them or to one chosen by
 * class, and decides whether to sign in at start. AddService binds each accepted adapter's
 * delegates to the list, so a sign-in or sign-out reported by an adapter creates or deletes a
 * marker file. SignIn reads that file on a later call, which is how the player's choice outlasts a
 * run. The markers are shared by the whole list, not kept per adapter.
 */
#include "TEV/TEVGameSocialServices.h"

#include "Kiln/KilnFile.h"

#include "IwDebug.h"

#include <cstring>

namespace TEV {

const char IGameSocialService::CLASS_NAME[] = "IGameSocialService";

bool IGameSocialService::Is(char const* className) const
{
    // Compares the text, unlike GetService, so an equal name from any buffer matches.
    return className && (std::strcmp(className, GetTEVClassName()) == 0 || std::strcmp(className, CLASS_NAME) == 0);
}

GameSocialServices::~GameSocialServices()
{
    for (auto& [name, service] : services) {
        // The delegates point at this list, so they are emptied before the delete; an adapter can
        // then no longer call back into a list being destroyed.
        service->onSignedIn.clear();
        service->onSignedOut.clear();
        delete service;
    }
    services.clear();
}

void GameSocialServices::AddService(IGameSocialService* service)
{
    if (!service)
        return;
    // After this branch the caller's pointer is dangling, so callers must fetch the adapter
    // through GetService instead of keeping their own.
    if (!service->IsAvailable() || GetService(service->GetTEVClassName())) {
        S3E_TRACE("TEV", "Game services: %s %s", service->GetTEVClassName(),
                  service->IsAvailable() ? "is registered already" : "is not available here");
        delete service;
        return;
    }
    S3E_TRACE("TEV", "Game services: %s added", service->GetTEVClassName());
    service->onSignedIn = fastdelegate::MakeDelegate(this, &GameSocialServices::OnSignIn);
    service->onSignedOut = fastdelegate::MakeDelegate(this, &GameSocialServices::OnSignOut);
    services.emplace_back(service->GetTEVClassName(), service);
}

IGameSocialService* GameSocialServices::GetService(char const* className) const
{
    // Both sides are char pointers, so == compares addresses. An adapter is found only if its
    // GetTEVClassName returns the same CLASS_NAME array that the caller passes; equal text
    // elsewhere does not match.
    for (const auto& [name, service] : services)
        if (name == className)
            return service;
    return nullptr;
}

void GameSocialServices::SignIn()
{
    // Without the first marker the sign-in goes ahead; with it, the second marker must exist too.
    // So a player who was asked once and never signed in is not asked again.
    const bool offered = Kiln::File::fileExists(firstSignInMarker.c_str());
    if (offered && !Kiln::File::fileExists(signedInMarker.c_str()))
        return;
    // Written before the adapters are called, so the first attempt counts as made whatever its
    // outcome.
    if (!offered)
        Kiln::File::fileCreateEmpty(firstSignInMarker.c_str());
    for (const auto& entry : services)
        entry.second->SignIn();
}

void GameSocialServices::OnSignIn()
{
    Kiln::File::fileCreateEmpty(signedInMarker.c_str());
}

void GameSocialServices::OnSignOut()
{
    Kiln::File::fileDelete(signedInMarker.c_str());
}

void GameSocialServices::SynchronizeAchievements(const std::map<Kiln::String, Ptr<Achievement>>& all)
{
    for (const auto& entry : services)
        entry.second->SynchronizeAchievements(all);
}

void GameSocialServices::ShowAchievementsGui() const
{
    for (const auto& entry : services)
        entry.second->ShowAchievementsGui();
}

void GameSocialServices::ShowLeaderboardGui(char const* leaderboard) const
{
    for (const auto& entry : services)
        entry.second->ShowLeaderboardGui(leaderboard);
}

void GameSocialServices::ShowAllLeaderboardsGui() const
{
    for (const auto& entry : services)
        entry.second->ShowAllLeaderboardsGui();
}

void GameSocialServices::ReportAchievement(Achievement* achievement, int amount)
{
    for (const auto& entry : services)
        entry.second->ReportAchievement(achievement, amount);
}

void GameSocialServices::ReportScore(char const* leaderboard, int score)
{
    for (const auto& entry : services)
        entry.second->ReportScore(leaderboard, score);
}

void GameSocialServices::ShowAchievementsGui(char const* className) const
{
    if (IGameSocialService* service = GetService(className))
        service->ShowAchievementsGui();
}

void GameSocialServices::ShowLeaderboardGui(char const* className, char const* leaderboard) const
{
    if (IGameSocialService* service = GetService(className))
        service->ShowLeaderboardGui(leaderboard);
}

void GameSocialServices::ShowAllLeaderboardsGui(char const* className) const
{
    if (IGameSocialService* service = GetService(className))
        service->ShowAllLeaderboardsGui();
}

}  // namespace TEV
