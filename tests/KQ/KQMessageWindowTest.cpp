// The game's message window: which window a second call shows, who holds the campaign
// script and which scenes are paused while it is open and after it closes; its buttons and
// taps; the rating question and the hint; popups; and how the window looks.
#include "../Kiln/KilnGlFixture.h"
#include "../Kiln/KilnTextTestSupport.h"
#include "../TEV/TEVTestGame.h"

#include "KQCampaignScriptHandler.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMessageWindowScene.h"
#include "KQRecordingAnalytics.h"

#include "KQSessionFixture.h"

#include "TEV/TEVButton.h"
#include "TEV/TEVOnlineMultiplayerHelp.h"
#include "TEV/TEVPopupScene.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUITextArea.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnResFontFT.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using KQ::MessageButtonInfo;

// Drives the message window through the game's own calls and reads the results from the window
// scene held in game->messageWindow, from the scene stack and from the script handler. A window
// ends in two steps. Closing it takes it off the stack at once, and the next game->update lets go
// of the pointer, so a test that needs the closed window afterwards holds its own Ptr. The button
// callbacks made here lead to one counter, which runs on through a whole test.
class MessageWindowTest : public GameSessionFixture<KQ::Game> {
public:
    // Public because the tests are classes derived from this one: C++ does not let a derived class
    // form &MessageWindowTest::tapped when the member is protected.
    void tapped() { ++taps; }

protected:
    void SetUp() override
    {
        // The base fixture goes first, since the lines below already use game.
        GameSessionFixture<KQ::Game>::SetUp();
        s3eFileReadConfig();
        // scriptMayRun and the tests use this handler without a null check, so it has to exist
        // before a test body starts.
        game->campaignScriptHandler = new KQ::CampaignScriptHandler;
        main = new TEV::Scene;
        menu = new TEV::Scene;
        stage();
    }
    // The main scene, and over it a scene the pause menu paused before any window opened.
    // (A frame of the game puts the main scene alone on the stack.)
    void stage()
    {
        // Clearing first lets a test call stage again in a loop without putting the two scenes on
        // the stack twice. The explicit Resume and Pause undo whatever the last round left, so
        // each round starts with main running and menu paused.
        game->ClearScenes();
        game->SetMainScene(main.Get());
        game->AddScene(main.Get());
        game->AddScene(menu.Get());
        main->Resume();
        menu->Pause();
    }
    void TearDown() override
    {
        // The game lets go of the window and the scenes, then the fixture drops its own pointers,
        // all while the base fixture still keeps the game up.
        game->messageWindow = nullptr;
        game->ClearScenes();
        main = nullptr;
        menu = nullptr;
        GameSessionFixture<KQ::Game>::TearDown();
    }
    // kNone matches neither branch and opens nothing, which gives the loops below their case
    // without a first window.
    void show(int kind, const char* title)
    {
        if (kind == kPlain)
            game->ShowMessageWindow(title, "text");
        else if (kind == kButtons)
            game->ShowMessageWindow(title, "text", buttons(1));
    }
    // Entry i gets the label "b" plus its index, and all entries share one callback, so taps tells
    // that a callback ran but not whose. With n = 0 the list is empty, yet the call still takes
    // the overload with buttons.
    std::vector<MessageButtonInfo> buttons(int n)
    {
        std::vector<MessageButtonInfo> list(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            list[size_t(i)].label = Kiln::String::Format("b%d", i);
            list[size_t(i)].callback = fastdelegate::MakeDelegate(this, &MessageWindowTest::tapped);
        }
        return list;
    }
    bool scriptMayRun() const { return game->campaignScriptHandler->IsScriptAbleToProcces(); }

    static constexpr int kNone = 0, kPlain = 1, kButtons = 2;
    Ptr<TEV::Scene> main;
    Ptr<TEV::Scene> menu;
    // Not reset between windows, so expectations add up over a test: three taps in a loop and one
    // later give 4.
    int taps = 0;
};

