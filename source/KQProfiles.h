// The game's profile list: the framework's list, making the game's profiles.
#ifndef KQ_PROFILES_H
#define KQ_PROFILES_H

#include "KQProfile.h"

namespace KQ {

class Profiles : public TEV::Profiles {
public:
    Ptr<TEV::Profile> CreateEmptyProfileObject() override { return Ptr<TEV::Profile>(new Profile); }
};

}  // namespace KQ

#endif
