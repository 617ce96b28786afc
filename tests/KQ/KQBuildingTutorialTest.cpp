// The building tutorial's start and its instructor: a tutorial mission runs the introduction
// at once over the real-time build scene, lays the tutorial's tiles out in a fixed order, and
// the scripted instructor plays its script, then builds freely without finishing first.
#include "../TEV/TEVTestGame.h"

#include "KQAISettings.h"
#include "KQAdventureCardPile.h"
#include "KQBuildEvents.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHeap.h"
#include "KQHourglassPhases.h"
#include "KQInfoWindow.h"
#include "KQMissionHandler.h"
#include "KQOrdinalToken.h"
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
    // the game began with. Like a save file, it takes the seed the mission drew at its start:
    // one read before that start would be the clock's of another moment.
    void ReplayInAFreshSession(const std::vector<Ptr<Kiln::BaseEvent>>& log)
    {
        Kiln::Random const seed(game->GetRandom().seed);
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
        if (i > 0) {
            EXPECT_GT(tiles[i]->GetComponentID(), tiles[i - 1]->GetComponentID());
        }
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

    ReplayInAFreshSession(log);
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
    // The tile from wherever it lies onto the cell, turned up on the way, in the rotation
    // asked for or else the first one the rules allow there; false when none does.
    bool DropOn(KQ::ShipPart* tile, int cell, int rotation = -1)
    {
        Ptr<KQ::Player> me(Me());
        if (me->GetPartInHand() != tile) {
            if (!tile->PickPart(me))
                return false;
            Frames(2);
        }
        if (!tile->faceUp) {
            tile->FlipPart(me);
            Frames(2);
        }
        Ptr<KQ::ShipSlot> slot = me->ship->GetSlot(cell);
        for (int r = 0; r < 4; ++r) {
            if (rotation >= 0 && r != rotation)
                continue;
            tile->setPartRotation(r);
            if (KQ::ShipBuildRuleHelper::validatePartWithGivenRot(*me->ship, unsigned(cell), tile) &&
                tile->DropPartOnShipSlot(r, slot, me)) {
                Frames(2);
                return true;
            }
        }
        return false;
    }
    bool DropTile1On(int cell) { return DropOn(Tile1(), cell); }
    // Tile 1, on the ship in the turning lesson, tapped twice: the moving lesson follows.
    void TurnTile1Twice()
    {
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(Tile1()->RotatePart(true));
            Frames(3);
        }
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
    // The cell of this device's ship under the pointing hand's fingertip (the hand picture
    // points down, its fingertip at the bottom, left of the middle); -1 when none.
    int CellUnderTheFingertip(TEV::Area* hand) const
    {
        if (!hand)
            return -1;
        scene->GetRoot()->UpdateComponent(0.0f);
        CIwFVec2 const tip = hand->GetWorldPosCenter2(CIwFVec2(0.42f * hand->GetWidth(), 0.94f * hand->GetHeight()));
        for (uint32_t index : Me()->ship->plan->indices) {
            Ptr<KQ::ShipSlot> const cell = Me()->ship->GetSlot(int(index));
            CIwFVec2 const a = cell->GetWorldPosCenter2(CIwFVec2(0.0f, 0.0f));
            CIwFVec2 const b = cell->GetWorldPosCenter2(CIwFVec2(cell->GetWidth(), cell->GetHeight()));
            if (std::min(a.x, b.x) <= tip.x && tip.x < std::max(a.x, b.x) && std::min(a.y, b.y) <= tip.y &&
                tip.y < std::max(a.y, b.y))
                return int(index);
        }
        return -1;
    }
    struct Box {
        float x0, y0, x1, y1;
        float Area() const { return std::max(0.0f, x1 - x0) * std::max(0.0f, y1 - y0); }
        bool Holds(CIwFVec2 p) const { return x0 <= p.x && p.x <= x1 && y0 <= p.y && p.y <= y1; }
    };
    // A component's box in world units where it is shown (a moving hand where it is now,
    // not where it is going), of its model size grown about its middle by `grow` (the top of
    // a pulse, which the shown size may be part way to). The root is not scaled.
    static Box BoxOf(TEV::Component& component, float grow = 1.0f)
    {
        float const w = component.GetWidth(), h = component.GetHeight();
        CIwFVec2 const middle = component.GetAnimWorldPosCenter2(CIwFVec2(w / 2, h / 2));
        float const hw = w / 2 * std::abs(component.GetScaleX()) * grow;
        float const hh = h / 2 * std::abs(component.GetScaleY()) * grow;
        return {middle.x - hw, middle.y - hh, middle.x + hw, middle.y + hh};
    }
    // A hand must leave what it points at to be seen: its box, at the top of its pulse,
    // covers neither the target's middle nor a third of the target, and stays on the screen.
    void ExpectBesideItsTarget(TEV::Area* hand, TEV::Component* target, const char* what) const
    {
        SCOPED_TRACE(what);
        ASSERT_NE(hand, nullptr);
        ASSERT_NE(target, nullptr);
        scene->GetRoot()->UpdateComponent(0.0f);
        float const pulse = hand->HasVisualState(TEV::Component::VS_PULSING)
                                ? hand->GetVisualStateParams().GetPulsingHighMultiplier()
                                : 1.0f;
        Box const h = BoxOf(*hand, std::max(1.0f, pulse));
        Box const t = BoxOf(*target);
        Box const both{std::max(h.x0, t.x0), std::max(h.y0, t.y0), std::min(h.x1, t.x1), std::min(h.y1, t.y1)};
        EXPECT_FALSE(h.Holds({(t.x0 + t.x1) / 2, (t.y0 + t.y1) / 2})) << "the hand covers its target's middle";
        EXPECT_LT(both.Area(), t.Area() / 3)
            << "the hand hides " << int(100 * both.Area() / t.Area()) << " % of its target";
        Box const screen = BoxOf(*scene->GetRoot());
        EXPECT_TRUE(screen.Holds({h.x0, h.y0}) && screen.Holds({h.x1, h.y1}))
            << "the hand leaves the screen: " << h.x0 << "," << h.y0 << ".." << h.x1 << "," << h.y1 << " on "
            << screen.x0 << "," << screen.y0 << ".." << screen.x1 << "," << screen.y1;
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
    EXPECT_EQ(CellUnderTheFingertip(lesson3->hand.Get()), 17) << "the hand points at the target, not at the tile";

    // Cell 11 first does not count, a turn on the same cell neither.
    ASSERT_TRUE(DropTile1On(11));
    EXPECT_FALSE(lesson3->secondPhase);
    ASSERT_TRUE(DropTile1On(17));
    EXPECT_TRUE(lesson3->secondPhase);
    EXPECT_EQ(lesson3->targetCell, 11);
    EXPECT_EQ(CellUnderTheFingertip(lesson3->hand.Get()), 11);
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

// Each of the first lessons' hands, where it first shows: beside what it points at, which
// stays in sight; the pointing hands' fingertips on it.
TEST_F(FirstLessonsTest, EachLessonsHandLeavesItsTargetInSight)
{
    ToTheFirstLesson();
    auto* lesson1 = Current<KQ::BTPlace1PartState>();
    ASSERT_NE(lesson1, nullptr);
    ExpectBesideItsTarget(lesson1->hand1.Get(), Tile1(), "the first lesson's hand over the pile");

    ASSERT_TRUE(DropTile1On(13));
    auto* lesson2 = Current<KQ::BTRotate1PartState>();
    ASSERT_NE(lesson2, nullptr);
    ExpectBesideItsTarget(lesson2->rotationHand.Get(), Tile1(), "the turning hand");

    TurnTile1Twice();
    auto* lesson3 = Current<KQ::BTFMove1PartState>();
    ASSERT_NE(lesson3, nullptr);
    ExpectBesideItsTarget(lesson3->hand.Get(), Me()->ship->GetSlot(17).Get(), "the moving lesson's first cell");
    EXPECT_EQ(CellUnderTheFingertip(lesson3->hand.Get()), 17);
    ASSERT_TRUE(DropTile1On(17));
    ExpectBesideItsTarget(lesson3->hand.Get(), Me()->ship->GetSlot(11).Get(), "the moving lesson's second cell");
    EXPECT_EQ(CellUnderTheFingertip(lesson3->hand.Get()), 11);

    ASSERT_TRUE(DropTile1On(11));
    auto* lesson4 = Current<KQ::BTMove1PartState>();
    ASSERT_NE(lesson4, nullptr);
    ExpectBesideItsTarget(lesson4->hand.Get(), Tile1(), "the hand that takes the tile back");
}

// Near the screen's top a pointing hand comes from below, turned up; near its right edge it
// is mirrored; its fingertip stays at the target's edge.
TEST_F(FirstLessonsTest, APointingHandTurnsAwayFromTheScreensEdges)
{
    Load();
    TEV::Component* root = scene->GetRoot();
    float const right = root->GetWidth() - 150.0f;
    const struct {
        const char* what;
        float x, y;
        float scaleX, scaleY;
    } cases[] = {
        {"in the middle", 700.0f, 1000.0f, 1.0f, 1.0f}, {"at the top", 700.0f, 10.0f, 1.0f, -1.0f},
        {"at the right", right, 1000.0f, -1.0f, 1.0f},  {"in the top right corner", right, 10.0f, -1.0f, -1.0f},
        {"at the left", 10.0f, 1000.0f, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<TEV::Area> target = TEV::Area::CreateColor(200, 40, 40, 255);
        target->SetSize(145.0f, 145.0f);
        target->SetPosition(c.x, c.y);
        root->Add(Ptr<TEV::Component>(target.Get()));
        Ptr<TEV::Area> hand = TEV::Area::CreateColor(255, 255, 255, 128);
        hand->SetSize(286.0f, 218.0f);
        hand->SetPivot(0.5f, 0.5f);
        hand->SetVisualState(TEV::Component::VS_PULSING, false);
        root->Add(Ptr<TEV::Component>(hand.Get()));
        KQ::TutStatesHelper::PointHandAt(*hand, CIwFVec2(0.42f, 0.94f), *target, *root);
        EXPECT_EQ(hand->GetScaleX(), c.scaleX);
        EXPECT_EQ(hand->GetScaleY(), c.scaleY);
        ExpectBesideItsTarget(hand.Get(), target.Get(), c.what);
        CIwFVec2 const tip = hand->GetWorldPosCenter2(CIwFVec2(0.42f * 286.0f, 0.94f * 218.0f));
        Box const t = BoxOf(*target);
        EXPECT_GE(tip.x, t.x0);
        EXPECT_LE(tip.x, t.x1);
        EXPECT_LT(std::abs(tip.y - (c.scaleY > 0 ? t.y0 : t.y1)), 145.0f / 4) << "the fingertip at the edge";
        target->RemoveFromParent();
        hand->RemoveFromParent();
    }
}

TEST_F(FirstLessonsTest, WithCellThirteenFreeTheFirstMoveTargetIsThirteen)
{
    ToTheFirstLesson();
    ASSERT_TRUE(DropTile1On(11));
    TurnTile1Twice();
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

// ---- The later lessons ------------------------------------------------------------------

class LaterLessonsTest : public FirstLessonsTest {
protected:
    void SetUp() override
    {
        FirstLessonsTest::SetUp();
        game->GetAnalytics().SetSink(&analytics);
        // The instructor's dialogues: the tutorial's scripts and their handler, as the main
        // menu's tutorial has them.
        game->campaignScriptHandler = new KQ::CampaignScriptHandler;
        game->RemoveScripts();
        game->LoadScripts();
    }
    void TearDown() override
    {
        if (game->campaignScriptHandler)
            game->campaignScriptHandler->HideDialog(false);
        game->campaignScript.reset();
        game->campaignScriptHandler = nullptr;
        FirstLessonsTest::TearDown();
    }
    // Player tutorial tile 1 to 5.
    KQ::ShipPart* Tile(int number) const { return scene->tutorialParts[number - 1].Get(); }
    // The page the lesson asked for comes up, is read and closed; whatever follows it runs.
    void ClosePage()
    {
        for (int i = 0; i < 80 && !session->IsPaused(); ++i)
            Frames(1, true);
        ASSERT_TRUE(session->IsPaused()) << "no page came up";
        ASSERT_NE(scene->infoWindowScene, nullptr);
        // Read a while, then closed.
        for (int i = 0; i < 60; ++i)
            TEV::test::RunFrame(scene->infoWindowScene->window.Get(), 16.0f);
        scene->infoWindowScene->Hide();
        ASSERT_FALSE(session->IsPaused());
        // The window's own frames run on: it slides away while the lesson goes on.
        for (int i = 0; i < 60 && (Current<KQ::InfoDelayState>() || i < 30); ++i) {
            TEV::test::RunFrame(scene->infoWindowScene->window.Get(), 16.0f);
            Frames(1, true);
        }
        ASSERT_EQ(Current<KQ::InfoDelayState>(), nullptr);
    }
    // A page open at full size is read and closed.
    void CloseShownPage()
    {
        ASSERT_NE(scene->infoWindowScene, nullptr);
        for (int i = 0; i < 60; ++i)
            TEV::test::RunFrame(scene->infoWindowScene->window.Get(), 16.0f);
        scene->infoWindowScene->Hide();
        for (int i = 0; i < 30; ++i)
            TEV::test::RunFrame(scene->infoWindowScene->window.Get(), 16.0f);
        ASSERT_FALSE(session->IsPaused());
    }
    // The dialogue the lesson ran is closed by the player.
    void CloseDialogue()
    {
        Ptr<KQ::CampaignScriptHandler> handler = game->GetCampaignScriptHandler();
        if (handler->IsDialogShown())
            handler->HideDialog(true);
        else if (handler->dialogHiddenCallback)
            handler->dialogHiddenCallback();
        Frames(2);
    }
    fastdelegate::FastDelegate0<void> DialogueFinished() const
    {
        return game->GetCampaignScriptHandler()->dialogHiddenCallback;
    }
    // The second cabin's lesson with the first cabin on cell 7, turned once, as the fifth
    // lesson leaves it.
    void ToTheSecondCabin()
    {
        ToTheFirstLesson();
        session->SetState(new KQ::ShipBuildSceneReal::PlayingState(scene.Get()), true);
        ASSERT_TRUE(DropOn(Tile(2), 7, 1));
        session->SetState(new KQ::BTPlace3PartState(scene.Get()), true);
    }
    std::vector<std::string> Pages() const
    {
        std::vector<std::string> out;
        for (Kiln::String const& page : KQ::InfoWindowComponent::_infoWindowsList)
            out.emplace_back(page.c_str());
        return out;
    }
    std::vector<int> Steps() const
    {
        std::vector<int> out;
        for (RecordingAnalytics::Event const& e : analytics.named("TutorialStep"))
            out.push_back(std::stoi(e.at("StepNumber")));
        return out;
    }
    static bool Accepts(Kiln::GestureAccepter const* component, const char* gesture)
    {
        return component && component->acceptedEvents.count(gesture) > 0;
    }
    // The engine lesson, with the first cabin on cell 7 and the gun on cell 8 as the lessons
    // before leave them.
    void ToTheEngine()
    {
        ToTheFirstLesson();
        session->SetState(new KQ::ShipBuildSceneReal::PlayingState(scene.Get()), true);
        ASSERT_TRUE(DropOn(Tile(2), 7, 1));
        ASSERT_TRUE(DropOn(Tile(1), 8));
        session->SetState(new KQ::BTPlace5PartState(scene.Get()), true);
        ASSERT_NE(Current<KQ::BTPlace5PartState>(), nullptr);
    }
    // The planning lesson with the engine on cell 17 and the hold on cell 13, where the
    // lessons before put them.
    void ToPlanningAhead()
    {
        ToTheFirstLesson();
        session->SetState(new KQ::ShipBuildSceneReal::PlayingState(scene.Get()), true);
        ASSERT_TRUE(DropOn(Tile(2), 7, 1));
        ASSERT_TRUE(DropOn(Tile(4), 17, 0));
        ASSERT_TRUE(DropOn(Tile(5), 13, 1));
        session->SetState(new KQ::BTPlanAheadState(scene.Get()), true);
        ASSERT_NE(Current<KQ::BTPlanAheadState>(), nullptr);
        EXPECT_EQ(Instruction(), Text("add_batteries"));
    }
    KQ::ShipPart* Battery() const { return scene->tutorialAIParts.battery3.Get(); }
    KQ::ShipPart* DoubleEngine() const { return scene->tutorialAIParts.engineDouble.Get(); }
    // Picked up and turned face up, not yet dropped.
    void TurnUp(KQ::ShipPart* tile)
    {
        Ptr<KQ::Player> me(Me());
        if (me->GetPartInHand() != tile) {
            ASSERT_TRUE(tile->PickPart(me));
        }
        Frames(2);
        if (!tile->faceUp) {
            ASSERT_TRUE(tile->FlipPart(me));
        }
        Frames(2);
    }
    bool OnTheShip(Ptr<KQ::ShipPart> const& ghost) const { return ghost && ghost->GetParent() == Me()->ship.Get(); }

    RecordingAnalytics analytics;
};

// The seventh lesson counts the drops after the first weld; the page on exposed connectors
// comes with the third counted drop or a later one on cell 8 or 2, or with the eleventh.
TEST_F(LaterLessonsTest, TheSecondCabinsMovesAreCountedFromTheSecondDrop)
{
    ToTheSecondCabin();
    struct Row {
        const char* what;
        std::vector<int> cells;
        size_t passesAt;
    };
    Row const rows[] = {
        {"the third move, on cell 8", {13, 17, 8}, 3},
        {"cells 8 and 2 before the third move count for nothing", {8, 2, 13, 2}, 4},
        {"ten moves elsewhere do not pass, the eleventh does", {13, 17, 13, 17, 13, 17, 13, 17, 13, 17, 13}, 11},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh lesson each time: its first drop is the weld, wherever the cabin lies.
        Ptr<KQ::BTPlace3PartState> lesson = new KQ::BTPlace3PartState(scene.Get());
        session->SetState(lesson, true);
        ASSERT_TRUE(DropOn(Tile(3), 17));
        EXPECT_TRUE(lesson->welded);
        EXPECT_EQ(lesson->moveCount, 0) << "the weld is no move";
        ClosePage();
        ASSERT_EQ(Current<KQ::BTPlace3PartState>(), lesson.Get());
        EXPECT_EQ(Instruction(), Text("try_to_move"));
        for (size_t i = 0; i < row.cells.size(); ++i) {
            SCOPED_TRACE(row.cells[i]);
            ASSERT_TRUE(DropOn(Tile(3), row.cells[i]));
            EXPECT_EQ(lesson->moveCount, int(i + 1));
            EXPECT_EQ(lesson->exposedLesson, i + 1 == row.passesAt);
        }
        EXPECT_NE(Current<KQ::InfoDelayState>(), nullptr);
        ClosePage();
    }
}

// The seventh and eighth lessons through the scene: the forced draw of the second cabin, its
// pages, its ghost; then the gun on cells 10, 13 and 8, each step listening for its own
// target only. The shared page list grows in the order the pages were added and shown.
TEST_F(LaterLessonsTest, TheSecondCabinThenTheGunOnItsThreeCells)
{
    ToTheSecondCabin();
    auto* lesson7 = Current<KQ::BTPlace3PartState>();
    ASSERT_NE(lesson7, nullptr);
    KQ::ShipPart* cabin = Tile(3);
    EXPECT_EQ(Instruction(), Text("reveal_another_component_welding"));
    EXPECT_TRUE(cabin->IsVisible());
    EXPECT_EQ(cabin->modelValues.colour.a, 0) << "waiting, invisible, for a touch on the pile";
    size_t const pagesBefore = Pages().size();

    // A drag on any pile tile draws the cabin.
    KQ::ShipPart* touched = nullptr;
    for (Ptr<KQ::ShipPart> const& tile : scene->heap->GetParts())
        if (tile->IsVisible() && tile.Get() != cabin && tile.Get() != Tile(1))
            touched = tile.Get();
    ASSERT_NE(touched, nullptr);
    scene->GetRoot()->UpdateComponent(0.0f);
    CIwFVec2 const at = touched->GetWorldPos2(CIwFVec2(0.0f, 0.0f));
    Kiln::DragStartGestureEvent start;
    start.x = at.x;
    start.y = at.y;
    lesson7->ProcessEvent(Ptr<TEV::Component>(cabin), &start);
    Kiln::DragEndGestureEvent end;
    end.x = at.x;
    end.y = at.y;
    lesson7->ProcessEvent(Ptr<TEV::Component>(cabin), &end);
    Frames(2);
    Ptr<KQ::Player> me(Me());
    if (!cabin->faceUp) {
        if (me->GetPartInHand() != cabin) {
            ASSERT_TRUE(cabin->PickPart(me));
        }
        ASSERT_TRUE(cabin->FlipPart(me));
        Frames(2);
    }
    EXPECT_EQ(Instruction(), Text("add_the_cabin"));

    // Welded anywhere: the connector pages; then moved about to the exposed-connectors page.
    ASSERT_TRUE(DropOn(cabin, 13));
    ClosePage();
    EXPECT_EQ(Instruction(), Text("try_to_move"));
    for (int cell : {17, 13, 17, 8}) {
        if (lesson7->exposedLesson)
            break;
        ASSERT_TRUE(DropOn(cabin, cell));
    }
    ASSERT_TRUE(lesson7->exposedLesson);
    ClosePage();
    EXPECT_EQ(Instruction(), Text("place_the_component_to_better_position"));
    ASSERT_TRUE(OnTheShip(lesson7->ghostPart));
    EXPECT_EQ(lesson7->ghostPart->rotation, 0);
    // Turned otherwise on cell 11, the cabin waits.
    for (int r = 1; r < 4; ++r)
        if (DropOn(cabin, 11, r)) {
            EXPECT_EQ(Current<KQ::BTPlace3PartState>(), lesson7);
            break;
        }
    ASSERT_TRUE(DropOn(cabin, 11, 0));

    // The eighth lesson: the cabin page first, the cabin itself stays put.
    EXPECT_EQ(HandsOnTheRoot(), 0);
    EXPECT_FALSE(Accepts(cabin, Kiln::DragGestureEvent::CLASS_NAME));
    ClosePage();
    auto* gunLesson = Current<KQ::BTPlace4PartState>();
    ASSERT_NE(gunLesson, nullptr);
    EXPECT_EQ(cabin->rotation, 0);
    EXPECT_EQ(Instruction(), Text("time_to_place"));
    ASSERT_TRUE(OnTheShip(gunLesson->ghostPart));
    EXPECT_EQ(gunLesson->ghostPart->rotation, 3);
    EXPECT_EQ(Tile(1)->modelValues.colour.r, 255) << "the gun bright on the dimmed pile";

    // Cell 13 before cell 10 does nothing; cell 10 in any rotation passes.
    ASSERT_TRUE(DropOn(Tile(1), 13, 0));
    EXPECT_TRUE(gunLesson->firstTarget);
    EXPECT_EQ(Current<KQ::BTPlace4PartState>(), gunLesson);
    ASSERT_TRUE(DropOn(Tile(1), 10));
    EXPECT_TRUE(gunLesson->aheadTarget);
    EXPECT_FALSE(OnTheShip(gunLesson->ghostPart)) << "off the ship while the pages show";
    ClosePage();
    EXPECT_EQ(Instruction(), Text("lets_move"));
    ASSERT_TRUE(OnTheShip(gunLesson->ghostPart));
    EXPECT_EQ(gunLesson->ghostPart->rotation, 0);
    // Cell 13 turned otherwise waits.
    for (int r = 1; r < 4; ++r)
        if (DropOn(Tile(1), 13, r)) {
            EXPECT_TRUE(gunLesson->aheadTarget);
            break;
        }
    ASSERT_TRUE(DropOn(Tile(1), 13, 0));
    EXPECT_TRUE(gunLesson->bestTarget);
    EXPECT_EQ(gunLesson->ghostPart, nullptr);
    ClosePage();
    EXPECT_EQ(Instruction(), Text("find_best_position"));
    // The nose cell is kept for the double cannon later: the instruction names the one cell
    // it accepts, the one right in front of the gun's.
    KQ::ShipPlan const& plan = *scene->thisShip->plan;
    EXPECT_EQ(KQ::BTPlace4PartState::kBestCell, KQ::BTPlace4PartState::kAheadCell - plan.width);
    EXPECT_NE(Instruction().find("one cell forward"), std::string::npos) << Instruction();
    ASSERT_TRUE(DropOn(Tile(1), 8, 0));
    ASSERT_NE(Current<KQ::BTPlace5PartState>(), nullptr);
    EXPECT_EQ(Instruction(), Text("well_placed_gun"));

    std::vector<std::string> const pages = Pages();
    std::vector<std::string> const added(pages.begin() + std::ptrdiff_t(pagesBefore), pages.end());
    EXPECT_EQ(added, (std::vector<std::string>{"tutorial/infoConectors.png", "tutorial/infoConectors2.png",
                                               "tutorial/infoConectors3.png", "tutorial/infoOpenConnectors.png",
                                               "tutorial/infoCabins.png", "tutorial/infoCanons.png",
                                               "tutorial/infoCanons2.png", "tutorial/infoCanonLimitations.png"}));
    EXPECT_EQ(Steps(), (std::vector<int>{1, 2, 5, 6, 7, 8, 9}));
}

// The engine on its ghost, its pages, then to the back; putting it back on the pile dims the
// rest until it is on the ship again; the back cell runs the clever-move dialogue, and the
// next lesson starts only when that dialogue closes.
TEST_F(LaterLessonsTest, TheEngineOnItsGhostThenAtTheBackAfterTheCleverDialogue)
{
    ToTheEngine();
    auto* lesson = Current<KQ::BTPlace5PartState>();
    KQ::ShipPart* engine = Tile(4);
    EXPECT_EQ(Instruction(), Text("well_placed_gun"));
    EXPECT_EQ(engine->modelValues.colour.a, 0);
    TurnUp(engine);
    EXPECT_TRUE(lesson->suggested);
    EXPECT_EQ(Instruction(), Text("place_it_to"));
    ASSERT_TRUE(OnTheShip(lesson->ghostPart));
    EXPECT_EQ(lesson->ghostPart->rotation, 0);
    ASSERT_TRUE(DropOn(engine, 13, 0));
    EXPECT_TRUE(lesson->enginePlaced);
    EXPECT_FALSE(lesson->suggested);
    EXPECT_EQ(lesson->ghostPart, nullptr);
    ClosePage();
    EXPECT_EQ(Instruction(), Text("nice_now_lets"));
    KQ::ShipPart* other = scene->tutorialAIParts.shield.Get();
    EXPECT_TRUE(Accepts(other, Kiln::DragGestureEvent::CLASS_NAME)) << "the pile is open again";

    // The put-back detour.
    ASSERT_TRUE(engine->PickPart(Ptr<KQ::Player>(Me())));
    Frames(2);
    ASSERT_TRUE(engine->DropPartOnHeap(CIwFVec2(300.0f, 300.0f), Ptr<KQ::Player>(Me())));
    Frames(30, true);
    EXPECT_TRUE(lesson->putBack);
    EXPECT_EQ(Instruction(), Text("put_engine_back"));
    EXPECT_EQ(other->modelValues.colour.r, 100);
    EXPECT_EQ(engine->modelValues.colour.r, 255);
    EXPECT_FALSE(Accepts(other, Kiln::DragGestureEvent::CLASS_NAME));
    ASSERT_TRUE(DropOn(engine, 13));
    EXPECT_FALSE(lesson->putBack);
    EXPECT_EQ(Instruction(), Text("nice_now_lets"));
    EXPECT_TRUE(Accepts(other, Kiln::DragGestureEvent::CLASS_NAME));

    // The back cell in any rotation: the instructor's comment first.
    ASSERT_TRUE(DropOn(engine, 17));
    EXPECT_EQ(Current<KQ::BTPlace5PartState>(), lesson);
    EXPECT_EQ(Instruction(), "<none>");
    EXPECT_TRUE(DialogueFinished() == fastdelegate::MakeDelegate(lesson, &KQ::BTPlace5PartState::FinalDrop));
    CloseDialogue();
    ASSERT_NE(Current<KQ::BTPlace6PartState>(), nullptr);
    EXPECT_FALSE(DialogueFinished()) << "the ended lesson is called no more";
    EXPECT_EQ(Instruction(), Text("great_there_are_no_more"));
    std::vector<int> const steps = Steps();
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 10), 1);
}

// Reaching for another tile is swallowed and the instructor objects; the engine then has to
// go to the back facing forward, even after its pages were read.
TEST_F(LaterLessonsTest, ReachingForAnotherTileIsSwallowedAndOnlyTheBackFacingForwardPasses)
{
    ToTheEngine();
    auto* lesson = Current<KQ::BTPlace5PartState>();
    KQ::ShipPart* engine = Tile(4);
    ASSERT_TRUE(DropOn(engine, 13, 0));
    ClosePage();
    ASSERT_TRUE(lesson->enginePlaced);

    KQ::ShipPart* gun = Tile(1);
    Ptr<KQ::ShipSlot> const gunCell = Me()->ship->GetSlot(8);
    ASSERT_EQ(gunCell->GetPart(), gun);
    Kiln::DragStartGestureEvent start;
    scene->GetRoot()->UpdateComponent(0.0f);
    CIwFVec2 const at = gun->GetWorldPos2(CIwFVec2(0.0f, 0.0f));
    start.x = at.x;
    start.y = at.y;
    EXPECT_TRUE(lesson->ProcessEvent(Ptr<TEV::Component>(gun), &start));
    Frames(2);
    EXPECT_EQ(Me()->GetPartInHand(), nullptr) << "the drag does not start";
    EXPECT_EQ(gunCell->GetPart(), gun);
    EXPECT_FALSE(lesson->enginePlaced);
    EXPECT_TRUE(lesson->wrongTile);
    EXPECT_TRUE(DialogueFinished() == fastdelegate::MakeDelegate(lesson, &KQ::BTPlace5PartState::OnDialogFinished));
    CloseDialogue();
    EXPECT_FALSE(DialogueFinished());
    EXPECT_EQ(Instruction(), Text("move_engine"));
    lesson->SetStateUI(true);
    EXPECT_EQ(Instruction(), Text("ah_that_rude_guy"));

    // The back turned otherwise waits, without a dialogue; facing forward passes at once.
    for (int r = 1; r < 4; ++r)
        if (DropOn(engine, 17, r)) {
            EXPECT_EQ(Current<KQ::BTPlace5PartState>(), lesson);
            EXPECT_FALSE(DialogueFinished());
            break;
        }
    ASSERT_TRUE(DropOn(engine, 17, 0));
    EXPECT_NE(Current<KQ::BTPlace6PartState>(), nullptr);
}

// The cargo hold looks the same turned half way: both sideways turns pass, the others wait.
TEST_F(LaterLessonsTest, TheCargoHoldPassesTurnedEitherWaySideways)
{
    ToTheFirstLesson();
    session->SetState(new KQ::ShipBuildSceneReal::PlayingState(scene.Get()), true);
    ASSERT_TRUE(DropOn(Tile(2), 7, 1));
    size_t const pagesBefore = Pages().size();
    for (int passing : {1, 3}) {
        SCOPED_TRACE(passing);
        Ptr<KQ::BTPlace6PartState> lesson = new KQ::BTPlace6PartState(scene.Get());
        session->SetState(lesson, true);
        EXPECT_EQ(Instruction(), Text("great_there_are_no_more"));
        if (!Tile(5)->faceUp) {
            TurnUp(Tile(5));
            EXPECT_EQ(Instruction(), Text("find_a_good_position"));
        }
        for (int r : {0, 2}) {
            ASSERT_TRUE(DropOn(Tile(5), 13, r));
            EXPECT_FALSE(lesson->cargoPlaced) << r;
        }
        ASSERT_TRUE(DropOn(Tile(5), 13, passing));
        EXPECT_TRUE(lesson->cargoPlaced);
        ClosePage();
        EXPECT_NE(Current<KQ::BTAIStartState>(), nullptr);
    }
    std::vector<std::string> const pages = Pages();
    EXPECT_EQ(std::vector<std::string>(pages.begin() + std::ptrdiff_t(pagesBefore),
                                       pages.begin() + std::ptrdiff_t(pagesBefore) + 2),
              (std::vector<std::string>{"tutorial/infoCargo.png", "tutorial/infoCargo2.png"}));
}

// The instructor starts when its dialogue closes, not in a replay, and no ended lesson is
// called by the dialogue or by the instructor.
TEST_F(LaterLessonsTest, TheInstructorStartsWhenItsDialogueClosesAndNotInAReplay)
{
    ToTheFirstLesson();
    session->SetState(new KQ::BTAIStartState(scene.Get()), true);
    auto* lesson = Current<KQ::BTAIStartState>();
    ASSERT_NE(lesson, nullptr);
    EXPECT_TRUE(DialogueFinished() == fastdelegate::MakeDelegate(lesson, &KQ::BTAIStartState::StartAI));
    ASSERT_TRUE(Opponent()->shipMiniature);
    EXPECT_TRUE(Accepts(Opponent()->shipMiniature.Get(), Kiln::TapGestureEvent::CLASS_NAME));
    EXPECT_TRUE(Instructor()->IsPaused());
    CloseDialogue();
    EXPECT_FALSE(DialogueFinished());
    EXPECT_EQ(Instruction(), Text("watch_instructor"));
    EXPECT_FALSE(Instructor()->IsPaused());
    EXPECT_TRUE(Instructor()->finishedCallback == fastdelegate::MakeDelegate(lesson, &KQ::BTAIStartState::AIFinished));

    // Ended before the instructor finished: nothing calls it afterwards.
    session->SetState(new KQ::ShipBuildSceneReal::PlayingState(scene.Get()), true);
    session->SetState(new KQ::ShipBuildSceneReal::PlayingState(scene.Get()), true);
    EXPECT_FALSE(Instructor()->finishedCallback);

    // A replay sets no callback: the instructor's moves are in its log.
    session->SetIsLoading(true);
    session->SetState(new KQ::BTAIStartState(scene.Get()), true);
    EXPECT_FALSE(DialogueFinished());
    session->SetIsLoading(false);
}

// The double cannon on cell 2 facing forward, its page, then the planning lesson.
TEST_F(LaterLessonsTest, TheDoubleCannonOnTheNoseThenThePlanningLesson)
{
    ToTheFirstLesson();
    session->SetState(new KQ::ShipBuildSceneReal::PlayingState(scene.Get()), true);
    ASSERT_TRUE(DropOn(Tile(2), 7, 1));
    KQ::ShipPart* cannon = scene->tutorialAIParts.gunDouble.Get();
    session->SetState(new KQ::BTDoubleCannonState(scene.Get()), true);
    auto* lesson = Current<KQ::BTDoubleCannonState>();
    ASSERT_NE(lesson, nullptr);
    EXPECT_EQ(Instruction(), Text("good_thing_is"));
    EXPECT_TRUE(Accepts(cannon, Kiln::DragGestureEvent::CLASS_NAME));
    EXPECT_FALSE(Accepts(scene->tutorialAIParts.shield.Get(), Kiln::DragGestureEvent::CLASS_NAME));
    ASSERT_TRUE(DropOn(cannon, 13));
    EXPECT_FALSE(lesson->dropped) << "another cell";
    ASSERT_TRUE(DropOn(cannon, 2, 0));
    EXPECT_TRUE(lesson->dropped);
    ClosePage();
    ASSERT_NE(Current<KQ::BTPlanAheadState>(), nullptr);
    EXPECT_EQ(Instruction(), Text("add_batteries"));
    EXPECT_FALSE(Accepts(cannon, Kiln::DragGestureEvent::CLASS_NAME));
    EXPECT_TRUE(Accepts(Battery(), Kiln::DragGestureEvent::CLASS_NAME));
    EXPECT_EQ(Pages().back(), "tutorial/infoDouble.png") << "listed when shown";
}

TEST_F(LaterLessonsTest, PlanningAheadTheBatteryRightFirstThenTheDoubleEngine)
{
    ToPlanningAhead();
    auto* lesson = Current<KQ::BTPlanAheadState>();
    EXPECT_FALSE(Accepts(DoubleEngine(), Kiln::DragGestureEvent::CLASS_NAME));
    ASSERT_TRUE(DropOn(Battery(), 18, 1));
    EXPECT_TRUE(lesson->batteryRight);
    EXPECT_EQ(Instruction(), Text("add_doubleengine"));
    EXPECT_TRUE(Accepts(DoubleEngine(), Kiln::DragGestureEvent::CLASS_NAME));
    // Turned away later, the battery still counts as right.
    for (int r : {0, 2, 3})
        if (DropOn(Battery(), 18, r))
            break;
    EXPECT_TRUE(lesson->batteryRight);
    ASSERT_TRUE(DropOn(Battery(), 18, 1));
    ASSERT_TRUE(DropOn(DoubleEngine(), 23, 0));
    EXPECT_NE(Current<KQ::InfoDelayState>(), nullptr) << "free building's first page";
    ClosePage();
    EXPECT_NE(Current<KQ::BTContinueBuildingState>(), nullptr);
}

// Only a tile on cell 18 carries cell 23: with another tile there, the double engine welded
// right first does not pass alone, nor does the battery dropped anywhere but right.
TEST_F(LaterLessonsTest, PlanningAheadTheDoubleEngineRightFirstWaitsForTheBattery)
{
    ToPlanningAhead();
    auto* lesson = Current<KQ::BTPlanAheadState>();
    KQ::ShipPart* prop = nullptr;
    for (const char* type : {"battery2", "cargo2", "cabin", "shield"}) {
        KQ::ShipPart* candidate = scene->tutorialAIParts.Find(type);
        for (int r = 0; r < 4 && !prop; ++r) {
            if (!DropOn(candidate, 18, r))
                continue;
            if (DropOn(DoubleEngine(), 23, 0))
                prop = candidate;
            else if (Me()->GetPartInHand()) {
                ASSERT_TRUE(Me()->GetPartInHand()->DropPartOnHeap(CIwFVec2(300.0f, 300.0f), Ptr<KQ::Player>(Me())));
                Frames(2);
            }
        }
        if (prop)
            break;
        if (candidate->GetParent() != scene->heap.Get()) {
            ASSERT_TRUE(candidate->PickPart(Ptr<KQ::Player>(Me())));
            ASSERT_TRUE(candidate->DropPartOnHeap(CIwFVec2(300.0f, 300.0f), Ptr<KQ::Player>(Me())));
            Frames(2);
        }
    }
    ASSERT_NE(prop, nullptr);
    EXPECT_TRUE(lesson->engineDropped);
    EXPECT_TRUE(lesson->engineRight);
    EXPECT_EQ(Current<KQ::BTPlanAheadState>(), lesson);
    ASSERT_TRUE(DropOn(Battery(), 19));
    EXPECT_TRUE(lesson->batteryDropped);
    EXPECT_FALSE(lesson->batteryRight);
    EXPECT_EQ(Current<KQ::BTPlanAheadState>(), lesson);
}

// Free building: everything open, the hourglass running, the instructor slow; the half-time
// step only with one phase left; the tokens' hints by who took them.
TEST_F(LaterLessonsTest, FreeBuildingOpensTheGameAndFollowsTheTokens)
{
    ToTheFirstLesson();
    session->SetState(new KQ::BTContinueBuildingState(scene.Get()), true);
    for (int i = 2; i <= 5; ++i)
        EXPECT_FLOAT_EQ(Tile(i)->hitMargin.left, 0.0f) << i;
    ClosePage();
    auto* lesson = Current<KQ::BTContinueBuildingState>();
    ASSERT_NE(lesson, nullptr);
    EXPECT_EQ(Pages().back(), "tutorial/infoPlaySimutaneously.png");
    EXPECT_EQ(Instruction(), Text("continue_building"));
    EXPECT_TRUE(scene->hourglassPhases->IsVisible());
    EXPECT_TRUE(scene->hourglassPhases->halfTimeHook);
    EXPECT_EQ(Instructor()->GetScriptStep(), KQ::TuTBuildingRealAI::FreeBuildingSlow);
    EXPECT_TRUE(Accepts(scene->tutorialAIParts.shield.Get(), Kiln::DragGestureEvent::CLASS_NAME));
    for (Ptr<KQ::AdventureCardPile> const& pile : session->adventureCardManager.piles)
        EXPECT_TRUE(Accepts(pile.Get(), Kiln::TapGestureEvent::CLASS_NAME));
    EXPECT_FALSE(scene->ordinalTokensPile->IsVisible());

    // Half-time with two phases left: the listener stays; with one: step 14, once.
    lesson->OnLastTenSec(2);
    EXPECT_TRUE(scene->hourglassPhases->halfTimeHook);
    lesson->OnLastTenSec(1);
    EXPECT_FALSE(scene->hourglassPhases->halfTimeHook);
    auto count = [this](int step) {
        std::vector<int> const steps = Steps();
        return std::count(steps.begin(), steps.end(), step);
    };
    EXPECT_EQ(count(14), 1);

    // A phase runs out while a tile is held: it goes back on the pile; the tokens come out.
    KQ::ShipPart* held = scene->tutorialAIParts.shield.Get();
    ASSERT_TRUE(held->PickPart(Ptr<KQ::Player>(Me())));
    Frames(2);
    Ptr<KQ::EventTimeLeftNotification> timeOut = new KQ::EventTimeLeftNotification;
    timeOut->phasesLeft = 1;
    lesson->HandleTimeLeftNotificationEvent(timeOut);
    Frames(2);
    EXPECT_EQ(Me()->GetPartInHand(), nullptr);
    EXPECT_EQ(held->GetParent(), scene->heap.Get());
    EXPECT_TRUE(scene->ordinalTokensPile->IsVisible());
    EXPECT_EQ(Instruction(), Text("once_you_are_done"));
    EXPECT_EQ(count(16), 1);
    // Without a held tile only the tokens come out, and the step counts again.
    lesson->HandleTimeLeftNotificationEvent(timeOut);
    EXPECT_EQ(count(16), 2);

    KQ::Player* me = Me();
    KQ::Player* opponent = Opponent();
    struct Row {
        const char* what;
        std::vector<KQ::Player*> takers;
        const char* instruction;
        bool finishingUp;
    };
    Row const rows[] = {
        {"the opponent first shows nothing, the second token ends", {opponent, me}, "building_finished", false},
        {"the player first: the page, then the end at the second", {me, opponent}, "building_finished", true},
        {"a third token changes nothing", {me, opponent, opponent}, "building_finished", true},
        {"one token by the player", {me}, "wait_until", true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        Ptr<KQ::BTContinueBuildingState> fresh = new KQ::BTContinueBuildingState(scene.Get());
        Instructor()->BuildSlowly();
        scene->ShowInstructionLabel(Kiln::String("continue_building"));
        auto const before = count(15);
        for (KQ::Player* taker : row.takers)
            fresh->OnTokenTaken(taker);
        EXPECT_EQ(Instruction(), Text(row.instruction));
        EXPECT_EQ(count(15) - before, row.finishingUp ? 1 : 0);
        EXPECT_EQ(Instructor()->GetScriptStep(),
                  row.finishingUp ? KQ::TuTBuildingRealAI::FreeBuildingFast : KQ::TuTBuildingRealAI::FreeBuildingSlow);
        EXPECT_EQ(fresh->tokensTaken, int(row.takers.size()));
        if (session->IsPaused())
            CloseShownPage();
    }
}

// The whole building tutorial played lesson by lesson, every page closed and every dialogue
// answered, through the instructor's demonstration and free building to the end of building;
// then its log replayed in a fresh session gives the same ships on the same tiles.
TEST_F(LaterLessonsTest, TheWholeTutorialPlayedThenReplayedFromItsLog)
{
    ToTheFirstLesson();
    // Dragging, turning, moving and taking back the first tile.
    ASSERT_TRUE(DropOn(Tile(1), 13));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Tile(1)->RotatePart(true));
        Frames(3);
    }
    ASSERT_NE(Current<KQ::BTFMove1PartState>(), nullptr);
    ASSERT_TRUE(DropOn(Tile(1), 17));
    ASSERT_TRUE(DropOn(Tile(1), 11));
    Tile1BackOnThePile();
    // The first cabin.
    ClosePage();
    ASSERT_NE(Current<KQ::BTPlace2PartState>(), nullptr);
    ASSERT_TRUE(DropOn(Tile(2), 7, 1));
    ClosePage();
    // The second cabin.
    auto* secondCabin = Current<KQ::BTPlace3PartState>();
    ASSERT_NE(secondCabin, nullptr);
    ASSERT_TRUE(DropOn(Tile(3), 13));
    ClosePage();
    for (int i = 0; i < 12 && !secondCabin->exposedLesson; ++i)
        ASSERT_TRUE(DropOn(Tile(3), i % 2 ? 13 : 17));
    ClosePage();
    ASSERT_TRUE(DropOn(Tile(3), 11, 0));
    ClosePage();
    // The gun.
    ASSERT_NE(Current<KQ::BTPlace4PartState>(), nullptr);
    ASSERT_TRUE(DropOn(Tile(1), 10));
    ClosePage();
    ASSERT_TRUE(DropOn(Tile(1), 13, 0));
    ClosePage();
    ASSERT_TRUE(DropOn(Tile(1), 8, 0));
    // The engine.
    ASSERT_NE(Current<KQ::BTPlace5PartState>(), nullptr);
    ASSERT_TRUE(DropOn(Tile(4), 13, 0));
    ClosePage();
    ASSERT_TRUE(DropOn(Tile(4), 17, 0));
    CloseDialogue();
    // The cargo hold.
    ASSERT_NE(Current<KQ::BTPlace6PartState>(), nullptr);
    ASSERT_TRUE(DropOn(Tile(5), 13, 1));
    ClosePage();
    // The instructor's demonstration.
    ASSERT_NE(Current<KQ::BTAIStartState>(), nullptr);
    CloseDialogue();
    for (int i = 0; i < 20000 && !Current<KQ::BTDoubleCannonState>(); ++i)
        Frames(1, true);
    ASSERT_NE(Current<KQ::BTDoubleCannonState>(), nullptr);
    EXPECT_TRUE(Instructor()->IsPaused());
    EXPECT_FALSE(Instructor()->finishedCallback);
    KQ::ShipPart* cannon = scene->tutorialAIParts.gunDouble.Get();
    ASSERT_EQ(cannon->GetParent(), scene->heap.Get()) << "put back by the instructor";
    ASSERT_TRUE(DropOn(cannon, 2, 0));
    ClosePage();
    ASSERT_TRUE(DropOn(Battery(), 18, 1));
    ASSERT_TRUE(DropOn(DoubleEngine(), 23, 0));
    ClosePage();
    // Free building to the end.
    ASSERT_NE(Current<KQ::BTContinueBuildingState>(), nullptr);
    scene->hourglassPhases->SetRemainingTime(-1.0f);
    for (int i = 0; i < 60 && !scene->ordinalTokensPile->IsVisible(); ++i)
        Frames(1, true);
    ASSERT_TRUE(scene->ordinalTokensPile->IsVisible());
    EXPECT_EQ(Instruction(), Text("once_you_are_done"));
    Ptr<KQ::OrdinalToken> token(scene->ordinalTokensPile->GetLowestToken());
    ASSERT_TRUE(token);
    ASSERT_TRUE(token->PickToken(Ptr<KQ::Player>(Me())));
    Frames(3);
    ASSERT_TRUE(token->DropOrdinalTokenOnSlotUnconfirmed(Ptr<KQ::Player>(Me())));
    Frames(3);
    EXPECT_EQ(Instructor()->GetScriptStep(), KQ::TuTBuildingRealAI::FreeBuildingFast);
    ASSERT_TRUE(session->IsPaused()) << "the finishing-up page";
    CloseShownPage();
    for (int i = 0; i < 20000 && scene->GetBuildingStatus() != KQ::ShipBuildSceneBase::StatusFinished; ++i)
        Frames(1, true);
    ASSERT_EQ(scene->GetBuildingStatus(), KQ::ShipBuildSceneBase::StatusFinished);
    EXPECT_EQ(Instruction(), Text("building_finished"));
    // Every lesson's step in order; half-time (14) may come or not as the phase was cut short.
    std::vector<int> steps = Steps();
    steps.erase(std::remove(steps.begin(), steps.end(), 14), steps.end());
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 15}));

    // The tutorial's own tiles on both ships (the rest of the pile is this fixture's draw, not
    // the log's) and every tile of the player's ship.
    auto ships = [this] {
        std::map<std::string, std::string> out;
        std::vector<KQ::ShipPart*> const own = TutorialTiles();
        for (KQ::Player* p : KQ::ShipBuildSceneBase::SessionPlayers())
            for (unsigned cell = 0; p->ship && cell < p->ship->slots.size(); ++cell)
                if (Ptr<KQ::ShipPart> tile = p->ship->GetPart(int(cell));
                    tile && (!p->HasAI() || std::find(own.begin(), own.end(), tile.Get()) != own.end()))
                    out[std::string(p->HasAI() ? "instructor " : "player ") + std::to_string(cell)] =
                        std::string(tile->type->name.c_str()) + " " + std::to_string(tile->rotation) + " " +
                        std::to_string(tile->GetComponentID());
        return out;
    };
    std::map<std::string, std::string> const played = ships();
    EXPECT_EQ(played.size(), 15u) << "eight tiles and the cabin of the player, six of the instructor's";
    std::vector<Ptr<Kiln::BaseEvent>> const log = session->GetEventSaver().events;
    size_t const stepsPlayed = Steps().size();
    ReplayInAFreshSession(log);
    EXPECT_EQ(ships(), played);
    EXPECT_EQ(Steps().size(), stepsPlayed) << "nothing counted again";
    EXPECT_EQ(scene->GetBuildingStatus(), KQ::ShipBuildSceneBase::StatusFinished) << "the replay ends building too";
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
