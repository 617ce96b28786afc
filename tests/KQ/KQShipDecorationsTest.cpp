// The ship's layout and decorations: the growing-plan outline for a table of shapes, the
// slots-left box as a plan fills, the flight layout with its axis labels and highlights, the
// display modes of the build screens and the switch to the flight look.
#include "KQShipSketch.h"

#include "KQAvatar.h"
#include "KQOrdinalTokenSlot.h"
#include "KQShipMiniature.h"

#include "TEV/TEVBMLabel.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

class ShipDecorationsTest : public ShipSketchFixture {
protected:
    // A growing plan of width x height whose disabled cells are left out; every other cell
    // is either valid or one the plan may grow into.
    static Ptr<KQ::Ship> growing(uint32_t width, uint32_t height, std::vector<uint32_t> valid,
                                 std::vector<uint32_t> disabled, int32_t most = 10)
    {
        Ptr<KQ::ShipPlan> plan = new KQ::ShipPlan;
        plan->width = width;
        plan->height = height;
        plan->growing = true;
        plan->maxSlotsCount = most;
        plan->indices.insert(valid.begin(), valid.end());
        plan->disabledIndices.insert(disabled.begin(), disabled.end());
        Ptr<KQ::Ship> s = new KQ::Ship;
        s->SetSize(1000, 1000);
        s->SetPlan(plan);
        return s;
    }
    struct Pieces {
        std::vector<TEV::Area*> straight, inside, outside;
    };
    // The outline's pieces by their pictures.
    static Pieces pieces(KQ::Ship const& s)
    {
        Pieces out;
        if (!s.growingPlanBorders)
            return out;
        for (auto const& child : s.growingPlanBorders->GetChildren()) {
            auto* piece = static_cast<TEV::Area*>(child.Get());
            std::string const name = piece->GetName().c_str();
            if (name == "ships/growing_ship_outline_top.png")
                out.straight.push_back(piece);
            else if (name == "ships/growing_ship_outline_corner_inside.png")
                out.inside.push_back(piece);
            else if (name == "ships/growing_ship_outline_corner_outside.png")
                out.outside.push_back(piece);
            else
                ADD_FAILURE() << "a piece named " << name;
        }
        return out;
    }
    static std::string text(TEV::BMLabel& label) { return label.GetText(); }
};

TEST_F(ShipDecorationsTest, TheGrowingPlanOutlineRunsRoundTheCellsWithCornersWhereItTurns)
{
    struct Case {
        const char* shape;
        uint32_t width, height;
        std::vector<uint32_t> disabled;
        size_t straight, inside, outside;
        // Straight pieces shortened at both ends, and at one end only.
        size_t shortBoth, shortOne;
    };
    Case const cases[] = {
        {"a single cell", 1, 1, {}, 4, 0, 4, 4, 0},
        {"two cells side by side", 2, 1, {}, 6, 0, 4, 2, 4},
        {"an L of three cells", 2, 2, {1}, 8, 1, 5, 0, 0},
        {"two cells touching at a corner", 2, 2, {1, 2}, 8, 2, 6, 0, 0},
    };
    for (Case const& c : cases) {
        Ptr<KQ::Ship> const s = growing(c.width, c.height, {0}, c.disabled);
        ASSERT_TRUE(s->growingPlanBorders) << c.shape;
        Pieces const p = pieces(*s);
        EXPECT_EQ(p.straight.size(), c.straight) << c.shape;
        EXPECT_EQ(p.inside.size(), c.inside) << c.shape;
        EXPECT_EQ(p.outside.size(), c.outside) << c.shape;
        float const S = s->cellSize;
        if (c.shortBoth + c.shortOne) {
            size_t both = 0, one = 0;
            for (TEV::Area* piece : p.straight) {
                both += std::abs(piece->GetWidth() - (S - 64.0f)) < 0.01f;
                one += std::abs(piece->GetWidth() - (S - 32.0f)) < 0.01f;
            }
            EXPECT_EQ(both, c.shortBoth) << c.shape;
            EXPECT_EQ(one, c.shortOne) << c.shape;
        }
        for (TEV::Area* corner : p.inside)
            EXPECT_FLOAT_EQ(corner->GetWidth(), 64.0f);
    }

    // The L: its one inside corner ends the upper cell's right side, turned a quarter
    // clockwise; the lower right cell's top piece starts 32 after its left edge.
    Ptr<KQ::Ship> const l = growing(2, 2, {0}, {1});
    Pieces const p = pieces(*l);
    ASSERT_EQ(p.inside.size(), 1u);
    KQ::ShipSlot const& upper = *l->GetSlot(0, 0);
    EXPECT_FLOAT_EQ(p.inside[0]->GetX(), upper.GetRight() + 32.0f);
    EXPECT_FLOAT_EQ(p.inside[0]->GetY(), upper.GetBottom() - 32.0f);
    EXPECT_NEAR(p.inside[0]->GetAngle(), -1.5707964f, 1e-5f);
    KQ::ShipSlot const& lowerRight = *l->GetSlot(1, 1);
    bool lateTop = false;
    for (TEV::Area* piece : p.straight)
        lateTop |= piece->GetAngle() == 0.0f && piece->GetX() == lowerRight.GetLeft() + 32.0f &&
                   piece->GetY() == lowerRight.GetTop() - 32.0f;
    EXPECT_TRUE(lateTop);

    // Only growing plans have an outline.
    EXPECT_FALSE(sketch({"C."})->growingPlanBorders);
}

