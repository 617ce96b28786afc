/*
 * Shows the lobby's two chats and sends what the user types into the one in front. ChatHolder
 * keeps a map of ChatWidgets by chat type, and each widget shows the lines its ChatAdapter holds.
 * A line reaches a widget either through the holder's AddMsg or as a provider event; the adapter
 * then notes the old positions, appends, trims and notifies the list, in that order. The map keys
 * double as tab ordinals and as values of currentChat, so the three have to stay in step. InitUI
 * has to run before there are widgets, an input box or a button to work with.
 */
#include "TEV/TEVLobbyChat.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVChatCommunicationData.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUsersData.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnStringManager.h"
#include "Kiln/KilnTextBase.h"
#include "Kiln/KilnTextSimple.h"
#include "Kiln/KilnUtils.h"

#include <algorithm>

namespace TEV {

namespace lobby_chat {

constexpr CIwColour kHolderColour{170, 121, 57, 255};
constexpr CIwColour kChatColour{212, 167, 106, 255};
constexpr CIwColour kSessionChatColour{212, 106, 106, 255};
constexpr CIwColour kSendColour{128, 82, 21, 255};
// Black at alpha 40 leaves 215/255 of each channel of an opaque ground; nameColourOn repeats that
// sum, so a new shade here is followed there.
constexpr CIwColour kEvenLineColour{0, 0, 0, 40};
constexpr CIwColour kOddLineColour{0, 0, 0, 0};
constexpr CIwColour kTextColour{0, 0, 0, 255};
// The same light blue as the adapter's initial nameColour: 0, 204, 255 is 00ccff in hex.
constexpr CIwColour kNameColour{0, 204, 255, 255};
// The lines' letters are large (40 units): 3 : 1 reads.
constexpr float kNameContrast = 3.0f;
constexpr float kTitleHeight = 100.0f;
constexpr float kMargin = 20.0f;
constexpr float kInputHeight = 100.0f;
constexpr float kSendWidth = 200.0f;
constexpr float kPadding = 10.0f;
// Below the default limit of 500 lines, so a full page fits in the list unless the setting lowers
// the limit under 100.
constexpr int kSessionMessagesAsked = 100;
constexpr const char* kMaxLinesSetting = "lobbyChatMaxLines";

// Null when there is no UIManager yet; callers pass the result on as it is.
const char* defaultFont()
{
    const UIManager* manager = UIManager::Get();
    return manager ? manager->GetDefaultFont() : nullptr;
}

// Null without a game, without a provider of that name, or when the provider is of another class;
// the class check has to come before the static_cast.
ChatCommunicationData* gameChatData()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    if (!game)
        return nullptr;
    Ptr<Kiln::DataProvider> provider = game->GetDataProvider(ChatCommunicationData::CLASS_NAME);
    // The game's list keeps the provider alive; the widget only looks.
    return provider && provider->Is(ChatCommunicationData::CLASS_NAME)
               ? static_cast<ChatCommunicationData*>(provider.Get())
               : nullptr;
}

// The senders' names' colour on a list of that face, even lines shaded on it: the light blue
// where it reads on both, else a lighter shade of it.
Kiln::String nameColourOn(const Component* list)
{
    // The cast gives null both for a null list and for a component that is no Area.
    const auto* face = dynamic_cast<const Area*>(list);
    // Only an opaque plain colour gives a known ground to compare with; any other face gets the
    // light blue unchanged.
    if (!face || face->GetBgType() != Area::BG_COLOR || face->GetBgColor().a != 255)
        return Kiln::Utils::GetColorAsHex(kNameColour);
    const CIwColour ground = face->GetBgColor();
    // What a channel becomes under the even rows' shading. The session chat's 212, 106, 106 turns
    // into 178, 89, 89, because 212 * 215 / 255 is 178 in whole numbers.
    const auto shaded = [](uint8_t c) { return uint8_t(c * (255 - kEvenLineColour.a) / 255); };
    const CIwColour even{shaded(ground.r), shaded(ground.g), shaded(ground.b), 255};
    // Both grounds go in together, so names have one colour on even and odd rows alike.
    return Kiln::Utils::GetColorAsHex(UIComponent::ReadableShadeOn(kNameColour, {ground, even}, kNameContrast));
}

}  // namespace lobby_chat

