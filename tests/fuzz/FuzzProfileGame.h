// A game with a session and an active profile, made once per process, for the targets of
// files that live in a profile's folder.
#ifndef SKELDON_FUZZ_PROFILE_GAME_H
#define SKELDON_FUZZ_PROFILE_GAME_H

#include "FuzzPlatform.h"

#include "KQGame.h"
#include "KQGameSession.h"

#include "TEV/TEVProfile.h"

namespace skeldon::fuzz {

inline KQ::Game& ProfileGame()
{
    static Ptr<KQ::Game> const game = [] {
        Home();
        Ptr<KQ::Game> made = new KQ::Game;
        made->changeGameSession(new KQ::GameSession, true);
        made->SetProfiles(new TEV::Profiles);
        made->GetProfiles()->SetActiveProfileInMemory(new TEV::Profile(Kiln::String("fuzz")));
        return made;
    }();
    // Other targets keep games of their own: this one is the running game while it is used.
    Kiln::SetCurrentGame(game.Get());
    return *game;
}

}  // namespace skeldon::fuzz

#endif