TEST_F(ShipDecorationsTest, TheSlotsLeftBoxCountsDownTurnsRedWhenFullAndTheOutlineFades)
{
    Ptr<KQ::Ship> const s = growing(4, 3, {0, 1, 2, 3, 4, 5, 6}, {}, 10);
    ASSERT_TRUE(s->slotsLeftLabel && s->slotsLeftBox);
    EXPECT_FALSE(s->slotsLeftBox->IsVisible()) << "not the local player's ship";
    EXPECT_EQ(text(*s->slotsLeftLabel), "slots_left <div c='ffffff'>3</div>");

    ASSERT_TRUE(s->plan->AddSlot(7));
    EXPECT_EQ(text(*s->slotsLeftLabel), "slots_left <div c='ffffff'>2</div>");
    ASSERT_TRUE(s->plan->AddSlot(8));
    ASSERT_TRUE(s->plan->AddSlot(9));
    EXPECT_EQ(text(*s->slotsLeftLabel), "no_slots_left");
    EXPECT_EQ(s->slotsLeftLabel->modelValues.colour.r, 164);
    EXPECT_EQ(s->growingPlanBorders->modelValues.colour.a, 0) << "the full plan's outline fades out";

    s->plan->RemoveSlot(9);
    EXPECT_EQ(text(*s->slotsLeftLabel), "slots_left <div c='ffffff'>1</div>");
    EXPECT_EQ(s->slotsLeftLabel->modelValues.colour.r, 164) << "the red look stays";
    EXPECT_EQ(s->growingPlanBorders->modelValues.colour.a, 255);

    // A plan that does not grow has no box.
    EXPECT_FALSE(sketch({"C"})->slotsLeftBox);
}

