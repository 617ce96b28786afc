// A player's move clock for online play: it counts whole seconds down once per second of
// game time, first the normal time and then, once that falls below zero, a reserve, and
// pushes its time to every subscribed label. It ticks from the framework game's per-frame
// callbacks while enabled. Labels hold a reference on their timer; the timer keeps plain
// pointers to its labels, and a label leaves its timer when it is destroyed.
#ifndef TEV_COUNT_DOWN_TIMER_H
#define TEV_COUNT_DOWN_TIMER_H

#include "TEV/TEVICountDownTimerLabel.h"

#include "Kiln/KilnRefCount.h"

#include <cstdint>
#include <vector>

namespace TEV {

class CountDownTimer : public Kiln::RefCount {
public:
    explicit CountDownTimer(bool enabled);
    ~CountDownTimer() override;

    // Registers or removes the per-frame tick; nothing without a living framework game.
    void SetEnabled(bool on);
    bool IsEnabled() const { return enabled; }

    // A label already subscribed (or null) changes nothing; a new one re-applies the normal
    // or reserve look to every label.
    void SubscribeLabel(ICountDownTimerLabel* label);
    // The label keeps its reference on the timer.
    void ReleaseLabel(ICountDownTimerLabel* label);
    const std::vector<ICountDownTimerLabel*>& GetLabels() const { return labels; }
    void SetVisible(bool on);
    bool IsVisible() const { return visible; }
    bool IsInReserve() const { return inReserve; }

    // The reserve only; the labels are not refreshed.
    void SetSecondsForReserve(int64_t value);
    void SetSecondsForCountDown(int64_t value);
    void SetSecondsForReserveCountDown(int64_t value);
    void SetSecondsForNonReserveCountDown(int64_t value);
    void NotifyReserve();
    void NotifyNonReserve();
    static CountDownTimeCrate GetTimeForVisual(int64_t value) { return CountDownTimeCrate(value); }
    // Every label shows the current time (or the undefined text).
    void UpdateTimeLabelByCurrentSeconds();
    // One frame of game time, in milliseconds.
    void Update(float dt);

    int64_t seconds = 0;
    // Replaces the count when it falls below zero; unchanged itself, so a reserve that runs
    // out starts again from the same value.
    int64_t reserveSeconds = 0;
    // Game time not counted yet.
    float msAccumulator = 0.0f;
    // The count advances only while set; owners set it directly.
    bool running = true;
    // No time was given yet: the labels show the undefined text. Owners clear it.
    bool undefined = true;

private:
    std::vector<ICountDownTimerLabel*> labels;
    bool visible = true;
    bool inReserve = false;
    bool enabled = false;
};

}  // namespace TEV

#endif
