/*
 * Builds small typed trees, prints them as text, and converts them to and from a little-endian
 * binary form, alone or as compressed messages in a packet. The factories fill the fields that
 * belong to a node's kind, and the writer, reader and printer pick fields by that kind. Writing
 * recurses through the tree, appending to one buffer; reading recurses with one shared cursor. The
 * first failure ends a read, and false travels back through the callers.
 */
#include "NetFakesTree.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace netfakes {

Node Node::Text(std::string value)
{
    Node n;
    n.kind = TEXT;
    n.text = std::move(value);
    return n;
}

Node Node::Int(int32_t value)
{
    Node n;
    n.kind = INT;
    n.integer = value;
    return n;
}

Node Node::LongLong(int64_t value)
{
    Node n;
    n.kind = LONG_LONG;
    n.integer = value;
    return n;
}

Node Node::UnsignedLongLong(uint64_t value)
{
    Node n;
    n.kind = UNSIGNED_LONG_LONG;
    // Keeps the bits in the signed field, so 18446744073709551615 is held as -1; Describe and
    // PutNode cast back to unsigned.
    n.integer = static_cast<int64_t>(value);
    return n;
}

Node Node::Bool(bool value)
{
    Node n;
    n.kind = BOOL;
    n.flag = value;
    return n;
}

Node Node::Sequence(std::initializer_list<Node> elements)
{
    Node n;
    n.kind = SEQUENCE;
    n.items.assign(elements.begin(), elements.end());
    return n;
}

Node Node::Mapping(std::initializer_list<std::pair<std::string, Node>> pairs)
{
    Node n;
    n.kind = MAPPING;
    n.entries.assign(pairs.begin(), pairs.end());
    return n;
}

// Searches in stored order, so the first of two equal keys wins. The pointer aims into entries and
// holds only until that vector changes or the node is destroyed.
Node const* Node::Find(std::string const& key) const
{
    for (auto const& [name, value] : entries)
        if (name == key)
            return &value;
    return nullptr;
}

