#include "TEV/TEVIngameChatLine.h"

#include "TEV/TEVAvatar.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVPlayer.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnEngineEvents.h"
#include "Kiln/KilnGameIds.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnStringManager.h"
#include "Kiln/KilnTextSimple.h"
#include "Kiln/KilnUtils.h"

#include <algorithm>
#include <string>

namespace TEV {

namespace chat_line {

const char* fontOrDefault(const Kiln::String& font)
{
    return font.isEmpty() ? nullptr : font.c_str();
}

CIwColour colourOf(uint32_t packed)
{
    // The packed form is 0xAABBGGRR.
    return CIwColour{uint8_t(packed & 0xFF), uint8_t((packed >> 8) & 0xFF), uint8_t((packed >> 16) & 0xFF),
                     uint8_t((packed >> 24) & 0xFF)};
}

}  // namespace chat_line

float ChatPanelLook::TextHeight(UITextArea* area)
{
    BMLabel* label = area ? area->GetLabel() : nullptr;
    return label && label->GetTextObject() ? label->GetTextObject()->GetTextHeight() : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// ChatPanelLook

Kiln::String ChatPanelLook::GetLoginMaxLength(const Kiln::String& login, int limit, const Kiln::String& suffix)
{
    const std::string bytes(login.c_str());
    int characters = 0;
    size_t cut = bytes.size();
    for (size_t i = 0; i < bytes.size(); ++i) {
        if ((uint8_t(bytes[i]) & 0xC0) == 0x80)
            continue;
        if (characters == limit - 1)
            cut = i;
        ++characters;
    }
    if (characters < limit || limit < 1)
        return login;
    return Kiln::String(bytes.substr(0, cut).c_str()) + suffix;
}

CIwColour ChatPanelLook::GetIngameChatNameColor(const FriendList* panel, int userId)
{
    const FriendListSettings* s = panel ? panel->GetSettings() : nullptr;
    if (!s)
        return CIwColour{0, 0, 0, 255};
    const Kiln::OnlineAccount* own = panel->GetOwnAccount();
    return own && own->GetUserID() == userId ? s->chatStatusTextColor : s->ingameChatNameColor;
}

CIwColour ChatPanelLook::GetIngameChatTextColor(const FriendList* panel, int)
{
    const FriendListSettings* s = panel ? panel->GetSettings() : nullptr;
    return s ? s->myNameColor : CIwColour{255, 255, 255, 255};
}

CIwColour ChatPanelLook::GetFriendChatNameColor(const FriendList* panel, int userId)
{
    return GetIngameChatNameColor(panel, userId);
}

CIwColour ChatPanelLook::GetFriendChatTextColor(const FriendList* panel, int userId)
{
    return GetIngameChatTextColor(panel, userId);
}

CIwColour ChatPanelLook::GetFriendNameHeaderColor(const FriendList* panel, int, bool)
{
    const FriendListSettings* s = panel ? panel->GetSettings() : nullptr;
    return s ? s->myNameColor : CIwColour{255, 255, 255, 255};
}

namespace chat_line {
Ptr<Avatar> pictureBox(Avatar* previous, const CIwColour& colour)
{
    Ptr<Avatar> avatar = previous ? Ptr<Avatar>(previous) : Ptr<Avatar>(new Avatar);
    avatar->SetBgType(Area::BG_COLOR);
    avatar->SetBgColor(colour);
    avatar->SetNormalBgColor(colour);
    avatar->UpdateUIState();
    avatar->SetSize(200, 200);
    return avatar;
}
}  // namespace chat_line

Ptr<Avatar> ChatPanelLook::GenerateUserAvatar(Kiln::OnlineAccount*, Avatar* previous)
{
    return chat_line::pictureBox(previous, CIwColour{255, 255, 255, 255});
}

Ptr<Avatar> ChatPanelLook::GeneratePlayerAvatar(int userId, Avatar* previous)
{
    EventSession* session = GetEventSession();
    Ptr<Kiln::Player> player = session ? session->GetPlayerByUserID(uint32_t(userId)) : nullptr;
    auto* seat = dynamic_cast<Player*>(player.Get());
    if (!seat)
        return nullptr;
    return chat_line::pictureBox(previous, chat_line::colourOf(seat->GetPlayerColorAsIwColour()));
}

Kiln::String ChatPanelLook::GetPredefinedChatMsgTxt(const FriendList*, Kiln::EventChatMessage*)
{
    return Kiln::String("");
}

Ptr<UITextButton> ChatPanelLook::CreateChatSendBtn(const FriendList* panel)
{
    const FriendListSettings* s = panel ? panel->GetSettings() : nullptr;
    const Kiln::String text =
        s && s->strings ? s->strings->GetText(Kiln::String("send_in_friendlist")) : Kiln::String("send_in_friendlist");
    Ptr<UITextButton> button = new UITextButton(text.c_str(), UITextArea::TEXTFIT_NONE, nullptr);
    button->Set3PatchU(0.33f, 0.66f);
    button->SetBgType(Area::BG_3PATCH);
    button->SetPadding(3, 10, 3, 10);
    if (BMLabel* label = button->GetLabel()) {
        label->SetFontScaleToHeight(20);
        label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    }
    button->fireWhenReleasedOutside = true;
    return button;
}

// ---------------------------------------------------------------------------------------------
// ChatLine

ChatLine::~ChatLine() = default;

void ChatLine::Init(FriendChatAdapter::Item* shown, FriendList* panel)
{
    item = shown;
    SetVisuals(shown, panel);
}

void ChatLine::SetUIScale(FriendList* panel)
{
    if (panel)
        lineScale = 1.0f - 0.5f * (1.0f - panel->GetUIScaling());
}

// ---------------------------------------------------------------------------------------------
// IngameChatLine

IngameChatLine::~IngameChatLine() = default;

void IngameChatLine::SetVisuals(FriendChatAdapter::Item* shown, FriendList* panel)
{
    const RegistrationPause pause;
    const Kiln::ResourceGroupScope permanent(Kiln::RG_PERMANENT);
    ++styled;
    SetUIScale(panel);
    settings = panel ? panel->GetSettings() : nullptr;
    if (picture) {
        picture->RemoveFromParent();
        picture = nullptr;
    }
    if (nameLabel) {
        nameLabel->RemoveFromParent();
        nameLabel = nullptr;
    }
    if (textLabel) {
        textLabel->RemoveFromParent();
        textLabel = nullptr;
    }
    if (!shown || !settings)
        return;
    const int sender = shown->senderID;
    const bool session = shown->type == FriendChatAdapter::Item::SESSION_CHAT;

    if (session) {
        picture = Ptr<Component>(ChatPanelLook::GeneratePlayerAvatar(sender, nullptr).Get());
    } else if (sender >= 1 && panel) {
        if (Ptr<Kiln::OnlineAccount> account = panel->GetOAinfoById(sender)) {
            const Kiln::TEVApp app = Kiln::GetAppId(Kiln::GameId(account->onlineGameId));
            Kiln::BaseGame* game = Kiln::GetGame();
            if (game && int(app) == game->GetAppID()) {
                Ptr<Avatar> avatar = ChatPanelLook::GenerateUserAvatar(account.Get(), nullptr);
                avatar->ShowRank(false);
                picture = Ptr<Component>(avatar.Get());
            } else {
                picture = FriendList::CreateAppIcon(app);
            }
        }
    }
    if (picture)
        Add(picture);

    const int fontHeight = int(lineScale * float(settings->chatFontHeight));
    const int lineOffset = int(lineScale * 23.0f);
    const Kiln::String login = panel ? panel->GetLogin(sender) : Kiln::String("");
    // A login is the user's own text: cut by characters, then shown as typed.
    const Kiln::String name =
        Kiln::String::escapeHTML(ChatPanelLook::GetLoginMaxLength(login, settings->chatNameMaxLength, ".").c_str()) +
        Kiln::String(":");
    nameLabel =
        new UITextArea(name, UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, chat_line::fontOrDefault(settings->chatLabelFont));
    if (BMLabel* label = nameLabel->GetLabel()) {
        label->SetFontScaleToHeight(float(fontHeight));
        label->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
        label->SetVAlign(Kiln::TextStyle::VALIGN_TOP);
        label->SetLinesOffset(lineOffset);
    }
    Add(Ptr<Component>(nameLabel.Get()));

    Kiln::String text = shown->text;
    if (session) {
        NetChatMessage record;
        record.messageID = -1;
        record.authorID = sender;
        record.text = shown->text;
        record.customData = shown->customData;
        record.timestamp = 0;
        if (Game* game = GetTEVGame())
            text = game->LocalizeServerMsg(record);
    }
    textLabel = new UITextArea(text, UITextArea::TEXTFIT_NONE, chat_line::fontOrDefault(settings->chatTextFont));
    textLabel->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    if (BMLabel* label = textLabel->GetLabel()) {
        label->SetFontScaleToHeight(float(fontHeight));
        label->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
        label->SetVAlign(Kiln::TextStyle::VALIGN_TOP);
        label->SetLinesOffset(lineOffset);
    }
    Add(Ptr<Component>(textLabel.Get()));

    if (session) {
        nameLabel->SetTextColor(ChatPanelLook::GetIngameChatNameColor(panel, sender));
        textLabel->SetTextColor(ChatPanelLook::GetIngameChatTextColor(panel, sender));
    } else if (sender < 1) {
        textLabel->SetTextColor(INFO_TEXT_COLOR);
    } else {
        nameLabel->SetTextColor(ChatPanelLook::GetFriendChatNameColor(panel, sender));
        textLabel->SetTextColor(ChatPanelLook::GetFriendChatTextColor(panel, sender));
    }
}

void IngameChatLine::SetSize(float w, float h)
{
    float d = lineScale * h;
    if (picture) {
        picture->SetPivot(0, 0);
        const float unscaled = picture->GetHeight();
        const float scale = unscaled > 0 ? (d - 20.0f * lineScale) / unscaled : 1.0f;
        picture->SetScaleXY(scale, scale);
        const float offsetY = settings ? settings->chatLinePictureOffsetY : 0.0f;
        picture->SetPosition(12, offsetY + 2);
        if (nameLabel) {
            nameLabel->SetSize(200, d);
            nameLabel->SetPosition(picture->GetScaledWidth() + 32,
                                   picture->GetScaledHeight() / 2 + 2 - ChatPanelLook::TextHeight(nameLabel.Get()));
        }
    } else if (nameLabel) {
        nameLabel->SetSize(200, d);
    }
    if (textLabel) {
        const float column = settings ? settings->chatTextColumn : 0.33f;
        const float x = column * w - 400.0f + 400.0f * lineScale;
        const float y = nameLabel ? nameLabel->GetY() : 2.0f;
        textLabel->SetPosition(x, y);
        textLabel->SetSize(w - x - 40.0f * lineScale, d);
        const float needed = ChatPanelLook::TextHeight(textLabel.Get());
        if (needed > d) {
            d = needed + 20.0f;
            textLabel->SetSize(textLabel->GetWidth(), needed);
        }
        d = std::max(d, textLabel->GetY() + ChatPanelLook::TextHeight(textLabel.Get()) + 30.0f);
    }
    Component::SetSize(w, d);
}

int IngameChatLine::GetLineHeight()
{
    BMLabel* label = textLabel ? textLabel->GetLabel() : nullptr;
    return label && label->GetTextObject() ? int(label->GetTextObject()->GetLinesCount()) : 0;
}

}  // namespace TEV
