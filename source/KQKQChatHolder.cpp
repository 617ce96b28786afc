/*
 * Builds the lobby chat window on top of the framework's holder: InitUI restyles the input box and
 * the send button and slips a framed picture behind everything. SetSize lays out frame, input and
 * button from the window's size. CreateChatWidget wraps an adapter from CreateChatAdapter, so the
 * tabs and lines get the game's look too.
 */
#include "KQKQChatHolder.h"

#include "KQKQChatAdapter.h"
#include "KQKQChatWidget.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUITextButton.h"

namespace KQ {

KQChatHolder::KQChatHolder(TEV::MultiplayerLobbyV2* lobbyScene, TEV::LobbyData* data)
    : TEV::ChatHolder(lobbyScene, data)
{
}

KQChatHolder::~KQChatHolder() = default;

void KQChatHolder::InitUI()
{
    TEV::ChatHolder::InitUI();
    SetBgType(BG_NONE);

    inputBox->SetBgColor(255, 255, 255, 255);
    inputBox->SetTexture("multiplayerMenu/chat_input_9p.png");
    inputBox->SetBgType(BG_9PATCH);
    inputBox->SetTextColor(0, 204, 255, 255);
    inputBox->SetCursorColor(100, 224, 255, 200);
    inputBox->SetPadding(20, 210, 30, 30);
    if (TEV::BMLabel* label = inputBox->GetLabel())
        label->SetFontSize2Scale(35);
    // The label is laid out again here because its font size changed after the padding was set.
    inputBox->UpdateLabel(inputBox->GetPadding());

    // Pressing tints the picture from white.
    sendButton->SetBgColor(255, 255, 255, 255);
    sendButton->SetNormalBgColor(CIwColour{255, 255, 255, 255});
    sendButton->SetTexture("common/enter.png");
    sendButton->SetBgType(BG_IMAGE);
    sendButton->SetText("");

    bottomFrame =
        TEV::Area::Create9Patch("multiplayerMenu/window_lobby_chat_bottom.png", 1.0f / 3, 2.0f / 3, 1.0f / 3, 2.0f / 3);
    bottomFrame->Set9PatchUV(0.461538f, 0.538462f, 0.82524f, 0.84466f);
    // Added last but placed behind, so the tabs, the input box and the button stay visible over
    // the frame.
    AddBehindChildren(*this, bottomFrame.Get());
}

void KQChatHolder::SetSize(float width, float height)
{
    TEV::ChatHolder::SetSize(width, height);
    // The frame exists only after InitUI. At 1000 by 800 it covers 960 by 588 from (20, 142), the
    // input ends at x 822 and the button takes 822 to 962.
    if (bottomFrame) {
        bottomFrame->SetPosition(20, 142);
        bottomFrame->SetSize(width - 40, height - 212);
    }
    if (inputBox) {
        inputBox->SetPosition(47, height - 156);
        inputBox->SetSize(width - 225, 100);
    }
    if (sendButton && inputBox) {
        sendButton->SetPosition(inputBox->GetX() + inputBox->GetWidth(), height - 156);
        sendButton->SetSize(140, 100);
    }
}

void KQChatHolder::UpdateUIState()
{
    TEV::ChatHolder::UpdateUIState();
}

Ptr<TEV::ChatWidget> KQChatHolder::CreateChatWidget(int chatType)
{
    // Another type ends here, before an adapter is made, and the caller gets null.
    if (chatType != TEV::ChatAdapter::CHAT_LOBBY && chatType != TEV::ChatAdapter::CHAT_SESSION)
        return Ptr<TEV::ChatWidget>();
    Ptr<TEV::ChatAdapter> adapter = CreateChatAdapter(chatType);
    return Ptr<TEV::ChatWidget>(new KQChatWidget(adapter.Get()));
}

Ptr<TEV::ChatAdapter> KQChatHolder::CreateChatAdapter(int chatType)
{
    Ptr<TEV::ChatAdapter> adapter(new KQChatAdapter(chatType));
    // The framework's adapter knows the configured number of lines kept.
    adapter->SetMaxMessages(TEV::ChatHolder::CreateChatAdapter(chatType)->GetMaxMessages());
    return adapter;
}

}  // namespace KQ
