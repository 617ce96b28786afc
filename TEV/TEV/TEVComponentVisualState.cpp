// Visual states: bits that mark a component as dimmed, highlighted, pulsing, flashing or
// glowing. Pulsing and flashing run as endless cycles on timelines of their own, apart
// from the component's keyframe animations; drawing reads the bits and the flashing value.
#include "TEV/TEVComponent.h"

#include "Kiln/KilnAnim.h"
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnTexture.h"

namespace TEV {

void Component::SetVisualState(uint8_t state, bool remove)
{
    const uint8_t bits = remove ? uint8_t(visualState & ~state) : uint8_t(visualState | state);
    if (bits == visualState)
        return;
    visualState = bits;
    ApplyVisualState(state);
}

void Component::ClearVisualState()
{
    if (visualState == 0)
        return;
    visualState = 0;
    ApplyPulsingAnim();
    ApplyFlashingAnim();
}

void Component::ApplyVisualState(uint8_t state)
{
    switch (state) {
    case VS_PULSING:
        ApplyPulsingAnim();
        break;
    case VS_FLASHING:
        ApplyFlashingAnim();
        break;
    case VS_GLOWING:
        ApplyGlowAnim();
        break;
    case 0:
        ApplyPulsingAnim();
        ApplyFlashingAnim();
        ApplyGlowAnim();
        break;
    default:
        break;
    }
}

void Component::applyCycle(Kiln::RefCountedPtr<Kiln::AnimTimeline>& cycleTimeline, uint8_t bit, const char* track,
                           const VisualStateParams::Cycle& cycle, float startTime)
{
    const bool on = HasVisualState(bit);
    if (cycleTimeline) {
        if (Kiln::AnimInstance* running = cycleTimeline->GetAnimation(track)) {
            running->setRepeatCount(on ? 0 : 1);
            return;
        }
    }
    if (!on)
        return;
    const float d = cycle.duration;
    Kiln::Anim* anim = new Kiln::Anim;
    anim->setType(Kiln::AnimFrame::ANIM_TYPE_FLOAT);
    anim->setDuration(d);
    const float times[3] = {0.0f, d / 2, d};
    const float values[3] = {cycle.low, cycle.high, cycle.low};
    for (int i = 0; i < 3; ++i) {
        auto* frame = new Kiln::AnimFrameFloat;
        frame->time = times[i];
        frame->data = values[i];
        if (i < 2)
            frame->setEasing(cycle.ease, cycle.ease);
        anim->addFrame(frame);
    }
    Kiln::AnimInstance* instance = Kiln::AnimUtil::createAnimInstance(anim, this, track, 0, false, 0.0f, true);
    instance->play();
    if (startTime > 0.0f) {
        // An instance restarts its clock on its first step: step it once (it shows its
        // first value, the low end), then move it on.
        instance->update(0.0f, this);
        instance->setCurrentTime(startTime);
    }
    if (!cycleTimeline) {
        cycleTimeline = new Kiln::AnimTimeline;
        noteWalkedChange();
    }
    cycleTimeline->addAnimation(instance);
}

void Component::ApplyPulsingAnim()
{
    // The pulse starts a quarter of a period in.
    const VisualStateParams::Cycle& cycle = visualStateParams.GetPulsing();
    applyCycle(pulsingTimeline, VS_PULSING, VISUAL_STATE_ANIM_PULSING_HASH, cycle, cycle.duration / 4);
}

void Component::ApplyFlashingAnim()
{
    applyCycle(flashingTimeline, VS_FLASHING, VISUAL_STATE_ANIM_FLASHING_HASH, visualStateParams.GetFlashing(), 0.0f);
}

// The glow texture comes from the game's resources; a component without one draws no glow,
// so a file that cannot be loaded leaves the parameters without a texture.
void Component::ApplyGlowAnim()
{
    if (!HasVisualState(VS_GLOWING) || visualStateParams.GetGlowTexture())
        return;
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    if (!resources)
        return;
    Kiln::Texture* glow = resources->GetTexture("parts/glow.png", true);
    if (glow && glow->isValid())
        visualStateParams.SetGlowTexture(glow);
}

void Component::SetVisualStateOwnAnimationMultiplier(float multiplier)
{
    if (pulsingTimeline)
        pulsingTimeline->setTimeScale(multiplier);
}

}  // namespace TEV
