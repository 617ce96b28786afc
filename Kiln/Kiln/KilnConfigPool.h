// Pooled storage for the nodes of one load. A loader making thousands of nodes takes them,
// and the lists of its collections, from blocks of a few kilobytes instead of one heap
// allocation each; a block goes back to the heap when its last node is released, whichever
// thread releases it. A surviving node keeps its block alive, so pools are for loads whose
// trees live and die together. Texts too long to sit inside a string but short enough to
// pool share their scalar's slot.
#ifndef KILN_CONFIG_POOL_H
#define KILN_CONFIG_POOL_H

#include "Kiln/KilnConfig.h"

#include <cstddef>
#include <new>

namespace Kiln {

class ConfigNodePool {
public:
    struct Block;

    ConfigNodePool() = default;
    ConfigNodePool(ConfigNodePool const&) = delete;
    ConfigNodePool& operator=(ConfigNodePool const&) = delete;
    // The blocks stay while their scalars live; only the pool's claim on them ends.
    ~ConfigNodePool();

    // Storage for one list of the given size, preceded by the word that names its block (null
    // for a list on the heap). The usual case, room left in the current block, is inline: a
    // load asks for the list of every collection.
    void* allocateList(std::size_t size)
    {
        std::size_t const slot = kHeader + roundUp(size);
        if (char* const raw = freeEnd(slot)) {
            *reinterpret_cast<Block**>(raw) = block;
            used += slot;
            ++handedOut;
            return raw + kHeader;
        }
        return allocateApart(size);
    }
    // A node made in the pool's storage (or, when it does not fit a block, on the heap). Inline
    // for the same reason.
    template <class Node, class... Args>
    KILN_INLINE Node* place(Args&&... args)
    {
        std::size_t const slot = roundUp(sizeof(Node));
        if (char* const raw = freeEnd(slot)) {
            Node* const node = ::new (raw) Node(std::forward<Args>(args)...);
            stamp(*node, slot);
            return node;
        }
        return new Node(std::forward<Args>(args)...);
    }
    // A scalar of the value (a number type) in the pool's storage.
    template <class T>
    ConfigScalar* make(T value)
    {
        return place<ConfigScalar>(value);
    }
    // A string scalar of a copy of the bytes. Texts a string keeps inside itself, most of
    // them, need no room behind the scalar and are made inline.
    ConfigScalar* makeText(char const* bytes, std::size_t length)
    {
        if (length <= kInsideString)
            return place<ConfigScalar>(ConfigScalar::SmallText{}, bytes, static_cast<int>(length));
        return makeLongText(bytes, length);
    }
    // As makeText, for bytes in a buffer that may be read up to readable bytes from them on.
    KILN_INLINE ConfigScalar* makeText(char const* bytes, std::size_t length, std::size_t readable)
    {
        if (length <= kInsideString && readable > kInsideString)
            return place<ConfigScalar>(String::WithinRoom{}, bytes, static_cast<unsigned>(length));
        return makeText(bytes, length);
    }
    // The block a node lies in, or null for a node of its own.
    static Block* blockOf(Config const& node)
    {
        if (node.blockWords == 0)
            return nullptr;
        return reinterpret_cast<Block*>(const_cast<char*>(reinterpret_cast<char const*>(&node)) -
                                        std::size_t(node.blockWords) * kWord);
    }
    // Ends a pooled scalar that is about to be handed back to its block. Of everything its
    // destructor would do only the release of its text has an effect; the rest would write to
    // storage that nobody reads again.
    static void endInPlace(ConfigScalar& node) noexcept
    {
        if (node.GetType() == Config::TYPE_STRING)
            node.value.text.~String();
    }

    static constexpr std::size_t kInsideString = 23;
    static constexpr std::size_t kWord = sizeof(void*);
    // The word before every list: its block, or null for a list on the heap.
    static constexpr std::size_t kHeader = kWord;
    // A load's first block is small, as most loads are; its later ones are large, as a block
    // costs a trip to the heap and back and the loads that need them make thousands of nodes.
    static constexpr std::size_t kFirstBlockBytes = std::size_t(16) << 10;
    static constexpr std::size_t kBlockBytes = std::size_t(64) << 10;
    static_assert(kBlockBytes / kWord <= 0xffff, "a node's place in its block is kept in 16 bits");

private:
    static constexpr std::size_t roundUp(std::size_t size)
    {
        return (size + kWord - 1) & ~(kWord - 1);
    }
    // The free end of the current block when the slot fits there, else of a new block; null
    // when it would not fit a block at all (or, under the address sanitizer, always).
    KILN_INLINE char* freeEnd(std::size_t slot)
    {
        if (used + slot <= room || roomFor(slot))
            return reinterpret_cast<char*>(block) + used;
        return nullptr;
    }
    // Hands out the slot of the node just made at the free end of the block.
    KILN_INLINE void stamp(Config& node, std::size_t slot)
    {
        node.blockWords = static_cast<std::uint16_t>(used / kWord);
        used += slot;
        ++handedOut;
    }
    // A list of its own on the heap, for one that does not fit a block (or, under the address
    // sanitizer, every list, so that it keeps watching each one).
    void* allocateApart(std::size_t size);
    // Starts a new block for a slot that does not fit the current one; false when it would not
    // fit a block at all (or, under the address sanitizer, always, so that it keeps watching
    // each node).
    bool roomFor(std::size_t slot);
    ConfigScalar* makeLongText(char const* bytes, std::size_t length);
    void close();

    Block* block = nullptr;
    // Bytes of the block handed out, and its size: both 0 while there is none, so that one
    // test finds room.
    std::size_t used = 0;
    std::size_t room = 0;
    std::size_t handedOut = 0;
    bool startedBlock = false;
};

namespace detail {
// While one lives, the entry lists of the mappings made on this thread come from the pool
// too: a load of thousands of small mappings then makes no heap allocation for each.
class ConfigEntryPoolScope {
public:
    explicit ConfigEntryPoolScope(ConfigNodePool& pool);
    ~ConfigEntryPoolScope();
    ConfigEntryPoolScope(ConfigEntryPoolScope const&) = delete;
    ConfigEntryPoolScope& operator=(ConfigEntryPoolScope const&) = delete;

private:
    ConfigNodePool* previous;
};
}  // namespace detail

}  // namespace Kiln

#endif
