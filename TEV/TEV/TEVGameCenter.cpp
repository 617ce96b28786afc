/*
 * Signs the local player in to the platform's game service and carries achievement progress and
 * scores between it and the game. Requests leave through member functions; answers return through
 * plain functions that forward to static callbacks, which find the adapter through _instance.
 * Reports, score requests and the service's screens are dropped until authenticated is set, so
 * sign-in has to come first. Achievement reports share one queue: the head stays in it until its
 * answer arrives, and that answer sends the next. Synchronisation feeds the same queue with
 * whatever the service's list shows as behind the game.
 */
#include "TEV/TEVGameCenter.h"

#include "TEV/TEVGame.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnStringManager.h"

#include "IwDebug.h"

#include <cstring>

namespace TEV {

const char GameCenter::CLASS_NAME[] = "GameCenter";
GameCenter* GameCenter::_instance = nullptr;

namespace {

// The platform calls plain functions with untyped records.
int32 authenticationAnswer(void* systemData, void* userData)
{
    return GameCenter::AuthenticationCallback(static_cast<s3eIOSGameCenterError*>(systemData), userData);
}

int32 reportAnswer(void* systemData, void*)
{
    return GameCenter::ReportAchievementCallback(static_cast<s3eIOSGameCenterError*>(systemData));
}

int32 achievementsAnswer(void* systemData, void*)
{
    return GameCenter::LoadAchievementsCallback(static_cast<s3eIOSGameCenterAchievementList*>(systemData));
}

int32 scoresAnswer(void* systemData, void*)
{
    return GameCenter::LoadScoresCallback(static_cast<s3eIOSGameCenterLoadScoresResult*>(systemData));
}

int32 scoreReported(void* systemData, void*)
{
    return GameCenter::ReportScoreCallback(static_cast<s3eIOSGameCenterError*>(systemData));
}

int32 invitation(void* systemData, void*)
{
    return GameCenter::InviteCallback(systemData);
}

// Null while there is no game; both callers test the result before they read a key.
Kiln::Config* engineConfig()
{
    Game* game = GetTEVGame();
    return game ? game->GetConfig() : nullptr;
}

// Cuts the fraction off instead of rounding: 99.9 is reported as 99, and 0.9 becomes 0, which
// LoadAchievementsCallback takes as nothing to report.
int percentOf(const Achievement& achievement)
{
    return int(achievement.GetProgressAsFloat());
}

}  // namespace

GameCenter::GameCenter()
{
    LoadConversionTable();
    (void)IsAvailable();
    if (!_instance)
        _instance = this;
}

GameCenter::~GameCenter()
{
    // A second adapter never took the role, so its end must not take the role from the first. Once
    // this is null, answers still under way are dropped by the callbacks' own checks.
    if (_instance == this)
        _instance = nullptr;
}

bool GameCenter::Is(char const* className) const
{
    // A null name answers false before strcmp could read it; a name that is not this class's is
    // left to the interface to judge.
    return className && (std::strcmp(className, CLASS_NAME) == 0 || IGameSocialService::Is(className));
}

bool GameCenter::IsGameCenterAvailable()
{
    return s3eIOSGameCenterAvailable() == 1;
}

bool GameCenter::IsAvailable() const
{
    return IsGameCenterAvailable();
}

void GameCenter::LoadConversionTable()
{
    // Emptied before the checks, so a missing key or an unreadable file leaves no entries at all,
    // and GetGCIdentifier then hands names back unchanged.
    conversionTable.clear();
    Kiln::Config* config = engineConfig();
    if (!config || !config->HasKey("GCMapping"))
        return;
    const Kiln::String path = config->GetValueAsString("GCMapping");
    Ptr<Kiln::Config> file = Kiln::Config::LoadFromFile(path.c_str(), Kiln::Config::Compression(1));
    if (!file) {
        S3E_TRACE("TEV", "Game services: the achievement mapping %s could not be read", path.c_str());
        return;
    }
    // A missing key yields the node itself: a file with "achievements" at its top reads the same.
    const Kiln::Config& achievements = (*file)["GooglePlayMapping"]["achievements"];
    for (const auto& [name, value] : achievements.AsMap())
        if (value)
            conversionTable[name] = value->AsString();
}

Kiln::String GameCenter::GetGCIdentifier(const Kiln::String& name) const
{
    const auto found = conversionTable.find(name);
    return found != conversionTable.end() ? found->second : name;
}

Kiln::String GameCenter::ServiceIdentifier(const Kiln::String& name) const
{
    // With the prefix "grp." the name "win10" is looked up as "grp.win10"; without an entry for
    // that, the prefixed name itself goes to the service.
    return GetGCIdentifier(hasGroupPrefix ? groupPrefix + name : name);
}

void GameCenter::AuthenticatePlayer()
{
    // Reports pass only once authenticated is set, so reading the prefix here puts it in place
    // before the first identifier is built.
    if (Kiln::Config* config = engineConfig(); config && config->HasKey("GCGroupPrefix")) {
        hasGroupPrefix = true;
        groupPrefix = config->GetValueAsString("GCGroupPrefix");
    }
    if (!authenticated) {
        authenticated = s3eIOSGameCenterGetInt(S3E_IOSGAMECENTER_LOCAL_PLAYER_IS_AUTHENTICATED) == 1;
        if (!authenticated) {
            // The adapter travels along as user data for the callback to compare with the live
            // instance. onSignedIn is not called on this path; the callback does that when the
            // answer is good.
            s3eIOSGameCenterAuthenticate(authenticationAnswer, this, S3E_FALSE);
            return;
        }
    }
    if (onSignedIn)
        onSignedIn();
}

int32 GameCenter::AuthenticationCallback(s3eIOSGameCenterError* error, void* userData)
{
    GameCenter* self = static_cast<GameCenter*>(userData);
    // The adapter may have gone since it asked: only the live instance hears the answer.
    if (!self || self != _instance)
        return 0;
    // A null error record counts as a failure too, and the trace then names the device error in
    // its place.
    if (!error || *error != S3E_IOSGAMECENTER_ERR_NONE) {
        self->authenticated = false;
        S3E_TRACE("TEV", "Game services: %s did not sign the player in (%s)", CLASS_NAME,
                  ErrorAsString(error ? *error : S3E_IOSGAMECENTER_ERR_DEVICE));
        return 0;
    }
    self->authenticated = true;
    // The player's details are filled in before the event and onSignedIn fire, so listeners
    // already find them set.
    self->alias = Kiln::String(s3eIOSGameCenterGetString(S3E_IOSGAMECENTER_LOCAL_PLAYER_ALIAS));
    self->playerId = Kiln::String(s3eIOSGameCenterGetString(S3E_IOSGAMECENTER_LOCAL_PLAYER_ID));
    self->underage = s3eIOSGameCenterGetInt(S3E_IOSGAMECENTER_LOCAL_PLAYER_IS_UNDERAGE) == 1;
    s3eIOSGameCenterSetInviteHandler(invitation);
    self->authenticatedEvent();
    if (self->onSignedIn)
        self->onSignedIn();
    return 0;
}

void GameCenter::ReportAchievement(Achievement* achievement, int)
{
    if (!authenticated || !achievement)
        return;
    // Duplicates are not merged: an achievement queued twice is sent twice.
    pendingReports.emplace_back(achievement);
    if (!reportInFlight)
        SendHead();
}

// Reads reportInFlight to learn whether the platform took the head. A head that was taken stays in
// front for ReportAchievementCallback to remove; a null or refused one is removed here and the
// next is tried. With three queued and the first refused, the second goes out and two remain.
void GameCenter::SendHead()
{
    while (!pendingReports.empty()) {
        Achievement* head = pendingReports.front().Get();
        if (head) {
            ReportAchievement(head->name.c_str(), percentOf(*head));
            if (reportInFlight)
                return;
        }
        // Not sent: nothing will complete it.
        pendingReports.pop_front();
    }
}

void GameCenter::ReportAchievement(char const* name, int percent)
{
    if (!authenticated || !name)
        return;
    reportInFlight = true;
    const Kiln::String identifier = ServiceIdentifier(Kiln::String(name));
    if (s3eIOSGameCenterReportAchievement(identifier.c_str(), percent, reportAnswer) != S3E_RESULT_SUCCESS) {
        // Refused at once: no completion will come, so none is waited for.
        S3E_TRACE("TEV", "Game services: the report of %s was refused", identifier.c_str());
        reportInFlight = false;
    }
}

int32 GameCenter::ReportAchievementCallback(s3eIOSGameCenterError*)
{
    GameCenter* self = _instance;
    if (!self)
        return 0;
    // The error is not looked at, so a report that failed leaves the queue like one that
    // succeeded. The answered head has to go before SendHead runs, or the same report would be
    // sent again.
    self->reportInFlight = false;
    if (!self->pendingReports.empty())
        self->pendingReports.pop_front();
    self->SendHead();
    return 0;
}

void GameCenter::ReportAchievements(const std::map<Kiln::String, Ptr<Achievement>>& all)
{
    if (!authenticated)
        return;
    synchronizing = true;
    syncAchievements.clear();
    // Keyed by the service's identifier, because that is what the service's list carries. Null
    // entries are left out, so the callback may dereference what it finds; of two names with the
    // same identifier the later one stays.
    for (const auto& [name, achievement] : all)
        if (achievement)
            syncAchievements[ServiceIdentifier(name)] = achievement;
    LoadAchievements();
}

void GameCenter::LoadAchievements()
{
    // On a refusal no list will come, so the preparation made by ReportAchievements is undone. A
    // list that arrives while synchronizing is false is ignored.
    if (s3eIOSGameCenterLoadAchievements(achievementsAnswer) != S3E_RESULT_SUCCESS) {
        S3E_TRACE("TEV", "Game services: the achievement list could not be asked for");
        synchronizing = false;
        syncAchievements.clear();
    }
}

int32 GameCenter::LoadAchievementsCallback(s3eIOSGameCenterAchievementList* list)
{
    GameCenter* self = _instance;
    if (!self || !self->synchronizing)
        return 0;
    self->synchronizing = false;
    // A null list counts as an empty one: every achievement then falls to the second loop, as if
    // the service knew none of them.
    const int32 count = list && list->m_Achievements ? list->m_AchievementCount : 0;
    for (int32 i = 0; i < count; ++i) {
        // The identifier sits in a fixed buffer, and strnlen keeps the read inside it even when no
        // terminating zero is there.
        const s3eIOSGameCenterAchievement& entry = list->m_Achievements[i];
        const Kiln::String identifier(
            std::string(entry.m_Identifier, strnlen(entry.m_Identifier, S3E_IOSGAMECENTER_STRING_MAX)).c_str());
        const auto found = self->syncAchievements.find(identifier);
        if (found == self->syncAchievements.end())
            continue;
        // Only progress ahead of the service is sent: 55.7 here counts as 55 and is queued against
        // 40 there, but not against 55.
        if (entry.m_PercentComplete < percentOf(*found->second))
            self->pendingReports.push_back(found->second);
        // What is left after the loop is exactly what the service did not list.
        self->syncAchievements.erase(found);
    }
    // Achievements unknown to the service are reported only from a whole percent up and only when
    // visible.
    for (const auto& [identifier, achievement] : self->syncAchievements)
        if (percentOf(*achievement) >= 1 && achievement->IsVisible())
            self->pendingReports.push_back(achievement);
    self->syncAchievements.clear();
    // With a report under way its callback will reach the new entries; otherwise the queue has to
    // be started here.
    if (!self->reportInFlight)
        self->SendHead();
    return 0;
}

void GameCenter::ReportScore(char const* leaderboard, int score)
{
    if (!leaderboard || !authenticated)
        return;
    s3eIOSGameCenterReportScore(score, leaderboard, scoreReported);
}

void GameCenter::GetScore(char const* leaderboard)
{
    if (!leaderboard || !authenticated)
        return;
    s3eIOSGameCenterLeaderboard* board = s3eIOSGameCenterCreateLeaderboard(nullptr, 0);
    if (!board)
        return;
    s3eIOSGameCenterLeaderboardSetString(board, S3E_IOSGAMECENTER_LEADERBOARD_CATEGORY, leaderboard);
    s3eIOSGameCenterLeaderboardLoadScores(board, scoresAnswer);
    // The platform copied what it needs; the object is ours to let go.
    s3eIOSGameCenterLeaderboardRelease(board);
}

int32 GameCenter::LoadScoresCallback(s3eIOSGameCenterLoadScoresResult* result)
{
    GameCenter* self = _instance;
    // After a failed load scoreLoaded is not called, so a listener cannot take silence for a score
    // of zero.
    if (!self || !result || result->m_Error != S3E_IOSGAMECENTER_ERR_NONE || !result->m_Scores)
        return 0;
    for (int32 i = 0; i < result->m_ScoreCount; ++i) {
        const s3eIOSGameCenterScore& score = result->m_Scores[i];
        const std::string player(score.m_PlayerID, strnlen(score.m_PlayerID, S3E_IOSGAMECENTER_STRING_MAX));
        // The list may hold other players' scores; only entries with the id stored at sign-in
        // reach the listener.
        if (player == self->playerId.c_str() && self->scoreLoaded)
            self->scoreLoaded(int(score.m_Rank), int(score.m_Value));
    }
    return 0;
}

bool GameCenter::HasOwnScreens() const
{
    return s3eIOSGameCenterHasScreens_internal() != S3E_FALSE;
}

void GameCenter::ShowAchievementsGui() const
{
    if (authenticated)
        s3eIOSGameCenterAchievementsShowGUI();
}

void GameCenter::ShowLeaderboardGui(char const* leaderboard) const
{
    if (leaderboard && authenticated)
        s3eIOSGameCenterLeaderboardShowGUI(leaderboard, S3E_IOSGAMECENTER_TIME_SCOPE_ALL_TIME);
}

const char* GameCenter::ErrorAsString(s3eIOSGameCenterError error)
{
    // Compared as plain numbers, so a code without a case, such as 2 or 1005, ends in the default.
    // The texts are literals and stay valid for any caller that keeps the pointer.
    switch (int(error)) {
    case 0:
        return "NONE";
    case 1:
        return "PARAM";
    case 3:
        return "ALREADY_REG";
    case 1000:
        return "GAME_UNRECOGNISED";
    case 1001:
        return "UNAUTHENTICATED";
    case 1002:
        return "AUTHENTICATION_IN_PROGRESS";
    case 1003:
        return "INVALID_CREDENTIALS";
    case 1004:
        return "UNDERAGE";
    case 1007:
        return "FRIENDS_NOT_LOADED";
    case 1008:
        return "COMMUNICATIONS_FAILURE";
    case 1009:
        return "CANCELLED";
    case 1010:
        return "DENIED";
    case 1011:
        return "INVALID_PLAYER";
    case 1012:
        return "SCORE_NOT_SET";
    case 1013:
        return "PARENTAL_CONTROLS_BLOCKED";
    case 1014:
        return "INVALID_MATCH_REQUEST";
    default:
        return "DEVICE/UNKNOWN";
    }
}

}  // namespace TEV
