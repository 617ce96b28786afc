// The game's online lobby: the framework lobby in the game's portrait look, with two
// counters (users online, running sessions), the version line and a new-mission button
// that opens the create-session dialog on the server's online missions. The mission list is
// asked for when the scene loads and kept from the server's mission-list messages.
#ifndef KQ_MULTIPLAYER_LOBBY_V2_H
#define KQ_MULTIPLAYER_LOBBY_V2_H

#include "KQCreateKQSessionDialog.h"
#include "KQMultiplayerMissionInfo.h"

#include "TEV/TEVCreateSessionDialog.h"
#include "TEV/TEVLobbyNotices.h"
#include "TEV/TEVMultiplayerLobbyV2.h"
#include "TEV/TEVUIEvent.h"

#include "Kiln/KilnConfig.h"

#include <vector>

namespace Kiln {
class NetMessageConfig;
}  // namespace Kiln

namespace TEV {
class Area;
class UITextArea;
class UITextButton;
}  // namespace TEV

namespace KQ {

class HelpScene;
class InfoWindowComponent;
class KQMultiplayerSessionDetail;

// A notice in the game's message-window look.
class KQTextNotif : public TEV::TextNotif {
public:
    explicit KQTextNotif(const char* text);
    ~KQTextNotif() override;
};

// Fired by the create-session dialog: a mission was chosen in its mission list.
class OnMissionSelectEvent : public TEV::UIEvent {
public:
    KILN_CLASS_NAME(TEV::UIEvent)
    int32_t index = 0;
};

// Fired by the create-session dialog: its mission list was opened.
class OnMissionsShownEvent : public TEV::UIEvent {
public:
    KILN_CLASS_NAME(TEV::UIEvent)
};

class MultiplayerLobbyV2 : public TEV::MultiplayerLobbyV2 {
public:
    // Five own open sessions are the most a player may have.
    static constexpr int kMaxOwnOpenSessions = 5;
    // The running list shows at most this many rows before it scrolls.
    static constexpr float kRunningRowsShown = 3.5f;

    MultiplayerLobbyV2();
    ~MultiplayerLobbyV2() override;
    KILN_CLASS_NAME(TEV::MultiplayerLobbyV2)

    // Configuration messages go to ProcessConfigMessage first; what it consumes ends there.
    bool ProcessNetMessage(const Kiln::NetMessage& message) override;
    void loadResources() override;
    // The overlay help leaves with the lobby.
    void releaseResources() override;
    using TEV::MultiplayerLobbyV2::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    void OnCreateSessionShown() override;
    void OnListLoading() override;
    void OnListUpdate() override;
    void OnSessionCanceled(TEV::LobbySessionEvent* event) override;
    void OnSessionUpdateStatus(TEV::LobbySessionEvent* event) override;
    void OnLobbyNumbersUpdate(TEV::LobbyEvent* event) override;
    void CloseLobbyPressed() override;
    void PutSessionOffDetail(const Kiln::SessionId& id) override;
    void PutSessionOnDetail(const Kiln::SessionId& id) override;
    Ptr<TEV::ChatHolder> CreateChatHolder() override;
    Ptr<TEV::SessionAdapter> CreateOpenSessionAdapter() override;
    Ptr<TEV::SessionAdapter> CreateRunningSessionAdapter() override;
    Ptr<TEV::CreateSessionDialog> CreateCreateDialog() override;
    Ptr<TEV::SessionDetail> CreateSessionDetail(TEV::MultiplayerSession* session) override;
    Ptr<TEV::LobbyConnectionOverlay> CreateConnectionOverlay() override;
    Ptr<TEV::TextNotif> CreateTimeoutNotif() override;
    TEV::OnlineMultiplayerHelp* CreateOnlineMultiplayerHelp() override;

    // "multiplayermissions_lists" rebuilds the mission list; "receive_files" asks for the
    // list again, now that mission files may have arrived (the game object stored them
    // first). Both are consumed; any other query is not.
    bool ProcessConfigMessage(Kiln::NetMessageConfig* message);
    void ProcessMultiplayerMissionsLists(Kiln::NetMessageConfig* message);
    void CreateMissionInfos(Kiln::Config* data);
    void ShowCreateMissionDialog();
    Ptr<CreateKQSessionDialog> CreateCreateMissionDialog();
    void OnMissionSelected();
    void UpdateRunningScrollHeight();
    void UpdateDetailPosition();

    // What the overlay help asks to pick the lobby's page.
    bool IsCreateSessionMissionWindowOpen() const;
    bool IsSessionDetailed() const;
    bool IsMissionDetailed() const;
    float CreateSessionNameY() const;

    // The server's news lines (markup), the newest last; the oldest go beyond the limit.
    void AddInfoLines(const std::vector<Kiln::String>& lines);
    const std::vector<Kiln::String>& GetInfoLines() const { return infoLines; }
    static constexpr size_t kMaxInfoLines = 50;

    // The missions of the last list, in its order with their definitions; empty while some
    // listed mission still lacks files (the game object has asked for them).
    const std::vector<MultiplayerMissionInfo>& GetMissions() const { return missions; }
    TEV::UITextButton* GetNewMissionButton() const { return newMissionButton.Get(); }
    TEV::Area* GetNewMissionMark() const { return newMissionMark.Get(); }
    TEV::UITextArea* GetUsersOnlineText() const { return usersOnlineText.Get(); }
    TEV::UITextArea* GetRunningCountText() const { return runningCountText.Get(); }
    TEV::UITextArea* GetVersionText() const { return versionText.Get(); }
    TEV::Area* GetBackground() const { return background.Get(); }
    HelpScene* GetHelpScene() const { return helpScene.Get(); }

private:
    // A message window with the lobby's restriction when the player has too many open
    // sessions already.
    bool refuseForOpenSessions() const;
    bool detailShowsMission() const;
    // The shown detail as the game's, or null.
    KQMultiplayerSessionDetail* gameDetail() const;

    std::vector<MultiplayerMissionInfo> missions;
    Ptr<TEV::UITextButton> newMissionButton;
    Ptr<TEV::Area> newMissionMark;
    Ptr<TEV::UITextArea> usersOnlineText;
    Ptr<TEV::UITextArea> runningCountText;
    bool wideLayout = false;
    Ptr<TEV::UITextArea> versionText;
    Ptr<TEV::Area> background;
    std::vector<Kiln::String> infoLines;
    Ptr<HelpScene> helpScene;
};

}  // namespace KQ

#endif
