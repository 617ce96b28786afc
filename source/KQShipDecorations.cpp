// The ship's decorations laid out from the edges of its grid: the outline round the cells a
// growing plan may still grow into, the slots-left box above the grid, and in flight the
// board numbers along the four sides with two strips that cross on a highlighted cell.
#include "KQShip.h"

#include "KQGameSession.h"
#include "KQSounds.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnMathConstants.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace KQ {

namespace {

constexpr float kOutlineThick = 64.0f;
constexpr CIwColour kAxisYellow{255, 255, 0, 255};
constexpr CIwColour kAxisWhite{255, 255, 255, 255};

// Writes the alpha to the model and to the animated values alike, so that the two do not disagree
// about how visible the component is.
void setAlpha(TEV::Component& c, uint8_t alpha)
{
    c.SetModelAlpha(alpha);
    c.animatedValues.colour.a = alpha;
}

// One piece of the outline: a stretched picture at an anchor, turned about it.
void addOutlinePiece(TEV::Component& into, const char* picture, float x, float y, float w, float thick, float angle)
{
    Ptr<TEV::Area> piece = new TEV::Area(picture, TEV::Area::BG_IMAGE);
    // Named by its picture, so that a look at the tree tells the pieces apart.
    piece->SetName(picture);
    piece->SetSize(w, thick);
    piece->SetPosition(x, y);
    piece->SetAngle(angle);
    into.Add(Ptr<TEV::Component>(piece.Get()));
}

// Falls back to the key itself when there is no game or no string table, so the caller gets text
// to show in either case.
Kiln::String buildString(const char* key)
{
    TEV::Game* game = TEV::GetTEVGame();
    Ptr<TEV::StringManager> const strings = game ? game->GetStringManager("buildStrings") : nullptr;
    return strings ? strings->Msg(Kiln::String(key)) : Kiln::String(key);
}

// "slots_left" and the number of cells the plan may still gain, shown in white.
Kiln::String slotsLeftText(ShipPlan const& plan)
{
    // The markup takes 23 characters and an int at most 11, so 48 bytes hold the longest result
    // with its closing NUL.
    char number[48];
    // Both counts become int before the subtraction: in unsigned arithmetic a plan over its limit
    // would wrap round to a huge number.
    std::snprintf(number, sizeof number, " <div c='ffffff'>%d</div>",
                  int(plan.maxSlotsCount) - int(plan.indices.size()));
    return buildString("slots_left") + Kiln::String(number);
}

bool planIsFull(ShipPlan const& plan)
{
    return int(plan.indices.size()) == int(plan.maxSlotsCount);
}

// Without animation the colour goes into the model and the animated values at once. With it, the
// colour set after BeginAnimation is the target that the keyframe leads to, so the order of the
// three calls matters.
void tintLabel(TEV::Component& label, CIwColour colour, bool animate)
{
    if (!animate) {
        label.SetModelColour(colour);
        label.animatedValues.colour = colour;
        return;
    }
    label.BeginAnimation();
    label.SetModelColour(colour);
    label.AddAnimationKeyframe(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
}

}  // namespace

// ---- Growing-plan outline --------------------------------------------------------------------

void Ship::CreateGrowingPlanVisualBorders()
{
    if (!plan)
        return;
    // The outline is no piece of the game: events never name it.
    TEV::RegistrationPause const pause;
    // A repeated call replaces the former container with all its pieces; otherwise two outlines
    // would lie on top of each other.
    if (growingPlanBorders)
        growingPlanBorders->RemoveFromParent();
    growingPlanBorders = new TEV::Component;
    growingPlanBorders->SetSize(GetWidth(), GetHeight());
    growingPlanBorders->SetPosition(0.0f, 0.0f);
    Add(growingPlanBorders);
    buildingComponents.push_back(growingPlanBorders);

    int const width = int(plan->width), height = int(plan->height);
    // The range is tested before GetSlot is asked, so positions past the rim count as empty, just
    // like holes inside the grid.
    auto exists = [&](int c, int r) { return c >= 0 && r >= 0 && c < width && r < height && GetSlot(c, r); };
    static const char* const kStraight = "ships/growing_ship_outline_top.png";
    static const char* const kInside = "ships/growing_ship_outline_corner_inside.png";
    static const char* const kOutside = "ships/growing_ship_outline_corner_outside.png";
    // Per side walked clockwise: the step along the walk and the step out of the cell.
    static int const kAlong[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    // Sides are numbered 0 top, 1 right, 2 bottom, 3 left, with y growing downwards. Both tables,
    // the switch below and the side passed to GetNeighbouringSlot must keep to this one order.
    static int const kOut[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (int i = 0; i < int(slots.size()); ++i) {
        ShipSlot const* cell = slots[uint32_t(i)].Get();
        if (!cell)
            continue;
        // Slots are stored row by row: with a width of 5, slot 7 is column 2, row 1.
        int const c = i % width, r = i / width;
        float const L = cell->GetLeft(), R = cell->GetRight(), T = cell->GetTop(), B = cell->GetBottom();
        // The width serves as the length of the upright sides too, so cells are taken to be
        // square.
        float const S = cell->GetWidth();
        // On a small board the outline keeps to a share of a cell, so that it stays a line.
        float const thick = std::min(kOutlineThick, 0.45f * S), half = thick / 2.0f;
        for (int side = 0; side < 4; ++side) {
            // An edge shared by two cells lies inside the plan and gets no outline.
            if (GetNeighbouringSlot(c, r, side))
                continue;
            int const ax = kAlong[side][0], ay = kAlong[side][1], ox = kOut[side][0], oy = kOut[side][1];
            bool const ahead = exists(c + ax, r + ay), aheadDiagonal = exists(c + ax + ox, r + ay + oy);
            bool const behind = exists(c - ax, r - ay), behindDiagonal = exists(c - ax + ox, r - ay + oy);
            // A corner piece sits centred on the vertex where two sides meet, so each of them
            // gives up half a thickness there. The side that ends at the vertex draws the corner;
            // the side that starts there only begins late.
            bool const lateStart = behindDiagonal || !behind;
            bool const corner = aheadDiagonal || !ahead;
            // With cells 200 wide and a thickness of 64, a lone cell has straight pieces of 200 -
            // 32 - 32 = 136, while the top of a cell in the middle of a straight row keeps the
            // full 200.
            float const length = S - (lateStart ? half : 0.0f) - (corner ? half : 0.0f);
            // A quarter turn per side lets one picture, drawn for the top, serve all four sides.
            float const angle = -Kiln::kPi * 0.5f * float(side);
            // Anchors of the straight piece (late start / not) and of the corner, by side.
            float sx = 0, sy = 0, cx = 0, cy = 0;
            switch (side) {
            case 0:
                sx = lateStart ? L + half : L, sy = T - half;
                cx = R - half, cy = T - half;
                break;
            case 1:
                sx = R + half, sy = lateStart ? T + half : T;
                cx = R + half, cy = B - half;
                break;
            case 2:
                sx = lateStart ? R - half : R, sy = B + half;
                cx = L + half, cy = B + half;
                break;
            default:
                sx = L - half, sy = lateStart ? B - half : B;
                cx = L - half, cy = T + half;
                break;
            }
            // The straight piece runs from its anchor along the walk, which is why a late start
            // moves the anchor as well as shortening the piece, while a corner at the end only
            // shortens it.
            addOutlinePiece(*growingPlanBorders, kStraight, sx, sy, length, thick, angle);
            if (corner)
                addOutlinePiece(*growingPlanBorders, aheadDiagonal ? kInside : kOutside, cx, cy, thick, thick, angle);
        }
    }
}

// ---- Slots-left number -----------------------------------------------------------------------

void Ship::CreateSlotsLeftNum()
{
    if (!plan || !plan->growing)
        return;
    if (slotsLeftBox)
        slotsLeftBox->RemoveFromParent();
    slotsLeftBox = new TEV::Area("common/box_ship_slots_left.png", TEV::Area::BG_IMAGE);
    // In the band the grid leaves free above it, inside the ship's own box.
    slotsLeftBox->SetSize(350.0f, 64.0f);
    slotsLeftBox->SetPivot(0.5f, 0.5f);
    // The pivot is the centre, so y 32 makes a box 64 high span 0 to 64. The x given here is
    // replaced by CenterX once the box has a parent.
    slotsLeftBox->SetPosition(0.0f, 32.0f);
    // The box is built for whichever ship has a growing plan, but shown only when the local player
    // owns that ship; without a session it stays hidden.
    GameSession const* session = GetZUDezeSession();
    Kiln::Player const* local = session ? session->GetThisPlayer().Get() : nullptr;
    slotsLeftBox->SetVisible(local && GetOwner() == local);
    Add(Ptr<TEV::Component>(slotsLeftBox.Get()));
    slotsLeftBox->CenterX();
    // Has to follow CenterX, whose result it reads as the wished middle, and come before the
    // label, whose size is taken from the box as narrowed here.
    keepSlotsLeftBoxClearOfAsideSlots();
    buildingComponents.push_back(Ptr<TEV::Component>(slotsLeftBox.Get()));

    slotsLeftLabel = new TEV::BMLabel("#roboto", 0.0f, 0.0f, slotsLeftBox->GetWidth() - 20.0f,
                                      slotsLeftBox->GetHeight() - 20.0f, "", true);
    slotsLeftLabel->SetText(slotsLeftText(*plan), Kiln::TextMode(1));
    slotsLeftLabel->SetPivot(0.5f, 0.5f);
    slotsLeftLabel->SetColor(0, 163, 237, 255);
    slotsLeftLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    slotsLeftLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    slotsLeftLabel->SetFontSize2Scale(60);
    slotsLeftLabel->SetTextAutoresizing(true);
    slotsLeftLabel->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    slotsLeftBox->Add(Ptr<TEV::Component>(slotsLeftLabel.Get()), 0.0f, 0.0f);
    slotsLeftLabel->CenterX();
    slotsLeftLabel->CenterY();
}

void Ship::keepSlotsLeftBoxClearOfAsideSlots()
{
    if (!slotsLeftBox || !asideSlotsGroups)
        return;
    // The aside slots may share the band above the grid: the box keeps to the room the
    // ship's box leaves between them, a gap from each, as near the middle as it may, and
    // narrows when that room is narrower than it (its number shrinks to fit).
    constexpr float kGap = 24.0f;
    constexpr float kLeastWidth = 160.0f;
    // The box's x is its centre because of its pivot, and the range from low to high starts as the
    // whole width of the ship.
    float const middle = slotsLeftBox->GetX();
    float low = 0.0f, high = GetWidth();
    for (Ptr<AsideSlotsGroup> const& group : asideSlotsGroups->groups) {
        // Only groups that overlap the box in height narrow the room; one that merely touches its
        // top or bottom edge does not count.
        if (!group || group->GetY() >= slotsLeftBox->GetBottom() ||
            group->GetY() + group->GetHeight() <= slotsLeftBox->GetTop())
            continue;
        float const groupLeft = group->GetX();
        float const groupRight = groupLeft + group->GetWidth();
        // Compares the group's centre with the middle without halving: a group centred exactly
        // there counts as lying to the right.
        if (groupLeft + groupRight >= 2.0f * middle)
            high = std::min(high, groupLeft - kGap);
        else
            low = std::max(low, groupRight + kGap);
    }
    // In a ship 1000 wide with the box at 500 and 350 wide, a group from 600 to 800 brings high
    // down to 576. The width stays 350 and the centre moves to 576 - 175 = 401.
    float const width = std::min(slotsLeftBox->GetWidth(), high - low);
    // With too little room the box keeps its size and place. This also catches low above high, and
    // since the width never exceeds high - low, the clamp below gets its bounds in the right
    // order.
    if (width < kLeastWidth)
        return;
    slotsLeftBox->SetSize(width, slotsLeftBox->GetHeight());
    slotsLeftBox->SetX(std::clamp(middle, low + width / 2.0f, high - width / 2.0f));
}

// Counts from the plan at each call, so it must run after the plan's cells have changed. Each call
// on a full plan plays the sound and the pulse again.
void Ship::SlotsLeftLabelUpdate()
{
    if (!slotsLeftLabel || !plan)
        return;
    if (!planIsFull(*plan)) {
        slotsLeftLabel->SetText(slotsLeftText(*plan), Kiln::TextMode(1));
        return;
    }
    slotsLeftLabel->SetText(buildString("no_slots_left"), Kiln::TextMode(1));
    if (Sounds* sounds = Sounds::GetIfAny())
        sounds->BuildNomoreSlots();
    TEV::BMLabel& label = *slotsLeftLabel;
    // The first keyframe leads to the dark red at 1.1 times the size, the second back to normal
    // size. The colour is not set again in between, so the label stays red.
    label.BeginAnimation();
    label.SetModelColour(CIwColour{164, 17, 65, 255});
    label.SetScaleXY(1.1f, 1.1f);
    label.AddAnimationKeyframe(ANIM_DURATION, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
    label.SetScaleXY(1.0f, 1.0f);
    label.AddAnimationKeyframe(ANIM_DURATION, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
    if (slotsLeftBox)
        slotsLeftBox->SetTexture("common/box_ship_slots_left_red.png");
}

// ---- Axis labels -----------------------------------------------------------------------------

void Ship::CreateAxisLabels()
{
    if (!plan)
        return;
    int const offsetX = plan->boardOffset[0], offsetY = plan->boardOffset[1];
    int const width = int(plan->width), height = int(plan->height);
    // HighlightAxisLabels computes its indices from this order of sides. With 5 columns and 4
    // rows, the left side takes labels 0 to 3, the right 4 to 7, the top 8 to 12 and the bottom 13
    // to 17.
    for (char side : {'L', 'R', 'U', 'D'}) {
        bool const rows = side == 'L' || side == 'R';
        // Labels carry board numbers, not grid positions: an offset of 3 with 4 rows gives 3 to 6.
        int const first = rows ? offsetY : offsetX, end = first + (rows ? height : width);
        for (int j = first; j < end; ++j) {
            // Half a cell outwards centres the number in the ring of cells just outside the grid.
            CIwFVec2 const at = GetCoordsOnEdge(side, j, 0.5f, false);
            char text[16];
            std::snprintf(text, sizeof text, "%d", j);
            Ptr<TEV::BMLabel> label = new TEV::BMLabel("fonts/amorpheus.fnt", at.x, at.y, 100.0f, 100.0f, text, false);
            label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
            label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
            label->SetPivot(0.5f, 0.5f);
            label->SetFontSize2Scale(30);
            // Above the shield's glow and the incoming projectile, which pass over them.
            label->SetDrawLayer(2);
            label->SetAnimLayer(2);
            Add(Ptr<TEV::Component>(label.Get()));
            // Labels start invisible and wait for SetAxisLabelsVisible.
            setAlpha(*label, 0);
            axisLabels.push_back(label);
        }
    }
    for (Ptr<TEV::Area>* strip : {&columnHighlight, &rowHighlight}) {
        if (*strip)
            (*strip)->RemoveFromParent();
        // Both strips are built upright, two cells longer than the grid; the row's takes its
        // length from the grid's width and is then given a quarter turn.
        bool const row = strip == &rowHighlight;
        *strip = new TEV::Area("flightScene/axisHighlight.png", TEV::Area::BG_IMAGE);
        (*strip)->SetSize(cellSize, cellSize * float((row ? width : height) + 2));
        (*strip)->SetPivot(0.5f, 0.5f);
        Add(Ptr<TEV::Component>(strip->Get()));
        if (row)
            (*strip)->SetAngle(1.5707964f);
        (*strip)->CenterX();
        (*strip)->CenterY();
        setAlpha(**strip, 0);
    }
    axisHighlightShown = false;
    axisLabelsVisible = false;
}

// Hiding leaves axisHighlightShown as it is, so showing the labels again also brings back strips
// that were lit before. Once the ship has resigned, the call changes nothing, whichever way it is
// asked.
void Ship::SetAxisLabelsVisible(bool visible)
{
    if (resigned)
        return;
    for (Ptr<TEV::BMLabel> const& label : axisLabels)
        setAlpha(*label, visible ? 160 : 0);
    uint8_t const strips = visible && axisHighlightShown ? 255 : 0;
    for (TEV::Area* strip : {rowHighlight.Get(), columnHighlight.Get()})
        if (strip)
            setAlpha(*strip, strips);
    axisLabelsVisible = visible;
}

// Takes board numbers and only adds highlights: labels lit by an earlier call stay yellow until
// ResetAxisHighlights runs.
void Ship::HighlightAxisLabels(int boardColumn, int boardRow, bool animate)
{
    if (!plan)
        return;
    int const width = int(plan->width), height = int(plan->height);
    // With a board offset of 3 columns and 2 rows, board column 4 and row 4 become k 1 and r 2. On
    // a grid of 5 by 4 that lights labels 2 and 6 for the row, 9 and 14 for the column.
    int const r = boardRow - plan->boardOffset[1], k = boardColumn - plan->boardOffset[0];
    float x = 0.0f, y = 0.0f;
    if (r < 0) {
        // For a cell off the grid the strip stops one cell past the nearest edge, and no label is
        // lit on that axis. Only the y is used, and for this side it does not depend on the index
        // passed.
        y = GetCoordsOnEdge('u', 7, 1.0f, false).y;
    } else if (r < height) {
        y = GetRowY(boardRow);
        HighlightAxisLabel(r, true, animate);
        HighlightAxisLabel(height + r, true, animate);
    } else {
        y = GetCoordsOnEdge('d', 7, 1.0f, false).y;
    }
    if (k < 0) {
        x = GetCoordsOnEdge('l', 7, 1.0f, false).x;
    } else if (k < width) {
        x = GetColX(boardColumn);
        HighlightAxisLabel(2 * height + k, true, animate);
        HighlightAxisLabel(2 * height + width + k, true, animate);
    } else {
        x = GetCoordsOnEdge('r', 7, 1.0f, false).x;
    }
    for (TEV::Area* strip : {rowHighlight.Get(), columnHighlight.Get()}) {
        if (!strip)
            continue;
        strip->SetPosition(x, y);
        if (axisLabelsVisible)
            setAlpha(*strip, 255);
    }
    // Recorded only while the labels are visible, in step with the strips' alpha above.
    if (axisLabelsVisible)
        axisHighlightShown = true;
}

// An index without a label is ignored, so highlighting before CreateAxisLabels has run does no
// harm.
void Ship::HighlightAxisLabel(int index, bool highlight, bool animate)
{
    if (index < 0 || size_t(index) >= axisLabels.size())
        return;
    tintLabel(*axisLabels[size_t(index)], highlight ? kAxisYellow : kAxisWhite, animate);
}

// Clearing the flag keeps a later SetAxisLabelsVisible(true) from bringing the strips back.
void Ship::ResetAxisHighlights(bool animate)
{
    for (Ptr<TEV::BMLabel> const& label : axisLabels)
        tintLabel(*label, kAxisWhite, animate);
    for (TEV::Area* strip : {rowHighlight.Get(), columnHighlight.Get()})
        if (strip)
            setAlpha(*strip, 0);
    axisHighlightShown = false;
}

// The index is a board column for the top and bottom and a board row for the left and right. The
// distance counts in cells outwards from the grid's edge: with gridTop 100 and cells of 50, half a
// cell above the top is y 75.
CIwFVec2 Ship::GetCoordsOnEdge(char side, int boardIndex, float distance, bool opposite)
{
    // The cast matters because toupper is undefined for negative values other than EOF, which a
    // signed char can hold.
    char letter = char(std::toupper(static_cast<unsigned char>(side)));
    if (opposite) {
        static const char kSwap[] = {'U', 'D', 'D', 'U', 'L', 'R', 'R', 'L'};
        for (int i = 0; i < 8; i += 2)
            if (letter == kSwap[i]) {
                letter = kSwap[i + 1];
                // Without this break a later pair would swap the letter back: U becomes D, and the
                // next pair turns D into U.
                break;
            }
    }
    switch (letter) {
    case 'U':
        return CIwFVec2(GetColX(boardIndex), gridTop - cellSize * distance);
    case 'D':
        // The margin below the grid is taken to equal the one above it, as the right one is taken
        // to equal the left.
        return CIwFVec2(GetColX(boardIndex), (GetHeight() - gridTop) + cellSize * distance);
    case 'L':
        return CIwFVec2(gridLeft - cellSize * distance, GetRowY(boardIndex));
    case 'R':
        return CIwFVec2((GetWidth() - gridLeft) + cellSize * distance, GetRowY(boardIndex));
    default:
        // An unknown letter gives the origin, which callers cannot tell from a real position.
        return CIwFVec2(0.0f, 0.0f);
    }
}

}  // namespace KQ
