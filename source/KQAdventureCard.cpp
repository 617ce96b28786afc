#include "KQAdventureCard.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(AdventureCard, "AdventureCard");

AdventureCard::AdventureCard() = default;

AdventureCard::~AdventureCard() = default;

}  // namespace KQ
