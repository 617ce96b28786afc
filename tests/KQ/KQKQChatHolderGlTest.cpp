// The lobby's chat window in the game's look, in the game's lobby on its own canvas: the
// tab-less frame while only the lobby chat shows, the two tab halves with the shown chat's
// tab highlighted once a session's chat opens, no widget for an unknown chat type, white
// lines without stripes, and the window with both tabs and the session tab shown kept as
// lobby_chat_game.png.
#include "KQCanvasGameGlFixture.h"
#include "../TEV/TEVChatFeed.h"

#include "KQKQChatAdapter.h"
#include "KQKQChatHolder.h"
#include "KQKQChatWidget.h"
#include "KQMultiplayerLobbyV2.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVChatCommunicationData.h"
#include "TEV/TEVLobbyChat.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVLobbyNotices.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/Network/KilnOnlineAccount.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

namespace game_chat_test {

constexpr int kAnn = 7;
constexpr int kSession = 41;
constexpr int kGroup = 12;

// Compares texture objects, not file names. The middle test keeps an area without a texture from
// matching a picture that was not found, since two null pointers would compare equal.
bool shows(TEV::Area* area, const char* picture)
{
    return area && area->GetTexture() && area->GetTexture() == TEV::Area::FindTexture(picture);
}

class GameChatGlTest : public CanvasGameGlFixture {
protected:
    void SetUp() override { bringUpCanvasGame(768, 1024); }
    // The chat provider is added only if the game has none, and the one registered is then fetched
    // back, so the tests feed the same object the game reads. Automatic list loading is turned off
    // before the lobby is registered; open() marks the list as loaded by hand instead.
    void beforeSession() override
    {
        if (!game->GetDataProvider(TEV::ChatCommunicationData::CLASS_NAME))
            game->AddDataProvider(new TEV::ChatCommunicationData);
        chat = static_cast<TEV::ChatCommunicationData*>(
            game->GetDataProvider(TEV::ChatCommunicationData::CLASS_NAME).Get());
        lobby = new TEV::LobbyData(false, true, nullptr);
        lobby->autoLoadLists = false;
        game->AddDataProvider(lobby.Get());
        Ptr<Kiln::OnlineAccount> ann = new Kiln::OnlineAccount(kAnn);
        ann->login = "ann";
        lobby->ChangeOnlineAccount(ann);
    }
    // The scenes go first, while the game and its data providers still exist, then the fixture's
    // references, and the base fixture comes last. The check on game covers a set-up that ended
    // before there was one.
    void TearDown() override
    {
        if (game)
            game->ClearScenes();
        scene = nullptr;
        lobby = nullptr;
        chat = nullptr;
        CanvasGameGlFixture::TearDown();
    }
    // The list is marked as loaded before the scene is built, so the scene starts with a finished
    // list. The cast leaves holder null if the lobby made another kind of holder, which is why
    // each test asserts it first.
    void open()
    {
        lobby->listLoaded = true;
        scene = new KQ::MultiplayerLobbyV2;
        game->AddScene(scene.Get());
        holder = dynamic_cast<KQ::KQChatHolder*>(scene->GetChatHolder());
    }
    KQ::KQChatWidget* widget(int type) const
    {
        return holder ? dynamic_cast<KQ::KQChatWidget*>(holder->GetWidget(type)) : nullptr;
    }

