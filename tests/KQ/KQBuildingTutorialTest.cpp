// The building tutorial's start and its instructor: a tutorial mission runs the introduction
// at once over the real-time build scene, lays the tutorial's tiles out in a fixed order, and
// the scripted instructor plays its script, then builds freely without finishing first.
#include "../TEV/TEVTestGame.h"

#include "KQAISettings.h"
#include "KQBuildEvents.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHeap.h"
#include "KQHourglassPhases.h"
#include "KQInfoWindow.h"
#include "KQMissionHandler.h"
#include "KQOrdinalTokensPile.h"
#include "KQPlayer.h"
#include "KQRecordingAnalytics.h"
#include "KQRunningMission.h"
#include "KQSessionFixture.h"
#include "KQShip.h"
#include "KQShipBuildRules.h"
#include "KQShipBuildSceneReal.h"
#include "KQShipPart.h"
#include "KQShipPartType.h"
#include "KQShipPlan.h"
#include "KQTuTBuildingRealAI.h"
#include "KQTutorialStates.h"

#include "FakeClock.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVEventSaver.h"
#include "TEV/TEVStringManager.h"

#include "s3eFile.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnAnimTimeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// A screen of one virtual unit a pixel, so that hit tests of screen points work.
class TutorialGame : public TEV::test::UnitScreenGame<KQ::Game> {
public:
    TutorialGame() : UnitScreenGame(1536, 2048) {}
};

class BuildingTutorialTest : public GameSessionFixture<TutorialGame> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        s3eFileReadConfig();
        game->LoadGameData();
        game->ChangeLanguage("EN");
        KQ::InfoWindowComponent::_infoWindowsList.clear();
    }
    void TearDown() override
    {
        game->GetAnalytics().SetSink(nullptr);
        KQ::InfoWindowComponent::_infoWindowsList.clear();
        scene = nullptr;
        game->ClearScenes();
        GameSessionFixture::TearDown();
    }
    // This device's player and one computer opponent in a class I round; the tutorial's
    // plan when `tutorial`.
    void Load(bool tutorial = true)
    {
        game->missionHandler = ClassIIMission(1);
        KQ::MissionDescription& mission = game->missionHandler->description;
        mission.isTutorial = tutorial;
        mission.rounds[0].shipPlanType = KQ::ShipPlan::TypeI;
        for (KQ::PlayerStartInfo& seat : mission.players)
            seat.aiId = "aiConfigs/default/easyBasic.ai";
        scene = new KQ::ShipBuildSceneReal;
        game->SetMainScene(scene.Get());
        game->AddScene(scene.Get());
        session = KQ::GetZUDezeSession();
    }
    void Frames(int n, bool withScene = false)
    {
        for (int i = 0; i < n; ++i) {
            FakeClock::advanceMs(16);
            Kiln::AnimTimeline::updateRunCount();
            session->ProcessEvents(16);
            session->update(16);
            if (withScene && scene)
                scene->update(16);
        }
    }
    // Frames until the first lesson is current.
    void ToTheFirstLesson()
    {
        Load();
        for (int i = 0; i < 600 && !dynamic_cast<KQ::BTPlace1PartState*>(session->GetCurrentState()); ++i)
            Frames(1, true);
        ASSERT_NE(dynamic_cast<KQ::BTPlace1PartState*>(session->GetCurrentState()), nullptr);
    }
    // The log in a fresh session that replays it as a saved game comes back, with the seed
    // the game began with.
    void ReplayInAFreshSession(const std::vector<Ptr<Kiln::BaseEvent>>& log, const Kiln::Random& seed)
    {
        game->ClearScenes();
        game->SetMainScene(nullptr);
        scene = nullptr;
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        for (Ptr<Kiln::BaseEvent> const& event : log) {
            event->ClearPointers();
            session->GetEventSaver().events.push_back(event);
        }
        session->GetEventSaver().LoadAllEvents();
        game->GetRandom() = seed;
        session->SetIsLoading(true);
        Load();
        for (int i = 0; i < 600 && !dynamic_cast<KQ::BTPlace1PartState*>(session->GetCurrentState()); ++i)
            Frames(1, true);
        for (size_t i = 0; i < log.size() && session->GetNotSentEventsNum() > 0; ++i) {
            session->GetEventSaver().SendEvent();
            session->ProcessEvents(16);
        }
    }
    // The tiles on the instructor's ship by cell, and where its three put-back tiles lie.
    std::map<int, std::string> InstructorShip() const
    {
        std::map<int, std::string> out;
        KQ::Ship const* ship = Opponent()->ship.Get();
        for (unsigned cell = 0; ship && cell < ship->slots.size(); ++cell)
            if (Ptr<KQ::ShipPart> tile = ship->GetPart(int(cell)))
                out[int(cell)] = std::string(tile->type->name.c_str()) + " " + std::to_string(tile->rotation) + " " +
                                 std::to_string(tile->GetComponentID());
        for (const char* type : {"gunDouble", "engineDouble", "battery3"})
            if (KQ::ShipPart* tile = scene->tutorialAIParts.Find(type))
                out[-1 - int(out.size())] = std::string(type) +
                                            (tile->GetParent() == scene->heap.Get() ? " pile" : " away") +
                                            (tile->faceUp ? " up" : " down");
        return out;
    }
    KQ::Player* Opponent() const
    {
        for (KQ::Player* p : KQ::ShipBuildSceneBase::SessionPlayers())
            if (p->HasAI())
                return p;
        return nullptr;
    }
    KQ::TuTBuildingRealAI* Instructor() const
    {
        KQ::Player* p = Opponent();
        return p ? dynamic_cast<KQ::TuTBuildingRealAI*>(p->buildingAI.Get()) : nullptr;
    }
    // The instructor tiles in the order they are made, then the player's tiles 1 to 5.
    std::vector<KQ::ShipPart*> TutorialTiles() const
    {
        KQ::TutorialAIParts const& ai = scene->tutorialAIParts;
        std::vector<KQ::ShipPart*> out = {ai.shield.Get(),       ai.battery2.Get(),  ai.gun.Get(),
                                          ai.engineDouble.Get(), ai.gunDouble.Get(), ai.battery3.Get(),
                                          ai.engine.Get(),       ai.cabin.Get(),     ai.cargo2.Get()};
        for (Ptr<KQ::ShipPart> const& tile : scene->tutorialParts)
            out.push_back(tile.Get());
        return out;
    }

    Ptr<KQ::ShipBuildSceneReal> scene;
};

