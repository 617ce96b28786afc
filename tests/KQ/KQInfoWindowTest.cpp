// The rules window: the shared page list, the buttons, the taps at full size and minimised,
// the frame around a page, the page lists from a mission's configuration and its laid-out
// pages, the links and image names a configuration may hold; and how the window looks.
#include "../Kiln/KilnGlFixture.h"
#include "../Kiln/KilnTextTestSupport.h"
#include "../TEV/TEVTestGame.h"

#include "KQBuildPointsRules.h"
#include "KQCampaignScriptHandler.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQCampaignScriptCommand.h"
#include "KQInfoWindow.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQRunningMission.h"
#include "KQShip.h"
#include "KQShipBuildSceneReal.h"
#include "KQShipBuildSceneTurn.h"
#include "KQShipPlan.h"

#include "KQSessionFixture.h"
#include "PlatformFixture.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnTextSimple.h"
#include "Kiln/KilnVirtualScreen.h"

#include "kgfx/kgfx_test.h"
#include "s3eOSExec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using KQ::InfoWindowComponent;

// Links handed to recordInfoLink, in the order they were opened. SetUp and the gesture table clear
// it, so its size counts the openings since then.
std::vector<std::string> g_infoOpened;

// Stands in for the system's link opener, so a test sees which address would be opened and nothing
// leaves the process. The address goes straight into a std::string and so must not be null. With
// its return of 0, OpenLink reports success for a web address.
int recordInfoLink(const char* url)
{
    g_infoOpened.push_back(url);
    return 0;
}

// Copies the static page list into standard strings, which gtest can compare and print. The result
// is a snapshot: call it again after anything that may change the list.
std::vector<std::string> pageList()
{
    std::vector<std::string> out;
    for (Kiln::String const& name : InfoWindowComponent::_infoWindowsList)
        out.emplace_back(name.c_str());
    return out;
}

// Replaces the list that the windows share. It leaves a window's own _currentIndex and
// _currentInfo alone, so afterwards a window may point past the end of the new list; one test
// below depends on exactly that.
void setList(std::initializer_list<const char*> names)
{
    InfoWindowComponent::_infoWindowsList.clear();
    for (const char* name : names)
        InfoWindowComponent::_infoWindowsList.push_back(Kiln::String(name));
}

// The caller has to hold the returned Ptr while it uses the configuration, because AddScreens is
// given the bare pointer from Get().
Ptr<Kiln::Config> yaml(const char* text)
{
    return Kiln::Config::LoadFromYamlString(Kiln::String(text));
}

// The window's component, finished with every running animation.
void settle(InfoWindowComponent& window)
{
    // 60 frames of 16 ms make 960 ms, which has to be longer than the show and hide animations.
    // The frames go to the window itself rather than to its scene, so they advance it even while a
    // full-size window has stopped the scene's updates.
    for (int i = 0; i < 60; ++i)
        TEV::test::RunFrame(&window, 16.0f);
}

// Hands the gesture straight to the window together with the part it is meant to have landed on.
// No hit test takes place, so `on` decides what was tapped and the point 10, 10 does not. The
// result says whether the window took the gesture.
bool tap(InfoWindowComponent& window, Kiln::GestureAccepter* on)
{
    Kiln::TapGestureEvent event;
    event.Set(10.0f, 10.0f);
    return window.ProcessGesture(on, &event);
}

// The event keeps its default values, since the test needs no more than a gesture that is not a
// tap.
bool drag(InfoWindowComponent& window, Kiln::GestureAccepter* on)
{
    Kiln::DragGestureEvent event;
    return window.ProcessGesture(on, &event);
}

// A landscape game of the design canvas's size, its session and script handler, a scene
// current, and the window in that scene.
class InfoWindowTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        s3eFileReadConfig();
        // The frame test computes its expected positions from this 2048 by 1536 canvas, so a
        // change here changes those numbers too.
        game = new TEV::test::UnitScreenGame<KQ::Game>(2048, 1536);
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        game->campaignScriptHandler = new KQ::CampaignScriptHandler;
        main = new TEV::Scene;
        game->SetMainScene(main.Get());
        game->AddScene(main.Get());
        // The list is static and outlives a window, so pages left by an earlier test would shift
        // the indexes expected here.
        InfoWindowComponent::_infoWindowsList.clear();
        window = new InfoWindowComponent(true);
        // This spot is where the window has to return when it minimises; TheFrameAroundAPage
        // checks for the same 725 and -20.
        main->GetRoot()->Add(Ptr<TEV::Component>(window.Get()), 725.0f, -20.0f);
        g_infoOpened.clear();
        s3eOSExecSetOpener_internal(recordInfoLink);
    }
    // Undoes SetUp from the end: the window is let go before the scenes are cleared, the session
    // is taken out of the game before its own reference goes, and the game is released before the
    // platform beneath it is taken down.
    void TearDown() override
    {
        s3eOSExecSetOpener_internal(nullptr);
        window = nullptr;
        InfoWindowComponent::_infoWindowsList.clear();
        game->ClearScenes();
        game->SetMainScene(nullptr);
        game->changeGameSession(nullptr, true);
        main = nullptr;
        session = nullptr;
        game = nullptr;
        PlatformFixture::TearDown();
    }
    // A window without a close button counts as one whose button is not visible, so the test need
    // not know whether the button is left out or just hidden.
    bool closeVisible() const { return window->_closeButton && window->_closeButton->IsVisible(); }
    // The arrow is not checked for null here, and the tests call this after a Show().
    bool nextPulsing() const { return window->_nextButton->HasVisualState(TEV::Component::VS_PULSING); }

    Ptr<TEV::test::UnitScreenGame<KQ::Game>> game;
    Ptr<KQ::GameSession> session;
    Ptr<TEV::Scene> main;
    Ptr<InfoWindowComponent> window;
};

TEST_F(InfoWindowTest, ShowingByNameFindsTheFirstEntryOrAppends)
{
    // "a" stands at 0 and at 2, so an index of 0 shows that the search runs from the front and
    // stops at the first match.
    setList({"a", "b", "a"});
    window->Show(Kiln::String("a"), false);
    EXPECT_EQ(window->_currentIndex, 0);
    // The show animation has to end first, because Hide() does nothing while it runs.
    settle(*window);
    window->Hide();
    settle(*window);
    window->Show(Kiln::String("c"), false);
    EXPECT_EQ(pageList(), (std::vector<std::string>{"a", "b", "a", "c"}));
    EXPECT_EQ(window->_currentIndex, 3);
    EXPECT_STREQ(window->_currentInfo.c_str(), "c");
    EXPECT_FALSE(window->_hidden);
    // At full size the scene is stopped and the session paused until the window hides.
    EXPECT_TRUE(main->IsUpdatePaused());
    EXPECT_TRUE(session->IsPaused());
    settle(*window);
    window->Hide();
    // Checked right after Hide() with no frames between: scene and session go on as soon as hiding
    // begins, not when its animation ends.
    EXPECT_FALSE(main->IsUpdatePaused());
    EXPECT_FALSE(session->IsPaused());
}

