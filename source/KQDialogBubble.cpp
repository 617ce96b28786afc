/*
 * Assembles a speech bubble from picture pieces and sizes it to its text. The constructor fixes
 * the height and the ends' width and makes a plain and a tailed variant of each end, so that
 * layout only switches and moves them. Showing a text fills the labels, sets which are visible,
 * lets UpdateBounds measure them and then makes the bubble opaque. UpdateBounds goes by label
 * visibility and hands the width to SetBubbleWidth, which places the pieces. The icon and
 * predefined text labels exist only in a chat bubble and are null otherwise.
 */
#include "KQDialogBubble.h"

#include "KQDialogCharWindow.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnTextSimple.h"
#include "Kiln/KilnTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace KQ {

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

// The label keeps this share of the height clear above and below the text.
constexpr float kTextInset = 0.2f;
constexpr float kTextShare = 0.6f;
// The text labels' width, a share of the screen's: wide enough for any line a bubble shows.
constexpr float kTextScreenShare = 0.7f;
constexpr int kLargestFontSize = 160;
constexpr const char* kChatFont = "#roboto";
constexpr const char* kFont = "fonts/amorpheus.fnt";

Ptr<TEV::Area> bubblePiece(const Kiln::String& picture)
{
    return TEV::Area::CreateImage(picture.c_str());
}

// The picture's size in virtual units; 0 x 0 when it did not load.
void bubblePictureSize(const TEV::Area& area, float& width, float& height)
{
    Kiln::Texture* texture = area.GetTexture();
    width = texture ? float(texture->getVirtualWidth()) : 0.0f;
    height = texture ? float(texture->getVirtualHeight()) : 0.0f;
}

// Makes a single-line label whose text starts at x. The left alignment matters: UpdateBounds takes
// the text to run from the label's left edge and grows the bubble to the right.
Ptr<TEV::BMLabel> bubbleLabel(const char* font, float x, float y, float w, float h, int fontSize)
{
    Ptr<TEV::BMLabel> made = new TEV::BMLabel(font, x, y, w, h, "", true);
    made->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    made->SetFontSize2Scale(fontSize);
    made->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
    made->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    made->SetTextAutoresizing(true);
    return made;
}

// The laid-out width of a label's text, after its minimal-height rule; 0 for a text the
// font cannot lay out.
float laidTextWidth(TEV::BMLabel& shown)
{
    shown.CheckMinimalRealHeight();
    Kiln::TextSimple* laid = shown.GetTextObject();
    float const width = laid ? laid->GetTextWidth() : 0.0f;
    // A NaN or infinite width would spread through SetBubbleWidth into the sizes and positions of
    // the pieces.
    return std::isfinite(width) ? width : 0.0f;
}

}  // namespace

// Accepts the joined name only if kBubblePictures lists it, else calls itself with the colour
// nocolor. That second call ends because the four pieces are all listed in nocolor, plain and
// chat, so pieceName has to be one of them. The style is kept: gray has no chat pictures, so left,
// gray and chat give avatars/bubbleleft-nocolor-chat.png.
Kiln::String DialogBubble::PictureName(const char* pieceName, const Kiln::String& colourText, bool chatStyle)
{
    Kiln::String name("avatars/bubble");
    name.Append(Kiln::String(pieceName ? pieceName : ""));
    name.Append(Kiln::String("-"));
    name.Append(colourText);
    if (chatStyle)
        name.Append(Kiln::String("-chat"));
    name.Append(Kiln::String(".png"));
    for (const char* known : kBubblePictures)
        if (std::strcmp(known, name.c_str()) == 0)
            return name;
    // A colour without pictures of its own.
    return PictureName(pieceName, Kiln::String("nocolor"), chatStyle);
}

