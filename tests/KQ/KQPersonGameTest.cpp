// A person plays a whole custom game in the program's window: the main menu, the set-up
// screen with a third computer opponent added, real-time building (five tiles picked from the
// pile, turned and dropped, then a finish-order token), the flight with every question this
// device's player is asked answered through what the screen shows, the scores, and back to
// the main menu. The person is synthesised SDL mouse events pushed between frames; it finds
// what to press from the scenes' components, never from fixed pixels. Each phase leaves its
// picture in the test output folder ("person_*.png"), and each picture's texts are checked
// for cuts, its notice for what it must leave uncovered and the building pile's tiles for the
// picture's edge. The whole game is also played in a landscape window.
#include "../TEV/TEVCoverCheck.h"
#include "../TEV/TEVTextFitCheck.h"
#include "Autoplay.h"
#include "KQLoadableSave.h"
#include "KQProgramRun.h"
#include "SkipUnlessCi.h"

#include "KQAdventureCardsDeck.h"
#include "KQAvatar.h"
#include "KQCardDetailScene.h"
#include "KQGame.h"
#include "KQHelpScene.h"
#include "KQFlightAvatar.h"
#include "KQFlightLane.h"
#include "KQFlightScene.h"
#include "KQCargoBank.h"
#include "KQFlightSceneCargoStates.h"
#include "KQFlightSceneChoiceButtonsManager.h"
#include "KQFlightSceneMessageStates.h"
#include "KQFlightScenePlanetStates.h"
#include "KQFlightSceneScoring.h"
#include "KQFlightSceneOfferStates.h"
#include "KQFlightSceneStates.h"
#include "KQGameSession.h"
#include "KQGameStartMenuScene.h"
#include "KQDialogBubble.h"
#include "KQDialog.h"
#include "KQDialogCharWindow.h"
#include "KQDialogButton.h"
#include "KQDialogMenu.h"
#include "KQHeap.h"
#include "KQMainMenuScene.h"
#include "KQCampaignScene.h"
#include "KQCampaignScriptHandler.h"
#include "KQShipBuildSceneBase.h"
#include "KQExitDialog.h"
#include "KQMessageWindowScene.h"
#include "KQAvatarColorChooser.h"
#include "KQUpdateProfileScene.h"
#include "KQOrdinalToken.h"
#include "KQPauseScene.h"
#include "KQOrdinalTokenSlot.h"
#include "KQOrdinalTokensPile.h"
#include "KQPlayer.h"
#include "KQPlayerSettingWindow.h"
#include "KQPlayerSettingsView.h"
#include "KQPlayerStartInfo.h"
#include "KQShip.h"
#include "KQShipBuildRules.h"
#include "KQShipBuildSceneReal.h"
#include "KQShipMiniature.h"
#include "KQShipPart.h"
#include "KQShipPartEventsHandlerReal.h"
#include "KQShipPlan.h"
#include "KQFlightScenePoweringStates.h"
#include "KQTokens.h"
#include "KQInfoWindow.h"
#include "KQTutorialStates.h"

#include <cstdio>
#include <kgfx/kgfx_png.h>
#include <kgfx/kgfx_test.h>

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/KilnCamera.h"
#include "Kiln/KilnTypeName.h"
#include "Kiln/KilnVirtualScreen.h"
#include "Kiln/Gestures/KilnGestureEvents.h"
#include "TEV/TEVFriendScene.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUITextButton.h"
#include "s3eFile.h"
#include "TEV/TEVAchievement.h"
#include "TEV/TEVAchievements.h"
#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVComponent.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVPopupScene.h"
#include "TEV/TEVState.h"
#include "s3eDevice.h"
#include "s3eSurface.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <deque>
#include <functional>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// The program runs at this many frames a second: a device's rate that draws half as many
// pictures as 60 for the same game.
constexpr int kFps = 30;

constexpr int FramesOf(int ms)
{
    return ms * kFps / 1000 > 0 ? ms * kFps / 1000 : 1;
}

// Game time each phase may take before the run counts as stalled.
constexpr int kMenuFrames = FramesOf(20 * 1000);
constexpr int kSetupFrames = FramesOf(20 * 1000);
constexpr int kBuildingFrames = FramesOf(120 * 1000);
constexpr int kFlightFrames = FramesOf(10 * 60 * 1000);
constexpr int kScoresFrames = FramesOf(60 * 1000);
// No question of the flight waits this long for the computer opponents.
constexpr int kStateFrames = FramesOf(120 * 1000);
// A question's controls fade in over 0.4 s: its picture waits for them.
constexpr int kSettleMs = 600;
constexpr int kFlightSettleMs = int(KQ::FlightLane::LANE_PARAMS.animTime * 1000.0f) + 200;
constexpr int kTilesToPlace = 5;
// The rules' random numbers start from this, so the deck and the opponents' play are known.
constexpr uint32_t kMissionSeed = 20261219;

enum class Phase { Menu, Setup, Building, Token, Flight, Scores, BackAtMenu, Done };

const char* PhaseName(Phase phase)
{
    switch (phase) {
    case Phase::Menu:
        return "the main menu";
    case Phase::Setup:
        return "the set-up screen";
    case Phase::Building:
        return "building";
    case Phase::Token:
        return "taking a finish-order token";
    case Phase::Flight:
        return "the flight";
    case Phase::Scores:
        return "the scores";
    case Phase::BackAtMenu:
        return "back at the main menu";
    case Phase::Done:
        return "done";
    }
    return "?";
}

int PhaseLimit(Phase phase)
{
    switch (phase) {
    case Phase::Menu:
        return kMenuFrames;
    case Phase::Setup:
        return kSetupFrames;
    case Phase::Building:
    case Phase::Token:
        return kBuildingFrames;
    case Phase::Flight:
        return kFlightFrames;
    case Phase::Scores:
    case Phase::BackAtMenu:
        return kScoresFrames;
    case Phase::Done:
        return 1 << 30;
    }
    return 0;
}

std::string StateName(TEV::State* state)
{
    return state ? Kiln::ReadableTypeName(typeid(*state)) : "(no state)";
}

// The top scene that takes the person's input: the notices' scene stays above everything and
// lets touches through, so does a game's pause corner while its menu is closed and its help
// corner while the overlay is down, and a window or the profile overlay kept on the stack
// while closed shows nothing; the friends corner lets them through while its panel and its
// question are away.
Kiln::BaseScene* TopScene()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    for (int i = game ? game->GetSceneCount() - 1 : -1; i >= 0; --i) {
        Kiln::BaseScene* scene = game->GetScene(i);
        auto* framework = dynamic_cast<TEV::Scene*>(scene);
        auto* pause = dynamic_cast<KQ::PauseScene*>(scene);
        auto* help = dynamic_cast<KQ::CardDetailScene*>(scene);
        auto* profile = dynamic_cast<KQ::UpdateProfileScene*>(scene);
        auto* overlay = dynamic_cast<KQ::HelpScene*>(scene);
        auto* friends = dynamic_cast<TEV::FriendScene*>(scene);
        if (friends && !friends->IsShown() && !friends->GetNoAccountDialog()->IsShown())
            continue;
        if (dynamic_cast<TEV::PopupScene*>(scene) || (pause && !pause->IsMenuShown()) || (help && !help->IsShown()) ||
            (overlay && !overlay->IsShown()) || (profile && profile->GetStyle() == KQ::UpdateProfileScene::HIDDEN) ||
            (framework && framework->GetRoot() && !framework->GetRoot()->IsVisible()))
            continue;
        return scene;
    }
    return nullptr;
}

template <class Scene>
Scene* MainSceneAs()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    return game ? dynamic_cast<Scene*>(game->GetMainScene().Get()) : nullptr;
}

bool Shown(const TEV::Component* c)
{
    return c && c->IsVisible() && !c->IsAnyParentUnvisible();
}

// A place on the touch screen, as a fraction of the surface's width and height.
struct Point {
    float x = 0, y = 0;
};

// Where the component's middle is on the screen, through the camera it is drawn with.
Point ScreenPointOf(TEV::Component& c)
{
    CIwFVec2 const world = c.GetWorldPosOfCenter2();
    // Its own camera, an ancestor's or the game's.
    Kiln::Camera* camera = c.GetCamera();
    CIwFVec2 const surface = camera ? camera->WorldToSurfaceCoords2(world, true) : world;
    float const w = float(s3eSurfaceGetWidth()), h = float(s3eSurfaceGetHeight());
    return Point{w > 0 ? surface.x / w : 0, h > 0 ? surface.y / h : 0};
}

// What a finger put down at the point would take hold of, of the gesture class.
Kiln::GestureAccepter* TakerAt(Point p, const char* gestureClass)
{
    TEV::Game* game = TEV::GetTEVGame();
    const Kiln::VirtualScreen* screen = game ? game->GetVirtualScreen() : nullptr;
    if (!screen)
        return nullptr;
    return game->GetGestureAccepter(p.x * screen->GetVirtualWidth(), p.y * screen->GetVirtualHeight(), gestureClass);
}

bool OnScreen(Point p)
{
    return p.x > 0.005f && p.x < 0.995f && p.y > 0.005f && p.y < 0.995f;
}

// The player of this device.
KQ::Player* Me()
{
    KQ::GameSession* session = KQ::GetZUDezeSession();
    return session ? dynamic_cast<KQ::Player*>(session->GetThisPlayer().Get()) : nullptr;
}

TEV::State* CurrentState()
{
    KQ::GameSession* session = KQ::GetZUDezeSession();
    return session ? session->GetCurrentState() : nullptr;
}

// The scripted person: pointer steps it takes one a frame, and what it decides when it has
// none left. Failures are kept for the test to report after the program has ended.
class Person {
public:
    // The run ends once this phase is over; the window is kept at width x height, and the
    // pictures' names start with `prefix` instead of "person_". The offscreen driver's display
    // is 768 high: the portrait window of 600 x 800's shape that fits it is 576 x 768.
    explicit Person(Phase until, int width = 576, int height = 768, std::string prefix = "person_")
        : windowWidth(width), windowHeight(height), shotPrefix(std::move(prefix)), last(until)
    {
    }

