// The mission description: its defaults and setters, the tile files of a round from a pile
// configuration and from the default files, the objectives, the challenge record and the
// expansion's storage names, and the stored form at every version that changed it.
#include "KQExpansionsSettings.h"
#include "KQGame.h"
#include "KQMissionDescription.h"
#include "KQRecordBytes.h"

#include "PlatformFixture.h"
#include "TraceCapture.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnStringManager.h"
#include "TEV/TEVProfile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using KQ::MissionDescription;
using KQ::MissionRound;
using KQ::ShipPlan;
using Conditions = KQ::MissionDescriptionTypes::WinConditions;
using Condition = KQ::MissionDescriptionTypes::WinCondition;

// Two descriptions of one record stand side by side here: filled() builds the object and fixture()
// writes the bytes it must turn into. The stored-form tests compare them version by version, so a
// field added to one has to be added to the other behind the same version check.
class MissionDescriptionTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }

    // The test platform folds file names to lower case where the program keeps them: a
    // bundle file whose name has capitals is read through a lower-case copy in the documents
    // folder (the bundle folder is the working folder).
    void plantFromBundle(const std::string& path)
    {
        // Both spellings are needed: the file is read from the bundle under its real name and
        // planted under the folded one. The cast to unsigned char matters because std::tolower is
        // undefined for a negative char.
        std::string lower = path;
        for (char& ch : lower)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        plant(lower, readWholeFile(std::filesystem::current_path() / path));
    }
    void plantBundleMissionFiles()
    {
        for (const char* path :
             {"levels/DefaultAdventureCards.yaml", "levels/DefaultShipParts.yaml",
              "levels/DefaultShipPartsUpdate3.yaml", "parts/allParts.yaml", "parts/allParts-update8.yaml",
              "parts/configs/vr__allParts.yaml", "parts/basicParts.yaml"})
            plantFromBundle(path);
    }

    // The count-and-character constructor keeps a zero byte. A string made from the literal "\0"
    // would be empty, and every later field of the fixture would move up by one.
    static std::string byte(bool b) { return std::string(1, b ? '\1' : '\0'); }
    // Copies the eight bytes as they lie in memory, so the expected bytes follow the byte order of
    // the machine that runs the test.
    static std::string f64(double v) { return std::string(reinterpret_cast<const char*>(&v), 8); }
    static std::string u64(uint64_t v) { return std::string(reinterpret_cast<const char*>(&v), 8); }
    static std::string i32(int32_t v) { return RecordBytes::int32(v); }
    static std::string text(const std::string& t) { return RecordBytes::text(t); }

    // One of every stored field, each different from its default.
    static MissionDescription filled(int32_t version)
    {
        // Fields that came with a later version are set only from that version on. Otherwise the
        // comparison after reading would expect values that an older stream cannot carry.
        MissionDescription m;
        m.version = version;
        m.missionKind = 0;
        m.gameType = KQ::MissionDescriptionTypes::TurnBased;
        m.loadPileFromDeck = true;
        m.missionScriptName = "item";
        m.adventureCardsFile = "advCards/rough_deck.yaml";
        MissionRound round;
        round.buildPhase = true;
        round.flightPhase = false;
        round.shipPlanType = ShipPlan::TypeII;
        // Before 148 a file is stored without its share and reads back as 1.0, so an older record
        // must hold 1.0 here to match what comes back.
        round.partsInfos = {{"parts/a.yaml", version >= 148 ? 0.5 : 1.0}};
        if (version >= 148)
            round.basicPartsFile = "b.yaml";
        m.AddRound(round);
        Kiln::NetPlayersInfo::PlayerInfo net;
        net.userId = 7;
        net.playerType = 1;
        net.login = "ann";
        net.avatar = "av";
        net.email = "e@x";
        net.isMale = false;
        m.GetNetPlayersInfo().players.insert(net);
        m.isOnline = true;
        m.deckPreparationScript = "deck";
        KQ::PlayerStartInfo player;
        player.name = "Vera";
        player.preferredColors = {2};
        m.players = {player};
        m.playersCount = 1;
        // The path is stored from 117 on; for 116 and below it is left empty, which is also what
        // the reader ends up with.
        m.SetCampaignMission("from", "to", version > 116 ? "path" : "");
        m.missionScriptFile = "script.yaml";
        if (version >= 119)
            m.flightOption = KQ::MissionDescriptionTypes::autopilot;
        if (version >= 149)
            m.availableShipPlans = {"I", "II"};
        // Everything in this block is stored from 200 on, apart from domination, which joined the
        // challenge record at 203.
        if (version >= 200) {
            m.isSingleplayerChallenge = true;
            m.challengeMission.missionIndex = 3;
            m.challengeMission.difficulty = 2;
            m.challengeMission.winDialogue = "won";
            m.challengeMission.loseDialogue = "lost";
            if (version >= 203)
                m.challengeMission.domination = 5;
            m.winConditions.AddWinCondition(Condition::ScoreWinner);
            m.winConditions.AddWinCondition(Condition::DeliverCargoWorthOf, 12);
            m.scoringRules.GetByPlanType(ShipPlan::TypeII).mostBlueCargo = 9;
            m.name = "Run";
            m.rules = "rules_key";
            m.doNotFillCabins = true;
        }
        return m;
    }

    // Where each count of the stored form lies in the fixture's bytes.
    struct Counts {
        // Byte offsets into the string that fixture() returns, used to overwrite a count in place.
        // They mean something only when the version stores that list: conditions stays 0 below
        // 200, and below 149 plans marks a place where no count follows.
        size_t rounds = 0, net = 0, players = 0, plans = 0, conditions = 0;
    };

    // The same record as the stored form lays it out, written out field by field.
    static std::string fixture(int32_t version, Counts* at = nullptr)
    {
        Counts ignored;
        Counts& c = at ? *at : ignored;
        MissionDescription const m = filled(version);
        std::string b = i32(0) + i32(1) + byte(true) + text("item") + i32(1) + text("advCards/rough_deck.yaml");
        // One round: its phases, its files, its class.
        c.rounds = b.size();
        // The leading 1 is the number of rounds; the two bytes after it are the build phase (on)
        // and the flight phase (off).
        b += i32(1) + byte(true) + byte(false);
        // From 148 on each file name is followed by its share as a double, and the basic parts
        // file comes once after the whole list. The older form has only the count and the names.
        if (version >= 148)
            b += i32(1) + text("parts/a.yaml") + f64(0.5) + text("b.yaml");
        else
            b += i32(1) + text("parts/a.yaml");
        // The ship class closes the round in both layouts, after the files, so a wrong file layout
        // above would also shift this value.
        b += i32(2);
        // One online player.
        c.net = b.size();
        // After the count come eight zero bytes that filled() sets no value for, then user id 7,
        // player type 1, the three texts and isMale as false.
        b += i32(1) + u64(0) + i32(7) + i32(1) + text("ann") + text("av") + text("e@x") + byte(false);
        // The first byte is isOnline. The two zero bytes after it belong to values that filled()
        // leaves alone, and the deck preparation script follows.
        b += byte(true) + byte(false) + byte(false) + text("deck");
        // The description is const here, so a copy is handed to the writer; the scoring rules
        // below are copied for the same reason.
        KQ::PlayerStartInfo player = m.players[0];
        c.players = b.size();
        // The player's bytes come from its own writer. This fixture therefore checks where the
        // player record sits and how many there are, not how it is laid out inside.
        b += i32(1) + RecordBytes::write(player, version);
        b += byte(true) + text("from") + text("to") + text("script.yaml");
        // The path was added behind the script file, not next to the "from" and "to" names it is
        // set with, so the order here differs from the order of the SetCampaignMission arguments.
        if (version > 116)
            b += text("path");
        // 2 is the stored number of autopilot. Renumbering that enumeration would break this byte
        // pattern and the streams already written with it.
        if (version >= 119)
            b += i32(2);
        c.plans = b.size();
        // The plans go out in the set's own order, which puts "II" before "I" although filled()
        // lists them the other way round. Plain string order would give "I" first.
        if (version >= 149)
            b += i32(2) + text("II") + text("I");
        if (version >= 200) {
            b += byte(true) + i32(0) + u64(3) + u64(2) + text("won") + text("lost");
            // Domination ends the challenge record, so a 202 stream goes straight from the lose
            // dialogue to the condition count.
            if (version >= 203)
                b += i32(5);
            c.conditions = b.size();
            // Two conditions in type order, although ScoreWinner was added first: type 1
            // (DeliverCargoWorthOf) with its value 12, then type 19 (ScoreWinner) with no value.
            // An entry is thus eight or four bytes long, depending on its type.
            b += i32(2) + i32(1) + i32(12) + i32(19);
            KQ::FlightEvaluationDescription rules = m.scoringRules;
            b += RecordBytes::write(rules, version);
            b += text("Run") + text("rules_key") + byte(true);
        }
        return b;
    }
};

