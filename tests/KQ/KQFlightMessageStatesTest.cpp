// Players leaving the flight and the flight's modal states: who leaves and what the log and
// the flash say, a give-up confirmed in a dialog that starts a campaign script, the last flier
// ending the flight, the shutter message with and without a person to tap it, the pirate
// escort's check and a chat line in a bubble.
#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQDialogBubble.h"
#include "KQFlashQueue.h"
#include "KQFlightAvatar.h"
#include "KQFlightLane.h"
#include "KQFlightScene.h"
#include "KQFlightSceneMessageStates.h"
#include "KQFlightSceneScoring.h"
#include "KQFlightSceneStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShip.h"

#include "KQComputerFlight.h"
#include "KQSessionFixture.h"

#include "TEV/TEVLog.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using KQ::FlightScene;

class StayingGame : public KQ::Game {
public:
    void FinishMission() override {}
};

// A flight state whose "yes" gives up for another player, as a give-up dialog's caller does.
class GivingUpState : public FlightScene::VisualState {
public:
    GivingUpState(FlightScene* scene, KQ::Player* leaving) : VisualState(scene), leaving(leaving) {}
    void DialogConfirmed() override { scene->RemovePlayer(leaving, "players_give_up_flight", true); }
    KQ::Player* leaving;
};

class FlightLeavingTest : public GameSessionFixture<StayingGame> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        s3eFileReadConfig();
        game->LoadGameData();
        ASSERT_TRUE(PrepareComputerFlight(*game, *session, 3));
        char const* const names[] = {"Ann", "Bob", "Cid"};
        for (int i = 0; i < 3; ++i) {
            players.push_back(session->GetKQPlayer(i));
            players.back()->SetName(Kiln::String(names[i]));
        }
        if (!session->log)
            session->log = new TEV::Log;
        scene = new FlightScene;
        game->SetMainScene(scene.Get());
        scene->loadResources();
        session->ClearStates();
    }
    void TearDown() override
    {
        session->ClearStates();
        if (scene)
            scene->releaseResources();
        scene = nullptr;
        game->campaignScript = nullptr;
        EndComputerFlight(*game);
        GameSessionFixture::TearDown();
    }

    std::string lastLog(int back = 0) const
    {
        return session->log->GetEntryText(session->log->GetEntriesCount() - 1 - back).c_str();
    }
    // Runs the current state until another one is current, at most n steps of ms.
    void stepWhile(TEV::State* state, int n = 20, float ms = 600)
    {
        for (int i = 0; i < n && session->GetCurrentState() == state; ++i)
            state->Update(ms);
    }

    Ptr<FlightScene> scene;
    std::vector<Ptr<KQ::Player>> players;
};

TEST_F(FlightLeavingTest, OnlyPlayersStillFlyingLeaveAndTheMessageNamesOnlyThem)
{
    scene->RemovePlayer(players[1].Get(), "no_crew_left", true);
    EXPECT_TRUE(players[1]->ship->resigned);
    EXPECT_EQ(scene->lane->GetPlayerOrder(players[1].Get()), -1);
    EXPECT_NE(lastLog().find("Bob"), std::string::npos);
    EXPECT_NE(lastLog().find("lost the whole crew"), std::string::npos);
    int const entries = session->log->GetEntriesCount();

    // Bob left already: a second removal does nothing at all.
    scene->RemovePlayer(players[1].Get(), "players_give_up_flight", true);
    EXPECT_EQ(session->log->GetEntriesCount(), entries);
    EXPECT_EQ(scene->lane->GetRemovedPlayers().size(), 1u);

    // Bob and Cid give up: only Cid leaves and is named; a give-up is logged after an empty
    // line at the outer level.
    session->log->Indent();
    int const level = session->log->GetIndentLevel();
    scene->SetView(true, players[0]->ship.Get(), false);
    scene->RemovePlayers({players[1].Get(), players[2].Get()}, "players_give_up_flight", true);
    EXPECT_TRUE(players[2]->ship->resigned);
    EXPECT_FALSE(scene->closeView) << "back to the overview";
    EXPECT_EQ(session->log->GetEntriesCount(), entries + 2);
    EXPECT_EQ(lastLog(1), "");
    EXPECT_NE(lastLog().find("Cid"), std::string::npos);
    EXPECT_EQ(lastLog().find("Bob"), std::string::npos);
    EXPECT_EQ(session->log->GetIndentLevel(), level - 1);
    EXPECT_EQ(scene->flashQueue->GetWaitingCount(), 2u);
    ASSERT_EQ(scene->lane->GetPlayersInOrder().size(), 1u);
    EXPECT_EQ(scene->lane->GetPlayersInOrder()[0], players[0]);
}

