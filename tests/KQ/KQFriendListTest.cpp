// The game's friends panel: users in their player colours with the local user's colour
// substituted, the friends' names blue (yellow for a blue local user), the request buttons
// that grow with the screen, the picture tabs, the avatars and the game's settings.
#include "KQComputerFlight.h"
#include "KQSessionFixture.h"

#include "KQAvatar.h"
#include "KQFriendList.h"
#include "KQGame.h"
#include "KQPlayer.h"

#include "TEV/TEVFriendScene.h"
#include "TEV/TEVFriendlistDialog.h"
#include "TEV/TEVNotifCircle.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUserRelationsBase.h"

#include "Kiln/Network/KilnOnlineAccount.h"
#include "s3eDevice.h"
#include "s3eDeviceBackend.h"

#include <gtest/gtest.h>

#include <string>

namespace kq_friend_list {

using KQ::FriendList;

// Makes the protected virtual screen reachable, so a test can start from the tablet canvas and
// then change its width. The corner test further down counts on that canvas being 2048 high.
class PanelGame : public KQ::Game {
public:
    PanelGame() { virtualScreen = TabletCanvas(); }
    // Alters the existing screen in place and leaves its height alone. Call it before generating
    // the control to be measured, because the tests read a size straight after generation.
    void SetScreenWidth(float width) { virtualScreen->virtualWidth = width; }
};

// Puts an account into the panel by plain assignment, with no sign-in and no online notification.
// Until SetAccount is called the panel stands for a user without an account.
class Panel : public FriendList {
public:
    Panel() : FriendList(false) {}
    // Takes a raw pointer, and nullptr removes the account again. The tests keep their own Ptr to
    // the account for as long as the panel may read it.
    void SetAccount(Kiln::OnlineAccount* account) { ownAccount = account; }
};

// Turns a colour into decimal text such as "0,130,200,255", so that one comparison covers all four
// channels and a failure prints them readably. std::to_string widens each channel to a number, so
// none is printed as a character.
std::string Rgba(const CIwColour& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// The account starts in the lobby, which counts as online. That matters for GetMyNameColor, which
// gives the highlight colour to an online user and the plain one to an offline user.
Ptr<Kiln::OnlineAccount> Account(int id, Kiln::Color color)
{
    Ptr<Kiln::OnlineAccount> account = new Kiln::OnlineAccount(id);
    account->color = color;
    account->onlineState = Kiln::KilnOnlineState::IN_LOBBY;
    return account;
}

class KQFriendListTest : public GameSessionFixture<PanelGame> {
protected:
    // The string manager is registered under "gameStrings" before the panel is made, and the
    // settings test expects the panel's settings to hold this very object. No account is set here,
    // so each test begins without a local user.
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        strings = new TEV::StringManager;
        game->SetStringManager("gameStrings", strings);
        relations = new TEV::UserRelations;
        game->AddDataProvider(relations.Get());
        panel = new Panel;
    }
    void TearDown() override
    {
        panel = nullptr;
        relations = nullptr;
        GameSessionFixture::TearDown();
    }
    // Files the relation under the user's id, which is the key the colour getters are asked with.
    // Using an id twice would leave only the later relation. No listener is called here; the tests
    // query the panel directly afterwards.
    void AddFriend(int id, Kiln::Color color)
    {
        Ptr<TEV::Relation> relation = new TEV::Relation(id, TEV::Relation::Friend);
        relation->onlineAccount = Account(id, color);
        relations->GetRelationList(TEV::Relation::Friend)[id] = relation;
    }

    Ptr<TEV::StringManager> strings;
    Ptr<TEV::UserRelations> relations;
    Ptr<Panel> panel;
};

// The substitutes form a ring: green gives red, red gives blue, blue gives yellow and yellow gives
// green. A colour outside the ring, such as violet, gives COLOR_NONE.
TEST_F(KQFriendListTest, GetNextColorGivesEachPlayerColourItsSubstitute)
{
    const std::pair<Kiln::Color, Kiln::Color> cases[] = {
        {Kiln::COLOR_GREEN, Kiln::COLOR_RED},   {Kiln::COLOR_YELLOW, Kiln::COLOR_GREEN},
        {Kiln::COLOR_BLUE, Kiln::COLOR_YELLOW}, {Kiln::COLOR_RED, Kiln::COLOR_BLUE},
        {Kiln::COLOR_NONE, Kiln::COLOR_NONE},   {Kiln::COLOR_VIOLET, Kiln::COLOR_NONE}};
    // The second round repeats all the queries on the same panel, so an answer that depended on
    // earlier queries would show up.
    for (int round = 0; round < 2; ++round)
        for (const auto& [from, to] : cases)
            EXPECT_EQ(panel->GetNextColor(from), to) << int(from) << " round " << round;
    // A colour that no player can have falls back to opaque white instead of failing.
    EXPECT_EQ(Rgba(FriendList::GetCIwColor(Kiln::COLOR_VIOLET)), "255,255,255,255");
    EXPECT_EQ(Rgba(FriendList::GetCIwOfflineColor(Kiln::COLOR_RED)), "215,100,100,255");
}

TEST_F(KQFriendListTest, FriendsShowInTheirColoursAndOneWithTheOwnColourInItsSubstitute)
{
    // Friends 11..14 have the colours 1..4.
    for (int c = 1; c <= 4; ++c)
        AddFriend(10 + c, Kiln::Color(c));
    // Indexed by the colour's enum value, so its order must follow the enum: entry 1 is the
    // substitute of colour 1. Entry 0 only fills the place of COLOR_NONE, as the friends' colours
    // start at 1.
    const Kiln::Color next[5] = {Kiln::COLOR_NONE, Kiln::COLOR_BLUE, Kiln::COLOR_YELLOW, Kiln::COLOR_RED,
                                 Kiln::COLOR_GREEN};
    // 0: no account.
    for (int own = 0; own <= 4; ++own) {
        // This Ptr keeps the account alive for the whole pass, since the panel is handed a raw
        // pointer. Each pass makes a new account, so the OFFLINE state set at the end of one does
        // not reach the next.
        Ptr<Kiln::OnlineAccount> me = own ? Account(1, Kiln::Color(own)) : nullptr;
        panel->SetAccount(me.Get());
        for (int c = 1; c <= 4; ++c) {
            // Only an exact clash is replaced. With own 2, friend 12 has colour 2 as well and
            // shows next[2], yellow, while friends 11, 13 and 14 keep their colours. With own 0
            // nothing clashes.
            const Kiln::Color shown = own == c ? next[c] : Kiln::Color(c);
            const std::string what = "own " + std::to_string(own) + ", friend " + std::to_string(c);
            EXPECT_EQ(Rgba(panel->GetFriendNameSelectedColor(10 + c, false)), Rgba(FriendList::GetCIwColor(shown)))
                << what;
            EXPECT_EQ(Rgba(panel->GetFriendNameHeaderColor(10 + c, true)),
                      Rgba(FriendList::GetCIwColorHighlight(shown)))
                << what;
            EXPECT_EQ(Rgba(panel->GetFriendChatTextColor(10 + c)), Rgba(FriendList::GetCIwColorHighlight(shown)))
                << what;
            EXPECT_EQ(Rgba(panel->GetFriendChatNameColor(10 + c)), Rgba(FriendList::GetCIwColor(shown))) << what;
        }
        // The plain list name depends on the local user's colour alone, not on the friend's. That
        // is why friend 11 and the unknown user 99 must give the same value.
        const std::string list = own == Kiln::COLOR_BLUE ? "226,186,0,255" : "0,130,200,255";
        EXPECT_EQ(Rgba(panel->GetFriendNameColor(11)), list) << own;
        EXPECT_EQ(Rgba(panel->GetFriendNameColor(99)), list) << "any user, " << own;
        EXPECT_EQ(Rgba(panel->GetFriendNameOfflineColor(11)),
                  own == Kiln::COLOR_BLUE ? "200,160,40,255" : "70,140,180,255")
            << own;
        // No relation: green.
        EXPECT_EQ(Rgba(panel->GetFriendNameSelectedColor(99, true)), "75,232,25,255") << own;
        EXPECT_EQ(Rgba(panel->GetFriendChatNameColor(99)), "81,182,51,255") << own;
        if (me) {
            // Id 1 has no relation, yet it does not get the green of unknown users: the panel
            // recognises the local user's own id and uses the own colour without a substitute.
            EXPECT_EQ(Rgba(panel->GetFriendChatTextColor(1)), Rgba(FriendList::GetCIwColorHighlight(Kiln::Color(own))))
                << "the own line, " << own;
            EXPECT_EQ(Rgba(panel->GetMyNameColor()), Rgba(FriendList::GetCIwColorHighlight(Kiln::Color(own))));
            // Changes the account the panel already points to, so the next query must read the
            // state afresh; SetAccount is not called again.
            me->onlineState = Kiln::KilnOnlineState::OFFLINE;
            EXPECT_EQ(Rgba(panel->GetMyNameColor()), Rgba(FriendList::GetCIwColor(Kiln::Color(own))));
        } else {
            EXPECT_EQ(Rgba(panel->GetMyNameColor()), "0,130,200,255");
        }
    }
}

// The in-game chat takes its colours from the players of the current session, looked up by userID.
// The user needs no friend relation, and the panel has no account here.
TEST_F(KQFriendListTest, TheGameChatShowsThePlayersOfTheSessionInTheirColours)
{
    Ptr<KQ::Player> yellow = new KQ::Player;
    yellow->userID = 7;
    yellow->SetPlayerColor(Kiln::COLOR_YELLOW);
    session->AddPlayer(yellow.Get());
    EXPECT_EQ(Rgba(panel->GetIngameChatTextColor(7)), "226,186,0,255");
    EXPECT_EQ(Rgba(panel->GetIngameChatNameColor(7)), "255,226,42,255");
    EXPECT_EQ(Rgba(panel->GetIngameChatTextColor(8)), "255,255,255,255") << "no such player";
    // The player object still exists, held by the local Ptr, but there is no session left to find
    // it in, so id 7 now gets the same white as an unknown id.
    game->changeGameSession(nullptr, true);
    EXPECT_EQ(Rgba(panel->GetIngameChatTextColor(7)), "255,255,255,255") << "outside a game session";
}

TEST_F(KQFriendListTest, RequestButtonsGrowWithTheScreenWidth)
{
    struct Case {
        float screen;
        float width;
        float height;
    };
    // Width and height shrink by the same factor: at 2048 it is about 0.68 (54.398 / 80 and 47.598
    // / 70), and at 3554 the full 80 by 70 is reached. The last case shows that a fraction of a
    // unit more changes nothing.
    for (const Case& c : {Case{2048, 54.398f, 47.598f}, Case{3554, 80, 70}, Case{3554.9f, 80, 70}}) {
        game->SetScreenWidth(c.screen);
        Ptr<TEV::UITextButton> yes = panel->GenerateFRapproveButton(nullptr);
        EXPECT_NEAR(yes->GetWidth(), c.width, 0.01f) << c.screen;
        EXPECT_NEAR(yes->GetHeight(), c.height, 0.01f) << c.screen;
        // The approve button is passed in as the one to reuse, so the call must return that same
        // object. The nullptr given above asks for a new button instead.
        Ptr<TEV::UITextButton> no = panel->GenerateFRrejectButton(yes.Get());
        EXPECT_EQ(no, yes) << "a given button is resized, not replaced";
    }
}

TEST_F(KQFriendListTest, TheTabsArePicturesWhoseDisabledLookIsTheHighlight)
{
    Ptr<TEV::UITextButton> friends = panel->GenerateMyFriendsTab();
    Ptr<TEV::UITextButton> chat = panel->GenerateInGameChatTab();
    EXPECT_EQ(friends->GetText(), Kiln::String("FRIENDS"));
    EXPECT_EQ(chat->GetText(), Kiln::String("GAME-CHAT"));
    EXPECT_EQ(friends->GetTextfit(), TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
    EXPECT_EQ(Rgba(friends->GetTextColor()), "255,255,255,255") << "an inactive tab";
    // The active tab is the disabled one, so its highlight belongs to the disabled state.
    // UpdateUIState runs before the colour is read back.
    friends->Disable();
    friends->UpdateUIState();
    EXPECT_EQ(Rgba(friends->GetTextColor()), "253,233,116,255") << "the active tab";
    EXPECT_FLOAT_EQ(friends->GetPadding().top.value, 15);
}

TEST_F(KQFriendListTest, AUserWithTheOwnColourGetsAnAvatarInTheSubstituteColour)
{
    Ptr<Kiln::OnlineAccount> me = Account(1, Kiln::COLOR_RED);
    panel->SetAccount(me.Get());
    // The temporary account is held here only until the end of the statement; afterwards the test
    // reads nothing but the avatar's colour. The nullptr means there is no avatar to reuse.
    Ptr<TEV::Avatar> same =
        panel->GenerateUserAvatar(Account(2, Kiln::COLOR_RED).Get(), nullptr, false, TEV::FriendList::AVATAR_ENTRY);
    EXPECT_EQ(same->GetAvatarColor(), Kiln::COLOR_BLUE);
    Ptr<TEV::Avatar> other =
        panel->GenerateUserAvatar(Account(3, Kiln::COLOR_GREEN).Get(), nullptr, false, TEV::FriendList::AVATAR_ENTRY);
    EXPECT_EQ(other->GetAvatarColor(), Kiln::COLOR_GREEN);
    // The local user's colour trivially equals itself, so without an exemption for the own account
    // this avatar would turn blue like the one of user 2.
    Ptr<TEV::Avatar> mine = panel->GenerateUserAvatar(me.Get(), nullptr, true, TEV::FriendList::AVATAR_HEADER);
    EXPECT_EQ(mine->GetAvatarColor(), Kiln::COLOR_RED) << "the own avatar keeps its colour";
    // Reused when given.
    EXPECT_EQ(panel->GenerateUserAvatar(me.Get(), same.Get(), false, TEV::FriendList::AVATAR_ENTRY), same);
}

TEST_F(KQFriendListTest, TheGameSettingsTakeTheGameTextsAndLook)
{
    Ptr<TEV::FriendListSettings> s = FriendList::CreateDefaultSettings();
    // The cast brings both sides to the same base pointer type, so this compares identity: the
    // settings must hold the registered manager, not a copy.
    EXPECT_EQ(s->strings.Get(), static_cast<Kiln::StringManager*>(strings.Get()));
    EXPECT_FLOAT_EQ(s->panelWidth, 500);
    EXPECT_EQ(s->notifCircleImage, Kiln::String("Friendlist/redcircle.png"));
    EXPECT_EQ(s->dialogSettings.windowImage, Kiln::String("common/MessageWindow.png"));
    EXPECT_EQ(s->dialogSettings.buttonImage, Kiln::String("common/button_trimed.png"));
    EXPECT_FLOAT_EQ(s->dialogSettings.buttonPadding[0], 30);
    EXPECT_FLOAT_EQ(s->dialogSettings.buttonPadding[3], 10);
    EXPECT_FALSE(panel->IsDragOutEnabled());
    EXPECT_EQ(panel->GetSettings()->strings.Get(), static_cast<Kiln::StringManager*>(strings.Get()));
}

// ---- The game's friends corner ----

class FriendsCornerTest : public KQFriendListTest {
protected:
    // The device overrides outlive a test, so they are cleared first; otherwise later tests would
    // run as the notched phone. The scenes go before the friend list they show, and the game gives
    // up its reference before the base class drops the panel.
    void TearDown() override
    {
        s3eDeviceClearQueryOverrides_internal();
        game->ClearScenes();
        game->SetFriendList(nullptr);
        KQFriendListTest::TearDown();
    }
};

TEST_F(FriendsCornerTest, TheGamePushesOneCornerInTheBottomLeftOnlyWithAPanelAndTheFeature)
{
    EXPECT_EQ(game->AddFriendsScene(false), nullptr) << "no panel";
    game->SetFriendList(Ptr<TEV::FriendList>(panel.Get()));
    game->friendsEnabled = false;
    EXPECT_EQ(game->AddFriendsScene(false), nullptr) << "the feature is off";
    game->friendsEnabled = true;
    // A raw pointer to a scene on the game's stack. It must not be used after ClearScenes, which
    // is why scene and button are fetched again for the notched screen.
    TEV::FriendScene* scene = game->AddFriendsScene(false);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetFriendList(), panel.Get());
    EXPECT_EQ(scene->GetCorner(), TEV::CORNER_BOTTOM_LEFT);
    EXPECT_FALSE(scene->IsKeepOpen());
    EXPECT_EQ(game->AddFriendsScene(true), nullptr) << "one is on the stack already";
    TEV::UITextButton* button = scene->GetOpenButton();
    EXPECT_FLOAT_EQ(button->GetX(), 5);
    // The button's lower edge lies on the bottom of the 2048 high canvas: 2048 - 86 = 1962.
    EXPECT_FLOAT_EQ(button->GetY(), 2048 - 86);
    EXPECT_FLOAT_EQ(button->GetWidth(), 149);
    EXPECT_FLOAT_EQ(button->GetHeight(), 86);
    EXPECT_EQ(Rgba(button->GetTextColor()), "2,191,232,255");
    EXPECT_FLOAT_EQ(button->GetPadding().right.value, 55);
    EXPECT_FLOAT_EQ(scene->GetNoAccountDialog()->GetButtonWidth(), 300);
    ASSERT_NE(scene->GetUnseenCounter(), nullptr);
    EXPECT_FLOAT_EQ(scene->GetUnseenCounter()->GetX(), 170);
    EXPECT_FLOAT_EQ(scene->GetUnseenCounter()->GetY(), 20);
    EXPECT_FLOAT_EQ(scene->GetUnseenCounter()->GetWidth(), 50);
    EXPECT_EQ(button->GetParent(), scene->GetRoot());

    // On a notched screen: larger, above the safe area.
    game->ClearScenes();
    // Both overrides must be in place before the scene is pushed, because the button is measured
    // right after AddFriendsScene with no further layout step.
    s3eDeviceOverrideQuery_internal(S3E_DEVICE_OS, 14, nullptr);
    s3eDeviceOverrideQuery_internal(2, -1, "iPhone10,3");
    scene = game->AddFriendsScene(true);
    ASSERT_NE(scene, nullptr);
    button = scene->GetOpenButton();
    // Both sides grow by 1.2: 149 becomes 178.8 and 86 becomes 103.2. The lower edge is raised by
    // 120, so the top is at 2048 - 120 - 103.2 = 1824.8.
    EXPECT_NEAR(button->GetWidth(), 178.8f, 0.001f);
    EXPECT_NEAR(button->GetHeight(), 103.2f, 0.001f);
    EXPECT_NEAR(button->GetY(), 2048 - 120 - 103.2f, 0.001f);
}

}  // namespace kq_friend_list