// ---------------------------------------------------------------------------------------------
// ChatAdapter

ChatAdapter::ChatAdapter()
{
    valid = true;
}

ChatAdapter::~ChatAdapter() = default;

// A reused view still carries another row's height, colours and text, so everything that depends
// on the row is set again on each call; only padding, wrapping and alignment are left to the
// creation branch. The selected flag is ignored, so a picked line looks like the rest.
Ptr<Component> ChatAdapter::GetComponent(int index, Component* reuse, Component* container, bool)
{
    Ptr<UITextArea> view;
    if (reuse && reuse->Is(UITextArea::CLASS_NAME)) {
        view = static_cast<UITextArea*>(reuse);
    } else {
        view = new UITextArea("", UITextArea::TEXTFIT_NONE, lobby_chat::defaultFont());
        view->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
        view->SetPadding(lobby_chat::kPadding, lobby_chat::kPadding, lobby_chat::kPadding, lobby_chat::kPadding);
        if (BMLabel* label = view->GetLabel()) {
            label->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
            label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
        }
    }
    // Back to one line's height first: a reused view may have been stretched for a longer text.
    view->SetSize(container ? container->GetWidth() : 0.0f, kLineHeight);
    view->SetTextColor(lobby_chat::kTextColour);
    view->SetBgType(Area::BG_COLOR);
    view->SetBgColor(index % 2 == 0 ? lobby_chat::kEvenLineColour : lobby_chat::kOddLineColour);
    // CreateMsgText returns markup, session lines with a coloured sender, so the view has to read
    // its text as such.
    view->SetHtml(true);
    if (BMLabel* label = view->GetLabel())
        label->SetFontSize2Scale(kFontSize);
    // An index outside the messages gives a blank row instead of a read past the vector.
    const bool inRange = index >= 0 && size_t(index) < messages.size();
    // Has to come before CreateMsgText, which writes this colour into the session lines.
    nameColour = lobby_chat::nameColourOn(container);
    view->SetText(inRange ? CreateMsgText(messages[size_t(index)]).c_str() : "");
    if (BMLabel* label = view->GetLabel(); label && label->GetTextObject()) {
        // Measured only now, because the height depends on the width, font scale and text set
        // above. A text 40 high plus 10 of padding above and below just fills the 60 of a normal
        // line; a text 90 high makes the row 110.
        const float textHeight = label->GetTextObject()->GetTextHeight();
        if (textHeight > float(kFontSize))
            view->SetSize(view->GetWidth(), textHeight + 2 * lobby_chat::kPadding);
    }
    return Ptr<Component>(view.Get());
}

int ChatAdapter::GetOldPosition(int index)
{
    // With no positions recorded, as after Clear, each line counts as having stayed where it is.
    if (oldPositions.empty())
        return index;
    return index >= 0 && size_t(index) < oldPositions.size() ? oldPositions[size_t(index)] : -1;
}

int ChatAdapter::GetNewPosition(int oldPosition)
{
    // Only the part both vectors cover is searched, so the result is an index valid in each of
    // them.
    const size_t n = std::min(messages.size(), oldPositions.size());
    for (size_t i = 0; i < n; ++i)
        if (oldPositions[i] == oldPosition)
            return int(i);
    return -1;
}

// Makes the current order the "before" state: entry i holds i. Each change calls it first, since
// append and dropOldest then edit oldPositions in step with messages.
void ChatAdapter::RefreshPositions()
{
    oldPositions.resize(messages.size());
    for (size_t i = 0; i < oldPositions.size(); ++i)
        oldPositions[i] = int(i);
}

