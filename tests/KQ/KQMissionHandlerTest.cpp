// The mission handler on a game object that records which phase it is asked to start: the
// round loop for every shape of round, a lost challenge, the autosave of each kind of game,
// the reseeding at mission start, the round's tile count, and the build scene's set-up.
#include "KQBuildEvents.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQRunningMission.h"
#include "KQShipBuildSceneReal.h"

#include "KQSessionFixture.h"
#include "TraceCapture.h"

#include "TEV/TEVEventSaver.h"

#include "Kiln/KilnFile.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using KQ::MissionDescription;
using KQ::MissionHandler;
using KQ::MissionRound;
using KQ::ShipPlan;
using GameType = KQ::MissionDescriptionTypes::GameType;

// Records the scene changes the handler asks for instead of making the scenes.
class RecordingGame : public KQ::Game {
public:
    // Keeps the two kinds of building apart in the record: "build turns" for a turn-based game,
    // "build" for any other type.
    void StartBuildPhase(GameType type) override
    {
        calls.push_back(type == KQ::MissionDescriptionTypes::TurnBased ? "build turns" : "build");
    }
    void StartFlightPhase() override { calls.push_back("flight"); }
    // The fixture's session stays the game's, so that its players can be looked at.
    void RemoveOldMisionData() override {}
    // Unlike the phase starts, this also runs the game's own FinishMission(), so the tests can
    // check what is left after the end, such as the handler being gone.
    void FinishMission() override
    {
        calls.push_back("finish");
        KQ::Game::FinishMission();
    }
    // The phases in the order they were asked for. play() reads the last entry to decide what to
    // do next, so a test with several cases has to clear the list between them.
    std::vector<std::string> calls;
};

class MissionHandlerTest : public GameSessionFixture<RecordingGame> {
protected:
    void seat(int count) { ASSERT_TRUE(SeatPlayers(*session, count)); }
    // A round with the given phases; the ship class matters only to some tests and is TypeI unless
    // given.
    static MissionRound round(bool build, bool flight, ShipPlan::Type type = ShipPlan::TypeI)
    {
        MissionRound r;
        r.buildPhase = build;
        r.flightPhase = flight;
        r.shipPlanType = type;
        return r;
    }
    // A save is two files, events and info, and either one counts as a save. A false result
    // therefore means that both are gone.
    static bool saveExists(const char* name)
    {
        return Kiln::File::fileExists(TEV::EventSaver::GetEventsFilePath(Kiln::String(name)).c_str()) ||
               Kiln::File::fileExists(TEV::EventSaver::GetInfoFilePath(Kiln::String(name)).c_str());
    }
    // Puts both files of a save in place, empty, so that a later check can tell whether they were
    // deleted. No test reads their contents.
    static void makeSave(const char* name)
    {
        for (Kiln::String const& path : {TEV::EventSaver::GetEventsFilePath(Kiln::String(name)),
                                         TEV::EventSaver::GetInfoFilePath(Kiln::String(name))}) {
            s3eFile* file = s3eFileOpen(path.c_str(), "wb");
            ASSERT_NE(file, nullptr) << path.c_str();
            s3eFileClose(file);
        }
    }

    // Plays the mission as the scenes would: each build scene ends its building, each
    // flight scene loads and ends its flight, until the mission ends (or too many steps).
    Ptr<MissionHandler> play(const MissionDescription& description,
                             const std::function<void(MissionHandler&)>& afterFlight = nullptr)
    {
        // RunMission() already records the first phase. A mission without rounds records "finish"
        // here and the loop below does not run; one that does not start leaves the list empty,
        // which also skips the loop.
        game->RunMission(description);
        // The game lets go of its handler when the mission finishes, so this pointer keeps it
        // usable for the rest of the loop and for the caller.
        Ptr<MissionHandler> handler = game->missionHandler;
        // Each step ends one phase, which makes the handler record the next. Three full rounds
        // take six steps to reach "finish"; the limit of 20 stops a handler that never gets there.
        for (int step = 0; step < 20 && !game->calls.empty() && game->calls.back() != "finish"; ++step) {
            if (game->calls.back() == "flight") {
                // The flight is loaded before the state is read, because loading is what may put
                // the players in flight.
                handler->HandleFlightInit();
                auto* first = dynamic_cast<KQ::Player*>(session->GetPlayer(0).Get());
                // The state of the first player, or -1 when nobody is seated, so that every flight
                // adds an entry.
                flightStates.push_back(first ? int(first->state) : -1);
                // Called between the loading and the end of the flight, so a test can change the
                // outcome before the handler decides what comes next.
                if (afterFlight)
                    afterFlight(*handler);
                handler->FinishFlight();
            } else {
                // Whatever is neither a flight nor the finish is a build of either kind.
                handler->FinishBuild();
            }
        }
        return handler;
    }

