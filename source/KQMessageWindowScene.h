// The game's modal message window: a framed window with an optional title, a text and a
// row of buttons (or a text link), on top of the scene stack. While it is open it holds the
// campaign script when the script was allowed to run as it opened. A window without buttons,
// or whose first button is a text link, closes on a tap anywhere; the back key never closes
// it. The game opens and releases it (Game::ShowMessageWindow).
#ifndef KQ_MESSAGE_WINDOW_SCENE_H
#define KQ_MESSAGE_WINDOW_SCENE_H

#include "KQMessageButtonInfo.h"

#include "TEV/TEVScene.h"

#include "IwGeomFVec2.h"

#include <map>
#include <vector>

namespace TEV {
class Area;
class Button;
class UITextArea;
}  // namespace TEV

namespace KQ {

class MessageWindowScene : public TEV::Scene {
public:
    // The window in its own units.
    static constexpr float kWidth = 1100.0f;
    static constexpr float kHeight = 500.0f;
    static constexpr float kButtonWidth = 350.0f;
    static constexpr float kButtonHeight = 150.0f;
    // Between two buttons of a row.
    static constexpr float kButtonGap = 40.0f;

    MessageWindowScene(const Kiln::String& title, const Kiln::String& text);
    MessageWindowScene(const Kiln::String& title, const Kiln::String& text,
                       const std::vector<MessageButtonInfo>& buttons);
    ~MessageWindowScene() override;

    // Whether the campaign script was allowed to run as the window opens; when it was, the
    // window holds it until it closes.
    void SetScriptState(bool scriptRunning);
    bool IsScriptHeld() const { return scriptSuspended; }
    // A window that replaces this one takes over its hold: this one lets nothing go.
    bool HandOverScriptHold();
    // Lets the script go when the window held it, then asks the game to close the window.
    void Close();

    void loadResources() override;
    void releaseResources() override;
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    bool OnBackButtonTapped() override { return true; }
    // A notice shown with the window open leaves the window's question readable.
    void GetNoticeKeepOut(std::vector<TEV::Component*>& out) override;
    // The button's callback, then the window closes.
    void OnButtonTapped(int id) override;

    void CreatePortraitLayoutComponents();
    // A button of the window at a position of its own units, of that size, with its caption,
    // the id its tap reports and a hot key (empty for none); the normal one is a picture with
    // its caption on it, the text one its caption alone.
    Ptr<TEV::Button> CreateNormalButton(const Kiln::String& caption, int id, CIwFVec2 position, CIwFVec2 size,
                                        int fontSize, bool autoresize, const Kiln::String& hotkey);
    Ptr<TEV::Button> CreateTextButton(const Kiln::String& caption, int id, CIwFVec2 position, CIwFVec2 size,
                                      int fontSize, const Kiln::String& hotkey);

    Kiln::String title;
    Kiln::String text;
    std::vector<MessageButtonInfo> buttons;
    bool scriptSuspended = false;
    std::map<int, fastdelegate::FastDelegate0<void>> callbacks;
    Ptr<TEV::Area> window;
    Ptr<TEV::UITextArea> titleArea;
    Ptr<TEV::UITextArea> textArea;
    // In list order; null where an entry makes no button.
    std::vector<Ptr<TEV::Button>> buttonViews;
};

}  // namespace KQ

#endif
