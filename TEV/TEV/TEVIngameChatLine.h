// The view of one chat item in the friends panel's chat pane: the sender's picture, the
// sender's name cut to the panel's length and the text, coloured by kind. Views are
// recycled: a line keeps a plain pointer to the item it shows and is re-styled only when
// the list gives it another item. Built outside the recorded flow of a game, so no part of
// it takes a session component id, and into the permanent group, as the panel outlives
// every scene.
#ifndef TEV_INGAME_CHAT_LINE_H
#define TEV_INGAME_CHAT_LINE_H

#include "TEV/TEVComponent.h"
#include "TEV/TEVFriendChatAdapter.h"
#include "TEV/TEVFriendList.h"

#include "IwColour.h"

namespace TEV {

class Avatar;
class UITextArea;
class UITextButton;

// What the chat pane and its lines ask of the panel that the panel does not offer itself:
// the framework's look, from the panel's settings and own account.
struct ChatPanelLook {
    // The login when it has fewer than `limit` characters (code points), else its first
    // limit - 1 characters and the suffix.
    static Kiln::String GetLoginMaxLength(const Kiln::String& login, int limit, const Kiln::String& suffix);
    static CIwColour GetIngameChatNameColor(const FriendList* panel, int userId);
    static CIwColour GetIngameChatTextColor(const FriendList* panel, int userId);
    static CIwColour GetFriendChatNameColor(const FriendList* panel, int userId);
    static CIwColour GetFriendChatTextColor(const FriendList* panel, int userId);
    static CIwColour GetFriendNameHeaderColor(const FriendList* panel, int userId, bool online);
    // A white picture box; the previous one restyled when given.
    static Ptr<Avatar> GenerateUserAvatar(Kiln::OnlineAccount* account, Avatar* previous);
    // The same in the colour of the session player of that user; null without one.
    static Ptr<Avatar> GeneratePlayerAvatar(int userId, Avatar* previous);
    // The text of a predefined in-game message: none in the framework.
    static Kiln::String GetPredefinedChatMsgTxt(const FriendList* panel, Kiln::EventChatMessage* event);
    static Ptr<UITextButton> CreateChatSendBtn(const FriendList* panel);
    // The laid-out height of the area's text; 0 without one.
    static float TextHeight(UITextArea* area);
};

class ChatLine : public Component {
public:
    ChatLine() = default;
    ~ChatLine() override;

    void Init(FriendChatAdapter::Item* shown, FriendList* panel);
    bool Compare(const FriendChatAdapter::Item* other) const { return item == other; }
    void SetUIScale(FriendList* panel);

    virtual int GetLineHeight() = 0;
    virtual void SetVisuals(FriendChatAdapter::Item* shown, FriendList* panel) = 0;

    FriendChatAdapter::Item* GetItem() const { return item; }
    float GetLineScale() const { return lineScale; }

protected:
    FriendChatAdapter::Item* item = nullptr;
    float lineScale = 1.0f;
};

class IngameChatLine : public ChatLine {
public:
    IngameChatLine() = default;
    ~IngameChatLine() override;

    void SetSize(float width, float height) override;
    // The number of text lines of the message.
    int GetLineHeight() override;
    void SetVisuals(FriendChatAdapter::Item* shown, FriendList* panel) override;

    Component* GetPicture() const { return picture.Get(); }
    UITextArea* GetNameLabel() const { return nameLabel.Get(); }
    UITextArea* GetTextLabel() const { return textLabel.Get(); }
    // How many times the line was styled, for the recycling checks.
    int GetStyleCount() const { return styled; }

    // The colour of information texts.
    static constexpr CIwColour INFO_TEXT_COLOR{232, 220, 192, 255};

private:
    Ptr<Component> picture;
    Ptr<UITextArea> nameLabel;
    Ptr<UITextArea> textLabel;
    Ptr<FriendListSettings> settings;
    int styled = 0;
};

}  // namespace TEV

#endif
