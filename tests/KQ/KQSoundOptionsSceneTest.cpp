// The sound and options overlay and its slider: the slider's clamps and values, the volume
// tracks under touches (heard while dragging, stored when the finger lifts, silence at the
// left end), closing from a game and from the main menu, the back key, the bug report form
// and the desktop rows.
#include "AudioTestSupport.h"
#include "KQSessionFixture.h"
#include "../TEV/TEVTestGame.h"

#include "KQGame.h"
#include "KQMainMenuScene.h"
#include "KQMissionHandler.h"
#include "KQProfiles.h"
#include "KQSlider.h"
#include "KQSoundOptionsScene.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVBugReportWindow.h"
#include "TEV/TEVUICheckBox.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/KilnSingleton.h"
#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnMusicManager.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/KilnSoundSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Walks the slider through positions on and past both ends, then through plain fractions, and last
// through an interval of its own. The progress never reaches 0: it stops at 0.001 on the left and
// 1.0 on the right, so the scene has to make silence out of the least progress itself.
TEST(KQSliderTest, TheProgressClampsAndTheValueFollowsTheInterval)
{
    KQ::Slider slider;
    EXPECT_FLOAT_EQ(slider.GetProgress(), 1.0f);
    struct Position {
        float x, progress, knobX;
    };
    // The knob and the progress clamp apart: at x = 0 the knob stands at 0 while the progress is
    // 0.001, which leaves a fill of 0.7 units. One unit past the right end, 701, gives the same as
    // 700.
    for (const Position& p : {Position{-5, 0.001f, 0}, Position{0, 0.001f, 0}, Position{350, 0.5f, 350},
                              Position{700, 1.0f, 700}, Position{701, 1.0f, 700}}) {
        slider.SetSliderProgressByLocalPosition(p.x, 99.0f);
        EXPECT_FLOAT_EQ(slider.GetProgress(), p.progress) << p.x;
        EXPECT_FLOAT_EQ(slider.GetKnob()->GetX(), p.knobX) << p.x;
        EXPECT_FLOAT_EQ(slider.GetKnob()->GetY(), 15.0f) << "only x counts";
        // The fill is cropped to the progress.
        EXPECT_FLOAT_EQ(slider.GetWidth(), 700.0f * p.progress) << p.x;
        EXPECT_FLOAT_EQ(slider.GetImageUVs()[1].x, p.progress) << p.x;
    }
    struct Float {
        float given, progress;
    };
    // Set by a fraction, the knob follows the clamped progress instead: 0 puts it at 0.7, not at 0
    // as a touch on the left end does.
    for (const Float& f : {Float{0, 0.001f}, Float{0.5f, 0.5f}, Float{2, 1.0f}, Float{-1, 0.001f}}) {
        slider.SetSliderProgressByFloat(f.given);
        EXPECT_FLOAT_EQ(slider.GetProgress(), f.progress) << f.given;
        EXPECT_FLOAT_EQ(slider.GetKnob()->GetX(), 700.0f * f.progress) << f.given;
    }

    // The flight's speed-up: 0.5 to 4, a stored 1.0 opens at 1/7.
    KQ::Slider speed(CIwFVec2(700, 30));
    // The value is the low end plus the progress times the span, 0.5 + 3.5 * progress. A value of
    // 1.0 is thus 0.5 / 3.5 = 1/7 of the way, and the least progress gives 0.5 + 0.0035 = 0.5035,
    // so the low end itself is not reached.
    speed.SetSliderInterval(0.5f, 4.0f);
    speed.SetSliderProgressByFloat((1.0f - 0.5f) / 3.5f);
    EXPECT_NEAR(speed.GetProgress(), 1.0f / 7.0f, 1e-6);
    EXPECT_NEAR(speed.GetValue(), 1.0f, 1e-6);
    speed.SetSliderProgressByLocalPosition(-1, 0);
    EXPECT_NEAR(speed.GetValue(), 0.5035f, 1e-6);
    speed.SetSliderProgressByLocalPosition(2000, 0);
    EXPECT_FLOAT_EQ(speed.GetValue(), 4.0f);
}

class OptionsGame : public TEV::test::UnitScreenGame<KQ::Game> {
public:
    // One unit a pixel, so that a touch's screen point is the canvas point.
    OptionsGame() : UnitScreenGame(1536, 2048)
    {
        virtualScreen->scaleX = 1.0f;
        virtualScreen->scaleY = 1.0f;
    }
};

