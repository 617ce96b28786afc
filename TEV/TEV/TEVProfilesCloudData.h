// Backups of local profiles on the game server under the logged-in account: the list of the
// account's backups, the upload of a profile (its record and a zip archive of chosen files
// of its folder) and the download of one, replacing the local profile of its name or
// unpacked beside it for merging. Each step reaches the listeners as a data event.
#ifndef TEV_PROFILES_CLOUD_DATA_H
#define TEV_PROFILES_CLOUD_DATA_H

#include "TEV/message/TEVProfileCloudMessages.h"

#include "Kiln/KilnDataEvent.h"
#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnNetMessagesDataProvider.h"

#include <cstdint>
#include <vector>

namespace TEV {

class Profile;
class Profiles;

// The account's backups arrived (or a listener came while they are known).
class ServerProfiledListEvent : public Kiln::DataEvent {
public:
    explicit ServerProfiledListEvent(const std::vector<ServerProfileInfo>& list) : profiles(list) {}
    KILN_CLASS_NAME(Kiln::DataEvent)

    // The provider's own list.
    const std::vector<ServerProfileInfo>& profiles;
};

// A download ended: 0 applied, 1 failed (a lost connection, a damaged backup).
class ServerProfileDownloadStatusEvent : public Kiln::DataEvent {
public:
    explicit ServerProfileDownloadStatusEvent(int32_t result) : status(result) {}
    KILN_CLASS_NAME(Kiln::DataEvent)

    int32_t status;
};

// An upload ended: 0 stored (the list holds it at its end), 1 failed (a lost connection).
class ServerProfileUploadStatusEvent : public Kiln::DataEvent {
public:
    ServerProfileUploadStatusEvent(int32_t result, const std::vector<ServerProfileInfo>& list)
        : status(result), profiles(list)
    {
    }
    KILN_CLASS_NAME(Kiln::DataEvent)

    int32_t status;
    const std::vector<ServerProfileInfo>& profiles;
};

class ProfilesCloudData : public Kiln::NetMessagesDataProvider {
public:
    enum DownloadType : int32_t {
        // The backup takes the place of the local profile of its name.
        Replace = 0,
        // The backup is unpacked into the local profile's "tmp_merge/" for the merge hook.
        Merge = 1,
    };

    // The entries of a profile folder to pack; one ending in "/" is a folder. Empty: the
    // whole folder.
    explicit ProfilesCloudData(const std::vector<Kiln::String>& files);
    ~ProfilesCloudData() override;
    KILN_CLASS_NAME(Kiln::NetMessagesDataProvider)

    // A listener that comes while the list is known hears it (with every other listener).
    void OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener> listener) override;
    void RegisterMessages(Kiln::NetMessages& messages) override;
    // Follows the account; the list is asked for again next time.
    void ChangeOnlineAccount(Ptr<Kiln::OnlineAccount> account) override;
    // The outstanding download fails first, then the outstanding upload.
    void OnConnectionLost() override;
    // The list, a downloaded backup and the upload's acknowledgement; true for those.
    bool ProcessNetMessage(const Kiln::NetMessage& message) override;
    virtual void ProcessProfilesList(const ServerProfilesListMsg& message);

    // Hooks for applications: the backup name of a local profile, the local profile a
    // backup concerns (both the name unchanged), the merge of a backup unpacked into the
    // merge folder with the local profile (nothing) and the files to pack.
    virtual Kiln::String GetUploadProfileDBName(const Kiln::String& localName);
    virtual Kiln::String GetLocalProfileNameToOverride(const Kiln::String& backupName);
    virtual void MergeProfiles(const Kiln::String& profileDirectory, const Kiln::String& mergeDirectory);
    virtual std::vector<Kiln::String> GetFilesList();

    // Nothing while a list for this account is known; each call sends otherwise.
    void AskProfilesList();
    // The named local profile packed and sent under its backup name with the time (local
    // wall-clock seconds); nothing while an upload is outstanding or without that profile.
    // An archive that cannot be read back fails the upload at once, and nothing is sent.
    void UploadLocalProfile(const Kiln::String& name, int64_t time);
    // Builds the upload archive of the named profile at the upload path.
    void ZipLocalProfile(const Kiln::String& name);
    void ProcessUploadProfilesAck();
    // Nothing while a download is outstanding.
    void AskDownloadProfile(const Kiln::String& name, DownloadType type);
    // A download the server has not answered within kDownloadTimeoutMs (platform clock)
    // fails as a lost connection's does, with a trace line.
    static constexpr int64_t kDownloadTimeoutMs = 60000;
    void Update(float elapsed) override;
    void ProcessDownloadProfile(const DownloadProfileMsg& message);
    // Unpacks the archive's bytes into the folder; the result of the unpacking (0 done).
    int UnzipProfile(const Kiln::String& folder, const Kiln::String& archive);
    bool IsProfileOnServer(const Kiln::String& name) const;

    const std::vector<ServerProfileInfo>& GetServerProfiles() const { return serverProfiles; }
    bool IsListReceived() const { return listReceived; }
    bool IsDownloading() const { return downloading; }
    bool IsUploading() const { return uploading; }
    DownloadType GetDownloadType() const { return downloadType; }
    const Kiln::String& GetUploadZipPath() const { return uploadZipPath; }

    // The staging folder a download unpacks into before it touches the profile: beside the
    // profile folders, under a name no encoded profile name can take.
    static Kiln::String GetStagingDirectory(const Kiln::String& localName);
    // Where an unasked backup leaves the local profile's files: beside its folder, named
    // with the UTC date and time (seconds), under a name no encoded profile name can take.
    static Kiln::String GetKeptLocalDirectory(const Kiln::String& localName, int64_t utcSeconds);
    static constexpr const char* kMergeFolder = "tmp_merge/";

private:
    // 0 applied; 1 and nothing changed otherwise. keepLocal: the local profile's folder is
    // copied to a dated folder beside it first (a backup the player did not ask for).
    int applyReplace(const DownloadProfileMsg& message, const Kiln::String& localName, Ptr<Profile>& added,
                     bool keepLocal);
    int applyMerge(const DownloadProfileMsg& message, const Kiln::String& localName);
    static Profiles* profileList();

    std::vector<Kiln::String> filesList;
    Kiln::String uploadZipPath{"tmpupload.zip"};
    bool downloading = false;
    int64_t downloadAskedAt = 0;
    DownloadType downloadType = Replace;
    bool uploading = false;
    Kiln::String uploadName;
    int64_t uploadTime = 0;
    Kiln::String uploadDevice;
    std::vector<ServerProfileInfo> serverProfiles;
    bool listReceived = false;
};

}  // namespace TEV

#endif
