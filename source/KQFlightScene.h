// The scene of the flight phase. So far: its pass-and-play next-player screen, and its class,
// so that flight moves reach it only while it is shown; the track, the avatars and the flight
// states come with the flight phase.
#ifndef KQ_FLIGHT_SCENE_H
#define KQ_FLIGHT_SCENE_H

#include "TEV/TEVScene.h"

namespace KQ {

class NextPlayerScene;

class FlightScene : public TEV::Scene {
public:
    FlightScene();
    ~FlightScene() override;
    KILN_CLASS_NAME(TEV::Scene)

    Ptr<NextPlayerScene> nextPlayerScene;
};

}  // namespace KQ

#endif
