/*
 * Fills a component with randomly placed stars and passes offsets on to them. CreateStars reads
 * the component's size, so the size must be set before the call. The child list and starList hold
 * the same stars: CreateStars empties and refills both together, while Move and SetStarsPosition
 * reach the stars through starList alone.
 */
#include "KQChallengesParalax.h"

#include <cmath>

namespace KQ {

ChallengesParalax::ChallengesParalax() = default;

ChallengesParalax::~ChallengesParalax() = default;

void ChallengesParalax::CreateStars()
{
    // Again on the same field: the new stars replace the old ones.
    for (Ptr<ParalaxStar> const& star : starList)
        RemoveChild(Ptr<TEV::Component>(star.Get()));
    starList.clear();
    random.state = kSeed;
    random.seed = kSeed;
    float const height = GetHeight();
    struct Layer {
        ParalaxStar::EType kind;
        double share;
    };
    static const Layer kLayers[] = {{ParalaxStar::SMALL, 0.13},
                                    {ParalaxStar::MIDDLE, 0.045},
                                    {ParalaxStar::BIG, 0.017},
                                    {ParalaxStar::NEBULA, 0.0024}};
    for (Layer const& layer : kLayers) {
        // Rounded down: a height of 1536 gives 199 small, 69 middle, 26 big and 3 nebulae.
        int const count = int(std::floor(double(height) * layer.share));
        for (int i = 0; i < count; ++i)
            addStar(layer.kind);
    }
}

// The draw for x comes before the draw for y; swapping them, or adding a draw, changes the place
// of the stars that follow.
void ChallengesParalax::addStar(ParalaxStar::EType kind)
{
    Ptr<ParalaxStar> star = new ParalaxStar(random, kind);
    Add(Ptr<TEV::Component>(star.Get()));
    // A star as wide (or high) as the field sits at 0 and takes no draw for it.
    int x = int(GetWidth() - star->GetWidth());
    if (x != 0)
        x = int(float(x) * random.GetRand());
    int y = int(GetHeight() - star->GetHeight());
    if (y != 0)
        y = int(float(y) * random.GetRand());
    star->SetBasePosition(float(x), float(y));
    starList.push_back(star);
}

void ChallengesParalax::Move(const CIwFVec2& offset)
{
    for (Ptr<ParalaxStar> const& star : starList)
        star->Move(offset);
}

void ChallengesParalax::SetStarsPosition(const CIwFVec2& offset, bool animate, float duration)
{
    for (Ptr<ParalaxStar> const& star : starList)
        star->SetStarPosition(offset, animate, duration);
}

}  // namespace KQ
