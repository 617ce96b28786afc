// XML configuration files (bitmap-font descriptors and other XML data): loaded into a tree
// and written as YAML. A file the loader reads straight into its tree must give the tree of
// the XML library's document of the same bytes, and a file the library refuses no tree.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "Kiln/KilnConfig.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <vector>

SKELDON_FUZZ_TARGET(config_xml)
{
    const std::string file = skeldon::fuzz::WriteInput("config.xml", data, size);
    const Ptr<Kiln::Config> tree = Kiln::Config::LoadFromXML(file.c_str());
    Kiln::String yaml;
    if (tree)
        tree->SaveAsYamlString(yaml);

    // Read in place, as the loader has the library read a file.
    std::vector<uint8_t> bytes(data, data + size);
    pugi::xml_document document;
    Ptr<Kiln::Config> expected;
    if (document.load_buffer_inplace(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto))
        expected = Kiln::Config::LoadFromXMLNode(document);
    if (!tree != !expected)
        std::abort();
    if (expected) {
        Kiln::String expectedYaml;
        expected->SaveAsYamlString(expectedYaml);
        if (!(yaml == expectedYaml))
            std::abort();
    }
    return 0;
}
