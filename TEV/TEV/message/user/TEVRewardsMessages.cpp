/*
 * Moves reward data between message objects and config mappings: one class writes an amount, one
 * asks for a user's list and one carries the answer. Each has Init for reading and
 * CreateDataConfig for writing, with matching keys. One static initialiser registers all three.
 */
#include "TEV/message/user/TEVRewardsMessages.h"

#include "TEV/message/TEVMessageConventions.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(RewardWriteMsg, "TEV_RewardWriteMsg");
KILN_DEFINE_CLASS_NAME(RewardGetListMsg, "TEV_RewardGetListMsg");
KILN_DEFINE_CLASS_NAME(RewardGetListResponse, "TEV_RewardGetListResponse");

bool RewardWriteMsg::_registeredInMessageFactory = false;
bool RewardGetListMsg::_registeredInMessageFactory = false;
bool RewardGetListResponse::_registeredInMessageFactory = false;

namespace {

const bool kRewardsRegistered = [] {
    // Defining a class and its name does not register it; a new message needs its own line here.
    RewardWriteMsg::_registeredInMessageFactory = Msg::Register<RewardWriteMsg>();
    RewardGetListMsg::_registeredInMessageFactory = Msg::Register<RewardGetListMsg>();
    RewardGetListResponse::_registeredInMessageFactory = Msg::Register<RewardGetListResponse>();
    return true;
}();

}  // namespace

void RewardWriteMsg::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    if (!body)
        return;
    Msg::ReadIfPresent(body, "user_id", user_id);
    Msg::ReadIfPresent(body, "game_id", game_id);
    Msg::ReadIfPresent(body, "reward_id", reward_id);
    // Unlike the fields above, this is assigned even without its key: an amount of 5 held before
    // becomes 1.
    amount = Msg::ReadInt(body, "amount", 1);
}

Ptr<Kiln::ConfigMapping> RewardWriteMsg::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    Msg::Write(*out, "user_id", user_id);
    Msg::Write(*out, "game_id", game_id);
    Msg::Write(*out, "reward_id", reward_id);
    Msg::Write(*out, "amount", amount);
    return out;
}

void RewardGetListMsg::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    Msg::ReadIfPresent(body, "user_id", user_id);
    Msg::ReadIfPresent(body, "game_id", game_id);
}

Ptr<Kiln::ConfigMapping> RewardGetListMsg::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    Msg::Write(*out, "user_id", user_id);
    Msg::Write(*out, "game_id", game_id);
    return out;
}

void RewardGetListResponse::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    // The list held so far stays untouched when the body has none.
    if (!body || !body->HasSeq("reward_list"))
        return;
    for (Ptr<Kiln::Config> const& element : (*body)["reward_list"].AsSeq()) {
        Kiln::ConfigMapping* item = Msg::Mapping(element.Get());
        // A fresh item per element, so no value of the previous reward carries over.
        RewardItem reward;
        reward.id = Msg::ReadString(item, "id");
        reward.amount = Msg::ReadInt(item, "amount");
        reward.last_change = Msg::ReadInt64(item, "last_change");
        reward_list.push_back(reward);
    }
}

Ptr<Kiln::ConfigMapping> RewardGetListResponse::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    Ptr<Kiln::ConfigSequence> list(new Kiln::ConfigSequence);
    // The list is added before it is filled, which relies on the mapping holding this same object.
    out->Add("reward_list", list.Get());
    for (RewardItem const& reward : reward_list) {
        Ptr<Kiln::ConfigMapping> item(new Kiln::ConfigMapping);
        Msg::Write(*item, "id", reward.id);
        Msg::Write(*item, "amount", reward.amount);
        // A peer that keeps numbers as doubles would turn 9007199254740993 into 9007199254740992;
        // text keeps the last digit.
        Msg::Write(*item, "last_change", Msg::DecimalText(reward.last_change));
        list->Add(item.Get());
    }
    return out;
}

}  // namespace TEV
