// The game's list entry of one running online game: its name (an online mission's title) and
// the players in it. An entry whose game plays a downloaded mission definition that is not on
// the device yet cannot be opened.
#ifndef KQ_RUNNING_MULTIPLAYER_SESSION_H
#define KQ_RUNNING_MULTIPLAYER_SESSION_H

#include "TEV/TEVMultiplayerSessionEntries.h"

namespace KQ {

class RunningMultiplayerSession : public TEV::RunningMultiplayerSession {
public:
    RunningMultiplayerSession();
    ~RunningMultiplayerSession() override;
    KILN_CLASS_NAME(TEV::RunningMultiplayerSession)

    // Null changes nothing. Names and logins are the players' own: markup in them shows as
    // typed.
    void LoadFromMultiplayerSession(Ptr<TEV::MultiplayerSession> session) override;

    Ptr<TEV::BMLabel> playersLabel;
};

}  // namespace KQ

#endif
