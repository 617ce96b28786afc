// The game server's answer to a load-session request (JSON as the transport hands it
// over), with a puppet-master choice made from the answer's data, processed by the
// application object against a running online session: a reload, a full load, a refusal
// or data it ignores. Nothing may crash, and the data is used up once it has a session id.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "TEV/TEVEventSession.h"
#include "TEV/TEVFrameworkEvents.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVOnlineSessionDescription.h"

#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnEngineEvents.h"
#include "Kiln/KilnVirtualScreen.h"
#include "Kiln/Network/KilnMessageFactory.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessageObject.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

class LoadDataFuzzGame : public TEV::Game {
public:
    LoadDataFuzzGame()
    {
        virtualScreen = new Kiln::VirtualScreen;
        virtualScreen->virtualScreenWidth = virtualScreen->screenWidth = 600;
        virtualScreen->virtualScreenHeight = virtualScreen->screenHeight = 800;
        virtualScreen->virtualWidth = 600;
        virtualScreen->virtualHeight = 800;
        camera = new Kiln::Camera2D;
    }
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
    Ptr<TEV::EventSession> CreateOnlineSession(const TEV::OnlineSessionDescription&) override
    {
        return Ptr<TEV::EventSession>(new TEV::EventSession);
    }
};

}  // namespace

SKELDON_FUZZ_TARGET(load_data)
{
    skeldon::fuzz::Home();
    Kiln::KilnBaseEvent::RegisterAllEvents();
    TEV::BaseGameEvent::RegisterAllEvents();
    const Ptr<Kiln::Config> tree =
        Kiln::Config::LoadFromJsonString(reinterpret_cast<const char*>(data), int(std::min<size_t>(size, INT_MAX)));
    if (!tree || !tree->IsMap())
        return 0;
    auto* answer = static_cast<Kiln::ConfigMapping*>(tree.Get());
    Ptr<LoadDataFuzzGame> game = new LoadDataFuzzGame;
    Ptr<TEV::EventSession> running = new TEV::EventSession;
    running->SetSessionId(42);
    running->multiplayer = true;
    running->lastLoadTimeStamp = 100;
    game->changeGameSession(running, true);
    game->GetNetClient()->SetLastSessionEventID(0);
    game->StartWaitingForSessionLoad();

    Kiln::Config* body = answer->HasKey("data") ? &(*answer)["data"] : nullptr;
    if (Ptr<Kiln::NetMessageObject> choice =
            Kiln::MessageFactory::GetInstance()->CreateAndInitMessage(Kiln::String("TEV_PuppetMasterMsg"), body))
        game->ProcessNetMessage(*choice);
    game->OnSessionResponse(answer);
    Ptr<Kiln::ConfigMapping> pending = game->GetLoadDataConfig();
    for (int frame = 0; frame < 3; ++frame) {
        game->update(16);
        game->ActiveNewSession();
    }
    if (pending && pending->HasKey("sessionID") && game->GetLoadDataConfig() == pending.Get())
        std::abort();
    game->changeGameSession(nullptr, true);
    return 0;
}
