// One chat of the lobby's chat window in the game's look: its tab is a picture behind the
// title (plain, highlighted for the chat shown, or a tab-less frame when it is the only
// chat), the lines run in the window below it.
#ifndef KQ_KQ_CHAT_WIDGET_H
#define KQ_KQ_CHAT_WIDGET_H

#include "TEV/TEVLobbyChat.h"

namespace TEV {
class Area;
class Component;
}  // namespace TEV

namespace KQ {

// Adds the child behind every child the parent has already.
void AddBehindChildren(TEV::Component& parent, TEV::Component* child);

class KQChatWidget : public TEV::ChatWidget {
public:
    explicit KQChatWidget(TEV::ChatAdapter* adapter);
    ~KQChatWidget() override;

    void SetSize(float width, float height) override;
    void NotifyNumberOfDisplaedChats(int count, int index) override;
    void HideChatScroll(int index) override;
    void ShowChatScroll(int index) override;

    TEV::Area* GetTabBackground() const { return tabBackground.Get(); }

private:
    Ptr<TEV::Area> tabBackground;
};

}  // namespace KQ

#endif
