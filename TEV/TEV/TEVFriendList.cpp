#include "TEV/TEVFriendList.h"

#include "TEV/TEVAccountService.h"
#include "TEV/TEVArea.h"
#include "TEV/TEVAvatar.h"
#include "TEV/TEVChatCommunicationData.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVPlayer.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUserFindAutocomplete.h"
#include "TEV/TEVUserRelationsBase.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnStringManager.h"
#include "Kiln/Network/KilnNetClient.h"

#include <algorithm>

namespace TEV {

FriendListSettings::FriendListSettings() = default;
FriendListSettings::~FriendListSettings() = default;

Ptr<FriendListSettings> FriendList::CreateDefaultSettings()
{
    Ptr<FriendListSettings> s = new FriendListSettings;
    s->panelWidth = 640;
    s->panelMargin = 20;
    s->chatHeaderColor = CIwColour{231, 191, 149, 255};
    s->chatWindowColor = CIwColour{198, 153, 107, 255};
    s->friendItemColor = CIwColour{249, 236, 221, 255};
    s->friendHighlightColor = CIwColour{255, 255, 241, 255};
    s->chatListColor = CIwColour{249, 236, 221, 255};
    s->friendNameColor = CIwColour{140, 67, 51, 255};
    s->friendNameOfflineColor = CIwColour{183, 140, 126, 255};
    s->friendSubtextColor = CIwColour{0, 0, 0, 255};
    s->friendSubtextOfflineColor = CIwColour{160, 160, 160, 255};
    s->tabTextColor = CIwColour{0, 0, 0, 255};
    s->chatStatusTextColor = CIwColour{0, 0, 0, 255};
    s->ingameChatNameColor = CIwColour{0, 0, 0, 255};
    UIManager* ui = Kiln::Singleton<UIManager>::GetIfAny();
    const Kiln::String font(ui && ui->GetDefaultFont() ? ui->GetDefaultFont() : "");
    s->chatLabelFont = font;
    s->friendSubtextFont = font;
    s->tabFont = font;
    s->chatTextFont = font;
    s->unreadCountFont = font;
    s->unreadLabelFont = font;
    return s;
}

static Kiln::DataProvider* providerOf(const char* className)
{
    Kiln::BaseGame* game = Kiln::GetGame();
    return game ? game->GetDataProvider(className).Get() : nullptr;
}

FriendList::FriendList(FriendListSettings* panelSettings, bool dragOut)
    : settings(panelSettings ? panelSettings : CreateDefaultSettings().Get())
{
    dragOutEnabled = dragOut;
    chatWindowEnabled = settings->chatWindowEnabled;
    tournamentsUrl = AccountService::Address("tournaments/");
    tournamentsCount = 0;
    listWidth = settings->panelWidth;
    listMargin = settings->panelMargin;
    inGameChatEnabled = false;
    relations = static_cast<UserRelations*>(providerOf(UserRelations::CLASS_NAME));
    chatData = static_cast<ChatCommunicationData*>(providerOf(ChatCommunicationData::CLASS_NAME));
    {
        // The panel outlives every scene, and so must every picture it loads.
        Kiln::ResourceGroupScope permanent(Kiln::RG_PERMANENT);
        listWindow = GenerateListWindowBground();
        // Added through this panel's own calls: a reference to a panel under construction
        // would end it.
        Add(Ptr<Component>(listWindow.Get()), 0, 0);
        if (!settings->listShadowImage.isEmpty()) {
            listShadow = new Area(settings->listShadowImage.c_str(), Area::BG_IMAGE);
            listShadow->SetName(Kiln::String("shadow"));
            AddBefore(Ptr<Component>(listShadow.Get()), listWindow.Get());
        }
        headerArea = new Area(Area::BG_COLOR);
        headerArea->AddTo(Ptr<Component>(listWindow.Get()));

        findUserField = new UserFindAutocomplete(UserFindAutocomplete::TYPE_NEW_FRIEND, 255, 255, 255, 255);
        findUserField->SetTextfit(UITextArea::TEXTFIT_SHRINK_TEXT);
        findUserField->SetPadding(settings->findPaddingTop, settings->findPaddingRight, settings->findPaddingBottom,
                                  settings->findPaddingLeft);
        findUserField->RegisterListener(UIInputChangeEvent::CLASS_NAME, this);
        findUserField->RegisterListener(UIOnSelectEvent::CLASS_NAME, this);
        findUserField->AddTo(Ptr<Component>(listWindow.Get()));

        addFriendButton =
            new UITextButton(msg("fr_add_btn").c_str(),
                             settings->profileButtonImage.isEmpty() ? nullptr : settings->profileButtonImage.c_str(),
                             UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, nullptr);
        addFriendButton->Set3PatchU(0.3f, 0.7f);
        addFriendButton->SetBgType(Area::BG_3PATCH);
        addFriendButton->SetPadding(0, 15, 10, 15);
        addFriendButton->SetTextColor(settings->buttonTextColor);
        addFriendButton->RegisterListener(UIButtonEvent::CLASS_NAME, this);
        addFriendButton->Disable();
        addFriendButton->AddTo(Ptr<Component>(listWindow.Get()));

        findUserField->SetHint(msg("fr_find_friend").c_str());
        findUserField->SetHintColor(
            CIwColour{settings->findHintColor.r, settings->findHintColor.g, settings->findHintColor.b, 255});

        if (settings->showTournamentsButton) {
            tournamentsButton = new UITextButton(
                msg("fr_tournaments").c_str(),
                settings->profileButtonImage.isEmpty() ? nullptr : settings->profileButtonImage.c_str(),
                UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, nullptr);
            tournamentsButton->SetBgType(Area::BG_3PATCH);
            tournamentsButton->SetPadding(0, 40, 10, 15);
            tournamentsButton->SetTextColor(settings->buttonTextColor);
            tournamentsButton->RegisterListener(UIButtonEvent::CLASS_NAME, this);
            tournamentsButton->AddTo(Ptr<Component>(listWindow.Get()));
            externalLinkIcon = new Area("common/icon_for_button_external_link.png", Area::BG_IMAGE);
            externalLinkIcon->AddTo(Ptr<Component>(tournamentsButton.Get()));
            tournamentsCircle = new NotifCircle(settings->notifCircleImage);
            tournamentsCircle->AddTo(Ptr<Component>(tournamentsButton.Get()));
        }
        ownAvatar = nullptr;
        ownAccount = nullptr;
        ownNameButton = new UITextButton("", UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, nullptr);
        ownNameButton->RegisterListener(UIButtonEvent::CLASS_NAME, this);
        ownNameButton->AddTo(Ptr<Component>(headerArea.Get()));
        statusText = new UITextArea(msg("fr_status_online"), UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, nullptr);
        statusText->AddTo(Ptr<Component>(headerArea.Get()));
    }
    if (Game* game = GetTEVGame())
        if (Ptr<Kiln::OnlineAccount> account = game->GetActiveProfileOnlineAccount()) {
            ownAccount = account;
            findUserField->ownUserId = account->GetUserID();
        }
    friendsAdapter = new FriendAdapter(this);
    inGameAdapter = new FriendAdapter(this);
    if (Kiln::BaseGame* game = Kiln::GetGame()) {
        const Kiln::WeakPtr<Kiln::DataListener> self(static_cast<Kiln::DataListener*>(this));
        game->RegisterDataListener(self, LobbyData::CLASS_NAME);
        game->RegisterDataListener(self, UserRelations::CLASS_NAME);
        game->RegisterDataListener(self, ChatCommunicationData::CLASS_NAME);
        game->RegisterDataListener(self, Kiln::DataProvider::CLASS_NAME);
    }
    // Built outside the recorded flow of a game (registration is off since the first base):
    // a panel made during a game must not shift the game's component ids.
    Resume();
    SetOffline();
}

FriendList::~FriendList() = default;

Kiln::String FriendList::msg(const char* key) const
{
    return settings->strings ? settings->strings->Msg(Kiln::String(key)) : Kiln::String(key);
}

Ptr<Area> FriendList::GenerateListWindowBground()
{
    Ptr<Area> area = new Area(Area::BG_NONE);
    if (!settings->listWindowImage.isEmpty()) {
        area->SetTexture(settings->listWindowImage.c_str());
        area->SetBgType(Area::BG_9PATCH);
        const FriendListSettings::Patch& p = settings->listWindowPatch;
        area->Set9PatchUV(p[0], p[1], p[2], p[3]);
    } else {
        area->SetBgType(Area::BG_COLOR);
        area->SetBgColor(settings->chatWindowColor);
    }
    return area;
}

void FriendList::SetSize(float width, float height)
{
    UIComponent::SetSize(width, height);
    UpdateLayout();
}

void FriendList::InitComponents()
{
    if (componentsReady)
        return;
    componentsReady = true;
}

CIwColour FriendList::GetMyNameColor()
{
    return isOnline ? settings->myNameColor : settings->myNameOfflineColor;
}

void FriendList::SetOffline()
{
    isOnline = false;
    statusText->SetText(msg("fr_status_offline").c_str());
    statusText->SetTextColor(settings->offlineStatusColor);
    ownNameButton->SetTextColor(GetMyNameColor());
    statusText->SetVisible(true);
}

void FriendList::SetOnline()
{
    isOnline = true;
    statusText->SetText(msg("fr_status_online").c_str());
    statusText->SetTextColor(settings->onlineStatusColor);
    ownNameButton->SetTextColor(GetMyNameColor());
    statusText->SetVisible(settings->showChatOnlineStatus);
}

void FriendList::AcceptFriendRequest(int userId)
{
    if (relations)
        relations->AcceptRequest(userId);
}

void FriendList::RejectFriendRequest(int userId)
{
    if (relations)
        relations->RejectRequest(userId);
}

void FriendList::ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*)
{
    if (!event)
        return;
    if (event->Is(RelationsMapDE::CLASS_NAME)) {
        const RelationsTable* table = static_cast<RelationsMapDE*>(event.Get())->relations;
        if (table)
            friendsAdapter->ProcessRelationsMap(*table);
        if (chatData)
            chatData->AskGroupsInfo();
        return;
    }
    if (event->Is(RelationDE::CLASS_NAME)) {
        Relation* relation = static_cast<RelationDE*>(event.Get())->relation.Get();
        if (event->Is(NewRequestForMeDE::CLASS_NAME))
            friendsAdapter->AddFriendRequest(relation);
        else if (event->Is(MyRequestAcceptedDE::CLASS_NAME))
            friendsAdapter->FriendRequestAccepted(relation);
        else if (event->Is(RequestAnswerACKDE::CLASS_NAME))
            friendsAdapter->FriendResponseACK(relation, static_cast<RequestAnswerACKDE*>(event.Get())->accepted);
        else if (event->Is(FriendshipRemovedDE::CLASS_NAME))
            friendsAdapter->FriendshipRemoved(relation);
        else if (event->Is(RelationStatusChangeDE::CLASS_NAME) && relation && relation->type == Relation::Friend)
            friendsAdapter->FriendStatusChanged(relation);
        return;
    }
    if (event->Is(LobbyUserEvent::CLASS_NAME)) {
        const auto* user = static_cast<LobbyUserEvent*>(event.Get());
        if (user->type == LobbyEvent::UserUpdateStatus)
            inGameAdapter->UserStatusChanged(user->userId, user->onlineState, user->gameId, user->onlineSessionId);
        return;
    }
    if (event->Is(Kiln::ConnectionEstablishedEvent::CLASS_NAME)) {
        Game* game = GetTEVGame();
        Ptr<Kiln::OnlineAccount> account = game ? game->GetActiveProfileOnlineAccount() : nullptr;
        // Another account's friends must not show for this one.
        if (!ownAccount || !account || ownAccount->GetUserID() != account->GetUserID())
            friendsAdapter->Clear();
        ownAccount = account;
        if (ownAccount)
            findUserField->ownUserId = ownAccount->GetUserID();
        SetOnline();
        return;
    }
    if (event->Is(Kiln::ConnectionClosedEvent::CLASS_NAME)) {
        ownAccount = nullptr;
        friendsAdapter->Clear();
    }
}

