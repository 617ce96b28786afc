/*
 * Keeps two running tallies, ordinary and special, from the children that join and leave, and
 * shows each as a number on a dark plate. Placing a tile drops the given point: the base class's
 * random placing asks for a tilt and then a position, and the position is a fixed stack centre.
 * The numbers and plates are children of the pile's parent, so their places add the pile's own.
 * They are made without a parent and join it at the first update or layout call that finds one.
 * After a change of tile size or area a layout method must be called again.
 */
#include "KQHeapTurn.h"

#include "KQShipPart.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVRegistrationPause.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnRandom.h"

#include <cstdio>

namespace KQ {

KILN_DEFINE_CLASS_NAME(HeapTurn, "HeapTurn");

namespace {

constexpr float kTurnHeapPi = 3.1415927f;
// The special stack stands a tile and this gap to the right of the ordinary one.
constexpr float kStackGap = 20.0f;
constexpr float kStackTop = 10.0f;
constexpr int kCounterScale = 64;
constexpr int kCounterScaleLandscape = 40;
constexpr const char* kBadgePicture = "buildScene/pile_count.png";
// The badge's size and the offset of its centre from the stack's, as shares of a tile: wide
// enough for three digits.
constexpr float kBadgeWidthShare = 0.64f;
constexpr float kBadgeHeightShare = 0.4f;
constexpr float kBadgeOffsetX = 0.3f;
constexpr float kBadgeOffsetY = 0.47f;
// The counter's font on its badge.
constexpr int kBadgeCounterScale = 40;

}  // namespace

HeapTurn::HeapTurn()
{
    countLabel = makeCounter();
    countBadge = makeBadge();
}

// Defined here, where the label's full type is known; the header only declares it.
HeapTurn::~HeapTurn() = default;

Ptr<TEV::BMLabel> HeapTurn::makeCounter()
{
    // The counters name no game event: they take no component ids.
    TEV::RegistrationPause pause;
    Ptr<TEV::BMLabel> label = new TEV::BMLabel("#roboto", 0.0f, 0.0f, 120.0f, 100.0f, "0", false);
    label->SetTextAutoresizing(false);
    label->SetFontSize2Scale(kCounterScale);
    label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    // Over the stack's face-down picture: light, to read against its dark blue.
    label->SetColor(255, 255, 255, 235);
    label->SetPivot(0.5f, 0.5f);
    label->SetDrawLayer(GetDrawLayer() + 2);
    label->SetAnimLayer(GetDrawLayer() + 2);
    label->SetTextAutoresizing(true);
    return label;
}

Ptr<TEV::Area> HeapTurn::makeBadge()
{
    TEV::RegistrationPause pause;
    Ptr<TEV::Area> badge = new TEV::Area(kBadgePicture, TEV::Area::BG_IMAGE);
    badge->SetPivot(0.5f, 0.5f);
    badge->SetDrawLayer(GetDrawLayer() + 1);
    badge->SetAnimLayer(GetDrawLayer() + 1);
    return badge;
}

// Can be called again at no cost: what exists is kept. The new pair has no parent yet and joins
// the scene at the next attachCounters.
void HeapTurn::CreateSpecialPartsCounter()
{
    if (!specialCountLabel)
        specialCountLabel = makeCounter();
    if (!specialCountBadge)
        specialCountBadge = makeBadge();
}

std::pair<float, float> HeapTurn::GetPartPosition(ShipPart* part, bool useGameRandom)
{
    (void)useGameRandom;
    // Nothing is drawn from either generator, and a null tile counts as ordinary.
    return stackCentre(part && part->special);
}

std::pair<float, float> HeapTurn::stackCentre(bool special) const
{
    float const t = float(GetTileSize());
    float x = GetWidth() * 0.5f;
    if (special)
        x += t + kStackGap;
    // With a pile 1000 wide and tiles of 200, the ordinary stack is centred at (500, 110) and the
    // special one at (720, 110).
    return {x, t * 0.5f + kStackTop};
}

float HeapTurn::GetPartRotation()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    // The cut to a whole number comes before the shift: a draw of 0.99 gives 29 and so 14 degrees,
    // a draw of 0 gives -15.
    int const degrees = game ? int(game->GetLooksRandom().GetRand() * 30.0f) - 15 : 0;
    return float(degrees) * kTurnHeapPi / 180.0f;
}

void HeapTurn::PlacePart(ShipPart* part, float x, float y)
{
    (void)x;
    (void)y;
    if (!part)
        return;
    float const t = float(GetTileSize());
    part->SetSize(t, t);
    part->SetScaleXY(1.0f, 1.0f);
    PlacePartRandomly(Ptr<ShipPart>(part));
}

