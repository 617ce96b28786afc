/*
 * Carries requests from addRequest through the native transport to their delegates. start copies a
 * request's fields into a transport builder and stores the built handle in the request. update
 * compares each listed request's state with the one seen last, logs changes and moves ended
 * requests out of the shared list before it calls their delegates. removeRequest and update meet
 * in completionDue, through which a delegate can still call off a request collected in the same
 * poll.
 */
#include "Kiln/Network/KilnHttpManager.h"

#include "Kiln/KilnLog.h"

#include "wirehttp.h"

#include <algorithm>
#include <strings.h>

namespace Kiln {

namespace {

String const& httpLogCategory()
{
    static String const name = String::Wrap("KilnHttp");
    return name;
}

String const& transportLogCategory()
{
    static String const name = String::Wrap("Transport");
    return name;
}

// Callers ask only about failures, so BUILDER_OK has no name here and would come out as
// "<invalid_error>".
char const* builderResultName(int32_t result)
{
    switch (result) {
    case BUILDER_NULL:
        return "BUILDER_NULL";
    case BUILDER_INVALID_UTF8:
        return "BUILDER_INVALID_UTF8";
    case BUILDER_INVALID_HEADER:
        return "BUILDER_INVALID_HEADER";
    case BUILDER_INVALID_BODY_CHANGE:
        return "BUILDER_INVALID_BODY_CHANGE";
    }
    return "<invalid_error>";
}

char const* stateName(int state)
{
    switch (state) {
    case COMPLETE_ERROR:
        return "COMPLETE_ERROR";
    case INITIALIZING:
        return "INITIALIZING";
    case EXECUTING:
        return "EXECUTING";
    case DOWNLOADING:
        return "DOWNLOADING";
    case COMPLETE_SUCCESS:
        return "COMPLETE_SUCCESS";
    }
    return "<invalid_state>";
}

::HttpRequest* transportOf(void* transport)
{
    // The leading :: picks the transport's type; the plain name would mean Kiln::HttpRequest here.
    return static_cast<::HttpRequest*>(transport);
}

// Credentials never reach the log.
char const* shownHeaderValue(String const& name, String const& value)
{
    // HTTP header names ignore case, so "authorization" has to be hidden just like
    // "Authorization".
    char const* n = name.c_str();
    if (!strcasecmp(n, "Authorization") || !strcasecmp(n, "Proxy-Authorization") || !strcasecmp(n, "Cookie"))
        return "<redacted>";
    return value.c_str();
}

}  // namespace

HttpManager* HttpManager::instance = nullptr;

void HttpManager::CreateInstance()
{
    if (!instance)
        instance = new HttpManager;
    // The transport's lines go to the trace (update empties its queue), not to the terminal.
    tevhttp_set_log_to_stderr(0);
}

void HttpManager::relayTransportLog()
{
    char line[512];
    int32_t dropped = 0;
    for (size_t n; (n = tevhttp_pop_log(line, sizeof line, &dropped)) > 0;) {
        // The lost lines are older than the one just popped, so the note about them goes first.
        if (dropped > 0)
            LogInfo(transportLogCategory(), String::Format("(%d earlier lines lost)", int(dropped)));
        LogInfo(transportLogCategory(), String(line, int(n)));
    }
}

void HttpManager::DestroyInstance()
{
    // What is still queued is told before the terminal takes the lines again.
    if (instance)
        relayTransportLog();
    // Without an instance update returns before it relays anything, so the terminal has to take
    // the lines over.
    tevhttp_set_log_to_stderr(1);
    delete instance;
    instance = nullptr;
}

// Each failing step clears ready, which skips the steps after it but not the release of the
// builder. The outcome is judged by request.transport alone, so the caller must come with a null
// one, as addRequest does, for false to mean that nothing was built.
bool HttpManager::start(HttpRequest& request)
{
    char const* methodName = "???";
    if (request.method == HttpRequest::METHOD_GET) {
        methodName = "GET";
    } else if (request.method == HttpRequest::METHOD_POST) {
        methodName = "POST";
    } else {
        LogError(httpLogCategory(), String::Format("Invalid HTTP method %d (%s)", request.method,
                                                   urlForLog(request.address.c_str()).c_str()));
    }
    if (request.method == HttpRequest::METHOD_GET || request.method == HttpRequest::METHOD_POST) {
        HttpRequestBuilder* builder = tevhttp_new_request_builder(request.address.c_str(), methodName);
        bool ready = builder != nullptr;
        // The shorter list sets the limit: three names with two values send two headers, and the
        // third name is left out.
        size_t const headers = std::min(request.headerNames.size(), request.headerValues.size());
        for (size_t i = 0; ready && i < headers; ++i) {
            String const& name = request.headerNames[i];
            String const& value = request.headerValues[i];
            int32_t const result = tevhttp_request_builder_set_header(builder, name.c_str(), value.c_str());
            if (result != BUILDER_OK) {
                LogError(httpLogCategory(), String::Format("setHeader(%s, %s) -> %s", name.c_str(),
                                                           shownHeaderValue(name, value), builderResultName(result)));
                ready = false;
            }
        }
        size_t const params = std::min(request.paramNames.size(), request.paramValues.size());
        for (size_t i = 0; ready && i < params; ++i) {
            String const& name = request.paramNames[i];
            String const& value = request.paramValues[i];
            int32_t const result = tevhttp_request_builder_set_param(builder, name.c_str(), value.c_str());
            if (result != BUILDER_OK) {
                LogError(httpLogCategory(), String::Format("setParam(%s, %s) -> %s", name.c_str(), value.c_str(),
                                                           builderResultName(result)));
                ready = false;
            }
        }
        if (ready && !request.body.isEmpty()) {
            int32_t const result = tevhttp_request_builder_set_body(
                builder, request.contentType.c_str(), reinterpret_cast<uint8_t const*>(request.body.c_str()),
                static_cast<size_t>(request.body.length()));
            if (result != BUILDER_OK) {
                LogError(httpLogCategory(), String::Format("setBody(%s, %d bytes) -> %s", request.contentType.c_str(),
                                                           request.body.length(), builderResultName(result)));
                ready = false;
            }
        }
        if (ready) {
            // A null from the build leaves request.transport as it was. A new handle replaces the
            // old one, which is deleted first because the request owns just one.
            if (::HttpRequest* built = tevhttp_request_builder_build(builder)) {
                if (request.transport)
                    tevhttp_request_delete(transportOf(request.transport));
                request.transport = built;
            }
        }
        // The builder goes on success and failure alike. The built request outlives it and is
        // deleted by the HttpRequest destructor.
        if (builder)
            tevhttp_request_builder_delete(builder);
    }
    String const shown = urlForLog(request.address.c_str());
    if (!request.transport) {
        LogError(httpLogCategory(), String::Format("EXEC FAILED %s %s", methodName, shown.c_str()));
        return false;
    }
    LogInfo(httpLogCategory(), String::Format("NEW %s %s", methodName, shown.c_str()));
    return true;
}

bool HttpManager::addRequest(Ptr<HttpRequest> request)
{
    if (!request)
        return false;
    if (!request->transport && !start(*request))
        return false;
    CreateInstance();
    std::lock_guard<std::mutex> lock(instance->mutex);
    instance->requests.push_back(request);
    return true;
}

// Taking the Ptr by value keeps the request alive while its list entries are erased.
void HttpManager::removeRequest(Ptr<HttpRequest> request)
{
    if (!request)
        return;
    // Cancelling does not free the handle: the request object still owns it and can be asked for
    // its state afterwards.
    if (request->transport)
        tevhttp_request_cancel(transportOf(request->transport));
    // A delegate of this poll may remove a request that finished in it too.
    request->completionDue = false;
    if (!instance)
        return;
    std::lock_guard<std::mutex> lock(instance->mutex);
    auto& requests = instance->requests;
    requests.erase(std::remove(requests.begin(), requests.end(), request), requests.end());
}

// HttpRequest::state reports INITIALIZING when there is no handle, so both end states imply a
// transport that can be asked for its status or error.
void HttpManager::logStateChange(HttpRequest const& request, int state, bool inOrder)
{
    String const url = urlForLog(request.address.c_str());
    if (state == COMPLETE_SUCCESS) {
        LogInfo(httpLogCategory(),
                String::Format("%s -> %s (%d)%s", url.c_str(), stateName(state),
                               tevhttp_request_http_status(transportOf(request.transport)), inOrder ? " FIFO!" : ""));
    } else if (state == COMPLETE_ERROR) {
        char const* error = tevhttp_request_get_error(transportOf(request.transport));
        LogError(httpLogCategory(), String::Format("%s -> %s (%s)", url.c_str(), stateName(state), error ? error : ""));
    } else {
        LogInfo(httpLogCategory(), String::Format("%s -> %s", url.c_str(), stateName(state)));
    }
}

void HttpManager::update()
{
    if (!instance)
        return;
    relayTransportLog();
    // Ended requests move here so that their delegates run after the lock is released. addRequest
    // and removeRequest take the same non-recursive mutex, so a delegate calling them under the
    // lock would deadlock. The Ptr also keeps each request alive during its delegate.
    std::vector<Ptr<HttpRequest>> finished;
    {
        std::lock_guard<std::mutex> lock(instance->mutex);
        auto& requests = instance->requests;
        // Set once an in-order request is still running or waiting: the in-order requests
        // after it wait too.
        bool blocked = false;
        for (auto it = requests.begin(); it != requests.end();) {
            HttpRequest& request = **it;
            int const state = request.state();
            // Without a delegate there is nothing to deliver in order, so such a request neither
            // waits for others nor holds them up.
            bool const ordered = request.inOrder && !request.delegate.empty();
            // Polling repeats every frame; comparing with lastState gives one log line per change
            // instead of one per poll.
            if (state != request.lastState) {
                request.lastState = state;
                logStateChange(request, state, ordered);
            }
            bool const ended = state == COMPLETE_ERROR || state == COMPLETE_SUCCESS;
            // With in-order requests A, B and C of which only B still runs, A is collected, B sets
            // blocked, and C stays listed although it has ended. A request that is not ordered
            // passes them all.
            if (ended && !(ordered && blocked)) {
                request.completionDue = true;
                finished.push_back(std::move(*it));
                it = requests.erase(it);
            } else {
                if (ordered)
                    blocked = true;
                ++it;
            }
        }
    }
    for (Ptr<HttpRequest> const& request : finished) {
        // The flag is down when an earlier delegate in this loop removed the request. It also
        // covers a request listed twice and collected twice in this poll: the first entry clears
        // the flag, the second is skipped, and the delegate runs once.
        if (!request->completionDue)
            continue;
        request->completionDue = false;
        if (!request->delegate.empty())
            request->delegate(request.Get(), request->userData);
    }
}

}  // namespace Kiln