TEST_F(MessageWindowTest, ASecondWindowTheScriptAndThePausedScenes)
{
    // Runs all 3 x 2 x 2 = 12 combinations, each on a freshly staged stack.
    for (int first : {kNone, kPlain, kButtons})
        for (int second : {kPlain, kButtons})
            for (bool script : {true, false}) {
                SCOPED_TRACE(::testing::Message()
                             << "first " << first << ", second " << second << ", script " << script);
                // Set before a window opens, because the window holds the script and has to bring
                // back the value found here.
                game->campaignScriptHandler->SetScriptAbleToProcess(script);
                stage();
                show(first, "first");
                show(second, "second");
                // An own reference keeps the window alive after the game has released it, so it
                // can still be compared and looked up below.
                Ptr<KQ::MessageWindowScene> const open = game->messageWindow;
                ASSERT_NE(open, nullptr);
                // A plain window replaces one that is open; one with buttons is dropped.
                bool const replaced = second == kPlain || first == kNone;
                // Buttons then plain gives "second"; plain then buttons, or buttons twice, keeps
                // "first".
                EXPECT_EQ(open->title, replaced ? "second" : "first");
                // Counts over the whole stack, because a replaced window left behind under the new
                // one would not show in game->messageWindow.
                int onStack = 0;
                for (unsigned i = 0; i < game->GetSceneCount(); ++i)
                    onStack += dynamic_cast<KQ::MessageWindowScene*>(game->GetScene(i)) != nullptr;
                EXPECT_EQ(onStack, 1) << "one window at a time";
                EXPECT_TRUE(main->paused);
                EXPECT_FALSE(scriptMayRun()) << "held while the window is open";

                open->Close();
                // The hard case is script true with one window replacing another: the flag is
                // already false when the second opens. If that false were remembered as the
                // earlier state, the script would stay held after the close and this would fail.
                EXPECT_EQ(scriptMayRun(), script) << "the script goes on exactly when it ran before";
                EXPECT_FALSE(main->paused);
                // menu was paused before the window came, so closing may resume only what the
                // window itself paused.
                EXPECT_TRUE(menu->paused) << "the pause menu's scene stays paused";
                // An id of -1 means that the scene is not on the stack; a scene on it has an id of
                // 0 or more.
                EXPECT_EQ(game->GetSceneId(open.Get()), -1);
                EXPECT_EQ(game->messageWindow, open) << "released only by the next frame";
                game->update(16.0f);
                EXPECT_EQ(game->messageWindow, nullptr);
            }
}