TEST_F(ShipDecorationsTest, AxisLabelsReadTheBoardNumbersAndHighlightsCrossOnTheChosenCell)
{
    Ptr<KQ::Ship> const s = sketch({".....", "..C..", ".....", "....."});
    s->plan->boardOffset[0] = 2;
    s->plan->boardOffset[1] = 3;
    s->RepositionSlots();
    ASSERT_EQ(s->axisLabels.size(), 2u * 4u + 2u * 5u);
    std::vector<std::string> read;
    for (Ptr<TEV::BMLabel> const& label : s->axisLabels)
        read.push_back(text(*label));
    std::vector<std::string> const expected = {"3", "4", "5", "6", "3", "4", "5", "6", "2",
                                               "3", "4", "5", "6", "2", "3", "4", "5", "6"};
    EXPECT_EQ(read, expected);
    EXPECT_EQ(s->axisLabels[0]->modelValues.colour.a, 0) << "labels start hidden";
    // Half a cell left of the grid, in line with the first row.
    EXPECT_FLOAT_EQ(s->axisLabels[0]->GetX(), s->gridLeft - 0.5f * s->cellSize);
    EXPECT_FLOAT_EQ(s->axisLabels[0]->GetY(), s->GetRowY(3));

    s->SetAxisLabelsVisible(true);
    EXPECT_EQ(s->axisLabels[5]->modelValues.colour.a, 160);
    s->HighlightAxisLabels(4, 1, false);
    auto yellow = [&](size_t i) {
        CIwColour const c = s->axisLabels[i]->modelValues.colour;
        return c.r == 255 && c.g == 255 && c.b == 0;
    };
    for (size_t i = 0; i < s->axisLabels.size(); ++i)
        EXPECT_EQ(yellow(i), i == 10 || i == 15) << "label " << i << " (" << read[i] << ")";
    EXPECT_FLOAT_EQ(s->rowHighlight->GetY(), s->gridTop - s->cellSize) << "one cell above the grid";
    EXPECT_FLOAT_EQ(s->columnHighlight->GetX(), s->GetColX(4));
    EXPECT_TRUE(s->axisHighlightShown);
    EXPECT_EQ(s->rowHighlight->modelValues.colour.a, 255);

    // Hidden and shown again, the highlight comes back; a reset clears it.
    s->SetAxisLabelsVisible(false);
    EXPECT_EQ(s->rowHighlight->modelValues.colour.a, 0);
    s->SetAxisLabelsVisible(true);
    EXPECT_EQ(s->rowHighlight->modelValues.colour.a, 255);
    s->ResetAxisHighlights(false);
    EXPECT_FALSE(yellow(10));
    EXPECT_FALSE(s->axisHighlightShown);
    EXPECT_EQ(s->columnHighlight->modelValues.colour.a, 0);

    // A resigned ship keeps its labels as they were.
    s->resigned = true;
    uint8_t const before = s->axisLabels[0]->modelValues.colour.a;
    s->SetAxisLabelsVisible(false);
    EXPECT_EQ(s->axisLabels[0]->modelValues.colour.a, before);
    EXPECT_TRUE(s->axisLabelsVisible);

    // Points on the edges: the opposite side swaps, another letter gives the origin.
    CIwFVec2 const below = s->GetCoordsOnEdge('u', 4, 1.0f, true);
    EXPECT_FLOAT_EQ(below.y, s->GetHeight() - s->gridTop + s->cellSize);
    EXPECT_FLOAT_EQ(below.x, s->GetColX(4));
    CIwFVec2 const none = s->GetCoordsOnEdge('x', 4, 1.0f, false);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
}

TEST_F(ShipDecorationsTest, TheFlightLayoutTakesTheCellSizeFromTheHeightAlone)
{
    Ptr<KQ::Ship> const s = sketch({"C........C", ".........."});
    s->SetSize(1000, 600);
    s->RepositionSlots();
    EXPECT_FLOAT_EQ(s->cellSize, (600.0f - 128.0f) / 2.0f);
    EXPECT_GT(s->cellSize * 10.0f, 1000.0f - 128.0f) << "the grid may be wider than the ship";
    EXPECT_FLOAT_EQ(s->gridTop, 64.0f);
    Ptr<KQ::ShipSlot> const last = s->GetSlot(9, 1);
    EXPECT_FLOAT_EQ(last->GetX(), s->gridLeft + 9.0f * s->cellSize);
    EXPECT_FLOAT_EQ(last->GetWidth(), s->cellSize);
    // The tile covers its cell again.
    Ptr<KQ::ShipPart> const tile = s->GetPart(9, 0);
    EXPECT_FLOAT_EQ(tile->GetWidth() * tile->GetScaleX(), s->cellSize);

    auto const [left, bottom] = s->GetBottomAndLeftOfShip();
    EXPECT_FLOAT_EQ(left, s->gridLeft);
    EXPECT_FLOAT_EQ(bottom, s->gridTop + 2.0f * s->cellSize);
    Ptr<KQ::Ship> const empty = new KQ::Ship;
    empty->SetSize(300, 200);
    EXPECT_EQ(empty->GetBottomAndLeftOfShip(), std::make_pair(300.0f, 0.0f));
}

