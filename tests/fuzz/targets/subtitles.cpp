// Subtitle tracks of the intro: the text read into timed lines, then played through from the
// start to past the last line.
#include "FuzzTarget.h"

#include "KQSubtitles.h"

#include <string>

SKELDON_FUZZ_TARGET(subtitles)
{
    Ptr<KQ::Subtitles> track = new KQ::Subtitles;
    track->LoadFromText(std::string(reinterpret_cast<const char*>(data), size));
    if (!track->IsLoaded())
        return 0;
    // A bounded play-through: a second at a time over the first minute.
    for (int ms = 0; ms <= 60000; ms += 1000)
        track->UpdateSubtitles(false, float(ms));
    return 0;
}
