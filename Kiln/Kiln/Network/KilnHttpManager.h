// The HTTP manager: the process-wide list of active requests, polled once per frame.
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
    static void DestroyInstance();
    static HttpManager* GetInstance() { return instance; }
    // Polls the active requests and runs the completions of finished ones.
    static void update();
    // Takes a reference and starts the request; nothing for a null handle or without a
    // manager.
    static void addRequest(Ptr<HttpRequest> request);
    // Cancels the request and drops it from the active list.
    static void removeRequest(Ptr<HttpRequest> request);

private:
    HttpManager() = default;
    ~HttpManager() = default;

    static HttpManager* instance;
    std::mutex mutex;
    std::vector<Ptr<HttpRequest>> requests;
};

}  // namespace Kiln

#endif
