// The flight's information panel over a computer flight: what it writes about a ship (the
// half sign of a side cannon's strength, lost components against the insurance, the
// finishing-order reward, empty top labels for a ship with nothing to show), and how a
// tap and a swipe choose between its collapsed and expanded heights.
#include "KQComputerFlightFixture.h"

#include "KQFlightLane.h"
#include "KQFlightScene.h"
#include "KQFlightSceneInfoPanel.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQRecordingAnalytics.h"
#include "KQShip.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVStringManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using KQ::FlightScene;
using InfoPanel = KQ::FlightScene::InfoPanel;

class FlightInfoPanelTest : public ComputerFlightFixture {
protected:
    FlightScene* start()
    {
        EXPECT_TRUE(PrepareComputerFlight(*game, *session, 2));
        game->StartFlightPhase();
        RunFlightFrame(*game);
        return dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    }
    static std::string text(TEV::BMLabel* label) { return label && label->GetText() ? label->GetText() : ""; }
    static bool has(const std::string& all, const Kiln::String& part)
    {
        return all.find(part.c_str()) != std::string::npos;
    }
};

TEST_F(FlightInfoPanelTest, TheCloseViewShowsItsShipsNumbersAndTheHalfSignAsAnArgument)
{
    FlightScene* scene = start();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->infoPanel, nullptr);
    EXPECT_EQ(scene->infoPanel->GetDisplayMode(), InfoPanel::Hidden) << "the overview shows no panel";
    Ptr<KQ::Player> const player = session->GetKQPlayer(0);
    KQ::Ship& ship = *player->ship;
    TEV::StringManager& strings = *scene->strings;

    scene->SetView(true, &ship, false);
    InfoPanel& panel = *scene->infoPanel;
    EXPECT_EQ(panel.GetPlayer(), player.Get());
    EXPECT_EQ(panel.GetDisplayMode(), InfoPanel::Collapsed);
    // Nothing earned and nothing lost: both top labels are empty.
    EXPECT_EQ(text(panel.creditsLabel.Get()), "");
    EXPECT_EQ(text(panel.lostPartsLabel.Get()), "");
    std::string info = text(panel.infoTextLabel.Get());
    int const order = scene->lane->GetPlayerOrder(player.Get());
    ASSERT_GT(order, 0);
    EXPECT_TRUE(has(info, strings.Msg(Kiln::String("info_final_order_reward"), 5 - order, Kiln::String("4-3-2-1"))))
        << info;

    // A cannon turned to the side fires at half strength: the half sign reaches the text whole.
    std::vector<Ptr<KQ::ShipPart>> const cannons = PutTilesInFreeCells(ship, {"gun"});
    ASSERT_EQ(cannons.size(), 1u);
    cannons[0]->rotation = 1;
    ASSERT_FLOAT_EQ(ship.GetCannonsMinMax().first, 0.5f);
    // Six tiles gone since take-off against the class's insurance of 5.
    std::vector<Ptr<KQ::ShipPart>> const extra =
        PutTilesInFreeCells(ship, {"cabin", "cabin", "cabin", "cabin", "cabin", "cabin"});
    ASSERT_EQ(extra.size(), 6u);
    ship.SavePartsCount();
    for (Ptr<KQ::ShipPart> const& part : extra)
        ship.GetSlot(part)->RemoveCard();
    player->flightCredits = 7;
    panel.Refresh();
    info = text(panel.infoTextLabel.Get());
    EXPECT_TRUE(has(info, strings.Msg(Kiln::String("info_cannon_strength"), Kiln::String("\xC2\xBD")))) << info;
    EXPECT_NE(info.find("Firepower: \xC2\xBD"), std::string::npos) << info;
    EXPECT_TRUE(has(info, strings.Msg(Kiln::String("info_lost_components"), 6, 5))) << info;
    EXPECT_TRUE(has(info, strings.Msg(Kiln::String("info_lost_components_penalty"), -5))) << info;
    EXPECT_TRUE(has(info, strings.Msg(Kiln::String("info_curr_credits"), 7))) << info;
    EXPECT_EQ(text(panel.lostPartsLabel.Get()), "-6<img src='flightScene/dialog_lost_part.png' c='i' h='f' />");
    EXPECT_EQ(text(panel.creditsLabel.Get()), "<img src='final/cash.png' c='i' h='f' />7$");

    // Back to the overview: the panel hides.
    scene->SetView(false, nullptr, false);
    EXPECT_EQ(panel.GetDisplayMode(), InfoPanel::Hidden);
}

TEST_F(FlightInfoPanelTest, ASwipeExpandsOnlyWhenMostlyUpwardsAndFarEnough)
{
    struct Row {
        float dx, dy;
        InfoPanel::DisplayMode mode;
    };
    Row const rows[] = {
        {50, -100, InfoPanel::Expanded}, {100, -90, InfoPanel::Collapsed}, {0, -80, InfoPanel::Collapsed},
        {0, -81, InfoPanel::Expanded},   {0, 200, InfoPanel::Collapsed},
    };
    for (Row const& row : rows)
        EXPECT_EQ(InfoPanel::ModeAfterSwipe(row.dx, row.dy), row.mode) << row.dx << ", " << row.dy;

    FlightScene* scene = start();
    ASSERT_NE(scene, nullptr);
    scene->SetView(true, session->GetKQPlayer(1)->ship.Get(), false);
    InfoPanel& panel = *scene->infoPanel;
    float width = 0;
    float height = 0;
    FlightScene::VirtualScreenSize(width, height);
    EXPECT_FLOAT_EQ(panel.GetY(), std::trunc(height) - panel.GetCollapsedHeight());
    RecordingAnalytics analytics;
    game->GetAnalytics().SetSink(&analytics);
    panel.SetDisplayMode(InfoPanel::Expanded, false);
    EXPECT_FLOAT_EQ(panel.GetY(), std::trunc(height) - panel.GetExpandedHeight());
    // Each opening counts as a use of the panel; staying open does not.
    panel.SetDisplayMode(InfoPanel::Expanded, true);
    EXPECT_EQ(analytics.named("UIElementUsed").size(), 1u);
    panel.SetDisplayMode(InfoPanel::Collapsed, true);
    panel.SetDisplayMode(InfoPanel::Expanded, true);
    ASSERT_EQ(analytics.named("UIElementUsed").size(), 2u);
    EXPECT_EQ(analytics.named("UIElementUsed")[1].at("Name"), "FlightInfoPanel");
    game->GetAnalytics().SetSink(nullptr);
}

}  // namespace
