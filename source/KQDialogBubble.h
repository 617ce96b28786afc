// A speech bubble: a framed text beside a player's ship or miniature, in the player's colour.
#ifndef KQ_DIALOG_BUBBLE_H
#define KQ_DIALOG_BUBBLE_H

#include "TEV/TEVArea.h"

namespace TEV {
class BMLabel;
}

namespace KQ {

class DialogBubble : public TEV::Area {
public:
    // colourText: the speaker's colour as markup ("ff0000"); width: the text's width in
    // units beyond which it wraps, multiplied by 4; the flags say whether the bubble tails
    // to the side and whether it belongs to this device's player.
    DialogBubble(const Kiln::String& colourText, int width, bool tail, bool own);
    ~DialogBubble() override;

    // The text of the bubble, already markup: the chat strip escapes what users wrote.
    void ShowChatMessage(const Kiln::String& markup, bool predefined, bool tailRight, bool tailLeft);
    TEV::BMLabel* GetLabel() const { return label.Get(); }

    // The x the bubble must not reach past.
    float limit = 2000.0f;

private:
    Ptr<TEV::BMLabel> label;
    Kiln::String colour;
    int textWidth;
};

}  // namespace KQ

#endif
