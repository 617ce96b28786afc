// The challenge's extra file ("extrasave.yaml" of the profile): whatever it holds, reading a
// value ends, and a value saved over it reads back.
#include "FuzzProfileGame.h"
#include "FuzzTarget.h"

#include "KQMissionHandler.h"

#include <cstdlib>

SKELDON_FUZZ_TARGET(challenge_extra_file)
{
    skeldon::fuzz::ProfileGame();
    Kiln::String const path = KQ::MissionHandler::GetExpansionExtraFilePath();
    if (path.isEmpty())
        std::abort();
    skeldon::fuzz::WriteInput(path.c_str(), data, size);
    KQ::MissionHandler handler;
    // Whatever the file holds, the read ends (its value may be any number).
    static_cast<void>(handler.GetValueFromExpansionExtraFile("CrewRescueObjective"));
    handler.SaveValueToExpansionExtraFile("CrewRescueObjective", 5);
    if (handler.GetValueFromExpansionExtraFile("CrewRescueObjective") != 5)
        std::abort();
    return 0;
}
