/*
 * Asks the server for an account's profile backups, applies downloaded ones to the local profile
 * list, uploads local ones, and tells data listeners the outcome through events. Requests leave
 * through AskProfilesList, AskDownloadProfile and UploadLocalProfile; answers enter through
 * ProcessNetMessage, which hands them to a Process method that updates the state and then calls
 * the listeners. The cached list serves listeners that register late, and the downloading and
 * uploading flags hold back a second request of the same kind. An answer or a lost connection
 * clears a flag, and Update ends a download that waits too long. Archives are unpacked into a
 * staging folder before local files are touched.
 */
#include "TEV/TEVProfilesCloudData.h"

#include "TEV/TEVAchievements.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVProfile.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnUnzip.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/KilnZipper.h"
#include "Kiln/Network/KilnNetClient.h"

#include "IwDebug.h"

#include "s3eTimer.h"

#include <algorithm>
#include <ctime>
#include <string>

namespace TEV {

KILN_DEFINE_CLASS_NAME(ServerProfiledListEvent, "ServerProfiledListEvent");
KILN_DEFINE_CLASS_NAME(ServerProfileDownloadStatusEvent, "ServerProfileDownloadStatusEvent");
KILN_DEFINE_CLASS_NAME(ServerProfileUploadStatusEvent, "ServerProfileUploadStatusEvent");
KILN_DEFINE_CLASS_NAME(ProfilesCloudData, "ProfilesCloudData");

namespace profilescloud {

// The keys under which older stored accounts carried their credentials. A record from the
// server never brings one in: the account would move it into this device's store.
const char* const kCredentialKeys[] = {"password", "password2", "token_client"};

// Both names are taken by value because toLower changes the string in place; the callers' names
// keep their case.
bool sameNameIgnoringCase(Kiln::String a, Kiln::String b)
{
    a.toLower();
    b.toLower();
    return a == b;
}

// A copy of the downloaded record without any credential in its account; null when it is no
// profile record (not a mapping, or no text name).
Ptr<Kiln::ConfigMapping> downloadedRecord(const Kiln::ConfigMapping* conf)
{
    // HasKey comes before the lookup, so a record without a name is refused without indexing a
    // missing key.
    if (!conf || !conf->HasKey("name") || !(*conf)["name"].IsScalar())
        return nullptr;
    Ptr<Kiln::ConfigMapping> record = new Kiln::ConfigMapping;
    for (const auto& [key, value] : conf->AsMap()) {
        if (key == "online_account" && value && value->IsMap()) {
            // The account is rebuilt key by key because the message's record is const. An account
            // with "id" and "password", for example, comes out with "id" alone.
            Ptr<Kiln::ConfigMapping> account = new Kiln::ConfigMapping;
            for (const auto& [accountKey, accountValue] : value->AsMap())
                if (std::none_of(std::begin(kCredentialKeys), std::end(kCredentialKeys),
                                 [&name = accountKey](const char* banned) { return name == banned; }))
                    account->Add(accountKey.c_str(), accountValue.Get());
            record->Add(key.c_str(), account.Get());
        } else {
            record->Add(key.c_str(), value.Get());
        }
    }
    return record;
}

// The folder's path without its closing "/", on the writable drive.
Kiln::String onDrive(const Kiln::String& folder)
{
    return Kiln::String::Format("ram://%s", folder.c_str());
}

}  // namespace profilescloud

// Frame updates are requested because the download timeout is checked in Update. An empty file
// list makes ZipLocalProfile pack the whole profile folder.
ProfilesCloudData::ProfilesCloudData(const std::vector<Kiln::String>& files)
    : NetMessagesDataProvider(FrameUpdate::Yes), filesList(files)
{
}

ProfilesCloudData::~ProfilesCloudData() = default;

// Null when there is no game, so callers check the result before using the list.
Profiles* ProfilesCloudData::profileList()
{
    Game* game = GetTEVGame();
    return game ? game->GetProfiles().Get() : nullptr;
}

// These three names must match the branches of ProcessNetMessage: a message registered here
// without a branch there would fall through to false.
void ProfilesCloudData::RegisterMessages(Kiln::NetMessages& messages)
{
    for (const char* name :
         {DownloadProfileMsg::CLASS_NAME, ServerProfilesListMsg::CLASS_NAME, UploadProfileAck::CLASS_NAME})
        messages.RegisterListener(Kiln::String(name), this, Kiln::NetMessages::PRIORITY_NORMAL);
}

bool ProfilesCloudData::ProcessNetMessage(const Kiln::NetMessage& message)
{
    // The class name is compared before the static_cast, which checks nothing itself; the name is
    // what makes the cast valid.
    if (message.Is(DownloadProfileMsg::CLASS_NAME)) {
        ProcessDownloadProfile(static_cast<const DownloadProfileMsg&>(message));
        return true;
    }
    if (message.Is(ServerProfilesListMsg::CLASS_NAME)) {
        ProcessProfilesList(static_cast<const ServerProfilesListMsg&>(message));
        return true;
    }
    if (message.Is(UploadProfileAck::CLASS_NAME)) {
        ProcessUploadProfilesAck();
        return true;
    }
    return false;
}

void ProfilesCloudData::ChangeOnlineAccount(Ptr<Kiln::OnlineAccount> account)
{
    NetMessagesDataProvider::ChangeOnlineAccount(account);
    // Clearing the flag lets AskProfilesList ask again for the new account, and keeps
    // OnListenerRegistered from sending the former account's list.
    listReceived = false;
}

void ProfilesCloudData::OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener>)
{
    // A listener that comes after the list has arrived still gets it, without another request. The
    // event is not aimed at the new listener alone, so handlers should accept the same list twice.
    if (listReceived)
        InvokeListeners(new ServerProfiledListEvent(serverProfiles));
}

