// The player badge: the strip colour of each online state, what it reads of an account and
// how an account's state maps for the viewer, the name strip's layout on tall and low
// badges, a badge that leaves its name to a derived class, and what it keeps alive.
#include "../Kiln/KilnTextTestSupport.h"
#include "TEVTestGame.h"
#include "TEVUITestWidgets.h"

#include "TEV/TEVAvatar.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/KilnTextSimple.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kiln::OnlineAccount;
using TEV::Area;
using TEV::Avatar;
using TEV::test::ColourText;
using TEV::test::RectText;
namespace State = Kiln::KilnOnlineState;

// Every letter of the test font is 10 wide at its natural size 16.
const char* const kFont = "plain";
const char* const kAmber = "128,82,21,255";
const char* const kGreen = "17,102,17,255";
const char* const kRed = "128,21,21,255";

class AvatarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        texttest::manager().Add(new texttest::NamedFont(kFont, texttest::MakeFont()));
        TEV::UIManager::Get()->defaultFont = kFont;
        avatar = new Avatar;
        avatar->SetSize(300, 200);
    }

    static Ptr<OnlineAccount> account(const char* login, State::OnlineState state, Kiln::SessionId session)
    {
        Ptr<OnlineAccount> a = new OnlineAccount(7);
        a->login = login;
        a->avatar = "pilot_fox";
        a->onlineState = state;
        a->sessionId = session;
        return a;
    }
    TEV::BMLabel* strip() const { return avatar->GetLabel(); }
    std::string stripColour() const { return ColourText(strip()->GetBgColor()); }

    texttest::ManagerScope managerScope;
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<Avatar> avatar;
};

// A derived badge that logs the overridable operations the framework calls.
class LoggingAvatar : public Avatar {
public:
    using Avatar::SetOnlineState;
    void SetAvatarFile(const Kiln::String& file) override
    {
        log.push_back(std::string("file ") + file.c_str());
        Avatar::SetAvatarFile(file);
    }
    void SetOnlineState(OnlineState state) override
    {
        log.push_back("state " + std::to_string(state));
        Avatar::SetOnlineState(state);
    }
    std::vector<std::string> log;
};

TEST_F(AvatarTest, StartsOfflineAndAnswersForItsBases)
{
    EXPECT_STREQ(avatar->GetTEVClassName(), "Avatar");
    for (const char* name :
         {Avatar::CLASS_NAME, TEV::UITextButton::CLASS_NAME, TEV::UITextArea::CLASS_NAME, TEV::UIComponent::CLASS_NAME,
          Area::CLASS_NAME, TEV::Component::CLASS_NAME, Kiln::GestureAccepter::CLASS_NAME})
        EXPECT_TRUE(avatar->Is(name)) << name;
    EXPECT_TRUE(avatar->GetAvatarFile().isEmpty());
    EXPECT_EQ(avatar->GetAvatarColor(), Kiln::COLOR_BLUE);
    EXPECT_EQ(avatar->GetOnlineState(), Avatar::ONLINE_STATE_OFFLINE);
    EXPECT_TRUE(avatar->showName);
    EXPECT_TRUE(avatar->CheckDefaultName());

    avatar->SetAvatarColor(Kiln::COLOR_ORANGE);
    EXPECT_EQ(avatar->GetAvatarColor(), Kiln::COLOR_ORANGE);
}

TEST_F(AvatarTest, EachStateColoursTheStrip)
{
    const struct {
        int state;
        const char* colour;
    } cases[] = {{0, kAmber}, {1, kGreen}, {2, kAmber}, {3, kRed}, {4, kRed}, {-1, kRed}};
    for (const auto& c : cases) {
        avatar->SetOnlineState(Avatar::OnlineState(c.state));
        EXPECT_EQ(avatar->GetOnlineState(), c.state);
        EXPECT_EQ(strip()->GetBgType(), Area::BG_COLOR) << c.state;
        EXPECT_EQ(stripColour(), c.colour) << c.state;
        // The strips are dark: the name on them is white.
        EXPECT_EQ(ColourText(strip()->GetTextObject()->GetColor()), "255,255,255,255") << c.state;
    }
}

