// A building session's event log, replayed as a saved game replays it: two players with a
// 3 x 3 ship each and three tiles on the heap, the log's records applied in loading mode.
// Records that do not fit are refused; whatever is applied leaves every tile in one place
// at most (a hand, a cell or the heap), held by the player whose hand or ship it is in.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQBuildEvents.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipBuildSceneBase.h"
#include "KQShipPart.h"
#include "KQShipPartType.h"

#include "TEV/TEVEventSaver.h"

#include "Kiln/KilnBaseEventManager.h"
#include "Kiln/KilnEngineEvents.h"

#include <cstdlib>
#include <vector>

namespace {

// Logs longer than this replay only their beginning: each record costs little, and the
// faults a log can show lie in the order of a few.
constexpr size_t kReplayedRecords = 256;

Ptr<KQ::Player> seatPlayer(KQ::GameSession& session, int id, bool local)
{
    Ptr<KQ::Player> p = new KQ::Player;
    p->SetID(Kiln::PlayerID(id));
    p->local = local;
    session.AddPlayer(p.Get());
    Ptr<KQ::ShipPlan> plan = new KQ::ShipPlan;
    plan->width = 3;
    plan->height = 3;
    plan->basic = 4;
    for (uint32_t i = 0; i < 9; ++i)
        plan->indices.insert(i);
    p->CreateShip(plan, 0, 0, 600, 600, false);
    p->CreateHand(0, 0, 100, 100);
    Ptr<KQ::ShipPart> start = new KQ::ShipPart(KQ::ShipPartTypeManager::Get()->Get("basic1"), 3, 3, 3, 3);
    p->ship->GetSlot(4)->PutPart(start);
    start->fixed = true;
    return p;
}

}  // namespace

SKELDON_FUZZ_TARGET(build_replay)
{
    skeldon::fuzz::Home();
    static const bool registered = [] {
        Kiln::KilnBaseEvent::RegisterAllEvents();
        TEV::BaseGameEvent::RegisterAllEvents();
        KQ::EventBultTimeSync::RegisterAllEvents();
        return true;
    }();
    (void)registered;
    TEV::EventSaver::FileContents log =
        TEV::EventSaver::ReadEventFile(reinterpret_cast<const char*>(data), size, Kiln::TEVApp_1);

    KQ::ShipPartTypeManager::CreateInstance();
    KQ::ShipPartTypeManager::Get()->SetConstants();
    {
        Ptr<KQ::Game> game = new KQ::Game;
        game->missionHandler = new KQ::MissionHandler;
        game->missionHandler->description.version = 350;
        game->missionHandler->description.gameType = KQ::MissionDescriptionTypes::RealTime;
        Ptr<KQ::GameSession> session = new KQ::GameSession;
        game->changeGameSession(session, true);
        session->SetEventManager(new Kiln::SinglePlayerEventManager);
        session->SetState(new KQ::ShipBuildSceneBase::PlayingState<KQ::ShipBuildSceneBase>(nullptr), false);
        Ptr<KQ::Player> players[2] = {seatPlayer(*session, 0, true), seatPlayer(*session, 1, true)};
        session->SetThisPlayer(players[0].Get());
        std::vector<Ptr<KQ::ShipPart>> tiles;
        for (int i = 0; i < 3; ++i) {
            tiles.push_back(new KQ::ShipPart(KQ::ShipPartTypeManager::Get()->Get("cabin"), 3, 3, 3, 3));
            tiles.back()->faceUp = true;
        }

        session->SetIsLoading(true);
        for (size_t i = 0; i < log.events.size() && i < kReplayedRecords; ++i) {
            session->GetEventSaver().events.push_back(log.events[i]);
            session->ProcessEvent(log.events[i].Get());
        }
        session->SetIsLoading(false);

        for (Ptr<KQ::ShipPart> const& tile : tiles) {
            int places = 0;
            for (Ptr<KQ::Player> const& p : players) {
                bool const inHand = p->HasInHand(tile.Get());
                bool const onShip = p->ship && p->ship->GetSlot(tile);
                places += int(inHand) + int(onShip);
                if ((inHand || onShip) && tile->GetOwner() != p.Get())
                    std::abort();
            }
            if (places > 1)
                std::abort();
        }
        game->changeGameSession(nullptr, true);
    }
    KQ::ShipPartTypeManager::DestroyInstance();
    return 0;
}
