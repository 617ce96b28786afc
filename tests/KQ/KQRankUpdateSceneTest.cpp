// The rank progress bar and the rank update scene: the bar's fills and slider for a table of
// values, the end-of-game message's ship classes, the criteria's order and the score they add
// up to, the bar's segments rank by rank, and updates without criteria, with thresholds
// missing, for another player, or that do not parse.
#include "KQGameFilesFixture.h"

#include "../TEV/TEVTestGame.h"

#include "KQAvatar.h"
#include "KQGameSession.h"
#include "KQKQFinalizeGameSessionMessage.h"
#include "KQMissionDescription.h"
#include "KQProfile.h"
#include "KQProfiles.h"
#include "KQProgressBar.h"
#include "KQRankUpdateScene.h"

#include "TEV/TEVAnimNumLabel.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kiln::String;

// Separates what the bar stores from what it draws: the accomplished value is kept as given and
// the gain is cut to a whole number, while limits apply only to the widths of the fills.
TEST(KQProgressBar, FillsAndSliderFollowTheValues)
{
    struct Case {
        const char* what;
        int32_t maximum;
        float accomplished, gained;
        float accomplishedWidth, newWidth;
        int32_t storedNew;
    };
    // The middle background is 1144 wide.
    const Case cases[] = {
        {"half and a quarter", 300, 150.0f, 75.0f, 572.0f, 286.0f, 75},
        {"too much is shortened to the end", 300, 200.0f, 200.0f, 1144.0f * 2.0f / 3.0f, 1144.0f / 3.0f, 200},
        {"negative and truncated", 300, -5.0f, 2.9f, 0.0f, 1144.0f * 2.0f / 300.0f, 2},
        {"held above the maximum draws as full", 300, 450.0f, 10.0f, 1144.0f, 0.0f, 10},
        {"maximum 0", 0, 10.0f, 5.0f, 0.0f, 0.0f, 5},
        {"negative maximum", -200, 10.0f, 5.0f, 0.0f, 0.0f, 5},
    };
    for (const Case& c : cases) {
        Ptr<KQ::ProgressBar> bar = new KQ::ProgressBar;
        bar->maximum = c.maximum;
        // For 200 + 200 of 300 the first fill takes 1144 * 2/3 = 762.67 and the second only the
        // remaining 381.33, although 200 stays stored. For -5 and 2.9 the first fill is empty and
        // the second is 1144 * 2/300 = 7.63 wide. A maximum of 0 or below draws nothing, so there
        // is no division to go wrong.
        bar->UpdateProgressBar(c.accomplished, c.gained);
        EXPECT_FLOAT_EQ(bar->GetAccomplishedValue(), c.accomplished) << c.what;
        EXPECT_EQ(bar->GetNewValue(), c.storedNew) << c.what;
        EXPECT_NEAR(bar->GetAccomplishedFill()->GetWidth(), c.accomplishedWidth, 0.01f) << c.what;
        EXPECT_NEAR(bar->GetNewFill()->GetWidth(), c.newWidth, 0.01f) << c.what;
        // The new fill starts where the accomplished one ends, and the slider sits at the end of
        // both, so its x can never pass 1144 in these cases.
        EXPECT_NEAR(bar->GetNewFill()->GetX(), c.accomplishedWidth, 0.01f) << c.what;
        EXPECT_NEAR(bar->GetSlider()->GetX(), c.accomplishedWidth + c.newWidth, 0.01f) << c.what;
        EXPECT_FLOAT_EQ(bar->GetSlider()->GetY(), 66.0f) << c.what;
        EXPECT_EQ(bar->GetSlider()->GetParent(), bar->GetMiddleBackground()) << c.what;
    }
}

