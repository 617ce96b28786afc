#include "KQAvatar.h"

#include "KQPlayer.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(Avatar, "Avatar");

const char* const Avatar::kAIPicture = "avatars/ai/easy_basic.png";
const char* const Avatar::kEmptyPicture = "common/emptyAvatar.png";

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

namespace {

// The frame's border, as a share of the side.
constexpr float kFrameShare = 0.06f;

}  // namespace

void Avatar::SetAvatarFile(const Kiln::String& file)
{
    TEV::Avatar::SetAvatarFile(file);
    pictureRemoved = false;
    if (picture) {
        picture->SetTexture(avatarFile.c_str());
        picture->SetVisible(true);
    }
}

void Avatar::SetAvatarColor(Kiln::Color color)
{
    TEV::Avatar::SetAvatarColor(color);
    SetFrameHighlight(frameHighlighted);
}

void Avatar::RemoveAvatar()
{
    pictureRemoved = true;
    SetOnlineMarkerVisible(false);
    if (!picture)
        return;
    if (showEmptyAvatar)
        picture->SetTexture(kEmptyPicture);
    picture->SetVisible(showEmptyAvatar);
}

void Avatar::SetFlightAvatarSize(float w, float h)
{
    SetSize(w, h);
    if (!frame) {
        frame = new TEV::Area(TEV::Area::BG_COLOR);
        Add(Ptr<TEV::Component>(frame.Get()));
    }
    if (!picture) {
        picture = new TEV::Area(avatarFile.c_str(), TEV::Area::BG_IMAGE);
        Add(Ptr<TEV::Component>(picture.Get()));
    }
    frame->SetPosition(0, 0);
    frame->SetSize(w, h);
    picture->SetPosition(w * kFrameShare, h * kFrameShare);
    picture->SetSize(w * (1.0f - 2.0f * kFrameShare), h * (1.0f - 2.0f * kFrameShare));
    SetFrameHighlight(frameHighlighted);
}

CIwColour Avatar::frameColour() const
{
    // The player's colour tells whose picture it is; a player without one gets a plain frame.
    uint32_t const abgr = Player::GetColorIw(avatarColor);
    if (abgr == 0xFFFFFFFFu)
        return CIwColour{60, 70, 90, 255};
    return CIwColour{uint8_t(abgr), uint8_t(abgr >> 8), uint8_t(abgr >> 16), 255};
}

void Avatar::SetFlightLayers()
{
    SetLayersToAll(5);
}

void Avatar::SetFrameHighlight(bool on)
{
    frameHighlighted = on;
    if (frame)
        frame->SetBgColor(on ? kHighlightedFrame : frameColour());
}

}  // namespace KQ
