// A player profile of the game: the framework's profile, with the game's settings kept as
// items of its custom data (and so saved with its record).
#ifndef KQ_PROFILE_H
#define KQ_PROFILE_H

#include "TEV/TEVProfile.h"

namespace KQ {

class Profile : public TEV::Profile {
public:
    using TEV::Profile::Profile;

    // The flight's speed while the fast-forward key is not held; the options to change it
    // come with the options scene.
    float GetFlightSpeedUpValue() const { return 1.0f; }
    // "has_seen_tutorial"; false until set. Setting it saves the game's profile list.
    bool HasSeenTutorial() const;
    void SetHasSeenTutorial(bool on);
    // "profileID", the number the analytics report the profile by; 0 until numbered.
    int32_t GetProfileID() const;
    bool IsRightHanded() const { return isRightHanded; }
    void SetRightHanded(bool on) { isRightHanded = on; }
    // A left-handed player's build screen keeps the avatar and the aside slots on the left.
    bool IsLeftSideShipBuildingLayout() const { return !isRightHanded; }
};

}  // namespace KQ

#endif
