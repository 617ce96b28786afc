/*
 * Draws one chat's tab and message list. The constructor puts the tab picture behind the title and
 * the list, and SetSize stretches it over the full width. NotifyNumberOfDisplaedChats then narrows
 * picture and title to this chat's share; a SetSize after that spreads the picture over the full
 * width again. Showing and hiding swap the tab's picture together with the list's visibility.
 */
#include "KQKQChatWidget.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextArea.h"

#include <algorithm>
#include <vector>

namespace KQ {

namespace kq_chat_widget {

constexpr float kTabHeight = 125.0f;
constexpr const char* kTabless = "multiplayerMenu/window_lobby_chat_without_tab.png";

// Index 0 takes the first tab's pictures, any other index the second's.
const char* tabPicture(int index, bool highlighted)
{
    if (index == 0)
        return highlighted ? "multiplayerMenu/window_lobby_chat_tab1_highlight.png"
                           : "multiplayerMenu/window_lobby_chat_tab1.png";
    return highlighted ? "multiplayerMenu/window_lobby_chat_tab2_highlight.png"
                       : "multiplayerMenu/window_lobby_chat_tab2.png";
}

}  // namespace kq_chat_widget

void AddBehindChildren(TEV::Component& parent, TEV::Component* child)
{
    // A copy, not a reference: the loop below changes the parent's own list, and the copied
    // pointers keep the children alive while they are detached.
    const std::vector<Ptr<TEV::Component>> others = parent.GetChildren();
    for (const Ptr<TEV::Component>& other : others)
        other->RemoveFromParent();
    parent.Add(Ptr<TEV::Component>(child));
    for (const Ptr<TEV::Component>& other : others)
        parent.Add(other);
}

KQChatWidget::KQChatWidget(TEV::ChatAdapter* chatAdapter) : TEV::ChatWidget(chatAdapter)
{
    titleArea->SetBgType(TEV::Area::BG_NONE);
    messageList->SetBgType(TEV::Area::BG_NONE);
    titleArea->SetTextColor(255, 204, 0, 255);
    tabBackground = TEV::Area::Create9Patch("common/logBg.png", 1.0f / 9, 8.0f / 9, 1.0f / 3, 2.0f / 3);
    AddBehindChildren(*this, tabBackground.Get());
}

KQChatWidget::~KQChatWidget() = default;

void KQChatWidget::SetSize(float width, float height)
{
    TEV::ChatWidget::SetSize(width, height);
    messageList->SetPosition(30, 150);
    // The 180 is the 150 above the list and 30 below it; a height of 100 gives 0 and not -80.
    messageList->SetSize(width - 60, std::max(height - 180, 0.0f));
    titleArea->SetPadding(35, 60, 20, 40);
    tabBackground->SetPosition(0, 0);
    tabBackground->SetSize(width, kq_chat_widget::kTabHeight);
    messageList->ScrollToEnd();
}

void KQChatWidget::NotifyNumberOfDisplaedChats(int count, int index)
{
    const float width = GetWidth();
    titleArea->SetTextfit(TEV::UITextArea::TEXTFIT_SHRINK_TEXT);
    if (count == 1) {
        tabBackground->SetTexture(kq_chat_widget::kTabless);
        tabBackground->SetSize(width, tabBackground->GetHeight());
        titleArea->SetSize(width / 2, titleArea->GetHeight());
        titleArea->SetPosition(0, titleArea->GetY());
        return;
    }
    // With width 1000 and two chats a tab is 500 wide and chat 1 starts at 500; a count of 0
    // divides by 1.
    const float tabWidth = width / float(count < 1 ? 1 : count);
    titleArea->SetSize(tabWidth, titleArea->GetHeight());
    titleArea->SetPosition(float(index) * tabWidth, titleArea->GetY());
    tabBackground->Set9PatchUV(1.0f / 3, 2.0f / 3, 1.0f / 3, 2.0f / 3);
    tabBackground->SetPosition(titleArea->GetX(), tabBackground->GetY());
    tabBackground->SetSize(tabWidth, tabBackground->GetHeight());
    // Moved only now, since the picture above takes its x from the title: chat 1's title goes to
    // 490 while its picture stays at 500.
    titleArea->SetPosition(titleArea->GetX() + (index == 0 ? 10.0f : -10.0f), titleArea->GetY());
}

void KQChatWidget::HideChatScroll(int index)
{
    messageList->SetVisible(false);
    tabBackground->SetTexture(kq_chat_widget::tabPicture(index, false));
}

void KQChatWidget::ShowChatScroll(int index)
{
    messageList->SetVisible(true);
    tabBackground->SetTexture(kq_chat_widget::tabPicture(index, true));
}

}  // namespace KQ
