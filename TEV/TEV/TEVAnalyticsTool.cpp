/*
 * Keeps a numbered event both in a file and in a memory queue until the server confirms it. Events
 * tagged before the first session start wait in a holding list; Init then loads the files, closes
 * a session left open and numbers the held events after them. Update drives the rest: at each
 * interval it marks the time and sends a batch from the front of the queue, and OnHTTPResponse
 * either deletes that batch or frees it for another try. The disabled flag stops tagging, sessions
 * and updates.
 */
#include "TEV/TEVAnalyticsTool.h"

#include "TEV/TEVGame.h"
#include "TEV/TEVImGuiConsoleWidget.h"

#include "Kiln/KilnFile.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnHttpManager.h"
#include "Kiln/Network/KilnLoginServer.h"

#include "IwDebug.h"
#include "s3eTimer.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace TEV {

const char* const AnalyticsTool::HTTP_API = "/aevent.php";
const char* const AnalyticsTool::HOST_SETTING = "analyticsHost";

namespace {

const char* const kFolder = "analytics";

void logInfo(const char* text)
{
    IM_LOG_INFO(Kiln::String::Wrap("Analytics"), Kiln::String(text));
}

// An event number as its file is named: decimal digits without a leading zero, in range.
bool eventNumber(const Kiln::String& name, int& number)
{
    const char* text = name.c_str();
    const int length = name.length();
    // Nine digits, at most 999999999, still fit an int. A name such as 007 is refused because
    // paths are rebuilt from the number, and 7 would name another file.
    if (length == 0 || length > 9 || (length > 1 && text[0] == '0'))
        return false;
    for (int i = 0; i < length; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    number = name.getAsInt();
    return true;
}

}  // namespace

AnalyticsTool::AnalyticsTool(Game& owner) : game(&owner)
{
    // Runs before Init, so an event tagged in here lands in the holding list and gets its number
    // later.
    CheckDisability();
}

AnalyticsTool::~AnalyticsTool()
{
    ClearEvents();
}

Kiln::String AnalyticsTool::GetEventsPath(const Kiln::String& name)
{
    // An empty name gives the folder itself with its trailing slash, which is how Init lists it.
    Kiln::String path = Kiln::String::Format("%s/events/", kFolder);
    path.Append(name.c_str(), name.length());
    return path;
}

Kiln::String AnalyticsTool::GetTimestampPath()
{
    return Kiln::String::Format("%s/a_time.yaml", kFolder);
}

Kiln::String AnalyticsTool::GetBaseParamsPath()
{
    return Kiln::String::Format("%s/a_base.yaml", kFolder);
}

Kiln::String AnalyticsTool::GetDisableFlag2Path()
{
    return Kiln::String::Format("%s/dis_n", kFolder);
}

Kiln::String AnalyticsTool::GetMistakenDisableFlagPath()
{
    return Kiln::String::Format("%s/dis", kFolder);
}

Kiln::String AnalyticsTool::GetUploadAddress() const
{
    Kiln::Config* config = game->GetConfig();
    const Kiln::String host = config ? config->GetValueAsString(HOST_SETTING) : Kiln::String();
    if (host.isEmpty())
        return Kiln::String();
    return Kiln::String::Format("https://%s%s", host.c_str(), HTTP_API);
}

bool AnalyticsTool::CheckDisability()
{
    // The older flag was set by mistake: it is reported and removed, and disables nothing.
    if (Kiln::File::fileExists(GetMistakenDisableFlagPath().c_str())) {
        TagEvent(Kiln::String("EDIS"));
        Kiln::File::fileDelete(GetMistakenDisableFlagPath().c_str());
    }
    // Read at construction, so a flag written by Disable in an earlier run keeps analytics off in
    // this one.
    disabled = Kiln::File::fileExists(GetDisableFlag2Path().c_str());
    return disabled;
}

void AnalyticsTool::Init()
{
    // Set first, because the StoreEvent calls further down would otherwise put their events back
    // into the holding list.
    initialised = true;
    queue.clear();
    const Kiln::String folder = GetEventsPath(Kiln::String());
    Kiln::Utils::CreateDirectories(folder.c_str());
    for (const Kiln::String& name : Kiln::Utils::GetDirectoryFilesList(folder.c_str())) {
        int number = 0;
        if (!eventNumber(name, number)) {
            S3E_TRACE("ANALYTICS", "Skipping \"%s\" in the events folder: not an event number", name.c_str());
            continue;
        }
        QueueItem item;
        item.event.LoadFromFile(GetEventsPath(name));
        item.number = number;
        queue.push_back(std::move(item));
        lastEventNumber = std::max(lastEventNumber, number);
        // File 10001 trips this. The held events are dropped, and the rest of the session start
        // records nothing because disabled is now set.
        if (static_cast<int>(queue.size()) > kMaxQueuedFiles) {
            held.clear();
            Disable();
            return;
        }
    }
    // The listing need not be in numeric order, but the check of the newest event and the sending
    // from the front both need ascending numbers.
    queue.sort();
    // A pause also ends the session under this name, so a run killed while paused counts as
    // closed.
    const bool closed = !queue.empty() && queue.back().event.name == Kiln::String("sessionEnd");
    if (!closed && Kiln::File::fileExists(GetTimestampPath().c_str())) {
        // The previous run was killed: its session ends at the last time it marked.
        AEvent end;
        end.name = "sessionEnd";
        end.timestamp = ReadMarkedTimestamp();
        StoreEvent(end);
    }
    // With files 1 to 7 and an open session, the closing event becomes 8 and the first held one 9,
    // so the old session ends before anything of this run.
    std::vector<AEvent> early;
    early.swap(held);
    for (const AEvent& event : early)
        StoreEvent(event);
    ReadCurrentBaseParams();
}

void AnalyticsTool::StoreEvent(const AEvent& event)
{
    if (!initialised) {
        held.push_back(event);
        return;
    }
    // The number is both the sort key and the file name. It advances before either use, so the
    // event cannot overwrite the file of the previous one.
    ++lastEventNumber;
    QueueItem item;
    item.event = event;
    item.number = lastEventNumber;
    queue.push_back(std::move(item));
    event.SaveToFile(GetEventsPath(Kiln::String::Format("%d", lastEventNumber)));
}

Ptr<Kiln::ConfigMapping> AnalyticsTool::CreateConfig(const Params& params)
{
    Ptr<Kiln::ConfigMapping> mapping = new Kiln::ConfigMapping;
    for (const auto& [key, value] : params)
        mapping->Set(key.c_str(), value);
    return mapping;
}

void AnalyticsTool::TagEvent(const Kiln::String& name)
{
    TagEvent(name, Params());
}

void AnalyticsTool::TagEvent(const Kiln::String& name, const Params& params)
{
    if (disabled)
        return;
    AEvent event;
    event.name = name;
    event.timestamp = static_cast<int64_t>(s3eTimerGetUTC());
    event.params = CreateConfig(params);
    StoreEvent(event);
}

void AnalyticsTool::TagBaseParams()
{
    TagEvent(Kiln::String("baseParams"), baseParams);
}

void AnalyticsTool::StartSession(bool resumed)
{
    if (disabled)
        return;
    // Init must come before the tagging below: it stores the old session's end ahead of this start
    // and fills the base parameters that TagBaseParams sends.
    if (!initialised)
        Init();
    Params params;
    if (resumed)
        params[Kiln::String("resume")] = Kiln::String("true");
    TagEvent(Kiln::String("sessionStart"), params);
    if (!resumed)
        TagBaseParams();
}

void AnalyticsTool::EndSession(bool paused)
{
    if (disabled)
        return;
    Params params;
    if (paused)
        params[Kiln::String("pause")] = Kiln::String("true");
    TagEvent(Kiln::String("sessionEnd"), params);
}

void AnalyticsTool::Update(float ms)
{
    if (disabled)
        return;
    timer += ms;
    // Time beyond the interval is dropped, not carried over. The mark is written even when nothing
    // can be sent, so the end of a killed run is known to within about one interval.
    if (timer > sendInterval) {
        timer = 0.0f;
        MarkTimeStamp();
        SendEvents();
    }
}

void AnalyticsTool::SendEvents()
{
    // Batches start at the front and their items stay there until answered, so a front item in
    // flight means the previous batch is still out. With 25 events waiting, they go as 10, 10 and
    // 5, one batch at a time.
    if (queue.empty() || queue.front().sending)
        return;
    const Kiln::String address = GetUploadAddress();
    if (address.isEmpty())
        return;
    Ptr<Kiln::HttpRequest> request = new Kiln::HttpRequest;
    Kiln::String batch("[");
    int taken = 0;
    for (QueueItem& item : queue) {
        if (taken == batchSize)
            break;
        // Marked before the request is handed over, so that the answer can find its items by their
        // request; releaseBatch undoes both marks.
        item.sending = true;
        item.request = request;
        Kiln::String record;
        item.event.CreateDataConfig(game->GetConfigVersion())->SaveAsJsonString(record, false);
        if (taken > 0)
            batch.Append(",", 1);
        batch.Append(record.c_str(), record.length());
        ++taken;
    }
    batch.Append("]", 1);
    logInfo("Sending event");
    logInfo(Kiln::String::Format("Events count: %d", static_cast<int>(queue.size())).c_str());

    request->method = Kiln::HttpRequest::METHOD_POST;
    request->address = address;
    const auto field = [&](const char* name, const Kiln::String& value) {
        request->paramNames.push_back(Kiln::String(name));
        request->paramValues.push_back(value);
    };
    field("events", batch);
    field("gameID", Kiln::String::Format("%d", game->GetGameID()));
    field("deviceID", Kiln::Utils::GetDeviceUniqueID());
    const int server = game->GetActiveLoginServerIndex();
    if (server != 0)
        field("server", Kiln::String(Kiln::LoginServer::GetLoginServerLegacyName(server)));
    request->setContentAvailableCallback(Kiln::HttpRequest::Delegate(this, &AnalyticsTool::OnHTTPResponse), nullptr,
                                         false);
    // A request that cannot start never completes: its batch goes out with a later tick.
    if (!Kiln::HttpManager::addRequest(request))
        releaseBatch(request.Get());
}

void AnalyticsTool::releaseBatch(const Kiln::HttpRequest* request)
{
    for (QueueItem& item : queue) {
        if (item.sending && item.request.Get() == request) {
            item.sending = false;
            item.request = nullptr;
        }
    }
}

void AnalyticsTool::OnHTTPResponse(Kiln::HttpRequest* request, void* /*data*/)
{
    logInfo("HTTP response");
    // Keeps the request alive while the queue items that share it are erased or let go of it.
    Ptr<Kiln::HttpRequest> const done(request);
    if (!request->getError() && request->getResponseCode() == 200) {
        logInfo("HTTP response - result ok");
        if (disabled)
            return;
        for (auto it = queue.begin(); it != queue.end();) {
            if (it->sending && it->request == done) {
                Kiln::File::fileDelete(GetEventsPath(Kiln::String::Format("%d", it->number)).c_str());
                it = queue.erase(it);
            } else {
                ++it;
            }
        }
    } else {
        logInfo("HTTP response - error");
        // The event files were not touched, so the same events lead the next batch in the same
        // order.
        releaseBatch(request);
    }
    Kiln::HttpManager::removeRequest(done);
}

void AnalyticsTool::ClearEvents()
{
    // Withdraws pending requests, whose callback is bound to this object; the queue items and
    // their files stay. The items of a batch share one request, so the inner loop clears it from
    // all of them and it is removed once.
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!it->request)
            continue;
        Ptr<Kiln::HttpRequest> const request = it->request;
        for (auto later = it; later != queue.end(); ++later)
            if (later->request == request)
                later->request = nullptr;
        Kiln::HttpManager::removeRequest(request);
    }
}