TEST(KQProgressBar, PartsPercentagesAndReset)
{
    Ptr<KQ::ProgressBar> bar = new KQ::ProgressBar;
    EXPECT_TRUE(bar->Is(TEV::Area::CLASS_NAME));
    EXPECT_EQ(bar->GetTEVClassName(), TEV::Area::CLASS_NAME) << "no class name of its own";
    EXPECT_EQ(bar->maximum, 100);
    EXPECT_FLOAT_EQ(bar->GetWidth(), 1400.0f);
    EXPECT_FLOAT_EQ(bar->GetHeight(), 200.0f);
    EXPECT_STREQ(bar->GetWholeBarArea()->GetName().c_str(), "_barAreaWhole");
    EXPECT_FLOAT_EQ(bar->GetMiddleBackground()->GetWidth(), 1144.0f);
    EXPECT_FLOAT_EQ(bar->GetMiddleBackground()->GetX(), 28.0f);
    // The slider is attached to the middle background by an update and not by the constructor, so
    // code that reads its parent has to allow for null until then.
    EXPECT_EQ(bar->GetSlider()->GetParent(), nullptr) << "no slider before the first update";

    bar->maximum = 300;
    // The fractions are taken of the maximum, so it has to be set first: 0.5 * 300 = 150 and 0.25
    // * 300 = 75. The slider then stands at 572 + 286 = 858.
    bar->UpdateProgressBarByPercentage(0.5f, 0.25f);
    EXPECT_FLOAT_EQ(bar->GetAccomplishedValue(), 150.0f);
    EXPECT_EQ(bar->GetNewValue(), 75);
    EXPECT_NEAR(bar->GetSlider()->GetX(), 858.0f, 0.01f);

    bar->ResetProgressBar();
    EXPECT_FLOAT_EQ(bar->GetAccomplishedValue(), 0.0f);
    EXPECT_EQ(bar->GetNewValue(), 0);
    EXPECT_FLOAT_EQ(bar->GetAccomplishedFill()->GetWidth(), 0.0f);
    EXPECT_FLOAT_EQ(bar->GetNewFill()->GetWidth(), 0.0f);
    EXPECT_FLOAT_EQ(bar->GetSlider()->GetX(), 0.0f);
}

// The number depends on how many rounds there are before it depends on their classes. One round
// gives its class for 1 to 3. Two different classes give 4 for 1 with 2 and 5 when 3 is one of
// them, in either order. Three rounds give 7 even when the classes repeat. The other rows, and a
// null mission, give 0.
TEST(KQRankUpdateScene, ShipConfigNamesTheRoundsClasses)
{
    struct Case {
        std::vector<int> classes;
        int32_t shipConfig;
    };
    const Case cases[] = {
        {{1}, 1},    {{2}, 2},       {{3}, 3},       {{4}, 0},          {{1, 2}, 4}, {{2, 1}, 4},
        {{3, 1}, 5}, {{1, 3}, 5},    {{2, 3}, 5},    {{3, 2}, 5},       {{1, 1}, 0}, {{3, 3}, 0},
        {{}, 0},     {{1, 2, 3}, 7}, {{1, 1, 1}, 7}, {{1, 2, 3, 1}, 0},
    };
    for (const Case& c : cases) {
        KQ::MissionDescription mission;
        // Clears whatever rounds a new mission starts with, so that the count is the one in the
        // table; the empty row depends on this.
        mission.rounds.clear();
        for (int cls : c.classes) {
            KQ::MissionRound round;
            round.shipPlanType = KQ::ShipPlan::Type(cls);
            mission.rounds.push_back(round);
        }
        EXPECT_EQ(KQ::RankUpdateScene::ShipConfigOf(&mission), c.shipConfig) << ::testing::PrintToString(c.classes);
    }
    EXPECT_EQ(KQ::RankUpdateScene::ShipConfigOf(nullptr), 0);
}

// One decimal is always written, further ones are not rounded up (1.25 becomes 1.2), and a whole
// part of 0 is left out, so 0.5 reads ".5 X".
TEST(KQRankUpdateScene, TheMultiplierIsWrittenInTenths)
{
    const std::pair<float, const char*> cases[] = {
        {1.5f, "1.5 X"}, {2.0f, "2.0 X"}, {0.5f, ".5 X"}, {1.25f, "1.2 X"}, {10.0f, "10.0 X"}};
    for (const auto& [multiplier, text] : cases)
        EXPECT_STREQ(KQ::RankUpdateScene::MultiplierText(multiplier).c_str(), text) << multiplier;
}

