/*
 * Keeps an online state beside a processing server record that is created on first need. Copying
 * gives each object its own server record, while the getter shares the held one, so names changed
 * through the returned pointer show up here as well.
 */
#include "Kiln/Network/KilnClientHostingInfo.h"

#include "Kiln/KilnConfig.h"

#include <utility>

namespace Kiln {

// A source without a server gives a copy without one; nothing is created for it.
ClientHostingInfo::ClientHostingInfo(ClientHostingInfo const& other) : RefCount(), state(other.state)
{
    if (other.processingServer)
        processingServer = Ptr<ProcessingServer>(new ProcessingServer(*other.processingServer));
}

ClientHostingInfo::ClientHostingInfo(ClientHostingInfo&& other) noexcept
    : RefCount(), state(other.state), processingServer(std::move(other.processingServer))
{
}

ClientHostingInfo& ClientHostingInfo::operator=(ClientHostingInfo const& other)
{
    // Without this, the server record would be handed to itself as its own source.
    if (this == &other)
        return *this;
    state = other.state;
    // A server already held is updated in place, so pointers handed out earlier see the new names.
    // When the source has none, this object just lets its record go, and earlier holders keep the
    // old names.
    if (!other.processingServer)
        processingServer = Ptr<ProcessingServer>();
    else if (processingServer)
        processingServer->SetProcessingServer(other.processingServer.Get());
    else
        processingServer = Ptr<ProcessingServer>(new ProcessingServer(*other.processingServer));
    return *this;
}

// Takes over the other's server record itself, so pointers obtained from this object before the
// move no longer refer to the server it holds.
ClientHostingInfo& ClientHostingInfo::operator=(ClientHostingInfo&& other) noexcept
{
    state = other.state;
    processingServer = std::move(other.processingServer);
    return *this;
}

// Calling this changes what ToConfig writes: once the server exists, both name keys appear, even
// if nobody has set the names.
Ptr<ProcessingServer> ClientHostingInfo::GetProcessingServer()
{
    if (!processingServer)
        processingServer = Ptr<ProcessingServer>(new ProcessingServer);
    return processingServer;
}

void ClientHostingInfo::SetProcessingServer(String const& server, String const& service)
{
    GetProcessingServer()->SetProcessingServer(server, service);
}

void ClientHostingInfo::SetProcessingServer(ProcessingServer const* other)
{
    GetProcessingServer()->SetProcessingServer(other);
}

Ptr<ConfigMapping> ClientHostingInfo::ToConfig() const
{
    Ptr<ConfigMapping> config(new ConfigMapping);
    // Stored as a number, so renumbering the enumerators would change the meaning of mappings
    // already written.
    config->Set("state", static_cast<int>(state));
    if (processingServer) {
        config->Set("processingServer", processingServer->GetServerName());
        config->Set("processingService", processingServer->GetServiceName());
    }
    return config;
}

void ClientHostingInfo::FromConfig(Config const* config)
{
    if (!config || !config->IsMap())
        return;
    if (config->HasScalar("state"))
        state = static_cast<KilnOnlineState::OnlineState>(config->GetValueAsInt("state"));
    // With only one of the names present, the current pair stays untouched and no server record is
    // created.
    if (config->HasScalar("processingServer") && config->HasScalar("processingService"))
        SetProcessingServer(config->GetValueAsString("processingServer"),
                            config->GetValueAsString("processingService"));
}

}  // namespace Kiln
