/*
 * Runs two kinds of HTTP request against the account service, one per asked user and a single one
 * for the profile window, and hands the answers to listeners, options and files. Both kinds come
 * back through OnHTTPResponse, which tells them apart by the request's address: windowRequest or
 * an entry in detailRequests. A failed user request moves to retries, from which Update sends it
 * again once its delay has passed. GetDetail answers from the stored records while they are fresh
 * and goes to the network otherwise.
 */
#include "TEV/TEVOnlineProfileDetailsData.h"

#include "TEV/TEVAccountService.h"
#include "TEV/TEVGame.h"

#include "Kiln/KilnFile.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/Network/KilnHttpManager.h"
#include "Kiln/Network/KilnHttpRequest.h"
#include "Kiln/Network/KilnLoginServer.h"

#include "IwDebug.h"
#include "s3eTimer.h"

#include <algorithm>

namespace Kiln {

KILN_DEFINE_CLASS_NAME(OnlineProfileDetailEvent, "OnlineProfileDetailEvent");
KILN_DEFINE_CLASS_NAME(OnlineProfileDetailsData, "OnlineProfileDetailsData");
const char* const OnlineProfileDetailsData::TIMESTAMP_OPTION = "profile_win_timestamp";

namespace {

int runningGameId()
{
    BaseGame* game = GetGame();
    // Without a game the id is 0, so a request for user 42 goes to "api/userinfo/42/0".
    return game ? game->GetGameID() : 0;
}

void addParam(HttpRequest& request, const char* name, const String& value)
{
    // Names and values are parallel lists: both must grow together, or a value would end up under
    // another name.
    request.paramNames.push_back(String(name));
    request.paramValues.push_back(value);
}

}  // namespace

OnlineProfileDetailsData::OnlineProfileDetailsData() : DataProvider(FrameUpdate::Yes) {}

OnlineProfileDetailsData::~OnlineProfileDetailsData()
{
    // The requests' callbacks hold a plain pointer to this object, so pending requests leave the
    // manager before the object is gone.
    for (DetailRequest& pending : detailRequests)
        HttpManager::removeRequest(pending.request);
    if (windowRequest)
        HttpManager::removeRequest(windowRequest);
}

void OnlineProfileDetailsData::Update(float)
{
    if (retries.empty())
        return;
    const int64_t now = s3eTimerGetUTC();
    // Due entries are moved out before anything is sent, so the loop that sends does not walk a
    // list that OnHTTPResponse appends to.
    std::vector<Retry> due;
    for (auto it = retries.begin(); it != retries.end();) {
        if (it->dueAt <= now) {
            due.push_back(*it);
            it = retries.erase(it);
        } else {
            ++it;
        }
    }
    for (const Retry& retry : due)
        ask(retry.userId, retry.attempt);
}

bool OnlineProfileDetailsData::IsDetailAvailable(int userId) const
{
    const OnlineProfileDetailStorage* stored = GetStorage(userId);
    // A record received at 100000 counts up to 159999 and is stale from 160000 on.
    return stored && s3eTimerGetUTC() < stored->receivedAt + kFreshMs;
}

void OnlineProfileDetailsData::GetDetail(int userId)
{
    // This check also guarantees that the record exists, so the details[userId] below finds it and
    // does not insert an empty one.
    if (!IsDetailAvailable(userId)) {
        AskProfileDetail(userId);
        return;
    }
    Ptr<OnlineProfileDetailEvent> event = new OnlineProfileDetailEvent;
    // Points into the map. Map entries stay in place when others are added, but a later answer for
    // the same user overwrites this one.
    event->detail = &details[userId].detail;
    event->userID = userId;
    InvokeListeners(event.Get());
}

void OnlineProfileDetailsData::AskProfileDetail(int userId)
{
    // Attempt 0 is the first send. With maxRetries at 3, attempts 1 to 3 may follow, so one call
    // leads to at most four sends.
    ask(userId, 0);
}

void OnlineProfileDetailsData::ask(int userId, int attempt)
{
    Ptr<HttpRequest> request = TEV::AccountService::NewPost(
        String::Format("api/userinfo/%d/%d", userId, runningGameId()).c_str(), GetTimestamp());
    if (!request)
        return;
    const int server = LoginServer::GetSelectedLoginServerIndex();
    if (server >= LoginServer::kBuiltInCount)
        addParam(*request, "server", String("dev"));
    if (const char* name = TEV::AccountService::ServerName(server))
        addParam(*request, "server", String(name));
    request->setContentAvailableCallback(HttpRequest::Delegate(this, &OnlineProfileDetailsData::OnHTTPResponse),
                                         nullptr, true);
    // Recorded before the request goes to the manager, because OnHTTPResponse gets the user and
    // the attempt from this entry. A refused request takes its entry out again and is not queued
    // for a retry.
    detailRequests.push_back(DetailRequest{request, userId, attempt});
    if (!HttpManager::addRequest(request))
        detailRequests.pop_back();
}

void OnlineProfileDetailsData::SendTimestamp()
{
    // One window request at a time: the member is the in-flight mark, cleared by OnHTTPResponse
    // whatever the outcome, or below when the manager refuses the request.
    if (windowRequest)
        return;
    Ptr<HttpRequest> request = TEV::AccountService::NewPost("games.php", GetTimestamp());
    if (!request)
        return;
    addParam(*request, "gameID", String::Format("%d", runningGameId()));
    if (const char* name = TEV::AccountService::ServerName(LoginServer::GetSelectedLoginServerIndex()))
        addParam(*request, "server", String(name));
    request->setContentAvailableCallback(HttpRequest::Delegate(this, &OnlineProfileDetailsData::OnHTTPResponse),
                                         nullptr, true);
    windowRequest = request;
    if (!HttpManager::addRequest(request))
        windowRequest = nullptr;
}

int64_t OnlineProfileDetailsData::GetTimestamp() const
{
    BaseGame* game = GetGame();
    Options* options = game ? game->GetOptions() : nullptr;
    // Goes out with both kinds of request; without a game or its options the default stands in.
    return options ? options->GetLInt(TIMESTAMP_OPTION, kDefaultTimestamp) : kDefaultTimestamp;
}

String OnlineProfileDetailsData::GetDetailWindowLayoutPah()
{
    return String("ComponentsConf/online_profile.yaml");
}

void OnlineProfileDetailsData::OnHTTPResponse(HttpRequest* request, void*)
{
    if (!request)
        return;
    // Held to the end: the manager and the lists drop theirs below.
    Ptr<HttpRequest> kept = request;
    if (request == windowRequest.Get()) {
        Ptr<Config> answer = TEV::AccountService::ReadAnswer(request, "OnlineProfileDetailsData: the window answer");
        // An answer without "uptodate" counts as news and is processed.
        if (answer && answer->IsMap() && !answer->GetValueAsBool("uptodate", false))
            ProcessIncomingWindowConfig(answer->AsMapping());
        HttpManager::removeRequest(kept);
        windowRequest = nullptr;
    }
    auto found = std::find_if(detailRequests.begin(), detailRequests.end(),
                              [request](const DetailRequest& pending) { return pending.request.Get() == request; });
    if (found == detailRequests.end())
        return;
    // Copied because the erase invalidates the iterator. The entry goes before the listeners run,
    // so one that asks for a user again from its event finds the list in order.
    const DetailRequest pending = *found;
    detailRequests.erase(found);
    if (!request->getError() && request->getResponseCode() == 200) {
        // A body that is empty, from an unknown server or no JSON is dropped, not asked again.
        if (Ptr<Config> answer = TEV::AccountService::ReadAnswer(request, "OnlineProfileDetailsData: the user answer"))
            ProcessIncomingUserConfig(answer.Get());
        return;
    }
    // Failed: asked again a few times, a while apart, so that a server in trouble is not
    // hammered from every frame.
    if (pending.userId > 0 && pending.attempt < maxRetries)
        retries.push_back(Retry{pending.userId, pending.attempt + 1, s3eTimerGetUTC() + retryDelayMs});
    else
        S3E_TRACE("TEV", "Profile details of user %d: the request failed (status %d); not asked again", pending.userId,
                  request->getResponseCode());
}

void OnlineProfileDetailsData::ProcessIncomingUserConfig(Config* config)
{
    if (!config)
        return;
    TEV::OnlineProfileDetail detail;
    detail.Init(config);
    // The record is filed under the id in the answer, not the one that was asked for; an answer
    // without "userID" lands under 0.
    const int32_t userId = config->GetValueAsInt("userID", 0);
    OnlineProfileDetailStorage& entry = details[userId];
    // The new record replaces the old one whole, and the time is set before the event, so a
    // listener calling IsDetailAvailable already sees it as fresh.
    entry.detail = std::move(detail);
    entry.receivedAt = s3eTimerGetUTC();
    Ptr<OnlineProfileDetailEvent> event = new OnlineProfileDetailEvent;
    event->detail = &entry.detail;
    event->userID = userId;
    InvokeListeners(event.Get());
}

void OnlineProfileDetailsData::ProcessIncomingWindowConfig(ConfigMapping* config)
{
    if (!config)
        return;
    BaseGame* game = GetGame();
    Options* options = game ? game->GetOptions() : nullptr;
    // Without a stamp the one held stays: the option counts seconds.
    if (options && config->HasKey("timestamp")) {
        options->SetLInt(TIMESTAMP_OPTION, (*config)["timestamp"].AsLLInt());
        options->Save();
    }
    if (config->HasKey("window")) {
        const String path = GetDetailWindowLayoutPah();
        Utils::CreateDirectories(path.c_str());
        if (!(*config)["window"].SaveAsFile(path.c_str(), Config::COMPRESSION_NONE))
            S3E_TRACE("TEV", "Profile window: the layout could not be written to %s", path.c_str());
    }
    // The stamp, the layout and the file list are independent: each is handled only if its key is
    // there.
    if (config->HasKey("files_list"))
        CheckFiles(&(*config)["files_list"]);
}

void OnlineProfileDetailsData::CheckFiles(Config* list)
{
    if (!list || !list->IsSeq())
        return;
    std::vector<String> missing;
    for (const Ptr<Config>& entry : list->AsSeq()) {
        // A null entry becomes an empty name and goes through the same check as the others.
        const String name = entry ? entry->AsString() : String();
        // Names come from the server, so the check precedes the file lookup: a refused name
        // reaches neither the disk nor the list sent to the game.
        if (!TEV::AccountService::IsSafeFileName(name, "Profile window"))
            continue;
        if (!File::fileExists(name.c_str()))
            missing.push_back(name);
    }
    // The game is called even when nothing is missing, then with an empty list; without a game the
    // list is dropped.
    if (BaseGame* game = GetGame())
        game->SendAskFiles(missing);
}

const OnlineProfileDetailsData::OnlineProfileDetailStorage* OnlineProfileDetailsData::GetStorage(int userId) const
{
    // Returns stale records too; freshness is judged in IsDetailAvailable.
    auto found = details.find(userId);
    return found == details.end() ? nullptr : &found->second;
}

}  // namespace Kiln
