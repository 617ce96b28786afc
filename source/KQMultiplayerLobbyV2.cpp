#include "KQMultiplayerLobbyV2.h"

#include "KQGame.h"

#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnNetMessages.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(MultiplayerLobbyV2, "MultiplayerLobbyV2");

MultiplayerLobbyV2::MultiplayerLobbyV2() : ModeScene(kNoMode, "mode_online") {}

void MultiplayerLobbyV2::loadResources()
{
    ModeScene::loadResources();
    if (Game* game = GetZUDeze()) {
        game->RegisterNetMsgListener(Kiln::NetMessageConfig::CLASS_NAME, this, Kiln::NetMessages::PRIORITY_NORMAL);
        game->SendAskMultiplayerMissionsList();
    }
}

void MultiplayerLobbyV2::releaseResources()
{
    if (Game* game = GetZUDeze(); game && game->GetNetClient())
        game->GetNetClient()->RemoveNetMsgListener(this);
    ModeScene::releaseResources();
}

void MultiplayerLobbyV2::AddInfoLines(const std::vector<Kiln::String>& lines)
{
    infoLines.insert(infoLines.end(), lines.begin(), lines.end());
    if (infoLines.size() > kMaxInfoLines)
        infoLines.erase(infoLines.begin(), infoLines.end() - long(kMaxInfoLines));
}

bool MultiplayerLobbyV2::ProcessNetMessage(const Kiln::NetMessage& message)
{
    if (!message.Is(Kiln::NetMessageConfig::CLASS_NAME))
        return false;
    // The registry hands messages out as const; the handlers only read them.
    return ProcessConfigMessage(
        const_cast<Kiln::NetMessageConfig*>(static_cast<const Kiln::NetMessageConfig*>(&message)));
}

bool MultiplayerLobbyV2::ProcessConfigMessage(Kiln::NetMessageConfig* message)
{
    if (!message)
        return false;
    const Kiln::String query = message->GetQuery();
    if (query == "multiplayermissions_lists") {
        missions.clear();
        // The game object checked the files first: a partial list would offer missions
        // whose rules have not arrived.
        Game* game = GetZUDeze();
        if (game && !game->AreMultiplayerMissionsAvailable())
            return true;
        Kiln::Config* data = message->GetData();
        if (data && data->IsMap() && data->HasSeq("missions"))
            for (const Ptr<Kiln::Config>& entry : (*data)["missions"].AsSeq()) {
                if (!entry || !entry->IsMap())
                    continue;
                MultiplayerMissionInfo mission;
                mission.Load(entry.Get());
                mission.LoadConfig();
                missions.push_back(mission);
            }
        return true;
    }
    if (query == "receive_files") {
        if (Game* game = GetZUDeze())
            game->SendAskMultiplayerMissionsList();
        return true;
    }
    return false;
}

}  // namespace KQ
