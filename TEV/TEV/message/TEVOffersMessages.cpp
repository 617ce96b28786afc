/*
 * Moves the player's offers between the wire and a list object: Init imports the received node,
 * CreateDataTree exports the list again, and CreateDataConfig has no mapping to give.
 */
#include "TEV/message/TEVOffersMessages.h"

#include "TEV/message/TEVMessageConventions.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(UserOffersMsg, "TEV_UserOffersMsg");

bool UserOffersMsg::_registeredInMessageFactory = false;

namespace {

const bool kOffersRegistered = [] {
    UserOffersMsg::_registeredInMessageFactory = Msg::Register<UserOffersMsg>();
    return true;
}();

}  // namespace

void UserOffersMsg::Init(Kiln::Config* config)
{
    offers.Import(config);
}

Ptr<Kiln::Config> UserOffersMsg::CreateDataTree(int)
{
    return Ptr<Kiln::Config>(offers.Export().Get());
}

Ptr<Kiln::ConfigMapping> UserOffersMsg::CreateDataConfig(int)
{
    return nullptr;
}

}  // namespace TEV

namespace Kiln {

std::vector<TEV::UserOffers> GetUserOffers(std::vector<Ptr<TEV::UserOffersMsg>> const& messages)
{
    std::vector<TEV::UserOffers> lists;
    // Null messages and empty lists are skipped, so the result can be shorter than the input:
    // messages holding 2 offers, none and 1 give two lists.
    for (Ptr<TEV::UserOffersMsg> const& message : messages)
        if (message && message->offers.GetSize() > 0)
            lists.push_back(message->offers);
    return lists;
}

}  // namespace Kiln
