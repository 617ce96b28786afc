// The main menu's commands: swipes between the views, the drifting objects' counter, the
// overlays that take the input, the back key and the exit dialog, the continue popups and the
// campaign's and tutorial's entries, the online entry offline; the loading overlay and the
// consent window's two views.
#include "Autoplay.h"
#include "KQCanvasGameGlFixture.h"
#include "KQLoadableSave.h"
#include "KQSessionFixture.h"

#include "KQCampaignScriptHandler.h"
#include "KQShipBuildSceneBase.h"

#include "KQCampaignScene.h"
#include "KQCampaignScript.h"
#include "KQExitDialog.h"
#include "KQGDPRWindow.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQGameStartMenuScene.h"
#include "KQLoadingScene.h"
#include "KQMessageWindowScene.h"
#include "KQMainMenuScene.h"
#include "KQPickLanguageScene.h"
#include "KQProfile.h"
#include "KQProfiles.h"
#include "KQSingleChallengeScene.h"
#include "KQSoundOptionsScene.h"
#include "KQUpdateProfileScene.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/KilnVirtualScreen.h"
#include "Kiln/Network/KilnOnlineAccount.h"
#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVParticle.h"
#include "TEV/TEVPopupScene.h"
#include "TEV/TEVEventSaver.h"
#include "TEV/TEVUICheckBox.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "s3eFile.h"
#include "s3eOSExec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Global because the opener is a plain function pointer, which cannot carry a fixture along.
// MenuCommandsTest empties it in SetUp, so its tests count from zero.
std::vector<std::string> openedPages;

// Stands in for the system's browser and records the address instead of opening it. A null address
// is kept as an empty string, because building a std::string from null is undefined, and the call
// still counts.
int keepPage(const char* url)
{
    openedPages.push_back(url ? url : "");
    return 0;
}

// Saved games' files under the active profile's save folder.
namespace savefiles {

std::string loadableInfo(KQ::Game& game)
{
    return loadablesave::info(game);
}

// ASSERT_TRUE needs a function returning void, and it leaves only this function: after a failed
// write the calling test is marked as failed but runs on.
void write(KQ::Game& game, const char* name, const char* extension, const std::string& bytes)
{
    ASSERT_TRUE(loadablesave::write(game, name, extension, bytes)) << name << extension;
}

std::string read(KQ::Game& game, const char* name, const char* extension)
{
    return Kiln::Utils::LoadStringFromFile(Kiln::String((game.GetSaveFolderPath() + name + extension).c_str()), "rb");
}

// Damaged files (a byte each), or a save the loader takes.
void make(KQ::Game& game, const char* name, bool loadable)
{
    // Both files are written each time, so a damaged pair replaces a loadable one of the same name
    // and the other way round.
    write(game, name, ".info", loadable ? loadablesave::info(game) : std::string("x"));
    write(game, name, ".events", loadable ? loadablesave::events(game) : std::string("x"));
}

}  // namespace savefiles

// The menu on a game that draws nothing, with one active profile. A test calls open() for a fresh
// menu and hands gestures straight to it. Saves have to be written before the entry is tapped,
// since the tap is what looks for them.
class MenuCommandsTest : public GameSessionFixture<KQ::Game> {
protected:
    // The base comes first because it creates the game. The profile must be the active one before
    // any save is written, as the save folder belongs to the active profile.
    void SetUp() override
    {
        GameSessionFixture<KQ::Game>::SetUp();
        openedPages.clear();
        s3eOSExecSetOpener_internal(keepPage);
        s3eFileReadConfig();
        profiles = new KQ::Profiles;
        game->SetProfiles(profiles);
        Ptr<KQ::Profile> profile = new KQ::Profile(Kiln::String("Ann"));
        profiles->AddProfile(profile.Get(), true);
        // The first start's overlay would take every gesture.
        profile->SetHasSeenMenuSide(true);
    }
    // The reverse of SetUp: the menu and the scenes go while the profiles are still set, and the
    // base, which ends the game, comes last. Resetting the opener keeps later tests from writing
    // to openedPages.
    void TearDown() override
    {
        menu = nullptr;
        game->ClearScenes();
        game->SetProfiles(nullptr);
        s3eOSExecSetOpener_internal(nullptr);
        GameSessionFixture<KQ::Game>::TearDown();
    }
    // May be called repeatedly; each call replaces the menu with a new one. A frame runs before
    // the profile overlay is looked up, and the overlay is then hidden, because while it shows the
    // menu refuses every tap and swipe.
    void open()
    {
        menu = new KQ::MainMenuScene;
        game->changeScene(Ptr<Kiln::BaseScene>(menu.Get()));
        game->update(16.0f);
        if (KQ::UpdateProfileScene* overlay = menu->GetProfileScene())
            overlay->SetVisualizationStyle(KQ::UpdateProfileScene::STYLE_HIDDEN);
    }
    // Runs whole frames of 16 ms until the time is covered, rounding up: 0.1 seconds gives 7
    // frames (112 ms), 0.5 seconds gives 32.
    void run(float seconds)
    {
        for (int i = 0; i * 16.0f < seconds * 1000.0f; ++i)
            game->update(16.0f);
    }
    // Names the target itself, so neither the component's position nor what lies over it on the
    // screen matters. The result tells whether the menu took the gesture.
    bool tap(TEV::Component* component)
    {
        Kiln::TapGestureEvent event;
        return menu->ProcessGesture(component, &event);
    }
    // The start is fixed at 1000, 1000, so dx and dy are the whole distance; a positive dx is a
    // swipe to the right.
    bool swipe(float dx, float dy)
    {
        Kiln::SwipeGestureEvent event;
        event.startX = 1000;
        event.startY = 1000;
        event.endX = 1000 + dx;
        event.endY = 1000 + dy;
        return menu->ProcessGesture(menu->GetRoot(), &event);
    }
    void makeSave(const char* name, bool loadable = false) { savefiles::make(*game, name, loadable); }
    std::string loadableInfo() { return savefiles::loadableInfo(*game); }
    void writeSaveFile(const char* name, const char* extension, const std::string& bytes)
    {
        savefiles::write(*game, name, extension, bytes);
    }
    std::string readSaveFile(const char* name, const char* extension)
    {
        return savefiles::read(*game, name, extension);
    }
    // Looks at the moves file alone; a leftover information file does not count as a save.
    bool saveExists(const char* name)
    {
        return Kiln::File::fileExists((game->GetSaveFolderPath() + name + ".events").c_str());
    }
    // Searches from index 0 and returns the first scene of the type, or null. Needed for overlays
    // such as the loading scene, which lie on the stack without being the main scene.
    template <class Scene>
    Scene* onStack()
    {
        for (unsigned i = 0; i < game->GetSceneCount(); ++i)
            if (auto* scene = dynamic_cast<Scene*>(game->GetScene(i)))
                return scene;
        return nullptr;
    }
    Ptr<KQ::Profiles> profiles;
    Ptr<KQ::MainMenuScene> menu;
};