TEST_F(InfoWindowTest, TheCloseButtonAndTheArrowOverOneAndThreePages)
{
    setList({"only"});
    window->Show(Kiln::String("only"), false);
    EXPECT_TRUE(closeVisible()) << "one page: the close button at once";
    EXPECT_FALSE(window->_nextButton->IsEnabled());
    EXPECT_FALSE(nextPulsing());
    EXPECT_FALSE(window->_prevButton->IsEnabled());
    settle(*window);
    window->Hide();
    settle(*window);

    setList({"p1", "p2", "p3"});
    // Reset by hand because this same window has just shown a last page, the single one above.
    // Once a last page has been reached the close button stays, and it would then be visible on p1
    // already.
    window->_lastPageReached = false;
    window->Show(Kiln::String("p1"), false);
    settle(*window);
    EXPECT_FALSE(closeVisible());
    EXPECT_TRUE(window->_nextButton->IsEnabled());
    EXPECT_TRUE(nextPulsing());
    window->GoToNext();
    EXPECT_FALSE(closeVisible());
    EXPECT_TRUE(window->_prevButton->IsEnabled());
    window->GoToNext();
    EXPECT_TRUE(closeVisible()) << "the last page";
    EXPECT_FALSE(nextPulsing());
    window->GoToPrev();
    EXPECT_TRUE(closeVisible()) << "stays once the last page was reached";
    EXPECT_FALSE(nextPulsing()) << "the arrow pulses no more";
    // The window stands on p2 after the step back. The first call reaches p3, and the second finds
    // no page after it and hides the window.
    window->GoToNext();
    window->GoToNext();
    EXPECT_TRUE(window->_hidden) << "past the last page the window hides";
    settle(*window);

    // Show() brings the same page back with its close button from the start.
    window->_currentIndex = 0;
    window->Show();
    EXPECT_TRUE(closeVisible());
    EXPECT_STREQ(window->_currentInfo.c_str(), "p1");
}

TEST_F(InfoWindowTest, ShowKeepsInsideTheSharedListAnotherWindowRebuilt)
{
    setList({"p1", "p2", "p3"});
    window->Show(Kiln::String("p3"), false);
    settle(*window);
    window->Hide();
    settle(*window);
    // The window still holds index 2 from p3, while the new list ends at index 0. Show() has to
    // bring the index back into the list before it reads a name, which gives q1.
    setList({"q1"});
    window->Show();
    EXPECT_EQ(window->_currentIndex, 0);
    EXPECT_STREQ(window->_currentInfo.c_str(), "q1");
    settle(*window);
    window->Hide();
    settle(*window);
    InfoWindowComponent::_infoWindowsList.clear();
    window->Show();
    EXPECT_TRUE(window->_hidden) << "nothing to show on an empty list";
    // With an empty list the window keeps the name of the page it showed last, so q1 is still
    // there after both calls.
    window->ShowHiddenFirst(false);
    EXPECT_TRUE(window->_currentInfo == "q1") << "nothing happens on an empty list";
}

