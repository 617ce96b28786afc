/*
 * Builds the bar as nested areas and turns point counts into pixel widths. LoadStuff runs once
 * from either constructor and creates the parts that the other methods use without null checks.
 * UpdateProgressBar is the one place that does the layout: the percentage and reset calls both end
 * in it, and it reads the public maximum afresh on each call. To animate, call
 * BeginProgressBarAnimation, then an update, then AddProgressBarAnimationKeyframe, so that the
 * keyframe captures the new widths.
 */
#include "KQProgressBar.h"

namespace KQ {

namespace ProgressBarLayout {

constexpr float kWidth = 1400.0f;
constexpr float kHeight = 200.0f;
// 100 on either side of the whole bar's 1200 makes up the full width of 1400.
constexpr float kWholeX = 100.0f;
constexpr float kWholeY = 30.0f;
constexpr float kWholeWidth = 1200.0f;
constexpr float kWholeHeight = 132.0f;
constexpr float kCapWidth = 28.0f;
// Centres the fill in the bar's height: (132 - 112) / 2 = 10.
constexpr float kFillY = 10.0f;
constexpr float kFillHeight = 112.0f;
constexpr float kSliderWidth = 86.0f;
constexpr float kSliderHeight = 220.0f;
constexpr int kSliderLayer = 5;

}  // namespace ProgressBarLayout

ProgressBar::ProgressBar() : TEV::Area(BG_NONE)
{
    LoadStuff();
}

ProgressBar::ProgressBar(const char* texture) : TEV::Area(BG_NONE)
{
    SetTexture(texture);
    SetBgType(BG_IMAGE);
    // A virtual call made during construction runs this class's LoadStuff, even when a derived
    // class overrides it.
    LoadStuff();
}

ProgressBar::~ProgressBar() = default;

void ProgressBar::LoadStuff()
{
    using namespace ProgressBarLayout;
    SetSize(kWidth, kHeight);

    wholeBar = new TEV::Area(BG_NONE);
    wholeBar->SetName("_barAreaWhole");
    wholeBar->SetPosition(kWholeX, kWholeY);
    wholeBar->SetSize(kWholeWidth, kWholeHeight);
    Add(Ptr<TEV::Component>(wholeBar.Get()));

    leftCap = new TEV::Area("ProgressBar/left_background_bar.png", BG_IMAGE);
    leftCap->SetPosition(0.0f, 0.0f);
    leftCap->SetSize(kCapWidth, kWholeHeight);
    wholeBar->Add(Ptr<TEV::Component>(leftCap.Get()));

    rightCap = new TEV::Area("ProgressBar/right_background_bar.png", BG_IMAGE);
    rightCap->SetPosition(wholeBar->GetWidth() - kCapWidth, 0.0f);
    rightCap->SetSize(kCapWidth, kWholeHeight);
    wholeBar->Add(Ptr<TEV::Component>(rightCap.Get()));

    middle = new TEV::Area("ProgressBar/middle_background_bar.png", BG_IMAGE);
    middle->SetPosition(leftCap->GetWidth(), 0.0f);
    // The track between the caps is 1200 - 28 - 28 = 1144 wide. The fills and the slider are its
    // children, so their x starts at 0 where the left cap ends.
    middle->SetSize(wholeBar->GetWidth() - leftCap->GetWidth() - rightCap->GetWidth(), kWholeHeight);
    wholeBar->Add(Ptr<TEV::Component>(middle.Get()));

    accomplishedFill = new TEV::Area("ProgressBar/middle_accomplished_bar.png", BG_IMAGE);
    accomplishedFill->SetPosition(0.0f, kFillY);
    // The width of 1 only holds until the first update; the height set here is kept, because
    // updates read it back.
    accomplishedFill->SetSize(1.0f, kFillHeight);
    middle->Add(Ptr<TEV::Component>(accomplishedFill.Get()));

    newFill = new TEV::Area("ProgressBar/middle_new_bar.png", BG_IMAGE);
    newFill->SetPosition(0.0f, kFillY);
    newFill->SetSize(1.0f, kFillHeight);
    middle->Add(Ptr<TEV::Component>(newFill.Get()));

    // Attached by the first update, which places it.
    slider = new TEV::Area("ProgressBar/slider.png", BG_IMAGE);
    slider->SetSize(kSliderWidth, kSliderHeight);
    // With its pivot in the centre, the 220 high knob stands out 44 above and 44 below the 132
    // high bar.
    slider->SetPivot(0.5f, 0.5f);
    slider->SetDrawLayer(kSliderLayer);
    slider->SetAnimLayer(kSliderLayer);
}

// Works in shares of the maximum. With a maximum of 200, 50 held and 30 gained, the shares are
// 0.25 and 0.15: on a track of 1144 the first fill is 286 wide, the second 171.6, and the slider
// sits at 457.6.
void ProgressBar::UpdateProgressBar(float accomplished, float gained)
{
    using namespace ProgressBarLayout;
    accomplishedValue = accomplished;
    // Gained points lose their fraction, and the width is computed from the whole number: 30.7 is
    // drawn as 30. A negative gain is stored as it is but drawn as 0.
    newValue = int32_t(gained);
    // Two equal thresholds make a maximum of 0: the bar then shows nothing rather than
    // dividing by it.
    float a = 0.0f;
    float n = 0.0f;
    if (maximum > 0) {
        a = accomplished < 0.0f ? 0.0f : accomplished / float(maximum);
        n = gained < 0.0f ? 0.0f : float(newValue) / float(maximum);
    }
    // Nothing is drawn past the bar's end, however many points are held.
    if (a > 1.0f)
        a = 1.0f;
    // The gained share gives way to the held one: shares of 0.8 and 0.5 become 0.8 and 0.2.
    if (a + n > 1.0f)
        n = 1.0f - a;

    float const width = middle->GetWidth();
    accomplishedFill->SetPivot(0.0f, 0.0f);
    accomplishedFill->SetPosition(0.0f, kFillY);
    accomplishedFill->SetSize(a * width, accomplishedFill->GetHeight());
    if (accomplishedFill->GetParent() != middle.Get())
        middle->Add(Ptr<TEV::Component>(accomplishedFill.Get()));

    newFill->SetPivot(0.0f, 0.0f);
    // Reads the width just set on the first fill, so that fill has to be sized before this one is
    // placed, and both before the slider.
    newFill->SetPosition(accomplishedFill->GetWidth(), kFillY);
    newFill->SetSize(n * width, newFill->GetHeight());
    if (newFill->GetParent() != middle.Get())
        middle->Add(Ptr<TEV::Component>(newFill.Get()));

    slider->SetPosition(accomplishedFill->GetWidth() + newFill->GetWidth(), wholeBar->GetHeight() * 0.5f);
    if (slider->GetParent() != middle.Get())
        middle->Add(Ptr<TEV::Component>(slider.Get()));
}

void ProgressBar::UpdateProgressBarByPercentage(float accomplishedShare, float gainedShare)
{
    // The gained points are cut to a whole number on the way: with a maximum of 50, a share of
    // 0.25 gives 12.5, which is drawn as 12 points or 0.24 of the bar.
    UpdateProgressBar(float(maximum) * accomplishedShare, float(maximum) * gainedShare);
}

void ProgressBar::ResetProgressBar()
{
    accomplishedValue = 0.0f;
    newValue = 0;
    UpdateProgressBar(0.0f, 0.0f);
}

void ProgressBar::BeginProgressBarAnimation()
{
    // Old animations are cleared on all three parts before any of them begins a new one, so the
    // parts start together.
    for (TEV::Area* part : {accomplishedFill.Get(), newFill.Get(), slider.Get()})
        part->clearAnimations();
    for (TEV::Area* part : {accomplishedFill.Get(), newFill.Get(), slider.Get()})
        part->BeginAnimation();
}

void ProgressBar::AddProgressBarAnimationKeyframe(float seconds, Kiln::AnimEaseType easeIn, Kiln::AnimEaseType easeOut)
{
    for (TEV::Area* part : {accomplishedFill.Get(), newFill.Get(), slider.Get()})
        part->AddAnimationKeyframe(seconds, easeIn, easeOut);
}

void ProgressBar::AddProgressBarAnimationDelay(float seconds)
{
    for (TEV::Area* part : {accomplishedFill.Get(), newFill.Get(), slider.Get()})
        part->AddAnimationDelay(seconds);
}

}  // namespace KQ
