// The setup screens' settings record byte by byte for each file age, the colour pool, and
// the scene's own files: written whole, read whole or not at all.
#include "KQAIInfo.h"
#include "KQColorManager.h"
#include "KQGame.h"
#include "KQGameStartMenuScene.h"
#include "KQSetupSettings.h"
#include "KQRecordBytes.h"
#include "TraceCapture.h"
#include "KQSessionFixture.h"

#include "s3eFile.h"

#include "TEV/TEVProfile.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnUtils.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Pins the settings record to hand-built bytes, then follows that record through the setup
// screens' files and into a started mission. SettingsBytes builds the expected bytes apart from
// the code under test, and Chosen() is the sample record that most of the record and file tests
// write and read back. The colour pool tests need no game; the scene tests share a fixture whose
// game has a profile, a version and a RunMission() that only notes what it was given. Scene files
// live on disk under the profile, so a test that needs a missing file deletes it first.
struct SettingsBytes {
    std::string out;
    // A flag takes one byte, 1 or 0. Like i() and s() it returns the object itself, so calls chain
    // in file order.
    SettingsBytes& b(bool v)
    {
        out += char(v ? 1 : 0);
        return *this;
    }
    // Four bytes, lowest first, whatever the byte order of the machine: 350 is 0x15E and comes out
    // as 5E 01 00 00. The cast to unsigned makes the shifts well defined for negative values too.
    SettingsBytes& i(int v)
    {
        for (int k = 0; k < 4; ++k)
            out += char((uint32_t(v) >> (8 * k)) & 0xff);
        return *this;
    }
    // The length goes first as a four-byte number, then the characters with no terminator, so "xd"
    // takes six bytes.
    SettingsBytes& s(const std::string& text)
    {
        i(int(text.size()));
        out += text;
        return *this;
    }
};

// Returns the bare record. The four version bytes that open a file on disk are not part of it,
// which is why the file tests compare from offset 4.
std::string WriteRecord(KQ::SetupSettings record, int version)
{
    return RecordBytes::write(record, version);
}

Kiln::SerializationResult ReadRecord(KQ::SetupSettings& record, const std::string& bytes, int version)
{
    return RecordBytes::read(bytes, record, version);
}

// Each deck and pile has its own text, so two fields swapped in reading or writing show up as a
// difference. Slot 1 is left as constructed, which puts an empty slot between two filled ones.
KQ::SetupSettings Chosen()
{
    KQ::SetupSettings r;
    r.realTime = false;
    r.expansion = true;
    r.flights = {true, false, true};
    r.shipPlans = {"I", "II-growing", "III-amoeba_with_random_holes"};
    r.slots[0].empty = false;
    r.slots[0].computer = true;
    r.slots[0].opponentId = "easy_random";
    r.slots[0].colour = 2;
    r.slots[2].empty = false;
    r.slots[2].name = "Eve";
    r.slots[2].avatarFile = "avatars/common/female/f1.png";
    r.slots[2].colour = 4;
    r.expansionDeck = "xd";
    r.classicDeck = "cd";
    r.flightOption = "autopilot";
    r.expansionPile = "xp";
    r.classicPile = "cp";
    return r;
}

// The slots of Chosen(): a computer, an empty slot and a human.
SettingsBytes& ChosenSlots(SettingsBytes& b)
{
    b.b(false).b(true).s("easy_random").i(2);
    b.b(true);
    return b.b(false).b(false).s("Eve").s("avatars/common/female/f1.png").i(4);
}

