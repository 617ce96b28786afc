// The objectives window after a challenge flight: its size follows the number of objectives,
// each row shows a tick or a cross, and the reveal takes 0.8 s a row and half a second more.
// Drawn on the GL back end and kept as objectives.png for people to look at.
#include "../Kiln/KilnGlFixture.h"
#include "../Kiln/KilnTextTestSupport.h"
#include "../TEV/TEVTestGame.h"

#include "KQAvatar.h"
#include "KQExpansionObjectives.h"
#include "KQExpansionObjectivesState.h"
#include "KQMissionHandler.h"
#include "KQGame.h"
#include "KQGameSession.h"

#include "PlatformFixture.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVScene.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnRenderer.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

using Condition = KQ::MissionDescriptionTypes::WinCondition;

struct Objectives {
    Objectives()
    {
        conditions.AddWinCondition(Condition::DidntGiveUp);
        conditions.AddWinCondition(Condition::DeliverCargoWorthOf, 12);
        conditions.AddWinCondition(Condition::ScoreWinner);
    }
    std::vector<const Condition*> list() const
    {
        std::vector<const Condition*> out;
        for (Condition* c : conditions.GetConditions())
            out.push_back(c);
        return out;
    }
    const Condition* get(Condition::Type type) const { return conditions.GetWinCondition(type); }
    KQ::MissionDescriptionTypes::WinConditions conditions;
};

class ExpansionObjectivesTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }
};

TEST_F(ExpansionObjectivesTest, ThePanelGrowsWithTheObjectivesAndMarksTheFailedOnes)
{
    Objectives const three;
    // A failed condition outside the list changes nothing.
    KQ::MissionDescriptionTypes::WinConditionScoreDidntLose stray;
    Ptr<KQ::ExpansionObjectives> panel =
        new KQ::ExpansionObjectives(three.list(), {three.get(Condition::DeliverCargoWorthOf), &stray});
    EXPECT_FLOAT_EQ(panel->GetWidth(), 1460.0f);
    EXPECT_FLOAT_EQ(panel->GetHeight(), 910.0f);
    ASSERT_EQ(panel->GetObjectives().size(), 3u);
    float const rows[] = {110.0f, 320.0f, 530.0f};
    for (size_t i = 0; i < 3; ++i) {
        KQ::Objective const& row = *panel->GetObjectives()[i];
        EXPECT_FLOAT_EQ(row.GetY(), rows[i]) << i;
        EXPECT_FLOAT_EQ(row.GetWidth(), 1300.0f);
        EXPECT_FALSE(row.IsVisible()) << "hidden until shown";
        EXPECT_EQ(row.IsFailed(), i == 1) << i;
    }
    EXPECT_TRUE(panel->IsAnyFailed());
    EXPECT_FLOAT_EQ(panel->ShowObjectives(false), 2.9f);
    for (const Ptr<KQ::Objective>& row : panel->GetObjectives())
        EXPECT_TRUE(row->IsVisible());

    Ptr<KQ::ExpansionObjectives> empty = new KQ::ExpansionObjectives({}, {});
    EXPECT_FLOAT_EQ(empty->GetHeight(), 280.0f);
    EXPECT_TRUE(empty->GetObjectives().empty());
    EXPECT_FALSE(empty->IsAnyFailed());
    EXPECT_FLOAT_EQ(empty->ShowObjectives(true), 0.5f);

    Ptr<KQ::ExpansionObjectives> allMet = new KQ::ExpansionObjectives(three.list(), {&stray});
    EXPECT_FALSE(allMet->IsAnyFailed());
}

TEST_F(ExpansionObjectivesTest, ARowsPartsSitWhereThePanelPutsThem)
{
    Objectives const one;
    KQ::Objective row(*one.get(Condition::DidntGiveUp), true, 1300.0f);
    EXPECT_FLOAT_EQ(row.GetHeight(), 350.0f);
    ASSERT_TRUE(row.GetPicture() && row.GetText() && row.GetResult());
    EXPECT_FLOAT_EQ(row.GetPicture()->GetX(), 20.0f);
    EXPECT_FLOAT_EQ(row.GetText()->GetX(), 250.0f);
    EXPECT_FLOAT_EQ(row.GetText()->GetWidth(), 900.0f);
    EXPECT_FLOAT_EQ(row.GetResult()->GetX(), 1300.0f - 120.0f - 40.0f);
    for (TEV::Component* part :
         {(TEV::Component*)row.GetPicture(), (TEV::Component*)row.GetText(), (TEV::Component*)row.GetResult()})
        EXPECT_FLOAT_EQ(part->GetY(), 175.0f) << "centred in the row";
}

