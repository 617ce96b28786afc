/*
 * Stores entries in order and reports changes to whichever delegates are bound. The adding methods
 * end in the one that takes an entry, which appends, notifies and then trims; trimming goes
 * through RemoveEntry, so a view hears of each dropped line. Removal changes the list first and
 * calls the delegate afterwards, so a callback that reads the log sees the new state.
 */
#include "TEV/TEVLog.h"

namespace TEV {

LogEntry::~LogEntry() = default;
Log::~Log() = default;

void Log::AddEntry(const Kiln::String& text)
{
    AddEntry(text, level);
}

void Log::AddEntry(const Kiln::String& text, int entryLevel)
{
    AddEntry(new LogEntry(text, entryLevel));
}

void Log::AddEntry(LogEntry* entry)
{
    if (!entry)
        return;
    // Keeps the entry alive to the end of the method, even if the callback or the trimming takes
    // it out of the list.
    Ptr<LogEntry> held(entry);
    entries.push_back(held);
    if (onEntryAdded)
        onEntryAdded(entry);
    trimToLimit();
}

void Log::UnIndent()
{
    if (level > 0)
        --level;
}

Ptr<LogEntry> Log::GetEntry(int index) const
{
    if (index < 0 || index >= int(entries.size()))
        return nullptr;
    return entries[size_t(index)];
}

Ptr<LogEntry> Log::GetLastEntry() const
{
    return entries.empty() ? nullptr : entries.back();
}

Kiln::String Log::GetEntryText(int index) const
{
    const Ptr<LogEntry> entry = GetEntry(index);
    return entry ? entry->text : Kiln::String();
}

Kiln::String Log::GetLastEntryText() const
{
    return entries.empty() ? Kiln::String() : entries.back()->text;
}

Ptr<LogEntry> Log::RemoveEntry(int index)
{
    if (index < 0 || index >= int(entries.size()))
        return nullptr;
    Ptr<LogEntry> removed = entries[size_t(index)];
    entries.erase(entries.begin() + index);
    if (onEntryRemoved)
        onEntryRemoved(index);
    return removed;
}

Ptr<LogEntry> Log::RemoveLastEntry()
{
    if (entries.empty())
        return nullptr;
    Ptr<LogEntry> removed = entries.back();
    entries.pop_back();
    if (onLastEntryRemoved)
        onLastEntryRemoved();
    return removed;
}

void Log::RemoveEntriesFromIndex(int index)
{
    if (index < 0 || index >= int(entries.size()))
        return;
    entries.erase(entries.begin() + index, entries.end());
    if (onEntriesRemovedFromIndex)
        onEntriesRemovedFromIndex(index);
}

void Log::SetMaxEntries(int count)
{
    maxEntries = count < 0 ? 0 : count;
    trimToLimit();
}

void Log::trimToLimit()
{
    while (maxEntries > 0 && int(entries.size()) > maxEntries)
        RemoveEntry(0);
}

}  // namespace TEV
