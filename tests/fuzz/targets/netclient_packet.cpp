// One frame from a game server as the game-server client takes it while it waits for its
// confirmation and once connected: the acknowledgement, the connection notices, a session
// reply and game events. Nothing may crash, the client ends in one of its states, and an
// acknowledgement never leaves more messages waiting than were sent. What a frame could not
// read is read in the frames after it, in a bounded number of them.
#include "FuzzTarget.h"

#include "KQGameEvents.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"

#include <cstdlib>

namespace {

class PacketFuzzClient : public Kiln::NetClient {
public:
    using Kiln::NetClient::NetClient;
    void Prepare(State value)
    {
        state = value;
        currentSessionId = 42;
        lastSessionEventId = 3;
        for (int i = 0; i < 4; ++i)
            sentMessages.push_back(
                Ptr<Kiln::NetMessage>(new Kiln::NetMessageConfig(Kiln::NetMessage::NO_SESSION_ID, true)));
    }
    // The frames that read what waits, without the rest of a frame's work (which could log in).
    void ReadWaiting()
    {
        for (int frame = 0; frame < 4096 && HasPacketsWaiting(); ++frame) {
            inflatedThisFrame = 0;
            ReadWaitingPackets();
        }
        if (HasPacketsWaiting())
            std::abort();
    }
};

class PacketFuzzGame : public Kiln::BaseGame {
public:
    PacketFuzzGame() { netClient = new PacketFuzzClient(this); }
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
    bool IsCurrentSession(const Kiln::SessionId& id) const override { return id == 42; }
    PacketFuzzClient* Client() const { return static_cast<PacketFuzzClient*>(GetNetClient()); }
};

}  // namespace

SKELDON_FUZZ_TARGET(netclient_packet)
{
    KQ::KQGEvent::RegisterAllEvents();
    for (Kiln::NetClient::State start : {Kiln::NetClient::STATE_CONNECTING_WAITING, Kiln::NetClient::STATE_CONNECTED}) {
        Ptr<PacketFuzzGame> game = new PacketFuzzGame;
        PacketFuzzClient* client = game->Client();
        client->Prepare(start);
        client->ReceivePacket(data, static_cast<unsigned>(size));
        client->ReadWaiting();
        if (client->GetState() > Kiln::NetClient::STATE_FAILED || client->GetSentMessages().size() > 4 ||
            client->GetLastSessionEventID() < 3)
            std::abort();
        client->CloseConnectionInternal();
    }
    return 0;
}
