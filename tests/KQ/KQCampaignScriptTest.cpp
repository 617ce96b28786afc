// The campaign script reader and interpreter: words, quotes and comments, and the writer;
// SCRIPT and MISSION items, blocks, labels and ELSE, and what a word the language does not
// know does to a file; the keyword table; running an item step by step and back to the item
// it interrupted; range words; the saved variables.
#include "KQCampaignFile.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptCommandFactory.h"
#include "KQCampaignScriptGameCommands.h"
#include "KQCampaignScriptHandler.h"
#include "KQCampaignScriptItem.h"
#include "KQDialog.h"

#include "../support/TraceCapture.h"
#include "PlatformFixture.h"

#include "Kiln/KilnAnimTimeline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Splits a text into the words the reader sees. Quoted words come without their quotes, and a
// quoted empty word before the end is kept as an empty string.
std::vector<std::string> tokens(const std::string& text)
{
    KQ::CampaignFile file;
    file.OpenForReadFromMemory(text);
    std::vector<std::string> out;
    while (!file.EndOfFile()) {
        Kiln::String const word = file.ReadString();
        // Blanks or a comment behind the last word leave the reader short of the end, and the next
        // read then returns an empty string. That is no word; an empty string before the end is
        // one, as in the case "\"\" B".
        if (word.isEmpty() && file.EndOfFile())
            break;
        out.emplace_back(word.c_str(), size_t(word.length()));
    }
    return out;
}

TEST(CampaignFile, WordsQuotesAndComments)
{
    struct Case {
        std::string text;
        std::vector<std::string> words;
    };
    // A comment starts only where a word could start, so "A//x" is one word. Inside quotes a
    // backslash takes the next character as it is, which makes \n a plain n. A missing closing
    // quote ends with the data, a vertical tab does not separate words, and a closing quote ends
    // the word even with no blank behind it.
    const Case cases[] = {
        {"A //x\nB", {"A", "B"}},
        {"A//x B", {"A//x", "B"}},
        {"\"say \\\"hi\\\" \\\\ now\"", {"say \"hi\" \\ now"}},
        {"\"a\\nb\"", {"anb"}},
        {"\"abc", {"abc"}},
        {"A\vB", {"A\vB"}},
        {"\"a b\"c d", {"a b", "c", "d"}},
        {"// only a comment", {}},
        {"\"\" B", {"", "B"}},
        {"\"a//b\" c", {"a//b", "c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tokens(c.text), c.words) << c.text;

    KQ::CampaignFile file;
    file.OpenForReadFromMemory("12abc abc -7 \"x\ny\"\nz");
    // ReadInt takes a whole word but uses its leading digits: "12abc" gives 12 and leaves nothing
    // behind for the next read, and "abc" gives 0.
    EXPECT_EQ(file.ReadInt(), 12);
    EXPECT_EQ(file.ReadInt(), 0);
    EXPECT_EQ(file.ReadInt(), -7);
    file.ReadString();
    EXPECT_EQ(file.GetLine(), 1) << "a line feed inside quotes is not counted";
    EXPECT_EQ(file.ReadString(), "z");
    EXPECT_EQ(file.GetLine(), 2);
    EXPECT_EQ(file.ReadString(), "") << "past the end";
    EXPECT_EQ(file.ReadInt(), 0);
    EXPECT_EQ(file.ReadFloat(), 0.0f);

    // Comment line ends are not counted, line ends between words are; a Boolean is peeked.
    file.OpenForReadFromMemory("// a\nA\n// b\nT 1.5");
    EXPECT_EQ(file.ReadString(), "A");
    EXPECT_EQ(file.GetLine(), 1);
    // ReadBool looks at the T without using it up, so the ReadString below still returns it. It
    // does move past the blanks and the comment before it, which is why the line is 2 already:
    // only the line feed behind A was counted.
    EXPECT_TRUE(file.ReadBool());
    EXPECT_EQ(file.GetLine(), 2);
    EXPECT_EQ(file.ReadString(), "T");
    EXPECT_EQ(file.ReadFloat(), 1.5f);
    // At the end of the data a Boolean reads as false, just as numbers read as 0.
    EXPECT_FALSE(file.ReadBool());
}

class CampaignFileWriteTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }
};

TEST_F(CampaignFileWriteTest, WrittenValuesReadBackAsTheyWere)
{
    KQ::CampaignFile out;
    ASSERT_TRUE(out.OpenForWrite("written.txt"));
    out.WriteString("A");
    out.WriteInt(3);
    out.WriteNL();
    out.WriteBool(false);
    out.WriteString("a b");
    out.WriteString("a\"b");
    out.WriteString("x\\ y");
    out.WriteString("");
    out.WriteFloat(1.5f);
    out.WriteKey(Kiln::String("END"));
    // The file is closed before it is read back, so that everything written has reached it.
    out.Close();
    // The texts with a blank are quoted, and the backslash inside the quotes is doubled. a"b goes
    // out bare, since a quote in the middle of a word has no meaning to the reader. The empty text
    // leaves just its separator, hence the two blanks before 1.500000.
    EXPECT_EQ(slurp("written.txt"), "A 3\nF \"a b\" a\"b \"x\\\\ y\"  1.500000 END");

    KQ::CampaignFile in;
    ASSERT_TRUE(in.OpenForRead("written.txt"));
    std::vector<std::string> words;
    // An empty word ends this loop, which works here because the file holds no quoted empty word.
    for (Kiln::String w = in.ReadString(); !w.isEmpty(); w = in.ReadString())
        words.emplace_back(w.c_str());
    // The empty text wrote nothing, so it reads as the following word.
    EXPECT_EQ(words, (std::vector<std::string>{"A", "3", "F", "a b", "a\"b", "x\\ y", "1.500000", "END"}));
    EXPECT_FALSE(out.OpenForWrite("no/such/folder/at/all/x.txt"));
}

TEST(CampaignScript, RangeWords)
{
    struct Case {
        const char* word;
        int min, max;
    };
    // The ends are put in order, so "5-3" gives 3 to 5. A minus in front is a sign and no
    // separator: "-2" is the single value -2. A part that is no number counts as 0, so "1-" reads
    // as 1 and 0 and becomes 0 to 1.
    const Case cases[] = {{"3-5", 3, 5},  {"5-3", 3, 5}, {"2..7", 2, 7}, {"4", 4, 4},
                          {"-2", -2, -2}, {"x", 0, 0},   {"1-", 0, 1}};
    for (const Case& c : cases) {
        Kiln::Range<int> const r = KQ::CampaignScript::ReadRange(Kiln::String(c.word));
        EXPECT_EQ(r.min, c.min) << c.word;
        EXPECT_EQ(r.max, c.max) << c.word;
    }
}

class CampaignScriptTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        handler = new KQ::CampaignScriptHandler;
        // The interpreter gets a bare pointer to the handler, so the handler has to outlive it.
        script = std::make_unique<KQ::CampaignScript>(handler.Get());
    }
    void TearDown() override
    {
        // The interpreter goes first because it points at the handler.
        script = nullptr;
        handler = nullptr;
        PlatformFixture::TearDown();
    }
    // Adds the items of the text to those the interpreter has already; tests that need a clean
    // start make a new interpreter. The name "test.txt" is the one that the trace lines quote.
    bool load(const std::string& text)
    {
        KQ::CampaignFile file;
        file.OpenForReadFromMemory(text, "test.txt");
        return script->LoadFromFile(file);
    }
    // Steps until the interpreter waits; the number of steps that made progress.
    int run()
    {
        int steps = 0;
        // The limit turns a script that never waits into a failed check instead of a test that
        // hangs. The loop calls the interpreter directly and does not ask the handler's gate.
        while (script->ProcessScript() && steps < 1000)
            ++steps;
        return steps;
    }

    Ptr<KQ::CampaignScriptHandler> handler;
    std::unique_ptr<KQ::CampaignScript> script;
};

