// The framework's lobby screen for the player "ann" (user 7): a test lobby that logs the
// reactions the framework leaves to the game's lobby, counts how often each list is told its
// data changed, and hands out panels and dialogs whose back-key answer a test sets; and a
// lobby data holding open and running sessions made here, as a loaded list would.
#ifndef SKELDON_TESTS_TEV_MULTIPLAYER_LOBBY_V2_FIXTURE_H
#define SKELDON_TESTS_TEV_MULTIPLAYER_LOBBY_V2_FIXTURE_H

#include "TEVSessionDetailFixture.h"

#include "TEV/TEVCreateSessionDialog.h"
#include "TEV/TEVLobbyChat.h"
#include "TEV/TEVLobbyComponents.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVMultiplayerLobbyV2.h"
#include "TEV/TEVSessionDetail.h"

#include <string>
#include <vector>

namespace TEV::test {

template <class Base>
class CountingAdapter : public Base {
public:
    void NotifyDataSetChanged() override
    {
        ++changes;
        Base::NotifyDataSetChanged();
    }
    int changes = 0;
};

class BackKeyDetail : public SessionDetail {
public:
    using SessionDetail::SessionDetail;
    bool ProcessBackButton() override { return usesBackKey; }
    void UpdateUIState() override
    {
        ++uiUpdates;
        SessionDetail::UpdateUIState();
    }
    bool usesBackKey = false;
    int uiUpdates = 0;
};

class BackKeyDialog : public CreateSessionDialog {
public:
    using CreateSessionDialog::CreateSessionDialog;
    bool ProcessBackButton() override { return usesBackKey; }
    bool usesBackKey = false;
};

#define LOBBY_LOGGED_SESSION_HOOK(name)          \
    void name(LobbySessionEvent* event) override \
    {                                            \
        log.push_back(#name);                    \
        MultiplayerLobbyV2::name(event);         \
    }
#define LOBBY_LOGGED_USER_HOOK(name)          \
    void name(LobbyUserEvent* event) override \
    {                                         \
        log.push_back(#name);                 \
        MultiplayerLobbyV2::name(event);      \
    }

class LoggingLobby : public MultiplayerLobbyV2 {
public:
    LOBBY_LOGGED_SESSION_HOOK(OnSessionCanceled)
    LOBBY_LOGGED_SESSION_HOOK(OnSessionCreated)
    LOBBY_LOGGED_SESSION_HOOK(OnSessionUpdateStatus)
    LOBBY_LOGGED_SESSION_HOOK(OnSessionUpdateSettings)
    LOBBY_LOGGED_SESSION_HOOK(OnSessionUpdateTurn)
    LOBBY_LOGGED_SESSION_HOOK(OnSessionUpdateCancel)
    LOBBY_LOGGED_SESSION_HOOK(OnSessionUpdateStarted)
    LOBBY_LOGGED_SESSION_HOOK(OnSessionUpdateUserJoin)
    LOBBY_LOGGED_SESSION_HOOK(OnSessionUpdateUserLeft)
    LOBBY_LOGGED_SESSION_HOOK(OnSessionUpdateUserGameLeft)
    LOBBY_LOGGED_SESSION_HOOK(OnSessionUpdateUserExpired)
    LOBBY_LOGGED_SESSION_HOOK(OnSessionUpdateUserDecision)
    LOBBY_LOGGED_SESSION_HOOK(OnSessionUpdateUserSlotChange)
    LOBBY_LOGGED_SESSION_HOOK(OnSessionUpdateUserOwnerChange)
    LOBBY_LOGGED_SESSION_HOOK(OnSessionChatUnseenUpdate)
    LOBBY_LOGGED_USER_HOOK(OnUserUpdateAvatar)
    LOBBY_LOGGED_USER_HOOK(OnUserUpdateLogin)
    LOBBY_LOGGED_USER_HOOK(OnUserUpdateRank)
    LOBBY_LOGGED_USER_HOOK(OnUserUpdateStatus)
    LOBBY_LOGGED_USER_HOOK(OnUserUpdateSex)
    LOBBY_LOGGED_USER_HOOK(OnUserUpdateColor)

    void OnListLoading() override
    {
        log.push_back("OnListLoading");
        MultiplayerLobbyV2::OnListLoading();
    }
    void OnListUpdate() override
    {
        log.push_back("OnListUpdate");
        MultiplayerLobbyV2::OnListUpdate();
    }
    void OnLobbyNumbersUpdate(LobbyEvent*) override { log.push_back("OnLobbyNumbersUpdate"); }
    void OnLobbyMsg(LobbyEvent*) override { log.push_back("OnLobbyMsg"); }
    void CloseLobbyPressed() override { log.push_back("CloseLobbyPressed"); }
    void DisplayLockedSessionNotif() override
    {
        log.push_back("DisplayLockedSessionNotif");
        MultiplayerLobbyV2::DisplayLockedSessionNotif();
    }

    Ptr<SessionAdapter> CreateOpenSessionAdapter() override
    {
        openCounter = new CountingAdapter<OpenSessionAdapter>;
        return openCounter.Get();
    }
    Ptr<SessionAdapter> CreateRunningSessionAdapter() override
    {
        runningCounter = new CountingAdapter<RunningSessionAdapter>;
        return runningCounter.Get();
    }
    Ptr<SessionDetail> CreateSessionDetail(MultiplayerSession* session) override
    {
        Ptr<BackKeyDetail> detail = new BackKeyDetail(this, GetLobbyData(), session);
        detail->usesBackKey = detailUsesBackKey;
        return detail.Get();
    }
    Ptr<CreateSessionDialog> CreateCreateDialog() override
    {
        Ptr<BackKeyDialog> dialog = new BackKeyDialog(GetLobbyData(), this, kDialogSlots);
        dialog->SetBackdrop(0, 0, 0, 120, true);
        dialog->SetSize(GetRoot()->GetWidth() * 0.75f, GetRoot()->GetHeight() * 0.75f);
        dialog->SetUnmovableAndCentered();
        dialog->usesBackKey = dialogUsesBackKey;
        return dialog.Get();
    }

    BackKeyDetail* Detail() const { return static_cast<BackKeyDetail*>(GetSessionDetail()); }
    // The log since the last call.
    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    std::vector<std::string> log;
    Ptr<CountingAdapter<OpenSessionAdapter>> openCounter;
    Ptr<CountingAdapter<RunningSessionAdapter>> runningCounter;
    bool detailUsesBackKey = false;
    bool dialogUsesBackKey = false;
};

#undef LOBBY_LOGGED_SESSION_HOOK
#undef LOBBY_LOGGED_USER_HOOK

// Puts a session into the lobby data's list of its kind, as a loaded list would have it.
inline void HoldSession(LobbyData& lobby, Ptr<MultiplayerSession> session, MultiplayerSession::SessionType type)
{
    session->type = type;
    const int id = session->GetSessionId();
    switch (type) {
    case MultiplayerSession::Open:
        lobby.openSessions[id] = session;
        lobby.openSessionsOrdered.push_back(session);
        break;
    case MultiplayerSession::Running:
        lobby.runningSessions[id] = session;
        lobby.runningSessionsOrdered.push_back(session);
        break;
    default:
        break;
    }
}

}  // namespace TEV::test

#endif
