#include "KQChallengesStars.h"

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
}

ChallengesStars::~ChallengesStars() = default;

void ChallengesStars::SetUnlockedStarsCnt(int count)
{
    for (int i = 0; i < count && i < int(starPairs.size()); ++i) {
        starPairs[size_t(i)].first->SetVisible(false);
        starPairs[size_t(i)].second->SetVisible(true);
    }
}

}  // namespace KQ
