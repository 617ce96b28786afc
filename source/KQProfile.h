// A player profile of the game: the framework's profile, with the game's settings kept as
// items of its custom data (and so saved with its record).
#ifndef KQ_PROFILE_H
#define KQ_PROFILE_H

#include "TEV/TEVProfile.h"

#include <vector>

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

    // The game's settings of the profile. Each setter stores its item and saves the game's
    // profile list at once; custom data that is no mapping is kept as it is, and then every
    // getter answers its default.
    // "new_mission_available": online missions were unlocked that the player has not seen.
    bool IsNewMultiplayerMissionAvailable() const;
    void SetNewMultiplayerMissionAvailable(bool on);
    // "has_seen_tutorial".
    bool HasSeenTutorial() const;
    void SetHasSeenTutorial(bool on);
    // "has_seen_turn_tutorial".
    bool HasSeenTurnBasedTutorial() const;
    void SetHasSeenTurnBasedTutorial(bool on);
    // "has_seen_menu_side": the main menu turned to a side view once.
    bool HasSeenMenuSide() const;
    void SetHasSeenMenuSide(bool on);
    // "mirror_layout": the build screen keeps the avatar and the aside slots on the left.
    bool IsLeftSideShipBuildingLayout() const;
    void SetLeftSideShipBuildingLayout(bool on);
    // "flight_fast_forward_speed": the flight's animation speed-up; 1.0 until chosen.
    float GetFlightSpeedUpValue() const;
    void SetFlightSpeedUpValue(float speed);
    // "fast_forward".
    bool IsFastForwardPressed() const;
    void SetFastForwardPressed(bool on);
    // "profileID", the number the analytics report the profile by; 0 until numbered.
    int32_t GetProfileID() const;
    // Gives the profile the counter's next number and stores the counter. Saves no list:
    // adding the profile to the list does.
    void SetProfileID();
    // The table's four colours only; anything else (also from a record or the server) is
    // green.
    void SetFavouriteColor(Kiln::Color color) override;
    bool IsRightHanded() const { return isRightHanded; }
    void SetRightHanded(bool on) { isRightHanded = on; }

private:
    bool flag(const char* key) const;
    template <class T>
    void store(const char* key, const T& value);
};

}  // namespace KQ

#endif
