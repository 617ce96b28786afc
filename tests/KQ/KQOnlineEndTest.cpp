// The end of an online game in the flight scene: the result message the online scoring state
// sends, its waiting steps (an answer before or after the wait, a lost connection, no answer,
// a replay), the experience page's criteria, and the rank update's fill, rank-ups and
// fireworks. The states' steps run as the session runs them once each delay is over.
#include "KQComputerFlight.h"
#include "KQSessionFixture.h"

#include "KQFlightScene.h"
#include "KQFlightSceneScoring.h"
#include "KQKQFinalizeGameSessionMessage.h"
#include "KQKQPlayerStat.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQProgressBar.h"
#include "KQRankUpdateData.h"

#include "TEV/TEVAnimNumLabel.h"
#include "TEV/TEVBMLabel.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnMessageFactory.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named apart from the other files of the unity batch.
namespace online_end {

using Kiln::String;
using KQ::FlightScene;
using Scoring = FlightScene::MultiplayerScoringState;

// The result is held only by the returned Ptr. Passing Yaml(...).Get() to a call works because the
// temporary lives until the end of the full expression; storing that raw pointer would not.
Ptr<Kiln::Config> Yaml(const char* text)
{
    return Kiln::Config::LoadFromYamlString(String(text));
}

// Writes a message, reads it back through the factory and writes it again. The second half feeds
// in odd data to pin down the defaults.
TEST(KQOnlineEndMessage, ItsWireFormReadsBackToTheSameMessage)
{
    KQ::KQFinalizeGameSessionMessage message;
    for (const char* name : {KQ::KQFinalizeGameSessionMessage::CLASS_NAME, TEV::FinalizeGameSessionMessage::CLASS_NAME,
                             Kiln::NetMessageObject::CLASS_NAME, Kiln::NetMessage::CLASS_NAME})
        EXPECT_TRUE(message.Is(name)) << name;
    // Is accepts the base classes' names as well, but the name the message gives for itself is
    // that of the most derived class, by which the server tells it apart.
    EXPECT_STREQ(message.GetTEVClassName(), "KQ_KQFinalizeGameSessionMessage");
    message.SetSessionId(77);
    message.shipConfig = 4;
    TEV::FinalizeGameSessionMessage::PlayerStats stats;
    for (int i = 0; i < 3; ++i) {
        Ptr<KQ::KQPlayerStat> stat = new KQ::KQPlayerStat;
        stat->userID = 10 + i;
        stat->order = i + 1;
        stat->score = 8.5f - float(i);
        stat->originalRank = 3;
        stat->rankScore = 120 * i;
        stat->rank = 2 + i;
        stats.push_back(Ptr<Kiln::PlayerStat>(stat.Get()));
    }
    // A gap in the middle, not at the end, shows that the lines after it are still written and
    // close up: the third written line is the player with i = 2, whose rankScore is 120 x 2 = 240.
    stats.insert(stats.begin() + 1, nullptr);
    message.SetPlayerStats(stats);
    Ptr<Kiln::ConfigMapping> written = message.CreateDataConfig(350);
    ASSERT_TRUE(written);
    for (const char* key : {"stats", "sessionID", "shipConfig"})
        EXPECT_TRUE(written->HasKey(key)) << key;
    ASSERT_EQ((*written)["stats"].AsSeq().size(), 3u) << "the null line skipped";
    for (const char* key : {"userID", "login", "avatar", "order", "score", "originalRank", "rankScore", "rank"})
        EXPECT_TRUE((*written)["stats"].AsSeq()[2]->HasKey(key)) << key;
    EXPECT_EQ((*written)["stats"].AsSeq()[2]->GetValueAsInt("rankScore", 0), 240);
    // Made by name, so this also fails when the factory does not know the class.
    Ptr<Kiln::NetMessageObject> read = Kiln::MessageFactory::GetInstance()->CreateAndInitMessage(
        String(KQ::KQFinalizeGameSessionMessage::CLASS_NAME), written.Get());
    ASSERT_TRUE(read);
    EXPECT_STREQ(read->GetMessageServiceType().c_str(), "ZUDeze");
    Kiln::String first;
    Kiln::String again;
    // Comparing the uncompressed bytes covers every key at once; a field that is written but not
    // read back would return to its default and make the strings differ.
    written->SaveAsBinaryString(first, Kiln::Config::COMPRESSION_NONE);
    read->CreateDataConfig(350)->SaveAsBinaryString(again, Kiln::Config::COMPRESSION_NONE);
    EXPECT_TRUE(first == again);

    // A line that is no mapping reads as defaults; present keys only change a line.
    KQ::KQFinalizeGameSessionMessage odd;
    // The number 3 still yields a line, so the list has two and the positions of the others do not
    // shift.
    odd.Init(Yaml("{stats: [3, {userID: 5, rank: 9}], shipConfig: 7}").Get());
    ASSERT_EQ(odd.GetPlayerStats().size(), 2u);
    // The list is typed for the base class, while the lines it holds are the game's own kind with
    // the rank fields.
    auto const* plain = static_cast<const KQ::KQPlayerStat*>(odd.GetPlayerStats()[0].Get());
    EXPECT_EQ(plain->userID, 0);
    // A rank not given reads as 1, unlike the other numbers checked here, which read as 0.
    EXPECT_EQ(plain->rank, 1);
    auto const* partial = static_cast<const KQ::KQPlayerStat*>(odd.GetPlayerStats()[1].Get());
    EXPECT_EQ(partial->userID, 5);
    EXPECT_EQ(partial->rank, 9);
    EXPECT_EQ(partial->order, 0);
    EXPECT_EQ(odd.shipConfig, 7);
    KQ::KQFinalizeGameSessionMessage none;
    // A body that is a sequence and no mapping leaves the message without lines instead of
    // failing.
    none.Init(Yaml("[1, 2]").Get());
    EXPECT_TRUE(none.GetPlayerStats().empty());
}

// One round gives its class, 1 to 3. Two rounds of different classes give 5 when class III is
// among them and otherwise 4, in either order. Three rounds give 7, even when all are the same.
// Two equal classes, a class outside 1 to 3, no rounds or four rounds give 0.
TEST(KQOnlineEndMessage, TheShipConfigCodesTheRoundsClasses)
{
    struct Case {
        std::vector<int32_t> classes;
        int32_t code;
    } const cases[] = {
        {{1}, 1},    {{2}, 2},       {{3}, 3},       {{4}, 0},    {{0}, 0},          {{1, 2}, 4}, {{2, 1}, 4},
        {{1, 3}, 5}, {{3, 1}, 5},    {{2, 3}, 5},    {{3, 2}, 5}, {{1, 1}, 0},       {{2, 2}, 0}, {{3, 3}, 0},
        {{1, 4}, 0}, {{1, 2, 3}, 7}, {{2, 2, 2}, 7}, {{}, 0},     {{1, 2, 3, 1}, 0},
    };
    for (Case const& c : cases)
        EXPECT_EQ(KQ::KQFinalizeGameSessionMessage::ShipConfigOf(c.classes), c.code)
            << ::testing::PrintToString(c.classes);
}

class OnlineEndGame : public KQ::Game {
public:
    OnlineEndGame() { virtualScreen = TabletCanvas(); }
    void FinishMission() override { finished = true; }
    bool finished = false;
};

// Three criteria: a win, a defeated player and the game's length.
const char* const kThreeCriteria =
    "{playerInfoOld: {rank: 2, rankScore: 150, userID: 100}, playerInfoNew: {newRank: 3, newRankScore: 260},"
    " ranks: {rank_2: 100, rank_3: 250, rank_4: 400},"
    " criterions: [{name: defeat_player, score: 40, rank: 3, userID: 101},"
    "              {name: multiplier, multiplier: 1.5, image: common/avatar_frame_common.png},"
    "              {name: win, score: 30, image: common/avatar_frame_common.png}]}";

// No server takes part: what the client would send stays in its list of sent messages, the answer
// is put into the scene by hand, and each OneStep call stands for one delay that has run out. A
// test can therefore look at the state between any two steps.
class OnlineEndTest : public GameSessionFixture<OnlineEndGame> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        s3eFileReadConfig();
        game->LoadGameData();
        ASSERT_TRUE(PrepareComputerFlight(*game, *session, 4));
        session->SetThisPlayer(session->GetKQPlayer(0).Get());
        game->StartFlightPhase();
        RunFlightFrame(*game);
        // Without the flight's own states, only the state under test is current and nothing else
        // moves the scene on.
        session->ClearStates();
        scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
        ASSERT_NE(scene, nullptr);
        // A finished online mission of two rounds, II then III, and four players' totals.
        KQ::MissionDescription& mission = game->missionHandler->description;
        mission.isOnline = true;
        mission.rounds.resize(2);
        // These two classes make the shipConfig of 5 that the message test expects.
        mission.rounds[0].shipPlanType = KQ::ShipPlan::TypeII;
        mission.rounds[1].shipPlanType = KQ::ShipPlan::TypeIII;
        session->SetSessionId(4711);
        // Two equal totals test the shared place and a negative one the lower bound: the -4 goes
        // out as a score of 0, yet its player still comes last.
        int const credits[] = {12, 30, 12, -4};
        for (int i = 0; i < 4; ++i) {
            Ptr<KQ::Player> player = session->GetKQPlayer(i);
            player->userID = uint32_t(100 + i);
            // Cleared so that the single score booked below is the whole total.
            player->scores.clear();
            KQ::PlayerScore score;
            score.gaveUp = true;
            score.Book(credits[i]);
            player->scores.push_back(score);
        }
    }
    void TearDown() override
    {
        // Both the state and the session refer to the scene, so the test's reference goes before
        // the flight is ended.
        state = nullptr;
        EndComputerFlight(*game);
        GameSessionFixture::TearDown();
    }
    // The result messages the client holds for the server, oldest first.
    std::vector<const Kiln::NetMessageConfig*> Results() const
    {
        // The pointers are borrowed from the client's list, so they are good only while it holds
        // the messages. Other messages may be in that list, hence the choice by id.
        std::vector<const Kiln::NetMessageConfig*> sent;
        for (const auto& message : game->GetNetClient()->GetSentMessages()) {
            auto* config = static_cast<const Kiln::NetMessageConfig*>(message.Get());
            if (config->GetMessageID() == KQ::KQFinalizeGameSessionMessage::CLASS_NAME)
                sent.push_back(config);
        }
        return sent;
    }
    Scoring& begin()
    {
        // Setting the state enters it at once, and entering is what sends the result; anything
        // that should affect the message must be in place before this is called.
        state = new Scoring(scene);
        session->SetState(state.Get(), true);
        return *state;
    }
    void answer(const char* yaml)
    {
        // Takes the place of the server's update. It only stores the data, so the scoring state
        // reacts at its next step and not here.
        scene->SetRankedData(new FlightScene::RankedData(Yaml(yaml).Get(), String("EN"), session.Get()));
    }

    FlightScene* scene = nullptr;
    Ptr<Scoring> state;
};

