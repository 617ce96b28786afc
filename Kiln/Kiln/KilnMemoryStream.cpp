/*
 * Reads and seeks within a caller's block, keeping the position between 0 and the size, so that
 * the subtraction in Read cannot wrap.
 */
#include "Kiln/KilnMemoryStream.h"

#include <cstring>

namespace Kiln {

unsigned long MemoryStream::Read(void* destination, unsigned long itemSize, unsigned long itemCount)
{
    if (itemSize == 0 || destination == nullptr || begin == nullptr || position >= size)
        return 0;
    // Dividing first keeps items * itemSize within the remaining bytes, whatever count is asked
    // for. With 10 bytes, position 4 and items of 4, one item is copied and the position becomes
    // 8.
    unsigned long const remainingItems = (size - position) / itemSize;
    unsigned long const items = itemCount < remainingItems ? itemCount : remainingItems;
    unsigned long const bytes = items * itemSize;
    std::memcpy(destination, static_cast<char const*>(begin) + position, bytes);
    position += static_cast<unsigned int>(bytes);
    return bytes;
}

int MemoryStream::Seek(int offset, int origin)
{
    long long const length = size;
    if (origin == 0) {
        if (offset < 0 || offset > length)
            return -1;
        position = static_cast<unsigned int>(offset);
        return 0;
    }
    if (origin == 2) {
        // In a block of 10, offset -4 lands at 6; offset 4 would land at 14, so it falls to the
        // second test and gives 4.
        long long const fromEnd = length + offset;
        if (fromEnd >= 0 && fromEnd <= length) {
            position = static_cast<unsigned int>(fromEnd);
            return 0;
        }
        // An offset that lands outside the block from the end is tried from the start.
        if (offset >= 0 && offset <= length) {
            position = static_cast<unsigned int>(offset);
            return 0;
        }
        return -1;
    }
    long long const target = static_cast<long long>(position) + offset;
    if (target < 0 || target >= length)
        return -1;
    position = static_cast<unsigned int>(target);
    return 0;
}

}  // namespace Kiln
