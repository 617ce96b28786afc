// The data check on small trees of its own: each planted fault is reported with the file
// that asks and the missing entry, and what only looks like a name is left alone.
#include "DataCheck.h"
#include "ToolsTestSupport.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Plants a small source tree and a bundle to match it, runs the data check over both and compares
// the problem lines that come back. SetUp writes a state on which the check must find nothing, so
// a line that appears after a test has damaged one spot comes from that damage. The helpers
// overwrite whole files below the same two folders, so the last call before check() decides what
// the check sees. Most tests call the check in-process through check(); the last one runs the
// command itself and looks at its exit status and output.
class DataCheckTest : public ::testing::Test {
public:  // the cases' planting functions reach the tree
    void SetUp() override
    {
        // The helpers below parse YAML and save it in binary form through the engine's Config, so
        // this comes before the first of them. It runs once more for each case of the table test.
        Kiln::Config::Init2F();
        // The two folders are siblings, so that a file present in the source tree but not in the
        // bundle really is absent for the check, and so that both can be deleted without touching
        // scratch.path itself.
        root = scratch.path / "src";
        bundle = scratch.path / "bundle";
        // A tree that passes: code, a layout, a string table in the one listed language, the
        // asset list and the bundle made from them.
        code("source/KQMenu.cpp",
             "// \"rom://commented/out.png\" is no name\n"
             "void f() {\n"
             "    Load(\"rom://common/button.png\");\n"
             "    Load(\"flightScene/dice%d.png\");\n"
             "    Say(x->Msg(\"HELLO\"));\n"
             "    Say(g->GetStringManager(\"gameStrings\")->Msg(\"HELLO\"));\n"
             "    Say(CommonText(\"DIE\"));\n"
             "    Play(\"ui/tap.ogg\");\n"
             "    Open(\"rom://config\");\n"
             "    rm->LoadAtlas(\"atlases/ui\", true, \"\");\n"
             "    rm->LoadAtlas(\"pages/p%d.pack\", \"pages/p%d.png\", 2, true, \"\");\n"
             "    Write(\"ram://saves/game.yaml\");\n"
             "}\n");
        // One entry with both kinds of reference a layout makes: a picture, which button.png in
        // the bundle answers, and a text key, which HELLO in the English table answers.
        toolstest::plant(root / "data/layouts/menu.yaml", "button: {image: common/button.png, ltext: HELLO}\n");
        // The value of DIE holds a picture inside a text, so this table needs
        // flightScene/dice1.png in the bundle as well. The doubled escapes leave \" in the file,
        // which YAML reads as a plain quote within its double-quoted value.
        toolstest::plant(root / "data/localization_strings/game_strings_EN.yaml",
                         "HELLO: Hello\nDIE: \"<img src=\\\"flightScene/dice1.png\\\" />\"\n");
        toolstest::plant(root / "data/assets.tsv",
                         "common/button.png\timage\t40x15\tbutton\nflightScene/dice1.png\timage\t8x8\tdie\n");
        // Writes config.v2 and the EN flag. With EN alone no translated table is needed; the cases
        // about translations call this again with DE added.
        languages({"EN"});
        // The one entry gives each key the check asks for; the test on incomplete entries shows
        // that leaving out objectivesCount or vr is reported. Neither pach.png nor ach.png is
        // planted, yet the first test expects no problem from them.
        achievementStructure(
            "- {name: a, preDesc: A, postDesc: B, points: 5, objectivesCount: 1, category: c, "
            "preImage: pach.png, postImage: ach.png, hidden: false, repeatable: false, "
            "invisible: false, showProgressAfterAchieved: false, vr: false}\n");
        // Four texts for the one achievement: A and B are its preDesc and postDesc, "a" is its
        // name and "c" its category. A description key outside this table is a problem, which the
        // test on incomplete entries uses with a_post.
        toolstest::plant(bundle / "localization_strings/achievements_strings_EN.yaml",
                         "A: Do it\nB: Done\na: The title\nc: The tab\n");
        // Pictures and sounds in this tree hold just a word such as "png". The tests are about
        // whether a named file is there, so the content need not be a real image.
        toolstest::plant(bundle / "common/button.png", "png");
        toolstest::plant(bundle / "flightScene/dice1.png", "png");
        // LoadAtlas("atlases/ui", ...) stands for numbered pages, and the check asks for the first
        // one: the base name plus 1, as a .pack and as a .png. Both files are needed; one case
        // deletes only the .png and expects its own line.
        toolstest::plant(bundle / "atlases/ui1.pack", "button 0 0 4 4\n");
        toolstest::plant(bundle / "atlases/ui1.png", "png");
        // Copied from the source table so that the two start out equal. Cases that replace only
        // this copy expect a path that begins with "localization_strings/", without the leading
        // "data/".
        toolstest::plant(bundle / "localization_strings/game_strings_EN.yaml",
                         toolstest::slurp(root / "data/localization_strings/game_strings_EN.yaml"));
        // A tile-type catalogue: its pictures lie below "parts/", a missing "image" is the
        // name + ".png".
        toolstest::plant(root / "data/parts/types.yaml",
                         "- {name: gun, active: gun_on.png, flightImg: gun_fly.png}\n"
                         "- {name: cabin, image: crew.png, active: [crew_a.png]}\n");
        // These are the five pictures the two tile types lead to. "gun" has no image, so gun.png
        // is asked for; "cabin" gives crew.png instead, so no cabin.png is planted. The active
        // picture may be a single name, as for gun, or a list, as for cabin.
        for (char const* picture : {"gun.png", "gun_on.png", "gun_fly.png", "crew.png", "crew_a.png"})
            toolstest::plant(bundle / "parts" / picture, "png");
        // The named sounds: files below "sounds/".
        toolstest::plant(root / "data/sounds/config.yaml", "tap: ui/tap.ogg\ndrop: [[build/drop.ogg, 0.5]]\n");
        // A deck file of what three flights deal, which every deck setting plays whole.
        std::string flights;
        // The inner loop runs 20 - 4 * round times: 16 cards of level 1, 12 of level 2 and 8 of
        // level 3, 36 in all. Eight is just what the piles of three flights take of level 3, so a
        // deck with one card fewer is reported. The count also fixes the index of a record
        // appended later: the existing ones are 0 to 35, so the new one is record 36.
        for (int round = 1; round <= 3; ++round)
            for (int n = 0; n < 20 - 4 * round; ++n)
                flights += "- {type: openspace, round: " + std::to_string(round) + "}\n";
        // The deck settings below and several cases read this same file, so a change of its
        // records moves the expected counts and indices in those cases too.
        toolstest::plant(bundle / "advCards/flights.yaml", flights);
        // The newline after the comment matters: "//" hides the rest of its line from the script
        // reader, so a SCRIPT word on that same line would not count.
        std::string scripts = "SCRIPTS\n// one per deck setting\n";
        // The six settings the check wants a deck script for. Each one loads the 36 cards and adds
        // them all once, so no card is held more often than in its deck file and no pile is short.
        for (char const* setting : {"originalDeck", "digitalDeck", "roughDeck", "customDeck", "vrDeck", "vrRoughDeck"})
            scripts +=
                std::string("SCRIPT ") + setting + " TmpDeckLoad advCards/flights.yaml DeckAddAllCards END_OF_SCRIPT\n";
        // The closing word goes on here, after the loop, because the six scripts share one SCRIPTS
        // block.
        toolstest::plant(bundle / "customScripts/decks.txt", scripts + "END_OF_SCRIPTS\n");
        // Supplies the targets of the two map files below: "dock" is the script that station a's
        // button starts, and ms_run is the mission that the button of the flight "run" starts.
        // Renaming either here breaks the reference there.
        toolstest::plant(bundle / "campaign/campaignScriptsEN/map.txt",
                         "SCRIPTS SCRIPT initcampaign END_OF_SCRIPT SCRIPT dock END_OF_SCRIPT MISSION ms_run "
                         "END_OF_MISSION\n");
        // The items the game runs by name, and each station's arrival script.
        toolstest::plant(bundle / "campaign/campaignScriptsEN/game.txt",
                         "SCRIPTS SCRIPT OnlyWinnerDlg END_OF_SCRIPT SCRIPT FinalRaceDlg END_OF_SCRIPT SCRIPT "
                         "merchantGivesUp END_OF_SCRIPT SCRIPT pirateEscape END_OF_SCRIPT SCRIPT treasureFound "
                         "END_OF_SCRIPT SCRIPT a_init END_OF_SCRIPT SCRIPT b_init END_OF_SCRIPT\n");
        // This hook lies in customScripts because a challenge runs without the campaign's scripts.
        // The same item in the campaign folder would not satisfy the check.
        toolstest::plant(bundle / "customScripts/hooks.txt", "SCRIPTS SCRIPT domination_Help END_OF_SCRIPT\n");
        // Two stations, a shuttle, a button and a flight between them.
        toolstest::plant(bundle / "campaign/campaignScriptsEN/nodes.yaml",
                         "- {name: a, shuttles: [[b, 5]], buttons: [[dockButton, dock, Dock]]}\n- {name: b}\n");
        // The button holds an id, a caption key and a mission: "go" must differ from the ids of
        // the station buttons, HELLO must be in the English game table and ms_run must be a
        // MISSION item. Source and destination have to be names in nodes.yaml, and STI is a ship
        // class the check accepts.
        toolstest::plant(bundle / "campaign/campaignScriptsEN/missions.yaml",
                         "- {name: run, source: a, destination: b, license: STI, button: [go, HELLO, ms_run]}\n");
        // The first sound is named twice, by Play("ui/tap.ogg") in the code and by "tap" in the
        // sound list. The second is named only in the list, as a file with a number beside it.
        // Both names leave out the "sounds/" folder, which the check puts in front.
        toolstest::plant(bundle / "sounds/ui/tap.ogg", "ogg");
        toolstest::plant(bundle / "sounds/build/drop.ogg", "ogg");
    }

