// An analytics event file as the store finds it on disk after a crash or a damaged write: the
// bytes read as the event's record, then turned into the upload's JSON and written and read
// back, which must give the same name and time.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "TEV/TEVAEvent.h"

#include <cstdlib>

SKELDON_FUZZ_TARGET(analytics_event)
{
    const Kiln::String path(skeldon::fuzz::WriteInput("analytics/events/1", data, size).c_str());
    TEV::AEvent event;
    event.LoadFromFile(path);
    Kiln::String json;
    event.CreateDataConfig(0)->SaveAsJsonString(json, false);
    event.SaveToFile(path);
    TEV::AEvent again;
    again.LoadFromFile(path);
    if (!(again.name == event.name) || again.timestamp != event.timestamp)
        std::abort();
    skeldon::fuzz::Remove("analytics");
    return 0;
}
