/*
 * Protects a saved game while it is written over, by means of copies and a note that names them.
 * Begin makes the copies and writes the note last, the caller writes the new files, and End
 * deletes the note. A note found at a load therefore means that End was not reached, and PutBack
 * checks the copies against their digests before it restores them. PutBack also remembers the
 * note's path in a list in memory, from which TakePutBack reports it once.
 */
#include "TEV/TEVSavedGameSet.h"

#include "TEV/TEVEventSaver.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVProfile.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnUtils.h"

#include "IwDebug.h"

#include <algorithm>
#include <sstream>

namespace TEV {

namespace {

const char* const kNoteHead = "saved game set 1";
const char* const kNoteEnd = "end";
const char* const kCopy = ".before";

Kiln::String copyOf(const Kiln::String& path)
{
    Kiln::String copy = path;
    copy.Append(kCopy);
    return copy;
}

Kiln::String digestOf(const std::string& bytes)
{
    return Kiln::String(bytes.data(), int(bytes.size())).GetMD5();
}

bool writeWhole(const Kiln::String& path, const std::string& bytes)
{
    return Kiln::Config::WriteWholeFile(path.c_str(), bytes.data(), int(bytes.size()));
}

// The note names its files within the active profile's folder, where every file of a save
// lies: a profile's folder may come from a downloaded backup, and its note must reach no
// file outside it.
std::string profileFolder()
{
    if (Game* game = GetTEVGame())
        if (Ptr<Profile> profile = game->GetActiveProfile())
            return profile->GetProfileDirectory().c_str();
    return std::string();
}

// Refuses an empty path, one that starts with a slash, one with a backslash, colon or zero byte,
// and one with a part that is exactly "..". So "a/../b" is refused, while "a/b..c" passes.
bool withinFolder(const std::string& relative)
{
    // The length of 3 is needed to get the zero byte into the set; without it the string would end
    // before that byte.
    if (relative.empty() || relative[0] == '/' || relative.find_first_of(std::string("\\:\0", 3)) != std::string::npos)
        return false;
    size_t at = 0;
    // Goes part by part: for "a/b" it looks at 0 to 1, then at 2 to 3, and at becomes 4, past the
    // size of 3, which ends the loop.
    while (at <= relative.size()) {
        size_t end = relative.find('/', at);
        if (end == std::string::npos)
            end = relative.size();
        if (relative.compare(at, end - at, "..") == 0 && end - at == 2)
            return false;
        at = end + 1;
    }
    return true;
}

// The notes of the sets put back that no load has told of yet. Main thread only.
std::vector<std::string>& untoldPutBacks()
{
    // Lives only as long as the program runs, so a put back not taken by then is not told of in
    // the next run.
    static std::vector<std::string> notes;
    return notes;
}

// Whether the note was there to forget.
bool forgetPutBack(const Kiln::String& note)
{
    std::vector<std::string>& notes = untoldPutBacks();
    auto const found = std::find(notes.begin(), notes.end(), std::string(note.c_str()));
    if (found == notes.end())
        return false;
    notes.erase(found);
    return true;
}

}  // namespace

Kiln::String SavedGameSet::NotePath(const Kiln::String& name)
{
    Kiln::String path = EventSaver::GetFilePath(name);
    path.Append(".saving", 7);
    return path;
}

bool SavedGameSet::Begin(const Kiln::String& name, const std::vector<Kiln::String>& files)
{
    Kiln::String const note = NotePath(name);
    // A new save over it: what was put back is no longer what a load finds.
    forgetPutBack(note);
    // The files in place may now be a mix of two saves, and copying them would destroy the last
    // whole set. The old note serves this save too, and End deletes it once the new files are in.
    if (Kiln::File::fileExists(note.c_str())) {
        S3E_TRACE("EVENTS", "Saved game %s: the save before was cut short; the whole set before it stays kept",
                  name.c_str());
        return true;
    }
    std::string const folder = profileFolder();
    std::vector<Entry> entries;
    bool any = false;
    for (const Kiln::String& path : files) {
        std::string const full = path.c_str();
        if (full.compare(0, folder.size(), folder) != 0 || !withinFolder(full.substr(folder.size()))) {
            S3E_TRACE("EVENTS", "Saved game %s: %s lies outside the profile's folder, not kept", name.c_str(),
                      path.c_str());
            continue;
        }
        Entry entry;
        // The folder is cut off here and PutBack puts the current one in front again: with the
        // folder "p/", "p/a.dat" is noted as "a.dat".
        entry.path = Kiln::String(full.substr(folder.size()).c_str());
        // A file that does not exist yet still gets an entry, with an empty digest. That tells
        // PutBack to delete it if the interrupted save had already created it.
        if (Kiln::File::fileExists(path.c_str())) {
            std::string const bytes = Kiln::Utils::LoadStringFromFile(path, "rb");
            if (!writeWhole(copyOf(path), bytes)) {
                S3E_TRACE("EVENTS", "Saved game %s not saved: %s could not be kept", name.c_str(), path.c_str());
                // No note exists at this point, so the copies made so far mean nothing to a load.
                return false;
            }
            entry.digest = digestOf(bytes);
            any = true;
        }
        entries.push_back(entry);
    }
    // A first save has no set before to go back to.
    if (!any)
        return true;
    std::string const bytes = WriteNote(entries);
    // The note must come after the last copy. If the program stops before this, the files in place
    // are still untouched and no note points to a half made set of copies.
    if (writeWhole(note, bytes))
        return true;
    S3E_TRACE("EVENTS", "Saved game %s not saved: its note %s could not be written", name.c_str(), note.c_str());
    return false;
}

void SavedGameSet::End(const Kiln::String& name)
{
    Kiln::String const note = NotePath(name);
    // Deleting the note is what makes the new set count. The copies stay on disk, but PutBack does
    // not look at them without a note.
    if (Kiln::File::fileExists(note.c_str()))
        Kiln::File::fileDelete(note.c_str());
}

bool SavedGameSet::PutBack(const Kiln::String& name)
{
    Kiln::String const note = NotePath(name);
    if (!Kiln::File::fileExists(note.c_str()))
        return false;
    std::vector<Entry> entries;
    // A note cut short in the writing means that Begin had not yet returned, so the new files were
    // not begun and those in place are still the whole old set.
    if (!ReadNote(Kiln::Utils::LoadStringFromFile(note, "rb"), entries)) {
        S3E_TRACE("EVENTS", "Saved game %s: the note %s is not whole; the files stay as they are", name.c_str(),
                  note.c_str());
        return false;
    }
    std::string const folder = profileFolder();
    for (Entry& entry : entries)
        entry.path = Kiln::String((folder + entry.path.c_str()).c_str());
    // Every copy first, as the note names it: a copy changed since goes back nowhere.
    std::vector<std::string> copies(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].digest.isEmpty())
            continue;
        Kiln::String const copy = copyOf(entries[i].path);
        // The bytes are held in memory so that the second loop writes exactly what was compared
        // here.
        if (Kiln::File::fileExists(copy.c_str()))
            copies[i] = Kiln::Utils::LoadStringFromFile(copy, "rb");
        // Existence is tested apart from the digest: a missing copy leaves empty bytes, which
        // would match the digest of a file that was empty.
        if (!Kiln::File::fileExists(copy.c_str()) || !(digestOf(copies[i]) == entries[i].digest)) {
            S3E_TRACE("EVENTS", "Saved game %s: %s is not the copy its note names; the files stay as they are",
                      name.c_str(), copy.c_str());
            return false;
        }
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const Kiln::String& path = entries[i].path;
        if (entries[i].digest.isEmpty()) {
            if (Kiln::File::fileExists(path.c_str()))
                Kiln::File::fileDelete(path.c_str());
        } else if (!writeWhole(path, copies[i])) {
            // The note stays: the next load tries again.
            S3E_TRACE("EVENTS", "Saved game %s: %s could not be put back", name.c_str(), path.c_str());
            return false;
        }
    }
    // Goes only after the last file is back. A stop during the loop leaves the note and the copies
    // as they were, so PutBack can run again from the start with the same result.
    Kiln::File::fileDelete(note.c_str());
    S3E_TRACE("EVENTS", "Saved game %s: its last save was cut short; the whole save before it is put back",
              name.c_str());
    // Removes an earlier mark first, so that a name put back twice is in the list once and
    // TakePutBack reports it once.
    forgetPutBack(note);
    untoldPutBacks().push_back(note.c_str());
    return true;
}

