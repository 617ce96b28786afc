// A player's picture in the game: a square button showing the picture over a disc of the
// player's colour, inside a frame, with optional rank stars and rank number, an
// online-state mark, a cross-out and the looks of a lobby slot. The badge beside a ship's
// grid, on a ship miniature, in the main menu and in the flight's track all use it.
#ifndef KQ_AVATAR_H
#define KQ_AVATAR_H

#include "TEV/TEVArea.h"
#include "TEV/TEVAvatar.h"

#include <cstdint>

namespace TEV {
class BMLabel;
}

namespace KQ {

class Avatar : public TEV::Avatar {
public:
    // Which of background, stars, miniature frame and frame show.
    enum AvatarViewType : int32_t {
        VIEW_PLAIN = 0,
        VIEW_RANK = 1,
        VIEW_MINIATURE = 2,
        VIEW_NO_BACKGROUND = 3,
    };
    // A lobby slot's state, numbered as the lobby numbers them.
    enum SlotType : int32_t {
        SLOT_REQUIRED = 0,
        SLOT_RESERVED = 1,
        SLOT_OPTIONAL = 2,
        SLOT_CLOSED = 3,
        SLOT_AI = 4,
    };

    // The picture every computer opponent shows.
    static const char* const kAIPicture;
    static const char* const kEmptyPicture;
    // The side the widget is built at; SetSize scales every part from it.
    static constexpr float kSide = 300.0f;

    Avatar();
    ~Avatar() override;
    KILN_CLASS_NAME(TEV::Avatar)

    // Also scales every part, and lays the rank number out for the new height.
    void SetSize(float width, float height) override;
    void SetAvatarFile(const Kiln::String& file) override;
    // The background disc shows the colour (hidden for a colour that is not a player's);
    // the miniature frame takes its tint.
    void SetAvatarColor(Kiln::Color color) override;
    void SetOnlineState(OnlineState state) override;
    using TEV::Avatar::SetOnlineState;
    void LoadFromOnlineAccount(Kiln::OnlineAccount* account, const Kiln::SessionId& sessionId) override;
    void ClearAvatar() override;
    void ShowRank(bool on) override;
    virtual void SetFrameFile(const char* file);

    // Shows the computer-opponent picture instead of the player's own.
    void SetAIAvatar();
    void ShowBg(bool on);
    void ShowOnlineState(bool on);
    void SetSlotType(SlotType type);
    // Hides the picture and the marks; with emptyAfterRemove shows kEmptyPicture instead.
    // A later SetAvatarFile shows a picture again.
    void RemoveAvatar();
    // Other values change nothing.
    void SetViewType(int type);
    AvatarViewType GetViewType() const { return viewType; }
    void SetRank(int rank, bool animate);
    void SetFlightLayers();
    void SetFlightAvatarSize(float w, float h) { SetSize(w, h); }
    void SetCrossed(bool on);
    bool IsCrossed() const { return crossed; }
    // The frame shows who is meant: this device's player.
    void SetFrameHighlight(bool on);
    void ResetFrameHighlight();

    // The mark picture of a badge's online state: 0 in the current game, 1 and 2 online
    // elsewhere, anything else offline.
    static const char* GetOnlineStatusTexture(OnlineState state);
    // The same for an account's state: in a session is the current game only for a player
    // of this session.
    static const char* GetOnlineStatusTexture(Kiln::KilnOnlineState::OnlineState state, bool inCurrentSession);

    bool IsAIAvatar() const { return aiAvatar; }
    // The older names of the online mark and the empty-avatar switch.
    void SetOnlineMarkerVisible(bool on) { ShowOnlineState(on); }
    bool IsOnlineMarkerVisible() const;
    void SetShowEmptyAvatar(bool on) { emptyAfterRemove = on; }
    bool IsShowingEmptyAvatar() const { return emptyAfterRemove; }
    bool IsPictureRemoved() const { return pictureRemoved; }

    TEV::Area* GetPicture() const { return picture.Get(); }
    TEV::Area* GetFrame() const { return frame.Get(); }
    TEV::Area* GetBackground() const { return background.Get(); }
    TEV::Area* GetMiniatureFrame() const { return miniatureFrame.Get(); }
    TEV::Area* GetStars() const { return stars.Get(); }
    TEV::Area* GetCross() const { return cross.Get(); }
    TEV::Area* GetOnlineStateMark() const { return onlineState.Get(); }
    TEV::BMLabel* GetRankLabel() const { return rankLabel.Get(); }

    // Set by the player-setting window before it removes a player.
    bool emptyAfterRemove = false;

private:
    Ptr<TEV::BMLabel> rankLabel;
    bool crossed = false;
    Ptr<TEV::Area> background;
    Ptr<TEV::Area> picture;
    Ptr<TEV::Area> cross;
    Ptr<TEV::Area> frame;
    Ptr<TEV::Area> miniatureFrame;
    Ptr<TEV::Area> stars;
    Ptr<TEV::Area> onlineState;

    AvatarViewType viewType = VIEW_PLAIN;
    bool aiAvatar = false;
    bool pictureRemoved = false;
};

}  // namespace KQ

#endif
