// The challenge's extra file ("extrasave.yaml" of the profile): whatever it holds, reading a
// value ends, and a value saved over it reads back.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"

#include "TEV/TEVProfile.h"

#include <cstdlib>

namespace {

KQ::Game& extraFileGame()
{
    static Ptr<KQ::Game> const game = [] {
        skeldon::fuzz::Home();
        Ptr<KQ::Game> made = new KQ::Game;
        made->changeGameSession(new KQ::GameSession, true);
        made->SetProfiles(new TEV::Profiles);
        made->GetProfiles()->SetActiveProfile(new TEV::Profile(Kiln::String("fuzz")));
        return made;
    }();
    return *game;
}

}  // namespace

SKELDON_FUZZ_TARGET(challenge_extra_file)
{
    extraFileGame();
    Kiln::String const path = KQ::MissionHandler::GetExpansionExtraFilePath();
    if (path.isEmpty())
        std::abort();
    skeldon::fuzz::WriteInput(path.c_str(), data, size);
    KQ::MissionHandler handler;
    int32_t const before = handler.GetValueFromExpansionExtraFile("CrewRescueObjective");
    (void)before;
    handler.SaveValueToExpansionExtraFile("CrewRescueObjective", 5);
    if (handler.GetValueFromExpansionExtraFile("CrewRescueObjective") != 5)
        std::abort();
    return 0;
}
