/*
 * Turns elapsed frame time into a whole-second count and pushes it to the subscribed labels.
 * Update gathers milliseconds, takes full seconds off the count, switches to the reserve once it
 * drops below zero, then hands the labels a time split into units. Most setters refresh the labels
 * themselves, so a new value shows without waiting for a tick. The reserve flag picks which text
 * call a label gets, so it has to be set before a refresh.
 */
#include "TEV/TEVCountDownTimer.h"

#include "TEV/TEVGame.h"

#include <algorithm>

namespace TEV {

namespace {

constexpr int64_t kSecondsPerYear = 31536000;
constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kSecondsPerHour = 3600;
constexpr int64_t kSecondsPerMinute = 60;

// The framework game, unless there is none or it is being destroyed.
Game* livingGame()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    if (!game || game->beingDestroyed)
        return nullptr;
    return dynamic_cast<Game*>(game);
}

}  // namespace

// Negative input counts as zero. The remainders feed the "of" fields and the whole value feeds the
// totals: 93784 gives 1 day, 2 hours, 3 minutes, 4 seconds, but also totalHours 26 and
// totalMinutes 1563. A year is 365 days.
CountDownTimeCrate::CountDownTimeCrate(int64_t value)
{
    const int64_t s = std::max<int64_t>(value, 0);
    const int64_t inYear = s % kSecondsPerYear;
    const int64_t inDay = inYear % kSecondsPerDay;
    const int64_t inHour = inDay % kSecondsPerHour;
    years = s / kSecondsPerYear;
    daysOfYear = inYear / kSecondsPerDay;
    totalDays = s / kSecondsPerDay;
    hoursOfDay = inDay / kSecondsPerHour;
    totalHours = s / kSecondsPerHour;
    minutesOfHour = inHour / kSecondsPerMinute;
    totalMinutes = s / kSecondsPerMinute;
    secondsOfMinute = inHour % kSecondsPerMinute;
    totalSeconds = s;
}

CountDownTimer::CountDownTimer(bool on)
{
    UpdateTimeLabelByCurrentSeconds();
    SetEnabled(on);
}

CountDownTimer::~CountDownTimer()
{
    // The registered callback captures this, so it must not outlive the timer.
    if (enabled)
        if (Game* game = livingGame())
            game->RemoveUpdateCallback(this);
    labels.clear();
}

void CountDownTimer::SetEnabled(bool on)
{
    if (on == enabled)
        return;
    Game* game = livingGame();
    if (!game)
        return;
    // Set only once a game is found, so a call that came too early can simply be repeated.
    enabled = on;
    if (on)
        game->AddUpdateCallback(this, [this](float dt) { Update(dt); });
    else
        game->RemoveUpdateCallback(this);
}

void CountDownTimer::SubscribeLabel(ICountDownTimerLabel* label)
{
    if (!label || std::find(labels.begin(), labels.end(), label) != labels.end())
        return;
    label->TimerAdded(this);
    labels.push_back(label);
    if (inReserve)
        NotifyReserve();
    else
        NotifyNonReserve();
    UpdateTimeLabelByCurrentSeconds();
}

void CountDownTimer::ReleaseLabel(ICountDownTimerLabel* label)
{
    labels.erase(std::remove(labels.begin(), labels.end(), label), labels.end());
}

void CountDownTimer::SetVisible(bool on)
{
    for (ICountDownTimerLabel* label : labels)
        label->SetTimerVisibility(on);
    visible = on;
}

void CountDownTimer::SetSecondsForReserve(int64_t value)
{
    reserveSeconds = value;
}

void CountDownTimer::SetSecondsForCountDown(int64_t value)
{
    seconds = value;
    UpdateTimeLabelByCurrentSeconds();
}

void CountDownTimer::SetSecondsForReserveCountDown(int64_t value)
{
    NotifyReserve();
    inReserve = true;
    seconds = value;
    UpdateTimeLabelByCurrentSeconds();
}

void CountDownTimer::SetSecondsForNonReserveCountDown(int64_t value)
{
    NotifyNonReserve();
    inReserve = false;
    seconds = value;
    UpdateTimeLabelByCurrentSeconds();
}

void CountDownTimer::NotifyReserve()
{
    for (ICountDownTimerLabel* label : labels)
        label->SetReserveVisual();
}

void CountDownTimer::NotifyNonReserve()
{
    for (ICountDownTimerLabel* label : labels)
        label->SetNonReserveVisual();
}

void CountDownTimer::UpdateTimeLabelByCurrentSeconds()
{
    // A label may leave the list while it is told: walk a copy.
    const std::vector<ICountDownTimerLabel*> told = labels;
    for (ICountDownTimerLabel* label : told) {
        if (undefined)
            label->SetUndefinedText();
        else if (label->IsShowingOnlyReserve() && !inReserve)
            label->SetReserveText(CountDownTimeCrate(reserveSeconds));
        else
            label->SetNonReserveText(CountDownTimeCrate(seconds));
    }
}

void CountDownTimer::Update(float dt)
{
    if (!running)
        return;
    msAccumulator += dt;
    // Exactly one second waits for the next frame.
    if (!(msAccumulator > 1000.0f))
        return;
    // A long frame can take several seconds at once: 2350 ms takes 2 and leaves 350 for later
    // frames.
    const int64_t whole = int64_t(msAccumulator) / 1000;
    seconds -= whole;
    msAccumulator = std::max(msAccumulator - float(whole) * 1000.0f, 0.0f);
    // Zero is still shown for its own second; the step to -1 brings in the reserve. Without a
    // reserve the count goes on below zero, and labels show 0.
    if (seconds < 0 && reserveSeconds > 0) {
        seconds = reserveSeconds;
        inReserve = true;
        NotifyReserve();
    }
    UpdateTimeLabelByCurrentSeconds();
}

}  // namespace TEV
