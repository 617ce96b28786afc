// The screen shown while a scene change loads: the static background.
#ifndef KQ_LOADING_SCENE_H
#define KQ_LOADING_SCENE_H

#include "TEV/TEVScene.h"

namespace KQ {

class LoadingScene : public TEV::Scene {
public:
    LoadingScene();
    ~LoadingScene() override;
    KILN_CLASS_NAME(TEV::Scene)

    void loadResources() override;
};

}  // namespace KQ

#endif
