// The server's report of the user's online games as the pause menu reads it: the input as
// JSON, the report's data, handed to the game while an open menu listens. Whatever its shape,
// no running game is listed twice, the game being played is never listed, and the local
// entries stay first.
#include "FuzzProfileGame.h"
#include "FuzzTarget.h"

#include "KQMissionHandler.h"
#include "KQPauseScene.h"
#include "KQRunningMultiplayerSession.h"
#include "KQSinglePlayerSession.h"

#include "TEV/TEVScrollArea.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <climits>
#include <cstdlib>
#include <set>

SKELDON_FUZZ_TARGET(pause_running_sessions)
{
    KQ::Game& game = skeldon::fuzz::ProfileGame();
    Ptr<TEV::Profile> const profile = game.GetActiveProfile();
    if (profile && !profile->onlineAccount)
        profile->onlineAccount = new Kiln::OnlineAccount(7);
    KQ::GameSession* session = KQ::GetZUDezeSession();
    if (session)
        session->SetSessionId(9);
    game.missionHandler = new KQ::MissionHandler;
    game.missionHandler->description.isOnline = true;

    const int length = static_cast<int>(size > INT_MAX ? INT_MAX : size);
    const Ptr<Kiln::Config> tree = Kiln::Config::LoadFromJsonString(reinterpret_cast<const char*>(data), length);
    Ptr<Kiln::NetMessageConfig> message(
        new Kiln::NetMessageConfig("user_online_games_info", Kiln::NetMessage::NO_SESSION_ID, true));
    if (tree)
        message->SetData(tree.Get());

    Ptr<KQ::PauseScene> pause = new KQ::PauseScene(KQ::PauseScene::KIND_FLIGHT);
    game.AddScene(pause.Get());
    pause->ShowPauseMenu();
    // Twice: a second report replaces the first one's games.
    game.ProcessUserOnlineGamesInfo(message.Get());
    game.ProcessUserOnlineGamesInfo(message.Get());
    std::set<int32_t> listed;
    bool runningSeen = false;
    for (int i = 0; pause->sessionsList && i < pause->sessionsList->GetScrollItemsCount(); ++i) {
        TEV::Component* entry = pause->sessionsList->GetScrollItemContent(i);
        if (auto* running = dynamic_cast<KQ::RunningMultiplayerSession*>(entry)) {
            runningSeen = true;
            if (running->sessionId == 9 || !listed.insert(running->sessionId).second)
                std::abort();
        } else if (dynamic_cast<KQ::SinglePlayerSession*>(entry) && runningSeen) {
            std::abort();
        }
    }
    game.RemoveScene(pause.Get(), true);
    game.missionHandler = nullptr;
    return 0;
}