std::vector<std::string> Node::Keys() const
{
    std::vector<std::string> keys;
    for (auto const& entry : entries)
        keys.push_back(entry.first);
    // Plain byte order, unlike the longer-first order PutNode writes: a and bb come back as a, bb
    // here but are encoded as bb, a.
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::string Node::Describe() const
{
    switch (kind) {
    case MAPPING: {
        // The map orders the keys, so mappings that hold the same distinct keys and values
        // describe alike whatever order they were given in.
        std::map<std::string, std::string> sorted;
        for (auto const& [key, value] : entries)
            sorted[key] = value.Describe();
        std::string out = "{";
        // The opening brace makes the size 1, so a larger size means an entry precedes this one
        // and needs a comma: {"a":true,"b":1}.
        for (auto const& [key, value] : sorted)
            out += (out.size() > 1 ? ",\"" : "\"") + key + "\":" + value;
        return out + "}";
    }
    case SEQUENCE: {
        std::string out = "[";
        for (Node const& item : items)
            out += (out.size() > 1 ? "," : "") + item.Describe();
        return out + "]";
    }
    case TEXT:
        return "\"" + text + "\"";
    case BOOL:
        return flag ? "true" : "false";
    case LONG_LONG:
        return std::to_string(integer) + "L";
    case UNSIGNED_LONG_LONG:
        return std::to_string(static_cast<uint64_t>(integer)) + "U";
    case FLOAT:
    case DOUBLE:
        return std::to_string(real);
    case NONE:
        return "null";
    // INT and UNSIGNED come here and print as bare digits, with no suffix.
    default:
        return std::to_string(integer);
    }
}

namespace {

// Lowest byte first, whatever the host's own order: 219 in 4 bytes becomes DB 00 00 00. Bits above
// the given width are dropped.
void PutLittle(Bytes& out, uint64_t value, int bytes)
{
    for (int k = 0; k < bytes; ++k)
        out.push_back(uint8_t(value >> (8 * k)));
}

void PutText(Bytes& out, std::string const& text)
{
    PutLittle(out, text.size(), 4);
    out.insert(out.end(), text.begin(), text.end());
}

void PutNode(Bytes& out, Node const& node)
{
    PutLittle(out, uint32_t(node.kind), 4);
    switch (node.kind) {
    case Node::SEQUENCE:
        PutLittle(out, node.items.size(), 4);
        for (Node const& item : node.items)
            PutNode(out, item);
        break;
    case Node::MAPPING: {
        // The engine's key order: longer keys first, equal lengths by bytes.
        std::vector<std::pair<std::string, Node> const*> sorted;
        // Sorting pointers avoids copying whole subtrees and leaves the node's own order
        // untouched.
        for (auto const& entry : node.entries)
            sorted.push_back(&entry);
        // Keys b, aa and a are written as aa, a, b.
        std::sort(sorted.begin(), sorted.end(), [](auto const* a, auto const* b) {
            return a->first.size() != b->first.size() ? a->first.size() > b->first.size() : a->first < b->first;
        });
        PutLittle(out, sorted.size(), 4);
        for (auto const* entry : sorted) {
            PutText(out, entry->first);
            PutNode(out, entry->second);
        }
        break;
    }
    case Node::TEXT:
        PutText(out, node.text);
        break;
    case Node::INT:
    case Node::UNSIGNED:
        // The low 32 bits serve both kinds: -1 is written as FF FF FF FF, and the type word tells
        // the reader whether that means -1 or 4294967295.
        PutLittle(out, uint64_t(node.integer), 4);
        break;
    case Node::LONG_LONG:
    case Node::UNSIGNED_LONG_LONG:
        PutLittle(out, uint64_t(node.integer), 8);
        break;
    case Node::FLOAT: {
        // The tree holds a double, so it is narrowed first and the float's four bytes are written:
        // 0.5 becomes 00 00 00 3F.
        float value = static_cast<float>(node.real);
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        PutLittle(out, bits, 4);
        break;
    }
    case Node::DOUBLE: {
        uint64_t bits = 0;
        std::memcpy(&bits, &node.real, sizeof bits);
        PutLittle(out, bits, 8);
        break;
    }
    case Node::BOOL:
        out.push_back(node.flag ? 1 : 0);
        break;
    default:
        break;
    }
}

// A cursor over bytes it does not own, so the buffer must outlive it. The position never passes
// the end, which keeps the unsigned subtraction in the length checks from wrapping.
struct Reader {
    Bytes const& bytes;
    size_t at = 0;

    bool Little(uint64_t& value, int count)
    {
        if (bytes.size() - at < size_t(count))
            return false;
        value = 0;
        for (int k = 0; k < count; ++k)
            value |= uint64_t(bytes[at + k]) << (8 * k);
        at += size_t(count);
        return true;
    }
    bool Count(size_t& value)
    {
        uint64_t raw = 0;
        // A count with its top bit set is negative as a 32-bit integer and is refused, so
        // 2147483647 is the largest accepted.
        if (!Little(raw, 4) || int32_t(uint32_t(raw)) < 0)
            return false;
        value = size_t(raw);
        return true;
    }
    bool Text(std::string& text)
    {
        size_t length = 0;
        // The length is compared with the bytes left before assign touches them; an empty text is
        // valid and moves the cursor only past its count.
        if (!Count(length) || bytes.size() - at < length)
            return false;
        text.assign(reinterpret_cast<char const*>(bytes.data() + at), length);
        at += length;
        return true;
    }
    // Nesting is bounded: a hostile tree cannot exhaust the stack.
    bool Read(Node& node, int depth)
    {
        uint64_t kind = 0;
        // The root is read at depth 0, so a node at depth 64 is still accepted and one at 65 fails
        // the whole read.
        if (depth > 64 || !Little(kind, 4))
            return false;
        node = Node();
        // The enum has a fixed 32-bit base, so an unknown word can be held here and is refused by
        // the default case.
        node.kind = Node::Kind(int32_t(uint32_t(kind)));
        uint64_t raw = 0;
        size_t count = 0;
        switch (node.kind) {
        case Node::SEQUENCE:
            if (!Count(count))
                return false;
            // Nothing is reserved from the count: each item needs at least its 4-byte type word,
            // so an inflated count fails once the bytes run out.
            for (size_t k = 0; k < count; ++k) {
                Node item;
                if (!Read(item, depth + 1))
                    return false;
                node.items.push_back(std::move(item));
            }
            return true;
        case Node::MAPPING:
            if (!Count(count))
                return false;
            for (size_t k = 0; k < count; ++k) {
                std::pair<std::string, Node> entry;
                if (!Text(entry.first) || !Read(entry.second, depth + 1))
                    return false;
                node.entries.push_back(std::move(entry));
            }
            return true;
        case Node::TEXT:
            return Text(node.text);
        case Node::INT:
            if (!Little(raw, 4))
                return false;
            node.integer = int32_t(uint32_t(raw));
            return true;
        case Node::UNSIGNED:
            if (!Little(raw, 4))
                return false;
            node.integer = int64_t(uint32_t(raw));
            return true;
        case Node::LONG_LONG:
        case Node::UNSIGNED_LONG_LONG:
            if (!Little(raw, 8))
                return false;
            node.integer = int64_t(raw);
            return true;
        case Node::FLOAT: {
            if (!Little(raw, 4))
                return false;
            uint32_t bits = uint32_t(raw);
            float value = 0;
            std::memcpy(&value, &bits, sizeof value);
            node.real = value;
            return true;
        }
        case Node::DOUBLE:
            if (!Little(raw, 8))
                return false;
            // Little has already assembled the value from its bytes, so only the bit pattern is
            // copied, with no numeric conversion.
            std::memcpy(&node.real, &raw, sizeof node.real);
            return true;
        case Node::BOOL:
            if (!Little(raw, 1))
                return false;
            node.flag = raw != 0;
            return true;
        default:
            return false;
        }
    }
};

}  // namespace

Bytes EncodeTree(Node const& root)
{
    Bytes out;
    PutLittle(out, 1, 4);
    PutNode(out, root);
    return out;
}

bool DecodeTree(Bytes const& payload, Node& root)
{
    Reader reader{payload};
    uint64_t version = 0;
    return reader.Little(version, 4) && reader.Read(root, 0);
}

namespace {

constexpr int32_t kCompressedBodyVersion = 219;

}  // namespace

bool ReadConfigMessages(Packet const& packet, std::vector<Node>& bodies)
{
    bodies.clear();
    if (packet.type != 7 || packet.version < kCompressedBodyVersion)
        return false;
    Reader reader{packet.messages};
    for (unsigned k = 0; k < packet.count; ++k) {
        // A slot not marked present takes no bytes from the body, so the cursor stays put: three
        // slots with the middle one absent give two bodies.
        if (!packet.present[k])
            continue;
        std::string packed;
        Bytes plain;
        Node body;
        // The order matters: the text read moves the cursor past the compressed bytes, which are
        // then inflated and decoded. After a failure, bodies still holds the messages read before
        // it.
        if (!reader.Text(packed) ||
            !Inflate(reinterpret_cast<uint8_t const*>(packed.data()), packed.size(), plain, 16u << 20) ||
            !DecodeTree(plain, body))
            return false;
        bodies.push_back(std::move(body));
    }
    // Bytes left after the last message make the read fail, even though all the bodies were
    // decoded.
    return reader.at == packet.messages.size();
}

Bytes WriteConfigPacket(std::vector<Node> const& bodies, int32_t version, uint16_t firstId)
{
    Bytes messages;
    for (Node const& body : bodies) {
        Bytes packed;
        // One body that cannot be compressed abandons the whole packet, and the caller gets empty
        // bytes.
        if (!Deflate(EncodeTree(body), packed))
            return {};
        PutLittle(messages, packed.size(), 4);
        messages.insert(messages.end(), packed.begin(), packed.end());
    }
    return WritePacket(7, version, firstId, static_cast<unsigned>(bodies.size()), messages);
}

}  // namespace netfakes