TEST_F(BuildingTutorialTest, ATutorialStartsAtOnceAndLaysItsTilesOutInAFixedOrder)
{
    ToTheFirstLesson();
    EXPECT_EQ(scene->GetBuildingStatus(), KQ::ShipBuildSceneBase::StatusRunning);
    EXPECT_EQ(scene->buildMode, KQ::ShipBuildSceneReal::BuildTutorial);
    EXPECT_NE(scene->GetTutSManager(), nullptr);
    ASSERT_NE(Instructor(), nullptr);

    std::vector<KQ::ShipPart*> const tiles = TutorialTiles();
    const char* const types[14] = {"shield", "battery2", "gun", "engineDouble", "gunDouble", "battery3", "engine",
                                   "cabin",  "cargo2",   "gun", "cabin",        "cabin",     "engine",   "cargo2"};
    for (size_t i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(tiles[i], nullptr);
        EXPECT_STREQ(tiles[i]->type->name.c_str(), types[i]);
        EXPECT_EQ(tiles[i]->GetParent(), scene->heap.Get());
        // A recorded tutorial names these tiles by id: each one made later has a larger id.
        EXPECT_GT(tiles[i]->GetComponentID(), 0u);
        if (i > 0)
            EXPECT_GT(tiles[i]->GetComponentID(), tiles[i - 1]->GetComponentID());
        // Only player tile 1 shows; the others wait hidden with pile-wide margins.
        bool const hidden = i > 9;
        EXPECT_EQ(tiles[i]->IsVisible(), !hidden);
        if (hidden) {
            EXPECT_FLOAT_EQ(tiles[i]->hitMargin.left, scene->heap->GetWidth() * 0.5f);
            EXPECT_FLOAT_EQ(tiles[i]->hitMargin.bottom, scene->heap->GetHeight() * 0.5f);
        }
    }
    EXPECT_FLOAT_EQ(tiles[9]->GetAngle(), 0.0f);
    EXPECT_EQ(tiles[9]->connectors[0], 2);
    EXPECT_EQ(tiles[13]->connectors[3], 2);

    // The double cannon lies on the pile before the double engine, though made after it.
    std::vector<Ptr<KQ::ShipPart>> const pile = scene->heap->GetParts();
    auto at = [&pile](KQ::ShipPart* tile) { return std::find(pile.begin(), pile.end(), tile) - pile.begin(); };
    EXPECT_LT(at(tiles[4]), at(tiles[3]));
    EXPECT_LT(at(tiles[3]), at(tiles[5]));
    // Tiles 5, 4, 3, 2 go on the pile before tile 1.
    EXPECT_LT(at(tiles[13]), at(tiles[10]));
    EXPECT_LT(at(tiles[10]), at(tiles[9]));

    EXPECT_FALSE(scene->hourglassPhases->IsVisible());
    EXPECT_FALSE(scene->ordinalTokensPile->IsVisible());
    EXPECT_FALSE(session->IsRegisteringComponents());
}

TEST_F(BuildingTutorialTest, AnOrdinaryMissionWaitsForItsPlayersAndMakesNoTutorialTiles)
{
    Load(false);
    Frames(30, true);
    EXPECT_EQ(dynamic_cast<KQ::BTInitState*>(session->GetCurrentState()), nullptr);
    EXPECT_EQ(dynamic_cast<KQ::BTPlace1PartState*>(session->GetCurrentState()), nullptr);
    // Once the plans are chosen, building waits for every player's ready event.
    scene->SetInitState();
    EXPECT_NE(dynamic_cast<KQ::ShipBuildSceneReal::BuildInitState*>(session->GetCurrentState()), nullptr);
    EXPECT_EQ(scene->GetBuildingStatus(), KQ::ShipBuildSceneBase::StatusWaiting);
    EXPECT_EQ(scene->buildMode, KQ::ShipBuildSceneReal::BuildFree);
    EXPECT_EQ(scene->GetTutSManager(), nullptr);
    for (Ptr<KQ::ShipPart> const& tile : scene->tutorialParts)
        EXPECT_EQ(tile, nullptr);
    EXPECT_EQ(scene->tutorialAIParts.Find("shield"), nullptr);
    EXPECT_EQ(dynamic_cast<KQ::TuTBuildingRealAI*>(Opponent()->buildingAI.Get()), nullptr);
}

// ---- The instructor ------------------------------------------------------------------------

TEST_F(BuildingTutorialTest, UntilItIsStartedTheInstructorDoesNothingHoweverLong)
{
    ToTheFirstLesson();
    KQ::TuTBuildingRealAI* ai = Instructor();
    ASSERT_NE(ai, nullptr);
    EXPECT_TRUE(ai->IsPaused());
    for (float dt : {0.0f, 16.0f, 1000.0f, 1e6f}) {
        float const before = ai->stepCountdown;
        ai->Process(dt);
        EXPECT_FLOAT_EQ(ai->stepCountdown, before) << dt;
    }
    Frames(300, true);
    EXPECT_EQ(Opponent()->GetPartInHand(), nullptr);
    EXPECT_EQ(Opponent()->ship->getPartsCount(), 1u) << "only its starting cabin";
}

