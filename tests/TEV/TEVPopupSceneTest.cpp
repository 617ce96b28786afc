// The popup scene and the game's popups: the queue shows one popup at a time for its time,
// holds them back while blocked, drops the ones about the session being played, and tells
// its listeners (the game among them) about taps and hidden popups.
#include "PlatformFixture.h"
#include "TEVTestGame.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVPopupScene.h"
#include "TEV/TEVState.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnDataListener.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Drives popups through a game and its popup scene and compares logs of what happened with the
// expected text. Two logs are kept, one by a listener on the scene's provider and one by the
// game's own hooks; emptying a log on each look means that a check sees just what is new. Time
// moves in 10 ms game updates, and a popup ends 1000 ms after its given time, which explains the
// lengths run. The later fixture makes the framework's ready-made notices instead and reads text,
// time and font size from the popup on screen.
Log take(Log& log)
{
    Log out;
    out.swap(log);
    return out;
}

std::string nameOf(const Kiln::Config* config)
{
    // The text is copied into the returned std::string before a temporary from GetValueAsString
    // can end, so the return type must not become a plain pointer. A null config, as with a popup
    // shown without data, logs as a dash.
    return config ? config->GetValueAsString("name").c_str() : "-";
}

Ptr<Kiln::Config> named(const char* name, int sessionId = -1)
{
    Ptr<Kiln::ConfigMapping> config = new Kiln::ConfigMapping;
    config->Add("name", new Kiln::ConfigScalar(name));
    // A negative id leaves the key out altogether, so the popup is about no session.
    if (sessionId >= 0)
        config->Add("sessionID", new Kiln::ConfigScalar(sessionId));
    return config;
}

// Logs "hidden X" or "tapped X", with the popup on screen at that moment.
class PopupLog : public Kiln::DataListener {
public:
    explicit PopupLog(TEV::PopupScene* scene) : scene(scene)
    {
        scene->GetProvider()->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(this));
    }
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*) override
    {
        // The popup on screen is read while the event is being handled, so the log shows whether
        // it was still current at that moment: "hidden a on A" means the event came before the
        // scene let go of A.
        const TEV::Component* shown = scene->GetCurrentPopup();
        const std::string on = shown ? std::string(" on ") + shown->GetName().c_str() : std::string(" on nothing");
        if (event->Is(TEV::PopupHiddenEvent::CLASS_NAME))
            log.push_back("hidden " + nameOf(static_cast<TEV::PopupHiddenEvent*>(event.Get())->config.Get()) + on);
        else if (event->Is(TEV::PopupTapedEvent::CLASS_NAME))
            log.push_back("tapped " + nameOf(static_cast<TEV::PopupTapedEvent*>(event.Get())->config.Get()) + on);
    }
    TEV::PopupScene* scene;
    Log log;
};

// The game's hooks, logged.
class PopupGame : public TEV::test::TestGame {
public:
    void OnPopupTapped(Kiln::Config* config) override { log.push_back("game tapped " + nameOf(config)); }
    void OnPopupHidden(Kiln::Config* config) override { log.push_back("game hidden " + nameOf(config)); }
    Log log;
};

class PopupSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = new PopupGame;
        game->CreatePopupScene();
        scene = game->GetPopupScene();
        ASSERT_NE(scene, nullptr);
        popups = std::make_unique<PopupLog>(scene);
    }
    void TearDown() override
    {
        // The listener goes first, then the plain pointer is cleared before the game that keeps
        // the scene alive is let go.
        popups = nullptr;
        scene = nullptr;
        game = nullptr;
    }
    Ptr<TEV::Component> panel(const char* name)
    {
        Ptr<TEV::Component> c = TEV::test::Box(0, 0, 100, 50);
        c->SetName(name);
        return c;
    }
    std::string shown() const
    {
        const TEV::Component* c = scene->GetCurrentPopup();
        return c ? c->GetName().c_str() : "nothing";
    }
    bool inTree(const char* name) const
    {
        for (const auto& child : scene->GetRoot()->GetChildren())
            if (child->GetName() == name)
                return true;
        return false;
    }
    // Frames of 10 ms.
    void run(int ms)
    {
        for (int t = 0; t < ms; t += 10)
            game->update(10);
    }

    Ptr<PopupGame> game;
    TEV::PopupScene* scene = nullptr;
    std::unique_ptr<PopupLog> popups;
};