    Ptr<TEV::ChatCommunicationData> chat;
    Ptr<TEV::LobbyData> lobby;
    Ptr<KQ::MultiplayerLobbyV2> scene;
    // A plain pointer into the scene, which keeps the holder alive: do not use it once the scene
    // is cleared.
    KQ::KQChatHolder* holder = nullptr;
};

TEST_F(GameChatGlTest, OneChatShowsTheTablessFrameAndTwoShareTheTabs)
{
    open();
    ASSERT_NE(holder, nullptr) << "the lobby makes the game's holder";
    KQ::KQChatWidget* lobbyChat = widget(TEV::ChatAdapter::CHAT_LOBBY);
    KQ::KQChatWidget* sessionChat = widget(TEV::ChatAdapter::CHAT_SESSION);
    ASSERT_TRUE(lobbyChat && sessionChat);
    // Neither 2 nor -1 is a chat type, and the holder must answer both with null rather than with
    // a default widget.
    EXPECT_EQ(holder->CreateChatWidget(2).Get(), nullptr);
    EXPECT_EQ(holder->CreateChatWidget(-1).Get(), nullptr);
    EXPECT_NE(dynamic_cast<KQ::KQChatAdapter*>(lobbyChat->GetAdapter()), nullptr);
    // The bottom frame is drawn first, behind the chats and the input row.
    EXPECT_EQ(holder->GetChildren().front().Get(), static_cast<TEV::Component*>(holder->GetBottomFrame()));
    EXPECT_EQ(holder->GetBgType(), TEV::Area::BG_NONE);

    // Taken while the lobby chat is alone and used as the measure for everything below. With a
    // width of 600, the tab picture goes from 600 to 300 once the session's chat opens, and the
    // session's tab starts at 300.
    const float w = lobbyChat->GetWidth();
    EXPECT_TRUE(shows(lobbyChat->GetTabBackground(), "multiplayerMenu/window_lobby_chat_without_tab.png"));
    EXPECT_FLOAT_EQ(lobbyChat->GetTabBackground()->GetWidth(), w);
    EXPECT_FLOAT_EQ(lobbyChat->GetTitleArea()->GetWidth(), w / 2);
    EXPECT_FLOAT_EQ(lobbyChat->GetTitleArea()->GetX(), 0);

    holder->ShowSessionChat(kSession, "Night run");
    EXPECT_TRUE(shows(sessionChat->GetTabBackground(), "multiplayerMenu/window_lobby_chat_tab2_highlight.png"));
    EXPECT_TRUE(shows(lobbyChat->GetTabBackground(), "multiplayerMenu/window_lobby_chat_tab1.png"));
    EXPECT_FLOAT_EQ(lobbyChat->GetTabBackground()->GetX(), 0);
    EXPECT_FLOAT_EQ(lobbyChat->GetTabBackground()->GetWidth(), w / 2);
    EXPECT_FLOAT_EQ(sessionChat->GetTabBackground()->GetX(), w / 2);
    EXPECT_FLOAT_EQ(sessionChat->GetTabBackground()->GetWidth(), w / 2);
    // The titles shift with the tabs: the lobby's from 0 to 10, the session's to 10 left of the
    // middle, so 290 for a width of 600.
    EXPECT_FLOAT_EQ(lobbyChat->GetTitleArea()->GetX(), 10);
    EXPECT_FLOAT_EQ(sessionChat->GetTitleArea()->GetX(), w / 2 - 10);
    EXPECT_FALSE(lobbyChat->GetMessageList()->IsVisible());
    EXPECT_TRUE(sessionChat->GetMessageList()->IsVisible());

    // The lobby tab in front again: the highlight moves with it.
    holder->CycleChat();
    EXPECT_TRUE(shows(lobbyChat->GetTabBackground(), "multiplayerMenu/window_lobby_chat_tab1_highlight.png"));
    EXPECT_TRUE(shows(sessionChat->GetTabBackground(), "multiplayerMenu/window_lobby_chat_tab2.png"));
    EXPECT_FALSE(sessionChat->GetMessageList()->IsVisible());
}

TEST_F(GameChatGlTest, TheLobbyChatWithBothTabsAndTheSessionTabShown)
{
    open();
    ASSERT_NE(holder, nullptr);
    // The session's group is fed before the page further down, which names the same session and
    // group. The lobby line added next belongs to the other chat and must not turn up among the
    // session's messages.
    TEV::test::FeedSessionGroup(*chat, kSession, kGroup);
    holder->AddLobbyMsg(TEV::test::ChatLine(-1, -1, "", "Vera reached rank 4"));
    holder->ShowSessionChat(kSession, "Night <run>");
    TEV::test::FeedSessionPage(
        *chat, kSession, kGroup,
        {TEV::test::ChatLine(1, 5, "ann", "Anyone up for a class II flight?"),
         TEV::test::ChatLine(2, 6, "<b>Zed</b>", "Me! Give me a minute to finish my coffee."),
         TEV::test::ChatLine(3, 5, "ann", "Great, I'll open the seats."),
         TEV::test::ChatLine(4, 8, "bo",
                             "Count me in & keep a cargo hold free, please: I want to try the new "
                             "freighter plan tonight.")});
    holder->GetInputBox()->SetText("See you at the start");
    settle();
    // The overlay would lie over the chat in the picture. It is hidden after settle(), so that
    // frames run there cannot bring it back before the shot.
    if (scene->GetConnectionOverlay())
        scene->GetConnectionOverlay()->SetVisible(false);

    KQ::KQChatWidget* sessionChat = widget(TEV::ChatAdapter::CHAT_SESSION);
    ASSERT_NE(sessionChat, nullptr);
    // Four lines were fed to the session; a fifth would mean that the lobby's line about Vera had
    // leaked into this chat.
    ASSERT_EQ(sessionChat->GetAdapter()->GetCount(), 4);
    // White lines on the window, no stripes; the login with markup shows as typed.
    Ptr<TEV::Component> first =
        sessionChat->GetAdapter()->GetComponent(1, nullptr, sessionChat->GetMessageList(), false);
    // Index 1 is the second of the four lines, the one whose login contains markup.
    auto* text = dynamic_cast<TEV::UITextArea*>(first.Get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetBgType(), TEV::Area::BG_NONE);
    // The text area interprets markup, so the login has to be stored escaped: "&lt;b&gt;Zed" is
    // drawn as the typed characters, while a raw tag would turn the name bold.
    EXPECT_NE(std::string(text->GetText().c_str()).find("&lt;b&gt;Zed"), std::string::npos);
    // The input row and the send button sit inside the window.
    EXPECT_LE(holder->GetSendButton()->GetRight(), holder->GetWidth());
    EXPECT_FLOAT_EQ(holder->GetSendButton()->GetX(), holder->GetInputBox()->GetRight());
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "lobby_chat_game.png", shot, CIwColour{16, 20, 32, 255}));
}

}  // namespace game_chat_test
