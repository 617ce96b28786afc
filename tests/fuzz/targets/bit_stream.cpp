// The bit stream (network messages, packed state): a record of every field kind read from
// the bytes through the bit-stream formatter and written back, then the bits read raw at
// every alignment.
#include "FuzzPlatform.h"
#include "FuzzRecord.h"
#include "FuzzTarget.h"

#include "Kiln/Serialization/KilnBitStream.h"
#include "Kiln/Serialization/KilnBitStreamFormatter.h"

#include <vector>

SKELDON_FUZZ_TARGET(bit_stream)
{
    skeldon::fuzz::Home();
    {
        Kiln::BitStream input(const_cast<unsigned char*>(data), unsigned(size), true);
        Kiln::BitStream output;
        Kiln::BitStreamFormatter reading(&input);
        Kiln::BitStreamFormatter writing(&output);
        skeldon::fuzz::ReadAndWriteBack(reading, writing);
    }
    // The first byte sets the width of each raw read, the rest is the stream.
    if (size < 1)
        return 0;
    Kiln::BitStream raw(const_cast<unsigned char*>(data + 1), unsigned(size - 1), false);
    const unsigned long width = data[0] % 67 + 1;
    std::vector<unsigned char> out((width + 7) / 8);
    for (int reads = 0; reads < 256 && raw.ReadBits(out.data(), width, (data[0] & 0x80) != 0); ++reads) {
    }
    raw.SetReadOffset(3);
    raw.ReadBits(out.data(), width, true);
    return 0;
}
