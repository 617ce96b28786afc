// The shared base of the two binary formatters (Kiln::BinFormatter and
// Kiln::BitStreamFormatter): every value travels as its own bytes in memory order, with no
// gaps and no tags, and the structure calls write and read nothing. A format supplies how
// bytes reach its store and how a stored bool byte reads back; everything else lives here
// once, so the two byte layouts cannot drift apart.
#ifndef KILN_BYTE_FORMATTER_H
#define KILN_BYTE_FORMATTER_H

#include "Kiln/Serialization/KilnSerializationFormatter.h"

namespace Kiln {

class ByteFormatter : public SerializationFormatter {
public:
    ~ByteFormatter() override;

    // Each value as its bytes. A bool is one byte, 0 or 1 (how a read byte becomes a bool
    // is the format's BoolFromByte); a long double travels as the 8-byte double.
    KILN_FORMATTER_SCALAR_OVERRIDES
    // The tree's binary string (LZ4 mode) as an int length and that many bytes; a null
    // tree travels as length 0 and reads back as null. A negative length is out of range,
    // a length beyond the bytes left fails before anything is allocated.
    SerializationResult Transfer(Ptr<Config>& value, bool write) override;

    // Write and read nothing.
    KILN_FORMATTER_STRUCTURE_OVERRIDES

protected:
    // Moves size bytes between value and the store. A read that fails leaves value as it
    // was whenever size is at most 8 (every scalar); longer reads fill a scratch buffer.
    virtual SerializationResult Bytes(void* value, unsigned long size, bool write) = 0;
    // The format's reading of a stored bool byte.
    virtual bool BoolFromByte(unsigned char byte) const = 0;
};

}  // namespace Kiln

#endif
