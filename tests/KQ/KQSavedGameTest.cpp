// Saved games of the game's own session: the information file's bytes at the versions that
// changed the description's form, a saved mission loaded back as a resumed mission, damaged
// information files refused while the running game goes on, a saved custom game that comes
// back with the same players, piles and moves, and the save paths and autosave stems with
// and without an active profile.
#include "KQAdventureCard.h"
#include "KQAdventureCardPile.h"
#include "KQBuildEvents.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQProfile.h"
#include "KQProfiles.h"

#include "PlatformFixture.h"
#include "TraceCapture.h"

#include "TEV/TEVEventSaver.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using KQ::GameSession;
using KQ::MissionDescription;
using KQ::MissionRound;
using KQ::ShipPlan;

// Records the phases and notices instead of making scenes and windows.
class SavingGame : public KQ::Game {
public:
    void StartBuildPhase(KQ::MissionDescriptionTypes::GameType) override { phases.push_back("build"); }
    void StartFlightPhase() override { phases.push_back("flight"); }
    void ShowSavedGameNotice(SavedGameNotice what, const Kiln::String& name) override
    {
        // The notice's number leads the line, so a notice of value 0 about the save "damaged"
        // reads "0 damaged".
        notices.push_back(std::to_string(int(what)) + " " + name.c_str());
    }
    std::vector<std::string> phases;
    std::vector<std::string> notices;
};

// A description with a field behind each version gate the loader must honour.
MissionDescription sampleMission()
{
    MissionDescription mission;
    // The name, path, autopilot and plans set here differ from what a description has when the
    // loader skips them, which is how the version cases tell a stored field from a missing one.
    mission.name = "Kessel Run";
    mission.playersCount = 2;
    mission.gameType = KQ::MissionDescriptionTypes::TurnBased;
    mission.flightOption = KQ::MissionDescriptionTypes::autopilot;
    mission.availableShipPlans = {Kiln::String("II"), Kiln::String("IIIA")};
    mission.isCampaignMission = true;
    mission.campaignStartStation = "Ceres";
    mission.campaignEndStation = "Io";
    mission.missionScriptFile = "scripts/run.yaml";
    mission.campaignPathName = "outer";
    MissionRound round;
    round.shipPlanType = ShipPlan::TypeII;
    round.AddPartsFile(Kiln::String("parts/round2.yaml"));
    mission.rounds = {round};
    return mission;
}

std::string infoBytes(const MissionDescription& mission, int32_t version)
{
    // The bytes depend only on the description and the version passed, so tests use them both as
    // input and as the expected content of a file.
    return GameSession::WriteSessionInfo(mission, version);
}

class KQSavedGameTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        game = new SavingGame;
        // The version given here is the one this game writes and accepts: saves are compared with
        // bytes at 350, and a file at 400 is refused.
        const std::string yaml = "version: 350\nsavePath: saves/\n";
        game->SetConfig(Kiln::Config::LoadFromYamlString(yaml.c_str(), int(yaml.size())));
        session = new GameSession;
        // From here GetZUDezeSession returns this session, which the refusal test relies on to see
        // that the running one stayed.
        game->changeGameSession(session, true);
    }
    void TearDown() override
    {
        // The game lets go of the session first, then the fixture drops its references, and only
        // then does the platform go down.
        game->changeGameSession(nullptr, true);
        session = nullptr;
        game = nullptr;
        PlatformFixture::TearDown();
    }

    // The running game's mission, saved under the name with its information file.
    void saveRunning(const char* name, const MissionDescription& mission)
    {
        // Game and session share one handler. A later test compares this pointer to see that a
        // refused load did not replace it.
        game->missionHandler = new KQ::MissionHandler(mission);
        session->missionHandler = game->missionHandler;
        // A failed assertion here ends only this helper; the calling test runs on.
        ASSERT_TRUE(session->SaveSessionToFile(name));
    }
    void writeInfo(const char* name, const std::string& bytes)
    {
        const Kiln::String path = TEV::EventSaver::GetInfoFilePath(Kiln::String(name));
        // The bytes go to the file as they are, so a case can store any damage under a valid save
        // name.
        ASSERT_TRUE(Kiln::Config::WriteWholeFile(path.c_str(), bytes.data(), int(bytes.size())));
    }

    Ptr<SavingGame> game;
    Ptr<GameSession> session;
};

