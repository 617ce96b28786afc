// YAML text (configuration files, layouts, downloaded data): loaded as one document and as
// a stream of documents, then written as YAML and in the binary form, and read back.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "Kiln/KilnConfig.h"

#include <algorithm>
#include <climits>

SKELDON_FUZZ_TARGET(yaml)
{
    using Kiln::Config;
    skeldon::fuzz::Home();
    const char* text = reinterpret_cast<const char*>(data);
    const int length = int(std::min<size_t>(size, INT_MAX));
    for (const Ptr<Config>& tree :
         {Config::LoadFromYamlString(text, length), Config::LoadFromYamlMultiDocString(text, length)}) {
        if (!tree)
            continue;
        Kiln::String yaml;
        tree->SaveAsYamlString(yaml);
        Config::LoadFromYamlString(yaml);
        Kiln::String binary;
        tree->SaveAsBinaryString(binary, Config::COMPRESSION_NONE);
        Config::LoadFromBinaryString(binary, Config::COMPRESSION_NONE);
    }
    return 0;
}
