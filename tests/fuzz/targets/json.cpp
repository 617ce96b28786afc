// JSON text (server answers, downloaded data): loaded, compared with what the YAML reader
// makes of the same bytes, then written pretty and compact and read back. The strict reader
// gives the lenient one's tree wherever both read the bytes, and reads no YAML-only text.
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
    const Ptr<Config> strict = Config::LoadFromJsonStringStrict(reinterpret_cast<const char*>(data),
                                                                int(std::min<size_t>(size, INT_MAX)), "fuzz");
    if (strict && tree) {
        Kiln::String a, b;
        strict->SaveAsJsonString(a, false);
        tree->SaveAsJsonString(b, false);
        if (a != b)
            std::abort();
    }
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