TEST_F(MessageWindowTest, ButtonsTapsAndTheBackKey)
{
    // Buttons sit in one row centred on the window, 350 wide and 40 apart; three, smaller,
    // share the frame's inside (80 from each side) instead of passing it, still apart.
    const float w = KQ::MessageWindowScene::kWidth;
    // The distance between the centres of neighbouring buttons when three share the inside: the
    // width less 80 on both sides, split in three.
    const float third = (w - 160.0f) / 3.0f;
    // The expected centres for one, two and three buttons. Two full-size buttons have centres 350
    // + 40 = 390 apart, hence 195 to either side of the middle.
    const std::vector<std::vector<float>> rows = {
        {w / 2}, {w / 2 - 195, w / 2 + 195}, {w / 2 - third, w / 2, w / 2 + third}};
    for (size_t n = 1; n <= rows.size(); ++n) {
        game->ShowMessageWindow("", "text", buttons(int(n)));
        Ptr<KQ::MessageWindowScene> const window = game->messageWindow;
        ASSERT_EQ(window->buttonViews.size(), n);
        for (size_t i = 0; i < n; ++i) {
            EXPECT_FLOAT_EQ(window->buttonViews[i]->GetX(), rows[n - 1][i]) << n << " " << i;
            if (i > 0) {
                TEV::Component const& left = *window->buttonViews[i - 1];
                TEV::Component const& right = *window->buttonViews[i];
                // GetWidth leaves the scale out, so the drawn width is the product. Taking one
                // whole width from the distance of the centres removes half of each of two equal
                // buttons and leaves the gap: 390 - 350 = 40.
                float const shown = right.GetWidth() * right.GetScaleX();
                EXPECT_NEAR(right.GetX() - left.GetX() - shown, KQ::MessageWindowScene::kButtonGap, 0.01f)
                    << "apart by the gap";
            }
        }
        EXPECT_EQ(window->titleArea, nullptr);
        // Without a title the text starts at 100; the titled hint further down starts at 130.
        EXPECT_FLOAT_EQ(window->textArea->GetY(), 100.0f);
        EXPECT_FLOAT_EQ(window->textArea->GetHeight(), KQ::MessageWindowScene::kHeight - 260.0f);
        // The true result says that the key was handled, so it goes no further although the window
        // stays.
        EXPECT_TRUE(window->OnBackButtonTapped()) << "swallowed";
        EXPECT_EQ(game->messageWindow, window) << "the back key does not close it";
        // Ids count from 0, so this is the last button of the row. One tap a round makes taps
        // equal to n.
        window->OnButtonTapped(int(n) - 1);
        EXPECT_EQ(taps, int(n));
        EXPECT_EQ(game->GetSceneId(window.Get()), -1);
        game->update(16.0f);
    }

    // A tap beside the buttons of a question is not the window's; an information window and
    // one led by a text link close on any tap, running nothing.
    Kiln::TapGestureEvent tap;
    game->ShowMessageWindow("Q", "text", buttons(2));
    // False hands the tap back as not handled, and the window has to be still on the stack
    // afterwards.
    EXPECT_FALSE(game->messageWindow->ProcessGesture(nullptr, &tap));
    EXPECT_EQ(game->GetSceneId(game->messageWindow.Get()) >= 0, true);
    game->messageWindow->OnButtonTapped(0);
    game->update(16.0f);
    std::vector<MessageButtonInfo> link = buttons(1);
    link[0].kind = MessageButtonInfo::TEXT;
    game->ShowMessageWindow("Hint", "text", link);
    EXPECT_FLOAT_EQ(game->messageWindow->textArea->GetY(), 130.0f);
    EXPECT_TRUE(game->messageWindow->ProcessGesture(nullptr, &tap));
    // Three taps from the loop and one on the question make 4; the link's callback would have made
    // it 5.
    EXPECT_EQ(taps, 4) << "closing by a tap runs no callback";
    game->update(16.0f);
    game->ShowMessageWindow("Note", "text");
    // Without buttons the text gets 110 more height than the kHeight - 260 of a window with a
    // button row.
    EXPECT_FLOAT_EQ(game->messageWindow->textArea->GetHeight(), KQ::MessageWindowScene::kHeight - 150.0f);
    EXPECT_TRUE(game->messageWindow->ProcessGesture(nullptr, &tap));
    EXPECT_EQ(game->GetSceneId(game->messageWindow.Get()), -1);

    // A callback that opens the next window: the window that closes after it leaves the new
    // one open.
    game->update(16.0f);
    std::vector<MessageButtonInfo> next = buttons(1);
    // The delegate keeps only the address of opener, so opener has to live until the tap below has
    // run it.
    struct Opener {
        KQ::Game* game;
        void open() { game->ShowMessageWindow("next", "text"); }
    } opener{game.Get()};
    next[0].callback = fastdelegate::MakeDelegate(&opener, &Opener::open);
    game->ShowMessageWindow("Q", "text", next);
    game->messageWindow->OnButtonTapped(0);
    ASSERT_NE(game->messageWindow, nullptr);
    // The callback runs while the question is still the game's window. Closing the question
    // afterwards must neither clear the pointer to the new window nor take the new one off the
    // stack.
    EXPECT_EQ(game->messageWindow->title, "next");
    EXPECT_GE(game->GetSceneId(game->messageWindow.Get()), 0);
    game->update(16.0f);
    // The frame that lets go of closed windows must not take the new one along because of the
    // question's close.
    EXPECT_NE(game->messageWindow, nullptr);
}

