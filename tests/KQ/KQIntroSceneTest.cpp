// The intro: first and later starts, replay, a tap during the start delay, an empty queue and
// a missing video; its music and black margins; the subtitle file's form with its damaged
// cases, the lines shown at their times one frame apart, the first frame and the subtitles
// drawn over the animation (pictures are kept), and a tap that leaves for the next scene at
// the next frame. Also the stand-in scene of a mode and the online profile card, drawn.
#include "../TEV/TEVGlPictureFixture.h"

#include "KQCampaignScene.h"
#include "KQGame.h"
#include "KQIntroScene.h"
#include "KQMainMenuScene.h"
#include "KQOnlineProfileWindow.h"
#include "KQProgressBar.h"
#include "KQProfile.h"
#include "KQProfiles.h"
#include "KQSubtitles.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVSpine.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVOnlineProfileDetailsData.h"
#include "TEV/TEVRelation.h"
#include "TEV/TEVUserRelationsBase.h"
#include "TEV/TEVUsersData.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnOnlineAccount.h"
#include "TEV/TEVUIWindowScene.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnMusicManager.h"

#include <gtest/gtest.h>

namespace {

using IntroGame = TEV::test::UnitScreenGame<KQ::Game>;

constexpr int kWidth = 768;
constexpr int kHeight = 1400;

// Base for the intro tests: a fresh game per test plus helpers that put an intro on its scene
// stack. The first-run marker is a real file that outlives a test, so it is deleted both before
// and after each one; a marker left over would turn the next first start into a later start, which
// goes to the menu.
class IntroSceneTest : public GlPictureFixture {
protected:
    void SetUp() override
    {
        bringUpPicture(width, height, Fonts::Roboto);
        // A skip or fatal failure raised inside the bring-up only returns from that helper, so
        // SetUp has to check for it and stop itself. The game is then never created, while gtest
        // still runs TearDown.
        if (IsSkipped() || HasFatalFailure())
            return;
        Kiln::File::fileDelete(KQ::IntroScene::kFirstRunMarker);
        intro = new IntroGame(width, height);
    }
    void TearDown() override
    {
        // The pointer is null when SetUp stopped early. Otherwise the order matters: the scenes go
        // first, then the test's own hold on the intro, then the game, and only after that the
        // picture surface they were drawn on.
        if (intro)
            intro->ClearScenes();
        introScene = nullptr;
        intro = nullptr;
        Kiln::File::fileDelete(KQ::IntroScene::kFirstRunMarker);
        GlPictureFixture::TearDown();
    }
    // The intro of the bundle's English video, with the subtitle file given, on the stack
    // (which loads it).
    KQ::IntroScene* play(const char* subtitles, bool replay = false)
    {
        return playQueue({{Kiln::String(kVideo), Kiln::String(subtitles)}}, replay);
    }
    // AddScene loads the scene before it returns, so callers can check at once what loading
    // decided: which video was chosen, or that the intro is already finished. The raw pointer is
    // backed by introScene, which keeps the scene alive through a ClearScenes until the next call
    // replaces it.
    KQ::IntroScene* playQueue(std::deque<KQ::VideoInfo> videos, bool replay = false)
    {
        introScene = new KQ::IntroScene(true, videos, Ptr<Kiln::BaseScene>(new KQ::MainMenuScene(1)), replay);
        intro->AddScene(introScene.Get());
        return introScene.Get();
    }
    // The intro's music was asked for (the playlist is made only then).
    bool introMusicStarted() const
    {
        // Asks only whether the playlist exists, not whether it is playing, so an earlier
        // play-through in the same game can make this true. Compare the answer before and after a
        // step instead of expecting false.
        const Kiln::MusicManager* music = intro->GetMusicManager();
        return music && music->GetPlaylist(Kiln::String("introEN"));
    }
    static constexpr const char* kVideo = "videos/skeleton_p_EN.json";
    // Not constants, because a derived fixture sets its own size in its constructor. gtest
    // constructs the fixture before it calls SetUp, so the surface and the game both get the
    // changed size.
    int width = kWidth, height = kHeight;
    Ptr<IntroGame> intro;
    Ptr<KQ::IntroScene> introScene;
};

// A track is read as pairs, a line of times and then a line of text. Damage clears the loaded flag
// but keeps the pairs read before it: with a blank line between two pairs, the first stays in
// GetEntries while IsLoaded is false. Callers therefore have to ask IsLoaded and not judge by the
// entries.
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
    // Anything after the second number on a time line is dropped, so "1000 2000 ignored after"
    // gives start 1000 and end 2000, and the words do not leak into the text.
    EXPECT_EQ(two.GetEntries()[1].start, 1000);
    EXPECT_EQ(two.GetEntries()[1].end, 2000);
    EXPECT_EQ(two.GetEntries()[1].text, "Second line");
    KQ::Subtitles windows;
    windows.LoadFromText("100 900\r\nHello\r\n");
    ASSERT_EQ(windows.GetEntries().size(), 1u);
    EXPECT_EQ(windows.GetEntries()[0].text, "Hello\r") << "the carriage return stays in the text";
    // Load does not report a missing file through IsLoaded. The intro scene is different: for a
    // subtitle file that is not there it has no track at all, as a later test shows.
    KQ::Subtitles missing;
    missing.Load(Kiln::String("videos/none_such.sub"));
    EXPECT_TRUE(missing.IsLoaded()) << "an unreadable file is an empty track";
    EXPECT_TRUE(missing.GetEntries().empty());
}

