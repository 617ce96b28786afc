// A speech bubble beside a player's avatar: left cap, stretched centre and right cap in the
// player's colour (a chat bubble in the chat look), one of its caps carrying the pointer
// toward the picture, and a line of markup that the bubble grows to fit.
#ifndef KQ_DIALOG_BUBBLE_H
#define KQ_DIALOG_BUBBLE_H

#include "TEV/TEVArea.h"

#include "Kiln/KilnString.h"

namespace TEV {
class BMLabel;
}

namespace KQ {

class DialogBubble : public TEV::Area {
public:
    // The picture of one piece in a colour and style: "avatars/bubble" + piece + "-" +
    // colour (+ "-chat") + ".png"; pieces "left", "center", "right" and "rightdown" (the
    // cap with the pointer). Unknown colours take "nocolor".
    static Kiln::String PictureName(const char* piece, const Kiln::String& colour, bool chat);

    DialogBubble(const Kiln::String& colour, float height, bool chat);
    ~DialogBubble() override;
    KILN_CLASS_NAME(TEV::Area)

    // Shows the markup, sized to it, with the pointer at the right or the left end.
    void ShowText(const Kiln::String& text, bool pointerRight, bool pointerLeft);
    // A predefined message is split at its first ">" into an icon and the text after it.
    void ShowChatMessage(const Kiln::String& text, bool predefined, bool pointerRight, bool pointerLeft);
    // Hidden, and no longer taking taps.
    void Hide();
    // Sizes the bubble to its text again with the pointer at that end.
    void UpdateBounds(bool pointerRight, bool pointerLeft);
    // The middle piece's width is set instead of the text's; the content stays as it is.
    void SetBubbleWidth(float width, bool pointerRight, bool pointerLeft);
    // The pieces' pictures of another colour ("gray", "green", "black", ...).
    void SetColor(const Kiln::String& colour);
    const Kiln::String& GetColor() const { return colour; }
    const Kiln::String& GetLabelText() const { return text; }
    bool IsTappable() const;
    void SetTappable(bool on);

private:
    Kiln::String colour;
    bool chat;
    Kiln::String text;
    Ptr<TEV::Area> left;
    Ptr<TEV::Area> centre;
    Ptr<TEV::Area> right;
    Ptr<TEV::BMLabel> label;
    bool lastPointerRight = false;
    bool lastPointerLeft = false;
    void layOut(float middle, bool pointerRight, bool pointerLeft);
};

}  // namespace KQ

#endif
