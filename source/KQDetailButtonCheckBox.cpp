/*
 * Keeps the star's picture in step with three flags, enabled, achieved and checked, and plays the
 * two changes of look. UpdateUIState is the steady path: TextureFor picks one of five texture
 * names built once in the constructor. The animations crossfade instead: a ghost with the old
 * picture covers the button and fades out while the button itself fades in from transparent. The
 * achieved animation also arms a one-shot timer whose delegate starts the burst.
 */
#include "KQDetailButtonCheckBox.h"

#include "KQSounds.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVParticle.h"

#include "Kiln/KilnStringManager.h"

namespace KQ {

namespace {

constexpr Kiln::AnimEaseType kStarButtonEase = Kiln::AnimEaseType(0);
constexpr const char* kDisabledStar = "common/button_disabled_emptystar.png";

// "common/button_" colour "_" look ".png".
Kiln::String starTexture(const Kiln::String& colour, const char* look)
{
    return Kiln::String("common/button_") + colour + Kiln::String("_") + Kiln::String(look) + Kiln::String(".png");
}

// A picture over the button with its size and place, fading out after a pause.
void starGhostFadeOut(TEV::Component& button, const Kiln::String& picture, float after, float seconds)
{
    // The ghost becomes a sibling of the button, so a button without a parent gets no ghost.
    if (!button.GetParent())
        return;
    Ptr<TEV::Area> ghost = new TEV::Area(picture.c_str(), TEV::Area::BG_IMAGE);
    ghost->SetSize(button.GetWidth(), button.GetHeight());
    // The ghost takes over the button's coordinates, so its pivot must agree with them to cover
    // it; a pivot other than exactly 0.5, 0.5 counts as 0, 0.
    bool const centred = button.GetPivot().x == 0.5f && button.GetPivot().y == 0.5f;
    ghost->SetPivot(centred ? 0.5f : 0.0f, centred ? 0.5f : 0.0f);
    button.GetParent()->Add(ghost.Get(), button.GetX(), button.GetY());
    ghost->BeginAnimation();
    ghost->AddAnimationDelay(after);
    ghost->SetModelAlpha(0);
    ghost->AddAnimColorKeyframe(seconds, kStarButtonEase, kStarButtonEase);
    ghost->SetAnimationAutoRemoveCallback();
}

void starFadeIn(TEV::Component& button, float after, float seconds)
{
    button.SetModelAlpha(0);
    button.BeginAnimation();
    button.AddAnimationDelay(after);
    button.SetModelAlpha(255);
    button.AddAnimColorKeyframe(seconds, kStarButtonEase, kStarButtonEase);
}

}  // namespace

DetailButtonCheckBox::DetailButtonCheckBox(const Kiln::String& colour)
    : TEV::UICheckBox("", kDisabledStar, TEV::UITextArea::TextfitType(0), "#roboto"),
      disabledTexture(kDisabledStar),
      fullHighlightedTexture(starTexture(colour, "fullstar_hl")),
      fullTexture(starTexture(colour, "fullstar")),
      emptyHighlightedTexture(starTexture(colour, "emptystar_hl")),
      emptyTexture(starTexture(colour, "emptystar"))
{
}

DetailButtonCheckBox::~DetailButtonCheckBox() = default;

Kiln::String DetailButtonCheckBox::TextureFor(bool enabled, bool isAchieved, bool isChecked) const
{
    if (!enabled)
        return disabledTexture;
    if (isAchieved)
        return isChecked ? fullHighlightedTexture : fullTexture;
    return isChecked ? emptyHighlightedTexture : emptyTexture;
}

void DetailButtonCheckBox::UpdateUIState()
{
    TEV::UICheckBox::UpdateUIState();
    SetTexture(TextureFor(IsEnabled(), achieved, IsChecked()).c_str());
}

void DetailButtonCheckBox::StartEnableAnimation()
{
    Enable();
    // The grey ghost holds for 2 s and is gone at 3.2 s; the star below is fully opaque at 2.8 s,
    // before its cover has vanished.
    starGhostFadeOut(*this, disabledTexture, 2.0f, 1.2f);
    starFadeIn(*this, 2.0f, 0.8f);
}

void DetailButtonCheckBox::StartAchievedAnimation(Kiln::ResParticleLib* library)
{
    particleLib = library;
    achieved = true;
    UpdateUIState();
    starGhostFadeOut(*this, emptyTexture, 0.8f, 1.0f);
    // Replaces the picture UpdateUIState has just chosen: a checked button would have the
    // highlighted star, but the fade-in shows the plain full one.
    SetTexture(fullTexture.c_str());
    starFadeIn(*this, 0.8f, 1.0f);
    particleTimer.delegate = fastdelegate::MakeDelegate(this, &DetailButtonCheckBox::StartParticleEffect);
    // One second, so the burst falls inside the crossfade, which runs from 0.8 s to 1.8 s. The
    // library is kept as a plain pointer until then and must outlive the wait.
    particleTimer.interval = 1000.0f;
    particleTimer.elapsed = 0.0f;
    particleTimer.repeat = false;
    particleTimer.running = true;
}

void DetailButtonCheckBox::StartParticleEffect()
{
    particleTimer.delegate.clear();
    if (!particleLib)
        return;
    Ptr<TEV::Particle> burst = new TEV::Particle;
    burst->SetPivot(0.5f, 0.5f);
    burst->SetSize(200.0f, 200.0f);
    burst->SetScaleXY(1.3f, 1.3f);
    burst->AddEffect(particleLib, "FlashBurst", 0.0f, 0.0f, -1.0f, -1.0f);
    Add(burst.Get(), 0.0f, 0.0f);
    burst->CenterX();
    burst->CenterY();
    burst->SetDrawLayer(4);
    burst->SetAnimLayer(4);
    Sounds::PlayIfAny("Star", 1.0f);
}

}  // namespace KQ
