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

    SerializationResult Transfer(bool& value, bool write) override;
    SerializationResult Transfer(char& value, bool write) override;
    SerializationResult Transfer(unsigned char& value, bool write) override;
    SerializationResult Transfer(short& value, bool write) override;
    SerializationResult Transfer(unsigned short& value, bool write) override;
    SerializationResult Transfer(int& value, bool write) override;
    SerializationResult Transfer(unsigned int& value, bool write) override;
    SerializationResult Transfer(long& value, bool write) override;
    SerializationResult Transfer(unsigned long& value, bool write) override;
    SerializationResult Transfer(long long& value, bool write) override;
    SerializationResult Transfer(unsigned long long& value, bool write) override;
    SerializationResult Transfer(float& value, bool write) override;
    SerializationResult Transfer(double& value, bool write) override;
    SerializationResult Transfer(long double& value, bool write) override;
    using SerializationFormatter::Transfer;
    // A mapping of "length" and "config": the tree's compact JSON text and its byte count.
    SerializationResult Transfer(Ptr<Config>& value, bool write) override;
    // The string's bytes as they are; not used by the string serializer.
    SerializationResult TransferAsString(String& value, bool write);

    SerializationResult OpenSection(char const* key) override;
    SerializationResult CloseSection(char const* key) override;
    SerializationResult OpenSequence(char const* key) override;
    SerializationResult CloseSequence() override;
    SerializationResult DelimSequence() override;
    SerializationResult OpenMapping(char const* key) override;
    SerializationResult CloseMapping() override;
    SerializationResult DelimMapping() override;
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