TEST_F(InfoWindowTest, TapsAtFullSizeMinimisedAndDuringTheShowAnimation)
{
    // A mission page with a linked image, so that every kind of part is there.
    Ptr<Kiln::Config> const config = yaml(R"(
- boardname: "tutorial/infoGameGoal.png"
- default: [true, "", [["multiplayermissionsImg/salvage_rules2.png", "https://example.com/m"]]]
- boardname: "last"
)");
    window->AddScreens(config.Get(), Kiln::String("salvage_run"));
    // The default entry becomes a page named after the mission with a number behind it. It lies at
    // index 1 with a neighbour on either side, so in the table below a turn forward must give 2
    // and a turn back 0.
    ASSERT_EQ(pageList(), (std::vector<std::string>{"tutorial/infoGameGoal.png", "salvage_run0", "last"}));
    ASSERT_EQ(window->_links.size(), 1u);
    TEV::Area* link = window->_links[0].first.Get();

    // One gesture and the state expected after it. With both `full` and `animating` false the
    // window starts out minimised.
    struct Case {
        const char* what;
        bool full;       // at full size, animation over
        bool animating;  // at full size, the show animation running
        // An index into the parts array built inside the loop; the two orders have to stay the
        // same.
        int part;        // 0 frame, 1 window, 2 prev, 3 next, 4 close, 5 link
        bool dragging;
        bool taken;
        // The cases start on index 1, so a 1 here means that the page did not turn.
        int index;  // after the gesture
        bool hidden;
        size_t opened;
    };
    // The same part can answer differently by state. A tap on the frame turns the page from 1 to 2
    // at full size, is swallowed during the animation, and when minimised brings the window up on
    // page 1. A tap on the link opens an address at full size alone; minimised, it enlarges the
    // window and opens nothing.
    const Case cases[] = {
        {"full: frame turns", true, false, 0, false, true, 2, false, 0},
        {"full: background turns", true, false, 1, false, true, 2, false, 0},
        {"full: next arrow turns", true, false, 3, false, true, 2, false, 0},
        {"full: prev arrow goes back", true, false, 2, false, true, 0, false, 0},
        {"full: link opens", true, false, 5, false, true, 1, false, 1},
        {"full: a drag on the frame is not a tap", true, false, 0, true, false, 1, false, 0},
        {"animating: a tap is taken, nothing turns", false, true, 0, false, true, 1, false, 0},
        {"minimised: frame maximises", false, false, 0, false, true, 1, false, 0},
        {"minimised: background not taken", false, false, 1, false, false, 1, true, 0},
        {"minimised: link maximises instead of opening", false, false, 5, false, true, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_infoOpened.clear();
        if (c.full || c.animating) {
            window->Show(Kiln::String("salvage_run0"), false);
            // Leaving these frames out is what keeps the show animation running for the animating
            // case.
            if (!c.animating)
                settle(*window);
        } else {
            window->ShowHidden(Kiln::String("salvage_run0"), false, false);
            settle(*window);
        }
        // The index column of the table holds only if the case starts here; stopping at once
        // avoids a string of misleading failures.
        ASSERT_EQ(window->_currentIndex, 1);
        // Found anew: the page's link image belongs to the page now shown.
        link = window->_links.back().first.Get();
        Kiln::GestureAccepter* parts[] = {window->_frame.Get(),       window.Get(),
                                          window->_prevButton.Get(),  window->_nextButton.Get(),
                                          window->_closeButton.Get(), link};
        bool const taken = c.dragging ? drag(*window, parts[c.part]) : tap(*window, parts[c.part]);
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(window->_currentIndex, c.index);
        EXPECT_EQ(window->_hidden, c.hidden);
        EXPECT_EQ(g_infoOpened.size(), c.opened);
        // The frames come before Hide() because a case may have left a show animation running, and
        // Hide() would be ignored during it. The second settle lets the next case begin from a
        // window at rest.
        settle(*window);
        window->Hide();
        settle(*window);
    }

    // The close button hides at full size; hiding while the show animation runs does nothing.
    window->Show(Kiln::String("last"), false);
    window->Hide();
    EXPECT_FALSE(window->_hidden) << "the maximise animation runs";
    settle(*window);
    // "last" is the final entry of the list, so its close button is there to be tapped.
    EXPECT_TRUE(tap(*window, window->_closeButton.Get()));
    EXPECT_TRUE(window->_hidden);
}

// Checks the arithmetic of the three-part frame without laying out a page: the content height is
// set by hand and the frame is built around it. Contents of 0 and of 1221.6 both give the shortest
// middle part, 238, while 1500 stretches it to 564.
TEST_F(InfoWindowTest, TheFrameAroundAPage)
{
    struct Case {
        float content;
        float middle;
    };
    for (Case c : {Case{0.0f, 238.0f}, Case{1221.6f, 238.0f}, Case{1500.0f, 564.0f}}) {
        SCOPED_TRACE(c.content);
        // The order matters: the text container is made first, then given its height, and
        // CreateBgImage() sizes the frame from that height.
        window->CreateTextContainer();
        window->_contentHeight = c.content;
        window->CreateBgImage();
        EXPECT_NEAR(window->_frameMiddle->GetHeight(), c.middle, 0.01f);
        EXPECT_FLOAT_EQ(window->_frame->GetWidth(), 1387.2f);
        // Top, middle and bottom parts stacked. With the shortest middle this is 481.2 + 238 +
        // 962.4 = 1681.6, and with content of 1500 it is 2007.6.
        float const height = 481.2f + c.middle + 962.4f;
        EXPECT_NEAR(window->_frame->GetHeight(), height, 0.01f);
        // The canvas is wide: the frame grows from 0.85 toward the canvas's height, never
        // past it, and stands in the middle.
        float const scale = window->_frame->GetScaleX();
        // A height of 1681.6 takes 1429.36 at 0.85, below the limit of 0.94 * 1536 = 1443.84, so
        // the scale may grow to about 0.8586. A height of 2007.6 already takes 1706.46 at 0.85, so
        // there the scale has to stay at 0.85.
        EXPECT_GE(scale, 0.85f - 1e-4f);
        EXPECT_TRUE(std::fabs(scale - 0.85f) < 1e-4f || height * scale <= 0.94f * 1536.0f + 0.01f) << scale;
        // At a scale of 0.85 the frame is 1179.12 wide, which centres it at 434.44; the shift of
        // 43 to the left then puts it at 391.44. The shift grows in proportion to the scale.
        EXPECT_NEAR(window->_frame->GetX(), (2048.0f - 1387.2f * scale) / 2.0f - 43.0f * scale / 0.85f, 0.01f);
        // The result may be negative: with content of 1500 it is about -85, and the frame reaches
        // past the canvas equally at top and bottom.
        EXPECT_NEAR(window->_frame->GetY(), (1536.0f - height * scale) / 2.0f, 0.01f);
        // The bottom part starts where the top part, 481.2 high, and the middle part end, so at
        // 719.2 for the shortest middle.
        EXPECT_FLOAT_EQ(window->_frameBottom->GetY(), 481.2f + window->_frameMiddle->GetHeight());
        EXPECT_NEAR(window->_frameTop->GetX(), 109.2f, 0.01f);
        EXPECT_NEAR(window->_textContainer->GetX(), 229.2f, 0.01f);
        EXPECT_FLOAT_EQ(window->_textContainer->GetHeight(), c.content);
    }
    // The window minimises to where it was when first shown.
    setList({"x"});
    window->Show(Kiln::String("x"), false);
    settle(*window);
    EXPECT_NEAR(window->GetScaleX(), 1.0f, 1e-4f);
    window->Hide();
    settle(*window);
    EXPECT_FLOAT_EQ(window->GetX(), 725.0f);
    EXPECT_FLOAT_EQ(window->GetY(), -20.0f);
    EXPECT_NEAR(window->GetScaleX(), 0.094f, 1e-4f);
}

TEST_F(InfoWindowTest, PageListsFromAConfiguration)
{
    struct Case {
        const char* what;
        const char* yaml;  // null: no configuration
        std::vector<std::string> list;
    };
    // A valid default turns into pages named from the given "m" and a number, here one page, m0,
    // in its place between the boards. Entries of another shape add nothing and do not stop the
    // ones after them. Where an entry has both keys, the board name wins and its default is not
    // expanded.
    const Case cases[] = {
        {"boards around a default",
         R"(
- boardname: first
- default: [true]
- boardname: second
)",
         {"first", "m0", "second"}},
        {"invalid defaults are skipped",
         R"(
- default: [false]
- default: true
- default: {a: 1}
- [boardname, x]
- other: 1
- boardname: only
  default: [true]
)",
         {"only"}},
        {"nothing at all", "[]", {}},
        {"no configuration changes nothing", nullptr, {"kept"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old entry shows the difference between the last two cases: an empty configuration
        // empties the list, while a null one leaves it as it was.
        setList({"kept"});
        Ptr<Kiln::Config> const config = c.yaml ? yaml(c.yaml) : nullptr;
        window->AddScreens(config.Get(), Kiln::String("m"));
        EXPECT_EQ(pageList(), c.list);
    }
    InfoWindowComponent::AddTurnTutScreens();
    InfoWindowComponent::AddTurnTutScreens();
    // The last case left "kept" in the list and the two calls add six names apiece, so 1 + 2 * 6 =
    // 13.
    EXPECT_EQ(pageList().size(), 13u) << "twice listed: no duplicates are looked for";
}

// Image names and links are checked at different times. An image name that leads out of the bundle
// is dropped while the page is built, and a link is tested when it is opened. So all three linked
// images remain, including the two whose addresses are refused.
TEST_F(InfoWindowTest, LinksAndImageNamesFromOutside)
{
    Ptr<Kiln::Config> const config = yaml(R"Y(
- default:
    - true
    - "../../etc/passwd"
    - - "/etc/hosts"
      - "C:/boot.png"
      - "multiplayermissionsImg/../../x.png"
      - ["multiplayermissionsImg/salvage_rules1.png", "javascript:alert(1)"]
      - ["multiplayermissionsImg/salvage_rules2.png", "file:///etc/passwd"]
      - ["multiplayermissionsImg/salvage_rules2.png", "http://example.com/ok"]
)Y");
    window->AddScreens(config.Get(), Kiln::String("salvage_run"));
    ASSERT_EQ(window->_links.size(), 3u) << "only the bundle's images stay";
    // The refusal has to come before the opener is called, which is why the recorded list must
    // still be empty after these two attempts.
    EXPECT_FALSE(InfoWindowComponent::OpenLink(window->_links[0].second));
    EXPECT_FALSE(InfoWindowComponent::OpenLink(window->_links[1].second));
    EXPECT_TRUE(g_infoOpened.empty());
    EXPECT_TRUE(InfoWindowComponent::OpenLink(window->_links[2].second));
    EXPECT_EQ(g_infoOpened, (std::vector<std::string>{"http://example.com/ok"}));
    // Refused are a parent step with either kind of slash, a path that starts at a root, and a
    // colon, be it from a drive or a scheme.
    for (const char* bad : {"..", "a/../b", "a\\..\\b", "/abs", "\\abs", "C:x", "rom://x", ""})
        EXPECT_FALSE(InfoWindowComponent::IsBundleRelative(Kiln::String(bad))) << bad;
    // Two dots inside a longer name are not a parent step: "b..c" is an ordinary folder name and
    // has to pass.
    EXPECT_TRUE(InfoWindowComponent::IsBundleRelative(Kiln::String("a/b..c/d.png")));
}

TEST_F(InfoWindowTest, TheTitleOfACyanTypeAndTheTutorialStep)
{
    // The part in front of the dash is wrapped, its trailing space included, and the dash starts
    // the plain rest. Without a dash the whole text is the title.
    EXPECT_STREQ(InfoWindowComponent::AddCyanTypeTitle(Kiln::String("Scout - fast")).c_str(),
                 "<div c='ffcb05' f='fonts/amorpheus.fnt'>Scout </div>- fast");
    EXPECT_STREQ(InfoWindowComponent::AddCyanTypeTitle(Kiln::String("Scout")).c_str(),
                 "<div c='ffcb05' f='fonts/amorpheus.fnt'>Scout</div>");

    // A tutorial step holds the script until the window hides; a minimised one never does.
    setList({"x"});
    // The same `true` is passed to both calls as the tutorial flag, so the difference in the
    // script's state comes from the window being minimised or at full size.
    window->ShowHidden(Kiln::String("x"), true, false);
    EXPECT_TRUE(game->campaignScriptHandler->IsScriptAbleToProcces());
    window->Show(Kiln::String("x"), true);
    EXPECT_FALSE(game->campaignScriptHandler->IsScriptAbleToProcces());
    settle(*window);
    window->Hide();
    // The script may go on as soon as Hide() is called; it does not wait for the hide animation.
    EXPECT_TRUE(game->campaignScriptHandler->IsScriptAbleToProcces());
    settle(*window);

    // Building pages takes no component ids of the session.
    session->SetRegisteringComponents(true);
    // The flag is switched on beforehand, so a Show() that turned it off for building the page and
    // did not put it back would be noticed below.
    window->Show(Kiln::String("x"), false);
    EXPECT_TRUE(session->IsRegisteringComponents());
}

// The build scene's window: the campaign script adds a page and shows one; the scene makes
// its window on first use, lists the mission's pages and stops behind it.
class BuildSceneInfoWindowTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        s3eFileReadConfig();
        game->campaignScriptHandler = new KQ::CampaignScriptHandler;
        game->missionHandler = new KQ::MissionHandler;
        // The scene builds the names of the mission's pages from this one, hence salvage_run0 in
        // the test.
        game->missionHandler->description.name = "salvage_run";
        Ptr<Kiln::Config> const file = Kiln::Config::LoadFromYaml("multiplayermissions/salvage_run.yaml");
        // When the file cannot be loaded, SetUp ends here and gtest passes over the test body but
        // still runs TearDown, which copes with `scene` and `keep` being null.
        ASSERT_TRUE(file);
        // This is a pointer to a node inside the loaded file, not a configuration of its own.
        // `keep` holds the whole file so that the node stays valid when the scene reads it on
        // first use.
        game->missionHandler->description.infoWindowConfig = &(*file)["InfoBoards"];
        keep = file;
        scene = new KQ::ShipBuildSceneReal;
        scene->SetRoot(new TEV::Area);
        scene->GetRoot()->SetSize(1536, 2048);
        game->SetMainScene(scene.Get());
        game->AddScene(scene.Get());
        InfoWindowComponent::_infoWindowsList.clear();
    }
    void TearDown() override
    {
        InfoWindowComponent::_infoWindowsList.clear();
        game->ClearScenes();
        scene = nullptr;
        keep = nullptr;
        GameSessionFixture::TearDown();
    }
    // Builds a script command with a single text parameter and runs it at once, so no script file
    // is needed. The count and the parameter are set together by hand.
    void run(const char* keyword, const char* page)
    {
        KQ::CampaignScriptCommand command(Kiln::String(keyword), nullptr, KQ::CampaignScriptCommand::LOADING_RUN, "",
                                          "");
        command.paramCount = 1;
        command.params[0].text = Kiln::String(page);
        game->campaignScriptHandler->RunCommand(command);
    }

    Ptr<Kiln::Config> keep;
    Ptr<KQ::ShipBuildSceneReal> scene;
};

