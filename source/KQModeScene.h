// The first scene of a mode the player returns to after a game (campaign map, online lobby,
// game setup, challenge map): it records its mode as the last one played when it loads and
// shows the mode's name; a tap or the back key returns to the main menu. The modes' own
// contents come with their scenes' work.
#ifndef KQ_MODE_SCENE_H
#define KQ_MODE_SCENE_H

#include "TEV/TEVScene.h"

#include <cstdint>

namespace TEV {
class Area;
class BMLabel;
}  // namespace TEV

namespace KQ {

class ModeScene : public TEV::Scene {
public:
    // mode: what loading records as the last mode played, or kNoMode; titleKey: the
    // "gameStrings" key of the mode's name.
    ModeScene(int32_t mode, const char* titleKey);
    ~ModeScene() override;
    static constexpr int32_t kNoMode = -1;

    void loadResources() override;
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    bool OnBackButtonTapped() override;
    int32_t GetMode() const { return mode; }

protected:
    // A scene that draws the mode itself hides the page's name and notice: the page's
    // background alone stays under it.
    void HideStandInPage();

private:
    int32_t mode;
    const char* titleKey;
    Ptr<TEV::Area> background;
    Ptr<TEV::BMLabel> title;
    Ptr<TEV::BMLabel> notice;
};

}  // namespace KQ

#endif