// The times given are positions on the clock, not frame lengths. First (100 to 500) and Second
// (200 to 900) are both due at 300, yet one update takes only one line: the first call shows First
// and a second call at the same 300 replaces it with Second, although First had until 500. The end
// is exclusive, so Second is gone at 900.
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
    // Lines are used up as the clock passes them. The one from 950 to 950 has no length, so it
    // leaves the list without staying on show. A track that has run through is empty and has to be
    // loaded again to be shown again.
    EXPECT_TRUE(track.GetEntries().empty());
}

TEST_F(IntroSceneTest, TheSubtitlesShowOverTheAnimationAndATapLeavesAtTheNextFrame)
{
    intro->LoadFonts();
    KQ::IntroScene* scene = play("videos/introEN.sub");
    ASSERT_NE(scene->GetSubtitles(), nullptr);
    ASSERT_TRUE(scene->GetSubtitles()->IsLoaded());
    // One update longer than the one-second start delay, so the animation is running when it
    // returns.
    scene->update(1001.0f);
    ASSERT_TRUE(scene->IsPlaying());
    scene->update(16.0f);
    scene->update(1000.0f);
    // This rests on the bundle's subtitle file having a line on show about a second into the
    // video. Retiming that file can fail this check without any change in the code.
    EXPECT_STRNE(scene->GetSubtitles()->GetShownText().c_str(), "");

    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*intro, {scene}, "intro_subtitles.png", shot));
    // The background colour is read from the bottom left corner, which lies in the lower margin,
    // so no colour value is fixed here. The text is then looked for in the band from y 1120 to y
    // 1200, 40 pixels in from either side.
    const uint32_t black = shot.pixel(0, kHeight - 1);
    EXPECT_GT(inkIn(shot, 40, kHeight - 280, kWidth - 40, kHeight - 200, black), 200) << "the subtitle's text";

    // Every gesture stops at the intro; only a tap skips it, and only at the next frame.
    Kiln::TapGestureEvent tap;
    // The tap is consumed and only sets a request. The scene finishes in its next update, so the
    // switch to the menu does not happen in the middle of gesture handling.
    EXPECT_TRUE(scene->ProcessGesture(nullptr, &tap));
    EXPECT_TRUE(scene->IsSkipRequested());
    EXPECT_FALSE(scene->IsFinished());
    scene->update(16.0f);
    EXPECT_TRUE(scene->IsFinished());
    EXPECT_TRUE(Kiln::File::fileExists(KQ::IntroScene::kFirstRunMarker));
    EXPECT_EQ(intro->currentSceneClassName, KQ::MainMenuScene::CLASS_NAME);
}