    void OnFrame(uint32_t frame)
    {
        // The window keeps the person's shape: starting a game gives it the display's size
        // again under the offscreen driver.
        if (SDL_Window* window = SDL_GL_GetCurrentWindow()) {
            int w = 0, h = 0;
            SDL_GetWindowSize(window, &w, &h);
            if (w != windowWidth || h != windowHeight)
                SDL_SetWindowSize(window, windowWidth, windowHeight);
        }
        if (!started) {
            started = true;
            // The person reads the scenes, not the draws: recording them only costs time, and
            // the software renderer draws only the pictures it takes.
            kgfx::test::setRecording(false);
            kgfx::test::setDrawOnlyCapturedFrames(true);
            if (Kiln::BaseGame* game = Kiln::GetGame()) {
                game->requestedFrameRate = kFps;
                game->newDefaultFrameRateRequested = true;
            }
        }
        ++phaseFrames;
        takeArmedShot();
        if (stalled) {
            // The picture of where it stalled is taken first.
            if (!shooting())
                quit();
            return;
        }
        TEV::State* const state = CurrentState();
        if (state != lastState) {
            lastState = state;
            stateFrames = 0;
        }
        // The tutorial's flight scripts as they come, whatever the person is doing meanwhile.
        if (auto* script = tutorialReachedFlight ? dynamic_cast<KQ::FlightScene::CampaignScriptState*>(state) : nullptr;
            script && (flightScripts.empty() || flightScripts.back() != script->GetItem().c_str()))
            flightScripts.push_back(script->GetItem().c_str());
        if (phase == Phase::Flight && ++stateFrames > kStateFrames) {
            stall("stalled in the flight's " + StateName(state) + " for " + std::to_string(stateFrames) + " frames");
            return;
        }
        // The tour's pauses to look at each window come on top of the menu's own time; the
        // tutorial's lessons take building's.
        int const limit = playTutorial ? kBuildingFrames * 3 + (tutorialReachedFlight ? kFlightFrames : 0)
                                       : PhaseLimit(phase) * (tour ? 3 : 1);
        if (phase != Phase::Done && phaseFrames > limit) {
            stall("stalled in " + std::string(PhaseName(phase)) + " after " + std::to_string(phaseFrames) +
                  " frames; state " + StateName(state));
            return;
        }
        if (!steps.empty()) {
            runStep();
            return;
        }
        (void)frame;
        decide();
    }

    // The menu's tour instead of a game: the custom game's continue popup, the set-up screen
    // and back, then the back key's exit dialog, whose yes ends the program.
    bool tour = false;
    // Instead: the entry of that mode, up to its first screen, where the run ends.
    KQ::MainMenuScene::ButtonId tourEntry = KQ::MainMenuScene::CustomGameId;
    bool tourModeSeen = false;
    bool tourSetupSeen = false;
    bool tourExitAsked = false;
    // After the tutorial's entry: its lessons played by touch to the flight, a picture of each.
    bool playTutorial = false;
    // The window system's mouse instead of a touch screen: presses, moves and releases.
    bool mouse = false;
    std::vector<std::string> lessonsSeen;
    int pagesSeen = 0;
    bool tutorialReachedFlight = false;
    // By the mouse, on from there: the flight's scripts in their order, its end, the achievement.
    std::vector<std::string> flightScripts;
    bool tutorialFlightEnded = false;
    bool flightSchoolEarned = false;
    // The lesson's line after the batteries were welded where it does not pass.
    std::string batteriesRefusal;
    // The line over the instructor's ship shown up close while he builds.
    std::string watchingLine;
    std::vector<std::string> failures;
    std::vector<std::string> shots;
    std::set<std::string> cutTexts;
    std::set<std::string> coversSeen;
    bool tilesOffSeen = false;
    int windowWidth = 576, windowHeight = 768;
    std::string shotPrefix;
    std::vector<std::string> questions;
    std::set<std::string> statesAnswered;
    int tilesPlaced = 0;
    // Tiles held over the ship and tapped beside with a second finger, and those it turned.
    int turnsTried = 0;
    int turnsSeen = 0;
    bool tokenTaken = false;
    bool sawScores = false;
    bool backAtMenu = false;
    bool extrasAgain = false;
    bool extrasShot = false;
    bool extrasChecked = false;

private:
    struct Step {
        enum Kind { Down, Move, Up, Wait, Look } kind = Wait;
        Point at;
        int frames = 1;
        SDL_FingerID finger = 1;
        // Look: decides the steps that follow from what the screen shows now.
        std::function<void()> look;
    };

    void fail(const std::string& what) { failures.push_back(what); }
    // The run ends once the picture of where it stalled is taken.
    void stall(const std::string& what)
    {
        Kiln::BaseScene* top = TopScene();
        fail(what + " (person_stalled.png); top scene " +
             (top ? Kiln::ReadableTypeName(typeid(*top)) : std::string("(none)")) + "; " + lastNote);
        stalled = true;
        steps.clear();
        shoot("person_stalled.png");
    }
    void quit()
    {
        phase = Phase::Done;
        steps.clear();
        s3eDeviceRequestQuit();
    }
    void enter(Phase next)
    {
        std::cout << "person: " << PhaseName(phase) << " took " << phaseFrames << " frames\n";
        phase = next;
        phaseFrames = 0;
        lastNote.clear();
    }
    void waitMs(int ms) { steps.push_back(Step{Step::Wait, {}, FramesOf(ms), 1, {}}); }
    void touch(Step::Kind kind, Point at, SDL_FingerID finger = 1) { steps.push_back(Step{kind, at, 1, finger, {}}); }
    void tap(TEV::Component& c)
    {
        Point const p = ScreenPointOf(c);
        touch(Step::Down, p);
        waitMs(50);
        touch(Step::Up, p);
        // The tap's gesture ends once the finger is up for a moment; the scene answers after.
        waitMs(500);
    }
    void slide(Point from, Point to, int moves)
    {
        for (int i = 1; i <= moves; ++i)
            touch(Step::Move, {from.x + (to.x - from.x) * float(i) / float(moves),
                               from.y + (to.y - from.y) * float(i) / float(moves)});
    }
    // A finger from one place to the other; with `turnOnTheWay`, a second finger taps beside
    // it half way, which turns what the first one holds.
    void drag(Point from, Point to, bool turnOnTheWay = false)
    {
        touch(Step::Down, from);
        waitMs(100);
        Point const half{(from.x + to.x) / 2, (from.y + to.y) / 2};
        slide(from, half, 8);
        if (turnOnTheWay) {
            waitMs(100);
            Point const beside{half.x + 0.08f, half.y};
            touch(Step::Down, beside, 2);
            waitMs(50);
            touch(Step::Up, beside, 2);
            waitMs(300);
        }
        slide(half, to, 8);
        waitMs(100);
        touch(Step::Up, to);
        waitMs(500);
    }
    void runStep()
    {
        Step& step = steps.front();
        SDL_Event e{};
        switch (step.kind) {
        case Step::Down:
        case Step::Up:
        case Step::Move:
            if (mouse) {
                pushMouse(step);
                steps.pop_front();
                return;
            }
            e.type = step.kind == Step::Down ? SDL_FINGERDOWN : step.kind == Step::Up ? SDL_FINGERUP : SDL_FINGERMOTION;
            e.tfinger.touchId = 1;
            e.tfinger.fingerId = step.finger;
            e.tfinger.x = step.at.x;
            e.tfinger.y = step.at.y;
            e.tfinger.pressure = step.kind == Step::Up ? 0.0f : 1.0f;
            SDL_PushEvent(&e);
            steps.pop_front();
            return;
        case Step::Wait:
            if (--step.frames <= 0)
                steps.pop_front();
            return;
        case Step::Look: {
            std::function<void()> look = std::move(step.look);
            steps.pop_front();
            look();
            return;
        }
        }
    }

