// One usage-analytics event: a name, text parameters and the UTC time it was recorded. The
// analytics store keeps each one in a file of its own and uploads it as JSON, both from
// the record tree CreateDataConfig builds.
#ifndef TEV_AEVENT_H
#define TEV_AEVENT_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstdint>

namespace TEV {

class AEvent {
public:
    Kiln::String name;
    // A mapping of text scalars; null for an event without parameters.
    Ptr<Kiln::Config> params;
    // Milliseconds since 1970, UTC.
    int64_t timestamp = 0;

    // The record: "name", "timestamp" and, with parameters, "params" (the event's own
    // mapping, shared). The version is not part of the record.
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) const;
    // Reads a record; null changes nothing, a missing "params" keeps the parameters.
    void Init(Kiln::Config* record);
    // The record in the form the path's extension selects, LZ4-compressed when binary.
    void SaveToFile(Kiln::String const& path) const;
    // A file that cannot be read or parsed leaves the event as it was.
    void LoadFromFile(Kiln::String const& path);
};

}  // namespace TEV

#endif