TEST_F(IntroSceneTest, TheFirstFrameShowsTheTitleCardInsideBlackMargins)
{
    KQ::IntroScene* scene = play("");
    ASSERT_NE(scene->GetSkeleton(), nullptr);
    EXPECT_FALSE(scene->GetSkeleton()->IsVisible()) << "black until the delay is over";
    // The video fills the width: on a screen taller than it, a margin above and below.
    const float scale = kWidth / KQ::IntroScene::kVideoWidth;
    EXPECT_FLOAT_EQ(scene->GetSkeleton()->GetScaleX(), scale);
    EXPECT_EQ(scene->GetSkeleton()->GetX(), kWidth / 2);
    ASSERT_EQ(scene->GetBorders().size(), 2u);
    // The scaled video is centred, so what is left of the screen height is split evenly between
    // the two borders. One pixel of tolerance allows for rounding.
    const float videoHeight = KQ::IntroScene::kVideoHeight * scale;
    for (const Ptr<TEV::Area>& border : scene->GetBorders()) {
        EXPECT_EQ(border->GetWidth(), kWidth);
        EXPECT_NEAR(border->GetHeight(), (kHeight - videoHeight) / 2, 1.0f);
    }
    scene->update(1001.0f);
    ASSERT_TRUE(scene->GetSkeleton()->IsVisible());
    // The first update ended the delay and made the skeleton visible; this one runs 1500 ms
    // further, to a moment when the title card is on screen.
    scene->update(1500.0f);
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*intro, {scene}, "intro_first_frame.png", shot));
    const uint32_t black = shot.pixel(0, 0);
    EXPECT_GT(inkIn(shot, 100, kHeight / 2 - 300, kWidth - 100, kHeight / 2 + 300, black), 5000) << "the title card";
    // The strip stops 8 pixels short of the computed edge of the video, so smoothing or rounding
    // at that edge does not count as ink. Above it not one pixel may differ from the corner's
    // colour.
    EXPECT_EQ(inkIn(shot, 0, 0, kWidth, int((kHeight - videoHeight) / 2) - 8, black), 0) << "the top margin";
}

// On a screen wider than the video is tall, the video fits the height, whole, with margins
// beside it: filling the width would cut its title card off the top.
class LandscapeIntroTest : public IntroSceneTest {
protected:
    LandscapeIntroTest() { width = 1400, height = 768; }
};

TEST_F(LandscapeIntroTest, TheVideoFitsTheHeightWithMarginsBesideIt)
{
    KQ::IntroScene* scene = play("");
    ASSERT_NE(scene->GetSkeleton(), nullptr);
    // The checks here use the width and height members. The constants kWidth and kHeight still
    // hold the portrait size and would give wrong expectations in this fixture.
    const TEV::Component& video = *scene->GetSkeleton();
    const float scale = float(height) / KQ::IntroScene::kVideoHeight;
    EXPECT_FLOAT_EQ(video.GetScaleX(), scale);
    EXPECT_FLOAT_EQ(video.GetScaleY(), scale);
    EXPECT_LE(KQ::IntroScene::kVideoHeight * video.GetScaleY(), float(height) + 0.5f);
    ASSERT_EQ(scene->GetBorders().size(), 2u);
    for (const Ptr<TEV::Area>& border : scene->GetBorders()) {
        EXPECT_EQ(border->GetHeight(), float(height));
        EXPECT_NEAR(border->GetWidth(), (float(width) - KQ::IntroScene::kVideoWidth * scale) / 2, 1.0f);
    }
    scene->update(1001.0f);
    scene->update(1500.0f);
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*intro, {scene}, "intro_landscape.png", shot));
}

