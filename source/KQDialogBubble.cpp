#include "KQDialogBubble.h"

#include "TEV/TEVBMLabel.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnTextSimple.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace KQ {

KILN_DEFINE_CLASS_NAME(DialogBubble, "DialogBubble");

namespace {

// Every picture a bubble may show, named in full so that the bundle check finds each one.
constexpr const char* kBubblePictures[] = {
    "avatars/bubbleleft-red.png",           "avatars/bubblecenter-red.png",
    "avatars/bubbleright-red.png",          "avatars/bubblerightdown-red.png",
    "avatars/bubbleleft-red-chat.png",      "avatars/bubblecenter-red-chat.png",
    "avatars/bubbleright-red-chat.png",     "avatars/bubblerightdown-red-chat.png",
    "avatars/bubbleleft-blue.png",          "avatars/bubblecenter-blue.png",
    "avatars/bubbleright-blue.png",         "avatars/bubblerightdown-blue.png",
    "avatars/bubbleleft-blue-chat.png",     "avatars/bubblecenter-blue-chat.png",
    "avatars/bubbleright-blue-chat.png",    "avatars/bubblerightdown-blue-chat.png",
    "avatars/bubbleleft-green.png",         "avatars/bubblecenter-green.png",
    "avatars/bubbleright-green.png",        "avatars/bubblerightdown-green.png",
    "avatars/bubbleleft-green-chat.png",    "avatars/bubblecenter-green-chat.png",
    "avatars/bubbleright-green-chat.png",   "avatars/bubblerightdown-green-chat.png",
    "avatars/bubbleleft-yellow.png",        "avatars/bubblecenter-yellow.png",
    "avatars/bubbleright-yellow.png",       "avatars/bubblerightdown-yellow.png",
    "avatars/bubbleleft-yellow-chat.png",   "avatars/bubblecenter-yellow-chat.png",
    "avatars/bubbleright-yellow-chat.png",  "avatars/bubblerightdown-yellow-chat.png",
    "avatars/bubbleleft-gray.png",          "avatars/bubblecenter-gray.png",
    "avatars/bubbleright-gray.png",         "avatars/bubblerightdown-gray.png",
    "avatars/bubbleleft-black.png",         "avatars/bubblecenter-black.png",
    "avatars/bubbleright-black.png",        "avatars/bubblerightdown-black.png",
    "avatars/bubbleleft-nocolor.png",       "avatars/bubblecenter-nocolor.png",
    "avatars/bubbleright-nocolor.png",      "avatars/bubblerightdown-nocolor.png",
    "avatars/bubbleleft-nocolor-chat.png",  "avatars/bubblecenter-nocolor-chat.png",
    "avatars/bubbleright-nocolor-chat.png", "avatars/bubblerightdown-nocolor-chat.png",
};

// The caps are square, the label keeps this share of the height clear above and below.
constexpr float kTextInset = 0.2f;
// The font size for the bubble's height.
constexpr float kFontShare = 0.3f;

}  // namespace

Kiln::String DialogBubble::PictureName(const char* piece, const Kiln::String& colourText, bool chatStyle)
{
    Kiln::String name("avatars/bubble");
    name.Append(Kiln::String(piece ? piece : ""));
    name.Append(Kiln::String("-"));
    name.Append(colourText);
    if (chatStyle)
        name.Append(Kiln::String("-chat"));
    name.Append(Kiln::String(".png"));
    for (const char* known : kBubblePictures)
        if (std::strcmp(known, name.c_str()) == 0)
            return name;
    // A colour without pictures of its own.
    return PictureName(piece, Kiln::String("nocolor"), chatStyle);
}

