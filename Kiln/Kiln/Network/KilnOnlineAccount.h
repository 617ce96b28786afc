// An account on the login server, as the game knows it once logged in.
#ifndef KILN_ONLINE_ACCOUNT_H
#define KILN_ONLINE_ACCOUNT_H

#include "Kiln/KilnRefCount.h"

namespace Kiln {

class OnlineAccount : public RefCount {
public:
    explicit OnlineAccount(int userId = -1) : userId(userId) {}
    int GetUserID() const { return userId; }

private:
    int userId;
};

}  // namespace Kiln

#endif
