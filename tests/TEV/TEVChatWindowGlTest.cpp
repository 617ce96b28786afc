// The friends panel's chat pane drawn on the GL back end and kept for people to look at: a
// friend's conversation of six lines, one from a player of another game (his game's icon),
// one with markup in its text, which shows as typed, and one long enough to wrap into a
// taller line (chat_window.png).
#include "TEVAccountPictures.h"
#include "TEVChatPaneSupport.h"
#include "TEVGlPictureFixture.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVAvatar.h"
#include "TEV/TEVChatWindow.h"
#include "TEV/TEVFriendChatAdapter.h"
#include "TEV/TEVFriendList.h"
#include "TEV/TEVIngameChatLine.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextArea.h"

#include "Kiln/KilnStringManager.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace chat_window_gl_test {

using RC = Kiln::RefCountedPtr<TEV::Component>;
using Item = TEV::FriendChatAdapter::Item;

// The panel's own account is user 1 in game 1, so both ids differ from 1: a line with author 1 is
// the panel owner's, and any other is a friend's.
constexpr int kAnn = 5;
constexpr int kZed = 6;

using TEV::test::FriendIn;
using LoggedInPanel = TEV::test::WithAccountPictures<TEV::test::LoggedInPanel>;
// Short name for the record builder; the arguments are message id, author id, time in seconds and
// text.
constexpr auto Line = TEV::test::ChatRecord;

class ChatWindowGlTest : public GlPictureFixture {
protected:
    // The same 900 by 1300 the pane is sized to below, so the pane fills the picture.
    void SetUp() override { bringUpPicture(900, 1300, Fonts::Roboto); }
};

