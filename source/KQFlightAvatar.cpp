/*
 * Builds a player's picture on the flight track and drives the speech bubbles around it. Texts are
 * collected in two markup strings first; a show call then hands them to the bubbles, sets which
 * bubbles take taps and lays them out again. InitByPlayer has to run before that, since it makes
 * the picture and the bubbles, and without them the show calls have no visible effect. Chat runs
 * apart from this, on a countdown that SayChatMessage starts, HideChat shortens and Update turns
 * into alpha and visibility.
 */
#include "KQFlightAvatar.h"

#include "KQAvatar.h"
#include "KQDialogBubble.h"
#include "KQGame.h"
#include "KQPlayer.h"
#include "KQTokens.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnVirtualScreen.h"

#include <algorithm>
#include <cmath>

namespace KQ {

KILN_DEFINE_CLASS_NAME(FlightAvatar, "FlightAvatar");

const float FlightAvatar::_dialogPictureGap = 0.04f;
const float FlightAvatar::_chatPictureOverlap = 0.1f;
const float FlightAvatar::_pictureSelectedScale = 1.2f;
const float FlightAvatar::_pictureDisabledScale = 0.75f;
const float FlightAvatar::_chatAutoHideBase = 3000.0f;
const float FlightAvatar::_chatAutoHideKoef = 100.0f;
const float FlightAvatar::_chatFadeOutTime = 700.0f;

namespace {

constexpr const char* kOkIcon = "flightScene/dialog_ok.png";
constexpr const char* kOkDisabledIcon = "flightScene/dialog_ok_disabled.png";
constexpr const char* kCancelIcon = "flightScene/dialog_cancel.png";
constexpr const char* kHumanIcon = "flightScene/dialog_human.png";
constexpr const char* kBrownIcon = "flightScene/dialog_alienorange.png";
constexpr const char* kPurpleIcon = "flightScene/dialog_alienpurple.png";
// The cyan kinds' icons, named in full so that the bundle check finds each one.
constexpr const char* kCyanIcons[] = {
    "flightScene/dialog_aliencyan_diplomat.png", "flightScene/dialog_aliencyan_techie.png",
    "flightScene/dialog_aliencyan_manager.png",  "flightScene/dialog_aliencyan_merchant.png",
    "flightScene/dialog_aliencyan_lawyer.png",   "flightScene/dialog_aliencyan_none.png",
};
constexpr const char* kCyanIcon = "flightScene/dialog_aliencyan.png";
// Between the two bubbles of a question, as a share of the avatar's height.
constexpr float kBubbleGap = 0.12f;

float screenWidth()
{
    Game* game = GetZUDeze();
    Kiln::VirtualScreen const* screen = game ? game->GetVirtualScreen() : nullptr;
    return screen && screen->GetVirtualWidth() > 0 ? std::trunc(screen->GetVirtualWidth()) : 1536.0f;
}

// A missing or hidden bubble counts as zero wide, so the layout leaves no room for it.
float shownWidth(const DialogBubble* bubble)
{
    return bubble && bubble->IsVisible() ? bubble->GetWidth() : 0.0f;
}

}  // namespace

Kiln::String FlightAvatar::IconTag(const char* path)
{
    Kiln::String tag("<img src=\"");
    tag.Append(Kiln::String(path ? path : ""));
    tag.Append(Kiln::String("\" h='f' />"));
    return tag;
}

Kiln::String FlightAvatar::AppendedIconTag(const char* path, bool shift)
{
    Kiln::String tag("<img src=\"");
    tag.Append(Kiln::String(path ? path : ""));
    tag.Append(Kiln::String("\" h='f' "));
    if (shift)
        tag.Append(Kiln::String("pl='-50%'"));
    tag.Append(Kiln::String(" />"));
    return tag;
}

Kiln::String FlightAvatar::MarkupText(const Kiln::String& text)
{
    return Kiln::String::escapeHTML(text.c_str());
}

Kiln::String FlightAvatar::CyanAlienIcon(int kind)
{
    if (kind == TokenCrew::NoBlueAlien)
        return Kiln::String(kCyanIcon);
    // Any other value is the "none" kind's text.
    int const index = kind >= 0 && kind < 5 ? kind : 5;
    // Only 0 to 5 can reach this lookup, which keeps it inside the six icons: 3 gives the
    // merchant, while -1 and 9 both end at index 5.
    return Kiln::String(kCyanIcons[index]);
}

FlightAvatar::FlightAvatar(float width, float height)
    : w(width),
      h(height),
      okIcon(IconTag(kOkIcon)),
      okDisabledIcon(IconTag(kOkDisabledIcon)),
      cancelIcon(IconTag(kCancelIcon))
{
}

FlightAvatar::~FlightAvatar() = default;

// Can be called again: picture and bubbles are made once and keep the colour they were made with,
// while the player link, size and positions are set anew. The area is two screens wide, the
// picture's right edge lies at its middle, W, and the bubbles are placed from the same W.
void FlightAvatar::InitByPlayer(Player* owner)
{
    player = owner;
    float const W = screenWidth();
    SetSize(2.0f * W, 1.4f * h);
    if (!picture && owner) {
        picture = owner->CreateAvatar();
        Add(Ptr<TEV::Component>(picture.Get()));
    }
    if (picture) {
        picture->SetPivot(0.5f, 0.5f);
        picture->SetPosition(W - w / 2.0f, h / 2.0f);
        picture->SetFlightAvatarSize(w, h);
        picture->SetFlightLayers();
    }
    Kiln::String const colour = owner ? owner->GetColorText() : Kiln::String("nocolor");
    auto makeBubble = [this, &colour](bool chat) {
        Ptr<DialogBubble> bubble = new DialogBubble(colour, h, chat);
        bubble->SetPivot(0.5f, 0.5f);
        bubble->SetLayersToAll(5);
        bubble->Hide();
        Add(Ptr<TEV::Component>(bubble.Get()));
        return bubble;
    };
    // The three bubbles are made together, so testing mainBubble alone is enough, here and in the
    // methods that also use the other two.
    if (!mainBubble) {
        mainBubble = makeBubble(false);
        secondBubble = makeBubble(false);
        chatBubble = makeBubble(true);
    }
    mainBubble->SetPosition(mainBubble->GetX(), h / 2.0f);
    secondBubble->SetPosition(secondBubble->GetX(), h / 2.0f);
}

void FlightAvatar::SetTappable(bool on)
{
    // The picture is a button, pressed by its own press and release once enabled; a tap
    // accepted beside them would take the release from it.
    if (!picture)
        return;
    picture->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, true);
    if (on)
        picture->Enable();
    else
        picture->Disable();
}