TEST_F(FlightLeavingTest, AGiveUpConfirmedInADialogStartsTheMerchantScriptOverTheCallingState)
{
    game->campaignScript = std::make_unique<KQ::CampaignScript>();
    game->campaignScript->SetSpecCondition(Kiln::String("merchantProtect"));
    session->SetThisPlayer(players[0].Get());
    Ptr<GivingUpState> caller = new GivingUpState(scene.Get(), players[1].Get());
    session->SetState(caller, true);
    Ptr<FlightScene::DialogMessageState> dialog = new FlightScene::DialogMessageState(
        scene.Get(), caller.Get(), Kiln::String("Give up?"), FlightScene::DialogMessageState::YesNo);
    session->SetSubState(dialog, true);
    dialog->Update(600);
    dialog->Update(600);
    Kiln::TapGestureEvent tap;
    ASSERT_TRUE(dialog->ProcessEvent(dialog->GetYesButton(), &tap));
    stepWhile(dialog.Get());

    auto* script = dynamic_cast<FlightScene::CampaignScriptState*>(session->GetCurrentState());
    ASSERT_NE(script, nullptr) << "the script state is not lost with the dialog";
    EXPECT_EQ(script->GetItem(), Kiln::String("merchantGivesUp"));
    EXPECT_TRUE(scene->removalScriptFlag);
    EXPECT_TRUE(players[1]->ship->resigned);
    // The script runs, the flight goes on with cards left: back to the calling state.
    stepWhile(script, 10, 1000);
    EXPECT_EQ(session->GetCurrentState(), caller.Get());

    // This device's own player leaving pushes nothing.
    scene->RemovePlayer(players[0].Get(), "players_give_up_flight", true);
    EXPECT_EQ(session->GetCurrentState(), caller.Get());
    EXPECT_FALSE(scene->removalScriptFlag);
}

TEST_F(FlightLeavingTest, WhenTheLastFlierLeavesTheLoopEndsTheFlight)
{
    scene->RemovePlayers({players[0].Get(), players[1].Get(), players[2].Get()}, "no_engines", true);
    EXPECT_TRUE(scene->lane->GetPlayersInOrder().empty());
    Ptr<FlightScene::WaitingForNextCardState> waiting = new FlightScene::WaitingForNextCardState(scene.Get());
    session->SetState(waiting, true);
    for (int i = 0; i < 20 && !dynamic_cast<FlightScene::EndFlightState*>(session->GetCurrentState()); ++i)
        session->GetCurrentState()->Update(600);
    EXPECT_NE(dynamic_cast<FlightScene::EndFlightState*>(session->GetCurrentState()), nullptr);
}

