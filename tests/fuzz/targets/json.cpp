// JSON text (server answers, downloaded data): loaded, compared with what the YAML reader
// makes of the same bytes, then written pretty and compact and read back.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "Kiln/KilnConfig.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

SKELDON_FUZZ_TARGET(json)
{
    using Kiln::Config;
    skeldon::fuzz::Home();
    const Ptr<Config> tree =
        Config::LoadFromJsonString(reinterpret_cast<const char*>(data), int(std::min<size_t>(size, INT_MAX)));
    const Ptr<Config> yaml =
        Config::LoadFromYamlString(reinterpret_cast<const char*>(data), int(std::min<size_t>(size, INT_MAX)));
    if (!tree != !yaml)
        std::abort();
    if (!tree)
        return 0;
    Kiln::String fromJson, fromYaml;
    tree->SaveAsJsonString(fromJson, false);
    yaml->SaveAsJsonString(fromYaml, false);
    if (fromJson != fromYaml)
        std::abort();
    for (bool pretty : {true, false}) {
        Kiln::String json;
        tree->SaveAsJsonString(json, pretty);
        Config::LoadFromJsonString(json);
    }
    return 0;
}
