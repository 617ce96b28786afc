/*
 * Picks the state that plays each kind of adventure card and resolves open space, where ships move
 * ahead by their engine power. Open space runs as a numbered step machine: it measures each
 * player's engine range, lets some of them power engines, moves the ships, removes those without
 * power and hands over to the next card. The player queue drives the first steps and is refilled
 * for each pass. A step that pushes another state sets the following step number first, so control
 * resumes in the right place.
 */
#include "KQFlightSceneCardStates.h"

#include "KQAdventureCard.h"
#include "KQFlightSceneBlackholeStates.h"
#include "KQFlightAvatar.h"
#include "KQFlightEvents.h"
#include "KQFlightSceneEventCardStates.h"
#include "KQFlightSceneJunkyardStates.h"
#include "KQFlightSceneSpaceBilliardsStates.h"
#include "KQFlightLane.h"
#include "KQFlightScenePoweringStates.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPart.h"
#include "KQShipPartType.h"
#include "KQShipPlan.h"
#include "KQSounds.h"

#include "TEV/TEVLog.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"

#include "s3eDebug.h"

namespace KQ {

// The reveal event is dropped before the base class sees it; all other events go on to
// VisualState. A card state that overrides this has to call it to keep the filter.
void FlightScene::GenericCardState::ProcessGameEvent(Ptr<TEV::BaseGameEvent> event)
{
    if (auto const* reveal = dynamic_cast<EventFlightRevealNextCard const*>(event.Get())) {
        S3E_TRACE("GAME", "Reveal decision of player %d while a card runs is ignored", int(reveal->actingPlayer.value));
        return;
    }
    VisualState::ProcessGameEvent(event);
}

FlightScene::OpenSpaceState::OpenSpaceState(FlightScene* scene) : GenericCardState(scene) {}

FlightScene::OpenSpaceState::~OpenSpaceState() = default;

// Lighting skips battery-powered engines, since their use is settled later, player by player.
// Unlighting takes every engine, so those lit by a battery go dark too. Cells without a tile are
// passed over.
void FlightScene::OpenSpaceState::SwitchEngines(FlightScene* scene, bool on)
{
    if (!scene || !scene->lane)
        return;
    for (Ptr<Player> const& player : scene->lane->GetPlayersInOrder()) {
        Ship* ship = player->ship.Get();
        if (!ship || !ship->plan)
            continue;
        for (int index = 0; index < int(ship->plan->width * ship->plan->height); ++index) {
            Ptr<ShipPart> const part = ship->GetPart(index);
            ShipPartType const* type = part ? part->getType(true) : nullptr;
            if (type && type->IsEngineType() && (!on || !type->IsEnergyPowered()))
                part->SetActivatedState(on, true, nullptr);
        }
    }
}

void FlightScene::OpenSpaceState::Init()
{
    GenericCardState::Init();
    // The leader is current once the queue is filled.
    FillPlayersQueue();
    SwitchEngines(scene, true);
    if (scene && scene->statusBar)
        scene->statusBar->SetLabel(scene->flightString("stat_evaluating_open_space"),
                                   static_cast<TEV::Player*>(nullptr));
    Delay(kPlayerPauseMs);
}

// A missing player or ship gives 0 and 0. Equal ends are shown as one number: 3 and 3 reads "3",
// while 2 and 6 reads "2-6". The range is returned even when there is no bubble to show it in.
std::pair<int32_t, int32_t> FlightScene::OpenSpaceState::ShowEnginesRange(FlightScene* scene, Player* player)
{
    if (!player || !player->ship)
        return {0, 0};
    auto const range = player->ship->GetEnginesMinMax();
    if (FlightAvatar* avatar = scene ? scene->AvatarOf(player) : nullptr) {
        avatar->Clear();
        avatar->AppendIcon("flightScene/dialog_engine.png", true, false);
        avatar->AppendText(range.first == range.second
                               ? Kiln::String::Format(" %d", int(range.first))
                               : Kiln::String::Format(" %d-%d", int(range.first), int(range.second)),
                           true);
        avatar->Show();
    }
    return range;
}

std::pair<int32_t, int32_t> FlightScene::OpenSpaceState::GetEnginesRange(Player* player) const
{
    // A player with no stored range gets 0 and 0, which step 1 treats as a ship that doesn't move.
    auto const found = player ? enginesRange.find(int32_t(player->GetID().value)) : enginesRange.end();
    return found == enginesRange.end() ? std::pair<int32_t, int32_t>{0, 0} : found->second;
}

void FlightScene::OpenSpaceState::logPlayer(Player* player, int power)
{
    GameSession* game = GetZUDezeSession();
    if (!game || !game->log || !scene || !scene->strings)
        return;
    game->log->AddEntry(power < 1 ? scene->strings->Msg("not_move", player)
                                  : scene->strings->Msg("move", player, power));
}

void FlightScene::OpenSpaceState::OneStep(float)
{
    if (!scene || !session)
        return;
    Player* player = GetCurrPlayer();
    FlightAvatar* avatar = player && scene->lane ? scene->lane->GetAvatarByPlayer(player) : nullptr;
    switch (step) {
    case 0:
        if (!player) {
            FillPlayersQueue();
            step = 1;
            return;
        }
        if (player->ship)
            enginesRange[int32_t(player->GetID().value)] = ShowEnginesRange(scene, player);
        PopNextPlayer();
        Delay(kPlayerPauseMs);
        return;
    case 1: {
        if (!player) {
            FillPlayersQueue();
            SetView(false, nullptr);
            step = 3;
            Delay(kBeforeMoveMs);
            return;
        }
        auto const [min, max] = GetEnginesRange(player);
        step = 2;
        // Powering is offered only when batteries can change the result. With a range of 0 to 2
        // the player is asked even when alone, since staying at 0 ends his flight. With 2 to 4 he
        // is asked only if another ship is on the track; otherwise 2 is logged. A fixed 3 to 3 is
        // logged at once, and 0 to 0 is logged as not moving.
        if (min != max && max >= 1) {
            if (min < 1 || scene->lane->GetPlayersInOrder().size() > 1) {
                session->SetSubState(new PowerEnginesState(scene, player), true);
                return;
            }
            logPlayer(player, min);
        } else if (min < 1) {
            logPlayer(player, 0);
        } else {
            logPlayer(player, min);
        }
        Delay(kPlayerPauseMs);
        return;
    }
    case 2:
        if (player) {
            // The power is read after a possible PowerEnginesState, so cardDistance holds what the
            // player settled on. He stays current until this step pops him.
            player->cardDistance = player->ship ? player->ship->GetEnginesPower(false) : 0;
            if (avatar) {
                avatar->Clear();
                avatar->AppendIcon("flightScene/dialog_engine.png", true, false);
                avatar->AppendText(Kiln::String::Format(" %d", int(player->cardDistance)), true);
                avatar->Show();
            }
        }
        PopNextPlayer();
        step = 1;
        return;
    case 3: {
        ClearDialogs();
        scene->Advance();
        if (!session->IsLoading())
            Sounds::PlayDelayedIfAny("FlightOpenspaceMoveShips", 0.0f, 1.0f);
        bool someMove = false;
        for (Ptr<Player> const& flier : scene->lane->GetPlayersInOrder()) {
            if (!flier->ship || flier->ship->GetEnginesPower(false) < 1)
                noEnginePlayers.push_back(flier.Get());
            else
                someMove = true;
        }
        step = 4;
        // The lane's time is in seconds and Delay takes milliseconds. If nobody moved there is
        // nothing to wait for.
        if (someMove)
            Delay(FlightLane::LANE_PARAMS.animTime * 1000.0f);
        return;
    }
    case 4:
        // The engines go dark before RemovePlayers runs, while the leaving ships can still be
        // reached through the lane's list.
        SwitchEngines(scene, false);
        scene->RemovePlayers(noEnginePlayers, "no_engines", true);
        step = 5;
        return;
    case 5:
        step = 6;
        session->SetSubState(new WaitingForNextCardState(scene), true);
        scene->LogFlightOrder("new_order", nullptr, 0);
        return;
    case 6:
        scene->RemoveTokensToRemove();
        // Step 7 has no case, so a further call does nothing once the next card is set.
        step = 7;
        session->SetState(new NextCardState(scene), true);
        return;
    default:
        return;
    }
}

Ptr<TEV::State> FlightScene::NextCardState::CreateCardState(FlightScene* scene, int32_t kind)
{
    using Enemy = EnemiesState::EnemyType;
    // Smugglers, slavers and pirates share one state and differ in the enemy type passed to it. A
    // kind without a case here gets the generic state and passes without effect, so a new kind
    // needs its own case.
    switch (kind) {
    case AdventureCard::OpenSpace:
        return new OpenSpaceState(scene);
    case AdventureCard::Stardust:
        return new StarDustState(scene);
    case AdventureCard::Epidemic:
        return new EpidemicState(scene);
    case AdventureCard::Sabotage:
        return new SabotageState(scene);
    case AdventureCard::AbandonedStation:
        return new AbandonedStationState(scene);
    case AdventureCard::AbandonedShip:
        return new AbandonedShipState(scene);
    case AdventureCard::Planets:
        return new PlanetsState(scene);
    case AdventureCard::Smugglers:
        return new EnemiesState(scene, Enemy::Smugglers, nullptr);
    case AdventureCard::Slavers:
        return new EnemiesState(scene, Enemy::Slavers, nullptr);
    case AdventureCard::Pirates:
        return new EnemiesState(scene, Enemy::Pirates, nullptr);
    case AdventureCard::Meteoric:
        return new MeteoricSwarmState(scene);
    case AdventureCard::CombatZone:
        return new CombatZoneState(scene);
    case AdventureCard::Custom:
        return new CustomState(scene);
    case AdventureCard::Blackhole:
        return new BlackholeState(scene);
    case AdventureCard::SpaceBilliards:
        return new SpaceBilliardsState(scene);
    case AdventureCard::Junkyard:
        return new JunkyardState(scene);
    default:
        return new GenericCardState(scene);
    }
}

}  // namespace KQ