    void code(std::string const& name, std::string const& text) { toolstest::plant(root / name, text); }
    // The campaign's script file with these items after the fixture's own.
    void campaign(std::string const& items)
    {
        toolstest::plant(
            bundle / "campaign/campaignScriptsEN/map.txt",
            "SCRIPTS SCRIPT dock END_OF_SCRIPT MISSION ms_run END_OF_MISSION " + items + "\nEND_OF_SCRIPTS\n");
        // The cast is "guru" alone, with a picture that is in the bundle and a colour of four
        // values from 0 to 255. That lets a script show guru without a problem, while a line for
        // "vey" is reported.
        toolstest::plant(bundle / "campaign/characters.yaml",
                         "- {name: guru, image: common/button.png, color: [1, 2, 3, 255]}\n");
    }

    // The packed achievements structure of this YAML.
    void achievementStructure(std::string const& yaml)
    {
        // The YAML goes through the engine's reader and is then saved in its binary form, so the
        // check meets a packed file and not plain text. A call replaces the whole structure, so
        // entries from an earlier call are gone.
        Ptr<Kiln::Config> const tree = Kiln::Config::LoadFromYamlString(yaml.data(), int(yaml.size()));
        // A failed ASSERT leaves only this helper, not the test that called it. The test would
        // then go on with whatever achi.v2 was there before, so look at this failure first when
        // later ones follow it.
        ASSERT_TRUE(tree);
        Kiln::String bytes;
        tree->SaveAsBinaryString(bytes, Kiln::Config::COMPRESSION_ZLIB_2F);
        // The length is passed because compressed data can hold zero bytes. Building the string
        // from c_str() alone would stop at the first of them and plant a cut-off file.
        toolstest::plant(bundle / "achievements/achi.v2", std::string(bytes.c_str(), size_t(bytes.length())));
    }

    // The packed engine configuration with these language codes.
    void languages(std::vector<std::string> const& codes)
    {
        // For {"EN"} this gives the version line, "languages:" and one entry {code: EN, name: EN}.
        // The list names every language wanted, not only the new ones: a call with DE alone would
        // drop EN from the configuration.
        std::string yaml = "version: 350\nlanguages:\n";
        for (std::string const& c : codes) {
            yaml += "  - {code: " + c + ", name: " + c + "}\n";
            // Each listed language also needs its flag, so it is planted here. A case about a
            // missing flag must therefore delete the file after this call. Flags from an earlier
            // call stay in the bundle.
            toolstest::plant(bundle / ("common/flags/" + c + ".png"), "png");
        }
        Ptr<Kiln::Config> const tree = Kiln::Config::LoadFromYamlString(yaml.data(), int(yaml.size()));
        ASSERT_TRUE(tree);
        Kiln::String bytes;
        tree->SaveAsBinaryString(bytes, Kiln::Config::COMPRESSION_ZLIB_2F);
        // The explicit length keeps zero bytes inside the packed data, as for the achievements.
        toolstest::plant(bundle / "config.v2", std::string(bytes.c_str(), size_t(bytes.length())));
    }

    // Runs the check afresh on the folders as they are now. Tests change the tree between two
    // calls and expect different answers, so the check must not keep results from one call to the
    // next.
    std::vector<std::string> check()
    {
        kdatacheck::Options options;
        options.sourceRoot = root.string();
        options.bundle = bundle.string();
        // Only this folder of the source tree is scanned for names in code. The last test passes
        // the same word to the command as its third argument.
        options.codeFolders = {"source"};
        return kdatacheck::Check(options).problems;
    }

    // Puts each problem on a line of its own; an empty list gives an empty string. Comparing this
    // text, and not just the count, makes a failed expectation print the problems themselves.
    static std::string joined(std::vector<std::string> const& lines)
    {
        std::string all;
        for (std::string const& l : lines)
            all += l + "\n";
        return all;
    }

    // Declared before the two paths that are built from it. The table test deletes root and bundle
    // after each case but leaves this folder, so the next SetUp can plant into it again.
    toolstest::ScratchDir scratch;
    fs::path root;
    fs::path bundle;
};

TEST_F(DataCheckTest, ACompleteTreePassesAndPatternsCommentsAndOtherDrivesAreNoNames)
{
    EXPECT_EQ(joined(check()), "");
}

