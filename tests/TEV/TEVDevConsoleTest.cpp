// The developer console: debug mode and the console window, the tabs and their file, the
// component inspector's tree, lines and picking, and the layout editor's files and
// parameters; every tab drawn in headless Dear ImGui frames.
#include "../Kiln/KilnResTestFixture.h"
#include "TEVLayoutTestSupport.h"
#include "TEVImGuiContext.h"
#include "TEVTestGame.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVBasicComponentSetter.h"
#include "TEV/TEVComponentsList.h"
#include "TEV/TEVComponentsLoader.h"
#include "TEV/TEVComponentsLoaderImguiEditor.h"
#include "TEV/TEVConsole.h"
#include "TEV/TEVConsoleData.h"
#include "TEV/TEVImGuiConsoleWidget.h"
#include "TEV/TEVInsetsTestScene.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVSpine.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnVirtualScreen.h"
#include "Kiln/Network/KilnLoginServer.h"
#include "Kiln/Network/KilnNetClientStatus.h"

#include "s3eFirebase.h"
#include "s3eKeyboard.h"
#include "s3eSurface.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using Kiln::Config;
using TEV::Component;
using TEV::ComponentsList;
using TEV::ComponentsLoader;
using TEV::ComponentsLoaderImguiEditor;
using TEV::Console;
using SettingsNode = ComponentsLoader::SettingsNode;

// The console's class-wide state as a fresh process has it.
void resetConsole()
{
    Console::_displayed = false;
    Console::_wasDisplayed = false;
    Console::_wasDisplayedAtLeastOnce = false;
    Console::_imGuiDemo = false;
    Console::_lastTabDisplayed = false;
    Console::_tabs.clear();
    // The picking settings are variables of the namespace and not of Console, so clearing the
    // console's own members does not reach them.
    TEV::pickingSceneComponent = -1;
    TEV::hoverPicking = false;
    // The server list lasts as long as the process too. A server added by one test would shift the
    // indices and counts that the next one expects.
    Kiln::LoginServer::Reset();
    Kiln::LoginServer::debugForceError = 0;
}

// Gives each test a game with a 1000 x 800 canvas, a home folder of its own and a console without
// leftovers. ConsoleData is not made here, because several tests need to see what its construction
// and destruction do.
class DevConsoleTest : public ResFixture {
protected:
    void SetUp() override
    {
        ResFixture::SetUp();
        s3eFileReadConfig();
        // Done before and after every test: before, in case something else in the process used the
        // console, and after, so that nothing is passed on.
        resetConsole();
        game = new TEV::test::TestGame(1000, 800);
    }
    void TearDown() override
    {
        // The console data goes first, while the game and the home folder still exist: when it is
        // destroyed it can write the tab file and take its insets scene off the game. The reset
        // below has to wait for it as well, since the saved tabs are read from Console::_tabs.
        data = nullptr;
        scenes.clear();
        game = nullptr;
        resetConsole();
        ResFixture::TearDown();
    }
    std::filesystem::path tabFile() const { return home / Console::kTabFile; }
    // Puts a new scene on top of the game's stack. The returned pointer is a plain one and stays
    // valid because the fixture keeps a reference in scenes until TearDown.
    TEV::Scene* addScene()
    {
        Ptr<TEV::Scene> scene = new TEV::Scene;
        game->AddScene(scene.Get());
        scenes.push_back(scene);
        return scene.Get();
    }

    Ptr<TEV::test::TestGame> game;
    std::vector<Ptr<TEV::Scene>> scenes;
    std::unique_ptr<TEV::ConsoleData> data;
};

TEST_F(DevConsoleTest, DebugModeOpensTheConsoleAndClosingItsWindowTurnsDebugModeOff)
{
    UiContext ui;
    data = std::make_unique<TEV::ConsoleData>();
    bool popupOpen = false;
    // The popup is asked about inside the frame, because ImGui derives its id from the current
    // window and there is none between frames.
    auto drawAll = [&] {
        ui.frame([&] {
            data->DrawAll();
            popupOpen = ImGui::IsPopupOpen("##DebugPopup");
        });
    };
    drawAll();
    EXPECT_FALSE(Console::_displayed);
    EXPECT_FALSE(popupOpen);

    // Only the game's flag is set. The console has to notice it during the next draw, open itself
    // and show the notice.
    game->debugConsoleVisible = true;
    drawAll();
    EXPECT_TRUE(Console::_displayed);
    EXPECT_TRUE(Console::_wasDisplayedAtLeastOnce);
    EXPECT_TRUE(popupOpen);

    // The window's close box.
    Console::_displayed = false;
    // The two flags now disagree: debug mode is on, but the window has just been closed. The draw
    // must take this as the user's wish and turn debug mode off, not open the window again.
    drawAll();
    EXPECT_FALSE(game->debugConsoleVisible);
    EXPECT_FALSE(Console::_displayed);

    // Opened again, then switched off elsewhere.
    game->debugConsoleVisible = true;
    drawAll();
    EXPECT_TRUE(Console::_displayed);
    game->debugConsoleVisible = false;
    // The opposite disagreement: here the game's flag changed, so the window has to follow. What
    // tells the two apart is the state remembered from the previous draw, which must be updated
    // too, as the last check shows.
    drawAll();
    EXPECT_FALSE(Console::_displayed);
    EXPECT_FALSE(Console::_wasDisplayed);
}