// Every case is checked in both directions: Chosen() must write exactly these bytes, and these
// bytes must read back as readBack. The two differ where an older layout has no room for a field,
// which then comes back with its default.
TEST(SetupSettingsRecord, EachFileAgeHoldsItsOwnFieldsByteForByte)
{
    struct Case {
        const char* what;
        int version;
        std::string bytes;
        KQ::SetupSettings readBack;
    };
    std::vector<Case> cases;
    {
        SettingsBytes b;
        // Six flags: the second is real time, the third the expansion and the last three the
        // flights, on, off, on. Older layouts have five, without the expansion.
        b.b(false).b(false).b(true).b(true).b(false).b(true);
        b.i(3).s("I").s("II-growing").s("III-amoeba_with_random_holes");
        ChosenSlots(b).s("xd").s("cd").s("autopilot").s("xp").s("cp");
        cases.push_back({"current", 202, b.out, Chosen()});
    }
    {
        // No expansion flag nor plan list; the deck of the set played, which reads as the
        // classic one.
        SettingsBytes b;
        b.b(false).b(false).b(true).b(false).b(true);
        ChosenSlots(b).s("cd").s("autopilot");
        KQ::SetupSettings back = Chosen();
        back.expansion = false;
        back.shipPlans = KQ::SetupSettings().shipPlans;
        back.expansionDeck = back.expansionPile = back.classicPile = "";
        cases.push_back({"two strings", 201, b.out, back});
    }
    {
        SettingsBytes b;
        b.b(false).b(false).b(true).b(false).b(true);
        ChosenSlots(b).s("cd").s("autopilot");
        // Copies the expectation of the case pushed just before, so this block has to stay
        // directly behind the one for 201.
        KQ::SetupSettings back = cases.back().readBack;
        cases.push_back({"first with the deck", 118, b.out, back});
    }
    {
        SettingsBytes b;
        b.b(false).b(false).b(true).b(false).b(true);
        // Up to 117 two zero numbers stand where 118 has the deck and the flight option. Neither
        // choice survives the trip: the deck comes back empty and the option as "fullControl",
        // although Chosen() holds "cd" and "autopilot".
        ChosenSlots(b).i(0).i(0);
        KQ::SetupSettings back = Chosen();
        back.expansion = false;
        back.shipPlans = KQ::SetupSettings().shipPlans;
        back.expansionDeck = back.classicDeck = back.expansionPile = back.classicPile = "";
        back.flightOption = "fullControl";
        cases.push_back({"reserved words", 117, b.out, back});
    }
    for (const Case& c : cases) {
        KQ::SetupSettings written = Chosen();
        // The older layouts keep a single deck, that of the set played. With the expansion left
        // on, that would not be the classic deck "cd" which the expected bytes contain.
        if (c.version < KQ::SetupSettings::kExpansionVersion)
            written.expansion = false;
        EXPECT_EQ(WriteRecord(written, c.version), c.bytes) << c.what;
        KQ::SetupSettings read;
        EXPECT_EQ(ReadRecord(read, c.bytes, c.version), Kiln::SERIALIZATION_OK) << c.what;
        EXPECT_TRUE(read == c.readBack) << c.what;
    }
}

// A list is taken over only if its length fits; otherwise the default plans stay. The plans still
// have to be consumed one by one, or the slots would be read from the middle of a plan's text.
TEST(SetupSettingsRecord, APlanListOfAnotherLengthIsReadPastAndIgnored)
{
    for (int count : {0, 2, 4}) {
        SettingsBytes b;
        b.b(false).b(true).b(true).b(true).b(true).b(true).i(count);
        for (int k = 0; k < count; ++k)
            b.s("II-growing");
        // Three empty slots, then the five strings. The flight option is the third string, so
        // finding "noGivingUp" there shows that the reader was still in step after the list.
        b.b(true).b(true).b(true).s("").s("").s("noGivingUp").s("").s("");
        KQ::SetupSettings read;
        ASSERT_EQ(ReadRecord(read, b.out, 202), Kiln::SERIALIZATION_OK) << count;
        EXPECT_EQ(read.shipPlans, KQ::SetupSettings().shipPlans) << count;
        EXPECT_TRUE(read.expansion) << "the fields after the list still read";
        EXPECT_EQ(read.flightOption, Kiln::String("noGivingUp"));
    }
}

