// Pooled storage for the nodes of one load. A loader making thousands of nodes takes them
// from blocks of a few kilobytes instead of one heap allocation each; a block goes back to
// the heap when its last node is released, whichever thread releases it. A surviving node
// keeps its block alive, so pools are for loads whose trees live and die together. Texts
// too long to sit inside a string but short enough to pool share their scalar's slot.
#ifndef KILN_CONFIG_POOL_H
#define KILN_CONFIG_POOL_H

#include "Kiln/KilnConfig.h"

#include <cstddef>
#include <new>

namespace Kiln {

class ConfigNodePool {
public:
    ConfigNodePool() = default;
    ConfigNodePool(ConfigNodePool const&) = delete;
    ConfigNodePool& operator=(ConfigNodePool const&) = delete;
    // The blocks stay while their scalars live; only the pool's claim on them ends.
    ~ConfigNodePool();

    // Storage for one node of the given size, preceded by the header that names its block.
    // The usual case, room left in the current block, is inline: a load asks for every node.
    void* allocate(std::size_t size)
    {
#if !defined(__SANITIZE_ADDRESS__)
        std::size_t const slot = kHeader + ((size + kHeader - 1) & ~(kHeader - 1));
        if (used + slot <= kBlockBytes) {
            char* const raw = reinterpret_cast<char*>(block) + used;
            used += slot;
            ++handedOut;
            *reinterpret_cast<Block**>(raw) = block;
            return raw + kHeader;
        }
#endif
        return allocateElsewhere(size);
    }
    // A scalar of the value (a number type) in the pool's storage.
    template <class T>
    ConfigScalar* make(T value)
    {
        return ::new (allocate(sizeof(ConfigScalar))) ConfigScalar(value);
    }
    // A string scalar of a copy of the bytes. Texts a string keeps inside itself, most of
    // them, need no room behind the scalar and are made inline.
    ConfigScalar* makeText(char const* bytes, std::size_t length)
    {
        if (length <= kInsideString)
            return ::new (allocate(sizeof(ConfigScalar)))
                ConfigScalar(ConfigScalar::SmallText{}, bytes, static_cast<int>(length));
        return makeLongText(bytes, length);
    }
    // As makeText, for bytes in a buffer that may be read up to readable bytes from them on.
    KILN_INLINE ConfigScalar* makeText(char const* bytes, std::size_t length, std::size_t readable)
    {
        if (length <= kInsideString && readable > kInsideString)
            return ::new (allocate(sizeof(ConfigScalar)))
                ConfigScalar(String::WithinRoom{}, bytes, static_cast<unsigned>(length));
        return makeText(bytes, length);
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
    struct Block;
    // The word before every node: its block, or null for a node of its own on the heap.
    static constexpr std::size_t kHeader = sizeof(void*);
    static constexpr std::size_t kBlockBytes = std::size_t(16) << 10;

private:
    // A new block, or a node of its own when the size does not fit a block (or, under the
    // address sanitizer, always, so that it keeps watching each node).
    void* allocateElsewhere(std::size_t size);
    ConfigScalar* makeLongText(char const* bytes, std::size_t length);
    void close();

    Block* block = nullptr;
    // Bytes of the block handed out; full while there is none, so that one test finds room.
    std::size_t used = kBlockBytes;
    std::size_t handedOut = 0;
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