void FlightAvatar::SetText(const Kiln::String& text, bool main)
{
    textOf(main) = text;
}

void FlightAvatar::SetIcon(const char* path, bool main)
{
    textOf(main) = IconTag(path);
}

void FlightAvatar::AppendText(const Kiln::String& text, bool main)
{
    textOf(main).Append(text);
}

void FlightAvatar::AppendIcon(const char* path, bool main, bool shift)
{
    textOf(main).Append(AppendedIconTag(path, shift));
}

void FlightAvatar::AppendCrewIcons(bool human, bool brown, bool purple, bool cyan, bool main, int cyanKind)
{
    // Like a stack of tokens: every icon after the first overlaps the one before by half.
    bool first = true;
    // The overlap counts from the first icon of this call, not of the text: human and cyan give an
    // unshifted human icon with the cyan one pulled over it, and earlier text stays uncovered.
    auto add = [this, main, &first](const Kiln::String& path) {
        AppendIcon(path.c_str(), main, !first);
        first = false;
    };
    if (human)
        add(Kiln::String(kHumanIcon));
    if (brown)
        add(Kiln::String(kBrownIcon));
    if (purple)
        add(Kiln::String(kPurpleIcon));
    if (cyan)
        add(CyanAlienIcon(cyanKind));
}

void FlightAvatar::Show()
{
    if (!mainBubble)
        return;
    mainBubble->ShowText(mainText, true, false);
    secondBubble->Hide();
    mainBubble->SetTappable(false);
    mainBubbleInner = true;
    // Comes last in the show calls, because the positions depend on the widths and visibility that
    // the new texts have just given the bubbles.
    AdjustBubbles();
}

