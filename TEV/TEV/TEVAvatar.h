// The player badge of the online screens (lobbies, friend lists, session lists): a text
// button showing the player's login on a strip 100 units high, centred on the badge, whose
// colour tells where the player is. It also keeps the player's avatar picture name and
// colour for the game's own badge, which derives from it and draws them; this one shows
// only the name strip.
#ifndef TEV_AVATAR_H
#define TEV_AVATAR_H

#include "TEV/TEVUITextButton.h"

#include "Kiln/KilnString.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnSessionId.h"

#include "IwColour.h"

#include <cstdint>

namespace Kiln {
class OnlineAccount;
}

namespace TEV {

class Avatar : public UITextButton {
public:
    // Where the player is, seen from the viewer.
    enum OnlineState : int32_t {
        ONLINE_STATE_SAME_SESSION = 0,
        ONLINE_STATE_IN_LOBBY = 1,
        // In another session or in a game.
        ONLINE_STATE_ELSEWHERE = 2,
        ONLINE_STATE_OFFLINE = 3,
    };

    // The height of the name strip, whatever the badge's height.
    static constexpr float kNameStripHeight = 100.0f;

    // The strip colour of a state; anything above 3 is offline.
    static CIwColour GetStripColor(OnlineState state);
    // An account's state as the viewer sees it: in_session is the viewer's session only
    // with sameSession; in_game and unknown states are elsewhere and offline.
    static OnlineState MapAccountState(Kiln::KilnOnlineState::OnlineState account, bool sameSession);

    // The name is plain text.
    Avatar();
    ~Avatar() override;
    KILN_CLASS_NAME(UITextButton)

    // Also lays the name out again for the new height.
    void SetSize(float width, float height) override;

    // ---- The operations a game's badge overrides ----
    virtual void SetAvatarFile(const Kiln::String& file) { avatarFile = file; }
    virtual void SetAvatarColor(Kiln::Color color) { avatarColor = color; }
    // The state is always stored; the strip follows it only with showName.
    virtual void SetOnlineState(OnlineState state);
    // Login, picture name and state of the account; the account is not kept.
    virtual void LoadFromOnlineAccount(Kiln::OnlineAccount* account, const Kiln::SessionId& sessionId);
    // Hides the name strip.
    virtual void ClearAvatar();
    // Shows the strip again after ClearAvatar.
    virtual void SetLoginName(const Kiln::String& login);
    // This badge shows no rank.
    virtual void ShowRank(bool) {}

    void SetOnlineState(Kiln::KilnOnlineState::OnlineState account, bool sameSession);
    // Lays the name out again when the badge manages it; answers whether it does.
    bool CheckDefaultName();

    const Kiln::String& GetAvatarFile() const { return avatarFile; }
    Kiln::Color GetAvatarColor() const { return avatarColor; }
    OnlineState GetOnlineState() const { return onlineState; }

    // False leaves the name and its strip to a derived badge: the name and strip
    // operations then do nothing.
    bool showName = true;

protected:
    Kiln::String avatarFile;
    Kiln::Color avatarColor = Kiln::COLOR_BLUE;
    OnlineState onlineState = ONLINE_STATE_OFFLINE;

private:
    // The name in the largest font that fits the strip, the strip centred on the badge.
    void layOutName();
};

}  // namespace TEV

#endif