bool SavedGameSet::TakePutBack(const Kiln::String& name)
{
    return forgetPutBack(NotePath(name));
}

std::string SavedGameSet::WriteNote(const std::vector<Entry>& entries)
{
    // Each entry is one line, the digest first and the path last, so the path may hold spaces: "b
    // 1" without a copy becomes "- b 1", and ReadNote splits at the first space.
    std::ostringstream bytes;
    bytes << kNoteHead << '\n';
    for (const Entry& entry : entries)
        bytes << (entry.digest.isEmpty() ? "-" : entry.digest.c_str()) << ' ' << entry.path.c_str() << '\n';
    bytes << kNoteEnd << '\n';
    return bytes.str();
}

bool SavedGameSet::ReadNote(const std::string& bytes, std::vector<Entry>& entries)
{
    entries.clear();
    size_t at = 0;
    bool headRead = false;
    while (at < bytes.size()) {
        size_t const end = bytes.find('\n', at);
        // A last line without its line break was cut off in the writing and does not count, even
        // if its text looks complete.
        if (end == std::string::npos)
            break;
        std::string const line = bytes.substr(at, end - at);
        at = end + 1;
        if (!headRead) {
            if (line != kNoteHead)
                break;
            headRead = true;
            continue;
        }
        // The end line proves that the note was written to its end. By now at stands behind it, so
        // anything that follows makes the note invalid.
        if (line == kNoteEnd)
            return at == bytes.size();
        // A digest is 32 hex digits ("-" for no file), the path one within the profile's folder.
        size_t const space = line.find(' ');
        if (space == std::string::npos)
            break;
        std::string const digest = line.substr(0, space);
        bool const hex = digest.size() == 32 && digest.find_first_not_of("0123456789abcdef") == std::string::npos;
        if (digest != "-" && !hex)
            break;
        std::string const path = line.substr(space + 1);
        if (!withinFolder(path))
            break;
        Entry entry;
        entry.path = Kiln::String(path.c_str());
        if (digest != "-")
            entry.digest = Kiln::String(digest.c_str());
        entries.push_back(entry);
    }
    // The breaks above lead here, as does a note without an end line; the entries read so far are
    // dropped so that the caller cannot act on part of a set.
    entries.clear();
    return false;
}

}  // namespace TEV