TEST(SetupSettingsRecord, DamagedBytesEndTheReadWithAnError)
{
    const std::string whole = WriteRecord(Chosen(), 202);
    // The cuts fall before the first byte, among the flags, inside a length and inside the last
    // string. For 12: six flags and the four-byte plan count make 10, so two bytes of the first
    // plan's length remain.
    for (std::size_t cut : {std::size_t(0), std::size_t(3), std::size_t(12), whole.size() - 1}) {
        KQ::SetupSettings read;
        EXPECT_NE(ReadRecord(read, whole.substr(0, cut), 202), Kiln::SERIALIZATION_OK) << cut;
    }
    SettingsBytes huge;
    // The bytes end right after the plan count. The expected result is the range error, so the
    // count has to be judged before the reader goes looking for that many plans.
    huge.b(false).b(true).b(true).b(true).b(true).b(true).i(16777217);
    KQ::SetupSettings read;
    EXPECT_EQ(ReadRecord(read, huge.out, 202), Kiln::SERIALIZATION_OUT_OF_RANGE);
}

// The order is blue, red, yellow, green, then COLOR_NONE. Pink in use changes nothing, as it is
// not among the colours handed out.
TEST(SetupColorPool, HandsOutFreeColoursInItsOrder)
{
    struct Case {
        std::vector<Kiln::Color> used;
        Kiln::Color available;
    };
    const Case cases[] = {
        {{}, Kiln::COLOR_BLUE},
        {{Kiln::COLOR_BLUE}, Kiln::COLOR_RED},
        {{Kiln::COLOR_BLUE, Kiln::COLOR_RED}, Kiln::COLOR_YELLOW},
        {{Kiln::COLOR_BLUE, Kiln::COLOR_RED, Kiln::COLOR_YELLOW}, Kiln::COLOR_GREEN},
        {{Kiln::COLOR_BLUE, Kiln::COLOR_RED, Kiln::COLOR_YELLOW, Kiln::COLOR_GREEN}, Kiln::COLOR_NONE},
        {{Kiln::COLOR_PINK}, Kiln::COLOR_BLUE},
    };
    for (const Case& c : cases) {
        KQ::ColorManager pool;
        pool.used.insert(c.used.begin(), c.used.end());
        EXPECT_EQ(pool.GetAvailableColor(), c.available) << c.used.size();
        EXPECT_EQ(pool.used.size(), c.used.size()) << "asking marks nothing";
    }
    KQ::ColorManager pool;
    pool.used.insert(Kiln::COLOR_YELLOW);
    // AddColor() takes the first free colour of the list it is given and marks it as used, unlike
    // GetAvailableColor(). Yellow is taken, so red is the answer.
    EXPECT_EQ(pool.AddColor({Kiln::COLOR_YELLOW, Kiln::COLOR_RED}), Kiln::COLOR_RED);
    EXPECT_FALSE(pool.IsColorAvailable(Kiln::COLOR_RED));
    // With no free colour in the list the result is COLOR_NONE, even though blue is still free in
    // the pool. Neither failed call marks anything, so yellow and red remain the two used.
    EXPECT_EQ(pool.AddColor({}), Kiln::COLOR_NONE);
    EXPECT_EQ(pool.AddColor({Kiln::COLOR_YELLOW}), Kiln::COLOR_NONE);
    EXPECT_EQ(pool.used.size(), 2u);
}