void ProfilesCloudData::AskProfilesList()
{
    // One received list is enough for the account; later changes come from upload
    // acknowledgements. Until the first answer, every call sends a request again.
    if (listReceived)
        return;
    Kiln::BaseGame* game = Kiln::GetGame();
    if (!game)
        return;
    // The qualified name is needed: inside this method, plain AskProfilesList means the method and
    // not the message type.
    TEV::AskProfilesList request;
    game->SendMessageObject(request, nullptr, false);
}

void ProfilesCloudData::ProcessProfilesList(const ServerProfilesListMsg& message)
{
    // The flag and the copy are set before the event, so a listener that queries the provider from
    // its handler already sees the new list.
    listReceived = true;
    serverProfiles = *message.list;
    InvokeListeners(new ServerProfiledListEvent(serverProfiles));
}

// Gives the name under which a local profile is stored as a backup. GetLocalProfileNameToOverride
// maps the other way, so the two must stay inverse for a downloaded backup to meet the profile it
// came from.
Kiln::String ProfilesCloudData::GetUploadProfileDBName(const Kiln::String& localName)
{
    return localName;
}

Kiln::String ProfilesCloudData::GetLocalProfileNameToOverride(const Kiln::String& backupName)
{
    return backupName;
}

void ProfilesCloudData::MergeProfiles(const Kiln::String&, const Kiln::String&) {}

std::vector<Kiln::String> ProfilesCloudData::GetFilesList()
{
    return filesList;
}

void ProfilesCloudData::ZipLocalProfile(const Kiln::String& name)
{
    Profiles* list = profileList();
    Ptr<Profile> profile = list ? list->GetProfile(name) : nullptr;
    if (!profile)
        return;
    const Kiln::String base = profile->GetProfileDirectory();
    Kiln::Zipper zipper;
    zipper.SetBasePath(base);
    const std::vector<Kiln::String> files = GetFilesList();
    // With no list of files, the empty path stands for the base folder itself, so the whole
    // profile is packed.
    if (files.empty())
        zipper.AddDir(Kiln::String(), true);
    for (const Kiln::String& entry : files) {
        if (entry.isEmpty())
            continue;
        // A closing "/" marks a folder entry; anything else is a single file. With "saves/" and
        // "stats.bin", the first goes in as a folder and the second only if it exists.
        if (entry.EndsWith("/", true)) {
            zipper.AddDir(entry, true);
            continue;
        }
        // The existence check needs the full path, while the zipper takes entries relative to its
        // base path. The archive thus holds no trace of the profile's own folder and can be
        // unpacked under another one.
        Kiln::String path = base;
        path.Append(entry);
        if (Kiln::File::fileExists(path.c_str()))
            zipper.AddFile(entry);
    }
    zipper.CreateZipFile(uploadZipPath);
}

