/*
 * Builds the badge as a set of child areas around one centre, then lets each setter change
 * textures, colours or visibility on those parts. Setters that swap textures hold a PermanentGroup
 * while they work, so the images join the permanent resource group. Picture changes pass through
 * SetAvatarFile, and frame changes through SetFrameFile. The base class keeps the picture's file
 * name, and its version of an overridden setter runs before the parts are brought in line. View
 * type, colour and removal all decide what is visible, so the call made last wins.
 */
#include "KQAvatar.h"

#include "KQGameSession.h"
#include "KQPlayer.h"

#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/Network/KilnOnlineAccount.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVComponenManager.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(Avatar, "Avatar");

const char* const Avatar::kAIPicture = "avatars/ai/easy_basic.png";
const char* const Avatar::kEmptyPicture = "common/emptyAvatar.png";

namespace {

// The ordinary frame: the constructor starts with it and ResetFrameHighlight returns to it.
const char* const kFrame = "common/avatar_frame_common.png";

// Avatar pictures are shown in every scene: they join the permanent group, and the group
// that was current comes back when the operation returns.
class PermanentGroup {
public:
    // Without a resource manager the guard does nothing at either end. Guards may nest: the
    // constructor holds one while SetAvatarFile takes another, and the inner one puts back the
    // permanent group it found, so the outer one still restores the scene's group.
    PermanentGroup() : resources(Kiln::Singleton<Kiln::ResourceManager>::GetIfAny())
    {
        if (resources) {
            previous = resources->GetCurrentGroup();
            resources->SetCurrentGroup(Kiln::RG_PERMANENT);
        }
    }
    ~PermanentGroup()
    {
        if (resources)
            resources->SetCurrentGroup(previous);
    }
    // A copy would restore the group a second time, at the wrong moment.
    PermanentGroup(const PermanentGroup&) = delete;
    PermanentGroup& operator=(const PermanentGroup&) = delete;

private:
    Kiln::ResourceManager* resources;
    Kiln::ResourceGroup previous = Kiln::RG_DEFAULT;
};

// The pivot is the middle, so x and y give the part's centre. A null image makes an area without a
// background, which stays blank until a texture and the image type are set.
Ptr<TEV::Area> part(const char* image, float x, float y, float w, float h, bool visible)
{
    Ptr<TEV::Area> made = image ? new TEV::Area(image, TEV::Area::BG_IMAGE) : new TEV::Area(TEV::Area::BG_NONE);
    made->SetPivot(0.5f, 0.5f);
    made->SetPosition(x, y);
    made->SetSize(w, h);
    made->SetVisible(visible);
    return made;
}

// Accepts a part that has not been made, so callers need no check of their own.
void show(const Ptr<TEV::Area>& area, bool on)
{
    if (area)
        area->SetVisible(on);
}

}  // namespace

