#include "TEV/TEVLogArea.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(LogArea, "LogArea");

LogArea::LogArea()
{
    setUp();
}

LogArea::LogArea(float width, float height) : TextScrollArea(width, height)
{
    setUp();
}

LogArea::LogArea(Log* value) : log(value)
{
    setUp();
    if (log) {
        log->onEntryAdded.bind(this, &LogArea::OnLogAddEntry);
        log->onLastEntryRemoved.bind(static_cast<TextScrollArea*>(this), &TextScrollArea::DeleteAreaLastEntry);
        log->onEntriesRemovedFromIndex.bind(this, &LogArea::onLogEntriesRemovedFromIndex);
        // The oldest lines a limited log drops leave the area too.
        log->onEntryRemoved.bind(this, &LogArea::onLogEntryRemoved);
    }
}

LogArea::~LogArea()
{
    if (log) {
        log->onEntryAdded.clear();
        log->onEntryRemoved.clear();
        log->onEntriesRemovedFromIndex.clear();
        log->onLastEntryRemoved.clear();
    }
}

void LogArea::setUp()
{
    SetBgType(BG_NONE);
    SetBgColor(255, 255, 255, 255);
    SetEntryFontSize(30);
    SetEntryHeight(40);
    UpdateAllScrollItems();
}

void LogArea::onLogEntryRemoved(int index)
{
    RemoveScrollItem(index);
    ArrangeComponents();
}

void LogArea::onLogEntriesRemovedFromIndex(int index)
{
    RemoveScrollItemsFromIndex(index);
    ArrangeComponents();
}

void LogArea::OnLogAddEntry(LogEntry* entry)
{
    if (!entry)
        return;
    TextScrollArea::SetIndentLevel(entry->level);
    AddAreaEntry(entry->text);
    ArrangeComponents();
}

void LogArea::InflateByLogEntries()
{
    ClearScrollItems();
    InflateByLogEntriesWithoutErase();
}

void LogArea::InflateByLogEntriesWithoutErase()
{
    if (log)
        for (int i = 0; i < log->GetEntriesCount(); ++i)
            AddAreaEntry(log->GetEntryText(i));
    ArrangeComponents();
}

void LogArea::AddLogEntry(const Kiln::String& text)
{
    if (log)
        log->AddEntry(text);
}

void LogArea::DeleteLastEntry()
{
    if (log)
        log->RemoveLastEntry();
}

void LogArea::DeleteEntriesFromIndex(int index)
{
    if (log)
        log->RemoveEntriesFromIndex(index);
}

Kiln::String LogArea::GetEntryText(int index) const
{
    return log ? log->GetEntryText(index) : Kiln::String();
}

Kiln::String LogArea::GetLastEntryText() const
{
    return log ? log->GetLastEntryText() : Kiln::String();
}

int LogArea::GetEntriesCount() const
{
    return log ? log->GetEntriesCount() : 0;
}

void LogArea::ClearLogAndLogArea()
{
    if (log)
        log->ClearEntries();
    ClearScrollItems();
}

void LogArea::Indent()
{
    TextScrollArea::Indent();
    if (log)
        log->Indent();
}

void LogArea::UnIndent()
{
    TextScrollArea::UnIndent();
    if (log)
        log->UnIndent();
}

void LogArea::SetIndentLevel(int level)
{
    TextScrollArea::SetIndentLevel(level);
    if (log)
        log->SetIndentLevel(level);
}

}  // namespace TEV