TEST_F(CampaignScriptTest, ItemsOfAFileAndAWordTheLanguageDoesNotKnow)
{
    // A word between two items, here "junk", is passed over and the MISSION behind it is still
    // read. The same kind of word inside an item ends the file, as the next load shows.
    ASSERT_TRUE(load("SCRIPTS SCRIPT a SET x END_OF_SCRIPT junk MISSION m END_OF_MISSION END_OF_SCRIPTS"));
    EXPECT_TRUE(script->IsScriptNameValid("a"));
    EXPECT_FALSE(script->IsScriptNameValid("m")) << "a MISSION is no SCRIPT";
    EXPECT_TRUE(script->IsMissionAvailable("m"));
    EXPECT_FALSE(script->IsScriptNameValid("junk"));
    EXPECT_EQ(script->GetItem("m")->GetBlockKind(), KQ::CampaignScriptCommand::BLOCK_MISSION);
    EXPECT_TRUE(script->GetItem("m")->command->Is(KQ::CSCMission::CLASS_NAME));

    // An unknown word ends the file: the items before it stay, its own item and the rest go.
    TraceCapture trace;
    EXPECT_FALSE(
        load("SCRIPTS\nSCRIPT b SET y END_OF_SCRIPT\nSCRIPT c\n  SET z\n  Fly 3\nEND_OF_SCRIPT\n"
             "SCRIPT d END_OF_SCRIPT END_OF_SCRIPTS"));
    EXPECT_TRUE(
        trace.contains("Campaign script test.txt, line 5: no command is called \"Fly\"; the rest of "
                       "the file is not read (it stops after \""));
    // The trace quotes the text read so far with its line feeds turned into blanks: a line feed
    // and two spaces of indentation make the three blanks before SET and Fly.
    EXPECT_TRUE(trace.contains("SCRIPT c   SET z   Fly\")"));
    EXPECT_TRUE(script->IsScriptNameValid("b"));
    EXPECT_FALSE(script->IsScriptNameValid("c"));
    EXPECT_FALSE(script->IsScriptNameValid("d"));
    // So does a file that ends inside an item; a file without the end word ends with its data.
    EXPECT_FALSE(load("SCRIPTS SCRIPT e SET v"));
    EXPECT_FALSE(script->IsScriptNameValid("e"));
    EXPECT_TRUE(trace.contains("test.txt, line 1: the file ends inside a block"));
    // Reserved words are no commands either, and nothing after them is read.
    for (const char* reserved : {"SetLevelConfigFile", "SetShipPartTypes", "set"}) {
        EXPECT_FALSE(load(std::string("SCRIPTS SCRIPT r ") + reserved + " x END_OF_SCRIPT")) << reserved;
        EXPECT_TRUE(trace.contains(std::string("no command is called \"") + reserved + "\"")) << reserved;
    }
    EXPECT_TRUE(load("SCRIPTS SCRIPT f END_OF_SCRIPT"));
    EXPECT_TRUE(script->IsScriptNameValid("f"));
    // The four are a, m, b and f. Items cut off by an unknown word or by the end of the file are
    // not counted.
    EXPECT_EQ(script->GetItemCount(), 4u);
}

