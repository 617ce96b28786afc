// A flight of computer players only, from a fixed seed, for the tests and benches that run
// the flight scene: the mission's one round flies the ship class without building (the
// mission already started), its deck dealt into the round's piles as building would, and
// every player on a ship of the class's plan with its starting cabin, the last seat taking the first finishing-order
// token (number 1). The game's two generators are seeded; StartFlightPhase and frames do
// the rest.
#ifndef KQ_TEST_COMPUTER_FLIGHT_H
#define KQ_TEST_COMPUTER_FLIGHT_H

#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPartHelper.h"
#include "KQShipPartType.h"
#include "KQShipPlan.h"

#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnRandom.h"
#include "Kiln/KilnVirtualScreen.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

inline constexpr uint32_t kComputerFlightSeed = 20261218u;

// New tiles of the named types in the ship's first free cells in grid order; the tiles put.
inline std::vector<Ptr<KQ::ShipPart>> PutTilesInFreeCells(KQ::Ship& ship, const std::vector<const char*>& types)
{
    std::vector<Ptr<KQ::ShipPart>> put;
    std::vector<uint32_t> cells(ship.plan->indices.begin(), ship.plan->indices.end());
    std::sort(cells.begin(), cells.end());
    for (uint32_t index : cells) {
        Ptr<KQ::ShipSlot> slot = ship.GetSlot(int(index));
        if (!slot || slot->GetPart() || put.size() == types.size())
            continue;
        Ptr<KQ::ShipPart> part = KQ::ShipPartHelper::CreateShipPart(
            KQ::ShipPartTypeManager::Get()->Get(Kiln::String(types[put.size()])), 3, 3, 3, 3, nullptr);
        // A tile built into a ship lies face up, as after building.
        part->SetFacing(TEV::Card::FaceUp);
        slot->PutPart(part);
        put.push_back(part);
    }
    return put;
}

// False when the deck or a ship could not be made.
inline bool PrepareComputerFlight(KQ::Game& game, KQ::GameSession& session, int players,
                                  uint32_t seed = kComputerFlightSeed,
                                  std::function<void(KQ::MissionDescription&)> const& adjust = nullptr)
{
    session.CreateEventManager(true);
    KQ::MissionDescription mission;
    mission.adventureCardsFile = "advCards/basic_deck.yaml";
    if (adjust)
        adjust(mission);
    KQ::MissionRound round;
    round.buildPhase = false;
    round.flightPhase = true;
    round.shipPlanType = KQ::ShipPlan::TypeI;
    mission.rounds = {round};
    game.missionHandler = new KQ::MissionHandler(mission);
    game.missionHandler->missionInitialised = true;
    game.missionHandler->roundInitialised = true;
    session.missionHandler = game.missionHandler;
    game.GetRandom() = Kiln::Random(seed);
    game.GetLooksRandom() = Kiln::Random(seed + 1);
    if (!session.CreateAdventureCards())
        return false;
    session.adventureCardManager.InitPiles(4, KQ::ShipPlan::TypeI);
    for (int i = 0; i < players; ++i) {
        Ptr<KQ::Player> player = new KQ::Player;
        player->SetID(Kiln::PlayerID(i));
        player->SetAI(Kiln::String("aiConfigs/defaultHard.yaml"));
        if (!session.AddPlayer(player.Get()))
            return false;
        player->CreateShip(session.GetShipPlan(Kiln::String("I")), 0, 0, 600, 600, false);
        if (!player->ship)
            return false;
        // The crew of the starting cabin, as building would leave it: a ship without a
        // person aboard leaves the flight at the first wait.
        KQ::ShipPlan const& plan = *player->ship->plan;
        Ptr<KQ::ShipSlot> start =
            plan.width ? player->ship->GetSlot(int(plan.basic % plan.width), int(plan.basic / plan.width)) : nullptr;
        if (!start)
            return false;
        start->PutPart(KQ::ShipPartHelper::CreateShipPart(
            KQ::ShipPartTypeManager::Get()->Get(Kiln::String::Format("basic%d", i % 5 + 1)), 3, 3, 3, 3, nullptr));
        // An engine, so that open space moves the ship.
        PutTilesInFreeCells(*player->ship, {"engine"});
        player->orderToken = players - i;
        player->SetState(KQ::Player::Flying);
    }
    return true;
}

// A tablet's portrait canvas, 1536 by 2048, without a window: enough for the flight track's
// camera to project (a game without a virtual screen has no projection).
inline Ptr<Kiln::VirtualScreen> TabletCanvas()
{
    Ptr<Kiln::VirtualScreen> screen = new Kiln::VirtualScreen;
    screen->virtualWidth = 1536.0f;
    screen->virtualHeight = 2048.0f;
    screen->virtualScreenWidth = 1536;
    screen->virtualScreenHeight = 2048;
    screen->screenWidth = 1536;
    screen->screenHeight = 2048;
    screen->dirty = false;
    return screen;
}

// The game as the autoplay driver runs it: a 768 x 1024 portrait surface evaluated by the
// game's own canvas rule, and a default camera, so that the flight's tree is laid out at the
// size a player sees and its draw records what a window would show.
class PortraitGame : public KQ::Game {
public:
    PortraitGame()
    {
        virtualScreen = new Kiln::VirtualScreen;
        InitVirtualScreen(*virtualScreen);
        virtualScreen->updateFromSurface(768, 1024, Kiln::VirtualScreen::Insets{});
        camera = new Kiln::Camera2D;
    }
};

inline constexpr float kFlightFrameMs = 1000.0f / 60.0f;

// One frame of the game, then the session's queued events (which the program applies in its
// network step).
inline void RunFlightFrame(KQ::Game& game)
{
    game.update(kFlightFrameMs);
    if (KQ::GameSession* session = KQ::GetZUDezeSession())
        session->ProcessEvents(kFlightFrameMs);
}

// The scenes and the session go before the game does.
inline void EndComputerFlight(KQ::Game& game)
{
    game.SetMainScene(nullptr);
    game.ClearScenes();
    game.changeGameSession(nullptr, true);
}

#endif
