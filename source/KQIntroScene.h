// The intro: plays its videos (skeletal animations with optional subtitles) one after the
// other, then opens the scene it was given; a tap skips the rest. Once an intro was seen it
// plays again only when replayed. A video whose file is missing is skipped, so the game
// never waits on an empty screen.
#ifndef KQ_INTRO_SCENE_H
#define KQ_INTRO_SCENE_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnString.h"

#include <deque>

namespace TEV {
class Spine;
}

namespace KQ {

class Subtitles;

// One video of the intro: its skeletal-animation file and its subtitle file (empty: none).
struct VideoInfo {
    Kiln::String skeleton;
    Kiln::String subtitles;
};

class IntroScene : public TEV::Scene {
public:
    // The marker that an intro was seen to its end or stopped.
    static constexpr const char* kFirstRunMarker = "firstrun";
    // The animation each video plays, and the longest a video may show.
    static constexpr const char* kAnimation = "intro";
    static constexpr float kLongestVideoMs = 60000.0f;

    IntroScene(bool fromStart, std::deque<VideoInfo> videos, Ptr<Kiln::BaseScene> next, bool replay);
    ~IntroScene() override;
    KILN_CLASS_NAME(TEV::Scene)

    void loadResources() override;
    void releaseResources() override;
    bool update(float ms) override;
    // Every gesture stops here; a tap leaves the intro at the next frame.
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;

    // Ends the intro now: the marker is written and the next scene opens.
    void Finish();
    bool IsFinished() const { return finished; }
    // What the scene plays now; empty once the videos are through.
    const Kiln::String& GetCurrentVideo() const { return current.skeleton; }
    bool IsReplay() const { return replay; }
    // The running video's subtitles; null when it has none.
    Subtitles* GetSubtitles() const { return subtitles.Get(); }
    bool IsSkipRequested() const { return skipRequested; }

private:
    // The next video that loads; false when none is left.
    bool startNextVideo();

    bool fromStart;
    std::deque<VideoInfo> videos;
    Ptr<Kiln::BaseScene> next;
    bool replay;
    VideoInfo current;
    Ptr<TEV::Spine> animation;
    Ptr<Subtitles> subtitles;
    float remainingMs = 0.0f;
    // Time the running video has played, for its subtitles.
    float playedMs = 0.0f;
    bool skipRequested = false;
    bool finished = false;
};

}  // namespace KQ

#endif