// With a limit of 3 and lines A, B, C, adding D takes oldPositions from 0, 1, 2 to 0, 1, 2, -1
// and, once A is dropped, to 1, 2, -1. GetNewPosition(0) is then -1 and GetNewPosition(2) is 1.
void ChatAdapter::AddMsg(const NetChatMessage& message)
{
    RefreshPositions();
    append(message);
    dropOldest();
    NotifyDataSetChanged();
}

// The whole set counts as one change with one notification, so a list can match old and new rows
// across it. Trimming waits until the set is in, which leaves the newest lines whatever the size
// of the set.
void ChatAdapter::AddMsgs(const std::set<NetChatMessage>& set)
{
    RefreshPositions();
    for (const NetChatMessage& message : set)
        if (!HasMessage(message.messageID))
            append(message);
    dropOldest();
    NotifyDataSetChanged();
}

Kiln::String ChatAdapter::CreateMsgText(const NetChatMessage& message)
{
    // Lobby text goes out unescaped and without a sender's name.
    if (chatType == CHAT_LOBBY)
        return message.text;
    // The login sent with the message is the fallback for an author the users cache does not know.
    Kiln::String sender = message.login;
    if (UsersData* users = GetUsersData())
        if (Ptr<Kiln::OnlineAccount> account = users->GetOnlineUser(message.authorID))
            sender = account->login;
    // Without a game there is nothing to localize with, and the raw text is used.
    Game* game = GetTEVGame();
    const Kiln::String body = game ? game->LocalizeServerMsg(message) : message.text;
    // A login is the user's own text: it shows as typed, never as markup.
    return Kiln::String("<div color='") + nameColour + Kiln::String("'>") + Kiln::String::escapeHTML(sender.c_str()) +
           Kiln::String("</div>: ") + (message.customData ? body : Kiln::String::escapeHTML(body.c_str()));
}

// Both vectors go together, as positions of removed lines would mislead the list. With notify
// false the list is not told, and the caller has to see to that.
void ChatAdapter::Clear(bool notify)
{
    messages.clear();
    oldPositions.clear();
    if (notify)
        NotifyDataSetChanged();
}

bool ChatAdapter::HasMessage(int32_t messageId) const
{
    // Lines with negative ids therefore never count as duplicates: AddMsgs and ProcessDataEvent
    // append each one.
    if (messageId < 0)
        return false;
    return std::any_of(messages.begin(), messages.end(),
                       [messageId](const NetChatMessage& shown) { return shown.messageID == messageId; });
}

// Trims at once when the new limit is lower, but sends no notification. CreateChatAdapter calls it
// while the adapter is still empty and attached to no list.
void ChatAdapter::SetMaxMessages(int count)
{
    maxMessages = std::max(count, 1);
    RefreshPositions();
    dropOldest();
}

// The -1 marks the line as new for GetOldPosition. Both vectors grow by one, which keeps index i
// about the same line in each.
void ChatAdapter::append(const NetChatMessage& message)
{
    messages.push_back(message);
    oldPositions.push_back(-1);
}

// Takes the same number of entries off the front of both vectors. The limit is at least 1, so the
// conversion to size_t cannot wrap and the newest line always stays.
void ChatAdapter::dropOldest()
{
    if (messages.size() <= size_t(maxMessages))
        return;
    // With 503 lines and a limit of 500, the first 3 go.
    const auto excess = std::ptrdiff_t(messages.size() - size_t(maxMessages));
    messages.erase(messages.begin(), messages.begin() + excess);
    // If there are fewer positions than lines to drop, the mapping is given up and GetOldPosition
    // falls back to the index itself.
    if (oldPositions.size() >= size_t(excess))
        oldPositions.erase(oldPositions.begin(), oldPositions.begin() + excess);
    else
        oldPositions.clear();
}

