/*
 * Fills a relation from a config record and writes it back as a new mapping. Reading changes only
 * the fields the record carries, so a partial record updates the object instead of resetting it.
 * The account comes from the users cache when one exists; otherwise it is built from the record
 * alone.
 */
#include "TEV/TEVRelation.h"

#include "TEV/TEVUsersData.h"

namespace TEV {

namespace {

// Outside a running game (a message read on its own) the account is the record's alone.
Ptr<Kiln::OnlineAccount> sharedAccount(Kiln::ConfigMapping* record)
{
    if (UsersData* users = GetUsersData())
        return users->GetOnlineUser(record);
    return record && record->HasKey("userID") ? Ptr<Kiln::OnlineAccount>(new Kiln::OnlineAccount(record)) : nullptr;
}

}  // namespace

void Relation::Init(const Kiln::ConfigMapping* record)
{
    if (!record)
        return;
    if (record->HasScalar("targetID"))
        targetId = record->GetValueAsInt("targetID", targetId);
    // The enum's base type is int32_t, so a number without an enumerator, say 9, is kept and
    // written back as 9.
    if (record->HasScalar("type"))
        type = Type(record->GetValueAsInt("type", type));
    if (record->HasScalar("lastUpdate"))
        lastUpdate = record->GetValueAsLLInt("lastUpdate", lastUpdate);
    if (record->HasScalar("seen"))
        seen = record->GetValueAsBool("seen", seen);
    // Both may come; the later one names the account held.
    const char* const keys[] = {"onlineAccount", "accountInfo"};
    // A key that is absent or holds no mapping leaves the account untouched.
    for (const char* key : keys) {
        Ptr<Kiln::Config> account = record->GetValue(key);
        if (account && account->IsMap())
            onlineAccount = sharedAccount(account->AsMapping());
    }
}

Ptr<Kiln::ConfigMapping> Relation::CreateDataConfig(int version) const
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    out->Set("targetID", targetId);
    out->Set("lastUpdate", static_cast<long long>(lastUpdate));
    out->Set("type", int32_t(type));
    if (onlineAccount)
        out->Add("onlineAccount", onlineAccount->CreateDataConfig(version).Get());
    out->Set("seen", seen);
    return out;
}

}  // namespace TEV
