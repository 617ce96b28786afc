// What a move clock talks to: a label that shows its time, and the time broken down for
// showing.
#ifndef TEV_I_COUNT_DOWN_TIMER_LABEL_H
#define TEV_I_COUNT_DOWN_TIMER_LABEL_H

#include <cstdint>

namespace TEV {

class CountDownTimer;

// A count of seconds broken down into 365-day years, days, hours, minutes and seconds;
// a negative count is taken as 0.
struct CountDownTimeCrate {
    explicit CountDownTimeCrate(int64_t seconds = 0);

    int64_t years = 0;
    int64_t daysOfYear = 0;
    int64_t totalDays = 0;
    int64_t hoursOfDay = 0;
    int64_t totalHours = 0;
    int64_t minutesOfHour = 0;
    int64_t totalMinutes = 0;
    int64_t secondsOfMinute = 0;
    int64_t totalSeconds = 0;
};

class ICountDownTimerLabel {
public:
    virtual void TimerAdded(CountDownTimer* timer) = 0;
    virtual void SetUndefinedText() = 0;
    virtual void SetReserveText(const CountDownTimeCrate& time) = 0;
    virtual void SetNonReserveText(const CountDownTimeCrate& time) = 0;
    virtual void SetReserveVisual() = 0;
    virtual void SetNonReserveVisual() = 0;
    virtual bool IsShowingOnlyReserve() const = 0;
    virtual void SetTimerVisibility(bool visible) = 0;

protected:
    ~ICountDownTimerLabel() = default;
};

}  // namespace TEV

#endif
