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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // The name stays in the document until the mapping is made; it is copied only then. The
    // node is fresh, owned by nobody yet (it is adopted by the container it goes into), so
    // that the stack moves plain words.
    struct Entry {
        char const* name;
        std::uint32_t length;
        bool attribute;
        // The entry's place in its element, while its shape is learnt.
        std::uint8_t index;
        Config* node;
        // The name's place in String order, as far as its length and first bytes decide it.
        std::uint64_t key;
    };

    // Up to 255 less the length (longer names first), then the first seven bytes big-endian:
    // keys that differ order their names, equal ones leave the rest of the bytes to compare.
    // Eight bytes are read from the name when wide says they may be.
    static std::uint64_t keyOf(char const* name, std::size_t length, bool wide)
    {
        // The name's first bytes, as many as it has up to seven, low byte first.
        static constexpr std::uint64_t kFirst[8] = {
            0, 0xff, 0xffff, 0xffffff, 0xffffffff, 0xffffffffff, 0xffffffffffff, 0xffffffffffffff,
        };
        // Names of 255 bytes and more all get 0, ahead of the others, and compare in full.
        if (length >= 255)
            return 0;
        std::size_t const n = length < 7 ? length : 7;
        std::uint64_t word = 0;
        if (wide) {
            std::memcpy(&word, name, 8);
        } else {
            for (std::size_t i = 0; i < n; ++i)
                word |= std::uint64_t(static_cast<unsigned char>(name[i])) << (8 * i);
        }
        return (std::uint64_t(255 - length) << 56) | (__builtin_bswap64(word & kFirst[n]) >> 8);
    }

    XmlEntries() = default;
    XmlEntries(XmlEntries const&) = delete;
    XmlEntries& operator=(XmlEntries const&) = delete;
    ~XmlEntries() { drop(0); }

    std::size_t mark() const { return stack.size(); }
    [[gnu::flatten]] void attribute(char const* name, std::size_t length, std::uint64_t key, char const* value,
                                    std::size_t valueLength)
    {
        push({name, static_cast<std::uint32_t>(length), true, 0, pool.makeText(value, valueLength), key});
    }
    // Takes over a fresh node from mappingFrom.
    [[gnu::flatten]] void child(char const* name, std::size_t length, std::uint64_t key, Config* node)
    {
        push({name, static_cast<std::uint32_t>(length), false, 0, node, key});
    }
    // Drops the entries above the mark, as an element given up does.
    void drop(std::size_t base)
    {
        for (std::size_t i = base; i < stack.size(); ++i)
            Ptr<Config> const gone = Ptr<Config>::Adopt(stack[i].node);
        stack.resize(base);
    }
    // The mapping of the entries above the mark, which leave the stack: a fresh node, for
    // child or for adoption. Like element, on a cache line of its own: where the linker put
    // them otherwise moved the load's time by 6% with changes to unrelated code.
    [[gnu::aligned(64)]] Config* mappingFrom(std::size_t base)
    {
        ConfigMapping* const mapping = emptyMapping();
        if (stack.size() > base)
            entriesFrom(base, mapping->GetNodes());
        stack.resize(base);
        return mapping;
    }
    // Straight from the pool's inline path, as its scalars are: the class's operator new is a
    // call. A plain delete releases them either way.
    ConfigMapping* emptyMapping() { return ::new (pool.allocate(sizeof(ConfigMapping))) ConfigMapping(); }