void FriendList::CreateNotificationCircles()
{
    RegistrationPause pause;
    if (friendsTab && !friendsTabCircle) {
        friendsTabCircle = new NotifCircle(settings->notifCircleImage);
        friendsTabCircle->AddTo(Ptr<Component>(friendsTab.Get()));
    }
    if (gameChatTab && !gameChatTabCircle) {
        gameChatTabCircle = new NotifCircle(settings->notifCircleImage);
        gameChatTabCircle->AddTo(Ptr<Component>(gameChatTab.Get()));
    }
}

void FriendList::UnseenMsgsNotification()
{
    const int friends = friendsAdapter->GetUnreadPrivateMsgsCount();
    const int requests = friendsAdapter->GetNumOfUnseenFRequests();
    CreateNotificationCircles();
    if (!friendsTabCircle)
        return;
    int total = friends + requests;
    friendsTabCircle->SetNumber(total, true);
    if (inGameChatEnabled && gameChatTabCircle) {
        gameChatTabCircle->SetNumber(unseenGameChat, true);
        if (inGameTabShown)
            gameChatTabCircle->SetVisible(false);
        total += unseenGameChat;
    }
    UINotifNumberEvent event(UINotifNumberEvent::NOTIF_TOTAL_UNSEEN, total + tournamentsCount);
    event.increased = lastNotifiedTotal != -1 && lastNotifiedTotal < event.number;
    lastNotifiedTotal = event.number;
    InvokeListeners(UINotifNumberEvent::CLASS_NAME, &event);
}

