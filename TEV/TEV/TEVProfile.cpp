#include "TEV/TEVProfile.h"

namespace TEV {

Kiln::String Profile::GetProfileDirectory() const
{
    Kiln::String directory("profiles/");
    directory.Append(Kiln::String::URLEncodeStatic(name.c_str(), "-_"));
    directory.Append("/", 1);
    return directory;
}

}  // namespace TEV
