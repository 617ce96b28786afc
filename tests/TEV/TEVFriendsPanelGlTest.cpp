// The friends panel in the framework's look drawn on the GL back end (an offscreen window,
// Mesa's llvmpipe): two requests, the separator, and four friends (online in this game, in
// another game, offline, and one with unread messages), under the own header and above the
// find-user row. Kept as friends_panel_framework.png for people to look at.
#include "TEVAccountPictures.h"
#include "TEVGlPictureFixture.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVFriendItemUI.h"
#include "TEV/TEVFriendList.h"
#include "TEV/TEVFriendScrollList.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUsersData.h"

#include "Kiln/KilnConfig.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace friends_panel_gl_test {

// The canvas has to be tall enough for all seven rows at once, because the test looks at every
// row's view and asserts that none was left out.
constexpr int kPictureWidth = 760;
constexpr int kPictureHeight = 1300;

using TEV::Relation;

// The panel as the friend scene shows it once connected.
class ConnectedPanel : public TEV::test::WithAccountPictures<TEV::FriendList> {
public:
    ConnectedPanel(TEV::FriendListSettings* s, Ptr<Kiln::OnlineAccount> me) : WithAccountPictures(s, false)
    {
        // The account is assigned before SetOnline, so the panel goes online with its owner
        // already known.
        ownAccount = me;
        SetOnline();
    }
};

class FriendsPanelGlTest : public GlPictureFixture {
protected:
    void SetUp() override { bringUpPicture(kPictureWidth, kPictureHeight, Fonts::Roboto); }
};

