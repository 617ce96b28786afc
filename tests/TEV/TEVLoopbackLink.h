// What the game-server connection will do, with the engine's own parts (the packet writer and
// reader and the websocket owner), for tests against the fake game server: the client's
// queued messages go out in packets; received packets go to the client's listener registry,
// or to the client itself.
#ifndef SKELDON_TESTS_TEV_LOOPBACK_LINK_H
#define SKELDON_TESTS_TEV_LOOPBACK_LINK_H

#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnPacketIncommingMessages.h"
#include "Kiln/Network/KilnPacketOutgoingMessages.h"
#include "Kiln/Network/KilnWebSocket.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace TEV::test {

class LoopbackLink : public Kiln::PacketOutgoingMessagesPeer {
public:
    LoopbackLink(std::string const& url, int32_t protocol) : socket(url.c_str()), protocolVersion(protocol) {}

    void Send(unsigned char const* data, unsigned int length) override
    {
        socket.SendBinary(data, length);
        socket.Flush();
    }

    // Polls until the socket opens; false on an error, a close or after the limit.
    bool WaitOpen()
    {
        for (int i = 0; i < 500; ++i) {
            const int kind = socket.Poll().GetEventType();
            if (kind == 1)
                return true;
            if (kind == 2 || kind == 3)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // The client's sent list, numbered on from its last acknowledged message.
    void SendQueued(Kiln::NetClient const& client)
    {
        Kiln::PacketOutgoingMessages writer(this, protocolVersion);
        Kiln::NetMessages::Queue const& queue = client.GetSentMessages();
        const auto first = static_cast<unsigned short>(client.GetLastAckedMsgId() + 1);
        for (unsigned at = 0; at < queue.size();) {
            const int sent = writer.SendMessagesBatch(static_cast<unsigned short>(first + at), queue, at, false);
            at += static_cast<unsigned>(sent > 0 ? sent : 1 - sent);
        }
    }

    // Dispatches the messages of received packets until count have arrived or the limit passes.
    int Receive(Kiln::NetClient& client, int count)
    {
        int dispatched = 0;
        for (int i = 0; i < 500 && dispatched < count; ++i) {
            Kiln::WebSocketEvent event = socket.Poll();
            if (event.GetEventType() != 4) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            auto const* frame = reinterpret_cast<unsigned char const*>(event.GetMsg());
            Kiln::PacketIncommingMessages packet(frame, static_cast<unsigned>(event.GetMsgLen()));
            if (packet.GetTransferType() != Kiln::NET_TRANSFER_CONFIG)
                continue;
            unsigned short id = 0;
            const int n = packet.ReadHead(&id);
            for (int k = 0; k < n; ++k) {
                if (!packet.IsMsgContained(static_cast<unsigned>(k)))
                    continue;
                Kiln::NetMessageConfig message;
                if (message.Serialize(*packet.GetArchive()) != Kiln::SERIALIZATION_OK)
                    break;
                client.GetNetMessages().InvokeListeners(message);
                ++dispatched;
            }
        }
        return dispatched;
    }

    // The next received packet goes to the client as the connection would hand it over;
    // false after the limit.
    bool ReceivePacket(Kiln::NetClient& client)
    {
        for (int i = 0; i < 500; ++i) {
            Kiln::WebSocketEvent event = socket.Poll();
            if (event.GetEventType() != 4) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            auto const* frame = reinterpret_cast<unsigned char const*>(event.GetMsg());
            std::vector<unsigned char> bytes(frame, frame + event.GetMsgLen());
            client.ReceivePacket(bytes.data(), unsigned(bytes.size()));
            return true;
        }
        return false;
    }

private:
    Kiln::WebSocket socket;
    int32_t protocolVersion;
};

}  // namespace TEV::test

#endif
