// Which requests to the game server still wait for their answer, so that a screen can tell
// the player the server is slow and keep chosen components from being used meanwhile. The
// game-server client reports what it sends and receives; the application says which sent
// messages expect which answers and which components wait with them.
#ifndef KILN_ONLINE_RESPONSE_CONTROLLER_H
#define KILN_ONLINE_RESPONSE_CONTROLLER_H

#include "Kiln/Gestures/KilnGestureAccepter.h"
#include "Kiln/KilnSoftLink.h"

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace Kiln {

class BaseEvent;

class OnlineResponseController {
public:
    // A server dialog answers whatever request is waiting.
    static constexpr char kAnyResponse[] = "KILN_CustomClientDialogMsg";

    OnlineResponseController() = default;
    OnlineResponseController(const OnlineResponseController&) = delete;
    OnlineResponseController& operator=(const OnlineResponseController&) = delete;

    // Configuration. A message name is matched by its address: pass the class's CLASS_NAME or
    // the query constant that the sender passes too. Responses are matched by text.
    void AddMessageAndResponses(const char* message, const std::vector<const char*>& responses);
    void AddPossibleEventResponse(const char* message);
    // Blocked while anything is awaited; forgotten once the component is destroyed. Every
    // UI component is a gesture accepter.
    void AddComponentToBlock(GestureAccepter* component);

    // Reports of the client.
    void OnMessageSent(const char* name);
    void OnEventSent(const BaseEvent* event);
    void OnMessageReceived(const char* name);
    void OnEventRecieved();
    // A new connection: the answers of the old one will not come; events go out again.
    void OnConnected();
    void ClearWaitingEvents() { waitingEvents.clear(); }
    // Keeps the newest n waiting events.
    void ClearExcessWaitingEvents(int n);

    // Queries.
    bool IsWaitingForResponse() const { return !waitingMessages.empty() || !waitingEvents.empty(); }
    // Seconds since the oldest request still waiting was sent; 0 when none waits.
    float WaitingTime() const;
    bool IsResponseToActiveMsg(const char* name) const;
    static bool IsMessageIn(const char* name, const std::vector<std::string>& list);
    // Forgets destroyed components on the way.
    bool IsComponentBlocked(GestureAccepter* accepter);

    size_t GetWaitingMessagesCount() const { return waitingMessages.size(); }
    size_t GetWaitingEventsCount() const { return waitingEvents.size(); }
    size_t GetBlockedComponentsCount() const { return blockedComponents.size(); }

private:
    const std::vector<std::string>* ResponsesOf(const char* message) const;

    // Looked up, never ordered: the order of addresses differs from run to run.
    std::vector<std::pair<const char*, std::vector<std::string>>> expectedResponses;
    std::deque<std::pair<const char*, int64_t>> waitingMessages;
    std::deque<std::pair<int32_t, int64_t>> waitingEvents;
    std::vector<std::string> possibleEventResponses;
    std::vector<SoftLinkPtr<GestureAccepter>> blockedComponents;
};

}  // namespace Kiln

#endif