// Runs the scene without a server: open() adds it to the game, deliver() hands it an update
// directly, and frame() advances session and scene by hand. The states belong to the session, not
// the scene, so both have to be updated for the sequence to progress.
class RankUpdateSceneTest : public KQGameFilesTest {
protected:
    void SetUp() override
    {
        KQGameFilesTest::SetUp();
        // Drops the fixture's reference to the base class's game before the replacement is
        // constructed, so that this reference does not keep the old game alive beside the new one.
        game = nullptr;
        game = new TEV::test::UnitScreenGame<KQ::Game>(1536, 2048);
        game->SetOptions(new Kiln::Options("options"));
        offer({"EN"});
        list = new KQ::Profiles;
        game->SetProfiles(Ptr<TEV::Profiles>(list.Get()));
        ann = new KQ::Profile(String("Ann"));
        // Id, rank and score agree with the playerInfoOld block of most updates below. A test that
        // expects the account to stay as it is compares against 3 and 120.
        ann->onlineAccount = new Kiln::OnlineAccount(7);
        ann->onlineAccount->rank = 3;
        ann->onlineAccount->rankScore = 120;
        list->AddProfile(ann.Get(), true);
        session = new KQ::GameSession;
        session->SetSessionId(11);
        game->changeGameSession(session, true);
    }
    void TearDown() override
    {
        if (game) {
            game->ClearScenes();
            game->changeGameSession(nullptr, true);
        }
        scene = nullptr;
        session = nullptr;
        KQGameFilesTest::TearDown();
    }
    // Adding the scene is enough to put the session into the waiting state and send the
    // end-of-game message. It has to come before deliver() and frame(), which use the scene
    // without a null check.
    KQ::RankUpdateScene* open()
    {
        scene = new KQ::RankUpdateScene;
        game->AddScene(scene.Get());
        return scene.Get();
    }
    // The update in the engine's binary form, as the server's answer reaches the scene.
    void deliver(const char* yaml)
    {
        String data;
        Kiln::Config::LoadFromYamlString(String(yaml))->SaveAsBinaryString(data, Kiln::Config::COMPRESSION_NONE);
        scene->LoadDataFromConfigAsString(data);
    }
    // One frame of the session and the scene.
    void frame(float ms = 50.0f)
    {
        Kiln::AnimTimeline::updateRunCount();
        session->update(ms);
        scene->update(ms);
    }
    // Null when the session is in a state of another kind. The result is a plain pointer, so the
    // loops below ask again after each frame instead of keeping it.
    template <class S>
    S* current() const
    {
        return dynamic_cast<S*>(session->GetCurrentState());
    }
    // Frames until the close button shows; false when it never does.
    bool runToEnd(int frames = 4000)
    {
        // The state is tested before each frame, so a session that has already finished returns
        // true without advancing. The default limit stands for 4000 * 50 ms = 200 s of scene time,
        // not of real time.
        for (int i = 0; i < frames; ++i) {
            if (current<KQ::RankUpdateScene::RankUpdateFinishedState>())
                return true;
            frame();
        }
        return false;
    }

    Ptr<KQ::Profiles> list;
    Ptr<KQ::Profile> ann;
    Ptr<KQ::GameSession> session;
    Ptr<KQ::RankUpdateScene> scene;
};

// 120 + 300 = 420 lies between the thresholds of ranks 5 and 6, so the criteria and playerInfoNew
// agree on the result.
const char* const kThreeRanks =
    "{playerInfoOld: {rank: 3, rankScore: 120, userID: 7}, playerInfoNew: {newRank: 5, newRankScore: 420},"
    " ranks: {rank_3: 100, rank_4: 200, rank_5: 350, rank_6: 500},"
    " criterions: [{name: win_lose, image: '', text: Won, score: 300}]}";

TEST_F(RankUpdateSceneTest, LoadingSendsTheEndOfGameMessageAndWaits)
{
    open();
    EXPECT_TRUE(scene->Is(KQ::RankUpdateScene::CLASS_NAME));
    EXPECT_STREQ(scene->GetTEVClassName(), "RankUpdateScene");
    EXPECT_NE(current<KQ::RankUpdateScene::RecieveRankUpdateFromServer>(), nullptr);
    EXPECT_EQ(scene->GetProgressBar()->maximum, 300);
    int sent = 0;
    // Each comparison adds 0 or 1, so other messages sent by the client do not disturb the count.
    for (const auto& message : game->GetNetClient()->GetSentMessages())
        sent += static_cast<const Kiln::NetMessageConfig*>(message.Get())->GetMessageID() ==
                "KQ_KQFinalizeGameSessionMessage";
    EXPECT_EQ(sent, 1);
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_NE(current<KQ::RankUpdateScene::RecieveRankUpdateFromServer>(), nullptr) << "it waits";
}

