// A mission's decision journal and the script variables saved beside it: whatever the
// ".decisions" file holds, every whole record before the first cut one enters the journal
// and the replay list with its kind and value, and nothing else does; whatever the ".script"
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
    size_t const records = size / KQ::ScriptMissionDecisions::kRecordSize;
    if (whole != (size % KQ::ScriptMissionDecisions::kRecordSize == 0) || journal.journal.size() != records ||
        journal.replayList.size() != records || journal.replaying != (records > 0))
        std::abort();
    for (size_t i = 0; i < records; ++i) {
        int32_t kind = 0;
        int32_t value = 0;
        std::memcpy(&kind, data + i * 12 + 4, 4);
        std::memcpy(&value, data + i * 12 + 8, 4);
        if (journal.journal[i].kind != kind || journal.journal[i].value != value)
            std::abort();
    }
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
