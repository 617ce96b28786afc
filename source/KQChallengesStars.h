// The row of three rating stars of one challenge mission, each an empty and a gold star
// picture, shown empty or gold; newly earned stars turn gold one after another, each with a
// flash where it lands.
#ifndef KQ_CHALLENGES_STARS_H
#define KQ_CHALLENGES_STARS_H

#include "TEV/TEVArea.h"
#include "TEV/TEVComponent.h"

#include "Kiln/KilnFastDelegate.h"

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
    // The first `from` stars gold at once; with a flash library, the stars from `from` up to
    // `to` (at most the third) then turn gold one after another, each flashing as it lands.
    // Without a library they stay empty.
    void UnlockStarsAnimated(int from, int to);

    void OnFirstStarLanded();
    void OnSecondStarLanded();
    void OnThirdStarLanded();

    // Left to right: (empty, gold).
    std::vector<std::pair<Ptr<TEV::Area>, Ptr<TEV::Area>>> starPairs;
    Kiln::ResParticleLib* particleLib = nullptr;
    fastdelegate::FastDelegate0<> firstStarLanded;
    fastdelegate::FastDelegate0<> secondStarLanded;
    fastdelegate::FastDelegate0<> thirdStarLanded;

private:
    void flash(float x, float scale);
};

}  // namespace KQ

#endif
