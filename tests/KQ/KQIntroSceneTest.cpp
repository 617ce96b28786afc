// The intro's subtitles and its tap: the subtitle file's form with its damaged cases, the
// lines shown at their times one frame apart, the subtitles drawn over the animation (a
// picture is kept), and a tap that leaves for the next scene at the next frame. Also the
// stand-in scene of a mode and the online profile card, drawn.
#include "../TEV/TEVGlPictureFixture.h"

#include "KQCampaignScene.h"
#include "KQGame.h"
#include "KQIntroScene.h"
#include "KQMainMenuScene.h"
#include "KQOnlineProfileWindow.h"
#include "KQProfile.h"
#include "KQProfiles.h"
#include "KQSubtitles.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUIWindowScene.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnFile.h"

#include <gtest/gtest.h>

namespace {

using IntroGame = TEV::test::UnitScreenGame<KQ::Game>;

constexpr int kWidth = 768;
constexpr int kHeight = 1400;

class IntroSceneTest : public GlPictureFixture {
protected:
    void SetUp() override
    {
        bringUpPicture(kWidth, kHeight, Fonts::Roboto);
        if (IsSkipped() || HasFatalFailure())
            return;
        intro = new IntroGame(kWidth, kHeight);
    }
    void TearDown() override
    {
        if (intro)
            intro->ClearScenes();
        introScene = nullptr;
        intro = nullptr;
        GlPictureFixture::TearDown();
    }
    // The intro of the bundle's English video, with the subtitle file given, on the stack
    // (which loads it).
    KQ::IntroScene* play(const char* subtitles, bool replay = false)
    {
        std::deque<KQ::VideoInfo> videos{{Kiln::String("videos/skeleton_p_EN.json"), Kiln::String(subtitles)}};
        introScene = new KQ::IntroScene(true, videos, Ptr<Kiln::BaseScene>(new KQ::MainMenuScene(1)), replay);
        intro->AddScene(introScene.Get());
        return introScene.Get();
    }
    Ptr<IntroGame> intro;
    Ptr<KQ::IntroScene> introScene;
};

TEST_F(IntroSceneTest, ASubtitleFileLoadsWholeOrNotAtAll)
{
    struct Case {
        const char* what;
        const char* text;
        bool loaded;
        size_t lines;
    } const cases[] = {
        {"two pairs", "100 900\nHello there\n1000 2000 ignored after\nSecond line\n", true, 2},
        {"no line feed at the end", "100 900\nHello", true, 1},
        {"a carriage return stays in the line", "100 900\r\nHello\r\n", true, 1},
        {"empty", "", true, 0},
        {"a blank line between pairs", "100 900\nHello\n\n1000 2000\nSecond\n", false, 1},
        {"one number only", "100\nHello\n", false, 0},
        {"a time line without its text", "100 900\nHello\n1000 2000", false, 1},
    };
    for (const Case& c : cases) {
        KQ::Subtitles track;
        track.LoadFromText(c.text);
        EXPECT_EQ(track.IsLoaded(), c.loaded) << c.what;
        EXPECT_EQ(track.GetEntries().size(), c.lines) << c.what;
    }
    KQ::Subtitles two;
    two.LoadFromText("100 900\nHello there\n1000 2000 ignored after\nSecond line\n");
    EXPECT_EQ(two.GetEntries()[1].start, 1000);
    EXPECT_EQ(two.GetEntries()[1].end, 2000);
    EXPECT_EQ(two.GetEntries()[1].text, "Second line");
    KQ::Subtitles missing;
    missing.Load(Kiln::String("videos/none_such.sub"));
    EXPECT_TRUE(missing.IsLoaded()) << "an unreadable file is an empty track";
    EXPECT_TRUE(missing.GetEntries().empty());
}

TEST_F(IntroSceneTest, LinesShowAtTheirTimesOneAFrame)
{
    KQ::Subtitles track;
    track.SetSize(300, 80);
    track.InitLabel(40);
    track.LoadFromText("100 500\nFirst\n200 900\nSecond\n950 950\nGone at once\n");
    struct Step {
        float ms;
        const char* shown;
    } const steps[] = {
        {0.5f, ""}, {99.0f, ""}, {300.0f, "First"}, {300.0f, "Second"}, {899.0f, "Second"}, {900.0f, ""}, {950.0f, ""},
    };
    for (const Step& s : steps) {
        track.UpdateSubtitles(false, s.ms);
        EXPECT_EQ(track.GetShownText(), s.shown) << s.ms;
    }
    EXPECT_TRUE(track.GetEntries().empty());
}

TEST_F(IntroSceneTest, TheSubtitlesShowOverTheAnimationAndATapLeavesAtTheNextFrame)
{
    intro->LoadFonts();
    KQ::IntroScene* scene = play("videos/introEN.sub");
    ASSERT_NE(scene->GetSubtitles(), nullptr);
    ASSERT_TRUE(scene->GetSubtitles()->IsLoaded());
    scene->update(16.0f);
    scene->update(1000.0f);
    EXPECT_STRNE(scene->GetSubtitles()->GetShownText().c_str(), "");

    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*intro, {scene}, "intro_subtitles.png", shot));
    const uint32_t black = shot.pixel(0, kHeight - 1);
    EXPECT_GT(inkIn(shot, 40, kHeight - 280, kWidth - 40, kHeight - 200, black), 200) << "the subtitle's text";

    // Every gesture stops at the intro; only a tap skips it, and only at the next frame.
    Kiln::TapGestureEvent tap;
    EXPECT_TRUE(scene->ProcessGesture(nullptr, &tap));
    EXPECT_TRUE(scene->IsSkipRequested());
    EXPECT_FALSE(scene->IsFinished());
    scene->update(16.0f);
    EXPECT_TRUE(scene->IsFinished());
    EXPECT_TRUE(Kiln::File::fileExists(KQ::IntroScene::kFirstRunMarker));
    EXPECT_EQ(intro->currentSceneClassName, KQ::MainMenuScene::CLASS_NAME);
}