// A main menu that counts its refreshes.
class CountingMenu : public KQ::MainMenuScene {
public:
    // Left empty so that the menu can be the main scene without loading its pictures and layouts.
    void loadResources() override {}
    void UpdateData() override { ++updates; }
    int updates = 0;
};

// Turns each event into one line of text, so that a test can compare the whole record with a list
// of strings. Of the parameters only the two volumes are kept; others do not disturb the
// comparison.
class RecordingAnalytics : public TEV::IAnalytics {
public:
    void StartSession(bool) override {}
    void EndSession(bool) override {}
    void TagEvent(const char* name, const Params& params) override
    {
        std::string line = name;
        // The volumes are appended in the order in which the parameters are iterated, and the
        // expected text in the closing test, music before sound, relies on that order.
        for (const auto& [key, value] : params)
            if (key == "SoundVolume" || key == "MusicVolume")
                line += std::string(" ") + key.c_str() + "=" + value.c_str();
        events.push_back(line);
    }
    void TagEvent(const char* name) override { events.emplace_back(name); }
    std::vector<std::string> events;
};

// Gives each test an overlay that is built but not yet added to the game, so a test can still set
// flags on it or on the session before open(). The stored volumes, the play list and the event
// record are ready by then.
class SoundOptionsTest : public GameSessionFixture<OptionsGame> {
protected:
    void SetUp() override
    {
        // Music plays only to a device: the disk driver's file stands in for one.
        const char* driver = getenv("SDL_AUDIODRIVER");
        // Copied into a string because the pointer from getenv may not outlive the setenv below.
        // An empty string stands for a variable that was not set, and TearDown then unsets it
        // again.
        savedDriver = driver ? driver : "";
        // The process id keeps test processes that run side by side from writing to one file.
        audioFile = std::filesystem::temp_directory_path() / ("skeldon-options-" + std::to_string(getpid()) + ".raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", audioFile.c_str(), 1);
        GameSessionFixture<OptionsGame>::SetUp();
        // The music player belongs to the display's modules.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_EQ(s3eInitDisplaySubsystems(), S3E_RESULT_SUCCESS);
        s3eFileReadConfig();
        game->SetOptions(Ptr<Kiln::Options>(new Kiln::Options("soundoptions")));
        // The second argument writes the volume to storage as well. The two volumes differ, so a
        // slider or track wired to the wrong one shows up.
        game->GetOptions()->SetSoundVolume(0.25f, true);
        game->GetOptions()->SetMusicVolume(0.75f, true);
        game->GetAnalytics().SetSink(&analytics);
        std::filesystem::create_directories(home / "music");
        audiotest::writeFile((home / "music" / "theme.wav").string(),
                             audiotest::wavImage(audiotest::sine(20.0, 22050, 1, 0.3), 22050, 1));
        Ptr<Kiln::PlayList> list = new Kiln::PlayList(Kiln::String("menu"));
        list->AddSong(Kiln::String("music/theme.wav"));
        game->GetMusicManager()->AddPlaylist(list);
        game->GetMusicManager()->SetPlaylist(Kiln::String("menu"));
        scene = new KQ::SoundOptionsScene;
    }
    // The music stops and the sink is taken away first, while the objects they use still exist;
    // the scene is let go before the fixture takes the game down. The environment comes last, so
    // the audio driver's settings hold until then.
    void TearDown() override
    {
        // TearDown runs even when an ASSERT in SetUp has failed, so the manager is checked first.
        if (game->GetMusicManager())
            game->GetMusicManager()->stop();
        game->GetAnalytics().SetSink(nullptr);
        game->ClearScenes();
        scene = nullptr;
        GameSessionFixture<OptionsGame>::TearDown();
        if (savedDriver.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
        unsetenv("SDL_DISKAUDIOFILE");
        // With an error code, remove reports a failure by return instead of throwing out of
        // TearDown.
        std::error_code ignored;
        std::filesystem::remove(audioFile, ignored);
    }
    void open()
    {
        game->AddScene(scene.Get());
        scene->SetSoundOptionsSceneActive(true);
        settle();
    }
    // Ten steps of 50 ms make 500 ms, well over the fifth of a second that closing takes, so the
    // animated values have reached their ends afterwards.
    void settle()
    {
        for (int i = 0; i < 10; ++i) {
            Kiln::AnimTimeline::updateRunCount();
            scene->GetRoot()->UpdateComponent(50.0f);
        }
    }
    // A touch on the track at x in the slider's own units (its corner is at the track's
    // (5, 6)).
    template <class Touch>
    bool touch(TEV::Area* track, float sliderX)
    {
        // The gesture goes straight to the scene with the track as its target, without a hit test,
        // so a sliderX below 0 or above 700 arrives too, like a finger that has slid off the
        // track. A sliderX of 490 reads as 490 / 700 = 0.7.
        const CIwFVec2 corner = track->GetWorldPosCenter2(CIwFVec2(5.0f, 6.0f));
        Touch event;
        event.Set(0, corner.x + sliderX, corner.y);
        return scene->ProcessGesture(track, &event);
    }
    // Reads through a new Options object of the same name, not through the game's, so it tells a
    // volume that was stored from one that was only set.
    float storedSound() const { return Kiln::Options("soundoptions").GetSoundVolume(); }
    float storedMusic() const { return Kiln::Options("soundoptions").GetMusicVolume(); }

    Ptr<KQ::SoundOptionsScene> scene;
    RecordingAnalytics analytics;
    std::string savedDriver;
    std::filesystem::path audioFile;
};

TEST_F(SoundOptionsTest, ItOpensWithTheStoredVolumesAndClosesInAFifthOfASecond)
{
    // Built during a game, its widgets take no ids of the game's, and the game registers
    // its own pieces again afterwards.
    game->missionHandler = new KQ::MissionHandler;
    // Stands for a running game, in which new components take ids. The overlay has to switch this
    // off while it builds its widgets and put it back, or the pieces made after it would get other
    // ids.
    session->SetRegisteringComponents(true);
    open();
    EXPECT_TRUE(session->IsRegisteringComponents());
    EXPECT_GE(Ptr<TEV::Area>(new TEV::Area)->GetComponentID(), 0) << "a piece of the game";
    // The casts give the list one element type; the members are pointers to different classes.
    for (TEV::Component* part :
         {static_cast<TEV::Component*>(scene->window.Get()), static_cast<TEV::Component*>(scene->soundTrack.Get()),
          static_cast<TEV::Component*>(scene->soundSlider.Get()), static_cast<TEV::Component*>(scene->okButton.Get())})
        EXPECT_EQ(part->GetComponentID(), TEV::ComponentID(-1));
    EXPECT_TRUE(scene->IsActive());
    EXPECT_TRUE(scene->dimLayer->IsVisible());
    EXPECT_EQ(scene->dimLayer->animatedValues.colour.a, 255);
    EXPECT_FLOAT_EQ(scene->window->animatedValues[TEV::Component::PARAM_SCALE_X], 1.0f);
    EXPECT_FLOAT_EQ(scene->soundSlider->GetProgress(), 0.25f);
    EXPECT_FLOAT_EQ(scene->musicSlider->GetProgress(), 0.75f);
    EXPECT_STREQ(scene->title->GetText(), "Sound");
    EXPECT_FALSE(scene->speedUpSlider) << "no desktop rows";

    // The back key closes it; hidden, the key belongs to the scenes below.
    EXPECT_TRUE(scene->OnBackButtonTapped());
    settle();
    EXPECT_FALSE(scene->IsActive());
    EXPECT_FALSE(scene->dimLayer->IsVisible());
    EXPECT_FLOAT_EQ(scene->window->GetScaleX(), 0.1f);
    EXPECT_FALSE(scene->OnBackButtonTapped());

    // Shown again, it follows volumes changed meanwhile.
    game->GetOptions()->SetSoundVolume(0.5f, false);
    scene->SetSoundOptionsSceneActive(true);
    // Checked without settle(): the slider is set as the overlay is activated, not by the opening
    // animation.
    EXPECT_FLOAT_EQ(scene->soundSlider->GetProgress(), 0.5f);
}

TEST_F(SoundOptionsTest, TheSoundTrackIsHeardWhileDraggingAndStoredWhenTheFingerLifts)
{
    // Created before the overlay opens, so that the volume heard can be read from it during the
    // drag.
    Kiln::SoundSystem* sound = Kiln::Singleton<Kiln::SoundSystem>::CreateInstance();
    open();
    struct Case {
        float x;  // on the slider, 700 wide
        float stored;
    };
    // The far left is silence, not the least progress; 0.012 is silence too, 0.013 is not.
    for (const Case& c : {Case{-40, 0.0f}, Case{0.012f * 700, 0.0f}, Case{0.013f * 700, 0.013f}, Case{490, 0.7f}}) {
        // Put back for each case, so that the check before the finger lifts compares with 0.25 and
        // not with what the case before stored.
        game->GetOptions()->SetSoundVolume(0.25f, true);
        // The drag starts at 600, about 0.86, which no case expects; the result has to come from
        // the later positions.
        EXPECT_TRUE(touch<Kiln::TouchStartGestureEvent>(scene->soundTrack.Get(), 600));
        EXPECT_TRUE(touch<Kiln::TouchMoveGestureEvent>(scene->soundTrack.Get(), c.x));
        EXPECT_NEAR(sound->GetVolume(), c.stored, 1e-5) << c.x << ": heard while dragging";
        EXPECT_FLOAT_EQ(storedSound(), 0.25f) << c.x << ": not stored before the finger lifts";
        EXPECT_TRUE(touch<Kiln::TouchEndGestureEvent>(scene->soundTrack.Get(), c.x));
        EXPECT_NEAR(storedSound(), c.stored, 1e-5) << c.x;
    }
    Kiln::Singleton<Kiln::SoundSystem>::DestroyInstance();
}

TEST_F(SoundOptionsTest, MusicStopsAtTheLeftEndAndStartsAgainAboveSilenceDuringTheDrag)
{
    open();
    Kiln::MusicManager* music = game->GetMusicManager();
    music->PlayCurrentPlaylist();
    // Without a playing song the checks for a stop would pass for the wrong reason, so the test is
    // skipped.
    if (!music->isPlaying())
        GTEST_SKIP() << "the platform plays no music here";
    touch<Kiln::TouchStartGestureEvent>(scene->musicTrack.Get(), 400);
    touch<Kiln::TouchMoveGestureEvent>(scene->musicTrack.Get(), -10);
    EXPECT_FALSE(music->isPlaying()) << "stopped at once";
    EXPECT_FLOAT_EQ(storedMusic(), 0.75f);
    // 8.4 units along the track is still silence, so moving right by a little does not restart the
    // music; 210 units, 0.3, does.
    touch<Kiln::TouchMoveGestureEvent>(scene->musicTrack.Get(), 0.012f * 700);
    EXPECT_FALSE(music->isPlaying());
    touch<Kiln::TouchMoveGestureEvent>(scene->musicTrack.Get(), 210);
    EXPECT_TRUE(music->isPlaying()) << "started again before the finger lifts";
    touch<Kiln::TouchEndGestureEvent>(scene->musicTrack.Get(), 210);
    EXPECT_NEAR(storedMusic(), 0.3f, 1e-5);
    // A lift with no start or move before it takes its own position: it stops the music and stores
    // 0 in one step.
    touch<Kiln::TouchEndGestureEvent>(scene->musicTrack.Get(), -10);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FLOAT_EQ(storedMusic(), 0.0f);
}

TEST_F(SoundOptionsTest, ClosingInAGameRecordsTheVolumesAndInTheMainMenuRefreshesIt)
{
    open();
    Kiln::TapGestureEvent tap;
    // A game scene is the main scene: OK records the volumes the overlay leaves.
    game->SetMainScene(new TEV::Scene);
    EXPECT_TRUE(scene->ProcessGesture(scene->okButton.Get(), &tap));
    // Inactive at once, before any frame of the closing animation has run.
    EXPECT_FALSE(scene->IsActive());
    // The volumes are recorded as whole percentages, 0.75 as 75. Comparing the full list also
    // shows that closing records a single event.
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"PauseVolume MusicVolume=75 SoundVolume=25"}));

    Ptr<CountingMenu> menu = new CountingMenu;
    game->SetMainScene(menu.Get());
    scene->SetSoundOptionsSceneActive(true);
    EXPECT_TRUE(scene->ProcessGesture(scene->dimLayer.Get(), &tap)) << "a tap beside the window";
    EXPECT_FALSE(scene->IsActive());
    EXPECT_EQ(analytics.events.size(), 1u) << "nothing recorded in the main menu";
    // The one refresh comes from the closing; opening the overlay adds none.
    EXPECT_EQ(menu->updates, 1);
    // A tap inside the window closes nothing.
    scene->SetSoundOptionsSceneActive(true);
    // Only the overlay's state is checked here, not whether the window took the tap.
    scene->ProcessGesture(scene->window.Get(), &tap);
    EXPECT_TRUE(scene->IsActive());
    game->SetMainScene(nullptr);
}

