// A player's avatar in the game: the badge beside a ship's grid and on a ship miniature. It
// keeps the player's picture and colour, the layout it is shown in, and whether it stands
// for a computer opponent.
#ifndef KQ_AVATAR_H
#define KQ_AVATAR_H

#include "TEV/TEVAvatar.h"

#include <cstdint>

namespace KQ {

class Avatar : public TEV::Avatar {
public:
    enum AvatarViewType : int32_t {
        ViewBesideShip = 0,
        ViewLarge = 1,
        // On a ship miniature.
        ViewMiniature = 2,
    };

    // The picture every computer opponent shows.
    static const char* const kAIPicture;

    Avatar();
    ~Avatar() override;
    KILN_CLASS_NAME(TEV::Avatar)

    // Shows the computer-opponent picture instead of the player's own.
    void SetAIAvatar();
    void SetViewType(AvatarViewType type) { viewType = type; }
    AvatarViewType GetViewType() const { return viewType; }
    bool IsAIAvatar() const { return aiAvatar; }
    // The mark of where the online player is; hidden for a computer opponent.
    void SetOnlineMarkerVisible(bool on) { onlineMarkerVisible = on; }
    bool IsOnlineMarkerVisible() const { return onlineMarkerVisible; }

private:
    AvatarViewType viewType = ViewBesideShip;
    bool aiAvatar = false;
    bool onlineMarkerVisible = false;
};

}  // namespace KQ

#endif
