// A list of text entries, each with an indentation level, that the game fills as things
// happen (one per game, shown in the pause screen). The log knows nothing of display: it
// reports changes through four optional callbacks, which a view binds. A log may be given a
// limit: past it, the oldest entries go, so a long game keeps its newest lines.
#ifndef TEV_LOG_H
#define TEV_LOG_H

#include "Kiln/KilnFastDelegate.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <vector>

namespace TEV {

class LogEntry : public Kiln::RefCount {
public:
    LogEntry() = default;
    explicit LogEntry(const Kiln::String& value) : text(value) {}
    explicit LogEntry(int indentLevel) : level(indentLevel) {}
    LogEntry(const Kiln::String& value, int indentLevel) : level(indentLevel), text(value) {}
    ~LogEntry() override;

    int32_t level = 0;
    Kiln::String text;
};

class Log : public Kiln::RefCount {
public:
    ~Log() override;

    // At the current indentation level.
    void AddEntry(const Kiln::String& text);
    void AddEntry(const Kiln::String& text, int level);
    // Takes a reference, then tells the entry-added callback.
    void AddEntry(LogEntry* entry);

    void Indent() { ++level; }
    // Never below 0.
    void UnIndent();
    int GetIndentLevel() const { return level; }
    void SetIndentLevel(int value) { level = value < 0 ? 0 : value; }

    // Null for an index outside the entries.
    Ptr<LogEntry> GetEntry(int index) const;
    Ptr<LogEntry> GetLastEntry() const;
    // Empty for an index outside the entries.
    Kiln::String GetEntryText(int index) const;
    Kiln::String GetLastEntryText() const;
    int GetEntriesCount() const { return int(entries.size()); }

    // Each removes nothing and calls nothing for an index outside the entries.
    Ptr<LogEntry> RemoveEntry(int index);
    Ptr<LogEntry> RemoveLastEntry();
    void RemoveEntriesFromIndex(int index);
    // Releases every entry without calling a callback.
    void ClearEntries() { entries.clear(); }

    // 0 keeps every entry; above 0, adding past it removes the oldest entries (each told to
    // the entry-removed callback with index 0).
    void SetMaxEntries(int count);
    int GetMaxEntries() const { return maxEntries; }

    fastdelegate::FastDelegate1<LogEntry*> onEntryAdded;
    fastdelegate::FastDelegate1<int> onEntryRemoved;
    fastdelegate::FastDelegate1<int> onEntriesRemovedFromIndex;
    fastdelegate::FastDelegate0<> onLastEntryRemoved;

private:
    void trimToLimit();

    std::vector<Ptr<LogEntry>> entries;
    int32_t level = 0;
    int32_t maxEntries = 0;
};

}  // namespace TEV

#endif