// A game of a screen of the given size with one plain scene, on the GL back end.
template <int Width, int Height>
class ObjectivesShotFixture : public GlFixture {
protected:
    void SetUp() override
    {
        bringUpGl(Width, Height);
        if (IsSkipped() || HasFatalFailure())
            return;
        managerScope = std::make_unique<texttest::ManagerScope>();
        game = new TEV::test::UnitScreenGame<KQ::Game>(Width, Height);
        game->LoadFonts();
        game->changeGameSession(new KQ::GameSession, true);
        scene = new TEV::Scene;
        game->AddScene(scene);
        scene->loadResources();
    }
    void TearDown() override
    {
        scene = nullptr;
        if (game) {
            game->missionHandler = nullptr;
            game->changeGameSession(nullptr, true);
        }
        game = nullptr;
        managerScope = nullptr;
        GlFixture::TearDown();
    }

    std::unique_ptr<texttest::ManagerScope> managerScope;
    Ptr<TEV::test::UnitScreenGame<KQ::Game>> game;
    Ptr<TEV::Scene> scene;
};

// The window alone; the whole portrait screen of the state after a challenge.
using ExpansionObjectivesGlTest = ObjectivesShotFixture<1460, 910>;
using ExpansionObjectivesStateGlTest = ObjectivesShotFixture<1536, 2048>;

// Three objectives, the second failed, fully revealed: each row its picture, its text with
// the number, and a tick or a cross on the right, under the title.
TEST_F(ExpansionObjectivesGlTest, ThreeObjectivesRevealed)
{
    Objectives const three;
    Ptr<KQ::ExpansionObjectives> panel =
        new KQ::ExpansionObjectives(three.list(), {three.get(Condition::DeliverCargoWorthOf)});
    scene->GetRoot()->Add(Ptr<TEV::Component>(panel.Get()), 0.0f, 0.0f);
    float const seconds = panel->ShowObjectives(true);
    // The animations run to their end.
    for (int i = 0; i < int(seconds * 60.0f) + 30; ++i) {
        Kiln::AnimTimeline::updateRunCount();
        scene->update(16);
    }
    for (const Ptr<KQ::Objective>& row : panel->GetObjectives())
        EXPECT_EQ(row->GetResult()->modelValues.colour.a, 255);
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "objectives.png", shot, CIwColour{10, 14, 24, 255}));
}

// The whole screen after a challenge won with every objective met and a new record: the
// objectives, the trophy, the best and this game's domination and the stamp, as a player
// sees them once every animation has ended.
TEST_F(ExpansionObjectivesStateGlTest, TheDominationRecordUnderTheObjectives)
{
    KQ::MissionDescription mission;
    mission.winConditions.AddWinCondition(Condition::DidntGiveUp);
    mission.winConditions.AddWinCondition(Condition::DeliverCargoWorthOf, 12);
    mission.winConditions.AddWinCondition(Condition::ScoreWinner);
    game->missionHandler = new KQ::MissionHandler(mission);
    Ptr<KQ::FlightScene::ExpansionObjectivesState> state =
        new KQ::FlightScene::ExpansionObjectivesState(nullptr, 12, 13);
    state->Init();
    ASSERT_NE(state->GetContainer(), nullptr);
    scene->GetRoot()->Add(Ptr<TEV::Component>(state->GetContainer()), 0.0f, 0.0f);
    state->GetObjectives()->ShowObjectives(false);
    state->ShowDomination();
    state->ShowRecord();
    for (int i = 0; i < 60 * 3; ++i) {
        Kiln::AnimTimeline::updateRunCount();
        scene->update(16);
    }
    EXPECT_EQ(state->GetRecordLabel()->GetScaleX(), 1.0f);
    EXPECT_GT(state->GetActualLabel()->GetY(), state->GetBestLabel()->GetY());
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "objectives_domination.png", shot, CIwColour{10, 14, 24, 255}));
}

}  // namespace
