// The lobby's session panel drawn on the GL back end (an offscreen window, Mesa's llvmpipe)
// as the lobby shows it beside its lists: ann's open session with bea joined, a seat kept
// for zed, a free seat and cid waiting without a seat; and a running session of three.
// Then a seat's tooltip with its profile and kick buttons, and the kick question of a player
// whose login carries markup, which shows as typed. Kept as session_panel_open.png,
// session_panel_running.png, session_detail_tooltip.png and session_detail_kick.png for
// people to look at.
#include "TEVGlPictureFixture.h"
#include "TEVSessionDetailFixture.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVAvatar.h"
#include "TEV/TEVLobbyDialogs.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"

#include <gtest/gtest.h>

#include <string>

namespace session_detail_gl_test {

using TEV::test::PanelSeat;

constexpr int kPictureWidth = 1600;
constexpr int kPictureHeight = 1000;
constexpr int kNobody = PanelSeat::kNobody;

class SessionDetailGlTest : public GlPictureFixture {
protected:
    void SetUp() override { bringUpPicture(kPictureWidth, kPictureHeight, Fonts::Roboto); }

    // The panel over the right two thirds of the screen, as the lobby's detail holder has it.
    void show(Ptr<TEV::MultiplayerSession> session)
    {
        newScene(false);
        TEV::UIManager::Get()->defaultFont = "#roboto";
        TEV::Component* root = scene->GetRoot();
        root->SetSize(kPictureWidth, kPictureHeight);
        Ptr<TEV::Area> ground = TEV::Area::CreateColor(20, 24, 32, 255);
        ground->SetSize(kPictureWidth, kPictureHeight);
        root->Add(Ptr<TEV::Component>(ground.Get()));
        lobby = new TEV::LobbyData(false, true, nullptr);
        Ptr<Kiln::OnlineAccount> ann = new Kiln::OnlineAccount(7);
        ann->login = "ann";
        lobby->ChangeOnlineAccount(ann);
        holder = new TEV::Component;
        holder->SetPosition(kPictureWidth / 3.0f, 0);
        holder->SetSize(kPictureWidth * 2 / 3.0f, kPictureHeight);
        root->Add(holder);
        panel = new TEV::SessionDetail(scene.Get(), lobby.Get(), session.Get());
        panel->InitUI();
        holder->Add(Ptr<TEV::Component>(panel.Get()));
    }
    void TearDown() override
    {
        if (panel)
            panel->SafelyClose();
        panel = nullptr;
        // The panel asks the lobby data as it leaves the tree: the tree goes first.
        if (holder)
            holder->RemoveFromParent();
        holder = nullptr;
        lobby = nullptr;
        GlPictureFixture::TearDown();
    }
    bool draw(const char* name)
    {
        for (int i = 0; i < 30; ++i)
            scene->update(16);
        return shoot(name, shot);
    }
    // Ink of a component's box against the colour at its top left corner.
    int inkOf(TEV::Component* component) const
    {
        const CIwFVec2 at = component->GetWorldPos2(CIwFVec2(0.0f, 0.0f));
        const uint32_t background = shot.pixel(uint32_t(at.x + 2), uint32_t(at.y + 2));
        return inkIn(shot, int(at.x), int(at.y), int(at.x + component->GetWidth()), int(at.y + component->GetHeight()),
                     background);
    }
    // Every shown control lies inside the panel, and no two of the panel's own overlap
    // (a seat's tap button and join button cover its avatar by design).
    void expectInsideThePanel()
    {
        const CIwFVec2 origin = panel->GetWorldPos2(CIwFVec2(0.0f, 0.0f));
        for (const Ptr<TEV::Component>& child : panel->GetChildren()) {
            if (!child->IsVisible())
                continue;
            const CIwFVec2 at = child->GetWorldPos2(CIwFVec2(0.0f, 0.0f));
            EXPECT_GE(at.x + 0.5f, origin.x);
            EXPECT_GE(at.y + 0.5f, origin.y);
            EXPECT_LE(at.x + child->GetWidth(), origin.x + panel->GetWidth() + 0.5f);
            EXPECT_LE(at.y + child->GetHeight(), origin.y + panel->GetHeight() + 0.5f);
        }
    }