TEST_F(MenuCommandsTest, OnlyHorizontalSwipesLongerThan80MoveTheViewOneStep)
{
    using S = KQ::MainMenuScene;
    struct Case {
        int from;
        float dx, dy;
        bool taken;
        int to;
    };
    // The limit is exclusive: 80 does nothing, 81 moves one view. A swipe to the right brings the
    // left view and the reverse. At 150 by 150 both distances are equal, and that already counts
    // as not horizontal.
    for (const Case& c :
         {Case{S::SCREEN_CENTER, 80, 0, false, S::SCREEN_CENTER},
          Case{S::SCREEN_CENTER, -80, 0, false, S::SCREEN_CENTER}, Case{S::SCREEN_CENTER, 81, 0, true, S::SCREEN_LEFT},
          Case{S::SCREEN_CENTER, -81, 0, true, S::SCREEN_RIGHT}, Case{S::SCREEN_LEFT, -200, 10, true, S::SCREEN_CENTER},
          Case{S::SCREEN_RIGHT, 200, -10, true, S::SCREEN_CENTER},
          // Vertical: the distance across is not the longer one.
          Case{S::SCREEN_CENTER, 150, 150, false, S::SCREEN_CENTER},
          Case{S::SCREEN_CENTER, 100, -300, false, S::SCREEN_CENTER},
          // The outer views go no further.
          Case{S::SCREEN_LEFT, 200, 0, true, S::SCREEN_LEFT}, Case{S::SCREEN_RIGHT, -200, 0, true, S::SCREEN_RIGHT}}) {
        open();
        // A new menu opens on the centre, so the rows starting there need no step.
        if (c.from == S::SCREEN_LEFT)
            menu->LookLeft(false);
        else if (c.from == S::SCREEN_RIGHT)
            menu->LookRight(false);
        std::string const name =
            std::to_string(c.from) + " by " + std::to_string(int(c.dx)) + "," + std::to_string(int(c.dy));
        bool const taken = swipe(c.dx, c.dy);
        // A row marked as not taken leaves the return value open; what counts there is that the
        // view has not changed.
        if (c.taken) {
            EXPECT_TRUE(taken) << name;
        }
        EXPECT_EQ(menu->GetScreen(), c.to) << name;
        game->ClearScenes();
    }
}

// Without the explosions loaded (nothing is drawn here) an object never explodes: each tap
// counts anew. The explosion itself is tried in the window's test.
TEST_F(MenuCommandsTest, WithoutTheExplosionsEveryTapOnADriftingObjectCountsAnew)
{
    open();
    Ptr<TEV::Area> ifo = TEV::Area::CreateTransparent();
    // The name is the one thing this bare, transparent area has in common with the menu's drifting
    // objects, and it is enough for the tap to be counted.
    ifo->SetName(Kiln::String("ifo"));
    menu->GetRoot()->Add(Ptr<TEV::Component>(ifo.Get()));
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(tap(ifo.Get()));
        EXPECT_EQ(menu->GetTappedIfo(), ifo.Get());
        // Still 1 after the fourth tap: with no explosion to start, the object stays under the
        // root and the count begins again.
        EXPECT_EQ(menu->GetIfoTapCount(), 1);
    }
    EXPECT_EQ(menu->GetExplosion(), nullptr);
    EXPECT_EQ(ifo->GetParent(), menu->GetRoot());
}

TEST_F(MenuCommandsTest, AnOverlayOverTheMenuTakesEveryGesture)
{
    open();
    // Any entry would serve as the probe. This one would open the custom game's menu if the tap
    // got through, which the check on the main scene would show.
    TEV::BMLabel* custom = menu->GetEntry(KQ::MainMenuScene::CustomGameId);
    struct Case {
        const char* name;
        std::function<void()> show;
        std::function<void()> hide;
    };
    // Each overlay comes as a pair of calls, because the three are opened and hidden in different
    // ways. The options and the language picker are opened through the menu's own buttons, and
    // their scenes are looked up only in hide, after that tap.
    for (const Case& c :
         {Case{"profile overlay", [&] { menu->ShowProfileScene(KQ::UpdateProfileScene::PROFILE_LIST); },
               [&] { menu->GetProfileScene()->SetVisualizationStyle(KQ::UpdateProfileScene::STYLE_HIDDEN); }},
          Case{"options", [&] { tap(menu->GetMusicSwitch()); },
               [&] { menu->GetOptionsScene()->SetSoundOptionsSceneActive(false); }},
          Case{"language picker", [&] { tap(menu->GetLanguageFlag()); },
               [&] { menu->GetLanguageScene()->SetSceneActive(false); }}}) {
        c.show();
        // Both kinds of gesture are tried, since a tap on an entry and a swipe across the root
        // could be blocked separately.
        EXPECT_FALSE(tap(custom)) << c.name;
        EXPECT_FALSE(swipe(300, 0)) << c.name;
        EXPECT_EQ(menu->GetScreen(), KQ::MainMenuScene::SCREEN_CENTER) << c.name;
        EXPECT_EQ(game->GetMainScene().Get(), menu.Get()) << c.name << ": the menu stays";
        c.hide();
    }
    ASSERT_NE(menu->GetOptionsScene(), nullptr);
    ASSERT_NE(menu->GetLanguageScene(), nullptr);
    // Run after the loop on the same menu, so it also shows that hiding gives the input back and
    // that the refusals above came from the overlays.
    EXPECT_TRUE(swipe(300, 0)) << "with every overlay hidden the menu has the input again";
}

