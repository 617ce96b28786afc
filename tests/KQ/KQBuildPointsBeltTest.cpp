// The build-points belt: how a turn's points are laid out as markers, what charges and
// refunds do to them and to the scene's listeners, the previews of a dragged tile, the
// end-of-turn slide into the stored group and the not-enough-points tints.
#include "KQBuildPoint.h"
#include "KQBuildPointsBelt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using KQ::BuildPoint;

// One letter a marker: '.' hidden, 'o' full, 'x' empty, '+' full with the stored look,
// '-' empty with it, 'u' being used.
std::string Markers(const KQ::BuildPointsBelt& belt)
{
    std::string out;
    for (Ptr<BuildPoint> const& m : belt.GetMarkers()) {
        if (!m->IsVisible())
            out += '.';
        else if (m->GetState() == BuildPoint::Using)
            out += 'u';
        else if (m->GetState() == BuildPoint::Available)
            out += m->HasStoredLook() ? '+' : 'o';
        else
            out += m->HasStoredLook() ? '-' : 'x';
    }
    return out;
}

Ptr<KQ::BuildPointsBelt> MakeBelt()
{
    Ptr<KQ::BuildPointsBelt> belt = new KQ::BuildPointsBelt;
    belt->SetSize(1400.0f, 109.0f);
    return belt;
}