TEST_F(MissionDescriptionTest, DefaultsAndSetters)
{
    plantBundleMissionFiles();
    MissionDescription m;
    EXPECT_EQ(m.name, Kiln::String("Default"));
    EXPECT_EQ(m.onlineGameSpeed, 4);
    EXPECT_EQ(m.flightOption, KQ::MissionDescriptionTypes::fullControl);
    // The same order as in the stored form: the longer plan names come first.
    EXPECT_EQ(m.GetAvailableShipPlansVec(), (std::vector<Kiln::String>{"III", "II", "I"}));
    EXPECT_EQ(m.adventureCardsFile, Kiln::String("advCards/basic_deck.yaml"));
    EXPECT_TRUE(m.advCardsShuffling);
    EXPECT_EQ(m.missionId, -1);
    EXPECT_EQ(m.userEventsSeen, -1);

    // The speed is clamped to 0 through 6: -3 becomes 0, 9 becomes 6, and both ends are kept as
    // they are.
    for (auto [speed, kept] : {std::pair{-3, 0}, {0, 0}, {5, 5}, {6, 6}, {9, 6}}) {
        m.SetOnlineGameSpeed(speed);
        EXPECT_EQ(m.onlineGameSpeed, kept) << speed;
    }
    m.SetDeckType("vrRoughDeck");
    EXPECT_EQ(m.deckType, MissionDescription::VrRoughDeck);
    // An unknown name leaves the deck type at its last value and does not reset it to a default,
    // hence VrRoughDeck is expected once more.
    m.SetDeckType("noSuchDeck");
    EXPECT_EQ(m.deckType, MissionDescription::VrRoughDeck);
    m.SetDeckType("customDeck");
    EXPECT_EQ(m.deckType, MissionDescription::CustomDeck);

    MissionDescription script("tut_build", "campaign/tut.yaml");
    // Constructing from a script gives kind 1, and the script's name also becomes the mission's
    // name in place of "Default".
    EXPECT_EQ(script.missionKind, 1);
    EXPECT_EQ(script.name, Kiln::String("tut_build"));
    EXPECT_EQ(script.missionScriptFile, Kiln::String("campaign/tut.yaml"));

    // The const accessor never makes the online players record.
    MissionDescription const& constant = m;
    EXPECT_TRUE(constant.GetNetPlayersInfo().players.empty());
    // The read above returned an empty player list while the pointer stayed null. Only the
    // non-const accessor below fills it in.
    EXPECT_FALSE(m.netPlayersInfo);
    m.GetNetPlayersInfo();
    EXPECT_TRUE(m.netPlayersInfo);
}