    // The step as a mouse makes it, at the window's pixel: the first finger is the left
    // button, the second the right one (a click of it while the left is held).
    void pushMouse(const Step& step)
    {
        int w = windowWidth, h = windowHeight;
        if (SDL_Window* window = SDL_GL_GetCurrentWindow())
            SDL_GetWindowSize(window, &w, &h);
        int const x = int(std::lround(step.at.x * float(w))), y = int(std::lround(step.at.y * float(h)));
        SDL_Event e{};
        if (step.kind == Step::Move) {
            e.type = SDL_MOUSEMOTION;
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.type = step.kind == Step::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = step.finger == 1 ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
            e.button.state = step.kind == Step::Down ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }

    // A dialogue's picture once its line is whole: while the speaker's window still opens,
    // has no line yet or types it, a tenth of a second more, at most `tries` times; then the
    // line stays until the picture is written.
    void shootTypedLine(const std::string& name, int tries)
    {
        KQ::Game* game = KQ::GetZUDeze();
        KQ::CampaignScriptHandler* dialogues = game ? game->campaignScriptHandler.Get() : nullptr;
        KQ::Dialog* dialog = dialogues ? dialogues->GetDialogIfAny() : nullptr;
        KQ::DialogCharWindow* speaker = dialog ? dialog->GetCharWindow(dialog->GetCurrentSpeaker()) : nullptr;
        TEV::BMLabel* line = speaker ? speaker->GetTextLabel() : nullptr;
        bool const typing = !line || Kiln::String(line->GetText()).isEmpty() || speaker->IsAnimating();
        if (tries > 0 && typing) {
            steps.push_front(Step{Step::Look, {}, 1, 1, [this, name, tries] { shootTypedLine(name, tries - 1); }});
            steps.push_front(Step{Step::Wait, {}, FramesOf(100), 1, {}});
            return;
        }
        shoot(name);
        // The picture is written two frames on: the answer waits, or the next line's first
        // letter would be in it.
        steps.push_front(Step{Step::Wait, {}, FramesOf(100), 1, {}});
    }

    // The next frame is read back; the one after writes it under that name.
    void shoot(const std::string& name)
    {
        armedShot = name.rfind("person_", 0) == 0 ? shotPrefix + name.substr(7) : name;
        kgfx::test::setCaptureBackBuffer(true);
    }
    void takeArmedShot()
    {
        if (armedShot.empty())
            return;
        if (!shotFrameSeen) {
            shotFrameSeen = true;
            return;
        }
        kgfx::test::Image image;
        const std::string path = std::string(SKELDON_TEST_OUTPUT_DIR "/") + armedShot;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        if (!kgfx::test::backBuffer(image) || !kgfx::test::writePng(path, image))
            fail("no picture for " + armedShot);
        else
            shots.push_back(armedShot);
        checkTexts(armedShot);
        checkCovers(armedShot);
        kgfx::test::setCaptureBackBuffer(false);
        armedShot.clear();
        shotFrameSeen = false;
    }
    bool shooting() const { return !armedShot.empty(); }

    // Every text the picture shows fits its label and the window; each cut text is told once,
    // with the first picture it shows in.
    void checkTexts(const std::string& picture)
    {
        Kiln::BaseGame* game = Kiln::GetGame();
        for (unsigned i = 0; game && i < game->GetSceneCount(); ++i)
            if (Kiln::BaseScene* scene = game->GetScene(i))
                for (const textfit::Misfit& m : textfit::misfits(*game, *scene))
                    if (cutTexts.insert(m.label + "\n" + m.text).second)
                        fail("cut text in " + picture + ", scene " + textfit::typeName(*scene) + ": label " + m.label +
                             " \"" + m.text + "\", " + m.where);
    }

    // The notice on screen leaves what the scenes keep clear of notices uncovered (the
    // other players' miniatures while building), and every tile of the building pile lies
    // whole on the picture. Each is told once, with the first picture it shows in.
    void checkCovers(const std::string& picture)
    {
        if (Kiln::BaseGame* game = Kiln::GetGame())
            for (const std::string& cover : covercheck::noticeCovers(*game))
                if (coversSeen.insert(cover.substr(0, cover.find(" ("))).second)
                    fail("in " + picture + ": " + cover);
        auto* building = MainSceneAs<KQ::ShipBuildSceneReal>();
        if (!building)
            return;
        // Whatever the scene declares: the other players' miniatures stay in sight.
        TEV::PopupScene* popups = TEV::GetTEVGame() ? TEV::GetTEVGame()->GetPopupScene() : nullptr;
        TEV::Component* notice = popups ? popups->GetCurrentPopup() : nullptr;
        for (KQ::Player* player : KQ::ShipBuildSceneBase::SessionPlayers()) {
            KQ::ShipMiniature* miniature = player->shipMiniature.Get();
            if (!notice || !covercheck::shown(*notice) || !miniature || !covercheck::shown(*miniature))
                continue;
            covercheck::OnPicture const n = covercheck::onPicture(*notice), m = covercheck::onPicture(*miniature);
            if (n.Meets(m) && coversSeen.insert("miniature").second)
                fail("in " + picture + ": the notice (" + covercheck::said(n) + ") covers the miniature of " +
                     player->GetMsgName().c_str() + " (" + covercheck::said(m) + ")");
        }
        // A dialogue's bubble leaves the names over the players' avatars in sight.
        KQ::Game* kq = KQ::GetZUDeze();
        KQ::Dialog* dialog = kq && kq->campaignScriptHandler ? kq->campaignScriptHandler->GetDialogIfAny() : nullptr;
        KQ::DialogCharWindow* speaker = dialog ? dialog->GetCharWindow(dialog->GetCurrentSpeaker()) : nullptr;
        TEV::Area* bubble = speaker ? speaker->GetBubble() : nullptr;
        for (KQ::Player* player : KQ::ShipBuildSceneBase::SessionPlayers()) {
            TEV::BMLabel* name = player->ship ? player->ship->playerNameLabel.Get() : nullptr;
            Kiln::TextSimple* letters = name ? name->GetTextObject() : nullptr;
            if (!bubble || !covercheck::shown(*bubble) || !letters || !covercheck::shown(*name) ||
                !bubble->GetCamera() || !name->GetCamera())
                continue;
            letters->SetPosition(0.0f, 0.0f);
            letters->SetSize(name->GetWidth(), name->GetHeight());
            kgfx::test::Image frame;
            frame.width = frame.height = 1000;
            textfit::PixelBox const b = textfit::onPicture(*bubble, bubble->GetCamera(), 0.0f, 0.0f, bubble->GetWidth(),
                                                           bubble->GetHeight(), frame);
            textfit::PixelBox const n = textfit::onPicture(
                *name, name->GetCamera(), letters->GetTextX(), letters->GetTextY(),
                letters->GetTextX() + letters->GetTextWidth(), letters->GetTextY() + letters->GetTextHeight(), frame);
            if (b.x0 < n.x1 && n.x0 < b.x1 && b.y0 < n.y1 && n.y0 < b.y1 && coversSeen.insert("name").second)
                fail("in " + picture + ": the dialogue's bubble covers the name of " + player->name.c_str());
        }
        if (!building->heap || !covercheck::shown(*building->heap))
            return;
        for (const Ptr<KQ::ShipPart>& tile : building->heap->GetParts()) {
            covercheck::OnPicture const box = covercheck::onPicture(*tile);
            if (covercheck::shown(*tile) && !box.Inside(textfit::kCanvasSlack) && !tilesOffSeen) {
                tilesOffSeen = true;
                fail("a pile tile past the picture's edge in " + picture + ": " + covercheck::said(box));
            }
        }
    }

    void decide()
    {
        if (shooting())
            return;
        switch (phase) {
        case Phase::Menu:
            menu();
            return;
        case Phase::Setup:
            setup();
            return;
        case Phase::Building:
            building();
            return;
        case Phase::Token:
            token();
            return;
        case Phase::Flight:
            flight();
            return;
        case Phase::Scores:
            scores();
            return;
        case Phase::BackAtMenu:
            again();
            return;
        case Phase::Done:
            return;
        }
    }

    // ---- The main menu and the set-up screen ----------------------------------------------

    void menu()
    {
        // A first start: the profile overlay asks for the pilot's name before the menu.
        if (auto* overlay = dynamic_cast<KQ::UpdateProfileScene*>(TopScene())) {
            firstProfile(*overlay);
            return;
        }
        if (tour && tourStep > 0) {
            menuTour();
            return;
        }
        auto* scene = MainSceneAs<KQ::MainMenuScene>();
        if (!scene || TopScene() != scene) {
            menuFrames = 0;
            headerTapped = false;
            return;
        }
        // Its entries and notice unfold first.
        if (++menuFrames == FramesOf(1500)) {
            shoot("person_menu.png");
            return;
        }
        if (menuFrames < FramesOf(1500) + 2)
            return;
        TEV::BMLabel* custom = scene->GetEntry(KQ::MainMenuScene::CustomGameId);
        // The single-player modes fold out of their header.
        if (!Shown(custom) && !headerTapped && Shown(scene->GetSingleplayerHeader())) {
            headerTapped = true;
            tap(*scene->GetSingleplayerHeader());
            waitMs(1000);
            return;
        }
        if (!Shown(custom)) {
            lastNote = "no custom game entry shown";
            return;
        }
        if (KQ::Game* game = KQ::GetZUDeze())
            game->missionSeed = kMissionSeed;
        if (tour && tourEntry != KQ::MainMenuScene::CustomGameId) {
            TEV::BMLabel* entry = scene->GetEntry(tourEntry);
            if (!Shown(entry)) {
                lastNote = "the entry is not shown";
                return;
            }
            tap(*entry);
            tourStep = 10;
            tourFrames = 0;
            return;
        }
        if (tour) {
            // An unfinished custom game waits, in the game's own folders (the documents drive):
            // the entry asks first.
            if (KQ::Game* game = KQ::GetZUDeze())
                loadablesave::make(*game, "autosavecustom");
            tap(*custom);
            tourStep = 1;
            tourFrames = 0;
            return;
        }
        tap(*custom);
        enter(Phase::Setup);
    }

    // One key press and release, as the platform's keyboard sends it.
    void key(SDL_Keycode code)
    {
        for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)})
            steps.push_back(Step{Step::Look, {}, 1, 1, [type, code] {
                                     SDL_Event e{};
                                     e.type = type;
                                     e.key.keysym.sym = code;
                                     e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
                                     e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
                                     SDL_PushEvent(&e);
                                 }});
        waitMs(300);
    }

    void menuTour()
    {
        KQ::Game* game = KQ::GetZUDeze();
        ++tourFrames;
        if (!game)
            return;
        auto* scene = MainSceneAs<KQ::MainMenuScene>();
        switch (tourStep) {
        case 1: {
            KQ::MessageWindowScene* window = game->messageWindow.Get();
            if (!window || window->buttonViews.size() != 2 || !window->buttonViews[0]) {
                lastNote = "no continue popup";
                return;
            }
            if (tourFrames < FramesOf(800))
                return;
            if (tourFrames == FramesOf(800)) {
                shoot("tour_continue_popup.png");
                return;
            }
            // Start anew: the set-up screen, the unfinished game kept.
            tap(*window->buttonViews[0]);
            tourStep = 2;
            tourFrames = 0;
            return;
        }
        case 2:
            if (!MainSceneAs<KQ::GameStartMenuScene>()) {
                lastNote = "no set-up screen after the popup";
                return;
            }
            tourSetupSeen = true;
            if (tourFrames < FramesOf(1500))
                return;
            key(SDLK_ESCAPE);
            tourStep = 3;
            tourFrames = 0;
            return;
        case 3:
            if (!scene || TopScene() != scene) {
                lastNote = "not back at the menu";
                return;
            }
            if (tourFrames < FramesOf(1500))
                return;
            key(SDLK_ESCAPE);
            tourStep = 4;
            tourFrames = 0;
            return;
        case 4: {
            KQ::ExitDialog* dialog = scene ? scene->GetExitDialog() : nullptr;
            if (!dialog) {
                lastNote = "no exit dialog";
                return;
            }
            tourExitAsked = true;
            if (tourFrames < FramesOf(800))
                return;
            if (tourFrames == FramesOf(800)) {
                shoot("tour_exit_dialog.png");
                return;
            }
            // Yes: the program ends after the frame.
            tap(*dialog->GetSubmitButton());
            tourStep = 5;
            return;
        }
        case 10: {
            bool const there = tourEntry == KQ::MainMenuScene::CampaignId
                                   ? MainSceneAs<KQ::CampaignScene>() != nullptr
                                   : MainSceneAs<KQ::ShipBuildSceneBase>() != nullptr;
            if (!there) {
                tourFrames = 0;
                lastNote = "the mode's first screen is not there";
                // The tutorial's instructor speaks first: the person reads on and takes the
                // first answer.
                if (KQ::Game* game = KQ::GetZUDeze())
                    autoplay::AnswerAsThePlayer(*game);
                return;
            }
            tourModeSeen = true;
            if (tourFrames < FramesOf(2000))
                return;
            shoot(tourEntry == KQ::MainMenuScene::CampaignId ? "tour_campaign.png"
                  : playTutorial                             ? "person_start.png"
                                                             : "tour_tutorial.png");
            tourStep = 11;
            return;
        }
        case 11:
            if (playTutorial) {
                tourStep = 20;
                tourFrames = 0;
                return;
            }
            quit();
            return;
        case 20:
            tutorial();
            return;
        default:
            return;
        }
    }

    // ---- The building tutorial's lessons -------------------------------------------------

    // The lessons the person plays, by the state's type, with the name of its picture.
    static const char* LessonName(TEV::State* state)
    {
        if (dynamic_cast<KQ::BTPlace1PartState*>(state))
            return "01_drag";
        if (dynamic_cast<KQ::BTRotate1PartState*>(state))
            return "02_rotate";
        if (dynamic_cast<KQ::BTFMove1PartState*>(state))
            return "03_move";
        if (dynamic_cast<KQ::BTMove1PartState*>(state))
            return "04_back";
        if (dynamic_cast<KQ::BTPlace2PartState*>(state))
            return "05_cabin";
        if (dynamic_cast<KQ::BTPlace3PartState*>(state))
            return "07_second_cabin";
        if (dynamic_cast<KQ::BTPlace4PartState*>(state))
            return "08_gun";
        if (dynamic_cast<KQ::BTPlace5PartState*>(state))
            return "09_engine";
        if (dynamic_cast<KQ::BTPlace6PartState*>(state))
            return "10_cargo";
        if (dynamic_cast<KQ::BTAIStartState*>(state))
            return "11_instructor";
        if (dynamic_cast<KQ::BTDoubleCannonState*>(state))
            return "12_double_cannon";
        if (dynamic_cast<KQ::BTPlanAheadState*>(state))
            return "13_plan_ahead";
        if (dynamic_cast<KQ::BTContinueBuildingState*>(state))
            return "14_free_building";
        return nullptr;
    }

    // The tile taken where it lies and held over the cell, turned with a second finger
    // beside it until it has the rotation asked for (any: one the rules allow there), and let
    // go. A tile still face down shows its face over the ship before it is turned.
    void place(KQ::Ship& ship, KQ::ShipPart& tile, Point from, int cell, int rotation)
    {
        Point const over = ScreenPointOf(*ship.GetSlot(cell));
        touch(Step::Down, from);
        waitMs(100);
        slide(from, over, 12);
        waitMs(300);
        Ptr<KQ::Ship> held(&ship);
        Ptr<KQ::ShipPart> inHand(&tile);
        steps.push_back(Step{Step::Look, {}, 1, 1, [this, held, inHand, over, cell, rotation] {
                                 turnThenLetGo(*held, *inHand, over, cell, rotation, 0);
                             }});
    }
    void turnThenLetGo(KQ::Ship& ship, KQ::ShipPart& tile, Point over, int cell, int rotation, int turns)
    {
        bool const right = rotation >= 0
                               ? tile.rotation == rotation
                               : KQ::ShipBuildRuleHelper::validatePartWithGivenRot(ship, unsigned(cell), &tile);
        if (right || turns >= 4 || !Turnable(tile)) {
            touch(Step::Up, over);
            waitMs(600);
            return;
        }
        Point beside{over.x + 0.08f, over.y};
        for (Point d : {Point{0.08f, 0}, Point{0.16f, 0}, Point{-0.08f, 0}, Point{0.08f, 0.1f}, Point{0.08f, -0.1f},
                        Point{-0.16f, 0}}) {
            Point const p{over.x + d.x, over.y + d.y};
            if (OnScreen(p) && !dynamic_cast<KQ::ShipPart*>(TakerAt(p, Kiln::TapGestureEvent::CLASS_NAME))) {
                beside = p;
                break;
            }
        }
        touch(Step::Down, beside, 2);
        waitMs(50);
        touch(Step::Up, beside, 2);
        waitMs(300);
        Ptr<KQ::Ship> held(&ship);
        Ptr<KQ::ShipPart> inHand(&tile);
        steps.push_back(Step{Step::Look, {}, 1, 1, [this, held, inHand, over, cell, rotation, turns] {
                                 turnThenLetGo(*held, *inHand, over, cell, rotation, turns + 1);
                             }});
    }
    // Where a finger takes the tile: on it when nothing covers it, else the pile's spot,
    // where a lesson's forced draw hands over its own tile.
    Point takeFrom(KQ::ShipPart& tile) const
    {
        Point const on = ScreenPointOf(tile);
        return OnScreen(on) &&
                       TakerAt(on, Kiln::DragGestureEvent::CLASS_NAME) == static_cast<Kiln::GestureAccepter*>(&tile)
                   ? on
                   : pileSpot;
    }

    // One action a look: a dialogue answered, a page closed by its own buttons, and each
    // lesson the gestures its instruction asks for. The run ends on the flight's screen.
    void tutorial()
    {
        if (tutorialDone) {
            if (!shooting())
                quit();
            return;
        }
        if (KQ::Game* game = KQ::GetZUDeze()) {
            KQ::CampaignScriptHandler* dialogues = game->campaignScriptHandler.Get();
            if (mouse && dialogues && dialogues->IsDialogShown()) {
                answerDialogue(*game);
                return;
            }
            if (dialogues && dialogues->IsDialogShown()) {
                ++dialoguesAnswered;
                waitMs(800);
                if (dialoguesAnswered <= 3)
                    steps.push_back(Step{Step::Look, {}, 1, 1, [this] {
                                             shootTypedLine(
                                                 "person_dialogue_" + std::to_string(dialoguesAnswered) + ".png", 40);
                                         }});
                steps.push_back(Step{Step::Look, {}, 1, 1, [game] { autoplay::AnswerAsThePlayer(*game); }});
                waitMs(500);
                return;
            }
        }
        if (mouse && (tutorialReachedFlight || MainSceneAs<KQ::FlightScene>())) {
            tutorialReachedFlight = true;
            tutorialFlight();
            return;
        }
        if (MainSceneAs<KQ::FlightScene>()) {
            tutorialDone = tutorialReachedFlight = true;
            waitMs(3000);
            steps.push_back(Step{Step::Look, {}, 1, 1, [this] { shoot("person_flight.png"); }});
            return;
        }
        auto* scene = MainSceneAs<KQ::ShipBuildSceneReal>();
        KQ::Player* me = Me();
        if (!scene || !me || !scene->thisShip) {
            lastNote = "no tutorial build scene";
            return;
        }
        // A page: read, then closed, or turned on to its last one.
        if (KQ::InfoWindow* info = scene->infoWindowScene.Get()) {
            KQ::InfoWindowComponent* window = info->window.Get();
            if (window && (window->_showAnimating || window->_hideAnimating))
                return;
            if (window && !window->_hidden) {
                ++pagesSeen;
                waitMs(300);
                steps.push_back(
                    Step{Step::Look, {}, 1, 1, [this] { shoot("person_page_" + std::to_string(pagesSeen) + ".png"); }});
                steps.push_back(Step{Step::Look, {}, 1, 1, [this, window] {
                                         if (Shown(window->_closeButton.Get()))
                                             tap(*window->_closeButton);
                                         else if (Shown(window->_nextButton.Get()))
                                             tap(*window->_nextButton);
                                         waitMs(800);
                                     }});
                return;
            }
        }
        auto* handler = dynamic_cast<KQ::ShipPartEventsHandlerReal*>(scene->GetPartEventsHandler());
        if ((handler && handler->IsDropPending()) || scene->IsDragging())
            return;
        TEV::State* const state = CurrentState();
        KQ::Ship& ship = *scene->thisShip;
        // Building over: the continue button leads on to the flight.
        if (auto* finish = dynamic_cast<KQ::ShipBuildSceneBase::FinishState<KQ::ShipBuildSceneBase>*>(state)) {
            if (Shown(finish->continueButton.Get())) {
                waitMs(1500);
                steps.push_back(Step{Step::Look, {}, 1, 1, [this, finish] {
                                         shoot("person_building_finished.png");
                                         tap(*finish->continueButton);
                                         waitMs(2000);
                                     }});
            }
            return;
        }
        const char* const lesson = LessonName(state);
        if (!lesson) {
            lastNote = "between lessons in " + StateName(state);
            return;
        }
        // Each lesson's picture once its instruction and hand have come in.
        if (lessonsSeen.empty() || lessonsSeen.back() != lesson) {
            lessonsSeen.push_back(lesson);
            waitMs(1500);
            steps.push_back(
                Step{Step::Look, {}, 1, 1, [this, lesson] { shoot("person_lesson_" + std::string(lesson) + ".png"); }});
            return;
        }
        lastNote = std::string("in lesson ") + lesson;
        KQ::ShipPart* tile1 = scene->tutorialParts[0].Get();
        auto cell = [&ship](int n) { return ScreenPointOf(*ship.GetSlot(n)); };
        if (dynamic_cast<KQ::BTPlace1PartState*>(state)) {
            pileSpot = ScreenPointOf(*tile1);
            drag(pileSpot, cell(13));
        } else if (dynamic_cast<KQ::BTRotate1PartState*>(state)) {
            tap(*tile1);
        } else if (auto* move = dynamic_cast<KQ::BTFMove1PartState*>(state)) {
            drag(ScreenPointOf(*tile1), cell(move->targetCell));
        } else if (dynamic_cast<KQ::BTMove1PartState*>(state)) {
            drag(ScreenPointOf(*tile1), pileSpot);
        } else if (dynamic_cast<KQ::BTPlace2PartState*>(state)) {
            KQ::ShipPart* cabin = scene->tutorialParts[1].Get();
            // The forced draw: a touch anywhere on the pile takes the lesson's cabin.
            if (cabin->state == KQ::ShipPart::OnShip)
                tap(*cabin);
            else
                place(ship, *cabin, takeFrom(*cabin), 7, -1);
        } else if (auto* second = dynamic_cast<KQ::BTPlace3PartState*>(state)) {
            KQ::ShipPart* cabin = scene->tutorialParts[2].Get();
            if (!second->welded)
                place(ship, *cabin, takeFrom(*cabin), 13, -1);
            else if (!second->exposedLesson)
                place(ship, *cabin, ScreenPointOf(*cabin), second->moveCount % 2 ? 13 : 17, -1);
            else
                place(ship, *cabin, ScreenPointOf(*cabin), KQ::BTPlace3PartState::kTargetCell,
                      KQ::BTPlace3PartState::kTargetRotation);
        } else if (auto* gun = dynamic_cast<KQ::BTPlace4PartState*>(state)) {
            if (gun->firstTarget)
                place(ship, *tile1, ScreenPointOf(*tile1), KQ::BTPlace4PartState::kFirstCell, -1);
            else
                place(ship, *tile1, ScreenPointOf(*tile1),
                      gun->aheadTarget ? KQ::BTPlace4PartState::kAheadCell : KQ::BTPlace4PartState::kBestCell, 0);
        } else if (auto* engine = dynamic_cast<KQ::BTPlace5PartState*>(state)) {
            KQ::ShipPart* tile = scene->tutorialParts[3].Get();
            // Drawn onto its ghost first; after another tile was reached for, straight to the back.
            bool const back = tile->state == KQ::ShipPart::OnShip || engine->wrongTile;
            place(ship, *tile, takeFrom(*tile),
                  back ? KQ::BTPlace5PartState::kBackCell : KQ::BTPlace5PartState::kGhostCell, 0);
        } else if (dynamic_cast<KQ::BTPlace6PartState*>(state)) {
            KQ::ShipPart* hold = scene->tutorialParts[4].Get();
            place(ship, *hold, takeFrom(*hold), KQ::BTPlace6PartState::kTargetCell, 1);
        } else if (dynamic_cast<KQ::BTAIStartState*>(state)) {
            // The instructor builds; the person watches, by the mouse once up close: his small
            // ship tapped, the line read over it, and a tap again to go back.
            KQ::Player* vey = nullptr;
            for (KQ::Player* p : KQ::ShipBuildSceneBase::SessionPlayers())
                if (p != me)
                    vey = p;
            KQ::ShipMiniature* small = vey ? vey->shipMiniature.Get() : nullptr;
            if (mouse && !watchedUpClose && small && Shown(small) && scene->instructionPanel) {
                watchedUpClose = true;
                tap(*small);
                waitMs(1500);
                steps.push_back(Step{Step::Look, {}, 1, 1, [this, scene] {
                                         TEV::Component* panel = scene->instructionPanel.Get();
                                         watchingLine = panel && Shown(panel) && panel->modelValues.colour.a > 200 &&
                                                                scene->instructionText
                                                            ? scene->instructionText->GetText()
                                                            : "";
                                         shoot("person_lesson_11_up_close.png");
                                     }});
                waitMs(500);
                steps.push_back(Step{Step::Look, {}, 1, 1, [this, small] { tap(*small); }});
                return;
            }
            waitMs(500);
            return;
        } else if (dynamic_cast<KQ::BTDoubleCannonState*>(state)) {
            KQ::ShipPart* cannon = scene->tutorialAIParts.gunDouble.Get();
            place(ship, *cannon, ScreenPointOf(*cannon), KQ::BTDoubleCannonState::kTargetCell, 0);
        } else if (auto* plan = dynamic_cast<KQ::BTPlanAheadState*>(state)) {
            if (!plan->batteryRight) {
                KQ::ShipPart* battery = scene->tutorialAIParts.battery3.Get();
                // By the mouse, first on the engine's other side, where the lesson does not pass:
                // the person reads why, then welds them where it asks.
                if (mouse && !batteriesTriedLeft) {
                    batteriesTriedLeft = true;
                    place(ship, *battery, ScreenPointOf(*battery), kLeftOfTheEngine, -1);
                } else {
                    if (mouse && batteriesRefusal.empty())
                        batteriesRefusal = scene->instructionText ? scene->instructionText->GetText() : "";
                    place(ship, *battery, ScreenPointOf(*battery), KQ::BTPlanAheadState::kBatteryCell,
                          KQ::BTPlanAheadState::kBatteryRotation);
                }
            } else {
                KQ::ShipPart* engine2 = scene->tutorialAIParts.engineDouble.Get();
                place(ship, *engine2, ScreenPointOf(*engine2), KQ::BTPlanAheadState::kEngineCell, 0);
            }
        } else if (dynamic_cast<KQ::BTContinueBuildingState*>(state)) {
            // Free building: the person waits for the hourglass, then takes a finish-order
            // token once they come out.
            KQ::OrdinalTokensPile* tokens = scene->ordinalTokensPile.Get();
            if (ship.finishOrderSlot && ship.finishOrderSlot->GetToken()) {
                waitMs(500);
                return;
            }
            if (!tokens || !Shown(tokens) || !tokens->GetLowestToken() || !ship.finishOrderSlot) {
                lastNote = "free building, waiting for the tokens";
                waitMs(500);
                return;
            }
            if (!tokenShot) {
                tokenShot = true;
                waitMs(800);
                steps.push_back(Step{Step::Look, {}, 1, 1, [this] { shoot("person_lesson_15_tokens.png"); }});
                return;
            }
            drag(ScreenPointOf(*tokens->GetLowestToken()), ScreenPointOf(*ship.finishOrderSlot));
        }
        waitMs(300);
    }

    // A dialogue read and answered by a click: on its first answer when it offers some, else
    // on the speaker's bubble (which finishes a line still being typed, or goes on).
    void answerDialogue(KQ::Game& game)
    {
        KQ::CampaignScriptHandler* dialogues = game.campaignScriptHandler.Get();
        KQ::Dialog* dialog = dialogues ? dialogues->GetDialogIfAny() : nullptr;
        if (!dialog)
            return;
        ++dialoguesAnswered;
        lastNote = "answering a dialogue";
        waitMs(800);
        if (dialog->IsMenuShown()) {
            KQ::DialogMenu* menu = dialog->GetMenu();
            if (menu && !menu->IsBusy() && menu->GetButtonCount() > 0 && Shown(menu->GetButton(0)))
                tap(*menu->GetButton(0));
            return;
        }
        if (!dialog->IsBusy())
            return;
        KQ::DialogCharWindow* speaker = dialog->GetCharWindow(dialog->GetCurrentSpeaker());
        TEV::Area* bubble = speaker ? speaker->GetBubble() : nullptr;
        if (bubble && Shown(bubble))
            tap(*bubble);
        else
            tap(*dialog);
    }

    // The tutorial's flight, by the mouse, to its end: the instructor's walk through the
    // views, the card's page, each question through what the screen shows, the scores with
    // their help, and on until the menu is back.
    void tutorialFlight()
    {
        KQ::Game* game = KQ::GetZUDeze();
        if (!game)
            return;
        if (KQ::CampaignScriptHandler* dialogues = game->campaignScriptHandler.Get();
            dialogues && dialogues->IsDialogShown()) {
            answerDialogue(*game);
            return;
        }
        auto* scene = MainSceneAs<KQ::FlightScene>();
        if (!scene) {
            if (MainSceneAs<KQ::MainMenuScene>() && TopScene() == MainSceneAs<KQ::MainMenuScene>()) {
                tutorialDone = tutorialFlightEnded = true;
                if (TEV::Achievements* achievements = TEV::GetAchievements())
                    if (Ptr<TEV::Achievement> school = achievements->GetAchievement(Kiln::String("first_tutorial")))
                        flightSchoolEarned = school->IsCompleted();
                quit();
            }
            lastNote = "after the flight, the menu not back yet";
            return;
        }
        KQ::Player* me = Me();
        TEV::State* state = CurrentState();
        if (!me)
            return;
        if (auto* basics = dynamic_cast<KQ::FlightScene::TutorialBasicsState*>(state)) {
            KQ::FlightAvatar* mine = scene->AvatarOf(me);
            KQ::Player* instructor = basics->GetInstructor();
            KQ::FlightAvatar* theirs = instructor ? scene->AvatarOf(instructor) : nullptr;
            lastNote = "the instructor's walk, step " + std::to_string(basics->GetTutorialStep());
            if (basics->GetTutorialStep() == 1 && mine && Shown(mine->GetPicture()))
                tap(*mine->GetPicture());
            else if (basics->GetTutorialStep() == 2 && theirs && Shown(theirs->GetPicture()))
                tap(*theirs->GetPicture());
            else if (basics->GetTutorialStep() == 3 && Shown(scene->zoomOutButton.Get()))
                tap(*scene->zoomOutButton);
            waitMs(500);
            return;
        }
        if (dynamic_cast<KQ::FlightScene::TutorialCardInfoState*>(state)) {
            lastNote = "the card's page";
            if (scene->currentCard && Shown(scene->currentCard.Get()))
                tap(*scene->currentCard);
            waitMs(500);
            return;
        }
        if (dynamic_cast<KQ::FlightScene::FinalScoringState*>(state)) {
            // The results are read with the help's overlay, which is closed to go on.
            if (KQ::HelpScene* help = scene->helpScene.Get()) {
                if (help->IsShown() && Shown(help->GetOverlay())) {
                    lastNote = "closing the scores' help";
                    waitMs(1000);
                    tap(*help->GetOverlay());
                    return;
                }
                if (!flightScripts.empty() && flightScripts.back() == "tutorialResults" &&
                    Shown(help->GetHelpButton())) {
                    lastNote = "opening the scores' help";
                    tap(*help->GetHelpButton());
                    return;
                }
            }
            return;
        }
        if (auto* after = dynamic_cast<KQ::FlightScene::AfterScoringState*>(state)) {
            TEV::Area* action = after->GetActionButton();
            if (Shown(action) && !after->IsLocked()) {
                // The achievement's notice comes and goes first.
                TEV::PopupScene* popups = TEV::GetTEVGame() ? TEV::GetTEVGame()->GetPopupScene() : nullptr;
                if (!sawScores && popups && popups->GetCurrentPopup() && Shown(popups->GetCurrentPopup()) &&
                    ++noticeWaits < 40) {
                    lastNote = "reading the notice over the scores";
                    waitMs(250);
                    return;
                }
                if (!sawScores) {
                    sawScores = true;
                    waitMs(1000);
                    steps.push_back(Step{Step::Look, {}, 1, 1, [this] { shoot("person_tutorial_scores.png"); }});
                    return;
                }
                lastNote = "tapped on from the scores";
                tap(*action);
                waitMs(1000);
            }
            return;
        }
        // Goods offered: each tapped from the bank into a hold while the holds take them, then
        // the bubble (below) flies on.
        if (auto* loading = dynamic_cast<KQ::FlightScene::LoadingCargoState*>(state);
            loading && !loading->IsFinished(me) && scene->cargoBank) {
            if (loading != cargoState) {
                cargoState = loading;
                cargoTaps = 0;
                lastGoodsCount = -1;
            }
            std::vector<KQ::Token*> goods;
            ShownTokens(*scene->cargoBank, goods);
            // Each good in turn: one the holds refuse stays in the bank, and the next is tried,
            // until every one left has been tried since the last that went aboard.
            if (int(goods.size()) != lastGoodsCount) {
                lastGoodsCount = int(goods.size());
                triedSinceLoaded = 0;
            }
            if (!goods.empty() && cargoTaps < 16 && triedSinceLoaded < int(goods.size())) {
                ++cargoTaps;
                lastNote = "tapped goods into a hold";
                waitMs(400);
                tap(*goods[size_t(triedSinceLoaded++)]);
                return;
            }
        }
        // Asked to power engines, cannons or a shield: one battery tapped on the ship, so that
        // the ship flies ahead of the instructor and is spared a meteor, then the answer below.
        if (auto* powering = dynamic_cast<KQ::FlightScene::PoweringState*>(state);
            powering && powering->GetPlayer() == me && !powering->IsDone() && !powering->GetValidParts().empty() &&
            powering->GetPoweredCount() == 0 && me->ship && powering != batteryState) {
            std::vector<KQ::Token*> tokens;
            ShownTokens(*me->ship, tokens);
            for (KQ::Token* token : tokens)
                if (token->kind == KQ::Token::Battery && Shown(token)) {
                    if (noteQuestion(state))
                        return;
                    batteryState = powering;
                    lastNote = "tapped a battery to power a tile";
                    tap(*token);
                    waitMs(600);
                    return;
                }
        }
        // A question of the flight's own window: its first answer ("yes", or "ok" alone).
        if (auto* asked = dynamic_cast<KQ::FlightScene::DialogMessageState*>(state)) {
            TEV::Component* answer = asked->GetYesButton() ? asked->GetYesButton() : asked->GetNoButton();
            if (Shown(answer)) {
                lastNote = "answered the window \"" + std::string(asked->GetTitle().c_str()) + "\"";
                waitMs(600);
                tap(*answer);
            }
            return;
        }
        if (dynamic_cast<KQ::FlightScene::WaitingForNextCardState*>(state) && Shown(scene->flightDeck.Get())) {
            lastNote = "tapped the deck";
            tap(*scene->flightDeck);
            waitMs(500);
            return;
        }
        if (auto* planets = dynamic_cast<KQ::FlightScene::PlanetsState*>(state);
            planets && planets->GetStep() == 2 && me->ship) {
            lastNote = "tapped the ship for the planets";
            tap(*me->ship);
            waitMs(500);
            return;
        }
        if (auto* pick = dynamic_cast<KQ::FlightScene::PickPlanetState*>(state);
            pick && pick->GetChooser() == me && !pick->IsAnswered() && pick->GetButtons() &&
            !pick->GetButtons()->GetButtons().empty()) {
            KQ::FlightAvatar* mine = scene->AvatarOf(me);
            KQ::DialogBubble* accept = mine ? mine->GetMainBubble() : nullptr;
            if (accept && accept->IsTappable()) {
                lastNote = "accepted the planet";
                tap(*accept);
            } else {
                // The planet the status line names, as the person reads it.
                std::string const said =
                    scene->statusBar && scene->statusBar->GetLabel() ? scene->statusBar->GetLabel()->GetText() : "";
                size_t const named = said.find("second planet") != std::string::npos ? 1 : 0;
                auto const& planets = pick->GetButtons()->GetButtons();
                if (named < planets.size() && Shown(planets[named].Get())) {
                    lastNote = "chose the planet named: \"" + said + "\"";
                    tap(*planets[named]);
                }
            }
            waitMs(500);
            return;
        }
        flight();
    }

    bool tutorialDone = false;
    // Left of the tutorial ship's engine.
    static constexpr int kLeftOfTheEngine = 16;
    bool batteriesTriedLeft = false;
    bool watchedUpClose = false;
    int noticeWaits = 0;
    TEV::State* cargoState = nullptr;
    int cargoTaps = 0;
    int lastGoodsCount = -1;
    int triedSinceLoaded = 0;
    // The powering question a battery was tapped for.
    TEV::State* batteryState = nullptr;
    bool tokenShot = false;
    int dialoguesAnswered = 0;
    Point pileSpot;

    void firstProfile(KQ::UpdateProfileScene& overlay)
    {
        menuFrames = 0;
        // Its panel opens first.
        if (++profileFrames < FramesOf(800))
            return;
        if (overlay.GetStyle() != KQ::UpdateProfileScene::CREATE_FIRST_PROFILE || !overlay.createButton) {
            lastNote = "the profile overlay in style " + std::to_string(overlay.GetStyle());
            return;
        }
        profileFrames = 0;
        // Green, as the default profile plays: the panel starts at a colour of its choosing.
        if (overlay.createColor != Kiln::COLOR_GREEN) {
            tap(*overlay.createColorPicker);
            return;
        }
        if (!KQ::UpdateProfileScene::IsDisabled(overlay.createButton.Get())) {
            tap(*overlay.createButton);
            return;
        }
        // No name yet: the person types one.
        tap(*overlay.createNameBox);
        steps.push_back(Step{Step::Look, {}, 1, 1, [] {
                                 SDL_Event e{};
                                 e.type = SDL_TEXTINPUT;
                                 std::snprintf(e.text.text, sizeof e.text.text, "%s", "Vega");
                                 SDL_PushEvent(&e);
                             }});
        waitMs(200);
    }

    void setup()
    {
        auto* scene = MainSceneAs<KQ::GameStartMenuScene>();
        if (!scene) {
            lastNote = "the set-up screen is not shown";
            return;
        }
        if (auto* window = dynamic_cast<KQ::PlayerSettingWindow*>(TopScene())) {
            // The fourth seat: a computer opponent of the easy level.
            if (window->GetChoice() != KQ::PlayerSettingWindow::Easy) {
                if (TEV::Area* easy = window->GetIcon(KQ::PlayerSettingWindow::Easy); Shown(easy)) {
                    tap(*easy);
                    return;
                }
                lastNote = "no easy opponent icon in the player window";
                return;
            }
            if (TEV::Button* accept = window->GetAcceptButton(); Shown(accept)) {
                tap(*accept);
                return;
            }
            lastNote = "no accept button in the player window";
            return;
        }
        if (TopScene() != scene)
            return;
        KQ::PlayerSettingsView* fourth = scene->GetSlot(3);
        if (fourth && !fourth->IsOccupied()) {
            if (Shown(fourth->GetAddImage())) {
                tap(*fourth->GetAddImage());
                waitMs(300);
            } else {
                lastNote = "the fourth seat shows no add picture";
            }
            return;
        }
        if (!setupShot) {
            setupShot = true;
            checkOwnSeat(*scene);
            waitMs(500);
            shoot("person_setup.png");
            return;
        }
        int computers = 0;
        for (int i = 1; i < 4; ++i)
            computers += scene->GetSlot(i) && scene->GetSlot(i)->GetAI() ? 1 : 0;
        if (computers != 3)
            fail("the set-up starts with " + std::to_string(computers) + " computer opponents, not 3");
        TEV::Button* start = scene->GetButton(KQ::GameStartMenuScene::StartId);
        if (!Shown(start)) {
            lastNote = "no start button shown";
            return;
        }
        tap(*start);
        enter(Phase::Building);
    }

    // The person's own seat shows the person's picture, the one the game then seats in the
    // flight; a seat without one is drawn as a blank square.
    void checkOwnSeat(KQ::GameStartMenuScene& scene)
    {
        KQ::PlayerSettingsView* own = scene.GetSlot(0);
        KQ::Avatar* avatar = own ? own->GetAvatar() : nullptr;
        TEV::Area* picture = avatar ? avatar->GetPicture() : nullptr;
        if (!picture || !picture->IsVisible() || !picture->GetTexture() || avatar->GetAvatarFile().isEmpty()) {
            fail("the person's own seat shows no picture");
            return;
        }
        KQ::Game* game = KQ::GetZUDeze();
        if (!game || game->GetThisPlayerStartInfo().avatarFile != avatar->GetAvatarFile())
            fail("the person plays with another picture than the seat shows");
        // A wide window shows the seats and the start button in a right column, the game's
        // choices left of them; a tall one stacks them under the choices.
        bool const wide = windowWidth > windowHeight;
        for (int i = 0; i < 4; ++i) {
            Point const seat = scene.GetSlot(i) ? ScreenPointOf(*scene.GetSlot(i)) : Point{-1, -1};
            if (seat.x < 0 || seat.x > 1 || seat.y < 0 || seat.y > 1 || (wide && seat.x < 0.5f))
                fail("seat " + std::to_string(i + 1) + " stands at " + std::to_string(seat.x) + ", " +
                     std::to_string(seat.y) + (wide ? " (not in the right column)" : ""));
        }
    }

    // Back from the game, the screen shows the seats the game was started with.
    void checkSeatsKept(KQ::GameStartMenuScene& scene)
    {
        int occupied = 0;
        for (int i = 0; i < 4; ++i)
            occupied += scene.GetSlot(i) && scene.GetSlot(i)->IsOccupied() ? 1 : 0;
        if (occupied != 4)
            fail("back in the set-up screen " + std::to_string(occupied) + " seats are taken, not 4");
    }

    // ---- Building ---------------------------------------------------------------------------

    static bool Occupied(KQ::Ship& ship, int column, int row)
    {
        Ptr<KQ::ShipSlot> slot = ship.GetSlot(column, row);
        return slot && slot->GetPart();
    }

    // A free cell of the plan beside a tile already on the ship.
    static KQ::ShipSlot* FreeCellBesideTheShip(KQ::Ship& ship)
    {
        if (!ship.plan)
            return nullptr;
        int const width = int(ship.plan->width), height = int(ship.plan->height);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                Ptr<KQ::ShipSlot> slot = ship.GetSlot(column, row);
                if (!slot || slot->GetPart())
                    continue;
                if (Occupied(ship, column - 1, row) || Occupied(ship, column + 1, row) ||
                    Occupied(ship, column, row - 1) || Occupied(ship, column, row + 1))
                    return slot.Get();
            }
        return nullptr;
    }

    // A free cell the ship marks as open to the tile held over it.
    static KQ::ShipSlot* OpenCell(KQ::Ship& ship)
    {
        if (!ship.plan)
            return nullptr;
        for (uint32_t row = 0; row < ship.plan->height; ++row)
            for (uint32_t column = 0; column < ship.plan->width; ++column) {
                Ptr<KQ::ShipSlot> slot = ship.GetSlot(int(column), int(row));
                if (slot && !slot->GetPart() &&
                    (slot->graphicsState == KQ::ShipSlot::Available ||
                     slot->graphicsState == KQ::ShipSlot::AvailableNoPoints ||
                     slot->graphicsState == KQ::ShipSlot::DragTarget))
                    return slot.Get();
            }
        return nullptr;
    }

    static bool Turnable(KQ::ShipPart& tile)
    {
        KQ::ShipBuildRuleList rules;
        KQ::ShipBuildRuleHelper::fillValidators(&tile, rules);
        return std::all_of(rules.begin(), rules.end(), [](auto const& rule) { return rule->isPartRotationEnabled(); });
    }

    static int TilesOnShip(KQ::Ship& ship)
    {
        int count = 0;
        if (!ship.plan)
            return 0;
        for (uint32_t row = 0; row < ship.plan->height; ++row)
            for (uint32_t column = 0; column < ship.plan->width; ++column)
                count += Occupied(ship, int(column), int(row)) ? 1 : 0;
        return count;
    }

    void building()
    {
        auto* scene = MainSceneAs<KQ::ShipBuildSceneReal>();
        KQ::Player* me = Me();
        if (!scene || !me || !scene->thisShip || TopScene() != scene ||
            !dynamic_cast<KQ::ShipBuildSceneReal::PlayingState*>(CurrentState()) ||
            scene->GetBuildingStatus() != KQ::ShipBuildSceneBase::StatusRunning) {
            lastNote = "building has not started";
            return;
        }
        KQ::Ship& ship = *scene->thisShip;
        if (startTiles < 0)
            startTiles = TilesOnShip(ship);
        auto* handler = dynamic_cast<KQ::ShipPartEventsHandlerReal*>(scene->GetPartEventsHandler());
        if ((handler && handler->IsDropPending()) || scene->IsDragging())
            return;
        // The tile just dropped was turned on its way.
        if (justDropped) {
            if (justDropped->state != KQ::ShipPart::OnShip && justDropped->state != KQ::ShipPart::OnHeap) {
                lastNote = "the tile let go is in state " + std::to_string(int(justDropped->state));
                return;
            }
            justDropped = nullptr;
        }
        tilesPlaced = TilesOnShip(ship) - startTiles;
        if (tilesPlaced >= kTilesToPlace) {
            waitMs(300);
            shoot("person_building.png");
            enter(Phase::Token);
            return;
        }
        // A face-down tile of the pile that is in sight and nobody holds: taken over the ship
        // (where it shows its face), turned with a second finger, and let go on a cell the
        // ship marks as open to it, else back on the pile.
        for (Ptr<TEV::Component> const& child : scene->heap->GetChildren()) {
            auto* tile = dynamic_cast<KQ::ShipPart*>(child.Get());
            if (!tile || tile->state != KQ::ShipPart::OnHeap || tile->faceUp || !Shown(tile) || tile->GetOwner())
                continue;
            Point const from = ScreenPointOf(*tile);
            // Not one half hidden under another tile, which a finger there would take instead.
            if (!OnScreen(from) ||
                TakerAt(from, Kiln::DragGestureEvent::CLASS_NAME) != static_cast<Kiln::GestureAccepter*>(tile))
                continue;
            KQ::ShipSlot* near = FreeCellBesideTheShip(ship);
            if (!near) {
                lastNote = "no free cell beside the ship";
                return;
            }
            justDropped = tile;
            Point const over = ScreenPointOf(*near);
            touch(Step::Down, from);
            waitMs(100);
            slide(from, over, 12);
            waitMs(100);
            // Its rotation once it shows its face over the ship, before the second finger.
            auto before = std::make_shared<int32_t>(-1);
            Ptr<KQ::ShipPart> inHand(tile);
            // Then a second finger beside it, on the screen and on no tile of the ship (which a
            // narrow window draws close together): a tap there would be that tile's.
            Ptr<KQ::Ship> held(&ship);
            steps.push_back(Step{
                Step::Look, {}, 1, 1, [this, held, before, inHand, over, from] {
                    // A tile the finger did not take (the pile moved under it) shows no face
                    // and has no turn to count.
                    *before = inHand->faceUp ? inHand->rotation : -1;
                    Point beside{over.x + 0.08f, over.y};
                    for (Point d :
                         {Point{0.08f, 0}, Point{0.16f, 0}, Point{0.24f, 0}, Point{0.08f, 0.1f}, Point{0.08f, -0.1f}}) {
                        Point const p{over.x + d.x, over.y + d.y};
                        Kiln::GestureAccepter* taker = TakerAt(p, Kiln::TapGestureEvent::CLASS_NAME);
                        if (OnScreen(p) && !dynamic_cast<KQ::ShipPart*>(taker)) {
                            beside = p;
                            break;
                        }
                    }
                    touch(Step::Down, beside, 2);
                    waitMs(50);
                    touch(Step::Up, beside, 2);
                    waitMs(300);
                    steps.push_back(Step{Step::Look, {}, 1, 1, [this, held, inHand, before, over, from] {
                                             letGo(*held, *inHand, *before, over, from);
                                         }});
                }});
            return;
        }
        lastNote = "no face-down tile to take; " + std::to_string(tilesPlaced) + " placed";
    }

    // The held tile's turn is counted (an engine keeps pointing back whatever the fingers
    // do), and it is let go on a cell open to it, else back where it was taken.
    void letGo(KQ::Ship& ship, KQ::ShipPart& inHand, int32_t before, Point over, Point from)
    {
        if (before >= 0 && Turnable(inHand)) {
            ++turnsTried;
            turnsSeen += inHand.rotation != before ? 1 : 0;
        }
        KQ::ShipSlot* open = OpenCell(ship);
        Point const to = open ? ScreenPointOf(*open) : from;
        slide(over, to, 8);
        waitMs(100);
        touch(Step::Up, to);
        waitMs(500);
    }

    void token()
    {
        auto* scene = MainSceneAs<KQ::ShipBuildSceneReal>();
        if (!scene) {
            // Building ended and the flight is loading.
            if (tokenTaken)
                enter(Phase::Flight);
            return;
        }
        if (tokenTaken && last == Phase::Token) {
            if (!shooting())
                quit();
            return;
        }
        if (tokenTaken) {
            // Building over: the continue button leads on to the flight.
            auto* finish = dynamic_cast<KQ::ShipBuildSceneBase::FinishState<KQ::ShipBuildSceneBase>*>(CurrentState());
            if (finish && Shown(finish->continueButton.Get()) && phaseFrames > continueTappedAt + FramesOf(2000)) {
                if (continueTappedAt == 0) {
                    continueTappedAt = phaseFrames;
                    shoot("person_building_continue.png");
                    return;
                }
                continueTappedAt = phaseFrames;
                tap(*finish->continueButton);
                lastNote = "tapped continue";
            }
            return;
        }
        KQ::Ship* ship = scene->thisShip.Get();
        if (ship && ship->finishOrderSlot && ship->finishOrderSlot->GetToken()) {
            tokenTaken = true;
            waitMs(150);
            shoot("person_building_finished.png");
            return;
        }
        if (scene->IsDragging() || !scene->ordinalTokensPile || !ship || !ship->finishOrderSlot)
            return;
        KQ::OrdinalToken* lowest = scene->ordinalTokensPile->GetLowestToken();
        if (!lowest) {
            lastNote = "no finish-order token left";
            return;
        }
        drag(ScreenPointOf(*lowest), ScreenPointOf(*ship->finishOrderSlot));
    }

    // ---- The flight ---------------------------------------------------------------------

    // Bubbles anywhere in the tree that take a tap now.
    static void TappableBubbles(TEV::Component& c, std::vector<KQ::DialogBubble*>& out)
    {
        if (!c.IsVisible())
            return;
        if (auto* bubble = dynamic_cast<KQ::DialogBubble*>(&c); bubble && bubble->IsTappable())
            out.push_back(bubble);
        for (Ptr<TEV::Component> const& child : c.GetChildren())
            if (child)
                TappableBubbles(*child, out);
    }

    static void ShownButtons(TEV::Component& c, std::vector<TEV::Button*>& out)
    {
        if (!c.IsVisible())
            return;
        if (auto* button = dynamic_cast<TEV::Button*>(&c))
            out.push_back(button);
        for (Ptr<TEV::Component> const& child : c.GetChildren())
            if (child)
                ShownButtons(*child, out);
    }

    static void ShownTokens(TEV::Component& c, std::vector<KQ::Token*>& out)
    {
        if (!c.IsVisible())
            return;
        if (auto* token = dynamic_cast<KQ::Token*>(&c))
            out.push_back(token);
        for (Ptr<TEV::Component> const& child : c.GetChildren())
            if (child)
                ShownTokens(*child, out);
    }

    // A question not pictured yet is pictured as a person reads it, once what it brings in
    // has faded in and settled: true while that is under way, and the caller answers later.
    bool noteQuestion(TEV::State* state)
    {
        std::string const name = StateName(state);
        if (statesAnswered.count(name))
            return false;
        if (settling != name) {
            settling = name;
            // The flight's camera takes its standard animation to a close view.
            waitMs(MainSceneAs<KQ::FlightScene>() ? kFlightSettleMs : kSettleMs);
            return true;
        }
        settling.clear();
        statesAnswered.insert(name);
        questions.push_back(name);
        shoot("person_flight_" + std::to_string(questions.size()) + ".png");
        return true;
    }

    void flight()
    {
        auto* scene = MainSceneAs<KQ::FlightScene>();
        KQ::Player* me = Me();
        if (!scene || !me) {
            lastNote = "the flight scene is not shown";
            return;
        }
        TEV::State* state = CurrentState();
        if (dynamic_cast<KQ::FlightScene::AfterScoringState*>(state)) {
            enter(Phase::Scores);
            return;
        }
        // A window over the flight asks first.
        if (auto* top = dynamic_cast<TEV::Scene*>(TopScene()); top && top != scene && top->GetRoot()) {
            std::vector<TEV::Button*> buttons;
            ShownButtons(*top->GetRoot(), buttons);
            if (!buttons.empty()) {
                if (noteQuestion(state))
                    return;
                tap(*buttons.front());
                return;
            }
            lastNote = "a window over the flight shows no button";
            return;
        }
        if (auto* reveal = dynamic_cast<KQ::FlightScene::RevealCardOrGiveUpState*>(state)) {
            if (!reveal->IsLocalDecisionDone() && reveal->IsUndecided(me) && Shown(scene->flightDeck.Get())) {
                if (noteQuestion(state))
                    return;
                lastNote = "tapped the deck";
                tap(*scene->flightDeck);
                waitMs(500);
            }
            return;
        }
        // The last card is played: the end-of-flight button takes the ship to the scores.
        if (dynamic_cast<KQ::FlightScene::EndFlightState*>(state)) {
            if (Shown(scene->endFlightButton.Get())) {
                if (noteQuestion(state))
                    return;
                lastNote = "tapped the end of the flight";
                tap(*scene->endFlightButton);
                waitMs(500);
            }
            return;
        }
        std::vector<KQ::DialogBubble*> bubbles;
        TappableBubbles(*scene->GetRoot(), bubbles);
        KQ::FlightAvatar* mine = scene->AvatarOf(me);
        bool const acceptable = mine && mine->GetMainBubble() && mine->GetMainBubble()->IsTappable();
        // Tokens to give up are chosen on the ship, one tap each, until accepting is possible.
        if (auto* losing = dynamic_cast<KQ::FlightScene::LosingTokensState*>(state);
            losing && losing->GetPlayer() == me && !acceptable && losing->CanSelectMore() && me->ship) {
            std::vector<KQ::Token*> tokens;
            ShownTokens(*me->ship, tokens);
            if (!tokens.empty()) {
                if (noteQuestion(state))
                    return;
                KQ::Token* next = tokens[size_t(tokenTaps++) % tokens.size()];
                lastNote = "chose a token to lose";
                tap(*next);
                return;
            }
        }
        if (bubbles.empty())
            return;
        // Of the person's own bubbles, the first (accepting) one; else the first option.
        KQ::DialogBubble* pick = bubbles.front();
        if (acceptable)
            pick = mine->GetMainBubble();
        // The question is pictured before it is answered.
        if (noteQuestion(state))
            return;
        lastNote = "answered " + StateName(state) + " with \"" + pick->GetLabelText().c_str() + "\"";
        tap(*pick);
        waitMs(300);
    }

    // ---- The scores and back -----------------------------------------------------------------

    void scores()
    {
        auto* scene = MainSceneAs<KQ::FlightScene>();
        auto* after = dynamic_cast<KQ::FlightScene::AfterScoringState*>(CurrentState());
        if (!scene || !after) {
            if (MainSceneAs<KQ::MainMenuScene>()) {
                enter(Phase::BackAtMenu);
                return;
            }
            // The scores lead back to the set-up screen the game was started from; its close
            // button goes on to the main menu.
            auto* setup = MainSceneAs<KQ::GameStartMenuScene>();
            TEV::Button* close =
                setup && TopScene() == setup ? setup->GetButton(KQ::GameStartMenuScene::CloseId) : nullptr;
            if (Shown(close) && phaseFrames > closeTappedAt + FramesOf(2000)) {
                if (closeTappedAt == 0) {
                    closeTappedAt = phaseFrames;
                    checkSeatsKept(*setup);
                    waitMs(1000);
                    shoot("person_setup_again.png");
                    return;
                }
                closeTappedAt = phaseFrames;
                lastNote = "tapped the set-up screen's close button";
                tap(*close);
            }
            return;
        }
        if (!sawScores) {
            sawScores = true;
            // The choices come while the rows still trade places into the final order: the
            // picture waits until they have settled.
            waitMs(4000);
            steps.push_back(Step{Step::Look, {}, 1, 1, [this] {
                                     checkScoreRowsApart();
                                     shoot("person_scores.png");
                                 }});
            return;
        }
        TEV::Area* action = after->GetActionButton();
        if (!Shown(action) || after->IsLocked()) {
            lastNote = "no way on from the scores is shown";
            return;
        }
        tap(*action);
        waitMs(1000);
    }

    // What the picture shows: every row a row's pitch below the one before, as drawn.
    void checkScoreRowsApart()
    {
        auto* scene = MainSceneAs<KQ::FlightScene>();
        if (!scene || !scene->lane)
            return;
        float const pitch = scene->lane->GetScoreRowPitch();
        std::vector<Ptr<KQ::Player>> const order = scene->lane->GetScoringOrder();
        for (size_t i = 1; i < order.size(); ++i) {
            KQ::FlightAvatar* above = scene->lane->GetAvatarByPlayer(order[i - 1].Get());
            KQ::FlightAvatar* row = scene->lane->GetAvatarByPlayer(order[i].Get());
            if (!above || !row)
                continue;
            float const gap =
                row->GetAnimWorldPos2(CIwFVec2(0.0f, 0.0f)).y - above->GetAnimWorldPos2(CIwFVec2(0.0f, 0.0f)).y;
            if (gap < pitch - 1.0f)
                fail("the scores picture shows row " + std::to_string(i) + " " + std::to_string(gap) +
                     " below the one before, less than a row");
        }
    }

    void again()
    {
        auto* scene = MainSceneAs<KQ::MainMenuScene>();
        if (!scene || TopScene() != scene)
            return;
        if (!backAtMenu) {
            backAtMenu = true;
            waitMs(1500);
            shoot("person_menu_again.png");
            return;
        }
        // The extras view of the menu made anew, built as whole as on a first visit.
        if (!extrasAgain && scene->GetExtraLabel()) {
            extrasAgain = true;
            tap(*scene->GetExtraLabel());
            waitMs(4000);
            return;
        }
        // Its picture once the view has long settled, then what it holds.
        if (extrasAgain && !extrasShot) {
            extrasShot = true;
            shoot("person_menu_again_extras.png");
            return;
        }
        if (extrasShot && !extrasChecked) {
            extrasChecked = true;
            checkExtrasWhole(*scene);
        }
        quit();
    }

    // Every part of the extras view there and shown in the window, and the view filling the
    // window: no stretch of the clear colour beside it.
    void checkExtrasWhole(KQ::MainMenuScene& scene)
    {
        kgfx::test::Image picture;
        std::string const name = shotPrefix + "menu_again_extras.png";
        if (kgfx::test::readPng(std::string(SKELDON_TEST_OUTPUT_DIR "/") + name, picture)) {
            size_t black = 0;
            for (uint32_t y = 0; y < picture.height; ++y)
                for (uint32_t x = 0; x < picture.width; ++x)
                    black += (picture.pixel(x, y) & 0xFFFFFF00u) == 0;
            double const share = double(black) / double(picture.width * picture.height);
            if (share > 0.05)
                fail(name + ": " + std::to_string(int(share * 100)) + " % of the window is left black beside the view");
        }
        if (scene.GetScreen() != KQ::MainMenuScene::SCREEN_RIGHT) {
            fail("a tap on Extras did not turn the menu to its extras view");
            return;
        }
        struct Part {
            const char* name;
            TEV::Component* component;
        };
        for (const Part& part :
             {Part{"the Rate us display", scene.GetRateUsDisplay()}, Part{"the Credits label", scene.GetCreditsLabel()},
              Part{"the More games label", scene.GetMoreGamesLabel()}}) {
            if (!part.component || !part.component->IsVisible() || !part.component->GetParent()) {
                fail(std::string("the extras view shown again lacks ") + part.name);
                continue;
            }
            Point const p = ScreenPointOf(*part.component);
            if (p.x < 0 || p.y < 0 || p.x >= float(windowWidth) || p.y >= float(windowHeight))
                fail(std::string("the extras view shown again has ") + part.name + " outside the window");
        }
    }

    Phase const last;
    bool started = false;
    Phase phase = Phase::Menu;
    TEV::State* lastState = nullptr;
    int stateFrames = 0;
    bool stalled = false;
    int phaseFrames = 0;
    int menuFrames = 0;
    int profileFrames = 0;
    int tourStep = 0;
    int tourFrames = 0;
    bool headerTapped = false;
    bool setupShot = false;
    int startTiles = -1;
    int tokenTaps = 0;
    Ptr<KQ::ShipPart> justDropped;
    int continueTappedAt = 0;
    int closeTappedAt = 0;
    std::deque<Step> steps;
    std::string armedShot;
    bool shotFrameSeen = false;
    // The question whose view is settling before its picture.
    std::string settling;
    std::string lastNote;
};

