// Pooled storage for the scalars of one load. A loader making thousands of scalars takes
// them from blocks of a few kilobytes instead of one heap allocation each; a block goes back
// to the heap when its last scalar is released, whichever thread releases it. A surviving
// scalar keeps its block alive, so pools are for loads whose trees live and die together.
// Texts too long to sit inside a string but short enough to pool share their scalar's slot.
#ifndef KILN_CONFIG_POOL_H
#define KILN_CONFIG_POOL_H

#include <cstddef>

namespace Kiln {

class ConfigScalar;

class ConfigNodePool {
public:
    ConfigNodePool() = default;
    ConfigNodePool(ConfigNodePool const&) = delete;
    ConfigNodePool& operator=(ConfigNodePool const&) = delete;
    // The blocks stay while their scalars live; only the pool's claim on them ends.
    ~ConfigNodePool();

    // Storage for one node of the given size, preceded by the header that names its block.
    void* allocate(std::size_t size);
    // A string scalar of a copy of the bytes.
    ConfigScalar* makeText(char const* bytes, std::size_t length);

    struct Block;

private:
    void close();

    Block* block = nullptr;
    std::size_t used = 0;
    std::size_t handedOut = 0;
};

}  // namespace Kiln

#endif
