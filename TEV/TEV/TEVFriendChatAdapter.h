// One conversation of the friends panel as chat lines ordered by time: lines of the running
// game's session chat, lines of a friend or group chat from the chat service, and the
// information texts the game inserts. The chat pane's scroll list asks it for one line view
// per visible item. Lines of one second keep their order: by the server's message id, then
// by the order they arrived, never by where they happen to live in memory.
#ifndef TEV_FRIEND_CHAT_ADAPTER_H
#define TEV_FRIEND_CHAT_ADAPTER_H

#include "TEV/TEVNetChatMessage.h"
#include "TEV/TEVUIListAdapter.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <set>

namespace Kiln {
class EventChatMessage;
}

namespace TEV {

class ChatLine;
class Component;
class FriendList;

class FriendChatAdapter : public UIListAdapter {
public:
    class Item : public Kiln::RefCount {
    public:
        enum Type : int { SESSION_CHAT = 0, FRIEND_CHAT = 1, INFO_TEXT = 2 };

        Item() = default;
        ~Item() override;

        int type = INFO_TEXT;
        int messageID = -1;
        // Below 1: no sender.
        int senderID = -1;
        // Markup: text of other people arrives here escaped.
        Kiln::String text;
        // Seconds.
        int64_t timestamp = 0;
        Ptr<Kiln::Config> customData;
        // The adapter's count of items added before this one.
        uint64_t arrival = 0;
        // A session line that also arrived the other way (chat push and game event) and was
        // kept once.
        bool paired = false;
    };

    struct ItemComparator {
        bool operator()(const Ptr<Item>& a, const Ptr<Item>& b) const;
    };
    using Items = std::set<Ptr<Item>, ItemComparator>;

    explicit FriendChatAdapter(FriendList* friendList);
    ~FriendChatAdapter() override;

    int GetCount() override { return int(items.size()); }
    Ptr<Component> GetComponent(int index, Component* reuse, Component* container, bool selected) override;
    virtual Ptr<ChatLine> CreateChatLine(Item* item, int index, bool selected);

    // None of the adders below notifies the list but AddChatMessages and AddInfoText.
    void AddChatEvent(Kiln::EventChatMessage* event);
    bool AddChatMsg(const NetChatMessage& message, Item::Type type);
    void AddChatMessages(const std::set<NetChatMessage>& messages, Item::Type type);
    // A time of 0 places the text after the last item.
    void AddInfoText(const Kiln::String& text, long long timestamp);
    void Clear() { items.clear(); }

    const Items& GetItems() const { return items; }
    // Null outside the items.
    Item* GetItem(int index) const;
    FriendList* GetFriendList() const { return friendList; }

    float itemWidth = 200;
    float itemHeight = 160;

private:
    void add(Ptr<Item> item);

    Items items;
    FriendList* friendList;
    uint64_t added = 0;
};

}  // namespace TEV

#endif