TEST_F(RankUpdateSceneTest, CriteriaComeInOrderAndAddUpWithTheMultiplierLast)
{
    open();
    deliver(
        "{playerInfoOld: {rank: 1, rankScore: 0, userID: 7}, playerInfoNew: {newRank: 1, newRankScore: 22},"
        " ranks: {rank_1: 0, rank_2: 1000},"
        " criterions: [{name: win_lose, image: w.png, text: Won, score: 10},"
        "              {name: defeat_player, text: '', score: 5},"
        "              {name: bonus, text: Streak, multiplier: 1.5}]}");
    ASSERT_TRUE(scene->IsDataLoaded());
    std::vector<std::string> names;
    std::vector<int32_t> kinds;
    for (const Ptr<KQ::ScoreCriterion>& c : scene->GetCriteria()) {
        names.push_back(c->name.c_str());
        kinds.push_back(c->kind);
    }
    // The list is not in the order of the update: the multiplier moves to the front, yet the sums
    // below show that it is applied last.
    EXPECT_EQ(names, (std::vector<std::string>{"bonus", "win_lose", "defeat_player"}));
    EXPECT_EQ(kinds, (std::vector<int32_t>{2, 1, 0}));
    EXPECT_FLOAT_EQ(scene->GetCriteria().front()->multiplier, 1.5f);

    std::vector<int32_t> counted{scene->gainedPoints};
    std::vector<int32_t> shown{scene->GetScoreLabel()->GetTarget()};
    int crossed = 0;
    for (int i = 0; i < 2000 && !current<KQ::RankUpdateScene::MoveProgressBarState>(); ++i) {
        frame();
        // Only changes are recorded, so a sum that stands for many frames appears once. A label
        // target that goes back to 0 is left out of the second list.
        if (counted.back() != scene->gainedPoints)
            counted.push_back(scene->gainedPoints);
        if (shown.back() != scene->GetScoreLabel()->GetTarget() && scene->GetScoreLabel()->GetTarget() != 0)
            shown.push_back(scene->GetScoreLabel()->GetTarget());
    }
    for (const Ptr<TEV::Component>& child : scene->GetRoot()->GetChildren())
        if (auto* picture = dynamic_cast<KQ::Avatar*>(child.Get()); picture && picture->IsCrossed())
            ++crossed;
    // 0 + 10 = 10, then 10 + 5 = 15, then 15 * 1.5 = 22.5, which is cut to 22.
    EXPECT_EQ(counted, (std::vector<int32_t>{0, 10, 15, 22}));
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 10, 15, 22})) << "the score label counts to each sum";
    EXPECT_EQ(crossed, 1) << "the beaten player's picture";
    ASSERT_NE(scene->GetMultiplierCriterion(), nullptr);
}