bool FlightAvatar::ShowDialogueFromScript()
{
    if (!scriptDialoguePending)
        return false;
    scriptDialoguePending = false;
    Show();
    return true;
}

void FlightAvatar::ShowAccept(bool enabled)
{
    if (!mainBubble)
        return;
    // Works on a copy, so that mainText stays without the icon and repeated calls don't pile up
    // icons.
    Kiln::String text = mainText;
    text.Append(enabled ? okIcon : okDisabledIcon);
    mainBubble->ShowText(text, true, false);
    secondBubble->Hide();
    mainBubble->SetTappable(enabled);
    mainBubbleInner = true;
    AdjustBubbles();
}

void FlightAvatar::ShowRejectAccept(bool enabled)
{
    showAcceptAndReject(enabled, true);
}

void FlightAvatar::ShowAcceptReject(bool enabled)
{
    showAcceptAndReject(enabled, false);
}

// Accept goes into the main bubble and reject into the second in both orders; acceptInner only
// decides which one stands next to the picture. Reject takes taps even while accept is disabled.
void FlightAvatar::showAcceptAndReject(bool enabled, bool acceptInner)
{
    if (!mainBubble)
        return;
    // The bubble next to the picture carries the pointer.
    Kiln::String reject = secondText;
    reject.Append(cancelIcon);
    secondBubble->ShowText(reject, !acceptInner, false);
    secondBubble->SetTappable(true);
    Kiln::String accept = mainText;
    accept.Append(enabled ? okIcon : okDisabledIcon);
    mainBubble->ShowText(accept, acceptInner, false);
    mainBubble->SetTappable(enabled);
    mainBubbleInner = acceptInner;
    AdjustBubbles();
}

// Keeps both texts, so a later Show brings the main one back, and leaves a chat message alone.
void FlightAvatar::Hide()
{
    if (!mainBubble)
        return;
    mainBubble->Hide();
    secondBubble->Hide();
}

void FlightAvatar::Clear()
{
    mainText = Kiln::String();
    secondText = Kiln::String();
    Hide();
}

Kiln::String FlightAvatar::GetText() const
{
    return mainBubble && mainBubble->IsVisible() ? mainBubble->GetLabelText() : Kiln::String();
}

void FlightAvatar::ChangeAvatarImage(const Kiln::String& file)
{
    if (!picture)
        return;
    picture->SetAvatarFile(file);
    picture->ShowOnlineState(false);
}

// The two factors multiply, so a selected and disabled picture stands at 1.2 * 0.75 = 0.9 of its
// size.
float FlightAvatar::pictureScale() const
{
    return (selected ? _pictureSelectedScale : 1.0f) * (disabled ? _pictureDisabledScale : 1.0f);
}

void FlightAvatar::SetSelected(bool on, bool)
{
    if (on == selected)
        return;
    selected = on;
    if (picture)
        picture->SetScaleXY(pictureScale(), pictureScale());
}

void FlightAvatar::SetEnabled(bool enabled, bool animate)
{
    disabled = !enabled;
    if (picture) {
        if (animate)
            picture->BeginAnimation();
        picture->SetScaleXY(pictureScale(), pictureScale());
        if (animate)
            picture->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE);
        // The overlay is made at the first disabling and then kept; enabling only takes its alpha
        // to 0, and the next disabling takes it back to 255.
        if (disabled && !cancelOverlay) {
            cancelOverlay = new TEV::Area(kCancelIcon, TEV::Area::BG_IMAGE);
            cancelOverlay->SetSize(picture->GetWidth(), picture->GetHeight());
            picture->Add(Ptr<TEV::Component>(cancelOverlay.Get()));
            cancelOverlay->SetPivot(0.5f, 0.5f);
            cancelOverlay->SetPosition(picture->GetWidth() / 2.0f, picture->GetHeight() / 2.0f);
        }
    }
    if (cancelOverlay) {
        if (animate)
            cancelOverlay->BeginAnimation();
        cancelOverlay->SetModelAlpha(disabled ? 255 : 0);
        if (animate)
            cancelOverlay->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE);
    }
    // Disabling throws the texts away, so after enabling again new ones have to be set before a
    // show call has anything to say.
    if (disabled) {
        mainText = Kiln::String();
        secondText = Kiln::String();
        Hide();
    }
}

