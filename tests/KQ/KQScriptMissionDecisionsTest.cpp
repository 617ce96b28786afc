// The mission decision journal: its record file, the replay and undo of a restarted
// mission, decisions waiting for confirmation, and a scripted mission whose answers are
// journaled live and replayed after a reload to the same variables.
#include "KQCampaignFile.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQDialog.h"
#include "KQDialogMenu.h"
#include "KQScriptMissionDecisions.h"

#include "../support/TraceCapture.h"
#include "PlatformFixture.h"

#include "Kiln/KilnAnimTimeline.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using KQ::ScriptMissionDecision;
using KQ::ScriptMissionDecisions;

// Expected bytes come from the journal's own encoder, so a comparison with them proves which
// decisions a file holds and in what order, but not the byte layout. The first test pins the
// layout.
std::string records(const std::vector<std::pair<int, int>>& decisions)
{
    std::deque<ScriptMissionDecision> list;
    for (auto const& [kind, value] : decisions)
        list.emplace_back(kind, value);
    return ScriptMissionDecisions::Encode(list);
}

// Drops the kind of each decision. Two lists that differ only in kinds look equal here, so tests
// that care about kinds compare encoded bytes instead.
std::vector<int> values(const std::deque<ScriptMissionDecision>& list)
{
    std::vector<int> out;
    for (const ScriptMissionDecision& d : list)
        out.push_back(d.value);
    return out;
}

class ScriptMissionDecisionsTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }
    // Reads the file that AddDecision writes without being given a name. The tests count on an
    // empty string while nothing has been journaled.
    std::string autosave() { return slurp("autosavecampaign.decisions"); }
};