// Slots are settled in order, and a replacement is the pool's next free colour. For {-5, 2, 2} the
// first slot has no valid colour and gets 2; the second finds its own 2 gone and gets 4; the third
// gets 3. An early slot can thus take a colour that a later one had stored.
TEST(SetupColorPool, StoredColoursOutOfRangeOrTakenTakeAFreeOne)
{
    struct Case {
        int a, b, c;
        int wantA, wantB, wantC;
    };
    // The local player holds red.
    const Case cases[] = {
        {2, 3, 4, 2, 3, 4},  {1, 3, 4, 2, 3, 4},  // red is the local player's
        {0, 3, 4, 2, 3, 4},                       // none
        {9, 9, 9, 2, 4, 3},                       // pink is no slot colour
        {-5, 2, 2, 2, 4, 3},                      // later duplicates give way
    };
    for (const Case& c : cases) {
        KQ::SetupSettings record;
        for (auto& slot : record.slots)
            slot.empty = false;
        record.slots[0].colour = c.a;
        record.slots[1].colour = c.b;
        record.slots[2].colour = c.c;
        KQ::ColorManager pool;
        // The local player's colour must be in the pool before Settle() runs, otherwise a slot
        // that stored red would keep it.
        pool.used.insert(Kiln::COLOR_RED);
        record.Settle(true, pool);
        EXPECT_EQ(record.slots[0].colour, c.wantA) << c.a << c.b << c.c;
        EXPECT_EQ(record.slots[1].colour, c.wantB) << c.a << c.b << c.c;
        EXPECT_EQ(record.slots[2].colour, c.wantC) << c.a << c.b << c.c;
        // The local player's colour and one for each of the three slots: no two share a colour.
        EXPECT_EQ(pool.used.size(), 4u);
    }
}

// Records the missions it is asked to run instead of running them.
class StartRecordingGame : public KQ::Game {
public:
    // Keeps a copy, so a test can look at the mission after StartGame() has returned.
    void RunMission(const KQ::MissionDescription& description) override { run.push_back(description); }
    std::vector<KQ::MissionDescription> run;
};

class SetupSceneFiles : public GameSessionFixture<StartRecordingGame> {
protected:
    void SetUp() override
    {
        // The base fixture goes first, as the lines below already use `game`.
        GameSessionFixture<StartRecordingGame>::SetUp();
        // The bundle's opponents and texts.
        s3eFileReadConfig();
        profiles = new TEV::Profiles;
        profile = new TEV::Profile(Kiln::String("Ann"));
        profiles->AddProfile(profile.Get(), true);
        game->SetProfiles(profiles);
        // The files carry the game's serialization version.
        Ptr<Kiln::ConfigMapping> config = new Kiln::ConfigMapping;
        // The tests count on this number: a saved file begins with 350, and 351 serves as a
        // version that is too new.
        config->Set("version", 350);
        game->SetConfig(config);
    }
    void TearDown() override
    {
        // Takes the profiles off the game while `game` can still be used, before the base fixture
        // tears down.
        game->SetProfiles(nullptr);
        GameSessionFixture<StartRecordingGame>::TearDown();
    }
    // Returns the file unchanged, version bytes included. Binary mode matters because the record
    // holds arbitrary byte values.
    std::string FileOf(KQ::GameStartMenuScene& scene, bool pap)
    {
        std::stringstream stream = Kiln::Utils::LoadStreamFromFile(scene.GetSettingPath(pap), "rb");
        return stream.str();
    }
    // Writes raw bytes where the scene looks for its file, creating the directories since the
    // scene may not have saved yet. A failed ASSERT here leaves only this helper; the calling test
    // runs on.
    void Put(KQ::GameStartMenuScene& scene, bool pap, const std::string& bytes)
    {
        Kiln::String const path = scene.GetSettingPath(pap);
        Kiln::Utils::CreateDirectories(path.c_str());
        ASSERT_TRUE(Kiln::Config::WriteWholeFile(path.c_str(), bytes.data(), int(bytes.size())));
    }

    Ptr<TEV::Profiles> profiles;
    Ptr<TEV::Profile> profile;
};

