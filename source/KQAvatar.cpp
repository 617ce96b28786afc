#include "KQAvatar.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(Avatar, "Avatar");

const char* const Avatar::kAIPicture = "avatars/ai/easy_basic.png";

Avatar::Avatar()
{
    // The game's badge shows a picture, not the online screens' name strip.
    showName = false;
}

Avatar::~Avatar() = default;

void Avatar::SetAIAvatar()
{
    aiAvatar = true;
    SetAvatarFile(Kiln::String(kAIPicture));
}

}  // namespace KQ
