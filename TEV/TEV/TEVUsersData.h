// The users cache ("UsersData"): one account object per other user the client has heard
// of, by user id, so that the lobby, the relations, the chat and the profile windows hold
// the same object and see each other's updates. It learns users from the lobby's session
// lists and from the records other parts hand it, and it words a user's online state and
// last login for the friends list. Entries are added or updated, never removed: the cache
// lives as long as the game.
#ifndef TEV_USERS_DATA_H
#define TEV_USERS_DATA_H

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetMessagesDataProvider.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <cstdint>
#include <map>

namespace TEV {

class LobbyGetListResponse;
class StringManager;

class UsersData : public Kiln::NetMessagesDataProvider {
public:
    KILN_CLASS_NAME(Kiln::NetMessagesDataProvider)

    UsersData();
    ~UsersData() override;

    void OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener>) override {}
    // The session lists, ahead of the lobby's own listeners.
    void RegisterMessages(Kiln::NetMessages& messages) override;
    // Always false: the lobby and the other listeners still get every list.
    bool ProcessNetMessage(const Kiln::NetMessage& message) override;

    // The users of the open, the running and the finished sessions, in that order.
    void ProcessSessionList(const LobbyGetListResponse& response);
    // Users not cached yet are added and cached users without an avatar (known from a
    // reservation only) are filled in; a cached user with an avatar is left as it is.
    // Reservations add login-only users that are not cached yet.
    void AddusersFromSessionsConfig(Kiln::ConfigSequence* sessions);

    bool HasOnlineUser(int userId) const;
    Ptr<Kiln::OnlineAccount> GetOnlineUser(int userId) const;
    // The shared account of a user record, updated with the record (made and cached when
    // new); null, and nothing cached, for a record without "userID".
    Ptr<Kiln::OnlineAccount> GetOnlineUser(Kiln::ConfigMapping* record);

    // The localised status line of a user: the last login of an offline user, where in
    // this game an online user is, or which other game the user plays. Empty for a user
    // that is not cached.
    Kiln::String GetUserOnlineStatus(int userId, StringManager* strings);
    // How long ago a moment (milliseconds since 1970) was, in words; a date beyond a month.
    static Kiln::String TimeAgo(long long milliseconds, StringManager* strings);

private:
    std::map<int32_t, Ptr<Kiln::OnlineAccount>> users;
};

// The running game's users cache, or null.
UsersData* GetUsersData();

}  // namespace TEV

#endif
