// The lobby's one-text views: the translucent band shown while the lobby waits for its server
// connection, the notice window that closes on the first tap (a locked session, a player out
// of time), and a scene that says it is connecting across the screen.
#ifndef TEV_LOBBY_NOTICES_H
#define TEV_LOBBY_NOTICES_H

#include "TEV/TEVArea.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVUIWindow.h"

#include "Kiln/KilnString.h"

namespace TEV {

class BMLabel;
class UITextArea;

class LobbyConnectionOverlay : public Area {
public:
    static constexpr float kBandHeight = 80.0f;

    explicit LobbyConnectionOverlay(const char* text);
    ~LobbyConnectionOverlay() override;

    // The text keeps a band of kBandHeight, centred both ways.
    void SetSize(float width, float height) override;

    UITextArea* GetTextArea() const { return textArea.Get(); }

protected:
    Ptr<UITextArea> textArea;
};

class TextNotif : public UIWindow {
public:
    static constexpr float kMargin = 100.0f;

    explicit TextNotif(const char* text);
    ~TextNotif() override;

    // The text wraps inside a margin of kMargin on every side.
    void SetSize(float width, float height) override;

    UITextArea* GetTextArea() const { return textArea.Get(); }

protected:
    Ptr<UITextArea> textArea;
};

class LobbyConnectingSceneV2 : public Scene {
public:
    LobbyConnectingSceneV2();
    ~LobbyConnectingSceneV2() override;
    KILN_CLASS_NAME(Scene)

    // The root takes no taps, drags or swipes; the label fills it.
    void loadResources() override;

    BMLabel* GetConnectingLabel() const { return connectingLabel.Get(); }

private:
    Ptr<BMLabel> connectingLabel;
};

}  // namespace TEV

#endif