TEST_F(ScriptMissionDecisionsTest, WholeRecordsLoadAndACutLastOneStopsTheReadingWithATraceLine)
{
    std::string const three = records({{0, 2}, {1, 1}, {0, 0}});
    // 36 bytes for three decisions makes 12 a record: 4 of version, 4 of kind, 4 of value, low
    // byte first. The version is repeated per record and there is no file header, so a record can
    // be appended without touching what is already there.
    ASSERT_EQ(three.size(), 36u);
    // The explicit length is needed because the literal contains zero bytes: without it the string
    // would end at the first one and be empty.
    EXPECT_EQ(three.substr(4, 8), std::string("\0\0\0\0\2\0\0\0", 8)) << "kind, then value, after the version";
    plant("three.decisions", three);
    ScriptMissionDecisions journal;
    ASSERT_TRUE(ScriptMissionDecisions::ExistSavedFile("three"));
    EXPECT_TRUE(journal.Load("three"));
    EXPECT_EQ(values(journal.journal), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(values(journal.replayList), (std::vector<int>{2, 1, 0}));
    EXPECT_TRUE(journal.replaying);
    // Reads take decisions from the front of replayList and must come in the recorded order of
    // kinds: 0 for a button, 1 for a probability test, 0 again. The journal list itself keeps all
    // three.
    EXPECT_EQ(journal.GetDialogButtonId(), 2);
    EXPECT_TRUE(journal.GetIfProbDecision());
    EXPECT_EQ(journal.GetDialogButtonId(), 0);
    EXPECT_FALSE(journal.replaying) << "the last replayed decision ends the replay";
    EXPECT_EQ(journal.GetDialogButtonId(), 0) << "nothing to replay answers 0";
    EXPECT_EQ(journal.journal.size(), 3u);

    // 30 bytes: two whole records replay, the cut third does not.
    plant("cut.decisions", three.substr(0, 30));
    // The capture has to exist before Load runs, or the trace line would be missed.
    TraceCapture trace;
    ScriptMissionDecisions cut;
    // False means that reading stopped early, not that nothing was loaded: 30 bytes are 2 * 12 +
    // 6, so the two records before byte 24 still replay.
    EXPECT_FALSE(cut.Load("cut"));
    EXPECT_EQ(values(cut.replayList), (std::vector<int>{2, 1}));
    EXPECT_TRUE(cut.replaying);
    EXPECT_TRUE(trace.contains("cut.decisions: the record at byte 24 is cut short or damaged; the 2 decisions"));

    // A missing file and an empty journal's file load as no decisions.
    ScriptMissionDecisions none;
    EXPECT_FALSE(ScriptMissionDecisions::ExistSavedFile("missing"));
    // Load also returns true for a missing file, so ExistSavedFile is the way to tell it from an
    // empty journal.
    EXPECT_TRUE(none.Load("missing"));
    EXPECT_FALSE(none.replaying);
    ASSERT_TRUE(none.Save(Kiln::String("empty")));
    EXPECT_TRUE(ScriptMissionDecisions::ExistSavedFile("empty"));
    EXPECT_EQ(slurp("empty.decisions"), "");
    EXPECT_TRUE(none.Load("empty"));
    EXPECT_TRUE(none.journal.empty());
}

TEST_F(ScriptMissionDecisionsTest, DecisionsAreAppendedAtOnceAndAnUndoneTailIsRewrittenAway)
{
    ScriptMissionDecisions journal;
    // Save is not called here: AddDecision writes to the autosave file by itself.
    for (int v : {4, 5, 6})
        journal.AddDecision(ScriptMissionDecision(0, v));
    EXPECT_EQ(autosave(), records({{0, 4}, {0, 5}, {0, 6}})) << "each decision appended, none replaced";
    ASSERT_TRUE(journal.Save(Kiln::String("named")));
    EXPECT_EQ(slurp("named.decisions"), autosave());

    // Five decisions, a restart replays two, then the player decides anew.
    journal.AddDecision(ScriptMissionDecision(1, 1));
    journal.AddDecision(ScriptMissionDecision(0, 8));
    // Undo offers the whole journal for replay from its start. The two reads below take 4 and 5
    // and leave the last three decisions unread.
    journal.Undo();
    EXPECT_TRUE(journal.undoing);
    EXPECT_EQ(journal.GetDialogButtonId(), 4);
    EXPECT_EQ(journal.GetDialogButtonId(), 5);
    // A new decision while undoing cuts the three unread ones from the journal and ends the
    // replay. The file still holds five records at this point, so appending 9 would leave the old
    // tail in front of it; the file has to be written anew.
    journal.AddDecision(ScriptMissionDecision(0, 9));
    EXPECT_EQ(values(journal.journal), (std::vector<int>{4, 5, 9}));
    EXPECT_TRUE(journal.replayList.empty());
    EXPECT_FALSE(journal.undoing);
    EXPECT_EQ(autosave(), records({{0, 4}, {0, 5}, {0, 9}})) << "the file holds the journal, not the undone tail";
    // After the rewrite, appending goes on as before: 4 records * 12 bytes = 48.
    journal.AddDecision(ScriptMissionDecision(1, 0));
    EXPECT_EQ(autosave().size(), 48u);
}

TEST_F(ScriptMissionDecisionsTest, DecisionsWaitingForConfirmationEnterTheJournalOnlyOnConfirm)
{
    ScriptMissionDecisions journal;
    journal.SetWaitForConfirm();
    journal.AddDecision(ScriptMissionDecision(0, 1));
    journal.AddDecision(ScriptMissionDecision(0, 2));
    EXPECT_TRUE(journal.journal.empty());
    EXPECT_EQ(values(journal.pending), (std::vector<int>{1, 2}));
    EXPECT_EQ(autosave(), "");
    // Confirming moves the waiting decisions into the journal in their order, writes them to the
    // file (2 * 12 = 24 bytes) and leaves the waiting mode.
    journal.ConfirmSave();
    EXPECT_EQ(values(journal.journal), (std::vector<int>{1, 2}));
    EXPECT_TRUE(journal.pending.empty());
    EXPECT_EQ(journal.confirmationMode, 0);
    EXPECT_EQ(autosave().size(), 24u);
    // A second wait before the confirmation drops what waited.
    journal.SetWaitForConfirm();
    journal.AddDecision(ScriptMissionDecision(0, 3));
    journal.SetWaitForConfirm();
    // This confirms an empty list, since the second wait dropped 3, and the journal stays as it
    // was.
    journal.ConfirmSave();
    EXPECT_EQ(values(journal.journal), (std::vector<int>{1, 2}));
}

class ScriptedMissionReplayTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }
    void TearDown() override
    {
        // The script was built on the handler's raw pointer, so it goes first, and both go before
        // the platform is taken down.
        script = nullptr;
        handler = nullptr;
        PlatformFixture::TearDown();
    }
    // A fresh interpreter and handler with the mission loaded, as after a restart.
    void start()
    {
        // The old script must be gone before the handler it points to is replaced.
        script = nullptr;
        handler = new KQ::CampaignScriptHandler;
        script = std::make_unique<KQ::CampaignScript>(handler.Get());
        KQ::CampaignFile file;
        file.OpenForReadFromMemory(
            "SCRIPTS MISSION m SET begun "
            "MENU OPT a ADD score 1 END_OF_OPT OPT b ADD score 10 EXIT_MENU END_OF_OPT END_OF_MENU "
            "MENU OPT c SET_TO tail 3 EXIT_MENU END_OF_OPT OPT d SET_TO tail 4 EXIT_MENU END_OF_OPT END_OF_MENU "
            "SET done END_OF_MISSION END_OF_SCRIPTS",
            "mission.txt");
        // A failed ASSERT in a helper leaves only the helper, not the test that called it.
        ASSERT_TRUE(script->LoadFromFile(file));
        script->RunMission("m");
    }
    // Steps while the handler lets the script run; the answers shown are picked in order.
    // Frames of the dialogue's animations pass between steps: an answered menu fades out
    // before the script goes on.
    int play(std::vector<int> picks)
    {
        int menus = 0;
        // Bounds the passes, so a menu that never finishes fading fails the test instead of
        // hanging it.
        for (int guard = 0; guard < 1000; ++guard) {
            // The condition does all the work: the script steps until the handler holds it back or
            // it has nothing more to process.
            while (handler->IsScriptAbleToProcces() && script->ProcessScript()) {
            }
            if (KQ::DialogMenu const* menu = handler->GetDialog()->GetMenu();
                menu && !handler->IsScriptAbleToProcces() && !handler->GetDialog()->IsMenuShown()) {
                Kiln::AnimTimeline::updateRunCount();
                handler->GetDialog()->UpdateComponent(50.0f);
                continue;
            }
            // Running out of picks ends the loop without counting the menu still on screen. A
            // result of 0 therefore does not prove that no menu waits, and the replay test asks
            // IsMenuShown as well.
            if (!handler->GetDialog()->IsMenuShown() || picks.empty())
                break;
            ++menus;
            EXPECT_TRUE(handler->GetDialog()->ChooseOption(picks.front()));
            picks.erase(picks.begin());
        }
        return menus;
    }
    std::string state()
    {
        EXPECT_TRUE(script->SaveStateToFile("state.script", 350));
        return slurp("state.script");
    }

    Ptr<KQ::CampaignScriptHandler> handler;
    std::unique_ptr<KQ::CampaignScript> script;
};