// The turn-based pile keeps no running counts by type and no tint: its table changes only
// when the turn states recount it.
void HeapTurn::OnAddChild(Kiln::RefCountedPtr<TEV::Component> child)
{
    // The children may include things that are no tiles; those leave both tallies alone but still
    // get the layer change below.
    auto* part = dynamic_cast<ShipPart*>(child.Get());
    if (part) {
        if (part->special) {
            CreateSpecialPartsCounter();
            specialCounterMade = true;
            ++specialCount;
        } else {
            ++ordinaryCount;
        }
    }
    UpdateLabels();
    child->LowerDrawLayer(1);
    child->LowerAnimLayer(1);
}

void HeapTurn::OnRemoveChild(Kiln::RefCountedPtr<TEV::Component> child)
{
    // Takes back what OnAddChild counted, so a tile's special flag must not change while it lies
    // here, or one tally ends too high and the other too low.
    if (auto* part = dynamic_cast<ShipPart*>(child.Get()))
        --(part->special ? specialCount : ordinaryCount);
    UpdateLabels();
    // Undoes the lowering by one from OnAddChild; without the pair a tile would sink a layer with
    // each visit to the pile.
    child->UpperDrawLayer(1);
    child->UpperAnimLayer(1);
}

void HeapTurn::attachCounters()
{
    TEV::Component* parent = GetParent();
    if (!parent)
        return;
    TEV::RegistrationPause pause;
    // Each badge before its counter, so that the number is drawn over it.
    for (TEV::Component* item :
         {static_cast<TEV::Component*>(countBadge.Get()), static_cast<TEV::Component*>(countLabel.Get()),
          static_cast<TEV::Component*>(specialCountBadge.Get()), static_cast<TEV::Component*>(specialCountLabel.Get())})
        if (item && !item->GetParent())
            parent->Add(Ptr<TEV::Component>(item), item->GetX(), item->GetY());
}

void HeapTurn::placeCounter(TEV::BMLabel& label, TEV::Area* badge, float x, float y)
{
    float const t = float(GetTileSize());
    // For tiles of 200 the badge is 128 by 80, with its centre 60 right of and 94 below the
    // stack's centre.
    float const cx = GetX() + x + kBadgeOffsetX * t;
    float const cy = GetY() + y + kBadgeOffsetY * t;
    label.SetFontSize2Scale(kBadgeCounterScale);
    label.SetSize(kBadgeWidthShare * t, kBadgeHeightShare * t);
    label.SetPosition(cx, cy);
    if (badge) {
        badge->SetSize(kBadgeWidthShare * t, kBadgeHeightShare * t);
        badge->SetPosition(cx, cy);
    }
}

void HeapTurn::UpdateLabels()
{
    attachCounters();
    // Room enough for any 32-bit number with its sign and the closing zero.
    char text[16];
    if (countLabel) {
        snprintf(text, sizeof text, "%d", ordinaryCount);
        countLabel->SetText(text);
    }
    if (specialCountLabel) {
        snprintf(text, sizeof text, "%d", specialCount);
        specialCountLabel->SetText(text);
    }
}

void HeapTurn::SetLabelPositionAndScale()
{
    attachCounters();
    // At the corner of each stack's top tile.
    if (countLabel) {
        auto const [x, y] = stackCentre(false);
        placeCounter(*countLabel, countBadge.Get(), x, y);
    }
    if (specialCountLabel) {
        auto const [x, y] = stackCentre(true);
        placeCounter(*specialCountLabel, specialCountBadge.Get(), x, y);
    }
}

void HeapTurn::SetLabelPositionAndScaleLandscape()
{
    attachCounters();
    if (!countLabel)
        return;
    float const t = float(GetTileSize());
    countLabel->SetFontSize2Scale(kCounterScaleLandscape);
    float const x = GetX() + GetWidth() * 0.5f;
    if (specialCountLabel) {
        countLabel->SetPosition(x, GetY() + t * 0.5f + 10.0f);
        specialCountLabel->SetFontSize2Scale(kCounterScaleLandscape);
        // With tiles of 200 and a label 100 high, the first counter is 110 below the pile's top
        // and the second 180 further down, at 290.
        specialCountLabel->SetPosition(x, countLabel->GetY() + countLabel->GetHeight() * 0.5f + t * 0.5f + 30.0f);
    } else {
        countLabel->SetPosition(x, GetY() + GetHeight() * 0.5f);
    }
}

}  // namespace KQ
