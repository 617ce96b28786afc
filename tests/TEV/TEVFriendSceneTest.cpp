// The friends corner scene and its no-account question: the button opens and closes the
// panel, taps beside the panel close it by corner, the unseen counter appears on the first
// report, the online friends count follows the relations, and the question's three answers.
#include "TEVTestGame.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVChatWindow.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVFriendList.h"
#include "TEV/TEVFriendScene.h"
#include "TEV/TEVFriendlistDialog.h"
#include "TEV/TEVNotifCircle.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUserRelationsBase.h"

#include "Kiln/KilnTextSimple.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <gtest/gtest.h>

#include <vector>

using TEV::FriendlistDialog;
using TEV::FriendlistDialogEvent;
using TEV::FriendScene;

namespace friend_scene {

// A panel whose account the test decides.
class Panel : public TEV::FriendList {
public:
    // Starts with no account and null settings. Tests still write through GetSettings(), so the
    // panel has settings of its own to change. Call SetAccount before pushing the scene's button,
    // or the push brings up the question instead of the panel.
    Panel() : FriendList(nullptr, false) {}
    void SetAccount(Kiln::OnlineAccount* account) { ownAccount = account; }
    void Report(int number, bool increased)
    {
        // The event lives on the stack and goes out through the panel's own listener list, so it
        // reaches a scene just while that scene is registered there. The counter test relies on
        // this after it removes its scene.
        TEV::UINotifNumberEvent event(TEV::UINotifNumberEvent::NOTIF_TOTAL_UNSEEN, number);
        event.increased = increased;
        InvokeListeners(TEV::UINotifNumberEvent::CLASS_NAME, &event);
    }
};

// Collects the choice of each FriendlistDialogEvent sent to it, so an answer that sends nothing
// leaves the list empty. The using declaration keeps the base's other ProcessGesture overloads
// visible, which the override would otherwise hide.
class Choices : public TEV::UIComponent {
public:
    using TEV::UIComponent::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter*, const Kiln::GestureEvent* event) override
    {
        // The Is check has to come before the cast, because other event types carry no choice.
        if (event && event->Is(FriendlistDialogEvent::CLASS_NAME))
            choices.push_back(static_cast<const FriendlistDialogEvent*>(event)->choice);
        return false;
    }
    std::vector<int> choices;
};

// Hands the target a button event as if it came from the button's own accepter. No hit test is
// involved, so the button's position, size and alpha play no part. The result tells whether the
// target consumed the event.
bool Push(TEV::UIListener& target, TEV::UITextButton* button)
{
    TEV::UIButtonEvent event;
    return target.ProcessGesture(button->GetAccepterFace(), &event);
}

// Names the back area as the sender. The scene then has just the tap's x and y to tell a tap on
// the panel from one beside it.
bool Tap(FriendScene& scene, float x, float y)
{
    Kiln::TapGestureEvent tap;
    tap.Set(x, y);
    return scene.ProcessGesture(static_cast<Kiln::GestureAccepter*>(scene.GetBackArea()), &tap);
}

// One panel, account and relations object serve all the scenes a test builds. Members are
// destroyed in reverse order, so the game, declared first, goes last.
class FriendSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The relations are registered as a data provider before any scene is built. AddFriend
        // later fills this same object, and the scene counts the online friends from it.
        relations = new TEV::UserRelations;
        game.AddDataProvider(relations.Get());
        panel = new Panel;
        account = new Kiln::OnlineAccount(1);
    }
    // Scenes go first, while the panel and relations they use are still held by the fixture.
    void TearDown() override { game.ClearScenes(); }

    // The returned Ptr keeps the scene alive after game.RemoveScene, which lets a test go on
    // reading a scene that has left the game.
    Ptr<FriendScene> AddScene(TEV::ScreenCorner corner = TEV::CORNER_BOTTOM_LEFT, bool keepOpen = false)
    {
        Ptr<FriendScene> scene =
            new FriendScene(Kiln::String("Friendlist/friendlist_icon.png"), panel.Get(), corner, keepOpen);
        // A known size for the checks to work from: the unseen counter is later expected at x 149,
        // which is this width.
        scene->GetOpenButton()->SetSize(149, 86);
        game.AddScene(scene.Get());
        return scene;
    }
    // Writes straight into the relations map without telling anyone, so the button's text stays as
    // it is until the scene gets a data event or ShowFriendsCount is called. The map is keyed by
    // id, so a repeated id replaces the earlier friend.
    void AddFriend(int id, Kiln::KilnOnlineState::OnlineState state)
    {
        Ptr<TEV::Relation> relation = new TEV::Relation(id, TEV::Relation::Friend);
        relation->onlineAccount = new Kiln::OnlineAccount(id);
        relation->onlineAccount->onlineState = state;
        relations->GetRelationList(TEV::Relation::Friend)[id] = relation;
    }

    TEV::test::TestGame game{2048, 1536};
    Ptr<TEV::UserRelations> relations;
    Ptr<Panel> panel;
    Ptr<Kiln::OnlineAccount> account;
};

