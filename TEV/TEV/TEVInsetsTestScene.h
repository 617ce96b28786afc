// The developer console's screen-insets test: a scene over the game that shows the virtual
// screen's applied insets as translucent bands, red for the mandatory (safe-area) group,
// green for the gesture group and blue for the keyboard group.
#ifndef TEV_INSETS_TEST_SCENE_H
#define TEV_INSETS_TEST_SCENE_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnRect.h"

namespace Kiln {
class VirtualScreen;
}  // namespace Kiln

namespace TEV {

class InsetsTestScene : public Scene {
public:
    KILN_CLASS_NAME(Scene)

    enum Group { MANDATORY = 0, GESTURE = 1, KEYBOARD = 2, GROUP_COUNT = 3 };
    enum Side { TOP = 0, BOTTOM = 1, LEFT = 2, RIGHT = 3, SIDE_COUNT = 4 };

    // A fresh root with the twelve bands.
    void loadResources() override;
    // The bands follow the virtual screen before the tree updates.
    bool update(float ms) override;

    // The band of a group and side for a root of w x h and that group's insets (virtual
    // units, left, top, right, bottom); mandatory bands lie outside the root while the
    // screen applies insets, every other band inside.
    static Kiln::RectT<float> BandRect(Group group, Side side, float w, float h, const float insets[4], bool applied);
    // Places the bands for the screen's applied insets.
    void PlaceBands(const Kiln::VirtualScreen& screen);
    Component* GetBand(Group group, Side side) const;

    // A hidden group's bands have no size.
    bool shown[GROUP_COUNT] = {true, true, true};

private:
    Ptr<Component> bands[GROUP_COUNT][SIDE_COUNT];
};

}  // namespace TEV

#endif
