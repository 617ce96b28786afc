// The overlay the application puts over an online game while the client waits for the
// server: after a game event went out and until it comes back, and while a session loads.
// It shows a turning connecting image; when the connection is lost (or the server leaves a
// sent event unanswered too long) it shows an information panel with a button that leaves
// the game and one that opens the connection again. While it waits it may swallow every
// gesture, so the game under it cannot be played.
#ifndef TEV_RECONNECT_SCENE_H
#define TEV_RECONNECT_SCENE_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnString.h"

#include "IwColour.h"

#include <cstdint>

namespace TEV {

class Area;
class BMLabel;
class Game;

// The group the reconnect scene loads its pictures into.
extern const Kiln::ResourceGroup RG_RECONNECTSCENE;

// What the game sets for its reconnect scenes; each scene copies it when it is made. Empty
// font names mean the UI's default font.
struct ReconnectSceneSetting {
    Kiln::String title{"Connection problems"};
    Kiln::String message{"You were disconnected!"};
    Kiln::String reconnectText{"Reconnect"};
    Kiln::String menuText{"Go to menu"};
    Kiln::String titleFont;
    CIwColour titleColour{0, 0, 0, 255};
    Kiln::String textFont;
    CIwColour messageColour{255, 255, 255, 255};
    CIwColour buttonTextColour{255, 255, 255, 255};
    int32_t titleFontSize = 90;
    int32_t messageFontSize = 60;
    int32_t buttonFontSize = 50;
    Kiln::String panelTexture{"common/window_bg.png"};
    int32_t panelBgType = 1;
    Kiln::String buttonTexture{"common/button.png"};
    Kiln::String connectingTexture{"common/connecting.png"};
    float connectingX = 40;
    float connectingY = 40;
    float connectingWidth = 70;
    float connectingHeight = 70;
    bool showReconnectButton = true;
    // Milliseconds of frame time before the turning image shows; 0 shows it at once.
    float connectingDelay = 0;
    // Milliseconds of frame time a sent event may wait for the server's acknowledgement
    // before the panel is offered, so that a silent server cannot hold the player for ever;
    // 0 waits without limit.
    float acknowledgementTimeout = 30000;
};

class ReconnectScene : public Scene {
public:
    ReconnectScene(Game* owner, const ReconnectSceneSetting& setting);
    ~ReconnectScene() override;
    KILN_CLASS_NAME(Scene)

    bool update(float ms) override;
    void loadResources() override;
    // Only the UI's state of this scene goes; its pictures stay in their group.
    void releaseResources() override;
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    // The back key cannot close the scene.
    bool OnBackButtonTapped() override { return true; }

    // The connection is lost: the panel, when a sent event waits; else only the spinner goes.
    void ShowInfo();
    // The turning image, after the setting's delay.
    void ShowConnecting();
    void SetWaitingForEvent();
    void SetWaitingForSessionLoad();
    // Swallow (or let through) every touch, tap, drag and swipe; blocking only with may-block.
    void DisableBGGestures();
    void EnableBGGestures();
    bool InOnlineSession() const;
    // The server acknowledged a message: a sent event's wait starts over.
    void OnAcknowledged() { acknowledgementTimer = 0; }

    void SetMayBlock(bool on) { mayBlock = on; }
    bool MayBlock() const { return mayBlock; }
    bool IsBlocking() const { return blocking; }
    bool IsWaitingForEvent() const { return waitingForEvent; }
    bool IsWaitingForSessionLoad() const { return waitingForSessionLoad; }
    bool IsConnectingPending() const { return connectingPending; }
    bool IsPanelShown() const;
    const ReconnectSceneSetting& GetSetting() const { return setting; }
    // Null before loadResources.
    Area* GetPanel() const { return panel.Get(); }
    Area* GetLeaveButton() const { return leaveButton.Get(); }
    Area* GetReconnectButton() const { return reconnectButton.Get(); }
    Area* GetConnectingImage() const { return connectingImage.Get(); }
    BMLabel* GetTitleLabel() const { return titleLabel.Get(); }
    BMLabel* GetMessageLabel() const { return messageLabel.Get(); }
    BMLabel* GetLeaveLabel() const { return leaveLabel.Get(); }
    BMLabel* GetReconnectLabel() const { return reconnectLabel.Get(); }

private:
    void setRootAccepting(bool on);
    Ptr<Area> makeButton(float x, const Kiln::String& text, Ptr<BMLabel>& label, const char* font);
    void showConnectingImage(bool on);

    bool blocking = false;
    bool mayBlock = true;
    ReconnectSceneSetting setting;
    Ptr<Area> panel;
    Ptr<BMLabel> titleLabel;
    Ptr<BMLabel> messageLabel;
    Ptr<Area> leaveButton;
    Ptr<BMLabel> leaveLabel;
    Ptr<Area> reconnectButton;
    Ptr<BMLabel> reconnectLabel;
    Ptr<Area> connectingImage;
    bool waitingForEvent = false;
    bool waitingForSessionLoad = false;
    float connectingDelay = 0;
    float delayTimer = 0;
    bool connectingPending = false;
    float acknowledgementTimer = 0;
};

}  // namespace TEV

#endif
