// The online half of an event session: the lobby's view of the seated users (online state
// and turn timers), users who leave, resign or hand their seat to another user, in-game
// chat and its members, and the turn records the game keeps.
#include "TEV/TEVEventSession.h"

#include "TEV/TEVCountDownTimer.h"
#include "TEV/TEVFriendItemData.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVLobbyOnlineAccount.h"
#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVRelation.h"
#include "TEV/TEVUserRelationsBase.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnEngineEvents.h"
#include "Kiln/KilnPlayer.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "IwDebug.h"
#include "s3eTimer.h"

#include <algorithm>

namespace TEV {

namespace {

// The cast relies on the provider registered under this class name being a LobbyData. Null means
// no game or no such provider.
LobbyData* lobbyData()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    Ptr<Kiln::DataProvider> provider = game ? game->GetDataProvider(LobbyData::CLASS_NAME) : nullptr;
    return provider ? static_cast<LobbyData*>(provider.Get()) : nullptr;
}

Player* asTEVPlayer(Kiln::Player* player)
{
    // Gives null for a null player as well as for one that is not a TEV Player, so callers have to
    // allow for null.
    return dynamic_cast<Player*>(player);
}

}  // namespace

MultiplayerSession* EventSession::GetMultiplayerSessionFromDataEvent(Kiln::DataEvent*,
                                                                     Kiln::DataProvider* provider) const
{
    // The class check is what makes the static cast below valid. A session that is not online gets
    // null, so ProcessDataEvent ignores lobby news for it.
    if (!provider || !multiplayer || !provider->Is(LobbyData::CLASS_NAME))
        return nullptr;
    return static_cast<LobbyData*>(provider)->GetSession(GetSessionId()).Get();
}

void EventSession::ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider* provider)
{
    // The raw result is wrapped at once so that the lobby session stays alive while the event is
    // handled, even if the lobby lets go of it.
    const Ptr<MultiplayerSession> lobbySession(GetMultiplayerSessionFromDataEvent(event.Get(), provider));
    if (!event || !lobbySession || !event->Is(LobbyEvent::CLASS_NAME))
        return;
    const auto* lobbyEvent = static_cast<const LobbyEvent*>(event.Get());
    // Both the type and the class are checked before the cast, since the type value alone does not
    // prove which class the event has.
    if (lobbyEvent->type == LobbyEvent::UserUpdateStatus && event->Is(LobbyUserEvent::CLASS_NAME)) {
        const auto* userEvent = static_cast<const LobbyUserEvent*>(lobbyEvent);
        Ptr<Kiln::Player> player = GetPlayerByUserID(uint32_t(userEvent->userId));
        // The event serves only to name the user: the state itself is read from the lobby's
        // account.
        Ptr<LobbyOnlineAccount> user = lobbySession->GetOnlineUserByID(userEvent->userId);
        if (player && user && user->account)
            UpdateOnlinePlayerState(asTEVPlayer(player.Get()), user->account->onlineState, user->account->sessionId,
                                    user->isAi);
        return;
    }
    // A changed turn and a refreshed list are handled alike. Every user's timer is updated, not
    // just that of the user now on turn, because the timer of the one whose turn ended has to stop
    // too.
    const bool turnChanged =
        lobbyEvent->type == LobbyEvent::SessionUpdateTurn && event->Is(LobbySessionEvent::CLASS_NAME);
    if (!turnChanged && lobbyEvent->type != LobbyEvent::ListUpdate)
        return;
    for (const Ptr<LobbyOnlineAccount>& user : lobbySession->users) {
        if (!user)
            continue;
        Ptr<Kiln::Player> player = GetPlayerByUserID(uint32_t(user->GetUserID()));
        if (player)
            UpdatePlayerTimer(asTEVPlayer(player.Get()), user.Get(), user->onTurn);
    }
}

// Takes the same facts from the lobby that ProcessDataEvent gets piece by piece, for a moment when
// no event is at hand. Seats whose user the lobby does not know keep what they have.
void EventSession::SetPlayersOnlineState()
{
    LobbyData* lobby = multiplayer ? lobbyData() : nullptr;
    const Ptr<MultiplayerSession> lobbySession = lobby ? lobby->GetSession(GetSessionId()) : nullptr;
    if (!lobbySession)
        return;
    for (const Ptr<Kiln::Player>& seated : players) {
        if (!seated)
            continue;
        Ptr<LobbyOnlineAccount> user = lobbySession->GetOnlineUserByID(int(seated->userID));
        if (!user || !user->account)
            continue;
        Player* player = asTEVPlayer(seated.Get());
        UpdateOnlinePlayerState(player, user->account->onlineState, user->account->sessionId, user->isAi);
        // Whether the user is on turn comes from the lobby session's set of users on turn, not
        // from the account's own flag as in ProcessDataEvent.
        UpdatePlayerTimer(player, user.Get(), lobbySession->usersOnTurn.count(int32_t(seated->userID)) > 0);
    }
}