// Compares the message the state built with the one the client was given, so a fault in the
// standing and one in the sending can be told apart.
TEST_F(OnlineEndTest, TheResultMessageCarriesTheSessionTheShipClassesAndTheFinalStanding)
{
    Scoring& scoring = begin();
    ASSERT_EQ(Results().size(), 1u) << "sent once, on entry";
    const KQ::KQFinalizeGameSessionMessage& message = scoring.GetMessage();
    EXPECT_EQ(message.GetSessionId(), 4711);
    EXPECT_EQ(message.shipConfig, 5);
    EXPECT_STREQ(message.GetMessageServiceType().c_str(), "ZUDeze");
    struct Row {
        int32_t userID;
        int32_t order;
        float score;
    } const expected[] = {{101, 1, 30.0f}, {102, 2, 12.0f}, {100, 2, 12.0f}, {103, 4, 0.0f}};
    ASSERT_EQ(message.GetPlayerStats().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto const* stat = static_cast<const KQ::KQPlayerStat*>(message.GetPlayerStats()[i].Get());
        EXPECT_EQ(stat->userID, expected[i].userID);
        EXPECT_EQ(stat->order, expected[i].order);
        EXPECT_FLOAT_EQ(stat->score, expected[i].score);
        EXPECT_TRUE(stat->login.isEmpty());
        // The state leaves login and ranks unfilled; 1 is the same default that a line without a
        // rank reads as.
        EXPECT_EQ(stat->rank, 1);
        EXPECT_EQ(stat->originalRank, 0);
    }
    // What went out is the message's own wire form.
    Kiln::Config* body = Results()[0]->GetData();
    ASSERT_TRUE(body && body->IsMap());
    EXPECT_EQ(body->GetValueAsInt("shipConfig", 0), 5);
    EXPECT_EQ(body->GetValueAsInt("sessionID", 0), 4711);
    ASSERT_TRUE(body->HasSeq("stats"));
    EXPECT_EQ((*body)["stats"].AsSeq().size(), 4u);
    // Nothing here touched the scores.
    EXPECT_EQ(session->GetKQPlayer(1)->SumTotalCredits(), 30);
}

