// A campaign played as a person plays it, in the game's canvas of a 600 x 800 window on a
// virtual clock: the main menu's campaign begun, the harbour tapped and its job board read,
// the first run's ship tapped and its mission started; the ships built and flown (the seats
// played by the computer, the dialogue answered as the autoplay driver answers it) and back
// on the map, the player at the mine with more credits. The map before and after is kept as
// campaign_play_before.png and campaign_play_after.png.
#include "KQCanvasGameGlFixture.h"

#include "Autoplay.h"
#include "FakeClock.h"

#include "KQCampaignInfoWindow.h"
#include "KQCampaignNode.h"
#include "KQCampaignPath.h"
#include "KQCampaignPlayersPanel.h"
#include "KQCampaignScene.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQCampaignStructure.h"
#include "KQDialogButton.h"
#include "KQFlightScene.h"
#include "KQShipBuildSceneBase.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVProfile.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/Gestures/KilnGestureEvents.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CampaignPlaythroughGlTest : public CanvasGameGlFixture {
protected:
    void SetUp() override
    {
        bringUpCanvasGame(600, 800);
        if (IsSkipped() || HasFatalFailure())
            return;
        FakeClock::install();
        profiles = new TEV::Profiles;
        profile = new TEV::Profile(Kiln::String("Ann"));
        profile->avatar = Kiln::String("avatars/common/female/02.png");
        profiles->AddProfile(profile.Get(), true);
        game->SetProfiles(profiles);
        game->campaignScriptHandler = new KQ::CampaignScriptHandler;
        // Every seat is a computer player's: no one builds by hand.
        game->unattended = true;
    }
    void TearDown() override
    {
        if (game) {
            game->SetMainScene(nullptr);
            game->MissionQuitCleanUp();
            game->ClearScenes();
            game->campaignStructure = nullptr;
            game->campaignScriptHandler = nullptr;
            game->SetProfiles(nullptr);
        }
        FakeClock::uninstall();
        CanvasGameGlFixture::TearDown();
    }
    // One frame of 1/60 s, answered as the player.
    void frame()
    {
        Kiln::AnimTimeline::updateRunCount();
        game->update(16.0f);
        autoplay::AnswerAsThePlayer(*game);
        FakeClock::advanceMs(16);
    }
    KQ::CampaignScene* map() const { return dynamic_cast<KQ::CampaignScene*>(game->getCurrentScene().Get()); }
    void shoot(KQ::CampaignScene& scene, const char* file)
    {
        for (int i = 0; i < 12; ++i) {
            Kiln::AnimTimeline::updateRunCount();
            scene.GetRoot()->UpdateComponent(50.0f);
        }
        EXPECT_FALSE(showsNotice(*scene.GetRoot(), game->CommonText("mode_later").c_str()))
            << "the stand-in page's notice shows through the map";
        kgfx::test::Image shot;
        ASSERT_TRUE(shootScenes(*game, {&scene}, file, shot, CIwColour{16, 20, 32, 255}));
    }
    // Whether a shown label of the tree says the mode's "later release" notice.
    static bool showsNotice(TEV::Component& at, const std::string& notice)
    {
        if (!at.IsVisible())
            return false;
        if (auto* label = dynamic_cast<TEV::BMLabel*>(&at); label && notice == label->GetText())
            return true;
        for (const auto& child : at.GetChildren())
            if (child && showsNotice(*child, notice))
                return true;
        return false;
    }
    // The window's button with this caption or mission, as the map numbers it.
    static int buttonOf(const KQ::CampaignInfoWindow& window, const char* what)
    {
        for (size_t i = 0; i < window.buttonViews.size(); ++i) {
            const KQ::DialogButton* button = window.buttonViews[i].Get();
            if (!button)
                continue;
            bool const captioned =
                button->GetCaptionLabel() && std::string(button->GetCaptionLabel()->GetText()) == what;
            if (captioned || button->GetScriptName() == Kiln::String(what))
                return KQ::CampaignInfoWindow::kFirstActionId + int(i);
        }
        return -1;
    }

    Ptr<TEV::Profiles> profiles;
    Ptr<TEV::Profile> profile;
};