// Packs the profile and sends it with the caller's time. Nothing happens, and no event is sent,
// when an upload is already running, the profile is unknown or there is no net client.
void ProfilesCloudData::UploadLocalProfile(const Kiln::String& name, int64_t time)
{
    Profiles* list = profileList();
    Ptr<Profile> profile = list ? list->GetProfile(name) : nullptr;
    if (uploading || !profile)
        return;
    Kiln::BaseGame* game = Kiln::GetGame();
    Kiln::NetClient* client = game ? game->GetNetClient() : nullptr;
    if (!client)
        return;
    uploading = true;
    ZipLocalProfile(name);
    UploadProfileMsg upload;
    upload.tm = time;
    upload.name = GetUploadProfileDBName(name);
    // An empty archive would take the place of a good backup on the server.
    if (!upload.SetFile(uploadZipPath)) {
        S3E_TRACE("TEV", "ProfilesCloudData: the archive of \"%s\" could not be read; nothing is uploaded",
                  name.c_str());
        uploading = false;
        // Status 1 means failure and 0 success, as in the download events. The flag is cleared
        // first, so a listener may start another upload from its handler.
        InvokeListeners(new ServerProfileUploadStatusEvent(1, serverProfiles));
        return;
    }
    upload.device = Kiln::Utils::getDeviceNameAsStr();
    // The record carries no credential: the account's stored form keeps it on the device.
    Ptr<Kiln::Config> record = profile->CreateConfig();
    upload.conf = record && record->IsMap() ? Ptr<Kiln::ConfigMapping>(record->AsMapping()) : nullptr;
    // The acknowledgement handler receives no message data, so name, device and time are
    // remembered here to build the new row of the list.
    uploadDevice = upload.device;
    uploadName = upload.name;
    uploadTime = time;
    client->SendMessageObjectToServer(upload, nullptr, true);
}

void ProfilesCloudData::ProcessUploadProfilesAck()
{
    // The old row of the same name goes before the new one is added, so a repeated upload leaves
    // one row. Uploading "Ann" over the list Ann, Bob gives Bob, Ann.
    serverProfiles.erase(std::remove_if(serverProfiles.begin(), serverProfiles.end(),
                                        [&](const ServerProfileInfo& info) { return info.name == uploadName; }),
                         serverProfiles.end());
    ServerProfileInfo stored;
    stored.name = uploadName;
    stored.time = uploadTime;
    stored.device = uploadDevice;
    serverProfiles.push_back(stored);
    uploading = false;
    InvokeListeners(new ServerProfileUploadStatusEvent(0, serverProfiles));
}

void ProfilesCloudData::AskDownloadProfile(const Kiln::String& name, DownloadType type)
{
    if (downloading)
        return;
    Kiln::BaseGame* game = Kiln::GetGame();
    Kiln::NetClient* client = game ? game->GetNetClient() : nullptr;
    if (!client)
        return;
    // The flag, start time and type are set before sending. Update measures the wait from
    // downloadAskedAt, and ProcessDownloadProfile reads the type once the backup arrives.
    downloading = true;
    downloadAskedAt = int64_t(s3eTimerGetMs());
    downloadType = type;
    AskDownloadProfileMsg request;
    request.name = name;
    client->SendMessageObjectToServer(request, nullptr, true);
}

void ProfilesCloudData::Update(float)
{
    // The player waits before a spinner: an answer that does not come must end the wait.
    if (!downloading || int64_t(s3eTimerGetMs()) - downloadAskedAt < kDownloadTimeoutMs)
        return;
    // An answer that arrives after this point counts as unasked in ProcessDownloadProfile: it is
    // applied as a replacement, whatever type was chosen, and the local files are copied aside
    // first.
    downloading = false;
    S3E_TRACE("TEV", "Profile backups: the server did not send the asked backup within %lld ms; the download fails",
              (long long)kDownloadTimeoutMs);
    InvokeListeners(new ServerProfileDownloadStatusEvent(1));
}

Kiln::String ProfilesCloudData::GetStagingDirectory(const Kiln::String& localName)
{
    // Encoded names hold no ".", so no profile folder can be called like this.
    const Kiln::String directory = Profile::GetProfileDirectory(localName);
    // The closing "/" is cut off before the suffix is added, so "p/Ann/" gives "p/Ann.download/".
    // The result is a sibling of the profile's folder, which applyReplace can delete without
    // losing the unpacked files.
    Kiln::String staging = directory.getSubString(0, directory.length() - 1);
    staging.Append(Kiln::String(".download/"));
    return staging;
}

