// The star field behind the challenge map: stars and nebulae that follow the map's moves in
// parallax, each by a share proportional to its size. Its generator is reseeded on every
// CreateStars, so the field looks the same every time.
#ifndef KQ_CHALLENGES_PARALAX_H
#define KQ_CHALLENGES_PARALAX_H

#include "KQParalaxStar.h"

#include "TEV/TEVComponent.h"

#include "Kiln/KilnRandom.h"

#include <vector>

namespace KQ {

class ChallengesParalax : public TEV::Component {
public:
    static constexpr uint32_t kSeed = 30;

    ChallengesParalax();
    ~ChallengesParalax() override;

    // For the field's size: small stars, then middle, big and nebulae, each placed at
    // random inside the field.
    void CreateStars();
    void Move(const CIwFVec2& offset);
    void SetStarsPosition(const CIwFVec2& offset, bool animate, float duration);

    std::vector<Ptr<ParalaxStar>> starList;
    Kiln::Random random;

private:
    void addStar(ParalaxStar::EType kind);
};

}  // namespace KQ

#endif
