// The record of a game session: the ordered list of the events applied to it, written to
// a binary ".events" file while the game runs (the autosave), written under another name on
// an explicit save, read back, and replayed into the session one by one. Replaying a file
// against the same start and the same random seed rebuilds the game.
//
// The file: an int32 data version, an int32 count (-1: records up to the end of the file),
// an int32 random seed, then the event records back to back (Kiln::SaveEventToArchive), all
// little-endian. The recording keeps its file open and flushes it after each record, so a
// kill loses at most the record being written; the file is closed when the recording ends
// (the saver cleared, a game loaded, the saver gone) and whenever the saver's own reads and
// writes of that path need it. The reader keeps every complete record and stops at a cut or
// unreadable one.
#ifndef TEV_EVENT_SAVER_H
#define TEV_EVENT_SAVER_H

#include "Kiln/KilnBaseEvent.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include "s3eFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TEV {

class EventSession;

class EventSaver : public Kiln::RefCount {
public:
    using EventList = std::vector<Ptr<Kiln::BaseEvent>>;

    // What a file held, as far as it could be read.
    struct FileContents {
        // False when not even the twelve header bytes were there.
        bool headerRead = false;
        int32_t version = 0;
        int32_t count = 0;
        int32_t seed = 0;
        EventList events;
        // Empty when every record the header promises (or every byte) was read; otherwise
        // why the reading stopped, with the byte offset of the record it stopped at.
        Kiln::String error;
        // The index of the record that stopped the reading when whole records follow it (the
        // middle of the file is damaged, not its end cut off); -1 otherwise.
        int32_t damagedAt = -1;
    };

    // The session the replayed events are sent to; may be null.
    explicit EventSaver(EventSession* session = nullptr);
    ~EventSaver() override;

    // The held-back list takes immediate events while the hold-back switch is on; every
    // other event goes to the events list.
    virtual void AddEvent(Kiln::BaseEvent* event);

    // The active profile's directory followed by the configuration's "savePath" (that
    // value alone without a profile).
    static Kiln::String GetSaveFolderPath();
    static Kiln::String GetEventsFilePath(const Kiln::String& name);
    static Kiln::String GetInfoFilePath(const Kiln::String& name);
    // The folder followed by the name percent-encoded (letters, digits, "-" and "_" stay), so
    // that no name a player types reaches outside the folder or looks like a suffix.
    static Kiln::String GetFilePath(const Kiln::String& name);
    // What loading the save of that name would give. Cut: it ends inside a record (a kill
    // while a move was written), every complete record before loads. Damaged: a record
    // that cannot be read is followed by readable ones; the records before it load, and
    // `damagedMove` is its number, counted from 1. Refused: it is missing, has no header,
    // was written by a newer data version, or holds no record this game can read. Why, for
    // anything but Whole.
    enum class FileCheck { Whole, Cut, Damaged, Refused };
    static FileCheck CheckEventsFile(const Kiln::String& saveName, Kiln::String& why);
    static FileCheck CheckEventsFile(const Kiln::String& saveName, Kiln::String& why, int& damagedMove);

    // Records one applied event; true only when this call started a new file (the session
    // then writes the information file once).
    bool SaveEvent(Kiln::BaseEvent* event);
    // Writes every event of the events list as a complete file (count n) under the name,
    // through a temporary file: the old file stays unless the new one is whole. False
    // when it could not be written.
    bool Save(const Kiln::String& saveName) { return SaveEvents(saveName); }
    bool SaveEvents(const Kiln::String& saveName);
    // Both lists go, the file is no longer being written, replay and hold-back stop. The
    // recording switch and the name stay.
    void Clear();

    // Replaces the events list by the file's events, sets the game's random generator to
    // the stored seed and starts the replay; the next recorded event writes a new file of
    // the loaded events and itself. False, with a trace line, when the file was
    // missing, had no header, or stopped at a record that could not be read; the events
    // before that record are kept.
    bool LoadEvents(const Kiln::String& saveName);
    // Restarts the replay from the first event.
    void LoadAllEvents();
    // 0 when not replaying; otherwise the events still to be replayed (switching the replay
    // off once none are left).
    int GetNotSentEventsNum();
    // Sends the event at the replay position to the session and moves on.
    void SendEvent();
    // The held-back events go behind the others; hold-back stops, the replay resumes where
    // it stood.
    void LoadNewEvents();
    // The count of the file at that full path (-1 for a recording), or 0 without a header.
    static int GetEventsNumFromFile(const Kiln::String& path);
    // Null for an index outside the events list.
    Ptr<Kiln::BaseEvent> GetEvent(int index) const;

    // Keeps the events 0 to index.
    void EraseEventsFromIndex(int index);
    // Removes the events from index on and returns them in order.
    EventList RemoveEventsFromIndexToEnd(int index);
    // Replays the game from the start up to and including the event at index.
    void Undo(int index);
    // Moves the files of the current recording to the name + "_finished".
    void MarkAutosaveFilesFinished();

    const EventList& GetHeldBackEvents() const { return heldBackEvents; }
    bool IsReplaying() const { return replaying; }

    // The bytes of a file: header, then one record per event (the events that cannot be
    // written are left out and not counted). A negative count writes -1.
    static std::string WriteEventFile(int32_t version, int32_t count, int32_t seed, const EventList& events);
    // Reads the bytes of a file with the events of that application. Never reads past
    // size; keeps every record read before a bad one.
    static FileContents ReadEventFile(const char* data, size_t size, int32_t appId);

    // Every recorded event is also written to the file while it is on.
    bool recording = false;
    // The file name stem of the recording.
    Kiln::String name = "autosave";
    // While on, immediate events wait in the held-back list.
    bool holdBack = false;
    // The recorded or loaded events, in the order they were applied.
    EventList events;
    // The lowest data version a file that starts a game may have (a game's event forms may
    // lose data below one); a loaded game's events go on at the version they were read with.
    int32_t minimumNewFileVersion = 0;

private:
    // AddEvent's sorting, taking over the caller's reference: loading moves thousands.
    void addEvent(Ptr<Kiln::BaseEvent>&& event);
    bool appendRecord(Kiln::BaseEvent* event);
    // The recording's file is closed; the next appended record opens it again.
    void closeFile();
    // Every saver writing to that path closes it, so that it can be read, replaced or moved.
    static void releasePath(const Kiln::String& path);

    EventSession* session;
    bool headerWritten = false;
    // The whole content of the recording's file as written so far.
    std::string fileImage;
    // A failed append left the file short of what was recorded: the next event rewrites it.
    bool fileBehind = false;
    // The recording's file while it is open, with its path and the name it was opened for.
    s3eFile* file = nullptr;
    Kiln::String filePath;
    Kiln::String fileName;
    // The data version of the recording's header; every record is written with it.
    int32_t fileVersion = 0;
    // The version of the loaded file whose game is being continued; 0 for a new game.
    int32_t loadedVersion = 0;
    // The version a file of these events is written with.
    int32_t versionToWrite() const;
    EventList heldBackEvents;
    bool replaying = false;
    int64_t replayPosition = 0;
};

}  // namespace TEV

#endif