TEST_F(FlightLeavingTest, WithThisShipGoneOnlyTheFinalRaceFliesOnToTheNextCard)
{
    game->missionHandler->description.isCampaignMission = true;
    // No vote: the wait reveals or ends by itself.
    game->missionHandler->description.flightOption = KQ::MissionDescriptionTypes::noGivingUp;
    game->campaignScript = std::make_unique<KQ::CampaignScript>();
    session->SetThisPlayer(players[0].Get());
    scene->RemovePlayer(players[0].Get(), "players_give_up_flight", false);
    ASSERT_TRUE(players[0]->ship->resigned);
    struct Case {
        const char* condition;
        bool fliesOn;
    };
    // The flight ends once: the race first, then another mission's condition.
    for (const Case c : {Case{"FinalRace", true}, Case{"OnlyWinner", false}}) {
        SCOPED_TRACE(c.condition);
        game->campaignScript->SetSpecCondition(Kiln::String(c.condition));
        session->ClearStates();
        Ptr<FlightScene::WaitingForNextCardState> waiting = new FlightScene::WaitingForNextCardState(scene.Get());
        session->SetState(waiting, true);
        bool ended = false;
        for (int i = 0; i < 20 && !ended && waiting->GetStep() < 6; ++i) {
            session->GetCurrentState()->Update(600);
            ended = dynamic_cast<FlightScene::EndFlightState*>(session->GetCurrentState()) != nullptr;
        }
        EXPECT_EQ(ended, !c.fliesOn);
        if (c.fliesOn) {
            EXPECT_EQ(waiting->GetStep(), 6) << "the rivals' next card is revealed";
        }
    }
}

TEST_F(FlightLeavingTest, AScriptStateThatLeavesNobodyFlyingEndsTheFlight)
{
    players[0]->scriptGaveUp = true;
    players[1]->scriptGaveUp = true;
    players[2]->scriptGaveUp = true;
    Ptr<FlightScene::VisualState> below = new GivingUpState(scene.Get(), nullptr);
    session->SetState(below, true);
    Ptr<FlightScene::CampaignScriptState> script =
        new FlightScene::CampaignScriptState(scene.Get(), Kiln::String("anything"));
    session->SetSubState(script, true);
    // No campaign script at all: the item runs nowhere and the check still happens.
    stepWhile(script.Get(), 10, 1000);
    EXPECT_TRUE(scene->lane->GetPlayersInOrder().empty());
    EXPECT_NE(dynamic_cast<FlightScene::EndFlightState*>(session->GetCurrentState()), nullptr);
}

