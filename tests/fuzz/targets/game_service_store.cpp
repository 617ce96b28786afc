// The local game service's kept file ("gameservice.txt" in the documents folder): its player,
// achievement percentages and scores, read line by line; the service is reset after each.
#include "FuzzTarget.h"

#include "s3eIOSGameCenter.h"

SKELDON_FUZZ_TARGET(game_service_store)
{
    s3eIOSGameCenterReadStore_internal(reinterpret_cast<const char*>(data), int32(size));
    s3eIOSGameCenterReset_internal();
    return 0;
}
