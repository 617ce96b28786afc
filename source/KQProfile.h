// A player profile of the game: the framework's profile, with the game's settings kept as
// items of its custom data (and so saved with its record).
#ifndef KQ_PROFILE_H
#define KQ_PROFILE_H

#include "TEV/TEVProfile.h"

namespace KQ {

class Profile : public TEV::Profile {
public:
    using TEV::Profile::Profile;

    // The device's profile counter: the number of the last profile numbered. It only grows,
    // so a number is never handed out twice, also after profiles were deleted.
    static constexpr const char* kCounterFile = "profilesCnt.txt";
    // The first start's profile, made active when the list holds none, so that the game
    // has someone to show at the table and to keep settings for; it plays in green. Null
    // when the list already held a profile.
    static Ptr<Profile> AddFirstProfile(TEV::Profiles& list);

    // The flight's speed while the fast-forward key is not held; the options to change it
    // come with the options scene.
    float GetFlightSpeedUpValue() const { return 1.0f; }
    // "has_seen_tutorial"; false until set. Setting it saves the game's profile list.
    bool HasSeenTutorial() const;
    void SetHasSeenTutorial(bool on);
    // "profileID", the number the analytics report the profile by; 0 until numbered.
    int32_t GetProfileID() const;
    // Gives the profile the counter's next number and stores the counter. Saves no list:
    // adding the profile to the list does.
    void SetProfileID();
    bool IsRightHanded() const { return isRightHanded; }
    void SetRightHanded(bool on) { isRightHanded = on; }
    // A left-handed player's build screen keeps the avatar and the aside slots on the left.
    bool IsLeftSideShipBuildingLayout() const { return !isRightHanded; }
};

}  // namespace KQ

#endif
