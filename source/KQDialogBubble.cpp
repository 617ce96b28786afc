#include "KQDialogBubble.h"

#include "TEV/TEVBMLabel.h"

namespace KQ {

namespace {

constexpr float kBubblePadding = 24.0f;
constexpr float kBubbleLineHeight = 60.0f;

}  // namespace

DialogBubble::DialogBubble(const Kiln::String& colourText, int width, bool tail, bool own)
    : colour(colourText), textWidth(width * 4)
{
    (void)tail;
    (void)own;
    SetBgType(BG_COLOR);
    SetBgColor(20, 28, 44, 220);
}

DialogBubble::~DialogBubble() = default;

void DialogBubble::ShowChatMessage(const Kiln::String& markup, bool predefined, bool tailRight, bool tailLeft)
{
    (void)predefined;
    (void)tailRight;
    (void)tailLeft;
    float const width = float(textWidth);
    if (!label) {
        label = new TEV::BMLabel("#roboto", kBubblePadding, kBubblePadding, width, kBubbleLineHeight, "", true);
        Add(Ptr<TEV::Component>(label.Get()));
    }
    Kiln::String text("<div color='");
    text.Append(colour);
    text.Append(Kiln::String("'>"));
    text.Append(markup);
    text.Append(Kiln::String("</div>"));
    label->SetText(text, Kiln::TEXT_MODE_MARKUP);
    SetSize(width + 2.0f * kBubblePadding, kBubbleLineHeight + 2.0f * kBubblePadding);
}

}  // namespace KQ