TEST_F(RankUpdateSceneTest, AGainOverThreeRanksMovesTheBarSegmentBySegment)
{
    open();
    deliver(kThreeRanks);
    // The bar shows only the stretch between two thresholds: 200 - 100 = 100 long, with 120 - 100
    // = 20 already filled and 200 - 120 = 80 to go. The total label shows the whole score instead.
    EXPECT_EQ(scene->GetProgressBar()->maximum, 100);
    EXPECT_FLOAT_EQ(scene->GetProgressBar()->GetAccomplishedValue(), 20.0f);
    EXPECT_EQ(scene->GetPointsToNextLabel()->GetTarget(), 80);
    EXPECT_EQ(scene->GetTotalLabel()->GetTarget(), 120);
    // The account takes the new values on delivery, before any frame runs, so leaving the scene
    // early would not lose the result.
    EXPECT_EQ(ann->onlineAccount->rank, 5) << "the server's result at once";
    EXPECT_EQ(ann->onlineAccount->rankScore, 420);

    struct Segment {
        int32_t points, maximum, rank;
        // Needed by EXPECT_EQ, which compares the two vectors element by element.
        bool operator==(const Segment&) const = default;
    };
    std::vector<Segment> segments;
    std::vector<int32_t> celebrated;
    // Every segment and every celebration waits a second or more, and one always comes between
    // two of the other: each shows as a change of the current state's kind.
    bool wasMove = false, wasRank = false;
    for (int i = 0; i < 4000 && !current<KQ::RankUpdateScene::RankUpdateFinishedState>(); ++i) {
        frame();
        auto* move = current<KQ::RankUpdateScene::MoveProgressBarState>();
        auto* rank = current<KQ::RankUpdateScene::AchieveRankState>();
        // The values are read on the first frame the state is seen, because the bar's maximum and
        // the rank change again for the next segment.
        if (move && !wasMove)
            segments.push_back({move->segmentPoints, scene->GetProgressBar()->maximum, scene->rankBeingAdvanced});
        if (rank && !wasRank)
            celebrated.push_back(rank->rank);
        wasMove = move != nullptr;
        wasRank = rank != nullptr;
    }
    ASSERT_NE(current<KQ::RankUpdateScene::RankUpdateFinishedState>(), nullptr);
    // The gain of 300 splits into 80 up to 200, 150 up to 350 and the last 70 towards 500. The
    // maximum is the distance between neighbouring thresholds: 100, 150 and 150.
    EXPECT_EQ(segments, (std::vector<Segment>{{80, 100, 3}, {150, 150, 4}, {70, 150, 5}}));
    EXPECT_EQ(celebrated, (std::vector<int32_t>{4, 5}));
    // Rank 5 was entered exactly at its threshold, so nothing was accomplished in it beforehand
    // and all 70 points count as new. 500 - 420 = 80 are left.
    EXPECT_FLOAT_EQ(scene->GetProgressBar()->GetAccomplishedValue(), 0.0f);
    EXPECT_EQ(scene->GetProgressBar()->GetNewValue(), 70);
    EXPECT_EQ(scene->GetPointsToNextLabel()->GetTarget(), 80);
    EXPECT_EQ(scene->GetTotalLabel()->GetTarget(), 420);
    EXPECT_EQ(ann->onlineAccount->rank, 5);
    EXPECT_EQ(ann->onlineAccount->rankScore, 420);
    ASSERT_TRUE(current<KQ::RankUpdateScene::RankUpdateFinishedState>()->closeButton);
}

// A threshold is inclusive: 120 + 80 = 200 reaches rank 4 with no points left over, and the
// celebration must still come.
TEST_F(RankUpdateSceneTest, EndingExactlyOnAThresholdCelebratesThatRank)
{
    open();
    deliver(
        "{playerInfoOld: {rank: 3, rankScore: 120, userID: 7}, playerInfoNew: {newRank: 4, newRankScore: 200},"
        " ranks: {rank_3: 100, rank_4: 200, rank_5: 350}, criterions: [{name: win_lose, score: 80}]}");
    bool celebrated = false;
    for (int i = 0; i < 4000 && !current<KQ::RankUpdateScene::RankUpdateFinishedState>(); ++i) {
        frame();
        celebrated = celebrated || current<KQ::RankUpdateScene::AchieveRankState>();
    }
    EXPECT_TRUE(celebrated);
    EXPECT_EQ(scene->rankBeingAdvanced, 4);
    EXPECT_EQ(ann->onlineAccount->rank, 4);
    EXPECT_EQ(ann->onlineAccount->rankScore, 200);
}

