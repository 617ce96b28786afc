/*
 * Keeps a mission's script decisions as an ordered journal, mirrors it to a file and hands it back
 * one entry at a time. Live decisions enter through AddDecision, which journals and saves them or
 * holds them as pending until ConfirmSave. LoadFromBytes and Undo copy the journal into the replay
 * list, and takeReplayed feeds that to the getters until it is empty and both replay flags drop.
 * The stale flag decides whether the next autosave write appends one record or rewrites the file.
 */
#include "KQScriptMissionDecisions.h"

#include "TEV/TEVEventSaver.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Serialization/KilnBinaryBufferFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include "IwDebug.h"
#include "s3eFile.h"

#include <algorithm>

namespace KQ {

const char* const ScriptMissionDecisions::kAutosaveName = "autosavecampaign";

namespace {

int32_t saveFormatVersion()
{
    Kiln::BaseGame const* game = Kiln::GetGame();
    return game ? game->GetConfigVersion() : 0;
}

}  // namespace

Kiln::SerializationResult ScriptMissionDecision::Serialize(Kiln::Serializer& s)
{
    int32_t readKind = kind;
    if (Kiln::SerializationResult r = s.Transfer(readKind))
        return r;
    kind = readKind;
    return s.Transfer(value);
}

// ---- The journal --------------------------------------------------------------------------

void ScriptMissionDecisions::AddDecision(const ScriptMissionDecision& decision)
{
    if (undoing) {
        // What the restarted mission did not reach again is undone.
        size_t const drop = std::min(replayList.size(), journal.size());
        // The replay list is the journal's unreached tail here. With 5 journaled decisions and 3
        // replayed since Undo, 2 are left: the last 2 go, and the new decision becomes the fourth.
        journal.erase(journal.end() - std::ptrdiff_t(drop), journal.end());
        autosaveStale = autosaveStale || drop > 0;
        undoing = false;
    }
    replayList.clear();
    if (confirmationMode == 1) {
        pending.push_back(decision);
        return;
    }
    // Journaled before it is saved: a stale autosave is rewritten from the journal, and in the
    // other order the file would miss this decision.
    journal.push_back(decision);
    Save(decision);
}

void ScriptMissionDecisions::SetWaitForConfirm()
{
    pending.clear();
    confirmationMode = 1;
}

void ScriptMissionDecisions::ConfirmSave()
{
    // The mode changes first, or AddDecision would put each decision straight back into the
    // pending list.
    confirmationMode = 0;
    std::deque<ScriptMissionDecision> waiting;
    waiting.swap(pending);
    for (const ScriptMissionDecision& decision : waiting)
        AddDecision(decision);
}

bool ScriptMissionDecisions::TakeSkipAt(int32_t commandId)
{
    if ((!replaying && !undoing) || replayList.empty())
        return false;
    ScriptMissionDecision const& next = replayList.front();
    // Looked at before it is taken: anything but the skip at this command stays first in the list.
    if (next.kind != ScriptMissionDecision::KIND_DIALOG_SKIP || next.value != commandId)
        return false;
    ScriptMissionDecision taken;
    return takeReplayed(taken);
}

bool ScriptMissionDecisions::takeReplayed(ScriptMissionDecision& out)
{
    if (!replaying && !undoing)
        return false;
    if (replayList.empty()) {
        replaying = false;
        undoing = false;
        return false;
    }
    out = replayList.front();
    replayList.pop_front();
    // The flags drop together with the last decision handed out, not one call later, so the very
    // next question is already decided live.
    if (replayList.empty()) {
        replaying = false;
        undoing = false;
    }
    return true;
}

int32_t ScriptMissionDecisions::GetDialogButtonId()
{
    ScriptMissionDecision decision;
    // Takes the next entry whatever its kind, so the script must ask in the journaled order. A 0
    // is either a journaled 0 or means that nothing replays.
    return takeReplayed(decision) ? decision.GetDialogButtonId() : 0;
}

bool ScriptMissionDecisions::GetIfProbDecision()
{
    ScriptMissionDecision decision;
    return takeReplayed(decision) && decision.GetIfProbResult();
}

void ScriptMissionDecisions::Undo()
{
    undoing = true;
    replayList = journal;
}

// ---- Files --------------------------------------------------------------------------------

Kiln::String ScriptMissionDecisions::GetMissionDecisionFilePath(const Kiln::String& name)
{
    Kiln::String path = TEV::EventSaver::GetFilePath(name);
    path.Append(".decisions", 10);
    return path;
}

bool ScriptMissionDecisions::ExistSavedFile(const Kiln::String& name)
{
    return Kiln::File::fileExists(GetMissionDecisionFilePath(name).c_str());
}

std::string ScriptMissionDecisions::Encode(const std::deque<ScriptMissionDecision>& decisions, int32_t generation)
{
    std::string bytes;
    bytes.reserve((decisions.size() + 1) * kRecordSize);
    Kiln::BinaryBufferFormatter formatter(&bytes);
    Kiln::Serializer s(&formatter);
    s.writing = true;
    int32_t version = saveFormatVersion();
    s.version = version;
    // A generation of 0 writes no mark, as appending a single decision needs: a mark counts only
    // as the first record. Two decisions give 24 bytes, or 36 with a generation.
    if (generation != 0) {
        ScriptMissionDecision mark(ScriptMissionDecision::KIND_GENERATION, generation);
        s.Transfer(version);
        mark.Serialize(s);
    }
    for (ScriptMissionDecision decision : decisions) {
        s.Transfer(version);
        decision.Serialize(s);
    }
    formatter.Flush();
    return bytes;
}

bool ScriptMissionDecisions::LoadFromBytes(const char* data, size_t size, const Kiln::String& what)
{
    replaying = false;
    Kiln::BinaryBufferFormatter formatter(data, size);
    Kiln::Serializer s(&formatter);
    s.writing = false;
    std::deque<ScriptMissionDecision> read;
    size_t at = 0;
    bool whole = true;
    // Of 30 bytes, the records at 0 and 12 are read; at 24 only 6 bytes remain, so the two
    // decisions are kept and the result is false. Zero bytes skip the loop and count as whole.
    while (at < size) {
        // A record is read only whole: a cut one must not replay a half-read answer.
        if (size - at < kRecordSize) {
            whole = false;
            break;
        }
        int32_t version = 0;
        ScriptMissionDecision decision;
        if (s.Transfer(version) != Kiln::SERIALIZATION_OK || decision.Serialize(s) != Kiln::SERIALIZATION_OK) {
            whole = false;
            break;
        }
        s.version = version;
        at += kRecordSize;
        if (at == kRecordSize && decision.kind == ScriptMissionDecision::KIND_GENERATION) {
            generation = decision.value;
            continue;
        }
        read.push_back(decision);
    }
    if (!whole)
        S3E_TRACE("CAMPAIGN",
                  "Decision journal %s: the record at byte %d is cut short or damaged; the %d decisions before it "
                  "replay, the rest of the file is not read",
                  what.c_str(), int(at), int(read.size()));
    // Added to what the journal already holds, and the replay list then becomes the whole journal.
    // For a journal equal to the file, it has to be empty before the call.
    for (const ScriptMissionDecision& decision : read)
        journal.push_back(decision);
    if (!read.empty())
        replaying = true;
    replayList = journal;
    return whole;
}

bool ScriptMissionDecisions::Load(const Kiln::String& name)
{
    Kiln::String const path = GetMissionDecisionFilePath(name);
    std::string const bytes = Kiln::Utils::LoadStringFromFile(path, "rb");
    bool const whole = LoadFromBytes(bytes.data(), bytes.size(), path);
    // Appending goes on only after the whole autosave's records.
    autosaveStale = !whole || !(name == kAutosaveName);
    return whole;
}

bool ScriptMissionDecisions::Save(const Kiln::String& name)
{
    Kiln::String const path = GetMissionDecisionFilePath(name);
    Kiln::Utils::CreateDirectories(path.c_str());
    std::string const bytes = Encode(journal, generation);
    if (Kiln::Config::WriteWholeFile(path.c_str(), bytes.data(), int(bytes.size()))) {
        if (name == kAutosaveName)
            autosaveStale = false;
        return true;
    }
    S3E_TRACE("CAMPAIGN", "Decision journal %s: not written; the old file stays", path.c_str());
    return false;
}

bool ScriptMissionDecisions::Save(const ScriptMissionDecision& decision)
{
    Kiln::String const name(kAutosaveName);
    if (autosaveStale) {
        // The file may hold another journal, or the decisions an undo took back.
        return Save(name);
    }
    Kiln::String const path = GetMissionDecisionFilePath(name);
    Kiln::Utils::CreateDirectories(path.c_str());
    std::string const bytes = Encode(std::deque<ScriptMissionDecision>{decision});
    s3eFile* file = s3eFileOpen(path.c_str(), "ab");
    bool written = file && s3eFileWrite(bytes.data(), 1, uint32(bytes.size()), file) == bytes.size();
    if (file) {
        // The call stands left of the &&, so the file is flushed and closed even after a short
        // write, and one failure makes the result false.
        written = s3eFileFlush(file) == S3E_RESULT_SUCCESS && written;
        written = s3eFileClose(file) == S3E_RESULT_SUCCESS && written;
    }
    if (!written) {
        S3E_TRACE("CAMPAIGN", "Decision journal %s: a decision was not written; the next one rewrites the file",
                  path.c_str());
        // Part of a record may now end the file, and records appended after it would be read out
        // of step; a whole rewrite replaces it.
        autosaveStale = true;
    }
    return written;
}

}  // namespace KQ