TEST_F(SoundOptionsTest, TheBugReportButtonOpensTheFormFromItsLayout)
{
    open();
    TEV::UIButtonEvent push;
    // The button's push is sent to its accepter face, the part that takes touches, and as a button
    // event, where the OK button above takes a plain tap.
    EXPECT_TRUE(scene->ProcessGesture(scene->bugReportButton->GetAccepterFace(), &push));
    ASSERT_TRUE(scene->bugReport);
    // A child of the overlay's root and not of its window, so the form does not depend on the
    // window being shown.
    EXPECT_EQ(scene->bugReport->GetParent(), scene->GetRoot());
    for (const char* part : {"emailInput", "reportInput", "localFilesChB", "sendBtn", "closeButton", "okBtn"})
        EXPECT_TRUE(scene->bugReport->Find(part)) << part;
    // Both parts are in the layout from the start and only hidden; the result dialog shows once an
    // upload has ended.
    EXPECT_FALSE(scene->bugReport->Find("loading")->IsVisible());
    EXPECT_FALSE(scene->bugReport->Find("infoDialog")->IsVisible());
    EXPECT_EQ(scene->bugReport->GetCloseButton(), scene->bugReport->Find("closeButton"));
    EXPECT_TRUE(scene->bugReport->IsShown());
}