// ---------------------------------------------------------------------------------------------
// ChatWidget

ChatWidget::ChatWidget(ChatAdapter* chatAdapter) : adapter(chatAdapter)
{
    // Looked up once, here: a widget built before the game has its chat provider keeps a null
    // chatData, and LoadFromSession then only changes the look and the id.
    chatData = lobby_chat::gameChatData();
    // Each widget registers, the lobby's too; one that has loaded no session ignores the events,
    // because its sessionChatId is still 0.
    if (Kiln::BaseGame* game = Kiln::GetGame())
        game->RegisterDataListener(Kiln::WeakPtr<Kiln::DataListener>(this), ChatCommunicationData::CLASS_NAME);
    const CIwColour& c = lobby_chat::kChatColour;
    titleArea = new UITextArea("Lobby", c.r, c.g, c.b, c.a, UITextArea::TEXTFIT_SHRINK_TEXT, lobby_chat::defaultFont());
    Add(Ptr<Component>(titleArea.Get()));
    messageList = new UIScrollList(c.r, c.g, c.b, c.a, UIScrollList::LIST_PLAIN, true, false);
    messageList->RegisterListener(UIOnSelectEvent::CLASS_NAME, this);
    Add(Ptr<Component>(messageList.Get()));
    messageList->SetAdapter(adapter.Get());
}

ChatWidget::~ChatWidget()
{
    // Members are destroyed in reverse order of declaration, so the widget's hold on the adapter
    // ends before its hold on the list. The list is detached from the adapter while both still
    // exist.
    if (messageList)
        messageList->SetAdapter(nullptr);
}

// Gives the title the full width again, so NotifyNumberOfDisplaedChats has to be called afterwards
// to narrow it to a tab. Below the title's 100 the list gets the rest: 500 at a height of 600, and
// 0 rather than a negative size when the widget is lower than its title.
void ChatWidget::SetSize(float width, float height)
{
    UIComponent::SetSize(width, height);
    titleArea->SetPosition(0, 0);
    titleArea->SetSize(width, lobby_chat::kTitleHeight);
    titleArea->SetPadding(lobby_chat::kPadding, lobby_chat::kPadding, lobby_chat::kPadding, lobby_chat::kPadding);
    messageList->SetPosition(0, lobby_chat::kTitleHeight);
    messageList->SetSize(width, std::max(height - lobby_chat::kTitleHeight, 0.0f));
}

bool ChatWidget::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    // Select events from any other source are left unhandled; the list is recognised by its
    // accepter face.
    if (event && event->Is(UIOnSelectEvent::CLASS_NAME) && messageList && source == messageList->GetAccepterFace()) {
        InvokeListeners(UIOnSelectEvent::CLASS_NAME, event);
        return true;
    }
    return false;
}

void ChatWidget::ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider* provider)
{
    // Still 0 until LoadFromSession. Closing the session chat in the holder does not reset this
    // id, so a hidden widget goes on taking in lines for its last session.
    if (sessionChatId <= 0 || !event || !adapter)
        return;
    // The provider that sent the event is preferred; the stored one stands in when it is missing
    // or of another class.
    ChatCommunicationData* chat = provider && provider->Is(ChatCommunicationData::CLASS_NAME)
                                      ? static_cast<ChatCommunicationData*>(provider)
                                      : chatData;
    if (!chat)
        return;
    if (event->Is(ChatMessagesDownloaded::CLASS_NAME)) {
        const auto* downloaded = static_cast<const ChatMessagesDownloaded*>(event.Get());
        // Events for other groups arrive here too and must not end up in this session's list.
        if (!chat->IsSessionGroup(sessionChatId, downloaded->group.Get()))
            return;
        // Lines already shown stay as they are: a second page of the same session adds only
        // what is new.
        adapter->AddMsgs(downloaded->group->messages);
        // A page always scrolls to its end, whereas a single line does so only when the content is
        // taller than the list.
        messageList->ScrollToEnd();
        markSeenWhenShown();
    } else if (event->Is(ChatMessageReceived::CLASS_NAME)) {
        const auto* received = static_cast<const ChatMessageReceived*>(event.Get());
        if (!chat->IsSessionGroup(sessionChatId, received->group.Get()))
            return;
        // A push of a line the page already brought is not shown twice.
        if (received->message && !adapter->HasMessage(received->message->messageID))
            AddMsg(*received->message);
        // Reached for a duplicate push as well: the line is already in the list, so it is marked
        // seen on the same terms.
        markSeenWhenShown();
    }
}