TEST_F(MessageWindowTest, NoButtonsAnEntryOfAnotherKindAndAnEmptyCallback)
{
    // An empty list is an information window: any tap or id closes it, running nothing.
    Kiln::TapGestureEvent tap;
    game->ShowMessageWindow("", "text", buttons(0));
    EXPECT_FLOAT_EQ(game->messageWindow->textArea->GetHeight(), KQ::MessageWindowScene::kHeight - 150.0f);
    // No entry has the id 5, so nothing may be looked up in the empty list; the window still
    // closes.
    game->messageWindow->OnButtonTapped(5);
    EXPECT_EQ(game->GetSceneId(game->messageWindow.Get()), -1);
    game->update(16.0f);

    // An entry of another kind shows no button but takes its id and its place in the row.
    std::vector<MessageButtonInfo> list = buttons(3);
    list[0].kind = 7;
    // A default-made delegate is empty. The window has to check for that and close without a call.
    list[1].callback = fastdelegate::FastDelegate0<void>();
    game->ShowMessageWindow("", "text", list);
    Ptr<KQ::MessageWindowScene> const window = game->messageWindow;
    ASSERT_EQ(window->buttonViews.size(), 3u);
    // The slot stays as a null entry, so that index, button id and callback index remain the same
    // number. Code that walks buttonViews has to expect nulls.
    EXPECT_EQ(window->buttonViews[0], nullptr);
    ASSERT_NE(window->buttonViews[2], nullptr);
    EXPECT_EQ(window->buttonViews[2]->GetButtonId(), 2);
    // Had the row been laid out for the two visible buttons only, this one would sit 195 to the
    // left of the middle.
    EXPECT_FLOAT_EQ(window->buttonViews[1]->GetX(), KQ::MessageWindowScene::kWidth / 2.0f) << "the middle of three";
    EXPECT_EQ(window->callbacks.size(), 3u);
    EXPECT_FALSE(window->ProcessGesture(nullptr, &tap)) << "a question's normal buttons wait for their tap";
    window->OnButtonTapped(1);
    EXPECT_EQ(taps, 0) << "an empty callback";
    EXPECT_EQ(game->GetSceneId(window.Get()), -1) << "closes all the same";
}

TEST_F(MessageWindowTest, AnAnswerByCodeIsATapOnItsButtonAndTheRecordShowsTheOpenWindow)
{
    EXPECT_FALSE(game->GetMessageWindow().shown);
    EXPECT_FALSE(game->AnswerMessageWindow(0)) << "no window";
    game->ShowMessageWindow("Q", "text", buttons(2));
    KQ::Game::MessageWindow const record = game->GetMessageWindow();
    EXPECT_TRUE(record.shown);
    EXPECT_EQ(record.title, "Q");
    EXPECT_EQ(record.text, "text");
    ASSERT_EQ(record.buttons.size(), 2u);
    // Two buttons have the ids 0 and 1, so 2 is the first one past the end. The refusal leaves the
    // window open for the answer that follows.
    EXPECT_FALSE(game->AnswerMessageWindow(2)) << "no such button";
    Ptr<KQ::MessageWindowScene> const window = game->messageWindow;
    EXPECT_TRUE(game->AnswerMessageWindow(1));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(game->GetSceneId(window.Get()), -1);
    // The game still holds the pointer until the next frame, so the record has to go by whether
    // the window was closed and not by the pointer alone.
    EXPECT_FALSE(game->GetMessageWindow().shown);
    // Refusing a second answer in the same frame keeps a button's callback from running twice.
    EXPECT_FALSE(game->AnswerMessageWindow(0)) << "answered once";
    game->update(16.0f);
    EXPECT_EQ(game->messageWindow, nullptr);
}

