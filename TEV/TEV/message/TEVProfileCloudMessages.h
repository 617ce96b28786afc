// The wire messages of profile backups kept on the game server: the list of stored backups,
// a download by name and an upload of a profile's folder as a zip archive with the profile's
// configuration. The file's one static initialiser registers its classes in the order they
// are declared here. None is addressed to a service: the server routes them by name.
#ifndef TEV_PROFILE_CLOUD_MESSAGES_H
#define TEV_PROFILE_CLOUD_MESSAGES_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnNetMessageObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace TEV {

// One stored backup: the profile's name, the upload's time (seconds, the uploader's local
// wall clock) and the uploading device.
class ServerProfileInfo {
public:
    // Each key read only when present.
    void Init(Kiln::Config* config);
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) const;

    Kiln::String name;
    int64_t time = 0;
    Kiln::String device;
};

// Asks for the user's stored backups; an empty body.
class AskProfilesList : public Kiln::NetMessageObject {
public:
    AskProfilesList();
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config*) override {}
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;
};

// The user's stored backups in the server's order; a body adds to what is held.
class ServerProfilesListMsg : public Kiln::NetMessageObject {
public:
    ServerProfilesListMsg();
    ServerProfilesListMsg(const ServerProfilesListMsg& other);
    ServerProfilesListMsg(ServerProfilesListMsg&& other) noexcept;
    ServerProfilesListMsg& operator=(const ServerProfilesListMsg& other);
    ServerProfilesListMsg& operator=(ServerProfilesListMsg&& other) noexcept;
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    // Never null.
    std::unique_ptr<std::vector<ServerProfileInfo>> list;
};

// Asks for one stored backup by name.
class AskDownloadProfileMsg : public Kiln::NetMessageObject {
public:
    AskDownloadProfileMsg();
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    Kiln::String name;
};

// A stored backup: the zip archive's bytes, its name and the profile's configuration.
class DownloadProfileMsg : public Kiln::NetMessageObject {
public:
    DownloadProfileMsg();
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    // Raw bytes; NUL bytes included.
    Kiln::String file;
    Kiln::String name;
    // Shared with the received body; null when it had none.
    Ptr<Kiln::ConfigMapping> conf;
};

// A profile to store: its folder's zip archive, its name, the device, the time and the
// profile's configuration.
class UploadProfileMsg : public Kiln::NetMessageObject {
public:
    UploadProfileMsg();
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    // The whole file at the path becomes "file". False, and "file" unchanged, when it
    // cannot be opened or read: the sender must not upload an empty archive over a good
    // backup.
    bool SetFile(const Kiln::String& path);

    Kiln::String file;
    Kiln::String name;
    Kiln::String device;
    int64_t tm = 0;
    Ptr<Kiln::ConfigMapping> conf;
};

// The server stored the last upload; an empty body.
class UploadProfileAck : public Kiln::NetMessageObject {
public:
    UploadProfileAck();
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config*) override {}
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;
};

}  // namespace TEV

#endif
