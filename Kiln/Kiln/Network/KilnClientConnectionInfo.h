// A client connection as the server side sees it: which user and game, the client's protocol
// version and the key its replies are routed by.
#ifndef KILN_CLIENT_CONNECTION_INFO_H
#define KILN_CLIENT_CONNECTION_INFO_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnConnectionId.h"

namespace Kiln {

class Config;
class ConfigMapping;

// A reference-counted record whose user and game live inside the connection id instead of in
// fields of their own. A subclass may change what counts as logged in and what is stored in the
// mapping.
class ClientConnectionInfo : public RefCount {
public:
    // Explicit, so an id is never turned into a record by accident; with the default argument it
    // is also the default constructor.
    explicit ClientConnectionInfo(ConnectionId id = ConnectionId()) : connectionId(id) {}
    ClientConnectionInfo(ConnectionId id, int32_t version, String const& key)
        : connectionId(id), clientVersion(version), responseRoutingKey(key)
    {
    }
    // Version and key keep their defaults, so the record is not valid until both are set.
    ClientConnectionInfo(UserId user, GameId game) : connectionId(user, game) {}
    ClientConnectionInfo(ClientConnectionInfo const& other);
    ClientConnectionInfo(ClientConnectionInfo&& other) noexcept;
    ClientConnectionInfo& operator=(ClientConnectionInfo const& other);
    ClientConnectionInfo& operator=(ClientConnectionInfo&& other) noexcept;
    ~ClientConnectionInfo() override = default;

    // Looks at the user id alone; a record can be logged in and still fail IsValid.
    virtual bool IsLogged() const { return GetUserId().value > 0; }
    virtual Ptr<ConfigMapping> ToConfig() const;
    // A null mapping changes nothing; each key present sets its field.
    virtual void FromConfig(Config const* config);

    GameId GetGameId() const { return connectionId.GetGameId(); }
    void SetGameId(GameId game) { connectionId.SetGameId(game); }
    UserId GetUserId() const { return connectionId.GetUserId(); }
    void SetUserId(UserId user) { connectionId.SetUserId(user); }
    ConnectionId GetClientConnectionId() const { return connectionId; }
    // Replaces the user and game too, so a SetUserId or SetGameId made before this call is lost.
    void SetClientConnectionId(ConnectionId id) { connectionId = id; }
    int32_t GetClientVersion() const { return clientVersion; }
    void SetClientVersion(int32_t version) { clientVersion = version; }
    String const& GetResponseRoutingKey() const { return responseRoutingKey; }
    void SetResponseRoutingKey(String const& key) { responseRoutingKey = key; }

    // All three parts are needed: version 1 with key "k" passes if the id has its connection part,
    // while version 0 or an empty key fails.
    bool IsValid() const
    {
        return connectionId.HasConnectionPart() && clientVersion >= 1 && !responseRoutingKey.isEmpty();
    }
    // Game 0 never matches, even when the record's own game is 0.
    bool HasGameID(GameId game) const { return game.value > 0 && game == GetGameId(); }
    // Inclusive: version 3 satisfies 2 and 3 but not 4.
    bool HasAtLeastVersion(int32_t version) const { return clientVersion >= version; }

private:
    ConnectionId connectionId;
    // 0 stands for not set, as IsValid accepts versions from 1 up.
    int32_t clientVersion = 0;
    String responseRoutingKey;
};

}  // namespace Kiln

#endif
