// A speech bubble beside a player's avatar, a flight choice or a chat line: a left end, a
// stretched centre and a right end in the player's colour (the chat look for chat), either
// end may carry the tail toward the speaker, and a line of markup that the bubble grows to
// fit. A chat bubble can also show a predefined message: its icon, then its text.
#ifndef KQ_DIALOG_BUBBLE_H
#define KQ_DIALOG_BUBBLE_H

#include "TEV/TEVComponent.h"

#include "Kiln/KilnString.h"

namespace TEV {
class Area;
class BMLabel;
}  // namespace TEV

namespace KQ {

class DialogBubble : public TEV::Component {
public:
    // The picture of one piece in a colour and style: "avatars/bubble" + piece + "-" +
    // colour (+ "-chat") + ".png"; pieces "left", "center", "right" and "rightdown" (the
    // tail turned down). Unknown colours take "nocolor".
    static Kiln::String PictureName(const char* piece, const Kiln::String& colour, bool chat);

    // The colour word completes the pictures' names; the height is in virtual units;
    // downTail takes the downward tail for the right end.
    DialogBubble(const Kiln::String& colour, float height, bool chat, bool downTail = false);
    ~DialogBubble() override;

    // The trailing flags of the showing and layout operations: the tail on the right end,
    // then on the left end (both, one or neither).
    void ShowText(const Kiln::String& text, bool tailRight, bool tailLeft);
    // Chat bubbles only: the icon (markup, such as an inline picture) and the text after it.
    void ShowChatPredefText(const Kiln::String& icon, const Kiln::String& text, bool tailRight, bool tailLeft);
    // A predefined message is split after its first ">": the icon up to it, the text after.
    void ShowChatMessage(const Kiln::String& text, bool predefined, bool tailRight, bool tailLeft);
    // Hidden, transparent, and no longer taking taps.
    void Hide();
    // Sizes the bubble to the text it shows.
    void UpdateBounds(bool tailRight, bool tailLeft);
    // Lays the pieces out round a text area of that width; the content stays as it is.
    void SetBubbleWidth(float width, bool tailRight, bool tailLeft);
    // The pieces' pictures of another colour; sizes and places stay.
    void SetColor(const Kiln::String& colour);

    const Kiln::String& GetColor() const { return colourName; }
    // What the bubble shows (the icon and the text of a predefined message).
    const Kiln::String& GetLabelText() const { return text; }
    bool IsTappable() const;
    void SetTappable(bool on);
    float GetEndWidth() const { return endWidth; }
    bool IsChat() const { return chat; }

    TEV::Area* GetCentre() const { return centre.Get(); }
    TEV::Area* GetLeftEnd() const { return leftEnd.Get(); }
    TEV::Area* GetLeftTail() const { return leftTail.Get(); }
    TEV::Area* GetRightEnd() const { return rightEnd.Get(); }
    TEV::Area* GetRightTail() const { return rightTail.Get(); }
    TEV::BMLabel* GetTextLabel() const { return textLabel.Get(); }
    TEV::BMLabel* GetIconLabel() const { return iconLabel.Get(); }
    TEV::BMLabel* GetPredefTextLabel() const { return predefTextLabel.Get(); }

    // The widest text area; 0 or less: no limit. Callers set it before showing a text.
    float maxWidth = -1.0f;

private:
    void shown();

    // Kept as a copy: callers pass words of their own strings.
    Kiln::String colourName;
    Ptr<TEV::Area> centre;
    Ptr<TEV::Area> leftEnd;
    Ptr<TEV::Area> leftTail;
    Ptr<TEV::Area> rightEnd;
    Ptr<TEV::Area> rightTail;
    Ptr<TEV::BMLabel> textLabel;
    Ptr<TEV::BMLabel> iconLabel;
    Ptr<TEV::BMLabel> predefTextLabel;
    float endWidth = 0.0f;
    bool chat = false;
    Kiln::String text;
};

}  // namespace KQ

#endif
