// One player's line of an end-of-game message: the online user and how the server knows
// them. Games add their own results in a subclass.
#ifndef KILN_PLAYER_STAT_H
#define KILN_PLAYER_STAT_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstdint>

namespace Kiln {

class PlayerStat : public RefCount {
public:
    PlayerStat() = default;
    PlayerStat(PlayerStat const&) = default;
    virtual ~PlayerStat() = default;

    // Nothing unless the config is a mapping; then each key present sets its field.
    virtual void Init(Config* config);
    // A new mapping with "userID", "login" and "avatar"; subclasses add their keys.
    virtual Ptr<ConfigMapping> CreateDataConfig(int protocol) const;

    int32_t userID = 0;
    String login;
    String avatar;
};

}  // namespace Kiln

#endif