TEST_F(DevConsoleTest, TabsStartClosedAreListedAndStayAsLeftThroughTheTabFile)
{
    {
        UiContext ui;
        data = std::make_unique<TEV::ConsoleData>();
        ui.frame([&] { data->DrawAll(); });
        // Destroying the console data is the moment of saving. It happens inside the block, while
        // the ImGui context still exists.
        data = nullptr;
    }
    EXPECT_FALSE(std::filesystem::exists(tabFile())) << "never shown, never written";

    {
        UiContext ui;
        data = std::make_unique<TEV::ConsoleData>();
        game->debugConsoleVisible = true;
        ui.frame([&] { data->DrawAll(); });
        // Checked with count first, because the [] in the next lines would itself insert a missing
        // tab as closed and hide that it was never listed.
        ASSERT_EQ(Console::_tabs.count("Console"), 1u) << "listed for the Windows menu";
        EXPECT_FALSE(Console::_tabs["Console"]);
        EXPECT_FALSE(Console::_tabs["Components"]);
        Console::_tabs["Components"] = true;
        Console::_tabs["Res"] = true;
        // Draws once with both tabs open, so that "Res" is closed after it has really been shown.
        ui.frame([&] { data->DrawAll(); });
        // The close box of the resources tab.
        Console::_tabs["Res"] = false;
        data = nullptr;
    }
    ASSERT_TRUE(std::filesystem::exists(tabFile()));
    // No temporary file may be left beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(tabFile().string() + ".tmp"));

    // Empties the tabs in memory, so what is found below can only come from the file. Building
    // ConsoleData is enough to load it, without any frame.
    resetConsole();
    data = std::make_unique<TEV::ConsoleData>();
    EXPECT_TRUE(Console::_tabs["Components"]);
    EXPECT_FALSE(Console::_tabs["Res"]);
    EXPECT_FALSE(Console::_tabs["Console"]);

    // A file that is not a mapping opens nothing.
    resetConsole();
    plant(Console::kTabFile, "- just\n- a list\n");
    Console::LoadTabs();
    EXPECT_TRUE(Console::_tabs.empty());
}

TEST_F(DevConsoleTest, TheGameDrawsTheConsoleAndKeepsItsTabsWhenPaused)
{
    UiContext ui;
    game->debugConsoleVisible = true;
    // The game makes its own ConsoleData on this draw, so the fixture's data stays empty in this
    // test.
    ui.frame([&] { game->DrawImGui(); });
    ASSERT_NE(game->GetConsoleData(), nullptr);
    EXPECT_TRUE(Console::_displayed);
    EXPECT_EQ(Console::_tabs.count("Components"), 1u);
    // Pausing saves the tabs while the console is still alive, so they do not depend on an orderly
    // end of the application.
    game->OnPauseMethod();
    EXPECT_TRUE(std::filesystem::exists(tabFile()));
}

TEST_F(DevConsoleTest, TheGameAsksForDeveloperUiFramesOnlyWhileTheConsoleHasSomethingToShow)
{
    UiContext ui;
    // Nothing has been drawn yet, so the game has to ask for one frame before it can know that
    // there is nothing to show.
    EXPECT_TRUE(game->WantsImGuiFrame()) << "before the first frame";
    ui.frame([&] { game->DrawImGui(); });
    EXPECT_FALSE(game->WantsImGuiFrame()) << "debug mode off: nothing shows";

    game->drawDebug = true;
    EXPECT_TRUE(game->WantsImGuiFrame()) << "the outlines are drawn every frame";
    game->drawDebug = false;

    // Debug mode on: the console follows in the next frame and shows from then on.
    game->debugConsoleVisible = true;
    // The console is not displayed yet. If the answer waited for that, the frame which opens it
    // would never be asked for.
    EXPECT_TRUE(game->WantsImGuiFrame());
    ui.frame([&] { game->DrawImGui(); });
    EXPECT_TRUE(Console::_displayed);
    EXPECT_TRUE(game->WantsImGuiFrame());

    // Off again: the console goes, and its notice of the change keeps the frames coming.
    game->debugConsoleVisible = false;
    // The same in the other direction: one more frame is needed in which the console sees the
    // change and goes away.
    EXPECT_TRUE(game->WantsImGuiFrame());
    ui.frame([&] { game->DrawImGui(); });
    EXPECT_FALSE(Console::_displayed);
    EXPECT_TRUE(game->WantsImGuiFrame()) << "the notice is open";
    ui.frame([&] {
        // Closes every open popup from the first level up, in the way a timeout or a click would
        // end the notice, before the game draws again.
        ImGui::ClosePopupToLevel(0, false);
        game->DrawImGui();
    });
    ui.frame([] {});
    EXPECT_FALSE(game->WantsImGuiFrame());
}

