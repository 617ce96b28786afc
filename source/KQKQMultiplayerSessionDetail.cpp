#include "KQKQMultiplayerSessionDetail.h"

#include "KQInfoWindow.h"

#include "TEV/TEVMultiplayerLobbySession.h"

namespace KQ {

namespace session_detail {
// The minimised rules page is a small copy in the panel's corner.
constexpr float kRulesMinimisedScale = 0.075f;
}  // namespace session_detail

KQMultiplayerSessionDetail::KQMultiplayerSessionDetail(TEV::Scene* scene, TEV::LobbyData* lobbyData,
                                                       TEV::MultiplayerSession* session)
    : TEV::SessionDetail(scene, lobbyData, session)
{
}

KQMultiplayerSessionDetail::~KQMultiplayerSessionDetail() = default;

void KQMultiplayerSessionDetail::InitUI()
{
    TEV::SessionDetail::InitUI();
    if (!rulesWindow) {
        rulesWindow = new InfoWindowComponent(false);
        rulesWindow->_hiddenScale = session_detail::kRulesMinimisedScale;
        Add(Ptr<TEV::Component>(rulesWindow.Get()));
        rulesWindow->SetVisible(false);
    }
    loadRules();
}

void KQMultiplayerSessionDetail::loadRules()
{
    TEV::MultiplayerSession* session = GetSession();
    sessionSettings = session ? session->GetSettings() : nullptr;
    isMission = sessionSettings && sessionSettings->GetValue("multiplayermission");
    const Ptr<Kiln::Config> rules = sessionSettings ? sessionSettings->GetValue("infowindowconfig") : nullptr;
    const Ptr<Kiln::Config> name = sessionSettings ? sessionSettings->GetValue("missionname") : nullptr;
    if (!rulesWindow)
        return;
    if (!rules || !name) {
        rulesWindow->SetVisible(false);
        return;
    }
    rulesWindow->SetVisible(true);
    rulesWindow->AddScreens(rules.Get(), name->AsString());
    rulesWindow->ShowHiddenFirst(false);
}

}  // namespace KQ