TEST_F(ShipDecorationsTest, MiniatureAndPreviewModesFitOrHideTheShip)
{
    Ptr<KQ::Ship> const s = sketch({"C.", ".."});
    s->SetAvatar(new KQ::Avatar);
    ASSERT_TRUE(s->finishOrderSlot);
    EXPECT_FLOAT_EQ(s->finishOrderSlot->GetWidth(), s->cellSize);
    EXPECT_FLOAT_EQ(s->finishOrderSlot->highlight->GetHeight(), s->cellSize * 0.5f);

    Ptr<KQ::ShipMiniature> const synchronising = new KQ::ShipMiniature;
    synchronising->Create(s, 100, 50, 200, 100, true);
    s->SetupModeMiniature(synchronising.Get(), false);
    EXPECT_FALSE(s->IsVisible());
    EXPECT_FLOAT_EQ(s->GetScaleX(), 0.125f);
    EXPECT_FLOAT_EQ(s->GetX(), 100.0f - 32.0f);

    // A miniature that draws no copy of its own shows the ship itself fitted into it.
    Ptr<KQ::ShipMiniature> const plain = new KQ::ShipMiniature;
    plain->SetPosition(100, 50);
    plain->SetSize(200, 100);
    s->SetupModeMiniature(plain.Get(), false);
    EXPECT_TRUE(s->IsVisible());
    EXPECT_EQ(std::string(s->GetName().c_str()), "SomeShip");
    // The board, with the finish token's slot under it or left of it (wherever the board is
    // drawn the larger), fills the box, centred in it; the rest of the screen-wide ship does
    // not count.
    float bx = 0.0f, by = 0.0f, bw = 0.0f, bh = 0.0f;
    s->GetBoardBounds(bx, by, bw, bh);
    EXPECT_FLOAT_EQ(bw, 2.0f * s->cellSize);
    struct Box {
        const char* what;
        float width, height;
        bool under;
    };
    s->avatar->SetSize(140.0f, 140.0f);
    for (Box const& c : {Box{"a tall box: the token under the grid", 100, 200, true},
                         Box{"a wide box: the token left of the grid", 400, 100, false}}) {
        SCOPED_TRACE(c.what);
        plain->SetSize(c.width, c.height);
        s->SetupModeMiniature(plain.Get(), false);
        float const k = s->GetScaleX();
        KQ::OrdinalTokenSlot const& token = *s->finishOrderSlot;
        if (c.under)
            EXPECT_GT(token.GetY(), by + bh);
        else
            EXPECT_LE(token.GetX() + token.GetWidth() * token.GetScaleX(), s->gridLeft);
        float const left = s->GetX() + (c.under ? bx : std::min(bx, token.GetX())) * k;
        float const right = s->GetX() + (bx + bw) * k;
        float const top = s->GetY() + by * k;
        float const bottom =
            s->GetY() +
            (c.under ? std::max(by + bh, token.GetY() + token.GetHeight() * token.GetScaleY()) : by + bh) * k;
        EXPECT_TRUE(left >= 99.99f && right <= 100.01f + c.width && top >= 49.99f && bottom <= 50.01f + c.height)
            << "inside the box: " << left << "," << top << " to " << right << "," << bottom;
        EXPECT_NEAR((top + bottom) * 0.5f, 50.0f + c.height * 0.5f, 0.01f) << "centred down";
        if (c.under) {
            // Too narrow to spare its avatar a column: the board takes the whole width.
            EXPECT_NEAR(right - left, c.width, 0.01f);
            EXPECT_NEAR((left + right) * 0.5f, 100.0f + c.width * 0.5f, 0.01f) << "centred across";
        } else {
            // The whole height, left of the avatar's column.
            EXPECT_NEAR(bottom - top, c.height, 0.01f);
            EXPECT_LE(right, 100.0f + s->avatar->GetX());
        }
    }
    EXPECT_EQ(s->avatar->GetParent(), plain.Get());

    // An owner's name over the avatar of a box too narrow for a column: the board, whose
    // aside slots stand above its grid, lies below the name and still inside the box.
    s->playerNameLabel = new TEV::BMLabel("#roboto", 0.0f, 0.0f, 190.0f, 100.0f, "Scrappy Sue", false);
    s->playerNameLabel->SetPivot(0.5f, 0.5f);
    s->avatar->Add(Ptr<TEV::Component>(s->playerNameLabel.Get()), 70.0f, -60.0f);
    plain->SetSize(100, 200);
    s->SetupModeMiniature(plain.Get(), false);
    TEV::BMLabel const& name = *s->playerNameLabel;
    float const foot =
        50.0f + s->avatar->GetY() + (name.GetY() + name.GetHeight() * name.GetScaleY() * 0.5f) * s->avatar->GetScaleY();
    EXPECT_GT(foot, 50.0f);
    EXPECT_GE(s->GetY() + by * s->GetScaleY(), foot - 0.01f) << "the board reaches up behind the name";
    EXPECT_LE(s->GetY() + (by + bh) * s->GetScaleY(), 250.01f) << "the board past the box's foot";

    // Large again: the avatar comes back under the ship, beside the grid.
    s->SetupModeLarge(10, 20, 1.0f, plain.Get(), false, true);
    EXPECT_EQ(s->avatar->GetParent(), s.Get());
    EXPECT_FLOAT_EQ(s->GetX(), 10.0f);
    EXPECT_EQ(s->GetDrawLayer(), 5);
}