TEST_F(PopupSceneTest, PopupsAddedTogetherAreShownOneAfterTheOtherForTheirTimes)
{
    scene->AddComponent(panel("A"), 500, "", named("a").Get());
    scene->AddComponent(panel("B"), 0, "", named("b").Get());
    EXPECT_EQ(shown(), "A");
    EXPECT_TRUE(inTree("A"));
    EXPECT_EQ(scene->GetQueuedCount(), 1u);
    // A stays its time plus a second (its fold-out), then B comes at once.
    run(1490);
    EXPECT_EQ(shown(), "A");
    EXPECT_TRUE(take(popups->log).empty());
    run(10);
    EXPECT_EQ(take(popups->log), (Log{"hidden a on A"}));
    EXPECT_EQ(take(game->log), (Log{"game hidden a"}));
    EXPECT_EQ(shown(), "B");
    run(10);
    EXPECT_FALSE(inTree("A")) << "the first popup left the tree";
    // A time of 0 counts as 1000 ms.
    run(1980);
    EXPECT_EQ(shown(), "B");
    // B came up as A ended, so the 10 ms run before the tree was checked count for it: 10 + 1980 +
    // 10 = 2000, its 1000 and the fold-out second.
    run(10);
    EXPECT_EQ(take(popups->log), (Log{"hidden b on B"}));
    EXPECT_EQ(shown(), "nothing");
    run(100);
    EXPECT_TRUE(take(popups->log).empty()) << "the timer is one-shot";
}

TEST_F(PopupSceneTest, APopupUnfoldsStaysAndFoldsAwayWhileFading)
{
    Ptr<TEV::Component> a = panel("A");
    scene->AddComponent(a, 1000, "", nullptr);
    // The model takes the end values as soon as the popup is added, while the animated values run
    // through the unfolding, so what is on screen has to be read from animatedValues.
    EXPECT_FLOAT_EQ(a->GetScaleY(), 0.01f) << "the model ends folded";
    EXPECT_EQ(a->modelValues.colour.a, 0);
    run(400);
    EXPECT_NEAR(a->animatedValues[TEV::Component::PARAM_SCALE_Y], 1.0f, 0.03f) << "open after 0.4 s";
    run(1400);
    EXPECT_NEAR(a->animatedValues[TEV::Component::PARAM_SCALE_Y], 1.0f, 0.03f) << "still open while it stays";
    EXPECT_EQ(a->animatedValues.colour.a, 255);
    // This reaches 2000 ms, the popup's full time of 1000 + 1000. At 1800 it still stood open, so
    // the folding falls in the last stretch.
    run(200);
    EXPECT_LT(a->animatedValues[TEV::Component::PARAM_SCALE_Y], 0.6f) << "folding";
    EXPECT_LT(a->animatedValues.colour.a, 160) << "fading";
}

TEST_F(PopupSceneTest, BlockingHoldsPopupsBackUntilEveryHoldIsReleased)
{
    // Each call with false adds a hold, so the first release below leaves one and A stays queued.
    scene->AllowShowPopup(false);
    scene->AllowShowPopup(false);
    scene->AddComponent(panel("A"), 100, "", named("a").Get());
    EXPECT_EQ(shown(), "nothing");
    scene->AllowShowPopup(true);
    EXPECT_EQ(shown(), "nothing");
    run(3000);
    EXPECT_EQ(shown(), "nothing") << "no timer runs while blocked";
    scene->AllowShowPopup(true);
    // Releasing ends the (empty) current popup with its hidden event, then shows A.
    EXPECT_EQ(take(popups->log), (Log{"hidden - on nothing"}));
    EXPECT_EQ(shown(), "A");

    // Unblocked already: releasing again cuts the popup on screen short for the next one.
    scene->AddComponent(panel("B"), 100, "", named("b").Get());
    EXPECT_EQ(shown(), "A");
    // The count does not drop below 0, so a surplus release earns no credit against a later hold;
    // it does end A early, because B is waiting.
    scene->AllowShowPopup(true);
    EXPECT_EQ(scene->GetBlockCount(), 0);
    EXPECT_EQ(take(popups->log), (Log{"hidden a on A"}));
    EXPECT_EQ(shown(), "B");
    // Nothing waits: a release changes nothing.
    scene->AllowShowPopup(true);
    EXPECT_EQ(shown(), "B");
    EXPECT_TRUE(take(popups->log).empty());
}