// No frame is run between a push and the checks after it, so positions and alphas are expected at
// their end values at once. With no insets the open panel stands at x 0 and the closed one at -41
// - 640 = -681.
TEST_F(FriendSceneTest, TheButtonSlidesThePanelInAndOutAndTheBackButtonClosesIt)
{
    panel->SetAccount(account.Get());
    Ptr<FriendScene> scene = AddScene();
    EXPECT_TRUE(scene->Is(FriendScene::CLASS_NAME));
    EXPECT_TRUE(scene->Is(TEV::Scene::CLASS_NAME));
    EXPECT_FALSE(scene->IsInputPaused());
    EXPECT_EQ(panel->GetParent(), scene->GetRoot());
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_FALSE(scene->OnBackButtonTapped()) << "nothing to close";

    EXPECT_TRUE(Push(*scene, scene->GetOpenButton()));
    EXPECT_TRUE(scene->IsShown());
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_FLOAT_EQ(panel->GetX(), 0) << "at the left inset";
    EXPECT_EQ(scene->GetOpenButton()->modelValues.colour.a, 0) << "the button fades out";
    EXPECT_EQ(scene->GetBackArea()->modelValues.colour.a, 60);
    EXPECT_TRUE(scene->GetBackArea()->IsBlockingEvent(Kiln::TapGestureEvent::CLASS_NAME));

    // The back button reports true here because it closed something. The same call on the closed
    // scene above returned false, which leaves the key to others.
    EXPECT_TRUE(scene->OnBackButtonTapped());
    EXPECT_FALSE(scene->IsShown());
    EXPECT_FLOAT_EQ(panel->GetX(), -41 - 640) << "beside the left edge";
    EXPECT_EQ(scene->GetOpenButton()->modelValues.colour.a, 255);
    EXPECT_EQ(scene->GetBackArea()->modelValues.colour.a, 0);
    EXPECT_FALSE(scene->GetBackArea()->IsBlockingEvent(Kiln::TapGestureEvent::CLASS_NAME))
        << "a hidden backdrop lets the taps through to the scene below";
    // Closing also leaves no friend selected; -1 is the row number for none.
    EXPECT_EQ(panel->GetFriendsAdapter()->GetSelectedRow(), -1);

    // Pushed twice: in, then out again.
    Push(*scene, scene->GetOpenButton());
    Push(*scene, scene->GetOpenButton());
    EXPECT_FALSE(scene->IsShown());
}

TEST_F(FriendSceneTest, ADisabledSceneTakesTheButtonButDoesNothingAndIsDisabledWhileASessionLoads)
{
    panel->SetAccount(account.Get());
    TEV::EventSession* session = game.StartEventSession();
    // Loading must be set before the scene is built, since the scene is expected to start out
    // disabled because of it.
    session->SetIsLoading(true);
    Ptr<FriendScene> scene = AddScene();
    EXPECT_FALSE(scene->IsEnabled()) << "loading";
    EXPECT_EQ(scene->GetOpenButton()->modelValues.colour.r, 180);
    EXPECT_TRUE(Push(*scene, scene->GetOpenButton())) << "consumed";
    EXPECT_FALSE(scene->IsShown());
    // Enable works while the session is still loading: the flag is cleared further down. The
    // button's red channel returns from the dimmed 180 to 255, and the next push opens the panel.
    scene->Enable();
    EXPECT_EQ(scene->GetOpenButton()->modelValues.colour.r, 255);
    EXPECT_TRUE(Push(*scene, scene->GetOpenButton()));
    EXPECT_TRUE(scene->IsShown());
    session->SetIsLoading(false);
    game.changeGameSession(nullptr, true);
}

