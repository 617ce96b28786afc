/*
 * Builds the title and the list once in the constructor and leaves the panel hidden, scaled to
 * nothing and transparent. LoadFromChatHistory refills the list from scratch on each call, and
 * Show switches visibility, scale and alpha together, at once or as one animation. The two do not
 * depend on each other: loading does not show the panel, and hiding it keeps the entries.
 */
#include "TEV/TEVReportChatHistoryArea.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVTextScrollArea.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/KilnEasing.h"
#include "Kiln/KilnStringManager.h"
#include "Kiln/Network/KilnOnlineAccount.h"

namespace TEV {

ReportChatHistoryArea::ReportChatHistoryArea() : Area(BG_NONE)
{
    SetSize(1000, 1400);
    const UIManager* ui = UIManager::Get();
    const char* font = ui ? ui->GetDefaultFont() : nullptr;

    titleLabel = new BMLabel(font, 20, 30, GetWidth() - 100, 60, "What do you want to report?", false);
    titleLabel->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    titleLabel->SetTextAutoresizing(true);
    titleLabel->SetFontSize2Scale(60);
    titleLabel->SetColor(255, 204, 0, 255);
    titleLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    titleLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    Add(Ptr<Component>(titleLabel.Get()));

    historyList = new TextScrollArea;
    if (font)
        historyList->SetFont(font);
    historyList->SetEntryFontSize(45);
    historyList->UpdateAllScrollItems();
    // The list takes the room the title leaves. With the title's y of 30 and height of 60,
    // titleBottom is 90: the list starts at 110 and is 1400 - 125 = 1275 high, which leaves 15
    // below it.
    const float titleBottom = titleLabel->GetY() + titleLabel->GetHeight();
    historyList->SetSize(GetWidth() - 40, GetHeight() - (titleBottom + 35));
    historyList->SetPosition(20, titleBottom + 20);
    historyList->AcceptTap(true);
    historyList->AcceptDrag(true);
    historyList->SetEntryHeight(80);
    historyList->UpdateAllScrollItems();
    historyList->SetTextFormating(Kiln::TextStyle::HALIGN_LEFT, Kiln::TextStyle::VALIGN_MIDDLE);
    Add(Ptr<Component>(historyList.Get()));

    SetVisible(false);
    SetScaleXY(0, 0);
    SetModelAlpha(0);
    isShown = false;
}

ReportChatHistoryArea::~ReportChatHistoryArea() = default;

void ReportChatHistoryArea::LoadFromChatHistory(const std::vector<Ptr<ChatMsg>>& history)
{
    // Cleared before the account is looked up, so that without an account no earlier history stays
    // on show.
    historyList->ClearScrollItems();
    Game* game = GetTEVGame();
    const Ptr<Kiln::OnlineAccount> account = game ? game->GetActiveProfileOnlineAccount() : nullptr;
    if (!account)
        return;
    for (const Ptr<ChatMsg>& message : history) {
        if (!message || message->userId == account->GetUserID())
            continue;
        // Both are other people's typing: shown as typed, never as markup.
        const Kiln::String text = Kiln::String("<div c = '00ccff'>") +
                                  Kiln::String::escapeHTML(message->senderName.c_str()) + Kiln::String("</div>: ") +
                                  Kiln::String::escapeHTML(message->text.c_str());
        ScrollItem* entry = historyList->AddAreaEntry(text);
        if (!entry)
            continue;
        // The data takes the message as typed, not the escaped label text: "a<b" stays "a<b" for
        // the report.
        entry->GetData().Set("senderID", message->userId);
        entry->GetData().Set("msg", message->text);
    }
}

void ReportChatHistoryArea::Show(bool show, bool animated, float delay)
{
    // Set at once for an animated change too, so IsShown tells what was asked for while the zoom
    // still runs.
    isShown = show;
    if (!animated) {
        SetVisible(show);
        SetScaleXY(show ? 1.0f : 0.0f, show ? 1.0f : 0.0f);
        SetModelAlpha(show ? 255 : 0);
        return;
    }
    clearAnimations();
    BeginAnimation();
    if (show) {
        SetVisible(true);
        // Only an animated show waits for the delay; the other paths ignore it.
        AddAnimationDelay(delay);
        SetScaleXY(1, 1);
        SetModelAlpha(255);
    } else {
        SetVisible(false);
        SetScaleXY(0, 0);
        SetModelAlpha(0);
    }
    AddAnimationKeyframe(nullptr, ANIM_DURATION, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE, true);
}

}  // namespace TEV