void AnalyticsTool::Disable()
{
    logInfo("Disabling analytics");
    disabled = true;
    // The flag file lies directly in this folder, which need not exist if Init has not run.
    Kiln::Utils::CreateDirectories(kFolder);
    Kiln::File::fileCreateEmpty(GetDisableFlag2Path().c_str());
}

void AnalyticsTool::MarkTimeStamp()
{
    // Taken from the same clock as the event timestamps, so that ReadMarkedTimestamp can compare
    // the two.
    const std::string text = std::to_string(static_cast<long long>(s3eTimerGetUTC()));
    Kiln::Config::WriteWholeFile(GetTimestampPath().c_str(), text.data(), static_cast<int>(text.size()));
}

int64_t AnalyticsTool::ReadMarkedTimestamp()
{
    const std::string text = Kiln::Utils::LoadStringFromFile(GetTimestampPath(), "rb");
    int64_t marked = static_cast<int64_t>(std::strtoll(text.c_str(), nullptr, 10));
    // The session end must not precede the newest event, so the queue has to be sorted by now. A
    // mark of 5000 against a last event at 5200 gives 5201; text without digits reads as 0 and is
    // raised the same way.
    if (!queue.empty() && marked < queue.back().event.timestamp)
        marked = queue.back().event.timestamp + 1;
    return marked;
}

