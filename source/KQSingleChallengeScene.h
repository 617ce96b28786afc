// The expansion's challenge map: the mode its challenges return to.
#ifndef KQ_SINGLE_CHALLENGE_SCENE_H
#define KQ_SINGLE_CHALLENGE_SCENE_H

#include "KQModeScene.h"

#include <cstdint>

namespace KQ {

class PauseScene;

class SingleChallengeScene : public ModeScene {
public:
    SingleChallengeScene();
    KILN_CLASS_NAME(TEV::Scene)

    // While the map is up, the challenges' conversations offer their skip button; the map
    // carries its pause overlay.
    void loadResources() override;
    void releaseResources() override;

    // The mission whose details open when the map shows, its stars before the played level
    // and the stars the level earned (0 after a loss).
    void SetDetailedMissinIndex(uint64_t index, int32_t stars, int32_t newStars);
    // The next mission's unlock plays when the map shows.
    void ShowNewUnlockedAnimation() { unlockAnimation = true; }

    uint64_t detailedMissionIndex = 0;
    int32_t detailedStars = 0;
    int32_t detailedNewStars = 0;
    bool detailedMission = false;
    bool unlockAnimation = false;
    // The map's pause overlay, on the scene stack while the map is loaded.
    Ptr<PauseScene> pauseScene;
};

}  // namespace KQ

#endif
