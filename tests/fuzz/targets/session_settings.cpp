// An online session's settings, as another player's create-session dialog wrote them (YAML
// text after a selector byte). Even: the game starts an online game from them: at most one
// round per flight, every tile file a plain name, the speed within 0 to 6 and the flight
// option one of the three. Odd: the same mapping as the dialog's saved file, restored into a
// new create-session dialog, whose choices stay within its lists.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQCreateKQSessionDialog.h"
#include "KQGame.h"
#include "KQMissionDescription.h"
#include "KQProfile.h"
#include "KQProfiles.h"

#include "TEV/TEVOnlineSessionDescription.h"
#include "TEV/TEVUIDropdown.h"

#include "Kiln/KilnConfig.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace session_settings_fuzz {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

KQ::Game& SettingsGame()
{
    static Ptr<KQ::Game> const game = [] {
        skeldon::fuzz::Home();
        Ptr<KQ::Game> made = new KQ::Game;
        made->SetProfiles(new KQ::Profiles);
        made->GetProfiles()->SetActiveProfileInMemory(new KQ::Profile(Kiln::String("fuzz")));
        return made;
    }();
    Kiln::SetCurrentGame(game.Get());
    return *game;
}

void startGame(KQ::Game& game, Kiln::Config* tree)
{
    TEV::OnlineSessionDescription description;
    description.seed = 11;
    description.version = 150;
    description.settings = tree;
    game.CreateOnlineSession(description);
    const KQ::MissionDescription* mission = game.GetPendingOnlineMission();
    check(mission != nullptr && mission->isOnline);
    check(mission->rounds.size() <= 3);
    for (const KQ::MissionRound& round : mission->rounds)
        for (const KQ::PartsInfo& parts : round.partsInfos)
            check(!std::strstr(parts.file.c_str(), ".."));
    check(mission->onlineGameSpeed >= 0 && mission->onlineGameSpeed <= 6);
    check(mission->flightOption >= 0 && mission->flightOption <= 2);
    check(mission->deckPreparationScript.isEmpty() || KQ::Game::IsSafeDeckSetting(mission->deckPreparationScript));
    check(mission->deckType >= 0 && mission->deckType <= 6);
}

void restoreDialog(Kiln::Config* tree)
{
    for (bool missionMode : {false, true}) {
        Ptr<KQ::CreateKQSessionDialog> dialog = new KQ::CreateKQSessionDialog(nullptr, nullptr, missionMode);
        dialog->InitUI();
        dialog->SetFromConfig(tree);
        for (TEV::UIDropdown* list : {dialog->GetSpeedList(), dialog->GetSpeedRTList(), dialog->GetTilesList(),
                                      dialog->GetDeckList(), dialog->GetGameControlList(), dialog->GetFlightList(1),
                                      dialog->GetFlightList(2), dialog->GetFlightList(3), dialog->GetAutostartList()}) {
            const int count = KQ::CreateKQSessionDialog::GetEntryCount(list);
            const int choice = KQ::CreateKQSessionDialog::GetChoice(list);
            check(count == 0 || (choice >= 0 && choice < count));
        }
    }
}

}  // namespace session_settings_fuzz

SKELDON_FUZZ_TARGET(session_settings)
{
    using namespace session_settings_fuzz;
    if (size < 1)
        return 0;
    KQ::Game& game = SettingsGame();
    const int length = static_cast<int>(size - 1 > INT_MAX ? INT_MAX : size - 1);
    const Ptr<Kiln::Config> tree = Kiln::Config::LoadFromYamlString(reinterpret_cast<const char*>(data + 1), length);
    if (data[0] % 2 == 0)
        startGame(game, tree.Get());
    else
        restoreDialog(tree.Get());
    return 0;
}
