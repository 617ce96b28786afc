// The campaign script reader and interpreter: words, quotes and comments; SCRIPT and
// MISSION items and what a word the language does not know does to a file; running an
// item step by step and back to the item it interrupted; range words; the saved variables.
#include "KQCampaignFile.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"

#include "../support/TraceCapture.h"
#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> tokens(const std::string& text)
{
    KQ::CampaignFile file;
    file.OpenForReadFromMemory(text);
    std::vector<std::string> out;
    while (!file.EndOfFile()) {
        Kiln::String const word = file.ReadString();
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
    const Case cases[] = {
        {"A //x\nB", {"A", "B"}},
        {"A//x B", {"A//x", "B"}},
        {"\"say \\\"hi\\\" \\\\ now\"", {"say \"hi\" \\ now"}},
        {"\"a\\nb\"", {"anb"}},
        {"\"abc", {"abc"}},
        {"A\vB", {"A\vB"}},
        {"\"a b\"c d", {"a b", "c", "d"}},
        {"// only a comment", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tokens(c.text), c.words) << c.text;

    KQ::CampaignFile file;
    file.OpenForReadFromMemory("12abc abc -7 \"x\ny\"\nz");
    EXPECT_EQ(file.ReadInt(), 12);
    EXPECT_EQ(file.ReadInt(), 0);
    EXPECT_EQ(file.ReadInt(), -7);
    file.ReadString();
    EXPECT_EQ(file.GetLine(), 1) << "a line feed inside quotes is not counted";
    EXPECT_EQ(file.ReadString(), "z");
    EXPECT_EQ(file.GetLine(), 2);
    EXPECT_EQ(file.ReadString(), "") << "past the end";
}

TEST(CampaignScript, RangeWords)
{
    struct Case {
        const char* word;
        int min, max;
    };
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
        script = std::make_unique<KQ::CampaignScript>(handler.Get());
    }
    void TearDown() override
    {
        script = nullptr;
        handler = nullptr;
        PlatformFixture::TearDown();
    }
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
        while (script->ProcessScript() && steps < 1000)
            ++steps;
        return steps;
    }

    Ptr<KQ::CampaignScriptHandler> handler;
    std::unique_ptr<KQ::CampaignScript> script;
};

TEST_F(CampaignScriptTest, ItemsOfAFileAndAWordTheLanguageDoesNotKnow)
{
    ASSERT_TRUE(load("SCRIPTS SCRIPT a SET x END_OF_SCRIPT junk MISSION m END_OF_MISSION END_OF_SCRIPTS"));
    EXPECT_TRUE(script->IsScriptNameValid("a"));
    EXPECT_TRUE(script->IsScriptNameValid("m"));
    EXPECT_FALSE(script->IsScriptNameValid("junk"));
    EXPECT_EQ(script->GetItem("m")->kind, KQ::CampaignScriptItem::KIND_MISSION);

    // An unknown word ends the file: the items before it stay, its own item and the rest go.
    TraceCapture trace;
    EXPECT_FALSE(
        load("SCRIPTS\nSCRIPT b SET y END_OF_SCRIPT\nSCRIPT c\n  SET z\n  Fly 3\nEND_OF_SCRIPT\n"
             "SCRIPT d END_OF_SCRIPT END_OF_SCRIPTS"));
    EXPECT_TRUE(
        trace.contains("Campaign script test.txt, line 5, item \"c\": unknown word \"Fly\"; the rest of "
                       "the file is not read"));
    EXPECT_TRUE(script->IsScriptNameValid("b"));
    EXPECT_FALSE(script->IsScriptNameValid("c"));
    EXPECT_FALSE(script->IsScriptNameValid("d"));
    // So does a file that ends inside an item; a file without the end word ends with its data.
    EXPECT_FALSE(load("SCRIPTS SCRIPT e SET v"));
    EXPECT_FALSE(script->IsScriptNameValid("e"));
    EXPECT_TRUE(trace.contains("item \"e\": no END_OF_SCRIPT before the end"));
    EXPECT_TRUE(load("SCRIPTS SCRIPT f END_OF_SCRIPT"));
    EXPECT_TRUE(script->IsScriptNameValid("f"));
    EXPECT_EQ(script->GetItemCount(), 4u);
}

TEST_F(CampaignScriptTest, AnItemRunsOneCommandAStepAndAnInterruptedOneGoesOn)
{
    ASSERT_TRUE(
        load("SCRIPTS SCRIPT outer SET a ADD a 4 ADD a 5 END_OF_SCRIPT "
             "SCRIPT inner SET_TO b 7 RESET a END_OF_SCRIPT END_OF_SCRIPTS"));
    handler->SetScriptAbleToProcess(false);
    script->RunItem("outer");
    EXPECT_TRUE(handler->IsScriptAbleToProcces()) << "running an item lets the script run";
    EXPECT_TRUE(script->ProcessScript());
    EXPECT_TRUE(script->ProcessScript());
    EXPECT_EQ(script->GetVariable("a"), 5);
    // The inner item runs whole, then the outer one goes on where it was.
    script->RunItem("inner", true);
    EXPECT_EQ(run(), 2);
    EXPECT_EQ(script->GetVariable("b"), 7);
    EXPECT_EQ(script->GetVariable("a"), 0);
    EXPECT_TRUE(script->IsRunning());
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(script->GetVariable("a"), 5);
    EXPECT_FALSE(script->IsRunning());
    script->RunItem("nothing");
    EXPECT_FALSE(script->IsRunning());
}

TEST_F(CampaignScriptTest, TheSetVariablesAreSavedAndOnlyDeclaredOnesLoad)
{
    ASSERT_TRUE(
        load("SCRIPTS SCRIPT s SET a SET_TO bb 5 RESET c END_OF_SCRIPT "
             "SCRIPT t ADD never 0 END_OF_SCRIPT END_OF_SCRIPTS"));
    script->RunItem("s");
    run();
    ASSERT_TRUE(script->SaveStateToFile("campaign/test.script", 350));
    // Longer names first, then by bytes; a declared variable never written is not saved.
    std::string const bytes = slurp("campaign/test.script");
    std::string expected;
    auto int32 = [&](int v) {
        for (int i = 0; i < 4; ++i)
            expected += char((uint32_t(v) >> (8 * i)) & 0xff);
    };
    auto text = [&](const char* s) {
        int32(int(std::strlen(s)));
        expected += s;
    };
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
    KQ::CampaignScript other(handler.Get());
    other.LoadStateFromFile("campaign/test.script");
    EXPECT_FALSE(other.HasVariable("bb"));
    // A file cut short keeps what was read before the cut.
    plant("campaign/short.script", bytes.substr(0, 4 + 4 + 4 + 2 + 4 + 2));
    script->Reset();
    script->LoadStateFromFile("campaign/short.script");
    EXPECT_EQ(script->GetVariable("bb"), 5);
    EXPECT_EQ(script->GetVariable("a"), 0);
}

}  // namespace