TEST_F(PopupSceneTest, APopupAboutTheSessionBeingPlayedIsDroppedUnseen)
{
    TEV::EventSession* session = game->StartEventSession();
    session->SetSessionId(42);
    // A's data names session 42, the one being played, so A is made current, announced as hidden
    // and dropped within this call.
    scene->AddComponent(panel("A"), 300, "", named("a", 42).Get());
    EXPECT_EQ(take(popups->log), (Log{"hidden a on A"}));
    EXPECT_EQ(shown(), "nothing");
    EXPECT_FALSE(inTree("A"));
    // With none waiting, its timer still runs out: a second hidden event, same data.
    run(1290);
    EXPECT_TRUE(take(popups->log).empty());
    // The timer started when A was added: 1290 + 10 = 1300, its 300 ms and the fold-out second.
    run(10);
    EXPECT_EQ(take(popups->log), (Log{"hidden a on nothing"}));

    // Another session's popup is shown; a dropped one lets the next come at once.
    scene->AllowShowPopup(false);
    // The hold lets B and C queue up together; on release B is dropped for its id 42 and C, about
    // session 7, follows in the same call.
    scene->AddComponent(panel("B"), 300, "", named("b", 42).Get());
    scene->AddComponent(panel("C"), 300, "", named("c", 7).Get());
    scene->AllowShowPopup(true);
    // The hidden event carries the data of the popup shown last.
    EXPECT_EQ(take(popups->log), (Log{"hidden a on nothing", "hidden b on B"}));
    EXPECT_EQ(shown(), "C");
}

// Logs what reaches it.
class PopupStateLog : public TEV::State {
public:
    explicit PopupStateLog(Log* log) : log(log) {}
    bool ProcessEvent(Ptr<TEV::Component> c, const Kiln::GestureEvent* event) override
    {
        log->push_back(std::string("state ") + event->GetTEVClassName() + " on " + c->GetName().c_str());
        return true;
    }
    // A plain pointer, so the log must still exist whenever an event reaches the state.
    Log* log;
};

TEST_F(PopupSceneTest, ATapOnThePopupIsAnnouncedAndThenReachesTheState)
{
    TEV::EventSession* session = game->StartEventSession();
    Log stateLog;
    session->SetState(new PopupStateLog(&stateLog), false);
    Ptr<TEV::Component> a = panel("A");
    scene->AddComponent(a, 1000, "", named("a").Get());
    Kiln::TapGestureEvent tap;
    tap.Set(10, 10);
    EXPECT_TRUE(scene->ProcessGesture(a.Get(), &tap));
    EXPECT_EQ(take(popups->log), (Log{"tapped a on A"}));
    EXPECT_EQ(take(game->log), (Log{"game tapped a"}));
    EXPECT_EQ(stateLog, (Log{"state TapGestureEvent on A"}));
    // Elsewhere: no tapped event.
    Ptr<TEV::Component> other = panel("other");
    scene->GetRoot()->Add(other);
    // This component is in the same scene but is not the current popup, so the tap is handled
    // without being announced.
    EXPECT_TRUE(scene->ProcessGesture(other.Get(), &tap));
    EXPECT_TRUE(take(popups->log).empty());
}

// A scene whose parts on its root are what a notice must leave uncovered.
class KeepOutScene : public TEV::Scene {
public:
    void GetNoticeKeepOut(std::vector<TEV::Component*>& out) override
    {
        for (const auto& part : GetRoot()->GetChildren())
            out.push_back(part.Get());
    }
};