TEST_F(BuildSceneInfoWindowTest, TheScriptAddsAndShowsPagesInTheScenesWindow)
{
    // Adding a page touches nothing but the shared list, so it works before any window exists.
    run("AddInfoWindow", "tutorial/infoTurnTut2.png");
    EXPECT_EQ(pageList(), (std::vector<std::string>{"tutorial/infoTurnTut2.png"}));
    EXPECT_EQ(scene->infoWindowScene, nullptr) << "made on first use only";

    unsigned const before = game->GetSceneCount();
    // The first show makes the window, lists the mission's pages and then looks up the name. The
    // page added above is gone from the list afterwards, since the configuration replaces what was
    // there.
    run("ShowInfoWindow", "salvage_run0");
    ASSERT_NE(scene->infoWindowScene, nullptr);
    EXPECT_EQ(game->GetSceneCount(), before + 1);
    EXPECT_EQ(game->GetSceneId(scene->infoWindowScene.Get()), game->GetSceneId(scene.Get()) + 1)
        << "just above the build scene";
    // The mission's configuration replaced the list (how many mission pages depends on the
    // fonts' heights).
    std::vector<std::string> const list = pageList();
    // Three is the least there can be: the goal page, at least one page of the mission, and the
    // closing turn page.
    ASSERT_GE(list.size(), 3u);
    EXPECT_EQ(list.front(), "tutorial/infoGameGoal.png");
    EXPECT_EQ(list[1], "salvage_run0");
    EXPECT_EQ(list.back(), "tutorial/infoTurnTut1.png");
    Ptr<InfoWindowComponent> const window = scene->infoWindowScene->window;
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->_hidden);
    // An index of 1 means that the name was found among the mission's pages. Had the lookup come
    // before they were listed, the name would have been appended instead.
    EXPECT_EQ(window->_currentIndex, 1);
    EXPECT_TRUE(scene->IsUpdatePaused());
    EXPECT_FLOAT_EQ(window->_hiddenPosition.x, 600.0f) << "the real-time build scene's spot";

    // While a saved game loads, pages show minimised.
    for (int i = 0; i < 60; ++i)
        TEV::test::RunFrame(window.Get(), 16.0f);
    // The frames before this let the show animation end, as Hide() would be ignored during it;
    // those after it bring the window to rest before the next show.
    window->Hide();
    for (int i = 0; i < 60; ++i)
        TEV::test::RunFrame(window.Get(), 16.0f);
    // The loading flag is on for this one call. The page still becomes the current one, index 0,
    // but the window stays minimised.
    session->SetIsLoading(true);
    scene->ShowInfoWindow(Kiln::String("tutorial/infoGameGoal.png"), false);
    session->SetIsLoading(false);
    EXPECT_TRUE(window->_hidden);
    EXPECT_EQ(window->_currentIndex, 0);
}

// ---- Laid out and drawn ------------------------------------------------------------------

// The game's own design canvas over the picture, as its start-up makes it.
class InfoShotGame : public KQ::Game {
public:
    InfoShotGame()
    {
        virtualScreen = new Kiln::VirtualScreen;
        InitVirtualScreen(*virtualScreen);
        virtualScreen->update();
        camera = new Kiln::Camera2D;
    }
};

