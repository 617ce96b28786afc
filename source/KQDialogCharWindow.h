// One character on stage in a scripted conversation: a panel with the portrait, its frame
// tinted in the character's colour, and above it a speech bubble whose text types itself
// in. The window fades in and out, stands on the left, the right, the top right or in the
// centre, and raises a flag while it fades or types, which holds the script.
#ifndef KQ_DIALOG_CHAR_WINDOW_H
#define KQ_DIALOG_CHAR_WINDOW_H

#include "TEV/TEVComponent.h"
#include "TEV/TEVTextAnimator.h"

#include "Kiln/KilnString.h"

#include "IwColour.h"

namespace Kiln {
class Config;
}

namespace TEV {
class Area;
class BMLabel;
class MultiArea;
}  // namespace TEV

namespace KQ {

// A character of "campaign/characters.yaml".
struct DialogCharDef {
    Kiln::String name;
    CIwColour color{0, 0, 0, 0};
    Kiln::String image;

    // "name", "image" and "color" (red, green, blue, alpha) of the file's entry.
    DialogCharDef& operator=(const Kiln::Config& node);
};

class DialogCharWindow : public TEV::Component {
public:
    // The typewriter's pace.
    static constexpr uint32_t kTypeIntervalMs = 10;
    static constexpr const char* kPanel = "campaign/panel.psd";
    static constexpr const char* kBubble = "campaign/bubble.png";

    // The virtual screen's size in whole units (a phone's portrait canvas without a game).
    static float ScreenWidth();
    static float ScreenHeight();
    // A size in units grown so that it is at least that many inches on the screen.
    static float BiggerWidth(float width, float inches);
    static float BiggerHeight(float height, float inches);

    // Hidden until shown; the crowd flag changes nothing of the portrait's layout.
    DialogCharWindow(const DialogCharDef& definition, const Kiln::String& position, bool crowd);
    ~DialogCharWindow() override;

    void Init(const Kiln::String& image, const CIwColour& colour, const Kiln::String& position, bool crowd);
    void InitPortrait(const Kiln::String& image, const CIwColour& colour, const Kiln::String& unused);
    void Reposition(const Kiln::String& position, bool unused);
    // "left" (and any other word), "right", "righttop" or "center".
    void RepositionPortrait(const Kiln::String& position);

    // Fades in (bubble hidden) or out; nothing when already so.
    void Show();
    void Hide();
    void StartShowWindowAnimation();
    void StartHideWindowAnimation();
    void ShowTextWindow();
    void HideTextWindow();

    // Types the text into the bubble, fading the window in when hidden; an empty text only
    // empties the bubble.
    void SetText(const Kiln::String& text);
    void AddText(const Kiln::String& text);
    void StartTextAnimation();
    void FinishTextAnim();

    void SayQuestion(const Kiln::String& text);
    void ShowQuestion() { question = true; }
    void HideQuestion();
    bool IsQuestion() const { return question; }

    void ChangeAvatarImage(const Kiln::String& image);

    void TextAnimationFinished() { textAnimating = false; }
    void WindowShowAnimationFinished() { showAnimating = false; }
    void WindowHideAnimationFinished() { hideAnimating = false; }

    bool IsTextAnimating() const { return textAnimating; }
    bool IsShowAnimating() const { return showAnimating; }
    bool IsHideAnimating() const { return hideAnimating; }
    bool IsAnimating() const { return textAnimating || showAnimating || hideAnimating; }

    TEV::Area* GetBubble() const { return bubble.Get(); }
    TEV::MultiArea* GetPanel() const { return panel.Get(); }
    TEV::Area* GetPortrait() const { return portrait.Get(); }
    TEV::BMLabel* GetTextLabel() const { return textLabel.Get(); }
    TEV::TextAnimator<TEV::BMLabel>& GetTypewriter() { return typewriter; }

private:
    // Runs the fade and clears the flag when it ends (at once when nothing animates, as
    // while a saved game replays).
    void commitFade(float alpha, bool visible, void (DialogCharWindow::*finished)());

    bool textAnimating = false;
    bool showAnimating = false;
    bool hideAnimating = false;
    Ptr<TEV::Area> bubble;
    Ptr<TEV::MultiArea> panel;
    Ptr<TEV::Area> portrait;
    Ptr<TEV::BMLabel> textLabel;
    TEV::TextAnimator<TEV::BMLabel> typewriter;
    float bubbleWidth = 0.0f;
    float textHeight = 0.0f;
    bool question = false;
};

}  // namespace KQ

#endif
