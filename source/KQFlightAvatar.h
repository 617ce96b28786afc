// A player's avatar on the flight track: the picture with up to three speech bubbles beside
// it. The flight states talk to the players through the main and the second bubble (a text
// of words and inline icons, shown plain, with an accept button or with accept and reject in
// two bubbles); the third bubble shows chat messages for a few seconds. Texts are markup:
// names from outside are escaped by MarkupText before they go in; chat lines come escaped.
#ifndef KQ_FLIGHT_AVATAR_H
#define KQ_FLIGHT_AVATAR_H

#include "TEV/TEVArea.h"

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

namespace KQ {

class Avatar;
class DialogBubble;
class Player;

class FlightAvatar : public TEV::Area {
public:
    static const float _dialogPictureGap;
    static const float _chatPictureOverlap;
    static const float _pictureSelectedScale;
    static const float _pictureDisabledScale;
    static const float _chatAutoHideBase;
    static const float _chatAutoHideKoef;
    static const float _chatFadeOutTime;

    // The tag of an icon: the avatar form, and the appended form (shift pulls it half its
    // width over the icon before).
    static Kiln::String IconTag(const char* path);
    static Kiln::String AppendedIconTag(const char* path, bool shift);
    // Plain text made safe for markup: a name or a chat line cannot open a tag.
    static Kiln::String MarkupText(const Kiln::String& text);
    // "flightScene/dialog_aliencyan.png" for kind 5 (none), else the kind's own icon.
    static Kiln::String CyanAlienIcon(int kind);

    FlightAvatar(float w, float h);
    ~FlightAvatar() override;
    KILN_CLASS_NAME(TEV::Area)

    void InitByPlayer(Player* player);
    void SetTappable(bool on);
    void SetText(const Kiln::String& text, bool main);
    void SetIcon(const char* path, bool main);
    void AppendText(const Kiln::String& text, bool main);
    void AppendIcon(const char* path, bool main, bool shift);
    void AppendCrewIcons(bool human, bool brown, bool purple, bool cyan, bool main, int cyanKind);

    void Show();
    // The campaign script's line, once; false (and nothing changes) without one.
    bool ShowDialogueFromScript();
    void ShowAccept(bool enabled);
    // Accept next to the picture, reject left of it.
    void ShowRejectAccept(bool enabled);
    // Reject next to the picture, accept left of it.
    void ShowAcceptReject(bool enabled);
    void Hide();
    void Clear();
    // The main bubble's text while it shows, else empty.
    Kiln::String GetText() const;
    void ChangeAvatarImage(const Kiln::String& file);
    void SetSelected(bool selected, bool animate);
    void SetEnabled(bool enabled, bool animate);

    // predefined: one of the chat's fixed messages, "icon>text".
    void SayChatMessage(const Kiln::String& text, bool predefined);
    void HideChat();
    void SetChatBubblesOnRight(bool onRight);
    bool Update(float dt) override;
    void AdjustBubbles();

    Player* GetPlayer() const { return player.Get(); }
    Avatar* GetPicture() const { return picture.Get(); }
    DialogBubble* GetMainBubble() const { return mainBubble.Get(); }
    DialogBubble* GetSecondBubble() const { return secondBubble.Get(); }
    DialogBubble* GetChatBubble() const { return chatBubble.Get(); }
    const Kiln::String& GetMainText() const { return mainText; }
    const Kiln::String& GetSecondText() const { return secondText; }
    float GetChatTime() const { return chatTime; }
    bool IsSelected() const { return selected; }
    bool IsDisabled() const { return disabled; }
    TEV::Area* GetCancelOverlay() const { return cancelOverlay.Get(); }
    // Set by the campaign script's dialogue commands with the main text.
    bool scriptDialoguePending = false;

private:
    Kiln::String& textOf(bool main) { return main ? mainText : secondText; }
    float pictureScale() const;
    void showAcceptAndReject(bool enabled, bool acceptInner);

    float w;
    float h;
    Ptr<Avatar> picture;
    Ptr<DialogBubble> mainBubble;
    Ptr<DialogBubble> secondBubble;
    Ptr<DialogBubble> chatBubble;
    Kiln::String mainText;
    Kiln::String secondText;
    Kiln::String okIcon;
    Kiln::String okDisabledIcon;
    Kiln::String cancelIcon;
    float chatTime = 0.0f;
    bool chatBubblesOnRight = false;
    bool selected = false;
    bool disabled = false;
    bool mainBubbleInner = true;
    Ptr<TEV::Area> cancelOverlay;
    Kiln::WeakPtr<Player> player;
};

}  // namespace KQ

#endif
