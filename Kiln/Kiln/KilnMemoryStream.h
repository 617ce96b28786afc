// A read-only stream over a block of memory that it neither owns nor frees; feeds
// in-memory sound files to the audio decoder.
#ifndef KILN_MEMORY_STREAM_H
#define KILN_MEMORY_STREAM_H

namespace Kiln {

class MemoryStream {
public:
    MemoryStream(void const* data, unsigned int length) : begin(data), size(length), position(0) {}

    // Copies as many whole items as remain (none for an item size of 0), advances the
    // position and returns the number of bytes copied.
    unsigned long Read(void* destination, unsigned long itemSize, unsigned long itemCount);
    // Origin 0 from the start, 2 from the end, anything else from the current position;
    // 0, or -1 (position unchanged) when the new position falls outside the block.
    int Seek(int offset, int origin);

    void const* GetBegin() const { return begin; }
    unsigned int GetPosition() const { return position; }

private:
    void const* begin;
    unsigned int size;
    unsigned int position;
};

}  // namespace Kiln

#endif
