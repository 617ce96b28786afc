#include "TEV/TEVUserOffers.h"

#include "TEV/message/TEVMessageConventions.h"

#include <algorithm>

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
        if (offer)
            list->Add(offer->Export().Get());
    return list;
}

UserOffer* UserOffers::GetUserOffer(int32_t offerId, int32_t gameId) const
{
    for (Ptr<UserOffer> const& offer : offers)
        if (offer && offer->offerId == offerId && offer->gameId == gameId)
            return offer.Get();
    return nullptr;
}

void UserOffers::RemoveUserOffer(UserOffer* offer)
{
    auto it =
        std::find_if(offers.begin(), offers.end(), [&](Ptr<UserOffer> const& held) { return held.Get() == offer; });
    if (it != offers.end())
        offers.erase(it);
}

// Offer keys ---------------------------------------------------------------------------------

std::set<OfferKey*>* OfferKey::_offerKeySet = nullptr;

OfferKey::OfferKey(Kiln::String const& name, Kiln::Id<Kiln::offer_tag_> offerId, Kiln::TEVApp appId, OfferType type)
    : name(name), offerId(offerId), appId(appId), type(type)
{
    if (!_offerKeySet)
        _offerKeySet = new std::set<OfferKey*>;
    _offerKeySet->insert(this);
}

OfferKey::~OfferKey()
{
    if (_offerKeySet)
        _offerKeySet->erase(this);
}

OfferKey* OfferKey::GetKeyForName(Kiln::String const& name, Kiln::TEVApp appId)
{
    if (!_offerKeySet)
        return nullptr;
    OfferKey* found = nullptr;
    for (OfferKey* key : *_offerKeySet)
        if (key->name == name && key->appId == appId)
            found = key;
    return found;
}

std::set<OfferKey*> OfferKey::GetAllOfferKeys()
{
    return _offerKeySet ? *_offerKeySet : std::set<OfferKey*>();
}

}  // namespace TEV
