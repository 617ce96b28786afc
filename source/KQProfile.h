// A player profile of the game: the framework's profile with what the game keeps in it.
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
    bool HasSeenTutorial() const { return seenTutorial; }
    void SetSeenTutorial(bool on) { seenTutorial = on; }
    // The id the analytics report the profile by: its name.
    const Kiln::String& GetProfileID() const { return name; }
    bool IsRightHanded() const { return rightHanded; }
    void SetRightHanded(bool on) { rightHanded = on; }

private:
    bool seenTutorial = false;
    bool rightHanded = true;
};

}  // namespace KQ

#endif
