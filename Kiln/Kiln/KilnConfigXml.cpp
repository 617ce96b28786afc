// The XML form of the configuration tree, read only: elements become mappings of their
// attributes and child elements; repeated child names become sequences; text is dropped.
//
// A file is read straight into the tree when it keeps to plain markup (elements, attributes
// without references or white space other than blanks, comments, a leading declaration),
// which every file the game ships does; anything else, and every error, goes through the
// XML library, whose document gives the same tree.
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

// The entries of the elements being built, gathered on a stack shared by the whole walk;
// an element's mapping is made once, from entries already in key order. Nodes come from
// one pool, and so do the mappings' entry lists.
class XmlEntries {
public:
    // The name stays in the document until the mapping is made; it is copied only then.
    struct Entry {
        char const* name;
        std::size_t length;
        Ptr<Config> node;
        bool attribute;
    };

    std::size_t mark() const { return stack.size(); }
    void attribute(char const* name, std::size_t length, char const* value, std::size_t valueLength)
    {
        stack.push_back({name, length, Ptr<Config>::Adopt(pool.makeText(value, valueLength)), true});
    }
    void child(char const* name, std::size_t length, Ptr<Config>&& node)
    {
        stack.push_back({name, length, std::move(node), false});
    }
    // Drops the entries above the mark, as an element given up does.
    void drop(std::size_t base) { stack.resize(base); }
    // The mapping of the entries above the mark, which leave the stack. Handed out as a node:
    // assigning a mapping's handle to a node's would take a reference and drop one. Like
    // element, on a cache line of its own: where the linker put them otherwise moved the
    // load's time by 6% with changes to unrelated code.
    [[gnu::aligned(64)]] Ptr<Config> mappingFrom(std::size_t base)
    {
        Ptr<ConfigMapping> mapping = emptyMapping();
        if (stack.size() > base)
            mapping->GetNodes().assignSorted(entriesFrom(base));
        stack.resize(base);
        return mapping;
    }
    Ptr<ConfigMapping> emptyMapping() { return Ptr<ConfigMapping>::Adopt(new (pool) ConfigMapping()); }

private:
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
        return a.length == b.length && sameBytes(a.name, b.name, a.length);
    }
    // Names are short: a loop beats a call.
    static bool sameBytes(char const* a, char const* b, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }

    // The entries above base, one per name, in key order: an attribute repeated keeps its
    // last value; a name given more than once (an attribute and child elements, or several
    // children) becomes a sequence in document order, attribute first.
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
    detail::ConfigEntryPoolScope lists{pool};
    std::vector<Entry> stack;
    std::vector<Entry*> order;
};

// Builds trees of the XML library's nodes.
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
            Ptr<ConfigMapping> mapping = entries.emptyMapping();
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
    Ptr<Config> element(pugi::xml_node node, int depth)
    {
        std::size_t const base = entries.mark();
        for (pugi::xml_attribute attribute : node.attributes()) {
            char const* name = attribute.name();
            char const* value = attribute.value();
            entries.attribute(name, std::strlen(name), value, std::strlen(value));
        }
        for (pugi::xml_node childNode : node.children()) {
            Ptr<Config> child = treeOf(childNode, depth + 1);
            if (failed) {
                entries.drop(base);
                return nullptr;
            }
            if (child) {
                char const* name = childNode.name();
                entries.child(name, std::strlen(name), std::move(child));
            }
        }
        return entries.mappingFrom(base);
    }

    XmlEntries entries;
};

