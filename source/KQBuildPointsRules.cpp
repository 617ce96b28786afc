#include "KQBuildPointsRules.h"

#include "KQBuildPointsBelt.h"
#include "KQShipPart.h"

#include <algorithm>

namespace KQ {

namespace {

constexpr int32_t kFromShip = 1;
constexpr int32_t kFromAside = 2;

}  // namespace

BuildPointsRules::BuildPointsRules(BuildPointsBelt& pointsBelt) : belt(pointsBelt) {}

BuildPointsRules::~BuildPointsRules() = default;

bool BuildPointsRules::covers(int32_t cost, bool alert) const
{
    if (belt.GetAvailablePoints() >= cost)
        return true;
    if (alert)
        belt.NotEnoughtPointsAlert();
    return false;
}

int32_t BuildPointsRules::GetFromAsideToShipDropCost(bool refundable) const
{
    return shipCost - (refundable ? asideCost : 0);
}

bool BuildPointsRules::IsPossibleToDropOnShip(int32_t stateWhenPicked, bool alert, bool refundable) const
{
    if (stateWhenPicked == kFromShip)
        return true;
    if (stateWhenPicked == kFromAside)
        return covers(GetFromAsideToShipDropCost(refundable), alert);
    return covers(shipCost, alert);
}

bool BuildPointsRules::IsPossibleToDropOnAside(int32_t stateWhenPicked, bool alert) const
{
    if (stateWhenPicked == kFromShip || stateWhenPicked == kFromAside)
        return true;
    return covers(asideCost, alert);
}

bool BuildPointsRules::IsPossibleToMoveOnShipFromAside(bool alert, bool refundable) const
{
    return covers(GetFromAsideToShipDropCost(refundable), alert);
}

void BuildPointsRules::HandlePickPartRules(ShipPart* part)
{
    if (part && part->stateBeforePick == ShipPart::OnHeap && belt.GetAvailablePoints() >= revealCost)
        belt.SetPointsUnavailable(revealCost, true);
}

bool BuildPointsRules::IsAdventurePileSeenAlready(Player* player, AdventureCardPile* pile) const
{
    auto const found = seenPiles.find(player);
    return found != seenPiles.end() &&
           std::find(found->second.begin(), found->second.end(), pile) != found->second.end();
}

void BuildPointsRules::SetAdventurePileTaken(Player* player, AdventureCardPile* pile)
{
    if (!IsAdventurePileSeenAlready(player, pile))
        seenPiles[player].push_back(pile);
}

void BuildPointsRules::DropPartOnShip()
{
    belt.SetPointsUnavailable(shipCost, true);
    belt.AbortUsing();
}

void BuildPointsRules::DropPartOnShipFromAside(bool refundable)
{
    belt.SetPointsUnavailable(GetFromAsideToShipDropCost(refundable), true);
    belt.AbortUsing();
}

void BuildPointsRules::DropPartOnAside()
{
    belt.SetPointsUnavailable(asideCost, true);
    belt.AbortUsing();
}

void BuildPointsRules::DropPartOnAsideFromShip(bool refundable)
{
    belt.SetPointsAvailable(GetFromAsideToShipDropCost(refundable));
    belt.AbortUsing();
}

void BuildPointsRules::DropPartOnBeltFromShip()
{
    belt.SetPointsAvailable(shipCost);
}

void BuildPointsRules::DropPartOnBeltFromAside()
{
    belt.SetPointsAvailable(asideCost);
}

}  // namespace KQ
