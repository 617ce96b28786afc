#include "KQFlightSceneCardStates.h"

#include "KQAdventureCard.h"
#include "KQFlightEvents.h"

#include "s3eDebug.h"

namespace KQ {

void FlightScene::GenericCardState::ProcessGameEvent(Ptr<TEV::BaseGameEvent> event)
{
    if (auto const* reveal = dynamic_cast<EventFlightRevealNextCard const*>(event.Get())) {
        S3E_TRACE("GAME", "Reveal decision of player %d while a card runs is ignored", int(reveal->actingPlayer.value));
        return;
    }
    VisualState::ProcessGameEvent(event);
}

Ptr<TEV::State> FlightScene::NextCardState::CreateCardState(FlightScene* scene, int32_t kind)
{
    using Enemy = EnemiesState::EnemyType;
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
