#include "TEV/TEVLogArea.h"

#include <algorithm>
#include <cmath>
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

double luminance(const CIwColour& c)
{
    auto channel = [](uint8_t v) {
        const double x = v / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double contrast(const CIwColour& a, const CIwColour& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

constexpr double kReadable = 4.5;

}  // namespace

void LogArea::SetGround(const CIwColour& colour)
{
    ground = colour;
    hasGround = true;
}

Kiln::String LogArea::Readable(const Kiln::String& text) const
{
    std::string line(text.c_str());
    if (!hasGround)
        return text;
    // Every colour='RRGGBB' (a '#' and either quote allowed): too dark a colour is mixed with
    // white, a tenth at a time, until it reads.
    for (size_t at = line.find("color="); at != std::string::npos; at = line.find("color=", at + 1)) {
        size_t digits = at + 6;
        if (digits < line.size() && (line[digits] == '\'' || line[digits] == '"'))
            ++digits;
        if (digits < line.size() && line[digits] == '#')
            ++digits;
        if (digits + 6 > line.size())
            break;
        int v[6];
        bool hex = true;
        for (int i = 0; i < 6; ++i)
            hex = hex && (v[i] = hexDigit(line[digits + size_t(i)])) >= 0;
        if (!hex)
            continue;
        const CIwColour own{uint8_t(v[0] * 16 + v[1]), uint8_t(v[2] * 16 + v[3]), uint8_t(v[4] * 16 + v[5]), 255};
        // A colour no lighter than the ground is a spacer hidden on purpose: it stays hidden.
        if (luminance(own) <= luminance(ground))
            continue;
        CIwColour shown = own;
        for (int step = 1; step <= 10 && contrast(shown, ground) < kReadable; ++step) {
            auto mix = [step](uint8_t c) { return uint8_t(c + (255 - c) * step / 10); };
            shown = CIwColour{mix(own.r), mix(own.g), mix(own.b), 255};
        }
        if (shown.r == own.r && shown.g == own.g && shown.b == own.b)
            continue;
        char replaced[8];
        std::snprintf(replaced, sizeof replaced, "%02x%02x%02x", shown.r, shown.g, shown.b);
        line.replace(digits, 6, replaced);
    }
    return Kiln::String(line.c_str());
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
