// The build scene's chat strip, build log and the server's session and users data: seven
// lines from others within their lifetime, the local player's second line, users' markup
// shown as text, no lines while a saved game replays, every line wholly on the screen; the
// online marks and turn timers from the users data, with a seat that has no ship passed
// over; the bar naming the players who have not taken a finish-order token.
#include "KQChatMessagesContainer.h"
#include "KQCountdown.h"
#include "KQDialogBubble.h"
#include "KQGame.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQRunningMission.h"
#include "KQSessionFixture.h"
#include "KQShip.h"
#include "KQTestBuildScene.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVCountDownTimer.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVStatusBar.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetMessage.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class BuildSceneLogTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        // As start-up does once the settings are read: file names keep their letter case.
        s3eFileReadConfig();
        game->LoadGameData();
        game->ChangeLanguage("EN");
        game->missionHandler = new KQ::MissionHandler;
        SetRoundShipClass(*game->missionHandler, 1);
        scene = new TestBuildScene;
        scene->SetRoot(new TEV::Area);
        scene->GetRoot()->SetSize(1536, 2048);
        game->SetMainScene(scene.Get());
        ASSERT_TRUE(SeatPlayers(*session, 3));
        for (int i = 0; i < 3; ++i) {
            KQ::Player& p = *player(i);
            p.userID = uint32_t(100 + i);
            p.name = Kiln::String::Format("pilot%d", i);
            p.SetColor(Kiln::Color(i + 1));
        }
        session->SetThisPlayer(player(0));
        session->SetSessionId(77);
    }
    void TearDown() override
    {
        scene = nullptr;
        GameSessionFixture::TearDown();
    }
    KQ::Player* player(int i) const { return dynamic_cast<KQ::Player*>(session->GetPlayer(i).Get()); }
    // A 3 x 3 ship with the player's avatar.
    void GiveShip(KQ::Player& p)
    {
        Ptr<KQ::ShipPlan> plan = new KQ::ShipPlan;
        plan->width = plan->height = 3;
        plan->basic = 4;
        for (uint32_t c = 0; c < 9; ++c)
            plan->indices.insert(c);
        p.CreateShip(plan, 0, 1200, 600, 600, false);
        p.ship->SetAvatar(p.CreateAvatar());
    }
    static std::string Text(const KQ::DialogBubble& bubble) { return bubble.GetLabelText().c_str(); }

    Ptr<TestBuildScene> scene;
};

TEST_F(BuildSceneLogTest, SevenLinesFromOthersTheLastTakesTheOldestPlaceAndTheOwnLineIsReplaced)
{
    for (int i = 0; i < 7; ++i)
        scene->ShowChatMessage(101 + i % 2, Kiln::String::Format("line %d", i), false);
    ASSERT_TRUE(scene->chatStrip);
    KQ::ChatMessagesContainer& strip = *scene->chatStrip;
    ASSERT_TRUE(strip.slots[0].bubble);
    EXPECT_NE(Text(*strip.slots[0].bubble).find("line 6"), std::string::npos) << "the seventh in slot 0";
    EXPECT_NE(Text(*strip.slots[1].bubble).find("line 1"), std::string::npos);
    int onScreen = 0;
    for (Ptr<TEV::Component> const& child : scene->GetRoot()->GetChildren())
        onScreen += dynamic_cast<KQ::DialogBubble*>(child.Get()) != nullptr;
    EXPECT_EQ(onScreen, 6) << "the first line left the screen at once";

    scene->ShowChatMessage(100, "first", false);
    Ptr<KQ::DialogBubble> const first = strip.ownMessage->bubble;
    scene->ShowChatMessage(100, "second", false);
    EXPECT_FALSE(first->GetParent()) << "the second own line replaces the first at once";
    EXPECT_NE(Text(*strip.ownMessage->bubble).find("second"), std::string::npos);

    // Fully shown for 4.3 seconds, then fading out over 0.7.
    strip.Update(4300.0f);
    EXPECT_EQ(strip.ownMessage->bubble->modelValues.colour.a, 255);
    strip.Update(350.0f);
    EXPECT_NEAR(strip.ownMessage->bubble->modelValues.colour.a, 127, 1);
    strip.Update(400.0f);
    EXPECT_FALSE(strip.ownMessage->bubble);
}

// A typed line through the game session into the strip's bubble: the markup holds it escaped
// once (what a bubble draws of that markup is checked with the game's fonts in DialogGlTest).
TEST_F(BuildSceneLogTest, AChatLineThroughTheSessionShowsAsTyped)
{
    ASSERT_EQ(game->getCurrentScene().Get(), scene.Get());
    Ptr<Kiln::EventChatMessage> said = TypedChatLine(101, "1 < 2 & <b>up</b>");
    session->chatMode = TEV::EventSession::CHAT_UNMUTED;
    session->ProcessChatMessage(said.Get());
    ASSERT_TRUE(scene->chatStrip && scene->chatStrip->slots[0].bubble);
    const KQ::DialogBubble& bubble = *scene->chatStrip->slots[0].bubble;
    EXPECT_EQ(Text(bubble), "1 &lt; 2 &amp; &lt;b&gt;up&lt;/b&gt;");
}

