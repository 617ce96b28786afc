// The look and layout of the friends panel, its chat pane, its entries and the friend scene
// in one shared record, so that a game restyles all of them by filling one record. Images
// are resource paths and fonts font names; an empty string means none.
#ifndef TEV_FRIEND_LIST_SETTINGS_H
#define TEV_FRIEND_LIST_SETTINGS_H

#include "IwColour.h"

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <array>

namespace TEV {

class StringManager;

// The look of the dialog shown instead of the panel when the user has no online account.
// Background types are area background types (1 image, 4 nine-patch).
struct FriendlistDialogSettings {
    Kiln::String windowImage;
    int windowBgType = 4;
    // Two pairs of fractions that cut a nine-patch, each pair running from the near cut to the far
    // one. With the defaults an image 300 pixels across is cut at about 100 and 200, leaving the
    // middle third to stretch.
    std::array<float, 4> windowPatch{0.333333f, 0.666666f, 0.333333f, 0.666666f};
    Kiln::String messageImage;
    int messageBgType = 0;
    Kiln::String buttonImage;
    int buttonBgType = 1;
    int buttonFontSize = 45;
    CIwColour messageColor{255, 255, 255, 255};
    CIwColour buttonLabelColor{255, 255, 255, 255};
    // Left, top, right, bottom.
    std::array<float, 4> buttonPadding{0, 0, 0, 0};
};

// Reference counted and shared: FriendScene fetches the record through the panel whenever it
// shows, hides or lays out the panel. A field changed later takes effect only at the next such
// read, and nothing here announces the change. The scene's layout reads the record without a null
// test, so a panel must have one by then.
class FriendListSettings : public Kiln::RefCount {
public:
    using Patch = std::array<float, 4>;
    struct Rgb {
        uint8_t r = 255;
        uint8_t g = 255;
        uint8_t b = 255;
    };

    // Constructor and destructor are defined out of line, so that the code releasing the strings
    // pointer is compiled where StringManager is a complete type; here it is only forward
    // declared.
    FriendListSettings();
    ~FriendListSettings() override;

