/*
 * Moves raw bytes through a standard stream and uses the stream's own state as the only record of
 * failure. Bytes does the transfers in both directions; the remaining-data calls move the read
 * position for a moment and put it back.
 */
#include "Kiln/Serialization/KilnBinaryStringFormatter.h"

#include <cstring>
#include <sstream>

namespace Kiln {

template <class Stream>
BinFormatter<Stream>::~BinFormatter() = default;

template <class Stream>
SerializationResult BinFormatter<Stream>::Bytes(void* value, unsigned long size, bool write)
{
    auto const count = static_cast<std::streamsize>(size);
    if (write) {
        // Straight into the buffer, as write does for a stream in a good state, without its
        // sentry for every value.
        if (!stream->good())
            stream->setstate(std::ios_base::failbit);
        else if (stream->rdbuf()->sputn(static_cast<char const*>(value), count) != count)
            stream->setstate(std::ios_base::badbit);
    } else if (size > 8) {
        // Larger values are read in place, so a short read can leave them partly changed.
        stream->read(static_cast<char*>(value), count);
    } else {
        // Into a copy first: a short read leaves the value as it was.
        char bytes[8];
        stream->read(bytes, count);
        if (!stream->fail() && !stream->bad())
            std::memcpy(value, bytes, size);
    }
    return (stream->fail() || stream->bad()) ? SERIALIZATION_FORMATTER_FAILED : SERIALIZATION_OK;
}

template <class Stream>
SerializationResult BinFormatter<Stream>::WriteChars(char const* chars, int count)
{
    if (count <= 0)
        return SERIALIZATION_OK;
    return Bytes(const_cast<char*>(chars), static_cast<unsigned long>(count), true);
}

// seekg drops eofbit but not failbit, so after a short read the position stays where it is and the
// failure remains.
template <class Stream>
void BinFormatter<Stream>::SeekToBegRead()
{
    stream->seekg(0);
}

template <class Stream>
void BinFormatter<Stream>::SeekToBegWrite()
{
    stream->seekp(0);
}

template <class Stream>
unsigned int BinFormatter<Stream>::GetRemainingRawSize()
{
    if (stream->fail() || stream->bad())
        return 0;
    auto const position = stream->tellg();
    if (position < 0)
        return 0;
    // The size is found by going to the end and back: at position 4 of a 10-byte stream the result
    // is 6. The position must be taken first, or there would be nothing to return to.
    stream->seekg(0, std::ios_base::end);
    auto const end = stream->tellg();
    stream->seekg(position);
    if (end < position)
        return 0;
    return static_cast<unsigned int>(end - position);
}

template <class Stream>
void BinFormatter<Stream>::GetRemainingRawData(void* destination)
{
    unsigned int const size = GetRemainingRawSize();
    if (size == 0)
        return;
    auto const position = stream->tellg();
    stream->read(static_cast<char*>(destination), size);
    // Only eofbit is dropped; a failure met during the read stays set and fails the transfers that
    // follow.
    stream->clear(stream->rdstate() & ~std::ios_base::eofbit);
    stream->seekg(position);
}

// The members are defined in this source file, so a stream type not instantiated here would
// compile elsewhere but not link.
template class BinFormatter<std::stringstream>;

}  // namespace Kiln
