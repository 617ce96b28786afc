// A local player profile and the application's list of them. Only what saved games need is
// here so far: a profile's name and directory, and which profile is active.
#ifndef TEV_PROFILE_H
#define TEV_PROFILE_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

namespace TEV {

class Profile : public Kiln::RefCount {
public:
    explicit Profile(Kiln::String profileName = Kiln::String()) : name(static_cast<Kiln::String&&>(profileName)) {}

    // "profiles/" + the name URL-encoded with "-" and "_" kept + "/".
    Kiln::String GetProfileDirectory() const;

    Kiln::String name;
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