// Walks the normal path with the answer already there: step 1 turns to page 2, step 2 shows the
// lines, and step 4 has handed over to the next state.
TEST_F(OnlineEndTest, AnAnswerBeforeTheWaitShowsTheCriteriaWithoutTheWaitingText)
{
    Scoring& scoring = begin();
    // Given before the first step, so the waiting step finds it at once and passes on without
    // staying.
    answer(kThreeCriteria);
    scoring.OneStep(0);
    EXPECT_EQ(scoring.GetStep(), 1);
    EXPECT_EQ(scene->GetScorePage(), 2);
    scoring.OneStep(0);
    EXPECT_EQ(scoring.GetStep(), 2);
    // The text is made in any case and only its visibility depends on the wait, so it can be asked
    // for here too.
    ASSERT_NE(scoring.GetWaitingText(), nullptr);
    EXPECT_FALSE(scoring.GetWaitingText()->IsVisible());
    for (int i = 0; i < 3; ++i)
        scoring.OneStep(0);
    EXPECT_EQ(scoring.GetLinesShown(), 3);
    // The win first, the multiplier last: 30 + 40, then x 1.5.
    EXPECT_EQ(scoring.GetExperience()->GetTarget(), 105);
    // Two more steps after the last line: the first still belongs to the scoring page, and only
    // after the second is the next state current.
    scoring.OneStep(0);
    scoring.OneStep(0);
    EXPECT_EQ(scoring.GetStep(), 4);
    auto* after = dynamic_cast<FlightScene::AfterScoringState*>(session->GetCurrentState());
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetStage(), 2);
    EXPECT_EQ(Results().size(), 1u);
}