TEST_F(DevConsoleTest, DrawDebugOutlinesTheVisibleComponentsOfTheDrawnScenes)
{
    TEV::Scene* scene = addScene();
    Ptr<Component> shown = TEV::test::Box(100, 50, 200, 100);
    Ptr<Component> hidden = TEV::test::Box(400, 400, 50, 50);
    // This child is visible itself. It may not be counted, because its parent is hidden.
    hidden->Add(TEV::test::Box(0, 0, 10, 10));
    hidden->SetVisible(false);
    scene->GetRoot()->Add(shown);
    scene->GetRoot()->Add(hidden);
    // The outlines use the places worked out by a frame update, so one has to run before anything
    // is drawn.
    TEV::test::RunFrame(scene->GetRoot());

    UiContext ui;
    data = std::make_unique<TEV::ConsoleData>();
    int outlines = -1;
    ui.frame([&] { outlines = TEV::ConsoleData::DrawDebugOutlines(); });
    EXPECT_EQ(outlines, 2) << "the root and the shown box; the hidden box hides its child too";
    // ImGui puts the foreground list after all windows, so the outlines are in the last command
    // list.
    const ImDrawList* foreground = ImGui::GetDrawData()->CmdLists[ImGui::GetDrawData()->CmdListsCount - 1];
    // The 1000 x 800 canvas fills the surface.
    const float x = 100.0f * float(s3eSurfaceGetWidth()) / 1000.0f;
    // Canvas units are scaled to surface pixels on each axis. On a surface of 500 x 400, for
    // example, the corner at (100, 50) would be expected at (50, 25).
    const float y = 50.0f * float(s3eSurfaceGetHeight()) / 800.0f;
    bool cornerFound = false;
    // A line's vertices lie beside its path, by half its thickness and the smoothed edge, so the
    // corner is matched within two pixels.
    for (const ImDrawVert& v : foreground->VtxBuffer)
        cornerFound = cornerFound || (std::abs(v.pos.x - x) < 2 && std::abs(v.pos.y - y) < 2);
    EXPECT_TRUE(cornerFound) << "the shown box's top-left corner in surface pixels, " << x << ", " << y;

    // DrawAll draws them only while the game's flag is set.
    ui.frame([&] { data->DrawAll(); });
    // The same console is drawn with the flag off and then on, so the additional vertices can be
    // put down to the outlines.
    const int without = ImGui::GetDrawData()->TotalVtxCount;
    game->drawDebug = true;
    ui.frame([&] { data->DrawAll(); });
    EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, without);
}

TEST_F(DevConsoleTest, LoginServersAreAddedChosenAndDeletedFromTheMainTab)
{
    using TEV::ConsoleData;
    namespace LS = Kiln::LoginServer;
    EXPECT_STREQ(ConsoleData::LoginServerLabel(0).c_str(), "production");
    EXPECT_STREQ(ConsoleData::LoginServerLabel(5).c_str(), "internal");

    char field[256] = "   ";
    EXPECT_FALSE(ConsoleData::AddLoginServerFromField(field)) << "blank text adds nothing";
    // Six servers are built in, with indices 0 to 5, so the first one added gets index 6.
    EXPECT_EQ(LS::GetAvailableLoginServerCount(), 6);
    std::strcpy(field, "  https://mine.test/egettoken.php \n");
    // Adding trims the blanks and the line break around the address, empties the field and selects
    // the new server.
    EXPECT_TRUE(ConsoleData::AddLoginServerFromField(field));
    EXPECT_EQ(field[0], '\0') << "the field empties";
    EXPECT_EQ(LS::GetSelectedLoginServerIndex(), 6);
    EXPECT_STREQ(ConsoleData::LoginServerLabel(6).c_str(), "https://mine.test/egettoken.php");

    // A deleted server stays listed while it is still the selection, then disappears.
    LS::SetCustomLoginServerURL(6, Kiln::String("DELETED"));
    EXPECT_TRUE(ConsoleData::IsLoginServerListed(6));
    LS::SelectLoginServerURL(6);
    std::strcpy(field, "https://other.test/egettoken.php");
    // The new server becomes the selection, with index 7. That is why 6 has to be selected again
    // before the next check.
    ConsoleData::AddLoginServerFromField(field);
    LS::SelectLoginServerURL(6);
    EXPECT_TRUE(ConsoleData::IsLoginServerListed(6));
    LS::SelectLoginServerURL(7);
    EXPECT_FALSE(ConsoleData::IsLoginServerListed(6));
    EXPECT_TRUE(ConsoleData::IsLoginServerListed(7));

    // Deletes server 7 and falls back to 0. The second call below then meets a built-in server and
    // must change nothing.
    ConsoleData::DeleteSelectedLoginServer();
    EXPECT_EQ(LS::GetSelectedLoginServerIndex(), 0);
    EXPECT_FALSE(ConsoleData::IsLoginServerListed(7));
    ConsoleData::DeleteSelectedLoginServer();
    EXPECT_STREQ(LS::GetLoginServerLegacyName(0), "production") << "a built-in server is never deleted";
    // Six built in and two added. The deleted ones are no longer listed but still counted.
    EXPECT_EQ(LS::GetAvailableLoginServerCount(), 8);

    // The "<" button takes whole code points.
    struct Case {
        // The last characters of the cases take one, two, three and four bytes in UTF-8. Removing
        // a single byte from "a\xc3\xa9" would leave half a character, so both go and "a" remains.
        // Empty text stays empty.
        const char* before;
        const char* after;
    } const cases[] = {{"abc", "ab"}, {"a\xc3\xa9", "a"}, {"\xe2\x82\xac", ""}, {"x\xf0\x9f\x9a\x80", "x"}, {"", ""}};
    for (const Case& c : cases) {
        char text[16];
        std::strcpy(text, c.before);
        ConsoleData::EraseLastCodepoint(text);
        EXPECT_STREQ(text, c.after) << c.before;
    }
}

TEST_F(DevConsoleTest, TheNetworkLineNamesTheStateAndTheSecondsToTheRetry)
{
    Kiln::NetClientStatus status;
    // The space at the end stands between the state's name and its text, which is empty here.
    EXPECT_STREQ(TEV::ConsoleData::FormatNetworkState(status, 5000).c_str(), "INACTIVE ");
    status.state = Kiln::NetClientStatus::CONNECTING_SERVER_OVERLOADED;
    status.text = Kiln::String("Login server %s");
    status.nextRetryMs = 10001;
    // 10001 - 5000 leaves 5001 ms, which rounds up to 6 s. The %s in the text has to come out as
    // it is.
    EXPECT_STREQ(TEV::ConsoleData::FormatNetworkState(status, 5000).c_str(),
                 "CONNECTING_SERVER_OVERLOADED Login server %s (6 s)")
        << "rounded up; the text is not a format";
    // The retry is due exactly now, so no time remains and the part in brackets is left out.
    EXPECT_STREQ(TEV::ConsoleData::FormatNetworkState(status, 10001).c_str(),
                 "CONNECTING_SERVER_OVERLOADED Login server %s");
    // A value that names no state must still give a readable line, with "?" for the name.
    status.state = Kiln::NetClientStatus::State(40);
    status.nextRetryMs = 0;
    EXPECT_STREQ(TEV::ConsoleData::FormatNetworkState(status, 0).c_str(), "? Login server %s");
}