void ChatWidget::NotifyNumberOfDisplaedChats(int count, int index)
{
    // At a width of 800 with two chats, tabs are 400 wide and index 1 starts at 400. With one chat
    // the title keeps all 800, and index 1, the hidden session widget, has its title placed at
    // 800.
    const float tabWidth = GetWidth() / float(count < 2 ? 1 : count);
    titleArea->SetSize(tabWidth, titleArea->GetHeight());
    titleArea->SetPosition(tabWidth * float(index), titleArea->GetY());
}

void ChatWidget::LoadFromSession(MultiplayerSession* session)
{
    if (session)
        LoadFromSession(session->GetSessionId(), session->GetName());
}

void ChatWidget::LoadFromSession(const Kiln::SessionId& id, const Kiln::String& name)
{
    // The old lines go and the new id is stored before anything is asked for, because
    // ProcessDataEvent matches answers against sessionChatId and adds them to whatever the list
    // holds.
    adapter->Clear(true);
    sessionChatId = id;
    if (chatData) {
        chatData->AskSessionMessages(id, lobby_chat::kSessionMessagesAsked, -1);
        chatData->MarkSessionMsgsAsSeen(id);
    }
    // The name is user text and the title reads markup, so it is escaped to show as typed.
    titleArea->SetText(Kiln::String::escapeHTML(name.c_str()).c_str());
    titleArea->SetBgColor(lobby_chat::kSessionChatColour);
    messageList->SetBgColor(lobby_chat::kSessionChatColour);
}

void ChatWidget::HideChatScroll(int)
{
    // Only the list is hidden; the title stays as a tab. IsShowingMessages turns false with it, so
    // new lines are not marked seen.
    messageList->SetVisible(false);
}

void ChatWidget::ShowChatScroll(int)
{
    messageList->SetVisible(true);
}

void ChatWidget::AddMsg(const NetChatMessage& message)
{
    adapter->AddMsg(message);
    scrollToEndWhenLonger();
}

bool ChatWidget::IsShowingMessages() const
{
    return IsVisible() && messageList && messageList->IsVisible();
}

void ChatWidget::scrollToEndWhenLonger()
{
    // A list that still fits keeps its place. Otherwise it jumps to the end even if the user had
    // scrolled back.
    if (messageList->GetContentSize() > messageList->GetHeight())
        messageList->ScrollToEnd();
}

void ChatWidget::markSeenWhenShown()
{
    // A line that arrives while the other chat is in front stays unseen.
    if (chatData && IsShowingMessages())
        chatData->MarkSessionMsgsAsSeen(sessionChatId);
}

// ---------------------------------------------------------------------------------------------
// ChatHolder

ChatHolder::ChatHolder(MultiplayerLobbyV2* lobbyScene, LobbyData* data) : lobby(lobbyScene), lobbyData(data) {}

ChatHolder::~ChatHolder() = default;

