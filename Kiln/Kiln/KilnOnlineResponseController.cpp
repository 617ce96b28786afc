/*
 * Keeps two queues, one of messages and one of events, each entry stamped with its sending time
 * and the oldest at the front. Sending appends; a matching reply removes just the front entry, so
 * answers are taken to arrive in the order of the requests. While either queue holds something,
 * the registered components count as blocked, and the age of the older front entry is the waiting
 * time.
 */
#include "Kiln/KilnOnlineResponseController.h"

#include "Kiln/KilnBaseEvent.h"

#include "s3eTimer.h"

#include <algorithm>
#include <cstring>

namespace Kiln {

namespace {

int64_t nowMs()
{
    return int64_t(s3eTimerGetUTC());
}

}  // namespace

void OnlineResponseController::AddMessageAndResponses(const char* message, const std::vector<const char*>& responses)
{
    if (!message)
        return;
    std::vector<std::string> names;
    for (const char* response : responses)
        if (response)
            names.emplace_back(response);
    // Registering the same message again replaces its responses. The comparison is of pointers,
    // and the pointer itself is kept, so the name must outlive this object.
    for (auto& entry : expectedResponses) {
        if (entry.first == message) {
            entry.second = std::move(names);
            return;
        }
    }
    expectedResponses.emplace_back(message, std::move(names));
}

void OnlineResponseController::AddPossibleEventResponse(const char* message)
{
    if (message)
        possibleEventResponses.emplace_back(message);
}

void OnlineResponseController::AddComponentToBlock(GestureAccepter* component)
{
    if (component)
        blockedComponents.emplace_back(component);
}

// The result points into expectedResponses and is invalidated when a new message is registered.
const std::vector<std::string>* OnlineResponseController::ResponsesOf(const char* message) const
{
    for (const auto& entry : expectedResponses)
        if (entry.first == message)
            return &entry.second;
    return nullptr;
}

void OnlineResponseController::OnMessageSent(const char* name)
{
    // A message registered without responses is never queued, since nothing could take it off
    // again.
    if (name && ResponsesOf(name))
        waitingMessages.emplace_back(name, nowMs());
}

void OnlineResponseController::OnEventSent(const BaseEvent* event)
{
    if (event)
        waitingEvents.emplace_back(int32_t(event->GetEventType()), nowMs());
}

void OnlineResponseController::OnMessageReceived(const char* name)
{
    if (!name)
        return;
    // The two checks are independent: one reply can release both a waiting event and a waiting
    // message. With messages A and B waiting, a reply that fits only B removes nothing while A is
    // in front.
    if (!waitingEvents.empty() && IsMessageIn(name, possibleEventResponses))
        waitingEvents.pop_front();
    if (!waitingMessages.empty() && IsResponseToActiveMsg(name))
        waitingMessages.pop_front();
}

void OnlineResponseController::OnEventRecieved()
{
    if (!waitingEvents.empty())
        waitingEvents.pop_front();
}

void OnlineResponseController::OnConnected()
{
    waitingMessages.clear();
    const int64_t now = nowMs();
    // Events stay queued but their wait is counted afresh from the new connection.
    for (auto& event : waitingEvents)
        event.second = now;
}

void OnlineResponseController::ClearExcessWaitingEvents(int n)
{
    // A negative n is treated as 0, which empties the queue; without that the cast would give a
    // huge size and nothing would be dropped.
    const size_t keep = size_t(std::max(n, 0));
    while (waitingEvents.size() > keep)
        waitingEvents.pop_front();
}

float OnlineResponseController::WaitingTime() const
{
    const int64_t now = nowMs();
    // Starting from 0 keeps the result from going negative if the UTC clock is set back. With
    // fronts stamped 5000 and 3000 and now at 9000, the larger wait wins: 6.0 seconds.
    int64_t waited = 0;
    if (!waitingMessages.empty())
        waited = std::max(waited, now - waitingMessages.front().second);
    if (!waitingEvents.empty())
        waited = std::max(waited, now - waitingEvents.front().second);
    return float(waited) / 1000.0f;
}

bool OnlineResponseController::IsResponseToActiveMsg(const char* name) const
{
    if (waitingMessages.empty() || !name)
        return false;
    if (std::strcmp(name, kAnyResponse) == 0)
        return true;
    const std::vector<std::string>* responses = ResponsesOf(waitingMessages.front().first);
    return responses && IsMessageIn(name, *responses);
}

bool OnlineResponseController::IsMessageIn(const char* name, const std::vector<std::string>& list)
{
    return name && std::find(list.begin(), list.end(), name) != list.end();
}

bool OnlineResponseController::IsComponentBlocked(GestureAccepter* accepter)
{
    if (!IsWaitingForResponse())
        return false;
    // Links to destroyed components are purged here, and this is reached only while something is
    // awaited, so GetBlockedComponentsCount can include dead ones until then.
    blockedComponents.erase(std::remove_if(blockedComponents.begin(), blockedComponents.end(),
                                           [](const SoftLinkPtr<GestureAccepter>& link) { return !link.Get(); }),
                            blockedComponents.end());
    if (!accepter)
        return false;
    return std::any_of(blockedComponents.begin(), blockedComponents.end(),
                       [accepter](const SoftLinkPtr<GestureAccepter>& link) { return link.Get() == accepter; });
}

}  // namespace Kiln
