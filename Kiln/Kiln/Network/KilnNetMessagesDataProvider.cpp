#include "Kiln/Network/KilnNetMessagesDataProvider.h"

#include "Kiln/KilnBaseGame.h"

namespace Kiln {

KILN_DEFINE_CLASS_NAME(NetMessagesDataProvider, "NetMessagesDataProvider");

NetMessagesDataProvider::NetMessagesDataProvider() : game(GetGame()) {}

NetMessagesDataProvider::~NetMessagesDataProvider() = default;

void NetMessagesDataProvider::ChangeOnlineAccount(Ptr<OnlineAccount> account)
{
    onlineAccount = account;
}

void NetMessagesDataProvider::OnlineAccountRemoved(Ptr<OnlineAccount>)
{
    onlineAccount = nullptr;
}

}  // namespace Kiln