TEST_F(BuildingTutorialTest, TheScriptRunsItsNineteenRowsInOrderAtTheCheckingIntentions)
{
    ToTheFirstLesson();
    KQ::TuTBuildingRealAI* ai = Instructor();
    ASSERT_NE(ai, nullptr);
    int finished = 0;
    struct Counter {
        int* n;
        void Call() { ++*n; }
    } counter{&finished};
    ai->StartScript(fastdelegate::MakeDelegate(&counter, &Counter::Call));
    ai->currentScene = scene.Get();

    enum Kind { Pick, Place, PutBack, End };
    struct Row {
        int step;
        Kind kind;
        const char* type;
        int cell;
        int rotation;
        int intentionAfter;
        int next;
        float ms;
    };
    Row const script[] = {
        {0, Pick, "battery2", 0, 0, 2, 1, 10},      {1, Place, "battery2", 7, 0, 4, 2, 30},
        {2, Pick, "gunDouble", 0, 0, 2, 3, 100},    {3, PutBack, "gunDouble", 0, 0, 1, 4, 400},
        {4, Pick, "shield", 0, 0, 2, 5, 30},        {5, Place, "shield", 11, 3, 4, 10, 30},
        {10, Pick, "gun", 0, 0, 2, 11, 10},         {11, Place, "gun", 2, 0, 4, 6, 30},
        {6, Pick, "engineDouble", 0, 0, 2, 7, 100}, {7, PutBack, "engineDouble", 0, 0, 1, 15, 400},
        {15, Pick, "engine", 0, 0, 2, 16, 30},      {16, Place, "engine", 17, 0, 4, 17, 30},
        {17, Pick, "cabin", 0, 0, 2, 18, 30},       {18, Place, "cabin", 13, 0, 4, 8, 30},
        {8, Pick, "battery3", 0, 0, 2, 9, 100},     {9, PutBack, "battery3", 0, 0, 1, 19, 400},
        {19, Pick, "cargo2", 0, 0, 2, 20, 30},      {20, Place, "cargo2", 8, 0, 4, 12, 30},
        {12, End, nullptr, 0, 0, -1, 12, 10},
    };
    KQ::Player* own = Opponent();
    // The intentions between the checks are the base's own: a reveal with an empty hand
    // looks again, and the script stays where it is.
    ai->intention = KQ::BuildingRealAI::RevealThisPart;
    ai->stepCountdown = 0.0f;
    ai->SwitchIntention();
    EXPECT_EQ(ai->intention, KQ::BuildingRealAI::CheckANewPart);
    EXPECT_FLOAT_EQ(ai->stepCountdown, 100.0f);
    EXPECT_EQ(ai->GetScriptStep(), 0);
    ai->intention = KQ::BuildingRealAI::PlaceThePart;
    ai->SwitchIntention();
    EXPECT_EQ(ai->intention, KQ::BuildingRealAI::StartPlacingCycle) << "nothing in hand to weld";
    EXPECT_EQ(ai->GetScriptStep(), 0);
    // Each row at one of the three checking intentions, in turn.
    int const checking[3] = {KQ::BuildingRealAI::CheckANewPart, KQ::BuildingRealAI::CheckThisPart,
                             KQ::BuildingRealAI::CheckAdvCards};
    int n = 0;
    for (Row const& row : script) {
        SCOPED_TRACE(row.step);
        ASSERT_EQ(ai->GetScriptStep(), row.step);
        int const before = checking[n++ % 3];
        ai->intention = before;
        ai->stepCountdown = 1000.0f;
        ai->SwitchIntention();
        EXPECT_EQ(ai->GetScriptStep(), row.next);
        EXPECT_EQ(ai->intention, row.intentionAfter < 0 ? before : row.intentionAfter);
        EXPECT_FLOAT_EQ(ai->stepCountdown, 1000.0f + row.ms);
        KQ::ShipPart* tile = row.type ? scene->tutorialAIParts.Find(row.type) : nullptr;
        switch (row.kind) {
        case Pick:
            EXPECT_EQ(own->GetPartInHand(), tile);
            // Confirmed and turned up, as the base does between two scripted moves.
            Frames(2);
            tile->FlipPart(Ptr<KQ::Player>(own));
            Frames(2);
            break;
        case Place:
            ASSERT_NE(ai->bestTestedPart, nullptr);
            EXPECT_EQ(ai->bestTestedPart->part.Get(), tile);
            EXPECT_EQ(ai->bestTestedPart->slot, own->ship->GetSlot(row.cell));
            EXPECT_EQ(ai->bestTestedPart->rotation, row.rotation);
            EXPECT_EQ(ai->bestTestedPart->value, -9999);
            // The base welds it.
            ai->SwitchIntention();
            Frames(2);
            EXPECT_EQ(own->ship->GetPart(row.cell).Get(), tile);
            EXPECT_EQ(tile->rotation, row.rotation);
            break;
        case PutBack:
            Frames(2);
            EXPECT_EQ(own->GetPartInHand(), nullptr);
            EXPECT_EQ(tile->GetParent(), scene->heap.Get());
            EXPECT_TRUE(tile->faceUp) << "left face up for the later lessons";
            break;
        case End:
            EXPECT_TRUE(ai->IsPaused());
            EXPECT_EQ(finished, 1);
            break;
        }
    }
    // Finished, it does nothing at all until free building.
    ai->intention = KQ::BuildingRealAI::CheckANewPart;
    ai->stepCountdown = 0.0f;
    ai->SwitchIntention();
    EXPECT_FLOAT_EQ(ai->stepCountdown, 0.0f);
    EXPECT_EQ(finished, 1);

    // Every move was a logged event of the instructor's player.
    int picks = 0, shipDrops = 0, heapDrops = 0;
    for (Ptr<Kiln::BaseEvent> const& event : session->GetEventSaver().events) {
        if (event->GetSendingPlayerID().value != own->GetID().value)
            continue;
        picks += dynamic_cast<KQ::EventPickPart*>(event.Get()) != nullptr;
        shipDrops += dynamic_cast<KQ::EventDropPartOnShip*>(event.Get()) != nullptr;
        heapDrops += dynamic_cast<KQ::EventDropPartOnHeap*>(event.Get()) != nullptr;
    }
    EXPECT_EQ(picks, 9);
    EXPECT_EQ(shipDrops, 6);
    EXPECT_EQ(heapDrops, 3);
}

