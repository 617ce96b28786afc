#include "KQAdventureCardManager.h"

#include "KQAdventureCardPile.h"

namespace KQ {

AdventureCardManager::AdventureCardManager() = default;

AdventureCardManager::AdventureCardManager(const AdventureCardManager&) = default;

AdventureCardManager& AdventureCardManager::operator=(const AdventureCardManager&) = default;

AdventureCardManager::~AdventureCardManager() = default;

}  // namespace KQ
