/*
 * Combines a connection record and a hosting record, each optional, into one object that copies,
 * moves and converts as a whole. Parts are created when first needed, and a part that was never
 * created is left out of the mapping.
 */
#include "Kiln/Network/KilnClientProcessingInfo.h"

#include "Kiln/KilnConfig.h"

#include <utility>

namespace Kiln {

namespace {

// Copies the source's record into the target's own one, making or dropping it as needed.
template <class Record>
void CopyRecord(Ptr<Record>& target, Ptr<Record> const& source)
{
    // An existing target is assigned in place, so pointers to it that were handed out earlier stay
    // current; dropping it only releases this owner's reference.
    if (!source)
        target = Ptr<Record>();
    else if (target)
        *target = *source;
    else
        target = Ptr<Record>(new Record(*source));
}

}  // namespace

// Both parts start null, so each one is either newly made or stays missing; nothing is shared with
// the source.
ClientProcessingInfo::ClientProcessingInfo(ClientProcessingInfo const& other) : RefCount()
{
    CopyRecord(connection, other.connection);
    CopyRecord(hosting, other.hosting);
}

ClientProcessingInfo::ClientProcessingInfo(ClientProcessingInfo&& other) noexcept
    : RefCount(), connection(std::move(other.connection)), hosting(std::move(other.hosting))
{
}

ClientProcessingInfo& ClientProcessingInfo::operator=(ClientProcessingInfo const& other)
{
    if (this != &other) {
        CopyRecord(connection, other.connection);
        CopyRecord(hosting, other.hosting);
    }
    return *this;
}

// Swaps instead of releasing: the other object ends up with this one's former parts and keeps them
// alive until it is destroyed or changed. A self-move changes nothing.
ClientProcessingInfo& ClientProcessingInfo::operator=(ClientProcessingInfo&& other) noexcept
{
    std::swap(connection, other.connection);
    std::swap(hosting, other.hosting);
    return *this;
}

Ptr<ClientConnectionInfo> ClientProcessingInfo::GetClientConnectionInfo()
{
    if (!connection)
        connection = Ptr<ClientConnectionInfo>(new ClientConnectionInfo(ConnectionId()));
    return connection;
}

ClientHostingInfo* ClientProcessingInfo::Hosting()
{
    if (!hosting)
        hosting = Ptr<ClientHostingInfo>(new ClientHostingInfo(String(), String()));
    return hosting.Get();
}

// An object built from an id alone writes "connection" and no "hosting".
Ptr<ConfigMapping> ClientProcessingInfo::ToConfig() const
{
    Ptr<ConfigMapping> config(new ConfigMapping);
    // The temporary pointer keeps the new mapping alive until the statement ends, so Add receives
    // a live one.
    if (connection)
        config->Add("connection", connection->ToConfig().Get());
    if (hosting)
        config->Add("hosting", hosting->ToConfig().Get());
    return config;
}

void ClientProcessingInfo::FromConfig(Config const* config)
{
    if (!config || !config->IsMap())
        return;
    // The part is made only when its section is there, and then merged key by key, so values
    // missing from the section survive.
    if (config->HasMap("connection"))
        GetClientConnectionInfo()->FromConfig(config->AsMapping()->GetValue("connection").Get());
    if (config->HasMap("hosting"))
        Hosting()->FromConfig(config->AsMapping()->GetValue("hosting").Get());
}

}  // namespace Kiln
