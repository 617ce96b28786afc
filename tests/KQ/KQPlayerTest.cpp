// The game player: colours, the hand that holds one component, the computer opponent it
// becomes from a description file and its building AI, the cards it has seen, its stored
// belts, its ship with the avatar, and the saved record.
#include "KQAlterEgoBuildingPaPAI.h"
#include "KQBuildingRealAI.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQOrdinalToken.h"
#include "KQPlayer.h"
#include "KQShipPart.h"
#include "KQShipPartType.h"
#include "KQShipPartsBelt.h"
#include "KQTuTBuildingRealAI.h"

#include "TEV/TEVStringManager.h"

#include "PlatformFixture.h"
#include "s3eFile.h"

#include "Kiln/Serialization/KilnBinaryStringFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include "Kiln/KilnConfig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Writer and reader are made here with the same version, so that both agree on the record's
// layout. The formatter is passed as a pointer and has to outlive the serializer.
Kiln::Serializer serializer(Kiln::SerializationFormatter* formatter, bool writing)
{
    Kiln::Serializer s(formatter);
    s.version = 350;
    s.writing = writing;
    return s;
}

// SetColor turns 0 into 1, so a player who was given no colour is red. The other values are stored
// as they are. Colours 5 and 6 have different words but share the text "nocolor".
TEST(PlayerTest, ColoursGiveTheirPackedWordAndText)
{
    struct Row {
        Kiln::Color set;
        Kiln::Color stored;
        // The top byte is the alpha, followed by blue, green and red: the word for red has its
        // large value E6 in the lowest byte, the word for blue its C8 just below the alpha.
        uint32_t word;
        const char* text;
    };
    Row const rows[] = {
        {Kiln::Color(0), Kiln::Color(1), 0xFF2828E6u, "red"},
        {Kiln::Color(1), Kiln::Color(1), 0xFF2828E6u, "red"},
        {Kiln::Color(2), Kiln::Color(2), 0xFFC89600u, "blue"},
        {Kiln::Color(4), Kiln::Color(4), 0xFF28F0FAu, "yellow"},
        {Kiln::Color(5), Kiln::Color(5), 0xFF1E96FAu, "nocolor"},
        {Kiln::Color(6), Kiln::Color(6), 0xFFFFFFFFu, "nocolor"},
    };
    for (Row const& row : rows) {
        Ptr<KQ::Player> p = new KQ::Player;
        p->SetColor(row.set);
        EXPECT_EQ(p->colour, row.stored) << int(row.set);
        EXPECT_EQ(p->GetColorIw(), row.word) << int(row.set);
        EXPECT_STREQ(p->GetColorText().c_str(), row.text);
    }
}

TEST(PlayerTest, TheHandHoldsOneComponentAndGivesItsTile)
{
    Ptr<KQ::Player> p = new KQ::Player;
    Ptr<KQ::ShipPart> first = new KQ::ShipPart;
    // Without a hand the call is ignored rather than failing, so callers may pick before the hand
    // exists, but the tile is then not held.
    p->PutToHand(first.Get());
    EXPECT_FALSE(p->HasInHand(first.Get())) << "no hand yet";
    p->CreateHand(0, 0, 100, 100);
    p->PutToHand(first.Get());
    EXPECT_EQ(p->GetPartInHand(), first.Get());
    EXPECT_EQ(first->GetOwner(), p.Get());
    // Putting the held tile in again must leave one child. A second entry would make the questions
    // about the hand unanswerable, as shown further down.
    p->PutToHand(first.Get());
    EXPECT_EQ(p->hand->GetChildren().size(), 1u);
    EXPECT_EQ(p->GetOrdinalTokenInHand(), nullptr) << "a tile is no finish-order token";
    Ptr<KQ::OrdinalToken> token = new KQ::OrdinalToken(1);
    // A new component replaces the old one. The two getters also check the kind of what is held: a
    // token gives no part, and a tile gives no token.
    p->PutToHand(token.Get());
    EXPECT_FALSE(p->HasInHand(first.Get()));
    EXPECT_EQ(p->GetPartInHand(), nullptr) << "the hand holds no tile";
    EXPECT_EQ(p->GetOrdinalTokenInHand(), token.Get());
    // A second child: neither question has one answer.
    p->hand->Add(Ptr<TEV::Component>(first.Get()));
    EXPECT_EQ(p->GetOrdinalTokenInHand(), nullptr);
    p->ClearHand();
    EXPECT_TRUE(p->hand->GetChildren().empty());
    EXPECT_EQ(p->GetOrdinalTokenInHand(), nullptr);
}

