#include "TEV/TEVUserOffers.h"

#include "TEV/message/TEVMessageConventions.h"

namespace TEV {

void UserOffer::Import(Kiln::ConfigMapping* config)
{
    offerId = Msg::ReadInt(config, "offerId");
    gameId = Msg::ReadInt(config, "gameId");
    rank = Msg::ReadInt(config, "rank");
    active = Msg::ReadBool(config, "active");
    configData = config ? config->GetValue("configData") : nullptr;
}

Ptr<Kiln::ConfigMapping> UserOffer::Export() const
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    Msg::Write(*out, "offerId", offerId);
    Msg::Write(*out, "gameId", gameId);
    Msg::Write(*out, "active", active);
    Msg::Write(*out, "rank", rank);
    if (configData)
        out->Add("configData", configData.Get());
    return out;
}

void UserOffers::Import(Kiln::Config* node)
{
    if (!node || !node->IsSeq())
        return;
    for (Ptr<Kiln::Config> const& element : node->AsSeq()) {
        Ptr<UserOffer> offer(new UserOffer);
        offer->Import(Msg::Mapping(element.Get()));
        offers.push_back(offer);
    }
}

Ptr<Kiln::ConfigSequence> UserOffers::Export() const
{
    Ptr<Kiln::ConfigSequence> list(new Kiln::ConfigSequence);
    for (Ptr<UserOffer> const& offer : offers)
        list->Add(offer->Export().Get());
    return list;
}

}  // namespace TEV