TEST_F(BuildingTutorialTest, StartedTheInstructorPlaysItsScriptThroughItsOwnStepsToTheEnd)
{
    ToTheFirstLesson();
    KQ::TuTBuildingRealAI* ai = Instructor();
    ASSERT_NE(ai, nullptr);
    int finished = 0;
    struct Counter {
        int* n;
        void Call() { ++*n; }
    } counter{&finished};
    ai->StartScript(fastdelegate::MakeDelegate(&counter, &Counter::Call));
    for (int i = 0; i < 20000 && !finished; ++i)
        Frames(1, true);
    ASSERT_EQ(finished, 1);
    EXPECT_TRUE(ai->IsPaused());
    KQ::Ship* ship = Opponent()->ship.Get();
    std::map<int, std::string> built;
    for (int cell : {2, 7, 8, 11, 13, 17})
        if (Ptr<KQ::ShipPart> tile = ship->GetPart(cell))
            built[cell] = tile->type->name.c_str();
    EXPECT_EQ(built, (std::map<int, std::string>{
                         {2, "gun"}, {7, "battery2"}, {8, "cargo2"}, {11, "shield"}, {13, "cabin"}, {17, "engine"}}));
    EXPECT_EQ(ship->getPartsCount(), 7u);
    for (const char* type : {"gunDouble", "engineDouble", "battery3"}) {
        KQ::ShipPart* tile = scene->tutorialAIParts.Find(type);
        EXPECT_EQ(tile->GetParent(), scene->heap.Get()) << type;
        EXPECT_TRUE(tile->faceUp) << type;
    }
    // Paused again: nothing more happens.
    Frames(500, true);
    EXPECT_EQ(ship->getPartsCount(), 7u);
}

// The instructor's moves are logged events on tiles the replay makes again under the same
// ids: the saved tutorial comes back with the same ship, and no tutorial step is counted twice.
TEST_F(BuildingTutorialTest, APlayedScriptReplaysFromItsLogOntoTheSameTiles)
{
    Kiln::Random const seed = game->GetRandom();
    RecordingAnalytics analytics;
    game->GetAnalytics().SetSink(&analytics);
    ToTheFirstLesson();
    EXPECT_EQ(analytics.named("TutorialStep").size(), 2u) << "1Start and 2Overview";
    KQ::TuTBuildingRealAI* ai = Instructor();
    ASSERT_NE(ai, nullptr);
    ai->StartScript(fastdelegate::FastDelegate0<void>());
    for (int i = 0; i < 20000 && !ai->IsPaused(); ++i)
        Frames(1, true);
    Frames(5);
    std::map<int, std::string> const played = InstructorShip();
    ASSERT_EQ(played.size(), 10u);
    std::vector<Ptr<Kiln::BaseEvent>> const log = session->GetEventSaver().events;
    ASSERT_FALSE(log.empty());

    ReplayInAFreshSession(log, seed);
    EXPECT_EQ(InstructorShip(), played);
    EXPECT_EQ(analytics.named("TutorialStep").size(), 2u) << "nothing counted in the replay";
    EXPECT_TRUE(Instructor()->IsPaused()) << "the replay starts nothing";
}

TEST_F(BuildingTutorialTest, InFreeBuildingTheInstructorFinishesOnlyAfterThePlayersToken)
{
    ToTheFirstLesson();
    KQ::TuTBuildingRealAI* ai = Instructor();
    ASSERT_NE(ai, nullptr);
    ai->BuildSlowly();
    EXPECT_FALSE(ai->IsPaused());
    EXPECT_EQ(ai->GetScriptStep(), KQ::TuTBuildingRealAI::FreeBuildingSlow);
    ai->currentScene = scene.Get();
    KQ::Player* own = Opponent();
    // Without the player's token every attempt is put off by 500 ms.
    for (int attempt = 0; attempt < 3; ++attempt) {
        ai->intention = KQ::BuildingRealAI::Finish;
        ai->stepCountdown = 0.0f;
        ai->SwitchIntention();
        EXPECT_FLOAT_EQ(ai->stepCountdown, 500.0f);
        EXPECT_EQ(ai->intention, KQ::BuildingRealAI::Finish);
        EXPECT_NE(own->state, KQ::Player::FinishedBuilding);
    }
    ai->BuildFast();
    EXPECT_EQ(ai->GetScriptStep(), KQ::TuTBuildingRealAI::FreeBuildingFast);
    ai->stepCountdown = 0.0f;
    ai->SwitchIntention();
    EXPECT_FLOAT_EQ(ai->stepCountdown, 500.0f);
    // With it, the base finishes: it reaches for the lowest token.
    session->GetKQThisPlayer()->state = KQ::Player::FinishedBuilding;
    ai->stepCountdown = 0.0f;
    ai->SwitchIntention();
    EXPECT_NE(ai->stepCountdown, 500.0f);
    // Any other intention is the base's at once.
    ai->intention = KQ::BuildingRealAI::RevealThisPart;
    ai->stepCountdown = 0.0f;
    ai->SwitchIntention();
    EXPECT_EQ(ai->intention, KQ::BuildingRealAI::CheckANewPart);
}