void PersonFrame(uint32_t frame, void* user)
{
    static_cast<Person*>(user)->OnFrame(frame);
}

// The program's run with the person until the end of that phase.
void PlayUntil(Person& person, bool& ran, int& status, bool touchScreen = true)
{
    // Only this run's pictures are left to look at.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(SKELDON_TEST_OUTPUT_DIR, ignored))
        if (entry.path().filename().string().rfind(person.shotPrefix, 0) == 0)
            std::filesystem::remove(entry.path(), ignored);
    ProgramRunOptions options;
    options.virtualClock = true;
    options.touchScreen = touchScreen;
    // The game's own clock: an hour of it at most.
    options.quitAfterMs = 60 * 60 * 1000;
    status = RunWholeProgram(PersonFrame, &person, ran, options);
    for (const std::string& failure : person.failures)
        ADD_FAILURE() << failure;
}

TEST(PersonGame, APersonStartsACustomGameFromTheMenuAndBuildsAShipByTouch)
{
    // Its pictures have their own names: the whole game's test runs beside it and clears its own.
    Person person(Phase::Token, 576, 768, "building_person_");
    bool ran = false;
    int status = 0;
    PlayUntil(person, ran, status);
    if (!ran)
        SKELDON_SKIP() << "no OpenGL 3.3 core context under this video driver";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(person.tilesPlaced, kTilesToPlace);
    EXPECT_TRUE(person.tokenTaken);
    for (const char* shot : {"building_person_menu.png", "building_person_setup.png", "building_person_building.png",
                             "building_person_building_finished.png"})
        EXPECT_NE(std::find(person.shots.begin(), person.shots.end(), shot), person.shots.end()) << shot;
}