TEST_F(MissionDescriptionTest, CopiesShareOnlyTheOnlinePlayersTheRulesPagesAndTheObjectives)
{
    MissionDescription m;
    m.AddRound(MissionRound());
    m.AddPartsFile("parts/a.yaml", 0);
    m.winConditions.AddWinCondition(Condition::DeliverCargoWorthOf, 3);
    m.GetNetPlayersInfo();
    m.infoWindowConfig = new Kiln::ConfigMapping;
    MissionDescription copy = m;
    // Rounds and ship plans are held by value, so these two changes to the copy must not show in
    // the original.
    copy.rounds[0].partsInfos[0].fraction = 0.25;
    copy.availableShipPlans.insert("IIIA");
    EXPECT_EQ(m.rounds[0].partsInfos[0].fraction, 1.0);
    EXPECT_EQ(m.availableShipPlans.count("IIIA"), 0u);
    // These compare addresses, not contents: a change made through the copy to the online players,
    // the rules pages or an objective is seen by the original too.
    EXPECT_EQ(copy.netPlayersInfo.Get(), m.netPlayersInfo.Get());
    EXPECT_EQ(copy.infoWindowConfig.Get(), m.infoWindowConfig.Get());
    EXPECT_EQ(copy.winConditions.GetWinCondition(Condition::DeliverCargoWorthOf),
              m.winConditions.GetWinCondition(Condition::DeliverCargoWorthOf));
}

