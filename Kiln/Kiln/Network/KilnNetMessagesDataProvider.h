// The base of data providers fed by server messages: a data provider that listens to
// wire messages and follows the active online account.
#ifndef KILN_NET_MESSAGES_DATA_PROVIDER_H
#define KILN_NET_MESSAGES_DATA_PROVIDER_H

#include "Kiln/KilnDataProvider.h"
#include "Kiln/Network/KilnNetMessages.h"
#include "Kiln/Network/KilnOnlineAccount.h"

namespace Kiln {

class BaseGame;

class NetMessagesDataProvider : public DataProvider, public NetMessagesListener {
public:
    explicit NetMessagesDataProvider(FrameUpdate frameUpdate = FrameUpdate::No);
    ~NetMessagesDataProvider() override;

    KILN_CLASS_NAME(DataProvider)

    // Registers the provider's listeners for the wire names it handles.
    virtual void RegisterMessages(NetMessages& messages) = 0;
    // Keeps the account; subclasses reload their data.
    virtual void ChangeOnlineAccount(Ptr<OnlineAccount> account);
    // Drops the kept account, whichever is given.
    virtual void OnlineAccountRemoved(Ptr<OnlineAccount> account);
    virtual void OnConnectionEstablished() {}
    virtual void OnConnectionLost() {}

    // -1 without an account.
    int GetOnlineUserID() const { return onlineAccount ? onlineAccount->GetUserID() : -1; }
    OnlineAccount* GetOnlineAccont() const { return onlineAccount.Get(); }

protected:
    Ptr<OnlineAccount> onlineAccount;
    BaseGame* game;
};

}  // namespace Kiln

#endif
