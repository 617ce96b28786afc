// A mission's decision journal and the script variables saved beside it: whatever the
// ".decisions" file holds, every whole record before the first cut one enters the journal
// and the replay list with its kind and value, and nothing else does (a first record of the
// generation kind gives the journal's generation instead); whatever the ".script"
// file holds, only the variables the scripts declare are touched, and what was read saves
// and reads back the same.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQCampaignFile.h"
#include "KQCampaignScript.h"
#include "KQScriptMissionDecisions.h"

#include <cstdlib>
#include <cstring>
#include <string>

SKELDON_FUZZ_TARGET(mission_decisions)
{
    skeldon::fuzz::Home();
    skeldon::fuzz::WriteInput("fuzz.decisions", data, size);
    KQ::ScriptMissionDecisions journal;
    bool const whole = journal.Load(Kiln::String("fuzz"));
    // A first record of the generation kind is the journal's generation, not an answer.
    auto field = [&](size_t record, size_t at) {
        int32_t v = 0;
        std::memcpy(&v, data + record * 12 + at, 4);
        return v;
    };
    size_t const stored = size / KQ::ScriptMissionDecisions::kRecordSize;
    size_t const first = stored > 0 && field(0, 4) == KQ::ScriptMissionDecision::KIND_GENERATION ? 1 : 0;
    size_t const records = stored - first;
    if (whole != (size % KQ::ScriptMissionDecisions::kRecordSize == 0) || journal.journal.size() != records ||
        journal.replayList.size() != records || journal.replaying != (records > 0) ||
        journal.generation != (first ? field(0, 8) : 0))
        std::abort();
    for (size_t i = 0; i < records; ++i)
        if (journal.journal[i].kind != field(first + i, 4) || journal.journal[i].value != field(first + i, 8))
            std::abort();
    // A replay hands back exactly the records, then answers 0.
    for (size_t i = 0; i < records; ++i)
        journal.GetDialogButtonId();
    if (journal.replaying || journal.GetDialogButtonId() != 0)
        std::abort();

    skeldon::fuzz::WriteInput("fuzz/state.script", data, size);
    KQ::CampaignScript script;
    KQ::CampaignFile file;
    file.OpenForReadFromMemory("SCRIPTS SCRIPT s SET a SET_TO bb 2 IF c END_OF_IF END_OF_SCRIPT");
    script.LoadFromFile(file);
    script.LoadStateFromFile(Kiln::String("fuzz/state.script"));
    if (script.GetVariables().size() != 3)
        std::abort();
    if (!script.SaveStateToFile(Kiln::String("fuzz/again.script"), 350))
        std::abort();
    KQ::CampaignScript again;
    KQ::CampaignFile same;
    same.OpenForReadFromMemory("SCRIPTS SCRIPT s SET a SET_TO bb 2 IF c END_OF_IF END_OF_SCRIPT");
    again.LoadFromFile(same);
    again.LoadStateFromFile(Kiln::String("fuzz/again.script"));
    for (auto const& [name, variable] : script.GetVariables()) {
        auto const& other = again.GetVariables().at(name);
        if (other.set != variable.set || (variable.set && other.value != variable.value))
            std::abort();
    }
    return 0;
}