TEST_F(ChatWindowGlTest, AFriendsConversationOfSixLines)
{
    newScene(false);
    TEV::UIManager::Get()->defaultFont = "#roboto";
    scene->loadResources();
    TEV::Component* root = scene->GetRoot();
    Ptr<TEV::Area> back = TEV::Area::CreateColor(20, 24, 32, 255);
    back->SetSize(root->GetWidth(), root->GetHeight());
    root->Add(RC(back));

    // Panel and pane are both given this one object, so a field set on it later is seen through
    // either.
    Ptr<TEV::FriendListSettings> settings = TEV::FriendList::CreateDefaultSettings();
    settings->showChatOnlineStatus = true;
    settings->chatTextColumn = 0.36f;
    settings->chatPictureHeight = 115;
    settings->chatInputTextColor = CIwColour{30, 30, 30, 255};
    settings->profileButtonWidth = 160;
    settings->closeButtonSize = 80;
    settings->closeButtonOffsetX = -50;
    settings->strings = new TEV::StringManager;
    settings->strings->SetText("profile_in_friendlist", "Profile");
    settings->strings->SetText("send_in_friendlist", "Send");
    settings->chatStatusTextColor = CIwColour{40, 90, 160, 255};
    settings->myNameColor = CIwColour{60, 40, 30, 255};
    settings->ingameChatNameColor = CIwColour{140, 67, 51, 255};
    Ptr<LoggedInPanel> panel = new LoggedInPanel(settings.Get());
    panel->GetOwnAccount()->avatar = "avatars/common/male/02.png";
    TEV::RelationsTable table;
    // Ann is in game 1 like the panel's own account, while Zed is in game 2; that difference is
    // what the icon check on Zed's line rests on.
    Ptr<TEV::Relation> ann = FriendIn(kAnn, "ann_the_pilot", 1);
    ann->onlineAccount->avatar = "avatars/common/female/02.png";
    table[TEV::Relation::Friend][kAnn] = ann;
    table[TEV::Relation::Friend][kZed] = FriendIn(kZed, "zed", 2);
    // Hands the friends over before any line is added, so that authors 5 and 6 can be matched to
    // their accounts.
    panel->GetFriendsAdapter()->ProcessRelationsMap(table);

    Ptr<TEV::FriendChatAdapter> adapter = new TEV::FriendChatAdapter(panel.Get());
    Ptr<TEV::ChatWindow> window = new TEV::ChatWindow(panel.Get(), settings.Get());
    // Set after the pane is constructed but still ahead of InitComponents.
    settings->sendButtonImage = "common/button_trimed.png";
    settings->closeButtonImage = "common/close_frame.png";
    window->SetAdapter(adapter.Get());
    window->SetPosition(0, 0);
    window->SetSize(900, 1300);
    window->SetOffline();
    window->InitComponents();
    root->Add(RC(window));
    window->SetOnline();
    window->SetChatGroupID(91);
    window->SetHeader(ann.Get());

    // The list's width is read only after SetSize and InitComponents, and both item sizes are in
    // place before the first line is added.
    adapter->itemWidth = window->GetChatList()->GetWidth();
    adapter->itemHeight = 110;
    // Two of them in one second: they show by id.
    adapter->AddChatMessages(
        {Line(1, kAnn, 100, "Ready for a class II flight tonight?"), Line(3, kZed, 101, "Hello from the other game!"),
         Line(2, 1, 101, "Almost, my ship needs one more engine."),
         Line(4, kAnn, 102, "Type <b>bold</b> & it stays as typed"),
         Line(5, 1, 103,
              "Fine by me: I will bring the freighter plan with two cargo holds, a shield and "
              "enough cannons to keep the pirates away from our route."),
         Line(6, kAnn, 104, "See you at the start.")},
        Item::FRIEND_CHAT);
    window->SetDownloadFinished();
    // Typed but never sent, so the conversation stays at six lines.
    window->GetInputBox()->SetText("On my way");
    window->UpdateVisuals();
    for (int i = 0; i < 3; ++i)
        scene->update(16);

    // The lines in the order of the conversation, the markup as typed.
    std::map<int, TEV::IngameChatLine*> lines;
    // Keyed by position in the list, not by message id: position 0 holds id 1. A view of another
    // type becomes null and fails the check in the loop below.
    for (const auto& [position, view] : window->GetChatList()->GetShownViews())
        lines[position] = dynamic_cast<TEV::IngameChatLine*>(view.Get());
    // Must come before the indexing below, since operator[] on a missing position would insert a
    // null entry.
    ASSERT_EQ(lines.size(), 6u) << "every line is on screen";
    // Ids 2 and 3 share second 101 and 3 was added first, yet "Almost" (id 2) has to come before
    // "Hello" (id 3).
    const char* order[] = {"Ready", "Almost", "Hello", "Type", "Fine", "See"};
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(lines[i]) << i;
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // the text begins with that word.
        EXPECT_EQ(std::string(lines[i]->GetTextLabel()->GetText().c_str()).rfind(order[i], 0), 0u) << i;
    }
    // The label holds the escaped form, in which "<b>" is "&lt;b&gt;"; that is how the tags show
    // as characters instead of turning the word bold.
    EXPECT_NE(std::string(lines[3]->GetTextLabel()->GetText().c_str()).find("&lt;b&gt;bold&lt;/b&gt;"),
              std::string::npos);
    EXPECT_TRUE(lines[2]->GetPicture() && !lines[2]->GetPicture()->Is(TEV::Avatar::CLASS_NAME))
        << "the other game's icon";
    EXPECT_GT(lines[4]->GetLineHeight(), 1);
    // Position 4 is the long text of id 5, and position 5 is the short closing line it is measured
    // against.
    EXPECT_GT(lines[4]->GetHeight(), lines[5]->GetHeight()) << "the long line grows";
    for (const auto& [position, line] : lines) {
        TEV::UITextArea* text = line->GetTextLabel();
        // The text's bottom edge must stay inside its line: text starting at 10 and 90 high needs
        // a line at least 100 high.
        EXPECT_LE(text->GetY() + TEV::ChatTextHeight(text), line->GetHeight()) << position;
    }

    kgfx::test::Image shot;
    ASSERT_TRUE(shoot("chat_window.png", shot));
    // Detaches the adapter while it and the pane both still exist; the pane was also added to the
    // scene's root, so it need not end with this function's locals.
    window->SetAdapter(nullptr);
}

}  // namespace chat_window_gl_test