TEST(BuildPointsBeltTest, ATurnIsLaidOutAsTwoGroupsOfMarkersOnTheBackgroundOfItsCounts)
{
    struct Row {
        int available, perTurn, toStore, total;
        bool storedLook;
        const char* markers;
        const char* background;
    };
    Row const rows[] = {
        {7, 7, 3, 10, true, "...oooo+++", "buildScene/points_belt.png"},
        {11, 9, 3, 12, true, ".oooooooo+++", "buildScene/points_belt-12-9-3.png"},
        {11, 6, 3, 12, true, ".oooooooo+++", "buildScene/points_belt-12-6-3.png"},
        {9, 12, 3, 15, true, "...xxxoooooo+++", "buildScene/points_belt-15-12-3.png"},
        {6, 8, 3, 15, false, ".......xxoooooo", "buildScene/points_belt-15-8-3.png"},
        // Carried-over points show in the stored group left of the turn's own.
        {9, 7, 3, 10, true, ".oooooo+++", "buildScene/points_belt.png"},
        // A starting value past the markers fills them all and no more.
        {14, 7, 3, 10, true, "ooooooo+++", "buildScene/points_belt.png"},
        {-2, 7, 3, 10, true, "...xxxx---", "buildScene/points_belt.png"},
        {3, 7, 3, 0, true, "", "buildScene/points_belt.png"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(std::to_string(row.available) + " of " + std::to_string(row.total));
        Ptr<KQ::BuildPointsBelt> belt = MakeBelt();
        belt->SetVisible(false);
        belt->SetPointsCount(row.available, row.perTurn, row.toStore, row.total, row.storedLook);
        EXPECT_TRUE(belt->IsVisible());
        EXPECT_EQ(Markers(*belt), row.markers);
        EXPECT_LE(belt->GetAvailablePoints(), row.total);
        EXPECT_GE(belt->GetAvailablePoints(), 0);
        EXPECT_EQ(std::string(belt->GetBackgroundName().c_str()), row.background);
    }
    // The two groups stand 20 units apart: the stored group 10 left, the turn's 10 right
    // of an even spread.
    Ptr<KQ::BuildPointsBelt> belt = MakeBelt();
    belt->SetPointsCount(7, 7, 3, 10, true);
    auto const& m = belt->GetMarkers();
    float const step = (1400.0f - 70.0f - 60.0f - 40.0f - 20.0f) / 9.0f;
    EXPECT_FLOAT_EQ(m[0]->GetX(), 60.0f - 10.0f);
    EXPECT_FLOAT_EQ(m[2]->GetX(), 60.0f + 2.0f * step - 10.0f);
    EXPECT_FLOAT_EQ(m[3]->GetX(), 60.0f + 3.0f * step + 10.0f);
    EXPECT_FLOAT_EQ(m[9]->GetY(), (109.0f - 70.0f) * 0.5f);
    EXPECT_FLOAT_EQ(m[9]->GetWidth(), 70.0f);
}

TEST(BuildPointsBeltTest, ChargesAndRefundsMoveTheFullMarkersAndTellTheScene)
{
    Ptr<KQ::BuildPointsBelt> belt = MakeBelt();
    struct Listener {
        int consumed = 0, added = 0;
        void Consumed() { ++consumed; }
        void Added() { ++added; }
    } heard;
    belt->normalPointsConsumed = fastdelegate::MakeDelegate(&heard, &Listener::Consumed);
    belt->normalPointsAdded = fastdelegate::MakeDelegate(&heard, &Listener::Added);
    belt->SetPointsCount(7, 7, 3, 10, true);

    belt->SetPointsUnavailable(2, true);
    EXPECT_EQ(belt->GetAvailablePoints(), 5);
    EXPECT_EQ(Markers(*belt), "...xxoo+++") << "the leftmost full markers go first";
    EXPECT_EQ(heard.consumed, 0);
    belt->SetPointsUnavailable(4, true);
    EXPECT_EQ(belt->GetAvailablePoints(), 1);
    EXPECT_EQ(heard.consumed, 1) << "only points that may be stored are left";
    belt->SetPointsUnavailable(0, false);
    EXPECT_EQ(heard.consumed, 1) << "without notify nobody hears";
    belt->SetPointsAvailable(3);
    EXPECT_EQ(belt->GetAvailablePoints(), 4);
    EXPECT_EQ(Markers(*belt), "...xxxo+++");
    EXPECT_EQ(heard.added, 1);
    belt->SetPointsAvailable(7);
    EXPECT_EQ(belt->GetAvailablePoints(), 4) << "a refund past the markers is ignored";

    // While the scene moves tiles back at the end of a turn, refunds and charge previews
    // change nothing; refund previews still show.
    belt->changesEnabled = false;
    belt->SetPointsAvailable(1);
    EXPECT_EQ(belt->GetAvailablePoints(), 4);
    belt->UsePoints(2);
    EXPECT_EQ(Markers(*belt), "...xxxo+++");
    belt->UnusePoints(2);
    EXPECT_EQ(Markers(*belt), "...xuuo+++");
    belt->changesEnabled = true;
    belt->AbortUsing();
    EXPECT_EQ(Markers(*belt), "...xxxo+++");
    belt->UsePoints(2);
    EXPECT_EQ(Markers(*belt), "...xxxuu++") << "a charge preview tints the markers it would empty";
    EXPECT_EQ(belt->GetMarkers()[6]->modelValues.colour.r, 237);
    belt->UnusePoints(7);
    EXPECT_EQ(Markers(*belt), "...xxxuu++") << "a refund preview past the empty markers is ignored";
    belt->AbortUsing();

    // A charge above what is left empties the belt and tells nobody.
    int const before = heard.consumed;
    belt->SetPointsUnavailable(5, true);
    EXPECT_EQ(belt->GetAvailablePoints(), 0);
    EXPECT_EQ(Markers(*belt), "...xxxx---");
    EXPECT_EQ(heard.consumed, before);
    belt->SetPointsCount(5, 7, 3, 10, true);
    belt->SetAllPointsUnavailable();
    EXPECT_EQ(belt->GetAvailablePoints(), 0);
    EXPECT_EQ(heard.consumed, before) << "emptying the belt tells nobody";
}

TEST(BuildPointsBeltTest, TheLeftoverPointsSlideIntoTheStoredGroupInEightSteps)
{
    Ptr<KQ::BuildPointsBelt> belt = MakeBelt();
    belt->SetPointsCount(7, 7, 3, 10, true);
    belt->SetPointsUnavailable(5, false);
    ASSERT_EQ(Markers(*belt), "...xxxx-++");
    belt->PrepareEndTurnAnimation();
    EXPECT_EQ(Markers(*belt), "...xxxx-++") << "the stored group waits hidden";
    std::vector<std::string> frames;
    int steps = 0;
    while (!belt->IsEndTurnAnimationFinished() && steps < 20) {
        belt->ProcessEndTurnAnimation();
        frames.push_back(Markers(*belt));
        ++steps;
    }
    EXPECT_EQ(steps, 8);
    EXPECT_EQ(frames[0], "...xxxx++-") << "the run moves one place left a step";
    EXPECT_EQ(frames.back(), ".ooxxxx---") << "two full markers end in the stored group, plain";
    EXPECT_EQ(belt->GetAvailablePoints(), 2) << "a display only";

    // Nothing to slide: no points left, or no carried-over look on the last final turn.
    belt->SetPointsCount(0, 7, 3, 10, true);
    belt->PrepareEndTurnAnimation();
    EXPECT_TRUE(belt->IsEndTurnAnimationFinished());
    belt->SetPointsCount(4, 7, 3, 10, false);
    belt->PrepareEndTurnAnimation();
    EXPECT_TRUE(belt->IsEndTurnAnimationFinished());
}

TEST(BuildPointsBeltTest, TheNotEnoughPointsTintsComeOnOnceAndGoBackToWhite)
{
    Ptr<KQ::BuildPointsBelt> belt = MakeBelt();
    belt->SetPointsCount(2, 7, 3, 10, true);
    belt->NotEnoughtPointsAlert(true);
    EXPECT_TRUE(belt->IsAlertOn());
    EXPECT_EQ(belt->GetMarkers()[9]->modelValues.colour.g, 100);
    CIwColour tinted = belt->GetMarkers()[9]->modelValues.colour;
    tinted.g = 77;
    belt->GetMarkers()[9]->SetModelColour(tinted);
    belt->NotEnoughtPointsAlert(true);
    EXPECT_EQ(belt->GetMarkers()[9]->modelValues.colour.g, 77) << "a second switch on tints nothing again";
    belt->NotEnoughtPointsAlert(false);
    EXPECT_FALSE(belt->IsAlertOn());
    EXPECT_EQ(belt->GetMarkers()[9]->modelValues.colour.g, 255);
    belt->NotEnoughtPointsAlert();
    EXPECT_EQ(belt->GetAlertCount(), 1);
    EXPECT_EQ(belt->GetMarkers()[9]->modelValues.colour.g, 255) << "the flash returns to the colour it had";
}

}  // namespace
