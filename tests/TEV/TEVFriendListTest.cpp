// The friends panel as it is built: its settings record, the component tree, the counter
// circle and the unseen total it reports to its listeners.
#include "TEVTestGame.h"

#include "TEV/TEVEventSession.h"
#include "TEV/TEVFriendList.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUserFindAutocomplete.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using TEV::FriendList;
using TEV::NotifCircle;
using TEV::Relation;

namespace friend_panel {

// The scale the label is drawn at now, animation included.
float ShownScale(TEV::Component* component)
{
    // The first row of the rotation part is a unit vector times the scale, so its length is the
    // scale whatever the angle. An unrotated label at 1.6 gives sqrt(1.6 * 1.6 + 0) = 1.6.
    const CIwFMat& m = component->GetAnimModelTransform();
    return std::sqrt(m.m[0][0] * m.m[0][0] + m.m[0][1] * m.m[0][1]);
}

// Compares all four channels, so two colours that differ only in opacity do not match.
bool SameColour(const CIwColour& a, const CIwColour& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

class FriendPanelTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so each one starts with its own game. It outlives
    // the components held in locals of the test body.
    TEV::test::TestGame game;
};

TEST_F(FriendPanelTest, TheCircleIsHiddenAtZeroAndPopsOnlyWhenTheNumberGrowsAfterAFirstOne)
{
    // Built without a number, the circle reports -1, which keeps "no number yet" apart from a real
    // 0.
    Ptr<NotifCircle> circle = new NotifCircle(Kiln::String(""));
    EXPECT_FALSE(circle->IsVisible()) << "nothing to show yet";
    EXPECT_EQ(circle->GetNumber(), -1);
    struct Step {
        int number;
        bool pops;
        bool visible;
    };
    // The first number never pops; 3 -> 5 pops, 7 -> 5 does not; 0 hides.
    for (const Step& step :
         std::vector<Step>{{3, false, true}, {5, true, true}, {7, true, true}, {5, false, true}, {0, false, false}}) {
        // A pop left running by the step before would still enlarge the label. Without this, 7 ->
        // 5 would read the scale of the pop from 5 -> 7 and seem to pop itself.
        circle->GetLabel()->clearAnimations();
        circle->SetNumber(step.number, true);
        EXPECT_EQ(circle->GetLabel()->GetText(), Kiln::String::Format("%d", step.number)) << step.number;
        EXPECT_EQ(circle->IsVisible(), step.visible) << step.number;
        // The scale is read straight after SetNumber with no update between, so a pop has to start
        // enlarged; 1.5 is the line between popping and resting.
        EXPECT_EQ(ShownScale(circle->GetLabel()) > 1.5f, step.pops) << step.number;
        EXPECT_EQ(circle->GetNumber(), step.number);
    }
    circle->GetLabel()->clearAnimations();
    // The loop ended on 0, so 4 is a rise, and only the false flag is under test here.
    circle->SetNumber(4, false);
    EXPECT_LT(ShownScale(circle->GetLabel()), 1.5f) << "no pop without animation";
    // Hidden by hand while the number is 4: SetVisibleIfShould has to bring the circle back from
    // the number it holds.
    circle->SetVisible(false);
    circle->SetVisibleIfShould();
    EXPECT_TRUE(circle->IsVisible());

    Ptr<NotifCircle> shown = new NotifCircle(2, Kiln::String(""));
    EXPECT_TRUE(shown->IsVisible());
    EXPECT_EQ(shown->GetNumber(), 2);
    // In the loop the first SetNumber did not pop, because no number came before it. Here 2 was
    // already given, so 6 counts as growth.
    shown->SetNumber(6, true);
    EXPECT_GT(ShownScale(shown->GetLabel()), 1.5f) << "a number given at construction is a first number";
}

// A panel whose tabs exist, as its layout makes them.
class TabbedPanel : public FriendList {
public:
    TabbedPanel() : FriendList(nullptr, true) {}
    void MakeTabs()
    {
        // The tabs are assigned before the circles are created, and the panel reports no total
        // until this has run.
        friendsTab = new TEV::UITextButton("", TEV::UITextArea::TEXTFIT_NONE, nullptr);
        gameChatTab = new TEV::UITextButton("", TEV::UITextArea::TEXTFIT_NONE, nullptr);
        CreateNotificationCircles();
    }
};

// Records each reported total and returns false, so it never claims the event.
class NumberListener : public TEV::UIComponent {
public:
    bool ProcessGesture(Kiln::GestureAccepter*, const Kiln::GestureEvent* event) override
    {
        // The cast is unchecked, so this listener may be registered for UINotifNumberEvent only.
        auto* notif = static_cast<const TEV::UINotifNumberEvent*>(event);
        numbers.push_back(notif->number);
        increased.push_back(notif->increased);
        return false;
    }
    using TEV::UIComponent::ProcessGesture;
    // Both lists grow by one per event, so the same index in each describes the same report.
    std::vector<int> numbers;
    std::vector<bool> increased;
};

TEST_F(FriendPanelTest, DefaultSettingsBuildAnOfflinePanelWithoutTournaments)
{
    Ptr<TEV::FriendListSettings> s = FriendList::CreateDefaultSettings();
    EXPECT_FALSE(s->showTournamentsButton);
    EXPECT_EQ(s->panelWidth, 640);
    EXPECT_EQ(s->panelMargin, 20);
    EXPECT_TRUE(SameColour(s->chatWindowColor, CIwColour{198, 153, 107, 255}));
    EXPECT_TRUE(SameColour(s->friendNameColor, CIwColour{140, 67, 51, 255}));
    EXPECT_EQ(s->chatItemHeight, 160);
    EXPECT_EQ(s->chatWindowOffsetX, -65);
    EXPECT_EQ(s->chatInputBgType, 4);
    // These three values differ from the defaults, so the checks below can tell a panel that reads
    // its settings from one that uses fixed values: the list width must be 480, while the
    // untouched margin stays 20.
    s->myNameOfflineColor = CIwColour{9, 8, 7, 255};
    s->offlineStatusColor = CIwColour{1, 2, 3, 255};
    s->panelWidth = 480;

    Ptr<FriendList> panel = new FriendList(s.Get(), true);
    EXPECT_FALSE(panel->GetTournamentsButton());
    EXPECT_FALSE(panel->GetTournamentsCircle());
    EXPECT_FALSE(panel->GetListShadow());
    EXPECT_FALSE(panel->IsOnline());
    EXPECT_FALSE(panel->IsAbleToShow()) << "no connected account";
    EXPECT_EQ(panel->GetStatusText()->GetText(), Kiln::String("fr_status_offline"));
    EXPECT_TRUE(SameColour(panel->GetStatusText()->GetTextColor(), s->offlineStatusColor));
    EXPECT_TRUE(SameColour(panel->GetMyNameColor(), s->myNameOfflineColor));
    EXPECT_TRUE(SameColour(panel->GetOwnNameButton()->GetTextColor(), s->myNameOfflineColor));
    EXPECT_FALSE(panel->GetAddFriendButton()->IsEnabled());
    EXPECT_EQ(panel->GetFindUserField()->type, TEV::UserFindAutocomplete::TYPE_NEW_FRIEND);
    EXPECT_EQ(panel->GetListWidth(), 480);
    EXPECT_EQ(panel->GetListMargin(), 20);
    EXPECT_TRUE(panel->IsDragOutEnabled());
    EXPECT_EQ(panel->GetListWindow()->GetParent(), panel.Get());
    EXPECT_EQ(panel->GetHeaderArea()->GetParent(), panel->GetListWindow());
    EXPECT_EQ(panel->GetStatusText()->GetParent(), panel->GetHeaderArea());
    EXPECT_EQ(panel->GetFindUserField()->GetParent(), panel->GetListWindow());
    EXPECT_EQ(panel->GetLogin(12345), Kiln::String("")) << "unknown user, no session, no relation";
    EXPECT_FALSE(panel->GetOAinfoById(12345));
    EXPECT_FALSE(panel->IsCurrentSession(42));

    EXPECT_FALSE(panel->AreComponentsReady());
    panel->InitComponents();
    // The second call is deliberate: repeating the initialisation must leave the panel ready as
    // well.
    panel->InitComponents();
    EXPECT_TRUE(panel->AreComponentsReady());
}

TEST_F(FriendPanelTest, TournamentsAndShadowComeWithTheirSettings)
{
    Ptr<TEV::FriendListSettings> s = FriendList::CreateDefaultSettings();
    // Both settings depart from the defaults, with which the test above finds neither the button,
    // its circle nor the shadow.
    s->showTournamentsButton = true;
    s->listShadowImage = Kiln::String("Friendlist/shadow.png");
    Ptr<FriendList> panel = new FriendList(s.Get(), false);
    ASSERT_TRUE(panel->GetTournamentsButton());
    EXPECT_EQ(panel->GetTournamentsCircle()->GetParent(), panel->GetTournamentsButton());
    ASSERT_TRUE(panel->GetListShadow());
    EXPECT_EQ(panel->GetListShadow()->GetName(), Kiln::String("shadow"));
    EXPECT_EQ(panel->GetChildren().front().Get(), panel->GetListShadow()) << "drawn behind the list window";
}

TEST_F(FriendPanelTest, APanelBuiltDuringAGameTakesNoSessionComponentIds)
{
    TEV::EventSession* session = game.StartEventSession();
    ASSERT_TRUE(session->IsRegisteringComponents());
    // Taken before the panel is built, so a component of the panel that registered itself would
    // show in the difference.
    const size_t before = session->GetComponentManager().GetCount();
    Ptr<FriendList> panel = new FriendList(nullptr, false);
    // This box is made outside the panel's code and does register, which accounts for the + 1
    // below.
    Ptr<TEV::Component> parent = TEV::test::Box(0, 0, 500, 1000);
    TEV::RelationsTable table;
    table[Relation::Friend][5] = new Relation(5, Relation::Friend);
    panel->GetFriendsAdapter()->ProcessRelationsMap(table);
    // Asks for the row of the one friend in the table, so that components made later for list rows
    // are covered too, not only those made in the constructor.
    panel->GetFriendsAdapter()->GetComponent(0, nullptr, parent.Get(), false);
    EXPECT_EQ(session->GetComponentManager().GetCount(), before + 1) << "only the test's own box";
    EXPECT_TRUE(session->IsRegisteringComponents()) << "restored afterwards";
}

TEST_F(FriendPanelTest, TheUnseenTotalGoesToTheListenersOnceTheTabsExist)
{
    Ptr<TabbedPanel> panel = new TabbedPanel;
    Ptr<NumberListener> listener = new NumberListener;
    // Registered before the tabs exist, so that a report sent too early would be caught.
    panel->RegisterListener(TEV::UINotifNumberEvent::CLASS_NAME, listener.Get());
    TEV::FriendAdapter* adapter = panel->GetFriendsAdapter();
    adapter->AddFriendRequest(new Relation(1, Relation::RequestForMe));
    EXPECT_TRUE(listener->numbers.empty()) << "no tabs, no counter yet";

    panel->MakeTabs();
    // The request added before the tabs still counts: the first report is 2, not 1.
    adapter->AddFriendRequest(new Relation(2, Relation::RequestForMe));
    adapter->AddFriendRequest(new Relation(3, Relation::RequestForMe));
    adapter->SetOneReqSeen();
    // Requests 2 and 3 bring the total to 2 and then 3, and the seen one takes it back to 2. The
    // first report is not marked as increased, since none came before it.
    EXPECT_EQ(listener->numbers, (std::vector<int>{2, 3, 2}));
    EXPECT_EQ(listener->increased, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(panel->GetFriendsTabCircle()->GetNumber(), 2);
    EXPECT_EQ(panel->GetLastNotifiedTotal(), 2);
}

}  // namespace friend_panel
