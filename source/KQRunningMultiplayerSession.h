// The pause menu's row of one of the user's other running online games, with the lobby's
// facts in a fixed, wide layout: the settings and flights strips, the name, and what the
// game waits for (the user's turn with the time left and an exclamation mark, whose turn it
// is, or that it is over). A row whose game plays an online mission not on the device yet
// cannot be opened and shows only that.
#ifndef KQ_RUNNING_MULTIPLAYER_SESSION_H
#define KQ_RUNNING_MULTIPLAYER_SESSION_H

#include "KQSessionFlightsVisualInfoOld.h"
#include "KQSessionVisualInfoOld.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVCountDownTimer.h"
#include "TEV/TEVCountDownTimerLabel.h"
#include "TEV/TEVMultiplayerSessionEntries.h"

namespace KQ {

class RunningMultiplayerSession : public TEV::RunningMultiplayerSession {
public:
    RunningMultiplayerSession();
    ~RunningMultiplayerSession() override;

    // Fills the row once (null changes nothing), and whether it can be opened.
    void LoadFromMultiplayerSession(Ptr<TEV::MultiplayerSession> session) override;

    Ptr<SessionVisualInfoOld> settingsStrip;
    Ptr<SessionFlightsVisualInfoOld> flightsStrip;
    Ptr<TEV::BMLabel> statusLabel;
    Ptr<TEV::CountDownTimer> countdownTimer;
    Ptr<TEV::CountDownTimerLabel> countdownLabel;
    Ptr<TEV::Area> exclamationMark;
};

}  // namespace KQ

#endif
