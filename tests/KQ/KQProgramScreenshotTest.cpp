// The whole program with a real GL back buffer: frames read back and written as PNG files for
// people to look at: the intro, the main menu after it, and the main menu in a window resized
// on the way, the size dragged kept past the seconds a trial of a mode would last.
//
// By default it runs under the offscreen video driver. For a picture of a real window, run
// under xvfb-run -a -s "-screen 0 1280x960x24" with KGFX_SHOT_VIDEODRIVER=x11 and
// KGFX_SHOT_PNG=/tmp/shot.png: ./KQ_tests --gtest_filter='ProgramScreenshot.*'
#include "KQMainMenuScene.h"
#include "KQProgramRun.h"
#include "SkipUnlessCi.h"

#include <kgfx/kgfx_png.h>
#include <kgfx/kgfx_test.h>

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnVirtualScreen.h"
#include "TEV/TEVComponent.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVPopupScene.h"
#include "TEV/TEVProfilesCloudData.h"
#include "TEV/TEVScene.h"
#include "Kiln/KilnOptions.h"
#include "TEV/TEVUserRelationsBase.h"
#include "TEV/TEVUsersData.h"
#include "s3eConfig.h"
#include "s3eDevice.h"
#include "s3eSurface.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The intro's title card at full strength, 1.5 s into the video after its 1 s on black (at 60
// frames a second); the main menu once the 5 s video is over and the first start's profile
// window has opened over it.
constexpr uint32_t kIntroFrame = 150;
constexpr uint32_t kFrames = 430;
kgfx::test::Image introShot;
bool introShotTaken = false;
bool relationsProvided = false;
bool noticeShown = false;
// The profile backups' entries of a profile folder, as the game gave them.
std::vector<std::string> backedUpEntries;

// Ends the run after a few frames, however long the start took.
void quitAfterFrames(uint32_t frameNumber, void*)
{
    if (frameNumber == kIntroFrame) {
        introShotTaken = kgfx::test::backBuffer(introShot);
        // The game's start made the users cache and the relations that read through it.
        const Kiln::BaseGame* game = Kiln::GetGame();
        relationsProvided = game && game->GetDataProvider(TEV::UsersData::CLASS_NAME) &&
                            game->GetDataProvider(TEV::UserRelations::CLASS_NAME);
        if (Ptr<Kiln::DataProvider> found = game ? game->GetDataProvider(TEV::ProfilesCloudData::CLASS_NAME) : nullptr)
            for (const Kiln::String& entry : static_cast<TEV::ProfilesCloudData&>(*found).GetFilesList())
                backedUpEntries.emplace_back(entry.c_str());
    }
    if (frameNumber == kFrames) {
        auto* game = dynamic_cast<TEV::Game*>(Kiln::GetGame());
        TEV::PopupScene* popups = game ? game->GetPopupScene() : nullptr;
        noticeShown = popups && popups->GetCurrentPopup() && popups->GetCurrentPopup()->IsVisible();
        s3eDeviceRequestQuit();
    }
}