TEST_F(IntroSceneTest, StartsReplaysTapsAndQueues)
{
    // The three outcomes differ in when the scene finishes. MenuAtLoad is settled inside AddScene,
    // before any update; MenuAtFirstUpdate loads normally and leaves in the next frame without
    // starting the animation; Plays goes through the delay and the whole video.
    enum class Then { Plays, MenuAtFirstUpdate, MenuAtLoad };
    struct Case {
        const char* what;
        bool marker;
        bool replay;
        std::deque<KQ::VideoInfo> videos;
        bool tapDuringDelay;
        Then then;
        // Played before the tap; the frame after it would end the delay.
        float beforeTap = 0.0f;
    };
    const KQ::VideoInfo video{Kiln::String(kVideo), Kiln::String()};
    const KQ::VideoInfo missing{Kiln::String("videos/skeleton_p_XX.json"), Kiln::String()};
    const Case cases[] = {
        {"first start", false, false, {video}, false, Then::Plays},
        {"later start", true, false, {video}, false, Then::MenuAtFirstUpdate},
        {"replay after it was seen", true, true, {video}, false, Then::Plays},
        {"a tap during the start delay", false, false, {video}, true, Then::MenuAtFirstUpdate},
        {"a tap as the start delay ends", false, false, {video}, true, Then::MenuAtFirstUpdate, 990.0f},
        {"an empty queue", false, false, {}, false, Then::MenuAtLoad},
        {"a missing video alone", false, false, {missing}, false, Then::MenuAtLoad},
        {"a missing video before one that is there", false, false, {missing, video}, false, Then::Plays},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one game, so what the last row left is reset first. The scene name and
        // the last mode are set to values the row does not expect; otherwise a menu reached by the
        // row before could pass for this one's result.
        intro->ClearScenes();
        if (Kiln::MusicManager* music = intro->GetMusicManager())
            music->stop();
        intro->currentSceneClassName = nullptr;
        intro->lastUsedMode = KQ::Game::MODE_MAIN_MENU;
        if (c.marker)
            Kiln::File::fileCreateEmpty(KQ::IntroScene::kFirstRunMarker);
        else
            Kiln::File::fileDelete(KQ::IntroScene::kFirstRunMarker);
        // An earlier row that played may have left its playlist with the music manager. The rows
        // without music therefore check that this answer did not change, not that it is false.
        const bool musicBefore = introMusicStarted();
        KQ::IntroScene* scene = playQueue(c.videos, c.replay);
        EXPECT_EQ(intro->lastUsedMode, KQ::Game::MODE_INTRO);
        // Checked for every row, also those with nothing to play: an empty queue or a missing
        // video writes the marker too, so the next start counts as a later one.
        EXPECT_TRUE(Kiln::File::fileExists(KQ::IntroScene::kFirstRunMarker)) << "written as the play-through begins";
        if (c.then == Then::MenuAtLoad) {
            EXPECT_TRUE(scene->IsFinished());
            EXPECT_EQ(intro->currentSceneClassName, KQ::MainMenuScene::CLASS_NAME);
            continue;
        }
        if (c.tapDuringDelay) {
            // With 990 ms already run, the 16 ms frame below reaches 1006 and would end the delay
            // in the same update that handles the tap. The tap has to win: neither the animation
            // nor the music may start in that frame.
            if (c.beforeTap > 0.0f)
                scene->update(c.beforeTap);
            EXPECT_FALSE(scene->IsFinished());
            Kiln::TapGestureEvent tap;
            EXPECT_TRUE(scene->ProcessGesture(nullptr, &tap));
        }
        scene->update(16.0f);
        if (c.then == Then::MenuAtFirstUpdate) {
            EXPECT_TRUE(scene->IsFinished());
            EXPECT_EQ(intro->currentSceneClassName, KQ::MainMenuScene::CLASS_NAME);
            EXPECT_FALSE(scene->IsPlaying()) << "the animation never started";
            EXPECT_EQ(introMusicStarted(), musicBefore) << "no music";
            continue;
        }
        EXPECT_FALSE(scene->IsFinished());
        // In the row with a missing video first, this shows that loading skipped it and moved on
        // to the next in the queue, without ending the intro.
        EXPECT_STREQ(scene->GetCurrentVideo().c_str(), kVideo);
        EXPECT_STREQ(scene->GetPendingMusic().c_str(), "introEN") << "waits for the delay";
        EXPECT_FALSE(scene->IsPlaying());
        // Together with the 16 ms frame above this makes 1016 ms, just past the delay. The music
        // is held back as pending until then and starts with the animation, after which the
        // pending name is cleared.
        scene->update(1000.0f);
        EXPECT_TRUE(scene->IsPlaying()) << "a second after it was prepared";
        EXPECT_TRUE(scene->GetPendingMusic().isEmpty());
        const Kiln::MusicManager* music = intro->GetMusicManager();
        ASSERT_NE(music, nullptr);
        const Kiln::PlayList* list = music->GetPlaylist(Kiln::String("introEN"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetSongCount(), 1);
        ASSERT_NE(music->GetCurrentPlaylist(), nullptr);
        EXPECT_EQ(music->GetCurrentPlaylist()->GetName(), "introEN");
        // The five-second video ends and the menu follows: nothing is left in the queue.
        for (int frame = 0; frame < 400 && !scene->IsFinished(); ++frame)
            scene->update(16.0f);
        // The loop above allows 400 frames of 16 ms, 6400 ms in all, which is enough for the five
        // seconds of video. The limit makes a scene that never ends fail here and not hang the
        // run.
        EXPECT_TRUE(scene->IsFinished());
        EXPECT_EQ(intro->currentSceneClassName, KQ::MainMenuScene::CLASS_NAME);
    }
}

TEST_F(IntroSceneTest, AnIntroSeenOncePlaysAgainOnlyWhenReplayed)
{
    Kiln::File::fileCreateEmpty(KQ::IntroScene::kFirstRunMarker);
    KQ::IntroScene* later = play("videos/introEN.sub");
    // The marker stops the video already at load, but the scene still waits for its first update
    // before it finishes. It also records the intro as the last used mode although nothing was
    // shown.
    EXPECT_TRUE(later->GetCurrentVideo().isEmpty()) << "nothing starts";
    later->update(16.0f);
    EXPECT_TRUE(later->IsFinished());
    EXPECT_EQ(intro->currentSceneClassName, KQ::MainMenuScene::CLASS_NAME);
    EXPECT_EQ(intro->lastUsedMode, KQ::Game::MODE_INTRO);

    intro->ClearScenes();
    // The marker is still on disk, so the replay flag alone makes the difference between this
    // start and the one above.
    KQ::IntroScene* replayed = play("videos/introEN.sub", true);
    EXPECT_FALSE(replayed->GetCurrentVideo().isEmpty());
    replayed->update(16.0f);
    EXPECT_FALSE(replayed->IsFinished());
}

TEST_F(IntroSceneTest, WithoutASubtitleFileTheIntroPlaysWithoutSubtitles)
{
    KQ::IntroScene* scene = play("videos/introPL.sub");
    // The track is null here, not empty, so code that uses the scene's subtitles has to check the
    // pointer. The video itself is not held back by it.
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
    // The name is looked for in a band 200 pixels high that starts at 35 percent of the height,
    // about y 490 of 1400. Moving the caption in the scene means moving this band too.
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

TEST_F(ProfileCardTest, TheCardWaitsForTheDetailsThenShowsRelationButtonsOnlyForAnotherSignedInUser)
{
    // The settings hold the texts, pictures and makers the card is built with, so they are
    // prepared before the first ShowProfileWindow.
    cardGame->InitProfileDetailSettings();
    const TEV::UIOnlineProfileWindow::Settings& settings = cardGame->GetProfileWindowSettings();
    EXPECT_EQ(settings.addFriendText, "Add friend");
    EXPECT_EQ(settings.achievementFrameImage, "common/ach_frame_common.png");
    ASSERT_NE(settings.stringManager, nullptr);
    ASSERT_TRUE(settings.avatarMaker && settings.appIconMaker);

    Ptr<TEV::UsersData> users = new TEV::UsersData;
    Ptr<TEV::UserRelations> relations = new TEV::UserRelations;
    Ptr<Kiln::OnlineProfileDetailsData> details = new Kiln::OnlineProfileDetailsData;
    cardGame->AddDataProvider(users.Get());
    cardGame->AddDataProvider(relations.Get());
    cardGame->AddDataProvider(details.Get());
    // Only users 12 to 15 enter the cache. The player's own id 7 and the unknown id 99 are left
    // out on purpose: the card has to take the login of 7 from the signed-in account, and show
    // none for 99.
    for (int id : {12, 13, 14, 15}) {
        Ptr<Kiln::ConfigMapping> record = new Kiln::ConfigMapping;
        record->Set("userID", id);
        record->Set("login", Kiln::String::Format("pilot%d", id).c_str());
        users->GetOnlineUser(record.Get());
    }
    // The relation lists are keyed by user id. User 13 becomes a friend and 14 is ignored; 12 and
    // 15 have no relation, so a difference between those two comes from the sign-in alone.
    relations->GetRelationList(TEV::Relation::Friend)[13] = new TEV::Relation(13, TEV::Relation::Friend);
    relations->GetRelationList(TEV::Relation::Ignored)[14] = new TEV::Relation(14, TEV::Relation::Ignored);

    Ptr<KQ::Profiles> list = new KQ::Profiles;
    cardGame->SetProfiles(Ptr<TEV::Profiles>(list.Get()));
    Ptr<KQ::Profile> ann = new KQ::Profile(Kiln::String("Ann"));
    ann->onlineAccount = new Kiln::OnlineAccount(7);
    ann->onlineAccount->login = Kiln::String("annie<b>");
    list->AddProfile(ann.Get(), true);

    // Both buttons need a signed-in account and a cached user other than the player. A friend
    // cannot be ignored, so 13 shows only "Remove friend"; an ignored user can still be added, so
    // 14 shows both. The captions are checked on hidden buttons as well, where they keep their
    // default texts.
    struct Case {
        int user;
        bool signedIn;
        const char* login;
        bool friendShown, ignoreShown;
        const char* friendCaption;
        const char* ignoreCaption;
    } const cases[] = {
        {7, true, "annie<b>", false, false, "Add friend", "Ignore"},  // the player's own card
        {12, true, "pilot12", true, true, "Add friend", "Ignore"},
        {13, true, "pilot13", true, false, "Remove friend", "Ignore"},
        {14, true, "pilot14", true, true, "Add friend", "Stop ignoring"},
        {15, false, "pilot15", false, false, "Add friend", "Ignore"},  // no active account
        {99, true, "", false, false, "Add friend", "Ignore"},          // not in the cache
    };
    // Every row uses a different user id, because details that arrived once stay with the
    // provider. A repeated id could open with its data already there, and the waiting state would
    // not be seen.
    for (const Case& c : cases) {
        ann->onlineAccount = c.signedIn ? Ptr<Kiln::OnlineAccount>(new Kiln::OnlineAccount(7)) : nullptr;
        if (c.signedIn)
            ann->onlineAccount->login = Kiln::String("annie<b>");
        // Scenes are indexed from zero, so the count before the call is the index of the window
        // scene that the call adds.
        const unsigned before = cardGame->GetSceneCount();
        cardGame->ShowProfileWindow(c.user);
        ASSERT_EQ(cardGame->GetSceneCount(), before + 1);
        auto* windowScene = dynamic_cast<TEV::UIWindowScene*>(cardGame->GetScene(before));
        ASSERT_NE(windowScene, nullptr);
        auto* card = dynamic_cast<KQ::OnlineProfileWindow*>(windowScene->GetWindow());
        ASSERT_NE(card, nullptr);
        ASSERT_NE(card->GetFriendButton(), nullptr) << "the bundle's layout";
        EXPECT_TRUE(card->GetLoadingLabel()->IsVisible()) << c.user;
        EXPECT_FALSE(card->GetFriendButton()->IsEnabled()) << "nothing to ask before the details";
        // The parsed config is held by a temporary that lives until the end of this statement,
        // long enough for the call. The open card is updated from within it, so the checks follow
        // without an update of the scene.
        details->ProcessIncomingUserConfig(
            Kiln::Config::LoadFromJsonString(
                Kiln::String::Format(R"({"userID": %d, "gameID": 1, "completedAchievementsCount": 12,
                                        "achievementsTotalCount": 40, "finishedOnlineGames": 5,
                                        "currentlyPlaying": 2, "accountUrl": "https://accounts.example.test/u"})",
                                     c.user))
                .Get());
        EXPECT_FALSE(card->GetLoadingLabel()->IsVisible()) << c.user;
        EXPECT_TRUE(card->GetFriendButton()->IsEnabled()) << c.user;
        auto textOf = [card](const char* name) {
            auto* text = dynamic_cast<TEV::UITextArea*>(card->GetLayoutComponent(name));
            return text ? std::string(text->GetText().c_str()) : std::string("<none>");
        };
        EXPECT_EQ(textOf("login_lbl"), c.login) << c.user;
        EXPECT_EQ(textOf("ach_value"), "12/40");
        EXPECT_EQ(textOf("finished_val"), "5");
        EXPECT_EQ(card->GetFriendButton()->IsVisible(), c.friendShown) << c.user;
        EXPECT_EQ(card->GetIgnoreButton()->IsVisible(), c.ignoreShown) << c.user;
        EXPECT_STREQ(card->GetFriendButton()->GetText().c_str(), c.friendCaption) << c.user;
        EXPECT_STREQ(card->GetIgnoreButton()->GetText().c_str(), c.ignoreCaption) << c.user;
        EXPECT_NE(card->GetAvatar(), nullptr);
        cardGame->ClearScenes();
    }
}

