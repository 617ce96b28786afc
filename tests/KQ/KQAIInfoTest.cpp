// Computer opponents: the descriptor files and the list the game fills from them, the
// tuning files and their scalings, and the bundle's own opponents.
#include "KQAIInfo.h"
#include "KQAIInfoList.h"
#include "KQAISettings.h"
#include "KQPlayer.h"

#include "PlatformFixture.h"
#include "TraceCapture.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

class AIInfoTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        s3eFileReadConfig();
    }
    // Creates missing folders first, because an output stream does not. The temporary stream
    // closes at the end of its statement, so the text is written out before the next line of a
    // test loads it. A second call with the same path replaces the content, which the descriptor
    // cases rely on.
    void put(const std::string& relative, const std::string& text)
    {
        std::filesystem::create_directories((home / relative).parent_path());
        std::ofstream(home / relative) << text;
    }
    // Keeps the list's order, so comparing with a literal vector checks the order as well as the
    // members.
    static std::vector<std::string> ids(const std::vector<std::unique_ptr<KQ::AIInfo>>& list)
    {
        std::vector<std::string> out;
        for (auto const& info : list)
            out.push_back(info->idName.c_str());
        return out;
    }
};

TEST_F(AIInfoTest, TheListTakesDescriptorNamesOnlyInNameOrder)
{
    // Names whose text after the first dot is "ai" and nothing else.
    struct Name {
        const char* name;
        bool descriptor;
    } const names[] = {{"easyBasic.ai", true}, {"x.b.ai", false}, {"a.ai.bak", false}, {"ai", false},
                       {"b.AI", false},        {".ai", true},     {"c.aipref", false}};
    // The match is case-sensitive, so "b.AI" fails. ".ai" passes because nothing is asked of the
    // part before the dot, while "ai" has no dot at all.
    for (Name const& n : names)
        EXPECT_EQ(KQ::AIInfoList::IsDescriptorName(n.name), n.descriptor) << n.name;

    // kNameBuffer - 3 letters and the three characters of ".ai" make exactly kNameBuffer
    // characters, which leaves no room for a terminating null. The load has to skip such a name
    // and trace it.
    std::string const longName = std::string(KQ::AIInfoList::kNameBuffer - 3, 'l') + ".ai";
    // Written before alpha, so a list in order of creation would fail the comparison below.
    put("fixture/aiConfigs/default/zeta.ai", "idName: zeta\n");
    put("fixture/aiConfigs/default/alpha.ai", "idName: alpha\n");
    put("fixture/aiConfigs/default/x.b.ai", "idName: skipped\n");
    put("fixture/aiConfigs/default/" + longName, "idName: too_long\n");
    put("fixture/aiConfigs/default/broken.ai", "- not\n- a mapping\n");
    put("fixture/aiConfigs/extra.ai", "idName: extra\n");
    put("fixture/aiConfigs/tuning.aipref", "idName: tuning\n");
    // Has to exist before the load, whose messages about the skipped files are checked afterwards.
    TraceCapture trace;
    KQ::AIInfoList list;
    list.LoadAIInfos("fixture/");
    EXPECT_EQ(ids(list.opponents), (std::vector<std::string>{"alpha", "zeta"}));
    EXPECT_EQ(ids(list.extra), (std::vector<std::string>{"extra"}));
    EXPECT_TRUE(trace.contains("above 49; skipped"));
    EXPECT_TRUE(trace.contains("broken.ai\" does not load as a mapping"));
    EXPECT_STREQ(list.opponents[0]->path.c_str(), "fixture/aiConfigs/default/alpha.ai");
    // A folder that cannot be listed leaves its list empty.
    list.LoadAIInfos("nowhere/");
    // Both lists held entries from the first load, so this also shows that a load starts afresh
    // instead of adding to them.
    EXPECT_TRUE(list.opponents.empty());
    EXPECT_TRUE(list.extra.empty());
}