TEST_F(ShipDecorationsTest, TheFlightLookLeavesOnlyTheTilesAndTheirGlow)
{
    Ptr<KQ::Ship> const s = sketch({"CB", "E."});
    s->SetAvatar(new KQ::Avatar);
    s->SetUIFlight(false, true);
    EXPECT_FALSE(s->avatar);
    EXPECT_FALSE(s->finishOrderSlot->IsVisible());
    for (Ptr<KQ::ShipSlot> const& cell : s->slots) {
        EXPECT_FALSE(cell->background->IsVisible());
        if (Ptr<KQ::ShipPart> const part = cell->GetPart()) {
            EXPECT_FLOAT_EQ(part->GetWidth(), cell->GetWidth());
            EXPECT_FLOAT_EQ(part->GetScaleX(), 1.0f);
        }
    }
    s->CreateGlow(nullptr);
    EXPECT_FALSE(s->glow);
    s->CreateGlow("parts/glow.png");
    ASSERT_TRUE(s->glow);
    EXPECT_EQ(s->GetChildren().front().Get(), s->glow.Get()) << "behind everything";
    EXPECT_EQ(s->glow->modelValues.colour.a, 127);
}

TEST_F(ShipDecorationsTest, TheAsideSlotsAndTheAvatarChangeSidesTogether)
{
    Ptr<KQ::Ship> s = new KQ::Ship;
    s->SetSize(1000, 800);
    Ptr<KQ::Avatar> const avatar = new KQ::Avatar;
    avatar->SetSize(100, 100);
    s->SetAvatar(avatar);
    s->SetPlan(new KQ::ShipPlan("ships/type_ii.yaml", "II"));
    ASSERT_TRUE(s->asideSlotsGroups && !s->asideSlotsGroups->groups.empty());
    KQ::AsideSlotsGroup& group = *s->asideSlotsGroups->groups[0];
    float const c = s->cellSize;
    // The plan's avatar place: 1.5 cells left of the grid, 1.2 cells tall.
    EXPECT_FLOAT_EQ(s->avatar->GetX(), s->gridLeft - 1.5f * c);
    EXPECT_FLOAT_EQ(s->avatar->GetHeight() * s->avatar->GetScaleY(), 1.2f * c);

    // Both flags alike: the other-side arrangement, and the avatar follows.
    s->AdjustPositionOfAvatarAndAsideSlot(true, true);
    EXPECT_TRUE(s->otherSide);
    EXPECT_FLOAT_EQ(group.GetX(), s->gridLeft);
    EXPECT_FLOAT_EQ(group.GetY(), s->gridTop - 1.25f * c);
    EXPECT_LT(group.background->GetScaleX(), 0.0f) << "the background is mirrored";
    s->SetAvatarSizeAndPosition();
    EXPECT_FLOAT_EQ(s->avatar->GetX(), s->gridLeft);

    // Back to the ordinary arrangement: mirrored back, at the plan's "position".
    s->AdjustPositionOfAvatarAndAsideSlot(true, false);
    EXPECT_FALSE(s->otherSide);
    EXPECT_FLOAT_EQ(group.GetX(), s->gridLeft + 5.0f * c);
    EXPECT_GT(group.background->GetScaleX(), 0.0f);
    EXPECT_FLOAT_EQ(group.slots[1]->GetX(), c);
    EXPECT_FLOAT_EQ(group.slots[1]->GetWidth(), c);
}