// Follows one wait from its start over a loss of connection to the late answer, so each part
// builds on the counts left by the one before.
TEST_F(OnlineEndTest, WaitingStepsShowTheTextAndALostConnectionSendsTheSameMessageOnce)
{
    Scoring& scoring = begin();
    scoring.OneStep(0);
    // Without an answer the state stays at step 1 however often it runs.
    for (int i = 0; i < 3; ++i) {
        scoring.OneStep(0);
        EXPECT_EQ(scoring.GetStep(), 1);
    }
    EXPECT_TRUE(scoring.GetWaitingText()->IsVisible());
    EXPECT_EQ(Results().size(), 1u);

    // The loss only notes that a resend is due. The sending happens in the next waiting step,
    // which also clears the note.
    scene->OnConnectionLost();
    EXPECT_TRUE(scoring.IsResendPending());
    scoring.OneStep(0);
    EXPECT_FALSE(scoring.IsResendPending());
    // A further step must add nothing; if the note were not cleared, each waiting step would send
    // again.
    scoring.OneStep(0);
    ASSERT_EQ(Results().size(), 2u) << "once, at the next waiting step";
    Kiln::String first;
    Kiln::String again;
    Results()[0]->GetData()->SaveAsBinaryString(first, Kiln::Config::COMPRESSION_NONE);
    Results()[1]->GetData()->SaveAsBinaryString(again, Kiln::Config::COMPRESSION_NONE);
    EXPECT_TRUE(first == again);

    // Without a connection the wait does not run out.
    for (int i = 0; i < 200; ++i)
        scoring.OneStep(0);
    // Only connected time counts towards the wait, and this fixture has no connection, so even 200
    // steps leave it at exactly 0.
    EXPECT_EQ(scoring.GetWaitedMs(), 0.0f);
    EXPECT_FALSE(scoring.HasWaitEnded());

    // The answer after three steps: the criteria follow.
    answer(kThreeCriteria);
    // One step is enough: the waiting step looks for the answer each time it runs.
    scoring.OneStep(0);
    EXPECT_EQ(scoring.GetStep(), 2);
    EXPECT_FALSE(scoring.GetWaitingText()->IsVisible());
    // With an answer there, a lost connection resends nothing.
    scene->OnConnectionLost();
    // The result has been ranked by now, so sending it again would serve nothing.
    EXPECT_FALSE(scoring.IsResendPending());
}

