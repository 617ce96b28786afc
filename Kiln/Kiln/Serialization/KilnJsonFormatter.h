// Kiln::KilnJsonFormatter writes serialized objects as JSON-like text into an open
// Kiln::File; it never reads, whatever the direction argument says. Keys and string bytes
// are written as they are, without escaping; the outermost braces appear only when the
// caller opens a mapping. File write failures are not reported: every operation returns 0
// (reading a tree, which it cannot do, returns 1).
#ifndef KILN_JSON_FORMATTER_H
#define KILN_JSON_FORMATTER_H

#include "Kiln/Serialization/KilnSerializationFormatter.h"

namespace Kiln {

class File;

class KilnJsonFormatter : public SerializationFormatter {
public:
    // The file is not owned and must stay open while the formatter writes.
    explicit KilnJsonFormatter(File* file) : file(file) {}
    ~KilnJsonFormatter() override;

    KILN_FORMATTER_SCALAR_OVERRIDES
    // A mapping of "length" and "config": the tree's compact JSON text and its byte count.
    SerializationResult Transfer(Ptr<Config>& value, bool write) override;
    // The string's bytes as they are; not used by the string serializer.
    SerializationResult TransferAsString(String& value, bool write);

    KILN_FORMATTER_STRUCTURE_OVERRIDES
    SerializationResult ExtraText(char const* text) override;

    // Both seek the file to its start.
    void SeekToBegRead() override;
    void SeekToBegWrite() override;
    // No meaning for a text file: a fixed 42, and nothing copied.
    unsigned int GetRemainingRawSize() override;
    void GetRemainingRawData(void* destination) override;

private:
    SerializationResult Write(char const* text, int length);
    SerializationResult Write(char const* text);
    SerializationResult Print(char const* format, ...) __attribute__((format(printf, 2, 3)));

    File* file;
};

}  // namespace Kiln

#endif
