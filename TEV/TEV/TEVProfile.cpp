#include "TEV/TEVProfile.h"

#include "Kiln/Network/KilnOnlineAccount.h"

namespace TEV {

Profile::Profile(Kiln::String profileName) : name(static_cast<Kiln::String&&>(profileName)) {}

Profile::~Profile() = default;

Kiln::String Profile::GetProfileDirectory() const
{
    Kiln::String directory("profiles/");
    directory.Append(Kiln::String::URLEncodeStatic(name.c_str(), "-_"));
    directory.Append("/", 1);
    return directory;
}

}  // namespace TEV