// Separate from the constructor because it calls the virtual factory hooks: during construction of
// this base class, a derived class's overrides would not be reached.
void ChatHolder::InitUI()
{
    SetBgType(BG_COLOR);
    SetBgColor(lobby_chat::kHolderColour);
    displayedChats = 0;
    // Both keys are entered even when a hook returns null, so the map has two entries and an
    // entry's ordinal equals its chat type.
    widgets[ChatAdapter::CHAT_LOBBY] = CreateChatWidget(ChatAdapter::CHAT_LOBBY);
    widgets[ChatAdapter::CHAT_SESSION] = CreateChatWidget(ChatAdapter::CHAT_SESSION);
    if (ChatWidget* widget = GetWidget(ChatAdapter::CHAT_LOBBY)) {
        Add(Ptr<Component>(widget));
        widget->RegisterListener(UIOnSelectEvent::CLASS_NAME, this);
    }
    if (ChatWidget* widget = GetWidget(ChatAdapter::CHAT_SESSION)) {
        // Hidden until ShowSessionChat; displayedChats therefore starts at 1, for the lobby chat
        // alone.
        widget->SetVisible(false);
        Add(Ptr<Component>(widget));
        widget->RegisterListener(UIOnSelectEvent::CLASS_NAME, this);
    }
    displayedChats = 1;

    const CIwColour& input = lobby_chat::kChatColour;
    inputBox =
        new UIInputBox("", input.r, input.g, input.b, input.a, UITextArea::TEXTFIT_NONE, lobby_chat::defaultFont());
    inputBox->RegisterListener(UIInputSubmitEvent::CLASS_NAME, this);
    inputBox->SetPadding(lobby_chat::kPadding, lobby_chat::kPadding, lobby_chat::kPadding, lobby_chat::kPadding);
    inputBox->SetTextColor(lobby_chat::kTextColour);
    // A long line scrolls inside the box rather than running out of it.
    inputBox->SetTextfit(UITextArea::TEXTFIT_SCROLL_IF_OVERFLOW);
    inputBox->UpdateLabel(inputBox->GetPadding());
    inputBox->SetMaxLength(kMaxInputLength);
    Add(Ptr<Component>(inputBox.Get()));

    const CIwColour& send = lobby_chat::kSendColour;
    sendButton =
        new UITextButton("Send", send.r, send.g, send.b, send.a, UITextArea::TEXTFIT_NONE, lobby_chat::defaultFont());
    sendButton->RegisterListener(UIButtonEvent::CLASS_NAME, this);
    sendButton->SetPadding(lobby_chat::kPadding, lobby_chat::kPadding, lobby_chat::kPadding, lobby_chat::kPadding);
    sendButton->SetTextColor(lobby_chat::kTextColour);
    sendButton->fireWhenReleasedOutside = true;
    sendButton->SetBgType(BG_3PATCH);
    sendButton->Set3PatchU(1.0f / 3.0f, 2.0f / 3.0f);
    sendButton->SetPadding(30, 30, 30, 30);
    Add(Ptr<Component>(sendButton.Get()));

    Enable();
}

void ChatHolder::SetSize(float width, float height)
{
    UIComponent::SetSize(width, height);
    int ordinal = 0;
    for (const auto& [type, widget] : widgets) {
        if (widget) {
            widget->SetPosition(lobby_chat::kMargin, lobby_chat::kMargin);
            // The 160 is the top margin of 20, a gap of 20, the input row of 100 and the bottom
            // margin of 20. A holder of 1000 by 800 gets widgets of 960 by 640 and an input row
            // from 680 to 780.
            widget->SetSize(width - 2 * lobby_chat::kMargin, height - 160);
            // After the widget's SetSize, which has just stretched the title over the full width.
            widget->NotifyNumberOfDisplaedChats(displayedChats, ordinal);
        }
        // Counts null widgets too, or the ordinals would no longer match the chat types.
        ++ordinal;
    }
    if (inputBox) {
        inputBox->SetPosition(lobby_chat::kMargin, height - 120);
        // The 240 is two margins of 20 and the button's 200: at a width of 1000 the input runs
        // from 20 to 780 and the button from there to 980.
        inputBox->SetSize(width - 240, lobby_chat::kInputHeight);
    }
    if (sendButton && inputBox) {
        sendButton->SetPosition(inputBox->GetX() + inputBox->GetWidth(), height - 120);
        sendButton->SetSize(lobby_chat::kSendWidth, lobby_chat::kInputHeight);
    }
}

