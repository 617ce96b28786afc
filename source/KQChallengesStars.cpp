/*
 * Builds three pairs of overlaid pictures, empty below and gold above, and moves the row from
 * empty to gold either at once or by cross-fades. UnlockStarsAnimated first settles the earlier
 * stars through SetUnlockedStarsCnt, then queues the fades of the new ones. When an empty star's
 * fade stops, its delegate calls the matching landing method, which adds a particle burst over
 * that star.
 */
#include "KQChallengesStars.h"

#include "TEV/TEVParticle.h"

#include <algorithm>

namespace KQ {

ChallengesStars::ChallengesStars(Kiln::ResParticleLib* library) : particleLib(library)
{
    SetSize(275.0f, 96.0f);
    for (int i = 0; i < 3; ++i) {
        Ptr<TEV::Area> empty = new TEV::Area("common/star_empty.png", TEV::Area::BG_IMAGE);
        empty->SetSize(82.0f, 82.0f);
        Add(empty.Get(), 86.0f * float(i), 0.0f);
        empty->CenterY();
        Ptr<TEV::Area> gold = new TEV::Area("common/star_gold.png", TEV::Area::BG_IMAGE);
        gold->SetSize(82.0f, 82.0f);
        Add(gold.Get(), 86.0f * float(i), 0.0f);
        gold->CenterY();
        gold->SetVisible(false);
        starPairs.emplace_back(empty, gold);
    }
    firstStarLanded = fastdelegate::MakeDelegate(this, &ChallengesStars::OnFirstStarLanded);
    secondStarLanded = fastdelegate::MakeDelegate(this, &ChallengesStars::OnSecondStarLanded);
    thirdStarLanded = fastdelegate::MakeDelegate(this, &ChallengesStars::OnThirdStarLanded);
}

ChallengesStars::~ChallengesStars() = default;

// Only ever turns stars gold: a smaller count than before takes none back.
void ChallengesStars::SetUnlockedStarsCnt(int count)
{
    for (int i = 0; i < count && i < int(starPairs.size()); ++i) {
        starPairs[size_t(i)].first->SetVisible(false);
        starPairs[size_t(i)].second->SetVisible(true);
    }
}

void ChallengesStars::UnlockStarsAnimated(int from, int to)
{
    SetUnlockedStarsCnt(from);
    if (!particleLib || from >= to)
        return;
    fastdelegate::FastDelegate0<> const landed[] = {firstStarLanded, secondStarLanded, thirdStarLanded};
    int const last = std::min(to, int(starPairs.size()));
    for (int k = std::max(from, 0); k < last; ++k) {
        // Counted from the first new star, so the wait does not depend on how many were gold
        // before. From 1 to 3, the second star's empty picture fades at once and its gold one
        // after 0.5; the third's follow after 0.6 and 1.1.
        float const i = float(k - std::max(from, 0));
        TEV::Area* empty = starPairs[size_t(k)].first.Get();
        TEV::Area* gold = starPairs[size_t(k)].second.Get();
        gold->SetVisible(true);
        // Alpha 0 is set before BeginAnimation as the starting value, 255 after it as the value to
        // fade to.
        gold->SetModelAlpha(0);
        gold->BeginAnimation();
        gold->SetModelAlpha(255);
        gold->CenterY();
        gold->AddAnimationDelay(0.5f + 0.6f * i);
        gold->AddAnimationKeyframe(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);

        empty->BeginAnimation();
        empty->SetModelAlpha(0);
        if (i > 0.0f)
            empty->AddAnimationDelay(0.6f * i);
        empty->AddAnimationKeyframe(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
        // The delegate goes by the star's place k, not by i, so the flash lands on the right star.
        if (k < 3)
            empty->SetAnimationStoppedCallback(landed[k], nullptr);
    }
}

void ChallengesStars::flash(float x, float scale)
{
    if (!particleLib)
        return;
    Ptr<TEV::Particle> burst = new TEV::Particle;
    burst->SetPivot(0.5f, 0.5f);
    burst->SetSize(200.0f, 200.0f);
    burst->SetScaleXY(scale, scale);
    burst->AddEffect(particleLib, "FlashBurst", 0.0f, 0.0f, -1.0f, -1.0f);
    Add(burst.Get(), x, 41.0f);
    burst->SetDrawLayer(4);
    burst->SetAnimLayer(4);
}

void ChallengesStars::OnFirstStarLanded()
{
    // The x of each flash is its star's centre, 86 * index + 41: 41, 127 and 213. A change to the
    // star size or spacing in the constructor must be carried over here.
    flash(41.0f, 1.2f);
}

void ChallengesStars::OnSecondStarLanded()
{
    flash(127.0f, 1.2f);
}

void ChallengesStars::OnThirdStarLanded()
{
    flash(213.0f, 1.4f);
}

}  // namespace KQ
