// The friends panel's list model sorting a full list as a relation map or a status change
// makes it: 500 friends in mixed states and 50 requests, from a fixed scrambled order each
// time (the copy back is part of the figure). Target under 1 ms.
#include "TEV/TEVFriendAdapter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

class ScrambledAdapter : public TEV::FriendAdapter {
public:
    ScrambledAdapter() : FriendAdapter(nullptr) {}
    void Load(const std::vector<TEV::FriendItemData>& r, const std::vector<TEV::FriendItemData>& f)
    {
        requests = r;
        friends = f;
    }
};

TEV::FriendItemData entry(int user, TEV::Relation::Type type, uint32_t mix)
{
    TEV::FriendItemData data;
    data.relation = new TEV::Relation(user, type);
    data.relation->onlineAccount = new Kiln::OnlineAccount;
    Kiln::OnlineAccount& account = *data.relation->onlineAccount;
    account.login = Kiln::String(("pilot" + std::to_string(mix % 997)).c_str());
    account.onlineState = Kiln::KilnOnlineState::OnlineState(mix % 4);
    account.onlineGameId = int(mix % 3);
    account.lastLoginTime = int64_t(mix % 100000);
    data.unreadCount = mix % 11 == 0 ? int(mix % 5) : 0;
    return data;
}

void BM_FriendSortItems(benchmark::State& state)
{
    std::vector<TEV::FriendItemData> requests;
    std::vector<TEV::FriendItemData> friends;
    uint32_t mix = 12345;
    auto next = [&] { return mix = mix * 1103515245u + 12345u, mix >> 8; };
    for (int i = 0; i < 50; ++i)
        requests.push_back(entry(10000 + i, TEV::Relation::RequestForMe, next()));
    for (int i = 0; i < 500; ++i)
        friends.push_back(entry(20000 + i, TEV::Relation::Friend, next()));
    Ptr<ScrambledAdapter> adapter = new ScrambledAdapter;
    for (auto _ : state) {
        adapter->Load(requests, friends);
        adapter->SortItems(false);
        benchmark::DoNotOptimize(adapter->GetFriends().front().relation.Get());
    }
}
BENCHMARK(BM_FriendSortItems)->Unit(benchmark::kMicrosecond);

// The floor of the same work: 50 requests and 500 friends as plain records with the same
// keys, copied in from the same scrambled order and stable-sorted by the same rules (the
// category first, then the login or the last log-in), with std::string logins.
struct PlainFriend {
    int category = 0;
    bool byLogin = false;
    std::string login;
    int64_t lastLogin = 0;
};

void BM_FriendSortPlainStableSort(benchmark::State& state)
{
    std::vector<PlainFriend> requests;
    std::vector<PlainFriend> friends;
    uint32_t mix = 12345;
    auto next = [&] { return mix = mix * 1103515245u + 12345u, mix >> 8; };
    auto plain = [](uint32_t m) {
        PlainFriend entry;
        bool const online = m % 4 != 0;
        bool const unread = m % 11 == 0 && m % 5 != 0;
        entry.category = unread ? (online ? 0 : 1) : !online ? 4 : m % 3 == 1 ? 2 : 3;
        entry.byLogin = unread || online;
        entry.login = "pilot" + std::to_string(m % 997);
        entry.lastLogin = int64_t(m % 100000);
        return entry;
    };
    for (int i = 0; i < 50; ++i)
        requests.push_back(plain(next()));
    for (int i = 0; i < 500; ++i)
        friends.push_back(plain(next()));
    std::vector<PlainFriend> sortedRequests, sortedFriends;
    for (auto _ : state) {
        sortedRequests = requests;
        sortedFriends = friends;
        std::stable_sort(sortedRequests.begin(), sortedRequests.end(),
                         [](const PlainFriend& a, const PlainFriend& b) { return b.login < a.login; });
        std::stable_sort(sortedFriends.begin(), sortedFriends.end(), [](const PlainFriend& a, const PlainFriend& b) {
            if (a.category != b.category)
                return a.category < b.category;
            if (a.byLogin)
                return a.login < b.login;
            return a.lastLogin > b.lastLogin;
        });
        benchmark::DoNotOptimize(sortedFriends.front().login.data());
    }
}
BENCHMARK(BM_FriendSortPlainStableSort)->Unit(benchmark::kMicrosecond);

}  // namespace
