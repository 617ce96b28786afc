// A growable buffer written and read bit by bit, most significant bit first: bit i of the
// stream is bit (7 - i % 8) of byte i / 8. Streams of up to 256 bytes live inside the object;
// larger ones move to a heap block that doubles up to 1,048,576 bits and then grows in steps
// of 1,048,576 bits. The bodies of game-server packets are built in one.
#ifndef KILN_BIT_STREAM_H
#define KILN_BIT_STREAM_H

#include <cstdint>

namespace Kiln {

class BitStream {
public:
    static constexpr unsigned int kInlineBytes = 256;

    BitStream();
    // Room for the given number of bytes; more than 256 take a heap block at once.
    explicit BitStream(unsigned int bytes);
    // A stream holding the block's bytes, all unread. With copy the stream keeps its own
    // copy; without, it reads the caller's block in place, which must outlive it (a write
    // first moves the content into storage of the stream's own, so the block is never
    // written or freed).
    BitStream(unsigned char* block, unsigned int length, bool copy);
    ~BitStream();

    BitStream(BitStream const&) = delete;
    BitStream& operator=(BitStream const&) = delete;

    unsigned long GetNumberOfBytesUsed() const { return static_cast<unsigned long>((bitsUsed + 7) / 8); }

    // Appends count bits of source. With rightAligned, the meaningful bits of a last partial
    // byte are its low bits, otherwise its high bits. False, and nothing written, when the
    // buffer cannot grow.
    bool WriteBits(unsigned char const* source, unsigned long count, bool rightAligned);
    // Reads count bits into destination (a last partial byte right-aligned or not, its other
    // bits cleared). False, and nothing read or touched, for 0 bits or when fewer than count
    // bits remain.
    bool ReadBits(unsigned char* destination, unsigned long count, bool rightAligned);

    // Makes room for count further bits; false when the storage cannot grow.
    bool AddBitsAndReallocate(unsigned long count);
    // Moves the write position (the number of bits written); what lies beyond is given up.
    void SetWriteOffset(unsigned long bits);
    // Moves the read position, at most to the write position.
    void SetReadOffset(unsigned long bits);

    static void ReverseBytes(unsigned char* source, unsigned char* destination, unsigned int length);
    static void ReverseBytesInPlace(unsigned char* block, unsigned int length);

    uint64_t GetBitsUsed() const { return bitsUsed; }
    uint64_t GetBitsAllocated() const { return bitsAllocated; }
    uint64_t GetReadOffset() const { return readOffset; }
    unsigned char const* GetData() const { return data; }
    bool OwnsData() const { return ownsData; }
    bool IsInline() const { return data == inlineBuffer; }

private:
    // A stream over a caller's block takes its content into storage of its own.
    bool TakeOwnership();

    uint64_t bitsUsed;
    uint64_t bitsAllocated;
    uint64_t readOffset;
    unsigned char inlineBuffer[kInlineBytes];
    unsigned char* data;
    bool ownsData;
};

}  // namespace Kiln

#endif
