// Ship plan files (the bundle's "ships/" folder, read at every start): read as a plan and as
// an entry of the plan catalogue. Whatever reads stays within the grid and variant bounds
// the game builds.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQShipPlan.h"

#include <cstdlib>

SKELDON_FUZZ_TARGET(ship_plan)
{
    skeldon::fuzz::Home();
    skeldon::fuzz::WriteInput("ships/fuzz.yaml", data, size);
    Ptr<KQ::ShipPlan> const plan = new KQ::ShipPlan("ships/fuzz.yaml", "fuzz");
    if (uint64_t(plan->width) * plan->height > 64 * 64)
        std::abort();
    for (uint32_t index : plan->indices)
        plan->GetCoordsFromIndex(int32_t(index));
    KQ::ShipPlanHelper catalogue;
    catalogue.AddShipPlanInfo("fuzz.yaml");
    if (catalogue.infos.size() > 1 + 256)
        std::abort();
    return 0;
}