TEST_F(FriendSceneTest, BuiltDuringAGameItsPartsTakeNoComponentIds)
{
    TEV::EventSession* session = game.StartEventSession();
    ASSERT_TRUE(session->IsRegisteringComponents());
    // A control piece: it proves that the session is handing out ids at this moment. Without it
    // the -1 checks below could pass merely because nothing was being registered.
    Ptr<TEV::Component> piece = new TEV::Component;
    ASSERT_NE(piece->GetComponentID(), -1) << "a piece of the game takes one";
    Ptr<FriendScene> scene = AddScene();
    // The counter and the dialog's buttons are built on demand, so both have to be provoked while
    // ids are handed out. The report makes the counter, and the push without an account opens the
    // dialog, which builds its buttons.
    scene->NotifyUnseen(1, false);
    Push(*scene, scene->GetOpenButton());
    EXPECT_EQ(scene->GetOpenButton()->GetComponentID(), -1);
    EXPECT_EQ(scene->GetBackArea()->GetComponentID(), -1);
    EXPECT_EQ(scene->GetUnseenCounter()->GetComponentID(), -1);
    EXPECT_EQ(scene->GetNoAccountDialog()->GetComponentID(), -1);
    EXPECT_EQ(scene->GetNoAccountDialog()->GetYesButton()->GetComponentID(), -1) << "built on first showing";
    // Suppressing the ids must be undone afterwards, or later pieces of the game would get none.
    EXPECT_TRUE(session->IsRegisteringComponents()) << "restored";
    game.changeGameSession(nullptr, true);
}

TEST_F(FriendSceneTest, WithoutAnAccountTheButtonAsksInsteadOfShowingThePanel)
{
    Ptr<FriendScene> scene = AddScene();
    Push(*scene, scene->GetOpenButton());
    EXPECT_FALSE(scene->IsShown());
    EXPECT_FALSE(panel->IsVisible());
    FriendlistDialog* dialog = scene->GetNoAccountDialog();
    EXPECT_EQ(dialog->GetParent(), scene->GetRoot());
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_TRUE(dialog->IsInitialized());
    EXPECT_TRUE(dialog->HasBackdrop());
    // Asked again: the same dialog, once in the tree.
    Push(*scene, scene->GetOpenButton());
    // Counts the root's children that are this very dialog, so a second add to the tree would show
    // up as 2.
    int copies = 0;
    for (const auto& child : scene->GetRoot()->GetChildren())
        copies += child.Get() == dialog;
    EXPECT_EQ(copies, 1);
}

// A left panel covers x below 640, so 639 keeps it open and 640 closes it. A right panel begins
// after 2048 - 640 = 1408, so 1408 closes it and 1409 does not.
TEST_F(FriendSceneTest, TapsBesideThePanelCloseItByCorner)
{
    panel->SetAccount(account.Get());
    struct Case {
        TEV::ScreenCorner corner;
        float x;
        bool closes;
    };
    // The panel is 640 wide; the root is 2048 wide.
    const Case cases[] = {
        {TEV::CORNER_BOTTOM_LEFT, 639, false},  {TEV::CORNER_BOTTOM_LEFT, 640, true},
        {TEV::CORNER_TOP_LEFT, 1500, true},     {TEV::CORNER_TOP_RIGHT, 1000, true},
        {TEV::CORNER_BOTTOM_RIGHT, 1408, true}, {TEV::CORNER_BOTTOM_RIGHT, 1409, false},
    };
    // The same panel moves through the scenes one after another, so each scene is removed at the
    // end of its round before the next takes the panel.
    for (const Case& c : cases) {
        Ptr<FriendScene> scene = AddScene(c.corner);
        // The right-hand cases were worked out for this width and mean nothing with another, hence
        // the assert.
        ASSERT_FLOAT_EQ(scene->GetRoot()->GetWidth(), 2048);
        Push(*scene, scene->GetOpenButton());
        ASSERT_TRUE(scene->IsShown());
        EXPECT_TRUE(Tap(*scene, c.x, 700)) << "consumed either way";
        EXPECT_EQ(!scene->IsShown(), c.closes) << int(c.corner) << " at " << c.x;
        // The comparison relies on the enum listing both left corners up to CORNER_BOTTOM_LEFT and
        // the right ones after it. Left panels hide at -681, right ones at +681.
        const float hidden = c.corner <= TEV::CORNER_BOTTOM_LEFT ? -41 - 640 : 640 + 41;
        if (c.closes) {
            EXPECT_FLOAT_EQ(panel->GetX(), hidden) << int(c.corner);
        }
        game.RemoveScene(scene.Get());
    }
}