// A disabled holder accepts no gestures of its own, but its widgets are ordered either way. Call
// it after each change of currentChat or displayedChats so that lists, tabs and drawing order
// follow.
void ChatHolder::UpdateUIState()
{
    if (IsEnabled()) {
        SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
        SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME);
    } else {
        ClearAcceptingEvent();
    }
    OrderWidgets();
}

bool ChatHolder::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    if (event->Is(Kiln::TapGestureEvent::CLASS_NAME)) {
        UpdateUIState();
        CycleChat();
        return true;
    }
    // Drags are consumed without effect.
    if (event->Is(Kiln::DragStartGestureEvent::CLASS_NAME) || event->Is(Kiln::DragMoveGestureEvent::CLASS_NAME) ||
        event->Is(Kiln::DragEndGestureEvent::CLASS_NAME))
        return true;
    if (event->Is(UIOnSelectEvent::CLASS_NAME)) {
        // A pick in a chat's list, passed on by ChatWidget::ProcessGesture, switches chats just as
        // a tap on the holder does.
        for (const auto& entry : widgets)
            if (entry.second && source == entry.second->GetAccepterFace()) {
                CycleChat();
                return true;
            }
        return false;
    }
    if (event->Is(UIInputSubmitEvent::CLASS_NAME))
        return submitInput();
    // Reported as handled even when the input was empty, unlike a submit from the input box.
    if (event->Is(UIButtonEvent::CLASS_NAME)) {
        if (sendButton && source == sendButton->GetAccepterFace())
            submitInput();
        return true;
    }
    return false;
}

bool ChatHolder::submitInput()
{
    if (!inputBox || inputBox->GetText().isEmpty())
        return false;
    // A copy of its own, so emptying the box cannot touch it. The typed line is not put in a list
    // here; lists fill only through AddMsg and provider events.
    const Kiln::String text = inputBox->GetText();
    SendMsg(text);
    inputBox->SetText("");
    return true;
}

void ChatHolder::AddLobbyMsg(const NetChatMessage& message)
{
    AddMsg(message, ChatAdapter::CHAT_LOBBY);
}

void ChatHolder::AddSessionMsg(const NetChatMessage& message)
{
    AddMsg(message, ChatAdapter::CHAT_SESSION);
}

// Goes to the widget whether or not it is in front, and without the check for a known message id
// that provider events get.
void ChatHolder::AddMsg(const NetChatMessage& message, int chatType)
{
    if (ChatWidget* widget = GetWidget(chatType))
        widget->AddMsg(message);
}

void ChatHolder::OrderWidgets()
{
    int ordinal = 0;
    for (const auto& entry : widgets) {
        if (ChatWidget* widget = entry.second.Get()) {
            // The map runs in ascending key order, so ordinal 0 is the lobby chat and 1 the
            // session chat.
            if (ordinal == currentChat)
                widget->ShowChatScroll(ordinal);
            else
                widget->HideChatScroll(ordinal);
            widget->NotifyNumberOfDisplaedChats(displayedChats, ordinal);
        }
        ++ordinal;
    }
    if (Ptr<ChatWidget> current = Ptr<ChatWidget>(GetWidget(currentChat)); current && current->GetParent() == this) {
        // Last among the children: drawn above the other chats.
        current->RemoveFromParent();
        Add(Ptr<Component>(current.Get()));
    }
    // Written last: until here it still names the chat the previous call put in front.
    lastShownChat = currentChat;
}

Ptr<ChatWidget> ChatHolder::CreateChatWidget(int chatType)
{
    if (chatType != ChatAdapter::CHAT_LOBBY && chatType != ChatAdapter::CHAT_SESSION)
        return Ptr<ChatWidget>();
    Ptr<ChatAdapter> chatAdapter = CreateChatAdapter(chatType);
    // The widget takes its own reference to the adapter before the local one ends.
    return Ptr<ChatWidget>(new ChatWidget(chatAdapter.Get()));
}

