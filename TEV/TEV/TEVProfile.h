// A local player profile and the application's list of them: a profile's name, directory,
// online account and last use, and the list's adding, removing and renaming. The list is
// not written to a file yet.
#ifndef TEV_PROFILE_H
#define TEV_PROFILE_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <cstdint>
#include <map>
#include <vector>

namespace TEV {

class Profile : public Kiln::RefCount {
public:
    explicit Profile(Kiln::String profileName = Kiln::String()) : name(static_cast<Kiln::String&&>(profileName)) {}

    // "profiles/" + the name URL-encoded with "-" and "_" kept + "/".
    Kiln::String GetProfileDirectory() const;

    void SetFavouriteColor(Kiln::Color color) { favouriteColor = color; }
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

    // Named yes-or-no items the game keeps in the profile; false when never written.
    bool GetCustomBool(const Kiln::String& key) const
    {
        auto const found = customBools.find(key);
        return found != customBools.end() && found->second;
    }
    void SetCustomBool(const Kiln::String& key, bool value) { customBools[key] = value; }
    // The rating question was answered for good: rated ("has_rated") or never
    // ("do_not_want_rate"); "later" ("want_rate_later") does not count.
    bool RatedAlready() const
    {
        return GetCustomBool(Kiln::String("has_rated")) || GetCustomBool(Kiln::String("do_not_want_rate"));
    }
    void SetRated() { SetCustomBool(Kiln::String("has_rated"), true); }
    void SetDoNotWantRate() { SetCustomBool(Kiln::String("do_not_want_rate"), true); }
    void SetRateLater() { SetCustomBool(Kiln::String("want_rate_later"), true); }
    std::map<Kiln::String, bool> customBools;
};

class Profiles : public Kiln::RefCount {
public:
    // Results of the list operations.
    enum Result { OK = 0, NAME_TAKEN = 1, NOT_FOUND = 2, NO_PROFILE = 3, EMPTY_NAME = 4 };

    ~Profiles() override = default;

    // May be null.
    Ptr<Profile> GetActiveProfile() const { return activeProfile; }
    void SetActiveProfile(Profile* profile) { activeProfile = profile; }

    int GetProfilesCount() const { return int(profiles.size()); }
    // Exact name; null when absent.
    Ptr<Profile> GetProfile(const Kiln::String& name) const;
    // Most recently used first.
    std::vector<Ptr<Profile>> GetSortedProfiles() const;
    virtual Ptr<Profile> CreateEmptyProfileObject();
    // The trimmed name is kept in the profile; refused when empty or when a profile of that
    // name, letter case ignored, exists. Makes its directory; with makeActive it becomes the
    // active profile.
    int AddProfile(Profile* profile, bool makeActive);
    // Deletes the profile's directory with everything in it; an active profile is followed
    // by the first one left.
    int RemoveProfile(const Kiln::String& name);
    int RemoveProfile(Profile* profile);
    // Moves the profile and its directory to the new name; nothing when the old name is
    // unknown or the new one empty or taken.
    void RenameProfile(const Kiln::String& oldName, const Kiln::String& newName);

private:
    std::map<Kiln::String, Ptr<Profile>> profiles;
    Ptr<Profile> activeProfile;
};

}  // namespace TEV

#endif