TEST_F(FriendSceneTest, TheFirstUnseenReportPlacesTheCounterOnTheButton)
{
    Ptr<FriendScene> scene = AddScene();
    // No counter exists until a report comes in, so callers of GetUnseenCounter must expect null
    // on a fresh scene.
    EXPECT_EQ(scene->GetUnseenCounter(), nullptr);
    panel->Report(4, false);
    TEV::NotifCircle* counter = scene->GetUnseenCounter();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->GetParent(), scene->GetOpenButton());
    // The default place is the button's right edge, 149, and 30 down, with a size of 40 by 40.
    EXPECT_FLOAT_EQ(counter->GetX(), 149);
    EXPECT_FLOAT_EQ(counter->GetY(), 30);
    EXPECT_FLOAT_EQ(counter->GetWidth(), 40);
    EXPECT_FLOAT_EQ(counter->GetHeight(), 40);
    EXPECT_EQ(counter->GetNumber(), 4);

    // Moved: a new counter that keeps the number.
    scene->SetUnseenMsgsPosition(170, 85, 50, 50, Kiln::String("#roboto"));
    EXPECT_NE(scene->GetUnseenCounter(), counter);
    EXPECT_EQ(scene->GetUnseenCounter()->GetNumber(), 4);
    EXPECT_FLOAT_EQ(scene->GetUnseenCounter()->GetX(), 170);
    // Checks by class among the button's children, since a replaced counter left in the tree would
    // be drawn beside the new one.
    int counters = 0;
    for (const auto& child : scene->GetOpenButton()->GetChildren())
        counters += child->Is(TEV::NotifCircle::CLASS_NAME);
    EXPECT_EQ(counters, 1) << "the old counter left the button";
    panel->Report(0, false);
    EXPECT_FALSE(scene->GetUnseenCounter()->IsVisible());

    // Once the scene is gone the panel reports to nobody.
    game.RemoveScene(scene.Get());
    // The number stays at the 0 of the previous report instead of becoming 7, which shows that
    // removing the scene also ended its listening to the panel.
    panel->Report(7, true);
    EXPECT_EQ(scene->GetUnseenCounter()->GetNumber(), 0);
}

TEST_F(FriendSceneTest, TheButtonShowsTheNumberOfOnlineFriends)
{
    Ptr<FriendScene> scene = AddScene();
    EXPECT_EQ(scene->GetOpenButton()->GetText(), Kiln::String("")) << "no online friend";
    AddFriend(10, Kiln::KilnOnlineState::IN_LOBBY);
    AddFriend(11, Kiln::KilnOnlineState::IN_GAME);
    AddFriend(12, Kiln::KilnOnlineState::OFFLINE);
    AddFriend(13, Kiln::KilnOnlineState::IN_SESSION);
    relations->GetRelationList(TEV::Relation::RequestForMe)[14] = new TEV::Relation(14, TEV::Relation::RequestForMe);
    // Lobby, game and session all count as online, which gives 3. The offline friend is left out,
    // and so is id 14, which is a request and not a friend. The count is read from the relations
    // directly, before any event arrives.
    EXPECT_EQ(scene->GetOnlineFriendsCount(), 3);
    // The data event is what carries the new count to the button's text.
    scene->ProcessDataEvent(Ptr<Kiln::DataEvent>(new TEV::RelationsMapDE(&relations->GetRelations())), relations.Get());
    EXPECT_EQ(scene->GetOpenButton()->GetText(), Kiln::String("3"));

    panel->GetSettings()->showOnlineFriendsCount = false;
    // A fourth friend comes online, so a refresh that ignored the setting would write 4.
    AddFriend(15, Kiln::KilnOnlineState::IN_LOBBY);
    scene->ShowFriendsCount();
    EXPECT_EQ(scene->GetOpenButton()->GetText(), Kiln::String("3")) << "left as it was";
}

