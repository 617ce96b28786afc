// The lobby's entry of one of the user's running or finished online games: its settings and
// flights strips, its name, and what the game waits for: the user's turn with the time left
// (and an exclamation mark), whose turn it is, or that it is over. A locked game is tinted.
#ifndef KQ_RUNNING_KQ_SESSION_AREA_H
#define KQ_RUNNING_KQ_SESSION_AREA_H

#include "KQSessionFlightsVisualInfo.h"
#include "KQSessionVisualInfo.h"

#include "TEV/TEVCountDownTimer.h"
#include "TEV/TEVCountDownTimerLabel.h"
#include "TEV/TEVLobbyComponents.h"

namespace KQ {

class RunningKQSessionArea : public TEV::RunningSessionArea {
public:
    RunningKQSessionArea();
    ~RunningKQSessionArea() override;

    // Lays the parts out for the row, then takes its size.
    void SetSize(float width, float height) override;
    // Everything the entry shows is set again from the session (null changes nothing); the
    // countdown keeps counting between loads while it runs.
    void LoadFromMultiplayerSession(Ptr<TEV::MultiplayerSession> session);

    // The row's strips are this high: 110 units, or 5.5 mm when that is more.
    static float StripHeight();
    // The strips are drawn this much larger than the lobby's other strips.
    static constexpr float kStripScale = 1.4f;

    Ptr<SessionVisualInfo> settingsStrip;
    Ptr<SessionFlightsVisualInfo> flightsStrip;
    Ptr<TEV::BMLabel> statusLabel;
    Ptr<TEV::CountDownTimer> countdownTimer;
    Ptr<TEV::CountDownTimerLabel> countdownLabel;
    Ptr<TEV::Area> exclamationMark;

private:
    void placeName();
};

}  // namespace KQ

#endif
