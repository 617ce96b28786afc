// A local player profile and the application's list of them: a profile's name, directory,
// online account, flags and last use, and the list's adding, removing and renaming. The
// list lives in the versioned store ("profiles/profiles_config.v2"), each profile as one
// record mapping.
#ifndef TEV_PROFILE_H
#define TEV_PROFILE_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnDataEvent.h"
#include "Kiln/KilnDataProvider.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnLoginResult.h"
#include "Kiln/Network/KilnNetClientProfile.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <cstdint>
#include <map>
#include <vector>

namespace TEV {

class Profile : public Kiln::NetClientProfile {
public:
    explicit Profile(Kiln::String profileName = Kiln::String()) : name(static_cast<Kiln::String&&>(profileName)) {}
    ~Profile() override = default;

    // What the game-server client logs in with.
    Kiln::String GetNetClientProfileName() const override { return name; }
    Kiln::OnlineAccount* GetNetClientAccount() const override { return onlineAccount.Get(); }

    // Reads a profile record; nothing for none or a node that is not a mapping.
    virtual void LoadFromConfig(const Kiln::Config* record);
    // The profile record: the custom data is the profile's own node, not a copy. The online
    // account's stored form holds no credential: writing it keeps that in the protected store.
    virtual Ptr<Kiln::Config> CreateConfig() const;

    // The custom-data item of the key, or null (no custom data, not a mapping, no such key).
    Ptr<Kiln::Config> GetCustomDataItem(const Kiln::String& key) const;
    // Sets the item, making the mapping when there is none; nothing when the custom data is
    // some other node. Saves nothing.
    template <class T>
    void SetCustomDataItem(const Kiln::String& key, const T& value)
    {
        if (!customData)
            customData = new Kiln::ConfigMapping;
        if (customData->IsMap())
            customData->AsMapping()->Set(key.c_str(), value);
    }

    // The online account's custom data: a new empty mapping without an account (or when it
    // holds no mapping), and the item of a key in it, or null.
    Ptr<Kiln::ConfigMapping> GetOnlineAccountCustomData() const;
    Ptr<Kiln::Config> GetOnlineAccountCustomData(const Kiln::String& key) const;
    // Puts the value under the key in the account's custom data; nothing without an account.
    void UpdateOnlineAccountCustomData(const Kiln::String& key, Kiln::Config* value);
    // Tells the server the item ("KILN_UserDataUpdateMsg" with only "key" and "custom").
    void SendOnlineAccountCustomData(const Kiln::String& key, Kiln::Config* value);
    void UpdateAndSendOnlineAccountCustomData(const Kiln::String& key, Kiln::Config* value);

    // "profiles/" + the name URL-encoded with "-" and "_" kept + "/".
    virtual Kiln::String GetProfileDirectory() const;
    static Kiln::String GetProfileDirectory(const Kiln::String& profileName);
    // The profile's own record, "profile.v2" in its directory: the list's record of it, so
    // that a lost or damaged list can be made again from the folders. False when it could
    // not be written.
    virtual bool SaveToProfileDirectory() const;
    // Reads that record; false (and nothing changed) when there is none to read.
    virtual bool LoadFromProfileDirectory();

    virtual void SetFavouriteColor(Kiln::Color color) { favouriteColor = color; }
    // After a successful login (status 1 or 8): the account, made when there is none, takes
    // the result's data, and the profile its avatar, gender and colour.
    void UpdateWithLoginResponse(const Kiln::LoginServer::LoginResult& result) override;
    // Staying offline also shows the account offline.
    void SetOfflineMode(bool on);
    // The profile was made active now.
    void UpdateUseTime();
    Kiln::Color GetFavouriteColor() const { return favouriteColor; }

    Kiln::String name;
    Kiln::Gender gender = Kiln::GENDER_MALE;
    Kiln::String avatar;
    // The colour the player asks for at the table; 0 none.
    Kiln::Color favouriteColor = Kiln::COLOR_NONE;
    // May be null.
    Ptr<Kiln::OnlineAccount> onlineAccount;
    // Whether in-game chat lines show when the session leaves it to the profile.
    bool chatEnabled = true;
    // UTC milliseconds of the last time the profile was made active.
    int64_t useTime = 0;
    // The push token is registered for this profile's account; kept by the application shell.
    bool pushTokenUploaded = false;
    // Linked to its online account; offered the link already; chose to stay offline.
    bool linked = false;
    bool linkAttempt = false;
    bool offlineMode = false;
    bool isRightHanded = true;
    // The framework's and the game's small per-player values; normally a mapping, may be null.
    Ptr<Kiln::Config> customData;

