/*
 * Feeds a list view from two vectors, friend requests and friends, shown as one run of rows with a
 * separator between them when both have entries. A single change follows a fixed order: SaveOldPos
 * records the rows, the vectors change, then SortItems(false) sorts, moves the selection along and
 * notifies the view, which can match old rows to new ones. Loading a whole table uses
 * SortItems(true), which starts the row record afresh.
 */
#include "TEV/TEVFriendAdapter.h"

#include "TEV/TEVChatGroup.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVFriendItemUI.h"
#include "TEV/TEVFriendList.h"
#include "TEV/TEVFriendListSettings.h"
#include "TEV/TEVRegistrationPause.h"

#include "Kiln/KilnBaseGame.h"

#include <algorithm>

namespace TEV {

int FriendItemData::GetSortingCategory() const
{
    if (!HasAccount())
        return LAST;
    const Kiln::OnlineAccount& account = *relation->onlineAccount;
    const bool online = account.onlineState != Kiln::KilnOnlineState::OFFLINE;
    // Unread messages are tested before the online state, so an offline friend with one unread
    // message gets UNREAD_OFFLINE and not LAST.
    if (unreadCount >= 1)
        return online ? UNREAD_ONLINE : UNREAD_OFFLINE;
    if (!online)
        return LAST;
    Kiln::BaseGame* game = Kiln::GetGame();
    if (game && account.onlineGameId == game->GetGameID())
        return IN_THIS_GAME;
    // Also the answer for an online friend when there is no running game to compare with.
    return IN_OTHER_GAME;
}

// Stands for "not found". Lookups return a reference to it and callers compare addresses, so it
// must stay a single object and never be copied to signal a miss.
const FriendItemData FriendAdapter::NullItem;

FriendAdapter::FriendAdapter(FriendList* friendList) : friendList(friendList)
{
    valid = true;
}

FriendAdapter::~FriendAdapter() = default;

// Without an account an entry has nothing to be ordered by: such entries go after all
// others, so that the order stays a strict weak one and the sort stays in range.
static bool AccountLast(const FriendItemData& a, const FriendItemData& b, bool& decided)
{
    // With an account on one side only, that side goes first. With none on either side the answer
    // is false both ways, which makes the two equal. Only when both have one is the decision left
    // to the caller, which may then dereference both accounts.
    const bool hasA = a.HasAccount();
    const bool hasB = b.HasAccount();
    decided = !hasA || !hasB;
    return hasA && !hasB;
}

bool FriendAdapter::RequestBefore(const FriendItemData& a, const FriendItemData& b)
{
    bool decided = false;
    const bool result = AccountLast(a, b, decided);
    if (decided)
        return result;
    // The operands are swapped, so requests run in descending order of login, while friends with
    // equal category run in ascending order.
    return b.relation->onlineAccount->login < a.relation->onlineAccount->login;
}

bool FriendAdapter::DefaultFriendBefore(const FriendItemData& a, const FriendItemData& b)
{
    bool decided = false;
    const bool result = AccountLast(a, b, decided);
    if (decided)
        return result;
    const int categoryA = a.GetSortingCategory();
    const int categoryB = b.GetSortingCategory();
    if (categoryA != categoryB)
        return categoryA < categoryB;
    const Kiln::OnlineAccount& accountA = *a.relation->onlineAccount;
    const Kiln::OnlineAccount& accountB = *b.relation->onlineAccount;
    // Looking at a alone is enough, because both share a category here. What remains after this
    // test is a pair of offline friends without unread messages, and the latest login goes first.
    if (a.unreadCount > 0 || accountA.onlineState != Kiln::KilnOnlineState::OFFLINE)
        return accountA.login < accountB.login;
    return accountA.lastLoginTime > accountB.lastLoginTime;
}

int FriendAdapter::GetCount()
{
    if (requests.empty())
        return int(friends.size());
    if (friends.empty())
        return int(requests.size());
    // The extra row is the separator: 2 requests and 3 friends make 6 rows, while 3 friends alone
    // make 3.
    return int(requests.size() + friends.size() + 1);
}

// The pointer leads into a vector, so it holds only until entries are next added, removed or
// sorted.
FriendItemData* FriendAdapter::GetItemDataWithRequest(int row)
{
    if (row < 0)
        return nullptr;
    if (size_t(row) < requests.size())
        return &requests[size_t(row)];
    // First friend row. With 2 requests it is 3: rows 0 and 1 are requests, row 2 is the separator
    // and gives null, and row 4 is friends[1].
    const size_t first = requests.empty() ? 0 : requests.size() + 1;
    if (size_t(row) < first)
        return nullptr;
    const size_t index = size_t(row) - first;
    return index < friends.size() ? &friends[index] : nullptr;
}

// Friends only: a request row gives null, just as the separator does.
FriendItemData* FriendAdapter::GetItemData(int row)
{
    if (row >= 0 && size_t(row) < requests.size())
        return nullptr;
    return GetItemDataWithRequest(row);
}

Ptr<Component> FriendAdapter::GetComponent(int row, Component* reuse, Component* container, bool selected)
{
    // An entry view is no piece of the game: it must take no session component id.
    RegistrationPause pause;
    const float width = (container ? container->GetWidth() : 0.0f) - 20.0f;
    // The cast is unchecked, so a view handed in for reuse must be a FriendItemUI.
    Ptr<FriendItemUI> view = reuse ? static_cast<FriendItemUI*>(reuse) : new FriendItemUI(friendList, width);
    float itemWidth = 0;
    float itemHeight = 0;
    GetComponentSize(row, itemWidth, itemHeight, container, selected);
    // Only the height comes from GetComponentSize; the width keeps the margin of 20 taken off
    // above.
    view->SetSize(width, itemHeight);
    FriendItemData* entry = GetItemDataWithRequest(row);
    // A new view, a separator and a changed entry get a full refresh. The flag is read before it
    // is cleared below, so one change causes one full refresh.
    const bool full = !reuse || !entry || entry->changed;
    if (entry)
        entry->changed = false;
    view->Refresh(entry, row == selectedRow, full, entry ? entry->unreadCount : 0);
    return Ptr<Component>(view.Get());
}

void FriendAdapter::GetComponentSize(int row, float& width, float& height, Component* container, bool)
{
    width = container ? container->GetWidth() : 0.0f;
    if (IsSeparatorRow(row)) {
        height = SEPARATOR_HEIGHT;
        return;
    }
    const float extra =
        friendList && friendList->GetSettings() ? friendList->GetSettings()->friendItemExtraHeight : 0.0f;
    const float scaling = friendList ? friendList->GetUIScaling() : 1.0f;
    // The height follows two thirds of the change in scaling. At 0.7 the factor is 1 - 0.3 / 1.5 =
    // 0.8, so 140 becomes 112; at 1.0 it stays 140.
    height = (extra + 140.0f) * (1.0f - (1.0f - scaling) / 1.5f);
}

int FriendAdapter::GetOldPosition(int row)
{
    const FriendItemData* entry = GetItemDataWithRequest(row);
    return entry ? entry->oldPosition : -1;
}

// Finds the entry that SaveOldPos recorded at the old row. Gives -1 if that row was the separator
// or its entry has since been removed.
int FriendAdapter::GetNewPosition(int oldRow)
{
    for (size_t i = 0; i < requests.size(); ++i)
        if (requests[i].oldPosition == oldRow)
            return int(i);
    for (size_t i = 0; i < friends.size(); ++i)
        if (friends[i].oldPosition == oldRow)
            return FriendRow(i);
    return -1;
}

bool FriendAdapter::Select(int row)
{
    // Picking the separator also drops the earlier selection.
    if (row < 0 || IsSeparatorRow(row)) {
        selectedRow = -1;
        return false;
    }
    selectedRow = row;
    return true;
}

void FriendAdapter::SortItems(bool reset)
{
    // Stable, so that entries the orders cannot tell apart keep the order they arrived in.
    std::stable_sort(requests.begin(), requests.end(), RequestBefore);
    // The default order is installed on first use, before the copy below is taken.
    if (!sortFunction)
        SetDefaultFriendsSortFunction();
    const SortFunction order = sortFunction;
    std::stable_sort(friends.begin(), friends.end(), order);
    if (reset) {
        for (FriendItemData& entry : requests)
            entry.changed = true;
        for (FriendItemData& entry : friends)
            entry.changed = true;
        // Recorded after sorting, so old and new rows agree and nothing appears to move. The
        // selection then stays on its row number, not on its entry, and is lost if that row no
        // longer holds one.
        SaveOldPos();
    }
    // Without a reset this follows the entry, provided the caller saved the rows before its
    // change. A removed entry turns the selection into -1.
    if (selectedRow != -1)
        selectedRow = GetNewPosition(selectedRow);
    NotifyDataSetChanged();
}

// Must run before the vectors change, since the row of a friend depends on how many requests stand
// above it.
void FriendAdapter::SaveOldPos()
{
    for (size_t i = 0; i < requests.size(); ++i)
        requests[i].oldPosition = int(i);
    for (size_t i = 0; i < friends.size(); ++i)
        friends[i].oldPosition = FriendRow(i);
}

void FriendAdapter::NotifyUnseen()
{
    if (friendList)
        friendList->UnseenMsgsNotification();
}

static FriendItemData EntryOf(Relation* relation)
{
    FriendItemData entry;
    entry.relation = relation;
    return entry;
}

// Merges the table into the lists. A user already listed gets the new relation and keeps the rest
// of the entry, such as the unread count and chat. Users absent from the table are not removed,
// and relations of other types are skipped.
void FriendAdapter::ProcessRelationsMap(const RelationsTable& relations)
{
    for (const auto& [type, users] : relations) {
        std::vector<FriendItemData>* sequence = type == Relation::RequestForMe ? &requests
                                                : type == Relation::Friend     ? &friends
                                                                               : nullptr;
        if (!sequence)
            continue;
        for (const auto& [userId, relation] : users) {
            if (!relation)
                continue;
            auto found = std::find_if(sequence->begin(), sequence->end(),
                                      [&target = relation->targetId](const FriendItemData& entry) {
                                          return entry.relation && entry.relation->targetId == target;
                                      });
            if (found != sequence->end())
                found->relation = relation;
            else
                sequence->push_back(EntryOf(relation.Get()));
        }
    }
    SortItems(true);
    NotifyUnseen();
}

void FriendAdapter::AddFriendRequest(Relation* relation)
{
    if (!relation)
        return;
    // With 3 friends and no request, selected row 1 has to become row 3 once the first request and
    // the separator stand above it. Only the rows saved here make that possible.
    SaveOldPos();
    requests.push_back(EntryOf(relation));
    SortItems(false);
    NotifyUnseen();
}

// Adds to the friends without touching the requests; moving an entry from one list to the other is
// the work of FriendResponseACK.
void FriendAdapter::FriendRequestAccepted(Relation* relation)
{
    if (!relation)
        return;
    SaveOldPos();
    friends.push_back(EntryOf(relation));
    SortItems(false);
}

void FriendAdapter::FriendResponseACK(Relation* relation, bool accepted)
{
    // Matches the relation object itself, not the user id. A null relation matches nothing, and
    // the lists stay as they are.
    auto found = std::find_if(requests.begin(), requests.end(), [&](const FriendItemData& entry) {
        return relation && entry.relation.Get() == relation;
    });
    if (found == requests.end())
        return;
    SaveOldPos();
    if (accepted) {
        found->changed = true;
        // Copied before erase, which invalidates found. The copy carries the old row along, so the
        // list sees a move and not a new entry.
        FriendItemData copy = *found;
        requests.erase(found);
        friends.push_back(copy);
    } else
        requests.erase(found);
    SortItems(false);
}

void FriendAdapter::FriendshipRemoved(Relation* relation)
{
    if (!relation)
        return;
    // Told first, while the entry is still in the list.
    if (friendList)
        friendList->OnFriendRemoved(relation);
    SaveOldPos();
    // Erasing releases the entries' references to the relation, so the id is taken out beforehand.
    const int32_t user = relation->targetId;
    std::erase_if(friends,
                  [&](const FriendItemData& entry) { return entry.relation && entry.relation->targetId == user; });
    SortItems(false);
}

void FriendAdapter::FriendStatusChanged(Relation* relation)
{
    if (!relation)
        return;
    SaveOldPos();
    for (FriendItemData& entry : friends)
        if (entry.relation && entry.relation->targetId == relation->targetId) {
            entry.relation = relation;
            entry.changed = true;
            break;
        }
    // Runs without a match too; the saved rows then map onto themselves.
    SortItems(false);
}

void FriendAdapter::UserStatusChanged(int userId, Kiln::KilnOnlineState::OnlineState state, int gameId,
                                      Kiln::SessionId sessionId)
{
    SaveOldPos();
    for (FriendItemData& entry : friends)
        if (entry.relation && entry.relation->targetId == userId) {
            // The account is updated in place. An entry without one is still marked changed, but
            // its place in the order stays last.
            if (Kiln::OnlineAccount* account = entry.relation->onlineAccount.Get()) {
                account->onlineState = state;
                account->onlineGameId = gameId;
                account->sessionId = sessionId;
            }
            entry.changed = true;
            break;
        }
    SortItems(false);
}

// Neither sorts nor notifies. The unread count is part of the sorting category, so it affects the
// order from the next SortItems on. Returns null if no friend holds this very relation object.
FriendItemData* FriendAdapter::SetFriendRelationGroup(Relation* relation, const ChatGroup& group)
{
    for (FriendItemData& entry : friends)
        if (relation && entry.relation.Get() == relation) {
            entry.chatGroupId = group.id;
            entry.unreadCount = group.GetUnseenMsgsCnt();
            if (group.messagesLoaded && friendList) {
                if (!entry.chatAdapter)
                    entry.chatAdapter = friendList->CreateChatAdapter();
                // The chat adapter is made once and kept, so it is emptied before each refill;
                // otherwise a second call would show the messages twice.
                entry.chatAdapter->Clear();
                entry.chatAdapter->AddChatMessages(group.messages, FriendChatAdapter::Item::FRIEND_CHAT);
            }
            return &entry;
        }
    return nullptr;
}

// Replaces both lists with the session's chat members. A null session leaves them empty and gives
// 0.
int FriendAdapter::getIngameMembers(EventSession* session)
{
    requests.clear();
    friends.clear();
    if (session)
        friends = session->GetIngameChatMembers();
    // Fewer than two entries need no sorting, but the view still has to hear of the change.
    if (friends.size() < 2)
        NotifyDataSetChanged();
    else
        SortItems(true);
    return int(friends.size());
}

void FriendAdapter::Clear()
{
    requests.clear();
    friends.clear();
    NotifyDataSetChanged();
}

void FriendAdapter::SetAllSeen()
{
    // The mark is set on the relation object, so whoever shares that object sees it too.
    for (FriendItemData& entry : requests)
        if (entry.relation)
            entry.relation->seen = true;
    for (FriendItemData& entry : friends)
        if (entry.relation)
            entry.relation->seen = true;
    if (!requests.empty())
        NotifyUnseen();
}

void FriendAdapter::SetOneReqSeen()
{
    if (requests.empty())
        return;
    // Marks one request per call, the first unseen one in row order.
    for (FriendItemData& entry : requests)
        if (entry.relation && !entry.relation->seen) {
            entry.relation->seen = true;
            break;
        }
    NotifyUnseen();
}

// The ids are the complete set: after {5}, a call with {7} clears 5 and sets 7. Returns true if
// some flag flipped and leaves notifying the view to the caller.
bool FriendAdapter::SetDraggedOutItems(const std::vector<int>& userIds)
{
    bool anyChanged = false;
    for (FriendItemData& entry : friends) {
        const bool out = std::find(userIds.begin(), userIds.end(), entry.GetUserId()) != userIds.end();
        if (entry.draggedOut != out) {
            entry.draggedOut = out;
            anyChanged = true;
        }
    }
    return anyChanged;
}

void FriendAdapter::ReturnAllFriends()
{
    for (FriendItemData& entry : friends)
        entry.draggedOut = false;
    NotifyDataSetChanged();
}

// Requests are searched first, so a user in both lists is answered with the request entry.
FriendItemData* FriendAdapter::GetItemDataByUserID(int userId)
{
    for (FriendItemData& entry : requests)
        if (entry.GetUserId() == userId && entry.relation)
            return &entry;
    for (FriendItemData& entry : friends)
        if (entry.GetUserId() == userId && entry.relation)
            return &entry;
    return nullptr;
}

const FriendItemData& FriendAdapter::GetFriendItemData(int userId) const
{
    for (const FriendItemData& entry : friends)
        if (entry.relation && entry.relation->targetId == userId)
            return entry;
    return NullItem;
}

const FriendItemData& FriendAdapter::GetFriendItemDatabyGroupID(int groupId) const
{
    for (const FriendItemData& entry : friends)
        if (entry.chatGroupId == groupId)
            return entry;
    return NullItem;
}

bool FriendAdapter::IsItemWithGroupIDAvailable(int groupId) const
{
    return &GetFriendItemDatabyGroupID(groupId) != &NullItem;
}

bool FriendAdapter::IsFriend(int userId) const
{
    return &GetFriendItemData(userId) != &NullItem;
}

// Gives a row of the combined list, not an index into either vector.
int FriendAdapter::GetUserPosition(int userId) const
{
    for (size_t i = 0; i < requests.size(); ++i)
        if (requests[i].relation && requests[i].relation->targetId == userId)
            return int(i);
    for (size_t i = 0; i < friends.size(); ++i)
        if (friends[i].relation && friends[i].relation->targetId == userId)
            return FriendRow(i);
    return -1;
}

int FriendAdapter::GetNumOfUnseenFRequests() const
{
    return int(std::count_if(requests.begin(), requests.end(),
                             [](const FriendItemData& entry) { return entry.relation && !entry.relation->seen; }));
}

// Counts of 3, -1 and 2 add up to 5, as an unknown count must not lower the total.
int FriendAdapter::GetUnreadPrivateMsgsCount() const
{
    int total = 0;
    for (const FriendItemData& entry : friends)
        total += std::max(0, entry.unreadCount);  // -1: the group knows no count
    return total;
}

}  // namespace TEV