void FlightAvatar::SayChatMessage(const Kiln::String& text, bool predefined)
{
    if (!chatBubble)
        return;
    chatBubble->ShowChatMessage(text, predefined, !chatBubblesOnRight, chatBubblesOnRight);
    // Only the part from the mark on adds to the time, the mark included: for "ok>Hi" with the
    // mark found at 2, the length is 5 and the time 3000 + 100 * 3 = 3300.
    int const mark = text.find(">", true);
    chatTime = _chatAutoHideBase + _chatAutoHideKoef * float(text.length() - mark);
    chatBubble->SetTappable(true);
    AdjustBubbles();
}

// Starts the fade instead of hiding at once: 2500 left becomes 700. With 700 or less nothing
// happens, since raising the time would restart a running fade or bring a hidden bubble back.
void FlightAvatar::HideChat()
{
    if (chatTime <= _chatFadeOutTime)
        return;
    chatTime = _chatFadeOutTime;
    if (chatBubble)
        chatBubble->SetTappable(false);
}

void FlightAvatar::SetChatBubblesOnRight(bool onRight)
{
    chatBubblesOnRight = onRight;
    if (chatBubble && chatBubble->IsVisible())
        chatBubble->UpdateBounds(!onRight, onRight);
    AdjustBubbles();
}

bool FlightAvatar::Update(float dt)
{
    if (chatTime > 0)
        chatTime -= dt;
    if (chatBubble) {
        // Above 700 the ratio is held at 1, then it falls with the time, so 350 left gives one
        // half and alpha 127. The lower clamp is needed because the last step can take the time
        // below zero.
        float const ratio = std::clamp(chatTime / _chatFadeOutTime, 0.0f, 1.0f);
        chatBubble->SetModelAlpha(uint8_t(255.0f * ratio));
        chatBubble->SetVisible(ratio > 0);
    }
    return true;
}

// For W = 1536, w = h = 100 and bubbles 200 and 100 wide, the picture's left limit is 1426, the
// inner bubble spans 1222 to 1422 with its centre at 1322, and the outer one ends 12 further left
// at 1210, with its centre at 1160.
void FlightAvatar::AdjustBubbles()
{
    if (!mainBubble)
        return;
    float const W = screenWidth();
    DialogBubble* inner = mainBubbleInner ? mainBubble.Get() : secondBubble.Get();
    DialogBubble* outer = mainBubbleInner ? secondBubble.Get() : mainBubble.Get();
    float const innerWidth = shownWidth(inner);
    // Clear of the picture at its largest, selected, so that its ring shows whole.
    float const pictureLeft = W - w * (1.0f + _pictureSelectedScale) / 2.0f;
    float const innerX = pictureLeft - _dialogPictureGap * w - innerWidth / 2.0f;
    inner->SetPosition(innerX, inner->GetY());
    // Apart, so that they read as two buttons, and a pulsing one still keeps off the other.
    float const gap = innerWidth > 0.0f ? kBubbleGap * h : 0.0f;
    // With the inner bubble hidden both its width and the gap are zero, so the outer one moves up
    // to the picture.
    outer->SetPosition(innerX - innerWidth / 2.0f - gap - shownWidth(outer) / 2.0f, outer->GetY());
    float const chatWidth = chatBubble->GetWidth();
    // On the left the chat bubble reaches a tenth of the avatar's width over the unselected
    // picture; on the right it starts 0.4 w before the picture's right edge and sits lower.
    if (chatBubblesOnRight)
        chatBubble->SetPosition(W - 0.4f * w + chatWidth / 2.0f, 1.2f * h);
    else
        chatBubble->SetPosition(W - (1.0f - _chatPictureOverlap) * w - chatWidth / 2.0f, 0.9f * h);
}

}  // namespace KQ