void FriendList::OnFriendRemoved(Relation*)
{
    // The chat pane that may show the friend comes with the pane itself.
}

const FriendItemData* FriendList::GetFriendItemData(int userId) const
{
    const FriendItemData& entry = friendsAdapter->GetFriendItemData(userId);
    return &entry == &FriendAdapter::NullItem ? nullptr : &entry;
}

void FriendList::setDragged(int userId, bool out)
{
    FriendItemData* entry = const_cast<FriendItemData*>(GetFriendItemData(userId));
    if (!entry)
        return;
    entry->draggedOut = out;
    entry->changed = true;
    friendsAdapter->NotifyDataSetChanged();
}

void FriendList::SetDraggedOutItems(const std::vector<int>& userIds)
{
    if (friendsAdapter->SetDraggedOutItems(userIds))
        friendsAdapter->NotifyDataSetChanged();
}

Kiln::String FriendList::GetLogin(int userId) const
{
    if (ownAccount && ownAccount->GetUserID() == userId)
        return ownAccount->login;
    if (EventSession* session = GetEventSession())
        if (Ptr<Kiln::Player> player = session->GetPlayerByUserID(uint32_t(userId)))
            return player->name;
    if (relations)
        if (Ptr<Relation> relation = relations->GetRelation(userId))
            if (relation->onlineAccount)
                return relation->onlineAccount->login;
    const FriendItemData& entry = friendsAdapter->GetFriendItemData(userId);
    if (entry.HasAccount())
        return entry.relation->onlineAccount->login;
    return Kiln::String("");
}

