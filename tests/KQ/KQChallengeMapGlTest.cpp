// The challenge map drawn in the game's canvas of a 600 x 800 window: a fresh profile's map
// (the first planet revealed, five locked ones fading out) as challenge_map_fresh.png, and a
// finished expansion scrolled to its end, with the total-domination footer, as
// challenge_map_done.png. A mission's details panel without a star and with three as
// challenge_details_0.png and challenge_details_3.png, and its preview strip with a picture
// enlarged as challenge_details_strip.png. The drawn scene's check fails the test where a
// text is cut.
#include "KQCanvasGameGlFixture.h"

#include "KQCampaignScriptHandler.h"
#include "KQExpansionChallengesDescription.h"
#include "KQExpansionsSettings.h"
#include "KQSingleChallengeScene.h"
#include "KQSingleplayerMissionInfo.h"

#include "TEV/TEVProfile.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Gestures/KilnGestureEvents.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ChallengeMapGlTest : public CanvasGameGlFixture {
protected:
    void SetUp() override
    {
        bringUpCanvasGame(600, 800);
        if (IsSkipped() || HasFatalFailure())
            return;
        profiles = new TEV::Profiles;
        profiles->AddProfile(new TEV::Profile(Kiln::String("Ann")), true);
        game->SetProfiles(profiles);
        game->campaignScriptHandler = new KQ::CampaignScriptHandler;
    }
    void TearDown() override
    {
        map = nullptr;
        if (game) {
            game->ClearScenes();
            game->campaignScriptHandler = nullptr;
            game->SetProfiles(nullptr);
        }
        KQ::ExpansionsSettings::DestroyInstance();
        CanvasGameGlFixture::TearDown();
    }
    void openMap()
    {
        map = new KQ::SingleChallengeScene;
        game->SetMainScene(map.Get());
        game->AddScene(map.Get());
        // The unlock's reveal and the planets' openings end within four seconds.
        for (int i = 0; i < 7; ++i)
            settle();
    }
    void shoot(const char* file)
    {
        ASSERT_TRUE(map->pauseScene);
        kgfx::test::Image shot;
        ASSERT_TRUE(shootScenes(*game, {map.Get(), map->pauseScene.Get()}, file, shot, CIwColour{16, 20, 32, 255}));
    }
    // Every mission at the given stars, seen, with records on the first difficulty.
    void writeProgress(int stars)
    {
        std::string yaml;
        for (int i = 0; i < 7; ++i)
            yaml +=
                "- [" + std::to_string(stars) + ", false, false, false, [" + std::to_string(12 + i) + ", -1, -1]]\n";
        Kiln::String const path = KQ::ExpansionChallengesDescription::GetProgressFilePath();
        ASSERT_TRUE(Kiln::Config::WriteWholeFile(path.c_str(), yaml.data(), int(yaml.size())));
    }
    // The first mission's panel, slid in and settled.
    void openDetails()
    {
        ASSERT_FALSE(map->missionPlanets.empty());
        map->ShowMissionDetails(map->missionPlanets[0].Get(), true);
        for (int i = 0; i < 4; ++i)
            settle();
        ASSERT_TRUE(map->detailsContainer);
    }
    Ptr<TEV::Profiles> profiles;
    Ptr<KQ::SingleChallengeScene> map;
};

TEST_F(ChallengeMapGlTest, AFreshProfilesMap)
{
    openMap();
    ASSERT_EQ(map->missionPlanets.size(), 6u);
    EXPECT_TRUE(map->inputEnabled) << "the reveal has ended";
    shoot("challenge_map_fresh.png");
}

TEST_F(ChallengeMapGlTest, AFinishedExpansionWithItsFooter)
{
    std::string yaml;
    for (int i = 0; i < 7; ++i)
        yaml += "- [3, false, " + std::string(i == 6 ? "true" : "false") + ", false, [" + std::to_string(10 + i) +
                ", 4, -1]]\n";
    Kiln::String const path = KQ::ExpansionChallengesDescription::GetProgressFilePath();
    ASSERT_TRUE(Kiln::Config::WriteWholeFile(path.c_str(), yaml.data(), int(yaml.size())));
    openMap();
    ASSERT_EQ(map->missionPlanets.size(), 7u);
    ASSERT_TRUE(map->footer);
    EXPECT_EQ(map->CalcTotalDomination(), 7 * 4 + (10 + 16) * 7 / 2);
    float const end = map->scrollArea->GetCanvasSize().y - map->scrollArea->GetHeight();
    map->scrollArea->ScrollTo(0.0f, -end, 0.0f, Kiln::AnimEaseType(0));
    map->MoveBackground();
    settle();
    shoot("challenge_map_done.png");
}

TEST_F(ChallengeMapGlTest, AMissionsDetailsWithoutAStar)
{
    writeProgress(0);
    openMap();
    openDetails();
    EXPECT_TRUE(map->starButtons[0]->IsChecked());
    // Before the flight the player reads what it asks: every objective of the chosen
    // difficulty, as the window after the flight names it.
    ASSERT_TRUE(map->missionInfo && map->missionInfoLoaded);
    std::vector<KQ::MissionDescriptionTypes::WinCondition*> const conditions =
        map->missionInfo->winConditions.GetConditions();
    ASSERT_FALSE(conditions.empty());
    std::string const listed = map->objectivesText->GetText();
    for (KQ::MissionDescriptionTypes::WinCondition const* condition : conditions)
        EXPECT_NE(listed.find(condition->GetLocalizedText().c_str()), std::string::npos)
            << condition->GetLocalizedText().c_str() << " in: " << listed;
    shoot("challenge_details_0.png");
}

TEST_F(ChallengeMapGlTest, AMissionsDetailsWithThreeStars)
{
    writeProgress(3);
    openMap();
    openDetails();
    EXPECT_TRUE(map->starButtons[2]->IsChecked());
    EXPECT_FALSE(map->dominationLabel->IsVisible()) << "the hard difficulty has no record";
    shoot("challenge_details_3.png");
}

TEST_F(ChallengeMapGlTest, AMissionsPreviewStripWithAPictureEnlarged)
{
    writeProgress(1);
    openMap();
    openDetails();
    ASSERT_TRUE(map->picturePreview);
    ASSERT_FALSE(map->picturePreview->images.empty());
    Kiln::TapGestureEvent tap;
    ASSERT_TRUE(map->ProcessGesture(map->picturePreview->images[0].first.Get(), &tap));
    settle();
    EXPECT_TRUE(map->picturePreview->maximized);
    shoot("challenge_details_strip.png");
}

}  // namespace
