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
    // The (dark) colour the lines are read on: a coloured word of a line (a player's name in
    // the player's colour) lighter than it but keeping less than 4.5 : 1 with it is shown
    // lightened to that; one no lighter than the ground is a spacer and stays hidden.
    void SetGround(const CIwColour& colour);
    // The line as shown on the ground (as it is without one).
    Kiln::String Readable(const Kiln::String& text) const;

private:
    void setUp();
    void onLogEntryRemoved(int index);
    void onLogEntriesRemovedFromIndex(int index);

    Ptr<Log> log;
    bool hasGround = false;
    CIwColour ground{0, 0, 0, 255};
};

}  // namespace TEV

#endif