// What a byte can be in markup.
enum XmlByteKind : unsigned char {
    kXmlOther = 0,
    kXmlNameStart = 1,  // a letter or '_'
    kXmlName = 2,       // a digit, '-', '.' or ':', inside a name only
    kXmlBlank = 3,      // space, tab, line feed, carriage return
};
// Bytes a scan of an attribute value or of text stops at, to look at them closer.
enum XmlStop : unsigned char {
    kXmlStopsValue = 1,  // controls, '&', '<', quotes, bytes beyond ASCII
    kXmlStopsText = 2,   // '<', NUL, bytes beyond ASCII
};
struct XmlByteKinds {
    XmlByteKind kinds[256];
    unsigned char stops[256];
};
constexpr XmlByteKinds makeXmlByteKinds()
{
    XmlByteKinds k{};
    for (int c = 'a'; c <= 'z'; ++c)
        k.kinds[c] = kXmlNameStart;
    for (int c = 'A'; c <= 'Z'; ++c)
        k.kinds[c] = kXmlNameStart;
    k.kinds[static_cast<unsigned char>('_')] = kXmlNameStart;
    for (int c = '0'; c <= '9'; ++c)
        k.kinds[c] = kXmlName;
    for (char c : {'-', '.', ':'})
        k.kinds[static_cast<unsigned char>(c)] = kXmlName;
    for (char c : {' ', '\t', '\n', '\r'})
        k.kinds[static_cast<unsigned char>(c)] = kXmlBlank;
    for (int c = 0; c < 256; ++c) {
        if (c < 0x20 || c >= 0x80 || c == '&' || c == '<' || c == '"' || c == '\'')
            k.stops[c] |= kXmlStopsValue;
        if (c == 0 || c >= 0x80 || c == '<')
            k.stops[c] |= kXmlStopsText;
    }
    return k;
}
constexpr XmlByteKinds kXmlByteKinds = makeXmlByteKinds();

// Reads a document's bytes straight into its tree, as the library's document would give
// it, or declines: on anything beyond plain markup, on every error and on nesting near the
// limit, where the library's reading decides.
class XmlDirectReader {
public:
    XmlDirectReader(char const* bytes, std::size_t size) : at(bytes), start(bytes), end(bytes + size) {}

    // The document's tree, or null when declined.
    Ptr<Config> document()
    {
        Ptr<Config> root;
        char const* rootName = nullptr;
        std::size_t rootLength = 0;
        bool declared = false;
        while (true) {
            skipBlanks();
            if (at == end)
                break;
            if (*at != '<' || end - at < 2)
                return nullptr;
            char const next = at[1];
            if (next == '?') {
                // Only the declaration, and only first in the file.
                if (at != start || !declaration())
                    return nullptr;
                declared = true;
            } else if (next == '!') {
                if (!comment())
                    return nullptr;
            } else if (!root && kind(next) == kXmlNameStart) {
                ++at;
                if (!element(1, root, rootName, rootLength))
                    return nullptr;
            } else {
                return nullptr;
            }
        }
        // A declaration may name an encoding other than UTF-8, which only changes bytes
        // beyond ASCII.
        if (!root || (declared && sawHighBytes && namesEncoding))
            return nullptr;
        Ptr<ConfigMapping> mapping = entries.emptyMapping();
        mapping->GetNodes().insert_or_assign(rootName, int(rootLength), std::move(root));
        return mapping;
    }

private:
    // Deeper than this the library's reading decides, as text inside the deepest elements
    // counts towards the limit there.
    static constexpr int kMaxDirectDepth = Config::kMaxLoadDepth - 8;

    static XmlByteKind kind(char c) { return kXmlByteKinds.kinds[static_cast<unsigned char>(c)]; }
    static bool inName(char c) { return unsigned(kind(c)) - 1u <= 1u; }
    static bool stops(char c, XmlStop what) { return (kXmlByteKinds.stops[static_cast<unsigned char>(c)] & what) != 0; }
    // Names are short: a loop beats a call.
    static bool sameBytes(char const* a, char const* b, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }

