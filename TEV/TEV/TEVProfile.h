// A local player profile and the application's list of them. Only what saved games and
// online loading need is here so far: a profile's name, directory and online account, and
// which profile is active.
#ifndef TEV_PROFILE_H
#define TEV_PROFILE_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

namespace Kiln {
class OnlineAccount;
}

namespace TEV {

class Profile : public Kiln::RefCount {
public:
    explicit Profile(Kiln::String profileName = Kiln::String());
    ~Profile() override;

    // "profiles/" + the name URL-encoded with "-" and "_" kept + "/".
    Kiln::String GetProfileDirectory() const;

    Kiln::String name;
    // The account of this profile on the login server; null for a profile that plays offline.
    Ptr<Kiln::OnlineAccount> onlineAccount;
};

class Profiles : public Kiln::RefCount {
public:
    // May be null.
    Ptr<Profile> GetActiveProfile() const { return activeProfile; }
    void SetActiveProfile(Profile* profile) { activeProfile = profile; }

private:
    Ptr<Profile> activeProfile;
};

}  // namespace TEV

#endif