// The menu by touch and keys: the first profile, the custom game's continue popup, the set-up
// screen and back, the exit dialog, and yes ends the program.
TEST(PersonGame, APersonTapsThroughTheMenusContinuePopupAndLeavesByTheExitDialog)
{
    Person person(Phase::Menu, 576, 768, "tour_person_");
    person.tour = true;
    bool ran = false;
    int status = 0;
    PlayUntil(person, ran, status);
    if (!ran)
        SKELDON_SKIP() << "no OpenGL 3.3 core context under this video driver";
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(person.tourSetupSeen);
    EXPECT_TRUE(person.tourExitAsked);
    for (const char* shot : {"tour_person_menu.png", "tour_continue_popup.png", "tour_exit_dialog.png"})
        EXPECT_NE(std::find(person.shots.begin(), person.shots.end(), shot), person.shots.end()) << shot;
}

// The campaign's and the tutorial's entries by touch, each up to its first screen.
TEST(PersonGame, APersonTapsTheCampaignAndTheTutorialEntries)
{
    for (KQ::MainMenuScene::ButtonId entry : {KQ::MainMenuScene::CampaignId, KQ::MainMenuScene::TutorialId}) {
        Person person(Phase::Menu, 576, 768, "tour_mode_person_");
        person.tour = true;
        person.tourEntry = entry;
        bool ran = false;
        int status = 0;
        PlayUntil(person, ran, status);
        if (!ran)
            SKELDON_SKIP() << "no OpenGL 3.3 core context under this video driver";
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(person.tourModeSeen) << int(entry);
    }
}

