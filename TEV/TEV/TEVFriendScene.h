// The overlay scene of the friends panel: a corner button over whatever scene is below it,
// with the number of online friends as its text and a counter of unseen messages on it. A
// tap on the button slides the panel in over a darkening backdrop; a tap beside the panel,
// the back button or the button again slides it out. A user without an online account gets
// the no-account question instead. While a game session loads, the button does nothing.
#ifndef TEV_FRIEND_SCENE_H
#define TEV_FRIEND_SCENE_H

#include "TEV/TEVFriendlistDialog.h"
#include "TEV/TEVScene.h"

#include "Kiln/KilnDataListener.h"
#include "Kiln/KilnString.h"

namespace TEV {

class Area;
class FriendList;
class NotifCircle;
class UITextButton;

// Where the button sits; the first two put the panel on the left, the others on the right.
enum ScreenCorner : int { CORNER_TOP_LEFT = 0, CORNER_BOTTOM_LEFT = 1, CORNER_TOP_RIGHT = 2, CORNER_BOTTOM_RIGHT = 3 };

class FriendScene : public Scene, public Kiln::DataListener {
public:
    KILN_CLASS_NAME(Scene)

    // keepOpen: the panel is out from the start and the scene never slides it away.
    FriendScene(const Kiln::String& buttonImage, FriendList* panel, ScreenCorner corner, bool keepOpen);
    ~FriendScene() override;

    void loadResources() override;
    // The panel leaves the root (it outlives the scene); the scene's own parts stay.
    void releaseResources() override;
    // The panel is over a scene whose input may be paused: its own never is.
    bool IsInputPaused() const override { return false; }
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    bool OnBackButtonTapped() override;
    void OnConnectionLost() override;
    void OnScreenSizeChanged(const Kiln::VirtualScreen& screen) override;
    // The online friends count follows the relations.
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider* provider) override;
    virtual void HideFriendWindow();
    virtual void ShowFriendWindow();

    void ShowNotLoggedDialog();
    void DarkenBackArea();
    void LightenBackArea();
    virtual void Enable();
    virtual void Disable();
    bool IsEnabled() const { return isEnabled; }

    void ShowIcon();
    void HideIcon();
    bool IsIconVisible() const;
    void SetIconPos(float x, float y);
    void ResizeOpenButton(float scale);
    // The button's text: the number of online friends, empty without any.
    void ShowFriendsCount();
    int GetOnlineFriendsCount() const;
    // Shows the number on the counter, placing a default one first when there is none.
    void NotifyUnseen(int number, bool animate);
    // A new counter at that place, showing what the old one showed. The font has no effect.
    void SetUnseenMsgsPosition(float x, float y, float width, float height, const Kiln::String& font);
    // How much shorter the panel is at each end on a screen with cut-outs.
    float GetIphoneXSizeShrink() const;

    bool IsShown() const { return isShown; }
    bool IsKeepOpen() const { return keepOpen; }
    ScreenCorner GetCorner() const { return corner; }
    UITextButton* GetOpenButton() const { return openButton.Get(); }
    Area* GetBackArea() const { return backArea.Get(); }
    FriendList* GetFriendList() const { return friendList.Get(); }
    NotifCircle* GetUnseenCounter() const { return unseenCounter.Get(); }
    FriendlistDialog* GetNoAccountDialog() const { return noAccountDialog.Get(); }

private:
    void InitComponents();
    // The panel's place while it is out of sight, beside its edge of the screen.
    float hiddenPanelX() const;
    bool onLeft() const { return corner == CORNER_TOP_LEFT || corner == CORNER_BOTTOM_LEFT; }
    // Whether the panel's chat pane is open over the list; while it is, the chat takes
    // the taps that would otherwise close the panel.
    bool chatWindowOpen() const;
    FriendlistDialog::Settings dialogSettings() const;

    bool isEnabled = true;
    Ptr<UITextButton> openButton;
    Ptr<Area> backArea;
    Ptr<FriendList> friendList;
    Ptr<NotifCircle> unseenCounter;
    ScreenCorner corner;
    bool isShown = false;
    bool keepOpen;
    Ptr<FriendlistDialog> noAccountDialog;
};

}  // namespace TEV

#endif