TEST_F(BuildingTutorialTest, SlowBuildingWeighsEnginesAndStrongCannonsAndFastKeepsTheWeights)
{
    ToTheFirstLesson();
    KQ::Player* own = Opponent();
    // Fast alone: the weights it was made with.
    Ptr<KQ::TuTBuildingRealAI> fast = new KQ::TuTBuildingRealAI(Ptr<KQ::Player>(own), new KQ::AISettings, 3);
    fast->GetFlightNeeds().engineDemand = 0.25f;
    fast->GetFlightNeeds().openSpaceDemand = 0.5f;
    fast->GetFlightNeeds().enemyStrengthTable = {{4, 0.5f}};
    fast->BuildFast();
    EXPECT_FLOAT_EQ(fast->GetFlightNeeds().engineDemand, 0.25f);
    EXPECT_FLOAT_EQ(fast->GetFlightNeeds().openSpaceDemand, 0.5f);
    EXPECT_EQ(fast->GetFlightNeeds().enemyStrengthTable, (std::map<int32_t, float>{{4, 0.5f}}));
    Ptr<KQ::AISettings> normal = new KQ::AISettings;
    ASSERT_TRUE(normal->LoadDelays(Kiln::String("aiConfigs/settingBase.aispeed")));
    EXPECT_EQ(fast->GetSettings()->pickPartDelay, normal->pickPartDelay);

    Ptr<KQ::TuTBuildingRealAI> slow = new KQ::TuTBuildingRealAI(Ptr<KQ::Player>(own), new KQ::AISettings, 3);
    slow->BuildSlowly();
    EXPECT_FLOAT_EQ(slow->GetFlightNeeds().engineDemand, 2.0f);
    EXPECT_FLOAT_EQ(slow->GetFlightNeeds().openSpaceDemand, 2.0f);
    EXPECT_EQ(slow->GetFlightNeeds().enemyStrengthTable, (std::map<int32_t, float>{{3, 1.0f}, {5, 2.0f}, {6, 1.0f}}));
    Ptr<KQ::AISettings> easy = new KQ::AISettings;
    ASSERT_TRUE(easy->LoadDelays(Kiln::String("aiConfigs/settingBaseEasy.aispeed")));
    EXPECT_EQ(slow->GetSettings()->pickPartDelay, easy->pickPartDelay);
    EXPECT_NE(easy->pickPartDelay, normal->pickPartDelay);
    slow->BuildFast();
    EXPECT_FLOAT_EQ(slow->GetFlightNeeds().engineDemand, 2.0f) << "fast keeps what slow set";
    EXPECT_EQ(slow->GetSettings()->pickPartDelay, normal->pickPartDelay);
}

// ---- A rules page between lesson steps -----------------------------------------------------

TEST_F(BuildingTutorialTest, APageComesHalfASecondLaterAndTheInstructionTheSecondDelayAfterItCloses)
{
    ToTheFirstLesson();
    TEV::State* lesson = session->GetCurrentState();
    Ptr<KQ::InfoDelayState> pause = new KQ::InfoDelayState(scene.Get(), Kiln::String("tutorial/infoWelding.png"),
                                                           800.0f, Kiln::String("drag_a_component"));
    session->SetSubState(pause, true);
    ASSERT_EQ(session->GetCurrentState(), pause.Get());
    // 480 ms: no page yet; by 560 ms it is up and the session stands still.
    Frames(30, true);
    EXPECT_EQ(scene->infoWindowScene, nullptr);
    Frames(5, true);
    ASSERT_NE(scene->infoWindowScene, nullptr);
    EXPECT_EQ(pause->GetStep(), 2);
    EXPECT_TRUE(session->IsPaused());
    // The page's own frames run on while the session stands still.
    for (int i = 0; i < 200; ++i) {
        TEV::test::RunFrame(scene->infoWindowScene->window.Get(), 16.0f);
        Frames(1, true);
    }
    EXPECT_EQ(pause->GetStep(), 2) << "nothing runs while the page is open";

    scene->infoWindowScene->Hide();
    ASSERT_FALSE(session->IsPaused());
    bool const shownEarly = scene->instructionPanel && scene->instructionPanel->IsVisible();
    EXPECT_FALSE(shownEarly);
    Frames(45, true);
    EXPECT_FALSE(scene->instructionPanel && scene->instructionPanel->IsVisible()) << "720 ms after closing";
    Frames(10, true);
    ASSERT_TRUE(scene->instructionPanel);
    EXPECT_TRUE(scene->instructionPanel->IsVisible());
    EXPECT_STRNE(scene->instructionText->GetText(), "drag_a_component") << "the table's text, not its key";
    Frames(3, true);
    EXPECT_EQ(session->GetCurrentState(), lesson) << "the lesson resumes";
}

// ---- The first lessons -------------------------------------------------------------------

class FirstLessonsTest : public BuildingTutorialTest {
protected:
    KQ::Player* Me() const { return session->GetKQThisPlayer().Get(); }
    KQ::ShipPart* Tile1() const { return scene->tutorialParts[0].Get(); }
    // Tile 1 from wherever it lies onto the cell, in the first rotation the rules allow
    // there; false when none does.
    bool DropTile1On(int cell)
    {
        KQ::ShipPart* tile = Tile1();
        Ptr<KQ::Player> me(Me());
        if (!tile->PickPart(me))
            return false;
        Frames(2);
        if (!tile->faceUp) {
            tile->FlipPart(me);
            Frames(2);
        }
        Ptr<KQ::ShipSlot> slot = me->ship->GetSlot(cell);
        for (int r = 0; r < 4; ++r) {
            tile->setPartRotation(r);
            if (KQ::ShipBuildRuleHelper::validatePartWithGivenRot(*me->ship, unsigned(cell), tile) &&
                tile->DropPartOnShipSlot(r, slot, me)) {
                Frames(2);
                return true;
            }
        }
        return false;
    }
    void Tile1BackOnThePile()
    {
        KQ::ShipPart* tile = Tile1();
        Ptr<KQ::Player> me(Me());
        ASSERT_TRUE(tile->PickPart(me));
        Frames(2);
        ASSERT_TRUE(tile->DropPartOnHeap(CIwFVec2(300.0f, 300.0f), me));
        Frames(2);
    }
    std::string Instruction() const
    {
        return scene->instructionPanel && scene->instructionPanel->IsVisible() ? scene->instructionText->GetText()
                                                                               : "<none>";
    }
    std::string Text(const char* key) const { return scene->GetTutSManager()->Msg(Kiln::String(key)).c_str(); }
    template <class S>
    S* Current() const
    {
        return dynamic_cast<S*>(session->GetCurrentState());
    }
    // The hands and demonstration tiles the lessons put on the root.
    int HandsOnTheRoot() const
    {
        int n = 0;
        for (Ptr<TEV::Component> const& child : scene->GetRoot()->GetChildren())
            if (auto* area = dynamic_cast<TEV::Area*>(child.Get()); area && area->GetWidth() == 286.0f)
                ++n;
        return n;
    }
};