// The building tutorial from its menu entry, by touch, lesson by lesson to the flight: every
// page closed by its own buttons, every dialogue answered, a picture of each lesson
// ("tutorial_person_lesson_*.png"), page and the first dialogues.
TEST(PersonGame, APersonPlaysTheBuildingTutorialByTouchToTheFlight)
{
    Person person(Phase::Menu, 576, 768, "tutorial_person_");
    person.tour = true;
    person.tourEntry = KQ::MainMenuScene::TutorialId;
    person.playTutorial = true;
    bool ran = false;
    int status = 0;
    PlayUntil(person, ran, status);
    if (!ran)
        SKELDON_SKIP() << "no OpenGL 3.3 core context under this video driver";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(person.lessonsSeen,
              (std::vector<std::string>{"01_drag", "02_rotate", "03_move", "04_back", "05_cabin", "07_second_cabin",
                                        "08_gun", "09_engine", "10_cargo", "11_instructor", "12_double_cannon",
                                        "13_plan_ahead", "14_free_building"}));
    EXPECT_GE(person.pagesSeen, 10);
    EXPECT_TRUE(person.tutorialReachedFlight) << "building ended and the flight came";
}

// The whole tutorial by the window system's mouse alone, a press and a release at the point
// drawn for each click: the building lessons, then the flight with the instructor's walk,
// the card's page, every question (a battery tapped when a power is asked for, every good
// offered tried in the holds), the scores and their help, to the tutorial's end: the flight is
// won and its achievement is earned. Pictures "tutorial_mouse_person_*.png".
TEST(PersonGame, APersonPlaysTheWholeTutorialByMouseToItsEnd)
{
    Person person(Phase::Menu, 576, 768, "tutorial_mouse_person_");
    person.tour = true;
    person.tourEntry = KQ::MainMenuScene::TutorialId;
    person.playTutorial = true;
    person.mouse = true;
    bool ran = false;
    int status = 0;
    PlayUntil(person, ran, status, false);
    if (!ran)
        SKELDON_SKIP() << "no OpenGL 3.3 core context under this video driver";
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(person.tutorialReachedFlight) << "building ended and the flight came";
    // The planning lesson's words name the cell it accepts, and a weld elsewhere is told.
    EXPECT_NE(person.batteriesRefusal.find("right of your engine"), std::string::npos)
        << "after the batteries left of the engine: \"" << person.batteriesRefusal << "\"";
    EXPECT_NE(person.batteriesRefusal.find("Not there"), std::string::npos) << person.batteriesRefusal;
    // Up close, the instructor's building has its line of what to watch.
    EXPECT_NE(person.watchingLine.find("connectors"), std::string::npos)
        << "the line over Vey's ship: \"" << person.watchingLine << "\"";
    EXPECT_TRUE(person.tutorialFlightEnded) << "the flight ended and the menu came back";
    std::string said;
    for (const std::string& script : person.flightScripts)
        said += " " + script;
    auto wasSaid = [&person](const char* script) {
        return std::find(person.flightScripts.begin(), person.flightScripts.end(), script) !=
               person.flightScripts.end();
    };
    // The planets first, as the tutorial's cards are laid: their lesson is the flight's first.
    for (const char* script :
         {"tutorialFlightIntro", "tutorialPlanetLanding", "tutorialMeteoricInfo", "tutorialResults"})
        EXPECT_TRUE(wasSaid(script)) << script << " not among" << said;
    // Played as the lessons teach it (goods loaded, a battery for each power asked for), the
    // flight is won: the tutorial's words for a winner come.
    EXPECT_TRUE(wasSaid("tutorialFinishPlayerWon")) << "the tutorial's finishing words:" << said;
    EXPECT_TRUE(person.flightSchoolEarned) << "\"Flight School\" is earned";
}

