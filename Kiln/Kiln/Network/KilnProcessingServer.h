// Where a connection is being processed: a server and one of its services.
#ifndef KILN_PROCESSING_SERVER_H
#define KILN_PROCESSING_SERVER_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

namespace Kiln {

// Holds a pair of names, server and service, that is meaningful only when both are set: with
// either one empty the whole counts as empty. Both assignment from another object and the pointer
// form of SetProcessingServer go through the two-name form, so the names change together.
class ProcessingServer : public RefCount {
public:
    ProcessingServer() = default;
    ProcessingServer(String const& server, String const& service) : serverName(server), serviceName(service) {}
    // The base is made afresh instead of copied, so a copy does not take over the source's
    // reference counting state. Assignment likewise touches only the names.
    ProcessingServer(ProcessingServer const& other)
        : RefCount(), serverName(other.serverName), serviceName(other.serviceName)
    {
    }
    ProcessingServer& operator=(ProcessingServer const& other)
    {
        SetProcessingServer(other.serverName, other.serviceName);
        return *this;
    }

    String const& GetServerName() const { return serverName; }
    String const& GetServiceName() const { return serviceName; }
    void SetProcessingServer(String const& server, String const& service)
    {
        serverName = server;
        serviceName = service;
    }
    // Null empties both names.
    void SetProcessingServer(ProcessingServer const* other)
    {
        if (other)
            SetProcessingServer(other->serverName, other->serviceName);
        else
            SetProcessingServer(String(), String());
    }
    bool IsEmpty() const { return serverName.isEmpty() || serviceName.isEmpty(); }
    bool NotEmpty() const { return !serverName.isEmpty() && !serviceName.isEmpty(); }

private:
    String serverName;
    String serviceName;
};

}  // namespace Kiln

#endif