    void skipBlanks()
    {
        while (at < end && kind(*at) == kXmlBlank)
            ++at;
    }
    // At a name's first byte; false when there is none.
    bool name(char const*& begin, std::size_t& length)
    {
        if (at == end || kind(*at) != kXmlNameStart)
            return false;
        begin = at;
        ++at;
        while (at < end && inName(*at))
            ++at;
        length = static_cast<std::size_t>(at - begin);
        return true;
    }
    // At "<?": the declaration "<?xml ...?>", skipped.
    bool declaration()
    {
        if (end - at < 6 || std::memcmp(at, "<?xml", 5) != 0 || kind(at[5]) != kXmlBlank)
            return false;
        for (char const* p = at + 5; end - p >= 2; ++p) {
            if (*p == '\0' || static_cast<unsigned char>(*p) >= 0x80)
                return false;
            if (p[0] == '?' && p[1] == '>') {
                namesEncoding = std::search(at, p, kEncoding, kEncoding + 8) != p;
                at = p + 2;
                return true;
            }
        }
        return false;
    }
    // At "<!": a comment, skipped.
    bool comment()
    {
        if (end - at < 4 || at[2] != '-' || at[3] != '-')
            return false;
        for (char const* p = at + 4; end - p >= 3; ++p) {
            if (*p == '\0')
                return false;
            if (p[0] == '-' && p[1] == '-' && p[2] == '>') {
                at = p + 3;
                return true;
            }
        }
        return false;
    }
    // Past an element's '<': the element up to its end, as a mapping, with its name.
    [[gnu::aligned(64)]] bool element(int depth, Ptr<Config>& out, char const*& elementName, std::size_t& elementLength)
    {
        if (depth > kMaxDirectDepth || !name(elementName, elementLength))
            return false;
        std::size_t const base = entries.mark();
        bool closed = false;
        if (!attributes(closed)) {
            entries.drop(base);
            return false;
        }
        if (closed) {
            out = entries.mappingFrom(base);
            return true;
        }
        while (true) {
            // Text is dropped; only where the next markup starts counts.
            while (at < end && *at != '<') {
                if (!stops(*at, kXmlStopsText)) {
                    ++at;
                    continue;
                }
                if (*at == '\0')
                    break;
                sawHighBytes = true;
                ++at;
            }
            if (end - at < 2 || *at != '<') {
                entries.drop(base);
                return false;
            }
            char const next = at[1];
            if (next == '/') {
                at += 2;
                if (static_cast<std::size_t>(end - at) <= elementLength || !sameBytes(at, elementName, elementLength) ||
                    at[elementLength] != '>') {
                    entries.drop(base);
                    return false;
                }
                at += elementLength + 1;
                out = entries.mappingFrom(base);
                return true;
            }
            bool ok = false;
            if (next == '!') {
                ok = comment();
            } else if (kind(next) == kXmlNameStart) {
                ++at;
                Ptr<Config> child;
                char const* childName = nullptr;
                std::size_t childLength = 0;
                ok = element(depth + 1, child, childName, childLength);
                if (ok)
                    entries.child(childName, childLength, std::move(child));
            }
            if (!ok) {
                entries.drop(base);
                return false;
            }
        }
    }
    // After an element's name: its attributes, up to and with the '>' or "/>" (closed) that
    // ends its start tag.
    bool attributes(bool& closed)
    {
        while (true) {
            char const* const before = at;
            skipBlanks();
            if (at == end)
                return false;
            if (*at == '>') {
                ++at;
                return true;
            }
            if (*at == '/') {
                if (end - at < 2 || at[1] != '>')
                    return false;
                at += 2;
                closed = true;
                return true;
            }
            // Attributes stand apart from the name and from each other.
            char const* attributeName = nullptr;
            std::size_t attributeLength = 0;
            if (at == before || !name(attributeName, attributeLength))
                return false;
            if (end - at < 2 || *at != '=' || (at[1] != '"' && at[1] != '\''))
                return false;
            char const quote = at[1];
            at += 2;
            char const* const value = at;
            while (at < end && *at != quote) {
                if (!stops(*at, kXmlStopsValue)) {
                    ++at;
                    continue;
                }
                unsigned char const c = static_cast<unsigned char>(*at);
                if (c < 0x80 && c != '"' && c != '\'')
                    return false;
                sawHighBytes |= c >= 0x80;
                ++at;
            }
            if (at == end)
                return false;
            entries.attribute(attributeName, attributeLength, value, static_cast<std::size_t>(at - value));
            ++at;
        }
    }

    static constexpr char kEncoding[] = "encoding";

    XmlEntries entries;
    char const* at;
    char const* const start;
    char const* const end;
    bool sawHighBytes = false;
    bool namesEncoding = false;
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
    if (Ptr<Config> direct =
            XmlDirectReader(static_cast<char const*>(buffer), static_cast<std::size_t>(size)).document()) {
        pugi::get_memory_deallocation_function()(buffer);
        return direct;
    }
    pugi::xml_document document;
    pugi::xml_parse_result const parsed =
        document.load_buffer_inplace_own(buffer, static_cast<size_t>(size), pugi::parse_default, pugi::encoding_auto);
    if (!parsed)
        return nullptr;
    return LoadFromXMLNode(document);
}

}  // namespace Kiln
