// The row of three rating stars of one challenge mission, each an empty and a gold star
// picture, shown empty or gold.
#ifndef KQ_CHALLENGES_STARS_H
#define KQ_CHALLENGES_STARS_H

#include "TEV/TEVArea.h"
#include "TEV/TEVComponent.h"

#include <utility>
#include <vector>

namespace Kiln {
class ResParticleLib;
}

namespace KQ {

class ChallengesStars : public TEV::Component {
public:
    // The library gives the flash of a star that lights up; null for a row without one.
    explicit ChallengesStars(Kiln::ResParticleLib* library);
    ~ChallengesStars() override;

    // The first count stars (at most three) gold, without animation; 0 or less changes
    // nothing.
    void SetUnlockedStarsCnt(int count);

    // Left to right: (empty, gold).
    std::vector<std::pair<Ptr<TEV::Area>, Ptr<TEV::Area>>> starPairs;
    Kiln::ResParticleLib* particleLib = nullptr;
};

}  // namespace KQ

#endif
