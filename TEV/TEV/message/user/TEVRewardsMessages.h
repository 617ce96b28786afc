// Rewards: named counters the game service keeps per user and game. The file's one static
// initialiser registers its classes in the order they are declared here.
#ifndef TEV_REWARDS_MESSAGES_H
#define TEV_REWARDS_MESSAGES_H

#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnNetMessageObject.h"

#include <cstdint>
#include <vector>

namespace TEV {

struct RewardItem {
    Kiln::String id;
    int32_t amount = 0;
    int64_t last_change = 0;  // as the service gives it
};

// One reward's amount for a user in a game; neither sent nor handled here.
class RewardWriteMsg : public Kiln::NetMessageObject {
public:
    RewardWriteMsg() : NetMessageObject(NO_SESSION_ID, false) {}
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    // A missing "amount" reads 1.
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    int32_t user_id = 0;
    int32_t game_id = 0;
    Kiln::String reward_id;
    int32_t amount = 0;
};

// Asks for the rewards of a user in a game.
class RewardGetListMsg : public Kiln::NetMessageObject {
public:
    RewardGetListMsg() : NetMessageObject(NO_SESSION_ID, false) {}
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    int32_t user_id = 0;
    int32_t game_id = 0;
};

class RewardGetListResponse : public Kiln::NetMessageObject {
public:
    RewardGetListResponse() : NetMessageObject(NO_SESSION_ID, false) {}
    RewardGetListResponse(RewardGetListResponse const&) = default;
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    // Appends the items of "reward_list"; "last_change" may come as a number or as text.
    void Init(Kiln::Config* config) override;
    // "last_change" as its decimal text, so no peer loses digits of it.
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    std::vector<RewardItem> reward_list;
};

}  // namespace TEV

#endif
