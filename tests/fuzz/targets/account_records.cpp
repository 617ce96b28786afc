// The account services' records read from any JSON tree: the notification record (first
// byte even), a session quota (odd, below 128) or an offers list (128 and above). Whatever
// the tree, reading must not harm, the derived numbers stay in range, and what is written
// reads back to the same form.
#include "FuzzTarget.h"

#include "TEV/TEVSessionRestriction.h"
#include "TEV/TEVUserNotificationData.h"
#include "TEV/TEVUserOffers.h"

#include "Kiln/KilnConfig.h"

#include <climits>
#include <cstdlib>

namespace account_records_fuzz {

Kiln::String Binary(Kiln::Config* tree)
{
    Kiln::String out;
    if (tree)
        tree->SaveAsBinaryString(out, Kiln::Config::COMPRESSION_NONE);
    return out;
}

void Badges(Kiln::Config* tree)
{
    Ptr<TEV::UserNotificationData> record = new TEV::UserNotificationData;
    record->FromConfig(tree);
    if (record->GetBadgeNotificationsTotal() < 0)
        std::abort();
    const Ptr<Kiln::ConfigMapping> written = record->ToConfig();
    Ptr<TEV::UserNotificationData> copy = new TEV::UserNotificationData;
    copy->FromConfig(written.Get());
    if (Binary(copy->ToConfig().Get()) != Binary(written.Get()) ||
        copy->GetBadgeNotificationsTotal() != record->GetBadgeNotificationsTotal())
        std::abort();
}

void Quota(Kiln::Config* tree)
{
    TEV::SessionRestriction quota;
    quota.Init(tree);
    const Ptr<Kiln::ConfigMapping> written = quota.CreateDataConfig(0);
    TEV::SessionRestriction copy;
    copy.Init(written.Get());
    if (copy.last_unlock != quota.last_unlock || copy.unlocked_count != quota.unlocked_count)
        std::abort();
    if (quota.Unlock(quota.last_unlock) && quota.unlocked_count > quota.max_unlocked)
        std::abort();
    quota.UseAndSetTimestamp(0);
    quota.GetSecondsToUnlock(0);
}

void Offers(Kiln::Config* tree)
{
    TEV::UserOffers offers;
    offers.Import(tree);
    const Ptr<Kiln::ConfigSequence> written = offers.Export();
    TEV::UserOffers copy;
    copy.Import(written.Get());
    if (copy.GetSize() != offers.GetSize() || Binary(copy.Export().Get()) != Binary(written.Get()))
        std::abort();
    for (const Ptr<TEV::UserOffer>& offer : copy)
        if (!copy.GetUserOffer(offer->offerId, offer->gameId))
            std::abort();
}

}  // namespace account_records_fuzz

SKELDON_FUZZ_TARGET(account_records)
{
    if (size < 1)
        return 0;
    const int length = static_cast<int>(size - 1 > INT_MAX ? INT_MAX : size - 1);
    const Ptr<Kiln::Config> tree = Kiln::Config::LoadFromJsonString(reinterpret_cast<const char*>(data + 1), length);
    if (data[0] >= 128)
        account_records_fuzz::Offers(tree.Get());
    else if (data[0] % 2)
        account_records_fuzz::Quota(tree.Get());
    else
        account_records_fuzz::Badges(tree.Get());
    return 0;
}
