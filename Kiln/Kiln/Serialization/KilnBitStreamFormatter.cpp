#include "Kiln/Serialization/KilnBitStreamFormatter.h"

#include "Kiln/Serialization/KilnBitStream.h"

#include <climits>
#include <cstring>

namespace Kiln {

BitStreamFormatter::~BitStreamFormatter() = default;

SerializationResult BitStreamFormatter::Bytes(void* value, unsigned long size, bool write)
{
    bool const done = write ? stream->WriteBits(static_cast<unsigned char const*>(value), size * 8, true)
                            : stream->ReadBits(static_cast<unsigned char*>(value), size * 8, true);
    return done ? SERIALIZATION_OK : SERIALIZATION_FORMATTER_FAILED;
}

void BitStreamFormatter::SeekToBegRead()
{
    stream->SetReadOffset(0);
}

void BitStreamFormatter::SeekToBegWrite()
{
    stream->SetWriteOffset(0);
}

unsigned int BitStreamFormatter::GetRemainingRawSize()
{
    uint64_t const used = stream->GetNumberOfBytesUsed();
    uint64_t const read = (stream->GetReadOffset() + 7) / 8;
    if (read >= used)
        return 0;
    uint64_t const remaining = used - read;
    return remaining > UINT_MAX ? UINT_MAX : static_cast<unsigned int>(remaining);
}

void BitStreamFormatter::GetRemainingRawData(void* destination)
{
    unsigned int const size = GetRemainingRawSize();
    if (size == 0)
        return;
    std::memcpy(destination, stream->GetData() + (stream->GetReadOffset() + 7) / 8, size);
}

}  // namespace Kiln
