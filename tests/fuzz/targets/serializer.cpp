// The binary-string serializer (settings, saved ships and campaigns, event logs): a record
// of every field kind read from the bytes, and written back when it reads whole.
#include "FuzzPlatform.h"
#include "FuzzRecord.h"
#include "FuzzTarget.h"

#include "Kiln/Serialization/KilnBinaryStringFormatter.h"

#include <sstream>
#include <string>

SKELDON_FUZZ_TARGET(serializer)
{
    skeldon::fuzz::Home();
    std::stringstream input(std::string(reinterpret_cast<const char*>(data), size),
                            std::ios_base::in | std::ios_base::out | std::ios_base::binary);
    std::stringstream output(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
    Kiln::BinFormatter<std::stringstream> reading(&input);
    Kiln::BinFormatter<std::stringstream> writing(&output);
    skeldon::fuzz::ReadAndWriteBack(reading, writing);
    return 0;
}
