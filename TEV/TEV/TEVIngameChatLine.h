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

// The laid-out height of the area's text; 0 without one.
float ChatTextHeight(UITextArea* area);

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
