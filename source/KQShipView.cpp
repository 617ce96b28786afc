// How the ship looks and is laid out: the looks of its cells, a tap on a cell while building,
// the flight look and layout, the finish-order slot, the avatar and the owner's name, the
// aside slots' arrangement, the display modes of the build screens, the glow of flight and
// the operations on the layers and taps of every tile.
#include "KQShip.h"

#include "KQAvatar.h"
#include "KQBuildPointsRules.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQOrdinalTokenSlot.h"
#include "KQPlayer.h"
#include "KQShipBuildSceneBase.h"
#include "KQShipMiniature.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVCountDownTimerLabel.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVUIComponent.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnVirtualScreen.h"

#include <algorithm>
#include <cmath>

namespace KQ {

namespace {

void takeColour(TEV::Component& c, CIwColour colour)
{
    c.SetModelColour(colour);
    c.animatedValues.colour = colour;
}

constexpr Kiln::AnimEaseType kLinear = Kiln::AnimEaseType(0);
// A miniature is small: the laid finish token in it is drawn larger than on the ship.
constexpr float kPreviewTokenScale = 2.5f;
constexpr float kPreviewNameScale = 2.0f;  // a miniature's owner name against its avatar's
// Between a miniature's board and the column of its avatar and name, where the box has room.
constexpr float kPreviewColumnGap = 24.0f;
constexpr float kPortraitCanvasLongSide = 2048.0f;

// A canvas wider than the portrait one is drawn smaller on the same window: what must stay
// readable on it (an owner's avatar and name) grows by this much.
float wideCanvasScale()
{
    Kiln::BaseGame const* game = Kiln::GetGame();
    Kiln::VirtualScreen const* screen = game ? game->GetVirtualScreen() : nullptr;
    return screen ? std::max(1.0f, screen->GetVirtualWidth() / kPortraitCanvasLongSide) : 1.0f;
}

// The local player's ship, or null.
Ship* localShip()
{
    GameSession const* session = GetZUDezeSession();
    Player const* local = session ? dynamic_cast<Player*>(session->GetThisPlayer().Get()) : nullptr;
    return local ? local->ship.Get() : nullptr;
}

bool dragInProgress()
{
    Kiln::BaseGame const* game = Kiln::GetGame();
    Ptr<Kiln::BaseScene> const current = game ? game->getCurrentScene() : nullptr;
    auto const* scene = dynamic_cast<TEV::Scene const*>(current.Get());
    return scene && scene->IsDragging();
}

}  // namespace

// ---- Cell looks ----------------------------------------------------------------------------

CIwColour ShipSlot::GetStateColour(EGraphicsState state)
{
    switch (state) {
    case Normal:
        return CIwColour{141, 212, 225, 90};
    case Available:
        return CIwColour{40, 151, 206, 255};
    case AvailableNoPoints:
        return CIwColour{150, 10, 10, 255};
    case DragTarget:
        return CIwColour{255, 255, 255, 255};
    case Welded:
        return CIwColour{255, 255, 255, 50};
    case Forbidden:
        return CIwColour{255, 0, 0, 50};
    case Hidden:
        return CIwColour{255, 255, 255, 0};
    }
    return CIwColour{255, 255, 255, 150};
}

void ShipSlot::SetState(EGraphicsState state)
{
    graphicsState = state;
    if (background)
        takeColour(*background, GetStateColour(state));
}

void ShipSlot::SetStateAnim(EGraphicsState state, float duration)
{
    graphicsState = state;
    if (!background)
        return;
    background->RemoveAnimation(ANIM_COLOR_HASH);
    background->BeginAnimation();
    background->SetModelColour(GetStateColour(state));
    background->AddAnimationKeyframe(duration, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
}

void ShipSlot::CreateSlotAnim()
{
    if (!background)
        return;
    TEV::Area& bg = *background;
    bg.RemoveAnimation(ANIM_SCALEX_HASH);
    bg.RemoveAnimation(ANIM_SCALEY_HASH);
    bg.SetScaleXY(0.05f, 0.05f);
    bg.BeginAnimation();
    graphicsState = Normal;
    bg.SetModelColour(GetStateColour(Normal));
    bg.SetScaleXY(1.05f, 1.05f);
    bg.AddAnimationKeyframe(0.3f, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
    bg.SetScaleXY(1.0f, 1.0f);
    bg.AddAnimationKeyframe(0.15f, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
}

// ---- A tap on a cell while building -----------------------------------------------------

bool ShipSlot::onTap(float, float)
{
    if (!GetZUDezeSession())
        return false;
    Ship* const ship = localShip();
    if (!ship || dragInProgress())
        return false;
    Ptr<ShipPart> const pending = ship->lastPart;
    if (!pending)
        return true;
    if (GetPart() == pending.Get()) {
        pending->BeginAnimation();
        pending->RotatePart(true);
        pending->CommitAnimation(ANIM_DURATION, kLinear);
        return true;
    }
    if (!ship->validSlotIndices.count(uint32_t(index)))
        return true;
    Ptr<ShipSlot> const fromCell = ship->GetSlot(pending);
    Ptr<AsideSlot> const fromAside = fromCell ? nullptr : ship->GetAsideSlot(pending);
    if (!fromCell && !fromAside)
        return false;
    // Turn-based building charges points for taking a tile off an aside slot onto the ship.
    if (fromAside) {
        ShipBuildSceneBase const* scene = ShipBuildSceneBase::GetCurrent();
        BuildPointsRules const* rules = scene ? scene->GetBuildPointsRules() : nullptr;
        if (rules && IsTurnBasedMission() && !rules->IsPossibleToMoveOnShipFromAside(true, pending->refundable))
            return true;
    }
    if (pending->state == ShipPart::OnShip && fromCell && !ship->CanRemovePart(fromCell))
        return true;
    GameSession const* session = GetZUDezeSession();
    Ptr<Player> const player = dynamic_cast<Player*>(session->GetThisPlayer().Get());
    pending->BeginAnimation();
    if (pending->PickPart(player)) {
        int32_t const rotation = pending->rotation;
        Ptr<ShipSlot> const self = this;
        bool moved = ship->TrySnapToSlot(pending.Get(), this, false) == self &&
                     pending->DropPartOnShipSlot(pending->rotation, self, player);
        if (!moved) {
            pending->setPartRotation(rotation);
            if (fromCell)
                pending->DropPartOnShipSlot(rotation, fromCell, player);
            else
                pending->DropPartOnAsideSlot(fromAside, player);
        }
    }
    pending->CommitAnimation(ANIM_DURATION, kLinear);
    return true;
}

// ---- Flight look of a cell ---------------------------------------------------------------

void ShipSlot::SetUIFlight(bool flag)
{
    if (background)
        background->SetVisible(false);
    SetPivot(0.0f, 0.0f);
    Ptr<ShipPart> const part = GetPart();
    if (!part)
        return;
    part->SetScaleXY(1.0f, 1.0f);
    part->SetSize(GetWidth(), GetHeight());
    part->SetUIFlight(flag);
    part->SetPivot(0.5f, 0.5f);
}

void ShipSlot::SetMiniature()
{
    if (background)
        background->SetVisible(false);
}

void ShipSlot::SetMaximize()
{
    if (background)
        background->SetVisible(true);
}

void ShipSlot::ReleaseTextures()
{
    if (background)
        background->SetTexture(static_cast<Kiln::Texture*>(nullptr));
    if (Ptr<ShipPart> const part = GetPart())
        part->ReleaseTextures();
}

// ---- Avatar and name -----------------------------------------------------------------------

void Ship::SetAvatarSizeAndPosition()
{
    if (!avatar || !plan)
        return;
    SetAvatarPosition(otherSide);
    float const w = avatar->GetWidth(), h = avatar->GetHeight();
    float const sx = w > 0 ? cellSize * plan->avatarSize[0] / w : 1.0f;
    float const sy = h > 0 ? cellSize * plan->avatarSize[1] / h : 1.0f;
    avatar->SetScaleXY(sx, sy);
    scalePlayerNameLabel(wideCanvasScale());
}

void Ship::scalePlayerNameLabel(float scale, bool below) const
{
    if (!playerNameLabel || !avatar)
        return;
    // The text's foot stays just above the avatar (or its top just below it) at any scale.
    playerNameLabel->SetScaleXY(scale, scale);
    playerNameLabel->SetPosition(avatar->GetWidth() * 0.5f,
                                 below ? avatar->GetHeight() + 10.0f + 50.0f * scale : -10.0f - 50.0f * scale);
}

void Ship::SetAvatarPosition(bool useOtherSide) const
{
    if (!avatar || !plan)
        return;
    float const* at = useOtherSide ? plan->avatarPositionOtherSide : plan->avatarPosition;
    avatar->SetPosition(gridLeft + cellSize * at[0], gridTop + cellSize * at[1]);
}

void Ship::CreatePlayerNameLabel()
{
    Player const* owner = GetKQOwner();
    if (!avatar || !owner)
        return;
    // The label is no piece of the game: events never name it.
    TEV::RegistrationPause const pause;
    if (playerNameLabel)
        playerNameLabel->RemoveFromParent();
    playerNameLabel = new TEV::BMLabel("#roboto", 0.0f, 0.0f, avatar->GetWidth() + 50.0f, 100.0f, "", false);
    // The name alone: the label takes the player's colour itself, and the messages' coloured
    // form would show its markup as letters here.
    playerNameLabel->SetText(owner->name, Kiln::TEXT_MODE_PLAIN);
    playerNameLabel->SetPivot(0.5f, 0.5f);
    playerNameLabel->SetColor(NameInk(owner->GetPlayerColorAsIwColour()));
    playerNameLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    playerNameLabel->SetVAlign(Kiln::TextStyle::VALIGN_BOTTOM);
    playerNameLabel->SetFontSize2Scale(60);
    playerNameLabel->SetTextAutoresizing(true);
    avatar->Add(Ptr<TEV::Component>(playerNameLabel.Get()), avatar->GetWidth() * 0.5f, -60.0f);
    scalePlayerNameLabel(wideCanvasScale());
}

CIwColour Ship::NameInk(uint32_t abgr)
{
    auto const mixed = [abgr](float toWhite) {
        auto const mix = [&](int shift) {
            float const c = float((abgr >> shift) & 0xFF);
            return uint8_t(std::lround(c + (255.0f - c) * toWhite));
        };
        return CIwColour{mix(0), mix(8), mix(16), 255};
    };
    // The board's own luminance (about 0.007) makes 4.5 : 1 a luminance of 0.21; the top of
    // the building's background picture (about 0.024) asks for 0.28, and a little more keeps
    // it over the lighter clouds.
    constexpr float kLeast = 0.30f;
    float toWhite = 0.0f;
    for (int step = 0; step < 20 && TEV::UIComponent::Luminance(mixed(toWhite)) < kLeast; ++step)
        toWhite += 0.05f;
    return mixed(toWhite);
}

// ---- Finish-order slot ---------------------------------------------------------------------

void Ship::CreateOrdinalTokenSlot()
{
    if (finishOrderSlot)
        finishOrderSlot->RemoveFromParent();
    finishOrderSlot = new OrdinalTokenSlot;
    finishOrderSlot->SetSize(cellSize, cellSize * 0.5f);
    finishOrderSlot->highlight->SetSize(cellSize, cellSize * 0.5f);
    Add(Ptr<TEV::Component>(finishOrderSlot.Get()));
    PlaceFinishOrderSlot(1.0f, false);
}

void Ship::PlaceFinishOrderSlot(float scale, bool underGrid) const
{
    if (!finishOrderSlot)
        return;
    float const w = finishOrderSlot->GetWidth() * scale, h = finishOrderSlot->GetHeight() * scale;
    float const rows = plan ? float(plan->height) : 0.0f;
    float const bottom = gridTop + cellSize * rows;
    finishOrderSlot->SetScaleXY(scale, scale);
    if (underGrid)
        finishOrderSlot->SetPosition(gridLeft, bottom + cellSize * 0.25f);
    else
        finishOrderSlot->SetPosition(std::max(0.0f, gridLeft - w - cellSize * 0.25f), bottom - h);
}

void Ship::GetBoardBounds(float& x, float& y, float& width, float& height) const
{
    float const columns = plan ? float(plan->width) : 0.0f, rows = plan ? float(plan->height) : 0.0f;
    float left = gridLeft, top = gridTop, right = gridLeft + cellSize * columns, bottom = gridTop + cellSize * rows;
    if (asideSlotsGroups)
        for (Ptr<AsideSlotsGroup> const& group : asideSlotsGroups->groups) {
            if (!group || !group->IsVisible())
                continue;
            left = std::min(left, group->GetX());
            top = std::min(top, group->GetY());
            right = std::max(right, group->GetX() + group->GetWidth());
            bottom = std::max(bottom, group->GetY() + group->GetHeight());
        }
    x = left;
    y = top;
    width = std::max(0.0f, right - left);
    height = std::max(0.0f, bottom - top);
}

// ---- Aside slots -------------------------------------------------------------------------

void Ship::AdjustPositionOfAvatarAndAsideSlot(bool a, bool b)
{
    SetAsideSlotsPosition(a != b);
    otherSide = a == b;
}

void Ship::SetAsideSlotsPosition(bool ordinary) const
{
    if (!plan || !asideSlotsGroups)
        return;
    auto const found = plan->asideSlots.find(plan->asideSlotsCount);
    if (found == plan->asideSlots.end() || !found->second)
        return;
    std::vector<Ptr<AsideSlotsGroup>> const& groups = asideSlotsGroups->groups;
    size_t i = 0;
    for (Ptr<ShipPlanAsideSlotsGroup> const& described : found->second->groups) {
        if (i >= groups.size())
            break;
        AsideSlotsGroup* const group = groups[i++].Get();
        ShipPlanAsideSlotsGroup const& description = *described;
        CIwFVec2 const size(description.size[0], description.size[1]);
        if (ordinary) {
            if (otherSide)
                group->FlipBackgroundHorizontally(true);
            SetAsideSlotsGroupLeftOfShip(group, CIwFVec2(description.position[0], description.position[1]), size);
        } else {
            if (!otherSide)
                group->FlipBackgroundHorizontally(false);
            SetAsideSlotsGroupRightOfShip(
                group, CIwFVec2(description.positionOtherSide[0], description.positionOtherSide[1]), size);
        }
        for (Ptr<AsideSlot> const& slot : group->slots) {
            if (!slot->description)
                continue;
            CIwFVec2 const at(slot->description->x, slot->description->y);
            if (ordinary)
                SetAsideSlotLeftOfShip(slot.Get(), at);
            else
                SetAsideSlotRightOfShip(slot.Get(), at);
        }
    }
}

void Ship::SetAsideSlotsGroupLeftOfShip(AsideSlotsGroup* group, CIwFVec2 position, CIwFVec2 size) const
{
    if (plan && plan->random)
        position.x += float(plan->width);
    SetAsideSlotsGroupRightOfShip(group, position, size);
}

void Ship::SetAsideSlotsGroupRightOfShip(AsideSlotsGroup* group, CIwFVec2 position, CIwFVec2 size) const
{
    if (!group)
        return;
    group->SetPosition(gridLeft + cellSize * position.x, gridTop + cellSize * position.y);
    group->SetSize(size.x * cellSize, size.y * cellSize);
}

void Ship::SetAsideSlotLeftOfShip(AsideSlot* slot, CIwFVec2 position) const
{
    if (!slot)
        return;
    slot->SetPosition(position.x * cellSize, position.y * cellSize);
    slot->SetSize(cellSize, cellSize);
}

void Ship::SetAsideSlotRightOfShip(AsideSlot* slot, CIwFVec2 position) const
{
    // A mirrored group keeps each slot's own place in it, as the ship's construction does.
    SetAsideSlotLeftOfShip(slot, position);
}

// ---- Display modes -------------------------------------------------------------------------

void Ship::SetupModeLarge(float x, float y, float scale, ShipMiniature* miniature, bool animate, bool setLayers)
{
    if (!miniature)
        return;
    bool const ownAvatar = !miniature->IsSynchronising();
    if (ownAvatar && avatar) {
        avatar->ChangeParent(this, true);
        avatar->SetDrawLayer(6);
        avatar->SetAnimLayer(6);
    }
    if (setLayers) {
        SetLayersToAll(kInheritLayer);
        SetDrawLayer(5);
        SetAnimLayer(5);
    }
    if (animate) {
        clearAnimations();
        BeginAnimation();
        if (avatar)
            avatar->BeginAnimation();
    }
    SetPosition(x, y);
    SetScaleXY(scale, scale);
    PlaceFinishOrderSlot(1.0f, false);
    if (ownAvatar)
        SetAvatarSizeAndPosition();
    SetVisible(true);
    if (animate) {
        if (avatar)
            avatar->CommitAnimation(0.5f, kLinear);
        CommitAnimation(0.5f, kLinear);
    }
}

void Ship::SetupModeMiniature(ShipMiniature* miniature, bool animate)
{
    if (!miniature)
        return;
    if (!miniature->IsSynchronising()) {
        SetupModePreview(miniature, animate);
        return;
    }
    if (animate) {
        clearAnimations();
        BeginAnimation();
    }
    SetPosition(miniature->GetX() - 32.0f, miniature->GetY());
    SetScaleXY(0.125f, 0.125f);
    SetVisible(false);
    if (animate)
        CommitAnimation(0.5f, kLinear);
}

void Ship::SetupModePreview(ShipMiniature* miniature, bool animate)
{
    SetName("SomeShip");
    if (!miniature)
        return;
    if (avatar)
        avatar->ChangeParent(miniature, true);
    if (animate) {
        clearAnimations();
        BeginAnimation();
        if (avatar) {
            avatar->clearAnimations();
            avatar->BeginAnimation();
        }
    }
    // The avatar with its owner's name at one side of the box. The name, wider than its
    // avatar and centred on it, ends at the box's edge on that side: the buttons in the
    // screen's corner stand right of the last box. Where the box is wide enough the board
    // keeps clear of that column.
    float const box = miniature->GetWidth();
    float column = 0.0f;
    // Where the owner's name over the avatar ends, down from the box's top.
    float nameFoot = 0.0f;
    if (avatar && plan) {
        // 70 units a plan cell. A canvas wider than the portrait one is drawn smaller on the
        // same window, so the avatar, and its name with it, grows by as much.
        float const wide = wideCanvasScale();
        float const aw = avatar->GetWidth(), ah = avatar->GetHeight();
        float const sx = aw > 0 ? 70.0f * wide * plan->avatarSize[0] / aw : 1.0f;
        float const sy = ah > 0 ? 70.0f * wide * plan->avatarSize[1] / ah : 1.0f;
        avatar->SetScaleXY(sx, sy);
        // The small avatar would shrink its name past reading.
        float const nameScale = kPreviewNameScale;
        float const half = (playerNameLabel ? playerNameLabel->GetWidth() * nameScale : aw) * sx * 0.5f;
        float const centre =
            otherSide ? std::max(20.0f + aw * sx * 0.5f, half) : std::min(box - aw * sx * 0.5f, box - half);
        avatar->SetPosition(centre - aw * sx * 0.5f, sy / wide * 100.0f + 25.0f);
        avatar->SetDrawLayer(0);
        // The miniatures stand at the wide canvas's top edge: the name goes under the avatar.
        scalePlayerNameLabel(nameScale, wide > 1.0f);
        float const drawn = std::max(aw * sx, 2.0f * half);
        column = drawn > 0.0f && box - drawn - kPreviewColumnGap >= 0.5f * box ? drawn + kPreviewColumnGap : 0.0f;
        if (playerNameLabel && wide <= 1.0f)
            nameFoot =
                avatar->GetY() + (playerNameLabel->GetY() + playerNameLabel->GetHeight() * nameScale * 0.5f) * sy;
    }
    float const room = box - column;
    // A box too narrow for a column of its own lays the board below the name: the board's
    // aside slots, above its grid, would stand behind the name's letters.
    float const top = column > 0.0f ? 0.0f : std::clamp(nameFoot, 0.0f, miniature->GetHeight() * 0.5f);
    float const tall = miniature->GetHeight() - top;
    // The board, not the whole screen-wide ship, fills the rest of the box: the shape is
    // what a player looks for; the laid finish token shows under it or left of it, wherever
    // the board is drawn the larger (beside it in a wide box, whose height the board then
    // takes whole).
    float bx = 0.0f, by = 0.0f, w = 0.0f, h = 0.0f;
    GetBoardBounds(bx, by, w, h);
    if (w <= 0.0f || h <= 0.0f) {
        bx = by = 0.0f;
        w = GetWidth();
        h = GetHeight();
    }
    auto fit = [room, tall](float width, float height) {
        return width > 0 && height > 0 ? std::min(room / width, tall / height) : 1.0f;
    };
    // Left of the grid however near the ship's own edge the grid stands: the box holds both.
    auto placeBeside = [this] {
        PlaceFinishOrderSlot(kPreviewTokenScale, false);
        float const width = finishOrderSlot->GetWidth() * kPreviewTokenScale;
        finishOrderSlot->SetPosition(gridLeft - width - cellSize * 0.25f, finishOrderSlot->GetY());
    };
    if (finishOrderSlot) {
        placeBeside();
        float const besideLeft = std::min(bx, finishOrderSlot->GetX());
        float const besideWidth = bx + w - besideLeft;
        PlaceFinishOrderSlot(kPreviewTokenScale, true);
        float const underHeight =
            std::max(h, finishOrderSlot->GetY() + finishOrderSlot->GetHeight() * kPreviewTokenScale - by);
        if (fit(besideWidth, h) > fit(w, underHeight)) {
            placeBeside();
            w = besideWidth;
            bx = besideLeft;
        } else {
            h = underHeight;
        }
    }
    float const k = fit(w, h);
    SetScaleXY(k, k);
    SetPosition(miniature->GetX() + (otherSide ? column : 0.0f) + (room - w * k) * 0.5f - bx * k,
                miniature->GetY() + top + (tall - h * k) * 0.5f - by * k);
    SetDrawLayer(0);
    miniature->AdjustGlowToShip();
    SetVisible(true);
    if (animate) {
        AddAnimationKeyframe(0.5f, kLinear, kLinear);
        if (avatar)
            avatar->AddAnimationKeyframe(0.5f, kLinear, kLinear);
    }
}

// ---- Flight ----------------------------------------------------------------------------------

void Ship::SetUIFlight(bool, bool flag)
{
    if (asideSlotsGroups)
        asideSlotsGroups->SetUIFlight();
    if (finishOrderSlot)
        finishOrderSlot->SetVisible(false);
    if (avatar && avatar->GetParent() == this) {
        avatar->RemoveFromParent();
        avatar = nullptr;
    }
    for (Ptr<ShipSlot> const& slot : slots)
        if (slot)
            slot->SetUIFlight(flag);
    LoadCatapultNeighbours();
    CalculateDurability();
    for (Ptr<TEV::Component> view : {Ptr<TEV::Component>(timerLabel.Get()), Ptr<TEV::Component>(timerPanel.Get()),
                                     Ptr<TEV::Component>(playerNameLabel.Get())})
        if (view)
            view->RemoveFromParent();
    releaseTimer();
    timerLabel = nullptr;
    timerPanel = nullptr;
    playerNameLabel = nullptr;
}

void Ship::releaseTimer()
{
    // The countdown and its panel hold each other, and the owner's timer holds the label.
    if (timerLabel) {
        timerLabel->companion = nullptr;
        timerLabel->RemoveFromTimer();
    }
}

void Ship::RepositionSlots()
{
    if (!plan || plan->height == 0)
        return;
    float const W = GetWidth(), H = GetHeight();
    cellSize = (H - 128.0f) / float(plan->height);
    gridLeft = (W - 128.0f - cellSize * float(plan->width)) * 0.5f + 64.0f;
    gridTop = (H - 128.0f - cellSize * float(plan->height)) * 0.5f + 64.0f;
    for (uint32_t i : plan->indices) {
        Ptr<ShipSlot> const slot = GetSlot(int(i));
        if (!slot)
            continue;
        slot->SetPosition(gridLeft + float(i % plan->width) * cellSize, gridTop + float(i / plan->width) * cellSize);
        slot->SetSize(cellSize, cellSize);
        slot->SetScaleXY(1.0f, 1.0f);
        if (Ptr<ShipPart> const part = slot->GetPart()) {
            float const angle = part->GetAngle();
            slot->PutPart(part);
            part->SetAngle(angle);
        }
    }
    CreateAxisLabels();
}

void Ship::CreateGlow(const char* picture)
{
    if (!picture || !*picture)
        return;
    if (glow)
        glow->RemoveFromParent();
    glow = new TEV::Area(picture, TEV::Area::BG_IMAGE);
    float const w = GetWidth() - 2.0f * gridLeft, h = GetHeight() - 2.0f * gridTop;
    float const m = 0.3f * std::max(w, h);
    glow->SetPosition(gridLeft - m, gridTop - m);
    glow->SetSize(w + 2.0f * m, h + 2.0f * m);
    glow->SetModelAlpha(127);
    glow->animatedValues.colour.a = 127;
    glow->SetDrawLayer(0);
    glow->SetAnimLayer(0);
    AddAsFirst(Ptr<TEV::Component>(glow.Get()));
}

// ---- Layers and taps -------------------------------------------------------------------------

void Ship::SetAllPartsLayers(int layer)
{
    for (Ptr<ShipPart> const& part : PartsOf(*this)) {
        part->SetDrawLayer(layer);
        part->SetAnimLayer(layer);
    }
}

void Ship::SetPartsTappableByType(ShipPartType* type)
{
    for (Ptr<ShipPart> const& part : PartsOf(*this))
        if (part->getType(false) == type)
            part->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
}

void Ship::SetPartsTappableAliens()
{
    for (Ptr<ShipPart> const& part : PartsOf(*this))
        if (CanHaveAlien(part.Get(), TokenCrew::AnyCrew))
            part->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
}

void Ship::ReleaseTextures()
{
    for (Ptr<ShipSlot> const& slot : slots)
        if (slot)
            slot->ReleaseTextures();
}

std::pair<float, float> Ship::GetBottomAndLeftOfShip() const
{
    float left = GetWidth(), bottom = 0.0f;
    for (Ptr<ShipSlot> const& slot : slots)
        if (slot) {
            left = std::min(left, slot->GetLeft());
            bottom = std::max(bottom, slot->GetBottom());
        }
    return {left, bottom};
}

}  // namespace KQ
