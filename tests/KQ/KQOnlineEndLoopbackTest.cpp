// The end of an online game against the fake game server on loopback: a finished four-player
// mission of two rounds (classes II and III) sends its result once, the server answers with
// three criteria, the experience page shows them and the rank update follows. When the
// connection closes before the answer, the same result goes out once more after the
// reconnection; when no answer ever comes, the wait ends and the player may leave.
#include "KQComputerFlight.h"
#include "KQOnlineLoopbackFixture.h"

#include "KQFlightScene.h"
#include "KQFlightSceneScoring.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQRankUpdateData.h"

#include "TEV/TEVAnimNumLabel.h"
#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <atomic>
#include <mutex>

namespace online_end_loopback {

using KQ::FlightScene;
using netfakes::Node;

// Seat i gets the id kUserId + i, so the four seats are 42 to 45, and the results are checked by
// these ids rather than by seat.
constexpr int32_t kUserId = 42;
constexpr int32_t kSessionId = 4711;

class LoopbackGame : public KQ::Game {
public:
    LoopbackGame() { virtualScreen = TabletCanvas(); }
    // Left empty, so a way on that ends the mission does nothing here and the checks can still
    // read the session afterwards.
    void FinishMission() override {}
};

// A test sets mode, then calls connect, then beginScoring, and runs Frames until after reports the
// page it waits for. The server side works through respond, which records each result and answers
// it or not by mode.
class OnlineEndLoopbackTest : public OnlineLoopbackFixture<LoopbackGame> {
protected:
    // Answers replies to every result, ClosesFirst leaves only the first one unanswered, and
    // Silent replies to none. The closing itself is done by the test, not by respond.
    enum class Server { Answers, ClosesFirst, Silent };

    void SetUpTest() override
    {
        game->SetConfig(Kiln::Config::LoadFromYamlString(
            Kiln::String::Wrap("client_api_version: 350\nonlineResultWaitMs: 3000\n")));
        // The mission is built on loaded game data, and the flight phase must have started before
        // the scene can be fetched below.
        game->LoadGameData();
        server->AnswerWith([this](const netfakes::Envelope& envelope) { return respond(envelope); });
        // The reconnection logs in again.
        login->Script(std::vector<netfakes::LoginReply>(
            6, netfakes::LoginReply::Login(LoginJson(
                   "ann_online", "\"userID\":" + std::to_string(kUserId) + ",\"token_client\":\"tok-123\","))));
        // The game hears its client's connection changes, as after its start-up.
        game->GetNetClient()->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(game.Get()));

        // The finished mission: four players, rounds of classes II and III, online.
        ASSERT_TRUE(PrepareComputerFlight(*game, *session, 4));
        session->SetThisPlayer(session->GetKQPlayer(0).Get());
        game->StartFlightPhase();
        RunFlightFrame(*game);
        // The flight's own states are dropped, so that the scoring state a test sets is the one
        // that runs.
        session->ClearStates();
        scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
        ASSERT_NE(scene, nullptr);
        KQ::MissionDescription& mission = game->missionHandler->description;
        mission.isOnline = true;
        // Class II beside class III is what the result's shipConfig of 5 stands for; other classes
        // here would change that expected code.
        mission.rounds.resize(2);
        mission.rounds[0].shipPlanType = KQ::ShipPlan::TypeII;
        mission.rounds[1].shipPlanType = KQ::ShipPlan::TypeIII;
        session->SetSessionId(kSessionId);
        // Seats 0 and 3 tie on purpose, so the standing has to share a place and then skip one.
        int const credits[] = {25, 40, 7, 25};
        for (int i = 0; i < 4; ++i) {
            Ptr<KQ::Player> player = session->GetKQPlayer(i);
            player->userID = uint32_t(kUserId + i);
            // Earlier scores go first, so that the one booked below is the player's whole total.
            player->scores.clear();
            KQ::PlayerScore score;
            score.gaveUp = true;
            score.Book(credits[i]);
            player->scores.push_back(score);
        }
    }
    void TearDown() override
    {
        // The state was made with a raw pointer to the scene, so the test lets go of it before the
        // fixture takes the game down.
        state = nullptr;
        OnlineLoopbackFixture::TearDown();
    }
    void ClearGame() override
    {
        // The pointer does not own the scene, so it is cleared before the flight that holds the
        // scene ends.
        scene = nullptr;
        EndComputerFlight(*game);
    }