TEST_F(IntroSceneTest, AnIntroSeenOncePlaysAgainOnlyWhenReplayed)
{
    Kiln::File::fileCreateEmpty(KQ::IntroScene::kFirstRunMarker);
    KQ::IntroScene* later = play("videos/introEN.sub");
    EXPECT_TRUE(later->GetCurrentVideo().isEmpty()) << "nothing starts";
    later->update(16.0f);
    EXPECT_TRUE(later->IsFinished());
    EXPECT_EQ(intro->currentSceneClassName, KQ::MainMenuScene::CLASS_NAME);
    EXPECT_EQ(intro->lastUsedMode, KQ::Game::MODE_INTRO);

    intro->ClearScenes();
    KQ::IntroScene* replayed = play("videos/introEN.sub", true);
    EXPECT_FALSE(replayed->GetCurrentVideo().isEmpty());
    replayed->update(16.0f);
    EXPECT_FALSE(replayed->IsFinished());
    Kiln::File::fileDelete(KQ::IntroScene::kFirstRunMarker);
}

TEST_F(IntroSceneTest, WithoutASubtitleFileTheIntroPlaysWithoutSubtitles)
{
    KQ::IntroScene* scene = play("videos/introPL.sub");
    EXPECT_EQ(scene->GetSubtitles(), nullptr);
    EXPECT_STRNE(scene->GetCurrentVideo().c_str(), "");
    scene->update(16.0f);
    EXPECT_FALSE(scene->IsFinished());
}

TEST_F(IntroSceneTest, AModesStandInShowsTheModesNameAndWhatToDo)
{
    intro->LoadFonts();
    Ptr<KQ::CampaignScene> campaign = new KQ::CampaignScene;
    intro->AddScene(campaign.Get());
    EXPECT_EQ(intro->lastUsedMode, KQ::Game::MODE_CAMPAIGN);
    campaign->update(16.0f);
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*intro, {campaign.Get()}, "mode_campaign.png", shot));
    const uint32_t backdrop = shot.pixel(2, 2);
    EXPECT_GT(inkIn(shot, 100, int(kHeight * 0.35f), kWidth - 100, int(kHeight * 0.35f) + 200, backdrop), 500)
        << "the mode's name";
}

// The game's canvas, where the card's 1300 x 1700 fits.
class ProfileCardTest : public GlPictureFixture {
protected:
    void SetUp() override
    {
        bringUpPicture(1536, 2048, Fonts::Roboto);
        if (IsSkipped() || HasFatalFailure())
            return;
        cardGame = new IntroGame(1536, 2048);
        cardGame->LoadFonts();
    }
    void TearDown() override
    {
        if (cardGame)
            cardGame->ClearScenes();
        cardGame = nullptr;
        GlPictureFixture::TearDown();
    }
    Ptr<IntroGame> cardGame;
};

TEST_F(ProfileCardTest, TheCardNamesTheUserAndSaysItIsLoadingUntilTheDetailsCome)
{
    cardGame->InitProfileDetailSettings();
    const TEV::UIOnlineProfileWindow::Settings& settings = cardGame->GetProfileWindowSettings();
    EXPECT_EQ(settings.addFriendText, "Add friend");
    EXPECT_EQ(settings.loadingText, "Loading...");
    EXPECT_EQ(settings.achievementFrameImage, "common/ach_frame_common.png");
    EXPECT_NE(settings.stringManager, nullptr);

    // Another user is named by number; the player's own account by its login, as typed.
    Ptr<KQ::Profiles> list = new KQ::Profiles;
    cardGame->SetProfiles(Ptr<TEV::Profiles>(list.Get()));
    Ptr<KQ::Profile> ann = new KQ::Profile(Kiln::String("Ann"));
    ann->onlineAccount = new Kiln::OnlineAccount(7);
    ann->onlineAccount->login = Kiln::String("annie<b>");
    list->AddProfile(ann.Get(), true);
    struct Case {
        int user;
        const char* title;
    } const cases[] = {{12, "#12"}, {7, "annie<b>"}};
    for (const Case& c : cases) {
        const unsigned before = cardGame->GetSceneCount();
        cardGame->ShowProfileWindow(c.user);
        ASSERT_EQ(cardGame->GetSceneCount(), before + 1);
        auto* windowScene = dynamic_cast<TEV::UIWindowScene*>(cardGame->GetScene(before));
        ASSERT_NE(windowScene, nullptr);
        auto* card = dynamic_cast<KQ::OnlineProfileWindow*>(windowScene->GetWindow());
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->GetUserID(), c.user);
        EXPECT_STREQ(card->GetTitle()->GetText(), c.title);
        EXPECT_STREQ(card->GetLoadingLabel()->GetText(), "Loading...");
        EXPECT_FALSE(card->GetFriendButton()->IsEnabled()) << "nothing to ask before the details";
        EXPECT_TRUE(card->closeOnTap);
        if (c.user != 7)
            continue;
        windowScene->update(16.0f);
        kgfx::test::Image shot;
        ASSERT_TRUE(shootScenes(*cardGame, {windowScene}, "profile_card.png", shot));
        const uint32_t backdrop = shot.pixel(2, 2);
        EXPECT_GT(inkIn(shot, 400, 900, 1136, 1100, backdrop), 500) << "the loading line";
    }
}

}  // namespace