class InfoWindowGlTest : public GlFixture {
protected:
    // Each test opens its window at its own size.
    void SetUp() override {}
    // With `makeBelow`, the scene the window stands over is made after the game (a build
    // scene, say); otherwise it is a plain scene.
    void open(int width, int height, const std::function<TEV::Scene*()>& makeBelow = nullptr)
    {
        // The picture has to exist before the game is made, because the game's constructor lays
        // its design canvas over it.
        bringUpGl(width, height);
        // A skip or a fatal failure inside a helper leaves that helper alone, not its caller. That
        // is why open() checks here and the tests check again after calling it.
        if (IsSkipped() || HasFatalFailure())
            return;
        managerScope = std::make_unique<texttest::ManagerScope>();
        game = new InfoShotGame;
        game->LoadFonts();
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        game->campaignScriptHandler = new KQ::CampaignScriptHandler;
        below = makeBelow ? makeBelow() : new TEV::Scene;
        game->SetMainScene(below.Get());
        game->AddScene(below.Get());
        InfoWindowComponent::_infoWindowsList.clear();
        // Takes `scene` by reference and fills it with the window's own scene, which goes above
        // the one added just before.
        KQ::InfoWindow::Ensure(scene);
        ASSERT_TRUE(scene && scene->window);
    }
    void TearDown() override
    {
        InfoWindowComponent::_infoWindowsList.clear();
        // There is no game when bringUpGl() skipped or failed, and TearDown runs all the same. The
        // resets below do no harm to pointers that are already null.
        if (game) {
            game->ClearScenes();
            game->SetMainScene(nullptr);
            game->changeGameSession(nullptr, true);
        }
        scene = nullptr;
        below = nullptr;
        session = nullptr;
        game = nullptr;
        managerScope = nullptr;
        GlFixture::TearDown();
    }
    // Lets the window's animations finish, then draws the scene below and the window together into
    // one picture. Because of that, a test can call Hide() or GoToNext() right after it without
    // waiting. False means that the picture could not be made.
    bool shoot(const char* name, kgfx::test::Image& shot)
    {
        for (int i = 0; i < 60; ++i) {
            // No main loop runs here, so the timelines' run count is moved on by hand before each
            // update.
            Kiln::AnimTimeline::updateRunCount();
            scene->update(16.0f);
        }
        // The scene below comes first in the list and the window's scene second, in the order they
        // lie over one another.
        return shootScenes(*game, {below.Get(), scene.Get()}, name, shot, CIwColour{40, 60, 90, 255});
    }

    std::unique_ptr<texttest::ManagerScope> managerScope;
    Ptr<InfoShotGame> game;
    Ptr<KQ::GameSession> session;
    Ptr<TEV::Scene> below;
    Ptr<KQ::InfoWindow> scene;
};

// The built-in goal page at full size and minimised, then the salvage run's pages with their
// linked picture, in a portrait window.
TEST_F(InfoWindowGlTest, ABuiltInPageFullAndMinimisedAndAMissionsPagesInPortrait)
{
    open(576, 768);
    if (IsSkipped() || HasFatalFailure())
        return;
    Ptr<Kiln::Config> const file = Kiln::Config::LoadFromYaml("multiplayermissions/salvage_run.yaml");
    ASSERT_TRUE(file);
    scene->AddScreens(&(*file)["InfoBoards"], Kiln::String("salvage_run"));
    std::vector<std::string> const list = pageList();
    ASSERT_GE(list.size(), 3u);
    EXPECT_EQ(list.front(), "tutorial/infoGameGoal.png");
    EXPECT_EQ(list[1], "salvage_run0");
    EXPECT_EQ(list.back(), "tutorial/infoTurnTut1.png");

    kgfx::test::Image shot;
    scene->Show(Kiln::String("tutorial/infoGameGoal.png"), false);
    ASSERT_TRUE(shoot("info_window_page.png", shot));
    EXPECT_GT(scene->window->_contentHeight, 532.0f) << "title, text and picture";
    scene->Hide();
    ASSERT_TRUE(shoot("info_window_minimised.png", shot));
    scene->Show(Kiln::String("salvage_run0"), false);
    ASSERT_TRUE(shoot("info_window_mission0.png", shot));
    // Whether the mission needs a second page depends on the fonts' heights, so the picture of it
    // is taken if there is one.
    if (list.size() > 3 && list[2] == "salvage_run1") {
        scene->window->GoToNext();
        ASSERT_TRUE(shoot("info_window_mission1.png", shot));
    }
}

// The mission's pages laid out: a section that would end below the page's limit moves whole
// to the next page after its title; an empty body leaves its section out; and the picture in
// a landscape window.
TEST_F(InfoWindowGlTest, MissionPagesBreakBeforeASectionThatCrossesTheLimitInLandscape)
{
    open(1000, 500);
    if (IsSkipped() || HasFatalFailure())
        return;
    Ptr<TEV::StringManager> const texts = game->GetStringManager(Kiln::String("multiplayermissionStrings"));
    ASSERT_TRUE(texts);
    // Rules and rewards both get this text of eight sentences, long enough that they cannot share
    // a page; the split into longrun0 and longrun1 depends on it.
    std::string long_text;
    for (int i = 0; i < 8; ++i)
        long_text += "Every ship that reaches the wreck first may take one of its crates. ";
    // The keys are the mission's name with a suffix for the section. They are set before
    // AddScreens(), which already lays out the pages and reads the texts while doing so.
    texts->SetText(Kiln::String("longrun_title"), Kiln::String("Long Run"));
    texts->SetText(Kiln::String("longrun_rules"), Kiln::String(long_text.c_str()));
    texts->SetText(Kiln::String("longrun_rewards"), Kiln::String(long_text.c_str()));
    texts->SetText(Kiln::String("longrun_ships"), Kiln::String(""));
    texts->SetText(Kiln::String("longrun_cards"), Kiln::String("One more deck."));
    // After the flag come the picture of the ships section and then the list of the rules
    // pictures. Of the two, only the second may turn up on a page.
    Ptr<Kiln::Config> const config = Kiln::Config::LoadFromYamlString(
        Kiln::String("- default: [true, \"salvage_plan.png\", [multiplayermissionsImg/salvage_rules1.png]]"));
    KQ::InfoWindowComponent& window = *scene->window;
    window.AddScreens(config.Get(), Kiln::String("longrun"));
    ASSERT_GE(pageList().size(), 2u);
    EXPECT_EQ(pageList()[0], "longrun0");
    EXPECT_EQ(pageList()[1], "longrun1");
    ASSERT_EQ(window._multiplayerScreens.count(Kiln::String("longrun0")), 1u);
    for (auto const& [name, page] : window._multiplayerScreens) {
        // A page has the full height of the wide layout however little stands on it, so the last
        // page is as high as the first.
        EXPECT_FLOAT_EQ(page->GetHeight(), KQ::InfoWindowComponent::kWideMissionPageHeight) << name.c_str();
        // Each page opens with the repeated title at 20.
        ASSERT_FALSE(page->GetChildren().empty());
        EXPECT_FLOAT_EQ(page->GetChildren().front()->GetY(), 20.0f) << name.c_str();
        for (auto const& child : page->GetChildren()) {
            if (auto* label = dynamic_cast<TEV::BMLabel*>(child.Get())) {
                EXPECT_STRNE(label->GetText(), "") << "the empty ships section adds nothing";
            }
        }
    }
    // Nothing of the ships section: its picture is not on any page.
    size_t rows = 0;
    // Counts the children that are not labels, over all pages. A result of 1 is the row of rules
    // pictures; a second one would be the ships picture that had to be left out together with its
    // section.
    for (auto const& [name, page] : window._multiplayerScreens)
        for (auto const& child : page->GetChildren())
            rows += dynamic_cast<TEV::BMLabel*>(child.Get()) == nullptr;
    EXPECT_EQ(rows, 1u) << "only the rules pictures' row";

    kgfx::test::Image shot;
    scene->Show(Kiln::String("longrun0"), false);
    ASSERT_TRUE(shoot("info_window_landscape0.png", shot));
    scene->window->GoToNext();
    ASSERT_TRUE(shoot("info_window_landscape1.png", shot));
}