// Mandatory insets that are applied have already been taken off the root, so their bands lie
// outside it. In all other cases the root still covers the area and the bands lie within its
// edges.
TEST(InsetsTestSceneTest, BandsFrameTheRootOrLieInsideIt)
{
    using TEV::InsetsTestScene;
    using Rect = Kiln::RectT<float>;
    // Used on a root of 100 x 200. The applied top band starts at (-10, -20) and is 10 + 100 + 30
    // = 140 wide, so it covers the corners. Not applied, the bottom band starts at 200 - 40 = 160,
    // and the left one is 200 - 20 - 40 = 140 high, between top and bottom.
    const float in[4] = {10, 20, 30, 40};  // left, top, right, bottom
    struct Case {
        InsetsTestScene::Group group;
        InsetsTestScene::Side side;
        // Matters for the mandatory group only: the gesture and keyboard rows set it and still
        // expect a band inside the root.
        bool applied;
        Rect rect;
    } const cases[] = {
        {InsetsTestScene::MANDATORY, InsetsTestScene::TOP, true, {-10, -20, 140, 20}},
        {InsetsTestScene::MANDATORY, InsetsTestScene::BOTTOM, true, {-10, 200, 140, 40}},
        {InsetsTestScene::MANDATORY, InsetsTestScene::LEFT, true, {-10, 0, 10, 200}},
        {InsetsTestScene::MANDATORY, InsetsTestScene::RIGHT, true, {100, 0, 30, 200}},
        {InsetsTestScene::MANDATORY, InsetsTestScene::TOP, false, {0, 0, 100, 20}},
        {InsetsTestScene::MANDATORY, InsetsTestScene::BOTTOM, false, {0, 160, 100, 40}},
        {InsetsTestScene::MANDATORY, InsetsTestScene::LEFT, false, {0, 20, 10, 140}},
        {InsetsTestScene::MANDATORY, InsetsTestScene::RIGHT, false, {70, 20, 30, 140}},
        {InsetsTestScene::GESTURE, InsetsTestScene::TOP, true, {0, 0, 100, 20}},
        {InsetsTestScene::KEYBOARD, InsetsTestScene::BOTTOM, true, {0, 160, 100, 40}},
    };
    for (const Case& c : cases) {
        const Rect r = InsetsTestScene::BandRect(c.group, c.side, 100, 200, in, c.applied);
        EXPECT_EQ(r, c.rect) << "group " << c.group << " side " << c.side << " applied " << c.applied;
    }
}

TEST_F(DevConsoleTest, TheInsetsTabShowsTheManualInsetsWhileOpenAndLeavesNothingBehind)
{
    UiContext ui;
    data = std::make_unique<TEV::ConsoleData>();
    game->debugConsoleVisible = true;
    Kiln::VirtualScreen* screen = game->GetVirtualScreen();
    // Canvas and surface have the same size, so an inset in pixels is the same number in canvas
    // units and the values below can be compared directly.
    screen->setVirtualTransform(1000, 800, Kiln::VirtualScreen::CANVAS_FIT_PIXEL,
                                Kiln::VirtualScreen::CANVAS_ORIGIN_TOP_LEFT);
    ui.frame([&] { data->DrawAll(); });
    EXPECT_EQ(data->GetInsetsTestScene(), nullptr) << "closed until chosen in the Windows menu";

    Console::_tabs["ScreenInsets"] = true;
    ui.frame([&] { data->DrawAll(); });
    // A reference of the test's own, so that the scene can still be looked up after the tab has
    // closed and the console has let go of it.
    Ptr<TEV::InsetsTestScene> scene = data->GetInsetsTestScene();
    ASSERT_NE(scene.Get(), nullptr);
    EXPECT_GE(game->GetSceneId(scene.Get()), 0);
    // Three groups with four sides each. Every band exists from the start, and hiding a group only
    // takes away its size.
    EXPECT_EQ(scene->GetRoot()->GetChildren().size(), 12u);

    // The manual insets reach the applied insets, and the bands follow them.
    screen->fixedInsets = Kiln::VirtualScreen::Insets{};
    screen->fixedInsets.marginTop = 40;
    screen->fixedInsets.inputBottom = 300;
    screen->fixedInsetsEnabled = true;
    screen->useSafeInsets = false;
    // The insets passed in are empty, so the 40 found afterwards can only come from the manual
    // ones.
    screen->update(1000, 800, Kiln::VirtualScreen::Insets{}, true);
    EXPECT_EQ(screen->insets.marginTop, 40u);
    scene->shown[TEV::InsetsTestScene::GESTURE] = false;
    // The bands are laid out during the scene's update, so changes to the insets and to the shown
    // groups take effect here.
    scene->update(0);
    const Component* top = scene->GetBand(TEV::InsetsTestScene::MANDATORY, TEV::InsetsTestScene::TOP);
    EXPECT_FLOAT_EQ(top->GetHeight(), 40.0f);
    EXPECT_FLOAT_EQ(top->GetWidth(), 1000.0f);
    const Component* keyboard = scene->GetBand(TEV::InsetsTestScene::KEYBOARD, TEV::InsetsTestScene::BOTTOM);
    // 800 - 300 = 500. The root keeps its full height, because the safe insets are switched off
    // and the 40 at the top are not taken off it.
    EXPECT_FLOAT_EQ(keyboard->GetY(), 500.0f);
    EXPECT_FLOAT_EQ(keyboard->GetHeight(), 300.0f);
    const Component* hidden = scene->GetBand(TEV::InsetsTestScene::GESTURE, TEV::InsetsTestScene::TOP);
    EXPECT_FLOAT_EQ(hidden->GetWidth(), 0.0f) << "a hidden group has no size";

    // Closing the tab takes the scene off the stack and the override off the screen.
    Console::_tabs["ScreenInsets"] = false;
    ui.frame([&] { data->DrawAll(); });
    EXPECT_EQ(data->GetInsetsTestScene(), nullptr);
    // A negative id means that the scene is not on the game's stack.
    EXPECT_LT(game->GetSceneId(scene.Get()), 0);
    EXPECT_FALSE(screen->fixedInsetsEnabled);

    // Open when the console goes: the scene goes with it.
    Console::_tabs["ScreenInsets"] = true;
    ui.frame([&] { data->DrawAll(); });
    ASSERT_NE(data->GetInsetsTestScene(), nullptr);
    // The tab is still open here, so the scene has to be removed by the destruction of the console
    // data and not by closing the tab.
    data = nullptr;
    EXPECT_EQ(game->GetSceneCount(), 0u);
}

