/*
 * Takes a time in milliseconds down to zero and paints it as sand. Start sets the time and begins
 * a half turn, or runs at once; Update waits for the turn to end, then counts, calls the delegates
 * and stops below zero. DrawContent takes the sand's heights from timeLeft over totalTime.
 * SetOnlineMode has to come before Start, which notes the UTC time only when wallClock is already
 * set.
 */
#include "KQHourglass.h"

#include "KQGameSession.h"

#include "Kiln/KilnAnim.h"
#include "Kiln/KilnMathConstants.h"
#include "Kiln/KilnRenderState.h"
#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"

#include "s3eTimer.h"

#include <algorithm>
#include <cmath>

namespace KQ {

KILN_DEFINE_CLASS_NAME(Hourglass, "Hourglass");

namespace {

constexpr float kHalfTurn = Kiln::kPi;
constexpr float kLastTenSecondsFrom = 9000.0f;
constexpr float kLastTenSecondsTo = 10000.0f;
// The glass's images: the sand ends 18 of 256 rows above the bottom, the bottom pile starts
// 66 rows down, and the top sand's surface follows the square root of the time left.
constexpr float kSandBottom = 1.0f - 18.0f / 256.0f;
constexpr float kBottomSandTop = 0.2578125f;
constexpr float kTopSandShape = 0.65625f;
constexpr float kStreamWidth = 4.0f;
constexpr int32_t kStreamPeriod = 128;

Kiln::Texture* glassTexture(const char* name)
{
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    return resources ? resources->GetTexture(name, true) : nullptr;
}

void drawSand(Kiln::Renderer& renderer, const char* image, float x0, float y0, float x1, float y1, float v0, float v1)
{
    renderer.currentState.SetTexture(glassTexture(image));
    CIwFVec2 const positions[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    CIwFVec2 const uvs[4] = {{0.0f, v0}, {1.0f, v0}, {1.0f, v1}, {0.0f, v1}};
    renderer.DrawQuad(positions, uvs, nullptr, true);
}

}  // namespace

Hourglass::Hourglass() : TEV::Area(TEV::Area::BG_NONE) {}

Hourglass::~Hourglass() = default;

// By the UTC clock the turn already uses up phase time, since startUtcMs is taken here; by the
// frame step counting begins only after the turn.
void Hourglass::Start(float ms, bool skipFlip)
{
    if (wallClock)
        startUtcMs = s3eTimerGetUTC();
    startTime = ms;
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
    // A turn cut short is dropped and the glass set upright, so Resume goes straight to Running.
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
    if (wallClock)
        startTime = ms;
    // While Running, a negative time makes this step call finishedCallback before SetTime returns;
    // a paused glass only stores the value.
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
    if (wallClock) {
        // A replay keeps the time the recorded moves give it; live, the clock holds.
        GameSession const* session = GetZUDezeSession();
        // Subtract as int64 first: a UTC time near 1.7e12 ms held in a float would move in steps
        // of 131072 ms.
        if (session && !session->IsLoading())
            timeLeft = startTime - float(s3eTimerGetUTC() - startUtcMs);
    } else {
        timeLeft -= dtMs;
    }
    // A level test, not an edge: the delegate is called on each running step from half time on.
    // The ten-second window below works the same way until its delegate is cleared.
    if (timeLeft <= totalTime * 0.5f && halfTimeCallback)
        halfTimeCallback();
    if (timeLeft > kLastTenSecondsFrom && timeLeft <= kLastTenSecondsTo && lastTenSecondsCallback)
        lastTenSecondsCallback();
    if (timeLeft < 0.0f) {
        timeLeft = 0.0f;
        // Stopped is set before the callback because the callback may Start the next phase, whose
        // state must not be overwritten.
        state = Stopped;
        if (finishedCallback)
            finishedCallback();
    }
    ++frameCounter;
    return true;
}

void Hourglass::DrawContent(DrawParams params)
{
    TEV::Area::DrawContent(params);
    Kiln::Renderer* renderer = params.renderer;
    if (!renderer)
        return;
    Kiln::RenderState const saved = renderer->currentState;
    renderer->currentState.SetColor(params.colour, true);
    float const w = GetWidth(), h = GetHeight();
    float const yb = h * kSandBottom;
    if (state == Running) {
        // Falls from 0.5 to 1/256 over 128 frames, which moves the stream downwards. With the
        // 0.4297 added for the lower edge, v stays between 0.004 and 0.93, inside the image.
        float const o = 0.5f - float(frameCounter % kStreamPeriod) / 256.0f;
        drawSand(*renderer, "hourglass/timer_sand2x.png", (w - kStreamWidth) / 2, h / 2, (w + kStreamWidth) / 2, yb, o,
                 o + (yb - h / 2) / h);
    }
    // A time set above the glass's whole turn (a resumed or synchronised clock) shows a
    // full glass, not sand drawn far past its ends.
    float const r = totalTime > 0.0f ? std::clamp(timeLeft / totalTime, 0.0f, 1.0f) : 0.0f;
    // The image's first row stays at y0, so the pile slides up without stretching: with h 128, y0
    // goes from 33 to 0 while the cut at yb stays at 119.
    float const y0 = h * kBottomSandTop * r;
    drawSand(*renderer, "hourglass/timer_sand_b.png", 0.0f, y0, w, yb, 0.0f, (yb - y0) / h);
    // With h 128 the surface starts near 12 and sinks to 64, the middle, when no time is left.
    float const yt = (h / 2) * (1.0f - std::sqrt(kTopSandShape * r));
    drawSand(*renderer, "hourglass/timer_sand_t.png", 0.0f, yt, w, h, yt / h, 1.0f);
    drawSand(*renderer, "hourglass/timer.png", 0.0f, 0.0f, w, h, 0.0f, 1.0f);
    renderer->currentState = saved;
}

}  // namespace KQ