// Each row damages a fresh tree in one way and gives the text that some problem line must contain.
// Further problems are allowed, since one damaged file often upsets several references. To add a
// row, keep intact whatever the expected line does not speak of, so that it can come only from the
// fault described.
TEST_F(DataCheckTest, EachPlantedFaultNamesTheFileThatAsksAndTheMissingEntry)
{
    struct Case {
        char const* what;
        // A plain function pointer, so the lambdas in the table can capture nothing and get the
        // fixture as their argument.
        void (*plant)(DataCheckTest&);
        // Matched as a part of a line, not as the whole. Some rows give only the beginning, for
        // example where the rest would spell out a long card record.
        char const* expected;  // one problem line
    };
    Case const cases[] = {
        {"a missing picture in the code",
         [](DataCheckTest& t) { t.code("source/KQShip.cpp", "\n\nauto p = \"rom://parts/engine.png\";\n"); },
         "source/KQShip.cpp:3: names \"parts/engine.png\", which is not in the bundle"},
        {"a deck setting without its deck script",
         [](DataCheckTest& t) {
             // Five of the six settings are found here, with "vrDeck" in quotes to show that a
             // quoted item name counts. The sixth stands after "//" and so is no item, which
             // leaves vrRoughDeck as the one reported missing.
             toolstest::plant(t.bundle / "customScripts/decks.txt",
                              "SCRIPTS SCRIPT originalDeck END_OF_SCRIPT SCRIPT digitalDeck END_OF_SCRIPT SCRIPT "
                              "roughDeck END_OF_SCRIPT SCRIPT customDeck END_OF_SCRIPT SCRIPT \"vrDeck\" "
                              "END_OF_SCRIPT // SCRIPT vrRoughDeck\n");
         },
         "customScripts: has no deck script for the deck setting \"vrRoughDeck\""},
        {"a custom card without its picture",
         [](DataCheckTest& t) {
             // The script gives the card's bare name and the check turns it into a path: beacon
             // becomes advCards/custom-beacon.png.
             toolstest::plant(t.bundle / "customScripts/flight.txt",
                              "SCRIPTS SCRIPT flight AddCustomCard beacon 2 END_OF_SCRIPT\n");
         },
         "customScripts/flight.txt: names \"advCards/custom-beacon.png\", which is not in the bundle"},
        {"a deck script no folder holds",
         [](DataCheckTest& t) {
             toolstest::plant(t.bundle / "campaign/campaignScriptsEN/m.txt",
                              "SCRIPTS MISSION m SetFlightDeckPreparationScript nowhere END_OF_MISSION\n");
         },
         "campaign/campaignScriptsEN/m.txt: names the deck script \"nowhere\", which no script folder holds"},
        {"an atlas the code loads whose first page is missing",
         [](DataCheckTest& t) {
             t.code("source/KQShip.cpp", "\nrm->LoadAtlas(\"atlases/parts/device/parts\", true, \"\");\n");
         },
         "source/KQShip.cpp:2: loads the atlas \"atlases/parts/device/parts\", whose first page "
         "\"atlases/parts/device/parts1.pack\" is not in the bundle"},
        {"an atlas whose first page lacks its picture",
         [](DataCheckTest& t) { fs::remove(t.bundle / "atlases/ui1.png"); },
         "source/KQMenu.cpp:10: loads the atlas \"atlases/ui\", whose first page \"atlases/ui1.png\" is not in "
         "the bundle"},
        {"a tutorial script the code pushes that no folder holds, inside a conversion and a choice",
         [](DataCheckTest& t) {
             // Both literals of the choice are names the game may run, so the check has to look
             // past the String conversion and take the two of them. tutorialEnd gets its script
             // just below, which leaves tutorialLost.
             t.code("source/KQFlight.cpp",
                    "SetSubState(new CampaignScriptState(scene, Kiln::String(a ? \"tutorialEnd\" : "
                    "\"tutorialLost\")));\n");
             toolstest::plant(t.bundle / "customScripts/tut.txt", "SCRIPTS SCRIPT tutorialEnd END_OF_SCRIPT\n");
         },
         "source/KQFlight.cpp:1: runs the script item \"tutorialLost\", which no script folder holds"},
        {"a numbered tutorial script stands for the first four",
         [](DataCheckTest& t) {
             // The number is known only at run time, so the check tries 1 to 4 in place of "%d".
             // Items 1, 2 and 4 are planted, so the gap at 3 must be reported by its full name.
             t.code("source/KQFlight.cpp", "new CampaignScriptState(s, Kiln::String::Format(\"tutorialHit%d\", i));\n");
             toolstest::plant(t.bundle / "customScripts/tut.txt",
                              "SCRIPTS SCRIPT tutorialHit1 END_OF_SCRIPT SCRIPT tutorialHit2 END_OF_SCRIPT "
                              "SCRIPT tutorialHit4 END_OF_SCRIPT\n");
         },
         "source/KQFlight.cpp:1: runs the script item \"tutorialHit3\", which no script folder holds"},
        {"a drive-less sound in the code",
         [](DataCheckTest& t) { t.code("source/KQShip.cpp", "Play(\"sounds/boom.ogg\");\n"); },
         "source/KQShip.cpp:1: names \"sounds/boom.ogg\", which is not in the bundle"},
        {"a sound the code plays by a name the named sounds do not list",
         [](DataCheckTest& t) { t.code("source/KQShip.cpp", "Sounds::PlayIfAny(\"tap\");\nPlay(\"boom\");\n"); },
         "source/KQShip.cpp:2: plays the sound \"boom\", which data/sounds/config.yaml does not name"},
        {"a sound name a helper hands on to the sound player",
         [](DataCheckTest& t) { t.code("source/KQShip.cpp", "playMoveSound(p, \"tap\",\n \"boom\");\n"); },
         "source/KQShip.cpp:2: plays the sound \"boom\", which data/sounds/config.yaml does not name"},
        {"a sound the code names below the sounds folder",
         [](DataCheckTest& t) { t.code("source/KQShip.cpp", "Play(\"build/boom.ogg\");\n"); },
         "source/KQShip.cpp:1: names \"sounds/build/boom.ogg\", which is not in the bundle"},
        {"a missing picture in a layout",
         [](DataCheckTest& t) { toolstest::plant(t.root / "data/layouts/hud.yaml", "bg: [hud/top.png]\n"); },
         "data/layouts/hud.yaml: names \"hud/top.png\", which is not in the bundle"},
        {"a picture shown inside a text",
         [](DataCheckTest& t) {
             // Only the bundle's table changes. HELLO stays in it because the code, the layout and
             // the flight's button ask for that key; the new value of DIE points to dice9.png,
             // while only dice1.png is planted.
             toolstest::plant(t.bundle / "localization_strings/game_strings_EN.yaml",
                              "HELLO: Hi\nDIE: <img src=\"flightScene/dice9.png\" />\n");
         },
         "localization_strings/game_strings_EN.yaml: names \"flightScene/dice9.png\", which is not in the bundle"},
        {"a flight to a station the node file lacks",
         [](DataCheckTest& t) {
             // The stations are a and b, so only the destination is wrong; the source, ship class
             // and button still resolve.
             toolstest::plant(t.bundle / "campaign/campaignScriptsEN/missions.yaml",
                              "- {name: run, source: a, destination: c, license: STI, button: [go, HELLO, ms_run]}\n");
         },
         "campaign/campaignScriptsEN/missions.yaml: run: has the destination \"c\", which is no station"},
        {"a flight whose caption key or mission is missing",
         [](DataCheckTest& t) {
             toolstest::plant(t.bundle / "campaign/campaignScriptsEN/missions.yaml",
                              "- {name: run, source: a, destination: b, license: STI, button: [go, BYE, ms_run]}\n");
         },
         "campaign/campaignScriptsEN/missions.yaml: run: names the key \"BYE\" of \"gameStrings\", which "
         "\"localization_strings/game_strings_EN.yaml\" lacks"},
        {"a flight in a ship class the ship model does not know",
         [](DataCheckTest& t) {
             toolstest::plant(t.bundle / "campaign/campaignScriptsEN/missions.yaml",
                              "- {name: run, source: a, destination: b, license: ST9, button: [go, HELLO, ms_run]}\n");
         },
         "campaign/campaignScriptsEN/missions.yaml: run: flies in the ship class \"ST9\", which the ship model does "
         "not know"},
        {"a station button whose script no item is",
         [](DataCheckTest& t) {
             toolstest::plant(t.bundle / "campaign/campaignScriptsEN/nodes.yaml",
                              "- {name: a, buttons: [[dockButton, nowhere, Dock]]}\n- {name: b}\n");
         },
         "campaign/campaignScriptsEN/nodes.yaml: a: has a button that starts \"nowhere\", which no campaign "
         "script item is"},
        {"a shuttle to a station the node file lacks",
         [](DataCheckTest& t) {
             toolstest::plant(t.bundle / "campaign/campaignScriptsEN/nodes.yaml",
                              "- {name: a, shuttles: [[c, 5]]}\n- {name: b}\n");
         },
         "campaign/campaignScriptsEN/nodes.yaml: a: has a shuttle to \"c\", which is no station"},
        {"a station whose picture the map's folder lacks",
         [](DataCheckTest& t) {
             // The station gives a bare picture name; the check adds the map's folder and ".png",
             // so "dock" is looked up as campaign/campaignMap/big/dock.png. It has nothing to do
             // with the script of the same name.
             toolstest::plant(t.bundle / "campaign/campaignScriptsEN/nodes.yaml",
                              "- {name: a, image: dock}\n- {name: b}\n");
         },
         "campaign/campaignScriptsEN/nodes.yaml: a: names \"campaign/campaignMap/big/dock.png\", which is not in the "
         "bundle (add it to data/assets.tsv or data/)"},
        // The campaign's scripts as the game's parser reads them: one fault each.
        {"a script that runs a script no folder holds",
         [](DataCheckTest& t) { t.campaign("SCRIPT initcampaign GO_SCRIPT nowhere END_OF_SCRIPT"); },
         "campaign/campaignScriptsEN/map.txt: initcampaign: GO_SCRIPT runs \"nowhere\", which no SCRIPT item is"},
        {"a script that starts a mission no folder holds",
         [](DataCheckTest& t) { t.campaign("SCRIPT initcampaign ACT_MISSION ms_walk END_OF_SCRIPT"); },
         "campaign/campaignScriptsEN/map.txt: initcampaign: ACT_MISSION starts \"ms_walk\", which no MISSION item "
         "is"},
        {"a jump to a label its item lacks",
         [](DataCheckTest& t) { t.campaign("SCRIPT initcampaign LABEL top GO bottom END_OF_SCRIPT"); },
         "campaign/campaignScriptsEN/map.txt: initcampaign: GO jumps to the label \"bottom\", which the item lacks"},
        {"a word the script language does not know",
         [](DataCheckTest& t) { t.campaign("SCRIPT initcampaign\nSET ready\nSya HELLO END_OF_SCRIPT"); },
         "campaign/campaignScriptsEN/map.txt:3: \"Sya\" is no word of the script language; the rest of the file is "
         "not read"},
        {"a station the node file lacks",
         [](DataCheckTest& t) { t.campaign("SCRIPT initcampaign MovePlayerToNode c END_OF_SCRIPT"); },
         "campaign/campaignScriptsEN/map.txt: initcampaign: MovePlayerToNode names the station \"c\", which "
         "nodes.yaml lacks"},
        {"a flight the mission file lacks",
         [](DataCheckTest& t) { t.campaign("SCRIPT initcampaign AddMission walk END_OF_SCRIPT"); },
         "campaign/campaignScriptsEN/map.txt: initcampaign: AddMission names the flight \"walk\", which "
         "missions.yaml lacks"},
        {"a button no station has",
         [](DataCheckTest& t) { t.campaign("SCRIPT initcampaign AddNodeButton barButton END_OF_SCRIPT"); },
         "campaign/campaignScriptsEN/map.txt: initcampaign: AddNodeButton names the button \"barButton\", which no "
         "station of nodes.yaml has"},
        {"a character the cast lacks",
         [](DataCheckTest& t) { t.campaign("SCRIPT initcampaign ShowChar guru left SayChar vey HELLO END_OF_SCRIPT"); },
         "campaign/campaignScriptsEN/map.txt: initcampaign: SayChar names the character \"vey\", which "
         "campaign/characters.yaml lacks"},
        {"a line whose key the game's strings lack",
         [](DataCheckTest& t) {
             // The key at fault stands inside a menu option, so the check has to read into the
             // MENU block. The Say before it has literal words in quotes, and the expected line
             // speaks only of cmp_go.
             t.campaign(
                 "SCRIPT initcampaign Say \"plain words\" MENU OPT cmp_go EXIT_MENU END_OF_OPT END_OF_MENU "
                 "END_OF_SCRIPT");
         },
         "campaign/campaignScriptsEN/map.txt: initcampaign: names the key \"cmp_go\" of \"gameStrings\", which "
         "\"localization_strings/game_strings_EN.yaml\" lacks"},
        {"an opponent no descriptor has",
         [](DataCheckTest& t) { t.campaign("MISSION ms_run AddOpponent nobody_easy END_OF_MISSION"); },
         "campaign/campaignScriptsEN/map.txt: ms_run: names the opponent \"nobody_easy\", which no descriptor of "
         "\"aiConfigs/\" has"},
        {"a tile set the bundle lacks",
         [](DataCheckTest& t) { t.campaign("MISSION ms_run AddShipParts parts/none.yaml END_OF_MISSION"); },
         "campaign/campaignScriptsEN/map.txt: ms_run: names \"parts/none.yaml\", which is not in the bundle"},
        {"a ship class the ship model does not know",
         [](DataCheckTest& t) { t.campaign("MISSION ms_run INIT_BUILD SetShipType STIV END_OF_MISSION"); },
         "campaign/campaignScriptsEN/map.txt: ms_run: flies in the ship class \"STIV\", which the ship model does "
         "not know"},
        {"an achievement the catalogue lacks",
         [](DataCheckTest& t) { t.campaign("MISSION ms_run UnlockAchievement z END_OF_MISSION"); },
         "campaign/campaignScriptsEN/map.txt: ms_run: reports the achievement \"z\""},
        {"a help script no folder holds",
         [](DataCheckTest& t) { t.campaign("MISSION ms_run BuildingHelpScript 100 helpMe END_OF_MISSION"); },
         "campaign/campaignScriptsEN/map.txt: ms_run: BuildingHelpScript runs \"helpMe\", which no SCRIPT item is"},
        {"a station without its arrival script",
         [](DataCheckTest& t) {
             // Station c is new and has no c_init. Stations a and b have theirs in game.txt, which
             // this case leaves alone.
             toolstest::plant(t.bundle / "campaign/campaignScriptsEN/nodes.yaml",
                              "- {name: a, buttons: [[dockButton, dock, Dock]]}\n- {name: b}\n- {name: c}\n");
         },
         "campaign/campaignScriptsEN/nodes.yaml: c: has no arrival script \"c_init\" in the campaign's scripts"},
        {"a hook of the flight no script has",
         [](DataCheckTest& t) { fs::remove(t.bundle / "campaign/campaignScriptsEN/game.txt"); },
         "campaign/campaignScriptsEN: has no SCRIPT item \"FinalRaceDlg\", which the game runs"},
        {"a hook of the challenges no custom script has",
         [](DataCheckTest& t) {
             // The campaign's scripts do not count: a challenge runs without them.
             fs::remove(t.bundle / "customScripts/hooks.txt");
             // Overwrites map.txt so that the hook exists, but in the campaign folder only.
             t.campaign("SCRIPT domination_Help END_OF_SCRIPT");
         },
         "customScripts: has no SCRIPT item \"domination_Help\", which the game runs"},
        {"a station marked before the flight that brings it onto the map",
         [](DataCheckTest& t) {
             // "a" is on the map before its mark, "b" only after.
             t.campaign(
                 "SCRIPT initcampaign AddNode a SetNodeKnown a SetNodeInteresting b AddMission run "
                 "END_OF_SCRIPT");
         },
         "campaign/campaignScriptsEN/map.txt: initcampaign: SetNodeInteresting marks the station \"b\" before "
         "AddMission run brings it onto the map"},
        {"a flight flown once that its mission leaves on the map",
         [](DataCheckTest& t) {
             // The same flight as in the fixture, now marked UNIQUE. Its button starts ms_run, so
             // that is the mission in which the check looks for the removal.
             toolstest::plant(t.bundle / "campaign/campaignScriptsEN/missions.yaml",
                              "- {name: run, source: a, destination: b, license: STI, missiontype: UNIQUE, button: "
                              "[go, HELLO, ms_run]}\n");
             // RemovePath run does occur, but in ms_other, while the ms_run that campaign() writes
             // is empty. The check must therefore look at the flight's own mission and not accept
             // a removal found anywhere.
             t.campaign("MISSION ms_other RemovePath run END_OF_MISSION");
         },
         "campaign/campaignScriptsEN/missions.yaml: run: is flown once (UNIQUE), but its mission \"ms_run\" does not "
         "remove it (RemovePath run)"},
        {"two buttons of the catalogue with one id",
         [](DataCheckTest& t) {
             // Button ids are compared across both map files: the flight now uses dockButton,
             // which station a already has in nodes.yaml. The problem names both places.
             toolstest::plant(t.bundle / "campaign/campaignScriptsEN/missions.yaml",
                              "- {name: run, source: a, destination: b, license: STI, button: [dockButton, HELLO, "
                              "ms_run]}\n");
         },
         "campaign/campaignScriptsEN/missions.yaml: run: has the button id \"dockButton\", which "
         "campaign/campaignScriptsEN/nodes.yaml: a has already"},
        {"a language without its campaign definitions",
         [](DataCheckTest& t) { fs::remove(t.bundle / "campaign/campaignScriptsEN/missions.yaml"); },
         "campaign/campaignScriptsEN/missions.yaml: is not in the bundle or not a list of entries"},
        {"a key the code asks for", [](DataCheckTest& t) { t.code("source/KQShip.cpp", "s->Msg(\"GOODBYE\", 3);\n"); },
         "source/KQShip.cpp:1: names the string key \"GOODBYE\", which no English string table has"},
        {"a key the code asks for as a string object",
         [](DataCheckTest& t) { t.code("source/KQList.cpp", "s->GetText(Kiln::String(\"GOODBYE\"));\n"); },
         "source/KQList.cpp:1: names the string key \"GOODBYE\", which no English string table has"},
        {"a key of a scene's own short lookup",
         [](DataCheckTest& t) { t.code("source/KQList.cpp", "b->SetText(msg(\"GOODBYE\"));\n"); },
         "source/KQList.cpp:1: names the string key \"GOODBYE\", which no English string table has"},
        {"a table the code asks for whose file is missing",
         [](DataCheckTest& t) {
             // The table's name is turned into a file name: flightStrings becomes
             // flight_strings_EN.yaml. SetUp plants no such file, so the table itself is reported
             // and not a key in it.
             t.code("source/KQShip.cpp", "g->GetStringManager(Kiln::String(\"flightStrings\"));\n");
         },
         "source/KQShip.cpp:1: asks for the string table \"flightStrings\", whose file "
         "\"localization_strings/flight_strings_EN.yaml\" is not in the bundle"},
        {"an online hint id declared for the program that the hints' table lacks",
         [](DataCheckTest& t) {
             t.code("source/KQHints.h", "inline constexpr HintId kJoin = \"join_rt\";\n");
             // SetUp has no table of online hints, so the case plants one that lacks the id.
             // Without it the fault would be a missing file, not the missing key this row is
             // about.
             toolstest::plant(t.bundle / "localization_strings/onlinehelp_strings_EN.yaml", "HELLO: Hi\n");
         },
         "source/KQHints.h:1: names the key \"join_rt\" of \"onlinehelpStrings\", which "
         "\"localization_strings/onlinehelp_strings_EN.yaml\" lacks"},
        {"an online hint queued by its id, converted on the way in",
         [](DataCheckTest& t) {
             t.code("source/KQTurn.cpp", "h.ShowHint(Kiln::String(\"end_turn\"), 2000.0f);\n");
             toolstest::plant(t.bundle / "localization_strings/onlinehelp_strings_EN.yaml", "HELLO: Hi\n");
         },
         "source/KQTurn.cpp:1: names the key \"end_turn\" of \"onlinehelpStrings\""},
        {"an online hint the turn's hint helper retires",
         [](DataCheckTest& t) {
             // The call holds two literals of different kinds: HELLO is in the game's table and
             // also in the hint table planted below, while tb_end is a hint id found in neither.
             // Only the last one should be named.
             t.code("source/KQTurn.cpp", "queueTurnHint(s, \"HELLO\", \"tb_end\");\n");
             toolstest::plant(t.bundle / "localization_strings/onlinehelp_strings_EN.yaml", "HELLO: Hi\n");
         },
         "source/KQTurn.cpp:1: names the key \"tb_end\" of \"onlinehelpStrings\""},
        {"a table the game does not know",
         [](DataCheckTest& t) { t.code("source/KQShip.cpp", "g->GetStringManager(\"shipStrings\");\n"); },
         "source/KQShip.cpp:1: asks for the string table \"shipStrings\", which the game does not know"},
        {"a key of one table that only another table has",
         [](DataCheckTest& t) {
             // HELLO is in the game's table, so a search through all tables would find it.
             // buildString asks one particular table, and that one is planted with SLOTS alone.
             t.code("source/KQShip.cpp", "buildString(\"HELLO\");\n");
             toolstest::plant(t.bundle / "localization_strings/build_strings_EN.yaml", "SLOTS: Slots\n");
         },
         "source/KQShip.cpp:1: names the key \"HELLO\" of \"buildStrings\", which "
         "\"localization_strings/build_strings_EN.yaml\" lacks"},
        {"a rules page's step naming a key its table lacks, though the page's name is no file",
         [](DataCheckTest& t) {
             t.code("source/KQShip.cpp",
                    "{pageName(\"tutorial/infoNowhere.png\"), f},\n"
                    "steps({turnText(\"HELLO\", 0), pageText(\"HELLO\", 2)});\n");
             toolstest::plant(t.bundle / "localization_strings/build_strings_EN.yaml", "HELLO: Hello\n");
             toolstest::plant(t.bundle / "localization_strings/tutorial_strings_EN.yaml", "SLOTS: Slots\n");
         },
         "source/KQShip.cpp:2: names the key \"HELLO\" of \"tutorialStrings\", which "
         "\"localization_strings/tutorial_strings_EN.yaml\" lacks"},
        {"a give-up key of the mission texts, after the tile types",
         [](DataCheckTest& t) {
             t.code("source/KQShip.cpp",
                    "\nRemovePlayersWithoutParticularPart(Named::ArtifactI, Named::ArtifactX,\n"
                    "                                   \"give_up_no_artifact\");\n");
             // The file name has a plural that the table's name lacks:
             // multiplayermissions_strings_EN.yaml belongs to "multiplayermissionStrings". The
             // planted key differs from the one asked for, so the table is there but the key is
             // not.
             toolstest::plant(t.bundle / "localization_strings/multiplayermissions_strings_EN.yaml",
                              "give_up_no_ingot: No ingot\n");
         },
         "source/KQShip.cpp:3: names the key \"give_up_no_artifact\" of \"multiplayermissionStrings\", which "
         "\"localization_strings/multiplayermissions_strings_EN.yaml\" lacks"},
        {"a key a layout asks for",
         [](DataCheckTest& t) { toolstest::plant(t.root / "data/layouts/hud.yaml", "title: {ltext: TITLE}\n"); },
         "data/layouts/hud.yaml: names the string key \"TITLE\", which no English string table has"},
        {"a listed language without its table",
         [](DataCheckTest& t) {
             // languages() also plants the DE flag, which leaves the translated table as the
             // missing piece.
             t.languages({"EN", "DE"});
         },
         "localization_strings/game_strings_DE.yaml: is missing: the engine configuration lists the language DE"},
        {"a listed language without its flag",
         [](DataCheckTest& t) {
             t.languages({"EN", "DE"});
             // Gives DE both keys of the English table, so that the flag is the only thing this
             // language lacks. DIE can be any text here.
             toolstest::plant(t.bundle / "localization_strings/game_strings_DE.yaml", "HELLO: Hallo\nDIE: x\n");
             // Has to come after languages(), which has just planted this flag.
             fs::remove(t.bundle / "common/flags/DE.png");
         },
         "common/flags/DE.png: is missing: the engine configuration lists the language DE"},
        {"a translation that lacks a key",
         [](DataCheckTest& t) {
             t.languages({"EN", "DE"});
             // The English table has HELLO and DIE; this one stops after the first.
             toolstest::plant(t.bundle / "localization_strings/game_strings_DE.yaml", "HELLO: Hallo\n");
         },
         "localization_strings/game_strings_DE.yaml: lacks the key \"DIE\" of the English table"},
        {"a listed asset the build did not make",
         [](DataCheckTest& t) { fs::remove(t.bundle / "flightScene/dice1.png"); },
         "data/assets.tsv:2: lists \"flightScene/dice1.png\", which the build did not make"},
        {"a bad asset row",
         [](DataCheckTest& t) { toolstest::plant(t.root / "data/assets.tsv", "x.png\timage\tbig\tdie\n"); },
         "assets.tsv:1: image size \"big\" is not WxH"},
        {"a tile type's own picture, named by its name",
         [](DataCheckTest& t) { fs::remove(t.bundle / "parts/gun.png"); },
         "data/parts/types.yaml: names \"parts/gun.png\", which is not in the bundle"},
        {"a tile type's active picture in a list", [](DataCheckTest& t) { fs::remove(t.bundle / "parts/crew_a.png"); },
         "data/parts/types.yaml: names \"parts/crew_a.png\", which is not in the bundle"},
        {"a tile type's flight picture", [](DataCheckTest& t) { fs::remove(t.bundle / "parts/gun_fly.png"); },
         "data/parts/types.yaml: names \"parts/gun_fly.png\", which is not in the bundle"},
        {"a named sound's variant, below the sounds folder",
         [](DataCheckTest& t) { fs::remove(t.bundle / "sounds/build/drop.ogg"); },
         "data/sounds/config.yaml: names \"sounds/build/drop.ogg\", which is not in the bundle"},
        {"an effect file the code names",
         [](DataCheckTest& t) { t.code("source/KQShip.cpp", "Get(\"particles/weld.p\", \"particles\");\n"); },
         "source/KQShip.cpp:1: names \"particles/weld.p\", which is not in the bundle"},
        {"an image an effect file names",
         [](DataCheckTest& t) {
             t.code("source/KQShip.cpp", "Get(\"particles/weld.p\", \"particles\");\n");
             // Two emitters, each with an image line. spark.png is planted below. The second gives
             // an old path, of which only the file name counts: old/folder/glow.png is looked up
             // as particles/glow.png.
             toolstest::plant(t.bundle / "particles/weld.p",
                              "sparks\n- Delay -\n- Image Path -\nspark.png\n\n\n"
                              "cooling\n- Image Path -\nold/folder/glow.png\n");
             toolstest::plant(t.bundle / "particles/spark.png", "png");
         },
         "particles/weld.p: names the image \"particles/glow.png\", which is not in the bundle"},
        {"a generated tile of a type the catalogue lacks",
         [](DataCheckTest& t) {
             toolstest::plant(t.bundle / "parts/allParts-update8.yaml", "- {type: warp, connectors: [0, 1, 2, 3]}\n");
         },
         "bundle parts/allParts-update8.yaml record 0: names the tile type \"warp\", which parts/types.yaml lacks"},
        {"a generated tile with a connector out of range",
         [](DataCheckTest& t) {
             // Connectors run from 0 to 3, so the 4 in third place is the first value too high.
             // The type "gun" is in the catalogue, which keeps the record otherwise good.
             toolstest::plant(t.bundle / "parts/allParts-update8.yaml", "- {type: gun, connectors: [0, 1, 4, 3]}\n");
         },
         "bundle parts/allParts-update8.yaml record 0: has not four connectors from 0 to 3"},
        {"a hand-written tile file with three connectors, or one that is no number",
         [](DataCheckTest& t) {
             // The first record is good and the second has three connectors. Records are counted
             // from 0, so the problem says record 1.
             toolstest::plant(t.bundle / "parts/basicParts.yaml",
                              "- {type: gun, connectors: [0, 1, 2, 3]}\n- {type: gun, connectors: [0, 1, 2]}\n");
         },
         "bundle parts/basicParts.yaml record 1: has not four connectors from 0 to 3"},
        {"a tile whose connector is a word",
         [](DataCheckTest& t) {
             toolstest::plant(t.bundle / "parts/basicParts.yaml", "- {type: gun, connectors: [0, one, 2, 3]}\n");
         },
         "bundle parts/basicParts.yaml record 0: has not four connectors from 0 to 3"},
        {"a challenge mission naming a ship plan no file of ships/ has",
         [](DataCheckTest& t) {
             std::string const folder = "expansions/01_void_relics/config_files/";
             // Gives the plan "I" a file, so that of the two plans the mission names only "V-huge"
             // is unknown.
             toolstest::plant(t.bundle / "ships/type_i.yaml", "- {name: I}\n");
             // The check reaches the mission through a chain: the list names d.yaml, the
             // description names m.yaml three times, and m.yaml names the ship plans. Each link
             // has to be there, or the plans are not reached.
             toolstest::plant(t.bundle / (folder + "missions_list.yaml"), "- d.yaml\n");
             toolstest::plant(t.bundle / (folder + "mission_descriptions/d.yaml"),
                              "name: n\nplanetImg: p.png\navatarImg: a.png\nmissions: [m.yaml, m.yaml, m.yaml]\n");
             toolstest::plant(t.bundle / (folder + "missions/m.yaml"),
                              "shipPlans: [I, V-huge]\nopponents: [x]\nrounds: [{roundType: STI}]\n");
         },
         "bundle expansions/01_void_relics/config_files/missions/m.yaml: names the ship plan \"V-huge\", which no "
         "file of \"ships/\" has"},
        {"a generated tile file too small for the fullest pile",
         [](DataCheckTest& t) {
             toolstest::plant(t.bundle / "parts/allParts-update8.yaml", "- {type: gun, connectors: [0, 1, 2, 3]}\n");
         },
         "bundle parts/allParts-update8.yaml: holds 1 tiles, fewer than the 158 of a class III pile for four players"},
        {"a deck setting that leaves a pile of the third flight short",
         [](DataCheckTest& t) {
             // Draws 16, 12 and 7 cards of levels 1, 2 and 3. The piles of three flights take 8 of
             // level 3, so the deck is one card short at that level and full at the other two.
             toolstest::plant(t.bundle / "customScripts/more.txt",
                              "SCRIPTS SCRIPT customDeck TmpDeckLoad advCards/flights.yaml DeckAddCardRound 1 16 "
                              "DeckAddCardRound 2 12 DeckAddCardRound 3 7 END_OF_SCRIPT END_OF_SCRIPTS\n");
             // decks.txt defines customDeck as well, with all 36 cards. Deleting it leaves the
             // short version in more.txt as the only one.
             fs::remove(t.bundle / "customScripts/decks.txt");
         },
         "customScripts/more.txt: the deck setting \"customDeck\" deals 7 ordinary cards of level 3, fewer than the 8 "
         "three flights' piles take (seed 1)"},
        {"a deck setting whose draws run past a level's records and take one twice",
         [](DataCheckTest& t) {
             // The first load is complete, so no pile is short. The second draws two cards of
             // level 1 from one.yaml, which holds a single record, so the same card is taken
             // twice.
             toolstest::plant(t.bundle / "customScripts/decks.txt",
                              "SCRIPTS SCRIPT customDeck TmpDeckLoad advCards/flights.yaml DeckAddAllCards "
                              "TmpDeckLoad advCards/one.yaml DeckAddCardRound 1 2 END_OF_SCRIPT END_OF_SCRIPTS\n");
             toolstest::plant(t.bundle / "advCards/one.yaml",
                              "- {type: planets, round: 1, planets: [{cargo: r1}, {cargo: y1}]}\n");
         },
         "customScripts/decks.txt: the deck setting \"customDeck\" holds the card"},
        {"an expansion setting that reads the common cards from two deck files",
         [](DataCheckTest& t) {
             // Loads the same file and adds it again, so the deck has each card twice over. The
             // level 1 open-space card is in the file 16 times and in the deck 32 times, which is
             // more than any file it reads can account for.
             toolstest::plant(t.bundle / "customScripts/decks.txt",
                              "SCRIPTS SCRIPT vrDeck TmpDeckLoad advCards/flights.yaml TmpDeckAdd "
                              "advCards/flights.yaml DeckAddAllCards END_OF_SCRIPT END_OF_SCRIPTS\n");
         },
         "customScripts/decks.txt: the deck setting \"vrDeck\" holds the card {\"round\":\"1\",\"type\":\"openspace\"} "
         "more often than any deck file it reads (seed 1)"},
        {"a pile share that takes more tiles than its file holds",
         [](DataCheckTest& t) {
             // A share of 100 asks for the whole pile: 158 tiles from a file that holds one. The
             // tiles would have to repeat, and that is the problem reported.
             toolstest::plant(t.bundle / "parts/configs/vr.yaml", "- small.yaml: 100\n- basicParts: basicParts.yaml\n");
             toolstest::plant(t.bundle / "parts/small.yaml", "- {type: gun, connectors: [0, 1, 2, 3]}\n");
         },
         "bundle parts/configs/vr.yaml: gives parts/small.yaml a share that takes 158 of its 1 tiles into a pile of "
         "158: some come twice"},
        {"an opponent id the code names that no descriptor has",
         [](DataCheckTest& t) {
             t.code("source/KQPlayer.cpp", "bool mirror(Id id) { return id == OpponentId(\"ghost\"); }\n");
         },
         "source/KQPlayer.cpp:1: names the opponent \"ghost\", which no descriptor of \"aiConfigs/\" has"},
        {"an opponent without its description text (a turn-based id uses the texts without \"_pap\")",
         [](DataCheckTest& t) {
             // Goes into both trees, so that the source and the bundle hold the same table. It has
             // the opponent's name, "rex", but no rex_desc.
             for (fs::path const& at : {t.root / "data", t.bundle})
                 toolstest::plant(at / "localization_strings/ai_strings_EN.yaml", "rex: Rex\n");
             // The id ends in "_pap", which the check takes off before it looks for texts: rex_pap
             // uses "rex" and "rex_desc". The key in the problem must therefore be rex_desc and
             // not rex_pap_desc.
             toolstest::plant(t.bundle / "aiConfigs/default/rexPaP.ai", "idName: rex_pap\nsettings: aiConfigs/t\n");
             // The settings path is a stem that stands for three files, and all of them are
             // planted so that only the text is missing. The .aipref gets a real weight name
             // because its keys are checked. The suffix is made a std::string for the comparison,
             // since two char pointers would be compared by address.
             for (char const* suffix : {".aipref", ".aiqual", ".aispeed"})
                 toolstest::plant(t.bundle / (std::string("aiConfigs/t") + suffix),
                                  std::string(suffix) == ".aipref" ? "batteryConstant: 1\n" : "a: 1\n");
         },
         "bundle aiConfigs/default/rexPaP.ai: names the key \"rex_desc\" of \"aiStrings\", which "
         "\"localization_strings/ai_strings_EN.yaml\" lacks"},
        {"an opponent's default tuning file",
         [](DataCheckTest& t) { toolstest::plant(t.bundle / "aiConfigs/extra.ai", "idName: x\nname: X\n"); },
         "bundle aiConfigs/extra.ai: names \"aiConfigs/settingBase.aiqual\", which is not in the bundle"},
        {"a character whose portrait is not in the bundle",
         [](DataCheckTest& t) {
             // The first entry is sound and the second names a picture nobody planted. Entries are
             // counted from 0, so the problem says entry 1.
             toolstest::plant(t.bundle / "campaign/characters.yaml",
                              "- {name: guru, image: common/button.png, color: [1, 2, 3, 255]}\n"
                              "- {name: ghost, image: campaign/ghost.png, color: [1, 2, 3, 255]}\n");
         },
         "bundle campaign/characters.yaml entry 1: names \"campaign/ghost.png\", which is not in the bundle"},
        {"a character without a colour of four bytes",
         [](DataCheckTest& t) {
             // Four numbers are given, but 300 does not fit in a byte. The count alone is not
             // enough; each value has to lie in 0 to 255.
             toolstest::plant(t.bundle / "campaign/characters.yaml",
                              "- {name: guru, image: common/button.png, color: [1, 2, 300, 255]}\n");
         },
         "bundle campaign/characters.yaml entry 0: has no \"color\" of four numbers from 0 to 255"},
        {"a misspelt weight of an opponent",
         [](DataCheckTest& t) { toolstest::plant(t.bundle / "aiConfigs/t.aipref", "flightFiresEveryCanon: 1\n"); },
         "bundle aiConfigs/t.aipref: has the key \"flightFiresEveryCanon\", which no opponent reads"},
        {"a weight that is no number",
         [](DataCheckTest& t) { toolstest::plant(t.bundle / "aiConfigs/t.aipref", "flightFiresEveryCannon: yes\n"); },
         "bundle aiConfigs/t.aipref: gives \"flightFiresEveryCannon\" no number"},
        {"an opponent descriptor that is no mapping",
         [](DataCheckTest& t) { toolstest::plant(t.bundle / "aiConfigs/default/bad.ai", "- one\n- two\n"); },
         "bundle aiConfigs/default/bad.ai: is not an opponent descriptor (a mapping)"},
        // Bad deck cards, in the decks the game deals and in the deck files its scripts read.
        {"a deck card of a kind no card is",
         [](DataCheckTest& t) {
             toolstest::plant(t.bundle / "advCards/basic_deck.yaml", "- {type: wormhole, round: 1}\n");
         },
         "bundle advCards/basic_deck.yaml record 0: has no known kind (\"wormhole\")"},
        {"a deck record that is no card record",
         [](DataCheckTest& t) {
             // A good record followed by a bare word. The word is no mapping, so it has no type or
             // round to read, and it is reported under its own index, 1.
             toolstest::plant(t.bundle / "advCards/basic_deck.yaml", "- {type: openspace, round: 1}\n- openspace\n");
         },
         "bundle advCards/basic_deck.yaml record 1: is no card record (a mapping)"},
        {"a deck card of a level no flight deals",
         [](DataCheckTest& t) {
             toolstest::plant(t.bundle / "advCards/basic_deck.yaml", "- {type: openspace, round: 4}\n");
         },
         "bundle advCards/basic_deck.yaml record 0: has a level outside 1 to 3"},
        {"a deck card whose level is no number",
         [](DataCheckTest& t) {
             toolstest::plant(t.bundle / "advCards/basic_deck.yaml", "- {type: openspace, round: first}\n");
         },
         "bundle advCards/basic_deck.yaml record 0: has a level outside 1 to 3"},
        {"a deck card that pays nothing",
         [](DataCheckTest& t) {
             // The crew and days are filled in, and only the pay is wrong: credits of 0 is just
             // below the lowest value allowed.
             toolstest::plant(t.bundle / "advCards/basic_deck.yaml",
                              "- {type: abandonedship, round: 1, crew: 2, credits: 0, days: -1}\n");
         },
         "bundle advCards/basic_deck.yaml record 0: pays \"credits\" below 1"},
        {"an unknown card in a deck file a deck setting reads",
         [](DataCheckTest& t) {
             // Reads the 36 good cards back and appends to them. Replacing the file with the bad
             // card alone would change its index and leave the deck settings short.
             std::string flights = toolstest::slurp(t.bundle / "advCards/flights.yaml");
             toolstest::plant(t.bundle / "advCards/flights.yaml", flights + "- {type: wormhole, round: 2}\n");
         },
         "bundle advCards/flights.yaml record 36: has no known kind (\"wormhole\")"},
        {"a bad card in a deck file a campaign mission plays",
         [](DataCheckTest& t) {
             // Nothing in SetUp names drill.yaml. The check learns of this deck only from the
             // mission's command, so the row shows that such files are followed and their cards
             // examined.
             t.campaign("MISSION ms_drill SetAdventureCardsConfigFile advCards/drill.yaml END_OF_MISSION");
             toolstest::plant(t.bundle / "advCards/drill.yaml",
                              "- {type: openspace, round: 1}\n- {type: blackhole, round: 2}\n");
         },
         "bundle advCards/drill.yaml record 1: has no engine condition"},
        {"a deck file a script reads that is no list of cards",
         [](DataCheckTest& t) {
             t.campaign("MISSION ms_drill SetAdventureCardsConfigFile advCards/drill.yaml END_OF_MISSION");
             // The fields would make a valid card, but the file is one mapping and not a list of
             // them, so it is refused as a whole.
             toolstest::plant(t.bundle / "advCards/drill.yaml", "type: openspace\nround: 1\n");
         },
         "bundle advCards/drill.yaml: is missing or not a list of card records"},
        {"a planets card of one planet (its fly-in spreads the planets over n - 1 gaps)",
         [](DataCheckTest& t) {
             // With one planet there are n - 1 = 0 gaps to spread over, so two is the smallest
             // number allowed.
             toolstest::plant(t.bundle / "advCards/basic_deck.yaml",
                              "- {type: planets, round: 1, planets: [{cargo: r1}], days: -1}\n");
         },
         "bundle advCards/basic_deck.yaml record 0: holds a number of planets outside 2 to 4"},
        {"a planets card of five planets",
         [](DataCheckTest& t) {
             toolstest::plant(t.bundle / "advCards/basic_deck.yaml",
                              "- {type: planets, round: 1, planets: [{cargo: r1}, {cargo: y1}, {cargo: g1}, "
                              "{cargo: b1}, {cargo: b2}], days: -3}\n");
         },
         "bundle advCards/basic_deck.yaml record 0: holds a number of planets outside 2 to 4"},
        {"a junkyard card of three rows",
         [](DataCheckTest& t) {
             // The three rows are filled in like those of a complete card, so the count is what
             // the problem is about.
             toolstest::plant(t.bundle / "advCards/basic_deck.yaml",
                              "- {type: junkyard, round: 1, rows: [{price: [[batteries, -1]], reward: [[cargo, y]]}, "
                              "{price: [[crew, \"1\"]], reward: [[credits, 4]]}, {price: [[cargo, x]], reward: "
                              "[[batteries, 1]]}]}\n");
         },
         "bundle advCards/basic_deck.yaml record 0: holds a number of rows other than 4"},
        {"a junkyard reward of cargo of any colour, and days as a price that move the ship on",
         [](DataCheckTest& t) {
             // The fault expected here is the reward "yx" in the first row, since "x" stands for
             // cargo of any colour. Rows are counted from 1 although records are counted from 0,
             // so this is "record 0 row 1". The second row has the fault that the next case is
             // about.
             toolstest::plant(t.bundle / "advCards/basic_deck.yaml",
                              "- {type: junkyard, round: 1, rows: [{price: [[batteries, -1]], reward: [[cargo, yx]]}, "
                              "{price: [[flightdays, 1]], reward: [[credits, 4]]}, {price: [[cargo, x]], reward: "
                              "[[batteries, 1]]}, {price: [[flightdays, -1]], reward: [[cargo, gg]]}]}\n");
         },
         "bundle advCards/basic_deck.yaml record 0 row 1: rewards cargo of any colour (\"x\")"},
        {"days as a junkyard price that move the ship on",
         [](DataCheckTest& t) {
             // The same card with the first reward put right to "y", so that the second row's
             // price comes to light. A price in days must be a loss: 1 is refused there, while the
             // last row asks -1.
             toolstest::plant(t.bundle / "advCards/basic_deck.yaml",
                              "- {type: junkyard, round: 1, rows: [{price: [[batteries, -1]], reward: [[cargo, y]]}, "
                              "{price: [[flightdays, 1]], reward: [[credits, 4]]}, {price: [[cargo, x]], reward: "
                              "[[batteries, 1]]}, {price: [[flightdays, -1]], reward: [[cargo, gg]]}]}\n");
         },
         "bundle advCards/basic_deck.yaml record 0 row 2: asks flight days as a price that are no loss"},
        {"a space-billiards card of five rows",
         [](DataCheckTest& t) {
             // One row more than the four allowed. The letters differ in case and direction, but
             // only their number matters for the expected line.
             toolstest::plant(t.bundle / "advCards/basic_deck.yaml",
                              "- {type: spacebilliards, round: 1, meteorRows: [l, r, L, R, u]}\n");
         },
         "bundle advCards/basic_deck.yaml record 0: holds a number of meteor rows outside 1 to 4"},
        {"a black-hole card without its speed (the card would ask every ship for none)",
         [](DataCheckTest& t) {
             toolstest::plant(t.bundle / "advCards/basic_deck.yaml", "- {type: blackhole, round: 1}\n");
         },
         "bundle advCards/basic_deck.yaml record 0: has no engine condition"},
        {"an achievement the code reports and the achievements file lacks",
         [](DataCheckTest& t) {
             // Defines first_flight alone, so that of the two names the code uses just one is
             // unknown.
             toolstest::plant(t.root / "data/achievements/achi.yaml", "- {name: first_flight, objectivesCount: 1}\n");
             t.code("source/KQEnd.cpp",
                    "void g() {\n    achieve(\"first_flight\");\n"
                    "    scene->achievement(won ? \"feat_won\" : \"first_flight\");\n}\n");
         },
         "source/KQEnd.cpp:3: reports the achievement \"feat_won\", which data/achievements/achi.yaml does not define"},
        {"an achievement a card state's helper reports and the file lacks",
         [](DataCheckTest& t) {
             t.code("source/KQCards.cpp", "void g() {\n    eventCardAchieve(player, \"exp_wreck\");\n}\n");
         },
         "source/KQCards.cpp:2: reports the achievement \"exp_wreck\""},
        {"a tap hot key the hot-key table lacks",
         [](DataCheckTest& t) {
             toolstest::plant(t.root / "data/hotkeys.yaml", "- {name: confirm, shortcut: enter}\n");
             t.code("source/KQKeys.cpp",
                    "void g() {\n    ui->RegisterTapHotkey(\"confirm\", a, this);\n"
                    "    ui->RegisterTapHotkey(Kiln::String(\"skip\"), b, this);\n}\n");
         },
         "source/KQKeys.cpp:3: names the hot key \"skip\", which data/hotkeys.yaml does not define"},
        {"an achievement class whose key the file lacks",
         [](DataCheckTest& t) {
             t.code("source/KQAchFast.h",
                    "class AchFast : public TEV::Achievement {\n"
                    "    static constexpr const char* kName = \"exp_fast\";\n};\n");
         },
         "source/KQAchFast.h:2: reports the achievement \"exp_fast\""},
        {"no packed configuration", [](DataCheckTest& t) { fs::remove(t.bundle / "config.v2"); },
         "config.v2: the packed engine configuration is missing from the bundle"},
    };
    for (Case const& c : cases) {
        // Puts the row's description into the message of a failure, as all rows share the
        // expectation below.
        SCOPED_TRACE(c.what);
        // For the first row this writes over the tree gtest has already set up; for later rows it
        // fills the folders that the end of the loop has deleted.
        SetUp();
        c.plant(*this);
        std::vector<std::string> const problems = check();
        // One matching line is enough, wherever it stands in the list, so the order of the
        // problems does not matter.
        bool const found = std::any_of(problems.begin(), problems.end(),
                                       [&](std::string const& p) { return p.find(c.expected) != std::string::npos; });
        // An EXPECT and not an ASSERT, so that one failing row does not end the loop and hide the
        // result of the rows after it.
        EXPECT_TRUE(found) << "expected: " << c.expected << "\ngot:\n" << joined(problems);
        // SetUp only overwrites the files it plants itself. A file a row has added, such as
        // source/KQShip.cpp or data/layouts/hud.yaml, would otherwise stay and cause its problem
        // in the rows that follow.
        fs::remove_all(root);
        fs::remove_all(bundle);
    }
}

