// The campaign's first two missions played as a person plays them, in the game's canvas of a
// 600 x 800 window on a virtual clock: the campaign begun with its welcome, the home station
// tapped and old Vey asked, the first run's ship tapped and its mission started; the ships
// built and flown (the seats played by the computer, the dialogue answered as the autoplay
// driver answers it) and back on the map at the mine, the ore haul flown to the lower shaft.
// The pictures: the map before and after (campaign_play_before.png, campaign_play_after.png),
// the welcome (campaign_play_conversation.png), Vey's answers (campaign_play_answers.png) and
// the first run's window (campaign_play_mission_window.png) and the summary the map shows on
// the player's return from it (campaign_play_summary.png).
#include "KQCanvasGameGlFixture.h"

#include "Autoplay.h"
#include "FakeClock.h"

#include "KQCampaignInfoWindow.h"
#include "KQCampaignNode.h"
#include "KQCampaignPath.h"
#include "KQCampaignPathArrow.h"
#include "KQCampaignPlayersPanel.h"
#include "KQCampaignScene.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQCampaignStructure.h"
#include "KQDialog.h"
#include "KQDialogButton.h"
#include "KQDialogMenu.h"
#include "KQDialogScene.h"
#include "KQMessageWindowScene.h"
#include "KQFlightScene.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShipBuildSceneBase.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVProfile.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/Gestures/KilnGestureEvents.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include <cstdlib>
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
    // One frame of 1/60 s, answered as the player; while the test looks at a conversation,
    // only a message window (the rating question on arriving home) is answered.
    void frame(bool answer = true)
    {
        Kiln::AnimTimeline::updateRunCount();
        game->update(16.0f);
        // The summary of a mission stays up while the test looks at it.
        KQ::CampaignScene const* shown = map();
        if (answer && !(keepSummary && shown && shown->IsMissionSummaryShown()))
            autoplay::AnswerAsThePlayer(*game);
        else if (game->GetMessageWindow().shown)
            game->AnswerMessageWindow(0);
        FakeClock::advanceMs(16);
    }
    KQ::Dialog* dialog() const
    {
        return game->campaignScriptHandler ? game->campaignScriptHandler->GetDialogIfAny() : nullptr;
    }
    // Frames, unanswered, until the conversation shows its menu (or only its line), then a
    // picture of it over the map.
    void shootDialog(KQ::CampaignScene& map, bool menu, const char* file)
    {
        for (int i = 0; i < 600; ++i) {
            KQ::Dialog* d = dialog();
            if (d && (menu ? d->IsMenuShown() && d->GetMenu() && !d->GetMenu()->IsBusy() : i > 120))
                break;
            frame(false);
        }
        ASSERT_NE(dialog(), nullptr) << file;
        ASSERT_EQ(dialog()->IsMenuShown(), menu) << file;
        KQ::DialogScene* scene = game->campaignScriptHandler->GetDialogScene();
        ASSERT_NE(scene, nullptr);
        for (int i = 0; i < 12; ++i) {
            Kiln::AnimTimeline::updateRunCount();
            scene->update(50);
        }
        kgfx::test::Image shot;
        ASSERT_TRUE(shootScenes(*game, {&map, scene}, file, shot, CIwColour{16, 20, 32, 255}));
    }
    // Frames until the map stands idle with nothing to answer.
    void untilIdle()
    {
        auto idle = [&] {
            return map() && !dialog() && !game->campaignScript->IsRunning() && !game->GetMessageWindow().shown &&
                   !game->missionHandler && !game->campaignScriptHandler->IsNodeScriptPending();
        };
        for (int i = 0; i < 60 * 60 && !idle(); ++i)
            frame();
    }
    // The flight's ship tapped and its mission started and played until the map is back.
    void fly(const char* flight, const char* windowPicture = nullptr)
    {
        Ptr<KQ::CampaignScene> scene(map());
        ASSERT_NE(scene, nullptr);
        KQ::CampaignPathArrow* ship = nullptr;
        for (const Ptr<KQ::CampaignPath>& path : scene->GetPathViews())
            if (path->structure->name == Kiln::String(flight))
                ship = path->arrow.Get();
        ASSERT_NE(ship, nullptr) << flight;
        Kiln::TapGestureEvent tap;
        ASSERT_TRUE(scene->ProcessGesture(ship, &tap));
        ASSERT_NE(scene->GetInfoWindow(), nullptr);
        ASSERT_EQ(scene->GetInfoWindow()->windowKind, KQ::CampaignInfoWindow::KIND_PATH);
        if (windowPicture)
            shoot(*scene, windowPicture);
        int const start = buttonOf(*scene->GetInfoWindow(), (std::string("ms_") + flight).c_str());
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
            // The scores the flight shows, as they stand when it ends.
            if (dynamic_cast<KQ::FlightScene*>(now))
                if (KQ::GameSession* session = KQ::GetZUDezeSession())
                    if (Ptr<KQ::Player> const me = session->GetKQThisPlayer()) {
                        scoresSeen = true;
                        flightScores = me->SumTotalCredits();
                    }
            if (flown && map() && !game->missionHandler && !game->campaignScript->IsRunning())
                break;
        }
        EXPECT_TRUE(built) << flight << ": the ships were built";
        EXPECT_TRUE(flown) << flight << ": and flown";
        if (keepSummary)
            return;
        untilIdle();
        ASSERT_NE(map(), nullptr) << flight << ": back on the map after " << frames << " frames";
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
    // The map tells where to go: the line at its foot says what to tap, inside the window, and
    // each station the player knows of shows its name under it.
    void tellsWhereToGo(KQ::CampaignScene& scene, KQ::CampaignStructure& world, const char* when)
    {
        SCOPED_TRACE(when);
        TEV::BMLabel* prompt = scene.GetPrompt();
        ASSERT_NE(prompt, nullptr) << "no line says what to tap";
        EXPECT_EQ(std::string(prompt->GetText()), std::string(game->CommonText("campaign_map_prompt").c_str()));
        bool shown = true;
        for (TEV::Component* c = prompt; c && c != scene.GetRoot(); c = c->GetParent())
            shown = shown && c->IsVisible();
        EXPECT_TRUE(shown) << "the prompt is hidden";
        TEV::Component const& root = *scene.GetRoot();
        CIwFVec2 const middle = prompt->GetWorldPosOfCenter2();
        EXPECT_TRUE(middle.x > 0.0f && middle.x < root.GetWidth() && middle.y > 0.0f && middle.y < root.GetHeight())
            << "the prompt lies off the window at " << middle.x << "," << middle.y;
        int named = 0;
        for (auto const& [name, node] : world.nodes) {
            KQ::CampaignNode* view = scene.GetNodeView(name);
            if (!node || !node->isKnown || !view)
                continue;
            ASSERT_NE(view->nameLabel, nullptr) << name.c_str();
            EXPECT_TRUE(view->nameLabel->IsVisible()) << name.c_str() << " shows no name";
            EXPECT_EQ(std::string(view->nameLabel->GetText()), std::string(node->caption.c_str())) << name.c_str();
            ++named;
        }
        EXPECT_GT(named, 0) << "no station known";
        // The ships of the flights shown lie clear of each other, each to be seen and tapped.
        std::vector<KQ::CampaignPathArrow*> ships;
        for (const Ptr<KQ::CampaignPath>& view : scene.GetPathViews())
            if (view->IsVisible() && view->arrow->IsVisible())
                ships.push_back(view->arrow.Get());
        for (size_t i = 0; i < ships.size(); ++i)
            for (size_t j = i + 1; j < ships.size(); ++j) {
                CIwFVec2 const a = ships[i]->GetWorldPosOfCenter2(), b = ships[j]->GetWorldPosOfCenter2();
                float const size = ships[i]->GetWidth() * ships[i]->GetWorldScaleX();
                EXPECT_GE(std::hypot(a.x - b.x, a.y - b.y), size * 0.9f) << "two ships lie on each other";
            }
        // No ship's drawn box meets a shown name's box: every name reads whole.
        auto boxOf = [](TEV::Component& c) {
            CIwFVec2 corners[4];
            c.GetWorldCornersCenter2(corners);
            std::array<float, 4> box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
            for (const CIwFVec2& at : corners)
                box = {std::min(box[0], at.x), std::min(box[1], at.y), std::max(box[2], at.x), std::max(box[3], at.y)};
            return box;
        };
        for (auto const& [name, node] : world.nodes) {
            KQ::CampaignNode* view = scene.GetNodeView(name);
            if (!node || !node->isKnown || !view || !view->nameLabel || !view->nameLabel->IsVisible())
                continue;
            std::array<float, 4> const label = boxOf(*view->nameLabel);
            for (KQ::CampaignPathArrow* ship : ships) {
                std::array<float, 4> const hull = boxOf(*ship);
                bool const meets = label[0] < hull[2] && hull[0] < label[2] && label[1] < hull[3] && hull[1] < label[3];
                EXPECT_FALSE(meets) << "a ship covers the name " << node->caption.c_str() << " (name " << label[0]
                                    << "," << label[1] << "-" << label[2] << "," << label[3] << ", ship " << hull[0]
                                    << "," << hull[1] << "-" << hull[2] << "," << hull[3] << ")";
            }
        }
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
    bool keepSummary = false;
    // The credits of the last flight's scores, their total.
    int flightScores = 0;
    bool scoresSeen = false;
};

