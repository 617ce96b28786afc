#include "KQChatMessagesContainer.h"

#include "KQAvatar.h"
#include "KQDialogBubble.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQProfile.h"
#include "KQShip.h"
#include "KQShipMiniature.h"
#include "KQSounds.h"

#include "TEV/TEVRegistrationPause.h"

#include <algorithm>

namespace KQ {

namespace {

constexpr float kChatLifeMs = 5000.0f;
constexpr float kChatFadeMs = 700.0f;
constexpr int kChatLayer = 8;
constexpr float kChatBubbleHeight = 150.0f;
constexpr float kChatScreenMargin = 16.0f;
// Room kept between a bubble's text and its sender; without a sender to keep clear of, a
// width no line reaches.
constexpr float kSenderGap = 100.0f;
constexpr float kNoLimit = 2000.0f;
// An opponent's bubble ends this far into his miniature, its tail pointing at him.
constexpr float kTailReach = 20.0f;

bool leftSidedLayout()
{
    Game const* game = GetZUDeze();
    Ptr<TEV::Profile> const profile = game ? game->GetActiveProfile() : nullptr;
    auto const* kq = dynamic_cast<Profile const*>(profile.Get());
    return kq && kq->IsLeftSideShipBuildingLayout();
}

// Beside its sender, but never past the screen's edge: a line cut off there cannot be read.
float onScreenX(float x, const TEV::Component& bubble, const TEV::Component& parent)
{
    float const last = parent.GetWidth() - bubble.GetWidth() - kChatScreenMargin;
    return last < kChatScreenMargin ? kChatScreenMargin : std::clamp(x, kChatScreenMargin, last);
}

// The widest text a bubble ending `reach` past the sender's left edge may show: 100 short of
// that edge, and narrower where the bubble's own ends and the screen's margin need more, so
// that the whole bubble fits between the screen's edge and its sender.
float textRoom(const DialogBubble& bubble, float senderLeft, float reach)
{
    return std::min(senderLeft - kSenderGap, senderLeft + reach - kChatScreenMargin - 2.0f * bubble.GetEndWidth());
}

}  // namespace

ChatMessagesContainer::ChatMessagesContainer() = default;

ChatMessagesContainer::~ChatMessagesContainer()
{
    if (ownMessage)
        Clear(*ownMessage);
    for (Message& message : slots)
        Clear(message);
}

void ChatMessagesContainer::Clear(Message& message)
{
    if (message.bubble && message.bubble->GetParent())
        message.bubble->GetParent()->RemoveChild(Ptr<TEV::Component>(message.bubble.Get()));
    message.bubble = nullptr;
    message.sender = nullptr;
    message.timeLeft = kChatLifeMs;
}

void ChatMessagesContainer::ShowChatMessage(uint32_t userId, const char* text, bool predefined)
{
    GameSession* session = GetZUDezeSession();
    if (!session || !text)
        return;
    // No event names a bubble.
    TEV::RegistrationPause const noIds;
    Sounds::PlayIfAny("msg");
    auto* sender = dynamic_cast<Player*>(session->GetPlayerByUserID(userId).Get());
    if (sender) {
        // The line comes as markup: the session and the chat listener escaped what users typed.
        Kiln::String const shown(text);
        bool const leftSided = leftSidedLayout();
        TEV::Component* parent = GetParent() ? GetParent() : this;
        if (sender->IsThisPlayer()) {
            if (ownMessage)
                Clear(*ownMessage);
            ownMessage = std::make_unique<Message>();
            Ptr<DialogBubble> bubble = new DialogBubble(sender->GetColorText(), kChatBubbleHeight, true);
            Ship const* ship = sender->ship.Get();
            TEV::Component const* avatar = ship ? ship->avatar.Get() : nullptr;
            float const ax = ship ? (avatar ? avatar->GetX() : ship->GetX()) : 0.0f;
            // A long line wraps into the room left of the avatar rather than sliding over it.
            bubble->maxWidth = !ship || leftSided ? kNoLimit : textRoom(*bubble, ax, 0.0f);
            bubble->ShowChatMessage(shown, predefined, !leftSided, leftSided);
            bubble->SetDrawLayer(kChatLayer);
            bubble->SetAnimLayer(kChatLayer);
            float x = 400.0f, y = 1000.0f;
            if (ship) {
                x = leftSided ? ax + 200.0f : ax - bubble->GetWidth();
                y = leftSided ? ship->GetY() + 250.0f : ship->GetY() - 50.0f;
            }
            parent->Add(Ptr<TEV::Component>(bubble.Get()));
            bubble->SetPosition(onScreenX(x, *bubble, *parent), y);
            ownMessage->bubble = bubble;
            ownMessage->sender = sender;
        } else {
            Ptr<DialogBubble> bubble = new DialogBubble(sender->GetColorText(), kChatBubbleHeight, true);
            ShipMiniature const* miniature = sender->shipMiniature.Get();
            // ... and left of the sender's miniature.
            bubble->maxWidth = miniature ? textRoom(*bubble, miniature->GetX(), kTailReach) : kNoLimit;
            bubble->ShowChatMessage(shown, predefined, true, false);
            bubble->SetDrawLayer(kChatLayer);
            bubble->SetAnimLayer(kChatLayer);
            int slot = 0;
            while (slot < kSlotCount && slots[slot].bubble)
                ++slot;
            if (slot == kSlotCount) {
                // The oldest place goes to the newest line at once.
                slot = 0;
                Clear(slots[0]);
            }
            float const x = miniature ? miniature->GetX() - (bubble->GetWidth() - kTailReach) : 600.0f;
            float const y = miniature ? miniature->GetY() + miniature->GetHeight() * 0.5f + 120.0f * float(slot)
                                      : 400.0f + 120.0f * float(slot);
            parent->Add(Ptr<TEV::Component>(bubble.Get()));
            bubble->SetPosition(onScreenX(x, *bubble, *parent), y);
            slots[slot].bubble = bubble;
            slots[slot].sender = sender;
            slots[slot].timeLeft = kChatLifeMs;
        }
    }
}

bool ChatMessagesContainer::Update(float dt)
{
    auto age = [dt](Message& message) {
        if (!message.bubble)
            return;
        message.timeLeft -= dt;
        float const share = std::clamp(message.timeLeft / kChatFadeMs, 0.0f, 1.0f);
        message.bubble->SetModelAlpha(uint8_t(255.0f * share));
        message.bubble->SetVisible(share > 0.0f);
        if (message.timeLeft < 0.0f)
            Clear(message);
    };
    if (ownMessage)
        age(*ownMessage);
    for (Message& message : slots)
        age(message);
    return true;
}

}  // namespace KQ
