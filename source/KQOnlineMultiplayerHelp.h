// The game's one-time online hints: the framework's hints over the game's "onlinehelpStrings"
// table, with the plain texts of the table (the game's own callers pick the gendered ones) in
// the game's message window. The game owns one (Game::GetOnlineMultiplayerHelp); the main
// menu lets it go, so that the next use reads the then active profile's file.
#ifndef KQ_ONLINE_MULTIPLAYER_HELP_H
#define KQ_ONLINE_MULTIPLAYER_HELP_H

#include "KQOnlineMultiplayerHint.h"

#include "TEV/TEVOnlineMultiplayerHelp.h"

namespace KQ {

class OnlineMultiplayerHelp : public TEV::OnlineMultiplayerHelp {
public:
    // Delays of the game's own hints, in milliseconds of game time.
    static constexpr float kTurnStartDelay = 1000.0f;
    static constexpr float kTurnEndDelay = 2000.0f;

    OnlineMultiplayerHelp();

protected:
    Kiln::String DefaultText(const Kiln::String& id) const override;
};

}  // namespace KQ

#endif
