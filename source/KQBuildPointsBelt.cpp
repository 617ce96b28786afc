#include "KQBuildPointsBelt.h"

#include <algorithm>

namespace KQ {

KILN_DEFINE_CLASS_NAME(BuildPointsBelt, "BuildPointsBelt");

BuildPointsBelt::BuildPointsBelt() : TEV::Area(TEV::Area::BG_NONE) {}

BuildPointsBelt::~BuildPointsBelt() = default;

void BuildPointsBelt::SetPointsCount(int32_t availablePoints, int32_t pointsPerTurn, int32_t pointsToStore,
                                     int32_t markers, bool storedPointsLook)
{
    available = std::max(availablePoints, 0);
    perTurn = pointsPerTurn;
    toStore = pointsToStore;
    total = markers;
    storedLook = storedPointsLook;
    previewed = 0;
}

void BuildPointsBelt::SetPointsUnavailable(int32_t points, bool notify)
{
    available = std::max(available - std::max(points, 0), 0);
    if (notify && available <= toStore && normalPointsConsumed)
        normalPointsConsumed();
}

void BuildPointsBelt::SetPointsAvailable(int32_t points)
{
    bool const wasStorable = available <= toStore;
    available += std::max(points, 0);
    if (wasStorable && available > toStore && normalPointsAdded)
        normalPointsAdded();
}

void BuildPointsBelt::UsePoints(int32_t points)
{
    previewed = points;
}

void BuildPointsBelt::UnusePoints(int32_t points)
{
    previewed = -points;
}

void BuildPointsBelt::AbortUsing()
{
    previewed = 0;
}

void BuildPointsBelt::NotEnoughtPointsAlert()
{
    ++alerts;
}

}  // namespace KQ
