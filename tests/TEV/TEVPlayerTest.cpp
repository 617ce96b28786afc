// The framework's player: colour texts and markup, the online timer, the session accessors.
#include "TEVTestGame.h"

#include "TEV/TEVCountDownTimer.h"
#include "TEV/TEVPlayer.h"

#include <gtest/gtest.h>

namespace {

// Checks that a player's colour comes out consistently as a number, hex text, a word and an HTML
// class, that names are escaped where they enter markup, and what the timer and session accessors
// answer before and after something is set. The timer and session tests create a game first and
// keep it for their whole length.
TEST(TEVPlayer, ColourTextsAndMarkup)
{
    Ptr<TEV::Player> p = new TEV::Player;
    p->SetName(Kiln::String("Ann"));
    p->SetPlayerColor(Kiln::COLOR_RED);
    // The number holds red in its lowest byte: 0xff2814fa gives fa, 14 and 28, which the hex text
    // lists in that order without the alpha.
    EXPECT_EQ(p->GetPlayerColorAsIwColour(), 0xff2814fau);
    EXPECT_EQ(p->GetPlayerColorAsHexadecimal(), "fa1428");
    EXPECT_EQ(p->GetPlayerColorAsString(), "red");
    EXPECT_EQ(p->GetHTMLClassForColor(), "red_player");
    EXPECT_EQ(p->GetHTMLColoredName(), "<span class=\"red_player\">Ann</span>");
    EXPECT_EQ(p->GetColoredName(), "<div c=\"fa1428\">Ann</div>");
    p->SetPlayerColor(Kiln::COLOR_CYAN);
    EXPECT_EQ(p->GetHTMLClassForColor(), "cyan_player");

    for (int colour : {0, 12}) {
        p->SetPlayerColor(Kiln::Color(colour));
        EXPECT_EQ(p->GetHTMLClassForColor(), "") << colour;
        EXPECT_EQ(p->GetHTMLColoredName(), "<span class=\"\">Ann</span>") << colour;
    }
    EXPECT_EQ(TEV::Player().GetPlayerColorAsString(), "none");
}

// A name from another user cannot change the markup it is shown in.
TEST(TEVPlayer, NamesAreEscapedInsideMarkup)
{
    Ptr<TEV::Player> p = new TEV::Player;
    p->SetPlayerColor(Kiln::COLOR_BLUE);
    p->SetName(Kiln::String("<div c=\"ff0000\">me</div>"));
    Kiln::String html = p->GetHTMLColoredName();
    EXPECT_EQ(std::string(html.c_str()).find("<div"), std::string::npos) << html.c_str();
    Kiln::String coloured = p->GetColoredName();
    // The search runs from the end, so a last match at position 0 means the wrapper's own tag is
    // the only one.
    EXPECT_EQ(std::string(coloured.c_str()).rfind("<div"), 0u) << coloured.c_str();
}

class OwnColourPlayer : public TEV::Player {
public:
    uint32_t GetPlayerColorAsIwColour() const override { return 0x00332211u; }
};

TEST(TEVPlayer, ColouredNameAsksTheVirtualColourAndTheTimerIsMadeOnce)
{
    // The timer ticks from the framework game's per-frame callbacks.
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<OwnColourPlayer> p = new OwnColourPlayer;
    p->SetName(Kiln::String("x"));
    // The low byte 0x11 comes out first, as red, and the zero alpha has no effect.
    EXPECT_EQ(p->GetColoredName(), "<div c=\"112233\">x</div>");

    EXPECT_EQ(p->GetOnlineTimer(), nullptr);
    p->CreateOnlineTimer();
    TEV::CountDownTimer* timer = p->GetOnlineTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->IsEnabled());
    // A second call keeps the timer already made, so pointers to it stay good.
    p->CreateOnlineTimer();
    EXPECT_EQ(p->GetOnlineTimer(), timer);
    EXPECT_EQ(p->GetOrder(), -1);
    EXPECT_EQ(p->GetFinalOrder(), 0);
}

TEST(TEVPlayer, SessionAccessorsTestTheClassOnlyWhereAsked)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    EXPECT_EQ(Kiln::GetGameSession(), nullptr);
    EXPECT_EQ(TEV::GetEventSession(), nullptr);
    Ptr<Kiln::GameSession> plain = new Kiln::GameSession;
    game->changeGameSession(plain, true);
    EXPECT_EQ(Kiln::GetGameSession().Get(), plain.Get());
    // This accessor passes on the current session without testing its class, so the plain one
    // comes back; GetEventSession tests the class and answers null.
    EXPECT_EQ(TEV::GetTEVEventSession().Get(), plain.Get());
    EXPECT_EQ(TEV::GetEventSession(), nullptr);
    TEV::EventSession* events = game->StartEventSession();
    EXPECT_EQ(TEV::GetEventSession(), events);
    EXPECT_TRUE(events->Is(Kiln::GameSession::CLASS_NAME));
    EXPECT_STREQ(events->GetTEVClassName(), "EventSession");
    game->changeGameSession(nullptr, true);
}

}  // namespace
