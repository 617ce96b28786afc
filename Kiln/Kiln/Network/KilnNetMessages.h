// The listener registry of the network client: for each wire name, the listeners in
// priority order. Received configuration messages reach them as the typed object the
// message factory makes of them, or as themselves for names the factory does not know.
// It also stamps and queues outgoing configuration messages.
#ifndef KILN_NET_MESSAGES_H
#define KILN_NET_MESSAGES_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <map>
#include <set>
#include <vector>

namespace Kiln {

class NetMessage;
class NetMessageConfig;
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
        // One entry per listener; higher priorities first, then lower addresses.
        bool operator<(PrioritizedListener const& other) const;
    };

    using Queue = std::vector<Ptr<NetMessage>>;

    NetMessages() = default;
    NetMessages(NetMessages const&) = delete;
    NetMessages& operator=(NetMessages const&) = delete;
    // Listeners still registered forget this registry.
    ~NetMessages();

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
    // A configuration message shares the body; an object message is rebuilt through the
    // factory at the version; null for anything else.
    static Ptr<NetMessage> CloneMessage(NetMessage const* message, int version);

    std::set<PrioritizedListener> const* GetListeners(String const& name) const;

private:
    // The listener forgets this registry once it is registered under no name of it.
    void forgetIfGone(NetMessagesListener* listener) const;

    std::map<String, std::set<PrioritizedListener>> listeners;
};

}  // namespace Kiln

#endif