Avatar::Avatar()
{
    // The game's badge shows a picture, not the online screens' name strip.
    showName = false;
    GameSession* session = GetZUDezeSession();
    // An avatar is made whenever a scene shows a player: its parts take no component id, so
    // the ids of what a recorded game builds after it do not depend on how it is built.
    bool const registering = session && session->IsRegisteringComponents();
    // The flag is remembered because registration is switched back on at the end only if it was on
    // here.
    if (registering) {
        // The base's own parts were registered after the avatar: give back every id from the
        // last one down for as long as it names one of the avatar's parts. The avatar keeps
        // its own: the registry's reference is the only one on it while it is being built.
        TEV::ComponenManager& registry = session->GetComponentManager();
        for (;;) {
            TEV::Component* last = registry.GetLastId() > 0 ? registry.GetComponent(registry.GetLastId()) : nullptr;
            // The walk starts at the parent, so the avatar itself never counts as one of its
            // parts. With the avatar at id 40 and base parts at 41 and 42, the loop gives back 42,
            // then 41, and stops at 40.
            TEV::Component* up = last ? last->GetParent() : nullptr;
            while (up && up != this)
                up = up->GetParent();
            if (!last || up != this)
                break;
            last->SetComponentID(-1);
            registry.RemoveLastComponent();
        }
        session->SetRegisteringComponents(false);
    }
    {
        PermanentGroup const group;
        // Runs before the parts below exist, so they are not scaled by it: their sizes and
        // positions are already written for a side of 300.
        SetSize(kSide, kSide);
        float const mid = kSide / 2;
        background = part("avatars/backgrounds/blue.png", mid, mid, 250, 250, false);
        picture = part(nullptr, mid, mid, 250, 250, true);
        // Needs the picture area made just above, which has no image of its own until this call.
        SetAvatarFile(Kiln::String(kEmptyPicture));
        cross = part("common/cross.png", mid, mid, kSide, kSide, false);
        cross->SetName("cross");
        frame = part(kFrame, mid, mid, kSide, kSide, true);
        frame->SetName("frame");
        miniatureFrame = part("common/avatar_frame_miniature.png", mid, mid, kSide, kSide, false);
        miniatureFrame->SetName("frame_miniature");
        stars = part("common/avatar_stars_level_0.png", mid, 7.5f, 250, 108.125f, false);
        stars->SetName("stars");
        onlineState = part("multiplayerMenu/user_offline.png", mid, 278.125f, 62.5f, 62.5f, false);
        onlineState->SetName("online_state");
        // The numbers are SetSize's 480-high layout at 300, a factor of 0.625: 85 becomes 53.125,
        // 195 becomes 121.875, 92 becomes 57.5, and font size 50 becomes 31.25, cut to 31.
        rankLabel = new TEV::BMLabel("#roboto", 121.875f, 57.5f, 53.125f, 53.125f, "1", false);
        rankLabel->SetPivot(0.5f, 0.5f);
        rankLabel->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
        rankLabel->SetTextAutoresizing(true);
        rankLabel->SetFontSize2Scale(31);
        rankLabel->SetColor(0, 204, 255, 255);
        rankLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        rankLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
        // The label belongs to the stars, so hiding the stars takes the rank number with them, and
        // its position is relative to them.
        stars->Add(Ptr<TEV::Component>(rankLabel.Get()));
        for (const Ptr<TEV::Area>& child : {background, picture, cross, frame, miniatureFrame, stars, onlineState})
            Add(Ptr<TEV::Component>(child.Get()));
    }
    if (registering)
        session->SetRegisteringComponents(true);
}

Avatar::~Avatar() = default;

void Avatar::SetSize(float width, float height)
{
    // Both ratios must be taken before the base call changes the size. A side of 0 gives the
    // factor 1, which avoids a division by zero and leaves the children as they are in that
    // direction.
    float const rx = GetWidth() > 0 ? width / GetWidth() : 1.0f;
    float const ry = GetHeight() > 0 ? height / GetHeight() : 1.0f;
    TEV::Avatar::SetSize(width, height);
    // The label is a child of the stars and not of the avatar, so the loop below does not reach
    // it. It is laid out from the height alone: at 150 the factor is 0.3125 and the font size
    // 15.625, cut to 15.
    if (rankLabel) {
        // Laid out for a 480-high badge.
        float const m = height / 480.0f;
        rankLabel->SetSize(85 * m, 85 * m);
        rankLabel->SetPivot(0.5f, 0.5f);
        rankLabel->SetPosition(195 * m, 92 * m);
        rankLabel->SetFontSize2Scale(int(50 * m));
    }
    // Going from 300 to 150 gives the ratio 0.5: the picture shrinks from 250 to 125 and its
    // centre moves from 150 to 75. The sizes build on the current ones, so repeated calls add up.
    for (const Ptr<TEV::Component>& child : GetChildren()) {
        child->SetSize(child->GetWidth() * rx, child->GetHeight() * ry);
        child->SetPosition(child->GetX() * rx, child->GetY() * ry);
    }
}

void Avatar::SetAvatarFile(const Kiln::String& file)
{
    PermanentGroup const group;
    TEV::Avatar::SetAvatarFile(file);
    pictureRemoved = false;
    if (picture) {
        // The picture area was made without a background, so it needs the image type before a
        // texture can show.
        picture->SetBgType(TEV::Area::BG_IMAGE);
        // A player without a picture (a profile or a seat the server names none for) shows
        // the empty one, not a blank square.
        picture->SetTexture(avatarFile.isEmpty() ? kEmptyPicture : avatarFile.c_str());
        picture->SetPivot(0.5f, 0.5f);
        picture->SetVisible(true);
    }
}

void Avatar::SetAIAvatar()
{
    // The flag is separate from the picture: a later SetAvatarFile replaces the image and leaves
    // the flag set.
    aiAvatar = true;
    SetAvatarFile(Kiln::String(kAIPicture));
}

void Avatar::SetFrameFile(const char* file)
{
    PermanentGroup const group;
    if (frame)
        frame->SetTexture(file);
}

