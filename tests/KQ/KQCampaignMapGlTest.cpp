// The campaign map drawn in the game's canvas of a 600 x 800 and a 1000 x 500 window: four
// stations (the player at home, one station unknown), three flights and, in turn, the
// home station's window with its buttons and shuttle, a flight's window and a unique flight's
// window. Kept as campaign_map_<shape>_station.png, campaign_map_<shape>_flight.png and
// campaign_map_<shape>_unique.png; the drawn scene's check fails the test where a text is cut.
// Then a new campaign begun as the main menu begins it, by the campaign's own opening script:
// campaign_map_<shape>_begun.png.
#include "KQCanvasGameGlFixture.h"

#include "KQCampaignBackground.h"
#include "KQCampaignInfoWindow.h"
#include "KQCampaignNode.h"
#include "KQCampaignPath.h"
#include "KQCampaignPlayersPanel.h"
#include "KQCampaignScene.h"
#include "KQCampaignScriptHandler.h"
#include "KQCampaignStructure.h"

#include "TEV/TEVMultiArea.h"
#include "TEV/TEVProfile.h"

#include "Kiln/KilnAnimTimeline.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Shape {
    int width, height;
    const char* name;
};

class CampaignMapGlTest : public CanvasGameGlFixture, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override
    {
        bringUpCanvasGame(GetParam().width, GetParam().height);
        if (IsSkipped() || HasFatalFailure())
            return;
        profiles = new TEV::Profiles;
        profile = new TEV::Profile(Kiln::String("Ann"));
        profile->avatar = Kiln::String("avatars/common/female/02.png");
        profiles->AddProfile(profile.Get(), true);
        game->SetProfiles(profiles);
        game->campaignScriptHandler = new KQ::CampaignScriptHandler;
        // The definitions are read once per process and kept; another test may have read
        // them from its own files, and a test that ran alone would then see those.
        KQ::CampaignNodeStructure::ReleaseConfig();
        KQ::CampaignPathStructure::ReleaseConfig();
    }
    void TearDown() override
    {
        map = nullptr;
        if (game) {
            game->ClearScenes();
            game->campaignStructure = nullptr;
            game->campaignScriptHandler = nullptr;
            game->SetProfiles(nullptr);
        }
        CanvasGameGlFixture::TearDown();
    }
    void shoot(const char* what)
    {
        for (int i = 0; i < 12; ++i) {
            Kiln::AnimTimeline::updateRunCount();
            map->GetRoot()->UpdateComponent(50.0f);
        }
        std::string const file = std::string("campaign_map_") + GetParam().name + "_" + what + ".png";
        kgfx::test::Image shot;
        ASSERT_TRUE(shootScenes(*game, {map.Get()}, file.c_str(), shot, CIwColour{16, 20, 32, 255}));
        // The map lies in space as the flight does: stars over the clouds, not a bare
        // gradient. Counted in the picture's lower left, where no window reaches.
        int stars = 0;
        for (uint32_t y = shot.height / 2; y < shot.height; ++y)
            for (uint32_t x = 0; x < shot.width / 8; ++x) {
                uint8_t const* p = &shot.rgba[(size_t(y) * shot.width + x) * 4];
                stars += p[0] > 150 && p[1] > 150 && p[2] > 150;
            }
        EXPECT_GT(stars, 3) << "no star field behind the map";
    }

    Ptr<TEV::Profiles> profiles;
    Ptr<TEV::Profile> profile;
    Ptr<KQ::CampaignScene> map;
};

