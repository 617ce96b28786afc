// The framework's configuration queries to the game server, and the server's lobby news
// about live sessions that the application object turns into notices.
#include "TEV/TEVGame.h"

#include "TEV/TEVEventSession.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVLobbyOnlineAccount.h"
#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVNetChatMessage.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetClientStatus.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnOnlineAccount.h"

namespace TEV {

// Common exit of the queries in this part: it adds the game ID, configuration version and
// application ID to the caller's own mapping, so the payload is modified and should not be shared
// with other uses. A null payload sends nothing.
void Game::sendQuery(Kiln::ConfigMapping* payload, const char* query, int gameId, bool keepForResend)
{
    if (!payload)
        return;
    payload->Set("gameID", gameId);
    payload->Set("version", GetConfigVersion());
    payload->Set("appID", GetApplicationIdentifier());
    // The message itself carries no session ID; queries about a session put theirs into the
    // payload as "sessionID".
    Ptr<Kiln::NetMessageConfig> message(new Kiln::NetMessageConfig(Kiln::NetMessage::NO_SESSION_ID, keepForResend));
    message->SetData(payload);
    SendConfigEvent(message.Get(), query, nullptr, false);
}

void Game::PreloadAndSendConfigEvent(Kiln::ConfigMapping* payload, const char* query)
{
    sendQuery(payload, query, GetGameID(), false);
}

void Game::SendDroppSession(const Kiln::SessionId& sessionId, int userId)
{
    Ptr<Kiln::ConfigMapping> body(new Kiln::ConfigMapping);
    body->Set("sessionID", int(sessionId));
    body->Set("userID", userId);
    // The one query the client keeps for a resend after a reconnection.
    sendQuery(body.Get(), "user_dropped_game", GetGameID(), true);
}

// The game ID comes from the caller here, as in SendUserIsInLobbySession and the lobby report,
// whereas the session queries use this game's own GetGameID().
void Game::SendLobbyChat(int gameId, int userId, const Kiln::String& text)
{
    Ptr<Kiln::ConfigMapping> body(new Kiln::ConfigMapping);
    body->Set("msg", text);
    body->Set("userID", userId);
    sendQuery(body.Get(), "chat_lobby_msg", gameId, false);
}

void Game::SendUserIsInLobbySession(int gameId, const Kiln::SessionId& sessionId, int userId)
{
    Ptr<Kiln::ConfigMapping> body(new Kiln::ConfigMapping);
    body->Set("userID", userId);
    body->Set("sessionID", int(sessionId));
    sendQuery(body.Get(), "user_is_in_session", gameId, false);
}

void Game::SendReportInapropriateChatLobbyMsg(int gameId, int userId, int reporterId, const Kiln::String& text)
{
    Ptr<Kiln::ConfigMapping> body(new Kiln::ConfigMapping);
    body->Set("userID", userId);
    // sendQuery sets the same key again from the same gameId, so the two values agree.
    body->Set("gameID", gameId);
    body->Set("reporterID", reporterId);
    body->Set("msg", text);
    sendQuery(body.Get(), "report_lobby_chat", gameId, false);
}

void Game::SendReportInapropriateChatSessionMsg(const Kiln::SessionId& sessionId, int userId, int reporterId,
                                                const Kiln::String& text)
{
    Ptr<Kiln::ConfigMapping> body(new Kiln::ConfigMapping);
    body->Set("userID", userId);
    body->Set("sessionID", int(sessionId));
    body->Set("reporterID", reporterId);
    body->Set("gameID", GetGameID());
    body->Set("msg", text);
    sendQuery(body.Get(), "report_session_chat", GetGameID(), false);
}

void Game::SendMoveToSlot(const Kiln::SessionId& sessionId, int userId, int slotId)
{
    Ptr<Kiln::ConfigMapping> body(new Kiln::ConfigMapping);
    body->Set("sessionID", int(sessionId));
    body->Set("userID", userId);
    body->Set("slotID", slotId);
    sendQuery(body.Get(), "move_to_slot", GetGameID(), false);
}

// Returns the text as the server sent it; no translation takes place.
Kiln::String Game::LocalizeServerMsg(const NetChatMessage& message)
{
    return message.text;
}

// Hands out the stored games info only if it belongs to the active profile's user. If the data
// says userID 42 and the active account is 42, it is returned; after a switch to user 43 the
// result is null until matching data is stored. A missing userID reads as -1. The pointer is not
// an owning one: userOnlineGamesInfo holds the object.
Kiln::Config* Game::GetActiveUserOnlineGamesInfoData() const
{
    Kiln::Config* info = userOnlineGamesInfo.Get();
    Ptr<Kiln::OnlineAccount> account = GetActiveProfileOnlineAccount();
    if (!info || !info->IsMap() || !account || info->GetValueAsInt("userID", -1) != account->GetUserID())
        return nullptr;
    return info;
}

void Game::OnRawConnectionEstablished()
{
    if (Kiln::NetClient* client = GetNetClient())
        OnLoginNotifyProviders(client->GetActiveAccount());
}

void Game::OnNetClientFailed()
{
    if (Kiln::NetClient* client = GetNetClient())
        CreateAndShowConnectionFailedPopup(client->AnalyzeState().text);
}

void Game::OnNetClientAttemptFailed(const Kiln::String& reason)
{
    CreateAndShowConnectionFailedPopup(reason);
}

// The offline choice is saved with the profile before the connection is closed. Without profiles
// or an active profile nothing is saved, but the connection still closes.
void Game::GoOffline()
{
    if (profiles)
        if (Ptr<Profile> profile = GetActiveProfile()) {
            profile->SetOfflineMode(true);
            profiles->SaveProfilesToMemory();
        }
    if (Kiln::NetClient* client = GetNetClient())
        client->CloseConnection();
}

// Tells the owner of a session that someone joined. The cast is unchecked, so the caller must pass
// a LobbyLiveSessionJoinEvent and nothing else.
void Game::processLiveSessionJoin(Kiln::DataEvent* event)
{
    auto* join = static_cast<LobbyLiveSessionJoinEvent*>(event);
    const Ptr<MultiplayerSession> session = join->session;
    Ptr<Kiln::OnlineAccount> account = GetActiveProfileOnlineAccount();
    // Only a session in state 0 whose owner is the active user, and is still among its online
    // users, gives a notice. Which one depends on the free places: with maxPlayers 4 and 3 users
    // the join popup appears, with 4 users the full popup.
    if (!session || session->GetState() != 0 || !account || account->GetUserID() != session->ownerId ||
        !session->GetOnlineUserByID(session->ownerId))
        return;
    // An event without a user still gives a notice, with an empty login.
    const Kiln::String login = join->user ? join->user->GetLogin() : Kiln::String();
    // The notices escape the texts they show.
    if (session->maxPlayers > int(session->users.size()))
        CreateAndShowLiveJoinPopup(login, session->GetName(), session->isLive);
    else
        CreateAndShowliveFullPopup(login, session->GetName(), session->isLive);
}

// Counterpart of processLiveSessionJoin for the players who do not own the session: it reacts once
// a live session is in state 1 and not finished. The event must be a LobbySessionEvent, as the
// cast is not checked.
void Game::processLiveSessionStatus(Kiln::DataEvent* event)
{
    const Ptr<MultiplayerSession> session = static_cast<LobbySessionEvent*>(event)->session;
    Ptr<Kiln::OnlineAccount> account = GetActiveProfileOnlineAccount();
    if (!session || !account || session->GetState() != 1 || session->IsInFinishedState() || !session->isLive)
        return;
    const int user = account->GetUserID();
    // Users outside the session and its owner are left out, and a start that is already scheduled
    // is not processed a second time.
    if (!session->HasOnlineUser(user) || user == session->ownerId || IsLiveStartScheduled())
        return;
    ProcessLiveSessionStarted(session->GetName(), int32_t(session->GetSessionId()));
}

}  // namespace TEV