    // One entry for each flight played, in order; rounds without a flight add none.
    std::vector<int> flightStates;
};

TEST_F(MissionHandlerTest, EveryShapeOfRoundPlaysItsPhasesAndTheMissionEndsWithItsAutosave)
{
    using Calls = std::vector<std::string>;
    // Each case pairs the rounds with the exact list of calls. A phase that a round lacks is
    // passed over: building only, then a full round, gives build, build, flight, finish. A round
    // with neither phase leaves no trace in the list.
    struct Case {
        const char* what;
        std::vector<MissionRound> rounds;
        Calls calls;
    } const cases[] = {
        {"three full rounds",
         {round(true, true), round(true, true, ShipPlan::TypeII), round(true, true, ShipPlan::TypeIII)},
         {"build", "flight", "build", "flight", "build", "flight", "finish"}},
        {"a round without building", {round(false, true), round(true, true)}, {"flight", "build", "flight", "finish"}},
        {"a round without a flight", {round(true, false), round(true, true)}, {"build", "build", "flight", "finish"}},
        {"a round with neither phase", {round(false, false), round(true, true)}, {"build", "flight", "finish"}},
        {"no rounds at all", {}, {"finish"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        game->calls.clear();
        // The save is planted before the mission runs, so its absence afterwards proves that it
        // was removed and not merely never written.
        makeSave("autosavecustom");
        MissionDescription description;
        description.rounds = c.rounds;
        Ptr<MissionHandler> handler = play(description);
        EXPECT_EQ(game->calls, c.calls);
        EXPECT_FALSE(saveExists("autosavecustom"));
        EXPECT_FALSE(session->GetEventSaver().recording);
        EXPECT_FALSE(game->missionHandler);
    }
}

TEST_F(MissionHandlerTest, AMissionWhoseDeckFileGivesNoCardDoesNotStartAndSaysSo)
{
    // Neither entry of this deck gives a card: one is of type custom, the other has no type. The
    // second deck differs by an openspace entry, which is enough for the mission to start.
    plant("decks/custom_only.yaml", "- {type: custom, round: 1}\n- {round: 2}\n");
    plant("decks/one.yaml", "- {type: custom, round: 1}\n- {type: openspace, round: 1}\n");
    struct Case {
        const char* file;
        bool starts;
    } const cases[] = {{"decks/custom_only.yaml", false}, {"decks/absent.yaml", false}, {"decks/one.yaml", true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.file);
        game->calls.clear();
        // Closes the message of the case before, so that a window shown below belongs to this
        // case.
        game->CloseMessageWindow();
        MissionDescription description;
        description.rounds = {round(true, true)};
        description.adventureCardsFile = c.file;
        game->RunMission(description);
        // A mission that does not start asks for no phase at all, not even the finish, and leaves
        // the game without a handler.
        EXPECT_EQ(game->calls, c.starts ? std::vector<std::string>{"build"} : std::vector<std::string>{});
        EXPECT_EQ(bool(game->missionHandler), c.starts);
        KQ::Game::MessageWindow const shown = game->GetMessageWindow();
        EXPECT_EQ(shown.shown, !c.starts);
        if (!c.starts) {
            EXPECT_EQ(shown.text, game->CommonText("mission_no_cards"));
        }
    }
}

TEST_F(MissionHandlerTest, PlayersOfARoundWithoutBuildingFlyFromTheStart)
{
    // Players are seated before the mission runs, because play() reads the state of the first one;
    // without a player it would note -1.
    seat(2);
    MissionDescription description;
    description.rounds = {round(false, true), round(true, true)};
    play(description);
    // The first flight has nobody building: its players are in flight once its scene loads.
    ASSERT_EQ(flightStates.size(), 2u);
    EXPECT_EQ(flightStates[0], int(KQ::Player::Flying));
}

TEST_F(MissionHandlerTest, ALostChallengeEndsAfterItsFlight)
{
    MissionDescription description;
    description.rounds = {round(true, true), round(true, true), round(true, true)};
    KQ::ExpansionChallengeMissionDescription challenge;
    description.SetSingleplayerChallengeMission(challenge);
    makeSave("voidrelautosave");
    // Starts as true, so the check for false below also fails if the callback was never called.
    bool nextAfterLoss = true;
    play(description, [&](MissionHandler& handler) {
        EXPECT_TRUE(handler.IsNextRoundAvailable());
        // The same question is asked before and after the loss. Two rounds are still to come both
        // times, so only the lost challenge can turn the answer to false.
        game->missionWon = false;
        nextAfterLoss = handler.IsNextRoundAvailable();
    });
    // Three rounds are planned, but only the first is played: after its flight the mission goes
    // straight to the finish.
    EXPECT_EQ(game->calls, (std::vector<std::string>{"build", "flight", "finish"}));
    EXPECT_FALSE(nextAfterLoss);
    EXPECT_FALSE(saveExists("voidrelautosave"));
}

TEST_F(MissionHandlerTest, EachKindOfGameHasItsAutosave)
{
    // The name depends on several flags, and the rows with two flags set show which one wins: pass
    // and play over online, and the challenge over pass and play. A tutorial has a name and its
    // files are deleted, but nothing is recorded.
    struct Case {
        const char* name;
        bool passAndPlay, tutorial, online, campaign, challenge;
        bool recording, deleted;
    } const cases[] = {
        {"autosavecustom", false, false, false, false, false, true, true},
        {"autosavepap", true, false, false, false, false, true, true},
        {"autosavetut", false, true, false, false, false, false, true},
        {"autosaveonline", false, false, true, false, false, true, true},
        {"autosavepap", true, false, true, false, false, true, true},
        // The campaign deletes its own autosave.
        {"autosavecampaign", false, false, false, true, false, true, false},
        {"voidrelautosave", true, false, false, false, true, true, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        MissionDescription description;
        description.isPassAndPlay = c.passAndPlay;
        description.isTutorial = c.tutorial;
        description.isOnline = c.online;
        if (c.campaign)
            description.SetCampaignMission("a", "b", "path");
        if (c.challenge)
            description.SetSingleplayerChallengeMission(KQ::ExpansionChallengeMissionDescription());
        // The session is shared by all cases, so the flag is reset; otherwise recording left on
        // would hide that a tutorial does not start it.
        session->GetEventSaver().recording = false;
        Ptr<MissionHandler> handler = new MissionHandler(description);
        game->missionHandler = handler;
        // Called directly, without RunMission(), so that only the start of the mission is tested:
        // the save's name, the recording and the link from session to handler.
        handler->HandleMissionInit();
        EXPECT_EQ(session->GetEventSaver().name, Kiln::String(c.name));
        EXPECT_EQ(session->GetEventSaver().recording, c.recording);
        EXPECT_EQ(session->missionHandler.Get(), handler.Get());
        EXPECT_EQ(handler->IsTimerShown(), c.online && !c.passAndPlay);
        // The files are made after the start, so that what happens to them is the work of the
        // removal below.
        makeSave(c.name);
        handler->RemoveAutoSaveFile();
        EXPECT_EQ(saveExists(c.name), !c.deleted);
        // Recording stops for the campaign too, though its files stay.
        EXPECT_FALSE(session->GetEventSaver().recording);
    }
}

TEST_F(MissionHandlerTest, AMissionReseedsBothGeneratorsAndTheSeedReachesTheLog)
{
    struct Case {
        const char* what;
        bool online, passAndPlay, reseeded;
    } const cases[] = {
        {"local", false, false, true}, {"pass and play online", true, true, true}, {"online seat", true, false, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Both generators start from a known seed, so a different seed after the start shows that
        // the mission reseeded them. The online seat must keep 1234.
        game->GetRandom().state = game->GetRandom().seed = 1234u;
        game->GetLooksRandom().state = game->GetLooksRandom().seed = 1234u;
        MissionDescription description;
        description.isOnline = c.online;
        description.isPassAndPlay = c.passAndPlay;
        Ptr<MissionHandler> handler = new MissionHandler(description);
        game->missionHandler = handler;
        handler->HandleMissionInit();
        EXPECT_EQ(game->GetRandom().seed != 1234u, c.reseeded);
        EXPECT_EQ(game->GetLooksRandom().seed != 1234u, c.reseeded);
        // A second start of the same mission draws nothing new.
        uint32_t const seed = game->GetRandom().seed;
        // The handler remembers that its mission was started, so a repeated call must not change a
        // seed already in use.
        handler->HandleMissionInit();
        EXPECT_EQ(game->GetRandom().seed, seed);
        if (!c.reseeded)
            continue;
        // The first recorded move writes the log's header with the mission's seed.
        game->GetRandom().GetRand();
        session->GetEventSaver().SaveEvent(new KQ::EventFlipPart);
        s3eFile* file = s3eFileOpen(TEV::EventSaver::GetEventsFilePath(session->GetEventSaver().name).c_str(), "rb");
        ASSERT_NE(file, nullptr);
        // The log begins with three 32-bit numbers, and the third is the seed. It is read as
        // signed and cast back to unsigned for the comparison.
        int32_t header[3] = {};
        EXPECT_EQ(s3eFileRead(header, 4, 3, file), 3u);
        s3eFileClose(file);
        EXPECT_EQ(uint32_t(header[2]), seed);
        // Removes the log just written, so that it does not stay behind for later cases.
        handler->RemoveAutoSaveFile();
    }
}

TEST_F(MissionHandlerTest, TilesInPlayByPlayersBuildingAndRound)
{
    // The count depends on three things at once: the seated players, the kind of building and the
    // ship class. Class III with four players gives 150 in real time and 158 in turns; an unknown
    // class with two players in real time also gives 158.
    struct Case {
        int players;
        GameType type;
        ShipPlan::Type shipClass;
        int tiles;
    } const cases[] = {
        {4, KQ::MissionDescriptionTypes::RealTime, ShipPlan::TypeI, 102},
        {2, KQ::MissionDescriptionTypes::RealTime, ShipPlan::TypeII, 90},
        {4, KQ::MissionDescriptionTypes::RealTime, ShipPlan::TypeIII, 150},
        // Class IIIA is flown in the third round.
        {2, KQ::MissionDescriptionTypes::RealTime, ShipPlan::TypeIIIA, 102},
        {3, KQ::MissionDescriptionTypes::TurnBased, ShipPlan::TypeI, 110},
        {1, KQ::MissionDescriptionTypes::TurnBased, ShipPlan::TypeII, 102},
        {4, KQ::MissionDescriptionTypes::TurnBased, ShipPlan::TypeIII, 158},
        {2, KQ::MissionDescriptionTypes::RealTime, ShipPlan::TypeUnknown, 158},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.players << " players, type " << c.type << ", class " << c.shipClass);
        // The session is shared, so the players of the case before are removed; otherwise they
        // would add to the number the count is based on.
        session->RemoveAllPlayers();
        seat(c.players);
        MissionDescription description;
        description.gameType = c.type;
        description.rounds = {round(true, true, c.shipClass)};
        // The handler is never given to the game: counting needs only the mission and the
        // session's players.
        MissionHandler handler(description);
        EXPECT_EQ(handler.GetPartsCount(), c.tiles);
    }
}

TEST_F(MissionHandlerTest, TheBuildSceneGetsItsRoundAndWithoutOneNothingChanges)
{
    MissionDescription description;
    description.rounds = {round(true, true, ShipPlan::TypeII)};
    description.rounds[0].AddPartsFile("parts/allParts.yaml");
    Ptr<MissionHandler> handler = new MissionHandler(description);
    game->missionHandler = handler;
    uint32_t const seed = game->GetRandom().seed;
    {
        // No build scene is set yet, so the handler can only report it. The capture ends with this
        // block, which keeps the later, successful call out of it.
        TraceCapture trace;
        handler->HandleBuildInit();
        EXPECT_FALSE(trace.lines().empty());
    }
    // The failed call must leave no half-started mission: no flags set, no handler in the session,
    // the save's name still the default and the seed untouched.
    EXPECT_FALSE(handler->missionInitialised);
    EXPECT_FALSE(session->missionHandler);
    EXPECT_EQ(session->GetEventSaver().name, Kiln::String("autosave"));
    EXPECT_EQ(game->GetRandom().seed, seed);

    Ptr<KQ::ShipBuildSceneReal> scene = new KQ::ShipBuildSceneReal;
    game->SetMainScene(scene.Get());
    // The same call on the same handler now succeeds, so the earlier failure did not block a later
    // start. It starts the mission as well as the round, then passes the round's ship class and
    // parts files to the scene.
    handler->HandleBuildInit();
    EXPECT_TRUE(handler->missionInitialised);
    EXPECT_TRUE(handler->roundInitialised);
    EXPECT_EQ(scene->GetRoundParams().shipPlanType, ShipPlan::TypeII);
    // Stops the test if the list is empty, before its first entry is read.
    ASSERT_EQ(scene->GetRoundParams().partsInfos.size(), 1u);
    EXPECT_EQ(scene->GetRoundParams().partsInfos[0].file, Kiln::String("parts/allParts.yaml"));
}

TEST_F(MissionHandlerTest, ShipClassOfTheRoundOrOfTheScriptAndTheRemainingRounds)
{
    MissionDescription description;
    description.rounds = {round(true, true, ShipPlan::TypeI), round(true, true, ShipPlan::TypeIII)};
    MissionHandler handler(description);
    EXPECT_EQ(handler.GetCurrentShipType(), ShipPlan::TypeI);
    // Rounds count from zero, so 1 is the last of the two and no round follows it.
    handler.currentRound = 1;
    EXPECT_EQ(handler.GetCurrentShipType(), ShipPlan::TypeIII);
    EXPECT_FALSE(handler.IsNextRoundAvailable());
    handler.currentRound = 0;
    EXPECT_TRUE(handler.IsNextRoundAvailable());
    // Cuts the rounds after the current one. From round 0 of two, one is left, so the answer about
    // a next round changes although currentRound does not.
    handler.RemoveRemainingRounds();
    EXPECT_EQ(handler.description.rounds.size(), 1u);
    EXPECT_FALSE(handler.IsNextRoundAvailable());

    // A handler made from a script has no rounds to take the ship class from, so the class is
    // unknown until SetShipType() gives one.
    MissionHandler script(Kiln::String("tut_build"), Kiln::String(""));
    EXPECT_EQ(script.missionMode, 0);
    EXPECT_EQ(script.GetCurrentShipType(), ShipPlan::TypeUnknown);
    script.SetShipType(ShipPlan::TypeII);
    EXPECT_EQ(script.GetCurrentShipType(), ShipPlan::TypeII);
    script.SetScriptRoundInfo(round(false, true, ShipPlan::TypeIII));
    // The second call replaces the round set by the first instead of adding another: one round is
    // left, and it has the build phase that only the second one had.
    script.SetScriptRoundInfo(round(true, false, ShipPlan::TypeI));
    ASSERT_EQ(script.description.rounds.size(), 1u);
    EXPECT_TRUE(script.description.rounds[0].buildPhase);

    MissionDescription campaign;
    campaign.SetCampaignMission("start", "end", "path");
    // The mode follows from how the mission was described: 0 for the script above, 1 for a
    // campaign, 2 for a single-player challenge.
    EXPECT_EQ(MissionHandler(campaign).missionMode, 1);
    MissionDescription challenge;
    challenge.SetSingleplayerChallengeMission(KQ::ExpansionChallengeMissionDescription());
    EXPECT_EQ(MissionHandler(challenge).missionMode, 2);
}

}  // namespace
