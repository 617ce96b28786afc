// Shows a text log as a column of lines, one per entry, indented by the entry's level. It
// listens to its log, so entries added and removed appear and disappear at once.
#ifndef TEV_LOG_AREA_H
#define TEV_LOG_AREA_H

#include "TEV/TEVLog.h"
#include "TEV/TEVTextScrollArea.h"

namespace TEV {

class LogArea : public TextScrollArea {
public:
    LogArea();
    LogArea(float width, float height);
    // Holds the log and binds its callbacks.
    explicit LogArea(Log* log);
    // Unbinds the log's callbacks, so that a log that outlives the area calls nothing.
    ~LogArea() override;
    KILN_CLASS_NAME(TextScrollArea)

    void OnLogAddEntry(LogEntry* entry);
    // Every entry as a line at the area's current level.
    void InflateByLogEntries();
    void InflateByLogEntriesWithoutErase();
    void AddLogEntry(const Kiln::String& text);
    void DeleteLastEntry();
    void DeleteEntriesFromIndex(int index);
    Kiln::String GetEntryText(int index) const;
    Kiln::String GetLastEntryText() const;
    int GetEntriesCount() const;
    // Empties both without calling the log's callbacks.
    void ClearLogAndLogArea();
    void UpdateLogArea() { ArrangeComponents(); }

    // The area's indentation and the log's, together.
    void Indent() override;
    void UnIndent() override;
    void SetIndentLevel(int level) override;
    int GetIndentLevel() const override { return TextScrollArea::GetIndentLevel(); }

    Log* GetLog() const { return log.Get(); }

private:
    void setUp();
    void onLogEntryRemoved(int index);
    void onLogEntriesRemovedFromIndex(int index);

    Ptr<Log> log;
};

}  // namespace TEV

#endif