TEST_F(FirstLessonsTest, DragPutTurnMoveAndTakeBackTheFirstTile)
{
    ToTheFirstLesson();
    auto* lesson1 = Current<KQ::BTPlace1PartState>();
    ASSERT_NE(lesson1, nullptr);
    EXPECT_EQ(Instruction(), Text("drag_a_component"));
    EXPECT_EQ(HandsOnTheRoot(), 2);
    EXPECT_TRUE(lesson1->handTimer.running);
    EXPECT_FLOAT_EQ(lesson1->handTimer.interval, 3200.0f);
    EXPECT_FALSE(lesson1->demoTile->faceUp) << "taken face down from the pile";

    // Dragged over the pile, nothing; over the ship, where to let go; only once.
    Kiln::DragMoveGestureEvent move;
    move.x = -100.0f;
    move.y = -100.0f;
    lesson1->ProcessEvent(Ptr<TEV::Component>(Tile1()), &move);
    EXPECT_FALSE(lesson1->putHintShown);
    // A screen point on the ship, found by its own hit test.
    bool found = false;
    for (float y = 0.0f; y < 4000.0f && !found; y += 20.0f)
        for (float x = 0.0f; x < 4000.0f && !found; x += 20.0f)
            if (Me()->ship->IsOn(x, y)) {
                move.x = x;
                move.y = y;
                found = true;
            }
    ASSERT_TRUE(found);
    lesson1->ProcessEvent(Ptr<TEV::Component>(scene->heap.Get()), &move);
    EXPECT_FALSE(lesson1->putHintShown) << "another component's drag";
    lesson1->ProcessEvent(Ptr<TEV::Component>(Tile1()), &move);
    EXPECT_TRUE(lesson1->putHintShown);
    EXPECT_EQ(Instruction(), Text("put_the_component"));

    // Let go off the ship: still the first lesson.
    Tile1BackOnThePile();
    EXPECT_EQ(Current<KQ::BTPlace1PartState>(), lesson1);
    ASSERT_TRUE(DropTile1On(13));
    ASSERT_NE(Current<KQ::BTRotate1PartState>(), nullptr);
    EXPECT_EQ(HandsOnTheRoot(), 0) << "no hint of the first lesson stays";
    EXPECT_EQ(Instruction(), Text("tap_to_rotate"));

    // The first turn is practice, the second passes.
    Ptr<KQ::Player> me(Me());
    ASSERT_TRUE(Tile1()->RotatePart(true));
    Frames(3);
    ASSERT_NE(Current<KQ::BTRotate1PartState>(), nullptr);
    ASSERT_TRUE(Tile1()->RotatePart(true));
    Frames(3);
    auto* lesson3 = Current<KQ::BTFMove1PartState>();
    ASSERT_NE(lesson3, nullptr);
    EXPECT_EQ(lesson3->lastCell, Me()->ship->GetSlot(13));
    EXPECT_EQ(Instruction(), Text("tap_to_move"));
    // Cell 13 holds the tile: the first target is 17.
    EXPECT_EQ(lesson3->targetCell, 17);

    // Cell 11 first does not count, a turn on the same cell neither.
    ASSERT_TRUE(DropTile1On(11));
    EXPECT_FALSE(lesson3->secondPhase);
    ASSERT_TRUE(DropTile1On(17));
    EXPECT_TRUE(lesson3->secondPhase);
    EXPECT_EQ(lesson3->targetCell, 11);
    ASSERT_TRUE(Tile1()->RotatePart(true) || Tile1()->RotatePart(false));
    Frames(3);
    EXPECT_EQ(Current<KQ::BTFMove1PartState>(), lesson3);
    ASSERT_TRUE(DropTile1On(11));
    auto* lesson4 = Current<KQ::BTMove1PartState>();
    ASSERT_NE(lesson4, nullptr);
    EXPECT_EQ(Instruction(), Text("drag_the_component_back"));
    EXPECT_FLOAT_EQ(lesson4->handTimer.interval, 2000.0f);
    EXPECT_TRUE(lesson4->demoTile->faceUp);
    EXPECT_EQ(lesson4->demoTile->rotation, Tile1()->rotation);

    // Anywhere on the pile ends it; the cabin lesson opens with the warehouse's page.
    Tile1BackOnThePile();
    EXPECT_EQ(Current<KQ::BTMove1PartState>(), nullptr);
    EXPECT_NE(Current<KQ::InfoDelayState>(), nullptr);
    EXPECT_EQ(HandsOnTheRoot(), 0);
}

TEST_F(FirstLessonsTest, WithCellThirteenFreeTheFirstMoveTargetIsThirteen)
{
    ToTheFirstLesson();
    ASSERT_TRUE(DropTile1On(11));
    ASSERT_TRUE(Tile1()->RotatePart(true));
    Frames(3);
    ASSERT_TRUE(Tile1()->RotatePart(true));
    Frames(3);
    auto* lesson3 = Current<KQ::BTFMove1PartState>();
    ASSERT_NE(lesson3, nullptr);
    EXPECT_EQ(lesson3->targetCell, 13);
    // 17 is just another cell now; 13 and then 11 pass.
    ASSERT_TRUE(DropTile1On(17));
    EXPECT_FALSE(lesson3->secondPhase);
    ASSERT_TRUE(DropTile1On(13));
    EXPECT_TRUE(lesson3->secondPhase);
    ASSERT_TRUE(DropTile1On(11));
    EXPECT_NE(Current<KQ::BTMove1PartState>(), nullptr);
}

