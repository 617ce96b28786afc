// The view of one row of the friends panel's list: a request, a friend, a member of the
// running game, or the separator between requests and friends. It shows the user's picture
// (the avatar, or the icon of the other game the user plays), the login, a second line, the
// unseen chat messages, a highlight for the selected row and a blink for a relation not
// seen yet, and for a request the accept and reject buttons. Touches it does not use go on
// to the list so that the list scrolls; with the panel's drag-out option a friend can be
// dragged out of the list.
#ifndef TEV_FRIEND_ITEM_UI_H
#define TEV_FRIEND_ITEM_UI_H

#include "TEV/TEVUIComponent.h"

#include "Kiln/KilnRefCount.h"

namespace TEV {

class Avatar;
class FriendItemData;
class FriendList;
class FriendListSettings;
class NotifCircle;
class Relation;
class UITextArea;
class UITextButton;

class FriendItemUI : public UIComponent {
public:
    static constexpr const char* COMPONENT_ID = "FRIENDLIST_FRIEND_ITEM_UI";
    // The distance that tells a drag out of the list from a scroll.
    static constexpr float kDragThreshold = 70.0f;

    // The width is the list's; the layout follows the size the model gives.
    FriendItemUI(FriendList* friendList, float width);
    ~FriendItemUI() override;

    // Shows an entry (null: the separator). highlighted: the row is selected; fullRefresh:
    // rebuild names, pictures and buttons even for the same entry.
    virtual void Refresh(FriendItemData* entry, bool highlighted, bool fullRefresh, int unreadCount);

    void SetHighlight(bool on);
    // Three flashes after a short pause: a relation the player has not seen yet.
    void Blink();
    void SetDraggedOut();
    void SetDraggedOutIcon();
    void RemoveDraggedOutIcon();
    void SetDragReturned();
    // The avatar, taken out of the entry.
    Ptr<Avatar> AvatarSteal();
    // Puts an avatar back, growing in.
    void AvatarReturn(Avatar* avatar);
    Ptr<Relation> GetRelation() const;

    using UIComponent::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    void UpdateUIState() override {}

    FriendItemData* GetEntry() const { return item; }
    bool WasFullRefresh() const { return lastRefreshFull; }
    UITextArea* GetNameLabel() const { return nameLabel.Get(); }
    UITextArea* GetSubtextLabel() const { return subtextLabel.Get(); }
    Area* GetBackground() const { return background.Get(); }
    Area* GetHighlightArea() const { return highlight.Get(); }
    Avatar* GetAvatar() const { return avatar.Get(); }
    Area* GetAppIcon() const { return appIcon.Get(); }
    UITextButton* GetApproveButton() const { return approveButton.Get(); }
    UITextButton* GetRejectButton() const { return rejectButton.Get(); }
    NotifCircle* GetUnreadCircle() const { return unreadCircle.Get(); }
    Area* GetDraggedOutIcon() const { return draggedOutIcon.Get(); }
    Component* GetDraggedComponent() const { return draggedComponent.Get(); }
    // Where the text column begins, after the picture.
    float GetTextColumn() const { return textColumn; }
    bool IsDragAllowed() const { return dragAllowed; }
    bool IsDragPending() const { return dragPending; }
    bool IsViewDraggedOut() const { return viewDraggedOut; }

protected:
    // The picture column; answers where the text column begins.
    float placePicture(float rowScale);
    void dropPicture();
    void dropButtons();

    Ptr<UITextArea> nameLabel;
    Ptr<UITextArea> subtextLabel;
    Ptr<Area> background;
    Ptr<Area> highlight;
    Ptr<Avatar> avatar;
    Ptr<Area> appIcon;
    Ptr<UITextButton> approveButton;
    Ptr<UITextButton> rejectButton;
    Ptr<NotifCircle> unreadCircle;
    FriendListSettings* settings = nullptr;
    FriendList* friendList;
    Ptr<Component> draggedComponent;
    float draggedAlpha = 255;
    Ptr<Area> draggedOutIcon;
    FriendItemData* item = nullptr;
    bool dragAllowed = false;
    bool dragPending = true;
    bool viewDraggedOut = false;
    float dragStartX = 0;
    float dragStartY = 0;
    float dragThreshold = kDragThreshold;
    float dragBeganAtX = 0;
    float dragBeganAtY = 0;
    bool lastRefreshFull = false;
    float textColumn = 0;
};

}  // namespace TEV

#endif
