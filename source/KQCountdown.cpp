#include "KQCountdown.h"

#include "KQSounds.h"

#include "TEV/TEVBMLabel.h"

#include <algorithm>

namespace KQ {

KILN_DEFINE_CLASS_NAME(Countdown, "Countdown");

Countdown::Countdown(const std::vector<Kiln::String>& list) : texts(list) {}

Countdown::Countdown(const Kiln::String& text) : texts{text} {}

Countdown::~Countdown()
{
    // The label's animation end calls back into this countdown.
    if (label)
        label->clearAnimations();
}

void Countdown::Init()
{
    current = 0;
    timePerText = kTimePerText;
    endScale = kEndScale;
    endAlpha = kEndAlpha;
}

void Countdown::Play()
{
    // A running text must not step on its own any more.
    if (label)
        label->clearAnimations();
    current = 0;
    PlayAnim();
}

bool Countdown::IsPlaying() const
{
    return label && label->GetParent() == this && label->IsTimelinePlaying();
}

void Countdown::PlayAnim()
{
    // Usually called from the old label's own animation end: it leaves once the tree's
    // walk is done with it, its animation left alone.
    if (label)
        label->SafeRemoveFromParent();
    if (stepIndex >= 0 && stepIndex == current && stepCallback)
        stepCallback();
    if (texts.empty() || current < 0 || size_t(current) >= texts.size()) {
        if (finishedCallback)
            finishedCallback();
        return;
    }
    Sounds::PlayIfAny("BuildTickCountdown");
    Create(texts[size_t(current)]);
    ++current;

    label->SetScaleXY(1.0f, 1.0f);
    label->SetVisible(true);
    label->SetModelAlpha(255);
    label->BeginAnimation();
    // A text that ends at once would step again inside this call: the shortest step is
    // one frame's worth.
    float const seconds = std::max(timePerText, 0.001f);
    label->AddAnimationDelay(seconds / 5.0f);
    label->SetModelAlpha(uint8_t(std::clamp(endAlpha, 0, 255)));
    label->SetScaleXY(endScale, endScale);
    label->AddAnimationKeyframe(seconds - seconds / 5.0f, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
    // A silent replay animates nothing: the text is over at once, so nothing is left on the
    // screen and the callbacks still come, in order (as many steps as texts at most).
    if (!label->SetAnimationStoppedCallback(fastdelegate::MakeDelegate(this, &Countdown::PlayAnim), nullptr))
        PlayAnim();
}

void Countdown::Create(const Kiln::String& text)
{
    label = new TEV::BMLabel("fonts/amorpheus.fnt", 0.0f, 0.0f, GetWidth(), GetHeight(), text.c_str(), false);
    label->SetTextAutoresizing(true);
    label->SetPivot(0.5f, 0.5f);
    label->SetLayersToAll(5);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    label->SetFontSize2Scale(150);
    label->SetVisible(false);
    label->SetColor(254, 202, 4, 255);
    label->SetModelAlpha(255);
    Add(Ptr<TEV::Component>(label.Get()), GetWidth() * 0.5f, GetHeight() * 0.5f - 350.0f);
}

}  // namespace KQ