// The fifth lesson's page first, then a forced drag: the lesson's hidden cabin takes the
// place of the last-added tile under the finger and is the one drawn; a touch on no tile is
// swallowed.
TEST_F(FirstLessonsTest, TheWarehousePageThenTheForcedDrawOfTheCabin)
{
    ToTheFirstLesson();
    KQ::ShipPart* cabin = scene->tutorialParts[1].Get();
    Ptr<KQ::BTPlace2PartState> lesson = new KQ::BTPlace2PartState(scene.Get(), Ptr<KQ::ShipPart>(cabin));
    session->SetState(lesson, true);
    ASSERT_NE(Current<KQ::InfoDelayState>(), nullptr);
    std::vector<Kiln::String> const& pages = KQ::InfoWindowComponent::_infoWindowsList;
    EXPECT_NE(std::find(pages.begin(), pages.end(), Kiln::String("tutorial/infoComponentWarehouse.png")), pages.end())
        << "listed before it shows, so the player can page back to it";
    Frames(40, true);
    ASSERT_NE(scene->infoWindowScene, nullptr);
    for (int i = 0; i < 60; ++i)
        TEV::test::RunFrame(scene->infoWindowScene->window.Get(), 16.0f);
    scene->infoWindowScene->Hide();
    for (int i = 0; i < 60 && Current<KQ::BTPlace2PartState>() != lesson.Get(); ++i)
        Frames(1, true);
    ASSERT_EQ(Current<KQ::BTPlace2PartState>(), lesson.Get());
    EXPECT_EQ(Instruction(), Text("reveal_another_component"));
    EXPECT_TRUE(cabin->IsVisible());
    EXPECT_EQ(cabin->modelValues.colour.a, 0) << "invisible, it catches a touch anywhere on the pile";

    // Two pile tiles on one spot: the one added later lends its place.
    std::vector<Ptr<KQ::ShipPart>> pile;
    for (Ptr<KQ::ShipPart> const& tile : scene->heap->GetParts())
        if (tile->IsVisible() && tile.Get() != cabin && tile.Get() != Tile1() && tile->GetParent() == scene->heap.Get())
            pile.push_back(tile);
    ASSERT_GE(pile.size(), 2u);
    KQ::ShipPart* under = pile[pile.size() - 2].Get();
    KQ::ShipPart* over = pile.back().Get();
    under->SetPosition(400.0f, 300.0f);
    over->SetPosition(400.0f, 300.0f);
    under->SetAngle(0.3f);
    over->SetAngle(0.5f);
    scene->GetRoot()->UpdateComponent(0.0f);
    CIwFVec2 const at = over->GetWorldPos2(CIwFVec2(0.0f, 0.0f));
    ASSERT_TRUE(over->IsOn(at.x, at.y));

    // Nowhere near a tile: nothing happens.
    Kiln::DragStartGestureEvent start;
    start.x = -500.0f;
    start.y = -500.0f;
    EXPECT_TRUE(lesson->ProcessEvent(Ptr<TEV::Component>(cabin), &start));
    EXPECT_EQ(Me()->GetPartInHand(), nullptr);
    EXPECT_TRUE(lesson->forcing);

    start.x = at.x;
    start.y = at.y;
    lesson->ProcessEvent(Ptr<TEV::Component>(cabin), &start);
    EXPECT_EQ(Me()->GetPartInHand(), cabin) << "the lesson's cabin, not the touched tile";
    EXPECT_FLOAT_EQ(cabin->hitMargin.left, 0.0f);
    EXPECT_EQ(cabin->modelValues.colour.a, 255);
    EXPECT_EQ(over->GetParent(), scene->heap.Get()) << "the touched tile stays";
    EXPECT_FLOAT_EQ(over->GetX(), 400.0f);

    Kiln::DragEndGestureEvent end;
    end.x = at.x;
    end.y = at.y;
    lesson->ProcessEvent(Ptr<TEV::Component>(cabin), &end);
    Frames(3, true);
    EXPECT_FALSE(lesson->forcing) << "once only";
    EXPECT_EQ(over->modelValues.colour.r, 100) << "the pile dimmed again";
    EXPECT_EQ(cabin->modelValues.colour.r, 255);

    // Turned up, the cabin's ghost shows on cell 7 turned once; elsewhere turned it waits.
    Ptr<KQ::Player> me(Me());
    if (Me()->GetPartInHand() != cabin) {
        ASSERT_TRUE(cabin->PickPart(me));
        Frames(2);
    }
    if (!cabin->faceUp) {
        ASSERT_TRUE(cabin->FlipPart(me));
        Frames(2);
    }
    EXPECT_EQ(Instruction(), Text("place_the_cabin"));
    ASSERT_NE(lesson->ghostPart, nullptr);
    EXPECT_EQ(lesson->ghostPart->GetParent(), Me()->ship.Get());
    EXPECT_EQ(lesson->ghostPart->rotation, 1);
    cabin->setPartRotation(2);
    ASSERT_TRUE(KQ::ShipBuildRuleHelper::validatePartWithGivenRot(*Me()->ship, 7u, cabin));
    ASSERT_TRUE(cabin->DropPartOnShipSlot(2, Me()->ship->GetSlot(7), me));
    Frames(2);
    EXPECT_EQ(Instruction(), Text("tap_cabin_to_rotate"));
    EXPECT_FALSE(lesson->done);
    for (int i = 0; i < 4 && !lesson->done; ++i) {
        cabin->RotatePart(true);
        Frames(2);
    }
    ASSERT_TRUE(lesson->done);
    EXPECT_EQ(cabin->rotation, 1);
    EXPECT_EQ(lesson->ghostPart, nullptr);
    auto* welding = Current<KQ::InfoDelayState>();
    ASSERT_NE(welding, nullptr);
    // The welding page closed, the next lesson takes over.
    Frames(40, true);
    for (int i = 0; i < 60; ++i)
        TEV::test::RunFrame(scene->infoWindowScene->window.Get(), 16.0f);
    scene->infoWindowScene->Hide();
    for (int i = 0; i < 60 && !Current<KQ::BTPlace3PartState>(); ++i)
        Frames(1, true);
    EXPECT_NE(Current<KQ::BTPlace3PartState>(), nullptr);
    EXPECT_FLOAT_EQ(cabin->hitMargin.left, 0.0f);
}

