// A connection record with where it is processed; either part may be missing until used.
#ifndef KILN_CLIENT_PROCESSING_INFO_H
#define KILN_CLIENT_PROCESSING_INFO_H

#include "Kiln/Network/KilnClientConnectionInfo.h"
#include "Kiln/Network/KilnClientHostingInfo.h"

namespace Kiln {

// One front for both records: it forwards to whichever part holds a value. Getters that return
// plain values leave a missing part missing and answer with a default, while setters create the
// part they need.
class ClientProcessingInfo : public RefCount {
public:
    // Leaves hosting null, so the state reads as offline and no server is known until something
    // sets one.
    explicit ClientProcessingInfo(ConnectionId id) : connection(new ClientConnectionInfo(id)) {}
    ClientProcessingInfo(ConnectionId id, int32_t version, String const& key, String const& server,
                         String const& service)
        : connection(new ClientConnectionInfo(id, version, key)), hosting(new ClientHostingInfo(server, service))
    {
    }
    ClientProcessingInfo(ClientProcessingInfo const& other);
    ClientProcessingInfo(ClientProcessingInfo&& other) noexcept;
    ClientProcessingInfo& operator=(ClientProcessingInfo const& other);
    ClientProcessingInfo& operator=(ClientProcessingInfo&& other) noexcept;
    ~ClientProcessingInfo() override = default;

    // Made, with connection id 0, when missing.
    Ptr<ClientConnectionInfo> GetClientConnectionInfo();
    // Can return null, unlike the connection getter, since it is const and creates nothing.
    Ptr<ClientHostingInfo> GetClientHostingInfo() const { return hosting; }

    // A missing connection reads as game 0, which HasGameID on a connection record never matches.
    GameId GetGameId() const { return connection ? connection->GetGameId() : GameId(0); }
    // Creates the connection if needed, so the other fields then start from their defaults:
    // version 0 and an empty key.
    void SetGameId(GameId game) { GetClientConnectionInfo()->SetGameId(game); }
    UserId GetUserId() const { return connection ? connection->GetUserId() : UserId(0); }
    void SetUserId(UserId user) { GetClientConnectionInfo()->SetUserId(user); }
    int32_t GetClientVersion() const { return connection ? connection->GetClientVersion() : 0; }
    void SetClientVersion(int32_t version) { GetClientConnectionInfo()->SetClientVersion(version); }
    ConnectionId GetClientConnectionId() const
    {
        return connection ? connection->GetClientConnectionId() : ConnectionId();
    }
    void SetClientConnectionId(ConnectionId id) { GetClientConnectionInfo()->SetClientConnectionId(id); }
    // Returned by value, because without a connection there is no stored string to refer to.
    String GetResponseRoutingKey() const { return connection ? connection->GetResponseRoutingKey() : String(); }
    void SetResponseRoutingKey(String const& key) { GetClientConnectionInfo()->SetResponseRoutingKey(key); }

    // Offline is also the state a new hosting record starts in, so creating one does not change
    // the answer.
    KilnOnlineState::OnlineState GetState() const { return hosting ? hosting->GetState() : KilnOnlineState::OFFLINE; }
    void SetState(KilnOnlineState::OnlineState state) { Hosting()->SetState(state); }
    // Not a pure read: it creates the hosting record when missing, and ToConfig then writes a
    // "hosting" section.
    Ptr<ProcessingServer> GetProcessingServer() { return Hosting()->GetProcessingServer(); }
    void SetProcessingServer(String const& server, String const& service)
    {
        Hosting()->SetProcessingServer(server, service);
    }
    void SetProcessingServer(ProcessingServer const* other) { Hosting()->SetProcessingServer(other); }

    Ptr<ConfigMapping> ToConfig() const;
    // Does nothing on null or on a config that is not a map; a part whose section is absent stays
    // as it was.
    void FromConfig(Config const* config);

private:
    // Made, with empty names, when missing.
    ClientHostingInfo* Hosting();

    // Null only after copying or moving from an object without one; both public constructors that
    // take an id fill it.
    Ptr<ClientConnectionInfo> connection;
    // Null until a server or state is set, the server is asked for, or a "hosting" section is
    // read.
    Ptr<ClientHostingInfo> hosting;
};

}  // namespace Kiln

#endif