TEST_F(FriendSceneTest, TheLayoutFollowsTheScreenAndAKeptOpenPanelStaysOut)
{
    // The insets are set before the scene is built, because the layout is checked right after. The
    // panel starts at (10, 5) and fills what remains: 2048 - 10 - 30 = 2008 wide and 1536 - 5 - 15
    // = 1516 high.
    panel->GetSettings()->panelInsetLeft = 10;
    panel->GetSettings()->panelInsetRight = 30;
    panel->GetSettings()->panelInsetTop = 5;
    panel->GetSettings()->panelInsetBottom = 15;
    panel->SetAccount(account.Get());
    Ptr<FriendScene> scene = AddScene(TEV::CORNER_TOP_LEFT, true);
    EXPECT_TRUE(scene->IsShown()) << "out from the start";
    EXPECT_FLOAT_EQ(panel->GetX(), 10);
    EXPECT_FLOAT_EQ(panel->GetY(), 5);
    EXPECT_FLOAT_EQ(panel->GetWidth(), 2048 - 40);
    EXPECT_FLOAT_EQ(panel->GetHeight(), 1536 - 20);
    EXPECT_FLOAT_EQ(scene->GetBackArea()->GetX(), -10000);
    // The back area reaches 10000 past the root on both sides, so its width is 2048 + 2 * 10000 =
    // 22048.
    EXPECT_FLOAT_EQ(scene->GetBackArea()->GetWidth(), 2048 + 20000);
    EXPECT_EQ(scene->GetBackArea()->modelValues.colour.a, 0) << "no backdrop for a kept-open panel";
    scene->OnBackButtonTapped();
    EXPECT_TRUE(scene->IsShown()) << "the scene never closes it";
    Push(*scene, scene->GetOpenButton());
    EXPECT_TRUE(scene->IsShown());
}

TEST_F(FriendSceneTest, TheChatWindowsCloseSlidesThePanelOutOrOnlyClosesTheChatWhenKeptOpen)
{
    panel->SetAccount(account.Get());
    // Both rounds share the panel, so the scenes are cleared at the end of each.
    for (bool keepOpen : {false, true}) {
        SCOPED_TRACE(keepOpen ? "kept open" : "slid in");
        Ptr<FriendScene> scene = AddScene(TEV::CORNER_BOTTOM_LEFT, keepOpen);
        TEV::ChatWindow* chat = panel->GetChatWindow();
        ASSERT_NE(chat, nullptr) << "the panel builds its chat window with the scene";
        if (!keepOpen)
            Push(*scene, scene->GetOpenButton());
        ASSERT_TRUE(scene->IsShown());

        TEV::UIWindowCloseEvent close;
        // The same close event is sent twice with different senders. The scene has to judge by the
        // accepter, because the event itself is identical.
        scene->ProcessGesture(static_cast<Kiln::GestureAccepter*>(scene->GetBackArea()), &close);
        EXPECT_TRUE(scene->IsShown()) << "a close from anything but the chat window changes nothing";
        scene->ProcessGesture(chat->GetAccepterFace(), &close);
        EXPECT_EQ(scene->IsShown(), keepOpen);
        EXPECT_FALSE(panel->IsChatWindowShown());
        game.ClearScenes();
    }
}

TEST_F(FriendSceneTest, ALostConnectionReachesThePanel)
{
    panel->SetAccount(account.Get());
    Ptr<FriendScene> scene = AddScene();
    panel->SetOnline();
    // Without this the last check would also pass for a panel that had never been online.
    ASSERT_TRUE(panel->IsOnline());
    scene->OnConnectionLost();
    EXPECT_FALSE(panel->IsOnline());
}

// ---- The no-account question ----

class FriendlistDialogTest : public ::testing::Test {
protected:
    TEV::test::TestGame game{2048, 1536};
};