void EventSession::SetOnlinePlayer(Player* player, LobbyOnlineAccount* account, bool)
{
    // Sets the online state only; the turn timer is left alone.
    if (player && account && account->account)
        UpdateOnlinePlayerState(player, account->account->onlineState, account->account->sessionId, account->isAi);
}

void EventSession::UpdatePlayerTimer(Player* player, LobbyOnlineAccount* account, bool onTurn)
{
    if (!player || !account)
        return;
    // The timer is created on first use, so players who never get an online update have none made
    // here.
    if (!player->GetOnlineTimer())
        player->CreateOnlineTimer();
    CountDownTimer* timer = player->GetOnlineTimer();
    if (!timer)
        return;
    timer->SetVisible(true);
    // Cleared on each call, because an earlier turn played by a computer may have left it set.
    timer->undefined = false;
    timer->SetSecondsForReserve(account->GetTimeReserve());
    // A user who is not on turn gets a stopped timer showing a fixed number of seconds, with the
    // reserve set above still in place.
    if (!onTurn) {
        timer->SetSecondsForNonReserveCountDown(kIdleTimerSeconds);
        timer->running = false;
        return;
    }
    // A computer's turn has no time to show. For a user with 30 seconds left and a reserve of 120,
    // the timer counts the 30 down. Once the time left is below 1, it counts the reserve down from
    // 120 instead.
    if (account->isAi)
        timer->undefined = true;
    else if (account->GetTimeoutIn() >= 1)
        timer->SetSecondsForNonReserveCountDown(account->GetTimeoutIn());
    else
        timer->SetSecondsForReserveCountDown(account->GetTimeReserve());
    timer->SetVisible(true);
    timer->running = true;
}

void EventSession::ProcessUserLeftSession(Kiln::EventPlayerLeftSession* event)
{
    if (!event)
        return;
    // The player keeps the seat and is only marked. The search covers replaced and resigned
    // players too, so their leaving is noted as well.
    if (Ptr<Kiln::Player> player = GetPlayerByUserID(event->userID))
        player->leftSession = true;
    else
        S3E_TRACE("EVENTS", "Session %d: user %u left, but no player has that user", int(GetSessionId()),
                  unsigned(event->userID));
}

// Moves the replaced player out of its seat and puts a new player in the same position, so the
// order of seats is kept. With users 5, 6 and 7 seated and 9 coming in for 6, seat is 1: the erase
// leaves 5 and 7, and the insert gives 5, 9, 7.
void EventSession::ProcessPlayerReplaced(Kiln::PlayerReplacedEvent* event)
{
    if (!event)
        return;
    const uint32_t replacedUser = uint32_t(event->replacedUserId);
    Ptr<Player> replaced;
    size_t seat = players.size();
    for (size_t i = 0; i < players.size(); ++i)
        if (players[i] && players[i]->userID == replacedUser) {
            replaced = asTEVPlayer(players[i].Get());
            seat = i;
            break;
        }
    if (replaced) {
        // The local pointer and the list of the replaced both hold the player before its seat is
        // erased, so it outlives the seat and can serve as the model for the replacement below.
        replacedPlayers.push_back(replaced);
        players.erase(players.begin() + long(seat));
    } else {
        // Replaced before: it keeps its place among the replaced, and the new user sits last.
        for (const Ptr<Player>& player : replacedPlayers)
            if (player && player->userID == replacedUser) {
                replaced = player;
                break;
            }
        // A position equal to the size makes the insert below append.
        seat = players.size();
    }
    // This search also covers the replaced and the resigned, so a user who once sat here and is
    // gone counts as present too, and no second player is made for that user.
    if (GetPlayerByUserID(uint32_t(event->replacementUserId))) {
        S3E_TRACE("EVENTS", "Session %d: user %d replaces user %d but is seated already", int(GetSessionId()),
                  int(event->replacementUserId), int(event->replacedUserId));
        return;
    }
    if (!replaced) {
        S3E_TRACE("EVENTS", "Session %d: user %d replaces user %d, who is not in the session", int(GetSessionId()),
                  int(event->replacementUserId), int(event->replacedUserId));
        return;
    }
    Ptr<Player> replacement = CreateReplacementPlayer(replaced.Get());
    if (!replacement)
        return;
    // This link is what GetReplacementPlayer and GetReplacedPlayerIndex follow later, so it must
    // hold the user id of the player replaced, not the player id.
    replacement->replacementFor = int32_t(replacedUser);
    replacement->userID = uint32_t(event->replacementUserId);
    // The seat's player id carries over, so events sent under that id now belong to the
    // replacement.
    replacement->SetID(replaced->GetID());
    replacement->SetName(event->replacementName);
    // CreateReplacementPlayer runs between finding the seat and using it; the clamp keeps the
    // insert within the list if that has become shorter.
    players.insert(players.begin() + long(std::min(seat, players.size())), Ptr<Kiln::Player>(replacement.Get()));
}