// Names the folder that keeps a replaced profile's files, stamped in UTC so that the device's time
// zone plays no part. For second 0 and the folder "p/Ann/" the result is
// "p/Ann.kept-19700101-000000/".
Kiln::String ProfilesCloudData::GetKeptLocalDirectory(const Kiln::String& localName, int64_t utcSeconds)
{
    const std::time_t when = std::time_t(utcSeconds);
    std::tm parts{};
    gmtime_r(&when, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, ".kept-%Y%m%d-%H%M%S/", &parts);
    // Encoded names hold no ".", so no profile folder can be called like this.
    const Kiln::String directory = Profile::GetProfileDirectory(localName);
    Kiln::String kept = directory.getSubString(0, directory.length() - 1);
    kept.Append(Kiln::String(stamp));
    return kept;
}

// The archive's bytes travel in a string, so its length is passed along: zero bytes inside would
// otherwise end it early. Callers treat 0 as success and any other result as failure.
int ProfilesCloudData::UnzipProfile(const Kiln::String& folder, const Kiln::String& archive)
{
    return Kiln::Unzip::Unpack(archive.c_str(), static_cast<unsigned long>(archive.length()), folder);
}

// Puts the backup's profile in the place of the local one. It checks the record and the name,
// unpacks into staging, optionally copies the old files aside, and only then swaps the list entry
// and the folder. Returns 0 on success and 1 on failure; added is set on success only.
int ProfilesCloudData::applyReplace(const DownloadProfileMsg& message, const Kiln::String& localName,
                                    Ptr<Profile>& added, bool keepLocal)
{
    Profiles* list = profileList();
    Ptr<Kiln::ConfigMapping> record = profilescloud::downloadedRecord(message.conf.Get());
    if (!list || !record) {
        S3E_TRACE("TEV", "ProfilesCloudData: the backup \"%s\" holds no profile record; nothing changed",
                  message.name.c_str());
        return 1;
    }
    // The record is loaded into a profile outside the list, because the name that must fit into
    // the list is the one in the record, not the one in the message.
    Ptr<Profile> profile = list->CreateEmptyProfileObject();
    profile->LoadFromConfig(record.Get());
    Kiln::String newName = profile->name;
    newName.Trim();
    // Refused before anything is touched: the list would not take it once the local profile
    // was gone.
    const Ptr<Profile> local = list->GetProfile(localName);
    bool taken = newName.isEmpty();
    for (int at = 0; at < list->GetProfilesCount() && !taken; ++at) {
        const Ptr<Profile> other = list->GetProfileOn(at);
        // The profile about to be replaced does not count as a clash. If "Ann" is replaced by a
        // record named "ANN", that passes, but another local profile called "ann" refuses the
        // backup.
        taken = other && other != local && profilescloud::sameNameIgnoringCase(other->name, newName);
    }
    if (taken) {
        S3E_TRACE("TEV", "ProfilesCloudData: the backup's profile \"%s\" cannot join the list; nothing changed",
                  newName.c_str());
        return 1;
    }
    const Kiln::String staging = GetStagingDirectory(localName);
    // Leftovers of an interrupted download are removed first, or they would mix with the new
    // files.
    Kiln::Utils::DeleteDirectory(profilescloud::onDrive(staging).c_str());
    Kiln::Utils::CreateDirectories(staging.c_str());
    const int unpacked = UnzipProfile(profilescloud::onDrive(staging), message.file);
    if (unpacked != 0) {
        S3E_TRACE("TEV", "ProfilesCloudData: the backup \"%s\" did not unpack (%d); the local profile stays",
                  message.name.c_str(), unpacked);
        Kiln::Utils::DeleteDirectory(profilescloud::onDrive(staging).c_str());
        return 1;
    }
    if (local && keepLocal) {
        // The player did not ask for this backup: the profile it replaces stays on the device.
        const Kiln::String kept = GetKeptLocalDirectory(localName, int64_t(s3eTimerGetUTC() / 1000));
        Kiln::Utils::CopyDirectoryContent(profilescloud::onDrive(local->GetProfileDirectory()), kept);
        S3E_TRACE("TEV", "ProfilesCloudData: an unasked backup replaces \"%s\"; its files are kept in %s",
                  localName.c_str(), kept.c_str());
        if (Game* game = GetTEVGame())
            game->CreateAndShowProfileKeptPopup(localName);
    }
    // The old entry leaves only after the archive has unpacked, so a damaged backup costs the
    // player nothing, and before AddProfile, which would meet the name still in use.
    if (local)
        list->RemoveProfile(localName);
    if (list->AddProfile(profile.Get(), true) != Profiles::OK) {
        Kiln::Utils::DeleteDirectory(profilescloud::onDrive(staging).c_str());
        return 1;
    }
    list->SaveProfilesToMemory();
    // The files go where the added profile looks for them.
    const Kiln::String directory = profile->GetProfileDirectory();
    // The target folder is cleared so that no old file survives among the backup's. It follows the
    // added profile's name, which can differ from localName, while the staging folder was named
    // after localName.
    Kiln::Utils::DeleteDirectory(profilescloud::onDrive(directory).c_str());
    Kiln::Utils::RenameDirectory(profilescloud::onDrive(staging).c_str(), directory.c_str());
    added = profile;
    return 0;
}

