// The framework's lobby screen drawn on the GL back end (an offscreen window, Mesa's
// llvmpipe) and kept for people to look at: three open and two running sessions, ann's own
// session of three seats on the panel with its chat of three lines, in landscape 1920 x 1080
// (lobby_landscape.png) and portrait 1080 x 1920 (lobby_portrait.png), and the connecting
// overlay over the landscape screen (lobby_connecting.png).
#include "TEVChatFeed.h"
#include "TEVGlPictureFixture.h"
#include "TEVMultiplayerLobbyV2Fixture.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVChatCommunicationData.h"
#include "TEV/TEVChatGroup.h"
#include "TEV/TEVLobbyChat.h"
#include "TEV/TEVLobbyNotices.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUsersData.h"

#include <gtest/gtest.h>

namespace lobby_scene_gl_test {

using TEV::MultiplayerSession;
using TEV::test::HoldSession;
using TEV::test::PanelSeat;
using TEV::test::PanelSession;

constexpr int kAnn = 7;
constexpr int kPanelSession = 43;
constexpr int kNobody = PanelSeat::kNobody;
constexpr int kRequired = TEV::MultiplayerLobbyV2::SLOT_REQUIRED;
constexpr int kOptional = TEV::MultiplayerLobbyV2::SLOT_OPTIONAL;

// The overlay only when a test asks for it: the picture game has no server connection.
class PictureLobby : public TEV::MultiplayerLobbyV2 {
public:
    void OnListLoading() override
    {
        if (connecting)
            MultiplayerLobbyV2::OnListLoading();
    }
    bool connecting = false;
};

class LobbySceneGlTest : public GlPictureFixture {
protected:
    void TearDown() override
    {
        if (game)
            game->ClearScenes();
        lobbyScene = nullptr;
        lobby = nullptr;
        chat = nullptr;
        GlPictureFixture::TearDown();
    }
    void show(bool connecting)
    {
        const int width = pictureWidth, height = pictureHeight;
        game = new TEV::test::TestGame(width, height);
        TEV::UIManager::Get()->defaultFont = "#roboto";
        game->AddDataProvider(new TEV::UsersData);
        chat = new TEV::ChatCommunicationData;
        game->AddDataProvider(chat.Get());
        lobby = new TEV::LobbyData(false, true, nullptr);
        lobby->autoLoadLists = false;
        game->AddDataProvider(lobby.Get());
        Ptr<Kiln::OnlineAccount> ann = new Kiln::OnlineAccount(kAnn);
        ann->login = "ann";
        lobby->ChangeOnlineAccount(ann);
        fill();
        lobby->GetSession(kPanelSession)->maxPlayers = 3;
        lobbyScene = new PictureLobby;
        lobbyScene->connecting = connecting;
        scene = lobbyScene.Get();
        game->AddScene(scene.Get());
        lobbyScene->PutSessionOnDetail(kPanelSession);
        TEV::test::FeedSessionGroup(*chat, kPanelSession, kPanelSession);
        lobbyScene->GetChatHolder()->ShowSessionChat(lobby->GetSession(kPanelSession).Get());
        lobbyScene->AddLobbyMsg(Kiln::String("Vera reached rank 4"));
        TEV::test::FeedSessionPage(*chat, kPanelSession, kPanelSession,
                                   {TEV::test::ChatLine(1, 7, "ann", "Two seats left, who is in?"),
                                    TEV::test::ChatLine(2, 30, "cid", "Me! Keep the cargo hold for me."),
                                    TEV::test::ChatLine(3, 7, "ann", "Done, we start in five minutes.")});
        for (int i = 0; i < 30; ++i)
            scene->update(16);
    }
    void fill()
    {
        HoldSession(*lobby, PanelSession(40, "Night run", 0, 20, {{20, "bea"}}, {}, false), MultiplayerSession::Open);
        HoldSession(*lobby,
                    PanelSession(kPanelSession, "Ann's cargo run", 0, kAnn, {{kAnn, "ann"}, {30, "cid"}},
                                 {{0, "Captain", kAnn, "", kRequired},
                                  {1, "Second", 30, "", kRequired},
                                  {2, "Third", kNobody, "", kOptional}}),
                    MultiplayerSession::Open);
        HoldSession(*lobby, PanelSession(44, "Freighters only", 0, 31, {{31, "dan"}, {32, "eve"}}, {}, false),
                    MultiplayerSession::Open);
        HoldSession(*lobby, PanelSession(42, "Long haul", 1, 20, {{20, "bea"}, {kAnn, "ann"}}, {}, false),
                    MultiplayerSession::Running);
        HoldSession(*lobby, PanelSession(45, "Deep space", 1, kAnn, {{kAnn, "ann"}, {32, "eve"}}, {}, false),
                    MultiplayerSession::Running);
        lobby->listLoaded = true;
    }
    // Ink of a component's box against the colour at its top left corner.
    int inkOf(TEV::Component* component) const
    {
        const CIwFVec2 at = component->GetWorldPos2(CIwFVec2(0.0f, 0.0f));
        const uint32_t background = shot.pixel(uint32_t(at.x + 2), uint32_t(at.y + 2));
        return inkIn(shot, int(at.x), int(at.y), int(at.x + component->GetWidth()), int(at.y + component->GetHeight()),
                     background);
    }
    // Each component's box lies inside the screen and clear of the close button.
    void expectClearOfTheCloseButton()
    {
        const TEV::Component* close = lobbyScene->GetCloseButton();
        for (const TEV::Component* c : {static_cast<const TEV::Component*>(lobbyScene->GetOpenList()),
                                        static_cast<const TEV::Component*>(lobbyScene->GetRunningList()),
                                        static_cast<const TEV::Component*>(lobbyScene->GetChatHolder()),
                                        static_cast<const TEV::Component*>(lobbyScene->GetDetailHolder()),
                                        static_cast<const TEV::Component*>(lobbyScene->GetNewGameButton()),
                                        static_cast<const TEV::Component*>(lobbyScene->GetHeaderArea())}) {
            const bool apart = c->GetRight() <= close->GetLeft() || c->GetTop() >= close->GetBottom();
            EXPECT_TRUE(apart) << c->GetLeft() << "," << c->GetTop();
            EXPECT_LE(c->GetRight(), float(pictureWidth) + 0.5f);
            EXPECT_LE(c->GetBottom(), float(pictureHeight) + 0.5f);
        }
    }

