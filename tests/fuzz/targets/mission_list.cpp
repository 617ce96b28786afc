// The server's online mission list (the "data" of "multiplayermissions_lists", as JSON text):
// the game's new-mission check and the online lobby's list take any tree without harm; the
// profile learns only plain mission names, and every mission the lobby keeps has a name.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQGame.h"
#include "KQMultiplayerLobbyV2.h"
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
    auto* profile = static_cast<KQ::Profile*>(game.GetActiveProfile().Get());
    profile->SetKnownMultiplayerMissions({});
    const int length = static_cast<int>(size > INT_MAX ? INT_MAX : size);
    const Ptr<Kiln::Config> tree = Kiln::Config::LoadFromJsonString(reinterpret_cast<const char*>(data), length);
    Ptr<Kiln::NetMessageConfig> message(new Kiln::NetMessageConfig(Kiln::NetMessage::NO_SESSION_ID, false));
    message->SetQuery(Kiln::String("multiplayermissions_lists"));
    if (tree)
        message->SetData(tree.Get());
    // Never reported handled: the lobby hears the list too.
    if (game.ProcessGameConfigMessage(message.Get()))
        std::abort();
    for (const Kiln::String& name : profile->GetKnownMultiplayerMissions())
        if (!plainName(name))
            std::abort();
    Ptr<KQ::MultiplayerLobbyV2> lobby = new KQ::MultiplayerLobbyV2;
    if (!lobby->ProcessConfigMessage(message.Get()))
        std::abort();
    for (const Ptr<Kiln::ConfigMapping>& mission : lobby->GetMissions())
        if (!mission || !mission->HasScalar("name"))
            std::abort();
    return 0;
}