TEST_F(MenuCommandsTest, TheBackKeyAsksOnTheCentreClosesTheNewsOrReturnsToTheCentre)
{
    open();
    EXPECT_TRUE(menu->OnBackButtonTapped());
    // Held by a counted pointer so the dialog can still be examined after the menu has let go of
    // it.
    Ptr<KQ::ExitDialog> const dialog = menu->GetExitDialog();
    ASSERT_NE(dialog.Get(), nullptr) << "the centre asks";
    EXPECT_EQ(dialog->GetParent(), menu->GetRoot());
    EXPECT_EQ(dialog->GetDrawLayer(), TEV::Component::kHighestLayer) << "over everything of the menu";
    EXPECT_FLOAT_EQ(dialog->GetContent()->GetWidth(), 800);
    EXPECT_FLOAT_EQ(dialog->GetContent()->GetHeight(), 550);
    EXPECT_STREQ(dialog->GetTextArea()->GetText().c_str(), game->CommonText("exit_dialog").c_str());
    EXPECT_STREQ(dialog->GetSubmitButton()->GetText().c_str(), game->CommonText("dialog_yes").c_str());
    EXPECT_STREQ(dialog->GetNoButton()->GetText().c_str(), game->CommonText("dialog_no").c_str());
    // The no button at the bottom left, yes at the bottom right, both inside the frame.
    EXPECT_LT(dialog->GetNoButton()->GetX() + 200, dialog->GetSubmitButton()->GetX());
    // 800 is the width of the dialog's content, checked above, so the yes button has to end inside
    // the frame.
    EXPECT_LE(dialog->GetSubmitButton()->GetX() + 200, 800);
    EXPECT_TRUE(menu->OnBackButtonTapped());
    EXPECT_EQ(menu->GetExitDialog(), nullptr) << "pressed again: answered no";
    EXPECT_FALSE(game->quitRequested);
    // The menu forgets the dialog at once, but the dialog's removal from the root is looked for
    // only after 32 frames.
    run(0.5f);
    EXPECT_EQ(dialog->GetParent(), nullptr);

    menu->LookRight(false);
    menu->ShowNews(true);
    // One press does one thing. With the news open on the right view, the first press closes the
    // news and leaves the view, and the second returns to the centre. Neither may open the exit
    // dialog, which belongs to the centre.
    EXPECT_TRUE(menu->OnBackButtonTapped());
    EXPECT_FALSE(menu->IsNewsShown());
    EXPECT_EQ(menu->GetScreen(), KQ::MainMenuScene::SCREEN_RIGHT) << "the news closes first";
    EXPECT_TRUE(menu->OnBackButtonTapped());
    EXPECT_EQ(menu->GetScreen(), KQ::MainMenuScene::SCREEN_CENTER);
    menu->LookLeft(false);
    EXPECT_TRUE(menu->OnBackButtonTapped());
    EXPECT_EQ(menu->GetScreen(), KQ::MainMenuScene::SCREEN_CENTER);
    EXPECT_EQ(menu->GetExitDialog(), nullptr);
}

TEST_F(MenuCommandsTest, YesInTheExitDialogEndsTheProgramAfterTheFrame)
{
    open();
    TEV::PopupScene* popups = game->GetPopupScene();
    // The notice is in the popup scene, which is separate from the menu. It has to be there
    // beforehand, or its being hidden by the dialog would prove nothing.
    Ptr<TEV::Component> const notice = popups ? popups->GetCurrentPopup() : nullptr;
    ASSERT_NE(notice.Get(), nullptr) << "the welcome notice";
    menu->ShowExitDialog();
    EXPECT_FALSE(notice->IsVisible()) << "the notice's scene lies above the dialog's dimming";
    Ptr<KQ::ExitDialog> const dialog = menu->GetExitDialog();
    ASSERT_NE(dialog.Get(), nullptr);
    TEV::UIButtonEvent push;
    // The event is given to the dialog with the inner face of the yes button as its target, the
    // same part a real push would report.
    dialog->ProcessGesture(dialog->GetSubmitButton()->GetAccepterFace(), &push);
    EXPECT_TRUE(game->quitRequested);
    EXPECT_EQ(menu->GetExitDialog(), nullptr);
    // Taken back so that teardown does not run with a request to quit pending.
    game->quitRequested = false;
}

