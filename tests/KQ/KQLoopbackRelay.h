// The fake game server as the session's distribution between devices: every game event a
// device sends goes back to it numbered, and a test passes on what another device sent. Game
// events vary in length, which the fake server cannot tell from the bytes: the test reads
// them with the client's codec.
#ifndef KQ_TEST_LOOPBACK_RELAY_H
#define KQ_TEST_LOOPBACK_RELAY_H

#include "TEV/TEVEventSaver.h"

#include "Kiln/KilnBaseEvent.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Serialization/KilnBitStream.h"
#include "Kiln/Serialization/KilnBitStreamFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include "NetFakesGameServer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <limits>
#include <vector>

namespace loopback_relay {

constexpr int32_t kVersion = 350;
// An event's head in a packet: its time, session, event id and type.
constexpr size_t kEventHead = 20;

// The event whose head starts at `at`, read as a device reads it; null when it does not
// read. `used` gets the bytes it took.
inline Ptr<Kiln::BaseEvent> ReadEvent(const netfakes::Bytes& bytes, size_t at, int32_t appId, size_t* used)
{
    if (at > bytes.size())
        return nullptr;
    std::vector<unsigned char> copy(bytes.begin() + long(at), bytes.end());
    Kiln::BitStream stream(copy.data(), unsigned(copy.size()), false);
    Kiln::BitStreamFormatter formatter(&stream);
    Kiln::Serializer s(&formatter);
    s.writing = false;
    s.version = kVersion;
    s.appId = appId;
    Ptr<Kiln::NetMessageGameEvent> message = new Kiln::NetMessageGameEvent;
    if (message->Serialize(s) != Kiln::SERIALIZATION_OK || !message->IsEventOk())
        return nullptr;
    if (used)
        *used = size_t((stream.GetReadOffset() + 7) / 8);
    return message->GetEvent();
}

// The fake server's sizer of the game's events.
inline netfakes::GameServer::BodySizer Sizer(int32_t appId)
{
    return [appId](int32_t, const netfakes::Bytes& messages, size_t at) {
        size_t used = 0;
        if (at < kEventHead || !ReadEvent(messages, at - kEventHead, appId, &used) || used < kEventHead)
            return std::numeric_limits<size_t>::max();
        return used - kEventHead;
    };
}

// An event the server handed on, as a device reads it.
inline Ptr<Kiln::BaseEvent> Decode(const netfakes::GameEventSeen& seen, int32_t appId)
{
    netfakes::Bytes bytes(kEventHead, 0);
    for (int i = 0; i < 4; ++i)
        bytes[size_t(16 + i)] = uint8_t(uint32_t(seen.eventType) >> (8 * i));
    bytes.insert(bytes.end(), seen.body.begin(), seen.body.end());
    return ReadEvent(bytes, 0, appId, nullptr);
}

// An event as a session's load answer carries it: a byte, the format version, the event as
// the saved game's file holds it.
inline std::string Archive(const netfakes::GameEventSeen& seen, int32_t appId)
{
    Ptr<Kiln::BaseEvent> const event = Decode(seen, appId);
    if (!event)
        return std::string();
    std::string out(1, '\x01');
    for (int i = 0; i < 4; ++i)
        out += char(uint32_t(kVersion) >> (8 * i));
    return out + TEV::EventSaver::WriteEventFile(kVersion, -1, 0, {event}).substr(12);
}

// An event as the server sends it: what another device's client would have written.
inline netfakes::GameEventSeen Encode(Kiln::BaseEvent* event, int32_t sessionId)
{
    Kiln::BitStream stream;
    Kiln::BitStreamFormatter formatter(&stream);
    Kiln::Serializer s(&formatter);
    s.writing = true;
    s.version = kVersion;
    Ptr<Kiln::NetMessageGameEvent> message = new Kiln::NetMessageGameEvent(event);
    message->Serialize(s);
    netfakes::GameEventSeen seen;
    seen.sessionId = sessionId;
    seen.eventType = int32_t(event->GetEventType());
    seen.timeStamp = event->HasTimeStamp() ? event->GetTimeStamp() : 0;
    unsigned char const* data = stream.GetData();
    size_t const size = stream.GetNumberOfBytesUsed();
    if (size > kEventHead)
        seen.body.assign(data + kEventHead, data + size);
    return seen;
}

// The session's distribution: what the devices' servers received, numbered in the order the
// relay takes it, goes to every device. With one server the device hears its own events back;
// with more (one per device) each device hears everyone's.
struct Relay {
    netfakes::GameServer* server = nullptr;
    size_t seen = 0;
    int32_t nextId = 1;
    // What the server handed on, in its order.
    std::vector<netfakes::GameEventSeen> history;
    // The servers of the other devices of the session, and how much of each was taken.
    std::vector<netfakes::GameServer*> others;
    std::vector<size_t> othersSeen;
    // When set: whether the server's device is in the session yet (a device that is not
    // gets what it missed with its load answer), and what the session keeps of each event.
    std::function<bool(netfakes::GameServer*)> delivers;
    std::function<void(netfakes::GameEventSeen const&)> keep;

    // The devices' events that arrived since the last call go to every device; how many.
    size_t Pass()
    {
        size_t passed = Take(*server, seen);
        othersSeen.resize(others.size(), 0);
        for (size_t k = 0; k < others.size(); ++k)
            passed += Take(*others[k], othersSeen[k]);
        return passed;
    }
    void Hand(netfakes::GameEventSeen event)
    {
        event.eventId = nextId++;
        history.push_back(event);
        if (keep)
            keep(event);
        for (netfakes::GameServer* to : Servers())
            if (!delivers || delivers(to))
                to->SendEvents({event});
    }
    // From now on only what the devices send next is passed on.
    void Restart()
    {
        history.clear();
        seen = server->ReceivedEventCount();
        othersSeen.resize(others.size(), 0);
        for (size_t k = 0; k < others.size(); ++k)
            othersSeen[k] = others[k]->ReceivedEventCount();
    }

    std::vector<netfakes::GameServer*> Servers() const
    {
        std::vector<netfakes::GameServer*> all{server};
        all.insert(all.end(), others.begin(), others.end());
        return all;
    }

private:
    size_t Take(netfakes::GameServer& from, size_t& taken)
    {
        std::vector<netfakes::GameEventSeen> const got = from.ReceivedEventsFrom(taken);
        for (netfakes::GameEventSeen const& event : got)
            Hand(event);
        taken += got.size();
        return got.size();
    }
};

}  // namespace loopback_relay

#endif
