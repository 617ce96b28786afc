#include "KQAdventureCardManager.h"

#include "KQAdventureCardPile.h"

namespace KQ {

AdventureCardManager::AdventureCardManager() = default;

AdventureCardManager::AdventureCardManager(const AdventureCardManager&) = default;

AdventureCardManager& AdventureCardManager::operator=(const AdventureCardManager&) = default;

AdventureCardManager::~AdventureCardManager() = default;

void AdventureCardManager::InitPiles(int, ShipPlan::Type) {}

void AdventureCardManager::ConvertPilesToFlightDeck() {}

void AdventureCardManager::CreateAdditionalDeckForFlight() {}

}  // namespace KQ
