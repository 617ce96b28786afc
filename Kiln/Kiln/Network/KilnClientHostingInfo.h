// Whether a connection is online and which server and service process it.
#ifndef KILN_CLIENT_HOSTING_INFO_H
#define KILN_CLIENT_HOSTING_INFO_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnProcessingServer.h"

namespace Kiln {

class Config;
class ConfigMapping;

class ClientHostingInfo : public RefCount {
public:
    ClientHostingInfo(String const& server, String const& service)
        : processingServer(new ProcessingServer(server, service))
    {
    }
    // Copies hold processing servers of their own; moves take the source's.
    ClientHostingInfo(ClientHostingInfo const& other);
    ClientHostingInfo(ClientHostingInfo&& other) noexcept;
    ClientHostingInfo& operator=(ClientHostingInfo const& other);
    ClientHostingInfo& operator=(ClientHostingInfo&& other) noexcept;
    ~ClientHostingInfo() override = default;

    KilnOnlineState::OnlineState GetState() const { return state; }
    void SetState(KilnOnlineState::OnlineState value) { state = value; }
    // Made, empty, when there is none.
    Ptr<ProcessingServer> GetProcessingServer();
    void SetProcessingServer(String const& server, String const& service);
    void SetProcessingServer(ProcessingServer const* other);

    Ptr<ConfigMapping> ToConfig() const;
    // A null mapping changes nothing; the names only when both are present.
    void FromConfig(Config const* config);

private:
    KilnOnlineState::OnlineState state = KilnOnlineState::OFFLINE;
    Ptr<ProcessingServer> processingServer;
};

}  // namespace Kiln

#endif
