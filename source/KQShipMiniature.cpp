/*
 * Builds and refreshes a scaled-down picture of a ship: tinted cells, a glow and a finish-order
 * picture. Create links the ship, sizes the frame, makes the glow and, for a detailed view, works
 * out cell size and offsets before the first synchronisation. From then on Update repeats the
 * synchronisation while the view is visible and the synchronising flag is set. The cells vector
 * runs parallel to the ship's slots, so index i means the same place in both. Taps are passed to
 * the current build scene.
 */
#include "KQShipMiniature.h"

#include "KQOrdinalToken.h"
#include "KQOrdinalTokenSlot.h"
#include "KQShip.h"
#include "KQShipBuildSceneBase.h"
#include "KQShipPart.h"
#include "KQShipPartType.h"
#include "KQShipPlan.h"

#include "TEV/TEVRegistrationPause.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnTexture.h"

#include <algorithm>

namespace KQ {

KILN_DEFINE_CLASS_NAME(ShipMiniature, "ShipMiniature");

namespace {

constexpr float kTapMargin = 10.0f;
// The grid keeps this far from every edge.
constexpr float kGridBorder = 8.0f;
// Added to the full width and height; as the glow is centred, 35 of it shows past each edge.
constexpr float kGlowGrowth = 70.0f;
constexpr uint8_t kGlowShown = 230;
constexpr Kiln::AnimEaseType kMiniatureLinear = Kiln::AnimEaseType(0);

// The start value is set outside the animation and the target between begin and commit, so only
// the step to the target is animated. Running animations are cleared first so that an earlier fade
// cannot compete with this one.
void fadeAlpha(TEV::Component& c, uint8_t from, uint8_t to)
{
    c.clearAnimations();
    c.SetModelAlpha(from);
    c.BeginAnimation();
    c.SetModelAlpha(to);
    c.CommitAnimation(TEV::Component::ANIM_DURATION, kMiniatureLinear);
}

const char* glowPicture(ShipPlan::Type type)
{
    switch (type) {
    case ShipPlan::TypeII:
        return "buildScene/glowblue-shipminiII.png";
    case ShipPlan::TypeIII:
    case ShipPlan::TypeIIIA:
        return "buildScene/glowblue-shipminiIII.png";
    default:
        return "buildScene/glowblue-shipminiI.png";
    }
}

}  // namespace

// ---- One cell -------------------------------------------------------------------------------

ShipMiniatureSlot::ShipMiniatureSlot() = default;

// The header only forward-declares Kiln::Texture; releasing the texture pointer needs the full
// class, which is included here.
ShipMiniatureSlot::~ShipMiniatureSlot() = default;

// A held part wins over the slot's state, so a Hidden slot with a part still takes the part's
// colour. Asking for the real type keeps that colour even while the tile is artifacted. A part
// without a type falls through to the state test.
CIwColour ShipMiniatureSlot::CellColour(const ShipSlot& slot)
{
    if (ShipPart const* part = slot.HeldPart())
        if (ShipPartType const* type = part->getType(true))
            return type->color;
    if (slot.graphicsState == ShipSlot::Hidden)
        return CIwColour{0, 0, 0, 0};
    return CIwColour{64, 64, 64, 160};
}

void ShipMiniatureSlot::SynchronizeWith(Ship* ship, ShipSlot* slot)
{
    if (!ship || !slot)
        return;
    SetModelColour(CellColour(*slot));
}

void ShipMiniatureSlot::DrawContent(DrawParams params)
{
    // A failed lookup is remembered, so a missing picture is not searched for again at each draw.
    if (!texture && !textureMissing) {
        texture = TEV::Area::FindTexture("enemy_ship_field.png");
        textureMissing = !texture;
    }
    if (texture)
        DrawComponentTexture(params.renderer, texture.Get(), params.colour, params.highlightAlpha);
}

// ---- The miniature --------------------------------------------------------------------------

ShipMiniature::ShipMiniature() : TEV::Area(TEV::Area::BG_NONE)
{
    SetAcceptEvents();
}

ShipMiniature::~ShipMiniature() = default;

void ShipMiniature::SetAcceptEvents()
{
    SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
    hitMargin.left = hitMargin.top = hitMargin.right = hitMargin.bottom = kTapMargin;
}

// Can be called again for another ship: the old cells are detached from the view before the vector
// forgets them. Without detail it returns before the grid is worked out, leaving cell size and
// offsets as they were.
void ShipMiniature::Create(Kiln::RefCountedPtr<Ship> shown, float x, float y, float width, float height, bool detailed)
{
    if (!shown)
        return;
    synchronising = detailed;
    ship.AssignPtr(shown.Get());
    for (Ptr<ShipMiniatureSlot> const& cell : cells)
        if (cell)
            cell->RemoveFromParent();
    cells.clear();
    SetPosition(x, y);
    SetSize(width, height);
    // Needs the ship link and the frame size set above: the plan type picks the picture and the
    // frame gives its size.
    CreateGlow();
    if (!detailed) {
        SetDrawLayer(6);
        SetAnimLayer(6);
        return;
    }
    ShipPlan const* plan = shown->plan.Get();
    if (plan && plan->width > 0 && plan->height > 0) {
        float const w = float(plan->width), h = float(plan->height);
        float const inner = 2.0f * kGridBorder;
        // The tighter direction decides, so cells stay square and the spare room is split evenly.
        // A 216 x 116 frame with an 8 x 5 plan leaves 200 x 100 inside: min(25, 20) = 20, offsetX
        // = (200 - 160) / 2 + 8 = 28 and offsetY = 8.
        cellSize = std::min((width - inner) / w, (height - inner) / h);
        offsetX = (width - inner - cellSize * w) / 2.0f + kGridBorder;
        offsetY = (height - inner - cellSize * h) / 2.0f + kGridBorder;
    }
    SynchronizeWithShip();
}

void ShipMiniature::CreateGlow()
{
    TEV::RegistrationPause const noIds;
    Ship const* shown = GetShip();
    ShipPlan::Type const type = shown && shown->plan ? shown->plan->type : ShipPlan::TypeI;
    if (glow)
        glow->RemoveFromParent();
    glow = new TEV::Area(glowPicture(type), TEV::Area::BG_IMAGE);
    glow->SetSize(GetWidth() + kGlowGrowth, GetHeight() + kGlowGrowth);
    glow->SetPivot(0.5f, 0.5f);
    glow->SetAnimLayer(glow->GetOwnDrawLayer());
    Add(Ptr<TEV::Component>(glow.Get()));
    glow->SetPosition(GetWidth() / 2.0f, GetHeight() / 2.0f);
    glow->SetModelAlpha(0);
}

void ShipMiniature::ShowGlow()
{
    if (!glow)
        CreateGlow();
    // Starts from the model alpha, so calling this on a glow already shown runs from 230 to 230
    // and does not blink.
    fadeAlpha(*glow, glow->modelValues.colour.a, kGlowShown);
}

void ShipMiniature::HideGlow()
{
    if (glow)
        fadeAlpha(*glow, glow->modelValues.colour.a, 0);
}

void ShipMiniature::AdjustGlowToShip()
{
    Ship const* shown = GetShip();
    if (!glow || !shown)
        return;
    // Round the board the box shows, not the whole screen-wide ship.
    float bx = 0.0f, by = 0.0f, bw = 0.0f, bh = 0.0f;
    shown->GetBoardBounds(bx, by, bw, bh);
    if (bw <= 0.0f || bh <= 0.0f) {
        bx = by = 0.0f;
        bw = shown->GetWidth();
        bh = shown->GetHeight();
    }
    float const sx = shown->GetScaleX(), sy = shown->GetScaleY();
    // The glow is a square on the longer scaled side, placed by its centre pivot. With scale 0.5,
    // a 200 x 120 board gives side 100; with the ship 10 right of the miniature and bx 20, the
    // centre is at 10 + (20 + 100) * 0.5 = 70.
    float const side = std::max(bw * sx, bh * sy);
    glow->SetSize(side, side);
    glow->SetPosition(shown->GetX() - GetX() + (bx + bw * 0.5f) * sx, shown->GetY() - GetY() + (by + bh * 0.5f) * sy);
}

void ShipMiniature::SynchronizeWithShip()
{
    Ship* shown = GetShip();
    if (!shown || !shown->plan)
        return;
    size_t const count = size_t(shown->slots.size());
    if (cells.size() != count) {
        // The cells and the token's picture go; the glow and the player's badge stay. The
        // token check below adds the picture again.
        for (Ptr<ShipMiniatureSlot> const& cell : cells)
            if (cell)
                cell->RemoveFromParent();
        cells.clear();
        if (token)
            token->RemoveFromParent();
        // Both are reset together; with tokenShown left true, ShowOrdinalToken would return early
        // and the picture would stay away.
        token = nullptr;
        tokenShown = false;
        cells.resize(count);
    }
    uint32_t const columns = shown->plan->width;
    for (size_t i = 0; i < count; ++i) {
        ShipSlot* slot = shown->slots[uint32_t(i)].Get();
        Ptr<ShipMiniatureSlot>& cell = cells[i];
        if (!slot) {
            if (cell) {
                cell->RemoveFromParent();
                cell = nullptr;
            }
            continue;
        }
        if (!cell) {
            // Slots are stored row by row: with 10 columns, index 23 lands in column 3, row 2. A
            // plan width of zero puts the cells in a single row instead of dividing by zero.
            float const column = columns ? float(i % columns) : float(i);
            float const row = columns ? float(i / columns) : 0.0f;
            cell = new ShipMiniatureSlot;
            cell->SetSize(cellSize, cellSize);
            Add(Ptr<TEV::Component>(cell.Get()), column * cellSize + offsetX, row * cellSize + offsetY);
        }
        cell->SynchronizeWith(shown, slot);
    }
    OrdinalTokenSlot const* tokenSlot = shown->finishOrderSlot.Get();
    if (auto const* laid = tokenSlot ? dynamic_cast<OrdinalToken*>(tokenSlot->GetToken()) : nullptr)
        ShowOrdinalToken(laid->GetNumber());
}

bool ShipMiniature::Update(float dtMs)
{
    TEV::Area::Update(dtMs);
    // A hidden miniature is not refreshed; it catches up at the first update after it becomes
    // visible.
    if (synchronising && IsVisible())
        SynchronizeWithShip();
    return true;
}

void ShipMiniature::ShowOrdinalToken(int number)
{
    if (tokenShown)
        return;
    tokenShown = true;
    // A picture only: it must take no id that a replay would hand out at another frame.
    TEV::RegistrationPause const noIds;
    token = new OrdinalToken(number);
    Add(token, 0.0f, GetHeight());
    fadeAlpha(*token, 0, 255);
}

bool ShipMiniature::onTap(float, float)
{
    ShipBuildSceneBase const* scene = ShipBuildSceneBase::GetCurrent();
    if (!scene)
        return false;
    int32_t const status = scene->GetBuildingStatus();
    if (status != ShipBuildSceneBase::StatusRunning && status != ShipBuildSceneBase::StatusFinished)
        return false;
    ShowShipInScene();
    return true;
}

void ShipMiniature::ShowShipInScene()
{
    if (ShipBuildSceneBase* scene = ShipBuildSceneBase::GetCurrent())
        scene->ShowEnemyShip(Ptr<ShipMiniature>(this));
}

Ship* ShipMiniature::GetShip() const
{
    return ship.Get();
}

}  // namespace KQ
