/*
 * Keeps the ordered events of a game in memory and mirrors them in a binary file. While recording,
 * SaveEvent writes the whole file for the first event or after a failed write, and otherwise
 * appends one record through a handle that stays open; fileImage, the copy of the file in memory,
 * makes the rewrite possible. LoadEvents refills the list and starts a replay, which SendEvent
 * then advances by one event per call. The savers share a list of open recordings, and releasePath
 * must close a path before it is read, replaced or moved.
 */
#include "TEV/TEVEventSaver.h"

#include "TEV/TEVEventSession.h"
#include "TEV/TEVGame.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnEventArchive.h"
#include "Kiln/Serialization/KilnBinaryBufferFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include "IwDebug.h"
#include "s3eFile.h"

#include <algorithm>
#include <string>
#include <vector>

namespace TEV {

namespace {

// This game's events when no game runs (tools, tests of the format).
const int32_t kEventFileDefaultApp = 1;

int32_t currentDataVersion()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    return game ? game->GetConfigVersion() : 0;
}

int32_t eventFileAppId()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    return game ? game->GetAppID() : kEventFileDefaultApp;
}

Kiln::Random* gameRandom()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    return game ? &game->GetRandom() : nullptr;
}

// One record of the event, written with the file's data version; false when the event
// cannot be written (it then leaves nothing behind).
bool appendEventRecord(std::string& image, Kiln::BaseEvent* event, int32_t version)
{
    // Where this record begins, so that a failed write can be cut off again and the next record
    // follows the last good one directly.
    const size_t start = image.size();
    Kiln::SerializationResult result;
    {
        // The formatter hands its last bytes to the image when it ends.
        Kiln::BinaryBufferFormatter formatter(&image);
        Kiln::Serializer s(&formatter);
        s.writing = true;
        s.version = version;
        Kiln::SessionId session = 0;
        result = Kiln::SaveEventToArchive(event, s, 0, &session);
    }
    if (result != Kiln::SERIALIZATION_OK) {
        image.resize(start);
        return false;
    }
    return true;
}

// Whether the bytes after a record that cannot be read hold whole records up to the end
// of the file: from some later byte on, one record or more read and nothing is left over.
// A kill cuts only the last record, which leaves no whole one behind it. The search is
// bounded, so a large damaged file costs at most that many tries.
bool wholeRecordsFollow(const char* data, size_t size, size_t badRecord, int32_t appId, int32_t version)
{
    constexpr size_t kMaxStarts = 4096;
    for (size_t start = badRecord + 1; start < size && start <= badRecord + kMaxStarts; ++start) {
        Kiln::BinaryBufferFormatter formatter(data + start, size - start);
        Kiln::Serializer s(&formatter);
        s.writing = false;
        s.appId = appId;
        s.version = version;
        int records = 0;
        while (!formatter.AtEnd() && Kiln::LoadEventFromArchive(s, nullptr, nullptr))
            ++records;
        // At least one record must read and the bytes must be used up exactly: from start 420 of
        // 500 bytes the offset must come to 80. Bytes that merely happen to read as an event and
        // leave a rest do not count.
        if (records > 0 && formatter.AtEnd() && formatter.ReadOffset() == (long long)(size - start))
            return true;
    }
    return false;
}

// Fixes the byte order whatever the machine: 258 becomes 02 01 00 00. Going through uint32_t turns
// -1 into FF FF FF FF, the count of an open-ended recording.
void appendInt32(std::string& image, int32_t value)
{
    const auto v = (uint32_t)value;
    const char bytes[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
    image.append(bytes, 4);
}

bool writeWholeFile(const Kiln::String& path, const std::string& image)
{
    return Kiln::Config::WriteWholeFile(path.c_str(), image.data(), (int)image.size());
}

// Creates every missing level of the save folder.
void makeSaveFolder()
{
    const Kiln::String folder = EventSaver::GetSaveFolderPath();
    if (folder.length() > 0)
        Kiln::Utils::CreateDirectories(folder.c_str());
}

// Whether a file exists at the path; moving and deleting need the name of one that does.
bool saveFileExists(const Kiln::String& path)
{
    return Kiln::File::fileExists(path.c_str());
}

void replaceFile(const Kiln::String& from, const Kiln::String& to)
{
    // Tested before the target is deleted, so that a missing source leaves the old target in
    // place.
    if (!saveFileExists(from))
        return;
    if (saveFileExists(to))
        Kiln::File::fileDelete(to.c_str());
    Kiln::File::fileRename(from.c_str(), to.c_str());
}

// The information file of a save: an older form beside it (".v2", then ".info2") when one
// exists, else the ".info" path.
Kiln::String infoFileOf(const Kiln::String& infoPath)
{
    const std::string path(infoPath.c_str(), (size_t)infoPath.length());
    const size_t folderEnd = path.find_last_of('/');
    // The search starts behind the last slash, so a dot in a folder name is not taken for the
    // suffix: saves.d/slot.info gives the stem saves.d/slot.
    const size_t dot = path.find('.', folderEnd == std::string::npos ? 0 : folderEnd + 1);
    const std::string stem = path.substr(0, dot);
    for (const char* older : {".v2", ".info2"}) {
        const Kiln::String candidate((stem + older).c_str());
        if (saveFileExists(candidate))
            return candidate;
    }
    return infoPath;
}

// The savers whose recording file is open (main thread only).
std::vector<EventSaver*>& openRecordings()
{
    static std::vector<EventSaver*> open;
    return open;
}

}  // namespace

