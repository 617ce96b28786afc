#include "KQRunningMultiplayerSession.h"

#include "KQGame.h"

#include "TEV/TEVMultiplayerLobbySession.h"

#include "Kiln/KilnFile.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(RunningMultiplayerSession, "RunningMultiplayerSession");

RunningMultiplayerSession::RunningMultiplayerSession()
{
    SetSize(1520.0f, 150.0f);
    SetTexture("multiplayerMenu/session_ingame.png");
    SetBgType(TEV::Area::BG_IMAGE);
    nameLabel->SetPosition(40.0f, 20.0f);
    nameLabel->SetSize(1000.0f, 60.0f);
    nameLabel->SetColor(255, 200, 3, 255);
    nameLabel->SetTextAutoresizing(true);
    playersLabel = new TEV::BMLabel("#roboto", 40.0f, 85.0f, 1400.0f, 45.0f, "", false);
    playersLabel->SetFontSize2Scale(30);
    playersLabel->SetColor(78, 206, 253, 255);
    playersLabel->SetTextAutoresizing(true);
    Add(Ptr<TEV::Component>(playersLabel.Get()));
}

RunningMultiplayerSession::~RunningMultiplayerSession() = default;

void RunningMultiplayerSession::LoadFromMultiplayerSession(Ptr<TEV::MultiplayerSession> session)
{
    if (!session)
        return;
    sessionId = session->GetSessionId();
    Ptr<Kiln::ConfigMapping> const settings = session->GetSettings();
    Game* game = GetZUDeze();
    Kiln::String name = session->GetName();
    if (game)
        name = game->CreateMultiplayerMissionName(settings.Get(), name);
    nameLabel->SetText(Kiln::String::escapeHTML(name.c_str()), Kiln::TEXT_MODE_MARKUP);

    Kiln::String players;
    for (int32_t id : session->GetUsersWithReservationOrJoined())
        if (Ptr<TEV::LobbyOnlineAccount> user = session->GetOnlineUserByID(id)) {
            if (!players.isEmpty())
                players.Append(Kiln::String(", "));
            players.Append(user->GetLogin());
        }
    playersLabel->SetText(Kiln::String::escapeHTML(players.c_str()), Kiln::TEXT_MODE_MARKUP);

    // A game on a downloaded mission opens only once its definition is here; a name that is
    // no plain file name never is.
    isPlayable = true;
    if (settings && settings->HasKey("multiplayermission")) {
        Kiln::String const mission = settings->GetValueAsString("multiplayermission");
        isPlayable = Game::IsSafeMultiplayerMissionName(mission) &&
                     Kiln::File::fileExists(Game::GetMultiplayerMissionPath(mission).c_str());
    }
}

}  // namespace KQ