DialogBubble::DialogBubble(const Kiln::String& colourText, float height, bool chatStyle, bool downTail)
    : colourName(colourText), chat(chatStyle)
{
    float const h = height;
    float const screen = DialogCharWindow::ScreenWidth();
    SetSize(GetWidth(), h);

    leftEnd = bubblePiece(PictureName("left", colourName, chat));
    float imageWidth = 0.0f, imageHeight = 0.0f;
    bubblePictureSize(*leftEnd, imageWidth, imageHeight);
    // The ends keep their picture's shape at the bubble's height.
    float const k = imageHeight > 0.0f ? h / imageHeight : 0.0f;
    // A picture 50 wide and 200 high in a bubble 100 high gives k = 0.5 and an end 25 wide.
    // Without a picture the end is half as wide as the bubble is high, so the layout still has
    // ends to build on.
    endWidth = imageWidth > 0.0f ? imageWidth * k : h / 2.0f;
    leftEnd->SetSize(endWidth, h);
    Add(Ptr<TEV::Component>(leftEnd.Get()));

    // The tail on the left is the right end's picture turned round.
    leftTail = bubblePiece(PictureName("right", colourName, chat));
    bubblePictureSize(*leftTail, imageWidth, imageHeight);
    // Scaled by the left end's k, not by one of its own, so the pictures keep their relative size:
    // a tail picture 240 high beside an end picture 200 high comes out at 1.2 times the bubble's
    // height.
    leftTail->SetSize(imageWidth > 0.0f ? imageWidth * k : endWidth, imageHeight > 0.0f ? imageHeight * k : h);
    leftTail->SetScaleXY(-1.0f, 1.0f);
    Add(Ptr<TEV::Component>(leftTail.Get()));
    // Scaled by -1, the piece extends to the left of its position, so it is placed where the left
    // end stops and the centre begins.
    leftTail->SetPosition(endWidth, leftTail->GetY());

    rightTail =
        bubblePiece(downTail ? PictureName("rightdown", colourName, false) : PictureName("right", colourName, chat));
    bubblePictureSize(*rightTail, imageWidth, imageHeight);
    rightTail->SetSize(imageWidth > 0.0f ? imageWidth * k : endWidth, imageHeight > 0.0f ? imageHeight * k : h);
    Add(Ptr<TEV::Component>(rightTail.Get()));

    // The right end without tail is the left end turned round.
    rightEnd = bubblePiece(PictureName("left", colourName, chat));
    rightEnd->SetSize(endWidth, h);
    rightEnd->SetScaleXY(-1.0f, 1.0f);
    Add(Ptr<TEV::Component>(rightEnd.Get()));

    centre = bubblePiece(PictureName("center", colourName, chat));
    centre->SetPosition(endWidth, 0.0f);
    centre->SetSize(1.0f, h);
    Add(Ptr<TEV::Component>(centre.Get()));

    // Chat text is smaller for the same height: at 200 it gets 46, a plain bubble 120. At 300 a
    // plain bubble would get 180 and is held at 160.
    int const fontSize = std::min(kLargestFontSize, int((chat ? 0.23f : 0.6f) * h));
    // Plain text starts halfway into the left end, chat text just past it. UpdateBounds counts on
    // this offset when it works out the width.
    textLabel = bubbleLabel(chat ? kChatFont : kFont, (chat ? 1.0f : 0.5f) * endWidth, kTextInset * h,
                            kTextScreenShare * screen, kTextShare * h, fontSize);
    textLabel->SetColor(20, 20, 30, 255);
    Add(Ptr<TEV::Component>(textLabel.Get()));
    if (chat) {
        // The icon gets a square as high as the text, and the message label starts where it stops.
        // That label is narrower by the icon, so the two together span what textLabel spans.
        float const icon = kTextShare * h;
        iconLabel = bubbleLabel(kChatFont, endWidth, kTextInset * h, icon, icon, fontSize);
        predefTextLabel = bubbleLabel(kChatFont, endWidth + icon, kTextInset * h, kTextScreenShare * screen - icon,
                                      kTextShare * h, fontSize);
        for (TEV::BMLabel* part : {iconLabel.Get(), predefTextLabel.Get()}) {
            part->SetColor(20, 20, 30, 255);
            Add(Ptr<TEV::Component>(part));
            part->SetVisible(false);
        }
    }
    // Starts as an empty bubble: two ends without tails, 2 * endWidth wide in all.
    SetBubbleWidth(0.0f, false, false);
}

DialogBubble::~DialogBubble() = default;

// Takes back the alpha and visibility that Hide sets. The tap setting is left as it is, so that
// stays the caller's business.
void DialogBubble::shown()
{
    SetModelAlpha(255);
    SetVisible(true);
}

void DialogBubble::ShowText(const Kiln::String& value, bool tailRight, bool tailLeft)
{
    text = value;
    textLabel->SetText(value, Kiln::TEXT_MODE_MARKUP);
    // Visibility is set before UpdateBounds, which reads it to decide what to measure.
    textLabel->SetVisible(true);
    if (iconLabel)
        iconLabel->SetVisible(false);
    if (predefTextLabel)
        predefTextLabel->SetVisible(false);
    UpdateBounds(tailRight, tailLeft);
    shown();
}