TEST_F(SetupSceneFiles, EachModeWritesAndReadsItsOwnFileWhole)
{
    KQ::GameStartMenuScene custom(false);
    custom.settings = Chosen();
    custom.SaveCustomSetting();
    EXPECT_EQ(FileOf(custom, false).substr(0, 4), SettingsBytes().i(350).out);
    EXPECT_EQ(FileOf(custom, false).substr(4), WriteRecord(Chosen(), 350));
    KQ::GameStartMenuScene pap(true);
    // A file left by an earlier run would be read below and hide whether the custom game's file
    // was picked up by mistake.
    Kiln::File::fileDelete(pap.GetSettingPath(true).c_str());
    EXPECT_TRUE(pap.GetSettingPath(true).EndsWith("papgamesetting.save", true));
    EXPECT_TRUE(custom.GetSettingPath(false).EndsWith("customgamesetting.save", true));
    pap.LoadPaPSetting();
    EXPECT_TRUE(pap.settings == KQ::GameStartMenuScene(true).settings) << "the other mode's file is not read";

    KQ::GameStartMenuScene again(false);
    EXPECT_TRUE(again.LoadCustomSetting());
    KQ::SetupSettings want = Chosen();
    EXPECT_TRUE(again.settings == want);
    EXPECT_EQ(again.settings.slots[0].colour, 2);
    EXPECT_EQ(again.settings.slots[1].empty, true);
    EXPECT_EQ(again.settings.flightOption, Kiln::String("autopilot"));
    EXPECT_EQ(again.settings.shipPlans, want.shipPlans);

    // Read by the pass-and-play screen, the game is turn-based whatever the file says.
    KQ::SetupSettings realTime = Chosen();
    realTime.realTime = true;
    custom.settings = realTime;
    custom.SaveCustomSetting();
    // Both modes use the same layout, so bytes saved by the custom screen can stand in as the
    // other mode's file. Pass and play then has to come from the screen that reads them.
    Put(pap, true, FileOf(custom, false));
    pap.LoadPaPSetting();
    EXPECT_FALSE(pap.settings.realTime);
    EXPECT_TRUE(pap.settings.passAndPlay);
}

// A set-up file cut at any length or overwritten is kept aside as ".bak" and the player told
// that the settings were reset, before the screen saves its defaults over it.
TEST_F(SetupSceneFiles, ADamagedFileIsKeptAsideAndThePlayerTold)
{
    game->GetAIInfoList().LoadAIInfos();
    KQ::GameStartMenuScene writer(false);
    writer.settings = Chosen();
    writer.SaveCustomSetting();
    const std::string whole = FileOf(writer, false);
    std::vector<std::string> cases;
    // The cuts run evenly from 1 byte to one short of the whole. For a file of 102 bytes, k = 0
    // gives 1, k = 1 gives 1 + 100 / 49 = 3 and k = 49 gives 101. Multiplying before dividing
    // matters: k / 49 alone would be 0 for all but the last.
    for (size_t k = 0; k < 50; ++k)
        cases.push_back(whole.substr(0, 1 + (whole.size() - 2) * k / 49));
    // The overwritten file has the right length, but its first four bytes read as version
    // 16843009, far above the game's 350.
    cases.push_back(std::string(whole.size(), '\x01'));
    const std::string bak = std::string(writer.GetSettingPath(false).c_str()) + ".bak";
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        // Without this the copy from the previous round could pass for the one this round should
        // make.
        Kiln::File::fileDelete(bak.c_str());
        Put(writer, false, bytes);
        KQ::GameStartMenuScene reader(false);
        EXPECT_FALSE(reader.LoadCustomSetting());
        KQ::Game::MessageWindow const told = game->GetMessageWindow();
        EXPECT_TRUE(told.shown);
        EXPECT_EQ(std::string(told.text.c_str()), "Your settings could not be read and were reset");
        // Closed so that the next round's check cannot be met by a message still showing from this
        // one.
        game->CloseMessageWindow();
        EXPECT_EQ(Kiln::Utils::LoadStreamFromFile(Kiln::String(bak.c_str()), "rb").str(), bytes);
        reader.SaveCustomSetting();
        EXPECT_EQ(Kiln::Utils::LoadStreamFromFile(Kiln::String(bak.c_str()), "rb").str(), bytes)
            << "the copy outlives the save";
    }
}

