/*
 * Keeps the player profiles of this device and turns each one to and from a config record. Adding,
 * removing, renaming or newly choosing a profile writes everything again: the list file with all
 * records, and a second copy of each record in the profile's own folder. Loading reads the list
 * back, or makes it again from those folders when it cannot be read. The name is both the map key
 * and the source of the folder, so the three must change together. Choosing a profile stamps its
 * time, saves, and only then tells the game.
 */
#include "TEV/TEVProfile.h"

#include "TEV/TEVGame.h"
#include "TEV/message/account/TEVUserDataUpdateMsg.h"

#include "Kiln/KilnConfigLoader.h"
#include "Kiln/KilnDamagedFiles.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnUtils.h"

#include "IwDebug.h"

#include "s3eFile.h"
#include "s3eTimer.h"

#include <algorithm>
#include <cstring>

namespace TEV {

KILN_DEFINE_CLASS_NAME(ActiveProfileUpdateEvent, "ActiveProfileUpdateEvent");
KILN_DEFINE_CLASS_NAME(Profiles, "Profiles");

namespace {

// Profile directories live on a file system that ignores letter case.
bool sameNameIgnoringCase(const Kiln::String& a, const Kiln::String& b)
{
    // Lowered copies are compared, so the names passed in, often live map keys, stay as they are.
    Kiln::String x = a;
    Kiln::String y = b;
    return x.toLower() == y.toLower();
}

// Handedness and chat are kept as the texts "true" and "false"; absent is true.
bool readFlagText(const Kiln::Config& record, const char* key)
{
    // Only the exact text "false" switches a flag off: a missing key, "true" and any other text
    // all read as true.
    return !record.HasKey(key) || record[key].AsString() != "false";
}

// The record's number under the key when it lies in [low, high]; otherwise (a damaged or
// newer file) the fallback, with a trace line: a value outside an enumeration has no meaning.
int storedInRange(const Kiln::Config& record, const char* key, int low, int high, int fallback)
{
    // Both bounds are allowed values. With bounds 0 and 2, for example, a stored 2 is kept, while
    // 3 or -1 gives the fallback.
    const int stored = record[key].AsInt();
    if (stored >= low && stored <= high)
        return stored;
    S3E_TRACE("TEV", "Profiles: \"%s\" has %s %d, kept as %d", record["name"].AsString().c_str(), key, stored,
              fallback);
    return fallback;
}

}  // namespace

// The counterpart of CreateConfig: both must use the same keys and the same form of each value. A
// null record, or one that is not a mapping, changes nothing. The name is taken over too, so a
// profile already in a list must not be loaded under another name without its map key following.
void Profile::LoadFromConfig(const Kiln::Config* record)
{
    if (!record || !record->IsMap())
        return;
    const Kiln::Config& r = *record;
    name = r["name"].AsString();
    avatar = r["avatar"].AsString();
    gender = Kiln::Gender(storedInRange(r, "gender", Kiln::GENDER_MALE, Kiln::GENDER_UNKNOWN, Kiln::GENDER_UNKNOWN));
    // Goes through the setter, as every change of the colour in this code does, instead of writing
    // the field.
    SetFavouriteColor(
        Kiln::Color(storedInRange(r, "favourite_color", Kiln::COLOR_NONE, Kiln::COLOR_CYAN, Kiln::COLOR_NONE)));
    isRightHanded = readFlagText(r, "is_right_handed");
    chatEnabled = readFlagText(r, "chat_enabled");
    // Records without this key, or without the token flag below, leave the value the profile
    // already has.
    if (r.HasKey("useTime"))
        useTime = r["useTime"].AsLLInt();
    if (r.HasKey("firebase_token_uploaded"))
        pushTokenUploaded = r["firebase_token_uploaded"].AsBool();
    const Kiln::Config& account = r["online_account"];
    // The link and offline flags are read only together with an account; without one they keep
    // their present values, although CreateConfig writes them in either case.
    if (r.HasKey("online_account") && account.IsMap()) {
        onlineAccount = Kiln::OnlineAccount::CreateEmpty();
        onlineAccount->UpdateWith2(account.AsMapping());
        linked = r["linked"].AsBool();
        linkAttempt = r["linkAttempt"].AsBool();
        offlineMode = r["offlineMode"].AsBool();
    }
    // Cleared first, so that a profile loaded a second time does not keep custom data that its new
    // record lacks.
    customData = nullptr;
    if (r.HasKey("custom_data")) {
        const Kiln::Config& custom = r["custom_data"];
        Kiln::String text = custom.IsScalar() ? custom.AsString() : Kiln::String();
        // CreateConfig writes the text "NONE" when there is no custom data; lowered, it equals
        // "none" here and customData stays null. Other text, a mapping or a list is taken. The
        // node is shared with the record, not copied: the pointer keeps it alive after the record
        // is gone, and a change made through either one is seen by both.
        if ((custom.IsMap() || custom.IsSeq() || custom.IsScalar()) && text.toLower() != "none")
            customData = const_cast<Kiln::Config*>(&custom);
    }
}

Ptr<Kiln::Config> Profile::CreateConfig() const
{
    Ptr<Kiln::ConfigMapping> record = new Kiln::ConfigMapping;
    record->Set("name", name);
    record->Set("avatar", avatar);
    record->Set("gender", int(gender));
    record->Set("favourite_color", int(favouriteColor));
    // Written as text because readFlagText compares with the word "false"; the flags further down
    // are real booleans and are read with AsBool.
    record->Set("is_right_handed", isRightHanded ? "true" : "false");
    record->Set("chat_enabled", chatEnabled ? "true" : "false");
    record->Set("linked", linked);
    record->Set("linkAttempt", linkAttempt);
    record->Set("offlineMode", offlineMode);
    record->Set("useTime", static_cast<long long>(useTime));
    // The key is left out without an account, and LoadFromConfig takes its absence to mean that
    // there is none.
    if (onlineAccount)
        record->Add("online_account", onlineAccount->CreateDataConfig2().Get());
    if (customData)
        record->Add("custom_data", customData.Get());
    else
        record->Set("custom_data", "NONE");
    record->Set("firebase_token_uploaded", pushTokenUploaded);
    return Ptr<Kiln::Config>(record.Get());
}

// Gives null also when the custom data is a list or a plain text, which LoadFromConfig accepts but
// which has no keys.
Ptr<Kiln::Config> Profile::GetCustomDataItem(const Kiln::String& key) const
{
    if (!customData || !customData->IsMap())
        return nullptr;
    return customData->AsMapping()->GetValue(key.c_str());
}

Kiln::String Profile::GetProfileDirectory() const
{
    return GetProfileDirectory(name);
}

// The name is URL-encoded, so a slash in it cannot open a further folder level. "Ann" gives
// "profiles/Ann/"; an empty name gives "profiles//", the value RemoveProfile checks for before it
// deletes. The closing slash is part of the result, and callers append file names directly.
Kiln::String Profile::GetProfileDirectory(const Kiln::String& profileName)
{
    Kiln::String directory("profiles/");
    directory.Append(Kiln::String::URLEncodeStatic(profileName.c_str(), "-_"));
    directory.Append("/", 1);
    return directory;
}

// Never gives null. When the account is missing or its data is not a mapping, the result is a new
// empty mapping that belongs to nobody: entries put into it reach the account only through
// SetCustomData.
Ptr<Kiln::ConfigMapping> Profile::GetOnlineAccountCustomData() const
{
    const Ptr<Kiln::Config> data = onlineAccount ? onlineAccount->GetCustomData() : nullptr;
    if (data && data->IsMap())
        return Ptr<Kiln::ConfigMapping>(data->AsMapping());
    return Ptr<Kiln::ConfigMapping>(new Kiln::ConfigMapping);
}

Ptr<Kiln::Config> Profile::GetOnlineAccountCustomData(const Kiln::String& key) const
{
    return GetOnlineAccountCustomData()->GetValue(key.c_str());
}

void Profile::UpdateOnlineAccountCustomData(const Kiln::String& key, Kiln::Config* value)
{
    if (!onlineAccount)
        return;
    Ptr<Kiln::ConfigMapping> data = GetOnlineAccountCustomData();
    // The old entry goes first, so the new value replaces it instead of joining it under the same
    // key.
    data->Remove(key.c_str());
    data->Add(key.c_str(), value);
    // Needed because the mapping may be the new one made for an account without data; without this
    // call the change would be lost.
    onlineAccount->SetCustomData(data.Get());
}

// Changes nothing in the profile itself. Without a running game there is nothing to send through,
// and the call ends silently.
void Profile::SendOnlineAccountCustomData(const Kiln::String& key, Kiln::Config* value)
{
    UserDataUpdateMsg message;
    message.key = key;
    message.custom = value;
    if (Kiln::BaseGame* game = Kiln::GetGame())
        game->SendMessageObject(message, nullptr, false);
}

// The local copy changes first, so code that reads it sees the new value without waiting for any
// answer to the message.
void Profile::UpdateAndSendOnlineAccountCustomData(const Kiln::String& key, Kiln::Config* value)
{
    UpdateOnlineAccountCustomData(key, value);
    SendOnlineAccountCustomData(key, value);
}

// Any status other than the two successful ones leaves the profile untouched. After a success the
// account's avatar, gender and colour replace the profile's own. Nothing is saved here: the new
// values reach the disk with the next SaveProfilesToMemory.
void Profile::UpdateWithLoginResponse(const Kiln::LoginServer::LoginResult& result)
{
    if (result.status != Kiln::LoginServer::STATUS_OK && result.status != Kiln::LoginServer::STATUS_OK_CONDITIONAL)
        return;
    if (!onlineAccount)
        onlineAccount = Kiln::OnlineAccount::CreateEmpty();
    onlineAccount->UpdateWithLoginResponse(result);
    avatar = onlineAccount->avatar;
    gender = onlineAccount->GetGender();
    SetFavouriteColor(onlineAccount->GetColor());
    // Only a linked profile is brought back online by a login; an unlinked one keeps the mode it
    // had.
    if (linked)
        offlineMode = false;
}

void Profile::SetOfflineMode(bool on)
{
    offlineMode = on;
    // Switching the mode on marks the account offline at once. Switching it off leaves the
    // account's state alone, since leaving offline mode does not by itself make a connection.
    if (on && onlineAccount)
        onlineAccount->onlineState = Kiln::KilnOnlineState::OFFLINE;
}

void Profile::UpdateUseTime()
{
    // UTC, so that a change of time zone does not disturb the order GetSortedProfiles derives from
    // it.
    useTime = s3eTimerGetUTC();
}

void Profile::SetRated()
{
    setRatingItem("has_rated");
}

void Profile::SetDoNotWantRate()
{
    setRatingItem("do_not_want_rate");
}

void Profile::SetRateLater()
{
    setRatingItem("want_rate_later");
}

// The answer is kept in the custom data and thus travels with the profile's record. The whole list
// is saved right away so that the answer outlasts the run; without a game or a list it stays in
// memory until some later save.
void Profile::setRatingItem(const char* key)
{
    SetCustomDataItem(Kiln::String(key), true);
    Game* game = GetTEVGame();
    if (Ptr<Profiles> list = game ? game->GetProfiles() : nullptr)
        list->SaveProfilesToMemory();
}

namespace {

const char kRecordName[] = "profile";

Kiln::String recordPath(const Profile& profile)
{
    // The directory already ends in a slash: "profiles/Ann/" becomes "profiles/Ann/profile".
    // rebuildFromFolders builds the same path from a folder's name, so the two must agree.
    return Kiln::String::Format("%s%s", profile.GetProfileDirectory().c_str(), kRecordName);
}

}  // namespace

bool Profile::SaveToProfileDirectory() const
{
    return Kiln::ConfigLoader::Save(CreateConfig().Get(), recordPath(*this).c_str(), "");
}

// The name must be set beforehand, because the path is made from it. On false the profile is as it
// was; on success every field the record holds, the name included, replaces the present one.
bool Profile::LoadFromProfileDirectory()
{
    const Ptr<Kiln::Config> record =
        Kiln::ConfigLoader::Load(recordPath(*this).c_str(), "", Kiln::Config::COMPRESSION_ZLIB_2F);
    if (!record || !record->IsMap())
        return false;
    LoadFromConfig(record.Get());
    return true;
}

Ptr<Profile> Profiles::GetProfile(const Kiln::String& name) const
{
    const auto it = profiles.find(name);
    return it == profiles.end() ? nullptr : it->second;
}

// Most recently used first: times 100, 300 and 200 come out as 300, 200, 100. The result is a
// separate list that shares the profile objects, so sorting it does not alter the positions used
// by GetProfileOn.
std::vector<Ptr<Profile>> Profiles::GetSortedProfiles() const
{
    std::vector<Ptr<Profile>> sorted;
    for (const auto& entry : profiles)
        sorted.push_back(entry.second);
    // Stable, so that equal times keep list order on every device.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Ptr<Profile>& a, const Ptr<Profile>& b) { return a->useTime > b->useTime; });
    return sorted;
}

// Positions follow the map's order and shift when a profile is added, removed or renamed, so they
// should not be kept across such a change. With three profiles, 0 to 2 are valid and anything else
// gives null.
Ptr<Profile> Profiles::GetProfileOn(int position) const
{
    if (position < 0 || position >= int(profiles.size()))
        return nullptr;
    return std::next(profiles.begin(), position)->second;
}

int Profiles::GetActiveProfilePosition() const
{
    // -1 stands both for no active profile and for one whose name the list does not hold.
    if (!activeProfile)
        return -1;
    const auto it = profiles.find(activeProfile->name);
    return it == profiles.end() ? -1 : int(std::distance(profiles.begin(), it));
}

// Replaces the object held under the profile's name and saves. It never adds: a name the list
// lacks gives NOT_FOUND and nothing is written.
int Profiles::UpdateProfile(Profile* profile)
{
    if (!profile)
        return NO_PROFILE;
    const auto it = profiles.find(profile->name);
    if (it == profiles.end())
        return NOT_FOUND;
    it->second = profile;
    SaveProfilesToMemory();
    return OK;
}

// Empties the memory only. The files stay until the next save, which then writes a list without
// profiles.
void Profiles::ClearProfiles()
{
    profiles.clear();
    activeProfile = nullptr;
}

void Profiles::SetProfilesFolder(const Kiln::String& folder)
{
    // The folder "data", for example, gives "data/profiles_config". Loading and saving both use
    // this path, so it has to be set before the first of them. The profiles' own folders do not
    // depend on it.
    listPath = Kiln::String::Format("%s/profiles_config", folder.c_str());
}

void Profiles::UpdateRank(int rank, int rankScore, int scoreToNextRank, int scoreToPrevRank)
{
    if (!activeProfile || !activeProfile->onlineAccount)
        return;
    Kiln::OnlineAccount& account = *activeProfile->onlineAccount;
    account.rank = rank;
    account.OnDataUpdate();
    account.SetRankScore(rankScore);
    account.SetScoreToNextRank(scoreToNextRank);
    account.SetScoreToPrevRank(scoreToPrevRank);
    // Sent after all four numbers are in place, so that a listener reading the account does not
    // see a mix of old and new ones.
    Ptr<ActiveProfileUpdateEvent> event = new ActiveProfileUpdateEvent;
    InvokeListeners(event.Get());
}

// Both ways of loading, from the list and from the folders, get their empty profiles here before
// filling them.
Ptr<Profile> Profiles::CreateEmptyProfileObject()
{
    return Ptr<Profile>(new Profile);
}

// Refusals come before the list is touched: a null profile, an empty name, or a name already held
// in any letter case, since "Ann" and "ann" would share one folder. On success the list holds the
// object passed in, not a copy.
int Profiles::AddProfile(Profile* profile, bool makeActive)
{
    if (!profile)
        return NO_PROFILE;
    Kiln::String name = profile->name;
    name.Trim();
    if (name.isEmpty())
        return EMPTY_NAME;
    profile->name = name;
    for (const auto& entry : profiles)
        if (sameNameIgnoringCase(entry.first, name))
            return NAME_TAKEN;
    // The entry must exist before the profile is made active, because SetActiveProfile refuses a
    // name that the list does not hold.
    profiles[name] = profile;
    if (makeActive)
        SetActiveProfile(profile);
    SaveProfilesToMemory();
    Kiln::Utils::CreateDirectories(profile->GetProfileDirectory().c_str());
    // With a "savePath" of "saves", the profile "Ann" also gets "profiles/Ann/saves/". A config
    // without that key, or with something other than a plain value there, adds no folder.
    if (Kiln::BaseGame* game = Kiln::GetGame())
        if (Kiln::Config* config = game->GetConfig())
            if (config->IsMap() && config->HasKey("savePath") && (*config)["savePath"].IsScalar())
                Kiln::Utils::CreateDirectories(Kiln::String::Format("%s%s/", profile->GetProfileDirectory().c_str(),
                                                                    (*config)["savePath"].AsString().c_str())
                                                   .c_str());
    return OK;
}

int Profiles::RemoveProfile(const Kiln::String& name)
{
    const auto it = profiles.find(name);
    if (it == profiles.end())
        return NOT_FOUND;
    // Holds the profile beyond the erase below. The other overloads pass the profile's own name by
    // reference, and that name is compared again after the entry has gone.
    const Ptr<Profile> removed = it->second;
    // A profile without a name (from a damaged record) has the profiles folder itself as its
    // directory: deleting that would take every other profile's saves along.
    const Kiln::String directory = removed->GetProfileDirectory();
    if (directory != Profile::GetProfileDirectory(Kiln::String()))
        Kiln::Utils::DeleteDirectory(Kiln::String::Format("ram://%s", directory.c_str()).c_str());
    profiles.erase(it);
    ForgetCredentialsOf(removed->onlineAccount.Get());
    // If the active profile was removed, the first one in map order takes its place through
    // SetActiveProfile, so the game is told as for any other choice. The removed entry must
    // already be erased, or it could be picked again.
    if (activeProfile && activeProfile->name == name) {
        if (profiles.empty())
            activeProfile = nullptr;
        else
            SetActiveProfile(profiles.begin()->second.Get());
    }
    SaveProfilesToMemory();
    return OK;
}

// Stored credentials belong to a login on a server, not to a profile. If "Ann" and "Bob" both use
// the login "x" on server index 0, removing "Ann" keeps them and removing "Bob" afterwards drops
// them. The same login on another server index does not count as shared.
void Profiles::ForgetCredentialsOf(const Kiln::OnlineAccount* account) const
{
    if (!account || account->login.isEmpty())
        return;
    for (const auto& entry : profiles) {
        const Kiln::OnlineAccount* other = entry.second->onlineAccount.Get();
        if (other && other != account && other->login == account->login &&
            other->loginServerIndex == account->loginServerIndex)
            return;
    }
    account->ForgetStoredCredentials();
}

// The pointer is held during the removal; a position outside the list gives NOT_FOUND.
int Profiles::RemoveProfile(int position)
{
    const Ptr<Profile> profile = GetProfileOn(position);
    return profile ? RemoveProfile(profile->name) : NOT_FOUND;
}

// The name decides: what goes is the entry held under it, whether or not it is this very object.
int Profiles::RemoveProfile(Profile* profile)
{
    return profile ? RemoveProfile(profile->name) : NOT_FOUND;
}

void Profiles::RenameProfile(const Kiln::String& oldName, const Kiln::String& newName)
{
    // An empty name would give the profile the profiles folder itself as its directory, and
    // another profile's name in other letter case its directory.
    const auto it = profiles.find(oldName);
    if (newName.Trim().isEmpty() || it == profiles.end())
        return;
    // The profile's own entry is left out of the check, so that "ann" can become "Ann".
    for (const auto& entry : profiles)
        if (entry.second != it->second && sameNameIgnoringCase(entry.first, newName))
            return;
    // Everything needed later is taken before the entry is erased: the pointer keeps the profile
    // alive, and the old directory can no longer be derived once the name has changed.
    const Ptr<Profile> profile = it->second;
    const bool wasActive = activeProfile && activeProfile == profile;
    const Kiln::String oldDirectory = profile->GetProfileDirectory();
    profile->name = newName;
    profiles.erase(it);
    profiles[newName] = profile;
    // A change of letter case only keeps the folder: moving it onto itself would delete it.
    const Kiln::String newDirectory = profile->GetProfileDirectory();
    // "profiles/ann/" and "profiles/Ann/" count as one folder here and stay where they are, while
    // "profiles/Ann/" to "profiles/Bob/" is moved. The move comes before the save below, which
    // writes the record into the folder of the new name.
    if (!sameNameIgnoringCase(oldDirectory, newDirectory))
        Kiln::Utils::RenameDirectory(Kiln::String::Format("ram://%s", oldDirectory.c_str()).c_str(),
                                     newDirectory.c_str());
    // Chosen again under its new name: being active already, nothing changes, but a derived
    // list that reacts to the choice hears of the name.
    if (wasActive)
        SetActiveProfile(newName);
    SaveProfilesToMemory();
}

// The profile must already be in the list, which is checked by its name. Choosing the one that is
// active returns OK with no new time, no save and no word to the game.
int Profiles::SetActiveProfile(Profile* profile)
{
    if (!profile)
        return NO_PROFILE;
    if (profiles.find(profile->name) == profiles.end())
        return NOT_FOUND;
    if (profile == activeProfile)
        return OK;
    // The order matters: the save has to include both the new choice and its time, and the game
    // hears last, when the list is settled and written.
    activeProfile = profile;
    profile->UpdateUseTime();
    SaveProfilesToMemory();
    if (Game* game = GetTEVGame())
        game->OnProfileChanged(activeProfile);
    return OK;
}

int Profiles::SetActiveProfile(const Kiln::String& profileName)
{
    const Ptr<Profile> profile = GetProfile(profileName);
    return profile ? SetActiveProfile(profile.Get()) : NOT_FOUND;
}

int Profiles::SetActiveProfile(int position)
{
    // A position outside the list becomes a null pointer and so gives NO_PROFILE, whereas an
    // unknown name gives NOT_FOUND.
    return SetActiveProfile(GetProfileOn(position).Get());
}

// Writes the complete state each time, never a part. The result speaks for the list file alone: a
// profile record that fails to be written is only traced.
bool Profiles::SaveProfilesToMemory()
{
    Ptr<Kiln::ConfigMapping> list = new Kiln::ConfigMapping;
    // Left out when no profile is active; the loader then chooses the first one.
    if (activeProfile)
        list->Set("activeProfile", activeProfile->name);
    Ptr<Kiln::ConfigSequence> records = new Kiln::ConfigSequence;
    for (const auto& entry : profiles)
        records->Add(entry.second->CreateConfig().Get());
    list->Add("profiles", records.Get());
    list->Set("firebaseToken", pushToken);
    list->Set("firebaseTokenTimestampV2", static_cast<long long>(pushTokenTimestamp));
    list->Set("firebaseLanguage", pushTokenLanguage);
    const bool saved = Kiln::ConfigLoader::Save(list.Get(), listPath.c_str(), "");
    if (!saved)
        S3E_TRACE("TEV", "Profiles: \"%s\" could not be written; the previous list stays", listPath.c_str());
    // These second copies are what rebuildFromFolders reads when the list is lost. They are
    // written even if the list itself failed, so either may survive the other.
    for (const auto& entry : profiles)
        if (!entry.second->SaveToProfileDirectory())
            S3E_TRACE("TEV", "Profiles: the record of \"%s\" could not be written", entry.first.c_str());
    return saved;
}

// Takes the list from one of three places: the plain file of an older build, which is first moved
// into the store, the store itself, or the profiles' folders if neither can be used. Profiles are
// added to those already in memory, with an equal name replaced. If any were loaded, one is then
// made active, which writes the list again.
void Profiles::LoadProfilesFromMemory()
{
    // An older build kept the list plain, under the name itself.
    const char* const path = listPath.c_str();
    Ptr<Kiln::Config> list;
    // Its list is taken only when it is whole and the store holds none yet: a cut one reads
    // as a shorter list, and one beside the store's list is older than it.
    bool const newer = Kiln::File::fileExists(Kiln::String::Format("%s.v2", path).c_str());
    bool whole = false;
    Ptr<Kiln::Config> legacy;
    if (Kiln::File::fileExists(path)) {
        legacy = Kiln::Config::SalvageFromBinaryFile(path, Kiln::Config::COMPRESSION_NONE, whole);
        if (newer) {
            S3E_TRACE("TEV", "Profiles: \"%s\" of an older build is left as it is; the newer list is read", path);
            // Dropped from here on, so the block that moves it is skipped and the store's list is
            // loaded below.
            legacy = nullptr;
        } else if (!whole || !legacy || !legacy->IsMap()) {
            S3E_TRACE("TEV", "Profiles: \"%s\" of an older build is cut short or damaged; not taken", path);
            rebuildFromFolders();
            return;
        }
    }
    if (legacy) {
        // Copied before records are dropped from the list in memory, so the copy still has
        // everything the plain file held.
        Kiln::Utils::CopyFileTo(path, Kiln::String::Format("%s_2", kListPath).c_str());
        // A record without a name comes only from a mangled list: it has no folder of its own
        // and, written into the store, would take another profile's things when read again.
        if (Kiln::ConfigSequence* records = legacy->HasSeq("profiles") ? (*legacy)["profiles"].AsSequence() : nullptr) {
            auto& nodes = records->GetNodes();
            const auto nameless = [](const Ptr<Kiln::Config>& record) {
                Kiln::String name = record && record->IsMap() ? record->GetValueAsString("name") : Kiln::String();
                return name.Trim().isEmpty();
            };
            // Counted before the erase, because the trace line needs a number that can no longer
            // be found afterwards.
            const auto dropped = std::count_if(nodes.begin(), nodes.end(), nameless);
            if (dropped > 0) {
                nodes.erase(std::remove_if(nodes.begin(), nodes.end(), nameless), nodes.end());
                S3E_TRACE("TEV", "Profiles: \"%s\" of an older build holds %d record(s) without a name; not taken",
                          path, int(dropped));
            }
        }
        // The plain file goes only once the store holds its list: after a failed write it is
        // read again, now and at the next start, rather than lost.
        if (Kiln::ConfigLoader::Save(legacy.Get(), path, "")) {
            Kiln::File::fileDelete(path);
        } else {
            S3E_TRACE("TEV", "Profiles: \"%s\" could not be moved into the store; read as it is", path);
            list = legacy;
        }
    }
    // Still null after a successful move, so a moved list is read back from the store just like
    // one that was always there. Only a failed write leaves the older list to be used directly.
    if (!list)
        list = Kiln::ConfigLoader::Load(path, "", Kiln::Config::COMPRESSION_ZLIB_2F);
    if (!list || !list->IsMap()) {
        rebuildFromFolders();
        return;
    }
    for (const Ptr<Kiln::Config>& record : (*list)["profiles"].AsSeq()) {
        Ptr<Profile> profile = CreateEmptyProfileObject();
        profile->LoadFromConfig(record.Get());
        // Keyed by the name inside the record; of two records with the same name the later one
        // stays.
        profiles[profile->name] = profile;
    }
    // The token values must be read before a profile is made active: that call saves the list with
    // whatever they hold at that moment, and would overwrite the stored ones.
    if (list->HasKey("firebaseToken"))
        pushToken = (*list)["firebaseToken"].AsString();
    if (list->HasKey("firebaseTokenTimestampV2"))
        pushTokenTimestamp = (*list)["firebaseTokenTimestampV2"].AsLLInt();
    if (list->HasKey("firebaseLanguage"))
        pushTokenLanguage = (*list)["firebaseLanguage"].AsString();
    if (profiles.empty())
        return;
    if (list->HasKey("activeProfile"))
        SetActiveProfile((*list)["activeProfile"].AsString());
    else
        SetActiveProfile(profiles.begin()->first);
}

// Serves when no usable list was found. Each folder under "profiles" may give back one profile,
// from the record that SaveProfilesToMemory put there. The push token values are not in those
// records and are not recovered.
void Profiles::rebuildFromFolders()
{
    // What the player had stays on disk, whatever the folders give back, and the player is
    // told the list was made again.
    Kiln::String kept;
    // If both files exist both are kept, and the trace line at the end names the plain one, which
    // comes second.
    for (const Kiln::String& file : {Kiln::String::Format("%s.v2", listPath.c_str()), listPath})
        if (Kiln::File::fileExists(file.c_str()))
            kept = Kiln::DamagedFiles::Keep(file.c_str(), Kiln::DamagedFiles::PROFILES,
                                            "could not be read: the list is made again from the profiles' folders");
    std::vector<Kiln::String> folders;
    if (s3eFileList* listing = s3eFileListDirectory("ram://profiles")) {
        char name[256];
        while (s3eFileListNext(listing, name, int32(sizeof name)) == S3E_RESULT_SUCCESS)
            folders.emplace_back(name);
        s3eFileListClose(listing);
    }
    // The platform lists in no order of its own.
    std::sort(folders.begin(), folders.end(),
              [](const Kiln::String& a, const Kiln::String& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
    for (const Kiln::String& folder : folders) {
        // The folder's name is used as listed, already encoded. A record naming "Ann" in the
        // folder "Bob" would belong in "profiles/Ann/", not "profiles/Bob/", and is passed over
        // below.
        const Kiln::String path = Kiln::String::Format("profiles/%s/%s", folder.c_str(), kRecordName);
        const Ptr<Kiln::Config> record = Kiln::ConfigLoader::Load(path.c_str(), "", Kiln::Config::COMPRESSION_ZLIB_2F);
        if (!record || !record->IsMap())
            continue;
        Ptr<Profile> profile = CreateEmptyProfileObject();
        profile->LoadFromConfig(record.Get());
        // A record copied into another profile's folder names that profile, not this folder.
        if (profile->name.isEmpty() ||
            !sameNameIgnoringCase(profile->GetProfileDirectory(), Kiln::String::Format("profiles/%s/", folder.c_str())))
            continue;
        profiles[profile->name] = profile;
    }
    S3E_TRACE("TEV", "Profiles: \"%s\" could not be read: kept as \"%s\", %d profile(s) found again in their folders",
              listPath.c_str(), kept.c_str(), int(profiles.size()));
    // With nothing found no list is written, so an empty one does not take the place of the
    // unreadable one.
    if (profiles.empty())
        return;
    // The most recently used one plays on; making it active writes the new list.
    SetActiveProfile(GetSortedProfiles().front()->name);
}

}  // namespace TEV
