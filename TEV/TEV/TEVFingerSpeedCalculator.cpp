/*
 * Keeps a ring of timed touch points and turns the recent ones into a speed. OnDragStart must come
 * first: it restarts the ring with one record, to which OnDrag adds. The ring is full when head
 * equals tail, so GetCount reads a difference of 0 as 16.
 */
#include "TEV/TEVFingerSpeedCalculator.h"

#include "s3eTimer.h"

namespace TEV {

void FingerSpeedCalculator::OnDragStart(CIwFVec2 point)
{
    samples[0].position = point;
    samples[0].time = s3eTimerGetUST();
    tail = 0;
    head = 1;
}

void FingerSpeedCalculator::OnDrag(CIwFVec2 point)
{
    const uint32_t written = head;
    samples[written].position = point;
    samples[written].time = s3eTimerGetUST();
    head = (head + 1) % kSamples;
    // The ring was full: the oldest sample goes.
    if (written == tail)
        tail = head;
}

unsigned int FingerSpeedCalculator::GetCount() const
{
    const unsigned int n = (head + kSamples - tail) % kSamples;
    return n == 0 ? kSamples : n;
}

CIwFVec2 FingerSpeedCalculator::GetSpeed() const
{
    const CIwFVec2 none(0.0f, 0.0f);
    // The tail only marks where the record starts; two samples give no movement to measure.
    if (head != tail && GetCount() <= 2)
        return none;
    const int64_t now = s3eTimerGetUST();
    const int64_t oldest = now - kWindowMs;
    // Starts one before the newest. With x 0, 10 and 30 at 960, 980 and 1000 ms and now 1010, the
    // sum is 30 over 50 ms: 0.6. Time since the last move counts, so a resting finger slows down.
    unsigned int i = decrement(decrement(head));
    if (samples[i].time < oldest)
        return none;
    CIwFVec2 sum(0.0f, 0.0f);
    CIwFVec2 reference = samples[decrement(head)].position;
    int64_t oldestUsed = now;
    while (true) {
        sum.x += reference.x - samples[i].position.x;
        sum.y += reference.y - samples[i].position.y;
        oldestUsed = samples[i].time;
        reference = samples[i].position;
        i = decrement(i);
        if (i == tail || samples[i].time < oldest)
            break;
    }
    const int64_t d = now - oldestUsed;
    if (d <= 0)
        return none;
    return CIwFVec2(sum.x / float(d), sum.y / float(d));
}

}  // namespace TEV
