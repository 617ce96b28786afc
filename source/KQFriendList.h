// The game's friends panel: the framework's panel in the game's look, with image tabs and
// request buttons, the game's avatars and its window of predefined chat messages. Users are
// shown in their player colours; one who has the local user's own colour is shown in a
// substitute colour, so that the two never look alike.
#ifndef KQ_FRIEND_LIST_H
#define KQ_FRIEND_LIST_H

#include "TEV/TEVFriendList.h"

#include "Kiln/KilnUtils.h"

#include <map>

namespace TEV {
class Avatar;
class Player;
class UITextButton;
}  // namespace TEV

namespace KQ {

class FriendList : public TEV::FriendList {
public:
    // The game never lets entries be dragged out of the list.
    explicit FriendList(bool dragOutEnabled);
    ~FriendList() override;

    // The framework's look with the game's values; needs the game object for its texts.
    static Ptr<TEV::FriendListSettings> CreateDefaultSettings();

    // The player colour tables; white for anything but red, blue, green and yellow.
    static CIwColour GetCIwColor(Kiln::Color color);
    static CIwColour GetCIwColorHighlight(Kiln::Color color);
    static CIwColour GetCIwOfflineColor(Kiln::Color color);
    // The colour shown for a user who has the colour of the local user: green becomes red,
    // yellow green, blue yellow and red blue; anything else none.
    Kiln::Color GetNextColor(Kiln::Color color);

    // The game player's own avatar, with the online marker outside the chat.
    using TEV::FriendList::GeneratePlayerAvatar;
    Ptr<TEV::Avatar> GeneratePlayerAvatar(TEV::Player* player, bool inChat, TEV::Avatar* previous) override;
    // The account's avatar; one with the local user's colour in the substitute colour.
    Ptr<TEV::Avatar> GenerateUserAvatar(Kiln::OnlineAccount* account, TEV::Avatar* previous, bool inHeader,
                                        AvatarStyle style) override;
    // Pictures that grow with the screen's width.
    Ptr<TEV::UITextButton> GenerateFRapproveButton(TEV::UITextButton* previous) override;
    Ptr<TEV::UITextButton> GenerateFRrejectButton(TEV::UITextButton* previous) override;
    // Picture tabs: the active one is shown disabled, in its highlight picture.
    Ptr<TEV::UITextButton> GenerateMyFriendsTab() override;
    Ptr<TEV::UITextButton> GenerateInGameChatTab() override;
    // A transparent full-screen backdrop that closes it, unmovable and centred, 600 x 1000.
    void GeneratePredefinedChatWindow() override;

    CIwColour GetMyNameColor() override;
    CIwColour GetFriendNameColor(int userId) override;
    CIwColour GetFriendNameOfflineColor(int userId) override;
    CIwColour GetFriendNameSelectedColor(int userId, bool highlight) override;
    CIwColour GetFriendNameHeaderColor(int userId, bool highlight) override;
    CIwColour GetIngameChatTextColor(int userId) override;
    CIwColour GetIngameChatNameColor(int userId) override;
    CIwColour GetFriendChatTextColor(int userId) override;
    CIwColour GetFriendChatNameColor(int userId) override;

    // The request buttons' width at a virtual screen width (their height is 0.875 of it).
    static float RequestButtonWidth(float screenWidth);

private:
    Kiln::Color ownColor() const;
    // The user's colour as the lists show it: green without a relation.
    Kiln::Color friendColor(int userId);
    // The colour of the user's player in the running game; none outside one.
    Kiln::Color sessionPlayerColor(int userId) const;
    Ptr<TEV::UITextButton> requestButton(TEV::UITextButton* previous, const char* image);
    Ptr<TEV::UITextButton> tab(const char* text);

    std::map<Kiln::Color, Kiln::Color> colorMap;
};

}  // namespace KQ

#endif
