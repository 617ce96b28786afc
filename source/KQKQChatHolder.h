// The lobby's chat window in the game's look: a framed window with the chats' tabs on top,
// the input row in the game's input picture and a send button showing the enter picture.
// Which chat is shown, tab switching and sending stay the framework holder's.
#ifndef KQ_KQ_CHAT_HOLDER_H
#define KQ_KQ_CHAT_HOLDER_H

#include "TEV/TEVLobbyChat.h"

namespace TEV {
class Area;
}  // namespace TEV

namespace KQ {

class KQChatHolder : public TEV::ChatHolder {
public:
    KQChatHolder(TEV::MultiplayerLobbyV2* lobby, TEV::LobbyData* lobbyData);
    ~KQChatHolder() override;

    void SetSize(float width, float height) override;
    void UpdateUIState() override;
    void InitUI() override;
    // Types 0 and 1; none for any other.
    Ptr<TEV::ChatWidget> CreateChatWidget(int chatType) override;
    Ptr<TEV::ChatAdapter> CreateChatAdapter(int chatType) override;

    TEV::Area* GetBottomFrame() const { return bottomFrame.Get(); }

private:
    Ptr<TEV::Area> bottomFrame;
};

}  // namespace KQ

#endif