TEST_F(ProfileCardTest, ACardWithBadgesGamesAndPlayerCountsIsDrawnWhole)
{
    cardGame->InitProfileDetailSettings();
    Ptr<TEV::UsersData> users = new TEV::UsersData;
    Ptr<Kiln::OnlineProfileDetailsData> details = new Kiln::OnlineProfileDetailsData;
    cardGame->AddDataProvider(users.Get());
    cardGame->AddDataProvider(new TEV::UserRelations);
    cardGame->AddDataProvider(details.Get());
    Ptr<Kiln::ConfigMapping> record = new Kiln::ConfigMapping;
    record->Set("userID", 42);
    record->Set("login", "Vega Starling");
    users->GetOnlineUser(record.Get());
    Ptr<KQ::Profiles> list = new KQ::Profiles;
    cardGame->SetProfiles(Ptr<TEV::Profiles>(list.Get()));
    Ptr<KQ::Profile> ann = new KQ::Profile(Kiln::String("Ann"));
    ann->onlineAccount = new Kiln::OnlineAccount(7);
    list->AddProfile(ann.Get(), true);
    const char* const record42 = R"({
        "userID": 42, "gameID": 1, "gamesList": [1, 301, 305],
        "completedAchievementsCount": 12, "achievementsTotalCount": 40,
        "finishedOnlineGames": 31, "currentlyPlaying": 3, "favoriteSpeeds": ["true3", "false2", "false5"],
        "favoritePlayersCount": [2, 4],
        "badges": [{"image": "first_flight"}, {"image": "builder"}, {"image": "trader"},
                   {"image": "defender"}, {"image": "explorer"}],
        "superbadges": [{"image": "champion"}, {"image": "legend"}]})";
    // The details are delivered before the card is opened, the opposite order to the test above.
    // The card has to pick them up while opening, as no later delivery would fill it.
    details->ProcessIncomingUserConfig(Kiln::Config::LoadFromJsonString(Kiln::String(record42)).Get());
    cardGame->ShowProfileWindow(42);
    auto* windowScene = dynamic_cast<TEV::UIWindowScene*>(cardGame->GetScene(cardGame->GetSceneCount() - 1));
    ASSERT_NE(windowScene, nullptr);
    auto* card = dynamic_cast<KQ::OnlineProfileWindow*>(windowScene->GetWindow());
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->GetDetail(), nullptr) << "a fresh record comes before the card opens";
    TEV::Component* badges = card->GetLayoutComponent("badges_img_container");
    ASSERT_NE(badges, nullptr);
    // The record names five badges and two super-badges. The card draws at most three of the
    // badges, so the row has 3 + 1 + 2 = 6 children.
    ASSERT_EQ(badges->GetChildren().size(), 6u) << "three badges, the gap, two super-badges";
    TEV::Component* games = card->GetLayoutComponent("games_img_container");
    ASSERT_NE(games, nullptr);
    // The record lists games 1, 301 and 305. The last two share one icon, so with the gap there
    // are three children and not four.
    EXPECT_EQ(games->GetChildren().size(), 3u) << "this game, one icon for the three editions, the gap";
    ASSERT_NE(card->GetPlayersCount(), nullptr);
    EXPECT_EQ(card->GetPlayersCount()->GetChildren().size(), 6u) << "two and four people";
    EXPECT_TRUE(card->GetLayoutComponent("badges_box")->IsVisible());
    auto* speeds = dynamic_cast<TEV::UITextArea*>(card->GetLayoutComponent("fav_speed_val"));
    ASSERT_NE(speeds, nullptr);
    // This checks only that the card passes on the record's speeds in their order and with the
    // height "f". The markup itself is spelled out in the test of BuildSpeedMarkup below.
    EXPECT_STREQ(speeds->GetText().c_str(),
                 KQ::OnlineProfileWindow::BuildSpeedMarkup(
                     {Kiln::String("true3"), Kiln::String("false2"), Kiln::String("false5")}, "f")
                     .c_str());
    ASSERT_NE(card->GetAchievementsBar(), nullptr);
    EXPECT_EQ(card->GetAchievementsBar()->maximum, 40);
    EXPECT_FLOAT_EQ(card->GetAchievementsBar()->GetAccomplishedValue(), 12.0f);
    ASSERT_NE(card->GetAvatar(), nullptr);
    // The login's distance from the avatar depends on what ran last: 30 after data arrived, 20
    // after a resize, which the check further down expects. Merging the two layout steps would
    // change one of them.
    EXPECT_FLOAT_EQ(card->GetLayoutComponent("login_lbl")->GetX(),
                    card->GetLayoutComponent("avatar_area")->GetRight() + 30)
        << "after the data";
    EXPECT_FLOAT_EQ(card->GetLayoutComponent("status_lbl")->GetX(), card->GetLayoutComponent("login_lbl")->GetX());
    // The same details again: still one bar.
    details->ProcessIncomingUserConfig(Kiln::Config::LoadFromJsonString(Kiln::String(record42)).Get());
    std::vector<TEV::Component*> bars;
    card->GetLayoutComponent("ach_value")->GetChildrenByName(Kiln::String("progressbar"), bars, true);
    // Details can arrive many times for an open card, so filling it must not add a second bar on
    // top of the first.
    EXPECT_EQ(bars.size(), 1u);
    // The size stays the same, but the call still lays the card out again, which is what the next
    // check relies on.
    card->SetSize(card->GetWidth(), card->GetHeight());
    EXPECT_FLOAT_EQ(card->GetLayoutComponent("login_lbl")->GetX(),
                    card->GetLayoutComponent("avatar_area")->GetRight() + 20)
        << "after a resize";

    // The avatar lies inside its frame.
    TEV::Component const* frame = card->GetLayoutComponent("avatar_area");
    TEV::Component const* avatar = card->GetAvatar();
    EXPECT_EQ(avatar->GetParent(), frame);
    EXPECT_GE(avatar->GetX(), 0.0f);
    EXPECT_GE(avatar->GetY(), 0.0f);
    // The avatar is a child of the frame, so its position is relative to the frame's corner. Its
    // width is the unscaled one and has to be multiplied by the scale before it is compared; half
    // a pixel is allowed for rounding.
    EXPECT_LE(avatar->GetX() + avatar->GetWidth() * avatar->GetScaleX(), frame->GetWidth() + 0.5f);
    EXPECT_LE(avatar->GetY() + avatar->GetHeight() * avatar->GetScaleY(), frame->GetHeight() + 0.5f);

    windowScene->update(16.0f);
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*cardGame, {windowScene}, "profile_card.png", shot));
}

