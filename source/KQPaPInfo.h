// A human player entered in a pass-and-play slot of the setup screen: the name as typed
// and the avatar picture chosen.
#ifndef KQ_PAP_INFO_H
#define KQ_PAP_INFO_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

namespace KQ {

class PaPInfo : public Kiln::RefCount {
public:
    PaPInfo() = default;
    PaPInfo(const Kiln::String& name, const Kiln::String& avatarFile) : name(name), avatarFile(avatarFile) {}
    ~PaPInfo() override = default;

    Kiln::String name;
    // For example under "avatars/common/male/".
    Kiln::String avatarFile;
};

}  // namespace KQ

#endif
