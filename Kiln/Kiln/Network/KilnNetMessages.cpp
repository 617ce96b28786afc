/*
 * Hands received configuration messages to listeners and puts outgoing messages on a caller's
 * queue. InvokeListeners finds the set for the message id, has the factory build the typed object
 * and offers it in set order until a listener takes it. A listener points back to the registry it
 * last registered with; registering sets that pointer, and leaving the last name or destroying the
 * registry clears it. The queue functions append either the given message or a clone, and a clone
 * that fails leaves the queue untouched.
 */
#include "Kiln/Network/KilnNetMessages.h"

#include "Kiln/KilnBaseEvent.h"
#include "Kiln/KilnBaseEventFactory.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnMessageFactory.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnNetMessageObject.h"
#include "Kiln/Serialization/KilnBitStream.h"
#include "Kiln/Serialization/KilnBitStreamFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <algorithm>
#include <chrono>
#include <iterator>

namespace Kiln {

NetMessagesListener::~NetMessagesListener()
{
    if (registry)
        registry->RemoveListener(this);
}

// Declines the message, so InvokeListeners goes on to the next listener.
bool NetMessagesListener::ProcessNetMessage(NetMessage const&)
{
    return false;
}

// Two entries of one listener count as equal whatever their priority. That is a consistent order
// only while a set holds each listener once, which RegisterListener ensures. For example, priority
// 2 with order 5 comes before priority 0 with order 1, and at equal priority order 3 comes before
// order 4.
bool NetMessages::PrioritizedListener::operator<(PrioritizedListener const& other) const
{
    if (listener == other.listener)
        return false;
    if (priority != other.priority)
        return priority > other.priority;
    return order < other.order;
}

NetMessages::~NetMessages()
{
    // A listener that has since registered with another registry keeps its pointer to that one.
    for (auto& entry : listeners)
        for (PrioritizedListener const& l : entry.second)
            if (l.listener && l.listener->registry == this)
                l.listener->registry = nullptr;
}

void NetMessages::RegisterListener(String const& name, NetMessagesListener* listener, ListenerPriority priority)
{
    if (!listener)
        return;
    // Set ahead of the duplicate check, so a repeated registration also makes this the registry
    // the listener leaves when it is destroyed.
    listener->registry = this;
    std::set<PrioritizedListener>& set = listeners[name];
    // The set is ordered by registration, so an earlier entry of the listener is found
    // only by a walk.
    if (std::any_of(set.begin(), set.end(),
                    [listener](PrioritizedListener const& l) { return l.listener == listener; }))
        return;
    // The counter runs across all names and starts at 1; a rejected duplicate does not use up a
    // number.
    set.insert(PrioritizedListener{priority, listener, ++registrations});
}

namespace {

// The order puts a listener where its priority says, so finding it under any priority
// means a walk.
void eraseListener(std::set<NetMessages::PrioritizedListener>& set, NetMessagesListener* listener)
{
    // Erasing invalidates the iterator, so the walk goes on from the one erase returns.
    for (auto it = set.begin(); it != set.end();)
        it = it->listener == listener ? set.erase(it) : std::next(it);
}

}  // namespace

void NetMessages::RemoveListener(String const& name, NetMessagesListener* listener)
{
    auto found = listeners.find(name);
    // The set stays in the map even when this empties it, so GetListeners then returns an empty
    // set, not null.
    if (found != listeners.end())
        eraseListener(found->second, listener);
    forgetIfGone(listener);
}

void NetMessages::RemoveListener(NetMessagesListener* listener)
{
    for (auto& entry : listeners)
        eraseListener(entry.second, listener);
    forgetIfGone(listener);
}

void NetMessages::forgetIfGone(NetMessagesListener* listener) const
{
    // A listener that left every name must not come back to this registry when it goes:
    // the registry may be gone by then, and its destructor forgets only the listeners it holds.
    if (!listener || listener->registry != this)
        return;
    for (auto const& entry : listeners)
        for (PrioritizedListener const& l : entry.second)
            if (l.listener == listener)
                return;
    listener->registry = nullptr;
}

bool NetMessages::IsRegisteredNetMessage(String const& name) const
{
    // Asks the factory, not the listener map: a name can be known here without having a listener.
    return MessageFactory::GetInstance()->IsRegistered(name);
}

std::set<NetMessages::PrioritizedListener> const* NetMessages::GetListeners(String const& name) const
{
    auto found = listeners.find(name);
    return found == listeners.end() ? nullptr : &found->second;
}

bool NetMessages::InvokeListeners(NetMessageConfig const& message)
{
    const String id = message.GetMessageID();
    auto found = listeners.find(id);
    if (found == listeners.end())
        return false;
    // This reference keeps the typed object alive for the whole walk. Names without an entry in
    // the map returned above, so no object is built for them.
    Ptr<NetMessageObject> object = MessageFactory::GetInstance()->CreateAndInitMessage(id, message.GetData());
    NetMessage const& delivered = object ? static_cast<NetMessage const&>(*object) : message;

    // A listener may register or remove listeners (or destroy itself) while it runs: walk
    // a snapshot and call only entries that are still registered.
    const std::vector<PrioritizedListener> snapshot(found->second.begin(), found->second.end());
    for (PrioritizedListener const& entry : snapshot) {
        auto current = listeners.find(id);
        if (current == listeners.end())
            break;
        // The listener may be destroyed by now, so its pointer is only compared until the entry is
        // found again. A listener registered during the walk is not in the snapshot and first sees
        // the next message.
        auto still = current->second.find(entry);
        if (still == current->second.end() || still->listener != entry.listener)
            continue;
        if (entry.listener->ProcessNetMessage(delivered))
            return true;
    }
    return false;
}

Ptr<NetMessage> NetMessages::QueueMessageConfig(Queue& queue, NetMessageConfig* message, char const* query, bool clone)
{
    if (!message || !message->GetAttachedNetMessageObjects())
        return nullptr;
    // A clone has message fields of its own but the same body, so the keys set below also show up
    // in the message it was made from. Without clone the queue refers to the caller's message
    // itself.
    Ptr<NetMessageConfig> queued(clone ? new NetMessageConfig(*message) : message);
    if (query)
        queued->SetQuery(String(query));
    if (!queued->HasMessageID())
        queued->SetMessageID(String(NetMessageConfig::CLASS_NAME));
    const long long now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // Milliseconds since the system clock's epoch as decimal text: 1.5 seconds after it gives
    // "1500".
    queued->GetAttachedNetMessageObjects()->Set("timestamp", String::Format("%lld", now));
    queue.push_back(Ptr<NetMessage>(queued.Get()));
    return Ptr<NetMessage>(queued.Get());
}

Ptr<NetMessage> NetMessages::QueueMessageConfig(Queue& queue, NetMessageConfig* message, bool clone)
{
    return QueueMessageConfig(queue, message, nullptr, clone);
}

Ptr<NetMessage> NetMessages::QueueMessageGameEvent(Queue& queue, NetMessageGameEvent* message, int version, bool clone)
{
    if (!message)
        return nullptr;
    Ptr<NetMessage> queued = clone ? CloneMessage(message, version) : Ptr<NetMessage>(message);
    if (!queued)
        return nullptr;
    queue.push_back(queued);
    return queued;
}

Ptr<NetMessage> NetMessages::QueueGameEvent(Queue& queue, BaseEvent* event, SessionId sessionId, int version,
                                            bool clone)
{
    if (!event)
        return nullptr;
    Ptr<BaseEvent> carried = clone ? CloneGameEvent(event, version) : Ptr<BaseEvent>(event);
    if (!carried)
        return nullptr;
    Ptr<NetMessage> queued(new NetMessageGameEvent(carried.Get()));
    // The constructor put the message in the current game's session; the caller's session replaces
    // it.
    queued->SetSessionId(sessionId);
    queue.push_back(queued);
    return queued;
}

Ptr<BaseEvent> NetMessages::CloneGameEvent(BaseEvent const* event, int version)
{
    if (!event)
        return nullptr;
    // Made before anything is written, so an event type the factory cannot create fails early.
    Ptr<BaseEvent> copy = BaseEventFactory::GetInstance()->CreateEvent(event->GetAppId(), event->GetEventType());
    if (!copy)
        return nullptr;
    BitStream stream;
    BitStreamFormatter formatter(&stream);
    Serializer writer(&formatter);
    writer.writing = true;
    writer.version = version;
    writer.appId = event->GetAppId();
    // Writing does not change the event; Serialize is shared with reading.
    if (const_cast<BaseEvent*>(event)->Serialize(writer))
        return nullptr;
    // Reads from the same stream through the same formatter. Version and app id have to match the
    // writer's, or the body would be read in another layout than it was written in.
    Serializer reader(&formatter);
    reader.version = version;
    reader.appId = event->GetAppId();
    // Serialize returns 0 on success, so a nonzero result means failure. The type is compared as
    // well, because reading fills in the copy.
    if (copy->Serialize(reader) || copy->GetEventType() != event->GetEventType())
        return nullptr;
    return copy;
}

Ptr<NetMessage> NetMessages::CloneMessage(NetMessage const* message, int version)
{
    if (!message)
        return nullptr;
    if (message->Is(NetMessageGameEvent::CLASS_NAME)) {
        // NetMessage is the second base of the game event and configuration messages, so
        // static_cast has to adjust the address; the class name check beforehand makes the cast
        // valid.
        auto& source = const_cast<NetMessageGameEvent&>(static_cast<NetMessageGameEvent const&>(*message));
        Ptr<BaseEvent> event = source.GetEvent();
        BitStream stream;
        if (!event || source.SerializeToBitStream(stream, version))
            return nullptr;
        Ptr<NetMessageGameEvent> copy(new NetMessageGameEvent());
        if (copy->SerializeFromBitStream(stream, event->GetAppId()))
            return nullptr;
        return Ptr<NetMessage>(copy.Get());
    }
    if (message->Is(NetMessageConfig::CLASS_NAME))
        return Ptr<NetMessage>(new NetMessageConfig(static_cast<NetMessageConfig const&>(*message)));
    if (message->Is(NetMessageObject::CLASS_NAME)) {
        auto& source = const_cast<NetMessageObject&>(static_cast<NetMessageObject const&>(*message));
        // Made by wire name, so the copy has the source's concrete class and not the base.
        Ptr<NetMessageObject> copy = MessageFactory::GetInstance()->CreateMessage(String(source.GetTEVClassName()));
        if (!copy)
            return nullptr;
        Ptr<Config> data = source.CreateDataTree(version);
        // The copy receives just what the tree carries. Session id, send flag, routing and the
        // flagged mark are not transferred here.
        copy->Init(data.Get());
        return Ptr<NetMessage>(copy.Get());
    }
    return nullptr;
}

}  // namespace Kiln