// Each favourite speed is its game-type picture and its speed picture; the divider stands
// between the first and the second only.
TEST(ProfileCardSpeeds, TheMarkupHasOneDividerAfterTheFirstSpeed)
{
    // An entry is a flag and a digit in one word: "true3" gives the realtime picture and then
    // speed picture 3, "false2" the turn-based one and speed picture 2.
    const std::string rt = "<img src='multiplayerMenu/realtime.png' h='f' />";
    const std::string tb = "<img src='multiplayerMenu/turnbased.png' h='f' />";
    const auto speed = [](int n) { return "<img src='multiplayerMenu/speed_" + std::to_string(n) + ".png' h='f' />"; };
    const std::string divider = "<n/><img src='Friendlist/profile_speed_divider_light.png' h='f' /><n/>";
    // The divider follows the first speed even when no second one comes, so a single entry ends
    // with it. With three entries the second and third stand side by side without one, and an
    // empty list gives no markup at all.
    const struct {
        std::vector<const char*> entries;
        std::string markup;
    } cases[] = {
        {{"true3"}, rt + speed(3) + divider},
        {{"true3", "false2"}, rt + speed(3) + divider + tb + speed(2)},
        {{"false0", "true6", "false5"}, tb + speed(0) + divider + rt + speed(6) + tb + speed(5)},
        {{}, ""},
    };
    for (const auto& c : cases) {
        std::vector<Kiln::String> entries;
        for (const char* e : c.entries)
            entries.emplace_back(e);
        EXPECT_EQ(std::string(KQ::OnlineProfileWindow::BuildSpeedMarkup(entries, "f").c_str()), c.markup)
            << c.entries.size();
    }
    // The height is copied as text into every picture, the divider included, so the caller can
    // pass "f" or a number such as "150".
    const std::string tall = KQ::OnlineProfileWindow::BuildSpeedMarkup({Kiln::String("true4")}, "150").c_str();
    EXPECT_EQ(tall,
              "<img src='multiplayerMenu/realtime.png' h='150' /><img src='multiplayerMenu/speed_4.png' h='150' />"
              "<n/><img src='Friendlist/profile_speed_divider_light.png' h='150' /><n/>");
}

}  // namespace