void AnalyticsTool::ReadCurrentBaseParams()
{
    // The values are gathered afresh rather than loaded, so they describe the device as it is in
    // this run.
    baseParams.clear();
    baseParams[Kiln::String("deviceType")] = Kiln::Utils::getDeviceTypeAsStr();
    baseParams[Kiln::String("deviceModel")] = Kiln::Utils::getDeviceModelNameAsStr();
    baseParams[Kiln::String("deviceLanguage")] = Kiln::Utils::getDeviceLanguageAsStr();
    baseParams[Kiln::String("osVersion")] = Kiln::Utils::getDeviceOsVersionAsStr();
    baseParams[Kiln::String("deviceLocale")] = Kiln::Utils::getDeviceLocaleAsStr();
    baseParams[Kiln::String("timezone")] = Kiln::Utils::getDeviceTimezoneAsStr();
    baseParams[Kiln::String("serverVersion")] = Kiln::String::Format("%d", game->GetConfigVersion());
    baseParams[Kiln::String("appVersion")] = Kiln::Utils::getAppVersion();
}

void AnalyticsTool::SaveBaseParams()
{
    CreateConfig(baseParams)->SaveAsFile(GetBaseParamsPath().c_str(), Kiln::Config::COMPRESSION_NONE);
}

}  // namespace TEV
