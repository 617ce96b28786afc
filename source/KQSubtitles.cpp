/*
 * Turns text into a queue of timed lines and plays it into a label. LoadFromText fills `entries`
 * in file order, and UpdateSubtitles, called with the played time, takes lines from the front as
 * they fall due. `currentEnd` holds the end time of the line on show, or -1 when there is none.
 * The label exists only after InitLabel; without it the timing still runs and lines are still used
 * up.
 */
#include "KQSubtitles.h"

#include "TEV/TEVBMLabel.h"

#include "Kiln/KilnUtils.h"

#include "IwDebug.h"

#include <cstdlib>

namespace KQ {

Subtitles::Subtitles() = default;
Subtitles::~Subtitles() = default;

void Subtitles::InitLabel(int fontSize)
{
    if (label)
        label->RemoveFromParent();
    label = new TEV::BMLabel("#roboto", 0, 0, GetWidth(), GetHeight(), "", false);
    label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    label->SetFontSize2Scale(fontSize);
    Add(Ptr<TEV::Component>(label.Get()));
    label->SetTextAutoresizing(true);
}

void Subtitles::Load(const Kiln::String& path)
{
    LoadFromText(Kiln::Utils::LoadStreamFromFile(path, "rb").str());
    if (!loaded)
        S3E_TRACE("GAME", "Subtitles: \"%s\" is damaged: none shown", path.c_str());
}

namespace {

// One line from at, without its line feed; at moves past it. False at the end of the text.
bool nextLine(const std::string& text, size_t& at, std::string& line)
{
    if (at >= text.size())
        return false;
    size_t end = text.find('\n', at);
    if (end == std::string::npos)
        end = text.size();
    line = text.substr(at, end - at);
    // After a last line without a line feed this is size + 1, which the test at the top takes as
    // the end. "ab\n" yields one line, not a second empty one.
    at = end + 1;
    return true;
}

// The two numbers that begin a time line; false when it does not begin with two.
bool readTimes(const std::string& line, int& start, int& end)
{
    const char* p = line.c_str();
    char* after = nullptr;
    const long first = std::strtol(p, &after, 10);
    if (after == p)
        return false;
    p = after;
    const long second = std::strtol(p, &after, 10);
    if (after == p)
        return false;
    start = int(first);
    end = int(second);
    return true;
}

}  // namespace

void Subtitles::LoadFromText(const std::string& text)
{
    size_t at = 0;
    std::string timeLine;
    std::string textLine;
    while (nextLine(text, at, timeLine)) {
        Subtitle entry;
        if (!readTimes(timeLine, entry.start, entry.end) || !nextLine(text, at, textLine))
            return;
        entry.text = Kiln::String(textLine.c_str());
        entries.push_back(entry);
    }
    // Reached only when the text runs out between entries; empty text counts as loaded, with no
    // entries.
    loaded = true;
}

void Subtitles::UpdateSubtitles(bool, float ms)
{
    const int t = int(ms);
    if (t < 1)
        return;
    // Runs before the end test: a line from 100 to 200 first met at 250 is shown and cleared in
    // this same call.
    if (!entries.empty() && t >= entries.front().start) {
        ShowSubtitle(entries.front());
        entries.pop_front();
    }
    if (t >= currentEnd) {
        if (label)
            label->SetText("");
        currentEnd = -1;
    }
}

void Subtitles::ShowSubtitle(const Subtitle& subtitle)
{
    if (label) {
        label->SetTextAutoresizing(true);
        label->SetText(subtitle.text.c_str());
    }
    currentEnd = subtitle.end;
}

void Subtitles::Clear()
{
    entries.clear();
    loaded = false;
    // The label keeps its text here; the next update of at least 1 ms empties it, since any such
    // time is past -1.
    currentEnd = -1;
}

Kiln::String Subtitles::GetShownText() const
{
    return label ? Kiln::String(label->GetText()) : Kiln::String();
}

}  // namespace KQ
