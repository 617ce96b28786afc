#include "Kiln/Network/KilnHttpManager.h"

#include <algorithm>

namespace Kiln {

HttpManager* HttpManager::instance = nullptr;

void HttpManager::CreateInstance()
{
    if (!instance)
        instance = new HttpManager;
}

void HttpManager::DestroyInstance()
{
    delete instance;
    instance = nullptr;
}

void HttpManager::update()
{
    if (!instance)
        return;
    std::vector<Ptr<HttpRequest>> finished;
    {
        std::lock_guard<std::mutex> lock(instance->mutex);
        auto& requests = instance->requests;
        for (auto it = requests.begin(); it != requests.end();) {
            if ((*it)->isFinished()) {
                finished.push_back(*it);
                it = requests.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Completions run without the lock: they may add or remove requests.
    for (Ptr<HttpRequest> const& request : finished)
        request->runCompletion();
}

void HttpManager::addRequest(Ptr<HttpRequest> request)
{
    if (!instance || !request)
        return;
    std::lock_guard<std::mutex> lock(instance->mutex);
    instance->requests.push_back(request);
    // A request that cannot start is finished: the next update completes it with an error.
    request->start();
}

void HttpManager::removeRequest(Ptr<HttpRequest> request)
{
    if (!instance || !request)
        return;
    request->cancel();
    std::lock_guard<std::mutex> lock(instance->mutex);
    auto& requests = instance->requests;
    requests.erase(std::remove(requests.begin(), requests.end(), request), requests.end());
}

}  // namespace Kiln
