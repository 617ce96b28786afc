// The status bar: its layout, the text with appended words and pictures, and the timer
// label that follows the turn timer of the player (or the most pressed of the players) the
// text is about.
#include "TEVTestGame.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVCountDownTimer.h"
#include "TEV/TEVCountDownTimerLabel.h"
#include "TEV/TEVPlayer.h"
#include "TEV/TEVStatusBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TEV::Player;
using TEV::StatusBar;

struct StatusFixture {
    StatusFixture()
    {
        session = game->StartEventSession();
        for (int i = 0; i < 3; ++i)
            players.push_back(new Player(session));
        session->SetThisPlayer(players[0].Get());
    }
    // The player with a turn timer showing that many seconds.
    Player* timed(int index, int seconds)
    {
        players[index]->CreateOnlineTimer();
        players[index]->GetOnlineTimer()->seconds = seconds;
        players[index]->GetOnlineTimer()->running = false;
        return players[index].Get();
    }
    Ptr<StatusBar> bar(bool showTimer)
    {
        Ptr<StatusBar> b = new StatusBar(showTimer);
        b->Init();
        return b;
    }

    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame(1000, 1000);
    TEV::EventSession* session = nullptr;
    std::vector<Ptr<Player>> players;
};

TEST(StatusBar, SpansTheScreenWithItsTextOverTheBackground)
{
    StatusFixture f;
    Ptr<StatusBar> bar = f.bar(true);
    EXPECT_FLOAT_EQ(bar->GetWidth(), 1000);
    EXPECT_FLOAT_EQ(bar->GetHeight(), 90);
    ASSERT_EQ(bar->GetChildren().size(), 2u);
    EXPECT_EQ(bar->GetChildren()[0].Get(), bar->GetBackground());
    EXPECT_EQ(bar->GetChildren()[1].Get(), bar->GetLabel());
    EXPECT_EQ(bar->GetBackground()->GetBgColor().a, 160);
    TEV::BMLabel* label = bar->GetLabel();
    EXPECT_FLOAT_EQ(label->GetX(), 510);
    EXPECT_FLOAT_EQ(label->GetWidth(), 980);
    EXPECT_EQ(label->GetExplicitFontSize(), 40);

    bar->SetLabel("Turn of ", nullptr);
    bar->AppendLabel("Ann");
    bar->AppendLabelImg("ship");
    EXPECT_STREQ(label->GetText(), "Turn of Ann<img src='ship' valign='middle' height='128' />");
    bar->Clear();
    EXPECT_STREQ(label->GetText(), "");
}

TEST(StatusBar, TheTimerLabelFollowsThePlayerWithTheFewestSecondsLeft)
{
    StatusFixture f;
    Ptr<StatusBar> bar = f.bar(true);
    // No timer needed: none is made.
    bar->SetLabel("no timers", f.players[1].Get());
    EXPECT_EQ(bar->GetTimerLabel(), nullptr);

    // 30, 12, 12: the first of the two with 12.
    Player* a = f.timed(0, 30);
    Player* b = f.timed(1, 12);
    Player* c = f.timed(2, 12);
    bar->SetLabel("three", std::vector<Player*>{a, b, c});
    TEV::CountDownTimerLabel* timer = bar->GetTimerLabel();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->GetTimer(), b->GetOnlineTimer());
    EXPECT_TRUE(b->GetOnlineTimer()->running);
    EXPECT_EQ(timer->GetExplicitFontSize(), 47) << "the device's own player is among them";
    // Made once, at the right edge; the text narrowed keeping its left edge.
    EXPECT_FLOAT_EQ(timer->GetX(), 1000 - 250 - 14);
    EXPECT_FLOAT_EQ(bar->GetLabel()->GetWidth(), 1000 - 250 - 14);
    EXPECT_FLOAT_EQ(bar->GetLabel()->GetX(), 510 - 125);

    // Only the second has a timer.
    const Ptr<Player> untimed = new Player(f.session);
    bar->SetLabel("two", std::vector<Player*>{untimed.Get(), c});
    EXPECT_EQ(timer->GetTimer(), c->GetOnlineTimer());
    EXPECT_EQ(timer->GetExplicitFontSize(), 43);

    // One player: its own timer, larger for the device's own player.
    bar->SetLabel("mine", a);
    EXPECT_EQ(timer->GetTimer(), a->GetOnlineTimer());
    EXPECT_EQ(timer->GetExplicitFontSize(), 47);
    // Clearing the text keeps the timer.
    bar->Clear();
    EXPECT_TRUE(timer->IsVisible());
    EXPECT_EQ(timer->GetTimer(), a->GetOnlineTimer());
    // Nobody: the label leaves its timer and hides.
    bar->SetLabel("nobody", nullptr);
    EXPECT_TRUE(bar->GetPlayers().empty());
    EXPECT_EQ(timer->GetTimer(), nullptr);
    EXPECT_FALSE(timer->IsVisible());
    EXPECT_EQ(bar->GetTimerLabel(), timer);
}

TEST(StatusBar, ABarWithoutTimersNeverMakesATimerLabel)
{
    StatusFixture f;
    Ptr<StatusBar> bar = f.bar(false);
    bar->SetLabel("timed", f.timed(0, 5));
    bar->SetLabel("both", std::vector<Player*>{f.timed(1, 3), f.players[0].Get()});
    EXPECT_EQ(bar->GetTimerLabel(), nullptr);
}

TEST(StatusBar, TheTimerLabelTakesNoComponentId)
{
    StatusFixture f;
    Ptr<StatusBar> bar = f.bar(true);
    const size_t before = f.session->GetComponentManager().GetCount();
    bar->SetLabel("timed", f.timed(1, 5));
    ASSERT_NE(bar->GetTimerLabel(), nullptr);
    EXPECT_EQ(f.session->GetComponentManager().GetCount(), before);
    EXPECT_TRUE(f.session->IsRegisteringComponents());
}

}  // namespace