    // Named yes-or-no items the game keeps in the profile's custom data (so saved with the
    // profile); false when never written or not a yes-or-no value.
    bool GetCustomBool(const Kiln::String& key) const
    {
        Ptr<Kiln::Config> const item = GetCustomDataItem(key);
        return item && item->AsBool();
    }
    void SetCustomBool(const Kiln::String& key, bool value) { SetCustomDataItem(key, value); }
    // The rating question was answered for good: rated ("has_rated") or never
    // ("do_not_want_rate"); "later" ("want_rate_later") does not count.
    bool RatedAlready() const
    {
        return GetCustomBool(Kiln::String("has_rated")) || GetCustomBool(Kiln::String("do_not_want_rate"));
    }
    // Each answer is kept at once: the application's list is saved.
    void SetRated();
    void SetDoNotWantRate();
    void SetRateLater();

private:
    void setRatingItem(const char* key);
};

// The active profile's account changed (its rank).
class ActiveProfileUpdateEvent : public Kiln::DataEvent {
public:
    KILN_CLASS_NAME(Kiln::DataEvent)
};

class Profiles : public Kiln::DataProvider {
public:
    KILN_CLASS_NAME(Kiln::DataProvider)

    // Results of the list operations.
    enum Result { OK = 0, NAME_TAKEN = 1, NOT_FOUND = 2, NO_PROFILE = 3, EMPTY_NAME = 4 };

    ~Profiles() override = default;

    // A new listener gets no event: the list tells only of changes.
    void OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener>) override {}

    // May be null.
    Ptr<Profile> GetActiveProfile() const { return activeProfile; }
    // The list's profile of that name (the object given) becomes active: its use time is
    // renewed, the list saved and the application told. NO_PROFILE for none, NOT_FOUND when
    // the list has none of the name; nothing happens when it is active already.
    virtual int SetActiveProfile(Profile* profile);
    // Exact name.
    virtual int SetActiveProfile(const Kiln::String& name);
    // The profile at that position of the list order.
    virtual int SetActiveProfile(int position);
    // Only memory, for a profile that need not be in the list: nothing is saved or told.
    void SetActiveProfileInMemory(Profile* profile) { activeProfile = profile; }
    void SetNoActiveProfile() { activeProfile = nullptr; }
    // The position of the active profile in the list order; -1 when there is none or it is
    // not in the list.
    int GetActiveProfilePosition() const;
    // Null when the position is not in the list.
    Ptr<Profile> GetProfileOn(int position) const;
    // The given object takes the place of the stored one of its name; the list is saved.
    int UpdateProfile(Profile* profile);
    // Empties the list in memory only; no file or folder is touched.
    void ClearProfiles();
    // The list file becomes "<folder>/profiles_config".
    void SetProfilesFolder(const Kiln::String& folder);
    const Kiln::String& GetListPath() const { return listPath; }
    // The active profile's account takes the rank and its scores; listeners hear of it.
    void UpdateRank(int rank, int rankScore, int scoreToNextRank, int scoreToPrevRank);

    // The list file: a plain legacy file of the name is moved into the store (its content
    // kept in "<name>_2") first; it stays, and is read as it is, while the store cannot be
    // written. The active profile is the file's, else the first in list order. A list that
    // cannot be read is kept beside itself as "<file>.bak" and the list is made again from
    // the records in the profiles' folders (the most recently used one active); the new
    // list is written only when a profile was found.
    virtual void LoadProfilesFromMemory();
    // Writes the whole list and each profile's own record; false when the list could not be
    // written (the old file stays).
    virtual bool SaveProfilesToMemory();
    static constexpr const char* kListPath = "profiles/profiles_config";

    int GetProfilesCount() const { return int(profiles.size()); }
    // Exact name; null when absent.
    Ptr<Profile> GetProfile(const Kiln::String& name) const;
    // Most recently used first.
    std::vector<Ptr<Profile>> GetSortedProfiles() const;
    virtual Ptr<Profile> CreateEmptyProfileObject();
    // The trimmed name is kept in the profile; refused when empty or when a profile of that
    // name, letter case ignored, exists. Makes its directory; with makeActive it becomes the
    // active profile.
    virtual int AddProfile(Profile* profile, bool makeActive);
    // Deletes the profile's directory with everything in it; an active profile is followed
    // by the first one left in list order.
    virtual int RemoveProfile(const Kiln::String& name);
    int RemoveProfile(int position);
    int RemoveProfile(Profile* profile);
    // Moves the profile and its directory to the new name; nothing when the old name is
    // unknown or the new one empty or taken.
    void RenameProfile(const Kiln::String& oldName, const Kiln::String& newName);
    // An account that leaves its profile takes its token and digest out of the protected
    // store, unless another profile still signs in with it.
    void ForgetCredentialsOf(const Kiln::OnlineAccount* account) const;

    // The device's push token as last registered, when, and in which language; kept by the
    // application shell, written with the list.
    Kiln::String pushToken;
    int64_t pushTokenTimestamp = 0;
    Kiln::String pushTokenLanguage;

private:
    // The damaged list's files kept as ".bak", then the profiles found in "profiles/*/".
    void rebuildFromFolders();

    std::map<Kiln::String, Ptr<Profile>> profiles;
    Ptr<Profile> activeProfile;
    Kiln::String listPath{kListPath};
};

}  // namespace TEV

#endif