TEST_F(MessageWindowTest, TheRatingQuestionLaterAsksAgainYesOrNoNever)
{
    RecordingAnalytics analytics;
    game->GetAnalytics().SetSink(&analytics);
    game->ShowRateUsWindow(0);
    EXPECT_EQ(game->messageWindow, nullptr) << "no active profile, no question";
    Ptr<TEV::Profiles> profiles = new TEV::Profiles;
    Ptr<TEV::Profile> profile = new TEV::Profile(Kiln::String("Ann"));
    profiles->AddProfile(profile.Get(), true);
    game->SetProfiles(profiles);

    // answer is the button's id, flag the name the profile then carries, and asksAgain whether a
    // later call puts the question again.
    struct Case {
        int answer;
        const char* flag;
        bool asksAgain;
    };
    const Case cases[] = {{2, "want_rate_later", true}, {0, "has_rated", false}, {1, "do_not_want_rate", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        // Forgets the last case's answer; a flag such as has_rated would otherwise keep the
        // question from appearing at all.
        profile->customData = nullptr;
        // The argument says where the question is asked: 100 is recorded as the location
        // "ach_completion_campaign".
        game->ShowRateUsWindow(100);
        Ptr<KQ::MessageWindowScene> const window = game->messageWindow;
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->title, "Enjoying Skeldon?");
        ASSERT_EQ(window->buttons.size(), 3u);
        EXPECT_EQ(window->buttons[0].label, "Rate now");
        EXPECT_EQ(window->buttons[1].label, "No, thanks");
        EXPECT_EQ(window->buttons[2].label, "Later");
        window->OnButtonTapped(c.answer);
        // Lets the game release the answered window before the next question is asked.
        game->update(16.0f);
        EXPECT_TRUE(profile->GetCustomBool(c.flag));
        // The answer, with where the question was asked.
        ASSERT_EQ(analytics.events.size(), 1u);
        EXPECT_EQ(analytics.events[0].name, "RateUs");
        EXPECT_EQ(analytics.events[0].at("Location"), "ach_completion_campaign");
        EXPECT_EQ(analytics.events[0].at("RateUs"), c.answer == 0 ? "yes" : c.answer == 1 ? "no" : "later");
        analytics.events.clear();
        // Asked from another place, to show that a final answer holds for the profile and not only
        // for the place where it was given.
        game->ShowRateUsWindow(101);
        EXPECT_EQ(game->messageWindow != nullptr, c.asksAgain);
        // Only "Later" gets here. The window has to go, since an open one would block the next
        // case's question.
        if (game->messageWindow) {
            game->messageWindow->Close();
            game->update(16.0f);
        }
    }
    // Not while another window is open.
    profile->customData = nullptr;
    game->ShowMessageWindow("Other", "text");
    game->ShowRateUsWindow(1);
    // The profile's flags were cleared just before, so only the open window can hold the question
    // back.
    EXPECT_EQ(game->messageWindow->title, "Other");
    profile = nullptr;
    game->SetProfiles(nullptr);
    // The recorder is a local of this test while the game lives on, so the sink is taken away
    // before the recorder goes out of scope.
    game->GetAnalytics().SetSink(nullptr);
}

TEST_F(MessageWindowTest, TheHintHasOneTextLinkThatRunsTheCallersCallback)
{
    game->ShowHintWindow("Tap a tile to take it.", fastdelegate::MakeDelegate(this, &MessageWindowTest::tapped));
    Ptr<KQ::MessageWindowScene> const window = game->messageWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title, "Hint");
    EXPECT_EQ(window->text, "Tap a tile to take it.");
    ASSERT_EQ(window->buttons.size(), 1u);
    EXPECT_EQ(window->buttons[0].kind, MessageButtonInfo::TEXT);
    EXPECT_EQ(window->buttons[0].label, "Don't show again");
    // Entry 0 is the link itself; tapping it has to reach the delegate passed to ShowHintWindow.
    window->OnButtonTapped(0);
    EXPECT_EQ(taps, 1);
}

// The hint window says whether it was shown: not while another window is open.
TEST_F(MessageWindowTest, TheHintWindowSaysWhetherItWasShown)
{
    show(kButtons, "Busy");
    EXPECT_FALSE(game->ShowHintWindow("Tap a tile to take it.", fastdelegate::FastDelegate0<void>()));
    EXPECT_EQ(game->messageWindow->title, "Busy");
    game->CloseMessageWindow();
    // No frame runs in between: a window that was closed but not yet released does not count as
    // open.
    EXPECT_TRUE(game->ShowHintWindow("Tap a tile to take it.", fastdelegate::FastDelegate0<void>()));
    EXPECT_EQ(game->messageWindow->title, "Hint");
}

