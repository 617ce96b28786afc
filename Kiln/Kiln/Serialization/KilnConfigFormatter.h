// Kiln::KilnConfigFormatter reads serialized objects out of an existing configuration tree
// by walking it with a cursor; it never writes, whatever the direction argument says.
//
// A field's section selects a key of the current mapping and a value transfer reads the
// scalar under it (a missing key gives the type's default and is no failure). A nested
// object (OpenMapping after its section) enters the mapping under that key; a reserving
// container is a mapping of "size" and the sequence "items", whose element mappings are
// entered one after the other as "_item_0", "_item_1", ...
#ifndef KILN_CONFIG_FORMATTER_H
#define KILN_CONFIG_FORMATTER_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/Serialization/KilnSerializationFormatter.h"

#include <deque>

namespace Kiln {

class ConfigMapping;

class KilnConfigFormatter : public SerializationFormatter {
public:
    explicit KilnConfigFormatter(Ptr<ConfigMapping>& root);
    ~KilnConfigFormatter() override;

    // Every transfer reads the value under the selected key of the current mapping; 1, and
    // the value unchanged, with no key selected or outside a mapping.
    KILN_FORMATTER_SCALAR_OVERRIDES
    bool IsStringSupport() override { return true; }
    SerializationResult Transfer(String& value, bool write) override;
    // Reads a tree kept as its binary string (LZ4 mode) under the key; writing is not
    // supported and returns 1.
    SerializationResult Transfer(Ptr<Config>& value, bool write) override;

    KILN_FORMATTER_STRUCTURE_OVERRIDES
    SerializationResult ExtraText(char const* text) override;

    // No meaning for a tree: the seeks do nothing, the remaining size is a fixed 42.
    void SeekToBegRead() override;
    void SeekToBegWrite() override;
    unsigned int GetRemainingRawSize() override;
    void GetRemainingRawData(void* destination) override;

    Config* GetCurrent() const { return current; }
    String const& GetKey() const { return key; }

private:
    // A node entered so far, with its position when it was entered as a sequence element.
    struct Entry {
        Ptr<Config> node;
        int index;
    };

    // The mapping under which the next value is read, or null.
    ConfigMapping const* ValueMapping() const;
    void Enter(Config* node, int index);
    // A failed open enters the node it stood on once more, so the reads that follow see what
    // they saw before and the matching close returns exactly to it.
    SerializationResult FailOpen();
    void Leave();

    Ptr<Config> current;
    String key;
    std::deque<Entry> path;
};

}  // namespace Kiln

#endif
