/*
 * Turns drag positions into a smoothed speed: drag events move the points, and each frame's update
 * turns their distance into a velocity sample.
 */
#include "TEV/TEVDraggingSpeedCalculator.h"

namespace TEV {

DraggingSpeedCalculator::DraggingSpeedCalculator(float f) : factor(f) {}

DraggingSpeedCalculator::~DraggingSpeedCalculator() = default;

void DraggingSpeedCalculator::OnDragStart(float x, float y)
{
    current = CIwFVec2(x, y);
    previous = current;
}

void DraggingSpeedCalculator::OnDrag(float x, float y)
{
    previous = current;
    current = CIwFVec2(x, y);
}

void DraggingSpeedCalculator::OnUpdate(float dt)
{
    if (dt == 0.0f)
        return;
    lastFrameTime = dt;
    samples.push_back(CIwFVec2((current.x - previous.x) / dt, (current.y - previous.y) / dt));
    // Without this, a finger at rest would go on adding its last velocity; now it adds zeros.
    previous = current;
    if (int(samples.size()) > maxSamples)
        samples.pop_front();
}

CIwFVec2 DraggingSpeedCalculator::GetSpeed() const
{
    // Asked before any frame: no movement is known, so none is reported.
    if (samples.empty())
        return CIwFVec2(0.0f, 0.0f);
    CIwFVec2 sum(0.0f, 0.0f);
    for (const CIwFVec2& v : samples) {
        sum.x += v.x;
        sum.y += v.y;
    }
    // Velocities 100, 200 and 300 with a frame time of 0.02 and factor 1 give 600 * 0.02 / 3 = 4
    // units per frame.
    const float scale = lastFrameTime * factor / float(samples.size());
    return CIwFVec2(sum.x * scale, sum.y * scale);
}

}  // namespace TEV
