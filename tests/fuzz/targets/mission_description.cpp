// A saved game's mission description: rounds and tile files, online players, player slots,
// campaign path, plans, the challenge record, objectives and scoring rules, at the data
// version the first byte picks (one of the versions that changed the form). A description
// that reads must write back and read again to the same bytes.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQMissionDescription.h"

#include "Kiln/Serialization/KilnBinaryStringFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

const int32_t kMissionVersions[] = {115, 116, 117, 119, 147, 148, 149, 199, 200, 202, 203, 350, 351, 352};

Kiln::SerializationResult transfer(KQ::MissionDescription& mission, std::stringstream& stream, int32_t version,
                                   bool writing)
{
    Kiln::BinFormatter<std::stringstream> formatter(&stream);
    Kiln::Serializer s(&formatter);
    s.version = version;
    s.writing = writing;
    return mission.Serialize(s);
}

std::string writeMission(KQ::MissionDescription& mission, int32_t version)
{
    std::stringstream output(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
    if (transfer(mission, output, version, true) != Kiln::SERIALIZATION_OK)
        std::abort();
    return output.str();
}

}  // namespace

SKELDON_FUZZ_TARGET(mission_description)
{
    skeldon::fuzz::Home();
    if (size < 1)
        return 0;
    int32_t const version = kMissionVersions[data[0] % (sizeof(kMissionVersions) / sizeof(kMissionVersions[0]))];
    std::stringstream input(std::string(reinterpret_cast<const char*>(data + 1), size - 1),
                            std::ios_base::in | std::ios_base::binary);
    KQ::MissionDescription mission;
    if (transfer(mission, input, version, false) != Kiln::SERIALIZATION_OK)
        return 0;
    std::string const bytes = writeMission(mission, version);
    std::stringstream again(bytes, std::ios_base::in | std::ios_base::binary);
    KQ::MissionDescription back;
    if (transfer(back, again, version, false) != Kiln::SERIALIZATION_OK || writeMission(back, version) != bytes)
        std::abort();
    return 0;
}