// A file that is not a record this program wrote is refused with a trace line, whether it
// stops short or reads whole as rubbish would: the screen keeps its defaults (a custom game
// its two easy opponents) and the file stays on disk until the screen saves over it.
TEST_F(SetupSceneFiles, ADamagedFileKeepsEveryDefault)
{
    game->GetAIInfoList().LoadAIInfos();
    KQ::GameStartMenuScene writer(false);
    writer.settings = Chosen();
    writer.SaveCustomSetting();
    const std::string whole = FileOf(writer, false);
    // Keeps the cuts and the byte change below inside the file; an index past the end would be
    // undefined.
    ASSERT_GT(whole.size(), 20u);
    std::string flagByte = whole;
    // Offset 5 lies behind the four version bytes and the record's first flag.
    flagByte[5] = 'a';  // the real-time flag: any byte but 0 reads as true
    // Each case spoils one thing. The two version cases replace the first four bytes and keep a
    // good record behind them, so the version alone must cause the refusal. In the last one the
    // letters "not " are read as a version number far above 350.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut in the version", whole.substr(0, 2)},
        {"cut in the record", whole.substr(0, 9)},
        {"cut at the last byte", whole.substr(0, whole.size() - 1)},
        {"a byte after the record", whole + "x"},
        {"a flag that is neither 0 nor 1", flagByte},
        {"version 0", SettingsBytes().i(0).out + whole.substr(4)},
        {"a version newer than the game's", SettingsBytes().i(351).out + whole.substr(4)},
        {"text", "not a binary configuration"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Put(writer, false, c.bytes);
        // Starts capturing after the file is in place and just before the load whose trace line is
        // checked.
        TraceCapture trace;
        KQ::GameStartMenuScene reader(false);
        EXPECT_FALSE(reader.LoadCustomSetting());
        EXPECT_TRUE(reader.settings == KQ::GameStartMenuScene(false).settings);
        // A refused file must not leave colours marked either, or the default opponents would find
        // them taken.
        EXPECT_TRUE(reader.colours.used.empty());
        EXPECT_TRUE(trace.contains("Setup: \"" + std::string(reader.GetSettingPath(false).c_str()) +
                                   "\" is damaged: not read, the screen keeps its defaults"));
        EXPECT_EQ(FileOf(reader, false), c.bytes) << "the file stays as it was";
        // The screen puts the new game's opponents in, as without a file.
        KQ::GameStartMenuScene shown(false);
        shown.loadResources();
        EXPECT_FALSE(shown.settings.slots[0].empty);
        EXPECT_FALSE(shown.settings.slots[1].empty);
        EXPECT_TRUE(shown.settings.slots[2].empty);
        EXPECT_TRUE(shown.settings.flights[0]);
        EXPECT_FALSE(shown.settings.flights[1]);
        EXPECT_FALSE(shown.settings.flights[2]);
        // Closing the screen saves its settings over the custom file, so the damaged bytes are put
        // back afterwards.
        shown.releaseResources();
        Put(writer, false, c.bytes);
        KQ::GameStartMenuScene pap(true);
        Put(pap, true, c.bytes);
        pap.LoadPaPSetting();
        EXPECT_TRUE(pap.settings == KQ::GameStartMenuScene(true).settings);
    }
    // A missing file ends in the same defaults as a damaged one.
    KQ::GameStartMenuScene none(true);
    Kiln::File::fileDelete(none.GetSettingPath(true).c_str());
    none.LoadPaPSetting();
    EXPECT_TRUE(none.settings == KQ::GameStartMenuScene(true).settings);
    EXPECT_FALSE(KQ::GameStartMenuScene(false).GetSettingPath(false).isEmpty());
}

// With no profile there is no path to save under. The final save has no result to check; it passes
// by returning without trouble.
TEST_F(SetupSceneFiles, WithoutAProfileNothingIsReadOrWritten)
{
    game->SetProfiles(nullptr);
    KQ::GameStartMenuScene scene(false);
    EXPECT_TRUE(scene.GetSettingPath(false).isEmpty());
    EXPECT_FALSE(scene.LoadCustomSetting());
    scene.SaveCustomSetting();
}

