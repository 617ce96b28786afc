// The representation behind a Kiln::Serializer. One Transfer per built-in type both writes
// and reads (the second argument is the direction, true = write), so a class's Serialize
// names each field once. Structure calls (sections, sequences, mappings) mean something
// only to the text and tree formatters; binary formatters answer them with 0.
#ifndef KILN_SERIALIZATION_FORMATTER_H
#define KILN_SERIALIZATION_FORMATTER_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/Serialization/KilnSerializationResult.h"

namespace Kiln {

class Config;
class String;

class SerializationFormatter {
public:
    virtual ~SerializationFormatter() = default;

    virtual SerializationResult Transfer(bool& value, bool write) = 0;
    virtual SerializationResult Transfer(char& value, bool write) = 0;
    virtual SerializationResult Transfer(unsigned char& value, bool write) = 0;
    virtual SerializationResult Transfer(short& value, bool write) = 0;
    virtual SerializationResult Transfer(unsigned short& value, bool write) = 0;
    virtual SerializationResult Transfer(int& value, bool write) = 0;
    virtual SerializationResult Transfer(unsigned int& value, bool write) = 0;
    virtual SerializationResult Transfer(long& value, bool write) = 0;
    virtual SerializationResult Transfer(unsigned long& value, bool write) = 0;
    virtual SerializationResult Transfer(long long& value, bool write) = 0;
    virtual SerializationResult Transfer(unsigned long long& value, bool write) = 0;
    virtual SerializationResult Transfer(float& value, bool write) = 0;
    virtual SerializationResult Transfer(double& value, bool write) = 0;
    virtual SerializationResult Transfer(long double& value, bool write) = 0;

    // Whether Transfer(String&) works; without it strings travel byte by byte.
    virtual bool IsStringSupport() { return false; }
    virtual SerializationResult Transfer(String& value, bool write);

    // A whole configuration tree as one value.
    virtual SerializationResult Transfer(Ptr<Config>& value, bool write) = 0;

    virtual SerializationResult OpenSection(char const* key) = 0;
    virtual SerializationResult CloseSection(char const* key) = 0;
    virtual SerializationResult OpenSequence(char const* key) = 0;
    virtual SerializationResult CloseSequence() = 0;
    virtual SerializationResult DelimSequence() = 0;
    // key may be null: an anonymous object (a string, a container, a sequence element).
    virtual SerializationResult OpenMapping(char const* key) = 0;
    virtual SerializationResult CloseMapping() = 0;
    virtual SerializationResult DelimMapping() = 0;
    // Decoration for text formats.
    virtual SerializationResult ExtraText(char const* text);

    virtual void SeekToBegRead() = 0;
    virtual void SeekToBegWrite() = 0;
    // Bytes not yet read, and a copy of them; the read position stays.
    virtual unsigned int GetRemainingRawSize() = 0;
    virtual void GetRemainingRawData(void* destination) = 0;

    // Writes the characters of a string, as Transfer of each char in turn would; a format
    // that stores them as they are may write them at once.
    virtual SerializationResult WriteChars(char const* chars, int count);
};

// The overrides of a formatter that answers every built-in type and every structure call
// itself, declared here once so that the formatters cannot drift from the base (a type added
// here reaches them all).
#define KILN_FORMATTER_SCALAR_OVERRIDES                                           \
    SerializationResult Transfer(bool& value, bool write) override;               \
    SerializationResult Transfer(char& value, bool write) override;               \
    SerializationResult Transfer(unsigned char& value, bool write) override;      \
    SerializationResult Transfer(short& value, bool write) override;              \
    SerializationResult Transfer(unsigned short& value, bool write) override;     \
    SerializationResult Transfer(int& value, bool write) override;                \
    SerializationResult Transfer(unsigned int& value, bool write) override;       \
    SerializationResult Transfer(long& value, bool write) override;               \
    SerializationResult Transfer(unsigned long& value, bool write) override;      \
    SerializationResult Transfer(long long& value, bool write) override;          \
    SerializationResult Transfer(unsigned long long& value, bool write) override; \
    SerializationResult Transfer(float& value, bool write) override;              \
    SerializationResult Transfer(double& value, bool write) override;             \
    SerializationResult Transfer(long double& value, bool write) override;        \
    using SerializationFormatter::Transfer;

#define KILN_FORMATTER_STRUCTURE_OVERRIDES                      \
    SerializationResult OpenSection(char const* key) override;  \
    SerializationResult CloseSection(char const* key) override; \
    SerializationResult OpenSequence(char const* key) override; \
    SerializationResult CloseSequence() override;               \
    SerializationResult DelimSequence() override;               \
    SerializationResult OpenMapping(char const* key) override;  \
    SerializationResult CloseMapping() override;                \
    SerializationResult DelimMapping() override;

}  // namespace Kiln

#endif
