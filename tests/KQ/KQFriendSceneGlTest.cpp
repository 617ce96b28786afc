// The friends corner over the main menu, drawn: the button with its online count and unseen
// counter, the panel slid in with friends in their player colours (one in the substitute of
// the local user's colour), and the question a user without an online account gets.
#include "KQCanvasGameGlFixture.h"

#include "KQFriendList.h"
#include "KQMainMenuScene.h"
#include "KQProfile.h"
#include "KQProfiles.h"

#include "TEV/TEVFriendScene.h"
#include "TEV/TEVFriendlistDialog.h"
#include "TEV/TEVNotifCircle.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUserRelationsBase.h"

#include "Kiln/Network/KilnOnlineAccount.h"

#include <gtest/gtest.h>

namespace kq_friend_scene_gl {

class Panel : public KQ::FriendList {
public:
    Panel() : FriendList(false) {}
    // SetOnline follows the assignment, so it already runs with the new account in place. The
    // caller keeps its own Ptr to the account.
    void SetAccount(Kiln::OnlineAccount* account)
    {
        ownAccount = account;
        SetOnline();
    }
};

class FriendSceneGlTest : public CanvasGameGlFixture {
protected:
    void SetUp() override
    {
        bringUpCanvasGame(1080, 1920);
        // A skip or fatal failure inside the helper returns only from the helper, so SetUp has to
        // stop by itself before it touches the game.
        if (IsSkipped() || HasFatalFailure())
            return;
        profiles = new KQ::Profiles;
        game->SetProfiles(profiles);
        Ptr<KQ::Profile> profile = new KQ::Profile(Kiln::String("Ann"));
        profiles->AddProfile(profile.Get(), true);
        relations = new TEV::UserRelations;
        game->AddDataProvider(relations.Get());
        // Three of them online, one of them with the local user's red.
        addFriend(11, "Bohuslav", Kiln::COLOR_RED, Kiln::KilnOnlineState::IN_LOBBY, "avatars/common/male/01.png");
        addFriend(12, "Ctirad", Kiln::COLOR_GREEN, Kiln::KilnOnlineState::IN_GAME, "avatars/common/male/02.png");
        addFriend(13, "Dobromila", Kiln::COLOR_YELLOW, Kiln::KilnOnlineState::IN_SESSION,
                  "avatars/common/female/01.png");
        addFriend(14, "Eliska", Kiln::COLOR_BLUE, Kiln::KilnOnlineState::OFFLINE, "avatars/common/female/03.png");
        // Made without an account, which the last test relies on; a test that needs a local user
        // calls SetAccount itself.
        panel = new Panel;
        game->SetFriendList(Ptr<TEV::FriendList>(panel.Get()));
    }
    // Runs even when SetUp stopped early, hence the check of game. The scenes are cleared before
    // the game lets go of the friend list and profiles, and the fixture's own references go before
    // the base teardown.
    void TearDown() override
    {
        menu = nullptr;
        if (game) {
            game->ClearScenes();
            game->SetFriendList(nullptr);
            game->SetProfiles(nullptr);
        }
        panel = nullptr;
        relations = nullptr;
        profiles = nullptr;
        CanvasGameGlFixture::TearDown();
    }
    // The state decides whether the friend counts in the button's number, and the colour is what
    // the panel may have to substitute. No listener is called here; openMenu does that once the
    // scene exists.
    void addFriend(int id, const char* login, Kiln::Color color, Kiln::KilnOnlineState::OnlineState state,
                   const char* picture)
    {
        Ptr<TEV::Relation> relation = new TEV::Relation(id, TEV::Relation::Friend);
        relation->seen = true;
        relation->onlineAccount = new Kiln::OnlineAccount(id);
        relation->onlineAccount->login = login;
        relation->onlineAccount->color = color;
        relation->onlineAccount->onlineState = state;
        relation->onlineAccount->onlineGameId = 1;
        relation->onlineAccount->avatar = picture;
        relations->GetRelationList(TEV::Relation::Friend)[id] = relation;
    }
    // The menu with the friends corner over it.
    TEV::FriendScene* openMenu()
    {
        menu = new KQ::MainMenuScene;
        game->changeScene(Ptr<Kiln::BaseScene>(menu.Get()));
        // One frame passes between the change of scene and the lookup, in which the friends corner
        // joins the menu. The test never pushes it itself.
        game->update(16);
        auto* friends = static_cast<TEV::FriendScene*>(game->GetSceneByHash(TEV::FriendScene::CLASS_NAME));
        if (friends)
            relations->InvokeListeners(new TEV::RelationsMapDE(&relations->GetRelations()));
        // Null when no corner came up, so each test asserts the result before using it. The
        // listeners were called above because the relations were filled before this scene existed.
        return friends;
    }
    // Each frame stands for 16 ms, so run(60) covers 0.96 seconds and run(90) 1.44 seconds for the
    // animations to finish.
    void run(int frames)
    {
        for (int i = 0; i < frames; ++i)
            game->update(16);
    }
    // Draws just these two scenes, the menu first and the corner over it, on opaque black. A
    // failed assertion here leaves only this helper; the calling test goes on.
    void shoot(const char* name, TEV::FriendScene* friends)
    {
        kgfx::test::Image shot;
        ASSERT_TRUE(shootScenes(*game, {menu.Get(), friends}, name, shot, CIwColour{0, 0, 0, 255}));
    }
    // Hands the button event straight to the open button's accepting face, so no touch position is
    // involved. The event lives on the stack and is valid only during the call.
    void push(TEV::FriendScene* friends)
    {
        TEV::UIButtonEvent event;
        friends->ProcessGesture(friends->GetOpenButton()->GetAccepterFace(), &event);
    }