private:
    void push(Entry const& entry)
    {
        try {
            stack.push_back(entry);
        } catch (...) {
            Ptr<Config> const gone = Ptr<Config>::Adopt(entry.node);
            throw;
        }
    }
    // The entry's node, for its container; the entry no longer holds it, should the load stop
    // half way.
    static Ptr<Config> take(Entry& entry)
    {
        Config* const node = entry.node;
        entry.node = nullptr;
        return Ptr<Config>::Adopt(node);
    }

    // String order: longer names first, then the bytes. Keys that differ decide.
    static bool before(Entry const& a, Entry const& b)
    {
        if (a.key != b.key)
            return a.key < b.key;
        if (a.length != b.length)
            return a.length > b.length;
        // Names are short, and mostly differ early: a loop beats a call.
        for (std::size_t i = known(a); i < a.length; ++i)
            if (a.name[i] != b.name[i])
                return static_cast<unsigned char>(a.name[i]) < static_cast<unsigned char>(b.name[i]);
        return false;
    }
    static bool sameName(Entry const& a, Entry const& b)
    {
        if (a.key != b.key || a.length != b.length)
            return false;
        std::size_t const from = known(a);
        return sameBytes(a.name + from, b.name + from, a.length - from);
    }
    // The leading bytes of the name that its key holds.
    static std::size_t known(Entry const& a) { return a.length < 255 ? (a.length < 7 ? a.length : 7) : 0; }
    // Names are short: a loop beats a call.
    static bool sameBytes(char const* a, char const* b, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }

    // The names of an element in document order, and the order String order puts them in:
    // elements of a document mostly repeat a few shapes, which are then sorted once.
    struct Shape {
        static constexpr std::size_t kMax = 16;
        std::size_t count = 0;  // 0: none learnt
        std::size_t names = 0;
        char const* name[kMax];
        std::uint32_t length[kMax];
        std::uint64_t key[kMax];
        std::uint8_t order[kMax];
        // Whether the name at that place in String order is the one before it again.
        std::uint8_t repeats[kMax];
    };
    static constexpr std::size_t kShapes = 16;

    // Whether the entries have the names of the shape, in its order.
    static bool fits(Shape const& shape, Entry const* first, std::size_t count)
    {
        if (shape.count != count)
            return false;
        for (std::size_t i = 0; i < count; ++i) {
            Entry const& entry = first[i];
            if (entry.key != shape.key[i] || entry.length != shape.length[i])
                return false;
            // The key holds the first seven bytes of a shorter name, none of a longer one.
            if (entry.length > 7) {
                std::size_t const from = entry.length < 255 ? 7 : 0;
                if (!sameBytes(entry.name + from, shape.name[i] + from, entry.length - from))
                    return false;
            }
        }
        return true;
    }

    // The entries in String order of their names, stably, so that a name's entries stay in
    // document order, into sorted, with whether each has the name of the one before in
    // repeats; the number of names. The entries may move.
    std::size_t sortEntries(Entry* first, std::size_t count, Entry** sorted, std::uint8_t* repeats)
    {
        Entry* const last = first + count;
        if (count > Shape::kMax) {
            std::stable_sort(first, last, before);
            for (std::size_t i = 0; i < count; ++i)
                sorted[i] = first + i;
            return findRepeats(first, count, repeats);
        }
        Shape& shape = shapes[(count * 7 + (first->key >> 48) + (last[-1].key >> 40)) % kShapes];
        if (fits(shape, first, count)) {
            for (std::size_t i = 0; i < count; ++i) {
                sorted[i] = first + shape.order[i];
                repeats[i] = shape.repeats[i];
            }
            return shape.names;
        }
        shape.count = 0;
        for (std::size_t i = 0; i < count; ++i) {
            first[i].index = static_cast<std::uint8_t>(i);
            shape.name[i] = first[i].name;
            shape.length[i] = first[i].length;
            shape.key[i] = first[i].key;
        }
        // By insertion, as elements have few.
        for (Entry* it = first + 1; it < last; ++it) {
            Entry const moving = *it;
            Entry* at = it;
            for (; at > first && before(moving, at[-1]); --at)
                at[0] = at[-1];
            *at = moving;
        }
        for (std::size_t i = 0; i < count; ++i) {
            shape.order[i] = first[i].index;
            sorted[i] = first + i;
        }
        shape.names = findRepeats(first, count, shape.repeats);
        std::copy(shape.repeats, shape.repeats + count, repeats);
        shape.count = count;
        return shape.names;
    }
    // Of entries in String order: whether each has the name of the one before; the number of
    // names.
    static std::size_t findRepeats(Entry const* first, std::size_t count, std::uint8_t* repeats)
    {
        std::size_t names = 1;
        repeats[0] = 0;
        for (std::size_t i = 1; i < count; ++i) {
            bool const same = sameName(first[i - 1], first[i]);
            repeats[i] = same ? 1 : 0;
            names += same ? 0 : 1;
        }
        return names;
    }

    // The entries above base into the mapping's empty list, one per name, in key order: an
    // attribute repeated keeps its last value; a name given more than once (an attribute and
    // child elements, or several children) becomes a sequence in document order, attribute
    // first. The entries themselves leave the stack to the caller.
    [[gnu::flatten]] void entriesFrom(std::size_t base, Config::Map& out)
    {
        Entry* const first = stack.data() + base;
        std::size_t const count = stack.size() - base;
        if (count == 1) {
            out.reserve(1);
            out.appendSorted(first->name, int(first->length), take(*first));
            return;
        }
        if (ordered.size() < count) {
            ordered.resize(count);
            repeated.resize(count);
        }
        Entry** const sorted = ordered.data();
        std::uint8_t* const repeats = repeated.data();
        std::size_t const names = sortEntries(first, count, sorted, repeats);
        out.reserve(names);
        for (std::size_t at = 0; at < count;) {
            Entry* const head = sorted[at];
            std::size_t end = at + 1;
            while (end < count && repeats[end])
                ++end;
            if (end == at + 1) {
                out.appendSorted(head->name, int(head->length), take(*head));
                at = end;
                continue;
            }
            Entry* lastAttribute = nullptr;
            std::size_t children = 0;
            for (std::size_t i = at; i < end; ++i) {
                if (sorted[i]->attribute) {
                    // An attribute given again replaces the one before.
                    if (lastAttribute != nullptr)
                        Ptr<Config> const replaced = take(*lastAttribute);
                    lastAttribute = sorted[i];
                } else {
                    ++children;
                }
            }
            std::size_t const items = children + (lastAttribute != nullptr ? 1 : 0);
            if (items == 1) {
                Entry* const only = lastAttribute != nullptr ? lastAttribute : head;
                out.appendSorted(head->name, int(head->length), take(*only));
            } else {
                ConfigSequence* const all = ::new (pool.allocate(sizeof(ConfigSequence))) ConfigSequence();
                Config::Seq& nodes = all->GetNodes();
                nodes.reserve(items);
                if (lastAttribute != nullptr)
                    nodes.push_back(take(*lastAttribute));
                for (std::size_t i = at; i < end; ++i)
                    if (!sorted[i]->attribute)
                        nodes.push_back(take(*sorted[i]));
                out.appendSorted(head->name, int(head->length), Ptr<Config>::Adopt(all));
            }
            at = end;
        }
    }

    ConfigNodePool pool;
    detail::ConfigEntryPoolScope lists{pool};
    std::vector<Entry> stack;
    std::vector<Entry*> ordered;
    std::vector<std::uint8_t> repeated;
    Shape shapes[kShapes];
};

