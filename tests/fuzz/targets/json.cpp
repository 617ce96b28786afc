// JSON text (server answers, downloaded data): loaded, then written pretty and compact and
// read back.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "Kiln/KilnConfig.h"

#include <algorithm>
#include <climits>

SKELDON_FUZZ_TARGET(json)
{
    using Kiln::Config;
    skeldon::fuzz::Home();
    const Ptr<Config> tree =
        Config::LoadFromJsonString(reinterpret_cast<const char*>(data), int(std::min<size_t>(size, INT_MAX)));
    if (!tree)
        return 0;
    for (bool pretty : {true, false}) {
        Kiln::String json;
        tree->SaveAsJsonString(json, pretty);
        Config::LoadFromJsonString(json);
    }
    return 0;
}
