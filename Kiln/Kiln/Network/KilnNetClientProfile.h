// What the game-server client needs of the local profile that logs in: its name for the log,
// its online account, and taking the data of a successful login. The framework's profile
// implements it; the engine never sees more of a profile.
#ifndef KILN_NET_CLIENT_PROFILE_H
#define KILN_NET_CLIENT_PROFILE_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

namespace Kiln {

class OnlineAccount;

namespace LoginServer {
class LoginResult;
}

class NetClientProfile : public RefCount {
public:
    ~NetClientProfile() override = default;

    virtual String GetNetClientProfileName() const = 0;
    // Null when the profile is not linked to an account.
    virtual OnlineAccount* GetNetClientAccount() const = 0;
    virtual void UpdateWithLoginResponse(const LoginServer::LoginResult& result) = 0;
};

}  // namespace Kiln

#endif