TEST_F(MenuCommandsTest, AnUnfinishedGameIsOfferedAndOnlyTheChallengesAnewGiveItUp)
{
    using S = KQ::MainMenuScene;
    // One row for each mode that keeps an unfinished game. The challenge flag decides two
    // expectations: which scene a new start opens, and whether the old save survives it.
    struct Case {
        const char* save;
        S::ButtonId entry;
        bool challenge;
        int mode;  // the last mode once continued
    };
    for (const Case& c : {Case{"autosavecustom", S::CustomGameId, false, KQ::Game::MODE_CUSTOM},
                          Case{"autosavepap", S::PassAndPlayId, false, KQ::Game::MODE_PASS_AND_PLAY},
                          Case{"voidrelautosave", S::ChallengesId, true, KQ::Game::MODE_CHALLENGES}}) {
        // Without a save comes first, while the folder is still empty. The other two values double
        // as the index of the popup's button.
        for (int answer : {-1, 0, 1}) {  // -1: no save; 0: start anew; 1: continue
            if (answer >= 0)
                makeSave(c.save, true);
            open();
            std::string const name = std::string(c.save) + " " + std::to_string(answer);
            tap(menu->GetEntry(c.entry));
            KQ::Game::MessageWindow const window = game->GetMessageWindow();
            if (answer < 0) {
                EXPECT_FALSE(window.shown) << name;
            } else {
                ASSERT_TRUE(window.shown) << name;
                EXPECT_STREQ(window.title.c_str(), game->CommonText("continue_game_popup_info").c_str());
                EXPECT_STREQ(window.text.c_str(), game->CommonText("continue_game_popup_text").c_str());
                ASSERT_EQ(window.buttons.size(), 2u) << name;
                EXPECT_STREQ(window.buttons[0].label.c_str(), game->CommonText("continue_game_popup_no").c_str());
                EXPECT_STREQ(window.buttons[1].label.c_str(), game->CommonText("continue_game_popup_yes").c_str());
                // Set to a mode that no row expects, so the value found after continuing must come
                // from the answer and not from an earlier pass.
                game->lastUsedMode = KQ::Game::MODE_MAIN_MENU;
                EXPECT_TRUE(game->AnswerMessageWindow(size_t(answer))) << name;
            }
            run(0.1f);
            // A continued game is judged by its mode and its save alone. With no save, or after
            // starting anew, the scene that opened is checked instead.
            if (answer == 1) {
                // Continued: the mode is chosen and its save kept.
                EXPECT_EQ(game->lastUsedMode, c.mode) << name;
                EXPECT_TRUE(saveExists(c.save)) << name;
            } else {
                Kiln::BaseScene* main = game->GetMainScene().Get();
                if (c.challenge) {
                    EXPECT_NE(dynamic_cast<KQ::SingleChallengeScene*>(main), nullptr) << name;
                } else {
                    EXPECT_NE(dynamic_cast<KQ::GameStartMenuScene*>(main), nullptr) << name;
                }
                if (answer == 0) {
                    // After starting anew, voidrelautosave must be gone, while autosavecustom and
                    // autosavepap must still be there: for those two the tap has only opened the
                    // start menu.
                    EXPECT_EQ(saveExists(c.save), !c.challenge) << name;
                }
            }
            // The scenes and both files are removed after every pass, so the next mode starts
            // without a window, a menu or a save left from this one.
            game->CloseMessageWindow();
            game->ClearScenes();
            game->update(16.0f);
            for (const char* extension : {".events", ".info"})
                Kiln::File::fileDelete((game->GetSaveFolderPath() + c.save + extension).c_str());
        }
    }
}

// A save the loader would refuse is not offered to continue: the player is told it cannot
// be, may start anew or go back, and its files are kept beside it for a later look.
TEST_F(MenuCommandsTest, ASavedGameThatCannotBeContinuedSaysSoOffersANewOneAndIsKept)
{
    using S = KQ::MainMenuScene;
    struct Mode {
        const char* save;
        S::ButtonId entry;
    };
    // One kind of damage, done to a single file of an otherwise loadable save, so a refusal can be
    // traced to that file.
    struct Damage {
        const char* what;
        const char* extension;
        std::string bytes;  // empty: the file is missing
    };
    std::string const info = loadableInfo();
    // Half of a real information file begins correctly and then breaks off, so looking at its
    // start is not enough to accept it.
    const Damage damages[] = {{"a cut information file", ".info", info.substr(0, info.size() / 2)},
                              {"no information file", ".info", std::string()},
                              {"an unreadable moves file", ".events", std::string("x")}};
    for (const Mode& m : {Mode{"autosavecustom", S::CustomGameId}, Mode{"autosavepap", S::PassAndPlayId},
                          Mode{"voidrelautosave", S::ChallengesId}}) {
        for (const Damage& d : damages) {
            std::string const name = std::string(m.save) + ", " + d.what;
            makeSave(m.save, true);
            if (d.bytes.empty())
                Kiln::File::fileDelete((game->GetSaveFolderPath() + m.save + d.extension).c_str());
            else
                writeSaveFile(m.save, d.extension, d.bytes);
            // Read before the menu opens, as the measure for the kept copies. For the missing
            // information file the text is empty, and the check for its copy is skipped below.
            std::string const infoBefore = readSaveFile(m.save, ".info");
            std::string const eventsBefore = readSaveFile(m.save, ".events");
            // Both answers are tried on the same damaged save. Going back must leave it as it was,
            // or the second pass would not get the same window again.
            for (size_t answer : {0, 1}) {  // back; a new game
                open();
                tap(menu->GetEntry(m.entry));
                KQ::Game::MessageWindow const window = game->GetMessageWindow();
                ASSERT_TRUE(window.shown) << name;
                EXPECT_STREQ(window.title.c_str(), game->CommonText("continue_game_popup_info").c_str()) << name;
                EXPECT_NE(std::string(window.text.c_str()).find("This game cannot be continued"), std::string::npos)
                    << name << ": " << window.text.c_str();
                ASSERT_EQ(window.buttons.size(), 2u) << name;
                EXPECT_STREQ(window.buttons[0].label.c_str(), game->CommonText("back").c_str());
                // The buttons mean something else here than in the ordinary popup: there index 0
                // starts anew and 1 continues, here 0 goes back and 1 starts anew, under the label
                // that stood at index 0 there.
                EXPECT_STREQ(window.buttons[1].label.c_str(), game->CommonText("continue_game_popup_no").c_str());
                // Kept beside the save before anything may overwrite it.
                if (!infoBefore.empty()) {
                    EXPECT_EQ(readSaveFile(m.save, ".info.damaged"), infoBefore) << name;
                }
                // The copies are compared byte for byte and before any answer is given, so they
                // must exist as soon as the window shows.
                EXPECT_EQ(readSaveFile(m.save, ".events.damaged"), eventsBefore) << name;
                EXPECT_TRUE(game->AnswerMessageWindow(answer)) << name;
                run(0.1f);
                Kiln::BaseScene* main = game->GetMainScene().Get();
                if (answer == 0)
                    EXPECT_NE(dynamic_cast<S*>(main), nullptr) << name << ": back in the menu";
                else if (m.entry == S::ChallengesId)
                    EXPECT_NE(dynamic_cast<KQ::SingleChallengeScene*>(main), nullptr) << name;
                else
                    EXPECT_NE(dynamic_cast<KQ::GameStartMenuScene*>(main), nullptr) << name;
                // Checked again after the answer: starting a new game must not touch the copy
                // either.
                EXPECT_EQ(readSaveFile(m.save, ".events.damaged"), eventsBefore) << name;
                game->CloseMessageWindow();
                game->ClearScenes();
                game->update(16.0f);
            }
            // The copies are deleted along with the save. Otherwise the next kind of damage could
            // pass with a copy left over from this one.
            for (const char* extension : {".events", ".info", ".events.damaged", ".info.damaged"})
                Kiln::File::fileDelete((game->GetSaveFolderPath() + m.save + extension).c_str());
        }
    }
}