// Unpacks the backup and hands it to MergeProfiles as a subfolder of the local profile's folder.
// The profile list and the message's record play no part here. Returns 0 once the files are in
// place and 1 when the archive does not unpack.
int ProfilesCloudData::applyMerge(const DownloadProfileMsg& message, const Kiln::String& localName)
{
    const Kiln::String directory = Profile::GetProfileDirectory(localName);
    const Kiln::String staging = GetStagingDirectory(localName);
    Kiln::Utils::DeleteDirectory(profilescloud::onDrive(staging).c_str());
    Kiln::Utils::CreateDirectories(staging.c_str());
    const int unpacked = UnzipProfile(profilescloud::onDrive(staging), message.file);
    if (unpacked != 0) {
        S3E_TRACE("TEV", "ProfilesCloudData: the backup \"%s\" did not unpack (%d); nothing to merge",
                  message.name.c_str(), unpacked);
        Kiln::Utils::DeleteDirectory(profilescloud::onDrive(staging).c_str());
        return 1;
    }
    Kiln::String merge = directory;
    merge.Append(Kiln::String(kMergeFolder));
    // A merge folder from an earlier download is removed first, so MergeProfiles gets the files of
    // this backup alone.
    Kiln::Utils::DeleteDirectory(profilescloud::onDrive(merge).c_str());
    Kiln::Utils::RenameDirectory(profilescloud::onDrive(staging).c_str(), merge.c_str());
    MergeProfiles(directory, merge);
    return 0;
}

void ProfilesCloudData::ProcessDownloadProfile(const DownloadProfileMsg& message)
{
    // A backup nobody asked for is applied as a replacement, keeping the local files.
    const bool asked = downloading;
    downloading = false;
    const Kiln::String localName = GetLocalProfileNameToOverride(message.name);
    Ptr<Profile> added;
    // The stored type counts only for an asked download; it still holds the last request's choice,
    // so an unasked backup after a merge would otherwise be merged too.
    const int status = asked && downloadType == Merge ? applyMerge(message, localName)
                                                      : applyReplace(message, localName, added, !asked);
    InvokeListeners(new ServerProfileDownloadStatusEvent(status));
    // Only a successful replacement fills added, so a merge or a failure skips this step. A linked
    // profile brings its own progress, and the achievements are synchronised again after the
    // listeners have heard the outcome.
    if (added && added->linked)
        if (Achievements* achievements = GetAchievements())
            achievements->ReSync();
}

void ProfilesCloudData::OnConnectionLost()
{
    // The answers to open requests are given up here and both kinds are reported as failed. Each
    // flag is cleared before its event, so a handler can ask again; the upload event carries the
    // list unchanged.
    if (downloading) {
        downloading = false;
        InvokeListeners(new ServerProfileDownloadStatusEvent(1));
    }
    if (uploading) {
        uploading = false;
        InvokeListeners(new ServerProfileUploadStatusEvent(1, serverProfiles));
    }
}

// Answers from the cached list without asking the server, so a backup is not found before the list
// has arrived. The comparison respects case, unlike the clash check in applyReplace.
bool ProfilesCloudData::IsProfileOnServer(const Kiln::String& name) const
{
    return std::any_of(serverProfiles.begin(), serverProfiles.end(),
                       [&](const ServerProfileInfo& info) { return info.name == name; });
}

}  // namespace TEV