// The whole game.
TEST(PersonGame, APersonPlaysACustomGameThroughTheFlightToTheScoresAndBack)
{
    Person person(Phase::BackAtMenu);
    bool ran = false;
    int status = 0;
    PlayUntil(person, ran, status);
    if (!ran)
        SKELDON_SKIP() << "no OpenGL 3.3 core context under this video driver";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(person.tilesPlaced, kTilesToPlace);
    EXPECT_GT(person.turnsTried, 0) << "no tile that may turn was held";
    EXPECT_EQ(person.turnsSeen, person.turnsTried) << "tiles turned by a second finger while held";
    EXPECT_TRUE(person.tokenTaken);
    EXPECT_FALSE(person.questions.empty()) << "the flight asked the person nothing";
    EXPECT_TRUE(person.sawScores);
    EXPECT_TRUE(person.backAtMenu);
    std::string asked;
    for (const std::string& q : person.questions)
        asked += " " + q;
    std::cout << "questions answered:" << asked << "\n";
}

// The whole game again in a landscape window, its pictures "landscape_person_*.png".
TEST(PersonGame, APersonPlaysACustomGameInALandscapeWindow)
{
    Person person(Phase::BackAtMenu, 1000, 500, "landscape_person_");
    bool ran = false;
    int status = 0;
    PlayUntil(person, ran, status);
    if (!ran)
        SKELDON_SKIP() << "no OpenGL 3.3 core context under this video driver";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(person.tilesPlaced, kTilesToPlace);
    EXPECT_TRUE(person.sawScores);
    EXPECT_TRUE(person.backAtMenu);
}

}  // namespace