TEST_F(PopupSceneTest, ANoticeKeepsClearOfEveryScenesPartsWhereItCanElseOfTheTopmostScenes)
{
    enum class State { Shown, Hidden, FadingIn, FadingOut };
    struct Case {
        const char* name;
        // The menu's one entry, 50 high across the top or the whole screen.
        float entryHeight;
        // The window's one part over the menu.
        float x, y, w, h;
        State state;
        // Where the notice, made at (300, 0) and 400 x 100, then lies.
        float noticeX, noticeY;
    };
    // Boxes are placed by their top left corner. In the first case the entry covers y from 0 to 50
    // and the part 50 to 150, so the notice moves from 0 down to 150. In the second the entry
    // fills the screen and no place is free of it, so just the part, 0 to 100, is avoided and the
    // notice lies at 100. A part that is hidden or fading away drops out, leaving the entry's
    // lower edge at 50.
    const Case cases[] = {
        {"clear of both scenes' parts where it can", 50, 300, 50, 400, 100, State::Shown, 300, 150},
        {"else of the window's alone", 1000, 0, 0, 500, 100, State::Shown, 300, 100},
        {"a window showing nothing leaves it to the menu", 50, 300, 50, 400, 100, State::Hidden, 300, 50},
        {"a window that is still fading in counts", 50, 300, 50, 400, 100, State::FadingIn, 300, 150},
        {"one that is fading away does not", 50, 300, 50, 400, 100, State::FadingOut, 300, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->ClearScenes();
        Ptr<KeepOutScene> menu = new KeepOutScene;
        Ptr<KeepOutScene> window = new KeepOutScene;
        game->AddScene(menu.Get());
        game->AddScene(window.Get());
        ASSERT_TRUE(menu->GetRoot() && window->GetRoot());
        menu->GetRoot()->Add(TEV::test::Box(0, 0, 1000, c.entryHeight));
        Ptr<TEV::Component> part = TEV::test::Box(c.x, c.y, c.w, c.h);
        window->GetRoot()->Add(part);
        part->SetVisible(c.state != State::Hidden);
        if (c.state == State::FadingIn || c.state == State::FadingOut) {
            // The starting alpha is set and one frame run so that the animated value takes it. The
            // model then gets the end value while the animated one stays put, as no further frame
            // is run. The placement therefore has to go by where the fade is heading: a part at 0
            // on screen still counts when it is going to 255.
            part->SetModelAlpha(c.state == State::FadingIn ? 0 : 255);
            TEV::test::RunFrame(part.Get());
            part->BeginAnimation();
            part->SetModelAlpha(c.state == State::FadingIn ? 255 : 0);
            part->AddAnimationKeyframe(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
            ASSERT_EQ(part->animatedValues.colour.a, c.state == State::FadingIn ? 0 : 255) << "not begun";
        }
        Ptr<TEV::Component> notice = TEV::test::Box(300, 0, 400, 100);
        game->ShowPopup(notice, 1000, "", nullptr);
        ASSERT_EQ(scene->GetCurrentPopup(), notice.Get());
        EXPECT_FLOAT_EQ(notice->GetX(), c.noticeX);
        EXPECT_FLOAT_EQ(notice->GetY(), c.noticeY);
        // Outlasts the notice's 1000 + 1000 ms, so the next case starts with nothing on screen and
        // its notice is not queued.
        run(2500);
    }
}

TEST_F(PopupSceneTest, TheGamesPopupSceneStaysOnTopAndSurvivesSceneChanges)
{
    Ptr<TEV::Scene> below = new TEV::Scene;
    game->AddScene(below);
    EXPECT_EQ(game->GetSceneId(scene), int(game->GetSceneCount()) - 1) << "kept on top";
    game->ClearScenes();
    // The popup scene is now the only one left and so has the lowest id, 0; -1 means that the game
    // no longer holds the scene.
    EXPECT_EQ(game->GetSceneId(scene), 0);
    EXPECT_EQ(game->GetSceneId(below.Get()), -1);
    // Released and added again: the provider keeps one registration of the game.
    game->RemoveScene(scene);
    // Showing a popup brings the removed scene back by itself. The game kept it alive meanwhile,
    // so the fixture's plain pointer still holds.
    game->ShowPopup(panel("A"), 100, "", named("a").Get());
    EXPECT_EQ(game->GetSceneId(scene), 0);
    EXPECT_EQ(shown(), "A");
    run(1100);
    // There is one entry because a second registration of the game would log the same event twice.
    EXPECT_EQ(take(game->log), (Log{"game hidden a"}));
}

}  // namespace

namespace {

// The panel on screen and its label.
struct Notice {
    TEV::Component* panel = nullptr;
    TEV::BMLabel* label = nullptr;
    int time = 0;
};

// The bundle's string table is read through the platform's files.
class NoticeTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        // As the program does after its configuration: the bundle's files keep their case.
        s3eFileReadConfig();
        game = new PopupGame;
    }
    void TearDown() override
    {
        game = nullptr;
        PlatformFixture::TearDown();
    }
    Notice current()
    {
        Notice n;
        TEV::PopupScene* scene = game->GetPopupScene();
        if (!scene || !scene->GetCurrentPopup())
            return n;
        n.panel = scene->GetCurrentPopup();
        for (const auto& child : n.panel->GetChildren())
            if (child->Is(TEV::BMLabel::CLASS_NAME))
                n.label = static_cast<TEV::BMLabel*>(child.Get());
        // Takes off the fold-out second, giving back the time the notice was made with.
        n.time = int(scene->GetDisplayTimer().interval) - 1000;
        return n;
    }
    // Shows the notice alone and answers its text, time and font size as "text|time|size".
    std::string show(const std::function<void(TEV::Game&)>& notice)
    {
        // Each notice gets a new game, since in the old one it would wait in the queue behind the
        // notice before it. The new game stays after the call, so a test can still look at the
        // popup.
        if (game->GetPopupScene())
            game->RemoveScene(game->GetPopupScene());
        game = new PopupGame;
        notice(*game);
        const Notice n = current();
        if (!n.label)
            return "no notice";
        return std::string(n.label->GetText()) + "|" + std::to_string(n.time) + "|" +
               std::to_string(n.label->GetExplicitFontSize());
    }

    Ptr<PopupGame> game;
};