    bool showTournamentsButton = false;
    // When false, FriendScene leaves the open button's label alone, so switching it off later does
    // not erase a number already shown.
    bool showOnlineFriendsCount = true;
    // Also decides where the panel hides and which taps close it. With 640 on the left side, the
    // panel hides at x = -681, a tap at x = 640 or beyond counts as beside it, and its window is
    // made 680 wide.
    float panelWidth = 640;
    float panelMargin = 20;
    bool chatWindowEnabled = true;
    CIwColour chatHeaderColor{231, 191, 149, 255};
    CIwColour chatWindowColor{198, 153, 107, 255};
    CIwColour friendItemColor{249, 236, 221, 255};
    CIwColour friendHighlightColor{255, 255, 241, 255};
    CIwColour chatListColor{249, 236, 221, 255};
    CIwColour friendNameColor{140, 67, 51, 255};
    CIwColour friendNameOfflineColor{183, 140, 126, 255};
    CIwColour friendSubtextColor{0, 0, 0, 255};
    CIwColour friendSubtextOfflineColor{160, 160, 160, 255};
    CIwColour tabTextColor{0, 0, 0, 255};
    CIwColour chatStatusTextColor{0, 0, 0, 255};
    CIwColour ingameChatNameColor{0, 0, 0, 255};
    CIwColour buttonTextColor{255, 255, 255, 255};
    CIwColour chatInputTextColor{255, 255, 255, 255};
    Rgb findHintColor{255, 255, 255};
    CIwColour myNameColor{255, 255, 255, 255};
    CIwColour onlineStatusColor{255, 255, 255, 255};
    CIwColour myNameOfflineColor{255, 255, 255, 255};
    CIwColour offlineStatusColor{255, 255, 255, 255};
    float chatNameOffsetX = 0;
    float chatNameOffsetY = 0;
    bool showChatOnlineStatus = false;
    int chatNameMaxLength = 8;
    float chatPictureOffsetY = 0;
    float friendPictureX = 100;
    int chatNameFontHeight = 35;
    int chatStatusFontHeight = 20;
    float closeButtonSize = 110;
    float closeButtonOffsetX = 0;
    float closeButtonOffsetY = 0;
    float chatLinePictureOffsetY = 0;
    float friendsTabOffsetX = 0;
    float friendsTabOffsetY = 0;
    float friendsTabWidthAdjust = 0;
    float friendsTabHeightAdjust = 0;
    float gameChatTabOffsetX = 0;
    float gameChatTabOffsetY = 0;
    float gameChatTabWidthAdjust = 0;
    float gameChatTabHeightAdjust = 0;
    // FriendScene reads this when it builds the unseen counter, so a later change shows only once
    // the counter is rebuilt.
    Kiln::String notifCircleImage;
    Kiln::String predefinedButtonImage;
    Kiln::String listWindowImage;
    Patch listWindowPatch{0.333333f, 0.666666f, 0.333333f, 0.666666f};
    Kiln::String friendListImage;
    // Besides narrowing the panel, this is the x at which the slide-in ends.
    float panelInsetLeft = 0;
    float panelInsetRight = 0;
    // The top and bottom insets both shorten the panel, but the top one moves it down only when
    // the scene's corner is CORNER_TOP_LEFT.
    float panelInsetTop = 0;
    float panelInsetBottom = 0;
    Patch friendListScissorPadding{0, 0, 0, 0};
    int friendNameFontHeight = 38;
    float friendNameOffsetX = 0;
    Kiln::String friendItemOfflineImage;
    Kiln::String friendItemImage;
    int friendSubtextFontHeight = 26;
    Kiln::String headerImage;
    Kiln::String friendHighlightImage;
    Kiln::String listShadowImage;
    float chatWindowOffsetX = -65;
    float chatWindowRightInset = 0;
    float chatItemHeight = 160;
    float friendItemExtraHeight = 0;
    Kiln::String chatWindowImage;
    Patch chatWindowPatch{0.333333f, 0.666666f, 0.333333f, 0.666666f};
    Kiln::String chatInputImage;
    // Numbered like the dialog's background types, so the default is a nine-patch. Unlike the list
    // and chat windows, this image has no patch field in the record.
    int chatInputBgType = 4;
    Kiln::String chatListImage;
    float friendNameOffsetY = 24;
    float friendSubtextOffsetY = 0;
    Kiln::String chatLabelFont;
    Kiln::String friendSubtextFont;
    Kiln::String tabFont;
    Kiln::String chatTextFont;
    Kiln::String unreadCountFont;
    Kiln::String unreadLabelFont;
    int chatFontHeight = 25;
    Kiln::String profileButtonImage;
    Kiln::String closeButtonImage;
    Kiln::String sendButtonImage;
    float findPaddingLeft = 0;
    float findPaddingTop = 0;
    float findPaddingRight = 0;
    float findPaddingBottom = 0;
    // Copied into the dialog each time FriendScene opens it, so changes made while it is open wait
    // for the next opening.
    FriendlistDialogSettings dialogSettings;
    // The game's string table of every text key of the panel, its chat pane and its entries.
    Ptr<StringManager> strings;
    float chatPictureHeight = 150;
    float friendPictureSize = 140;
    float appIconOffsetY = 0;
    float chatInputHeight = 90;
    float friendListHeightAdjust = 0;
    float findWidthAdjust = 0;
    float findOffsetY = 0;
    float findOffsetX = 0;
    float addButtonOffsetX = 0;
    float addButtonOffsetY = 0;
    float addButtonWidthAdjust = 0;
    float addButtonHeightAdjust = 0;
    float chatHeaderExtraHeight = 0;
    float chatNameExtraHeight = 0;
    float friendListOffsetY = 0;
    float chatListGap = 16;
    float profileButtonWidth = 200;
    int chatInputFontSize = 22;
    float chatTextColumn = 0.33f;
    float chatListWidthAdjust = 0;
    // Adjustments are signed; this is the only one that does not start at 0.
    float chatListHeightAdjust = -20;
    float chatInputWidthAdjust = 0;
    Patch chatInputPadding{0, 0, 0, 0};
    float chatInputOffsetX = 0;
    float chatInputOffsetY = 0;
    float sendButtonOffsetX = 0;
    float sendButtonOffsetY = 0;
};

}  // namespace TEV

#endif