Ptr<ChatAdapter> ChatHolder::CreateChatAdapter(int chatType)
{
    Ptr<ChatAdapter> chatAdapter(new ChatAdapter);
    // Set before any line arrives, as CreateMsgText picks the lobby or session form by it.
    chatAdapter->chatType = chatType;
    if (Kiln::BaseGame* game = Kiln::GetGame(); game && game->GetConfig())
        chatAdapter->SetMaxMessages(
            game->GetConfig()->GetValueAsInt(lobby_chat::kMaxLinesSetting, ChatAdapter::kDefaultMaxMessages));
    return chatAdapter;
}

void ChatHolder::CycleChat()
{
    const int count = int(widgets.size());
    if (count == 0 || displayedChats < 2)
        return;
    // With two widgets 0 leads to 1 and 1 back to 0. No step leads past 2, however many widgets
    // there are.
    const auto next = [count](int chat) { return chat + 1 < count && chat < 2 ? chat + 1 : 0; };
    int candidate = next(currentChat);
    if (!GetWidget(candidate))
        return;
    // Each chat is looked at once at most: with every widget hidden nothing changes.
    for (int looked = 0; looked < count; ++looked) {
        ChatWidget* widget = GetWidget(candidate);
        if (widget && widget->IsVisible()) {
            currentChat = candidate;
            UpdateUIState();
            return;
        }
        candidate = next(candidate);
    }
}

void ChatHolder::SendMsg(const Kiln::String& text)
{
    Game* game = GetTEVGame();
    if (!game)
        return;
    // Uses the holder's own session id, which ShowSessionChat sets and CloseSessionChat resets. A
    // chat of any other type sends nothing.
    if (currentChat == ChatAdapter::CHAT_SESSION)
        game->SendLobbySessionChat(sessionChatId, text, nullptr);
    else if (currentChat == ChatAdapter::CHAT_LOBBY)
        game->SendLobbyChat(game->GetGameID(), lobbyData ? lobbyData->GetOnlineUserID() : -1, text);
}

void ChatHolder::ShowSessionChat(const Kiln::SessionId& id, const Kiln::String& name)
{
    sessionChatId = id;
    ChatWidget* widget = GetWidget(ChatAdapter::CHAT_SESSION);
    // Opening a second session over the first must not count the widget twice, so displayedChats
    // rises only when it was hidden.
    if (widget && !widget->IsVisible()) {
        ++displayedChats;
        widget->SetVisible(true);
    }
    currentChat = ChatAdapter::CHAT_SESSION;
    if (widget)
        widget->LoadFromSession(id, name);
    // Last, because the tab widths need the new count and the list shown depends on currentChat.
    UpdateUIState();
}

void ChatHolder::ShowSessionChat(MultiplayerSession* session)
{
    if (session)
        ShowSessionChat(session->GetSessionId(), session->GetName());
}

void ChatHolder::CloseSessionChat()
{
    sessionChatId = 0;
    ChatWidget* widget = GetWidget(ChatAdapter::CHAT_SESSION);
    // When the session chat is already hidden only the id is reset; lowering the count again would
    // put displayedChats out of step with the visible widgets.
    if (widget && widget->IsVisible()) {
        widget->SetVisible(false);
        currentChat = ChatAdapter::CHAT_LOBBY;
        --displayedChats;
        UpdateUIState();
    }
}

ChatWidget* ChatHolder::GetWidget(int chatType) const
{
    // Uses find, since operator[] would insert an empty entry for an unknown type and so change
    // widgets.size(), on which CycleChat relies.
    const auto found = widgets.find(chatType);
    return found == widgets.end() ? nullptr : found->second.Get();
}

}  // namespace TEV