TEST_F(MenuCommandsTest, TheCampaignContinuesItsMissionWithoutAskingAndStartsWithTheLoadingOverlay)
{
    // First without a save, then with one. The campaign asks no question in either case, unlike
    // the modes above: the tap itself decides between the map and the mission.
    for (bool saved : {false, true}) {
        if (saved)
            makeSave("autosavecampaign", true);
        open();
        tap(menu->GetEntry(KQ::MainMenuScene::CampaignId));
        EXPECT_FALSE(game->GetMessageWindow().shown) << saved;
        EXPECT_NE(onStack<KQ::LoadingScene>(), nullptr) << saved;
        // Continued: the load's marker is written before the mission loads.
        EXPECT_EQ(game->WasMissionLoaded(), saved);
        // Without a save the map is expected to be the main scene one frame after the tap, once
        // the overlay has been seen on the stack.
        if (!saved) {
            game->update(16.0f);
            EXPECT_NE(dynamic_cast<KQ::CampaignScene*>(game->GetMainScene().Get()), nullptr);
        }
        // The marker says that a mission's load has begun. It is cleared here so that it does not
        // outlast this pass.
        game->ClearCampaignMissionLoadCheck();
        game->ClearScenes();
        game->update(16.0f);
    }
}

// A campaign mission whose save the loader would refuse is not loaded under the loading
// overlay for ever: the player is told, the campaign's map opens and the save is kept.
TEST_F(MenuCommandsTest, ACampaignMissionThatCannotBeContinuedSaysSoAndTheMapOpens)
{
    // A loadable pair is written first and its information file then spoiled, so the moves file is
    // still good and the refusal comes from the other one.
    makeSave("autosavecampaign", true);
    writeSaveFile("autosavecampaign", ".info", "x");
    std::string const events = readSaveFile("autosavecampaign", ".events");
    open();
    tap(menu->GetEntry(KQ::MainMenuScene::CampaignId));
    run(0.2f);
    // No marker, because the save is refused before any load begins. The map has to be open and
    // the loading overlay gone within the 13 frames run above.
    EXPECT_FALSE(game->WasMissionLoaded());
    EXPECT_NE(dynamic_cast<KQ::CampaignScene*>(game->GetMainScene().Get()), nullptr);
    EXPECT_EQ(onStack<KQ::LoadingScene>(), nullptr);
    KQ::Game::MessageWindow const window = game->GetMessageWindow();
    ASSERT_TRUE(window.shown);
    EXPECT_NE(std::string(window.text.c_str()).find("This mission cannot be continued"), std::string::npos)
        << window.text.c_str();
    // Both files are kept, the good one too, since a saved game consists of the pair.
    EXPECT_EQ(readSaveFile("autosavecampaign", ".events.damaged"), events);
    EXPECT_EQ(readSaveFile("autosavecampaign", ".info.damaged"), "x");
    game->CloseMessageWindow();
    game->ClearCampaignMissionLoadCheck();
    game->ClearScenes();
    game->update(16.0f);
}

TEST_F(MenuCommandsTest, TheTutorialRunsItsMissionAndTheOnlineEntryOfflineSaysSoAndTriesAgain)
{
    // With the scripts removed first, the tutorial mission found below must have been made
    // available by the tap.
    game->RemoveScripts();
    open();
    tap(menu->GetEntry(KQ::MainMenuScene::TutorialId));
    ASSERT_TRUE(game->campaignScript);
    EXPECT_TRUE(game->campaignScript->IsMissionAvailable(Kiln::String("Tutorial")));
    EXPECT_EQ(game->GetAnalytics().GetDialogType(), KQ::Analytics::DIALOG_TUTORIAL);
    game->ClearScenes();
    game->update(16.0f);

    // Without an account: the login.
    open();
    tap(menu->GetEntry(KQ::MainMenuScene::OnlineId));
    ASSERT_NE(menu->GetProfileScene(), nullptr);
    EXPECT_EQ(menu->GetProfileScene()->GetStyle(), KQ::UpdateProfileScene::ONLINE_LOGIN);
    // Hidden before the next tap, because the login overlay would take it and the entry would not
    // answer.
    menu->GetProfileScene()->SetVisualizationStyle(KQ::UpdateProfileScene::STYLE_HIDDEN);
    // With one, but no server: the message.
    game->GetActiveProfile()->onlineAccount = new Kiln::OnlineAccount;
    // An account with a login gets past the login overlay, and the missing server becomes the next
    // obstacle: the same tap now ends in the offline message, with the menu still the main scene.
    game->GetActiveProfile()->onlineAccount->login = "ann_online";
    tap(menu->GetEntry(KQ::MainMenuScene::OnlineId));
    KQ::Game::MessageWindow const window = game->GetMessageWindow();
    ASSERT_TRUE(window.shown);
    EXPECT_STREQ(window.title.c_str(), game->CommonText("lobby_offline_msg_title").c_str());
    EXPECT_STREQ(window.text.c_str(), game->CommonText("lobby_offline_msg").c_str());
    EXPECT_EQ(game->GetMainScene().Get(), menu.Get());
    // Closed before the quick match is tapped, so that the window seen afterwards is a new one.
    game->CloseMessageWindow();
    // The quick match asks for the same connection, and opens no search without it.
    tap(menu->GetEntry(KQ::MainMenuScene::QuickMatchId));
    EXPECT_TRUE(game->GetMessageWindow().shown);
    EXPECT_EQ(menu->GetQuickMatchScene(), nullptr);
    game->CloseMessageWindow();
}