    // Each result is recorded before mode is looked at, so unanswered ones count too. With
    // ClosesFirst the first result makes the size 1 and gets nothing; the resend makes it 2 and
    // gets the rank update.
    std::vector<Node> respond(const netfakes::Envelope& envelope)
    {
        if (envelope.MessageId() != "KQ_KQFinalizeGameSessionMessage")
            return {};
        std::lock_guard<std::mutex> hold(lock);
        // A result without data is kept as an empty node, so that the count still tells how many
        // arrived.
        results.push_back(envelope.Data() ? *envelope.Data() : Node());
        if (mode == Server::Silent || (mode == Server::ClosesFirst && results.size() == 1))
            return {};
        return {rankAnswer()};
    }
    // The rank update with three criteria: a defeated player, the game's length, a win.
    Node rankAnswer() const
    {
        auto const criterion = [](std::initializer_list<std::pair<std::string, Node>> fields) {
            return Node::Mapping(fields);
        };
        // The figures agree with each other: the old score of 150 plus the 105 points of the
        // criteria is 255, past the 250 of rank 3 and short of the 400 of rank 4, so the new rank
        // is 3. Changing one criterion means changing these too.
        Node update = Node::Mapping(
            {{"playerInfoOld",
              Node::Mapping({{"rank", Node::Int(2)}, {"rankScore", Node::Int(150)}, {"userID", Node::Int(accountId)}})},
             {"playerInfoNew", Node::Mapping({{"newRank", Node::Int(3)}, {"newRankScore", Node::Int(255)}})},
             {"ranks",
              Node::Mapping({{"rank_2", Node::Int(100)}, {"rank_3", Node::Int(250)}, {"rank_4", Node::Int(400)}})},
             {"criterions", Node::Sequence({criterion({{"name", Node::Text("defeat_player")},
                                                       {"score", Node::Int(40)},
                                                       {"rank", Node::Int(2)},
                                                       {"userID", Node::Int(kUserId + 2)}}),
                                            criterion({{"name", Node::Text("multiplier")},
                                                       {"image", Node::Text("common/avatar_frame_common.png")},
                                                       {"multiplier", Node::Text("1.5")}}),
                                            criterion({{"name", Node::Text("win")},
                                                       {"image", Node::Text("common/avatar_frame_common.png")},
                                                       {"score", Node::Int(30)}})})}});
        return netfakes::GameServer::LobbyEnvelope(
            "KILN_ServerUpdateUserRankResponseMessage",
            Node::Mapping({{"main", Node::Mapping({{"updateConfig", update}})}}));
    }
    size_t resultCount()
    {
        // respond adds to the list under the same lock.
        std::lock_guard<std::mutex> hold(lock);
        return results.size();
    }
    // Frames of the game until done, at most the given number (and the pump's own bound).
    bool Frames(const std::function<bool()>& done, int limit)
    {
        int frames = 0;
        // Pump ends either when done holds or when the frames are used up, so its own result would
        // not tell the two apart. That is why done is asked once more afterwards; it must be a
        // question that can be repeated.
        Pump([&] { return done() || ++frames >= limit; });
        return done();
    }
    void connect()
    {
        ASSERT_NO_FATAL_FAILURE(OpenAndWait());
        // rankAnswer names this id as the ranked player, so it has to be read before a result goes
        // out; until then it is -1.
        accountId = ann->onlineAccount->GetUserID();
    }
    FlightScene::MultiplayerScoringState& beginScoring()
    {
        // The test keeps its own reference, so the returned state can still be questioned after
        // the session has moved on to the next one.
        state = new FlightScene::MultiplayerScoringState(scene);
        session->SetState(state.Get(), true);
        return *state;
    }
    FlightScene::AfterScoringState* after(int32_t stage) const
    {
        // Null both when another kind of state is current and when the stage differs. Stage 2 is
        // the page after the criteria, stage 3 the one after the rank update.
        auto* current = dynamic_cast<FlightScene::AfterScoringState*>(session->GetCurrentState());
        return current && current->GetStage() == stage ? current : nullptr;
    }