void DialogBubble::ShowChatPredefText(const Kiln::String& icon, const Kiln::String& value, bool tailRight,
                                      bool tailLeft)
{
    // A bubble built without the chat labels shows the whole message as its text.
    if (!iconLabel || !predefTextLabel) {
        Kiln::String whole = icon;
        whole.Append(value);
        ShowText(whole, tailRight, tailLeft);
        return;
    }
    text = icon;
    text.Append(value);
    // Hiding textLabel is what turns UpdateBounds to the icon and the predefined text. Were it
    // visible, the bubble would be sized to whatever textLabel still holds.
    textLabel->SetVisible(false);
    iconLabel->SetVisible(true);
    predefTextLabel->SetVisible(true);
    iconLabel->SetText(icon, Kiln::TEXT_MODE_MARKUP);
    predefTextLabel->SetText(value, Kiln::TEXT_MODE_MARKUP);
    UpdateBounds(tailRight, tailLeft);
    shown();
}

void DialogBubble::ShowChatMessage(const Kiln::String& value, bool predefined, bool tailRight, bool tailLeft)
{
    if (!predefined) {
        ShowText(value, tailRight, tailLeft);
        return;
    }
    int const mark = value.find(">", true);
    if (mark < 0) {
        ShowChatPredefText(Kiln::String(), value, tailRight, tailLeft);
        return;
    }
    // The mark itself belongs to the icon: in ab>Hi it is at index 2, so the icon is the first 3
    // characters, ab>, and the text is Hi. A mark at the very end leaves the text empty.
    ShowChatPredefText(Kiln::String(value.c_str(), 0, mark + 1), Kiln::String(value.c_str() + mark + 1), tailRight,
                       tailLeft);
}

void DialogBubble::Hide()
{
    SetTappable(false);
    SetModelAlpha(0);
    SetVisible(false);
}

bool DialogBubble::IsTappable() const
{
    return IsAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, 0, 0);
}

void DialogBubble::SetTappable(bool on)
{
    SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, !on);
}

void DialogBubble::UpdateBounds(bool tailRight, bool tailLeft)
{
    bool const predefinedShown = !textLabel->IsVisible() && predefTextLabel && predefTextLabel->IsVisible();
    // Plain text reaches halfway into both ends, so one endWidth comes off: with endWidth 40 and a
    // text of 300 the centre is 260, the bubble 340, and the text runs from 20 to 320. In a chat
    // bubble the same text starts at 40 and needs a centre of 300. A plain text narrower than
    // endWidth is held at 0 instead of going negative.
    float width = 0.0f;
    if (textLabel->IsVisible())
        width = std::max(0.0f, laidTextWidth(*textLabel) - (chat ? 0.0f : endWidth));
    else if (predefinedShown)
        width = iconLabel->GetWidth() + laidTextWidth(*predefTextLabel);
    if (maxWidth > 0.0f && width > maxWidth) {
        // The text shrinks into the widest bubble, wrapped at whole words first: one line
        // shrunk to the width alone would be too small to read.
        TEV::BMLabel& narrowed = predefinedShown ? *predefTextLabel : *textLabel;
        narrowed.SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
        narrowed.SetTextAutoresizing(true);
        // The icon keeps its width and only the text gives way: with maxWidth 220 and an icon of
        // 60 the text gets 160.
        narrowed.SetSize(predefinedShown ? maxWidth - iconLabel->GetWidth() : maxWidth, narrowed.GetHeight());
        width = maxWidth;
    }
    SetBubbleWidth(width, tailRight, tailLeft);
}

// The width is the centre's alone and the ends come on top. Each call sets the visibility of all
// four end pieces, so exactly one per side is on, whatever the last layout was.
void DialogBubble::SetBubbleWidth(float width, bool tailRight, bool tailLeft)
{
    SetSize(2.0f * endWidth + width, GetHeight());
    centre->SetSize(width, centre->GetHeight());
    rightEnd->SetVisible(!tailRight);
    rightTail->SetVisible(tailRight);
    leftEnd->SetVisible(!tailLeft);
    leftTail->SetVisible(tailLeft);
    // Where the centre stops. The tail is not turned round and starts here; the plain end is
    // mirrored and extends to the left of its position, so it goes one width of its own further.
    float const x = endWidth + width;
    if (tailRight)
        rightTail->SetPosition(x, rightTail->GetY());
    else
        rightEnd->SetPosition(x + rightEnd->GetWidth(), rightEnd->GetY());
}

void DialogBubble::SetColor(const Kiln::String& value)
{
    // The colour asked for is the one a caller reads back.
    colourName = value;
    leftEnd->SetTexture(PictureName("left", value, chat).c_str());
    leftTail->SetTexture(PictureName("right", value, chat).c_str());
    rightTail->SetTexture(PictureName("right", value, chat).c_str());
    rightEnd->SetTexture(PictureName("left", value, chat).c_str());
    centre->SetTexture(PictureName("center", value, chat).c_str());
}

}  // namespace KQ
