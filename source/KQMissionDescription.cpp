#include "KQMissionDescription.h"

#include "Kiln/Serialization/KilnSerializer.h"

namespace KQ {

Kiln::SerializationResult MissionDescription::SerializePlayersInfo(Kiln::Serializer& s)
{
    if (s.writing)
        return Kiln::SerializableSTLContainerNoReserve::Serialize(playersInfo, s);
    std::vector<PlayerStartInfo> read;
    if (Kiln::SerializationResult r = Kiln::SerializableSTLContainerNoReserve::Serialize(read, s))
        return r;
    playersInfo = std::move(read);
    return Kiln::SERIALIZATION_OK;
}

}  // namespace KQ