// No update here has a playerInfoNew, so the final rank and score have to come from playerInfoOld,
// the criteria and the thresholds. A rank is gained only if its threshold exists and lies above
// the one below: with 620 points the second and third cases both stop at rank 4. The last case
// ends at the caps of 1000000 for the rank and 200000000 for the score.
TEST_F(RankUpdateSceneTest, UpdatesThatWouldStallOrLoopEndWithTheCloseButton)
{
    struct Case {
        const char* what;
        const char* update;
        int32_t rank, score;
    };
    const Case cases[] = {
        {"no criteria", "{playerInfoOld: {rank: 3, rankScore: 120, userID: 7}, ranks: {rank_3: 100, rank_4: 200}}", 3,
         120},
        {"thresholds end after the next rank",
         "{playerInfoOld: {rank: 3, rankScore: 120, userID: 7}, ranks: {rank_3: 100, rank_4: 200},"
         " criterions: [{name: win_lose, score: 500}]}",
         4, 620},
        {"a threshold not above the one below",
         "{playerInfoOld: {rank: 3, rankScore: 120, userID: 7}, ranks: {rank_3: 100, rank_4: 200, rank_5: 200},"
         " criterions: [{name: win_lose, score: 500}]}",
         4, 620},
        {"no thresholds at all",
         "{playerInfoOld: {rank: 3, rankScore: 120, userID: 7}, criterions: [{name: win_lose, score: 50}]}", 3, 170},
        {"a gain past many ranks",
         "{playerInfoOld: {rank: 1, rankScore: 0, userID: 7}, ranks: {rank_1: 0, rank_2: 10, rank_3: 20, rank_4: 30,"
         " rank_5: 40, rank_6: 50, rank_7: 60, rank_8: 70}, criterions: [{name: win_lose, score: 75}]}",
         8, 75},
        {"numbers past every limit are kept in bounds",
         "{playerInfoOld: {rank: 2147483647, rankScore: 2147483647, userID: 7},"
         " ranks: {rank_2147483647: -2147483648}, criterions: [{name: a, score: 2147483647},"
         " {name: b, score: 2147483647}, {name: c, multiplier: 1e30}]}",
         1000000, 200000000},
    };
    for (const Case& c : cases) {
        // The session and the account are shared by all cases. open() has to replace the finished
        // state of the case before, or runToEnd() would return true at once. The account may hold
        // 4 and 620 when the fourth case starts, yet that case ends at 3 and 170, because the
        // update's old values count.
        game->ClearScenes();
        open();
        deliver(c.update);
        EXPECT_TRUE(runToEnd(8000)) << c.what;
        EXPECT_EQ(ann->onlineAccount->rank, c.rank) << c.what;
        EXPECT_EQ(ann->onlineAccount->rankScore, c.score) << c.what;
    }
}

// User 8 is not the owner of account 7. The scene still plays to its end, but the account is left
// alone both on delivery and after the last state.
TEST_F(RankUpdateSceneTest, AnotherPlayersUpdateChangesNoAccount)
{
    open();
    deliver(
        "{playerInfoOld: {rank: 3, rankScore: 120, userID: 8}, playerInfoNew: {newRank: 5, newRankScore: 420},"
        " ranks: {rank_3: 100, rank_4: 200, rank_5: 350, rank_6: 500}, criterions: [{name: win_lose, score: 300}]}");
    EXPECT_EQ(ann->onlineAccount->rank, 3);
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(ann->onlineAccount->rank, 3);
    EXPECT_EQ(ann->onlineAccount->rankScore, 120);
}

TEST_F(RankUpdateSceneTest, ANonParsingUpdateOrNoneAtAllOffersTheCloseButton)
{
    open();
    scene->LoadDataFromConfigAsString(String("not a binary tree"));
    // Data that does not parse ends the wait inside the call itself, without a frame.
    EXPECT_NE(current<KQ::RankUpdateScene::RankUpdateFinishedState>(), nullptr);
    EXPECT_FALSE(scene->IsDataLoaded());
    EXPECT_EQ(ann->onlineAccount->rank, 3);
    EXPECT_EQ(ann->onlineAccount->rankScore, 120);

    game->ClearScenes();
    // The time-out is put into the configuration before the scene opens. Ten frames make 500 ms,
    // so the scene still waits; twenty more make 1500 ms, past the limit of 1000.
    game->SetConfig(Kiln::Config::LoadFromYamlString(String("{version: 350, rankUpdateTimeoutMs: 1000}")));
    open();
    for (int i = 0; i < 10; ++i)
        frame(50.0f);
    EXPECT_NE(current<KQ::RankUpdateScene::RecieveRankUpdateFromServer>(), nullptr);
    for (int i = 0; i < 20; ++i)
        frame(50.0f);
    EXPECT_NE(current<KQ::RankUpdateScene::RankUpdateFinishedState>(), nullptr) << "after the time-out";
    EXPECT_EQ(ann->onlineAccount->rank, 3);
}

}  // namespace