TEST_F(MenuCommandsTest, TheBugReportListNamesTheActiveProfilesAutosavesOnly)
{
    open();
    std::vector<Kiln::String> const files = menu->GetCrashReportFiles();
    // The count guards the two ends checked below: the list starts with the custom game's moves
    // file and ends with the campaign's, both under the active profile's own folder.
    ASSERT_EQ(files.size(), 9u);
    Kiln::String const folder = game->GetActiveProfile()->GetProfileDirectory() + Kiln::String("saves/");
    EXPECT_STREQ(files.front().c_str(), (folder + Kiln::String("autosavecustom.events")).c_str());
    EXPECT_STREQ(files.back().c_str(), (folder + Kiln::String("autosavecampaign.events")).c_str());
    // Not in debug mode: the row is not there, and a tap on it would do nothing.
    EXPECT_EQ(menu->GetBugReportLabel(), nullptr);
    // A set of profiles with nobody in it leaves no active one. The list must then be empty rather
    // than made of paths without a folder.
    game->SetProfiles(new KQ::Profiles);
    EXPECT_TRUE(menu->GetCrashReportFiles().empty()) << "without an active profile";
}

TEST_F(MenuCommandsTest, TheLoadingOverlayDimsTheScreenWithItsTextAboveThePicture)
{
    Ptr<KQ::LoadingScene> loading = new KQ::LoadingScene;
    game->AddScene(loading.Get());
    game->update(16.0f);
    ASSERT_NE(loading->GetLoadingLabel(), nullptr);
    // The positions are compared with the root's real width. If that is 1080, the label is 880
    // wide and both parts stand at 540.
    float const W = loading->GetRoot()->GetWidth();
    EXPECT_FLOAT_EQ(loading->GetLoadingLabel()->GetWidth(), W - 200);
    EXPECT_STREQ(loading->GetLoadingLabel()->GetText(), game->CommonText("loading_scene_text").c_str());
    TEV::Component* container = loading->GetContainer();
    EXPECT_EQ(container->GetDrawLayer(), 7);
    // Asserted because the next line takes the child at index 1; the order of the container's
    // children matters here.
    ASSERT_EQ(container->GetChildren().size(), 3u);
    TEV::Component* picture = container->GetChildren()[1].Get();
    EXPECT_FLOAT_EQ(picture->GetWidth(), 720);
    EXPECT_FLOAT_EQ(picture->GetHeight(), 127);
    // The position of these parts is their middle, not their left edge: a picture 720 wide at half
    // the root's width is centred.
    EXPECT_FLOAT_EQ(picture->GetX(), W / 2) << "centred";
    EXPECT_FLOAT_EQ(loading->GetLoadingLabel()->GetX(), W / 2) << "centred";
    // Y grows downwards, so the smaller value is the higher one.
    EXPECT_LT(loading->GetLoadingLabel()->GetY(), picture->GetY());
}

// Adds the consent window to the menu's fixture, which brings the active profile and the recorded
// pages. No menu is opened: the window is driven directly.
class ConsentTest : public MenuCommandsTest {
protected:
    void SetUp() override
    {
        MenuCommandsTest::SetUp();
        // The answers are stored in the online account and in the profile, so the account has to
        // exist before a button is pushed.
        game->GetActiveProfile()->onlineAccount = new Kiln::OnlineAccount;
        game->GetActiveProfile()->linked = true;
        window = new KQ::GDPRWindow;
        // A fatal failure in SetUp keeps the test's body from running, so the tests may use these
        // parts without checking them again.
        ASSERT_NE(window->GetOkButton(), nullptr) << "the layout has every part";
        ASSERT_NE(window->GetAgreementCheckBox(), nullptr);
        ASSERT_NE(window->GetDisagreeButton(), nullptr);
        ASSERT_NE(window->GetPrivacyLink(), nullptr);
        ASSERT_NE(window->GetMainText(), nullptr);
    }
    void TearDown() override
    {
        window = nullptr;
        MenuCommandsTest::TearDown();
    }
    void push(TEV::UITextButton* button)
    {
        TEV::UIButtonEvent event;
        window->ProcessGesture(button->GetAccepterFace(), &event);
    }
    // The box is set first and the event sent after it, so the window's handler finds the new
    // state when it decides about the OK button.
    void tick(bool on)
    {
        window->GetAgreementCheckBox()->SetChecked(on);
        TEV::UICheckBoxEvent event;
        window->ProcessGesture(window->GetAgreementCheckBox()->GetAccepterFace(), &event);
    }
    std::string shown(TEV::UITextArea* area) { return area->GetText().c_str(); }
    std::string text(const char* key) { return game->CommonText(key).c_str(); }
    Ptr<KQ::GDPRWindow> window;
};

TEST_F(ConsentTest, OkIsOfferedOnlyWhileTheBoxIsTicked)
{
    EXPECT_EQ(window->GetAgreementParts().size(), 3u);
    for (const auto& part : window->GetAgreementParts())
        EXPECT_NE(part, nullptr);
    EXPECT_FALSE(window->GetOkButton()->IsEnabled());
    tick(true);
    EXPECT_TRUE(window->GetOkButton()->IsEnabled());
    tick(false);
    EXPECT_FALSE(window->GetOkButton()->IsEnabled());
    // The privacy page opens beside the window, which stays as it was.
    push(window->GetPrivacyLink());
    // The list was emptied in SetUp, so one entry means that this push opened exactly one page.
    ASSERT_EQ(openedPages.size(), 1u);
    EXPECT_EQ(openedPages[0], game->GetPrivacyLink().c_str());
    EXPECT_FALSE(window->IsRefusing());
}

TEST_F(ConsentTest, DisagreeTwiceReturnsWithTheBoxAsLeft)
{
    // Both states of the box are tried on one window. The second pass relies on the first having
    // returned to the agreement view.
    for (bool ticked : {false, true}) {
        tick(ticked);
        push(window->GetDisagreeButton());
        ASSERT_TRUE(window->IsRefusing());
        EXPECT_EQ(shown(window->GetMainText()), text("gdpr_win_disagree"));
        EXPECT_EQ(shown(window->GetOkButton()), text("gdpr_ok_btn"));
        EXPECT_EQ(shown(window->GetDisagreeButton()), text("gdpr_wont_agree_btn"));
        // In the refusal view OK confirms the refusal, so it must be enabled even when the box was
        // left unticked.
        EXPECT_TRUE(window->GetOkButton()->IsEnabled());
        for (const auto& part : window->GetAgreementParts())
            EXPECT_FALSE(part->IsVisible());
        // The same button leads back, and the three texts have to change back with it.
        push(window->GetDisagreeButton());
        ASSERT_FALSE(window->IsRefusing());
        EXPECT_EQ(shown(window->GetMainText()), text("gdpr_win_text"));
        EXPECT_EQ(shown(window->GetOkButton()), text("gdpr_dok_btn"));
        EXPECT_EQ(shown(window->GetDisagreeButton()), text("gdpr_disagree_btn"));
        EXPECT_EQ(window->GetAgreementCheckBox()->IsChecked(), ticked);
        // For the unticked pass OK goes from enabled in the refusal view back to disabled: its
        // state must be worked out from the box again, not carried over.
        EXPECT_EQ(window->GetOkButton()->IsEnabled(), ticked);
        for (const auto& part : window->GetAgreementParts())
            EXPECT_TRUE(part->IsVisible());
    }
}

