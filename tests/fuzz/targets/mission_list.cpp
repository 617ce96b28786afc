// The server's online mission list (the "data" of "multiplayermissions_lists", as JSON text):
// the game's new-mission check and the online lobby's list take any tree without harm, and
// only plain mission names are asked for or found. The same bytes as a mission definition go through
// every accessor of a mission record.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQGame.h"
#include "KQMultiplayerLobbyV2.h"
#include "KQMultiplayerMissionInfo.h"
#include "KQProfile.h"
#include "KQProfiles.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetMessage.h"

#include <cctype>
#include <climits>
#include <cstdlib>

namespace {

KQ::Game& MissionGame()
{
    static Ptr<KQ::Game> const game = [] {
        skeldon::fuzz::Home();
        Ptr<KQ::Game> made = new KQ::Game;
        made->SetProfiles(new KQ::Profiles);
        made->GetProfiles()->SetActiveProfileInMemory(new KQ::Profile(Kiln::String("fuzz")));
        return made;
    }();
    // Other targets keep games of their own: this one is the running game while it is used.
    Kiln::SetCurrentGame(game.Get());
    return *game;
}

bool plainName(const Kiln::String& name)
{
    if (name.isEmpty() || name.length() > 64)
        return false;
    for (const char* c = name.c_str(); *c; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '_' && *c != '-')
            return false;
    return true;
}

}  // namespace

SKELDON_FUZZ_TARGET(mission_list)
{
    KQ::Game& game = MissionGame();
    const int length = static_cast<int>(size > INT_MAX ? INT_MAX : size);
    const Ptr<Kiln::Config> tree = Kiln::Config::LoadFromJsonString(reinterpret_cast<const char*>(data), length);
    Ptr<Kiln::NetMessageConfig> message(new Kiln::NetMessageConfig(Kiln::NetMessage::NO_SESSION_ID, false));
    message->SetQuery(Kiln::String("multiplayermissions_lists"));
    if (tree)
        message->SetData(tree.Get());
    // Never reported handled: the lobby hears the list too.
    if (game.ProcessGameConfigMessage(message.Get()))
        std::abort();
    for (const Kiln::String& name : game.GetNewMultiplayerMissions())
        if (!plainName(name))
            std::abort();
    for (const Kiln::String& file : game.GetFilesToDownload())
        if (!KQ::Game::IsSafeMultiplayerMissionFile(file))
            std::abort();
    Ptr<KQ::MultiplayerLobbyV2> lobby = new KQ::MultiplayerLobbyV2;
    if (!lobby->ProcessConfigMessage(message.Get()))
        std::abort();
    for (const KQ::MultiplayerMissionInfo& mission : lobby->GetMissions()) {
        if (mission.config && !plainName(mission.name))
            std::abort();
        // The lobby's mission button never finds a file for a name that is not plain.
        if (!plainName(mission.name) && game.CheckMultiplayerMissionsAvailability({mission.name}))
            std::abort();
    }

    // The bytes as a downloaded definition: every accessor answers without harm.
    KQ::MultiplayerMissionInfo mission;
    mission.Load(tree.Get());
    if (tree && tree->IsMap() && tree->HasSeq("missions") && tree->operator[]("missions").GetSize() > 0)
        mission.Load(&(*tree)["missions"][0]);
    mission.config =
        tree ? tree : Ptr<Kiln::Config>(Kiln::Config::LoadFromYamlString(reinterpret_cast<const char*>(data), length));
    Kiln::Time now;
    now.SetByTimestamp(1767225600);
    (void)mission.IsAvailable(now);
    (void)mission.GetState(now);
    (void)mission.GetNameFromConfig();
    (void)mission.IsGameTypeOptional();
    (void)mission.IsStrictlyRealtime();
    (void)mission.GetMinPlayers();
    (void)mission.GetMaxPlayers();
    (void)mission.HasSpecialFlights();
    for (int flight : mission.GetFligthsAvailabelToChange())
        if (flight < 1 || flight > 3)
            std::abort();
    for (int flight : mission.GetFligthsPicked())
        if (flight < 1 || flight > 3)
            std::abort();
    (void)mission.GetDigitalDeckScript();
    (void)mission.GetRoughDeckScript();
    (void)mission.GetVRDeckScript();
    (void)mission.GetVRRoughDeckScript();
    (void)mission.GetOriginalDeckScript();
    (void)mission.GetCustomDeckScript();
    (void)mission.IsVoidRelic();
    (void)mission.IsPileSettingLocked();
    (void)mission.GetPileConfigSTI();
    (void)mission.GetPileListConfigSTIII();
    (void)mission.GetShipPlans(2);
    (void)mission.GetShipPlansConf();
    (void)mission.GetEvaluationConfig();
    for (const Kiln::String& file : mission.GetRequiredFiles())
        if (file.isEmpty())
            std::abort();
    (void)mission.GetCanRadioactiveInterconnect();
    (void)mission.GetInfoWindowConfig();
    return 0;
}