void EventSession::ResignPlayer(Player* player)
{
    // With a null player this search could match an empty seat, so the null test below is needed
    // even when a seat was found.
    auto seat = std::find_if(players.begin(), players.end(),
                             [player](const Ptr<Kiln::Player>& seated) { return seated.Get() == player; });
    if (!player || seat == players.end())
        return;
    player->SetResigned();
    // Added to the resigned before the seat is erased: the seat may hold the last reference, and
    // the player would be freed with it.
    resignedPlayers.push_back(Ptr<Player>(player));
    players.erase(seat);
}

bool EventSession::AddReplacedPlayer(Player* player)
{
    // A user already known as seated, replaced or resigned is refused, so no user enters the list
    // twice by this way.
    if (!player || GetPlayerByUserID(player->userID))
        return false;
    player->replaced = true;
    replacedPlayers.push_back(Ptr<Player>(player));
    return true;
}

// Finds who sits now in the place of a replaced player, through as many replacements as it takes.
// Say 6 replaced 5 and 7 replaced 6. From 5, no seated player has replacementFor 5, but the
// replaced player 6 has, so the walk goes on from 6 and finds 7 seated. The result is null for a
// player who was not replaced, and when the chain breaks off.
Ptr<Kiln::Player> EventSession::GetReplacementPlayer(Player* player) const
{
    // A chain visits each replaced player once; a circle stops where it closes.
    std::vector<const Kiln::Player*> visited;
    const Kiln::Player* current = player;
    while (current && current->replaced) {
        if (std::find(visited.begin(), visited.end(), current) != visited.end())
            return nullptr;
        visited.push_back(current);
        const int32_t user = int32_t(current->userID);
        for (const Ptr<Kiln::Player>& seated : players)
            if (seated && seated->replacementFor == user)
                return seated;
        const Kiln::Player* next = nullptr;
        for (const Ptr<Player>& gone : replacedPlayers)
            if (gone && gone->replacementFor == user) {
                next = gone.Get();
                break;
            }
        current = next;
    }
    return nullptr;
}

// Looks one step ahead only, unlike GetReplacementPlayer: if the direct replacement has itself
// been replaced, the result is -1.
int EventSession::GetReplacedPlayerIndex(Player* player) const
{
    if (!player)
        return -1;
    // The test for a positive value comes before the cast, because a negative one would turn into
    // a large unsigned id: -1 becomes 4294967295. It also keeps 0 from matching a player without a
    // user.
    for (size_t i = 0; i < players.size(); ++i)
        if (players[i] && players[i]->replacementFor > 0 && uint32_t(players[i]->replacementFor) == player->userID)
            return int(i);
    return -1;
}

std::vector<Ptr<Kiln::Player>> EventSession::GetOtherPlayers() const
{
    std::vector<Ptr<Kiln::Player>> others;
    // Once the local player's seat has gone to the computer, thisPlayer is null and every seated
    // player counts as another.
    for (const Ptr<Kiln::Player>& player : players)
        if (player && player != thisPlayer)
            others.push_back(player);
    return others;
}

// Differs from the end-of-turn data in the time entry, which holds the time allowed for the given
// period.
Ptr<Kiln::ConfigMapping> EventSession::GetConfigDataForStartTurnMessage(int inGameState, const std::vector<int>& users,
                                                                        TimePeriodType period)
{
    Ptr<Kiln::ConfigMapping> data(new Kiln::ConfigMapping);
    data->Set("sessionID", int(GetSessionId()));
    data->Set("in_game_state", inGameState);
    data->Set("time", GetTimeForAction(period));
    auto* list = new Kiln::ConfigSequence;
    // With no users the list is still added, empty, so the key is present in either case.
    for (int user : users)
        list->Add(new Kiln::ConfigScalar(user));
    data->Add("users", list);
    return data;
}

// Uses the same keys as the start-of-turn data, without a time.
Ptr<Kiln::ConfigMapping> EventSession::GetConfigDataForEndTurnMessage(int inGameState, const std::vector<int>& users)
{
    Ptr<Kiln::ConfigMapping> data(new Kiln::ConfigMapping);
    data->Set("sessionID", int(GetSessionId()));
    data->Set("in_game_state", inGameState);
    auto* list = new Kiln::ConfigSequence;
    for (int user : users)
        list->Add(new Kiln::ConfigScalar(user));
    data->Add("users", list);
    return data;
}

