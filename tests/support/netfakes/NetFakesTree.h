// The fake game server's own form of a configuration tree and of the envelopes that carry
// one, written from the byte layout alone and sharing no code with the client: a node is a
// 32-bit type word and its content, little-endian; a mapping's keys go longer first, equal
// lengths by bytes. Scripted envelopes are built from literal trees.
#ifndef NETFAKES_TREE_H
#define NETFAKES_TREE_H

#include "NetFakesPacket.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace netfakes {

struct Node {
    // The type words of the binary form.
    enum Kind : int32_t {
        NONE = 0,
        SEQUENCE = 2,
        MAPPING = 3,
        TEXT = 4,
        INT = 5,
        LONG_LONG = 6,
        FLOAT = 7,
        DOUBLE = 8,
        BOOL = 9,
        UNSIGNED = 10,
        UNSIGNED_LONG_LONG = 11,
    };

    // Declared, not defaulted: clang, asking whether a mapping's entry (which holds a Node)
    // can be default-constructed, would otherwise need the entry complete inside its own
    // definition and fail to compile the tree.
    Node() {}

    Kind kind = NONE;
    std::string text;
    int64_t integer = 0;  // INT, LONG_LONG, UNSIGNED and UNSIGNED_LONG_LONG (as its bits)
    double real = 0;
    bool flag = false;
    std::vector<Node> items;                            // SEQUENCE
    std::vector<std::pair<std::string, Node>> entries;  // MAPPING, in the order given or read

    static Node Text(std::string value);
    static Node Int(int32_t value);
    static Node LongLong(int64_t value);
    static Node UnsignedLongLong(uint64_t value);
    static Node Bool(bool value);
    static Node Sequence(std::initializer_list<Node> elements = {});
    static Node Mapping(std::initializer_list<std::pair<std::string, Node>> pairs = {});

    // The entry under the key, or null (also for a node that is not a mapping).
    Node const* Find(std::string const& key) const;
    std::vector<std::string> Keys() const;
    // JSON-like, keys in byte order, each scalar marked by its kind: text in quotes, 64-bit
    // integers end in L, unsigned 64-bit ones in U, bools as words.
    std::string Describe() const;
};

// A tree in the binary form with no treatment (the 32-bit value 1, then the root node).
Bytes EncodeTree(Node const& root);
// False when the bytes end inside the tree or a type word is unknown.
bool DecodeTree(Bytes const& payload, Node& root);

// Configuration messages in the body of a packet of type 7. From protocol version 219 on,
// each message is a 32-bit length and that many bytes of its zlib-compressed tree; older
// versions are not spoken by this server.
bool ReadConfigMessages(Packet const& packet, std::vector<Node>& bodies);
// One packet (type 7) holding the bodies, written at the version with the first id.
Bytes WriteConfigPacket(std::vector<Node> const& bodies, int32_t version, uint16_t firstId);

}  // namespace netfakes

#endif