// Builds trees of the XML library's nodes.
class XmlTreeBuilder {
public:
    // The tree of a node at the given depth, fresh for adoption; null for nodes that have
    // none, and for the whole load (through failed) once the nesting passes the limit.
    Config* treeOf(pugi::xml_node node, int depth)
    {
        if (depth > Config::kMaxLoadDepth) {
            failed = true;
            return nullptr;
        }
        if (node.type() == pugi::node_document) {
            ConfigMapping* const mapping = entries.emptyMapping();
            pugi::xml_node first = node.first_child();
            if (first) {
                Config* const child = treeOf(first, depth + 1);
                if (failed) {
                    Ptr<Config> const gone = Ptr<Config>::Adopt(mapping);
                    return nullptr;
                }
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
    Config* element(pugi::xml_node node, int depth)
    {
        std::size_t const base = entries.mark();
        for (pugi::xml_attribute attribute : node.attributes()) {
            char const* name = attribute.name();
            char const* value = attribute.value();
            std::size_t const length = std::strlen(name);
            entries.attribute(name, length, XmlEntries::keyOf(name, length, false), value, std::strlen(value));
        }
        for (pugi::xml_node childNode : node.children()) {
            Config* const child = treeOf(childNode, depth + 1);
            if (failed) {
                entries.drop(base);
                return nullptr;
            }
            if (child) {
                char const* name = childNode.name();
                std::size_t const length = std::strlen(name);
                entries.child(name, length, XmlEntries::keyOf(name, length, false), child);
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
                Config* made = nullptr;
                if (!element(1, made, rootName, rootLength))
                    return nullptr;
                root = Ptr<Config>::Adopt(made);
            } else {
                return nullptr;
            }
        }
        // A declaration may name an encoding other than UTF-8, which only changes bytes
        // beyond ASCII.
        if (!root || (declared && sawHighBytes && namesEncoding))
            return nullptr;
        Ptr<ConfigMapping> mapping = Ptr<ConfigMapping>::Adopt(entries.emptyMapping());
        mapping->GetNodes().insert_or_assign(rootName, int(rootLength), std::move(root));
        return mapping;
    }

private:
    // Deeper than this the library's reading decides, as text inside the deepest elements
    // counts towards the limit there.
    static constexpr int kMaxDirectDepth = Config::kMaxLoadDepth - 8;

    static XmlByteKind kind(char c) { return kXmlByteKinds.kinds[static_cast<unsigned char>(c)]; }
    // The sort key of a name in the document.
    std::uint64_t keyOf(char const* name, std::size_t length) const
    {
        return XmlEntries::keyOf(name, length, end - name >= 8);
    }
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

    // The first byte at or after p that a scan of text or of a value must look at closer
    // (kXmlByteKinds.stops), sixteen at a time where the processor allows. Signed, bytes from
    // 0x80 up compare below the space as controls do.
    template <XmlStop what>
    char const* nextStop(char const* p) const
    {
#if defined(__SSE2__)
        __m128i const less = _mm_set1_epi8(what == kXmlStopsValue ? ' ' : 1);
        __m128i const open = _mm_set1_epi8('<');
        __m128i const amp = _mm_set1_epi8('&');
        __m128i const quote = _mm_set1_epi8('"');
        __m128i const apostrophe = _mm_set1_epi8('\'');
        for (; end - p >= 16; p += 16) {
            __m128i const v = _mm_loadu_si128(reinterpret_cast<__m128i const*>(p));
            __m128i hit = _mm_or_si128(_mm_cmplt_epi8(v, less), _mm_cmpeq_epi8(v, open));
            if constexpr (what == kXmlStopsValue)
                hit = _mm_or_si128(hit,
                                   _mm_or_si128(_mm_cmpeq_epi8(v, amp),
                                                _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, apostrophe))));
            if (int const mask = _mm_movemask_epi8(hit))
                return p + __builtin_ctz(static_cast<unsigned>(mask));
        }
#endif
        while (p < end && !stops(*p, what))
            ++p;
        return p;
    }
    // From p: past the bytes a name may hold (letters, digits, '_', '-', '.', ':'), sixteen at
    // a time where the processor allows.
    char const* nameEnd(char const* p) const
    {
#if defined(__SSE2__)
        __m128i const case20 = _mm_set1_epi8(0x20);
        __m128i const beforeA = _mm_set1_epi8('a' - 1);
        __m128i const afterZ = _mm_set1_epi8('z' + 1);
        __m128i const beforeDash = _mm_set1_epi8('-' - 1);
        __m128i const afterColon = _mm_set1_epi8(':' + 1);
        __m128i const slash = _mm_set1_epi8('/');
        __m128i const underscore = _mm_set1_epi8('_');
        for (; end - p >= 16; p += 16) {
            __m128i const v = _mm_loadu_si128(reinterpret_cast<__m128i const*>(p));
            // Signed, bytes from 0x80 up fall below every range.
            __m128i const lower = _mm_or_si128(v, case20);
            __m128i const letter = _mm_and_si128(_mm_cmpgt_epi8(lower, beforeA), _mm_cmplt_epi8(lower, afterZ));
            __m128i const digitDashDotColon = _mm_andnot_si128(
                _mm_cmpeq_epi8(v, slash), _mm_and_si128(_mm_cmpgt_epi8(v, beforeDash), _mm_cmplt_epi8(v, afterColon)));
            __m128i const in = _mm_or_si128(_mm_or_si128(letter, digitDashDotColon), _mm_cmpeq_epi8(v, underscore));
            if (unsigned const out = ~static_cast<unsigned>(_mm_movemask_epi8(in)) & 0xffffu)
                return p + __builtin_ctz(out);
        }
#endif
        while (p < end && inName(*p))
            ++p;
        return p;
    }
    // From p: past text, to its end, the next '<' or a NUL.
    char const* skipText(char const* p)
    {
        while (true) {
            p = nextStop<kXmlStopsText>(p);
            if (p == end || *p == '<' || *p == '\0')
                return p;
            sawHighBytes = true;
            ++p;
        }
    }
    // From p: past an attribute's value, to its end, its closing quote or the first byte that
    // makes the reader decline.
    char const* skipValue(char const* p, char quote)
    {
        while (true) {
            p = nextStop<kXmlStopsValue>(p);
            if (p == end || *p == quote)
                return p;
            unsigned char const c = static_cast<unsigned char>(*p);
            // The other quote is plain in a value.
            if (c < 0x80 && c != '"' && c != '\'')
                return p;
            sawHighBytes |= c >= 0x80;
            ++p;
        }
    }

    // The scans run on a local cursor: one on the member is written back at every byte.
    void skipBlanks()
    {
        char const* p = at;
        while (p < end && kind(*p) == kXmlBlank)
            ++p;
        at = p;
    }
    // At a name's first byte; false when there is none.
    bool name(char const*& begin, std::size_t& length)
    {
        if (at == end || kind(*at) != kXmlNameStart)
            return false;
        char const* const p = nameEnd(at + 1);
        begin = at;
        length = static_cast<std::size_t>(p - at);
        at = p;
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
    // Past an element's '<': the element up to its end, as a fresh mapping, with its name.
    [[gnu::aligned(64)]] bool element(int depth, Config*& out, char const*& elementName, std::size_t& elementLength)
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
            at = skipText(at);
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
                Config* child = nullptr;
                char const* childName = nullptr;
                std::size_t childLength = 0;
                ok = element(depth + 1, child, childName, childLength);
                if (ok)
                    entries.child(childName, childLength, keyOf(childName, childLength), child);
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
            at = skipValue(at, quote);
            if (at == end || *at != quote)
                return false;
            entries.attribute(attributeName, attributeLength, keyOf(attributeName, attributeLength), value,
                              static_cast<std::size_t>(at - value));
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
    Ptr<Config> tree = Ptr<Config>::Adopt(builder.treeOf(node, 0));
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
