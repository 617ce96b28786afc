#include "TEV/TEVFriendChatAdapter.h"

#include "TEV/TEVIngameChatLine.h"
#include "TEV/TEVRegistrationPause.h"

#include "Kiln/KilnEngineEvents.h"

#include "s3eTimer.h"

#include <iterator>

namespace TEV {

FriendChatAdapter::Item::~Item() = default;

bool FriendChatAdapter::ItemComparator::operator()(const Ptr<Item>& a, const Ptr<Item>& b) const
{
    if (!a || !b)
        return !a && b;
    if (a->timestamp != b->timestamp)
        return a->timestamp < b->timestamp;
    // Within one second the server's id orders its lines; what has none keeps its arrival.
    if (a->messageID != b->messageID)
        return a->messageID < b->messageID;
    return a->arrival < b->arrival;
}

FriendChatAdapter::FriendChatAdapter(FriendList* panel) : friendList(panel)
{
    // A list builds no views for an invalid adapter.
    valid = true;
}

FriendChatAdapter::~FriendChatAdapter() = default;

void FriendChatAdapter::add(Ptr<Item> item)
{
    // A game's line comes as the session's chat push (with a message id) and as the game's
    // chat event (without one): the second of the pair is the same line and is not shown.
    if (item->type == Item::SESSION_CHAT)
        for (const Ptr<Item>& kept : items)
            if (kept->type == Item::SESSION_CHAT && !kept->paired && (kept->messageID < 0) != (item->messageID < 0) &&
                kept->senderID == item->senderID && kept->text == item->text) {
                kept->paired = true;
                return;
            }
    item->arrival = added++;
    items.insert(item);
}

FriendChatAdapter::Item* FriendChatAdapter::GetItem(int index) const
{
    if (index < 0 || size_t(index) >= items.size())
        return nullptr;
    return std::next(items.begin(), index)->Get();
}

void FriendChatAdapter::AddChatEvent(Kiln::EventChatMessage* event)
{
    if (!event)
        return;
    Ptr<Item> item = new Item;
    item->type = Item::SESSION_CHAT;
    item->senderID = event->senderUserId;
    // A free text is another player's typing: it shows as typed, never as markup.
    item->text = event->chatKind == Kiln::EventChatMessage::CHAT_FREE_TEXT
                     ? Kiln::String::escapeHTML(event->messageText.c_str())
                 : friendList ? friendList->GetPredefinedChatMsgTxt(event)
                              : Kiln::String("");
    const int64_t ms = event->HasTimeStamp() ? event->GetTimeStamp() : 0;
    item->timestamp = (ms != 0 ? ms : int64_t(s3eTimerGetUTC())) / 1000;
    add(item);
}

bool FriendChatAdapter::AddChatMsg(const NetChatMessage& message, Item::Type type)
{
    Ptr<Item> item = new Item;
    item->type = type;
    item->senderID = message.authorID;
    item->messageID = message.messageID;
    item->timestamp = message.timestamp;
    item->customData = message.customData;
    item->text = Kiln::String::escapeHTML(message.text.c_str());
    add(item);
    return true;
}

void FriendChatAdapter::AddChatMessages(const std::set<NetChatMessage>& messages, Item::Type type)
{
    bool any = false;
    for (const NetChatMessage& message : messages)
        any = AddChatMsg(message, type) || any;
    if (any)
        NotifyDataSetChanged();
}

void FriendChatAdapter::AddInfoText(const Kiln::String& text, long long timestamp)
{
    Ptr<Item> item = new Item;
    item->type = Item::INFO_TEXT;
    item->text = text;
    item->timestamp = timestamp != 0 ? int64_t(timestamp) : (items.empty() ? 0 : (*items.rbegin())->timestamp + 1);
    add(item);
    NotifyDataSetChanged();
}

Ptr<ChatLine> FriendChatAdapter::CreateChatLine(Item*, int, bool)
{
    return Ptr<ChatLine>(new IngameChatLine);
}

Ptr<Component> FriendChatAdapter::GetComponent(int index, Component* reuse, Component*, bool selected)
{
    // The pane's lines are UI only: a line made during a game takes no session id.
    const RegistrationPause pause;
    Item* item = GetItem(index);
    if (!item)
        return nullptr;
    // A recycled view that is no chat line is not ours to refill.
    Ptr<ChatLine> line(dynamic_cast<ChatLine*>(reuse));
    if (!line)
        line = CreateChatLine(item, index, selected);
    if (line && !line->Compare(item)) {
        line->Init(item, friendList);
        line->SetSize(itemWidth, itemHeight);
    }
    return Ptr<Component>(line.Get());
}

}  // namespace TEV