// Built with a null table, the dialog falls back on its English texts. It gets its look through
// Init and its measures through SetButtonSize and SetSize, in that order, and the expected
// positions are derived from the 1400 width and the 300 by 100 buttons.
TEST_F(FriendlistDialogTest, WithoutAStringTableItAsksInEnglishAndLaysItselfOutFromItsText)
{
    Ptr<FriendlistDialog> dialog = new FriendlistDialog(nullptr);
    EXPECT_FALSE(dialog->GetCloseButton()->IsVisible());
    EXPECT_TRUE(dialog->closeOnTap);
    EXPECT_TRUE(dialog->IsClosingOnInsideGesture());
    EXPECT_TRUE(dialog->Is(TEV::UIDialog::CLASS_NAME));
    EXPECT_STREQ(dialog->GetTEVClassName(), TEV::UIDialog::CLASS_NAME) << "no class name of its own";

    FriendlistDialog::Settings look;
    look.buttonImage = Kiln::String("common/button_trimed.png");
    look.buttonPadding = {30, 0, 30, 10};
    dialog->Init(look);
    EXPECT_EQ(dialog->GetMessageText()->GetText(),
              Kiln::String("To use online features like friend list and chat, you need an online account. "
                           "Do you want one? "));
    EXPECT_EQ(dialog->GetNoButton()->GetText(), Kiln::String("No"));
    EXPECT_EQ(dialog->GetYesButton()->GetText(), Kiln::String("Yes"));
    EXPECT_EQ(dialog->GetHaveOneButton()->GetText(), Kiln::String("I have one"));
    EXPECT_FLOAT_EQ(dialog->GetNoButton()->GetPadding().left.value, 30);

    // A second look changes nothing.
    FriendlistDialog::Settings other;
    other.messageColor = CIwColour{1, 2, 3, 255};
    TEV::UITextArea* message = dialog->GetMessageText();
    // Init takes effect once: the message area stays the same object and its red stays 255, not
    // the 1 of the second look.
    dialog->Init(other);
    EXPECT_EQ(dialog->GetMessageText(), message);
    EXPECT_EQ(message->GetTextColor().r, 255);

    dialog->SetButtonSize(300, 100);
    dialog->SetSize(1400, 1600);
    EXPECT_FLOAT_EQ(message->GetX(), 50);
    // 50 is kept free on both sides: 1400 - 2 * 50 = 1300.
    EXPECT_FLOAT_EQ(message->GetWidth(), 1300);
    const float bottom = message->GetY() + message->GetHeight();
    EXPECT_FLOAT_EQ(message->GetHeight(), message->GetLabel()->GetTextObject()->GetTextHeight() + 55)
        << "the text's height and the padding";
    const std::pair<TEV::UITextButton*, float> buttons[] = {
        {dialog->GetNoButton(), 280}, {dialog->GetHaveOneButton(), 700}, {dialog->GetYesButton(), 1120}};
    for (const auto& [button, x] : buttons) {
        EXPECT_FLOAT_EQ(button->GetX(), x);
        EXPECT_FLOAT_EQ(button->GetY(), bottom + 120);
        EXPECT_FLOAT_EQ(button->GetWidth(), 300);
        EXPECT_FLOAT_EQ(button->GetHeight(), 100);
    }
    EXPECT_FLOAT_EQ(dialog->GetContent()->GetWidth(), 1400);
    // The height follows the text: 120 from the message's bottom to the buttons' y, then another
    // 100. The height passed to SetSize does not decide it.
    EXPECT_FLOAT_EQ(dialog->GetContent()->GetHeight(), bottom + 120 + 50 + 50) << "not the 1600 asked";
}

TEST_F(FriendlistDialogTest, YesAndIHaveOneCloseAndTellTheChoiceNoOnlyCloses)
{
    struct Case {
        const char* what;
        int button;
        std::vector<int> choices;
    };
    const Case cases[] = {{"no", 0, {}}, {"yes", 1, {1}}, {"have one", 2, {2}}};
    for (const Case& c : cases) {
        Ptr<FriendlistDialog> dialog = new FriendlistDialog(nullptr);
        dialog->Init(FriendlistDialog::Settings());
        Ptr<TEV::Component> root = new TEV::Component;
        root->Add(Ptr<TEV::Component>(dialog.Get()));
        // A new listener and dialog for each case, so that choices from an earlier round cannot
        // hide a missing or doubled event.
        Ptr<Choices> listener = new Choices;
        dialog->RegisterListener(FriendlistDialogEvent::CLASS_NAME, listener.Get());
        dialog->OpenWindow(false);
        ASSERT_TRUE(dialog->IsShown());
        TEV::UITextButton* buttons[] = {dialog->GetNoButton(), dialog->GetYesButton(), dialog->GetHaveOneButton()};
        Push(*dialog, buttons[c.button]);
        EXPECT_FALSE(dialog->IsShown()) << c.what;
        EXPECT_EQ(listener->choices, c.choices) << c.what;
        // Shown again, it answers again.
        dialog->OpenWindow(false);
        EXPECT_TRUE(dialog->IsShown()) << c.what;
    }
    FriendlistDialogEvent event(2);
    EXPECT_TRUE(event.Is(TEV::UIEvent::CLASS_NAME));
    EXPECT_TRUE(event.Is(Kiln::GestureEvent::CLASS_NAME));
}

}  // namespace friend_scene
