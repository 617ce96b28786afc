// Two small list entries that show one online session by its name: bases for a game's own
// richer entries of open and running sessions.
#ifndef TEV_MULTIPLAYER_SESSION_ENTRIES_H
#define TEV_MULTIPLAYER_SESSION_ENTRIES_H

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVMultiArea.h"

#include "Kiln/KilnClassName.h"

#include <cstdint>

namespace TEV {

class MultiplayerSession;

class OpenMultiplayerSession : public MultiArea {
public:
    OpenMultiplayerSession();
    ~OpenMultiplayerSession() override;
    KILN_CLASS_NAME(MultiArea)

    // Null changes nothing; the flag is for derived entries.
    virtual void LoadFromMultiplayerSession(Ptr<MultiplayerSession> session, bool flag);

    Ptr<BMLabel> nameLabel;
    int32_t sessionId = 0;
};

class RunningMultiplayerSession : public MultiArea {
public:
    RunningMultiplayerSession();
    ~RunningMultiplayerSession() override;
    KILN_CLASS_NAME(MultiArea)

    // Null changes nothing.
    virtual void LoadFromMultiplayerSession(Ptr<MultiplayerSession> session);

    // A derived entry clears it while the session cannot be opened yet.
    bool isPlayable = true;
    Ptr<BMLabel> nameLabel;
    int32_t sessionId = 0;
};

}  // namespace TEV

#endif