TEST_F(DevConsoleTest, TheProfilesTabManagesProfilesAndLogsTheActiveOneIn)
{
    using TEV::ConsoleData;
    EXPECT_FALSE(ConsoleData::CreateProfile("Ann")) << "no profiles in the game yet";
    game->SetProfiles(new TEV::Profiles);
    TEV::Profiles& profiles = *game->GetProfiles();

    EXPECT_TRUE(ConsoleData::CreateProfile("Ann"));
    EXPECT_FALSE(ConsoleData::CreateProfile("Ann"));
    EXPECT_FALSE(ConsoleData::CreateProfile(""));
    // Ann is the only profile at this point, and the game must keep an active one.
    EXPECT_FALSE(ConsoleData::RemoveActiveProfile()) << "the last profile stays";
    EXPECT_TRUE(ConsoleData::CreateProfile("Bob"));
    ASSERT_NE(game->GetActiveProfile(), nullptr);
    // Creating a profile also makes it the active one.
    EXPECT_STREQ(game->GetActiveProfile()->name.c_str(), "Bob");
    // A name that is already taken is refused, even when it is the profile's own.
    EXPECT_FALSE(ConsoleData::RenameActiveProfile("Bob"));
    EXPECT_TRUE(ConsoleData::RenameActiveProfile("Bobby"));
    EXPECT_NE(profiles.GetProfile(Kiln::String("Bobby")), nullptr);

    // The login keeps the password's digest only, on the selected server.
    Kiln::LoginServer::SelectLoginServerURL(2);
    char password[100] = "secret";
    EXPECT_TRUE(ConsoleData::LoginActiveProfile("bob#1234", password));
    // The caller's buffer is changed on purpose: the plain password must not remain in the input
    // field, and the account holds just its MD5 digest.
    EXPECT_EQ(password[0], '\0') << "the typed password is wiped";
    const Ptr<Kiln::OnlineAccount> account = game->GetActiveProfile()->onlineAccount;
    ASSERT_NE(account.Get(), nullptr);
    EXPECT_STREQ(account->login.c_str(), "bob#1234");
    EXPECT_EQ(account->password, Kiln::String("secret").GetMD5());
    EXPECT_EQ(account->loginServerIndex, 2);
    const std::string line = ConsoleData::ProfileLine(*game->GetActiveProfile()).c_str();
    // The # of the login is shown as X, since ImGui gives a ## in a label a meaning of its own. A
    // profile without an account, as below, shows its bare name.
    EXPECT_EQ(line, "Bobby (" + std::string(Kiln::LoginServer::GetLoginServerURL(2).c_str()) + " bobX1234)");
    EXPECT_STREQ(ConsoleData::ProfileLine(*profiles.GetProfile(Kiln::String("Ann"))).c_str(), "Ann");

    // Choosing a profile in the list goes through the game.
    game->DebugChangeProfile(*profiles.GetProfile(Kiln::String("Ann")));
    EXPECT_STREQ(game->GetActiveProfile()->name.c_str(), "Ann");
    // Removes Ann, the profile just chosen, and the remaining one becomes active.
    EXPECT_TRUE(ConsoleData::RemoveActiveProfile());
    EXPECT_EQ(profiles.GetProfilesCount(), 1);
    EXPECT_STREQ(game->GetActiveProfile()->name.c_str(), "Bobby");

    // The tab draws the list with a name that is not a label.
    ConsoleData::CreateProfile("%s##x");
    UiContext ui;
    data = std::make_unique<TEV::ConsoleData>();
    game->debugConsoleVisible = true;
    Console::_tabs["Profiles"] = true;
    for (int frame = 0; frame < 2; ++frame)
        ui.frame([&] { data->DrawAll(); });
    EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0);
}

