// The framework's panel paints a user's avatar as a plain square; the game shows the user's
// own picture there. The pictures of the panel take the account's picture the same way, so
// that they show what a player sees.
#ifndef SKELDON_TESTS_TEV_ACCOUNT_PICTURES_H
#define SKELDON_TESTS_TEV_ACCOUNT_PICTURES_H

#include "TEV/TEVArea.h"
#include "TEV/TEVAvatar.h"
#include "TEV/TEVFriendList.h"

#include "Kiln/Network/KilnOnlineAccount.h"

namespace TEV::test {

template <class Panel>
class WithAccountPictures : public Panel {
public:
    using Panel::Panel;
    Ptr<Avatar> GenerateUserAvatar(Kiln::OnlineAccount* account, Avatar* previous, bool inHeader,
                                   FriendList::AvatarStyle style) override
    {
        Ptr<Avatar> avatar = Panel::GenerateUserAvatar(account, previous, inHeader, style);
        if (avatar && account && !account->avatar.isEmpty()) {
            // The game's badge names no one over the picture: the entry's text does.
            avatar->ClearAvatar();
            avatar->showName = false;
            avatar->SetBgType(Area::BG_IMAGE);
            avatar->SetNormalTexture(account->avatar);
            avatar->UpdateUIState();
        }
        return avatar;
    }
};

}  // namespace TEV::test

#endif
