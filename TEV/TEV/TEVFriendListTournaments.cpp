// The friends panel's tournaments counter: the account service tells how many tournaments
// wait for the player, which page shows them and when to ask again.
#include "TEV/TEVAccountService.h"
#include "TEV/TEVFriendList.h"
#include "TEV/TEVImGuiConsoleWidget.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnHttpManager.h"
#include "Kiln/Network/KilnHttpRequest.h"

#include "IwDebug.h"
#include "s3eOSExec.h"

#include <climits>
#include <cstring>

namespace TEV {

namespace {

const char* const kLogTag = "FriendList";
// An answer may slow the requests down but not make them hammer the service.
constexpr int kShortestIntervalMs = 60000;

// JSON scalars load as text: an integer is a scalar of an optional minus sign and digits,
// short enough for 64 bits.
bool isInteger(const Kiln::Config& node)
{
    if (!node.IsScalar())
        return false;
    const Kiln::String text = node.AsString();
    const char* digits = text.c_str() + (text[0] == '-' ? 1 : 0);
    const size_t count = std::strlen(digits);
    // Refuses an empty text and a lone minus sign. Eighteen nines still fit below the 64-bit limit
    // of about 9.22e18, while nineteen digits might not, so AsLLInt cannot overflow on a text
    // accepted here.
    if (count == 0 || count > 18)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (digits[i] < '0' || digits[i] > '9')
            return false;
    return true;
}

void log(const char* text)
{
    IM_LOG_INFO(Kiln::String::Wrap(kLogTag), Kiln::String::Wrap(text));
}

}  // namespace

// The request's callback is bound to the FriendList, so a request still pending is withdrawn when
// its holder goes.
FriendList::TournamentsRequest::~TournamentsRequest()
{
    if (request)
        Kiln::HttpManager::removeRequest(request);
}

// dt must be in milliseconds, like the interval it is summed against. The comparison is strict:
// with 16 ms frames and an interval of 60000, the sum passes the limit at 60016 and the request
// goes out one frame later. Time counts from the sending, not from the answer.
bool FriendList::Update(float dt)
{
    if (tournamentsButton && tournamentsInterval > 0) {
        if (tournamentsRequestDue) {
            tournamentsRequestDue = false;
            tournamentsElapsed = 0;
            SendTournamentRequest();
        } else {
            tournamentsElapsed += dt;
            // The request goes out on the next frame.
            if (tournamentsElapsed > tournamentsInterval)
                tournamentsRequestDue = true;
        }
    }
    return UIComponent::Update(dt);
}

// The exact opposite of the condition in Update. The two must change together, or the panel would
// call itself idle while its timer still has to count.
bool FriendList::OwnUpdateIdle() const
{
    return !tournamentsButton || tournamentsInterval <= 0;
}

void FriendList::SendTournamentRequest()
{
    // Update has already cleared the due flag, so a request given up here or below is tried again
    // only after another full interval.
    if (!ownAccount)
        return;
    // One at a time: a slow answer is not doubled by the next one's request.
    if (tournamentsRequest.request)
        return;
    const Kiln::String host = AccountService::HostFor(ownAccount->loginServerIndex, "Friends panel tournaments");
    if (host.isEmpty())
        return;
    Ptr<Kiln::HttpRequest> request = new Kiln::HttpRequest;
    request->method = Kiln::HttpRequest::METHOD_POST;
    request->address = Kiln::String::Format("https://%s/api/tournamentsinfo/%d", host.c_str(), ownAccount->GetUserID());
    request->setContentAvailableCallback(Kiln::HttpRequest::Delegate(this, &FriendList::OnHTTPResponse), nullptr,
                                         false);
    // Stored before the hand-over, so that an answer arriving from inside addRequest would still
    // match in OnHTTPResponse. If the manager refuses the request, the slot must be emptied, or
    // the guard above would hold back every later one.
    tournamentsRequest.request = request;
    if (!Kiln::HttpManager::addRequest(request))
        tournamentsRequest.request = nullptr;
}

void FriendList::OnHTTPResponse(Kiln::HttpRequest* request, void*)
{
    // The slot is freed before the result is looked at, so that a failed request does not block
    // the next. The code below still reads the raw pointer, so the caller must keep the request
    // alive during the callback.
    if (request == tournamentsRequest.request.Get())
        tournamentsRequest.request = nullptr;
    log("HTTP response");
    if (!request || request->getError() || request->getResponseCode() != 200) {
        log("HTTP response - error");
        return;
    }
    log("HTTP response - result ok");
    ProcessTournamentsAnswer(request->getContent());
}

// Each key is handled on its own: one that is absent or malformed leaves its old value, and the
// others still apply.
void FriendList::ProcessTournamentsAnswer(const Kiln::String& body)
{
    Ptr<Kiln::Config> answer = Kiln::Config::LoadFromJsonString(body);
    if (!answer || !answer->IsMap()) {
        S3E_TRACE("TEV", "Friends panel: the tournaments answer is no JSON mapping; nothing changes");
        return;
    }
    const Kiln::Config& root = *answer;
    if (root.HasKey("count") && isInteger(root["count"])) {
        const int64_t count = root["count"].AsLLInt();
        // A count such as 3000000000 passes isInteger but exceeds INT_MAX, so it is ignored
        // instead of being cut down by the cast.
        if (count >= INT_MIN && count <= INT_MAX)
            SetTournamentsNotifCount(int(count));
    }
    if (root.HasKey("url") && root["url"].IsScalar()) {
        const Kiln::String url = root["url"].AsString();
        if (AccountService::IsOwnPage(url))
            tournamentsUrl = url;
        else
            S3E_TRACE("TEV",
                      "Friends panel: the tournaments page \"%s\" is not an https page of the account "
                      "service; the page stays",
                      Kiln::urlForLog(url.c_str()).c_str());
    }
    if (root.HasKey("interval") && isInteger(root["interval"])) {
        const int64_t interval = root["interval"].AsLLInt();
        // 5000 becomes 60000 and 90000 stays. Zero and negative values are raised too, so an
        // answer cannot stop the timer in Update.
        if (interval < kShortestIntervalMs)
            S3E_TRACE("TEV", "Friends panel: a tournaments interval of %lld ms is raised to %d ms", (long long)interval,
                      kShortestIntervalMs);
        tournamentsInterval = float(interval < kShortestIntervalMs ? kShortestIntervalMs : interval);
        // The interval decides what OwnUpdateIdle answers, so its change has to be reported.
        noteWalkedChange();
    }
}

void FriendList::SetTournamentsNotifCount(int count)
{
    if (tournamentsCircle)
        tournamentsCircle->SetNumber(count, true);
    // Stored even when there is no circle to show it, and before the notification runs, so that
    // anything reading the count there gets the new one.
    tournamentsCount = count;
    UnseenMsgsNotification();
}

void FriendList::OpenTournaments()
{
    // S3E_FALSE asks s3e to leave the application running when the page opens.
    s3eOSExecExecute(tournamentsUrl.c_str(), S3E_FALSE);
}

}  // namespace TEV