TEST(PlayerTest, AComputerSeatInFlightHasAIUntilItIsRemoved)
{
    Ptr<KQ::Player> p = new KQ::Player;
    EXPECT_FALSE(p->HasAI());
    // HasAI does not need aiSettings: a flight AI is enough. The settings and the id are filled in
    // below so that RemoveAI has all three to clear.
    p->flightAI = new KQ::FlightAI;
    EXPECT_TRUE(p->HasAI()) << "the flight AI alone";
    p->aiSettings = new KQ::AISettings;
    p->aiId = "aiConfigs/defaultHard.yaml";
    p->RemoveAI();
    EXPECT_FALSE(p->HasAI());
    EXPECT_EQ(p->flightAI, nullptr);
    EXPECT_EQ(p->aiSettings, nullptr);
    EXPECT_TRUE(p->aiId.isEmpty());
    // Removal is remembered, so a seat whose computer opponent was taken away can be told from one
    // that had none.
    EXPECT_TRUE(p->IsAIRemoved());
}

TEST(PlayerTest, TheSavedRecordRebuildsAComputerOpponentAndItsPlans)
{
    Ptr<KQ::Player> p = new KQ::Player;
    p->SetColor(Kiln::Color(3));
    p->aiId = "aiConfigs/defaultHard.yaml";
    p->aiSettings = new KQ::AISettings;
    p->avatarFile = "avatar7";
    p->AddAvailableShipPlan("type_ii");
    p->AddAvailableShipPlan("type_i");
    p->SetName("Hal");
    p->SetID(Kiln::PlayerID(2));

    // One stream serves both directions: reading starts at the beginning while writing appends at
    // the end. Binary mode keeps the bytes unchanged on platforms that translate line ends.
    std::stringstream bytes(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
    Kiln::BinFormatter<std::stringstream> out(&bytes);
    Kiln::Serializer writer = serializer(&out, true);
    ASSERT_EQ(p->Serialize(writer), Kiln::SERIALIZATION_OK);

    Ptr<KQ::Player> q = new KQ::Player;
    // Reading must replace the set of plans. If it merely added to it, "stale" would survive and
    // the comparison with the plans of p would fail.
    q->AddAvailableShipPlan("stale");
    Kiln::BinFormatter<std::stringstream> in(&bytes);
    Kiln::Serializer reader = serializer(&in, false);
    ASSERT_EQ(q->Serialize(reader), Kiln::SERIALIZATION_OK);
    EXPECT_EQ(q->colour, Kiln::Color(3));
    EXPECT_TRUE(q->HasAI());
    EXPECT_STREQ(q->avatarFile.c_str(), "avatar7");
    EXPECT_EQ(q->GetAvailableShipPlans(), p->GetAvailableShipPlans());
    EXPECT_STREQ(q->name.c_str(), "Hal");
    EXPECT_EQ(q->GetID().value, 2);

    // A cut record fails instead of reading past its end.
    std::string const whole = bytes.str();
    // Ten bytes hold the leading colour and break off in what follows, so the failure comes in the
    // middle of the record and not on an empty stream.
    std::stringstream cut(whole.substr(0, 10), std::ios_base::in | std::ios_base::binary);
    Kiln::BinFormatter<std::stringstream> cutIn(&cut);
    Kiln::Serializer cutReader = serializer(&cutIn, false);
    Ptr<KQ::Player> r = new KQ::Player;
    EXPECT_NE(r->Serialize(cutReader), Kiln::SERIALIZATION_OK);

    // A colour outside the enum is refused like the other fields out of range; its ends read.
    for (int32_t colour : {-1, 12, 0x7fffffff, 0, 11}) {
        SCOPED_TRACE(colour);
        std::string record = whole;
        // Relies on the colour being the first field and four bytes wide. If a field is ever
        // written before it, this overwrites the wrong one and the test no longer checks colours.
        std::memcpy(record.data(), &colour, sizeof colour);
        std::stringstream odd(record, std::ios_base::in | std::ios_base::binary);
        Kiln::BinFormatter<std::stringstream> oddIn(&odd);
        Kiln::Serializer oddReader = serializer(&oddIn, false);
        Ptr<KQ::Player> s = new KQ::Player;
        bool const inEnum = colour >= Kiln::COLOR_NONE && colour <= Kiln::COLOR_CYAN;
        EXPECT_EQ(s->Serialize(oddReader), inEnum ? Kiln::SERIALIZATION_OK : Kiln::SERIALIZATION_OUT_OF_RANGE);
        // A refused value is not stored: the player keeps the 0 it was made with.
        EXPECT_EQ(int(s->colour), inEnum ? colour : 0);
    }
}

// A game over the platform's files: planted files in the documents folder, the bundle as
// rom://.
class PlayerGameTest : public PlatformFixture {
protected:
    // The session is left to StartSession, because some tests check what happens without one.
    void SetUp() override
    {
        bringUp(Options{false, true});
        // As the program does after its configuration: paths keep their case.
        s3eFileReadConfig();
        game = new KQ::Game;
        game->missionHandler = new KQ::MissionHandler;
    }
    void TearDown() override
    {
        // The game may be null when bringing up the platform failed before it was made. Otherwise
        // it lets go of the session before the two are released, and the platform goes down last.
        if (game)
            game->changeGameSession(nullptr, true);
        session = nullptr;
        game = nullptr;
        PlatformFixture::TearDown();
    }
    // Paths are relative to the documents folder, and missing folders are made. The file stream is
    // a temporary that closes at the end of its statement, so the text is on disk before the next
    // line reads it. Planting a name twice overwrites the first text.
    void plant(const std::string& relative, const std::string& text)
    {
        std::filesystem::create_directories((home / relative).parent_path());
        std::ofstream(home / relative) << text;
    }
    void StartSession()
    {
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
    }
    // 3 x 3 cells, all in the plan.
    static Ptr<KQ::ShipPlan> FullPlan()
    {
        Ptr<KQ::ShipPlan> plan = new KQ::ShipPlan;
        plan->width = 3;
        plan->height = 3;
        // The indices number all 3 x 3 = 9 cells from 0 to 8. If width or height changes, this
        // bound has to change with them.
        for (uint32_t i = 0; i < 9; ++i)
            plan->indices.insert(i);
        return plan;
    }

    Ptr<KQ::Game> game;
    Ptr<KQ::GameSession> session;
};

// No text table is set by hand here, so the names come from the bundle's own files and table. The
// values checked as greater than zero tell that the tuning files were read; a description alone
// leaves them at zero, as the next test shows.
TEST_F(PlayerGameTest, TheBundlesOpponentsHaveNamesAndTuning)
{
    struct Row {
        const char* id;
        const char* name;
        bool turnBased;
    };
    Row const rows[] = {
        {"aiConfigs/default/easyBasic.ai", "Rookie Rex", false},
        {"aiConfigs/default/easyPaPBasic.ai", "Rookie Rex", true},
        {"aiConfigs/defaultHard.yaml", "Captain Iron", false},
        {"aiConfigs/protectorNormal.yaml", "Warden Shield", false},
        {"aiConfigs/bussinesNormal.yaml", "Trader Jo", false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.id);
        Ptr<KQ::Player> p = new KQ::Player;
        p->SetAI(row.id);
        EXPECT_STREQ(p->name.c_str(), row.name);
        ASSERT_TRUE(p->HasAI());
        KQ::AISettings const& settings = *p->aiSettings;
        EXPECT_GT(settings.speedConstant, 0.0f);
        EXPECT_GT(settings.pickPartDelay, 0);
        EXPECT_GT(settings.expectedImprovementInit, 0);
        // Turn-based opponents are recognised by "_pap" in idName, so the two easy ones share a
        // displayed name and differ in that id.
        EXPECT_EQ(std::string(settings.idName.c_str()).find("_pap") != std::string::npos, row.turnBased);
    }
}

TEST_F(PlayerGameTest, AComputerOpponentComesFromItsDescriptionFile)
{
    // These tuning files exist but hold none of the values checked below. An opponent that names
    // them ends with speedConstant and pickPartDelay at zero, which tells its own files apart from
    // the bundle's base tuning.
    plant("aiConfigs/tuned.aipref", "weights: [1, 2]\n");
    plant("aiConfigs/tuned.aiqual", "q: 1\n");
    plant("aiConfigs/tuned.aispeed", "s: 1\n");
    plant("aiConfigs/p.aipref", "weights: [3]\n");
    plant("aiConfigs/named.ai",
          "name: Ava\nidName: ava\navatar: avatars/ava.png\ndifficulty: hard\nspeed: 2\n"
          "quality: 0.5\nstupidity: 0.25\nsettings: aiConfigs/tuned\n");
    plant("aiConfigs/keyed.ai", "idName: cabin_pap\ndifficulty: Hard\npreferencesSettings: aiConfigs/p.aipref\n");
    plant("aiConfigs/medium.ai", "name: Mo\nidName: m\ndifficulty: medium\n");
    Ptr<TEV::StringManager> names = new TEV::StringManager;
    // The key is the idName without "_pap". The text for easy_basic differs from the bundle's
    // "Rookie Rex", so the row for the missing file also shows that this table is the one being
    // asked.
    names->SetText("cabin", "Captain");
    names->SetText("easy_basic", "Rookie");
    game->SetStringManager("aiStrings", names);
    struct Row {
        const char* id;
        const char* name;
        const char* idName;
        const char* avatar;
        KQ::AISettings::EDifficulty difficulty;
        float speed, quality, stupidity;
        // Whether the preferences and the delays came from files that hold them.
        bool preferences, delays;
    };
    Row const rows[] = {
        {"aiConfigs/named.ai", "Ava", "ava", "avatars/ava.png", KQ::AISettings::Hard, 2.0f, 0.5f, 0.25f, false, false},
        // The table's text of the id without "_pap"; difficulty words are lower case.
        // Without tuning files of their own: the bundle's base tuning.
        {"aiConfigs/keyed.ai", "Captain", "cabin_pap", "", KQ::AISettings::Normal, 1, 1, 10, false, true},
        {"aiConfigs/medium.ai", "Mo", "m", "", KQ::AISettings::Normal, 1, 1, 10, true, true},
        // A file that does not load: the bundle's easy opponent.
        {"aiConfigs/missing.ai", "Rookie", "easy_basic", "avatars/ai/easy_basic.png", KQ::AISettings::Easy, 1, 1, 60,
         true, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.id);
        Ptr<KQ::Player> p = new KQ::Player;
        // A name set beforehand shows that SetAI overwrites it in each row, also when the
        // description has no name of its own or does not load.
        p->SetName("before");
        p->SetAI(row.id);
        // The requested id is kept even when the easy opponent was loaded in its place.
        EXPECT_STREQ(p->aiId.c_str(), row.id);
        EXPECT_STREQ(p->name.c_str(), row.name);
        EXPECT_STREQ(p->avatarFile.c_str(), row.avatar);
        ASSERT_TRUE(p->HasAI());
        KQ::AISettings const& settings = *p->aiSettings;
        EXPECT_STREQ(settings.idName.c_str(), row.idName);
        EXPECT_EQ(settings.difficulty, row.difficulty);
        EXPECT_FLOAT_EQ(settings.buildSpeedFactor, row.speed);
        EXPECT_FLOAT_EQ(settings.buildQualityFactor, row.quality);
        EXPECT_FLOAT_EQ(settings.stupidity, row.stupidity);
        EXPECT_EQ(settings.speedConstant > 0.0f, row.preferences);
        EXPECT_EQ(settings.pickPartDelay > 0, row.delays);
    }
    // The named base preferences are read, not merely found.
    {
        Ptr<KQ::Player> p = new KQ::Player;
        p->SetAI("aiConfigs/medium.ai");
        EXPECT_FLOAT_EQ(p->aiSettings->speedConstant, 40.0f);
    }
    // An id from a saved game or another device names only the game's own files: anything
    // else is an id that does not load.
    plant("secret.ai", "name: Leak\ndifficulty: hard\n");
    // Kept in a variable because the list below takes its c_str pointer, which has to stay valid
    // throughout the loop.
    std::string const absolute = (home / "secret.ai").string();
    // Four forms are refused: an absolute path, a step to the parent folder inside an otherwise
    // ordinary path, another drive prefix, and a parent step written with a backslash. Each must
    // end in the easy opponent, not in the planted "Leak".
    for (const char* id : {absolute.c_str(), "aiConfigs/../secret.ai", "ram://secret.ai", "..\\secret.ai"}) {
        Ptr<KQ::Player> p = new KQ::Player;
        p->SetAI(id);
        EXPECT_STREQ(p->aiSettings->idName.c_str(), "easy_basic") << id;
        EXPECT_STREQ(p->name.c_str(), "Rookie") << id;
        EXPECT_STREQ(p->aiId.c_str(), id) << "the id itself is kept for the record";
    }
    Ptr<KQ::Player> plain = new KQ::Player;
    // The same text loads under its plain name. This shows that the planted description is valid
    // and that the ids above were not turned down for its contents.
    plain->SetAI("secret.ai");
    EXPECT_STREQ(plain->name.c_str(), "Leak");
    // Without a table set by hand the game reads the bundle's.
    game->SetStringManager("aiStrings", nullptr);
    Ptr<KQ::Player> p = new KQ::Player;
    p->SetAI("aiConfigs/default/easyPaPBasic.ai");
    EXPECT_STREQ(p->name.c_str(), "Rookie Rex");
    // A person takes the seat back.
    p->CreateBuildingAI();
    p->RemoveAI();
    EXPECT_FALSE(p->HasAI());
    EXPECT_TRUE(p->aiId.isEmpty());
    EXPECT_EQ(p->buildingAI, nullptr);
}

TEST_F(PlayerGameTest, TheBuildingAIFollowsTheMissionAndDrawsItsSeedFromTheRules)
{
    // The conditions are asked in a fixed order. A tutorial wins over game type 1 and "alterEgo";
    // without a tutorial, game type 0 gives the real-time AI whatever the idName; the idName
    // decides only in game type 1.
    struct Row {
        bool tutorial;
        int gameType;
        const char* idName;
        const char* kind;
    };
    Row const rows[] = {
        {true, 1, "alterEgo", "tutorial"},
        {false, 0, "alterEgo", "real"},
        {false, 1, "alterEgo", "alterEgo"},
        {false, 1, "basic", "turns"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.kind);
        game->missionHandler->description.isTutorial = row.tutorial;
        game->missionHandler->description.gameType = KQ::MissionDescriptionTypes::GameType(row.gameType);
        Ptr<KQ::Player> p = new KQ::Player;
        p->aiSettings = new KQ::AISettings;
        p->aiSettings->idName = row.idName;
        // This is a copy of the game's generator, so drawing from it predicts the next number
        // without using it up. It has to be taken before CreateBuildingAI, which makes the real
        // draw.
        Kiln::Random ahead = game->GetRandom();
        unsigned const seed = unsigned(Kiln::Random::ToIndex(ahead.GetRand(), 1000));
        p->CreateBuildingAI();
        ASSERT_NE(p->buildingAI, nullptr);
        EXPECT_EQ(p->buildingAI->GetSeed(), seed);
        EXPECT_EQ(p->buildingAI->GetPlayer(), p.Get());
        EXPECT_EQ(p->buildingAI->GetSettings(), p->aiSettings.Get());
        KQ::BuildingAI* ai = p->buildingAI.Get();
        // The first match wins, and dynamic_cast also accepts a class derived from the one named.
        // A more specific kind therefore has to be asked before a kind it derives from; a new one
        // belongs above its base in this chain.
        std::string const kind = dynamic_cast<KQ::TuTBuildingRealAI*>(ai)       ? "tutorial"
                                 : dynamic_cast<KQ::BuildingRealAI*>(ai)        ? "real"
                                 : dynamic_cast<KQ::AlterEgoBuildingPaPAI*>(ai) ? "alterEgo"
                                 : dynamic_cast<KQ::BuildingPaPAI*>(ai)         ? "turns"
                                                                                : "?";
        EXPECT_EQ(kind, row.kind);
        // For an AI that plays in turns the player passes the start and end of a turn on, and the
        // running flag must follow both calls.
        if (auto* turns = dynamic_cast<KQ::BuildingPaPAI*>(ai)) {
            p->NotifyAIToPlay();
            EXPECT_TRUE(turns->IsTurnRunning());
            p->NotifyAIToNotPlay();
            EXPECT_FALSE(turns->IsTurnRunning());
        }
    }
    // The state whose next draw is exactly 1: the seed stays within 0 to 999.
    {
        // A draw of exactly 1 is the edge case: 1.0 x 1000 would be 1000, one past the last index,
        // so ToIndex has to bring it down to 999.
        game->GetRandom().state = 230538014u;
        Ptr<KQ::Player> p = new KQ::Player;
        p->aiSettings = new KQ::AISettings;
        Kiln::Random ahead = game->GetRandom();
        // Checks the premise first. If the generator changes, this state may no longer draw 1, and
        // the test stops here instead of passing without touching the edge.
        ASSERT_FLOAT_EQ(ahead.GetRand(), 1.0f);
        p->CreateBuildingAI();
        ASSERT_NE(p->buildingAI, nullptr);
        EXPECT_EQ(p->buildingAI->GetSeed(), 999u);
    }
    Ptr<KQ::Player> person = new KQ::Player;
    // A player without AI settings gets no building AI; the call does nothing instead of failing.
    person->CreateBuildingAI();
    EXPECT_EQ(person->buildingAI, nullptr);
}

TEST(PlayerTest, SeenCardsKeepTheirFirstSeenOrderWithoutDuplicates)
{
    Ptr<KQ::Player> p = new KQ::Player;
    Ptr<KQ::AdventureCard> first = new KQ::AdventureCard, second = new KQ::AdventureCard, never = new KQ::AdventureCard;
    p->AddCardSeen(first);
    p->AddCardSeen(second);
    // Seeing the first card again neither adds it nor moves it behind the second, and null is
    // ignored, so the size stays 2.
    p->AddCardSeen(first);
    p->AddCardSeen(nullptr);
    ASSERT_EQ(p->GetCardsSeen().size(), 2u);
    EXPECT_EQ(p->GetCardsSeen()[0], first);
    EXPECT_TRUE(p->IsCardSeen(second));
    // The result tells whether something was removed: a card that was not seen gives false and
    // leaves the list alone.
    EXPECT_FALSE(p->RemoveCardSeen(never));
    EXPECT_EQ(p->GetCardsSeen().size(), 2u);
    EXPECT_TRUE(p->RemoveCardSeen(first));
    ASSERT_EQ(p->GetCardsSeen().size(), 1u);
    EXPECT_EQ(p->GetCardsSeen()[0], second);
    p->ClearCardsSeen();
    EXPECT_TRUE(p->GetCardsSeen().empty());
}

TEST(PlayerTest, TheShipGlowIsNamedByColourAndClass)
{
    // The name is built from the colour's text and the class, as in "glow" + "yellow" + "-ship" +
    // "IIIA". Colour 5 has no text of its own and so gives an empty name, not a file that does not
    // exist.
    struct Row {
        int colour;
        KQ::ShipPlan::Type type;
        const char* file;
    };
    Row const rows[] = {
        {4, KQ::ShipPlan::TypeIIIA, "ships/glowyellow-shipIIIA.png"},
        {2, KQ::ShipPlan::TypeII, "ships/glowblue-shipII.png"},
        {1, KQ::ShipPlan::TypeI, "ships/glowred-shipI.png"},
        {5, KQ::ShipPlan::TypeII, ""},
    };
    for (Row const& row : rows) {
        Ptr<KQ::Player> p = new KQ::Player;
        p->SetColor(Kiln::Color(row.colour));
        // Asked before the ship exists, since the class comes from the ship's plan; without one
        // the answer is empty.
        EXPECT_STREQ(p->GetShipGlowFileName().c_str(), "") << "no ship";
        p->ship = new KQ::Ship;
        p->ship->plan = new KQ::ShipPlan;
        p->ship->plan->type = row.type;
        EXPECT_STREQ(p->GetShipGlowFileName().c_str(), row.file) << row.colour;
    }
}

TEST_F(PlayerGameTest, StoredBeltsComeBackWithoutTheTilesThatWentElsewhere)
{
    // The tiles below take their type from this manager, so it is created and given its constants
    // first. The inner block releases all tiles and belts before the instance is destroyed at the
    // end.
    KQ::ShipPartTypeManager::CreateInstance();
    KQ::ShipPartTypeManager::Get()->SetConstants();
    {
        Ptr<KQ::Player> p = new KQ::Player;
        Ptr<KQ::Player> revealer = new KQ::Player;
        revealer->SetColor(Kiln::Color(2));
        Ptr<KQ::ShipPartsBelt> first = new KQ::ShipPartsBelt("ordinal"), second = new KQ::ShipPartsBelt("new"),
                               third = new KQ::ShipPartsBelt("players");
        // Holds the tiles for the whole test. The player's stored lists are plain pointers and do
        // not keep a tile alive that has left its belt.
        std::vector<Ptr<KQ::ShipPart>> tiles;
        for (int i = 0; i < 5; ++i) {
            tiles.push_back(new KQ::ShipPart(KQ::ShipPartTypeManager::Get()->Get("cabin"), 1, 1, 1, 1));
            tiles.back()->revealed = true;
            // The glow on a belt comes from the revealing player, so each tile needs one whose
            // colour is set.
            tiles.back()->revealingPlayer = revealer.Get();
        }
        first->AddShipPart(tiles[0].Get(), 0, true, false, true);
        first->AddShipPart(tiles[1].Get(), 0, true, false, true);
        second->AddShipPart(tiles[2].Get(), 0, true, false, true);
        third->AddShipPart(tiles[3].Get(), 0, true, false, true);
        third->AddShipPart(tiles[4].Get(), 0, true, false, true);
        ASSERT_TRUE(tiles[0]->HasVisualState(TEV::Component::VS_GLOWING));
        // Storing notes the tiles of each belt in belt order and also takes the glow off. The glow
        // was asserted just before, so its absence afterwards is the work of this call.
        p->StoreShipPartsFromBelts(first.Get(), second.Get(), third.Get());
        EXPECT_EQ(p->revealedParts, (std::list<KQ::ShipPart*>{tiles[0].Get(), tiles[1].Get()}));
        EXPECT_EQ(p->thirdBeltParts, (std::list<KQ::ShipPart*>{tiles[3].Get(), tiles[4].Get()}));
        EXPECT_FALSE(tiles[0]->HasVisualState(TEV::Component::VS_GLOWING)) << "the revealer's mark is cleared";

        // Meanwhile: one tile went to a ship cell, one left its belt for no place.
        Ptr<KQ::ShipSlot> cell = new KQ::ShipSlot(0, 0, 0, 100, 100);
        // Decides who comes back: the tile in a ship cell has a parent elsewhere and must stay
        // there, while those with no parent, from the third belt and the cleared second, are free
        // to return.
        cell->PutPart(tiles[1]);
        third->RemoveChild(Ptr<TEV::Component>(tiles[3].Get()));
        second->Clear();
        p->LoadShipPartsIntoBelts(first.Get(), second.Get(), third.Get());
        EXPECT_EQ(first->GetParts(), (std::vector<Ptr<KQ::ShipPart>>{tiles[0]}));
        EXPECT_EQ(second->GetParts(), (std::vector<Ptr<KQ::ShipPart>>{tiles[2]}));
        // Tile 3 had left the belt and tile 4 had not. Adding the missing one at the end would
        // give 4, 3; the stored order has to be restored.
        EXPECT_EQ(third->GetParts(), (std::vector<Ptr<KQ::ShipPart>>{tiles[3], tiles[4]}));
        EXPECT_EQ(tiles[1]->GetParent(), cell.Get());
        // Loading puts the glow back from the tile's revealing player, and the second belt marks
        // its tiles with a state of its own.
        EXPECT_TRUE(tiles[0]->HasVisualState(TEV::Component::VS_GLOWING));
        EXPECT_EQ(tiles[2]->state, KQ::ShipPart::OnBelt2);
    }
    KQ::ShipPartTypeManager::DestroyInstance();
}

TEST_F(PlayerGameTest, ANewShipHasTheAvatarAndInTurnBasedBuildingItsCountdown)
{
    StartSession();
    Ptr<KQ::ShipPlan> plan = FullPlan();
    for (int gameType : {0, 1}) {
        SCOPED_TRACE(gameType);
        game->missionHandler->description.gameType = KQ::MissionDescriptionTypes::GameType(gameType);
        Ptr<KQ::Player> p = new KQ::Player;
        p->SetColor(Kiln::Color(3));
        p->avatarFile = "avatars/a.png";
        // The takeover changes together with the game type, so the second round checks two things
        // at once: the computer's picture in place of the player's own file, and the countdown
        // panel.
        p->replacedByAI = gameType == 1;
        p->CreateShip(plan, 0, 0, 600, 600, false);
        ASSERT_NE(p->ship, nullptr);
        ASSERT_NE(p->ship->avatar, nullptr);
        EXPECT_EQ(p->ship->avatar->GetParent(), p->ship.Get());
        EXPECT_EQ(p->ship->avatar->GetAvatarColor(), Kiln::Color(3));
        EXPECT_STREQ(p->ship->avatar->GetAvatarFile().c_str(),
                     gameType == 1 ? KQ::Avatar::kAIPicture : "avatars/a.png");
        EXPECT_EQ(p->ship->avatar->IsAIAvatar(), gameType == 1);
        EXPECT_EQ(p->ship->timerPanel != nullptr, gameType == 1);
    }
}

// GetKQOwner searches the session's seats for the player whose ship this is. It depends on a
// running session and on Player::ship, not on the component's own owner mark.
TEST_F(PlayerGameTest, TheShipsOwnerIsTheFirstSeatWhoseShipItIs)
{
    Ptr<KQ::Ship> const ship = new KQ::Ship;
    EXPECT_EQ(ship->GetKQOwner(), nullptr) << "no session";
    StartSession();
    Ptr<KQ::Player> first = new KQ::Player, second = new KQ::Player, stranger = new KQ::Player;
    first->SetID(Kiln::PlayerID(0));
    second->SetID(Kiln::PlayerID(1));
    stranger->SetID(Kiln::PlayerID(2));
    session->AddPlayer(first.Get());
    session->AddPlayer(second.Get());
    // The component's owner is not asked: a stranger's mark changes nothing.
    ship->SetOwner(stranger.Get());
    EXPECT_EQ(ship->GetKQOwner(), nullptr);
    // The stranger's mark from above is still on the ship, and the answer is nevertheless the seat
    // that holds it.
    second->ship = ship;
    EXPECT_EQ(ship->GetKQOwner(), second.Get()) << "its owner mark is not the seat's";
    // Two seats now share one ship, and the lower seat is found first.
    first->ship = ship;
    EXPECT_EQ(ship->GetKQOwner(), first.Get()) << "in seat order";
    // A ship made by the player is the player's.
    first->CreateShip(FullPlan(), 0, 0, 600, 600, false);
    EXPECT_EQ(first->ship->GetKQOwner(), first.Get());
    EXPECT_EQ(ship->GetKQOwner(), second.Get());
}

TEST_F(PlayerGameTest, TheAvailablePlansOfAClassAndTheEndOfAMission)
{
    // The plan names mean nothing until this list is loaded: it tells which class each name
    // belongs to, which the filtered query needs.
    game->GetShipPlanHelper().LoadShipPlansInfo();
    Ptr<KQ::Player> p = new KQ::Player;
    for (const char* name : {"III", "II-growing", "I", "II"})
        p->AddAvailableShipPlan(name);
    // In the set's order, as the whole list.
    std::vector<Kiln::String> classII;
    for (Kiln::String const& name : p->GetAvailableShipPlans())
        if (name == "II" || name == "II-growing")
            classII.push_back(name);
    EXPECT_EQ(p->GetAvailableShipPlans(KQ::ShipPlan::TypeII), classII);
    EXPECT_EQ(p->GetAvailableShipPlans(KQ::ShipPlan::TypeI), (std::vector<Kiln::String>{"I"}));
    // Classes are compared exactly: the player owns a plan of class III, but that does not count
    // for IIIA.
    EXPECT_TRUE(p->GetAvailableShipPlans(KQ::ShipPlan::TypeIIIA).empty());
    EXPECT_EQ(p->GetAvailableShipPlans().size(), 4u);

    // The end of a mission drops what the player held, the pile looked at included.
    StartSession();
    p->CreateShip(FullPlan(), 0, 0, 600, 600, false);
    p->CreateHand(0, 0, 100, 100);
    p->takenPile = new KQ::AdventureCardPile(0);
    p->Clear();
    EXPECT_EQ(p->ship, nullptr);
    EXPECT_EQ(p->hand, nullptr);
    EXPECT_EQ(p->takenPile, nullptr);
}

// Reading rebuilds the opponent from the stored id, and that sets the name from its file. The
// saved "Hal" survives only if the name is read after this step; the other way round the result
// would be "FromFile".
TEST_F(PlayerGameTest, ASavedComputerOpponentIsRebuiltBeforeItsNameIsRead)
{
    plant("aiConfigs/hard.ai", "name: FromFile\nidName: hard\ndifficulty: hard\n");
    Ptr<KQ::Player> p = new KQ::Player;
    p->SetAI("aiConfigs/hard.ai");
    p->SetName("Hal");
    std::stringstream bytes(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
    Kiln::BinFormatter<std::stringstream> out(&bytes);
    Kiln::Serializer writer = serializer(&out, true);
    ASSERT_EQ(p->Serialize(writer), Kiln::SERIALIZATION_OK);
    Ptr<KQ::Player> q = new KQ::Player;
    Kiln::BinFormatter<std::stringstream> in(&bytes);
    Kiln::Serializer reader = serializer(&in, false);
    ASSERT_EQ(q->Serialize(reader), Kiln::SERIALIZATION_OK);
    ASSERT_TRUE(q->HasAI());
    // No one called SetAI on q, so a hard difficulty can only come from the description file,
    // which must still be there when the record is read.
    EXPECT_EQ(q->aiSettings->difficulty, KQ::AISettings::Hard);
    EXPECT_STREQ(q->name.c_str(), "Hal");
}

TEST_F(PlayerGameTest, TheMiniatureShowsTheShipWithTheBadgeAndTakesWhatTheOtherPlayerPicks)
{
    StartSession();
    Ptr<KQ::ShipPlan> plan = FullPlan();
    Ptr<KQ::Player> here = new KQ::Player, other = new KQ::Player;
    here->SetID(Kiln::PlayerID(0));
    other->SetID(Kiln::PlayerID(1));
    session->AddPlayer(here.Get());
    session->AddPlayer(other.Get());
    // Decides whose picks fly: the player of this device keeps what he takes where it is, the
    // others send theirs to their miniature.
    session->SetThisPlayer(here.Get());
    other->SetColor(Kiln::Color(4));
    other->avatarFile = "avatars/b.png";
    other->CreateShipMiniature(500, 20, 200, 150, true);
    EXPECT_EQ(other->shipMiniature, nullptr) << "no ship yet";
    other->CreateShip(plan, 0, 0, 600, 600, false);
    other->CreateShipMiniature(500, 20, 200, 150, true);
    ASSERT_NE(other->shipMiniature, nullptr);
    EXPECT_EQ(other->shipMiniature->GetShip(), other->ship.Get());
    EXPECT_TRUE(other->shipMiniature->IsSynchronising());
    EXPECT_FLOAT_EQ(other->shipMiniature->GetX(), 500.0f);
    EXPECT_FLOAT_EQ(other->shipMiniature->GetWidth(), 200.0f);
    KQ::Avatar* badge = other->GetAvatar();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->GetParent(), other->shipMiniature.Get());
    EXPECT_EQ(badge->GetViewType(), KQ::Avatar::VIEW_MINIATURE);
    EXPECT_EQ(badge->GetAvatarColor(), Kiln::Color(4));
    // The place is relative to the miniature, the badge's parent. 172 + 68 = 240 is 40 past the
    // right edge of the 200 wide miniature, and -20 lifts it above the top.
    EXPECT_FLOAT_EQ(badge->GetX(), 172.0f);
    EXPECT_FLOAT_EQ(badge->GetY(), -20.0f);
    EXPECT_FLOAT_EQ(badge->GetWidth(), 68.0f);
    EXPECT_FLOAT_EQ(badge->GetHeight(), 72.0f);
    other->SetAvatar("avatars/c.png");
    // The badge pointer was taken before SetAvatar, so the picture is changed on the existing
    // badge and no new one is made.
    EXPECT_STREQ(badge->GetAvatarFile().c_str(), "avatars/c.png");

    // What the other player picks flies to its miniature; this device's player's stays.
    other->CreateHand(0, 0, 100, 100);
    here->CreateHand(0, 0, 100, 100);
    Ptr<TEV::Component> taken = new TEV::Component, mine = new TEV::Component;
    taken->SetPosition(50, 60);
    mine->SetPosition(50, 60);
    other->PutToHand(taken.Get());
    here->PutToHand(mine.Get());
    // The checks read modelValues, which hold the destination as soon as PutToHand returns. 700 is
    // the right edge of the miniature, 500 + 200. The same start position for both components
    // leaves the player as the one difference.
    EXPECT_FLOAT_EQ(taken->modelValues.Get(TEV::Component::PARAM_X), 700.0f);
    EXPECT_FLOAT_EQ(taken->modelValues.Get(TEV::Component::PARAM_Y), 84.0f);
    EXPECT_FLOAT_EQ(taken->modelValues.Get(TEV::Component::PARAM_SCALE_X), 0.3f);
    EXPECT_FLOAT_EQ(mine->modelValues.Get(TEV::Component::PARAM_X), 50.0f);
    // A hidden miniature sends it to the corner.
    other->shipMiniature->SetVisible(false);
    Ptr<TEV::Component> next = new TEV::Component;
    next->SetPosition(50, 60);
    other->PutToHand(next.Get());
    EXPECT_FLOAT_EQ(next->modelValues.Get(TEV::Component::PARAM_X), 0.0f);
    EXPECT_FALSE(other->HasInHand(taken.Get()));

    // Clear drops the ship and the miniature. The badge was a child of that miniature, so the
    // player must hold it on its own for GetAvatar to answer afterwards.
    other->Clear();
    EXPECT_EQ(other->shipMiniature, nullptr);
    EXPECT_EQ(other->ship, nullptr);
    EXPECT_NE(other->GetAvatar(), nullptr) << "the badge stays";
}

}  // namespace
