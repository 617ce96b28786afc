// A player's avatar in the game: the badge beside a ship's grid and on a ship miniature. It
// keeps the player's picture and colour, the layout it is shown in, and whether it stands
// for a computer opponent.
#ifndef KQ_AVATAR_H
#define KQ_AVATAR_H

#include "TEV/TEVArea.h"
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
    void ShowOnlineState(bool on) { SetOnlineMarkerVisible(on); }

    // The flight's look: the picture in a frame of w x h, drawn over the track.
    void SetFlightAvatarSize(float w, float h);
    void SetFlightLayers();
    // The frame shows who is meant: this device's player.
    void SetFrameHighlight(bool on);
    void ResetFrameHighlight() { SetFrameHighlight(false); }
    bool IsFrameHighlighted() const { return frameHighlighted; }
    void SetAvatarFile(const Kiln::String& file) override;
    // The frame follows the colour.
    void SetAvatarColor(Kiln::Color color) override;
    // Hides the picture and the markers; with the empty-avatar mark, shows kEmptyPicture
    // instead. A later SetAvatarFile shows a picture again.
    void RemoveAvatar();
    void SetShowEmptyAvatar(bool on) { showEmptyAvatar = on; }
    bool IsShowingEmptyAvatar() const { return showEmptyAvatar; }
    bool IsPictureRemoved() const { return pictureRemoved; }
    // The picture inside the frame; null before the frame's size is set.
    TEV::Area* GetPicture() const { return picture.Get(); }
    TEV::Area* GetFrame() const { return frame.Get(); }
    // The highlighted frame: white, so that it stands apart from every player's colour
    // (the yellow player's frame among them).
    static constexpr CIwColour kHighlightedFrame{255, 255, 255, 255};
    static const char* const kEmptyPicture;

private:
    CIwColour frameColour() const;

    AvatarViewType viewType = ViewBesideShip;
    bool aiAvatar = false;
    bool onlineMarkerVisible = false;
    bool frameHighlighted = false;
    bool showEmptyAvatar = false;
    bool pictureRemoved = false;
    Ptr<TEV::Area> frame;
    Ptr<TEV::Area> picture;
};

}  // namespace KQ

#endif