    FlightScene* scene = nullptr;
    Ptr<FlightScene::MultiplayerScoringState> state;
    std::mutex lock;
    // Set before connect, so that the first result already meets the chosen behaviour.
    Server mode = Server::Answers;
    // The account's user id once connected: the server's answer is about it.
    std::atomic<int32_t> accountId{-1};
    std::vector<Node> results;
};

TEST_F(OnlineEndLoopbackTest, TheServerRanksTheResultAndTheRankUpdateFollows)
{
    connect();
    FlightScene::MultiplayerScoringState& scoring = beginScoring();
    ASSERT_TRUE(Frames([&] { return after(2) != nullptr; }, 2000)) << "the three criteria were shown";
    ASSERT_EQ(resultCount(), 1u);
    Node const result = results[0];
    ASSERT_NE(result.Find("sessionID"), nullptr);
    EXPECT_EQ(result.Find("sessionID")->integer, kSessionId);
    ASSERT_NE(result.Find("shipConfig"), nullptr);
    EXPECT_EQ(result.Find("shipConfig")->integer, 5);
    ASSERT_NE(result.Find("stats"), nullptr);
    // Pairs of user id and place, in the order sent. The two players with 25 share place 2, so the
    // player with 7 gets place 4 and no one place 3.
    std::vector<std::pair<int64_t, int64_t>> standing;
    for (Node const& stat : result.Find("stats")->items)
        standing.emplace_back(stat.Find("userID")->integer, stat.Find("order")->integer);
    // 40, then the two 25s (the later seat first), then 7.
    EXPECT_EQ(standing, (std::vector<std::pair<int64_t, int64_t>>{
                            {kUserId + 1, 1}, {kUserId + 3, 2}, {kUserId, 2}, {kUserId + 2, 4}}));
    EXPECT_EQ(scoring.GetLinesShown(), 3);
    ASSERT_NE(scene->GetRankedData(), nullptr);
    EXPECT_EQ(scene->GetRankedData()->criteria.size(), 3u);
    // (30 + 40) x 1.5.
    EXPECT_EQ(scoring.GetExperience()->GetTarget(), 105);
    // The account has taken over the new rank from the answer by the time the criteria are shown.
    EXPECT_EQ(ann->onlineAccount->rank, 3);

    // The page's way on: the rank update, then the last page's choices.
    Kiln::TapGestureEvent tap;
    FlightScene::AfterScoringState* page = after(2);
    ASSERT_NE(page->GetPageTwoActionButton(), nullptr);
    // The tap goes straight to the state with the button as its target, so no touch position or
    // layout is involved.
    page->ProcessEvent(Ptr<TEV::Component>(page->GetPageTwoActionButton()), &tap);
    auto* rank = dynamic_cast<FlightScene::RankUpdateState*>(session->GetCurrentState());
    ASSERT_NE(rank, nullptr);
    // No further tap is needed: the rank update hands over to the last page by itself.
    ASSERT_TRUE(Frames([&] { return after(3) != nullptr; }, 3000));
    EXPECT_EQ(resultCount(), 1u) << "sent once";
}