TEST_F(ShipDecorationsTest, LayersAndTapsReachEveryTileOfTheKind)
{
    Ptr<KQ::Ship> const s = sketch({"CE", "EB"});
    s->SetAllPartsLayers(4);
    s->SetPartsTappableByType(Manager::Get()->Get("engine"));
    for (Ptr<KQ::ShipPart> const& part : KQ::PartsOf(*s)) {
        EXPECT_EQ(part->GetDrawLayer(), 4);
        EXPECT_EQ(part->GetAnimLayer(), 4);
        bool const engine = part->getType(false) == Manager::Get()->Get("engine");
        EXPECT_EQ(part->IsAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, 0, 0), engine);
    }
}

}  // namespace

namespace {

// The owner's name takes the owner's colour, lifted where the dark board would swallow it:
// every seat colour keeps 4.5 : 1 with the board and with the top of the building's
// background, a light one is shown as it is, and a lifted one keeps its hue.
TEST(ShipNameInkTest, EverySeatColourStandsOutFromTheBoard)
{
    auto const linear = [](int c) {
        double const v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    auto const luminance = [&](CIwColour c) {
        return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
    };
    CIwColour const board{16, 20, 32, 255};
    CIwColour const background{27, 42, 74, 255};
    for (int c = Kiln::COLOR_RED; c <= Kiln::COLOR_CYAN; ++c) {
        uint32_t const abgr = Kiln::Utils::GetColorAsIwColour(Kiln::Color(c));
        CIwColour const own{uint8_t(abgr), uint8_t(abgr >> 8), uint8_t(abgr >> 16), 255};
        CIwColour const ink = KQ::Ship::NameInk(abgr);
        SCOPED_TRACE(Kiln::Utils::GetColorAsString(Kiln::Color(c)).c_str());
        EXPECT_GE((luminance(ink) + 0.05) / (luminance(board) + 0.05), 4.5);
        EXPECT_GE((luminance(ink) + 0.05) / (luminance(background) + 0.05), 4.5);
        if (luminance(own) >= 0.30) {
            EXPECT_TRUE(ink.r == own.r && ink.g == own.g && ink.b == own.b) << "a light colour is kept";
        }
        // Lifted towards white: the strongest channel stays the strongest.
        uint8_t const top = std::max({own.r, own.g, own.b});
        EXPECT_EQ(ink.r == std::max({ink.r, ink.g, ink.b}), own.r == top);
        EXPECT_EQ(ink.b == std::max({ink.r, ink.g, ink.b}), own.b == top);
    }
    // Blue, the darkest seat colour, is lifted.
    uint32_t const blue = Kiln::Utils::GetColorAsIwColour(Kiln::COLOR_BLUE);
    EXPECT_GT(KQ::Ship::NameInk(blue).r, uint8_t(blue));
}

}  // namespace