TEST(ProgramScreenshot, TheWindowShowsTheIntroThenTheMainMenuWithTheFirstProfileWindow)
{
    bool ran = false;
    // Frames, not the machine's speed, decide how far the intro has gone.
    ProgramRunOptions options;
    options.virtualClock = true;
    const int status = RunWholeProgram(quitAfterFrames, nullptr, ran, options);
    if (!ran)
        SKELDON_SKIP() << "no OpenGL 3.3 core context under this video driver";
    ASSERT_EQ(status, 0);

    // The frame loop presented frame after frame, each clearing view 0.
    ASSERT_FALSE(kgfx::test::frames().empty());
    const kgfx::test::RecordedFrame& last = kgfx::test::frames().back();
    EXPECT_EQ(last.number, kFrames);
    ASSERT_FALSE(last.views.empty());
    EXPECT_EQ(last.views[0].id, 0);
    EXPECT_EQ(last.views[0].clearFlags, kgfx::Clear::Color);

    EXPECT_TRUE(relationsProvided);
    EXPECT_EQ(backedUpEntries, (std::vector<std::string>{"saves/", "campaignSaves/", "voidrel/", "statCheck.txt",
                                                         "lobbymission.yaml", "lobbysession.yaml", "onlinehelp.yaml",
                                                         "customgamesetting.save", "papgamesetting.save"}));
    // The intro: its title card in the middle of a dark window.
    ASSERT_TRUE(introShotTaken);
    EXPECT_NE(introShot.pixel(introShot.width / 2, introShot.height / 2), introShot.pixel(2, 2)) << "the title card";
    const std::string introPath = std::string(SKELDON_TEST_OUTPUT_DIR "/program_intro.png");
    std::filesystem::create_directories(std::filesystem::path(introPath).parent_path());
    EXPECT_TRUE(kgfx::test::writePng(introPath, introShot)) << introPath;

    kgfx::test::Image image;
    ASSERT_TRUE(kgfx::test::backBuffer(image)) << "the program presented no GL frame";
    EXPECT_GE(image.width, 100u);
    EXPECT_GE(image.height, 100u);
    // The background covers the window, the cockpit's dashboard along its bottom; the
    // welcome notice waits for the profile window to close.
    const uint32_t middle = image.pixel(image.width / 2, image.height / 2);
    EXPECT_NE(middle, 0x00000000u) << "the background";
    int covered = 0;
    for (uint32_t y = 0; y < image.height; y += 37)
        for (uint32_t x = 0; x < image.width; x += 41)
            covered += image.pixel(x, y) != 0x00000000u;
    EXPECT_GT(covered, 0);
    EXPECT_FALSE(noticeShown) << "the welcome notice";
    EXPECT_NE(image.pixel(image.width / 2, image.height - 3), image.pixel(image.width / 2, image.height / 3))
        << "the dashboard at the bottom, below the windscreen";

    const char* out = std::getenv("KGFX_SHOT_PNG");
    const std::string path = out && *out ? std::string(out) : std::string(SKELDON_TEST_OUTPUT_DIR "/program.png");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(kgfx::test::writePng(path, image)) << path;
    kgfx::test::Image back;
    ASSERT_TRUE(kgfx::test::readPng(path, back));
    EXPECT_EQ(back.width, image.width);
    EXPECT_EQ(back.height, image.height);
}

// The window starts portrait (the offscreen driver's display is too low for the bundle's
// 600 x 800, so the first frame sets it), turns landscape once the intro has given way to the
// main menu, and the run ends a little later.
constexpr uint32_t kPortraitFrame = 1;
constexpr uint32_t kLandscapeFrame = 400;
constexpr uint32_t kLastFrame = 420;

struct Seen {
    int surfaceW = 0, surfaceH = 0;
    float virtualW = 0, virtualH = 0;
    float virtualScreenW = 0, virtualScreenH = 0;
    float scaleX = 0, scaleY = 0;
    float margins[4] = {-1, -1, -1, -1};
    float offsetX = -1, offsetY = -1;
    float rootW = -1, rootH = -1;
};

// What the game made of the surface at the frame just presented.
Seen look()
{
    Seen seen;
    seen.surfaceW = s3eSurfaceGetWidth();
    seen.surfaceH = s3eSurfaceGetHeight();
    Kiln::BaseGame* game = Kiln::GetGame();
    if (!game || !game->GetVirtualScreen())
        return seen;
    const Kiln::VirtualScreen& screen = *game->GetVirtualScreen();
    seen.virtualW = screen.virtualWidth;
    seen.virtualH = screen.virtualHeight;
    seen.virtualScreenW = (float)screen.virtualScreenWidth;
    seen.virtualScreenH = (float)screen.virtualScreenHeight;
    seen.scaleX = screen.scaleX;
    seen.scaleY = screen.scaleY;
    seen.margins[0] = screen.marginLeft;
    seen.margins[1] = screen.marginTop;
    seen.margins[2] = screen.marginRight;
    seen.margins[3] = screen.marginBottom;
    seen.offsetX = screen.canvasOffsetX;
    seen.offsetY = screen.canvasOffsetY;
    if (auto* scene = dynamic_cast<TEV::Scene*>(game->GetMainScene().Get()); scene && scene->GetRoot()) {
        seen.rootW = scene->GetRoot()->GetWidth();
        seen.rootH = scene->GetRoot()->GetHeight();
    }
    return seen;
}

