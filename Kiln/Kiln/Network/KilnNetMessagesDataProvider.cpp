/*
 * Keeps the active online account for data providers fed by server messages, replacing or dropping
 * it as told.
 */
#include "Kiln/Network/KilnNetMessagesDataProvider.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnUtils.h"

namespace Kiln {

KILN_DEFINE_CLASS_NAME(NetMessagesDataProvider, "NetMessagesDataProvider");

String KilnOnlineState::GetOnlineStateString(OnlineState state)
{
    return Utils::GetOnlineStateAsStr(state);
}

// The game is looked up once, here; a later change of the current game does not reach this
// pointer.
NetMessagesDataProvider::NetMessagesDataProvider(FrameUpdate frameUpdate) : DataProvider(frameUpdate), game(GetGame())
{
}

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
