// The intro: plays its videos (skeletal animations with their music and optional subtitles)
// one after the other over a black frame, then opens the scene it was given; a tap skips the
// rest. Once an intro was begun it plays again only when replayed. A video whose file is
// missing is skipped, so the game never waits on an empty screen.
#ifndef KQ_INTRO_SCENE_H
#define KQ_INTRO_SCENE_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnString.h"

#include <deque>
#include <vector>

namespace TEV {
class Area;
class Spine;
}  // namespace TEV

namespace KQ {

class Subtitles;

// One video of the intro: its skeletal-animation file and its subtitle file (empty: none).
struct VideoInfo {
    Kiln::String file;
    Kiln::String subtitleFile;
};

class IntroScene : public TEV::Scene {
public:
    // The marker that an intro was begun.
    static constexpr const char* kFirstRunMarker = "firstrun";
    // The animation each video plays, and the folder of its pictures.
    static constexpr const char* kAnimation = "animation";
    static constexpr const char* kImageFolder = "videos/podklady/";
    // The size the videos are drawn for; the width fills the screen.
    static constexpr float kVideoWidth = 934.0f;
    static constexpr float kVideoHeight = 1300.0f;
    // A prepared video waits this long on the black frame before it starts.
    static constexpr float kStartDelayMs = 1000.0f;
    // Past a video's own length the intro moves on even if its end was never reported.
    static constexpr float kEndGraceMs = 500.0f;

    IntroScene(bool animated, std::deque<VideoInfo> videos, Ptr<Kiln::BaseScene> nextScene, bool replay);
    ~IntroScene() override;
    KILN_CLASS_NAME(TEV::Scene)

    void loadResources() override;
    void releaseResources() override;
    bool update(float ms) override;
    // Every gesture stops here; a tap leaves the intro at the next frame.
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;

    // Prepares one video with its subtitles and music; it starts after the start delay. False
    // when its file is missing or holds no animation to play.
    bool PlayVideo(const VideoInfo& info);
    // The marker is written, then the next queued video plays, or the next scene opens.
    void PlayNext();
    void OnSpineAnimationEnd(const Kiln::String& name);
    void PlayIntroSound(const Kiln::String& name);
    // Black areas over the screen outside the video.
    void CreateBorderAroundVideo();
    // The next scene becomes the game's main scene (once).
    void GoToNextScene();

    bool IsFinished() const { return finished; }
    // What the scene plays now; empty before a video is prepared and once they are through.
    const Kiln::String& GetCurrentVideo() const { return current.file; }
    bool IsReplay() const { return replay; }
    bool IsPlaying() const { return playing; }
    bool IsSkipRequested() const { return skipRequested; }
    // Music waiting for the start delay; empty once it started.
    const Kiln::String& GetPendingMusic() const { return pendingMusic; }
    float GetStartDelay() const { return startDelay; }
    // The running video's subtitles; null when it has none.
    Subtitles* GetSubtitles() const { return subtitles.Get(); }
    TEV::Spine* GetSkeleton() const { return skeleton.Get(); }
    const std::vector<Ptr<TEV::Area>>& GetBorders() const { return borders; }

private:
    // Prepares queued videos until one plays; the next scene when none is left.
    void playQueued();
    void removeVideo();

    bool skipRequested = false;
    bool replay;
    Ptr<Subtitles> subtitles;
    std::deque<VideoInfo> videos;
    Ptr<Kiln::BaseScene> nextScene;
    Kiln::String pendingMusic;
    float startDelay = kStartDelayMs;
    bool animated;
    bool playing = false;
    float subtitleTime = 0.0f;
    Ptr<TEV::Spine> skeleton;

    VideoInfo current;
    std::vector<Ptr<TEV::Area>> borders;
    // How long the running video lasts, from its file.
    float videoMs = 0.0f;
    // The end reported during the scene's update, handled after it.
    bool endReported = false;
    bool finished = false;
};

}  // namespace KQ

#endif