TEST_F(BuildSceneLogTest, UsersMarkupIsShownAsTextUnknownUsersAndReplaysShowNothing)
{
    // Through the session, as a game's chat event.
    session->chatMode = TEV::EventSession::CHAT_UNMUTED;
    session->ProcessChatMessage(TypedChatLine(101, "<div color='ff0000'>big</div>").Get());
    ASSERT_TRUE(scene->chatStrip && scene->chatStrip->slots[0].bubble);
    std::string const shown = Text(*scene->chatStrip->slots[0].bubble);
    EXPECT_EQ(shown.find("<div color='ff0000'>big"), std::string::npos) << shown;
    EXPECT_NE(shown.find("&lt;div"), std::string::npos) << shown;

    scene->ShowChatMessage(999, "nobody", false);
    EXPECT_FALSE(scene->chatStrip->slots[1].bubble) << "no player has that user id";
    session->SetIsLoading(true);
    scene->ShowChatMessage(102, "replayed", false);
    session->SetIsLoading(false);
    EXPECT_FALSE(scene->chatStrip->slots[1].bubble);

    // A name is a user's text as well: in the log it cannot open a tag.
    player(2)->name = "<b>x";
    scene->AddLogEntry("token_taken", player(2), 2);
    std::string const line = KQ::GetZUDezeSession()->log->GetLastEntryText().c_str();
    ASSERT_NE(line.find("took token 2"), std::string::npos) << line;
    EXPECT_EQ(line.find("<b>"), std::string::npos) << line;
    EXPECT_NE(line.find("&lt;b&gt;x"), std::string::npos) << line;

    // A line from a sender whose miniature stands at the screen's edge is still wholly on the
    // screen, and so is the own line beside a ship there.
    GiveShip(*player(1));
    player(1)->CreateShipMiniature(0, 100, 300, 200, false);
    scene->ShowChatMessage(101, "by the edge", false);
    GiveShip(*player(0));
    player(0)->ship->SetX(0);
    scene->ShowChatMessage(100, "mine, by the edge", false);
    ASSERT_TRUE(scene->chatStrip->slots[1].bubble && scene->chatStrip->ownMessage);
    for (KQ::DialogBubble const* bubble :
         {scene->chatStrip->slots[1].bubble.Get(), scene->chatStrip->ownMessage->bubble.Get()}) {
        SCOPED_TRACE(Text(*bubble));
        EXPECT_GE(bubble->GetLeft(), 0.0f);
        EXPECT_LE(bubble->GetRight(), scene->GetRoot()->GetWidth());
    }
}

TEST_F(BuildSceneLogTest, UsersDataSetsMarksAndTimersAndPassesOverASeatWithoutAShip)
{
    GiveShip(*player(0));
    GiveShip(*player(2));
    for (int i = 0; i < 3; ++i)
        player(i)->CreateOnlineTimer();
    // Player 1 has no ship yet: listed first, it must not stop the others being read.
    Ptr<Kiln::Config> data = Kiln::Config::LoadFromYamlString(Kiln::String(
        "sessionID: 77\n"
        "users:\n"
        "  - {userID: 101, online_state: in_session, online_in_sessionID: 77, on_turn: true}\n"
        "  - {userID: 100, online_state: in_session, online_in_sessionID: 12, on_turn: true,\n"
        "     timeout_in_seconds: 30, time_reserve: 90}\n"
        "  - {userID: 102, online_state: offline, on_turn: true, timeout_in_seconds: 0, time_reserve: 90}\n"));
    ASSERT_TRUE(data);
    Kiln::NetMessageConfig message("sess_and_users_data", 77, false);
    message.SetData(data.Get());
    scene->ProcessNetMessage(message);

    EXPECT_EQ(player(0)->ship->avatar->GetOnlineState(), TEV::Avatar::ONLINE_STATE_ELSEWHERE)
        << "in a session, but another one";
    EXPECT_EQ(player(2)->ship->avatar->GetOnlineState(), TEV::Avatar::ONLINE_STATE_OFFLINE);
    TEV::CountDownTimer& ordinary = *player(0)->GetOnlineTimer();
    EXPECT_EQ(ordinary.seconds, 30);
    EXPECT_FALSE(ordinary.IsInReserve());
    EXPECT_TRUE(ordinary.running);
    TEV::CountDownTimer& reserve = *player(2)->GetOnlineTimer();
    EXPECT_TRUE(reserve.IsInReserve()) << "on turn without a timeout: the reserve runs";
    EXPECT_EQ(reserve.seconds, 90);

    // A message for another session changes nothing.
    data->AsMapping()->Set("sessionID", 78);
    ordinary.seconds = 5;
    scene->ProcessNetMessage(message);
    EXPECT_EQ(ordinary.seconds, 5);
}

TEST_F(BuildSceneLogTest, TheBarOfUntakenTokensNamesWhoIsLeftAndIsMadeOnce)
{
    for (int i = 0; i < 3; ++i)
        player(i)->SetState(KQ::Player::FinishedBuilding);
    scene->ShowUntakenTokenTimer();
    EXPECT_FALSE(scene->untakenTokenBar) << "everybody has finished";

    player(1)->SetState(KQ::Player::Building);
    player(2)->SetState(KQ::Player::BuildingStopped);
    scene->ShowUntakenTokenTimer();
    ASSERT_TRUE(scene->untakenTokenBar);
    Ptr<TEV::StatusBar> const bar = scene->untakenTokenBar;
    EXPECT_EQ(bar->GetPlayers().size(), 2u);
    std::string const others = bar->GetLabel()->GetText();
    EXPECT_NE(others.find("Waiting for 2 players"), std::string::npos) << others;
    EXPECT_TRUE(player(1)->GetOnlineTimer()) << "each of them gets a timer";

    player(0)->SetState(KQ::Player::Building);
    scene->ShowUntakenTokenTimer();
    EXPECT_EQ(scene->untakenTokenBar.Get(), bar.Get()) << "the bar is reused";
    std::string const mine = bar->GetLabel()->GetText();
    EXPECT_NE(mine.find("take a finish token"), std::string::npos) << mine;
    scene->HideUntakenTokenTimer();
    EXPECT_FALSE(bar->GetParent());
}

}  // namespace
