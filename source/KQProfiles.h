// The game's profile list: the framework's list, making the game's profiles.
#ifndef KQ_PROFILES_H
#define KQ_PROFILES_H

#include "KQProfile.h"

namespace KQ {

class Profiles : public TEV::Profiles {
public:
    Ptr<TEV::Profile> CreateEmptyProfileObject() override { return Ptr<TEV::Profile>(new Profile); }
    // The profile stored under exactly that name; null when there is none (or it is no game
    // profile).
    Ptr<Profile> GetProfile(const Kiln::String& name) const
    {
        return Ptr<Profile>(dynamic_cast<Profile*>(TEV::Profiles::GetProfile(name).Get()));
    }
};

}  // namespace KQ

#endif