TEST_F(AvatarTest, AnAccountsStateIsSeenFromTheViewersSession)
{
    const struct {
        int accountState;
        Kiln::SessionId accountSession;
        int expected;
        const char* colour;
    } cases[] = {
        {State::IN_LOBBY, 0, 1, kGreen},
        // In a session: amber either way, the state tells whose session.
        {State::IN_SESSION, 42, 0, kAmber},
        {State::IN_SESSION, 43, 2, kAmber},
        {State::IN_GAME, 42, 2, kAmber},
        {State::OFFLINE, 42, 3, kRed},
        // A state this build does not know shows as offline.
        {7, 42, 3, kRed},
        {-2, 42, 3, kRed},
    };
    for (const auto& c : cases) {
        Ptr<Avatar> a = new Avatar;
        a->SetSize(300, 200);
        a->LoadFromOnlineAccount(account("Vega", State::OnlineState(c.accountState), c.accountSession).Get(), 42);
        EXPECT_EQ(a->GetOnlineState(), c.expected) << c.accountState << " in " << c.accountSession;
        EXPECT_EQ(ColourText(a->GetLabel()->GetBgColor()), c.colour) << c.accountState;
        EXPECT_STREQ(a->GetText().c_str(), "Vega");
        EXPECT_STREQ(a->GetAvatarFile().c_str(), "pilot_fox");
    }
    EXPECT_EQ(Avatar::MapAccountState(State::IN_SESSION, true), Avatar::ONLINE_STATE_SAME_SESSION);
    EXPECT_EQ(Avatar::MapAccountState(State::IN_SESSION, false), Avatar::ONLINE_STATE_ELSEWHERE);
    EXPECT_EQ(Avatar::MapAccountState(State::IN_LOBBY, true), Avatar::ONLINE_STATE_IN_LOBBY);
}

TEST_F(AvatarTest, LoadingGoesThroughTheOverridableOperations)
{
    Ptr<LoggingAvatar> derived = new LoggingAvatar;
    derived->SetSize(300, 200);
    derived->LoadFromOnlineAccount(account("Orion", State::IN_SESSION, 5).Get(), 5);
    EXPECT_EQ(derived->log, (std::vector<std::string>{"file pilot_fox", "state 0"}));

    // The account-state form also reaches the override.
    derived->log.clear();
    derived->SetOnlineState(State::IN_LOBBY, false);
    EXPECT_EQ(derived->log, std::vector<std::string>{"state 1"});

    // No account, nothing read and nothing changed.
    derived->log.clear();
    derived->LoadFromOnlineAccount(nullptr, 5);
    EXPECT_TRUE(derived->log.empty());
    EXPECT_STREQ(derived->GetText().c_str(), "Orion");
}

TEST_F(AvatarTest, TheNameSitsInACentredStripInTheLargestSizeThatFits)
{
    avatar->SetLoginName("AB");
    EXPECT_EQ(avatar->GetTextfit(), TEV::UITextArea::TEXTFIT_SHRINK_TEXT);
    EXPECT_EQ(RectText(strip()), "0,50 300x100");
    // Two letters at 100 are 125 wide: the strip's height is the size.
    EXPECT_EQ(strip()->GetTextObject()->GetStyle().fontSize2Scale, 100);

    // A long login shrinks until it fits the width.
    avatar->SetLoginName("Commander");
    const int size = strip()->GetTextObject()->GetStyle().fontSize2Scale;
    EXPECT_LT(size, 100);
    EXPECT_GT(size, 40);
    EXPECT_LE(strip()->GetTextObject()->GetTextWidth(), 300.0f);

    // A new height moves the strip back to the middle.
    avatar->SetSize(400, 400);
    EXPECT_EQ(RectText(strip()), "0,150 400x100");
    const TEV::LayoutPadding& p = avatar->GetPadding();
    EXPECT_EQ(p.top.GetValue(400), 150);
    EXPECT_EQ(p.bottom.GetValue(400), 150);
    EXPECT_EQ(p.left.GetValue(400), 0);
    EXPECT_EQ(p.right.GetValue(400), 0);
}

TEST_F(AvatarTest, OnALowBadgeTheStripOverhangsBothEdges)
{
    avatar->SetSize(200, 60);
    avatar->SetOnlineState(Avatar::ONLINE_STATE_IN_LOBBY);
    EXPECT_EQ(avatar->GetPadding().top.GetValue(60), -20);
    EXPECT_EQ(avatar->GetPadding().bottom.GetValue(60), -20);
    EXPECT_EQ(RectText(strip()), "0,-20 200x100");
}