TEST_P(CampaignMapGlTest, FourStationsThreeFlightsAndTheirWindows)
{
    game->campaignStructure = new KQ::CampaignStructure;
    KQ::CampaignStructure& world = *game->campaignStructure;
    for (const char* mission : {"firstRun", "bazaarRun", "oreHaul"})
        world.AddMission(Kiln::String(mission));
    for (const char* known : {"brownHome", "ironMine", "bazaar"})
        world.SetNodeKnown(Kiln::String(known));
    world.MovePlayerToNode(Kiln::String("brownHome"));
    world.SetCredits(1250);
    ASSERT_EQ(world.nodes.size(), 4u);
    ASSERT_EQ(world.paths.size(), 3u);
    Ptr<KQ::CampaignNodeStructure> home = world.GetNode(Kiln::String("brownHome"));
    for (auto& [id, button] : world.buttonCatalogue)
        if (button.node == Kiln::String("brownHome"))
            world.AddNodeButton(id);
    ASSERT_FALSE(home->buttons.empty()) << "the home station's buttons of the node file";
    world.SetNodeButtonFocus(home->buttons.begin()->first);

    map = new KQ::CampaignScene;
    game->AddScene(map.Get());
    game->SetMainScene(map.Get());
    map->loadResources();
    ASSERT_EQ(map->GetNodeViewCount(), 4u);
    ASSERT_EQ(map->GetPathViews().size(), 3u);
    KQ::CampaignNode* bazaar = map->GetNodeView(Kiln::String("bazaar"));
    ASSERT_NE(bazaar, nullptr);
    bazaar->ShowShuttle(10);
    EXPECT_STREQ(map->GetPlayersPanel()->creditsLabel->GetText(), "1250");
    // The ships stand by the home station; the flight from the mine is faded and shipless.
    for (const Ptr<KQ::CampaignPath>& path : map->GetPathViews()) {
        bool const fromHere = path->structure->source == Kiln::String("brownHome");
        EXPECT_EQ(path->arrow->IsVisible(), fromHere) << path->structure->name.c_str();
        ASSERT_NE(path->arrow->GetArea("background"), nullptr) << "the ship's layers";
    }

    map->ShowNodeInfoWindow(Ptr<KQ::CampaignNode>(map->GetNodeView(Kiln::String("brownHome"))));
    ASSERT_NE(map->GetInfoWindow(), nullptr);
    EXPECT_EQ(map->GetInfoWindow()->buttonViews.size(), home->buttons.size());
    shoot("station");

    Ptr<KQ::CampaignPathStructure> bazaarRun;
    for (const Ptr<KQ::CampaignPathStructure>& path : world.paths)
        if (path->name == Kiln::String("bazaarRun"))
            bazaarRun = path;
    ASSERT_NE(bazaarRun, nullptr);
    bazaarRun->sourceNode->isPlayerHere = true;
    map->ShowPathInfoWindow(bazaarRun);
    ASSERT_EQ(map->GetInfoWindow()->buttonViews.size(), 1u);
    shoot("flight");

    bazaarRun->missionType = 1;
    bazaarRun->license = KQ::ShipPlan::TypeIII;
    map->ShowPathInfoWindow(bazaarRun);
    shoot("unique");
}

TEST_P(CampaignMapGlTest, ANewCampaignBegunFromTheMenuShowsItsOpening)
{
    game->RemoveScripts();
    game->StartCampaign();
    for (int frame = 0; frame < 10; ++frame)
        game->update(16.0f);
    map = dynamic_cast<KQ::CampaignScene*>(game->getCurrentScene().Get());
    ASSERT_NE(map, nullptr);
    ASSERT_NE(game->campaignStructure, nullptr);
    KQ::CampaignStructure& world = *game->campaignStructure;
    EXPECT_EQ(world.credits, 30);
    ASSERT_NE(world.currNode, nullptr);
    EXPECT_EQ(world.currNode->name, Kiln::String("brownHome"));
    EXPECT_EQ(map->GetNodeViewCount(), 3u);
    EXPECT_EQ(map->GetPathViews().size(), 2u);
    EXPECT_STREQ(map->GetPlayersPanel()->creditsLabel->GetText(), "30");
    // The arrival's rating question waits for the map to show; the script waits with it.
    EXPECT_FALSE(game->GetMessageWindow().shown) << "asked over a map still being drawn";
    shoot("begun");
    for (int frame = 0; frame < 60; ++frame)
        game->update(16.0f);
    EXPECT_TRUE(game->GetMessageWindow().shown) << "asked once the map has shown";
    EXPECT_EQ(game->pendingCampaignRating, -1);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CampaignMapGlTest,
                         ::testing::Values(Shape{600, 800, "portrait"}, Shape{1000, 500, "landscape"}));

}  // namespace