TEST_F(MessageWindowTest, APopupIsCentredAndHalfSizeInTheLandscapeLayout)
{
    for (float width : {1536.0f, 2048.0f}) {
        SCOPED_TRACE(width);
        game->CreatePopupScene();
        // The two roots are 1536 x 1464 and 2048 x 952; only the second is expected to halve the
        // popup.
        game->GetPopupScene()->GetRoot()->SetSize(width, 3000.0f - width);
        Ptr<TEV::Component> panel = new TEV::Component;
        // Two values that centring would not give: x has to change from 10 to 768 or 1024, and y
        // has to stay 77.
        panel->SetPosition(10.0f, 77.0f);
        game->ShowPopup(panel, 8000, "AchievementUnlocked", nullptr);
        EXPECT_FLOAT_EQ(panel->GetX(), width / 2.0f);
        EXPECT_FLOAT_EQ(panel->GetY(), 77.0f);
        EXPECT_FLOAT_EQ(panel->GetScaleX(), width == 2048.0f ? 0.5f : 1.0f);
    }
}

// ---- The window drawn --------------------------------------------------------------------

constexpr int kShotWidth = 1200;
// The window's centre lies at a third of this, row 300, and the sampled rows below are counted
// from there.
constexpr int kShotHeight = 900;

using WindowShotGame = TEV::test::UnitScreenGame<KQ::Game>;

// Draws the real window into an image and checks pixels. It builds its own game on top of the GL
// fixture instead of using the session fixture, with a text manager that has to be there before
// the game and outlive it.
class MessageWindowGlTest : public GlFixture {
protected:
    void SetUp() override
    {
        bringUpGl(kShotWidth, kShotHeight);
        // A skip or fatal failure inside bringUpGl only returns from that function, so SetUp has
        // to stop here itself.
        if (IsSkipped() || HasFatalFailure())
            return;
        managerScope = std::make_unique<texttest::ManagerScope>();
        texttest::manager().Add(Kiln::ResFontFT::Create("roboto", true)->AddFont("fonts/Roboto_Medium.ttf", 32, 0));
        game = new WindowShotGame(kShotWidth, kShotHeight);
        game->campaignScriptHandler = new KQ::CampaignScriptHandler;
        below = new TEV::Scene;
        game->AddScene(below.Get());
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when no game was made.
        if (game) {
            game->messageWindow = nullptr;
            game->ClearScenes();
        }
        below = nullptr;
        // Taken down in reverse of SetUp: the game, then the text manager, then GL.
        game = nullptr;
        managerScope = nullptr;
        GlFixture::TearDown();
    }
    // Updates the window three times by itself, as a whole game frame would rebuild the stack.
    // Then it draws the scene below and the window over a fixed colour and returns whether the
    // picture was made.
    bool shoot(const char* name, kgfx::test::Image& shot)
    {
        for (int i = 0; i < 3; ++i)
            game->messageWindow->update(16);
        return shootScenes(*game, {below.Get(), game->messageWindow.Get()}, name, shot, CIwColour{40, 60, 90, 255});
    }

    std::unique_ptr<texttest::ManagerScope> managerScope;
    Ptr<WindowShotGame> game;
    Ptr<TEV::Scene> below;
};

TEST_F(MessageWindowGlTest, AQuestionWithTitleTextAndThreeButtonsAndAHintWithItsLink)
{
    std::vector<MessageButtonInfo> three(3);
    three[0].label = "Rate now";
    three[1].label = "No, thanks";
    three[2].label = "Later";
    game->ShowMessageWindow("Enjoying Skeldon?",
                            "If you like building and flying with us, would you rate the game? It takes a "
                            "moment and helps a lot.",
                            three);
    kgfx::test::Image shot;
    ASSERT_TRUE(shoot("message_window_question.png", shot));
    // The window's centre lies at a third of the screen's height, in the window's colour.
    uint32_t const background = shot.pixel(5, 5);
    // Column 600, row 200: 100 above the window's centre.
    uint32_t const window = shot.pixel(kShotWidth / 2, kShotHeight / 3 - 100);
    EXPECT_NE(window, background);
    // The title is drawn in gold in its band.
    int gold = 0;
    // Rows 70 to 199, which lie above the centre at row 300.
    for (int y = kShotHeight / 3 - 230; y < kShotHeight / 3 - 100; ++y)
        for (int x = 100; x < kShotWidth - 100; ++x) {
            uint32_t const p = shot.pixel(uint32_t(x), uint32_t(y));
            // A pixel holds red in its top byte, then green, blue and, lowest, alpha. 0xFFCC33FF
            // counts as gold with 255, 204 and 51; white fails on its blue.
            gold += (p >> 24) > 200 && ((p >> 16) & 0xff) > 150 && ((p >> 8) & 0xff) < 100;
        }
    EXPECT_GT(gold, 100);
    // As the next frame releases it (a whole frame would also rebuild the stack).
    game->CloseMessageWindow();
    game->messageWindow = nullptr;
    // Pointer and flag are put back together, so the hint opens with no close pending.
    game->messageWindowClosed = false;

    std::vector<MessageButtonInfo> link(1);
    link[0].kind = MessageButtonInfo::TEXT;
    link[0].label = "Don't show again";
    game->ShowMessageWindow("Hint", "Drag a tile onto your ship; tap it to turn it.", link);
    ASSERT_TRUE(shoot("message_window_hint.png", shot));
    // The closed window took no pictures or fonts of the game's with it: the next one's text
    // is drawn.
    int white = 0;
    for (int y = kShotHeight / 3 - 120; y < kShotHeight / 3; ++y)
        for (int x = 100; x < kShotWidth - 100; ++x)
            white += shot.pixel(uint32_t(x), uint32_t(y)) >> 8 == 0xffffffu;
    EXPECT_GT(white, 100);
    // A plain window replaces the hint that is still open, so no close is needed first.
    game->ShowMessageWindow("", "The game was saved.");
    ASSERT_TRUE(shoot("message_window_notice.png", shot));
}

