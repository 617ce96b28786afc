// The server's puppet-master data as the game reads it: the input as JSON, the query's data,
// handed to the game during a real-time building of two seats, this device's user 7 and
// user 8. Whatever its shape, the game keeps the list only when the data is whole, and a seat
// goes to the computer only on the master's device and only when its user is not listed.
#include "FuzzProfileGame.h"
#include "FuzzTarget.h"

#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShipBuildSceneReal.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetMessage.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

SKELDON_FUZZ_TARGET(puppet_master_data)
{
    KQ::Game& game = skeldon::fuzz::ProfileGame();
    // The other targets find the game's own session again.
    Ptr<Kiln::GameSession> const before = game.getGameSession();
    Ptr<KQ::GameSession> const session = new KQ::GameSession;
    game.changeGameSession(Ptr<Kiln::GameSession>(session.Get()), true);
    session->SetSessionId(9);
    game.missionHandler = new KQ::MissionHandler;
    game.missionHandler->description.isOnline = true;
    game.missionHandler->description.nonAIUsers = {-1};
    for (uint32_t user : {7u, 8u}) {
        Ptr<KQ::Player> player = new KQ::Player;
        player->SetID(Kiln::PlayerID(int32_t(user - 7)));
        player->userID = user;
        player->local = user == 7;
        session->AddPlayer(player.Get());
        if (user == 7)
            session->SetThisPlayer(player.Get());
    }
    Ptr<KQ::ShipBuildSceneReal> scene = new KQ::ShipBuildSceneReal;
    game.SetMainScene(scene.Get());

    const int length = static_cast<int>(size > INT_MAX ? INT_MAX : size);
    const Ptr<Kiln::Config> tree = Kiln::Config::LoadFromJsonString(reinterpret_cast<const char*>(data), length);
    Ptr<Kiln::NetMessageConfig> message(
        new Kiln::NetMessageConfig("puppet_master", Kiln::NetMessage::NO_SESSION_ID, true));
    message->SetMessageID(Kiln::String(Kiln::NetMessageConfig::CLASS_NAME));
    if (tree)
        message->SetData(tree.Get());
    game.ProcessNetMessage(*message);

    Kiln::Config* read = message->GetData();
    bool const whole = read && read->IsMap() && read->HasScalar("master") && read->HasScalar("sessionID") &&
                       read->HasSeq("non_AI_users");
    std::vector<int32_t> const& kept = game.missionHandler->description.nonAIUsers;
    if (!whole && kept != std::vector<int32_t>{-1})
        std::abort();
    bool const master = whole && read->GetValueAsInt("sessionID") == 9 && read->GetValueAsInt("master") == 7;
    for (int i = 0; i < session->GetPlayersCount(); ++i) {
        Ptr<Kiln::Player> const player = session->GetPlayer(i);
        bool const listed = std::find(kept.begin(), kept.end(), int32_t(player->userID)) != kept.end();
        if (player->HasAI() && (!master || listed))
            std::abort();
        if (master && !listed && !player->HasAI())
            std::abort();
    }
    game.SetMainScene(nullptr);
    game.missionHandler = nullptr;
    game.changeGameSession(before, true);
    return 0;
}