TEST_F(OnlineEndTest, AReplaySendsNothingAndWaitsForNothing)
{
    // Must be set before begin, since the result is sent on entering the state.
    session->SetIsLoading(true);
    Scoring& scoring = begin();
    EXPECT_TRUE(Results().empty());
    scoring.OneStep(0);
    scoring.OneStep(0);
    // After two steps a game with an answer stands at step 2; the replay has passed over both the
    // wait and the criteria.
    EXPECT_EQ(scoring.GetStep(), 3);
    scoring.OneStep(0);
    EXPECT_NE(dynamic_cast<FlightScene::AfterScoringState*>(session->GetCurrentState()), nullptr);
    EXPECT_EQ(scene->GetRankedData(), nullptr);
    // Set back so that the teardown does not run on a session that counts as loading.
    session->SetIsLoading(false);
}

TEST_F(OnlineEndTest, ManyCriteriaScaleTheContainerToTheLinesThatFit)
{
    EXPECT_EQ(Scoring::LinesThatFit(1280.0f), 3);
    // Too little height gives 0 lines and not a negative number.
    EXPECT_EQ(Scoring::LinesThatFit(100.0f), 0);
    Scoring& scoring = begin();
    std::string five = "{criterions: [";
    // Each entry ends with a comma, the last one too, which YAML allows in a bracketed list.
    for (int i = 0; i < 5; ++i)
        five += "{name: n" + std::to_string(i) + ", score: 1},";
    five += "]}";
    answer(five.c_str());
    // The first step turns the page and the second takes in the answer, which is when the
    // container is scaled.
    scoring.OneStep(0);
    scoring.OneStep(0);
    // Room is taken from the container's own height, so the check holds for other layouts. If
    // three lines fit, five are scaled to 3 / 5 = 0.6.
    float const room = float(Scoring::LinesThatFit(scoring.GetContainer()->GetHeight()));
    EXPECT_FLOAT_EQ(scoring.GetContainer()->GetScaleX(), room / 5.0f);
}

// ---- The rank update ----------------------------------------------------------------------

class RankUpdateStateTest : public OnlineEndTest {
protected:
    // The answer goes in first, because the state is given only the scene and finds its figures
    // there.
    FlightScene::RankUpdateState& rankUpdate(const char* yaml)
    {
        answer(yaml);
        rank = new FlightScene::RankUpdateState(scene);
        session->SetState(rank.Get(), true);
        return *rank;
    }
    // Steps until the state hands over, at most the given number.
    void run(FlightScene::RankUpdateState& r, int steps)
    {
        // Step 4 means that the state has handed over, so it is not stepped beyond that. The limit
        // keeps a state that never gets there from hanging the test; the caller checks the step.
        for (int i = 0; i < steps && r.GetStep() != 4; ++i)
            r.OneStep(0);
    }
    void TearDown() override
    {
        // Released before the base class ends the flight, as with the scoring state.
        rank = nullptr;
        OnlineEndTest::TearDown();
    }
    Ptr<FlightScene::RankUpdateState> rank;
};

