// The overlay shown while the game is busy: the screen dimmed, the "working" picture in the
// middle and the loading text above it. The game hands one to the engine, which shows it
// while a scene change loads; the main menu puts another on the stack when the campaign or
// the tutorial starts, whose loading takes long.
#ifndef KQ_LOADING_SCENE_H
#define KQ_LOADING_SCENE_H

#include "TEV/TEVScene.h"

namespace Kiln {
class Camera2D;
}

namespace TEV {
class Area;
class BMLabel;
}  // namespace TEV

namespace KQ {

class LoadingScene : public TEV::Scene {
public:
    LoadingScene();
    ~LoadingScene() override;
    KILN_CLASS_NAME(TEV::Scene)

    bool update(float ms) override;
    void draw(DrawParams params) override;
    // Its pictures go to the permanent group, so that they stay loaded between scene
    // changes; the text is the one of the language current now.
    void loadResources() override;
    void releaseResources() override;

    TEV::Area* GetContainer() const { return container.Get(); }
    TEV::BMLabel* GetLoadingLabel() const { return loadingLabel.Get(); }

private:
    Ptr<TEV::Area> container;
    Ptr<TEV::BMLabel> loadingLabel;
    Ptr<Kiln::Camera2D> camera;
};

}  // namespace KQ

#endif