// A flight flown once leaves the map: a station whose only way on was that flight strands
// the player, until a shuttle flies from it.
TEST_F(DataCheckTest, AStationWhoseOnlyWayOnWasAFlightFlownOnceStrandsThePlayerUntilAShuttleFliesFromIt)
{
    // Writes the same three stations and three flights each time; only what is put into station
    // a's mapping differs. The argument must begin with a comma, since it goes straight after the
    // name: ", shuttles: [[b, 5]]" gives {name: a, shuttles: [[b, 5]]}.
    auto plantMap = [&](std::string const& shuttles) {
        toolstest::plant(bundle / "campaign/campaignScriptsEN/nodes.yaml",
                         "- {name: a" + shuttles + "}\n- {name: b}\n- {name: c}\n");
        // survey leads from a to b and is flown once, supply leads back from b to a, and onward
        // leads from b to c. Nothing leaves c, which makes it the end of the campaign.
        toolstest::plant(bundle / "campaign/campaignScriptsEN/missions.yaml",
                         "- {name: survey, source: a, destination: b, license: STI, missiontype: UNIQUE, button: "
                         "[go, HELLO, ms_run]}\n"
                         "- {name: supply, source: b, destination: a, license: STI, button: [back, HELLO, ms_run]}\n"
                         "- {name: onward, source: b, destination: c, license: STI, button: [on, HELLO, ms_run]}\n");
        // Station c is not in the fixture, so it needs an arrival script of its own; a_init and
        // b_init are in game.txt already.
        campaign("SCRIPT c_init END_OF_SCRIPT");
    };
    // The survey flown and the supply flown back: nothing leaves "a" any more.
    plantMap("");
    // Once survey is gone, a has no flight left, and supply can still bring the player back to it.
    std::string const stranded = joined(check());
    EXPECT_NE(stranded.find("campaign/campaignScriptsEN/nodes.yaml: a: strands the player once survey is flown: no "
                            "flight or shuttle leads on from it to an end of the campaign (c)"),
              std::string::npos)
        << stranded;
    // Station b must not be reported: onward still leads from it to c.
    EXPECT_EQ(stranded.find(": b: strands"), std::string::npos) << stranded;
    // The shuttle gives a a lasting way to b, and from there onward reaches c. The call replaces
    // the files in place, so no new SetUp is needed.
    plantMap(", shuttles: [[b, 5]]");
    std::string const served = joined(check());
    EXPECT_EQ(served.find("strands"), std::string::npos) << served;
}