TEST_F(RankUpdateStateTest, TheBarFillsThroughEveryRankReachedAndEndsWithFireworks)
{
    // The second case goes from 150 to 250, just the threshold of rank 3, which already counts as
    // reached. The third goes from 150 to 450, past 250 and 400 but short of 900, so from rank 7
    // through 8 to 9. In the last there is no threshold to fill towards, so the rank stays and the
    // 50 points are left over.
    struct Case {
        const char* name;
        const char* yaml;
        int32_t finalRank;
        bool rankedUp;
        // Eight in total, whether one rank was gained or two, so the fireworks belong to the end
        // of the update and not to each rank-up.
        int32_t fireworks;
        // Also true when the rank that unlocks the set was only passed through: the third case
        // ends at rank 9 but went by 8.
        bool chatSet;
        int32_t remaining;
    } const cases[] = {
        {"no gain", "{playerInfoOld: {rank: 2, rankScore: 150}, ranks: {rank_2: 100, rank_3: 250}}", 2, false, 0, false,
         0},
        {"exactly to the threshold",
         "{playerInfoOld: {rank: 2, rankScore: 150}, playerInfoNew: {newRank: 3},"
         " ranks: {rank_2: 100, rank_3: 250, rank_4: 400}, criterions: [{name: win, score: 100}]}",
         3, true, 8, true, 0},
        {"across two thresholds, through rank 8",
         "{playerInfoOld: {rank: 7, rankScore: 150}, playerInfoNew: {newRank: 9},"
         " ranks: {rank_7: 100, rank_8: 250, rank_9: 400, rank_10: 900}, criterions: [{name: win, score: 300}]}",
         9, true, 8, true, 0},
        {"thresholds missing", "{playerInfoOld: {rank: 22}, criterions: [{name: win, score: 50}]}", 22, false, 0, false,
         50},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        FlightScene::RankUpdateState& r = rankUpdate(c.yaml);
        // Generous for these cases, the longest of which gains two ranks; the check of the step
        // below tells if it was not enough.
        run(r, 60);
        EXPECT_EQ(r.GetStep(), 4);
        EXPECT_EQ(r.GetShownRank(), c.finalRank);
        EXPECT_EQ(r.HasRankedUp(), c.rankedUp);
        EXPECT_EQ(r.GetFireworksShown(), c.fireworks);
        EXPECT_EQ(r.GetRemaining(), c.remaining);
        auto* after = dynamic_cast<FlightScene::AfterScoringState*>(session->GetCurrentState());
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->GetStage(), 3);
        // Ranks 3, 8, 13 and 18 unlock a chat set.
        EXPECT_EQ(r.GetChatSetLabel()->IsVisible(), c.chatSet);
        // Both the test's and the session's references go, so that the next case starts with a new
        // state and not with this one's rank and counts.
        rank = nullptr;
        session->ClearStates();
    }
}

// The gain of 120 does not fit below the next threshold: 250 - 150 leaves room for 100, so the
// first fill takes 100 and 20 wait for the next rank.
TEST_F(RankUpdateStateTest, TheFirstFillStopsAtTheNextThreshold)
{
    FlightScene::RankUpdateState& r = rankUpdate(
        "{playerInfoOld: {rank: 2, rankScore: 150}, playerInfoNew: {newRank: 3},"
        " ranks: {rank_2: 100, rank_3: 250, rank_4: 400}, criterions: [{name: win, score: 120}]}");
    r.OneStep(0);
    r.OneStep(0);
    EXPECT_EQ(r.GetIncrement(), 100);
    EXPECT_EQ(r.GetRemaining(), 20);
    EXPECT_EQ(r.GetShownScore(), 250);
    EXPECT_EQ(r.GetProgressBar()->GetNewValue(), 100);
    // The bar counts from the current rank's threshold, so the old score stands at 150 - 100 = 50.
    // With the 100 gained it is full at 150, which is 250 - 100.
    EXPECT_FLOAT_EQ(r.GetProgressBar()->GetAccomplishedValue(), 50.0f);
    r.OneStep(0);
    EXPECT_EQ(r.GetShownRank(), 3);
    EXPECT_STREQ(r.GetNextRankLabel()->GetText(), "400");
    // Rank 3 reaches from 250 to 400, so the bar now measures 150 points and starts again from
    // empty.
    EXPECT_EQ(r.GetProgressBar()->maximum, 150);
    r.OneStep(0);
    EXPECT_EQ(r.GetIncrement(), 20);
    // The old 150 and the whole gain of 120, now that the last 20 points are in.
    EXPECT_EQ(r.GetExperience()->GetTarget(), 270);
}

}  // namespace online_end