DialogBubble::DialogBubble(const Kiln::String& colourText, float height, bool chatStyle)
    : colour(colourText), chat(chatStyle)
{
    SetSize(height, height);
    left = new TEV::Area(PictureName("left", colour, chat).c_str(), TEV::Area::BG_IMAGE);
    centre = new TEV::Area(PictureName("center", colour, chat).c_str(), TEV::Area::BG_IMAGE);
    right = new TEV::Area(PictureName("right", colour, chat).c_str(), TEV::Area::BG_IMAGE);
    for (TEV::Area* piece : {left.Get(), centre.Get(), right.Get()})
        Add(Ptr<TEV::Component>(piece));
    label = new TEV::BMLabel("#roboto", "", true);
    label->SetColor(20, 20, 30, 255);
    label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    label->SetFontSize2Scale(int(height * kFontShare));
    Add(Ptr<TEV::Component>(label.Get()));
}

DialogBubble::~DialogBubble() = default;

void DialogBubble::ShowText(const Kiln::String& value, bool pointerRight, bool pointerLeft)
{
    text = value;
    label->SetText(text, Kiln::TEXT_MODE_MARKUP);
    SetVisible(true);
    UpdateBounds(pointerRight, pointerLeft);
}

void DialogBubble::ShowChatMessage(const Kiln::String& value, bool predefined, bool pointerRight, bool pointerLeft)
{
    int const mark = predefined ? value.find(">", true) : -1;
    if (mark < 0) {
        ShowText(value, pointerRight, pointerLeft);
        return;
    }
    // "icon>text": the icon's picture, then the text.
    Kiln::String shown("<img src=\"");
    shown.Append(Kiln::String(value.c_str(), 0, mark));
    shown.Append(Kiln::String("\" h='f' /> "));
    shown.Append(Kiln::String(value.c_str() + mark + 1));
    ShowText(shown, pointerRight, pointerLeft);
}

void DialogBubble::Hide()
{
    SetVisible(false);
    SetTappable(false);
}

bool DialogBubble::IsTappable() const
{
    return IsAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, 0, 0);
}

void DialogBubble::SetTappable(bool on)
{
    SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, !on);
}

void DialogBubble::UpdateBounds(bool pointerRight, bool pointerLeft)
{
    float const h = GetHeight();
    float textWidth = 0.0f;
    if (Kiln::TextSimple* laid = label->GetTextObject()) {
        label->SetSize(4096.0f, h);
        textWidth = laid->GetTextWidth();
    }
    // A text the font cannot lay out (no font loaded) gets the smallest bubble.
    if (!std::isfinite(textWidth))
        textWidth = 0.0f;
    layOut(std::max(textWidth, h * 0.5f), pointerRight, pointerLeft);
}

void DialogBubble::SetBubbleWidth(float width, bool pointerRight, bool pointerLeft)
{
    layOut(std::max(width, 0.0f), pointerRight, pointerLeft);
}

void DialogBubble::SetColor(const Kiln::String& value)
{
    colour = value;
    layOut(centre->GetWidth(), lastPointerRight, lastPointerLeft);
}

void DialogBubble::layOut(float middle, bool pointerRight, bool pointerLeft)
{
    float const h = GetHeight();
    lastPointerRight = pointerRight;
    lastPointerLeft = pointerLeft;
    centre->SetTexture(PictureName("center", colour, chat).c_str());
    right->SetTexture(PictureName(pointerRight ? "rightdown" : "right", colour, chat).c_str());
    // The pointer on the left is the right pointer cap turned round.
    left->SetTexture(PictureName(pointerLeft ? "rightdown" : "left", colour, chat).c_str());
    left->SetPivot(0.5f, 0.5f);
    left->SetSize(h / 2.0f, h);
    left->SetPosition(h / 4.0f, h / 2.0f);
    left->SetScaleXY(pointerLeft ? -1.0f : 1.0f, 1.0f);
    centre->SetPosition(h / 2.0f, 0);
    centre->SetSize(middle, h);
    right->SetPosition(h / 2.0f + middle, 0);
    right->SetSize(h / 2.0f, h);
    label->SetPosition(h / 2.0f, h * kTextInset);
    label->SetSize(middle, h * (1.0f - 2.0f * kTextInset));
    SetSize(middle + h, h);
}

}  // namespace KQ