    Ptr<PictureLobby> lobbyScene;
    Ptr<TEV::LobbyData> lobby;
    Ptr<TEV::ChatCommunicationData> chat;
    kgfx::test::Image shot;
};

class LandscapeLobbyGlTest : public LobbySceneGlTest {
protected:
    void SetUp() override { bringUpPicture(1920, 1080, Fonts::Roboto); }
};

class PortraitLobbyGlTest : public LobbySceneGlTest {
protected:
    void SetUp() override { bringUpPicture(1080, 1920, Fonts::Roboto); }
};

TEST_F(LandscapeLobbyGlTest, ShowsTheListsThePanelAndTheChat)
{
    show(false);
    ASSERT_EQ(lobbyScene->GetSessionDetailID(), kPanelSession);
    ASSERT_EQ(lobbyScene->GetOpenAdapter()->GetCount(), 3);
    ASSERT_EQ(lobbyScene->GetRunningAdapter()->GetCount(), 2);
    ASSERT_TRUE(shoot("lobby_landscape.png", shot));
    expectClearOfTheCloseButton();
    EXPECT_GT(inkOf(lobbyScene->GetCloseButton()), 100) << "the X shows";
    EXPECT_GT(inkOf(lobbyScene->GetNewGameButton()), 300);
    EXPECT_GT(inkOf(lobbyScene->GetOpenList()), 2000);
    EXPECT_GT(inkOf(lobbyScene->GetRunningList()), 2000);
    EXPECT_GT(inkOf(lobbyScene->GetChatHolder()), 2000);
    EXPECT_GT(inkOf(lobbyScene->GetDetailHolder()), 2000);
}

TEST_F(PortraitLobbyGlTest, StacksThePanelOverTheChat)
{
    show(false);
    ASSERT_TRUE(lobbyScene->IsPortrait());
    ASSERT_TRUE(shoot("lobby_portrait.png", shot));
    expectClearOfTheCloseButton();
    EXPECT_EQ(lobbyScene->GetDetailHolder()->GetBottom(), lobbyScene->GetChatHolder()->GetTop());
    EXPECT_GT(inkOf(lobbyScene->GetChatHolder()), 2000);
    EXPECT_GT(inkOf(lobbyScene->GetDetailHolder()), 2000);
}

TEST_F(LandscapeLobbyGlTest, TheConnectingOverlayLiesOverTheWholeScreen)
{
    show(true);
    ASSERT_TRUE(lobbyScene->GetConnectionOverlay()->IsVisible());
    ASSERT_TRUE(shoot("lobby_connecting.png", shot));
    // The band's text in the middle of the screen.
    const uint32_t band = shot.pixel(20, 540);
    EXPECT_GT(inkIn(shot, 700, 500, 1220, 580, band), 200);
}

}  // namespace lobby_scene_gl_test