TEST_F(DevConsoleTest, CrashTestsLeaveTheirReportsAndTheApplicationGoesOn)
{
    // Clears what earlier tests reported. The same call at the end keeps these reports from the
    // tests that follow.
    s3eFirebaseReset_internal();
    TEV::ConsoleData::SoftCrash("soft <info>");
    // The hard variant has to return too, or neither the checks below nor the rest of the run
    // would happen.
    TEV::ConsoleData::HardCrash("hard info");
    const std::string log = readWholeFile(home / "crashlog.txt");
    EXPECT_NE(log.find("This is a soft crash test"), std::string::npos) << log;
    EXPECT_NE(log.find("TEVConsole"), std::string::npos) << log;
    EXPECT_NE(log.find("Sending testing soft crash from console"), std::string::npos) << log;
    EXPECT_NE(log.find("Sending testing hard crash from console"), std::string::npos) << log;
    s3eFirebaseReset_internal();
}

TEST_F(DevConsoleTest, TheInspectorCountsAndNamesTheTree)
{
    Ptr<Component> top = new Component;
    top->SetName("top");
    Ptr<Component> middle = new Component;
    middle->SetName("middle");
    top->Add(middle);
    // Has no name, for the last line of the test: the type is then followed by a space and nothing
    // else.
    middle->Add(Ptr<Component>(new Component));
    Ptr<TEV::BMLabel> label = new TEV::BMLabel(0, 0, 100, 20, "%s%n <b>Eve</b>", false);
    label->SetName("who");
    top->Add(label);
    EXPECT_EQ(ComponentsList::GetComponentsCount(nullptr), 0);
    EXPECT_EQ(ComponentsList::GetComponentsCount(label.Get()), 1);
    // The component itself is counted: top, middle, its unnamed child and the label make 4. Null
    // counts as 0.
    EXPECT_EQ(ComponentsList::GetComponentsCount(top.Get()), 4);

    char line[256];
    ComponentsList::FormatLine(top.Get(), line, sizeof line);
    // The number in brackets is the size of the subtree. It appears on components with children,
    // and the leaves below have none.
    EXPECT_STREQ(line, "Component top (4)");
    ComponentsList::FormatLine(label.Get(), line, sizeof line);
    // A label's text is copied in as it is, with neither the format signs nor the markup
    // interpreted.
    EXPECT_STREQ(line, "BMLabel \"%s%n <b>Eve</b>\" who");
    ComponentsList::FormatLine(middle->GetChildren()[0].Get(), line, sizeof line);
    EXPECT_STREQ(line, "Component ");
}

