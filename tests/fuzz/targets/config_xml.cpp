// XML configuration files (bitmap-font descriptors and other XML data): loaded into a tree
// and written as YAML.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "Kiln/KilnConfig.h"

SKELDON_FUZZ_TARGET(config_xml)
{
    const std::string file = skeldon::fuzz::WriteInput("config.xml", data, size);
    if (const Ptr<Kiln::Config> tree = Kiln::Config::LoadFromXML(file.c_str())) {
        Kiln::String yaml;
        tree->SaveAsYamlString(yaml);
    }
    return 0;
}
