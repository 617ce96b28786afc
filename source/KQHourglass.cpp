#include "KQHourglass.h"

#include "Kiln/KilnAnim.h"
#include "Kiln/KilnMathConstants.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(Hourglass, "Hourglass");

namespace {

constexpr float kHalfTurn = Kiln::kPi;
constexpr float kLastTenSecondsFrom = 9000.0f;
constexpr float kLastTenSecondsTo = 10000.0f;

}  // namespace

Hourglass::Hourglass() : TEV::Area(TEV::Area::BG_NONE) {}

Hourglass::~Hourglass() = default;

void Hourglass::Start(float ms, bool skipFlip)
{
    totalTime = ms;
    timeLeft = ms;
    frameCounter = 0;
    if (skipFlip) {
        state = Running;
        return;
    }
    state = Flipping;
    clearAnimations();
    BeginAnimation();
    SetAngle(GetAngle() + kHalfTurn);
    CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
}

void Hourglass::Pause()
{
    if (state == Flipping) {
        clearAnimations();
        SetAngle(0.0f);
    }
    state = Paused;
}

void Hourglass::Resume()
{
    if (state == Paused)
        state = Running;
}

void Hourglass::Stop()
{
    timeLeft = 0.0f;
    frameCounter = 999;
    state = Stopped;
}

void Hourglass::SetTime(float ms)
{
    timeLeft = ms;
    Update(0.0f);
}

bool Hourglass::Update(float dtMs)
{
    if (state == Flipping) {
        Kiln::AnimInstance const* flip = GetLongestAnim();
        if (!flip || flip->isFinished()) {
            SetAngle(0.0f);
            state = Running;
        }
        return true;
    }
    if (state != Running)
        return true;
    timeLeft -= dtMs;
    if (timeLeft <= totalTime * 0.5f && halfTimeCallback)
        halfTimeCallback();
    if (timeLeft > kLastTenSecondsFrom && timeLeft <= kLastTenSecondsTo && lastTenSecondsCallback)
        lastTenSecondsCallback();
    if (timeLeft < 0.0f) {
        timeLeft = 0.0f;
        state = Stopped;
        if (finishedCallback)
            finishedCallback();
    }
    ++frameCounter;
    return true;
}

}  // namespace KQ
