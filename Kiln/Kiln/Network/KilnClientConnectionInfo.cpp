/*
 * Copies, moves and converts a connection record to and from a config mapping. The two conversions
 * share their key names and must change together, or a written record would no longer read back in
 * full.
 */
#include "Kiln/Network/KilnClientConnectionInfo.h"

#include "Kiln/KilnConfig.h"

#include <utility>

namespace Kiln {

// The base starts afresh, because the references counted on the source point to that object and
// not to this one.
ClientConnectionInfo::ClientConnectionInfo(ClientConnectionInfo const& other)
    : RefCount(),
      connectionId(other.connectionId),
      clientVersion(other.clientVersion),
      responseRoutingKey(other.responseRoutingKey)
{
}

// Only the key is moved out; the id and version are plain copies, so the source still reports them
// afterwards.
ClientConnectionInfo::ClientConnectionInfo(ClientConnectionInfo&& other) noexcept
    : RefCount(),
      connectionId(other.connectionId),
      clientVersion(other.clientVersion),
      responseRoutingKey(std::move(other.responseRoutingKey))
{
}

// The base is not assigned: this object keeps its own reference count, since those who hold it
// still do.
ClientConnectionInfo& ClientConnectionInfo::operator=(ClientConnectionInfo const& other)
{
    connectionId = other.connectionId;
    clientVersion = other.clientVersion;
    responseRoutingKey = other.responseRoutingKey;
    return *this;
}

ClientConnectionInfo& ClientConnectionInfo::operator=(ClientConnectionInfo&& other) noexcept
{
    connectionId = other.connectionId;
    clientVersion = other.clientVersion;
    responseRoutingKey = std::move(other.responseRoutingKey);
    return *this;
}

Ptr<ConfigMapping> ClientConnectionInfo::ToConfig() const
{
    Ptr<ConfigMapping> config(new ConfigMapping);
    config->Set("connectionId", static_cast<long long>(connectionId.value));
    config->Set("version", static_cast<int>(clientVersion));
    config->Set("responseKey", responseRoutingKey);
    return config;
}

// Merges into the record: with only "version" present, the id and key stay as they were. Values
// are taken unchecked, so a version of 0 is stored and then makes IsValid false.
void ClientConnectionInfo::FromConfig(Config const* config)
{
    if (!config || !config->IsMap())
        return;
    if (config->HasScalar("connectionId"))
        connectionId.value = config->GetValueAsULLInt("connectionId");
    if (config->HasScalar("version"))
        clientVersion = config->GetValueAsInt("version");
    if (config->HasScalar("responseKey"))
        responseRoutingKey = config->GetValueAsString("responseKey");
}

}  // namespace Kiln