TEST_F(ScriptedMissionReplayTest, AMissionsAnswersReplayFromTheJournalToTheSameVariables)
{
    start();
    // Option a has no EXIT_MENU, so its menu comes back. Picks 0, 1, 1 are a (score 1), b (score
    // 11) and then d (tail 4): three menus.
    EXPECT_EQ(play({0, 1, 1}), 3);
    EXPECT_FALSE(script->IsRunning());
    EXPECT_EQ(script->GetVariable("score"), 11);
    EXPECT_EQ(script->GetVariable("tail"), 4);
    EXPECT_EQ(script->GetVariable("done"), 1);
    std::string const live = state();
    EXPECT_EQ(slurp("autosavecampaign.decisions").size(), 36u) << "every answer appended as it was given";

    // Reloaded: the journal answers, no menu waits, the same variables result.
    start();
    Ptr<ScriptMissionDecisions> loaded = new ScriptMissionDecisions;
    ASSERT_TRUE(loaded->Load("autosavecampaign"));
    handler->SetMissionStarted(true);
    // The journal must be loaded and handed over before play() steps the script, so that the first
    // menu already finds its answer.
    handler->AddScriptDesicions(loaded.Get());
    EXPECT_EQ(play({}), 0);
    EXPECT_FALSE(script->IsRunning());
    EXPECT_FALSE(handler->GetDialog()->IsMenuShown());
    EXPECT_EQ(state(), live);
    EXPECT_FALSE(loaded->replaying);
    EXPECT_EQ(loaded->journal.size(), 3u) << "a replay journals nothing again";

    // Saved after the first answer only: the replay takes it, then the player answers the
    // rest live, and the journal grows from there.
    std::string const first = ScriptMissionDecisions::Encode({ScriptMissionDecision(0, 0)});
    // Replaces the three records of the live run. New answers are appended to this same file, so
    // it must match the journal loaded from it.
    plant("autosavecampaign.decisions", first);
    start();
    loaded = new ScriptMissionDecisions;
    ASSERT_TRUE(loaded->Load("autosavecampaign"));
    handler->SetMissionStarted(true);
    handler->AddScriptDesicions(loaded.Get());
    // The replay answers a, the first menu returns, and the picks are b and d: two menus. One
    // planted record and two appended ones make the 36 bytes below.
    EXPECT_EQ(play({1, 1}), 2);
    EXPECT_EQ(state(), live);
    EXPECT_EQ(slurp("autosavecampaign.decisions").size(), 36u);
}

}  // namespace
