// The scene the application shows while the game-server connection is re-established or
// a session load is awaited: a connecting indicator over the game, which can hold every
// gesture back while it waits. Its information window (the "You were disconnected!"
// window with its reconnect and menu buttons) belongs to the lobby and is not here yet:
// the scene only switches into that mode.
#ifndef TEV_RECONNECT_SCENE_H
#define TEV_RECONNECT_SCENE_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnString.h"

#include <cstdint>

namespace TEV {

class Area;
class Game;

// What the game sets for its reconnect scenes; each scene copies it.
struct ReconnectSceneSetting {
    Kiln::String title{"Connection problems"};
    Kiln::String text{"You were disconnected!"};
    Kiln::String reconnectCaption{"Reconnect"};
    Kiln::String menuCaption{"Go to menu"};
    Kiln::String titleFont;
    uint8_t titleColour[4] = {0, 0, 0, 255};
    Kiln::String textFont;
    uint8_t textColour[4] = {255, 255, 255, 255};
    int32_t titleFontSize = 90;
    int32_t textFontSize = 60;
    int32_t buttonFontSize = 50;
    Kiln::String windowBackground{"common/window_bg.png"};
    int32_t windowBackgroundKind = 1;
    Kiln::String buttonImage{"common/button.png"};
    Kiln::String connectingImage{"common/connecting.png"};
    float connectingPosition[2] = {40, 40};
    float connectingSize[2] = {70, 70};
    bool menuButtonShown = true;
    // Seconds before the connecting image appears; 0 at once.
    float connectingDelay = 0;
};

class ReconnectScene : public Scene {
public:
    enum Mode { MODE_NONE = 0, MODE_CONNECTING = 1, MODE_INFO = 2 };

    ReconnectScene(Game* owner, const ReconnectSceneSetting& setting);
    ~ReconnectScene() override;
    KILN_CLASS_NAME(Scene)

    void loadResources() override;
    // Counts the connecting delay down.
    bool update(float ms) override;

    // The connecting indicator, after the delay of the setting.
    void ShowConnecting();
    // The information window's mode: the indicator goes.
    void ShowInfo();
    // Both only with the input block on: the scene then holds every gesture back.
    void SetWaitingForEvent();
    void SetWaitingForSessionLoad();
    bool IsWaitingForEvent() const { return waitingForEvent; }
    bool IsWaitingForSessionLoad() const { return waitingForSessionLoad; }
    void SetInputBlock(bool on) { inputBlock = on; }
    bool IsInputBlock() const { return inputBlock; }
    bool IsBlockingInput() const { return waitingForEvent || waitingForSessionLoad; }

    Mode GetMode() const { return mode; }
    const ReconnectSceneSetting& GetSetting() const { return setting; }
    // Null before loadResources.
    Area* GetConnectingImage() const { return connectingImage.Get(); }

private:
    void applyBlock();
    void applyIndicator();

    ReconnectSceneSetting setting;
    Mode mode = MODE_NONE;
    bool inputBlock = true;
    bool waitingForEvent = false;
    bool waitingForSessionLoad = false;
    // Milliseconds left before the connecting image shows.
    float connectingWait = 0;
    Ptr<Area> connectingImage;
};

}  // namespace TEV

#endif