// The three public senders end up here. The kind decides which one of the three text fields is
// filled, and the others stay as the constructor left them. Empty text or a missing player sends
// nothing.
void EventSession::sendChat(int32_t kind, const Kiln::String& text, const Ptr<Player>& player)
{
    if (text.isEmpty() || !player)
        return;
    Kiln::BaseGame* game = Kiln::GetGame();
    Ptr<Kiln::EventChatMessage> chat(
        new Kiln::EventChatMessage(Kiln::TEVApp(game ? game->GetAppID() : int(Kiln::TEVApp_All))));
    chat->chatKind = kind;
    chat->gameSessionId = int32_t(GetSessionId());
    chat->senderUserId = int32_t(player->userID);
    if (kind == Kiln::EventChatMessage::CHAT_PREDEFINED)
        chat->predefinedKey = text;
    else if (kind == Kiln::EventChatMessage::CHAT_FREE_TEXT)
        chat->messageText = text;
    else
        chat->commandText = text;
    // A command goes out without the sender's name; its user id is still set.
    if (kind != Kiln::EventChatMessage::CHAT_COMMAND)
        chat->senderName = player->name;
    // SendEvent then applies the line at once for the sender, and ProcessNextEvent skips the
    // queued copy when the sending player is local. Without this, the sender would see the line
    // only when it comes up in the queue.
    chat->isLocallyProcessedImmediately = true;
    chat->SetSendingPlayerID(player->GetID());
    SendEvent(Ptr<Kiln::BaseEvent>(chat.Get()), player->GetID());
}

void EventSession::SendPredefinedChatMsg(Kiln::String key, Ptr<Player> player)
{
    sendChat(Kiln::EventChatMessage::CHAT_PREDEFINED, key, player);
}

void EventSession::SendFreeChatMsg(Kiln::String text, Ptr<Player> player)
{
    sendChat(Kiln::EventChatMessage::CHAT_FREE_TEXT, text, player);
}

void EventSession::SendChatCommand(Kiln::String command, Ptr<Player> player)
{
    sendChat(Kiln::EventChatMessage::CHAT_COMMAND, command, player);
}

// Lists the people behind the seats, not the seats: a computer that took over from a user stands
// for that user, and one that played from the start is left out.
std::vector<FriendItemData> EventSession::GetIngameChatMembers()
{
    std::vector<FriendItemData> members;
    LobbyData* lobby = lobbyData();
    const Ptr<MultiplayerSession> lobbySession = lobby ? lobby->GetSession(GetSessionId()) : nullptr;
    if (!lobbySession)
        return members;
    Kiln::BaseGame* game = Kiln::GetGame();
    Ptr<Kiln::DataProvider> relationsProvider = game ? game->GetDataProvider(UserRelations::CLASS_NAME) : nullptr;
    auto* relations = relationsProvider ? static_cast<UserRelations*>(relationsProvider.Get()) : nullptr;
    for (const Ptr<Kiln::Player>& seated : players) {
        Player* player = asTEVPlayer(seated.Get());
        if (!player)
            continue;
        int32_t user = 0;
        uint8_t kind = FriendItemData::MEMBER_PLAYER;
        // For example, a computer player marked as replaced with replacementFor 40 is listed under
        // user 40, as an AI replacement.
        if (!player->HasAI())
            user = int32_t(player->userID);
        else if (player->replaced) {
            user = player->replacementFor;
            kind = FriendItemData::MEMBER_AI_REPLACEMENT;
        } else
            continue;
        // A user the lobby session does not know is left out.
        Ptr<LobbyOnlineAccount> account = lobbySession->GetOnlineUserByID(user);
        if (!account)
            continue;
        FriendItemData entry;
        entry.playerColor = int(player->GetPlayerColor());
        entry.memberKind = kind;
        entry.player = player;
        // Stays null both when there is no relations provider and when it has no entry for the
        // user; the block below handles the two alike.
        entry.relation = relations ? relations->GetRelation(user) : nullptr;
        if (!entry.relation) {
            // The user seen in the game is no relation yet: nothing unseen to count.
            entry.relation = new Relation(user, Relation::Removed);
            entry.relation->lastUpdate = int64_t(s3eTimerGetUTC());
            entry.relation->seen = true;
            // The relation made here borrows the lobby's account. It goes into the returned entry
            // and is not added to the user's relations.
            entry.relation->onlineAccount = account->account;
        }
        members.push_back(entry);
    }
    return members;
}

}  // namespace TEV
