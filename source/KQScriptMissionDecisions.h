// The journal of a campaign mission's scripted decisions: the answer picked in a scripted
// dialogue and the outcome of each probability test, in the order the script took them.
// A reloaded or restarted mission fast-forwards its script and reads them back here instead
// of asking the player or the random generator, so it takes the same branches again.
//
// The ".decisions" file beside a save is a bare sequence of 12-byte records (save-format
// version, kind, value; 32-bit little-endian), read to the end of the data.
#ifndef KQ_SCRIPT_MISSION_DECISIONS_H
#define KQ_SCRIPT_MISSION_DECISIONS_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/Serialization/KilnSerializationResult.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace Kiln {
class Serializer;
}

namespace KQ {

class ScriptMissionDecision {
public:
    enum Kind : int32_t {
        KIND_DIALOG_OPTION = 0,
        KIND_IF_PROB = 1,
        // The player skipped the rest of a dialogue; the value is the id of the command the
        // script would have run next, where a replay stops the run too.
        KIND_DIALOG_SKIP = 2,
    };

    ScriptMissionDecision() = default;
    ScriptMissionDecision(int32_t kind, int32_t value) : kind(kind), value(value) {}
    virtual ~ScriptMissionDecision() = default;
    ScriptMissionDecision(const ScriptMissionDecision&) = default;
    ScriptMissionDecision& operator=(const ScriptMissionDecision&) = default;

    // The kind, then the value; a kind that did not read whole is not stored.
    virtual Kiln::SerializationResult Serialize(Kiln::Serializer& s);

    bool GetIfProbResult() const { return value == 1; }
    int32_t GetDialogButtonId() const { return value; }

    int32_t kind = KIND_DIALOG_OPTION;
    // The chosen answer's button index, or 1 for a test that held and 0 for one that failed.
    int32_t value = 0;
};

class ScriptMissionDecisions : public Kiln::RefCount {
public:
    // Bytes of one record in the file.
    static constexpr size_t kRecordSize = 12;

    // Journals a decision: at once in mode 0 (appended to the campaign autosave's journal
    // file), into the pending list in mode 1. A decision after an undo first drops the
    // decisions the restarted mission did not reach again.
    void AddDecision(const ScriptMissionDecision& decision);
    // Mode 1: decisions wait for ConfirmSave; any still pending are dropped.
    void SetWaitForConfirm();
    // Mode 0, and the pending decisions enter the journal in order.
    void ConfirmSave();

    // The next replayed decision's value, or whether it is 1; 0 (false) when nothing replays.
    int32_t GetDialogButtonId();
    bool GetIfProbDecision();
    // Whether the next replayed decision is a skip before that command; it is taken then.
    bool TakeSkipAt(int32_t commandId);
    // A restarted mission replays every decision journaled so far.
    void Undo();

    static bool ExistSavedFile(const Kiln::String& name);
    // Reads the file of the save name: every complete record enters the journal and the
    // replay list. A damaged or cut last record ends the reading with a trace line; false
    // then. A missing or empty file gives no records.
    bool Load(const Kiln::String& name);
    // The same for bytes in memory; what names them in the trace line.
    bool LoadFromBytes(const char* data, size_t size, const Kiln::String& what);
    // The whole journal to the file of the save name, replacing it only by a complete new
    // file; the pending list is not written.
    bool Save(const Kiln::String& name) const;
    // Appends one record to the journal file of "autosavecampaign" and flushes it; rewrites
    // the file whole when an undo trimmed the journal since the last write.
    bool Save(const ScriptMissionDecision& decision);
    // The profile's folder, the save folder, the name and ".decisions".
    static Kiln::String GetMissionDecisionFilePath(const Kiln::String& name);
    // The records of a journal as the file holds them.
    static std::string Encode(const std::deque<ScriptMissionDecision>& decisions);

    // 0: a decision enters the journal at once; 1: it waits in the pending list.
    int32_t confirmationMode = 0;
    bool replaying = false;
    bool undoing = false;
    std::deque<ScriptMissionDecision> journal;
    std::deque<ScriptMissionDecision> replayList;
    std::deque<ScriptMissionDecision> pending;

private:
    // Takes the next replayed decision; null when nothing replays.
    bool takeReplayed(ScriptMissionDecision& out);

    // The autosave's file no longer matches the journal's head: the next write is whole.
    bool autosaveStale = false;
};

}  // namespace KQ

#endif
