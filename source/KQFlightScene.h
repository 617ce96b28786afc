// The flight phase's scene: the track, the avatars and the card loop come with their issues;
// so far the scene is known by its class, so that flight moves reach it only while it is shown.
#ifndef KQ_FLIGHT_SCENE_H
#define KQ_FLIGHT_SCENE_H

#include "TEV/TEVScene.h"

namespace KQ {

class FlightScene : public TEV::Scene {
public:
    FlightScene();
    ~FlightScene() override;
    KILN_CLASS_NAME(TEV::Scene)
};

}  // namespace KQ

#endif