TEST_F(OnlineEndLoopbackTest, AConnectionClosedBeforeTheAnswerSendsTheSameResultOnceMore)
{
    mode = Server::ClosesFirst;
    connect();
    FlightScene::MultiplayerScoringState& scoring = beginScoring();
    // The connection may only close once the server holds the first result; closed earlier, the
    // test would cover a first send and not a resend.
    ASSERT_TRUE(Frames([&] { return resultCount() == 1; }, 600));
    ASSERT_TRUE(server->CloseClient());
    // The client has to notice the loss itself before the reconnection can be waited for.
    ASSERT_TRUE(Pump([&] { return !game->GetNetClient()->IsConnected(); }));
    server->SetLastReceivedId(0xFFFF);
    FakeClock::advanceMs(20);
    ASSERT_TRUE(Frames([&] { return after(2) != nullptr; }, 3000))
        << Kiln::NetClient::ToString(game->GetNetClient()->GetState()) << " results " << resultCount() << " sends "
        << scoring.GetSendCount() << " step " << scoring.GetStep() << " resend " << scoring.IsResendPending() << " "
        << game->GetNetClient()->GetFailedText().c_str();
    ASSERT_EQ(resultCount(), 2u) << "one resend";
    // Described as text, the bodies are compared whole, so a standing worked out anew with another
    // outcome would show.
    EXPECT_EQ(results[0].Describe(), results[1].Describe()) << "with the same body";
    // Counted by the client, while resultCount counts at the server: both being 2 means that each
    // send arrived and none was doubled.
    EXPECT_EQ(scoring.GetSendCount(), 2);
    EXPECT_EQ(scoring.GetLinesShown(), 3);
}

TEST_F(OnlineEndLoopbackTest, WithoutAnAnswerTheWaitEndsAndThePlayerMayLeave)
{
    mode = Server::Silent;
    connect();
    FlightScene::MultiplayerScoringState& scoring = beginScoring();
    // The setting's 3 s of connected waiting, at 16 ms a frame, after the 2 s move.
    ASSERT_TRUE(Frames([&] { return after(2) != nullptr; }, 1000));
    EXPECT_TRUE(scoring.HasWaitEnded());
    EXPECT_FALSE(scoring.GetWaitingText()->IsVisible());
    EXPECT_EQ(resultCount(), 1u);
    EXPECT_EQ(scene->GetRankedData(), nullptr);
    // Without the server's answer the way on ends the game.
    Kiln::TapGestureEvent tap;
    FlightScene::AfterScoringState* page = after(2);
    ASSERT_NE(page->GetPageTwoActionButton(), nullptr);
    page->ProcessEvent(Ptr<TEV::Component>(page->GetPageTwoActionButton()), &tap);
    // The same tap leads to the rank update in the first test; here there is no ranked data for it
    // to show.
    EXPECT_EQ(dynamic_cast<FlightScene::RankUpdateState*>(session->GetCurrentState()), nullptr);
}

TEST_F(OnlineEndLoopbackTest, AnAnswerAfterTheWaitIsStillShownWhileThePlayerIsThere)
{
    mode = Server::Silent;
    connect();
    FlightScene::MultiplayerScoringState& scoring = beginScoring();
    ASSERT_TRUE(Frames([&] { return after(2) != nullptr; }, 1000));
    ASSERT_TRUE(scoring.HasWaitEnded());
    // The server pushes the update unasked, as respond stays silent in this mode.
    ASSERT_TRUE(server->Send({rankAnswer()}));
    // Compared by address: the scoring state from before becomes current again, not a new one, so
    // its line count and send count carry on.
    ASSERT_TRUE(Frames([&] { return session->GetCurrentState() == &scoring; }, 300)) << "back to the page";
    // The page after the criteria comes a second time, now with the lines shown.
    ASSERT_TRUE(Frames([&] { return after(2) != nullptr; }, 1000));
    EXPECT_EQ(scoring.GetLinesShown(), 3);
    // Going back to the scoring state must not send the result again, although its entry is what
    // sent it the first time.
    EXPECT_EQ(resultCount(), 1u);
}

}  // namespace online_end_loopback
