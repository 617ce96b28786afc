// The XML form of the configuration tree, read only: elements become mappings of their
// attributes and child elements; repeated child names become sequences; text is dropped.
#include "Kiln/KilnConfig.h"

#include "Kiln/KilnFile.h"

#include <pugixml.hpp>

#include <cstdlib>

namespace Kiln {

namespace {

// The tree of a node at the given depth; null for nodes that have none, and for the whole
// load (through failed) once the nesting passes the limit.
Ptr<Config> treeOf(pugi::xml_node node, int depth, bool& failed)
{
    if (depth > Config::kMaxLoadDepth) {
        failed = true;
        return nullptr;
    }
    if (node.type() == pugi::node_document) {
        Ptr<ConfigMapping> mapping = Ptr<ConfigMapping>::Adopt(new ConfigMapping());
        pugi::xml_node first = node.first_child();
        if (first) {
            Ptr<Config> child = treeOf(first, depth + 1, failed);
            if (failed)
                return nullptr;
            mapping->Add(first.name(), child);
        }
        return mapping;
    }
    if (node.type() != pugi::node_element)
        return nullptr;

    Ptr<ConfigMapping> mapping = Ptr<ConfigMapping>::Adopt(new ConfigMapping());
    for (pugi::xml_attribute attribute : node.attributes())
        mapping->Add(attribute.name(), new ConfigScalar(attribute.value()));
    for (pugi::xml_node childNode : node.children()) {
        Ptr<Config> child = treeOf(childNode, depth + 1, failed);
        if (failed)
            return nullptr;
        if (!child)
            continue;
        char const* name = childNode.name();
        Ptr<Config> existing = mapping->GetValue(name);
        if (!existing) {
            mapping->Add(name, child);
        } else if (existing->IsSeq()) {
            static_cast<ConfigSequence*>(existing.Get())->Add(child);
        } else {
            // A second entry of one name: both go into a sequence, in document order.
            mapping->Remove(name);
            Ptr<ConfigSequence> both = Ptr<ConfigSequence>::Adopt(new ConfigSequence());
            both->Add(existing);
            both->Add(child);
            mapping->Add(name, both);
        }
    }
    return mapping;
}

}  // namespace

Ptr<Config> Config::LoadFromXMLNode(pugi::xml_node& node)
{
    bool failed = false;
    Ptr<Config> tree = treeOf(node, 0, failed);
    return failed ? nullptr : tree;
}

Ptr<Config> Config::LoadFromXML(char const* path)
{
    s3eFile* file = pugi_fopen(path, "rb");
    if (!file)
        return nullptr;
    int32 const size = s3eFileGetSize(file);
    if (size < 0) {
        pugi_fclose(file);
        return nullptr;
    }
    // The parser takes over the buffer, which it must be able to free itself.
    void* buffer = pugi::get_memory_allocation_function()(size > 0 ? static_cast<size_t>(size) : 1);
    if (!buffer) {
        pugi_fclose(file);
        return nullptr;
    }
    unsigned long const got = size > 0 ? pugi_fread(buffer, 1, static_cast<unsigned long>(size), file) : 0;
    pugi_fclose(file);
    if (got != static_cast<unsigned long>(size)) {
        pugi::get_memory_deallocation_function()(buffer);
        return nullptr;
    }
    pugi::xml_document document;
    pugi::xml_parse_result const parsed =
        document.load_buffer_inplace_own(buffer, static_cast<size_t>(size), pugi::parse_default, pugi::encoding_auto);
    if (!parsed)
        return nullptr;
    return LoadFromXMLNode(document);
}

}  // namespace Kiln