// This device's player in the session: the first of two seats, in a colour, on a 3 x 3 plan
// of a class.
KQ::Player* seatShip(KQ::GameSession& session, Kiln::Color colour, KQ::ShipPlan::Type type)
{
    if (!SeatPlayers(session, 2))
        return nullptr;
    auto* me = dynamic_cast<KQ::Player*>(session.GetPlayer(0).Get());
    me->SetColor(colour);
    session.SetThisPlayer(me);
    Ptr<KQ::ShipPlan> plan = new KQ::ShipPlan;
    plan->width = plan->height = 3;
    // Cells count from 0 to 8 on the 3 by 3 plan, so 4 is the one in the middle. The loop below
    // puts all nine on the plan.
    plan->basic = 4;
    plan->type = type;
    for (uint32_t cell = 0; cell < 9; ++cell)
        plan->indices.insert(cell);
    me->CreateShip(plan, 0, 1200, 600, 600, false);
    return me;
}

// No text of a page runs over one of its pictures: each text's box (its width by the height
// of its lines) and each picture's, as laid out.
void expectNoTextOverAPicture(InfoWindowComponent& window, const char* page)
{
    SCOPED_TRACE(page);
    // The corners of a rectangle in the text container's coordinates. Labels and pictures are both
    // turned into this form so that they can be compared.
    struct Box {
        float x0, y0, x1, y1;
    };
    std::vector<Box> texts, pictures;
    for (auto const& child : window._textContainer->GetChildren()) {
        if (auto* label = dynamic_cast<TEV::BMLabel*>(child.Get())) {
            // The height comes from the lines of text and not from the label's own size, and is 0
            // for a label without a text object. A label is placed by its top left corner.
            float const height = label->GetTextObject() ? label->GetTextObject()->GetTextHeight() : 0.0f;
            texts.push_back({label->GetX(), label->GetY(), label->GetX() + label->GetWidth(), label->GetY() + height});
        } else {
            // A picture is placed by its centre, so half of its scaled size goes to either side.
            // Rotation is not taken into account, which makes the check unfit for pages with
            // turned pictures.
            float const w = child->GetWidth() * child->GetScaleX(), h = child->GetHeight() * child->GetScaleY();
            ASSERT_GT(h, 0.0f) << "the picture is there";
            pictures.push_back(
                {child->GetX() - w / 2, child->GetY() - h / 2, child->GetX() + w / 2, child->GetY() + h / 2});
            // The frame leaves more than 100 either side of the text area.
            EXPECT_GE(pictures.back().x0, -100.0f) << "inside the frame";
            EXPECT_LE(pictures.back().x1, window.GetTextFullWidth() + 100.0f) << "inside the frame";
        }
    }
    // Two boxes overlap when they do so on both axes. Half a unit is forgiven for rounding: a text
    // that ends at 510 beside a picture that starts at 509.6 passes, and one that starts at 509
    // does not, if they also share some height.
    for (Box const& t : texts)
        for (Box const& p : pictures)
            EXPECT_FALSE(t.x0 < p.x1 - 0.5f && p.x0 < t.x1 - 0.5f && t.y0 < p.y1 - 0.5f && p.y0 < t.y1 - 0.5f)
                << "text at " << t.x0 << "," << t.y0 << " over the picture at " << p.x0 << "," << p.y0;
}

// The building pages for a blue player: the cabins in blue, the connectors with their
// captions; on every building page no text runs over a picture and a long column pushes the
// cabins' pictures down.
TEST_F(InfoWindowGlTest, TheBuildingPagesForABluePlayer)
{
    open(768, 1024);
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_NE(seatShip(*session, Kiln::COLOR_BLUE, KQ::ShipPlan::TypeII), nullptr);
    InfoWindowComponent& window = *scene->window;
    std::vector<Kiln::String> const& names = InfoWindowComponent::GetBuiltInPageNames();
    // The building pages are the first 25 built-in names; the test after this one takes up the
    // count at 25.
    for (size_t i = 0; i < 25; ++i) {
        // Naming the page and building it directly goes around the list, the buttons and the
        // animations, so the layout can be read at once.
        window._currentInfo = names[i];
        window.CreateInfoWindow();
        expectNoTextOverAPicture(window, names[i].c_str());
    }

    kgfx::test::Image shot;
    scene->Show(Kiln::String("tutorial/infoCabins.png"), false);
    ASSERT_TRUE(shoot("info_page_cabins_blue.png", shot));
    scene->Show(Kiln::String("tutorial/infoConectors.png"), false);
    ASSERT_TRUE(shoot("info_page_connectors.png", shot));

    // The taller column sets where the pictures go.
    game->GetStringManager(Kiln::String("tutorialStrings"))
        ->SetText(Kiln::String("CabinsText2"),
                  Kiln::String("The starting cabin takes two crew members, and it is where your ship begins: every "
                               "tile must be joined to it through its neighbours."));
    // The page is built again because a changed string shows only in a layout made after the
    // change.
    window._currentInfo = Kiln::String("tutorial/infoCabins.png");
    window.CreateInfoWindow();
    std::vector<TEV::Component*> labels, pictures;
    // Sorts the children into two lists and keeps the order in which the page placed them. The
    // fixed indexes below rest on it: labels 2 and 3 are the two columns and label 4 is the text
    // under the pictures.
    for (auto const& child : window._textContainer->GetChildren())
        (dynamic_cast<TEV::BMLabel*>(child.Get()) ? labels : pictures).push_back(child.Get());
    ASSERT_EQ(labels.size(), 5u);
    ASSERT_EQ(pictures.size(), 2u);
    // The unchecked cast is good for entries of `labels` alone, which the dynamic_cast above has
    // sorted out.
    auto height = [](TEV::Component* c) { return static_cast<TEV::BMLabel*>(c)->GetTextObject()->GetTextHeight(); };
    EXPECT_FLOAT_EQ(labels[2]->GetX(), 30.0f);
    EXPECT_FLOAT_EQ(labels[3]->GetX(), 540.0f);
    // Makes sure that the replaced text really is the taller one; otherwise the numbers below
    // would be measured from the wrong column.
    ASSERT_GT(height(labels[2]), height(labels[3]));
    // The pictures start 20 below the end of the taller column. They are 351 high and placed by
    // their centres, hence the 175.5, and the next text follows 50 below their lower edge.
    float const pairTop = labels[2]->GetY() + height(labels[2]) + 20.0f;
    EXPECT_NEAR(pictures[0]->GetY(), pairTop + 175.5f, 0.01f);
    EXPECT_NEAR(pictures[1]->GetY(), pairTop + 175.5f, 0.01f);
    EXPECT_NEAR(pictures[1]->GetHeight() * pictures[1]->GetScaleY(), 351.0f, 0.01f);
    EXPECT_NEAR(labels[4]->GetY(), pairTop + 351.0f + 50.0f, 0.01f);
}

