// A build scene of the shared base alone, for tests of what the base does: no miniatures
// and no layout of its own.
#ifndef KQ_TEST_BUILD_SCENE_H
#define KQ_TEST_BUILD_SCENE_H

#include "KQShipBuildSceneBase.h"

class TestBuildScene : public KQ::ShipBuildSceneBase {
public:
    void CreateShipMiniatures() override {}
    void CreateMiniaturePortraitLayout() override {}
    void CreateMiniatureLandscapeLayout() override {}
    void CalculateSizeAndPosForShip(KQ::ShipPlan* plan, float scale, float& x, float& y, float& width,
                                    float& height) override
    {
        LocalShipBox(plan, scale, x, y, width, height);
    }
};

#endif