TEST_F(CampaignPlaythroughGlTest, TheFirstRunFromTheMenuBuiltAndFlownEndsOnTheMapWithThePlayerMovedAndPaid)
{
    game->RemoveScripts();
    game->StartCampaign();
    for (int i = 0; i < 10 && !map(); ++i)
        frame();
    for (int i = 0; i < 10; ++i)
        frame();
    Ptr<KQ::CampaignScene> scene(map());
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(game->campaignStructure, nullptr);
    KQ::CampaignStructure& world = *game->campaignStructure;
    ASSERT_NE(world.currNode, nullptr);
    ASSERT_EQ(world.currNode->name, Kiln::String("harbour"));
    int const creditsBefore = world.credits;
    shoot(*scene, "campaign_play_before.png");

    // The harbour tapped, and its job board read.
    Kiln::TapGestureEvent tap;
    ASSERT_TRUE(scene->ProcessGesture(scene->GetNodeView(Kiln::String("harbour")), &tap));
    ASSERT_NE(scene->GetInfoWindow(), nullptr);
    int const board = buttonOf(*scene->GetInfoWindow(), "Read the job board");
    ASSERT_GE(board, 0) << "the job board's button";
    scene->OnButtonTapped(board);
    for (int i = 0; i < 5; ++i)
        frame();
    auto const& variables = game->campaignScript->GetVariables();
    auto const read = variables.find(Kiln::String("readJobBoard"));
    EXPECT_TRUE(read != variables.end() && read->second.set) << "the board's script ran";

    // The first run's ship tapped, and its mission started.
    KQ::CampaignPathArrow* ship = nullptr;
    for (const Ptr<KQ::CampaignPath>& path : scene->GetPathViews())
        if (path->structure->name == Kiln::String("firstRun"))
            ship = path->arrow.Get();
    ASSERT_NE(ship, nullptr);
    ASSERT_TRUE(scene->ProcessGesture(ship, &tap));
    ASSERT_NE(scene->GetInfoWindow(), nullptr);
    ASSERT_EQ(scene->GetInfoWindow()->windowKind, KQ::CampaignInfoWindow::KIND_PATH);
    int const start = buttonOf(*scene->GetInfoWindow(), "ms_firstRun");
    ASSERT_GE(start, 0) << "the flight's start button";
    scene->OnButtonTapped(start);
    scene = nullptr;

    bool built = false;
    bool flown = false;
    int frames = 0;
    for (; frames < 60 * 60 * 20; ++frames) {
        frame();
        Kiln::BaseScene* now = game->getCurrentScene().Get();
        built = built || dynamic_cast<KQ::ShipBuildSceneBase*>(now);
        flown = flown || dynamic_cast<KQ::FlightScene*>(now);
        if (flown && map() && !game->missionHandler && !game->campaignScript->IsRunning())
            break;
    }
    EXPECT_TRUE(built) << "the ships were built";
    EXPECT_TRUE(flown) << "and flown";
    for (int i = 0; i < 10; ++i)
        frame();
    scene = map();
    ASSERT_NE(scene, nullptr) << "back on the map after " << frames << " frames";
    ASSERT_NE(game->campaignStructure, nullptr);
    KQ::CampaignStructure& after = *game->campaignStructure;
    ASSERT_NE(after.currNode, nullptr);
    EXPECT_EQ(after.currNode->name, Kiln::String("ironMine"));
    EXPECT_GT(after.credits, creditsBefore);
    EXPECT_STREQ(scene->GetPlayersPanel()->creditsLabel->GetText(), std::to_string(after.credits).c_str());
    shoot(*scene, "campaign_play_after.png");
}

}  // namespace
