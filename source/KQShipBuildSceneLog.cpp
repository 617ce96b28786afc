// The build scene's running account of the phase in the session's log, and its buttons.
#include "KQShipBuildSceneBase.h"

#include "KQChatMessagesContainer.h"
#include "KQCountdown.h"
#include "KQAvatar.h"
#include "KQGameSession.h"
#include "KQOnlinePlayersView.h"
#include "KQOrdinalToken.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQSounds.h"

#include "TEV/TEVAvatar.h"
#include "TEV/TEVCountDownTimer.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetMessage.h"

namespace KQ {

namespace {

// The line of the build string table for the key, formatted; false without the table or a log.
template <class Format>
void addBuildLogLine(Format format)
{
    TEV::Game* game = TEV::GetTEVGame();
    Ptr<TEV::StringManager> const table = game ? game->GetStringManager("buildStrings") : nullptr;
    GameSession* session = GetZUDezeSession();
    if (!table || !session || !session->log)
        return;
    // The formatter runs only after all the checks, and at once. That is why the callers' lambdas
    // may capture their arguments by reference.
    session->log->AddEntry(format(*table));
}

}  // namespace

// The overloads differ only in the arguments they hand to Msg along with the key. Each relies on
// addBuildLogLine for the checks, so a call without a session, log or string table writes nothing.
void ShipBuildSceneBase::AddLogEntry(const Kiln::String& key)
{
    addBuildLogLine([&](TEV::StringManager& table) { return table.Msg(key); });
}

void ShipBuildSceneBase::AddLogEntry(const Kiln::String& key, Kiln::Player* player)
{
    addBuildLogLine([&](TEV::StringManager& table) { return table.Msg(key, player); });
}

void ShipBuildSceneBase::AddLogEntry(const Kiln::String& key, int number)
{
    addBuildLogLine([&](TEV::StringManager& table) { return table.Msg(key, number); });
}

void ShipBuildSceneBase::AddLogEntry(const Kiln::String& key, Kiln::Player* player, int number)
{
    addBuildLogLine([&](TEV::StringManager& table) { return table.Msg(key, player, number); });
}

void ShipBuildSceneBase::AddLogEntry(const Kiln::String& key, Kiln::Player* player, int first, int second)
{
    addBuildLogLine([&](TEV::StringManager& table) { return table.Msg(key, player, first, second); });
}

// The number is cast to int to match the overload taking a player and one number. A null player or
// token adds no line.
void ShipBuildSceneBase::AddTokenTakenLogEntry(Player* player, OrdinalToken* token)
{
    if (player && token)
        AddLogEntry(Kiln::String("token_taken"), player, int(token->GetNumber()));
}

// The order shapes the log: "enter" is written at the current indent, then the indent is taken
// back, so that "build_end" stands one level further out.
void ShipBuildSceneBase::AddBuildEndLogEntries()
{
    AddLogEntry(Kiln::String("enter"));
    if (GameSession* session = GetZUDezeSession(); session && session->log)
        session->log->UnIndent();
    AddLogEntry(Kiln::String("build_end"));
}

// Messages that arrive while the session is loading are dropped, not kept for later. The strip is
// created with the first message that gets through and is reused after that.
void ShipBuildSceneBase::ShowChatMessage(int userId, const Kiln::String& text, bool predefined)
{
    GameSession* session = GetZUDezeSession();
    TEV::Component* root = GetRoot();
    if (!session || session->IsLoading() || !root)
        return;
    if (!chatStrip) {
        TEV::RegistrationPause const noIds;
        chatStrip = new ChatMessagesContainer;
        root->Add(Ptr<TEV::Component>(chatStrip.Get()));
    }
    chatStrip->ShowChatMessage(uint32_t(userId), text.c_str(), predefined);
}

// The result is false even for a configuration message that was handled here, so it does not tell
// the caller whether the scene used the message.
bool ShipBuildSceneBase::ProcessNetMessage(const Kiln::NetMessage& message)
{
    if (auto const* config = dynamic_cast<const Kiln::NetMessageConfig*>(&message))
        ProcessConfigMessage(*config);
    return false;
}

// Configuration messages with another query are ignored.
void ShipBuildSceneBase::ProcessConfigMessage(const Kiln::NetMessageConfig& message)
{
    if (message.GetQuery() == "sess_and_users_data")
        ProcessServerSessionAndUserData(message);
}

// Players are matched to the received users by user id. The inner loop does not stop at the first
// match, so a user id held by two seats updates both. An entry without an online state changes
// nothing.
void ShipBuildSceneBase::ProcessServerSessionAndUserData(const Kiln::NetMessageConfig& message)
{
    GameSession* session = GetZUDezeSession();
    if (!session)
        return;
    int32_t const sessionId = session->GetSessionId();
    for (OnlinePlayersView::UserEntry const& user : OnlinePlayersView::ReadSessionUsers(message.GetData(), sessionId)) {
        for (Player* player : SessionPlayers()) {
            if (player->userID != user.userId || !user.hasOnlineState)
                continue;
            // A seat without a ship yet has no avatar to mark; the others still get theirs.
            if (!player->ship)
                continue;
            if (Avatar* avatar = player->ship->avatar.Get())
                OnlinePlayersView::ShowOnlineState(user, sessionId, *avatar);
            // Independent of the avatar: a ship without one still gets its timer set. Players who
            // have no online timer are passed over, since none is created here.
            if (TEV::CountDownTimer* timer = player->GetOnlineTimer())
                OnlinePlayersView::ApplyTurnTimer(user, *timer);
        }
    }
}

void ShipBuildSceneBase::ShowReplacedByAIFlashLabel(Player* player)
{
    if (TEV::Component* root = GetRoot())
        OnlinePlayersView::FlashReplacedByAI(*root, player);
}

// The click sounds for any id, even one that then leads to nothing. Id 0 moves on whatever the
// session's state, while 1 to 3 steer the choice of a plan.
void ShipBuildSceneBase::OnButtonTapped(int id)
{
    if (Sounds* sounds = Sounds::GetIfAny())
        sounds->Button();
    if (id == 0) {
        GoToNextPhase();
        return;
    }
    GameSession* session = GetZUDezeSession();
    // The cast gives null when the session is in another state, so a plan button tapped after the
    // choice has ended does nothing more.
    auto* choice = session ? dynamic_cast<ChoosePlanState*>(session->GetCurrentState()) : nullptr;
    if (!choice)
        return;
    switch (id) {
    case 1:
        choice->SwitchLeft();
        break;
    case 2:
        choice->SwitchRight();
        break;
    case 3:
        choice->Confirm();
        break;
    default:
        break;
    }
}

}  // namespace KQ