TEST_F(DevConsoleTest, PickingTakesDrawnAreasOnly)
{
    // Makes an area with the two alphas that decide whether its background is seen: that of the
    // tint over the whole area and that of the background colour.
    auto area = [](uint8_t tintAlpha, uint8_t backgroundAlpha, TEV::Area::BgType type) {
        Ptr<TEV::Area> a = new TEV::Area(type);
        a->SetBgColor(CIwColour{10, 20, 30, backgroundAlpha});
        a->SetModelAlpha(tintAlpha);
        return a;
    };
    struct Case {
        const char* what;
        Ptr<Component> component;
        bool pickable;
    };
    // An area needs a background type and both alphas above zero to be picked. The label and the
    // skeleton have no background but draw something of their own, so they can be picked all the
    // same.
    const Case cases[] = {
        {"a plain component", new Component, false},
        {"a coloured area", area(255, 255, TEV::Area::BG_COLOR), true},
        {"an area of clear tint", area(0, 255, TEV::Area::BG_COLOR), false},
        {"an area of clear background", area(255, 0, TEV::Area::BG_COLOR), false},
        {"an area without background", area(255, 255, TEV::Area::BG_NONE), false},
        {"a label without background", new TEV::BMLabel(0, 0, 10, 10, "x", false), true},
        {"a skeleton without background", new TEV::Spine, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComponentsList::IsPickable(c.component.Get()), c.pickable) << c.what;
}

// A scene whose drawing can be paused.
class PausableScene : public TEV::Scene {
public:
    bool IsDrawPaused() const override { return paused; }
    bool paused = false;
};

TEST_F(DevConsoleTest, PickingAcrossScenesTakesTheTopmostDrawnSceneWithAHit)
{
    Ptr<TEV::Area> low = TEV::Area::CreateColor(1, 2, 3, 255);
    low->SetName("low");
    low->SetSize(500, 500);
    addScene()->GetRoot()->Add(low);
    // Held by this test alone and not by the fixture's scenes, which is why it is taken off the
    // game again at the end.
    Ptr<PausableScene> paused = new PausableScene;
    game->AddScene(paused.Get());
    paused->paused = true;
    Ptr<TEV::Area> hidden = TEV::Area::CreateColor(1, 2, 3, 255);
    hidden->SetSize(500, 500);
    paused->GetRoot()->Add(hidden);
    Ptr<TEV::Area> high = TEV::Area::CreateColor(4, 5, 6, 255);
    high->SetName("high");
    high->SetPosition(300, 0);
    high->SetSize(100, 100);
    addScene()->GetRoot()->Add(high);
    // Under everything, an area nobody can pick.
    addScene()->GetRoot()->Add(Ptr<Component>(new TEV::Area));

    // Picking tests against places worked out by an update, so every scene needs one first, the
    // paused one included.
    for (unsigned i = 0; i < game->GetSceneCount(); ++i)
        TEV::test::RunFrame(static_cast<TEV::Scene*>(game->GetScene(i))->GetRoot());
    ComponentsList list;
    // -2 searches all scenes from the top down, while 0 and above limits picking to the scene with
    // that index.
    TEV::pickingSceneComponent = -2;
    struct Case {
        float x, y;
        const Component* expected;
    };
    // The point (350, 50) lies in all three areas and goes to the topmost. At (100, 100) the
    // paused scene's area is above low but is passed over. A miss clears the selection instead of
    // keeping the last one.
    const Case cases[] = {
        {350, 50, high.Get()},
        {100, 100, low.Get()},
        {900, 700, nullptr},
    };
    for (const Case& c : cases) {
        list.PickAt(c.x, c.y);
        EXPECT_EQ(list.GetSelectedComponent(), c.expected) << c.x << "," << c.y;
    }
    // In one scene only: the one below, whatever lies above it.
    TEV::pickingSceneComponent = 0;
    list.PickAt(350, 50);
    EXPECT_EQ(list.GetSelectedComponent(), low.Get());
    TEV::pickingSceneComponent = 1;
    list.PickAt(350, 50);
    EXPECT_EQ(list.GetSelectedComponent(), hidden.Get()) << "a paused scene picked in on its own";
    game->RemoveScene(paused.Get());
}

// Adds an editor working on a small layout, a panel with one child, read from files planted in the
// test's home folder.
class EditorTest : public DevConsoleTest {
protected:
    void SetUp() override
    {
        DevConsoleTest::SetUp();
        root = addScene()->GetRoot();
        root->SetSize(1000, 800);
        loader.SetRootComponent(root);
        plant("ui_configs/create.yaml",
              "- class_name: TEVArea\n  name: panel\n  size: [200, 100]\n  children:\n"
              "    - {class_name: TEVArea, name: inner, bg_color: [1, 2, 3]}\n");
        plant("ui_configs/presets/badge.yaml", "class_name: TEVArea\nsize: [5, 6]\nbg_color: [7, 8, 9]\n");
        // LoadFromFile takes no loader, so the editor has to be shown one in a frame before the
        // file can be loaded into it.
        ui.frame([&] { editor.Content(&loader); });
        ASSERT_TRUE(editor.LoadFromFile("ui_configs/create.yaml"));
    }
    // The nodes are replaced when a file is loaded, so call this again after a load and do not
    // keep the pointer. There must be at least one top-level node.
    SettingsNode* top() { return loader.GetTopLevelNodes().front().Get(); }
    // The first definition of the key among the node's setter's.
    Kiln::ConfigParamDefinition definition(SettingsNode* node, const char* key)
    {
        for (const Kiln::ConfigParamDefinition& d : loader.GetSetter(node)->GetDefinitions())
            if (d.name == Kiln::String(key))
                return d;
        // The ASSERT macros return without a value and cannot be used in a function that returns
        // one. The failure is recorded and an empty definition handed back.
        ADD_FAILURE() << key;
        return {};
    }
    // Advances the animation clock's run count and updates the tree once. The tests call it after
    // a load or reload, before they count the root's children.
    void runFrame()
    {
        Kiln::AnimTimeline::updateRunCount();
        root->UpdateComponent(16);
    }

    // Declared before the loader and the editor, so the ImGui context is destroyed after them.
    UiContext ui;
    Component* root = nullptr;
    ComponentsLoader loader;
    ComponentsLoaderImguiEditor editor;
};

TEST_F(EditorTest, AnEditedLayoutIsSavedAndLoadsBackToTheSameTree)
{
    EXPECT_EQ(ComponentsLoaderImguiEditor::GetComponentsCount(top()), 2);
    EXPECT_EQ(editor.GetPresetPath("badge"), Kiln::String("ui_configs/presets/badge.yaml"));
    SettingsNode* added = loader.AddEmptyNode(top(), "TEVArea");
    loader.UpdateNodeName(added, "added");
    // The last argument picks one of two separate inputs: false for the node's own parameters,
    // true for those of its preset.
    editor.SelectDefinition(definition(added, "size"), false);
    editor.SetValueText("[30, 40]", false);
    ASSERT_TRUE(editor.AddSelectedParameter(added, false));
    EXPECT_STREQ(editor.GetValueText(false), "") << "the value was taken";
    loader.AddEmptyPresetNode(top(), "ui_configs/presets/badge.yaml");
    // Rebuilds the components from the edited nodes before the layout is saved.
    loader.Reload();
    ASSERT_TRUE(editor.SaveToFile("ui_configs/save.yaml"));

    // Text of the whole layout as generated from the nodes. It must be the same after the round
    // trip, and again after the two failed loads.
    const std::string before = TEV::test::ValueText(loader.GenerateConfigFromNodes().Get());
    ASSERT_TRUE(editor.LoadFromFile("ui_configs/save.yaml"));
    runFrame();
    EXPECT_EQ(TEV::test::ValueText(loader.GenerateConfigFromNodes().Get()), before);
    ASSERT_EQ(root->GetChildren().size(), 1u) << "the old components left";
    EXPECT_EQ(loader.GetComponent("added")->GetWidth(), 30.0f);
    EXPECT_EQ(loader.GetComponent("added")->GetParent(), loader.GetComponent("panel"));

    // A file that cannot be read leaves everything as it is.
    plant("ui_configs/cut.yaml", "- class_name: TEVArea\n  children: [\n");
    EXPECT_FALSE(editor.LoadFromFile("ui_configs/cut.yaml"));
    EXPECT_FALSE(editor.LoadFromFile("ui_configs/none.yaml"));
    runFrame();
    EXPECT_EQ(root->GetChildren().size(), 1u);
    EXPECT_EQ(TEV::test::ValueText(loader.GenerateConfigFromNodes().Get()), before);
}

TEST_F(EditorTest, AddingAParameterTakesJsonOrTheCurrentValueAndNeverReplacesOne)
{
    SettingsNode* panel = top();
    editor.SelectDefinition(definition(panel, "size"), false);
    // The text is broken on purpose and serves for two refusals: first the key is already there,
    // then, on the inner node without a size, it is no valid JSON.
    editor.SetValueText("[1, 2", false);
    EXPECT_FALSE(editor.AddSelectedParameter(panel, false)) << "already there";
    EXPECT_EQ(TEV::test::ValueText(panel->GetParameters().find("size")->second.Get()), "[200,100]");

    SettingsNode* inner = panel->GetChildren().front().Get();
    editor.SelectDefinition(definition(inner, "size"), false);
    EXPECT_FALSE(editor.AddSelectedParameter(inner, false)) << "not JSON";
    // A refusal keeps the text in the field, whereas a success empties it.
    EXPECT_STREQ(editor.GetValueText(false), "[1, 2") << "kept to be mended";
    EXPECT_EQ(inner->GetParameters().count("size"), 0u);

    // No text: the component's current value.
    loader.GetComponent("inner")->SetSize(12, 34);
    // A lone line break counts as no text, so the component's current size of 12 x 34 is written
    // as the parameter.
    editor.SetValueText("\n", false);
    ASSERT_TRUE(editor.AddSelectedParameter(inner, false));
    ASSERT_EQ(inner->GetParameters().count("size"), 1u);
    EXPECT_EQ(TEV::test::ValueText(inner->GetParameters().find("size")->second.Get()), "[12,34]");

    // Nothing selected: nothing added.
    ComponentsLoaderImguiEditor fresh;
    EXPECT_FALSE(fresh.AddSelectedParameter(inner, false));
    EXPECT_TRUE(ComponentsLoaderImguiEditor::IsStringEmpty("\n"));
    EXPECT_TRUE(ComponentsLoaderImguiEditor::IsStringEmpty(""));
    // Just the empty text and a single line break count as empty. Two line breaks are already
    // content.
    EXPECT_FALSE(ComponentsLoaderImguiEditor::IsStringEmpty("\n\n"));
}

TEST_F(EditorTest, ADeletedPresetParameterLeavesThePresetFileOnSave)
{
    SettingsNode* badge = loader.AddEmptyPresetNode(top(), "ui_configs/presets/badge.yaml");
    ASSERT_NE(badge, nullptr);
    // Changes the preset as held by the node. The file itself still has the key until the layout
    // is saved.
    badge->RemovePresetParameter("bg_color");
    editor.SelectDefinition(definition(badge, "color"), true);
    editor.SetValueText("[1, 1, 1]", true);
    ASSERT_TRUE(editor.AddSelectedParameter(badge, true));
    // Saving the layout also writes back the presets used in it, so this one call updates both
    // files.
    ASSERT_TRUE(editor.SaveToFile("ui_configs/save.yaml"));
    // bg_color is gone, color has been added, and size, which nobody touched, is still there.
    EXPECT_EQ(TEV::test::ValueText(Config::LoadFromYaml("ui_configs/presets/badge.yaml").Get()),
              "{class_name:TEVArea,color:[1,1,1],size:[5,6]}");
}

TEST_F(EditorTest, HardReloadRebuildsFromTheNodesAlone)
{
    Ptr<Component> stray = new Component;
    stray->SetName("stray");
    // Added to the component and not to the loader's nodes, so a rebuild from the nodes has no
    // knowledge of it.
    loader.GetComponent("panel")->Add(stray);
    loader.GetComponent("inner")->SetSize(1, 1);
    // Shift+R with nothing taking the keyboard.
    ImGuiIO& io = ImGui::GetIO();
    // The keys are put straight into ImGui's state and released after one frame, so that the
    // shortcut acts once.
    io.KeysDown[s3eKeyShift] = true;
    io.KeysDown[s3eKeyR] = true;
    ui.frame([&] { editor.Content(&loader); });
    io.KeysDown[s3eKeyShift] = false;
    io.KeysDown[s3eKeyR] = false;
    runFrame();
    // The layout takes the way through this file, so it has to be there after the reload.
    ASSERT_TRUE(std::filesystem::exists(home / ComponentsLoaderImguiEditor::kHardReloadFile));
    ASSERT_NE(loader.GetComponent("panel"), nullptr);
    // Only inner, the child that has a node, has been built again.
    EXPECT_EQ(loader.GetComponent("panel")->GetChildren().size(), 1u) << "the stray component is gone";
    EXPECT_EQ(root->GetChildren().size(), 1u);
}

// Broad check that drawing works with real content in every tab: a log line with format signs, a
// selected component and a loaded layout.
TEST_F(EditorTest, EveryTabDrawsFramesOverAnEditedLayout)
{
    data = std::make_unique<TEV::ConsoleData>();
    game->debugConsoleVisible = true;
    TEV::IM_LOG_INFO(Kiln::String::Wrap("Test"), Kiln::String::Wrap("%s%n a line"));
    for (const char* tab : {"Console", "Res", "Components", "Profiles", "ScreenInsets", "Components Loader"})
        Console::_tabs[tab] = true;
    data->GetComponentsList().SetSelectedComponent(loader.GetComponent("inner"));
    // ImGui needs more than one frame to settle the size of new windows, so the later frames draw
    // what the first may have left out.
    for (int frame = 0; frame < 3; ++frame)
        ui.frame([&] {
            data->DrawAll();
            data->ComponentsLoaderTabContent(&loader);
        });
    EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 1000);
    // Drawing the tabs must not change the layout they show.
    EXPECT_EQ(loader.GetComponent("inner")->GetParent(), loader.GetComponent("panel"));
}

}  // namespace
