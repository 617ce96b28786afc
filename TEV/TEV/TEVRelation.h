// One relation of the local user with another user of the game server: the other user's id,
// how the two are linked, when the server last changed it, whether the player has seen it,
// and the other user's account. The account is the users cache's shared object for that
// user, so that the lobby, the chat and the profile card see the same one.
#ifndef TEV_RELATION_H
#define TEV_RELATION_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnSoftLink.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <cstdint>
#include <map>

namespace TEV {

class Relation : public Kiln::RefCount, public Kiln::RemoveSoftLinks {
public:
    // The numbers travel on the wire and key the relations table, lowest first.
    enum Type : int32_t {
        Unset = -13,    // no type given: a relation made without one, or read from a record without "type"
        Rejected = -2,  // a request to the player that the player rejected
        Ignored = -1,   // on the player's ignore list
        Removed = 0,    // no link any more: a former friend or an un-ignored user
        Friend = 1,
        Requested = 2,     // the player's request; stays after the other user declines
        RequestForMe = 3,  // another user's request to the player, not answered yet
    };

    explicit Relation(int32_t targetId = 0, Type type = Unset) : targetId(targetId), type(type) {}

    // "targetID", "type", "lastUpdate", "seen" overwrite their fields when present;
    // "lastUpdate" is read whole, as the 64-bit value it is written as. The account
    // ("onlineAccount", then "accountInfo") is the users cache's entry for that user, added
    // or refreshed from the record; a record without "userID" gives none.
    void Init(const Kiln::ConfigMapping* record);
    // The keys in the order targetID, lastUpdate, type, onlineAccount (only with an account),
    // seen.
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) const;

    int32_t targetId;
    Type type;
    int64_t lastUpdate = 0;
    bool seen = false;
    Ptr<Kiln::OnlineAccount> onlineAccount;
};

// Relation type, then user id; both ascending.
using RelationsByUser = std::map<int32_t, Ptr<Relation>>;
using RelationsTable = std::map<Relation::Type, RelationsByUser>;

}  // namespace TEV

#endif