TEST_F(DataCheckTest, AnAchievementEntryWithoutEveryKeyIsNamed)
{
    // Leaves out everything after points. The expectations pick a key from the start, the middle
    // and the end of what is missing, so a check that stopped at the first gap would fail.
    achievementStructure("- {name: a, preDesc: A, postDesc: B, points: 5}\n");
    std::string const all = joined(check());
    // Entries are counted from 1 in this message, unlike the records of the deck and tile files,
    // which start at 0.
    EXPECT_NE(all.find("achievements/achi.v2: entry 1 (\"a\") gives no \"objectivesCount\""), std::string::npos) << all;
    EXPECT_NE(all.find("gives no \"showProgressAfterAchieved\""), std::string::npos) << all;
    EXPECT_NE(all.find("gives no \"vr\""), std::string::npos) << all;
    // Same gaps as before, but postDesc now names a_post. The table from SetUp has A, B, a and c,
    // so the key is unknown.
    achievementStructure("- {name: a, preDesc: A, postDesc: a_post, points: 5}\n");
    EXPECT_NE(joined(check()).find("(\"a\"): names the key \"a_post\" of \"achievementsStrings\""), std::string::npos);
    // Last in this test, because the checks before it need the file.
    fs::remove(bundle / "achievements/achi.v2");
    EXPECT_NE(joined(check()).find("the packed achievements structure is missing"), std::string::npos);
}

TEST_F(DataCheckTest, TheCommandFailsOnAPlantedMissingPictureAndNamesIt)
{
    // The undamaged tree comes first: the file planted below stays there, so the order cannot be
    // turned round. The arguments are the source root, the bundle and the code folder, the same
    // three values that check() sets.
    toolstest::ToolRun const good =
        toolstest::runTool(KDATA_CHECK, {root.string(), bundle.string(), "source"}, scratch.path);
    EXPECT_EQ(good.status, 0) << good.output;

    // The name has no drive in front, so this also shows that a bare relative path in the code
    // counts as a bundle file.
    code("source/KQHud.cpp", "Draw(\"hud/missing.png\");\n");
    toolstest::ToolRun const bad =
        toolstest::runTool(KDATA_CHECK, {root.string(), bundle.string(), "source"}, scratch.path);
    // A status of 1 is what lets a build step stop on a problem; the output is compared
    // separately, to show that the reason is printed too.
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.output.find("source/KQHud.cpp:1: names \"hud/missing.png\""), std::string::npos) << bad.output;
}

}  // namespace
