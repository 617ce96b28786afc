// The list model of the friends panel: the requests that wait for the local user's answer
// and the friends, each in a fixed order, served as rows (requests, a separator when both
// exist, friends). Every entry remembers the row it had before the last change so that the
// list can move it from there. The orders depend only on the entries' data, never on
// addresses, so a replay and a test see the same rows.
#ifndef TEV_FRIEND_ADAPTER_H
#define TEV_FRIEND_ADAPTER_H

#include "TEV/TEVFriendItemData.h"
#include "TEV/TEVUIListAdapter.h"

#include "Kiln/Network/KilnOnlineAccount.h"

#include <functional>
#include <vector>

namespace TEV {

class ChatGroup;
class EventSession;
class FriendList;

class FriendAdapter : public UIListAdapter {
public:
    using SortFunction = std::function<bool(const FriendItemData&, const FriendItemData&)>;

    static const FriendItemData NullItem;
    static constexpr float SEPARATOR_HEIGHT = 20.0f;

    explicit FriendAdapter(FriendList* friendList);
    ~FriendAdapter() override;

    int GetCount() override;
    Ptr<Component> GetComponent(int row, Component* reuse, Component* container, bool selected) override;
    void GetComponentSize(int row, float& width, float& height, Component* container, bool selected) override;
    int GetOldPosition(int row) override;
    int GetNewPosition(int oldRow) override;
    // The separator and negative rows select nothing.
    bool Select(int row) override;
    // Sorts both sequences; with reset every entry is rebuilt and stays where it is drawn.
    virtual void SortItems(bool reset);

    // The fixed orders. Entries without an online account go last and keep their order.
    static bool RequestBefore(const FriendItemData& a, const FriendItemData& b);
    static bool DefaultFriendBefore(const FriendItemData& a, const FriendItemData& b);
    void SetDefaultFriendsSortFunction() { sortFunction = DefaultFriendBefore; }
    void SetSortFunction(SortFunction function) { sortFunction = std::move(function); }

    // Updates from the relation provider and the lobby.
    void ProcessRelationsMap(const RelationsTable& relations);
    void AddFriendRequest(Relation* relation);
    void FriendRequestAccepted(Relation* relation);
    void FriendResponseACK(Relation* relation, bool accepted);
    void FriendshipRemoved(Relation* relation);
    void FriendStatusChanged(Relation* relation);
    void UserStatusChanged(int userId, Kiln::KilnOnlineState::OnlineState state, int gameId, Kiln::SessionId sessionId);
    // Takes the group's id and unseen count; neither sorts nor notifies. Null when the very
    // relation object is no friend's.
    FriendItemData* SetFriendRelationGroup(Relation* relation, const ChatGroup& group);
    // The members of the running game replace both sequences; the number of members.
    int getIngameMembers(EventSession* session);
    void Clear();

    // Every entry's oldPosition becomes its current row.
    void SaveOldPos();
    void SetAllSeen();
    void SetOneReqSeen();
    bool SetDraggedOutItems(const std::vector<int>& userIds);
    void ReturnAllFriends();

    FriendItemData* GetItemData(int row);
    FriendItemData* GetItemDataWithRequest(int row);
    FriendItemData* GetItemDataByUserID(int userId);
    const FriendItemData& GetFriendItemData(int userId) const;
    const FriendItemData& GetFriendItemDatabyGroupID(int groupId) const;
    bool IsItemWithGroupIDAvailable(int groupId) const;
    bool IsFriend(int userId) const;
    int GetUserPosition(int userId) const;
    int GetNumOfUnseenFRequests() const;
    int GetUnreadPrivateMsgsCount() const;

    int GetSelectedRow() const { return selectedRow; }
    const std::vector<FriendItemData>& GetRequests() const { return requests; }
    const std::vector<FriendItemData>& GetFriends() const { return friends; }

protected:
    int FriendRow(size_t index) const { return requests.empty() ? int(index) : int(requests.size() + 1 + index); }
    bool IsSeparatorRow(int row) const { return !requests.empty() && !friends.empty() && row == int(requests.size()); }
    void NotifyUnseen();

    int selectedRow = -1;
    std::vector<FriendItemData> requests;
    std::vector<FriendItemData> friends;
    FriendList* friendList;
    SortFunction sortFunction;
};

}  // namespace TEV

#endif
