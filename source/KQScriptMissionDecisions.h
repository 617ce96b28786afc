// The journal of a campaign mission's scripted decisions: the answer picked in a scripted
// dialogue and the outcome of each probability test, in the order the script took them.
// A reloaded or restarted mission fast-forwards its script and reads them back here instead
// of asking the player or the random generator, so it takes the same branches again.
//
// The ".decisions" file beside a save is a sequence of 12-byte records (save-format version,
// kind, value; 32-bit little-endian), read to the end of the data. Its first record may be
// the journal's generation: the campaign save's that the journal began at, which the
// campaign saves name beside the journal's length, so that a load can tell a journal of
// its save from one another save or a kill left. Older files have none (generation 0).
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
        // Only as a file's first record: the value is the journal's generation.
        KIND_GENERATION = 3,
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
    // The campaign autosave's name, whose journal file each decision is appended to.
    static const char* const kAutosaveName;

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
    // file; the pending list is not written. Written as the autosave's, the next decision
    // is appended to it.
    bool Save(const Kiln::String& name);
    // Appends one record to the journal file of "autosavecampaign" and flushes it; rewrites
    // the file whole when an undo trimmed the journal since the last write.
    bool Save(const ScriptMissionDecision& decision);
    // The profile's folder, the save folder, the name and ".decisions".
    static Kiln::String GetMissionDecisionFilePath(const Kiln::String& name);
    // The records of a journal as the file holds them, after its generation unless 0.
    static std::string Encode(const std::deque<ScriptMissionDecision>& decisions, int32_t generation = 0);
    // The journal's length a campaign save taken now relies on: none while a restarted
    // mission has not yet decided which of its answers stay.
    size_t GetKeptLength() const { return undoing ? 0 : journal.size(); }

    // 0: a decision enters the journal at once; 1: it waits in the pending list.
    int32_t confirmationMode = 0;
    bool replaying = false;
    bool undoing = false;
    std::deque<ScriptMissionDecision> journal;
    std::deque<ScriptMissionDecision> replayList;
    std::deque<ScriptMissionDecision> pending;
    // The generation of the campaign save the journal began at; 0 when unknown.
    int32_t generation = 0;

private:
    // Takes the next replayed decision; null when nothing replays.
    bool takeReplayed(ScriptMissionDecision& out);

    // The autosave's file is not known to hold the journal's head (a new journal, one loaded
    // from another save or cut short, an undone tail): the next write is whole, so no
    // answers of another journal stay before this one's.
    bool autosaveStale = true;
};

}  // namespace KQ

#endif
