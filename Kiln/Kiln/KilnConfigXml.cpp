// The XML form of the configuration tree, read only: elements become mappings of their
// attributes and child elements; repeated child names become sequences; text is dropped.
#include "Kiln/KilnConfig.h"

#include "Kiln/KilnConfigPool.h"
#include "Kiln/KilnFile.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

namespace Kiln {

namespace {

// Builds trees of XML nodes from one pool, gathering an element's entries on a stack shared
// by the whole walk and making its mapping once, from entries already in key order.
class XmlTreeBuilder {
public:
    // The tree of a node at the given depth; null for nodes that have none, and for the
    // whole load (through failed) once the nesting passes the limit.
    Ptr<Config> treeOf(pugi::xml_node node, int depth)
    {
        if (depth > Config::kMaxLoadDepth) {
            failed = true;
            return nullptr;
        }
        if (node.type() == pugi::node_document) {
            Ptr<ConfigMapping> mapping = Ptr<ConfigMapping>::Adopt(new (pool) ConfigMapping());
            pugi::xml_node first = node.first_child();
            if (first) {
                Ptr<Config> child = treeOf(first, depth + 1);
                if (failed)
                    return nullptr;
                mapping->Add(first.name(), child);
            }
            return mapping;
        }
        if (node.type() != pugi::node_element)
            return nullptr;
        return element(node, depth);
    }

    bool failed = false;

private:
    // The name stays in the document until the mapping is made; it is copied only then.
    struct Entry {
        char const* name;
        std::size_t length;
        Ptr<Config> node;
        bool attribute;
    };
    // String order: longer names first, then the bytes.
    static bool before(Entry const& a, Entry const& b)
    {
        if (a.length != b.length)
            return a.length > b.length;
        // Names mostly differ in their first byte: no call for those.
        if (a.length == 0 || a.name[0] != b.name[0])
            return a.length != 0 && static_cast<unsigned char>(a.name[0]) < static_cast<unsigned char>(b.name[0]);
        return std::memcmp(a.name, b.name, a.length) < 0;
    }
    static bool sameName(Entry const& a, Entry const& b)
    {
        return a.length == b.length && std::memcmp(a.name, b.name, a.length) == 0;
    }

    Ptr<Config> element(pugi::xml_node node, int depth)
    {
        std::size_t const base = stack.size();
        for (pugi::xml_attribute attribute : node.attributes()) {
            char const* name = attribute.name();
            char const* value = attribute.value();
            stack.push_back(
                {name, std::strlen(name), Ptr<Config>::Adopt(pool.makeText(value, std::strlen(value))), true});
        }
        for (pugi::xml_node childNode : node.children()) {
            Ptr<Config> child = treeOf(childNode, depth + 1);
            if (failed) {
                stack.resize(base);
                return nullptr;
            }
            if (child) {
                char const* name = childNode.name();
                stack.push_back({name, std::strlen(name), std::move(child), false});
            }
        }
        Ptr<ConfigMapping> mapping = Ptr<ConfigMapping>::Adopt(new (pool) ConfigMapping());
        mapping->GetNodes().assignUnsorted(entriesFrom(base));
        stack.resize(base);
        return mapping;
    }

    // The entries above base, one per name: an attribute repeated keeps its last value; a
    // name given more than once (an attribute and child elements, or several children)
    // becomes a sequence in document order, attribute first.
    Config::Map::container_type entriesFrom(std::size_t base)
    {
        // Stable, so that a name's entries stay in document order. The entries stay where
        // they are: their addresses are sorted, by insertion as most elements have few.
        order.clear();
        for (std::size_t i = base; i < stack.size(); ++i)
            order.push_back(&stack[i]);
        auto const byName = [](Entry const* a, Entry const* b) { return before(*a, *b); };
        if (order.size() <= 32) {
            for (std::size_t i = 1; i < order.size(); ++i) {
                Entry* const moving = order[i];
                std::size_t at = i;
                for (; at > 0 && byName(moving, order[at - 1]); --at)
                    order[at] = order[at - 1];
                order[at] = moving;
            }
        } else {
            std::stable_sort(order.begin(), order.end(), byName);
        }
        Config::Map::container_type out;
        out.reserve(order.size());
        for (auto run = order.begin(); run < order.end();) {
            auto end = run + 1;
            while (end < order.end() && sameName(**run, **end))
                ++end;
            Entry* lastAttribute = nullptr;
            std::size_t children = 0;
            for (auto it = run; it < end; ++it) {
                if ((*it)->attribute)
                    lastAttribute = *it;
                else
                    ++children;
            }
            std::size_t const items = children + (lastAttribute != nullptr ? 1 : 0);
            Entry const& named = **run;
            if (items == 1) {
                Entry* const only = lastAttribute != nullptr ? lastAttribute : *run;
                out.emplace_back(std::piecewise_construct, std::forward_as_tuple(named.name, int(named.length)),
                                 std::forward_as_tuple(std::move(only->node)));
            } else {
                Ptr<ConfigSequence> all = Ptr<ConfigSequence>::Adopt(new (pool) ConfigSequence());
                Config::Seq& nodes = all->GetNodes();
                nodes.reserve(items);
                if (lastAttribute != nullptr)
                    nodes.push_back(std::move(lastAttribute->node));
                for (auto it = run; it < end; ++it)
                    if (!(*it)->attribute)
                        nodes.push_back(std::move((*it)->node));
                out.emplace_back(std::piecewise_construct, std::forward_as_tuple(named.name, int(named.length)),
                                 std::forward_as_tuple(std::move(all)));
            }
            run = end;
        }
        return out;
    }

    ConfigNodePool pool;
    std::vector<Entry> stack;
    std::vector<Entry*> order;
};

}  // namespace

Ptr<Config> Config::LoadFromXMLNode(pugi::xml_node& node)
{
    XmlTreeBuilder builder;
    Ptr<Config> tree = builder.treeOf(node, 0);
    return builder.failed ? nullptr : tree;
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