struct ResizeRun {
    Seen portrait, landscape;
};

void resizeThenQuit(uint32_t frameNumber, void* user)
{
    ResizeRun& run = *static_cast<ResizeRun*>(user);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (frameNumber == kPortraitFrame && window)
        SDL_SetWindowSize(window, 600, 800);
    else if (frameNumber == kLandscapeFrame - 1)
        run.portrait = look();
    else if (frameNumber == kLandscapeFrame && window)
        SDL_SetWindowSize(window, 1000, 500);
    else if (frameNumber == kLastFrame) {
        run.landscape = look();
        s3eDeviceRequestQuit();
    }
}

// The canvas fills the surface with one scale and no margin; the main menu's root is the
// whole cockpit, of which the window shows one view.
void expectRootCoversTheSurface(const Seen& seen, int width, int height)
{
    EXPECT_EQ(seen.surfaceW, width);
    EXPECT_EQ(seen.surfaceH, height);
    EXPECT_NEAR(seen.scaleX, seen.scaleY, 1e-4);
    for (float margin : seen.margins)
        EXPECT_NEAR(margin, 0.0f, 0.5f);
    EXPECT_NEAR(seen.offsetX, 0.0f, 0.5f);
    EXPECT_NEAR(seen.offsetY, 0.0f, 0.5f);
    EXPECT_NEAR(seen.rootW, KQ::MainMenuScene::kRootWidth, 0.5f);
    EXPECT_NEAR(seen.rootH, std::trunc(seen.virtualH) + KQ::MainMenuScene::kRootExtraHeight, 0.5f);
    EXPECT_NEAR(seen.virtualW * seen.scaleX, width, 1.0f);
    EXPECT_NEAR(seen.virtualH * seen.scaleY, height, 1.0f);
    EXPECT_NEAR(seen.virtualScreenW, seen.virtualW, 1.0f);
    EXPECT_NEAR(seen.virtualScreenH, seen.virtualH, 1.0f);
}

TEST(ProgramScreenshot, AResizedWindowKeepsTheCanvasCoveringItCentred)
{
    ResizeRun run;
    bool ran = false;
    // Frames, not the machine's speed, decide when the window turns.
    ProgramRunOptions options;
    options.virtualClock = true;
    const int status = RunWholeProgram(resizeThenQuit, &run, ran, options);
    if (!ran)
        SKELDON_SKIP() << "no OpenGL 3.3 core context under this video driver";
    ASSERT_EQ(status, 0);

    // Portrait: the design's width, the height extended (1536 x 2048 fits 600 x 800 exactly).
    expectRootCoversTheSurface(run.portrait, 600, 800);
    EXPECT_EQ(run.portrait.virtualW, 1536.0f);
    EXPECT_EQ(run.portrait.virtualH, 2048.0f);
    // Landscape: the design's height, the width extended to the window's shape.
    expectRootCoversTheSurface(run.landscape, 1000, 500);
    EXPECT_EQ(run.landscape.virtualW, 4096.0f);
    EXPECT_EQ(run.landscape.virtualH, 2048.0f);

    ASSERT_FALSE(kgfx::test::frames().empty());
    const kgfx::test::RecordedFrame& last = kgfx::test::frames().back();
    EXPECT_EQ(last.width, 1000u);
    EXPECT_EQ(last.height, 500u);
    ASSERT_FALSE(last.views.empty());
    EXPECT_EQ(last.views[0].width, 1000);
    EXPECT_EQ(last.views[0].height, 500);

    // The cockpit reaches every edge: nothing of the clear colour beside it, also where the
    // wide window looks past the centre view's pictures.
    kgfx::test::Image image;
    ASSERT_TRUE(kgfx::test::backBuffer(image)) << "the program presented no GL frame";
    ASSERT_EQ(image.width, 1000u);
    ASSERT_EQ(image.height, 500u);
    for (uint32_t x : {2u, 250u, 500u, 700u, 997u})
        for (uint32_t y : {2u, 250u, image.height - 3}) {
            EXPECT_NE(image.pixel(x, y), 0x00000000u) << "at " << x << ", " << y;
        }

    const std::string path = SKELDON_TEST_OUTPUT_DIR "/program-resized.png";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(kgfx::test::writePng(path, image)) << path;
}

