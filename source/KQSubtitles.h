// A subtitle track: read from a text file of line pairs (a time line "start end" in
// milliseconds from the animation's start, then the line's text), and shown line by line at
// its times in a centred label.
#ifndef KQ_SUBTITLES_H
#define KQ_SUBTITLES_H

#include "TEV/TEVComponent.h"

#include "Kiln/KilnString.h"

#include <deque>
#include <string>

namespace TEV {
class BMLabel;
}

namespace KQ {

struct Subtitle {
    int start = 0;
    int end = 0;
    Kiln::String text;
};

class Subtitles : public TEV::Component {
public:
    Subtitles();
    ~Subtitles() override;

    // A centred label in "#roboto" of the component's size.
    void InitLabel(int fontSize);
    // The whole file; a damaged track (a time line without two numbers or without its text
    // line) is not loaded and shows nothing. A file that cannot be read is an empty track.
    void Load(const Kiln::String& path);
    // The track from text in the file's form; what Load reads.
    void LoadFromText(const std::string& text);
    // The animation has played ms: at most one new line is shown per call, and a line whose
    // end has come goes.
    void UpdateSubtitles(bool unused, float ms);
    void ShowSubtitle(const Subtitle& subtitle);
    void Clear();

    bool IsLoaded() const { return loaded; }
    const std::deque<Subtitle>& GetEntries() const { return entries; }
    // What the label shows now.
    Kiln::String GetShownText() const;

private:
    bool loaded = false;
    std::deque<Subtitle> entries;
    int currentEnd = -1;
    Ptr<TEV::BMLabel> label;
};

}  // namespace KQ

#endif