// Variables as "name=value" for the set ones, in map order.
std::string setVariables(const KQ::CampaignScript& script)
{
    std::string out;
    for (auto const& entry : script.GetVariables()) {
        // A variable that a script merely names is declared but not set, so it is left out. A name
        // missing from the result therefore shows that the branch writing it did not run.
        if (!entry.second.set)
            continue;
        if (!out.empty())
            out += ' ';
        out += std::string(entry.first.c_str()) + "=" + std::to_string(entry.second.value);
    }
    return out;
}

TEST_F(CampaignScriptTest, FlowThroughBlocksConditionsCallsMenusAndMissions)
{
    struct Case {
        const char* text;
        // The item to start; a leading "@" starts it as a mission through RunMission instead of
        // RunItem.
        const char* run;
        // Options the player picks, in order, each time a menu waits.
        std::vector<int> picks;
        const char* variables;
        bool running;
    };
    // SET gives 1. In the case with SUB f the call jumps to the label, sets b, returns to the
    // command behind the call and sets a; the second RETURN has no caller left and ends the run,
    // so c is not reached.
    const Case cases[] = {
        {"SCRIPT s SET a IF a SET b ELSE SET c END_OF_IF END_OF_SCRIPT", "s", {}, "a=1 b=1", false},
        {"SCRIPT s SET a IFNOT a SET b ELSE SET c END_OF_IF END_OF_SCRIPT", "s", {}, "a=1 c=1", false},
        {"SCRIPT s IF a SET b END_OF_IF SET c END_OF_SCRIPT", "s", {}, "c=1", false},
        // A false IF ending a callee's body returns to the caller.
        {"SCRIPT s SUB_SCRIPT t SET d END_OF_SCRIPT SCRIPT t SET b IF a SET c END_OF_IF END_OF_SCRIPT",
         "s",
         {},
         "b=1 d=1",
         false},
        {"SCRIPT s SUB f SET a RETURN LABEL f SET b RETURN SET c END_OF_SCRIPT", "s", {}, "a=1 b=1", false},
        {"SCRIPT s RETURN SET a END_OF_SCRIPT", "s", {}, "", false},
        // ELSE in a SCRIPT body ends it as its end would: back to the caller.
        {"SCRIPT s SUB_SCRIPT t SET c END_OF_SCRIPT SCRIPT t SET a ELSE SET b END_OF_SCRIPT",
         "s",
         {},
         "a=1 c=1",
         false},
        {"SCRIPT s GO_SCRIPT t SET c END_OF_SCRIPT SCRIPT t SET a END_OF_SCRIPT", "s", {}, "a=1", false},
        // ELSE in an option's body ends it: the menu shows again; EXIT_MENU leaves it.
        {"SCRIPT s MENU OPT x SET a ELSE SET b END_OF_OPT OPT y EXIT_MENU END_OF_OPT END_OF_MENU SET c END_OF_SCRIPT",
         "s",
         {0, 1},
         "a=1 c=1",
         false},
        // OPT_FIRST is offered once; the second menu offers only the other option.
        {"SCRIPT s MENU OPT_FIRST f ADD n 1 END_OF_OPT OPT_IF n \"t\" SET_TO m 2 END_OF_OPT OPT q EXIT_MENU END_OF_OPT "
         "END_OF_MENU END_OF_SCRIPT",
         "s",
         {0, 0, 1},
         "m=2 n=1",
         false},
        // All conditions false: the empty menu still shows and waits.
        {"SCRIPT s MENU OPT_IF z \"t\" SET a END_OF_OPT OPT_IFNOT one \"t\" SET b END_OF_OPT END_OF_MENU END_OF_SCRIPT "
         "SCRIPT i SET one END_OF_SCRIPT",
         "s",
         {},
         "",
         true},
        // No option's condition holds: there is nothing to answer, and the script goes on.
        {"SCRIPT s MENU OPT_IF z \"t\" SET a END_OF_OPT END_OF_MENU SET c END_OF_SCRIPT", "s", {}, "c=1", false},
        // An answer with an empty body asks the menu again; the next answer runs its branch.
        {"SCRIPT s MENU OPT \"nothing\" END_OF_OPT OPT \"go\" SET g EXIT_MENU END_OF_OPT END_OF_MENU END_OF_SCRIPT",
         "s",
         {0, 1},
         "g=1",
         false},
        // ACT_MISSION comes back after the mission's body.
        {"SCRIPT s ACT_MISSION m SET b END_OF_SCRIPT MISSION m SET a END_OF_MISSION", "s", {}, "a=1 b=1", false},
        // A mission started alone ends the run at its end.
        {"MISSION m SET a END_OF_MISSION", "@m", {}, "a=1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Items and variables stay in an interpreter, and the cases reuse the name s, so each case
        // gets a new one.
        script = std::make_unique<KQ::CampaignScript>(handler.Get());
        handler->SetMissionStarted(false);
        // The handler is shared, and a case that ends with a menu still waiting leaves its
        // dialogue open; the next case must not find it.
        handler->HideDialog(true);
        ASSERT_TRUE(load(std::string("SCRIPTS ") + c.text + " END_OF_SCRIPTS"));
        if (c.run[0] == '@')
            script->RunMission(c.run + 1);
        else
            script->RunItem(c.run);
        run();
        for (int pick : c.picks) {
            ASSERT_TRUE(handler->GetDialog()->IsMenuShown());
            EXPECT_FALSE(handler->IsScriptAbleToProcces()) << "the script waits for the answer";
            // The index counts the options shown at that moment. With picks 0, 0, 1 in the
            // OPT_FIRST case, the first 0 runs ADD n 1. The menu then comes back without that
            // option but with OPT_IF, so the second 0 sets m to 2, and 1 is now the option that
            // leaves.
            ASSERT_TRUE(handler->GetDialog()->ChooseOption(pick));
            run();
        }
        EXPECT_EQ(setVariables(*script), c.variables);
        EXPECT_EQ(script->IsRunning(), c.running);
        // A finished script must have nothing more to do when it is stepped again. For a script
        // that is still waiting the result is ignored.
        EXPECT_FALSE(script->ProcessScript() && !c.running);
    }
}

TEST_F(CampaignScriptTest, AMenusOptionsCarryTheirCaptionsAndAnIndexOutsideGivesTheFirst)
{
    ASSERT_TRUE(
        load("SCRIPTS SCRIPT s MENU OPT take SET a END_OF_OPT OPT haggle SET b END_OF_OPT OPT leave "
             "EXIT_MENU END_OF_OPT END_OF_MENU END_OF_SCRIPT END_OF_SCRIPTS"));
    // As the game steps it: while the handler lets the script go.
    // The frames run the dialogue's animations too: the answered menu fades out first.
    auto gatedRun = [this] {
        // While a menu waits the gate is shut and the loop cannot break, so it runs through all
        // 1000 frames. It stops early only when the gate is open and the interpreter has nothing
        // to do.
        for (int steps = 0; steps < 1000; ++steps) {
            if (KQ::Dialog* dialog = handler->GetDialogIfAny()) {
                Kiln::AnimTimeline::updateRunCount();
                dialog->UpdateComponent(50.0f);
            }
            if (handler->IsScriptAbleToProcces() && !script->ProcessScript())
                break;
        }
    };
    script->RunItem("s");
    gatedRun();
    Ptr<KQ::Dialog> const dialog = handler->GetDialog();
    ASSERT_TRUE(dialog->IsMenuShown());
    ASSERT_EQ(dialog->GetActMenuItemsNumber(), 3);
    std::vector<std::string> captions;
    for (const KQ::SMenuItem& option : dialog->GetMenuItems())
        captions.emplace_back(option.caption.c_str());
    EXPECT_EQ(captions, (std::vector<std::string>{"take", "haggle", "leave"}));
    // GetScriptItem falls back to the first option for an index outside the list, on either side.
    EXPECT_EQ(dialog->GetScriptItem(5), dialog->GetScriptItem(0));
    EXPECT_EQ(dialog->GetScriptItem(-1), dialog->GetScriptItem(0));
    // Shows that the options have different items; otherwise the two comparisons above would hold
    // for any index.
    EXPECT_NE(dialog->GetScriptItem(2), dialog->GetScriptItem(0));
    // ChooseOption is stricter than GetScriptItem: an index outside is refused and the menu stays
    // open.
    EXPECT_FALSE(dialog->ChooseOption(5)) << "the player can only pick a shown answer";
    EXPECT_TRUE(dialog->IsMenuShown());
    ASSERT_TRUE(dialog->ChooseOption(1));
    gatedRun();
    // Option 1 is "haggle", which sets b. Its body has no EXIT_MENU, so the menu comes up again
    // afterwards, but without an answer nothing else is set.
    EXPECT_EQ(setVariables(*script), "b=1");
}

TEST_F(CampaignScriptTest, FaultsThatWouldStandStillOrReadOutsideABodyEndTheRun)
{
    struct Case {
        const char* body;
        const char* trace;
    };
    // Each body has a jump, a call or a block end with nowhere valid to go. With "SET a GO end
    // LABEL end" the children are SET and GO, so the label gets index 2, one past the last. "LABEL
    // top SUB top" calls itself without returning until the limit on nested calls stops it.
    const Case cases[] = {
        {"SUB_SCRIPT nowhere", "at \"SUB_SCRIPT\": no SCRIPT item has that name"},
        {"GO_SCRIPT nowhere", "at \"GO_SCRIPT\": no SCRIPT item has that name"},
        {"EXIT_MENU", "at \"EXIT_MENU\": EXIT_MENU outside any MENU"},
        {"FINISH_MISSION", "at \"FINISH_MISSION\": a mission ends while no game session runs"},
        {"QUIT_MISSION", "at \"QUIT_MISSION\": a mission ends while no game session runs"},
        {"SET v IF v END_OF_SCRIPT END_OF_IF", "at \"END_OF_SCRIPT\": a block end that closes no block"},
        {"MENU OPT o SET a END_OF_OPT SET b END_OF_MENU", "at \"SET\": the body of a MENU ends with no option"},
        {"GO nowhere", "at \"GO\": the label is not in this item"},
        {"SET a GO end LABEL end", "at \"GO\": the label stands at the end of the body"},
        {"ACT_MISSION nowhere", "at \"ACT_MISSION\": no MISSION item has that name"},
        {"SET a IF a END_OF_IF", "at \"IF\": the condition holds and its body is empty"},
        {"LABEL top SUB top", "at \"SUB\": calls nested too deep without a RETURN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        script = std::make_unique<KQ::CampaignScript>(handler.Get());
        ASSERT_TRUE(load(std::string("SCRIPTS SCRIPT s ") + c.body + " END_OF_SCRIPT END_OF_SCRIPTS"));
        TraceCapture trace;
        script->RunItem("s");
        // Fewer than 1000 steps means that the interpreter stopped by itself and not because run()
        // gave up.
        EXPECT_LT(run(), 1000) << "the run ended";
        EXPECT_FALSE(script->IsRunning());
        // Ending the run on such an error also drops the calls still open, so nothing can return
        // into the broken item later.
        EXPECT_TRUE(script->GetCallStack().empty());
        EXPECT_TRUE(trace.contains(std::string("Campaign script test.txt, item \"s\", ") + c.trace)) << c.trace;
        EXPECT_TRUE(trace.contains("the run ends there"));
    }

    // A menu while a saved mission replays with no journal to answer from.
    script = std::make_unique<KQ::CampaignScript>(handler.Get());
    ASSERT_TRUE(load("SCRIPTS SCRIPT s MENU OPT o SET a END_OF_OPT END_OF_MENU END_OF_SCRIPT END_OF_SCRIPTS"));
    TraceCapture trace;
    script->RunItem("s");
    // Set by hand after the start to act as a replay. A menu would then take its answer from the
    // journal, but no mission was started on the handler, so there is none and the run has to end.
    script->loadingFlag = true;
    run();
    EXPECT_FALSE(script->IsRunning());
    EXPECT_TRUE(trace.contains("a menu while a saved mission replays, with no decision journal"));
}

TEST_F(CampaignScriptTest, ResetAndCleanStopTheRunAndResetTheScriptsButNotTheMissions)
{
    // Both menus start with an OPT_FIRST, whose command remembers in its registered flag that it
    // has been offered. That flag is what the test compares across Clean.
    ASSERT_TRUE(
        load("SCRIPTS SCRIPT s SET_TO a 3 SUB_SCRIPT t END_OF_SCRIPT SCRIPT t MENU OPT_FIRST o END_OF_OPT "
             "END_OF_MENU END_OF_SCRIPT MISSION m MENU OPT_FIRST p END_OF_OPT END_OF_MENU END_OF_MISSION "
             "END_OF_SCRIPTS"));
    script->RunItem("s");
    run();
    ASSERT_TRUE(script->IsRunning()) << "the menu waits";
    script->RunMission("m");
    run();
    auto registered = [&](const char* name) {
        // The path is item, MENU, first option. The cast below relies on that word being an
        // OPT_FIRST, whose command is a CSCOpt.
        const KQ::CampaignScriptItem& item = *script->GetItem(name)->children[0]->children[0];
        return static_cast<const KQ::CSCOpt&>(*item.command).registered;
    };
    EXPECT_TRUE(registered("m"));
    script->Clean();
    EXPECT_FALSE(script->IsRunning());
    // Clean and Reset differ here: Clean stops the run and leaves the variables alone, Reset also
    // puts them back to 0 and not set.
    EXPECT_EQ(script->GetVariable("a"), 3) << "Clean keeps the values";
    EXPECT_TRUE(registered("m")) << "MISSION items are not reset";
    EXPECT_EQ(script->GetCallStack().size(), 1u) << "nor is the call stack";
    script->Reset();
    EXPECT_EQ(script->GetVariable("a"), 0);
    // The variable is still declared after the Reset; at() would throw if its name had been
    // removed.
    EXPECT_FALSE(script->GetVariables().at("a").set);
}

TEST_F(CampaignScriptTest, TheSetVariablesAreSavedAndOnlyDeclaredOnesLoad)
{
    // SCRIPT t is not run, so "never" is known from reading the file alone. RESET c, however,
    // writes a 0, which makes c a set variable that belongs in the saved file.
    ASSERT_TRUE(
        load("SCRIPTS SCRIPT s SET a SET_TO bb 5 RESET c END_OF_SCRIPT "
             "SCRIPT t ADD never 0 END_OF_SCRIPT END_OF_SCRIPTS"));
    script->RunItem("s");
    run();
    ASSERT_TRUE(script->SaveStateToFile("campaign/test.script", 350));
    // Longer names first, then by bytes; a declared variable never written is not saved.
    std::string const bytes = slurp("campaign/test.script");
    std::string expected;
    // Builds four bytes with the lowest first, whatever the byte order of the machine: 350 becomes
    // 5e 01 00 00.
    auto int32 = [&](int v) {
        for (int i = 0; i < 4; ++i)
            expected += char((uint32_t(v) >> (8 * i)) & 0xff);
    };
    // A text is its length followed by its bytes, without a closing zero.
    auto text = [&](const char* s) {
        int32(int(std::strlen(s)));
        expected += s;
    };
    // The file opens with the number given to SaveStateToFile and the count of variables. With the
    // records of bb (10 bytes), a (9) and c (9) it comes to 36 bytes.
    int32(350);
    int32(3);
    text("bb");
    int32(5);
    text("a");
    int32(1);
    text("c");
    int32(0);
    EXPECT_EQ(bytes, expected);

    // A fresh interpreter of the same scripts gets the values back; a name no script declares
    // is dropped.
    script->Reset();
    EXPECT_EQ(script->GetVariable("bb"), 0);
    script->LoadStateFromFile("campaign/test.script");
    EXPECT_EQ(script->GetVariable("bb"), 5);
    EXPECT_EQ(script->GetVariable("a"), 1);
    // This interpreter has read no script, so bb is unknown to it and loading must not create it.
    KQ::CampaignScript other(handler.Get());
    other.LoadStateFromFile("campaign/test.script");
    EXPECT_FALSE(other.HasVariable("bb"));
    // Loading twice without a Reset leaves a variable the file does not name as it was; a
    // variable a condition made is saved with 0.
    script->SetVariable("c", 7);
    script->LoadStateFromFile("campaign/test.script");
    script->LoadStateFromFile("campaign/test.script");
    EXPECT_EQ(script->GetVariable("c"), 0) << "the file names c";
    // The file holds no record for this name, so loading leaves the 4 alone. A caller that wants
    // exactly the saved state has to call Reset first.
    script->SetVariable("never", 4);
    script->LoadStateFromFile("campaign/test.script");
    EXPECT_EQ(script->GetVariable("never"), 4);
    // Asking about an unknown name gives false and declares it as a set variable with the value 0,
    // which the save below then contains.
    EXPECT_FALSE(script->IfResult("made"));
    ASSERT_TRUE(script->SaveStateToFile("campaign/made.script", 350));
    // The length of 8 is needed because the value is four zero bytes; without it the string would
    // end behind "made" and the value would not be checked.
    EXPECT_NE(slurp("campaign/made.script").find(std::string("made\0\0\0\0", 8)), std::string::npos);
    // A file cut short keeps what was read before the cut, with a trace line.
    TraceCapture trace;
    // These 20 bytes are the two leading numbers (8), the whole record of bb (10) and 2 of the 4
    // length bytes of the next name. bb is therefore loaded and a is not.
    plant("campaign/short.script", bytes.substr(0, 4 + 4 + 4 + 2 + 4 + 2));
    // Clears the values from the earlier loads, so that bb can come only from the short file and a
    // shows 0.
    script->Reset();
    script->LoadStateFromFile("campaign/short.script");
    EXPECT_EQ(script->GetVariable("bb"), 5);
    EXPECT_EQ(script->GetVariable("a"), 0);
    EXPECT_TRUE(trace.contains("campaign/short.script: cut short or damaged; the values read before the break apply"));
}

// The words of an item's body, with an IF's else start marked by "^" before its word.
std::string body(const KQ::CampaignScriptItem& item)
{
    std::string out;
    for (const Kiln::RefCountedPtr<KQ::CampaignScriptItem>& child : item.children) {
        if (!out.empty())
            out += ' ';
        // elseStart points at the first command behind the ELSE, not at the ELSE itself, which
        // stays in the body as a child of its own.
        if (item.elseStart.Get() == child.Get())
            out += '^';
        out += child->command->keyword.c_str();
        if (!child->children.empty())
            out += "(" + body(*child) + ")";
    }
    return out;
}

TEST_F(CampaignScriptTest, BlocksElseAndLabelsMakeTheItemTree)
{
    struct Case {
        const char* text;
        const char* tree;
    };
    // The body of SCRIPT s.
    const Case cases[] = {
        {"IF v A_ ELSE B_ C_ END_OF_IF", "IF(SET ELSE ^SET SET)"},
        {"IF v SET a SET b ELSE END_OF_IF", "IF(SET SET ELSE)"},
        {"IF v ELSE SET a ELSE SET b END_OF_IF", "IF(ELSE SET ELSE ^SET)"},
        {"MENU OPT x ELSE SET a END_OF_OPT END_OF_MENU", "MENU(OPT(ELSE SET))"},
        {"IF v IF w SET a END_OF_IF END_OF_SCRIPT END_OF_IF", "IF(IF(SET) END_OF_SCRIPT)"},
        {"IF v LABEL SET a END_OF_IF", "IF(SET)"},
        {"OPT_MISSION x \"a sentence\" GO_SCRIPT t END_OF_OPT", "OPT_MISSION(GO_SCRIPT)"},
    };
    for (const Case& c : cases) {
        std::string text = std::string("SCRIPTS SCRIPT s ") + c.text + " END_OF_SCRIPT END_OF_SCRIPTS";
        // Placeholders stand for plain commands.
        for (size_t at; (at = text.find("A_")) != std::string::npos;)
            text.replace(at, 2, "SET a");
        for (size_t at; (at = text.find("B_")) != std::string::npos;)
            text.replace(at, 2, "SET b");
        for (size_t at; (at = text.find("C_")) != std::string::npos;)
            text.replace(at, 2, "SET c");
        // GetItem returns the first item of a name, so in a reused interpreter later cases would
        // look at the first case's s.
        script = std::make_unique<KQ::CampaignScript>(handler.Get());
        ASSERT_TRUE(load(text)) << c.text;
        Kiln::RefCountedPtr<KQ::CampaignScriptItem> const item = script->GetItem("s");
        ASSERT_TRUE(item.Get()) << c.text;
        EXPECT_EQ(body(*item), c.tree) << c.text;
    }

    // Parents, next links and the kinds of block.
    ASSERT_TRUE(load("SCRIPTS SCRIPT p SET a MENU OPT o SET b END_OF_OPT END_OF_MENU END_OF_SCRIPT"));
    Kiln::RefCountedPtr<KQ::CampaignScriptItem> const p = script->GetItem("p");
    ASSERT_EQ(p->children.size(), 2u);
    EXPECT_TRUE(p->IsTopLevel());
    // The next links join the children of one body in order; the last child has none and does not
    // point out of its block.
    EXPECT_EQ(p->children[0]->next.Get(), p->children[1].Get());
    EXPECT_FALSE(p->children[1]->next.Get());
    EXPECT_EQ(p->children[1]->parent, p.Get());
    EXPECT_EQ(p->children[1]->GetBlockKind(), KQ::CampaignScriptCommand::BLOCK_MENU);
    EXPECT_EQ(p->children[1]->children[0]->GetBlockKind(), KQ::CampaignScriptCommand::BLOCK_OPTION);
    // The first parameter of an option is its caption.
    EXPECT_EQ(p->children[1]->children[0]->command->Text(0), "o");
    EXPECT_FALSE(p->children[1]->labels) << "only top-level items keep labels";
}

TEST_F(CampaignScriptTest, LabelsIndexTheTopLevelBodyOfTheirOwnItem)
{
    // Labels are no children. The body of a is SET (0), IF (1) and GO (2), so top stands at 0 and
    // mid, written just before the IF, at 1.
    ASSERT_TRUE(
        load("SCRIPTS SCRIPT a LABEL top SET x LABEL mid IF x GO mid SUB top GO nowhere END_OF_IF GO top "
             "END_OF_SCRIPT SCRIPT b GO mid END_OF_SCRIPT END_OF_SCRIPTS"));
    Kiln::RefCountedPtr<KQ::CampaignScriptItem> const a = script->GetItem("a");
    ASSERT_TRUE(a.Get() && a->labels);
    ASSERT_EQ(a->labels->size(), 2u);
    EXPECT_EQ((*a->labels)[0].name, "top");
    EXPECT_EQ((*a->labels)[0].index, 0);
    EXPECT_EQ((*a->labels)[1].index, 1);
    const KQ::CampaignScriptItem& inIf = *a->children[1];
    ASSERT_EQ(inIf.children.size(), 3u);
    // A jump inside the IF is resolved against the labels of the whole item, so its number is an
    // index into the body of a and not into that of the IF.
    EXPECT_EQ(inIf.children[0]->command->GetParam(0).value, 1);
    EXPECT_EQ(inIf.children[0]->command->GetParam(0).kind, KQ::CampaignScriptCommand::PARAM_LABEL);
    EXPECT_EQ(inIf.children[1]->command->GetParam(0).value, 0);
    // An unknown label does not stop the load. It is kept as -1, and the run ends when the GO is
    // reached.
    EXPECT_EQ(inIf.children[2]->command->GetParam(0).value, -1);
    EXPECT_EQ(a->children[2]->command->GetParam(0).value, 0);
    // A label of another item is not seen.
    EXPECT_EQ(script->GetItem("b")->children[0]->command->GetParam(0).value, -1);
}

TEST_F(CampaignScriptTest, EveryKeywordReadsItsSignatureAndIdsFollowParseOrder)
{
    size_t count = 0;
    // Walks the whole keyword table, so a new row is tested without touching this code, as long as
    // its signature letters are covered by the values built below.
    const KQ::CampaignScriptCommandFactory::Entry* entries = KQ::CampaignScriptCommandFactory::GetEntries(count);
    ASSERT_GT(count, 150u);
    // Each word after a SET, with values for its letters and a body when it opens a block;
    // the word "x" after it shows that exactly its parameters were read.
    std::string text = "SCRIPTS SCRIPT all ";
    std::vector<const KQ::CampaignScriptCommandFactory::Entry*> tested;
    for (size_t i = 0; i < count; ++i) {
        const auto& e = entries[i];
        std::string const word(e.keyword);
        // The words that end blocks and the file are read by the grammar itself.
        if (word.rfind("END_OF_", 0) == 0 || word == "SCRIPT")
            continue;
        text += word;
        // One value for each letter of the signature. The quoted "a word" holds a blank, so a
        // reader that split it would take "word" for the next command and the load would fail.
        for (const char* l = e.signature; *l; ++l)
            text += *l == 'I' ? " 7" : *l == 'V' ? " var" : " \"a word\"";
        // The body is a single SET, which is why a block word is expected to have exactly one
        // child further down.
        if (*e.blockEnd)
            text += std::string(" SET x ") + e.blockEnd;
        text += " ";
        tested.push_back(&e);
    }
    text += "END_OF_SCRIPT END_OF_SCRIPTS";
    // Read before the load, because the counter moves on with each command made. The SCRIPT
    // command comes first and must get this value.
    int const firstId = KQ::CampaignScriptCommandFactory::_ids;
    ASSERT_TRUE(load(text));
    Kiln::RefCountedPtr<KQ::CampaignScriptItem> const all = script->GetItem("all");
    ASSERT_TRUE(all.Get());
    // tested[i] and children[i] are compared as a pair from here on, so both lists must have the
    // same length. A keyword that read too few or too many parameters would fail the load or shift
    // this count.
    ASSERT_EQ(all->children.size(), tested.size());
    int lastId = all->command->commandId;
    EXPECT_EQ(lastId, firstId);
    for (size_t i = 0; i < tested.size(); ++i) {
        const auto& e = *tested[i];
        const KQ::CampaignScriptCommand& c = *all->children[i]->command;
        SCOPED_TRACE(e.keyword);
        EXPECT_EQ(c.keyword, e.keyword);
        EXPECT_EQ(c.signature, e.signature);
        EXPECT_EQ(c.blockEnd, e.blockEnd);
        EXPECT_EQ(c.blockKind, e.blockKind);
        EXPECT_EQ(c.loadingBehavior, e.skipWhileLoading ? KQ::CampaignScriptCommand::LOADING_SKIP
                                                        : KQ::CampaignScriptCommand::LOADING_RUN);
        ASSERT_EQ(c.paramCount, int(std::strlen(e.signature)));
        for (int p = 0; p < c.paramCount; ++p) {
            char const letter = e.signature[p];
            if (letter == 'I')
                EXPECT_EQ(c.GetParam(p).value, 7);
            else if (letter == 'L')
                EXPECT_EQ(c.GetParam(p).value, -1) << "no label of that name";
            else
                EXPECT_EQ(c.GetParam(p).text, letter == 'V' ? "var" : "a word");
        }
        EXPECT_EQ(all->children[i]->children.size(), *e.blockEnd ? 1u : 0u);
        // Ids follow parse order, a block's body after its own command.
        EXPECT_GT(c.commandId, lastId);
        // Behind a block the comparison goes on from its body, since the commands inside got their
        // ids before the next word did.
        lastId = *e.blockEnd ? all->children[i]->children[0]->command->commandId : c.commandId;
    }
    // Words sharing a row make one class; the phase words derive from the simple command.
    auto classOf = [&](const char* word) {
        for (size_t i = 0; i < tested.size(); ++i)
            if (std::strcmp(tested[i]->keyword, word) == 0)
                return std::string(all->children[i]->command->GetTEVClassName());
        return std::string();
    };
    EXPECT_EQ(classOf("ShowNode"), "CSCAddNode");
    EXPECT_EQ(classOf("AddNode"), "CSCAddNode");
    EXPECT_EQ(classOf("FINISH_BUILDING"), classOf("END_FLIGHT"));
    EXPECT_EQ(classOf("GiveUpFlight"), "CSCWaitForCardGiveUpFlight");
    EXPECT_EQ(classOf("OPT_MISSION"), "CSCOpt");
    EXPECT_EQ(classOf("SCRIPTS"), "CampaignScriptCommand");
    // SCRIPTS itself has no class of its own; Is holds for the base class it uses directly.
    EXPECT_TRUE(all->children[0]->command->Is(KQ::CampaignScriptCommand::CLASS_NAME));
    for (size_t i = 0; i < tested.size(); ++i) {
        const KQ::CampaignScriptCommand& c = *all->children[i]->command;
        std::string const word(tested[i]->keyword);
        // Both spellings are checked because the table has condition words that start with "IF"
        // and with "If". A condition command must be a CSCIf, an option command a CSCOpt, or casts
        // like the one to CSCOpt in the Clean test would be wrong.
        if (word.rfind("IF", 0) == 0 || word.rfind("If", 0) == 0) {
            EXPECT_TRUE(c.Is(KQ::CSCIf::CLASS_NAME)) << word;
        }
        if (word.rfind("OPT", 0) == 0) {
            EXPECT_TRUE(c.Is(KQ::CSCOpt::CLASS_NAME)) << word;
        }
    }

    // A second load of the same text gives later ids.
    ASSERT_TRUE(load(text));
    // The second load adds another item called "all" at the end of the list. GetItem still returns
    // the first one, so repeating a name does not replace an item.
    EXPECT_GT(script->GetScripts().back()->command->commandId, lastId);
    EXPECT_EQ(script->GetItem("all").Get(), all.Get()) << "the first of a name is found";
}

TEST_F(CampaignScriptTest, AVariableReadAgainIsBackToZeroAndNotSet)
{
    ASSERT_TRUE(load("SCRIPTS SCRIPT s SET_TO v 4 END_OF_SCRIPT"));
    script->RunItem("s");
    run();
    EXPECT_EQ(script->GetVariable("v"), 4);
    // Reading a script that names v declares it anew, which throws away the 4. Scripts therefore
    // have to be loaded before saved values are put back.
    ASSERT_TRUE(load("SCRIPTS SCRIPT t IF v END_OF_IF END_OF_SCRIPT"));
    EXPECT_EQ(script->GetVariable("v"), 0);
    EXPECT_FALSE(script->GetVariables().at("v").set);
}

TEST_F(CampaignScriptTest, BlocksNestedTooDeepAreRefused)
{
    std::string deep = "SCRIPTS SCRIPT ok ";
    // The SCRIPT itself counts as one level, so one IF fewer than the limit reaches exactly the
    // deepest nesting allowed.
    for (int i = 0; i < KQ::CampaignScriptItem::kMaxDepth - 1; ++i)
        deep += "IF v ";
    for (int i = 0; i < KQ::CampaignScriptItem::kMaxDepth - 1; ++i)
        deep += "END_OF_IF ";
    deep += "END_OF_SCRIPT ";
    EXPECT_TRUE(load(deep + "END_OF_SCRIPTS"));
    EXPECT_TRUE(script->IsScriptNameValid("ok"));
    TraceCapture trace;
    std::string deeper = "SCRIPTS SCRIPT no ";
    // Far more levels than the limit and no closing words. The reader has to stop at the limit;
    // following the text down to its end could exhaust the call stack.
    for (int i = 0; i < 100000; ++i)
        deeper += "IF v ";
    EXPECT_FALSE(load(deeper));
    EXPECT_FALSE(script->IsScriptNameValid("no"));
    EXPECT_TRUE(trace.contains("blocks nested more than 64 deep"));
}

TEST_F(CampaignScriptTest, AFolderGivesTheEntriesNamedTxtAfterTheirFirstDot)
{
    // What follows the first dot must be exactly "txt": "txt.bak", "TXT" and "b.txt" do not match.
    // A name without a dot is compared as a whole, so the file "txt" is read.
    const char* const files[] = {"a.txt", "b.txt.bak", "c.TXT", "txt", "d.b.txt"};
    for (const char* name : files)
        plant(std::string("scripts/") + name,
              std::string("SCRIPTS SCRIPT ") + std::string(name).substr(0, 1) + " END_OF_SCRIPT");
    script->LoadFromDirectory("scripts/");
    EXPECT_EQ(script->GetItemNames(), (std::vector<Kiln::String>{"a", "t"}));
    // A folder that is not there loads nothing.
    script->LoadFromDirectory("scriptsXX/");
    // Still the two items from the first folder: a missing folder adds nothing and removes
    // nothing.
    EXPECT_EQ(script->GetItemCount(), 2u);
}

}  // namespace