// At the end of the flight the ships the script failed leave it as they do in the flight: the
// score is counted again and the scoring display waits the longer for it.
TEST_F(FlightLeavingTest, TheShipsTheScriptFailedLeaveAtTheFlightsEnd)
{
    game->campaignScriptHandler = new KQ::CampaignScriptHandler;
    session->SetThisPlayer(players[0].Get());
    players[0]->RemoveAI();
    struct Case {
        const char* command;
        std::vector<bool> resigned;
        float toScoring;
    };
    // In this order: a ship that left stays out.
    const Case cases[] = {
        {"", {false, false, false}, 300.0f},
        {"SetMissionAsFailed", {true, false, false}, 2100.0f},
        {"AllShipsGiveUp", {true, true, true}, 2100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        if (*c.command)
            game->campaignScriptHandler->SetMissionAsFailed(std::string(c.command) == "AllShipsGiveUp");
        session->ClearStates();
        Ptr<FlightScene::CampaignEvaluateState> evaluate = new FlightScene::CampaignEvaluateState(scene.Get());
        session->SetState(evaluate, true);
        float elapsed = 0.0f;
        evaluate->Update(50.0f);
        for (int i = 0; i < 100 && session->GetCurrentState() == evaluate.Get(); ++i, elapsed += 50.0f)
            evaluate->Update(50.0f);
        EXPECT_NE(dynamic_cast<FlightScene::FinalScoringState*>(session->GetCurrentState()), nullptr);
        EXPECT_FLOAT_EQ(elapsed, c.toScoring + 50.0f) << "the first step's frame, then its waits";
        for (size_t i = 0; i < players.size(); ++i)
            EXPECT_EQ(players[i]->ship->resigned, c.resigned[i]) << players[i]->name.c_str();
    }
    game->campaignScriptHandler = nullptr;
}

TEST_F(FlightLeavingTest, AMessageClosesByItselfWithNobodyToTapAndWaitsForAPersonsTap)
{
    // All computer players: no tap line, fast forward allowed, closed within three seconds.
    Ptr<FlightScene::VisualState> below = new GivingUpState(scene.Get(), nullptr);
    session->SetState(below, true);
    Ptr<FlightScene::ConfirmMessageState> message = new FlightScene::ConfirmMessageState(scene.Get(), "Open space");
    EXPECT_TRUE(message->FastForwardEnabled());
    EXPECT_EQ(std::string(message->GetText().c_str()), "Open space");
    session->SetSubState(message, true);
    float elapsed = 0;
    for (int i = 0; i < 100 && session->GetCurrentState() == message.Get(); ++i, elapsed += 100)
        message->Update(100);
    EXPECT_EQ(session->GetCurrentState(), below.Get());
    EXPECT_LE(elapsed, 3000.0f);

    // A person of this device: the tap line, and it waits until the tap.
    players[0]->RemoveAI();
    session->SetThisPlayer(players[0].Get());
    Ptr<FlightScene::ConfirmMessageState> asking = new FlightScene::ConfirmMessageState(scene.Get(), "Open space");
    EXPECT_FALSE(asking->FastForwardEnabled());
    EXPECT_NE(std::string(asking->GetText().c_str()).find(scene->flightString("tap_to_continue").c_str()),
              std::string::npos);
    session->SetSubState(asking, true);
    for (int i = 0; i < 100; ++i)
        asking->Update(100);
    EXPECT_EQ(session->GetCurrentState(), asking.Get());
    EXPECT_EQ(asking->GetStep(), 1);
    Kiln::TapGestureEvent tap;
    EXPECT_TRUE(asking->ProcessEvent(scene->GetRoot(), &tap));
    stepWhile(asking.Get(), 10);
    EXPECT_EQ(session->GetCurrentState(), below.Get());
}

TEST_F(FlightLeavingTest, ThePirateEscortKeepsTheFirstReasonUntilTheLoopRanItsScript)
{
    Ptr<FlightScene::VisualState> state = new GivingUpState(scene.Get(), nullptr);
    // Without a campaign script nothing is queued.
    state->CheckPirateEscort(5);
    EXPECT_TRUE(scene->pendingScriptItem.isEmpty());

    game->missionHandler->description.isCampaignMission = true;
    game->campaignScript = std::make_unique<KQ::CampaignScript>();
    game->campaignScript->SetSpecCondition(Kiln::String("pirateEscort"));
    state->CheckPirateEscort(5);
    state->CheckPirateEscort(7);
    EXPECT_EQ(game->campaignScript->missionValue, 5);
    EXPECT_EQ(scene->pendingScriptItem, Kiln::String("pirateEscape"));
    scene->pendingScriptItem = Kiln::String();
    state->CheckPirateEscort(7);
    EXPECT_EQ(game->campaignScript->missionValue, 7);
}

TEST_F(FlightLeavingTest, AChatLineShowsAsTextInTheSendersBubble)
{
    players[1]->userID = 42;
    // The line comes escaped, as the session and the chat listener hand it on: the bubble
    // takes it as it is, not escaped a second time.
    scene->ShowChatMessage(42, Kiln::String::escapeHTML("<b>hi</b>"), false);
    KQ::FlightAvatar* avatar = scene->lane->GetAvatarByPlayer(players[1].Get());
    ASSERT_NE(avatar, nullptr);
    EXPECT_GT(avatar->GetChatTime(), 0.0f);
    EXPECT_EQ(std::string(avatar->GetChatBubble()->GetLabelText().c_str()), "&lt;b&gt;hi&lt;/b&gt;");
    // Nobody with that id: nothing.
    scene->ShowChatMessage(7, Kiln::String("lost"), false);
}

}  // namespace