TEST_F(AvatarTest, ClearingHidesTheStripAndLoadingShowsItAgain)
{
    avatar->LoadFromOnlineAccount(account("Vega", State::IN_LOBBY, 0).Get(), 0);
    EXPECT_TRUE(strip()->IsVisible());
    avatar->ClearAvatar();
    EXPECT_FALSE(strip()->IsVisible());
    // A login with markup in it is shown as typed.
    avatar->LoadFromOnlineAccount(account("<b>Zed</b>", State::IN_LOBBY, 0).Get(), 0);
    EXPECT_EQ(avatar->GetTextMode(), Kiln::TEXT_MODE_PLAIN);
    EXPECT_STREQ(avatar->GetText().c_str(), "<b>Zed</b>");
    avatar->ClearAvatar();
    // A seat kept for a login shows it on a cleared badge.
    avatar->SetLoginName("Deneb");
    EXPECT_TRUE(strip()->IsVisible());
    EXPECT_STREQ(avatar->GetText().c_str(), "Deneb");
    avatar->ClearAvatar();
    avatar->LoadFromOnlineAccount(account("Rigel", State::OFFLINE, 0).Get(), 0);
    EXPECT_TRUE(strip()->IsVisible());
    EXPECT_STREQ(avatar->GetText().c_str(), "Rigel");
    EXPECT_EQ(stripColour(), kRed);
}

TEST_F(AvatarTest, WithoutShowNameOnlyTheFieldsChange)
{
    Ptr<Avatar> plain = new Avatar;
    plain->showName = false;
    plain->SetSize(300, 60);
    plain->SetText("Keep");
    const std::string rect = RectText(plain->GetLabel());
    const TEV::UITextArea::TextfitType fit = plain->GetTextfit();
    const Area::BgType type = plain->GetLabel()->GetBgType();
    const std::string colour = ColourText(plain->GetLabel()->GetBgColor());

    plain->SetLoginName("Vega");
    plain->SetOnlineState(Avatar::ONLINE_STATE_IN_LOBBY);
    plain->ClearAvatar();
    plain->LoadFromOnlineAccount(account("Orion", State::IN_SESSION, 3).Get(), 4);
    EXPECT_FALSE(plain->CheckDefaultName());

    EXPECT_STREQ(plain->GetText().c_str(), "Keep");
    EXPECT_TRUE(plain->GetLabel()->IsVisible());
    EXPECT_EQ(RectText(plain->GetLabel()), rect);
    EXPECT_EQ(plain->GetTextfit(), fit);
    EXPECT_EQ(plain->GetLabel()->GetBgType(), type);
    EXPECT_EQ(ColourText(plain->GetLabel()->GetBgColor()), colour);
    // The state and the picture are still recorded for the derived badge.
    EXPECT_EQ(plain->GetOnlineState(), Avatar::ONLINE_STATE_ELSEWHERE);
    EXPECT_STREQ(plain->GetAvatarFile().c_str(), "pilot_fox");
}

TEST_F(AvatarTest, KeepsNoHoldOnTheAccountAndCountsItsLabel)
{
    Ptr<OnlineAccount> a = account("Vega", State::IN_LOBBY, 0);
    const int before = a->GetRefCount();
    avatar->LoadFromOnlineAccount(a.Get(), 0);
    EXPECT_EQ(a->GetRefCount(), before);
    // The badge copied what it shows: the account may go at once.
    a = nullptr;
    avatar->SetSize(300, 300);
    EXPECT_STREQ(avatar->GetText().c_str(), "Vega");
    EXPECT_STREQ(avatar->GetAvatarFile().c_str(), "pilot_fox");

    // A label someone else still holds outlives the badge and is no longer its child.
    Ptr<TEV::BMLabel> held = avatar->GetLabel();
    Ptr<TEV::Component> parent = new TEV::Component;
    parent->Add(Ptr<TEV::Component>(avatar.Get()));
    avatar = nullptr;
    parent = nullptr;
    EXPECT_EQ(held->GetParent(), nullptr);
    EXPECT_EQ(held->GetRefCount(), 1);
}

TEST_F(AvatarTest, IsAButtonThatPushes)
{
    std::vector<std::string> log;
    Ptr<TEV::test::LogListener> listener = new TEV::test::LogListener("l", &log);
    avatar->RegisterListener(TEV::UIButtonEvent::CLASS_NAME, listener.Get());
    avatar->SimulateTap();
    EXPECT_EQ(log, std::vector<std::string>{"l:UIButtonEvent"});
}

}  // namespace