TEST(KQSessionInfoTest, TheVersionLeadsAndTheDescriptionRoundTripsAtItsVersion)
{
    const std::string bytes = infoBytes(sampleMission(), 350);
    ASSERT_GE(bytes.size(), 4u);
    // 350 is 0x15E, stored low byte first as 5E 01 00 00. The explicit length of 4 matters, as the
    // literal would otherwise end at its first zero byte.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x5E\x01\x00\x00", 4));

    struct Case {
        int32_t version;
        bool pathName;   // stored from 117
        bool autopilot;  // from 119
        bool plans;      // from 149
        bool name;       // from 200
    };
    // The versions lie on both sides of each gate: 116 and 118 around 117, 118 and 148 around 119,
    // 148 and 199 around 149, 199 and 350 around 200.
    const Case cases[] = {
        {116, false, false, false, false}, {118, true, false, false, false}, {148, true, true, false, false},
        {199, true, true, true, false},    {350, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::string written = infoBytes(sampleMission(), c.version);
        MissionDescription read;
        Kiln::String why;
        // The 350 is the game's version, the newest a file may have; the version the file was
        // written at comes from its own first four bytes.
        ASSERT_TRUE(GameSession::ReadSessionInfo(written, 350, read, why)) << why.c_str();
        EXPECT_EQ(read.version, c.version) << "a file is read at the version it stores";
        // Writing the result again at the same version must give the same bytes, which also covers
        // the fields not compared one by one below.
        EXPECT_EQ(infoBytes(read, c.version), written);
        ASSERT_EQ(read.rounds.size(), 1u);
        EXPECT_EQ(read.rounds[0].shipPlanType, ShipPlan::TypeII);
        EXPECT_TRUE(read.isCampaignMission);
        EXPECT_EQ(read.campaignStartStation, Kiln::String("Ceres"));
        // Two truth values are compared, so the check works both ways: a stored field must come
        // back, and one older than its gate must not. At 116 both sides are false.
        EXPECT_EQ(read.campaignPathName == Kiln::String("outer"), c.pathName);
        EXPECT_EQ(read.flightOption == KQ::MissionDescriptionTypes::autopilot, c.autopilot);
        EXPECT_EQ(read.availableShipPlans.count(Kiln::String("IIIA")) == 1, c.plans);
        EXPECT_EQ(read.name == Kiln::String("Kessel Run"), c.name);
    }
}

// A mission made at another version than the game's (an online session's is the server's) is
// replayed by its own rules: from 352 the file keeps it, for the mission and its rounds; an
// older file's mission takes the file's version.
TEST(KQSessionInfoTest, AMissionKeepsItsOwnVersionFrom352)
{
    // 150 is neither of the file versions below, so the value read back shows whether it came from
    // the mission or from the file.
    MissionDescription mission = sampleMission();
    mission.version = 150;
    for (MissionRound& round : mission.rounds)
        round.version = 150;
    const struct {
        int32_t written;
        int32_t read;
    } cases[] = {{351, 351}, {352, 150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        MissionDescription read;
        Kiln::String why;
        // The game's version is 352 here; with 350 both files would be refused as newer.
        ASSERT_TRUE(GameSession::ReadSessionInfo(infoBytes(mission, c.written), 352, read, why)) << why.c_str();
        EXPECT_EQ(read.version, c.read);
        ASSERT_EQ(read.rounds.size(), 1u);
        EXPECT_EQ(read.rounds[0].version, c.read);
    }
}

// The sample mission with one change.
template <class Change>
MissionDescription with(Change change)
{
    // Each change is made to a fresh mission, so one case cannot affect the next.
    MissionDescription mission = sampleMission();
    change(mission);
    return mission;
}

TEST(KQSessionInfoTest, ShortNewerOrUnreadableBytesAreRefused)
{
    // The cut and lengthened cases are made from these valid bytes, so the cut or the added byte
    // is the only thing wrong with them.
    const std::string whole = infoBytes(sampleMission(), 350);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The cases go from too few bytes, through a version one above the game's, to complete
    // missions with values out of range. The last kind parses to its end, so only a check of the
    // values can refuse it.
    const Case cases[] = {
        {"empty", std::string()},
        {"shorter than the version", whole.substr(0, 3)},
        {"the version alone", whole.substr(0, 4)},
        {"cut in the description", whole.substr(0, whole.size() / 2)},
        {"newer than the game", infoBytes(sampleMission(), 351)},
        // Shifted fields that read as a whole mission, and what follows one.
        {"bytes after the mission", whole + std::string("\x01", 1)},
        {"game type 7",
         infoBytes(with([](MissionDescription& m) { m.gameType = KQ::MissionDescriptionTypes::GameType(7); }), 350)},
        {"ship class 9",
         infoBytes(with([](MissionDescription& m) { m.rounds[0].shipPlanType = ShipPlan::Type(9); }), 350)},
        {"ship class -1",
         infoBytes(with([](MissionDescription& m) { m.rounds[0].shipPlanType = ShipPlan::Type(-1); }), 350)},
        {"nine players", infoBytes(with([](MissionDescription& m) {
                                       // The list and the count are changed together, so the case
                                       // is about nine players and not about two numbers that
                                       // disagree.
                                       m.players.resize(9);
                                       m.playersCount = 9;
                                   }),
                                   350)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MissionDescription read;
        Kiln::String why;
        EXPECT_FALSE(GameSession::ReadSessionInfo(c.bytes, 350, read, why));
        // A refusal must also give its reason; false with an empty text fails.
        EXPECT_FALSE(why.isEmpty());
    }
}

TEST_F(KQSavedGameTest, ASavedMissionLoadsBackAsTheSameResumedMission)
{
    MissionDescription mission = sampleMission();
    mission.isCampaignMission = false;
    mission.gameType = KQ::MissionDescriptionTypes::RealTime;
    saveRunning("first flight", mission);
    // The file name is escaped, the space becoming %20, while the game is still asked for the save
    // by its plain name.
    EXPECT_EQ(slurp("saves/first%20flight.info"), infoBytes(mission, 350));
    // Taken before the load, since the loaded session must hold the same number of events.
    const int events = session->GetEventsNum();

    // With the handler cleared, the one found after the load can only have come from the file.
    game->missionHandler = nullptr;
    TEV::EventSession* loaded = game->LoadGameFromFile("first flight");
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->Is(GameSession::CLASS_NAME));
    // The fixture still holds the old session, so its address cannot be reused and a different
    // pointer means a new object.
    EXPECT_NE(loaded, session.Get());
    EXPECT_EQ(KQ::GetZUDezeSession(), loaded);
    EXPECT_TRUE(loaded->IsLoading());
    EXPECT_EQ(loaded->GetEventsNum(), events);
    ASSERT_NE(game->missionHandler, nullptr);
    EXPECT_EQ(infoBytes(game->missionHandler->GetMissionDescription(), 350), infoBytes(mission, 350));
    // The whole list is compared, so the load must start the build phase once and start no flight.
    EXPECT_EQ(game->phases, std::vector<std::string>{"build"});
    EXPECT_TRUE(game->notices.empty());
}

// The players and the piles of the running session, one line each: what a reload must
// give back, component ids included, since the saved moves name the piles by them.
std::vector<std::string> tableOf(KQ::GameSession& session)
{
    // Players come first in seat order, then piles in their stored order, so a reload that only
    // swaps two of them fails as well.
    std::vector<std::string> lines;
    for (int i = 0; i < session.GetPlayersCount(); ++i) {
        Ptr<KQ::Player> p = session.GetKQPlayer(i);
        std::string line = "player " + std::to_string(p->GetID().value) + " " + p->name.c_str() + " colour " +
                           std::to_string(int(p->colour)) + " ai " + p->aiId.c_str() + " plans";
        for (const Kiln::String& plan : p->GetAvailableShipPlans())
            line += std::string(" ") + plan.c_str();
        // The mark shows which seat belongs to this device, so a reload that hands it to another
        // player is noticed.
        lines.push_back(line + (p->IsThisPlayer() ? " (this device)" : ""));
    }
    for (const Ptr<KQ::AdventureCardPile>& pile : session.adventureCardManager.piles) {
        std::string line = "pile " + std::to_string(pile->pileIndex) + " #" + std::to_string(pile->GetComponentID());
        // A card is written as its type word, round and component id, so the same cards in another
        // order or with other ids give another line.
        for (const Ptr<KQ::AdventureCard>& card : pile->GetCards())
            line += std::string(" ") + KQ::AdventureCard::GetTypeWord(card->type) + std::to_string(card->round) + "#" +
                    std::to_string(card->GetComponentID());
        lines.push_back(line);
    }
    return lines;
}

TEST_F(KQSavedGameTest, ASavedCustomGameComesBackWithTheSamePlayersPilesAndMoves)
{
    s3eFileReadConfig();
    MissionDescription mission;
    mission.name = "Custom";
    mission.gameType = KQ::MissionDescriptionTypes::RealTime;
    mission.adventureCardsFile = "advCards/basic_deck.yaml";
    mission.availableShipPlans = {Kiln::String("I")};
    // One listed player has an AI and no colour wish, the other a preferred colour and no AI, so
    // the reload is tested with both kinds.
    KQ::PlayerStartInfo ann;
    ann.name = "Ann";
    ann.aiId = "aiConfigs/default/easyBasic.ai";
    KQ::PlayerStartInfo bob;
    bob.name = "Bob";
    bob.preferredColors = {Kiln::COLOR_BLUE};
    mission.players = {ann, bob};
    MissionRound round;
    round.shipPlanType = ShipPlan::TypeI;
    mission.rounds = {round};

    game->RunMission(mission);
    // Mission init comes before round init. The table is taken after both, so the reload below has
    // to go through the same two steps before it is compared.
    game->missionHandler->HandleMissionInit();
    game->missionHandler->HandleRoundInit();
    // Asked for anew, because the fixture's own session pointer is set only in SetUp and does not
    // follow RunMission.
    Ptr<GameSession> running = KQ::GetZUDezeSession();
    ASSERT_NE(running, nullptr);
    const std::vector<std::string> before = tableOf(*running);
    // The mission lists two players and this device's player is the third; with four piles that
    // makes seven lines.
    ASSERT_EQ(before.size(), 3u + 4u) << "three players and four piles";
    // Two moves of this device's player, which the autosave records.
    for (int pile : {0, 2}) {
        Ptr<KQ::EventTakeAdventureCardPile> take = new KQ::EventTakeAdventureCardPile;
        // The move names its pile by component id; 0 and 2 only pick the piles to look it up from.
        take->SetComponentID(running->adventureCardManager.piles[size_t(pile)]->GetComponentID());
        take->playerId = Kiln::PlayerID(0);
        game->SendEvent(Ptr<Kiln::BaseEvent>(take.Get()), Kiln::PlayerID(0));
    }
    running->ProcessEvents(16);
    running->ProcessEvents(16);
    ASSERT_EQ(running->GetEventsNum(), 2);
    // The name is copied out of the session's saver before the cleanup, as the load needs it
    // afterwards.
    const Kiln::String saved = running->GetEventSaver().name;
    ASSERT_FALSE(saved.isEmpty());

    // Another game in between spends the generator; the saved game brings its own seed.
    game->MissionQuitCleanUp();
    game->GetRandom() = Kiln::Random(4242u);
    TEV::EventSession* loaded = game->LoadGameFromFile(saved);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(game->missionHandler, nullptr);
    game->missionHandler->HandleMissionInit();
    game->missionHandler->HandleRoundInit();
    ASSERT_EQ(KQ::GetZUDezeSession(), loaded);
    // The generator was set to another seed before the load, so equal piles mean the deal followed
    // the saved seed.
    EXPECT_EQ(tableOf(*KQ::GetZUDezeSession()), before);
    EXPECT_TRUE(loaded->IsLoading());
    EXPECT_EQ(loaded->GetEventsNum(), 2) << "the moves wait to be replayed";
}

TEST_F(KQSavedGameTest, WithoutAMissionNoInformationFileIsWritten)
{
    TraceCapture trace;
    // Saving still succeeds without a mission: only the information file is left out, and the
    // trace says why.
    ASSERT_TRUE(session->SaveSessionToFile("empty"));
    EXPECT_FALSE(Kiln::File::fileExists("saves/empty.info"));
    EXPECT_TRUE(trace.contains("no mission runs"));
}

TEST_F(KQSavedGameTest, ADamagedInformationFileIsRefusedAndTheRunningGameGoesOn)
{
    const std::string whole = infoBytes(sampleMission(), 350);
    struct Case {
        const char* what;
        bool present;
        std::string bytes;
    };
    // The file is absent, has no bytes, has 2 of the version's 4, is at 400 against the game's
    // 350, or lacks its last 3 bytes.
    const Case cases[] = {
        {"missing", false, std::string()},
        {"empty", true, std::string()},
        {"short", true, whole.substr(0, 2)},
        {"newer", true, infoBytes(sampleMission(), 400)},
        {"unreadable", true, whole.substr(0, whole.size() - 3)},
    };
    // One good save serves every case; the loop replaces or deletes only its information file, so
    // the events file must last to the end.
    saveRunning("damaged", MissionDescription());
    // This reference keeps the running handler alive, so the comparison after each load is with a
    // live object.
    const Ptr<KQ::MissionHandler> running = game->missionHandler;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Notices are cleared for each case because each must give exactly one. The phases are
        // not, so a phase started by any case would still show in the later ones.
        game->notices.clear();
        if (c.present)
            writeInfo("damaged", c.bytes);
        else
            Kiln::File::fileDelete("saves/damaged.info");
        // Capture starts after the file is prepared and just before the load, and anew for each
        // case, so an earlier case's message cannot satisfy the check.
        TraceCapture trace;

        EXPECT_EQ(game->LoadGameFromFile("damaged"), nullptr);
        EXPECT_EQ(game->notices, std::vector<std::string>{"0 damaged"});
        EXPECT_TRUE(trace.contains("Saved game damaged not loaded"));
        EXPECT_EQ(game->missionHandler, running);
        EXPECT_EQ(KQ::GetZUDezeSession(), session.Get());
        EXPECT_TRUE(game->phases.empty());
        EXPECT_TRUE(Kiln::File::fileExists("saves/damaged.events")) << "nothing is deleted";
        // A refused load neither creates a missing information file nor removes a damaged one, and
        // the next check sees that its bytes are unchanged too.
        EXPECT_EQ(Kiln::File::fileExists("saves/damaged.info"), c.present);
        if (c.present) {
            EXPECT_EQ(slurp("saves/damaged.info"), c.bytes);
        }
    }
}

TEST_F(KQSavedGameTest, SavePathsAndAutosaveStemsFollowTheActiveProfile)
{
    // With no profile the folder is the configured savePath, and names are escaped as in the
    // saver, so "a b" gives a%20b.
    EXPECT_EQ(game->GetSaveFolderPath(), "saves/");
    EXPECT_EQ(game->GetInfoFilePath("a b"), "saves/a%20b.info");
    EXPECT_EQ(game->GetEventsFilePath("a"), "saves/a.events");
    EXPECT_EQ(game->GetFilePath("a.decisions"), TEV::EventSaver::GetFilePath(Kiln::String("a.decisions")).c_str());
    EXPECT_EQ(game->GetCampaignMissionLoadCheckFilePath(), Kiln::String("loadmissioncheck"));
    // Without an active profile the autosave stems are empty, where the save folder still has a
    // path.
    for (const Kiln::String& stem : {game->GetCustomAutosavePath(), game->GetCampaignAutosavePath(),
                                     game->GetVoidRelicsAutosavePath(), game->GetPaPAutosavePath()})
        EXPECT_TRUE(stem.isEmpty()) << stem.c_str();

    Ptr<KQ::Profiles> list = new KQ::Profiles;
    game->SetProfiles(Ptr<TEV::Profiles>(list.Get()));
    Ptr<KQ::Profile> ann = new KQ::Profile(Kiln::String("Ann"));
    // From here Ann is the active profile, and the same calls must answer with her folder.
    ASSERT_EQ(list->AddProfile(ann.Get(), true), TEV::Profiles::OK);
    // The expected folder is built from the profile's own directory, so the test does not depend
    // on how that directory is named.
    const std::string folder = std::string(ann->GetProfileDirectory().c_str()) + "saves/";
    EXPECT_EQ(game->GetSaveFolderPath(), folder);
    EXPECT_EQ(std::string(game->GetCustomAutosavePath().c_str()), folder + "autosavecustom");
    EXPECT_EQ(std::string(game->GetCampaignAutosavePath().c_str()), folder + "autosavecampaign");
    EXPECT_EQ(std::string(game->GetVoidRelicsAutosavePath().c_str()), folder + "voidrelautosave");
    EXPECT_EQ(std::string(game->GetPaPAutosavePath().c_str()), folder + "autosavepap");

    EXPECT_FALSE(game->WasMissionLoaded());
    // The mark is off at first, on after being set and off after being cleared, so both calls are
    // seen to have an effect.
    game->SetCampaignMissionLoadCheck();
    EXPECT_TRUE(game->WasMissionLoaded());
    game->ClearCampaignMissionLoadCheck();
    EXPECT_FALSE(game->WasMissionLoaded());
    // The profiles are taken off the game while the test's own list still exists and before the
    // fixture tears the game down.
    game->SetProfiles(nullptr);
}

}  // namespace