TEST_F(CampaignPlaythroughGlTest, TheFirstTwoMissionsFromTheWelcomeToTheLowerShaftAsAPersonPlaysThem)
{
    game->RemoveScripts();
    game->StartCampaign();
    for (int i = 0; i < 10 && !map(); ++i)
        frame(false);
    Ptr<KQ::CampaignScene> scene(map());
    ASSERT_NE(scene, nullptr);
    // The home station's script welcomes the new pilot.
    shootDialog(*scene, false, "campaign_play_conversation.png");
    untilIdle();
    ASSERT_NE(game->campaignStructure, nullptr);
    KQ::CampaignStructure& world = *game->campaignStructure;
    ASSERT_NE(world.currNode, nullptr);
    ASSERT_EQ(world.currNode->name, Kiln::String("brownHome"));
    int const creditsBefore = world.credits;
    shoot(*scene, "campaign_play_before.png");
    tellsWhereToGo(*scene, world, "after the welcome");

    // Home tapped, and old Vey asked: his answers over the map.
    Kiln::TapGestureEvent tap;
    ASSERT_TRUE(scene->ProcessGesture(scene->GetNodeView(Kiln::String("brownHome")), &tap));
    ASSERT_NE(scene->GetInfoWindow(), nullptr);
    int const vey = buttonOf(*scene->GetInfoWindow(), "Visit old Vey");
    ASSERT_GE(vey, 0) << "Vey's button";
    scene->OnButtonTapped(vey);
    shootDialog(*scene, true, "campaign_play_answers.png");
    EXPECT_EQ(dialog()->GetMenu()->GetButtonCount(), 2) << "the licence's question waits for the licence";
    untilIdle();
    scene = nullptr;

    // Back on the map, the mission's summary comes first: what it changed, and nothing else
    // answers until its button is tapped.
    keepSummary = true;
    fly("firstRun", "campaign_play_mission_window.png");
    keepSummary = false;
    ASSERT_NE(game->campaignStructure, nullptr);
    scene = map();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->IsMissionSummaryShown()) << "the first run's summary";
    KQ::CampaignInfoWindow& summary = *scene->GetInfoWindow();
    std::string const title = summary.titleLabel->GetText();
    std::string const text = summary.textLabel->GetText();
    EXPECT_EQ(title, game->missionWon ? "Mission accomplished" : "Mission failed");
    EXPECT_NE(text.find("First run"), std::string::npos) << text;
    std::string const balance = "Your credits: " + std::to_string(creditsBefore) + "$ before, " +
                                std::to_string(game->campaignStructure->credits) + "$ now";
    EXPECT_NE(text.find(balance), std::string::npos) << text;
    int const won = game->campaignStructure->credits - creditsBefore;
    EXPECT_NE(text.find(won > 0 ? "Credits won: " + std::to_string(won) + "$" : std::string("Credits lost")),
              std::string::npos)
        << text;
    // Read beside the flight's scores, the summary adds up: the scores' total, and the
    // mission's reward (or what it took) for the rest.
    // (Only a ship of this device's player has scores of its own.)
    if (scoresSeen) {
        EXPECT_NE(text.find("Scores of the flight: " + std::to_string(flightScores) + "$"), std::string::npos)
            << "scores " << flightScores << ": " << text;
    }
    int const rest = won - flightScores;
    if (rest != 0) {
        EXPECT_NE(text.find((rest > 0 ? "Reward of the mission: " : "Taken by the mission: ") +
                            std::to_string(std::abs(rest)) + "$"),
                  std::string::npos)
            << "won " << won << ", scores " << flightScores << ": " << text;
    }
    EXPECT_NE(text.find("You are now at"), std::string::npos) << "the mine reached: " << text;
    // A seated player's summary: the scores' total and what the mission paid or took besides,
    // so that the lines add up to the credits won.
    struct Case {
        int scores, won;
        const char* lines;
    } const cases[] = {
        {-4, 1, "Scores of the flight: -4$ <br /> Reward of the mission: 5$ <br /> Credits won: 1$"},
        {6, 21, "Scores of the flight: 6$ <br /> Reward of the mission: 15$ <br /> Credits won: 21$"},
        {6, 6, "Scores of the flight: 6$ <br /> Credits won: 6$"},
        {3, -2, "Scores of the flight: 3$ <br /> Taken by the mission: 5$ <br /> Credits lost: 2$"},
    };
    for (Case const& c : cases) {
        KQ::CampaignMissionSummary seated;
        seated.seated = true;
        seated.scoresCredits = c.scores;
        seated.creditsWon = c.won;
        seated.rewardCredits = c.won - c.scores;
        std::string const lines = KQ::CampaignInfoWindow::SummaryText(seated).c_str();
        EXPECT_NE(lines.find(c.lines), std::string::npos) << lines;
    }
    shoot(*scene, "campaign_play_summary.png");
    EXPECT_TRUE(summary.textLabel->GetTextObject()->GetTextHeight() <= summary.GetHeight())
        << "the lines in the window";
    // The map waits: a tap on a station opens nothing and the summary stays.
    ASSERT_TRUE(scene->ProcessGesture(scene->GetNodeView(Kiln::String("ironMine")), &tap));
    EXPECT_TRUE(scene->IsMissionSummaryShown()) << "a station's tap while the summary shows";
    // A rating question that comes due meanwhile waits for the summary to close: it would
    // hide the summary's title.
    // (The question on arriving home was answered "rate": as a player who said "later".)
    ASSERT_NE(game->GetActiveProfile(), nullptr);
    game->GetActiveProfile()->SetCustomBool(Kiln::String("has_rated"), false);
    game->GetActiveProfile()->SetCustomBool(Kiln::String("do_not_want_rate"), false);
    game->pendingCampaignRating = 1;
    for (int i = 0; i < int(2 * KQ::CampaignScene::kRatingDelayMs / 16); ++i) {
        Kiln::AnimTimeline::updateRunCount();
        game->update(16.0f);
        FakeClock::advanceMs(16);
    }
    EXPECT_FALSE(game->GetMessageWindow().shown) << "the rating question over the summary";
    EXPECT_TRUE(scene->IsMissionSummaryShown());
    ASSERT_EQ(summary.buttonViews.size(), 1u);
    EXPECT_TRUE(scene->ProcessGesture(summary.buttonViews[0].Get(), &tap));
    EXPECT_FALSE(scene->IsMissionSummaryShown()) << "its button closes it";
    for (int i = 0; i < 10 && !game->GetMessageWindow().shown; ++i) {
        Kiln::AnimTimeline::updateRunCount();
        game->update(16.0f);
        FakeClock::advanceMs(16);
    }
    EXPECT_TRUE(game->GetMessageWindow().shown) << "the rating question once the summary is closed";
    EXPECT_EQ(scene->GetInfoWindow(), nullptr);
    scene = nullptr;
    untilIdle();
    ASSERT_NE(game->campaignStructure, nullptr);
    EXPECT_EQ(game->campaignStructure->currNode->name, Kiln::String("ironMine"));
    EXPECT_GT(game->campaignStructure->credits, creditsBefore);
    auto const& variables = game->campaignScript->GetVariables();
    auto const ready = variables.find(Kiln::String("firstRunReady"));
    EXPECT_TRUE(ready != variables.end() && ready->second.set) << "the briefing's first answer";

    // The mine's script offered the ore haul: flown, won or towed, to the lower shaft.
    fly("oreHaul");
    ASSERT_NE(game->campaignStructure, nullptr);
    KQ::CampaignStructure& after = *game->campaignStructure;
    EXPECT_EQ(after.currNode->name, Kiln::String("mine2"));
    scene = map();
    EXPECT_STREQ(scene->GetPlayersPanel()->creditsLabel->GetText(), std::to_string(after.credits).c_str());
    shoot(*scene, "campaign_play_after.png");
    tellsWhereToGo(*scene, after, "at the lower shaft");
}

}  // namespace
