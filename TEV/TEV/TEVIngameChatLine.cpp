/*
 * Builds one line of a chat from an item and the friend panel's settings: a picture, the author's
 * name and the text. SetVisuals throws the old children away and makes new ones at a scale derived
 * from the panel; SetSize then places them, wraps the text to the width and may make the line
 * taller than asked. The visuals have to come first, since the final height depends on the
 * measured text.
 */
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

}  // namespace chat_line

float ChatTextHeight(UITextArea* area)
{
    BMLabel* label = area ? area->GetLabel() : nullptr;
    return label && label->GetTextObject() ? label->GetTextObject()->GetTextHeight() : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// ChatLine

ChatLine::~ChatLine() = default;

void ChatLine::Init(FriendChatAdapter::Item* shown, FriendList* panel)
{
    item = shown;
    SetVisuals(shown, panel);
}

// Only half of the panel's shrinking is applied: a UI scale of 0.5 gives 1 - 0.5 * 0.5 = 0.75.
// Without a panel the earlier scale stays.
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
    // The old children go before the check for an item and settings, so a call with null leaves
    // the line empty instead of showing stale content.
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

    // Session chat shows the player's avatar; a friend's message shows an avatar if the account is
    // on this same game, otherwise that app's icon. Senders below 1 outside a session get no
    // picture.
    if (session) {
        if (panel)
            picture = Ptr<Component>(panel->GeneratePlayerAvatar(sender, true, nullptr).Get());
    } else if (sender >= 1 && panel) {
        if (Ptr<Kiln::OnlineAccount> account = panel->GetOAinfoById(sender)) {
            const Kiln::TEVApp app = Kiln::GetAppId(Kiln::GameId(account->onlineGameId));
            Kiln::BaseGame* game = Kiln::GetGame();
            if (game && int(app) == game->GetAppID()) {
                Ptr<Avatar> avatar = panel->GenerateUserAvatar(account.Get(), nullptr, false, FriendList::AVATAR_CHAT);
                if (avatar) {
                    avatar->ShowRank(false);
                    picture = Ptr<Component>(avatar.Get());
                }
            } else {
                picture = FriendList::CreateAppIcon(app);
            }
        }
    }
    if (picture)
        Add(picture);

    const int fontHeight = int(lineScale * float(settings->chatFontHeight));
    const int lineOffset = int(lineScale * 23.0f);
    // The name is shortened before it is escaped; the other way round the cut could fall inside an
    // escape sequence.
    const Kiln::String login = panel ? panel->GetLogin(sender) : Kiln::String("");
    // A login is the user's own text: cut by characters, then shown as typed.
    const Kiln::String name =
        Kiln::String::escapeHTML(FriendList::GetLoginMaxLength(login, settings->chatNameMaxLength, ".").c_str()) +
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
    // Only session messages are localised; without a game the raw text stays.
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

    // Outside a session a sender below 1 marks an information line: its text gets the fixed colour
    // and the name's colour is not set.
    if (sender < 1 && !session) {
        textLabel->SetTextColor(INFO_TEXT_COLOR);
    } else if (panel) {
        nameLabel->SetTextColor(session ? panel->GetIngameChatNameColor(sender)
                                        : panel->GetFriendChatNameColor(sender));
        textLabel->SetTextColor(session ? panel->GetIngameChatTextColor(sender)
                                        : panel->GetFriendChatTextColor(sender));
    }
}

void IngameChatLine::SetSize(float w, float h)
{
    float d = lineScale * h;
    if (picture) {
        picture->SetPivot(0, 0);
        // Starting from the unscaled height keeps repeated layouts from multiplying the scale.
        // With h 100 and lineScale 0.75, d is 75, the picture gets 75 - 15 = 60, and one 120 high
        // is scaled by 0.5.
        const float unscaled = picture->GetHeight();
        const float scale = unscaled > 0 ? (d - 20.0f * lineScale) / unscaled : 1.0f;
        picture->SetScaleXY(scale, scale);
        const float offsetY = settings ? settings->chatLinePictureOffsetY : 0.0f;
        picture->SetPosition(12, offsetY + 2);
        if (nameLabel) {
            // Sized first, as the position below uses the measured text height to put the bottom
            // of the name at half the picture's height plus 2.
            nameLabel->SetSize(200, d);
            nameLabel->SetPosition(picture->GetScaledWidth() + 32,
                                   picture->GetScaledHeight() / 2 + 2 - ChatTextHeight(nameLabel.Get()));
        }
    } else if (nameLabel) {
        nameLabel->SetSize(200, d);
    }
    if (textLabel) {
        const float column = settings ? settings->chatTextColumn : 0.33f;
        // The column moves left as the line shrinks: with w 1200 and a column of 0.33, x is 396 at
        // scale 1 and 296 at 0.75.
        const float x = column * w - 400.0f + 400.0f * lineScale;
        const float y = nameLabel ? nameLabel->GetY() : 2.0f;
        textLabel->SetPosition(x, y);
        // The width has to be set before measuring, since it decides how the text wraps.
        textLabel->SetSize(w - x - 40.0f * lineScale, d);
        const float needed = ChatTextHeight(textLabel.Get());
        if (needed > d) {
            d = needed + 20.0f;
            textLabel->SetSize(textLabel->GetWidth(), needed);
        }
        // Leaves at least 30 below the text: with d 75 and text at y 10 that is 90 high, d first
        // becomes 110 and then 130.
        d = std::max(d, textLabel->GetY() + ChatTextHeight(textLabel.Get()) + 30.0f);
    }
    Component::SetSize(w, d);
}

// Gives the number of text lines, not a height in pixels; 0 before the text exists.
int IngameChatLine::GetLineHeight()
{
    BMLabel* label = textLabel ? textLabel->GetLabel() : nullptr;
    return label && label->GetTextObject() ? int(label->GetTextObject()->GetLinesCount()) : 0;
}

}  // namespace TEV
