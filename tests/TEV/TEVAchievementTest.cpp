// An achievement's progress: the provider finds it by name, steps complete it, a replayed
// log's steps are used up instead of counted twice, and a replay changes nothing.
#include "TEVTestGame.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVAchievements.h"
#include "TEV/TEVEventSession.h"

#include <gtest/gtest.h>

namespace {

// Remembers what the provider was told.
class ListeningAchievements : public TEV::Achievements {
public:
    void OnAchievementCompleted(TEV::Achievement*) override { ++completed; }
    void OnProgressChanged(TEV::Achievement*, int32_t rise) override { rises += rise; }
    int completed = 0;
    int rises = 0;
};

class AchievementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game->AddDataProvider(achievements.Get());
        tiles = new TEV::Achievement(achievements.Get(), "n_tiles", 3);
        achievements->AddLoadedAchievement(tiles);
    }
    void TearDown() override
    {
        game->changeGameSession(nullptr, true);
        game->EraseDataProvider(achievements.Get());
    }

    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<ListeningAchievements> achievements = new ListeningAchievements;
    Ptr<TEV::Achievement> tiles;
};

TEST_F(AchievementTest, StepsRaiseProgressUntilTheTargetCompletesIt)
{
    ASSERT_EQ(TEV::GetAchievements(), achievements.Get());
    EXPECT_EQ(achievements->GetAchievement("n_tiles"), tiles);
    EXPECT_EQ(achievements->GetAchievement("n_cabins"), nullptr);
    tiles->hidden = true;
    tiles->AchieveObjective();
    tiles->AchieveObjective();
    EXPECT_EQ(tiles->progress, 2);
    EXPECT_EQ(tiles->bestProgress, 2);
    EXPECT_FALSE(tiles->hidden);
    EXPECT_FALSE(tiles->IsCompleted());
    EXPECT_GT(tiles->lastChange, 0);
    EXPECT_EQ(achievements->rises, 2);
    tiles->AchieveObjective();
    EXPECT_TRUE(tiles->IsCompleted());
    EXPECT_EQ(achievements->completed, 1);
    EXPECT_GT(tiles->achievedAt, 0);
    tiles->AchieveObjective();
    EXPECT_EQ(tiles->progress, 3) << "a completed achievement stays";
    EXPECT_EQ(achievements->completed, 1);
}

TEST_F(AchievementTest, AReplayCountsNothingAndItsRecordedStepsAreUsedUp)
{
    TEV::EventSession* session = game->StartEventSession();
    session->SetIsLoading(true);
    tiles->AchieveObjective();
    EXPECT_EQ(tiles->progress, 0) << "the replayed log already holds the step";
    session->SetIsLoading(false);
    // Two steps the replay found in the log: the next two calls only use them up.
    achievements->SetLoadedAchievementCalls(2);
    tiles->AchieveObjective();
    tiles->AchieveObjective();
    EXPECT_EQ(tiles->progress, 0);
    EXPECT_EQ(achievements->GetLoadedAchievementCalls(), 0);
    tiles->AchieveObjective();
    EXPECT_EQ(tiles->progress, 1);
}

// Several objectives step one by one (an achievement's own rule judges each); a reset ends a
// streak but keeps the best, and leaves a completed achievement alone.
TEST_F(AchievementTest, SeveralObjectivesStepOneByOneAndAResetKeepsTheBest)
{
    class EvenOnly : public TEV::Achievement {
    public:
        using TEV::Achievement::Achievement;
        void AchieveObjective() override
        {
            if (++calls % 2 == 0)
                TEV::Achievement::AchieveObjective();
        }
        int calls = 0;
    };
    Ptr<EvenOnly> even = new EvenOnly(achievements.Get(), "n_even", 10);
    even->AchieveObjectives(4);
    EXPECT_EQ(even->calls, 4);
    EXPECT_EQ(even->progress, 2);
    even->AchieveObjectives(0);
    even->AchieveObjectives(-3);
    EXPECT_EQ(even->calls, 4) << "nothing below one";

    tiles->AchieveObjectives(2);
    tiles->ResetProgress();
    EXPECT_EQ(tiles->progress, 0);
    EXPECT_EQ(tiles->bestProgress, 2);
    tiles->AchieveObjectives(3);
    ASSERT_TRUE(tiles->IsCompleted());
    tiles->ResetProgress();
    EXPECT_EQ(tiles->progress, 3) << "a completed achievement stays";
}

}  // namespace