TEST_F(ConsentTest, OkInTheRefusalViewPutsTheProfileOfflineAndOkAfterTheTickAgrees)
{
    Ptr<TEV::Profile> profile = game->GetActiveProfile();
    push(window->GetDisagreeButton());
    push(window->GetOkButton());
    // Here 1 stands for refused and 0 for agreed, the reverse of what a reader may expect.
    EXPECT_EQ(profile->onlineAccount->termsAgreement, 1);
    EXPECT_TRUE(profile->offlineMode);

    // The first window has had its answer, so agreeing needs a new one. It works on the same
    // profile, which shows that agreeing later lifts the offline mode again.
    window = new KQ::GDPRWindow;
    tick(true);
    push(window->GetOkButton());
    EXPECT_EQ(profile->onlineAccount->termsAgreement, 0);
    EXPECT_FALSE(profile->offlineMode);
}

// The menu's windows drawn at 1080 x 1920: the exit dialog, the continue popup, the loading
// overlay and the consent window's refusal view; and a drifting object's explosion.
class MenuCommandsGlTest : public CanvasGameGlFixture {
protected:
    void SetUp() override
    {
        // This can skip the test or fail, and either ends only the inner function. Without the
        // check below, SetUp would go on with a game that may not exist.
        bringUpCanvasGame(1080, 1920);
        if (IsSkipped() || HasFatalFailure())
            return;
        s3eOSExecSetOpener_internal(keepPage);
        profiles = new KQ::Profiles;
        game->SetProfiles(profiles);
        Ptr<KQ::Profile> profile = new KQ::Profile(Kiln::String("Ann"));
        profiles->AddProfile(profile.Get(), true);
        profile->SetHasSeenMenuSide(true);
        menu = new KQ::MainMenuScene;
        game->changeScene(Ptr<Kiln::BaseScene>(menu.Get()));
        game->update(16);
        if (KQ::UpdateProfileScene* overlay = menu->GetProfileScene())
            overlay->SetVisualizationStyle(KQ::UpdateProfileScene::STYLE_HIDDEN);
        // 60 frames are 0.96 seconds, in which the menu's opening can settle before a test takes a
        // picture.
        frames(60);
    }
    void TearDown() override
    {
        s3eOSExecSetOpener_internal(nullptr);
        menu = nullptr;
        // The game may be missing if SetUp stopped early.
        if (game)
            game->SetProfiles(nullptr);
        profiles = nullptr;
        CanvasGameGlFixture::TearDown();
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            game->update(16);
    }
    Ptr<KQ::Profiles> profiles;
    Ptr<KQ::MainMenuScene> menu;
    kgfx::test::Image shot;
};

TEST_F(MenuCommandsGlTest, TheExitDialogTheContinuePopupAndTheLoadingOverlay)
{
    menu->OnBackButtonTapped();
    // 640 ms for the dialog to come in, and the same again after the second press, which answers
    // no, for it to leave before the next picture.
    frames(40);
    ASSERT_NE(menu->GetExitDialog(), nullptr);
    ASSERT_TRUE(shootScenes(*game, {menu.Get()}, "main_menu_exit_dialog.png", shot));
    menu->OnBackButtonTapped();
    frames(40);

    // A save to continue, then one that cannot be.
    for (const char* picture : {"main_menu_continue_popup.png", "main_menu_continue_broken.png"}) {
        // The save is loadable for the first picture and damaged for the second. Both use the same
        // name, so the second pair overwrites the first.
        savefiles::make(*game, "autosavecustom", std::string(picture) == "main_menu_continue_popup.png");
        menu->OnCustomGameTap();
        frames(40);
        ASSERT_TRUE(game->messageWindow);
        // The menu and the window are separate scenes. Both are listed, the menu first, so the
        // window is seen over it.
        ASSERT_TRUE(shootScenes(*game, {menu.Get(), game->messageWindow.Get()}, picture, shot));
        game->CloseMessageWindow();
        frames(5);
    }

    Ptr<KQ::LoadingScene> loading = new KQ::LoadingScene;
    game->AddScene(loading.Get());
    frames(2);
    ASSERT_TRUE(shootScenes(*game, {menu.Get(), loading.Get()}, "main_menu_loading.png", shot));
    game->RemoveScene(loading.Get());
}

