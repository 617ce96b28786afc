// The offers the server holds for the player, one record per offer, and the registry of
// the offers an application knows by name.
#ifndef TEV_USER_OFFERS_H
#define TEV_USER_OFFERS_H

#include "Kiln/KilnBaseEvent.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnId.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <set>
#include <vector>

namespace TEV {

class UserOffer : public Kiln::RefCount {
public:
    // "offerId", "gameId", "rank" (0 when absent), "active" (false) and "configData" (any
    // node, shared; none when absent).
    void Import(Kiln::ConfigMapping* config);
    Ptr<Kiln::ConfigMapping> Export() const;

    int32_t offerId = 0;
    int32_t gameId = 0;
    bool active = false;
    int32_t rank = 0;
    Ptr<Kiln::Config> configData;
};

// Copies share the offer objects.
class UserOffers : public Kiln::RefCount {
public:
    using List = std::vector<Ptr<UserOffer>>;

    UserOffers() = default;
    UserOffers(UserOffers const& other) : Kiln::RefCount(), offers(other.offers) {}
    UserOffers(UserOffers&& other) noexcept : Kiln::RefCount(), offers(std::move(other.offers))
    {
        other.offers.clear();
    }
    UserOffers& operator=(UserOffers const& other)
    {
        offers = other.offers;
        return *this;
    }

    // Appends one offer per element of a list; anything else adds nothing.
    void Import(Kiln::Config* node);
    // A new list with one mapping per offer.
    Ptr<Kiln::ConfigSequence> Export() const;
    void AddUserOffer(Ptr<UserOffer> const& offer) { offers.push_back(offer); }
    // The first offer of both ids, or null.
    UserOffer* GetUserOffer(int32_t offerId, int32_t gameId) const;
    // Removes that very object (not one with equal fields).
    void RemoveUserOffer(UserOffer* offer);
    int GetSize() const { return static_cast<int>(offers.size()); }
    List::const_iterator begin() const { return offers.begin(); }
    List::const_iterator end() const { return offers.end(); }

    List offers;
};

// A named offer definition of an application. Every live key is in one process-wide
// registry.
class OfferKey {
public:
    // The kinds are the application's to name.
    enum OfferType : int32_t {};

    OfferKey(Kiln::String const& name, Kiln::Id<Kiln::offer_tag_> offerId, Kiln::TEVApp appId, OfferType type);
    OfferKey(OfferKey const&) = delete;
    OfferKey& operator=(OfferKey const&) = delete;
    virtual ~OfferKey();

    Kiln::String const& GetName() const { return name; }
    Kiln::Id<Kiln::offer_tag_> GetOfferId() const { return offerId; }
    Kiln::TEVApp GetAppId() const { return appId; }
    OfferType GetType() const { return type; }

    // The last key in registry order with that name and application; null when none.
    static OfferKey* GetKeyForName(Kiln::String const& name, Kiln::TEVApp appId);
    static std::set<OfferKey*> GetAllOfferKeys();

    // Same application and offer id.
    bool operator==(OfferKey const& other) const { return appId == other.appId && offerId == other.offerId; }
    bool operator!=(OfferKey const& other) const { return !(*this == other); }

private:
    Kiln::String name;
    Kiln::Id<Kiln::offer_tag_> offerId;
    Kiln::TEVApp appId;
    OfferType type;

    static std::set<OfferKey*>* _offerKeySet;
};

}  // namespace TEV

#endif