TEST_F(MissionDescriptionTest, ATileFileForARoundThatIsNotThereChangesNothing)
{
    MissionDescription m;
    m.AddRound(MissionRound());
    // With a single round only index 0 is valid. The values cover a negative index, the first one
    // past the end and one far beyond it.
    for (int round : {-1, 1, 5}) {
        // A fresh capture for each index makes sure that the trace line expected below comes from
        // this call and not from an earlier pass.
        TraceCapture trace;
        m.AddPartsFile("parts/a.yaml", round);
        EXPECT_TRUE(m.rounds[0].partsInfos.empty()) << round;
        EXPECT_EQ(m.rounds.size(), 1u);
        EXPECT_FALSE(trace.lines().empty()) << round;
    }
    m.AddPartsFile("parts/a.yaml", 0);
    ASSERT_EQ(m.rounds[0].partsInfos.size(), 1u);
    EXPECT_EQ(m.rounds[0].partsInfos[0].fraction, 1.0);
    // A round made without a class counts as TypeUnknown, and HasRound finds it under that type.
    EXPECT_TRUE(m.HasRound(ShipPlan::TypeUnknown));
    EXPECT_FALSE(m.HasRound(ShipPlan::TypeI));
}

TEST_F(MissionDescriptionTest, PileConfigurationsGiveFilesWithTheirSharesAndTheBasicParts)
{
    // The number beside a file is a percentage, so 40 becomes a share of 0.4 and 100 becomes 1.0.
    // The basicParts key sits in the same entry as a file but names the round's basic parts.
    plant("parts/configs/fixture.yaml", "- tiles.yaml: 40\n  basicParts: mine.yaml\n- extra.yaml: 100\n");
    MissionRound round;
    round.AddPartsFile("parts/old.yaml");
    round.SetPartsInfos("fixture.yaml");
    // Two files, not three: a configuration that loads replaces the earlier list, and
    // parts/old.yaml is gone.
    ASSERT_EQ(round.partsInfos.size(), 2u);
    EXPECT_EQ(round.partsInfos[0].file, Kiln::String("parts/tiles.yaml"));
    EXPECT_DOUBLE_EQ(round.partsInfos[0].fraction, 0.4);
    EXPECT_EQ(round.partsInfos[1].file, Kiln::String("parts/extra.yaml"));
    EXPECT_DOUBLE_EQ(round.partsInfos[1].fraction, 1.0);
    // Tile files get the "parts/" folder put in front, while the basic parts name is kept as
    // written.
    EXPECT_EQ(round.basicPartsFile, Kiln::String("mine.yaml"));

    // A configuration that does not load keeps the files there were.
    round.SetPartsInfos("absent.yaml");
    EXPECT_EQ(round.partsInfos.size(), 2u);

    // The bundle's configurations name files the bundle has.
    plantBundleMissionFiles();
    for (const char* name : {"default.yaml", "vr__allParts.yaml"}) {
        MissionRound bundled;
        bundled.SetPartsInfos(name);
        EXPECT_FALSE(bundled.partsInfos.empty()) << name;
        EXPECT_EQ(bundled.basicPartsFile, Kiln::String("basicParts.yaml")) << name;
        for (KQ::PartsInfo const& info : bundled.partsInfos) {
            EXPECT_TRUE(Kiln::File::fileExists(info.file.c_str())) << info.file.c_str();
            EXPECT_GT(info.fraction, 0.0);
            EXPECT_LE(info.fraction, 1.0);
            // A share is of the pile: the fullest one (158 tiles) takes each tile once at most.
            Ptr<Kiln::Config> const tiles = Kiln::Config::LoadFromYaml(info.file.c_str());
            ASSERT_TRUE(tiles) << info.file.c_str();
            // The product is cut to a whole number. A share of 0.4 gives 63.2, so 63 tiles, and
            // that file must list at least 63 entries.
            EXPECT_LE(int(158.0 * info.fraction), tiles->GetSize()) << info.file.c_str();
        }
    }
    Ptr<Kiln::Config> basic = Kiln::Config::LoadFromYaml("parts/basicParts.yaml");
    ASSERT_TRUE(basic);
    ASSERT_EQ(basic->GetSize(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ((*basic)[i]["state"].AsString(), Kiln::String("up"));
}

TEST_F(MissionDescriptionTest, DefaultTileFilesFollowTheRoundsVersion)
{
    // The default file changes between rounds of version 120 and 121, so the round's version has
    // to be set before LoadDefaultShipParts is called.
    struct Case {
        int32_t version;
        const char* file;
    } const cases[] = {{120, "parts/allParts.yaml"}, {121, "parts/allParts-update8.yaml"}};
    plantBundleMissionFiles();
    for (Case const& c : cases) {
        MissionRound round;
        round.version = c.version;
        round.AddPartsFile("parts/kept.yaml");
        round.LoadDefaultShipParts();
        // The defaults are appended behind the files already there, unlike SetPartsInfos, which
        // replaces them.
        ASSERT_EQ(round.partsInfos.size(), 2u) << c.version;
        EXPECT_EQ(round.partsInfos[0].file, Kiln::String("parts/kept.yaml"));
        EXPECT_EQ(round.partsInfos[1].file, Kiln::String(c.file)) << c.version;
        EXPECT_EQ(round.partsInfos[1].fraction, 1.0);
    }
}

TEST_F(MissionDescriptionTest, WinConditionsFromADefinitionInTypeOrder)
{
    // The keys are deliberately out of type order. A false drops its condition, while a 0 is a
    // real value, so escortVIPs stays in the list and four of the five keys give a condition.
    Ptr<Kiln::Config> definition = Kiln::Config::LoadFromYamlString(Kiln::String(
        "{scoreWinner: false, escortVIPs: 0, didntGiveUp: true, deliverCargoWorthOf: 5, rescueCrewMembers: 2}"));
    ASSERT_TRUE(definition);
    Conditions list;
    list.AddWinCondition(*definition);
    std::vector<int32_t> types;
    for (Condition* c : list.GetConditions())
        types.push_back(c->type);
    EXPECT_EQ(types, (std::vector<int32_t>{0, 1, 15, 17}));
    EXPECT_EQ(list.GetWinConditionWithValue(Condition::EscortVIPs)->value, 0);
    EXPECT_EQ(list.GetWinCondition(Condition::ScoreWinner), nullptr);

    // Added again: one condition, the later value.
    list.AddWinCondition(Condition::DeliverCargoWorthOf, 9);
    // Adding a type that is already present does not make a second entry; the count stays at four
    // and the value goes from 5 to 9.
    EXPECT_EQ(list.GetConditions().size(), 4u);
    EXPECT_EQ(list.GetWinConditionWithValue(Condition::DeliverCargoWorthOf)->value, 9);
    list.RemoveCondition(Condition::DidntGiveUp);
    EXPECT_EQ(list.GetWinCondition(Condition::DidntGiveUp), nullptr);

    // Outside the 22 kinds there is no condition.
    EXPECT_FALSE(KQ::MissionDescriptionTypes::CreateWinCondition(Condition::Type(22)));
    EXPECT_FALSE(KQ::MissionDescriptionTypes::CreateWinCondition(Condition::Type(-1)));
    list.AddWinCondition(Condition::Type(30));
    // Four conditions less the removed one. The unknown type 30 was ignored and left no null entry
    // in the list.
    EXPECT_EQ(list.GetConditions().size(), 3u);

    // Each kind's picture, text key and class.
    for (int32_t t = 0; t < Condition::TypesCount; ++t) {
        Ptr<Condition> made = KQ::MissionDescriptionTypes::CreateWinCondition(Condition::Type(t));
        ASSERT_TRUE(made) << t;
        EXPECT_EQ(made->type, t);
        EXPECT_FALSE(made->GetImageFile().isEmpty()) << t;
        // HasValue and the class must agree, since the stored form writes a value after some types
        // and none after others.
        EXPECT_EQ(dynamic_cast<KQ::MissionDescriptionTypes::WinConditionWithIntValue*>(made.Get()) != nullptr,
                  Condition::HasValue(Condition::Type(t)))
            << t;
    }
    EXPECT_EQ(KQ::MissionDescriptionTypes::WinConditionScoreWinner().GetImageFile(),
              Kiln::String("achievements/images/Double_Hattrick.jpg"));
    EXPECT_EQ(KQ::MissionDescriptionTypes::WinConditionEscortVIPs().GetLocalizedText(),
              Kiln::String("objective_escortVIPs"));
}

TEST_F(MissionDescriptionTest, FlightsMatchTheFirstThreeShipClassesOnly)
{
    struct Case {
        int32_t flight;
        ShipPlan::Type type;
        // Flight 3 matches III but not IIIA, no flight number tried here matches IIIA, and flight
        // 0 does not match the unknown class.
        bool equal;
    } const cases[] = {{1, ShipPlan::TypeI, true},     {2, ShipPlan::TypeII, true},
                       {3, ShipPlan::TypeIII, true},   {3, ShipPlan::TypeIIIA, false},
                       {4, ShipPlan::TypeIIIA, false}, {0, ShipPlan::TypeUnknown, false},
                       {1, ShipPlan::TypeII, false}};
    for (Case const& c : cases)
        EXPECT_EQ(KQ::MissionDescriptionTypes::IsEqual(c.flight, c.type), c.equal) << c.flight << " " << c.type;
}

TEST_F(MissionDescriptionTest, StoredFormByVersion)
{
    // The versions sit on both sides of each change in layout: 116 and 117, 118 and 119, 147 and
    // 148, 148 and 149, 199 and 200, 202 and 203. A new version check needs its own pair here.
    for (int32_t version : {115, 116, 117, 118, 119, 147, 148, 149, 199, 200, 202, 203, 350}) {
        SCOPED_TRACE(version);
        MissionDescription m = filled(version);
        std::string const bytes = RecordBytes::write(m, version);
        EXPECT_EQ(bytes, fixture(version));

        MissionDescription back;
        // A value that is not in the list, so that the version found after the read must have come
        // from the read itself.
        back.version = 1;
        // The reader gets the handwritten bytes, not the writer's output, so a mistake made alike
        // in writer and reader cannot cancel out.
        ASSERT_EQ(RecordBytes::read(fixture(version), back, version), Kiln::SERIALIZATION_OK);
        EXPECT_EQ(back.version, version);
        EXPECT_EQ(back.gameType, KQ::MissionDescriptionTypes::TurnBased);
        ASSERT_EQ(back.rounds.size(), 1u);
        MissionRound const& round = back.rounds[0];
        EXPECT_EQ(round.version, version);
        EXPECT_FALSE(round.flightPhase);
        EXPECT_EQ(round.shipPlanType, ShipPlan::TypeII);
        ASSERT_EQ(round.partsInfos.size(), 1u);
        EXPECT_EQ(round.partsInfos[0].fraction, version >= 148 ? 0.5 : 1.0);
        EXPECT_EQ(round.basicPartsFile, Kiln::String(version >= 148 ? "b.yaml" : "basicParts.yaml"));
        ASSERT_EQ(back.GetNetPlayersInfo().players.size(), 1u);
        EXPECT_EQ(back.GetNetPlayersInfo().players.begin()->login, Kiln::String("ann"));
        EXPECT_FALSE(back.GetNetPlayersInfo().players.begin()->isMale);
        EXPECT_TRUE(back.isOnline);
        ASSERT_EQ(back.players.size(), 1u);
        EXPECT_EQ(back.players[0], m.players[0]);
        // No such number is in the stored form; the count follows from the players that were read.
        EXPECT_EQ(back.playersCount, 1);
        EXPECT_TRUE(back.isCampaignMission);
        EXPECT_EQ(back.campaignPathName, Kiln::String(version > 116 ? "path" : ""));
        EXPECT_EQ(back.flightOption,
                  version >= 119 ? KQ::MissionDescriptionTypes::autopilot : KQ::MissionDescriptionTypes::fullControl);
        // From 149 on the stored plans take the place of the three defaults. Merging them would
        // give three, because "I" and "II" are defaults already.
        EXPECT_EQ(back.availableShipPlans.size(), version >= 149 ? 2u : 3u);
        // Older streams leave the later fields at their defaults.
        EXPECT_EQ(back.name, Kiln::String(version >= 200 ? "Run" : "Default"));
        EXPECT_EQ(back.isSingleplayerChallenge, version >= 200);
        EXPECT_EQ(back.winConditions.GetConditions().size(), version >= 200 ? 2u : 0u);
        EXPECT_EQ(back.scoringRules.GetByPlanType(ShipPlan::TypeII).mostBlueCargo, version >= 200 ? 9 : 0);
        // -1 is the default, and it also remains for 200 through 202, where the rest of the
        // challenge record is read.
        EXPECT_EQ(back.challengeMission.domination, version >= 203 ? 5 : -1);
        EXPECT_EQ(back.doNotFillCabins, version >= 200);
        // Written again, every byte is the same.
        EXPECT_EQ(RecordBytes::write(back, version), bytes);
    }
}

TEST_F(MissionDescriptionTest, ReadingAppendsPlayersAndKeepsWhatIsNotStored)
{
    MissionDescription m = filled(350);
    std::string const bytes = RecordBytes::write(m, 350);
    MissionDescription back;
    KQ::PlayerStartInfo earlier;
    earlier.name = "Earlier";
    back.players = {earlier};
    // Neither the speed nor the deck type is part of the stored form. Both get values set by hand,
    // so that a read which reset them would be noticed.
    back.onlineGameSpeed = 2;
    back.deckType = MissionDescription::RoughDeck;
    ASSERT_EQ(RecordBytes::read(bytes, back, 350), Kiln::SERIALIZATION_OK);
    ASSERT_EQ(back.players.size(), 2u);
    EXPECT_EQ(back.players[0].name, Kiln::String("Earlier"));
    // One player was there and one was read. The count covers both, so a caller that reuses a
    // description has to clear its players first.
    EXPECT_EQ(back.playersCount, 2);
    EXPECT_EQ(back.onlineGameSpeed, 2);
    EXPECT_EQ(back.deckType, MissionDescription::RoughDeck);
}

TEST_F(MissionDescriptionTest, DamagedStoredFormsFailTheRead)
{
    Counts at;
    std::string const whole = fixture(350, &at);
    size_t const rounds = at.rounds, net = at.net, players = at.players, plans = at.plans, conditions = at.conditions;
    struct Case {
        const char* what;
        size_t at;
        // -1 stands for negative counts, and 0x1000001 is 16777217, one more than 2 to the 24th.
        // Such counts must be refused as out of range and not taken as the size of a list.
        int32_t count;
    } const cases[] = {
        {"rounds", rounds, -1},    {"rounds", rounds, 0x1000001},   {"online players", net, -1},
        {"players", players, -1},  {"players", players, 0x1000001}, {"players", players, 0x7fffffff},
        {"ship plans", plans, -1}, {"conditions", conditions, -1},  {"conditions", conditions, 0x1000001},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // The count sits where the case says: the whole form has its real value there.
        ASSERT_LT(c.at + 4, whole.size());
        // Each case damages its own copy, and replacing exactly four bytes keeps every other field
        // in its place. The count is then the only thing wrong with the record.
        std::string damaged = whole;
        damaged.replace(c.at, 4, i32(c.count));
        ASSERT_NE(damaged, whole);
        MissionDescription back;
        EXPECT_EQ(RecordBytes::read(damaged, back, 350), Kiln::SERIALIZATION_OUT_OF_RANGE);
    }

    // A condition type the game does not know stops the read: its value cannot be told
    // from the next entry's type.
    std::string unknown = whole;
    // The offset skips the four bytes of the count and lands on the type of the first condition.
    unknown.replace(conditions + 4, 4, i32(30));
    MissionDescription back;
    EXPECT_EQ(RecordBytes::read(unknown, back, 350), Kiln::SERIALIZATION_OUT_OF_RANGE);

    // Cut anywhere, the read fails.
    for (size_t length = 0; length < whole.size(); ++length) {
        // A new description for each length keeps one failed read from affecting the next. The
        // loop stops one byte short of the whole form, which would read without error.
        MissionDescription cut;
        EXPECT_NE(RecordBytes::read(whole.substr(0, length), cut, 350), Kiln::SERIALIZATION_OK) << length;
    }
}

TEST_F(MissionDescriptionTest, TheChallengeRecordReadsItsDominationFrom203On)
{
    KQ::ExpansionChallengeMissionDescription record;
    record.missionIndex = 4;
    record.difficulty = 1;
    record.winDialogue = "w";
    record.loseDialogue = "l";
    record.domination = 7;
    for (auto [version, domination] : {std::pair{202, 3}, {203, 7}}) {
        std::string const bytes = RecordBytes::write(record, version);
        KQ::ExpansionChallengeMissionDescription back;
        // 3 is neither the stored 7 nor the default -1. At 202 the field is not in the stream and
        // the 3 must survive; at 203 it is overwritten with 7.
        back.domination = 3;
        ASSERT_EQ(RecordBytes::read(bytes, back, version), Kiln::SERIALIZATION_OK);
        EXPECT_EQ(back.domination, domination) << version;
        EXPECT_EQ(back.missionIndex, 4u);
        EXPECT_EQ(back.difficulty, 1u);
        EXPECT_EQ(back.loseDialogue, Kiln::String("l"));
    }
}

TEST_F(MissionDescriptionTest, TheExpansionsStorageNames)
{
    Ptr<KQ::Game> game = new KQ::Game;
    Ptr<TEV::Profile> profile = new TEV::Profile(Kiln::String("Ann Lee"));
    game->SetProfiles(new TEV::Profiles);
    // The storage paths are built from the active profile's directory, so a profile has to be
    // active before any of them is asked for.
    game->GetProfiles()->SetActiveProfileInMemory(profile.Get());
    KQ::ExpansionsSettings* settings = KQ::ExpansionsSettings::CreateInstance();
    Kiln::String const file = settings->GetExpansionSaveFilePath(KQ::ExpansionsSettings::VoidRelics);
    EXPECT_EQ(file, profile->GetProfileDirectory() + Kiln::String("voidrel/aliensave.yaml"));
    std::string folder = profile->GetProfileDirectory().c_str();
    for (char& ch : folder)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    // The folder exists on disk by the time the path has been handed out. It is looked up in lower
    // case because the test platform folds the names it writes.
    EXPECT_TRUE(std::filesystem::is_directory(home / folder / "voidrel")) << folder;
    EXPECT_EQ(settings->GetExpansionAutosaveName(KQ::ExpansionsSettings::VoidRelics), Kiln::String("voidrelautosave"));
    auto const other = KQ::ExpansionsSettings::EExpansion(1);
    // For an expansion without storage names the three getters return empty strings, which callers
    // have to check before using one as a path.
    EXPECT_TRUE(settings->GetExpansionAutosaveName(other).isEmpty());
    EXPECT_TRUE(settings->GetExpansionSaveDirPath(other).isEmpty());
    EXPECT_TRUE(settings->GetExpansionSaveFilePath(other).isEmpty());
    // The settings are a single shared instance and would outlive this test. The raw pointer above
    // must not be used after this call.
    KQ::ExpansionsSettings::DestroyInstance();
    game->GetProfiles()->SetNoActiveProfile();
}

}  // namespace