EventSaver::EventSaver(EventSession* owner) : session(owner) {}

EventSaver::~EventSaver()
{
    closeFile();
}

void EventSaver::closeFile()
{
    if (!file)
        return;
    s3eFileClose(file);
    file = nullptr;
    std::vector<EventSaver*>& open = openRecordings();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

void EventSaver::releasePath(const Kiln::String& path)
{
    // A file open for writing can be opened by nobody else.
    const std::vector<EventSaver*> open = openRecordings();
    // Walks a copy, because closeFile erases from the shared list and would invalidate the loop.
    for (EventSaver* saver : open)
        if (saver->filePath == path)
            saver->closeFile();
}

void EventSaver::AddEvent(Kiln::BaseEvent* event)
{
    addEvent(Ptr<Kiln::BaseEvent>(event));
}

void EventSaver::addEvent(Ptr<Kiln::BaseEvent>&& event)
{
    if (!event)
        return;
    // Loaded events come through here as well, so an immediate one from a file also waits while
    // holdBack is on.
    if (event->isLocallyProcessedImmediately && holdBack)
        heldBackEvents.push_back(std::move(event));
    else
        events.push_back(std::move(event));
}

Kiln::String EventSaver::GetSaveFolderPath()
{
    // The parts are joined as they are, with no separator added, and GetFilePath appends the name
    // the same way: the directory and the configured savePath have to bring their own slashes.
    Kiln::String folder;
    if (Game* game = GetTEVGame())
        if (Ptr<Profile> profile = game->GetActiveProfile())
            folder = profile->GetProfileDirectory();
    if (Kiln::BaseGame* game = Kiln::GetGame())
        if (Kiln::Config* config = game->GetConfig())
            folder.Append(config->GetValueAsString("savePath"));
    return folder;
}

Kiln::String EventSaver::GetEventsFilePath(const Kiln::String& saveName)
{
    Kiln::String path = GetFilePath(saveName);
    path.Append(".events", 7);
    return path;
}

Kiln::String EventSaver::GetInfoFilePath(const Kiln::String& saveName)
{
    Kiln::String path = GetFilePath(saveName);
    path.Append(".info", 5);
    return path;
}

Kiln::String EventSaver::GetFilePath(const Kiln::String& saveName)
{
    Kiln::String path = GetSaveFolderPath();
    path.Append(Kiln::String::URLEncodeStatic(saveName.c_str(), "-_"));
    return path;
}

EventSaver::FileCheck EventSaver::CheckEventsFile(const Kiln::String& saveName, Kiln::String& why)
{
    int damagedMove = 0;
    return CheckEventsFile(saveName, why, damagedMove);
}

EventSaver::FileCheck EventSaver::CheckEventsFile(const Kiln::String& saveName, Kiln::String& why, int& damagedMove)
{
    const Kiln::String path = GetEventsFilePath(saveName);
    if (!saveFileExists(path)) {
        why = "no such file";
        return FileCheck::Refused;
    }
    releasePath(path);
    const std::string bytes = Kiln::Utils::LoadStringFromFile(path, "rb");
    const FileContents contents = ReadEventFile(bytes.data(), bytes.size(), eventFileAppId());
    if (!contents.headerRead) {
        why = "no header";
        return FileCheck::Refused;
    }
    // Bodies of a newer version hold fields this game does not know.
    if (contents.version > currentDataVersion()) {
        why =
            Kiln::String::Format("data version %d is newer than %d", (int)contents.version, (int)currentDataVersion());
        return FileCheck::Refused;
    }
    // A header with a count of 0, or a recording without records yet, also ends here as Whole: an
    // empty list alone sets no error.
    if (contents.error.length() == 0)
        return FileCheck::Whole;
    why = contents.error;
    // With the first record unreadable there is nothing to load, even if whole records follow.
    if (contents.events.empty())
        return FileCheck::Refused;
    if (contents.damagedAt >= 0) {
        // An index of 4 means that events 0 to 3 load and move 5 is the bad one. The argument is
        // left alone for the other outcomes.
        damagedMove = contents.damagedAt + 1;
        return FileCheck::Damaged;
    }
    return FileCheck::Cut;
}

std::string EventSaver::WriteEventFile(int32_t version, int32_t count, int32_t seed, const EventList& list)
{
    // Built before the header, since the count stands in front of the records and is known only
    // once they are written: five events of which one fails give 4. Of the count argument just the
    // sign matters.
    std::string records;
    int32_t written = 0;
    for (const Ptr<Kiln::BaseEvent>& event : list)
        if (event && appendEventRecord(records, event.Get(), version))
            ++written;
    std::string image;
    appendInt32(image, version);
    appendInt32(image, count < 0 ? -1 : written);
    appendInt32(image, seed);
    image.append(records);
    return image;
}

EventSaver::FileContents EventSaver::ReadEventFile(const char* data, size_t size, int32_t appId)
{
    FileContents contents;
    Kiln::BinaryBufferFormatter formatter(data, size);
    Kiln::Serializer s(&formatter);
    s.writing = false;
    s.appId = appId;
    int32_t version = 0, count = 0, seed = 0;
    // Transfer returns true on failure, so the first short read ends the header.
    if (formatter.Transfer(version, false) || formatter.Transfer(count, false) || formatter.Transfer(seed, false)) {
        contents.error = Kiln::String::Format("no header: %u bytes", (unsigned)size);
        return contents;
    }
    contents.headerRead = true;
    contents.version = version;
    contents.count = count;
    contents.seed = seed;
    s.version = version;
    // Two ways to end: a negative count reads to the last byte, a count of n reads n records and
    // ignores what lies behind them. A count of 3 over two records fails at index 2 and leaves an
    // error.
    for (int32_t index = 0; count < 0 || index < count; ++index) {
        if (count < 0 && formatter.AtEnd())
            break;
        const long long offset = formatter.ReadOffset();
        Ptr<Kiln::BaseEvent> event = Kiln::LoadEventFromArchive(s, nullptr, nullptr);
        if (!event) {
            contents.error = Kiln::String::Format("record %d at byte %lld cannot be read", (int)index, offset);
            if (offset >= 0 && wholeRecordsFollow(data, size, (size_t)offset, appId, version))
                contents.damagedAt = index;
            break;
        }
        contents.events.push_back(std::move(event));
    }
    return contents;
}

bool EventSaver::appendRecord(Kiln::BaseEvent* event)
{
    const size_t before = fileImage.size();
    // The image grows first and keeps the record even when the disk write below fails, which is
    // what lets SaveEvent rewrite the file from it.
    if (!appendEventRecord(fileImage, event, fileVersion))
        return true;  // nothing to write: the file stays as it was
    // The recording's file stays open; another name is another file.
    if (file && !(fileName == name))
        closeFile();
    // Not open yet, or closed since by releasePath. Append mode puts the record behind what the
    // file already holds.
    if (!file) {
        const Kiln::String path = GetEventsFilePath(name);
        releasePath(path);
        file = s3eFileOpen(path.c_str(), "ab");
        if (!file)
            return false;
        filePath = path;
        fileName = name;
        openRecordings().push_back(this);
    }
    const auto length = (uint32)(fileImage.size() - before);
    // The flush below stands on the left of the && so that it runs even after a short write.
    bool written = s3eFileWrite(fileImage.data() + before, 1, length, file) == length;
    // Only a successful flush says the bytes left the process.
    written = s3eFileFlush(file) == S3E_RESULT_SUCCESS && written;
    if (!written)
        closeFile();  // a failed handle stays failed: the rewrite opens the file afresh
    return written;
}

bool EventSaver::SaveEvent(Kiln::BaseEvent* event)
{
    if (!event || !event->IsSavable())
        return false;
    event->ClearPointers();
    AddEvent(event);
    if (!recording)
        return false;
    // False at the start and after Clear, LoadEvents or Undo: the file is then built from the
    // events list rather than appended to.
    if (!headerWritten) {
        makeSaveFolder();
        headerWritten = true;
        fileVersion = versionToWrite();
        Kiln::Random* random = gameRandom();
        fileImage.clear();
        appendInt32(fileImage, fileVersion);
        // An open-ended count, so that appending a record needs no change to the header.
        appendInt32(fileImage, -1);
        // The seed, not the current state: a replay starts from the first event and has to draw
        // the same numbers again.
        appendInt32(fileImage, random ? (int32_t)random->seed : 0);
        // The events gathered before the recording started, then this one.
        for (const Ptr<Kiln::BaseEvent>& earlier : events)
            if (earlier.Get() != event)
                appendEventRecord(fileImage, earlier.Get(), fileVersion);
        // AddEvent has already put this event in a list, hence the test in the loop; writing it
        // here also covers the case where it went to the held-back one.
        appendEventRecord(fileImage, event, fileVersion);
        // A new recording replaces the old file only once it is whole.
        closeFile();
        releasePath(GetEventsFilePath(name));
        fileBehind = !writeWholeFile(GetEventsFilePath(name), fileImage);
        if (fileBehind)
            S3E_TRACE("EVENTS", "Event file %s could not be written", GetEventsFilePath(name).c_str());
        return true;
    }
    // The disk is short of the image. Writing it whole clears fileBehind if it works; if not, the
    // next event tries again.
    if (fileBehind) {
        appendEventRecord(fileImage, event, fileVersion);
        closeFile();
        releasePath(GetEventsFilePath(name));
        fileBehind = !writeWholeFile(GetEventsFilePath(name), fileImage);
        return false;
    }
    if (!appendRecord(event)) {
        // The file may end in part of this record: the next event writes it whole again.
        S3E_TRACE("EVENTS", "Event record could not be appended to %s", GetEventsFilePath(name).c_str());
        fileBehind = true;
    }
    return false;
}

bool EventSaver::SaveEvents(const Kiln::String& saveName)
{
    Kiln::Random* random = gameRandom();
    // Held-back events are not part of the save.
    const std::string image =
        WriteEventFile(versionToWrite(), (int32_t)events.size(), random ? (int32_t)random->seed : 0, events);
    makeSaveFolder();
    const Kiln::String path = GetEventsFilePath(saveName);
    releasePath(path);
    if (writeWholeFile(path, image))
        return true;
    S3E_TRACE("EVENTS", "Saved game %s could not be written", path.c_str());
    return false;
}

void EventSaver::Clear()
{
    closeFile();
    events.clear();
    heldBackEvents.clear();
    headerWritten = false;
    fileBehind = false;
    fileImage.clear();
    replaying = false;
    replayPosition = 0;
    holdBack = false;
    loadedVersion = 0;
}

int32_t EventSaver::versionToWrite() const
{
    // A loaded game of version 12 goes on at 12 under a game at 15. A new game takes the larger of
    // the current version and the minimum: 15 and 18 give 18.
    if (loadedVersion > 0)
        return loadedVersion;
    const int32_t current = currentDataVersion();
    return current > minimumNewFileVersion ? current : minimumNewFileVersion;
}

bool EventSaver::LoadEvents(const Kiln::String& saveName)
{
    events.clear();
    // The loaded events are the game from now on: the next recorded event starts a file of
    // them, never one behind the records of the game recorded before.
    headerWritten = false;
    fileBehind = false;
    fileImage.clear();
    closeFile();
    loadedVersion = 0;
    const Kiln::String path = GetEventsFilePath(saveName);
    releasePath(path);
    bool complete = false;
    if (!saveFileExists(path)) {
        S3E_TRACE("EVENTS", "No event file %s", path.c_str());
    } else {
        const std::string bytes = Kiln::Utils::LoadStringFromFile(path, "rb");
        FileContents contents = ReadEventFile(bytes.data(), bytes.size(), eventFileAppId());
        if (contents.headerRead) {
            loadedVersion = contents.version;
            // Without a header the generator is left alone. State and seed both take the stored
            // value, so the replay draws from the start and a later recording stores the same
            // seed.
            if (Kiln::Random* random = gameRandom()) {
                random->state = (uint32_t)contents.seed;
                random->seed = (uint32_t)contents.seed;
            }
        }
        events.reserve(events.size() + contents.events.size());
        for (Ptr<Kiln::BaseEvent>& event : contents.events)
            addEvent(std::move(event));
        complete = contents.headerRead && contents.error.length() == 0;
        // The moves above emptied the pointers, not the vector, so its size still counts the
        // events.
        if (!complete)
            S3E_TRACE("EVENTS", "Event file %s: %s; %d events loaded", path.c_str(), contents.error.c_str(),
                      (int)contents.events.size());
    }
    replaying = true;
    replayPosition = 0;
    return complete;
}

void EventSaver::LoadAllEvents()
{
    replaying = true;
    replayPosition = 0;
}

int EventSaver::GetNotSentEventsNum()
{
    if (!replaying)
        return 0;
    // Held-back events count as left although SendEvent does not reach them until LoadNewEvents:
    // 10 events, 2 held back and position 4 give 8.
    const int left = (int)((int64_t)events.size() + (int64_t)heldBackEvents.size() - replayPosition);
    if (left <= 0)
        replaying = false;
    return left;
}

void EventSaver::SendEvent()
{
    // Covers an empty list and one cut shorter than the position by an erase.
    if (replayPosition < 0 || replayPosition >= (int64_t)events.size()) {
        replaying = false;
        replayPosition = 0;
        return;
    }
    // Held by this call: the session may clear the saver while it applies the event.
    Ptr<Kiln::BaseEvent> event = events[(size_t)replayPosition];
    if (replayPosition == (int64_t)events.size() - 1)
        event->lastLoaded = true;
    // Position and switch are settled before the event is sent: the session may clear the saver or
    // restart the replay while it handles the event, and changes made afterwards would undo that.
    ++replayPosition;
    if (replayPosition >= (int64_t)events.size()) {
        replaying = false;
        replayPosition = 0;
    }
    if (session) {
        Kiln::PlayerID sender;
        sender.value = event->sendingPlayerID.value;
        session->SendEvent(event.Get(), sender);
    }
}

void EventSaver::LoadNewEvents()
{
    // The position stays: with 4 of 10 events sent and 2 held back, sending goes on at index 4 and
    // the held ones become 10 and 11.
    for (Ptr<Kiln::BaseEvent>& event : heldBackEvents)
        events.push_back(event);
    heldBackEvents.clear();
    holdBack = false;
    replaying = true;
}

int EventSaver::GetEventsNumFromFile(const Kiln::String& path)
{
    char header[8] = {};
    bool read = false;
    releasePath(path);
    if (s3eFile* opened = s3eFileOpen(path.c_str(), "rb")) {
        read = s3eFileRead(header, 1, sizeof header, opened) == sizeof header;
        s3eFileClose(opened);
    }
    if (!read)
        return 0;
    int32_t count = 0;
    // Puts the four bytes together from the highest down: 05 00 00 00 gives 5, four FF bytes give
    // -1.
    for (int i = 3; i >= 0; --i)
        count = (int32_t)(((uint32_t)count << 8) | (unsigned char)header[4 + i]);
    return count;
}

Ptr<Kiln::BaseEvent> EventSaver::GetEvent(int index) const
{
    if (index < 0 || index >= (int)events.size())
        return nullptr;
    return events[(size_t)index];
}

void EventSaver::EraseEventsFromIndex(int index)
{
    // The event at index stays: 3 of 10 leaves four. A negative index empties the list, one past
    // the end changes nothing.
    const size_t keep = index < 0 ? 0 : (size_t)index + 1;
    if (keep < events.size())
        events.resize(keep);
}

EventSaver::EventList EventSaver::RemoveEventsFromIndexToEnd(int index)
{
    // Here the event at index goes too: 3 of 10 leaves three and returns seven.
    const size_t from = index < 0 ? 0 : (size_t)index;
    EventList removed;
    if (from >= events.size())
        return removed;
    removed.assign(events.begin() + (std::ptrdiff_t)from, events.end());
    events.resize(from);
    return removed;
}

void EventSaver::Undo(int index)
{
    if (session)
        session->SetIsLoading(true);
    // The next recorded event writes a fresh file of the events kept, in place of the one with the
    // undone moves.
    headerWritten = false;
    closeFile();
    EraseEventsFromIndex(index);
    for (Ptr<Kiln::BaseEvent>& event : events)
        event->ClearPointers();
    // The replay must draw the same numbers as the game did from its start.
    if (Kiln::Random* random = gameRandom())
        random->state = random->seed;
    replaying = true;
    replayPosition = 0;
}

void EventSaver::MarkAutosaveFilesFinished()
{
    if (!recording)
        return;
    Kiln::String finished = name;
    finished.Append("_finished", 9);
    // Both names are closed first, as an open recording could block the delete or the rename.
    releasePath(GetEventsFilePath(name));
    releasePath(GetEventsFilePath(finished));
    replaceFile(GetEventsFilePath(name), GetEventsFilePath(finished));
    replaceFile(infoFileOf(GetInfoFilePath(name)), infoFileOf(GetInfoFilePath(finished)));
}

}  // namespace TEV
