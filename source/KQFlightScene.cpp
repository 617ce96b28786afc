#include "KQFlightScene.h"

#include "KQNextPlayerScene.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(FlightScene, "FlightScene");

FlightScene::FlightScene() = default;

FlightScene::~FlightScene() = default;

}  // namespace KQ