// ---- The tutorial's placements on its plan -------------------------------------------------

// Every placement the instructor's script and the lessons ask for, in the order they come,
// is allowed by the ship's rules on the tutorial plan, on a cell of that plan.
TEST_F(BuildingTutorialTest, EveryScriptedPlacementIsACellOfThePlanTheRulesAllow)
{
    Ptr<KQ::ShipPlan> plan = new KQ::ShipPlan(Kiln::String("ships/type_i_tutorial.yaml"), Kiln::String("tutI"));
    ASSERT_EQ(plan->width, 5u);
    for (int cell : {2, 7, 8, 10, 11, 13, 17, 18, 23})
        EXPECT_TRUE(plan->isValidIndex(uint32_t(cell))) << cell;
    struct Placement {
        const char* who;
        const char* type;
        uint8_t connectors[4];
        int cell;
        // -1: the lesson takes any rotation; one that the rules allow must exist.
        int rotation;
        // The tile that moves: the placement takes it off its earlier cell.
        int tile;
    };
    Placement const instructor[] = {
        {"instructor", "battery2", {3, 1, 1, 1}, 7, 0, 1}, {"instructor", "shield", {2, 2, 0, 2}, 11, 3, 2},
        {"instructor", "gun", {2, 0, 0, 1}, 2, 0, 3},      {"instructor", "engine", {0, 1, 3, 0}, 17, 0, 4},
        {"instructor", "cabin", {1, 0, 1, 2}, 13, 0, 5},   {"instructor", "cargo2", {3, 0, 0, 0}, 8, 0, 6},
    };
    // Tile 1 is taken back to the pile after the first lessons, before the cabin comes.
    Placement const lessons[] = {
        {"move tile 1", "gun", {2, 0, 0, 1}, 13, -1, 1},
        {"move tile 1", "gun", {2, 0, 0, 1}, 11, -1, 1},
        {"back to the pile", nullptr, {0, 0, 0, 0}, -1, 0, 1},
        {"first cabin", "cabin", {1, 2, 1, 0}, 7, 1, 2},
        {"second cabin", "cabin", {1, 2, 3, 0}, 11, 0, 3},
        {"gun again", "gun", {2, 0, 0, 1}, 10, 3, 1},
        {"gun ahead", "gun", {2, 0, 0, 1}, 13, 0, 1},
        {"gun best", "gun", {2, 0, 0, 1}, 8, 0, 1},
        {"engine", "engine", {3, 1, 0, 0}, 13, 0, 4},
        {"engine back", "engine", {3, 1, 0, 0}, 17, 0, 4},
        {"cargo", "cargo2", {1, 2, 1, 2}, 13, 1, 5},
        {"double cannon", "gunDouble", {0, 0, 0, 1}, 2, 0, 6},
        {"battery", "battery3", {1, 2, 3, 0}, 18, 1, 7},
        {"double engine", "engineDouble", {0, 1, 0, 0}, 23, 0, 8},
    };
    auto play = [&plan](const Placement* rows, size_t count) {
        Ptr<KQ::Ship> ship = new KQ::Ship;
        ship->SetSize(1000, 1000);
        ship->SetPlan(plan);
        Ptr<KQ::ShipPart> start = new KQ::ShipPart(KQ::ShipPartTypeManager::Get()->Get("basic1"), 3, 3, 3, 3);
        start->faceUp = true;
        ship->GetSlot(int(plan->basic))->PutPart(start);
        std::map<int, Ptr<KQ::ShipPart>> tiles;
        for (size_t i = 0; i < count; ++i) {
            Placement const& row = rows[i];
            SCOPED_TRACE(std::string(row.who) + " at " + std::to_string(row.cell));
            Ptr<KQ::ShipPart>& tile = tiles[row.tile];
            if (tile)
                if (Ptr<KQ::ShipSlot> from = ship->GetSlot(Ptr<KQ::ShipPart>(tile)))
                    from->RemoveCard();
            if (!row.type) {
                tile = nullptr;
                continue;
            }
            if (!tile)
                tile = new KQ::ShipPart(KQ::ShipPartTypeManager::Get()->Get(row.type), row.connectors[0],
                                        row.connectors[1], row.connectors[2], row.connectors[3]);
            tile->faceUp = true;
            ASSERT_TRUE(plan->isValidIndex(uint32_t(row.cell)));
            ASSERT_FALSE(ship->GetPart(row.cell)) << "the cell is taken";
            bool allowed = false;
            for (int r = 0; r < 4 && !allowed; ++r) {
                if (row.rotation >= 0 && r != row.rotation)
                    continue;
                tile->setPartRotation(r);
                allowed = KQ::ShipBuildRuleHelper::validatePartWithGivenRot(*ship, unsigned(row.cell), tile.Get());
            }
            ASSERT_TRUE(allowed);
            ship->GetSlot(row.cell)->PutPart(tile);
        }
    };
    play(instructor, std::size(instructor));
    play(lessons, std::size(lessons));
}

}  // namespace
