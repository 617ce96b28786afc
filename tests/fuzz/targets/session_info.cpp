// A saved game's information file: the game version it was written at, then the mission
// description in that version's form. Bytes the loader takes must write back at their own
// version and read again to the same bytes; bytes it refuses must say why.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQGameSession.h"
#include "KQMissionDescription.h"

#include <cstdlib>
#include <cstring>
#include <string>

SKELDON_FUZZ_TARGET(session_info)
{
    skeldon::fuzz::Home();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    KQ::MissionDescription mission;
    Kiln::String why;
    if (!KQ::GameSession::ReadSessionInfo(bytes, 350, mission, why)) {
        if (why.isEmpty())
            std::abort();
        return 0;
    }
    int32_t version = 0;
    std::memcpy(&version, bytes.data(), sizeof version);
    if (mission.version != version)
        std::abort();
    const std::string written = KQ::GameSession::WriteSessionInfo(mission, version);
    KQ::MissionDescription back;
    if (!KQ::GameSession::ReadSessionInfo(written, 350, back, why) ||
        KQ::GameSession::WriteSessionInfo(back, version) != written)
        std::abort();
    return 0;
}
