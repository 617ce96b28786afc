// The lobby's chat box and a notice, drawn on the GL back end (an offscreen window, Mesa's
// llvmpipe) and kept for people to look at: the box with its lobby and session tabs and a
// session chat of five lines, one from a login with markup in it (lobby_chat.png), and the
// locked-session notice, whose long text wraps inside its margins (lobby_notice.png).
#include "TEVChatFeed.h"
#include "TEVGlPictureFixture.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVChatCommunicationData.h"
#include "TEV/TEVLobbyChat.h"
#include "TEV/TEVLobbyNotices.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUsersData.h"

#include "Kiln/KilnTextSimple.h"

#include <gtest/gtest.h>

#include <set>

namespace lobby_chat_gl_test {

using RC = Kiln::RefCountedPtr<TEV::Component>;

constexpr int kSession = 31;
constexpr const char* kLockedText =
    "We are sorry, this game was locked by developers, because you or some of your fellow players reported a "
    "bug. Our programmers are examining the problem.\nOnce the game gets fixed, it will be launched again, and "
    "the timers will be reset.";

class LobbyChatGlTest : public GlPictureFixture {
protected:
    void SetUp() override { bringUpPicture(1000, 900, Fonts::Roboto); }
    void TearDown() override
    {
        chat = nullptr;
        users = nullptr;
        GlPictureFixture::TearDown();
    }
    TEV::Component* ground()
    {
        newScene(false);
        TEV::UIManager::Get()->defaultFont = "#roboto";
        users = new TEV::UsersData;
        game->AddDataProvider(users.Get());
        chat = new TEV::ChatCommunicationData;
        game->AddDataProvider(chat.Get());
        scene->loadResources();
        TEV::Component* root = scene->GetRoot();
        Ptr<TEV::Area> back = TEV::Area::CreateColor(20, 24, 32, 255);
        back->SetSize(root->GetWidth(), root->GetHeight());
        root->Add(RC(back));
        return root;
    }

    Ptr<TEV::UsersData> users;
    Ptr<TEV::ChatCommunicationData> chat;
};

TEST_F(LobbyChatGlTest, TheBoxWithBothTabsAndASessionChatOfFiveLines)
{
    TEV::Component* root = ground();
    TEV::test::FeedSessionGroup(*chat, kSession, kSession);
    Ptr<TEV::ChatHolder> holder = new TEV::ChatHolder(nullptr, nullptr);
    holder->InitUI();
    holder->SetPosition(0, 0);
    holder->SetSize(1000, 900);
    root->Add(RC(holder));
    holder->AddLobbyMsg(TEV::test::ChatLine(-1, -1, "", "Vera reached rank 4"));
    holder->ShowSessionChat(kSession, "Night <run>");
    TEV::test::FeedSessionPage(*chat, kSession, kSession,
                               {TEV::test::ChatLine(1, 5, "Ann", "Anyone up for a class II flight?"),
                                TEV::test::ChatLine(2, 6, "<b>Zed</b>", "Me! Give me a minute to finish my coffee."),
                                TEV::test::ChatLine(3, 5, "Ann", "Great, I'll open the seats."),
                                TEV::test::ChatLine(4, 7, "Bo",
                                                    "Count me in & keep a cargo hold free, please: "
                                                    "I want to try the new freighter plan tonight."),
                                TEV::test::ChatLine(5, 6, "<b>Zed</b>", "Ready.")});
    holder->GetInputBox()->SetText("See you at the start");
    for (int i = 0; i < 3; ++i)
        scene->update(16);

    TEV::ChatWidget* session = holder->GetWidget(TEV::ChatAdapter::CHAT_SESSION);
    ASSERT_EQ(session->GetAdapter()->GetCount(), 5);
    // The login with markup shows as typed, never as bold.
    // A message of two lines grows its row beyond a line's.
    bool literal = false;
    float oneLine = 0, twoLines = 0;
    for (const auto& [position, view] : session->GetMessageList()->GetShownViews()) {
        auto* text = static_cast<TEV::UITextArea*>(view.Get());
        if (position == 1)
            literal = std::string(text->GetText().c_str()).find("&lt;b&gt;Zed&lt;/b&gt;") != std::string::npos;
        if (position == 3)
            twoLines = text->GetHeight();
        if (position == 4)
            oneLine = text->GetHeight();
    }
    EXPECT_TRUE(literal);
    EXPECT_GE(oneLine, 60.0f);
    EXPECT_GT(twoLines, oneLine + 30.0f);

    kgfx::test::Image shot;
    ASSERT_TRUE(shoot("lobby_chat.png", shot));
    // Both tabs carry their titles' ink.
    const uint32_t title = shot.pixel(30, 30);
    EXPECT_GT(inkIn(shot, 40, 30, 480, 110, title), 50);
    EXPECT_GT(inkIn(shot, 520, 30, 960, 110, shot.pixel(530, 30)), 50);
}

TEST_F(LobbyChatGlTest, TheLockedSessionNoticeWrapsInsideItsMargins)
{
    TEV::Component* root = ground();
    Ptr<TEV::TextNotif> notice = new TEV::TextNotif(kLockedText);
    root->Add(RC(notice));
    // A window is placed by its centre.
    notice->SetSize(900, 600);
    notice->SetPosition(500, 450);
    notice->OpenWindow(false);
    for (int i = 0; i < 3; ++i)
        scene->update(16);

    const TEV::UITextArea* text = notice->GetTextArea();
    ASSERT_TRUE(text->GetLabel() && text->GetLabel()->GetTextObject());
    Kiln::TextSimple* laidOut = text->GetLabel()->GetTextObject();
    EXPECT_LE(laidOut->GetTextWidth(), 700.0f);
    EXPECT_LE(laidOut->GetTextHeight(), 400.0f);

    kgfx::test::Image shot;
    ASSERT_TRUE(shoot("lobby_notice.png", shot));
    // Nothing is drawn in the margins but the window's blue.
    const uint32_t blue = shot.pixel(60, 160);
    EXPECT_EQ(inkIn(shot, 55, 155, 145, 745, blue), 0);
    EXPECT_EQ(inkIn(shot, 855, 155, 945, 745, blue), 0);
    EXPECT_GT(inkIn(shot, 150, 250, 850, 650, blue), 500);
}

}  // namespace lobby_chat_gl_test
