// A saved game the loader takes, for the tests whose menus offer to continue one: an
// information file at the version of the game's configuration, as the game writes its saves,
// and a moves file without moves.
#ifndef SKELDON_TESTS_KQ_LOADABLE_SAVE_H
#define SKELDON_TESTS_KQ_LOADABLE_SAVE_H

#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionDescription.h"

#include "Kiln/KilnUtils.h"
#include "TEV/TEVEventSaver.h"
#include "s3eFile.h"

#include <string>

namespace loadablesave {

inline std::string info(KQ::Game& game)
{
    KQ::MissionDescription mission;
    mission.name = "Kessel Run";
    mission.playersCount = 2;
    KQ::MissionRound round;
    round.shipPlanType = KQ::ShipPlan::TypeII;
    mission.rounds = {round};
    return KQ::GameSession::WriteSessionInfo(mission, game.GetConfigVersion());
}

inline std::string events(KQ::Game& game)
{
    return TEV::EventSaver::WriteEventFile(game.GetConfigVersion(), -1, 12345, {});
}

// Bytes as the file NAME + extension of the active profile's save folder; false when it
// cannot be written.
inline bool write(KQ::Game& game, const char* name, const char* extension, const std::string& bytes)
{
    Kiln::Utils::CreateDirectories(game.GetSaveFolderPath().c_str());
    std::string const path = game.GetSaveFolderPath() + name + extension;
    s3eFile* file = s3eFileOpen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = s3eFileWrite(bytes.data(), 1, uint32(bytes.size()), file) == bytes.size();
    s3eFileClose(file);
    return written;
}

inline bool make(KQ::Game& game, const char* name)
{
    return write(game, name, ".info", info(game)) && write(game, name, ".events", events(game));
}

}  // namespace loadablesave

#endif