TEST_F(SoundOptionsTest, TheDesktopRowsStoreTheSpeedUpAndTheLayoutSideInTheProfile)
{
    Ptr<KQ::Profiles> profiles = new KQ::Profiles;
    game->SetProfiles(Ptr<TEV::Profiles>(profiles.Get()));
    Ptr<KQ::Profile> ann = new KQ::Profile(Kiln::String("Ann"));
    ASSERT_EQ(profiles->AddProfile(ann.Get(), true), TEV::Profiles::OK);
    // Has to be set before open(), since the desktop rows are made only when the overlay is built
    // with it.
    scene->desktopLayout = true;
    open();
    ASSERT_TRUE(scene->speedUpSlider && scene->leftLayout && scene->fullscreen);
    EXPECT_NEAR(scene->speedUpSlider->GetProgress(), 1.0f / 7.0f, 1e-6);
    EXPECT_TRUE(scene->fullscreen->IsChecked()) << "full screen unless stored otherwise";
    // Half transparent marks the side that is not chosen; a new profile has the right side.
    EXPECT_EQ(scene->leftLayout->modelValues.colour.a, 127);

    // Left of the track the progress clamps to 0.001, so the lift stores 0.5035 and not 0.5; past
    // the right end it stores 4.
    touch<Kiln::TouchStartGestureEvent>(scene->speedUpTrack.Get(), -20);
    EXPECT_FLOAT_EQ(ann->GetFlightSpeedUpValue(), 1.0f) << "stored when the finger lifts";
    touch<Kiln::TouchEndGestureEvent>(scene->speedUpTrack.Get(), -20);
    EXPECT_NEAR(ann->GetFlightSpeedUpValue(), 0.5035f, 1e-5);
    touch<Kiln::TouchEndGestureEvent>(scene->speedUpTrack.Get(), 900);
    EXPECT_FLOAT_EQ(ann->GetFlightSpeedUpValue(), 4.0f);

    Kiln::TapGestureEvent tap;
    scene->ProcessGesture(scene->leftLayout.Get(), &tap);
    EXPECT_TRUE(ann->IsLeftSideShipBuildingLayout());
    EXPECT_EQ(scene->leftLayout->modelValues.colour.a, 255);
    EXPECT_EQ(scene->rightLayout->modelValues.colour.a, 127);
    scene->ProcessGesture(scene->rightLayout.Get(), &tap);
    EXPECT_FALSE(ann->IsLeftSideShipBuildingLayout());

    // A box changed and a tap beside the window: the stored choice shows again.
    scene->fullscreen->SetChecked(false);
    scene->ProcessGesture(scene->dimLayer.Get(), &tap);
    EXPECT_TRUE(scene->fullscreen->IsChecked());
    // The game lets go of the profiles before the test's own pointers to them go out of scope.
    game->SetProfiles(nullptr);
}

}  // namespace