// The flight and special pages: no text over a picture (the cannon's labels stand beside its
// turned pictures on purpose), and the pages the eye must judge: the track, the planets with a
// short and a long first paragraph, and the bidirectional cannon.
TEST_F(InfoWindowGlTest, TheFlightAndSpecialPages)
{
    open(768, 1024);
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_NE(seatShip(*session, Kiln::COLOR_RED, KQ::ShipPlan::TypeII), nullptr);
    InfoWindowComponent& window = *scene->window;
    std::vector<Kiln::String> const& names = InfoWindowComponent::GetBuiltInPageNames();
    for (size_t i = 25; i < names.size(); ++i) {
        std::string const name = names[i].c_str();
        // Pages 41 to 46 are laid out over the turn-based scene in a test of their own. Bidir has
        // labels beside turned pictures, and the overlap check, which knows nothing of rotation,
        // would report them.
        if ((i >= 41 && i <= 47) || name == "Bidir")
            continue;
        window._currentInfo = names[i];
        window.CreateInfoWindow();
        // A page with nothing on it would pass the overlap check, so it has to show some height
        // first.
        ASSERT_GT(window._contentHeight, 100.0f) << name;
        expectNoTextOverAPicture(window, name.c_str());
    }

    kgfx::test::Image shot;
    scene->Show(Kiln::String("tutorial/infoFlightTrack.png"), false);
    ASSERT_TRUE(shoot("info_page_track.png", shot));
    scene->Show(Kiln::String("tutorial/infoPlanets.png"), false);
    ASSERT_TRUE(shoot("info_page_planets_short.png", shot));
    game->GetStringManager(Kiln::String("tutorialStrings"))
        ->SetText(Kiln::String("PlanetsText1"),
                  Kiln::String("A planets card shows up to four planets, each with goods to load. In order of the "
                               "track, each ship may land on a free planet; the leader chooses first, and a ship "
                               "that lands on no planet loses no days. Goods that do not fit stay on the planet, "
                               "and every planet takes only one ship. Think before you land: the days you lose "
                               "may let the ships behind you overtake."));
    scene->Show(Kiln::String("tutorial/infoPlanets.png"), false);
    // Built once more by hand, so that the check and the picture are sure to use the long
    // paragraph, though this page was on show a moment ago with the short one.
    window._currentInfo = Kiln::String("tutorial/infoPlanets.png");
    window.CreateInfoWindow();
    expectNoTextOverAPicture(window, "the long planets page");
    ASSERT_TRUE(shoot("info_page_planets_long.png", shot));
    scene->Show(Kiln::String("Bidir"), false);
    ASSERT_TRUE(shoot("info_page_bidir.png", shot));
}

// The flight pages laid out with the fonts' real heights: the elements each page placed.
class InfoPagesGlTest : public InfoWindowGlTest {
protected:
    // One child of a page as it was placed. For a text, x and y are its top left corner; for a
    // picture they are its centre, and its width is left at 0.
    struct Element {
        bool text = false;
        float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    };
    void SetUp() override { open(768, 1024); }
    // Has to be called before build(), which reads the strings while it lays out the page.
    void setText(const char* key, const char* text)
    {
        game->GetStringManager(Kiln::String("tutorialStrings"))->SetText(Kiln::String(key), Kiln::String(text));
    }
    static std::string longText(int sentences)
    {
        std::string out;
        for (int i = 0; i < sentences; ++i)
            out += "Every ship that lands loads the goods it can hold and loses the days of the card. ";
        return out;
    }
    // Lays out one page and lists its children in the order they were placed. The tests address
    // them by position, so a page that places its parts in another order needs new indexes there.
    std::vector<Element> build(const char* name)
    {
        InfoWindowComponent& window = *scene->window;
        window._currentInfo = Kiln::String(name);
        window.CreateInfoWindow();
        std::vector<Element> out;
        for (auto const& child : window._textContainer->GetChildren()) {
            Element e;
            e.x = child->GetX();
            e.y = child->GetY();
            if (auto* label = dynamic_cast<TEV::BMLabel*>(child.Get())) {
                e.text = true;
                e.width = label->GetWidth();
                e.height = label->GetTextObject() ? label->GetTextObject()->GetTextHeight() : 0.0f;
            } else
                e.height = child->GetHeight() * child->GetScaleY();
            out.push_back(e);
        }
        return out;
    }
    // Picks out the texts or the pictures and keeps their order, so index 0 of the texts is the
    // page's title.
    static std::vector<Element> only(const std::vector<Element>& page, bool texts)
    {
        std::vector<Element> out;
        for (Element const& e : page)
            if (e.text == texts)
                out.push_back(e);
        return out;
    }
    // Belongs to the page built last, so read it before the next build().
    float contentHeight() const { return scene->window->_contentHeight; }
};

// The paragraphs right of the planet: the second never above 570, and the closing note 80
// below the lower of the planet and the second paragraph.
TEST_F(InfoPagesGlTest, ThePlanetsPageHasAFloorAndEndsBelowThePlanet)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    for (int sentences : {0, 12}) {
        SCOPED_TRACE(sentences);
        // The temporary string from longText() lives until the end of this call, long enough for
        // setText() to make its own string from it.
        setText("PlanetsText1", sentences ? longText(sentences).c_str() : "Land.");
        std::vector<Element> const page = build("tutorial/infoPlanets.png");
        std::vector<Element> const texts = only(page, true), images = only(page, false);
        ASSERT_EQ(texts.size(), 4u);
        ASSERT_EQ(images.size(), 1u);
        // The title stands at 20, and the row with the planet starts 50 below the title's last
        // line. The picture is 603 high and placed by its centre, so its y is 301.5 further down.
        float const top = 20.0f + texts[0].height + 50.0f;
        EXPECT_NEAR(images[0].y, top + 301.5f, 0.01f);
        EXPECT_NEAR(images[0].x, 255.0f, 0.01f);
        EXPECT_NEAR(texts[1].y, top + 20.0f, 0.01f);
        EXPECT_FLOAT_EQ(texts[1].x, 449.0f);
        EXPECT_FLOAT_EQ(texts[1].width, 1020.0f - 449.0f);
        // The second paragraph starts 50 below the first one or at 570, whichever is lower on the
        // page. A first paragraph that ends at 300 gives 570, and one that ends at 700 gives 750.
        // The asserts on 520 make sure that both sides of the rule are tried.
        float const firstEnd = texts[1].y + texts[1].height;
        if (sentences == 0) {
            ASSERT_LT(firstEnd, 520.0f);
            EXPECT_NEAR(texts[2].y, 570.0f, 0.01f);
        } else {
            ASSERT_GT(firstEnd, 520.0f) << "the long paragraph passes the floor";
            EXPECT_NEAR(texts[2].y, firstEnd + 50.0f, 0.01f);
        }
        // The planet ends at top + 603. With short texts it decides where the closing note goes,
        // and with long ones the second paragraph may reach further down.
        float const lower = std::max(top + 603.0f, texts[2].y + texts[2].height);
        EXPECT_NEAR(texts[3].y, lower + 80.0f, 0.01f);
        EXPECT_NEAR(contentHeight(), texts[3].y + texts[3].height, 0.01f);
    }
}

