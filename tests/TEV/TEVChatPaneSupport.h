// What the chat pane's tests build: chat records, a friend with an account in a game, and
// the framework's panel logged in as user 1 (a panel knows its friends' accounts only then).
#ifndef SKELDON_TESTS_TEV_CHAT_PANE_SUPPORT_H
#define SKELDON_TESTS_TEV_CHAT_PANE_SUPPORT_H

#include "TEVChatFeed.h"

#include "TEV/TEVFriendList.h"
#include "TEV/TEVNetChatMessage.h"
#include "TEV/TEVRelation.h"

#include "Kiln/Network/KilnOnlineAccount.h"

#include <cstdint>

namespace TEV::test {

// A chat line of the server's, at a time in seconds.
inline NetChatMessage ChatRecord(int id, int author, int64_t timestamp, const char* text)
{
    NetChatMessage m = ChatLine(id, author, "", text);
    m.timestamp = timestamp;
    return m;
}

inline Ptr<Relation> FriendIn(int userId, const char* login, int gameId,
                              Kiln::KilnOnlineState::OnlineState state = Kiln::KilnOnlineState::IN_LOBBY)
{
    Ptr<Relation> relation = new Relation(userId, Relation::Friend);
    relation->onlineAccount = new Kiln::OnlineAccount(userId);
    relation->onlineAccount->login = login;
    relation->onlineAccount->onlineGameId = gameId;
    relation->onlineAccount->onlineState = state;
    return relation;
}

class LoggedInPanel : public FriendList {
public:
    explicit LoggedInPanel(FriendListSettings* settings = nullptr) : FriendList(settings, false)
    {
        ownAccount = new Kiln::OnlineAccount(1);
        ownAccount->login = "me";
        ownAccount->onlineGameId = 1;
    }
    // The running game whose players the game chat shows, without the members a real
    // online game brings.
    void SetInGameSession(EventSession* session) { inGameSession = session; }
};

}  // namespace TEV::test

#endif
