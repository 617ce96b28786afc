/*
 * Mirrors a text log as scrolling lines. Edits go to the log first, and its callbacks then add or
 * remove the lines here; clearing is the exception, as the log reports nothing for it and both
 * sides are emptied by hand. On the way to the screen each text passes through Readable, which
 * lightens coloured words that would be hard to read on the ground colour. Line indexes must match
 * entry indexes, since removals are passed on by index.
 */
#include "TEV/TEVLogArea.h"

#include "TEV/TEVUIComponent.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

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

// Entries already in the log get no lines here; InflateByLogEntries adds them. Each callback holds
// a single binding, so a second area on the same log takes them over from the first.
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
    // The base method is named because the override would also set the log's own level, changing
    // the indentation of later entries.
    TextScrollArea::SetIndentLevel(entry->level);
    AddAreaEntry(Readable(entry->text));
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
            AddAreaEntry(Readable(log->GetEntryText(i)));
    ArrangeComponents();
}

namespace {

constexpr float kReadable = 4.5f;

}  // namespace

void LogArea::SetGround(const CIwColour& colour)
{
    // Lines already shown keep their text; the colour applies to those added from now on.
    ground = colour;
    hasGround = true;
}

Kiln::String LogArea::Readable(const Kiln::String& text) const
{
    std::string line(text.c_str());
    if (!hasGround)
        return text;
    // Every colour='RRGGBB' (a '#' and either quote allowed) shown as it reads on the ground.
    for (size_t at = line.find("color="); at != std::string::npos; at = line.find("color=", at + 1)) {
        size_t digits = at + 6;
        if (digits < line.size() && (line[digits] == '\'' || line[digits] == '"'))
            ++digits;
        if (digits < line.size() && line[digits] == '#')
            ++digits;
        // Too few characters are left for six digits, and a later match would have fewer still.
        if (digits + 6 > line.size())
            break;
        if (!std::all_of(line.begin() + long(digits), line.begin() + long(digits) + 6,
                         [](unsigned char c) { return std::isxdigit(c) != 0; }))
            continue;
        // Two hex digits make one channel: ff8000 gives 255, 128 and 0.
        auto channel = [&line, digits](size_t i) {
            return uint8_t(Kiln::String::getValueFromHexDigit(line[digits + i]) * 16 +
                           Kiln::String::getValueFromHexDigit(line[digits + i + 1]));
        };
        const CIwColour own{channel(0), channel(2), channel(4), 255};
        // A colour no lighter than the ground is a spacer hidden on purpose: it stays hidden.
        if (UIComponent::Luminance(own) <= UIComponent::Luminance(ground))
            continue;
        const CIwColour shown = UIComponent::ReadableShadeOn(own, {ground}, kReadable);
        if (shown.r == own.r && shown.g == own.g && shown.b == own.b)
            continue;
        char replaced[8];
        std::snprintf(replaced, sizeof replaced, "%02x%02x%02x", shown.r, shown.g, shown.b);
        // Six digits replace six, so the rest of the line keeps its place and the search can go on
        // from the same position.
        line.replace(digits, 6, replaced);
    }
    return Kiln::String(line.c_str());
}

void LogArea::AddLogEntry(const Kiln::String& text)
{
    // The line appears through onEntryAdded, not here; without a log nothing is added.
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
    // Both levels move together, because a text added next takes the log's level and brings it
    // back through OnLogAddEntry.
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