// The lobby's first hint as the game shows it: the title, the hint's text from the table and
// the one link that switches hints off.
TEST_F(MessageWindowGlTest, TheFirstLobbyHintInItsWindow)
{
    Ptr<TEV::StringManager> const strings = game->GetStringManager(Kiln::String("onlinehelpStrings"));
    ASSERT_TRUE(strings);
    Kiln::String const text = strings->Msg(Kiln::String(TEV::OnlineHints::kFirstEnter));
    // An empty or very short text fails here, before any pixels are counted.
    EXPECT_GT(text.length(), 40) << text.c_str();
    game->ShowHintWindow(text, fastdelegate::FastDelegate0<void>());
    ASSERT_NE(game->messageWindow, nullptr);
    ASSERT_EQ(game->messageWindow->buttons.size(), 1u);
    kgfx::test::Image shot;
    ASSERT_TRUE(shoot("hint_window.png", shot));
    // The title in gold and the text in white, both inside the window.
    int gold = 0;
    int white = 0;
    // One scan over rows 70 to 399 covers both the title's band and the text below it.
    for (int y = kShotHeight / 3 - 230; y < kShotHeight / 3 + 100; ++y)
        for (int x = 100; x < kShotWidth - 100; ++x) {
            uint32_t const p = shot.pixel(uint32_t(x), uint32_t(y));
            gold += (p >> 24) > 200 && ((p >> 16) & 0xff) > 150 && ((p >> 8) & 0xff) < 100;
            white += p >> 8 == 0xffffffu;
        }
    EXPECT_GT(gold, 100);
    EXPECT_GT(white, 100);
}

// The notice of a documents folder that cannot be written, in the game's own texts: its long
// line wraps inside the window.
TEST_F(MessageWindowGlTest, TheNoticeThatProgressWillNotBeKept)
{
    const Kiln::String title = game->CommonText("documents_not_writable_title");
    const Kiln::String text = game->CommonText("documents_not_writable_text");
    // Fails when the key itself comes back in place of a text from the table.
    EXPECT_STRNE(title.c_str(), "documents_not_writable_title") << "from the string table";
    game->ShowMessageWindow(title, text);
    kgfx::test::Image shot;
    ASSERT_TRUE(shoot("message_window_documents.png", shot));
    // Nothing of the text reaches the screen's edges.
    const uint32_t background = shot.pixel(5, 5);
    // Checks every fourth row near both sides, in columns 2 and 1197, where a line that failed to
    // wrap would show.
    for (int y = 0; y < kShotHeight; y += 4) {
        EXPECT_EQ(shot.pixel(2, uint32_t(y)), background) << y;
        EXPECT_EQ(shot.pixel(kShotWidth - 3, uint32_t(y)), background) << y;
    }
}

}  // namespace
