// The build scene's overlay that tells the players in large animated text that time runs
// out: a notice when the hourglass is turned for the last time, and "10" ... "1" over the
// final phase's last ten seconds, each with a tick.
#ifndef KQ_TIME_LEFT_NOTIFICATION_H
#define KQ_TIME_LEFT_NOTIFICATION_H

#include "TEV/TEVComponent.h"

namespace KQ {

class Countdown;

class TimeLeftNotification : public TEV::Component {
public:
    TimeLeftNotification();
    ~TimeLeftNotification() override;

    // The hourglass was turned and `phasesLeft` phases remain: what showed goes, and with
    // none left the final-phase notice shows for three seconds.
    void play(int phasesLeft);
    // The last ten seconds of the final phase, one number a second; starts over at "10".
    void StartLastTenSecCountdown();
    Countdown* GetCountdown() const { return countdown.Get(); }

private:
    void stopShowing();
    void start(Ptr<Countdown> next, float secondsPerText);

    Ptr<Countdown> countdown;
};

}  // namespace KQ

#endif
