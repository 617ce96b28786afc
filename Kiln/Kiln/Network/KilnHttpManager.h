// The HTTP manager: starts requests on the native transport, keeps those in flight in one
// list and polls them once per frame from the application loop, calling each finished
// request's delegate there. Main thread only; the transport works on its own thread and
// is only polled.
#ifndef KILN_HTTP_MANAGER_H
#define KILN_HTTP_MANAGER_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/Network/KilnHttpRequest.h"

#include <mutex>
#include <vector>

namespace Kiln {

class HttpManager {
public:
    static void CreateInstance();
    // Drops every request still in flight without calling its delegate.
    static void DestroyInstance();
    static HttpManager* GetInstance() { return instance; }

    // Polls the active requests and calls the delegates of the finished ones, each once,
    // after the request has left the list and with the lock released: a delegate may add
    // and remove requests.
    static void update();
    // Starts the request (unless it has been started before) and adds it to the active
    // list, creating the manager when there is none. False for a null request or one the
    // transport refused: that one is not added and its delegate never runs.
    static bool addRequest(Ptr<HttpRequest> request);
    // Cancels the request and drops every entry of it from the active list; its delegate
    // will not run, not even when it finished in the poll under way.
    static void removeRequest(Ptr<HttpRequest> request);

private:
    HttpManager() = default;
    ~HttpManager() = default;

    // Builds the transport request; false, with the reason logged, when it cannot start.
    static bool start(HttpRequest& request);
    static void logStateChange(HttpRequest const& request, int state, bool inOrder);
    // The transport's queued lines, into the log.
    static void relayTransportLog();

    static HttpManager* instance;
    std::mutex mutex;
    std::vector<Ptr<HttpRequest>> requests;
};

}  // namespace Kiln

#endif
