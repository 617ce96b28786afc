// The listener registry of the network client: for each wire name, the listeners in
// priority order. Received configuration messages reach them as the typed object the
// message factory makes of them, or as themselves for names the factory does not know.
// It also stamps and queues outgoing configuration messages.
#ifndef KILN_NET_MESSAGES_H
#define KILN_NET_MESSAGES_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnSessionId.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace Kiln {

class BaseEvent;
class NetMessage;
class NetMessageConfig;
class NetMessageGameEvent;
class NetMessages;

class NetMessagesListener {
public:
    NetMessagesListener() = default;
    NetMessagesListener(NetMessagesListener const&) : NetMessagesListener() {}
    NetMessagesListener& operator=(NetMessagesListener const&) { return *this; }
    // Leaves the registry it last registered with.
    virtual ~NetMessagesListener();
    // True when the listener took the message: no later listener sees it.
    virtual bool ProcessNetMessage(NetMessage const& message);

private:
    friend class NetMessages;
    NetMessages* registry = nullptr;
};

class NetMessages {
public:
    enum ListenerPriority : int32_t { PRIORITY_NORMAL = 0, PRIORITY_HIGH = 1, PRIORITY_HIGHEST = 2 };

    struct PrioritizedListener {
        ListenerPriority priority;
        NetMessagesListener* listener;
        // The registry's count of registrations when this one was made: equal priorities are
        // called in the order they registered, the same in every run (addresses are not).
        uint64_t order = 0;
        // One entry per listener; higher priorities first, then earlier registrations.
        bool operator<(PrioritizedListener const& other) const;
    };

    using Queue = std::vector<Ptr<NetMessage>>;

    NetMessages() = default;
    NetMessages(NetMessages const&) = delete;
    NetMessages& operator=(NetMessages const&) = delete;
    // Listeners still registered forget this registry.
    ~NetMessages();

    // A listener registered under the name already keeps its one entry.
    void RegisterListener(String const& name, NetMessagesListener* listener, ListenerPriority priority);
    void RemoveListener(String const& name, NetMessagesListener* listener);
    void RemoveListener(NetMessagesListener* listener);
    bool IsRegisteredNetMessage(String const& name) const;
    // Delivers the message to the listeners of its message id; true when one took it.
    bool InvokeListeners(NetMessageConfig const& message);

    // Stamps the message ("query" when given, "messageID" when absent, "timestamp") and
    // appends it (or a copy sharing its body) to the queue; null for a message without
    // a body.
    static Ptr<NetMessage> QueueMessageConfig(Queue& queue, NetMessageConfig* message, char const* query, bool clone);
    static Ptr<NetMessage> QueueMessageConfig(Queue& queue, NetMessageConfig* message, bool clone);
    // Appends the message, or its clone at the version; null when the clone fails.
    static Ptr<NetMessage> QueueMessageGameEvent(Queue& queue, NetMessageGameEvent* message, int version, bool clone);
    // Wraps the event (or its clone at the version) in a game-event message of the session
    // and appends it; null when the clone fails.
    static Ptr<NetMessage> QueueGameEvent(Queue& queue, BaseEvent* event, SessionId sessionId, int version, bool clone);
    // A configuration message shares the body; an object message is rebuilt through the
    // factory at the version; a game-event message is written and read back at the
    // version; null for anything else or when that fails.
    static Ptr<NetMessage> CloneMessage(NetMessage const* message, int version);
    // A new event of the source's class with the body written and read back at the version
    // (no time stamp: it is stamped when it is sent); null when that fails.
    static Ptr<BaseEvent> CloneGameEvent(BaseEvent const* event, int version);

    std::set<PrioritizedListener> const* GetListeners(String const& name) const;

private:
    // The listener forgets this registry once it is registered under no name of it.
    void forgetIfGone(NetMessagesListener* listener) const;

    std::map<String, std::set<PrioritizedListener>> listeners;
    uint64_t registrations = 0;
};

}  // namespace Kiln

#endif