    Ptr<KQ::Profiles> profiles;
    Ptr<TEV::UserRelations> relations;
    Ptr<Panel> panel;
    Ptr<KQ::MainMenuScene> menu;
};

TEST_F(FriendSceneGlTest, TheCornerButtonShowsTheOnlineFriendsAndTheUnseenCounter)
{
    TEV::FriendScene* friends = openMenu();
    ASSERT_NE(friends, nullptr);
    friends->NotifyUnseen(2, false);
    run(60);
    // Four friends less the offline one: being in the lobby, in a game or in a session all count
    // as online.
    EXPECT_EQ(friends->GetOpenButton()->GetText(), Kiln::String("3"));
    TEV::UITextButton* button = friends->GetOpenButton();
    EXPECT_FLOAT_EQ(button->GetX(), 5);
    // The lower edge sits on the virtual height without its fraction, so the expected value is
    // truncated too.
    EXPECT_FLOAT_EQ(button->GetY() + button->GetHeight(), std::trunc(game->GetVirtualScreen()->GetVirtualHeight()));
    ASSERT_NE(friends->GetUnseenCounter(), nullptr);
    EXPECT_FLOAT_EQ(friends->GetUnseenCounter()->GetX(), 170);
    shoot("friend_scene_closed.png", friends);
}

TEST_F(FriendSceneGlTest, TheButtonSlidesThePanelInWithTheFriendsInTheirColours)
{
    Ptr<Kiln::OnlineAccount> me = new Kiln::OnlineAccount(1);
    me->login = "Ann";
    me->color = Kiln::COLOR_RED;
    me->onlineState = Kiln::KilnOnlineState::IN_LOBBY;
    me->avatar = "avatars/common/female/02.png";
    // The account is set before the menu opens, so the corner meets a panel that already has its
    // user. The local me keeps the account alive throughout the test.
    panel->SetAccount(me.Get());
    TEV::FriendScene* friends = openMenu();
    ASSERT_NE(friends, nullptr);
    push(friends);
    run(90);
    ASSERT_TRUE(friends->IsShown());
    EXPECT_TRUE(panel->IsVisible());
    // The list holds all four friends, including the offline one that the button's number leaves
    // out.
    EXPECT_EQ(panel->GetFriendsAdapter()->GetCount(), 4);
    // The red friend of a red local user shows in blue.
    const CIwColour substitute = panel->GetFriendNameSelectedColor(11, false);
    EXPECT_EQ(substitute.b, 200);
    shoot("friend_scene_open.png", friends);
}

TEST_F(FriendSceneGlTest, WithoutAnAccountTheButtonAsksForOne)
{
    TEV::FriendScene* friends = openMenu();
    ASSERT_NE(friends, nullptr);
    // With no account set, the same press must open the question and leave the panel closed.
    push(friends);
    run(60);
    EXPECT_FALSE(friends->IsShown());
    TEV::FriendlistDialog* dialog = friends->GetNoAccountDialog();
    ASSERT_TRUE(dialog->IsShown());
    EXPECT_FLOAT_EQ(dialog->GetNoButton()->GetWidth(), 300) << "the game's button size";
    shoot("no_account_dialog.png", friends);
}

}  // namespace kq_friend_scene_gl
