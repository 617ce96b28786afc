// The base of the providers fed by server messages: the account it follows and the names of
// the users' online states.
#include "Kiln/Network/KilnNetMessagesDataProvider.h"

#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <gtest/gtest.h>

namespace {

// Both overrides are empty, so registering does nothing here and the account changes only through
// the calls the test makes itself.
class AccountProvider : public Kiln::NetMessagesDataProvider {
public:
    void OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener>) override {}
    void RegisterMessages(Kiln::NetMessages&) override {}
};

TEST(NetMessagesDataProviderTest, FollowsTheAccountAndDropsItWhicheverIsRemoved)
{
    Ptr<AccountProvider> provider(new AccountProvider);
    // Without an account the id reads -1 and the pointer is null; the two must agree, as they do
    // again after the removal below.
    EXPECT_EQ(provider->GetOnlineUserID(), -1);
    EXPECT_EQ(provider->GetOnlineAccont(), nullptr);
    EXPECT_TRUE(provider->Is(Kiln::NetMessagesDataProvider::CLASS_NAME));
    EXPECT_TRUE(provider->Is(Kiln::DataProvider::CLASS_NAME));
    EXPECT_STREQ(Kiln::NetMessagesDataProvider::CLASS_NAME, "NetMessagesDataProvider");

    Ptr<Kiln::OnlineAccount> ann(new Kiln::OnlineAccount(17));
    Ptr<Kiln::OnlineAccount> bob(new Kiln::OnlineAccount(23));
    provider->ChangeOnlineAccount(ann);
    EXPECT_EQ(provider->GetOnlineUserID(), 17);
    provider->ChangeOnlineAccount(bob);
    // The second change replaces ann directly, with no removal in between, and the getter returns
    // the very object passed in.
    EXPECT_EQ(provider->GetOnlineAccont(), bob.Get());
    // Another account's removal still leaves the provider without one.
    provider->OnlineAccountRemoved(ann);
    // bob was current when ann was removed, so the provider clears its account without comparing
    // the two.
    EXPECT_EQ(provider->GetOnlineUserID(), -1);
    EXPECT_EQ(provider->GetOnlineAccont(), nullptr);
}

TEST(NetMessagesDataProviderTest, OnlineStatesHaveTheirNames)
{
    namespace State = Kiln::KilnOnlineState;
    struct Case {
        int state;
        const char* name;
    };
    // -1 and 99 lie outside the four named states and must fall back to "offline", the same name
    // as state 3.
    for (const Case c : {Case{0, "in_lobby"}, Case{1, "in_session"}, Case{2, "in_game"}, Case{3, "offline"},
                         Case{-1, "offline"}, Case{99, "offline"}})
        EXPECT_STREQ(State::GetOnlineStateString(State::OnlineState(c.state)).c_str(), c.name) << c.state;
}

}  // namespace