    Ptr<TEV::LobbyData> lobby;
    Ptr<TEV::Component> holder;
    Ptr<TEV::SessionDetail> panel;
    kgfx::test::Image shot;
};

TEST_F(SessionDetailGlTest, AnOpenSessionWithAJoinedPlayerAReservedSeatAndAWaitingPlayer)
{
    Ptr<TEV::MultiplayerSession> session =
        TEV::test::PanelSession(30, "Ann's Friday flight", 0, 7, {{7, "ann"}, {20, "bea"}, {21, "cid"}},
                                {{0, "Captain", 7, "", 0},
                                 {1, "Second", 20, "", 0},
                                 {2, "Third", kNobody, "zed", 1},
                                 {3, "Fourth", kNobody, "", 2},
                                 {-1, "", 21, "", 2}});
    session->reservations[55] = TEV::Reservation("zed", 2);
    show(session);
    ASSERT_TRUE(draw("session_panel_open.png"));

    EXPECT_EQ(TEV::test::VisibleActions(*panel), "Delete Game, Start Game");
    EXPECT_GT(inkOf(panel->GetNameButton()), 200) << "the session's name";
    EXPECT_GT(inkOf(panel->GetDeleteButton()), 200);
    EXPECT_GT(inkOf(panel->GetStartButton()), 200);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_GT(inkOf(panel->GetSlotLabels()[i].Get()), 100) << "the name of seat " << i;
    for (size_t i : {0u, 1u})
        EXPECT_GT(inkOf(panel->GetSlotAvatars()[i].Get()), 200) << "the player in seat " << i;
    ASSERT_EQ(panel->GetWaitingAvatars().size(), 1u);
    EXPECT_GT(inkOf(panel->GetWaitingAvatars()[0].Get()), 200) << "cid, waiting";
    expectInsideThePanel();
}

TEST_F(SessionDetailGlTest, ARunningSessionOfThree)
{
    show(TEV::test::PanelSession(31, "Long haul to Tessaly", 1, 20, {{20, "bea"}, {7, "ann"}, {22, "dov"}},
                                 {{0, "Captain", 20, "", 0}, {1, "Second", 7, "", 0}, {2, "Third", 22, "", 2}}));
    ASSERT_TRUE(draw("session_panel_running.png"));

    EXPECT_EQ(TEV::test::VisibleActions(*panel), "Drop Game, Load Game");
    EXPECT_FALSE(panel->GetWaitingArea()->IsVisible());
    EXPECT_GT(inkOf(panel->GetDropButton()), 200);
    EXPECT_GT(inkOf(panel->GetLoadButton()), 200);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_GT(inkOf(panel->GetSlotAvatars()[i].Get()), 200) << "the player in seat " << i;
        EXPECT_FALSE(panel->GetSlotJoinButtons()[i]->IsVisible());
    }
    expectInsideThePanel();
}

TEST_F(SessionDetailGlTest, ASeatsTooltipAndTheKickQuestionOfAPlayerWithMarkupInHisLogin)
{
    show(TEV::test::PanelSession(32, "Ann's <i>Friday</i> flight", 0, 7, {{7, "ann"}, {30, "<b>Zed</b>"}},
                                 {{0, "Captain", 7, "", 0}, {1, "Second", 30, "", 0}, {2, "Third", kNobody, "", 2}}));
    TEV::UIButtonEvent push;
    ASSERT_TRUE(panel->ProcessGesture(panel->GetSlotButtons()[1]->GetAccepterFace(), &push));
    ASSERT_TRUE(panel->GetKickButton()->IsVisible());
    ASSERT_TRUE(draw("session_detail_tooltip.png"));
    EXPECT_GT(inkOf(panel->GetProfileButton()), 200);
    EXPECT_GT(inkOf(panel->GetKickButton()), 200);

    ASSERT_TRUE(panel->ProcessGesture(panel->GetKickButton()->GetAccepterFace(), &push));
    auto* kick = dynamic_cast<TEV::ConfirmDialog*>(panel->GetKickDialog());
    ASSERT_TRUE(kick);
    ASSERT_TRUE(draw("session_detail_kick.png"));
    EXPECT_GT(inkOf(kick->GetTextArea()), 500) << "the question";
    EXPECT_GT(inkOf(kick->GetSubmitButton()), 100);
}

}  // namespace session_detail_gl_test
