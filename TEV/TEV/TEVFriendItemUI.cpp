/*
 * Draws one row of the friends panel and turns touches on it into answers to requests or into
 * dragging the friend out of the list. Refresh fills a reusable view from an entry owned by the
 * adapter, where a null entry makes the row the separator, and hands the picture to placePicture,
 * whose result tells where the text starts. Visible parts hang in one background area, so a drag
 * can lift the whole row by giving that area another parent. ProcessGesture runs the drag through
 * two flags, dragPending and dragAllowed; Refresh leaves the view alone while dragAllowed is set.
 * The dragged-out mark is kept both in the view and in the entry.
 */
#include "TEV/TEVFriendItemUI.h"

#include "TEV/TEVAvatar.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVFriendAdapter.h"
#include "TEV/TEVFriendList.h"
#include "TEV/TEVFriendScrollList.h"
#include "TEV/TEVNotifCircle.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUIFriendDragEvent.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnGameIds.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnStringManager.h"

#include <cmath>

namespace TEV {

namespace {

// What every build and refresh of a view switches: pictures into the permanent group, and
// no session component ids for a view that is no piece of the game.
struct ViewBuildScope {
    RegistrationPause pause;
    Kiln::ResourceGroupScope permanent{Kiln::RG_PERMANENT};
};

// The target alpha is set between BeginAnimation and the keyframe, the order the other animations
// here follow as well. Whatever alpha the area has before the call is where the fade starts.
void fadeAlpha(Area* area, uint8_t alpha, float seconds)
{
    area->BeginAnimation();
    area->SetModelAlpha(alpha);
    area->AddAnimationKeyframe(seconds, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
}

// An empty font name keeps the font the label already has. Scale and alignment belong to the inner
// BMLabel, so they are skipped when the label has none.
void leftAligned(UITextArea* label, const Kiln::String& font, int fontHeight)
{
    if (!font.isEmpty())
        label->SetFont(font.c_str());
    if (BMLabel* text = label->GetLabel()) {
        text->SetFontScaleToHeight(float(fontHeight));
        text->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
    }
    label->SetTextfit(UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
}

// The pointer comes by value, so the component stays alive during its removal even if the parent
// held the other reference. Null is accepted. Callers that mean to release the part still have to
// clear their own member.
void dropChild(Ptr<Component> child)
{
    if (child)
        child->RemoveFromParent();
}

}  // namespace

// The panel may be null. Settings are then null too, the row is built with plain areas, and
// Refresh stops after handling the size.
FriendItemUI::FriendItemUI(FriendList* panel, float width) : friendList(panel)
{
    ViewBuildScope scope;
    SetComponentId(Kiln::String(COMPONENT_ID));
    settings = friendList ? friendList->GetSettings() : nullptr;
    background = new Area(Area::BG_COLOR);
    highlight = new Area(Area::BG_COLOR);
    if (settings && !settings->friendHighlightImage.isEmpty()) {
        highlight->SetTexture(settings->friendHighlightImage.c_str());
        highlight->SetBgType(Area::BG_9PATCH);
    }
    // Stays hidden until SetHighlight or Blink first needs it; from then on its alpha decides what
    // shows.
    highlight->SetVisible(false);
    nameLabel = new UITextArea("", UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, nullptr);
    subtextLabel = new UITextArea("", UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, nullptr);
    unreadCircle = new NotifCircle(settings ? settings->notifCircleImage : Kiln::String(""));
    unreadCircle->SetDrawLayer(4);
    unreadCircle->SetAnimLayer(4);
    background->Add(Ptr<Component>(highlight.Get()));
    background->Add(Ptr<Component>(nameLabel.Get()));
    background->Add(Ptr<Component>(subtextLabel.Get()));
    background->Add(Ptr<Component>(unreadCircle.Get()));
    // The view itself takes drags, swipes and touches: it decides between dragging the
    // entry out and handing them on to the list.
    AcceptDrag(false);
    AcceptSwipe(false);
    AcceptTouch(false);
    Add(Ptr<Component>(background.Get()));
    SetSize(width, GetHeight());
}

// The inner parts go before the background that holds them. During a drag the background hangs in
// the panel's list window and not in this view, so it has to be removed from whatever parent it
// has, or it would remain on screen there.
FriendItemUI::~FriendItemUI()
{
    dropChild(Ptr<Component>(nameLabel.Get()));
    dropChild(Ptr<Component>(subtextLabel.Get()));
    dropChild(Ptr<Component>(avatar.Get()));
    dropChild(Ptr<Component>(highlight.Get()));
    dropChild(Ptr<Component>(approveButton.Get()));
    dropChild(Ptr<Component>(rejectButton.Get()));
    dropChild(Ptr<Component>(background.Get()));
}

// Null for the separator and for a view that has not been given an entry yet.
Ptr<Relation> FriendItemUI::GetRelation() const
{
    return item ? item->relation : nullptr;
}

// A reused view may hold an avatar or an app icon from its last entry, so both are dropped before
// a new picture is chosen.
void FriendItemUI::dropPicture()
{
    dropChild(Ptr<Component>(avatar.Get()));
    dropChild(Ptr<Component>(appIcon.Get()));
    avatar = nullptr;
    appIcon = nullptr;
}

void FriendItemUI::dropButtons()
{
    dropChild(Ptr<Component>(approveButton.Get()));
    dropChild(Ptr<Component>(rejectButton.Get()));
    approveButton = nullptr;
    rejectButton = nullptr;
}

// Works in two depths. Geometry, the unread count and blinking are updated each time an entry with
// an account is shown; picture, colours, texts and buttons only on a full refresh. An entry
// without a relation or account gets no further than the background's geometry.
void FriendItemUI::Refresh(FriendItemData* entry, bool highlighted, bool fullRefresh, int unreadCount)
{
    // The entry hangs outside the list while it is dragged: leave it as it is.
    if (dragAllowed)
        return;
    ViewBuildScope scope;
    // A view that is handed another entry is rebuilt even if the caller did not ask for it. The
    // test compares addresses, and the adapter keeps entries by value in vectors, so after a sort
    // the same address can hold another user: the caller must then pass fullRefresh.
    const bool full = entry != item || fullRefresh;
    lastRefreshFull = full;
    item = entry;
    Relation* relation = item ? item->relation.Get() : nullptr;
    const bool hasSecondLine = relation && relation->type != Relation::Removed;
    const float w = GetWidth();
    const float h = GetHeight();
    if (!settings || !friendList) {
        // A model without a panel (a bare list) has no look to show: the row keeps its size.
        if (!item)
            SetSize(w, FriendAdapter::SEPARATOR_HEIGHT);
        return;
    }

    // The centred pivot lets the row grow from its middle when a drag ends. With a height of 140
    // the centre is at 66 and the height is 132, so the background covers 0 to 132 and leaves a
    // gap of 8 below.
    background->SetPivot(0.5f, 0.5f);
    background->SetModelAlpha(255);
    background->SetPosition(w / 2, h / 2 - 4);
    background->SetSize(w, h - 8);

    if (!item) {
        SetSize(w, FriendAdapter::SEPARATOR_HEIGHT);
        background->SetPosition(w / 2, 10);
        background->SetSize(w, 20);
        background->SetBgType(Area::BG_COLOR);
        background->SetBgColor(settings->chatHeaderColor);
        background->SetModelAlpha(0);
        for (Component* part : {static_cast<Component*>(nameLabel.Get()), static_cast<Component*>(subtextLabel.Get()),
                                static_cast<Component*>(unreadCircle.Get()), static_cast<Component*>(highlight.Get())})
            part->SetVisible(false);
        // The view may have shown a friend before it became the separator, so that friend's
        // picture, buttons and mark have to go.
        dropPicture();
        dropButtons();
        RemoveDraggedOutIcon();
        return;
    }
    if (!relation || !relation->onlineAccount)
        return;

    Kiln::OnlineAccount* account = relation->onlineAccount.Get();
    // Sizes are laid out for a row 140 high and scaled from there: a row of 70 gives 0.5 and an
    // unread circle 25 wide.
    const float o = h / 140.0f;
    background->SetBgColor(settings->friendItemColor);
    highlight->SetPosition(background->GetWidth() / 2, background->GetHeight() / 2);
    highlight->SetSize(background->GetWidth(), background->GetHeight());
    highlight->SetPivot(0.5f, 0.5f);
    unreadCircle->SetNumber(unreadCount, false);
    unreadCircle->SetSize(50 * o, 50 * o);
    unreadCircle->SetPivot(0.5f, 0.5f);
    unreadCircle->SetPosition(background->GetWidth() - 30, 80 * o);
    // Runs on light refreshes too, so an unseen relation starts its flashes again with each
    // refresh until it is seen.
    if (!relation->seen)
        Blink();
    if (!full)
        return;

    // Alpha 0 is the starting point of the fade that SetHighlight adds below; an unseen relation
    // has Blink instead.
    highlight->SetBgColor(settings->friendHighlightColor);
    highlight->SetModelAlpha(0);
    if (relation->seen)
        SetHighlight(highlighted);

    dropPicture();
    // Needs the background's final size, set above, and yields the x at which the labels start, so
    // it has to run before they are placed.
    const float right = placePicture(o);
    textColumn = right;

    const bool offline = account->onlineState == Kiln::KilnOnlineState::OFFLINE;
    const int userId = relation->targetId;
    if (offline) {
        nameLabel->SetTextColor(friendList->GetFriendNameOfflineColor(userId));
        subtextLabel->SetTextColor(settings->friendSubtextOfflineColor);
        background->SetTexture(settings->friendItemOfflineImage.isEmpty() ? nullptr
                                                                          : settings->friendItemOfflineImage.c_str());
    } else {
        nameLabel->SetTextColor(friendList->GetFriendNameColor(userId));
        subtextLabel->SetTextColor(settings->friendSubtextColor);
        background->SetTexture(settings->friendItemImage.isEmpty() ? nullptr : settings->friendItemImage.c_str());
    }
    // Without a picture the flat colour stays: a missing image must not hide the row.
    background->SetBgType(background->GetTexture() ? Area::BG_9PATCH : Area::BG_COLOR);
    // Comes after the online and offline colours because it overrides them. The in-game tab wins
    // over the highlight, so a highlighted row there keeps its in-game name colour.
    if (friendList->IsInGameTabShown()) {
        nameLabel->SetTextColor(friendList->GetIngameChatNameColor(userId));
    } else if (highlighted) {
        nameLabel->SetTextColor(friendList->GetFriendNameSelectedColor(userId, !offline));
        subtextLabel->SetTextColor(friendList->GetFriendNameSelectedColor(userId, !offline));
    }

    // Logins and status lines are the users' and the server's text: shown as typed, never
    // read as markup.
    const bool request = relation->type == Relation::RequestForMe;
    leftAligned(nameLabel.Get(), settings->chatLabelFont, settings->friendNameFontHeight);
    // The login is shortened first and escaped afterwards; the other way round the cut could fall
    // inside an escape such as &lt; and show its remains. SetName below gets the full, unescaped
    // login.
    nameLabel->SetText(
        Kiln::String::escapeHTML(FriendList::GetLoginMaxLength(account->login, 14, Kiln::String("...")).c_str())
            .c_str());
    SetName(account->login);
    // A request gives up 160 more for its two buttons: with a background of 600 and a picture
    // ending at 100, the name gets 320 instead of 480.
    nameLabel->SetSize(background->GetWidth() - right - 20 - (request ? 160 : 0), 52 * o);
    // A second line halves the vertical offset to make room: with an offset of 40 at scale 1 the
    // name sits at 20, alone at 40.
    nameLabel->SetPosition(right + 16 + settings->friendNameOffsetX,
                           hasSecondLine ? o * settings->friendNameOffsetY / 2 : o * settings->friendNameOffsetY);
    nameLabel->SetVisible(true);

    subtextLabel->SetVisible(hasSecondLine);
    if (hasSecondLine) {
        leftAligned(subtextLabel.Get(), settings->friendSubtextFont, settings->friendSubtextFontHeight);
        subtextLabel->SetText(Kiln::String::escapeHTML(friendList->AssembleFriendSubtext(relation).c_str()).c_str());
        subtextLabel->SetSize(background->GetWidth() - right - 32, 35 * o);
        // Hangs below the name label, whose size and position must therefore be set first.
        subtextLabel->SetPosition(right + 16 + settings->friendNameOffsetX,
                                  nameLabel->GetBottom() + 6 * o + settings->friendSubtextOffsetY);
    }

    if (request) {
        // The existing button is passed in and the result replaces it, so a refreshed request does
        // not have to start from nothing. Either result may be null, and the layout below copes
        // with that.
        approveButton = friendList->GenerateFRapproveButton(approveButton.Get());
        rejectButton = friendList->GenerateFRrejectButton(rejectButton.Get());
        for (UITextButton* button : {approveButton.Get(), rejectButton.Get()}) {
            if (!button)
                continue;
            // Presses arrive in ProcessGesture, which tells the two buttons apart by their
            // accepter.
            button->RegisterListener(UIButtonEvent::CLASS_NAME, this);
            button->Enable();
            button->SetVisible(true);
            button->SetPivot(0.5f, 0.5f);
            if (button->GetParent() != background.Get()) {
                dropChild(Ptr<Component>(button));
                background->Add(Ptr<Component>(button));
            }
        }
        const float bw = background->GetWidth();
        // Reject takes the right edge and approve sits to its left. With a background of 600 and
        // buttons of 80 the centres are at 560 and 480; without a reject button approve moves to
        // 560.
        if (rejectButton)
            rejectButton->SetPosition(bw - rejectButton->GetWidth() / 2, 35 * o);
        if (approveButton)
            approveButton->SetPosition(
                bw - approveButton->GetWidth() / 2 - (rejectButton ? rejectButton->GetWidth() : 0), 35 * o);
        // Replaces the subtext set above. Without a string manager the key itself is shown.
        Kiln::String wants = settings->strings ? settings->strings->Msg(Kiln::String("wants_to_be_friend"))
                                               : Kiln::String("wants_to_be_friend");
        subtextLabel->SetText(Kiln::String::escapeHTML(wants.c_str()).c_str());
    } else {
        dropButtons();
    }
}

// Chooses one of four looks: nothing, the dragged-out mark, an avatar, or the icon of the other
// game. Returns the x where the picture ends, or 40 when there is none. The item, its relation and
// its account must exist, which Refresh checks before calling.
float FriendItemUI::placePicture(float o)
{
    Relation* relation = item->relation.Get();
    Kiln::OnlineAccount* account = relation->onlineAccount.Get();
    const bool inGameTab = friendList->IsInGameTabShown();
    const bool offline = account->onlineState == Kiln::KilnOnlineState::OFFLINE;
    if (!inGameTab && relation->type != Relation::Removed && offline)
        return 40;
    if (item->draggedOut) {
        background->SetModelAlpha(192);
        viewDraggedOut = true;
        SetDraggedOutIcon();
        // The text keeps the column it would have beside a picture, since friendPictureX is the
        // picture's centre: 60 with a size of 100 at scale 1 gives 110.
        return settings->friendPictureX + o * settings->friendPictureSize / 2;
    }
    Kiln::BaseGame* game = Kiln::GetGame();
    const bool thisGame = game && account->onlineGameId == game->GetGameID();
    if (thisGame || inGameTab) {
        // The entry's flag is already false here; this clears the view's own flag and the mark
        // left from an earlier entry.
        SetDragReturned();
        avatar = inGameTab ? friendList->GeneratePlayerAvatar(relation->targetId, false, nullptr)
                           : friendList->GenerateUserAvatar(account, nullptr, false, FriendList::AVATAR_ENTRY);
        if (!avatar)
            return 40;
        avatar->Disable();
        EventSession* session = GetEventSession();
        avatar->SetOnlineState(account->onlineState, session && session->GetSessionId() == account->sessionId);
        avatar->SetPivot(0.5f, 0.5f);
        // Brings the avatar to the wanted height whatever its own is: 100 wanted and 200 given
        // makes 0.5. An avatar without height keeps scale 1, which avoids dividing by zero.
        const float scale = avatar->GetHeight() > 0 ? o * settings->friendPictureSize / avatar->GetHeight() : 1.0f;
        avatar->SetScaleXY(scale, scale);
        avatar->SetPosition(settings->friendPictureX, background->GetHeight() / 2 + settings->chatPictureOffsetY);
        background->Add(Ptr<Component>(avatar.Get()));
        return avatar->GetRight();
    }
    SetDragReturned();
    appIcon = FriendList::CreateAppIcon(Kiln::GetAppId(Kiln::GameId{account->onlineGameId}));
    if (!appIcon)
        return 40;
    // In a row of 140 the background is 132 high, so the icon becomes 77 high and its centre lies
    // at 48.5 before the offsets from the settings.
    const float side = background->GetHeight() - 55 * o;
    appIcon->SetPivot(0.5f, 0.5f);
    const float scale = appIcon->GetHeight() > 0 ? side / appIcon->GetHeight() : 1.0f;
    appIcon->SetScaleXY(scale, scale);
    appIcon->SetPosition(settings->friendPictureX,
                         side / 2 + settings->chatPictureOffsetY + 10 + settings->appIconOffsetY);
    background->Add(Ptr<Component>(appIcon.Get()));
    return appIcon->GetRight();
}

// Does nothing for an unseen relation, so that its blinking is not cut off. Turning off also makes
// the area visible, because the fade to 0 has to be drawn.
void FriendItemUI::SetHighlight(bool on)
{
    if (!item || !item->relation || !item->relation->seen)
        return;
    highlight->SetVisible(true);
    highlight->clearAnimations();
    fadeAlpha(highlight.Get(), on ? 255 : 0, 0.15f);
}

void FriendItemUI::Blink()
{
    if (!item || !item->relation)
        return;
    highlight->SetVisible(true);
    highlight->clearAnimations();
    // From dark, or the first flash would be lost in a highlight that is already lit.
    highlight->SetModelAlpha(0);
    // Three flashes: after a delay of 0.4 the six steps alternate between 255 and 0 at 0.6 each, 4
    // seconds in all, and the last one leaves the highlight dark.
    highlight->BeginAnimation();
    highlight->AddAnimationDelay(0.4f);
    for (int step = 0; step < 6; ++step) {
        highlight->SetModelAlpha(step % 2 == 0 ? 255 : 0);
        highlight->AddAnimationKeyframe(0.6f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    }
}

void FriendItemUI::SetDraggedOutIcon()
{
    if (draggedOutIcon)
        return;
    // Opened here as well because SetDraggedOut can reach this outside a refresh.
    ViewBuildScope scope;
    draggedOutIcon = new Area("lobby/friendly_lobby/check_ingame.png", Area::BG_IMAGE);
    draggedOutIcon->SetSize(45, 45);
    background->Add(Ptr<Component>(draggedOutIcon.Get()), background->GetWidth() - 65, 10);
}

// Both flags are needed: the entry's one brings the mark back when another view shows the entry,
// the view's one keeps ProcessGesture from dragging the row out again.
void FriendItemUI::SetDraggedOut()
{
    viewDraggedOut = true;
    if (item)
        item->draggedOut = true;
    SetDraggedOutIcon();
}

void FriendItemUI::SetDragReturned()
{
    viewDraggedOut = false;
    if (item)
        item->draggedOut = false;
    RemoveDraggedOutIcon();
}

void FriendItemUI::RemoveDraggedOutIcon()
{
    dropChild(Ptr<Component>(draggedOutIcon.Get()));
    draggedOutIcon = nullptr;
}

// The returned pointer keeps the avatar alive after the row has let go of it; if the caller
// discards it, the row simply has no picture until the next full refresh or AvatarReturn.
Ptr<Avatar> FriendItemUI::AvatarSteal()
{
    Ptr<Avatar> stolen = avatar;
    dropChild(Ptr<Component>(avatar.Get()));
    avatar = nullptr;
    return stolen;
}

// Null is allowed and then resets just the background's alpha and the entry's flag. For a real
// avatar the row must have settings, which give its place and size.
void FriendItemUI::AvatarReturn(Avatar* returned)
{
    avatar = returned;
    if (avatar) {
        // Read before the 192 below overwrites it, as it is the alpha the animation returns to.
        const uint8_t alpha = avatar->modelValues.colour.a;
        avatar->SetPosition(settings->friendPictureX, background->GetHeight() / 2 + settings->chatPictureOffsetY);
        background->Add(Ptr<Component>(avatar.Get()));
        avatar->clearAnimations();
        avatar->SetModelAlpha(192);
        avatar->SetScaleXY(0.0001f, 0.0001f);
        avatar->BeginAnimation();
        avatar->SetModelAlpha(alpha);
        const float scale =
            avatar->GetHeight() > 0 ? GetHeight() / 140.0f * settings->friendPictureSize / avatar->GetHeight() : 1.0f;
        avatar->SetScaleXY(scale, scale);
        avatar->AddAnimationKeyframe(Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    }
    background->SetModelAlpha(255);
    if (item)
        item->draggedOut = false;
}

// A drag start sets dragPending: it is not yet decided whether the row leaves the list. A sideways
// move past the threshold decides for dragging out and clears the flag, while a vertical one
// clears dragAllowed. As long as dragPending is set, touches and the drag's end are handed to the
// list.
bool FriendItemUI::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    UIScrollList* list = friendList ? friendList->GetFriendScrollList() : nullptr;
    if (event->Is(UIButtonEvent::CLASS_NAME)) {
        if (!item || !item->relation)
            return false;
        if (approveButton && source == approveButton->GetAccepterFace()) {
            friendList->AcceptFriendRequest(item->relation->targetId);
            return true;
        }
        if (rejectButton && source == rejectButton->GetAccepterFace()) {
            friendList->RejectFriendRequest(item->relation->targetId);
            return true;
        }
    }
    if (event->Is(Kiln::DragStartGestureEvent::CLASS_NAME)) {
        if (!item || !item->relation)
            return false;
        const auto* start = static_cast<const Kiln::DragStartGestureEvent*>(event);
        // Requests and removed relations cannot be dragged, nor can friends while a chat window is
        // open. Once set, this also blocks Refresh until the drag ends.
        dragAllowed = friendList->IsDragOutEnabled() && item->relation->type == Relation::Friend &&
                      !friendList->IsChatWindowShown();
        dragPending = true;
        dragStartX = start->x;
        dragStartY = start->y;
        return true;
    }
    if (event->Is(Kiln::DragMoveGestureEvent::CLASS_NAME)) {
        const auto* move = static_cast<const Kiln::DragMoveGestureEvent*>(event);
        if (dragAllowed && !dragPending) {
            if (draggedComponent) {
                draggedComponent->SetPosition(draggedComponent->GetX() + move->dx, draggedComponent->GetY() + move->dy);
                // Remembered for the end of the drag, where the row fades back to this alpha.
                draggedAlpha = draggedComponent->modelValues.colour.a;
            }
            // The panel hears of each move with false and of the drop with true.
            friendList->SetDraggedItem(this);
            UIFriendDragEvent drag(false, this);
            friendList->ProcessGesture(GetAccepterFace(), &drag);
            return true;
        }
        // Sideways is tested before vertical, so a diagonal step that passes the threshold both
        // ways takes the row out. With a threshold of 20 and a start at 100, a move to 121 begins
        // the drag and one to 120 does not.
        if (dragAllowed && dragPending && !viewDraggedOut && std::fabs(move->x - dragStartX) > dragThreshold) {
            if (!friendList->OnDragStartEnableCheck(item ? item->relation.Get() : nullptr)) {
                // With both flags cleared, the later moves of this drag are left unhandled.
                dragAllowed = false;
                dragPending = false;
                return true;
            }
            dragPending = false;
            // Where the row left the list; the touch end reports this point to the list.
            dragBeganAtX = move->x;
            dragBeganAtY = move->y;
            // The dragged component is the background itself, not a copy, so the view stays in the
            // list empty until the drag ends.
            draggedComponent = Ptr<Component>(background.Get());
            draggedComponent->ChangeParent(Ptr<Component>(friendList->GetListWindow()), true);
            // Adds the way already covered before the threshold was passed, so the row catches up
            // with the finger; later moves just add their own steps.
            draggedComponent->SetPosition(draggedComponent->GetX() + (move->x - dragStartX),
                                          draggedComponent->GetY() + (move->y - dragStartY));
            draggedComponent->SetModelAlpha(192);
            AvatarSteal();
            return true;
        }
        if (dragPending) {
            // A vertical move means scrolling, so dragging out is given up for the rest of this
            // gesture. dragPending stays set, which sends the end of the drag to the list.
            if (dragAllowed && std::fabs(move->y - dragStartY) > dragThreshold)
                dragAllowed = false;
            return true;
        }
        return false;
    }
    if (event->Is(Kiln::DragEndGestureEvent::CLASS_NAME)) {
        // Must come before the Refresh below, which returns at once while this is set.
        dragAllowed = false;
        if (dragPending)
            return list ? list->ProcessGesture(source, event) : false;
        // Back to undecided, so that touches after this drag go to the list again.
        dragPending = true;
        if (friendList->IsDragOutEnabled() && draggedComponent) {
            // The panel gets the drop while the row still hangs where it was let go; only then is
            // the dragged item cleared and the background taken home.
            UIFriendDragEvent drop(true, this);
            friendList->ProcessGesture(GetAccepterFace(), &drop);
            friendList->SetDraggedItem(nullptr);
            background->ChangeParent(Ptr<Component>(this), true);
            // Has to be a full refresh, since the avatar was removed when the drag began. It runs
            // after the background is back in this view and before the animation, whose starting
            // values it would otherwise overwrite.
            Refresh(item, false, true, item ? item->unreadCount : 0);
            draggedComponent->clearAnimations();
            draggedComponent->SetModelAlpha(192);
            draggedComponent->SetScaleXY(0.0001f, 0.0001f);
            draggedComponent->BeginAnimation();
            draggedComponent->SetScaleXY(1, 1);
            draggedComponent->SetModelAlpha(uint8_t(draggedAlpha));
            draggedComponent->AddAnimationKeyframe(Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE,
                                                   Kiln::ANIM_EASE_NONE);
            SetHighlight(false);
            draggedComponent = nullptr;
            background->SetModelAlpha(255);
        }
        return true;
    }
    if (event->Is(Kiln::TouchGestureEvent::CLASS_NAME)) {
        // No row is being dragged out, so the list gets the touch for its scrolling and selecting.
        // During a drag the touch is swallowed here, except for its end.
        if (dragPending)
            return list ? list->ProcessGesture(source, event) : false;
        if (event->Is(Kiln::TouchEndGestureEvent::CLASS_NAME)) {
            // The list must see the touch end where the entry began to leave it, or it
            // would take the drag for a scroll.
            Kiln::TouchEndGestureEvent moved;
            moved.Set(static_cast<const Kiln::TouchEndGestureEvent*>(event)->touchId, dragBeganAtX, dragBeganAtY);
            if (list)
                list->ProcessGesture(source, &moved);
        }
        return true;
    }
    return false;
}

}  // namespace TEV