// A filled computer slot, used both to set up a scene and as the expected value after a reload.
KQ::SetupSlotRecord Computer(const char* id, int colour)
{
    KQ::SetupSlotRecord slot;
    slot.empty = false;
    slot.computer = true;
    slot.opponentId = id;
    slot.colour = colour;
    return slot;
}

TEST_F(SetupSceneFiles, StartingTurnsTheChoicesIntoTheMission)
{
    game->GetAIInfoList().LoadAIInfos();
    // Each case lists the choices made on the screen, then what the mission must contain.
    // `players` counts the opponents alone: one filled slot gives 1.
    struct Case {
        const char* what;
        bool passAndPlay;
        bool expansion;
        std::array<bool, 3> flights;
        std::array<bool, 3> occupied;
        const char* flightOption;
        std::vector<int> roundTypes;
        std::set<std::string> plans;
        size_t players;
    };
    const std::set<std::string> classic = {"I", "II", "III"};
    // With no flight chosen the mission still gets round 1. In the second case flight III is off,
    // so the rounds are 1 and 2, yet all three chosen plans stay available. In the third the two
    // empty slots are skipped, so the opponent of the last slot becomes players[0].
    const Case cases[] = {
        {"all flights off plays flight I",
         false,
         false,
         {false, false, false},
         {true, true, false},
         "noGivingUp",
         {1},
         classic,
         2},
        {"expansion plans with a flight off",
         false,
         true,
         {true, true, false},
         {true, false, false},
         "autopilot",
         {1, 2},
         {"I", "II-growing", "III-amoeba_with_random_holes"},
         1},
        {"only slot 4", true, false, {true, true, true}, {false, false, true}, "sometimes", {1, 2, 3}, classic, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same game serves all cases, and exactly one mission is expected from each.
        game->run.clear();
        KQ::GameStartMenuScene scene(c.passAndPlay);
        scene.settings.expansion = c.expansion;
        scene.settings.flights = c.flights;
        // Set for every case, though only the expansion uses it: the classic cases must still end
        // up with I, II and III.
        scene.settings.shipPlans = {"I", "II-growing", "III-amoeba_with_random_holes"};
        scene.settings.flightOption = c.flightOption;
        scene.settings.classicDeck = "classicScript";
        scene.settings.expansionDeck = "expansionScript";
        // The slots get colours 2, 3 and 4, so no two opponents share one.
        for (size_t i = 0; i < 3; ++i)
            if (c.occupied[i])
                scene.settings.slots[i] = Computer(c.passAndPlay ? "easy_basic_pap" : "easy_basic", int(i) + 2);
        ASSERT_TRUE(scene.StartGame());
        ASSERT_EQ(game->run.size(), 1u);
        const KQ::MissionDescription& m = game->run[0];
        std::vector<int> types;
        for (const KQ::MissionRound& round : m.rounds) {
            types.push_back(int(round.shipPlanType));
            EXPECT_FALSE(round.partsInfos.empty());
        }
        EXPECT_EQ(types, c.roundTypes);
        // Compared as a set, so neither the order of the plans nor a repeated one matters.
        std::set<std::string> plans;
        for (const Kiln::String& plan : m.availableShipPlans)
            plans.insert(plan.c_str());
        EXPECT_EQ(plans, c.plans);
        ASSERT_EQ(m.players.size(), c.players);
        EXPECT_EQ(m.playersCount, int32_t(c.players));
        EXPECT_TRUE(m.players[0].aiId.EndsWith(".ai", true)) << "the opponent's description file";
        EXPECT_EQ(m.isPassAndPlay, c.passAndPlay);
        EXPECT_EQ(m.gameType,
                  c.passAndPlay ? KQ::MissionDescriptionTypes::TurnBased : KQ::MissionDescriptionTypes::RealTime);
        EXPECT_EQ(m.deckPreparationScript, Kiln::String(c.expansion ? "expansionScript" : "classicScript"));
        EXPECT_EQ(m.flightOption, KQ::GameStartMenuScene::GetFlightOption(c.flightOption));
        EXPECT_EQ(m.name, scene.GetTitleText());
        // A successful start turns off the save on closing, while a refused one leaves it on.
        EXPECT_FALSE(scene.saveOnRelease);
    }
    // A text that is no known option, such as "sometimes", falls back to full control.
    EXPECT_EQ(KQ::GameStartMenuScene::GetFlightOption("sometimes"), KQ::MissionDescriptionTypes::fullControl);
    EXPECT_EQ(KQ::GameStartMenuScene::GetFlightOption("noGivingUp"), KQ::MissionDescriptionTypes::noGivingUp);
}

TEST_F(SetupSceneFiles, ARefusedStartSaysSoAndKeepsSavingOnRelease)
{
    game->run.clear();
    KQ::GameStartMenuScene scene(false);
    // A default record has three empty slots, which is what makes the start fail.
    scene.settings = KQ::SetupSettings();
    EXPECT_FALSE(scene.StartGame());
    EXPECT_TRUE(game->run.empty()) << "nothing runs without an opponent";
    const KQ::Game::MessageWindow window = game->GetMessageWindow();
    EXPECT_TRUE(window.shown);
    EXPECT_EQ(window.title, Kiln::String("Info"));
    EXPECT_EQ(window.text, Kiln::String("Add at least one more player to start the game."));
    EXPECT_TRUE(scene.saveOnRelease) << "a change after a refused start is not lost on close";

    // Adding an opponent, then closing the screen, keeps that opponent.
    scene.settings.slots[0] = Computer("easy_basic", 3);
    // Releasing the screen is what writes the file here; there is no explicit save. The second
    // scene then reads it from disk.
    scene.releaseResources();
    KQ::GameStartMenuScene again(false);
    ASSERT_TRUE(again.LoadCustomSetting());
    EXPECT_TRUE(again.settings.slots[0] == Computer("easy_basic", 3));
}

TEST_F(SetupSceneFiles, ANewCustomGameHasTwoEasyOpponentsInColoursOfTheirOwn)
{
    game->GetAIInfoList().LoadAIInfos();
    KQ::GameStartMenuScene first(false);
    Kiln::File::fileDelete(first.GetSettingPath(false).c_str());
    // Has to be set before loadResources(), which picks the opponents' colours around the local
    // player's. Blue is also the pool's first choice, so an opponent would get it if it were not
    // reserved.
    profile->SetFavouriteColor(Kiln::COLOR_BLUE);
    first.loadResources();
    for (size_t i = 0; i < 2; ++i) {
        const KQ::SetupSlotRecord& slot = first.settings.slots[i];
        ASSERT_FALSE(slot.empty) << i;
        // The slot holds just an id; the difficulty has to be looked up in the list loaded at the
        // start of the test.
        const KQ::AIInfo* ai = game->GetAIInfo(slot.opponentId, false);
        ASSERT_NE(ai, nullptr) << i;
        EXPECT_EQ(ai->difficulty, KQ::AISettings::Easy);
        EXPECT_NE(slot.colour, Kiln::COLOR_BLUE) << "the local player's";
    }
    EXPECT_NE(first.settings.slots[0].colour, first.settings.slots[1].colour);
    EXPECT_TRUE(first.settings.slots[2].empty);
    first.releaseResources();

    KQ::GameStartMenuScene pap(true);
    // Deleted for the same reason as the custom file above: a saved game would bring its own
    // opponents.
    Kiln::File::fileDelete(pap.GetSettingPath(true).c_str());
    pap.loadResources();
    for (const KQ::SetupSlotRecord& slot : pap.settings.slots)
        EXPECT_TRUE(slot.empty) << "pass and play starts with no one";
    pap.releaseResources();
}

}  // namespace