TEST_F(FriendsPanelGlTest, TwoRequestsASeparatorAndFourFriends)
{
    newScene(false);
    // Set before the panel is made, so its labels can pick up the font the fixture loaded.
    TEV::UIManager::Get()->defaultFont = "#roboto";
    TEV::Component* root = scene->GetRoot();
    root->SetSize(kPictureWidth, kPictureHeight);
    // An opaque ground over the whole canvas gives the picture a known colour wherever the panel
    // draws nothing.
    Ptr<TEV::Area> ground = TEV::Area::CreateColor(20, 24, 32, 255);
    ground->SetSize(kPictureWidth, kPictureHeight);
    root->Add(Ptr<TEV::Component>(ground.Get()));

    Ptr<TEV::StringManager> strings = new TEV::StringManager;
    const std::map<std::string, std::string> texts = {
        {"fr_add_btn", "Add"},
        {"fr_find_friend", "Find a player"},
        {"fr_status_online", "ONLINE"},
        {"fr_status_offline", "OFFLINE"},
        {"wants_to_be_friend", "wants to be your friend"},
        {"status_menu", "In the menu"},
        {"status_now_playing", "Now playing "},
        {"amber_vale_app_name", "Amber Vale"},
        {"status_last_online", "Last online "},
        {"at_unknown_time", "a while ago"},
        {"more_than_year", "more than a year ago"},
    };
    for (const auto& [key, text] : texts)
        strings->SetText(Kiln::String(key.c_str()), Kiln::String(text.c_str()));
    Ptr<TEV::FriendListSettings> settings = TEV::FriendList::CreateDefaultSettings();
    // The strings go into the settings before the panel is constructed from them.
    settings->strings = strings;

    // The users cache holds the accounts the relations share; the second lines come from it.
    Ptr<TEV::UsersData> users = new TEV::UsersData;
    // The cache is registered with the game before the accounts are made, so rows that look a user
    // up find the same account object as the relation holds.
    game->AddDataProvider(users.Get());
    TEV::RelationsTable table;
    // Builds a relation the way the cache expects its data: a YAML record goes in, a shared
    // account comes out. The login is quoted so that a name such as Lucia<3 stays plain text. The
    // picture is set on the account afterwards, as the record has no entry for it.
    const auto add = [&](int id, Relation::Type type, const char* login, const char* state, int gameId,
                         const char* picture) {
        Ptr<Kiln::Config> record = Kiln::Config::LoadFromYamlString(Kiln::String::Format(
            "userID: %d\nlogin: \"%s\"\nonline_state: %s\ngameID: %d\n", id, login, state, gameId));
        Ptr<Relation> relation = new Relation(id, type);
        relation->seen = true;
        relation->onlineAccount = users->GetOnlineUser(record->AsMapping());
        relation->onlineAccount->avatar = picture;
        // The outer index creates the type's map on first use, so requests and friends need no
        // preparation.
        table[type][id] = relation;
    };
    add(41, Relation::RequestForMe, "Oxana", "in_game", 1, "avatars/common/female/01.png");
    add(42, Relation::RequestForMe, "Kit_the_Builder", "in_game", 1, "avatars/common/male/01.png");
    add(11, Relation::Friend, "Vexilla", "in_game", 1, "avatars/common/female/03.png");
    // Marabel alone has gameID 2, which makes hers the row for a friend in another game.
    add(12, Relation::Friend, "Marabel", "in_game", 2, "avatars/common/female/04.png");
    add(13, Relation::Friend, "Pip", "offline", 1, "avatars/common/male/03.png");
    add(14, Relation::Friend, "Lucia<3", "in_game", 1, "avatars/common/female/02.png");

    Ptr<Kiln::OnlineAccount> me = new Kiln::OnlineAccount(1);
    me->login = "Annika";
    me->avatar = "avatars/common/male/04.png";
    me->onlineState = Kiln::KilnOnlineState::IN_GAME;
    Ptr<ConnectedPanel> panel = new ConnectedPanel(settings.Get(), me);
    // The components must exist before the adapter is fetched and filled.
    panel->InitComponents();
    TEV::FriendAdapter* model = panel->GetFriendsAdapter();
    model->ProcessRelationsMap(table);
    // ProcessRelationsMap has to run first, since it creates the item looked up here. The unread
    // count is set before SortItems, so the sorting sees it.
    model->GetItemDataByUserID(14)->unreadCount = 4;
    model->SortItems(true);
    // The list window reaches 50 beyond the panel's left edge.
    panel->SetPosition(50, 0);
    // From x 50 a width of 760 - 50 = 710 brings the right edge exactly to the picture's edge.
    panel->SetSize(kPictureWidth - 50, kPictureHeight);
    panel->SetSize(kPictureWidth - 50, kPictureHeight);
    root->Add(Ptr<TEV::Component>(panel.Get()));
    model->NotifyDataSetChanged();

    // Thirty steps of 16 make 480 units of scene time, which gives the layout and any motion time
    // to settle before the picture is taken.
    for (int i = 0; i < 30; ++i)
        scene->update(16);
    kgfx::test::Image shot;
    ASSERT_TRUE(shoot("friends_panel_framework.png", shot));

    TEV::FriendScrollList* list = panel->GetFriendScrollList();
    // Two requests, one separator and four friends make seven rows.
    ASSERT_EQ(model->GetCount(), 7);
    ASSERT_EQ(list->GetShownViews().size(), 7u) << "every row fits";
    const CIwFVec2 listAt = list->GetWorldPos2(CIwFVec2(0.0f, 0.0f));
    const float listRight = listAt.x + list->GetWidth();
    for (const auto& [row, component] : list->GetShownViews()) {
        auto* view = static_cast<TEV::FriendItemUI*>(component.Get());
        // The separator row has no entry and so no name or buttons to check.
        if (!view->GetEntry())
            continue;
        // The name has ink on its row's panel.
        TEV::UITextArea* name = view->GetNameLabel();
        const CIwFVec2 at = name->GetWorldPos2(CIwFVec2(0.0f, 0.0f));
        // The pixel one step inside the label's corner serves as the row's bare background. More
        // than 40 pixels of ink against it mean that the name was really drawn.
        const uint32_t background = shot.pixel(uint32_t(at.x + 1), uint32_t(at.y + 1));
        EXPECT_GT(
            inkIn(shot, int(at.x), int(at.y), int(at.x + name->GetWidth()), int(at.y + name->GetHeight()), background),
            40)
            << "row " << row;
        // Counters and buttons stand inside the row, at its right.
        TEV::Area* rowPanel = view->GetBackground();
        // Corner-relative: the row's panel and the buttons turn about their middles.
        const float rowRight = rowPanel->GetWorldPosCenter2(CIwFVec2(0.0f, 0.0f)).x + rowPanel->GetWidth();
        EXPECT_LE(rowRight, listRight + 1) << "row " << row;
        // Rows without a reject button return null and skip these checks. Where there is one, it
        // must start right of the name and end inside the row, with one pixel allowed for
        // rounding.
        if (TEV::UITextButton* reject = view->GetRejectButton()) {
            const CIwFVec2 r = reject->GetWorldPosCenter2(CIwFVec2(0.0f, 0.0f));
            EXPECT_LE(r.x + reject->GetWidth(), rowRight + 1) << "row " << row;
            EXPECT_GE(r.x, at.x + name->GetWidth()) << "the buttons are right of the name, row " << row;
        }
    }
    TEV::FriendItemUI* lucia = nullptr;
    // Found by user id and not by row, because the sorting decides where she stands.
    for (const auto& [row, component] : list->GetShownViews()) {
        auto* view = static_cast<TEV::FriendItemUI*>(component.Get());
        if (view->GetEntry() && view->GetEntry()->GetUserId() == 14)
            lucia = view;
    }
    ASSERT_TRUE(lucia);
    EXPECT_TRUE(lucia->GetUnreadCircle()->IsVisible());
    // Beyond three quarters of the list's width counts as the right side, which leaves room for
    // changes in the look.
    EXPECT_GT(lucia->GetUnreadCircle()->GetWorldPosCenter2(CIwFVec2(0.0f, 0.0f)).x, listAt.x + list->GetWidth() * 0.75f)
        << "the counter sits at the right";
}

}  // namespace friends_panel_gl_test