// The player drags the window's edge to a landscape size once the menu is up, and a scene
// opened two seconds later is the one still shown well past the 12 s a trial of a mode would
// last: the size the player chose stays, and it is the one stored for the next start.
constexpr uint32_t kDragFrame = 400;
constexpr uint32_t kOpenFrame = kDragFrame + 120;
constexpr uint32_t kKeptFrame = kDragFrame + 60 * 14;

struct DragRun {
    Seen opened, kept;
    int storedWidth = 0, storedHeight = 0;
    bool trialRunning = true;
};

void dragThenWait(uint32_t frameNumber, void* user)
{
    DragRun& run = *static_cast<DragRun*>(user);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    Kiln::BaseGame* game = Kiln::GetGame();
    if (frameNumber == kPortraitFrame && window)
        SDL_SetWindowSize(window, 600, 800);
    else if (frameNumber == kDragFrame && window) {
        // What the window system sends while an edge is dragged: size changes on the way, then
        // the size let go at.
        SDL_SetWindowSize(window, 800, 650);
        SDL_SetWindowSize(window, 1000, 500);
    } else if (frameNumber == kOpenFrame && game)
        game->changeScene(Ptr<Kiln::BaseScene>(new KQ::MainMenuScene));
    else if (frameNumber == kOpenFrame + 30)
        run.opened = look();
    else if (frameNumber == kKeptFrame) {
        run.kept = look();
        if (Kiln::Options* options = game ? game->GetOptions() : nullptr) {
            run.storedWidth = options->GetInt("w_wide", 0);
            run.storedHeight = options->GetInt("w_height", 0);
        }
        run.trialRunning = game && game->windowModeCountdown > 0;
        s3eDeviceRequestQuit();
    }
}

TEST(ProgramScreenshot, ASizeThePlayerDragsIsKeptAndStored)
{
    DragRun run;
    bool ran = false;
    ProgramRunOptions options;
    options.virtualClock = true;
    options.quitAfterMs = 120000;
    const int status = RunWholeProgram(dragThenWait, &run, ran, options);
    if (!ran)
        SKELDON_SKIP() << "no OpenGL 3.3 core context under this video driver";
    ASSERT_EQ(status, 0);

    expectRootCoversTheSurface(run.opened, 1000, 500);
    expectRootCoversTheSurface(run.kept, 1000, 500);
    EXPECT_FALSE(run.trialRunning) << "no trial of a size the player set himself";
    EXPECT_EQ(run.storedWidth, 1000);
    EXPECT_EQ(run.storedHeight, 500);

    kgfx::test::Image image;
    ASSERT_TRUE(kgfx::test::backBuffer(image)) << "the program presented no GL frame";
    EXPECT_EQ(image.width, 1000u);
    EXPECT_EQ(image.height, 500u);
    const std::string path = SKELDON_TEST_OUTPUT_DIR "/program-dragged-kept.png";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(kgfx::test::writePng(path, image)) << path;
}

}  // namespace