Ptr<Kiln::OnlineAccount> FriendList::GetOAinfoById(int userId) const
{
    if (!ownAccount)
        return nullptr;
    if (ownAccount->GetUserID() == userId)
        return ownAccount;
    if (relations)
        if (Ptr<Relation> relation = relations->GetRelation(userId))
            return relation->onlineAccount;
    const FriendItemData& entry = friendsAdapter->GetFriendItemData(userId);
    return entry.relation ? entry.relation->onlineAccount : nullptr;
}

bool FriendList::IsCurrentSession(const Kiln::SessionId& session) const
{
    return inGameSession && inGameSession->GetSessionId() == session;
}

void FriendList::SetPredefinedChatMessages(const std::vector<NetChatMessage>& messages)
{
    if (predefinedChatWindow)
        predefinedChatWindow->SetMessages(messages);
}

Ptr<Component> FriendList::CreateAppIcon(Kiln::TEVApp app)
{
    if (app < Kiln::TEVApp_1 || app > Kiln::TEVApp_3)
        return nullptr;
    Ptr<Area> icon = new Area(Kiln::String::Format("Friendlist/app_icon_%d.png", int(app)).c_str(), Area::BG_IMAGE);
    icon->SetSize(150, 150);
    return Ptr<Component>(icon.Get());
}

}  // namespace TEV