void Avatar::SetAvatarColor(Kiln::Color color)
{
    PermanentGroup const group;
    TEV::Avatar::SetAvatarColor(color);
    const char* disc = nullptr;
    switch (color) {
    case Kiln::COLOR_RED:
        disc = "avatars/backgrounds/red.png";
        break;
    case Kiln::COLOR_BLUE:
        disc = "avatars/backgrounds/blue.png";
        break;
    case Kiln::COLOR_GREEN:
        disc = "avatars/backgrounds/green.png";
        break;
    case Kiln::COLOR_YELLOW:
        disc = "avatars/backgrounds/yellow.png";
        break;
    default:
        break;
    }
    if (background) {
        // The disc is the ground the pilot's portrait stands on: the player's colour.
        if (disc)
            background->SetTexture(disc);
        // With VIEW_NO_BACKGROUND the disc still gets its new texture but stays hidden, so a later
        // view type can show it in the right colour.
        background->SetVisible(disc && viewType != VIEW_NO_BACKGROUND);
    }
    if (miniatureFrame) {
        // A colour that is not a player's tints opaque white.
        uint32_t const abgr = Player::GetColorIw(color);
        // The lowest byte is red and the highest alpha: 0xFF0000FF unpacks to red 255, green 0,
        // blue 0, alpha 255.
        CIwColour const tint{uint8_t(abgr), uint8_t(abgr >> 8), uint8_t(abgr >> 16), uint8_t(abgr >> 24)};
        miniatureFrame->SetModelColour(tint);
        // The animated copy is set too, so both hold the same tint.
        miniatureFrame->animatedValues.colour = tint;
    }
}

void Avatar::ShowBg(bool on)
{
    show(background, on);
}

// A player in the lobby shares the elsewhere picture here, whereas SetOnlineState gives that state
// a picture of its own.
const char* Avatar::GetOnlineStatusTexture(OnlineState state)
{
    switch (state) {
    case ONLINE_STATE_SAME_SESSION:
        return "multiplayerMenu/user_in_current_game.png";
    case ONLINE_STATE_IN_LOBBY:
    case ONLINE_STATE_ELSEWHERE:
        return "multiplayerMenu/user_online_elswhere.png";
    default:
        return "multiplayerMenu/user_offline.png";
    }
}

const char* Avatar::GetOnlineStatusTexture(Kiln::KilnOnlineState::OnlineState state, bool inCurrentSession)
{
    switch (state) {
    case Kiln::KilnOnlineState::IN_SESSION:
        return inCurrentSession ? "multiplayerMenu/user_in_current_game.png"
                                : "multiplayerMenu/user_online_elswhere.png";
    case Kiln::KilnOnlineState::IN_LOBBY:
    case Kiln::KilnOnlineState::IN_GAME:
        return "multiplayerMenu/user_online_elswhere.png";
    default:
        return "multiplayerMenu/user_offline.png";
    }
}

void Avatar::SetOnlineState(OnlineState state)
{
    PermanentGroup const group;
    TEV::Avatar::SetOnlineState(state);
    if (!onlineState)
        return;
    switch (state) {
    case ONLINE_STATE_SAME_SESSION:
        onlineState->SetTexture("multiplayerMenu/user_in_current_game.png");
        break;
    case ONLINE_STATE_IN_LOBBY:
        onlineState->SetTexture("multiplayerMenu/user_in_lobby.png");
        break;
    case ONLINE_STATE_ELSEWHERE:
        onlineState->SetTexture("multiplayerMenu/user_online_elswhere.png");
        break;
    case ONLINE_STATE_OFFLINE:
        onlineState->SetTexture("multiplayerMenu/user_offline.png");
        break;
    default:
        // A state without a picture: the resource manager's missing-texture look.
        onlineState->SetTexture("divny_stav_co_nema_obrazek");
        break;
    }
}

void Avatar::ShowOnlineState(bool on)
{
    show(onlineState, on);
}

bool Avatar::IsOnlineMarkerVisible() const
{
    return onlineState && onlineState->IsVisible();
}

void Avatar::SetSlotType(SlotType type)
{
    PermanentGroup const group;
    const char* slotFrame = nullptr;
    const char* slotPicture = nullptr;
    switch (type) {
    case SLOT_REQUIRED:
        slotFrame = "multiplayerMenu/slot_required.png";
        slotPicture = "multiplayerMenu/required.png";
        break;
    case SLOT_RESERVED:
        slotFrame = "multiplayerMenu/slot_reserved.png";
        slotPicture = "multiplayerMenu/reserved.png";
        break;
    case SLOT_OPTIONAL:
        slotFrame = "multiplayerMenu/slot_optional.png";
        slotPicture = "multiplayerMenu/optional.png";
        break;
    case SLOT_CLOSED:
        // A closed slot has no picture, so it leaves early. RemoveAvatar shows the frame but keeps
        // its texture, so the closed look set here survives.
        SetFrameFile("multiplayerMenu/slot_closed.png");
        RemoveAvatar();
        return;
    // Other values, SLOT_AI among them, leave the badge untouched.
    default:
        return;
    }
    SetFrameFile(slotFrame);
    SetAvatarFile(Kiln::String(slotPicture));
}