TEST_F(NoticeTest, TheFrameworksNoticesInEnglishWithOutsideTextEscaped)
{
    // The two names hold angle brackets, an ampersand and both kinds of quote, so a notice that
    // put one in unescaped would not match its expected text.
    const Kiln::String login("<b>eve</b>&co");
    const std::string typed = "&lt;b&gt;eve&lt;/b&gt;&amp;co";
    const Kiln::String session("Ship's \"run\"");
    const std::string sessionTyped = "Ship&apos;s &quot;run&quot;";
    struct Case {
        std::function<void(TEV::Game&)> notice;
        std::string expected;
    };
    // The expected values read text, time, font size. An empty session name picks the sentence
    // without one, and the transport's error text is left out altogether rather than escaped. The
    // live-join notice is the one with the smaller size, 50 instead of 72.
    const Case cases[] = {
        {[](TEV::Game& g) { g.CreateAndShowRescueMissionAvailablePopup(); }, "Rescue mission available!|5000|72"},
        {[](TEV::Game& g) { g.CreateAndShowTurnStartPopup("", 3); },
         "Your turn started in one of your running games.|5000|72"},
        {[&](TEV::Game& g) { g.CreateAndShowTurnStartPopup(session, 3); },
         "Your turn started in game session: " + sessionTyped + "|5000|72"},
        {[&](TEV::Game& g) { g.CreateAndShowFriendReqPopup(login); }, "Friend request sent to " + typed + "|5000|72"},
        {[&](TEV::Game& g) { g.CreateAndShowRemoveFriendPopup(login); }, "Friend " + typed + " removed|5000|72"},
        {[&](TEV::Game& g) { g.CreateAndShowIgnoreUserPopup(login); },
         "User " + typed + " added to ignore list|5000|72"},
        {[&](TEV::Game& g) { g.CreateAndShowUnignoreUserPopup(login); },
         "User " + typed + " removed from ignore list|5000|72"},
        {[](TEV::Game& g) { g.CreateAndShowWrongVersionPopup(); }, "Wrong client version.\nPlease update!|2000|72"},
        // The transport's text is no reading for a player: one sentence of the game's.
        {[](TEV::Game& g) {
             g.CreateAndShowConnectionFailedPopup(
                 "[[[UnknownError]]] error sending request for url (https://a.test/x)");
         },
         "No connection to the game server. Check your network and try again.|10000|72"},
        {[&](TEV::Game& g) { g.CreateAndShowLiveJoinPopup(login, session, false); },
         "User " + typed + " joined to your live game: " + sessionTyped + "|5000|50"},
        {[&](TEV::Game& g) { g.CreateAndShowliveFullPopup(login, session, false); },
         "User " + typed + " joind to your live game: " + sessionTyped + " and game is now full!|5000|72"},
        {[&](TEV::Game& g) { g.CreateAndShowLiveStartedPopup(session, 3); },
         "Game " + sessionTyped + " will start in few seconds|5000|72"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(show(c.notice), c.expected);
    // The live-join notice names itself for the game's tap handler.
    show([&](TEV::Game& g) { g.CreateAndShowLiveJoinPopup(login, session, false); });
    EXPECT_EQ(nameOf(game->GetPopupScene()->GetCurrentConfig()), "liveSessionJoin");
}

TEST_F(NoticeTest, TheLobbyTableReplacesTheEnglishTextsAndStillGetsEscapedText)
{
    const auto withTable = [](TEV::Game& g) {
        Ptr<TEV::StringManager> lobby = new TEV::StringManager;
        // A failed load leaves just this lambda, before the table is set, so the notice is still
        // made and compared.
        ASSERT_TRUE(lobby->LoadFromYaml("localization_strings/lobby_strings_EN.yaml"));
        g.SetStringManager("lobbyStrings", lobby);
    };
    EXPECT_EQ(show([&](TEV::Game& g) {
                  withTable(g);
                  g.CreateAndShowFriendReqPopup("<i>x</i>");
              }),
              "Friend request sent to &lt;i&gt;x&lt;/i&gt;|5000|72");
    // This sentence differs from the built-in one, which shows that the table is in use; the
    // friend request reads the same in both.
    EXPECT_EQ(show([&](TEV::Game& g) {
                  withTable(g);
                  g.CreateAndShowliveFullPopup("ann", "Nova", true);
              }),
              "User ann joined your live game: Nova, which is now full!|5000|72");
    EXPECT_EQ(show([&](TEV::Game& g) {
                  withTable(g);
                  g.ShowSavedGameNotice(TEV::Game::NOTICE_EARLIER_LOADED, "<voyage>");
              }),
              "The last save of &lt;voyage&gt; was cut short; the save before it was loaded.|5000|72");
    Ptr<TEV::StringManager> own = new TEV::StringManager;
    own->SetText("popup_turn_started", "Dein Zug hat begonnen.");
    EXPECT_EQ(show([&](TEV::Game& g) {
                  g.SetStringManager("lobbyStrings", own);
                  g.CreateAndShowTurnStartPopup("", 0);
              }),
              "Dein Zug hat begonnen.|5000|72");
}

TEST_F(NoticeTest, APopupPanelLiesAtTheTopCentreWithItsIconAndText)
{
    game->CreateAndShowPopup("hello", "common/info_bg.png", "common/close_win.png", 3000, "", true, "", 60, nullptr);
    const Notice n = current();
    ASSERT_NE(n.panel, nullptr);
    ASSERT_TRUE(n.panel->Is(TEV::Area::CLASS_NAME));
    const auto* area = static_cast<TEV::Area*>(n.panel);
    EXPECT_EQ(area->GetBgType(), TEV::Area::BG_9PATCH);
    EXPECT_FLOAT_EQ(n.panel->GetWidth(), 1200);
    EXPECT_FLOAT_EQ(n.panel->GetHeight(), 250);
    // Centred across a 1000-wide screen, touching its top edge.
    EXPECT_FLOAT_EQ(n.panel->GetX(), 500);
    // The panel is placed by its centre: 125 is half of 250, so the top edge is at 0. At 1200 wide
    // around 500 it reaches 100 past each side of the screen.
    EXPECT_FLOAT_EQ(n.panel->GetY(), 125);
    EXPECT_EQ(n.panel->GetDrawLayer(), 7);
    ASSERT_EQ(n.panel->GetChildren().size(), 2u);
    const TEV::Component* icon = n.panel->GetChildren()[0].Get();
    EXPECT_FLOAT_EQ(icon->GetX(), 50);
    EXPECT_FLOAT_EQ(icon->GetWidth(), 120);
    ASSERT_NE(n.label, nullptr);
    EXPECT_FLOAT_EQ(n.label->GetX(), 200);
    // The label ends at 200 + 950 = 1150, which leaves 50 free at the right of the 1200-wide
    // panel.
    EXPECT_FLOAT_EQ(n.label->GetWidth(), 950);
    EXPECT_FLOAT_EQ(n.label->GetHeight(), 150);
    EXPECT_EQ(n.time, 3000);

    // Popup parts take no component ids of the session.
    TEV::EventSession* session = game->StartEventSession();
    // The session is there before the second popup is made, so parts registered with it would
    // raise the count.
    const size_t before = session->GetComponentManager().GetCount();
    game->CreateAndShowPopup("again", "", "", 100, "", false, "", 60, nullptr);
    EXPECT_EQ(session->GetComponentManager().GetCount(), before);
    // Registration must be on afterwards, or components made later for the session itself would go
    // unregistered.
    EXPECT_TRUE(session->IsRegisteringComponents());
}

}  // namespace