// A paragraph beside a picture moves the next row by the taller of the two.
TEST_F(InfoPagesGlTest, TheFlightPagesRowsAdvanceByTheTallerOfTextAndPicture)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    for (int sentences : {0, 8}) {
        SCOPED_TRACE(sentences);
        setText("FlightText1", sentences ? longText(sentences).c_str() : "Fly.");
        setText("FlightText2", sentences ? longText(sentences * 2).c_str() : "Fight.");
        std::vector<Element> const page = build("tutorial/infoFlight.png");
        std::vector<Element> const texts = only(page, true), images = only(page, false);
        ASSERT_EQ(texts.size(), 4u);
        ASSERT_EQ(images.size(), 2u);
        EXPECT_FLOAT_EQ(texts[1].width, 510.0f);
        // The text fills the left half of a width of 1020, so the picture's centre is in the
        // middle of the right half: 510 + 255 = 765.
        EXPECT_NEAR(images[0].x, 765.0f, 0.01f);
        EXPECT_NEAR(images[0].y, texts[1].y + 101.5f, 0.01f);
        float const row1 = std::max(texts[1].height, 203.0f);
        // Shows that the texts do their job: the short one has to be lower than the picture and
        // the long one higher, so that either of them sets the height of the row once. The second
        // row does the same with 413.
        EXPECT_EQ(sentences > 0, texts[1].height > 203.0f);
        EXPECT_NEAR(texts[2].y, texts[1].y + row1 + 50.0f, 0.01f);
        EXPECT_NEAR(images[1].y, texts[2].y + 206.5f, 0.01f);
        float const row2 = std::max(texts[2].height, 413.0f);
        EXPECT_EQ(sentences > 0, texts[2].height > 413.0f);
        EXPECT_NEAR(texts[3].y, texts[2].y + row2 + 50.0f, 0.01f);
    }
}

// The three columns: the tallest sets where the pictures go, each under its column.
TEST_F(InfoPagesGlTest, TheTrackPagesTallestColumnDecides)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    // The middle column alone gets a long text. A page that measured just the first or the last
    // column would put the pictures too high.
    setText("FlightTrackText3", longText(5).c_str());
    std::vector<Element> const page = build("tutorial/infoFlightTrack.png");
    std::vector<Element> const texts = only(page, true), images = only(page, false);
    ASSERT_EQ(texts.size(), 5u);
    ASSERT_EQ(images.size(), 3u);
    // This gives columns 300 wide at 20, 360 and 700, with 40 between one and the next.
    float const c = 1020.0f / 3.0f - 40.0f;
    float const xs[] = {20.0f, c + 60.0f, 2.0f * c + 100.0f};
    float tallest = 0.0f;
    for (int i = 0; i < 3; ++i) {
        Element const& column = texts[2 + i];
        EXPECT_FLOAT_EQ(column.x, xs[i]);
        EXPECT_FLOAT_EQ(column.width, c);
        EXPECT_FLOAT_EQ(column.y, texts[2].y);
        tallest = std::max(tallest, column.height);
    }
    ASSERT_GT(texts[3].height, texts[2].height) << "the middle column is the tallest";
    // The pictures start together, 40 below the tallest column, and not each under its own text.
    // Their centres are those of the columns: 20 + 150 = 170, 360 + 150 = 510 and 700 + 150 = 850.
    float const top = texts[2].y + tallest + 40.0f;
    float const centres[] = {170.0f, 510.0f, 850.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(images[i].x, centres[i], 0.01f);
        EXPECT_NEAR(images[i].y, top + 267.5f, 0.01f);
        EXPECT_NEAR(images[i].height, 535.0f, 0.01f);
    }
    // Nothing follows the pictures, which are 535 high, so their lower edge is the end of the
    // page.
    EXPECT_NEAR(contentHeight(), top + 535.0f, 0.01f);
}

// The first turn-based page over the turn-based scene, for a class III ship: the costs of
// the rules and round 3.
TEST_F(InfoWindowGlTest, TheFirstTurnBasedPageInAClassThreeRound)
{
    // The build scene is made by the function given to open(), which calls it once the game and
    // its session exist. This second reference keeps the scene's own type at hand for reading its
    // rules later.
    Ptr<KQ::ShipBuildSceneTurn> turn;
    open(768, 1024, [&turn] {
        turn = new KQ::ShipBuildSceneTurn;
        turn->SetRoot(new TEV::Area);
        return turn.Get();
    });
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_NE(seatShip(*session, Kiln::COLOR_YELLOW, KQ::ShipPlan::TypeIII), nullptr);
    InfoWindowComponent& window = *scene->window;
    for (size_t i = 41; i < 47; ++i) {
        window._currentInfo = InfoWindowComponent::GetBuiltInPageNames()[i];
        window.CreateInfoWindow();
        expectNoTextOverAPicture(window, window._currentInfo.c_str());
    }
    kgfx::test::Image shot;
    scene->Show(Kiln::String("tutorial/infoTurnTut1.png"), false);
    ASSERT_TRUE(shoot("info_page_turn1_class3.png", shot));
    std::vector<std::string> texts;
    for (auto const& child : scene->window->_textContainer->GetChildren())
        if (auto* label = dynamic_cast<TEV::BMLabel*>(child.Get()))
            texts.emplace_back(label->GetText());
    ASSERT_EQ(texts.size(), 5u);
    // The costs are read from the scene's rules and put into the same message as the page uses, so
    // the test goes on holding when a cost or the wording changes.
    KQ::BuildPointsRules const& rules = *turn->GetBuildPointsRules();
    EXPECT_EQ(texts.back(),
              std::string(game->GetStringManager(Kiln::String("buildStrings"))
                              ->Msg(Kiln::String("info1Text3"), rules.revealCost, rules.shipCost, rules.asideCost,
                                    rules.GetAdvCardsRevealCost(KQ::ShipPlan::TypeIII), 3)
                              .c_str()));
    // The comparison above would also hold if the message left out its last value, so the round is
    // looked for in the finished text as well.
    EXPECT_NE(texts.back().find("round 3"), std::string::npos) << texts.back();
    scene->Show(Kiln::String("tutorial/infoTurnTut2.png"), false);
    ASSERT_TRUE(shoot("info_page_turn2.png", shot));
}

}  // namespace