void Avatar::RemoveAvatar()
{
    show(onlineState, false);
    show(background, false);
    show(stars, false);
    show(miniatureFrame, false);
    show(frame, true);
    show(picture, false);
    avatarFile = Kiln::String();
    if (emptyAfterRemove)
        SetAvatarFile(Kiln::String(kEmptyPicture));
    // Must come last, because SetAvatarFile clears the flag. With the empty picture on show, the
    // picture does not count as removed.
    pictureRemoved = !emptyAfterRemove;
}

void Avatar::ClearAvatar()
{
    TEV::Avatar::ClearAvatar();
    RemoveAvatar();
}

void Avatar::LoadFromOnlineAccount(Kiln::OnlineAccount* account, const Kiln::SessionId& sessionId)
{
    TEV::Avatar::LoadFromOnlineAccount(account, sessionId);
    // These are only the starting looks. With an account, SetAvatarColor below has the last word
    // on the background and hides it for a colour without a disc or for VIEW_NO_BACKGROUND.
    show(background, true);
    show(stars, true);
    show(frame, true);
    show(miniatureFrame, false);
    if (account) {
        SetRank(account->rank, false);
        SetAvatarColor(account->GetColor());
    }
}

void Avatar::SetViewType(int type)
{
    bool bg, star, mini, plain;
    switch (type) {
    case VIEW_PLAIN:
        bg = true, star = false, mini = false, plain = true;
        break;
    case VIEW_RANK:
        bg = true, star = true, mini = false, plain = true;
        break;
    case VIEW_MINIATURE:
        bg = true, star = false, mini = true, plain = false;
        break;
    case VIEW_NO_BACKGROUND:
        bg = false, star = false, mini = false, plain = true;
        break;
    default:
        return;
    }
    // Remembered for SetAvatarColor, which must not bring back a background this view hides.
    // Unknown types have returned by now, so the old view stays.
    viewType = AvatarViewType(type);
    show(background, bg);
    show(stars, star);
    show(miniatureFrame, mini);
    show(frame, plain);
}

void Avatar::ShowRank(bool on)
{
    show(background, true);
    show(frame, true);
    show(miniatureFrame, false);
    show(stars, on);
}

void Avatar::SetRank(int rank, bool animate)
{
    PermanentGroup const group;
    if (rankLabel) {
        rankLabel->SetText(Kiln::String::Format("%d", rank).c_str());
        if (animate) {
            // What is set before BeginAnimation is the starting point, and what is set before
            // CommitAnimation is the goal: the number shrinks from twelve times its size and fades
            // in over half a second.
            rankLabel->SetModelAlpha(0);
            rankLabel->SetScaleXY(12, 12);
            rankLabel->BeginAnimation();
            rankLabel->SetModelAlpha(255);
            rankLabel->SetScaleXY(1, 1);
            rankLabel->CommitAnimation(0.5f, Kiln::AnimEaseType(1));
        }
    }
    if (stars) {
        // Rank 5 still shows level 0, rank 6 starts level 1 and rank 11 starts level 2.
        const char* level = rank >= 0 && rank <= 5    ? "common/avatar_stars_level_0.png"
                            : rank >= 6 && rank <= 10 ? "common/avatar_stars_level_1.png"
                                                      : "common/avatar_stars_level_2.png";
        stars->SetTexture(level);
    }
}

void Avatar::SetFlightLayers()
{
    SetDrawLayer(4);
    SetAnimLayer(4);
}

void Avatar::SetCrossed(bool on)
{
    crossed = on;
    show(cross, on);
}

// Off means the dark frame and not the ordinary one; ResetFrameHighlight brings that back.
void Avatar::SetFrameHighlight(bool on)
{
    SetFrameFile(on ? "common/avatar_frame_common_bright.png" : "common/avatar_frame_common_dark.png");
}

void Avatar::ResetFrameHighlight()
{
    SetFrameFile(kFrame);
}

}  // namespace KQ
