// The expansion's challenge map: the mode its challenges return to.
#ifndef KQ_SINGLE_CHALLENGE_SCENE_H
#define KQ_SINGLE_CHALLENGE_SCENE_H

#include "KQModeScene.h"

namespace KQ {

class SingleChallengeScene : public ModeScene {
public:
    SingleChallengeScene();
    KILN_CLASS_NAME(TEV::Scene)
};

}  // namespace KQ

#endif