TEST_F(MenuCommandsGlTest, TheConsentWindowsRefusalView)
{
    menu->ShowGDPRWindow();
    frames(150);
    KQ::GDPRWindow* window = nullptr;
    // The window is looked for among the root's children by its type, since ShowGDPRWindow() is
    // called here without handing it back.
    for (const auto& child : menu->GetRoot()->GetChildren())
        if (auto* consent = dynamic_cast<KQ::GDPRWindow*>(child.Get()))
            window = consent;
    ASSERT_NE(window, nullptr);
    window->GetAgreementCheckBox()->SetChecked(true);
    TEV::UICheckBoxEvent ticked;
    window->ProcessGesture(window->GetAgreementCheckBox()->GetAccepterFace(), &ticked);
    frames(5);
    ASSERT_TRUE(shootScenes(*game, {menu.Get()}, "main_menu_consent_ticked.png", shot));
    // Measured in the agreement view before the flip; the refusal view and the way back are both
    // compared with these two values.
    float const fullHeight = window->GetContent()->GetHeight();
    float const buttonsAt = window->GetOkButton()->GetY();
    window->FlipState();
    frames(5);
    ASSERT_TRUE(shootScenes(*game, {menu.Get()}, "main_menu_consent_refusal.png", shot));
    // Closed up: the buttons under the text, the window shorter by as much as they rose.
    TEV::UITextArea const* text = window->GetMainText();
    // Positive when the buttons moved up, as Y grows downwards. If they go from 900 to 700, the
    // window must become exactly 200 shorter.
    float const risen = buttonsAt - window->GetOkButton()->GetY();
    EXPECT_GT(risen, 0.0f);
    EXPECT_GT(window->GetOkButton()->GetY(), text->GetY() + text->GetHeight());
    EXPECT_FLOAT_EQ(window->GetDisagreeButton()->GetY(), window->GetOkButton()->GetY());
    EXPECT_FLOAT_EQ(window->GetContent()->GetHeight(), fullHeight - risen);
    EXPECT_STREQ(window->GetMainText()->GetText().c_str(), game->CommonText("gdpr_win_disagree").c_str())
        << "the refusal's own text";
    // And back: the agreement view at its full height.
    window->FlipState();
    // Exact equality after there and back: a height reduced from its current value at each flip,
    // and not restored, would show here.
    EXPECT_FLOAT_EQ(window->GetContent()->GetHeight(), fullHeight);
    EXPECT_FLOAT_EQ(window->GetOkButton()->GetY(), buttonsAt);
}

TEST_F(MenuCommandsGlTest, ThreeTapsExplodeADriftingObject)
{
    Ptr<TEV::Area> ifo = TEV::Area::CreateImage(KQ::MainMenuScene::kDebris[0]);
    ifo->SetName(Kiln::String("ifo"));
    ifo->SetPosition(1700, 900);
    menu->GetRoot()->Add(Ptr<TEV::Component>(ifo.Get()));
    Kiln::TapGestureEvent tap;
    // The first two taps only count. The third starts the explosion and clears both the object and
    // the counter, so no later tap continues from 3.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(menu->ProcessGesture(ifo.Get(), &tap));
    EXPECT_EQ(menu->GetIfoTapCount(), 2);
    EXPECT_TRUE(menu->ProcessGesture(ifo.Get(), &tap));
    EXPECT_EQ(menu->GetTappedIfo(), nullptr);
    EXPECT_EQ(menu->GetIfoTapCount(), 0);
    ASSERT_NE(menu->GetExplosion(), nullptr);
    EXPECT_EQ(menu->GetExplosion()->GetParent(), menu->GetRoot());
    // The explosion takes the object's place: 1700 is the X given to the object above.
    EXPECT_FLOAT_EQ(menu->GetExplosion()->GetX(), 1700);
    EXPECT_FLOAT_EQ(menu->GetExplosion()->GetWidth(), 500);
    // The object's removal from the root is looked for two frames after the third tap.
    frames(2);
    EXPECT_EQ(ifo->GetParent(), nullptr) << "the object is gone";
    // A fourth tap, on another object, counts from 1.
    Ptr<TEV::Area> other = TEV::Area::CreateImage(KQ::MainMenuScene::kDebris[1]);
    other->SetName(Kiln::String("ifo"));
    menu->GetRoot()->Add(Ptr<TEV::Component>(other.Get()));
    menu->ProcessGesture(other.Get(), &tap);
    EXPECT_EQ(menu->GetIfoTapCount(), 1);
}

TEST_F(MenuCommandsGlTest, TheTutorialEntryBuildsTheTutorialsShipAfterTheLoadingOverlay)
{
    game->campaignScriptHandler = new KQ::CampaignScriptHandler;
    // With the scripts gone and the tutorial not yet seen, what follows has to come from the entry
    // itself, as at a first start.
    game->RemoveScripts();
    EXPECT_FALSE(game->IsTutorialSeen());
    Kiln::TapGestureEvent tap;
    // The single player header is tapped first and given 30 frames, about half a second, before
    // the tutorial entry is used.
    menu->ProcessGesture(menu->GetSingleplayerHeader(), &tap);
    frames(30);
    EXPECT_TRUE(menu->ProcessGesture(menu->GetEntry(KQ::MainMenuScene::TutorialId), &tap));
    KQ::LoadingScene* loading = nullptr;
    for (unsigned i = 0; i < game->GetSceneCount(); ++i)
        if (auto* scene = dynamic_cast<KQ::LoadingScene*>(game->GetScene(i)))
            loading = scene;
    EXPECT_NE(loading, nullptr) << "the overlay while the tutorial loads";
    KQ::ShipBuildSceneBase* build = nullptr;
    // The instructor's introduction is read on as it comes.
    for (int i = 0; i < 600 && !build; ++i) {
        // At most 600 frames, 9.6 seconds of game time, and the loop ends as soon as the building
        // scene is the main one. The dialogues wait for an answer, so without the autoplay's help
        // the mission would not get that far.
        game->update(16);
        autoplay::AnswerAsThePlayer(*game);
        build = dynamic_cast<KQ::ShipBuildSceneBase*>(game->GetMainScene().Get());
    }
    ASSERT_NE(build, nullptr) << "the tutorial's mission builds";
    ASSERT_TRUE(game->missionHandler);
    EXPECT_TRUE(game->missionHandler->GetMissionDescription().isTutorial);
    // The scripts' "tutorial seen" condition holds from now on.
    EXPECT_TRUE(game->IsTutorialSeen());
    // The instructor goes by the name its dialogues give it.
    std::vector<std::string> names;
    KQ::GameSession* session = KQ::GetZUDezeSession();
    ASSERT_NE(session, nullptr);
    for (int i = 0; i < session->GetPlayersCount(); ++i)
        if (session->GetKQPlayer(i)->HasAI())
            names.push_back(session->GetKQPlayer(i)->name.c_str());
    // Comparing the whole list checks two things at once: exactly one player is run by the
    // computer, and it has this name.
    EXPECT_EQ(names, std::vector<std::string>{"Vey"});
    // Released while the game and its scenes still exist, ahead of the fixture's teardown.
    game->missionHandler = nullptr;
}

}  // namespace
