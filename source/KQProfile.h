// A player profile of the game: the framework's profile with what the game keeps in it.
#ifndef KQ_PROFILE_H
#define KQ_PROFILE_H

#include "TEV/TEVProfile.h"

namespace KQ {

class Profile : public TEV::Profile {
public:
    using TEV::Profile::Profile;

    bool HasSeenTutorial() const { return seenTutorial; }
    void SetSeenTutorial(bool on) { seenTutorial = on; }
    // The id the analytics report the profile by: its name.
    const Kiln::String& GetProfileID() const { return name; }
    bool IsRightHanded() const { return rightHanded; }
    void SetRightHanded(bool on) { rightHanded = on; }
    // A left-handed player's build screen keeps the avatar and the aside slots on the left.
    bool IsLeftSideShipBuildingLayout() const { return !rightHanded; }

private:
    bool seenTutorial = false;
    bool rightHanded = true;
};

}  // namespace KQ

#endif