TEST_F(AIInfoTest, ADescriptorReadsItsKeysWithTheirFallbacks)
{
    struct Case {
        const char* what;
        const char* text;
        // A name in the file is used as it stands and leaves the description key empty. Otherwise
        // both keys come from the id without its first "_pap": "a_papb_pap" gives "ab_pap", and
        // "_desc" is added for the description.
        const char* nameKey;
        const char* descriptionKey;
        // Letters become numbers in the order of the file: "ybr" gives {4, 2, 1}, and "rgx" gives
        // {1, 3} because x is dropped without failing the load.
        std::vector<int32_t> colours;
        KQ::AIInfo::ECharacter character;
        KQ::AISettings::EDifficulty difficulty;
        // The file's own word, kept even where it is not recognised: "brutal" falls back to Easy
        // but still reads "brutal" here. "normal" and "medium" are two words for the same Normal.
        const char* difficultyText;
        int32_t gender;
        bool turnBased;
    };
    Case const cases[] = {
        {"a name of its own has no description",
         "idName: foo\nname: Foo\ncolor: rgx\ncharacter: rich\n",
         "Foo",
         "",
         {1, 3},
         KQ::AIInfo::Rich,
         KQ::AISettings::Easy,
         "",
         0,
         false},
        {"the id gives both keys, without its first _pap",
         "idName: foo_pap\ndifficulty: normal\ntype: turn\ngender: female\ncolor: ybr\n",
         "foo",
         "foo_desc",
         {4, 2, 1},
         KQ::AIInfo::NoCharacter,
         KQ::AISettings::Normal,
         "normal",
         1,
         true},
        {"only the first _pap goes",
         "idName: a_papb_pap\ndifficulty: medium\ncharacter: safe\n",
         "ab_pap",
         "ab_pap_desc",
         {},
         KQ::AIInfo::Safe,
         KQ::AISettings::Normal,
         "medium",
         0,
         false},
        {"unknown words fall back; capitals are no colours",
         "idName: odd\ndifficulty: brutal\ncharacter: sly\ngender: other\ntype: Turn\ncolor: RB\n",
         "odd",
         "odd_desc",
         {},
         KQ::AIInfo::NoCharacter,
         KQ::AISettings::Easy,
         "brutal",
         0,
         false},
        {"nothing at all", "{}\n", "", "_desc", {}, KQ::AIInfo::NoCharacter, KQ::AISettings::Easy, "", 0, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        put("aiConfigs/case.ai", c.text);
        // A new record for each case, so that a value left by the previous one cannot pass for a
        // fallback.
        KQ::AIInfo info;
        ASSERT_TRUE(info.LoadFromConfFile("aiConfigs/case.ai"));
        EXPECT_STREQ(info.GetNameLocKey().c_str(), c.nameKey);
        EXPECT_STREQ(info.GetDescriptionLocKey().c_str(), c.descriptionKey);
        EXPECT_EQ(info.colours, c.colours);
        EXPECT_EQ(info.character, c.character);
        EXPECT_EQ(info.difficulty, c.difficulty);
        EXPECT_STREQ(info.difficultyText.c_str(), c.difficultyText);
        EXPECT_EQ(info.gender, c.gender);
        EXPECT_EQ(info.turnBased, c.turnBased);
    }
    // Bounded lists, and a file that is no descriptor leaves the record alone.
    std::string many = "idName: many\ncolor: " + std::string(500, 'r') + "\nshipTypes:\n";
    for (int i = 0; i < 500; ++i)
        many += "  - type" + std::to_string(i) + "\n";
    put("aiConfigs/many.ai", many);
    KQ::AIInfo info;
    ASSERT_TRUE(info.LoadFromConfFile("aiConfigs/many.ai"));
    // 500 entries were given for each list. The load still succeeds, the sizes come out at the
    // limits, and the entries keep their order, as "type1" at index 1 shows.
    EXPECT_EQ(info.colours.size(), KQ::AIInfo::kMaxColours);
    ASSERT_EQ(info.shipTypes.size(), KQ::AIInfo::kMaxShipTypes);
    EXPECT_STREQ(info.shipTypes[1].c_str(), "type1");
    put("aiConfigs/list.ai", "- idName: nope\n");
    EXPECT_FALSE(info.LoadFromConfFile("aiConfigs/list.ai"));
    EXPECT_FALSE(info.LoadFromConfFile("aiConfigs/absent.ai"));
    EXPECT_STREQ(info.idName.c_str(), "many");
}

TEST_F(AIInfoTest, ScalingsCompoundInPlaceAndRefuseFactorsThatAreNoPositiveNumbers)
{
    KQ::AISettings s;
    EXPECT_FLOAT_EQ(s.stupidity, 10.0f);
    EXPECT_FLOAT_EQ(s.hitsImportance[3][2], 0.33f);
    s.placePartDelay = 1000;
    s.cardsLookingDelay = 1001;
    s.revealedDoNotFitDelay = 100;
    s.placingRevealedPartDelay = 100;
    s.startDelay = 1500;
    ASSERT_TRUE(s.ModifyBuildSpeed(4.0f));
    // The factor 4 acts on each pause with its own power: 4 takes 1000 to 4000, its square root 2
    // takes 1001 to 2002, and 4^1.5 = 8 takes 100 to 800. startDelay is not scaled.
    EXPECT_EQ(s.placePartDelay, 4000);
    EXPECT_EQ(s.cardsLookingDelay, 2002);
    EXPECT_EQ(s.revealedDoNotFitDelay, 1131);  // 100 x 4^1.75
    EXPECT_EQ(s.placingRevealedPartDelay, 800);
    EXPECT_EQ(s.startDelay, 1500);
    ASSERT_TRUE(s.ModifyBuildSpeed(4.0f));
    EXPECT_EQ(s.placePartDelay, 16000);
    EXPECT_EQ(s.cardsLookingDelay, 4004);
    // Holds the latest factor, not the product: placePartDelay has grown sixteenfold by now, yet
    // this still reads 4.
    EXPECT_FLOAT_EQ(s.buildSpeedFactor, 4.0f);

    s.openConnectorsSanction = 5;
    s.dropImprovementConst = 10;
    s.expectedImprovementInit = 21;
    s.wantsRevealAdvCards = 5.0f;
    ASSERT_TRUE(s.ModifyBuildQuality(2.0f));
    // Quality divides some fields and multiplies others, and integer fields lose the fraction: 5 /
    // 2 gives 2, 21 / 2 gives 10, and 10 x sqrt(2) = 14.14 gives 14. The float field keeps its
    // 2.5.
    EXPECT_EQ(s.openConnectorsSanction, 2);
    EXPECT_EQ(s.dropImprovementConst, 14);
    EXPECT_EQ(s.expectedImprovementInit, 10);
    EXPECT_FLOAT_EQ(s.wantsRevealAdvCards, 2.5f);
    EXPECT_FLOAT_EQ(s.buildQualityFactor, 2.0f);

    // A campaign percentage of 0 gives 100 / 0.
    float const refused[] = {0.0f, -1.0f, 100.0f / 0.0f, std::numeric_limits<float>::quiet_NaN()};
    // The expected numbers are those left by the successful calls above, so a factor applied
    // before it was checked would show. NaN needs a check of its own kind, because it compares
    // false with everything and would slip past a plain "factor <= 0".
    for (float factor : refused) {
        SCOPED_TRACE(factor);
        TraceCapture trace;
        EXPECT_FALSE(s.ModifyBuildSpeed(factor));
        EXPECT_FALSE(s.ModifyBuildQuality(factor));
        EXPECT_FALSE(s.ModifyBuildDifficulty(factor));
        EXPECT_EQ(s.placePartDelay, 16000);
        EXPECT_EQ(s.openConnectorsSanction, 2);
        EXPECT_FLOAT_EQ(s.buildSpeedFactor, 4.0f);
        EXPECT_FLOAT_EQ(s.buildQualityFactor, 2.0f);
        EXPECT_TRUE(trace.contains("refused; the tuning is unchanged"));
    }
    // Huge factors stop at the ends of the int range, and a pause at the longest a pause may be.
    ASSERT_TRUE(s.ModifyBuildSpeed(1e30f));
    // The product, 16000 x 1e30, has to be limited while it is still a floating-point number:
    // converting one outside the int range is undefined.
    EXPECT_EQ(s.placePartDelay, 16000);
    s.expectedImprovementInit = -7;
    ASSERT_TRUE(s.ModifyBuildDifficulty(1e-30f));
    // -7 / 1e-30 is about -7e30, far below the int range. The starting value has to be negative
    // for the result to reach this end.
    EXPECT_EQ(s.expectedImprovementInit, std::numeric_limits<int32_t>::min());
    // The difficulty call hands its factor to the speed scaling as well, replacing the 1e30
    // recorded there before.
    EXPECT_FLOAT_EQ(s.buildSpeedFactor, 1e-30f);
}

TEST_F(AIInfoTest, TuningFilesOverwriteTheirFieldsAndADamagedOneChangesNothing)
{
    put("t/full.aipref", "hitsImportance: [[1, 2], [3, 4, 5, 6, 7], 8]\nspeedConstant: 2.5\n");
    put("t/full.aispeed", "pickPartDelay: 900\n");
    put("t/keep.aispeed", "pickPartDelay: 700\ndropedPartProtectedTime: 50\n");
    put("t/bad.aiqual", "[1, 2\n");
    KQ::AISettings s;
    s.batteryConstant = 9.0f;
    ASSERT_TRUE(s.LoadPreferences("t/full.aipref"));
    // Rows of uneven shape are accepted: [1, 2] leaves the rest of its row at 0, the row of five
    // still gives 6 at index 3, a plain 8 in place of a row gives 0, and so does the fourth row,
    // which the file lacks.
    EXPECT_FLOAT_EQ(s.hitsImportance[0][1], 2.0f);
    EXPECT_FLOAT_EQ(s.hitsImportance[0][2], 0.0f);
    EXPECT_FLOAT_EQ(s.hitsImportance[1][3], 6.0f);
    EXPECT_FLOAT_EQ(s.hitsImportance[2][0], 0.0f);
    EXPECT_FLOAT_EQ(s.hitsImportance[3][3], 0.0f);
    EXPECT_FLOAT_EQ(s.speedConstant, 2.5f);
    // Was 9 before the load. A preferences file without this key resets it to 0, whereas a delays
    // file leaves a pause it does not name as it was.
    EXPECT_FLOAT_EQ(s.batteryConstant, 0.0f);
    // The order matters: this file sets both pauses, then the next one changes pickPartDelay from
    // 700 to 900 and has no say about the 50.
    ASSERT_TRUE(s.LoadDelays("t/keep.aispeed"));
    ASSERT_TRUE(s.LoadDelays("t/full.aispeed"));
    EXPECT_EQ(s.pickPartDelay, 900);
    EXPECT_EQ(s.dropedPartProtectedTime, 50) << "kept from the file that had it";
    // Set by hand to show that neither failing load resets it; one file has an unclosed bracket,
    // the other does not exist.
    s.buildOptimism = 3.0f;
    TraceCapture trace;
    EXPECT_FALSE(s.LoadQuality("t/bad.aiqual"));
    EXPECT_FALSE(s.LoadQuality("t/absent.aiqual"));
    EXPECT_FLOAT_EQ(s.buildOptimism, 3.0f);
    EXPECT_TRUE(trace.contains("t/bad.aiqual\" does not load as a mapping"));

    // Pauses of billions of milliseconds, or below zero, would never let the game end.
    put("t/long.aispeed", "startDelay: 3000000000\nturnClockDelay: -40\npickPartDelay: 2000000000\n");
    TraceCapture pauses;
    ASSERT_TRUE(s.LoadDelays("t/long.aispeed"));
    EXPECT_EQ(s.pickPartDelay, 16000);
    // 3000000000 does not fit a signed 32-bit integer, so only the range is fixed here and not a
    // value. 2000000000 does fit and is cut to 16000, and -40 is raised to 0.
    EXPECT_GE(s.startDelay, 0);
    EXPECT_LE(s.startDelay, 16000);
    EXPECT_EQ(s.turnClockDelay, 0);
    EXPECT_TRUE(pauses.contains("t/long.aispeed: pickPartDelay of 2000000000 ms is outside 0 to 16000"));

    // An opponent slowed down a hundredfold still pauses no longer than any pause may.
    put("t/slow.aispeed", "cardsLookingDelay: 3000\nplacePartDelay: 1000\nturnClockDelay: 4000\n");
    ASSERT_TRUE(s.LoadDelays("t/slow.aispeed"));
    TraceCapture slowed;
    ASSERT_TRUE(s.ModifyBuildSpeed(100.0f));
    // The square root of 100 makes this 3000 x 10 = 30000 before the limit. placePartDelay takes
    // the whole factor, 1000 x 100 = 100000, which is the figure the trace names.
    EXPECT_EQ(s.cardsLookingDelay, 16000);
    EXPECT_EQ(s.placePartDelay, 16000);
    EXPECT_EQ(s.turnClockDelay, 16000);
    EXPECT_TRUE(slowed.contains("slowed down: placePartDelay of 100000 ms is outside 0 to 16000"));
}

TEST_F(AIInfoTest, TheBundleOffersEveryOpponentAndHarderOnesPlayBetter)
{
    KQ::AIInfoList list;
    // Five opponents for each of three difficulties and two kinds make the 30 expected next.
    list.LoadAIInfos();
    // Four characters and one drawn at random, per difficulty and kind.
    ASSERT_EQ(list.opponents.size(), 30u);
    std::set<std::string> seen;
    for (auto const& info : list.opponents) {
        SCOPED_TRACE(info->path.c_str());
        EXPECT_TRUE(seen.insert(info->idName.c_str()).second) << "ids are unique";
        // Id and content have to agree in both directions: no character exactly when the id
        // contains "_random", and, further down, turn-based exactly when it contains "_pap".
        EXPECT_EQ(info->character == KQ::AIInfo::NoCharacter,
                  std::string(info->idName.c_str()).find("_random") != std::string::npos);
        EXPECT_FALSE(info->colours.empty());
        EXPECT_EQ(std::string(info->idName.c_str()).find("_pap") != std::string::npos, info->turnBased);
    }
    // The flag decides whether the extra descriptors are searched too: "alterEgo" is found with
    // true and not with false.
    EXPECT_NE(list.GetAIInfo("hard_basic_pap", false), nullptr);
    EXPECT_EQ(list.GetAIInfo("alterEgo", false), nullptr) << "an extra descriptor";
    ASSERT_NE(list.GetAIInfo("alterEgo", true), nullptr);
    EXPECT_TRUE(list.GetAIInfo("alterEgo", true)->turnBased);
    // The counterpart of a seat that switches building mode.
    for (bool turn : {false, true}) {
        // Only the kind changes between the two passes, so the lookup has to find the same
        // opponent with and without "_pap".
        KQ::AIInfo const* safe = list.GetAIInfo(turn, KQ::AISettings::Normal, KQ::AIInfo::Safe);
        ASSERT_NE(safe, nullptr);
        EXPECT_STREQ(safe->idName.c_str(), turn ? "medium_safe_pap" : "medium_safe");
    }
    // NoCharacter is matched as a value of its own and does not mean any character, so the random
    // opponent comes back.
    ASSERT_NE(list.GetAIInfo(true, KQ::AISettings::Hard, KQ::AIInfo::NoCharacter), nullptr);
    EXPECT_STREQ(list.GetAIInfo(true, KQ::AISettings::Hard, KQ::AIInfo::NoCharacter)->idName.c_str(),
                 "hard_random_pap");

    // Per character, each step of difficulty errs less, places sooner and expects more.
    for (const char* character : {"Basic", "Rich", "Safe", "Angry"}) {
        // Filled in the order easy, medium, hard, so comparing neighbours below covers the whole
        // chain.
        std::vector<Ptr<KQ::AISettings>> tunings;
        for (const char* difficulty : {"easy", "medium", "hard"}) {
            Ptr<KQ::Player> p = new KQ::Player;
            // File names join the difficulty and the capitalised character, as in "easyBasic.ai",
            // unlike the ids with their underscores.
            p->SetAI(Kiln::String((std::string("aiConfigs/default/") + difficulty + character + ".ai").c_str()));
            ASSERT_TRUE(p->aiSettings);
            tunings.push_back(p->aiSettings);
        }
        for (size_t i = 1; i < tunings.size(); ++i) {
            SCOPED_TRACE(std::string(character) + " " + std::to_string(i));
            KQ::AISettings const& easier = *tunings[i - 1];
            KQ::AISettings const& harder = *tunings[i];
            EXPECT_GT(int(harder.difficulty), int(easier.difficulty));
            EXPECT_LT(harder.stupidity, easier.stupidity);
            EXPECT_LT(harder.placePartDelay, easier.placePartDelay);
            EXPECT_LT(harder.pickPartDelay, easier.pickPartDelay);
            EXPECT_GT(harder.expectedImprovementInit, easier.expectedImprovementInit);
            EXPECT_GT(harder.openConnectorsSanction, easier.openConnectorsSanction);
            EXPECT_FLOAT_EQ(harder.speedConstant, easier.speedConstant) << "the character sets the weights";
        }
    }
}

}  // namespace
