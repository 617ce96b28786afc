#include "KQIntroScene.h"

#include "KQGame.h"
#include "KQSubtitles.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVSpine.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnMusicManager.h"
#include "Kiln/KilnResTexture.h"

#include "IwDebug.h"

#include <algorithm>
#include <string>

namespace KQ {

KILN_DEFINE_CLASS_NAME(IntroScene, "IntroScene");

namespace {

Kiln::MusicManager* music()
{
    Game* game = GetZUDeze();
    return game ? game->GetMusicManager() : nullptr;
}

void stopMusic()
{
    if (Kiln::MusicManager* m = music())
        m->stop();
}

}  // namespace

IntroScene::IntroScene(bool animated, std::deque<VideoInfo> videos, Ptr<Kiln::BaseScene> nextScene, bool replay)
    : replay(replay), videos(std::move(videos)), nextScene(std::move(nextScene)), animated(animated)
{
}

IntroScene::~IntroScene() = default;

void IntroScene::loadResources()
{
    TEV::Scene::loadResources();
    stopMusic();
    // Seen once: later starts go straight on, unless the player asked to see it again.
    if (!Kiln::File::fileExists(kFirstRunMarker) || replay) {
        GetRoot()->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
        // Written as the play-through begins: an intro left half-way does not come back.
        Kiln::File::fileCreateEmpty(kFirstRunMarker);
        playQueued();
    } else {
        skipRequested = true;
    }
    if (Game* game = GetZUDeze())
        game->lastUsedMode = Game::MODE_INTRO;
}

void IntroScene::releaseResources()
{
    removeVideo();
    TEV::Scene::releaseResources();
}

void IntroScene::removeVideo()
{
    if (skeleton)
        skeleton->RemoveFromParent();
    if (subtitles)
        subtitles->RemoveFromParent();
    for (const Ptr<TEV::Area>& border : borders)
        border->RemoveFromParent();
    skeleton = nullptr;
    subtitles = nullptr;
    borders.clear();
    pendingMusic = Kiln::String();
    playing = false;
    subtitleTime = 0.0f;
}

void IntroScene::playQueued()
{
    // Each video is tried once, so the loop ends with the queue.
    while (!videos.empty()) {
        const VideoInfo info = videos.front();
        if (PlayVideo(info))
            return;
        videos.pop_front();
    }
    current = VideoInfo();
    GoToNextScene();
}

bool IntroScene::PlayVideo(const VideoInfo& info)
{
    Ptr<TEV::Spine> video;
    float seconds = 0.0f;
    if (animated && Kiln::File::fileExists(info.file.c_str())) {
        // Its pictures are decoded when first drawn: the video shows after a delay, and the
        // start's first frames need none of them.
        Kiln::ResTexture::DeferScope deferred;
        video = TEV::Spine::CreateWithFileAndImages(info.file.c_str(), kImageFolder, 1.0f);
        seconds = video ? video->GetDuration(kAnimation, false) : 0.0f;
    }
    if (seconds <= 0.0f) {
        S3E_TRACE("GAME", "Intro: \"%s\" is missing or has no animation \"%s\": skipped", info.file.c_str(),
                  kAnimation);
        return false;
    }
    // One video at a time: the one before leaves with its subtitles and margins.
    removeVideo();
    TEV::Component* root = GetRoot();
    const float w = root->GetWidth();
    const float h = root->GetHeight();
    // The video fills the width, unless that makes it taller than the screen: then it fits
    // the height, so a landscape screen shows its title card whole, with margins beside it.
    const float scale = std::min(w / kVideoWidth, h / kVideoHeight);
    if (Kiln::File::fileExists(info.subtitleFile.c_str())) {
        subtitles = new Subtitles;
        subtitles->SetSize(w - 80, 80);
        subtitles->SetDrawLayer(3);
        subtitles->SetAnimLayer(3);
        root->Add(Ptr<TEV::Component>(subtitles.Get()));
        subtitles->SetPosition(40, h - 280);
        subtitles->InitLabel(70);
        if (!info.subtitleFile.isEmpty())
            subtitles->Load(info.subtitleFile);
    }
    skeleton = video;
    skeleton->SetPosition(float(int(w / 2)), float(int(h / 2)));
    skeleton->SetSize(kVideoWidth, kVideoHeight);
    skeleton->SetScaleXY(scale, scale);
    root->Add(Ptr<TEV::Component>(skeleton.Get()));
    skeleton->SetVisible(false);
    skeleton->SetSpineCompleteCallback([this](const Kiln::String&) { endReported = true; });
    CreateBorderAroundVideo();
    startDelay = kStartDelayMs;
    pendingMusic = Kiln::String(std::string(info.file.c_str()).find("CS") != std::string::npos ? "introCS" : "introEN");
    videoMs = seconds * 1000.0f;
    current = info;
    videos.pop_front();
    return true;
}

void IntroScene::PlayNext()
{
    Kiln::File::fileCreateEmpty(kFirstRunMarker);
    playQueued();
}

void IntroScene::OnSpineAnimationEnd(const Kiln::String&)
{
    playing = false;
    subtitleTime = 0.0f;
    stopMusic();
    PlayNext();
}

void IntroScene::PlayIntroSound(const Kiln::String& name)
{
    Kiln::MusicManager* m = music();
    if (!m)
        return;
    m->stop();
    if (!m->GetPlaylist(name)) {
        Ptr<Kiln::PlayList> list = new Kiln::PlayList(name);
        Kiln::String song("videos/");
        song.Append(name);
        song.Append(Kiln::String(".mp3"));
        list->AddSong(song);
        m->AddPlaylist(list);
    }
    m->setVolume(1.0f);
    m->PlayPlaylist(name);
}

void IntroScene::CreateBorderAroundVideo()
{
    if (!skeleton)
        return;
    TEV::Component* root = GetRoot();
    const float w = root->GetWidth();
    const float h = root->GetHeight();
    const float halfW = skeleton->GetWidth() * skeleton->GetScaleX() / 2;
    const float halfH = skeleton->GetHeight() * skeleton->GetScaleY() / 2;
    const float left = skeleton->GetX() - halfW;
    const float right = skeleton->GetX() + halfW;
    const float top = skeleton->GetY() - halfH;
    const float bottom = skeleton->GetY() + halfH;
    auto border = [&](float x, float y, float bw, float bh) {
        Ptr<TEV::Area> area = new TEV::Area(0, 0, 0, 255);
        area->SetPosition(x, y);
        area->SetSize(bw, bh);
        area->SetDrawLayer(2);
        area->SetAnimLayer(2);
        root->Add(Ptr<TEV::Component>(area.Get()));
        borders.push_back(area);
    };
    if (left > 0)
        border(0, 0, left, h);
    if (right < w)
        border(right, 0, w - right, h);
    if (bottom < h)
        border(0, bottom, w, h - bottom);
    if (top > 0)
        border(0, 0, w, top);
}

bool IntroScene::update(float ms)
{
    // A tap that came during the delay leaves before the video or its music starts.
    if (!pendingMusic.isEmpty() && !skipRequested) {
        if (startDelay >= 0.0f)
            startDelay -= ms;
        if (startDelay < 0.0f && skeleton) {
            skeleton->SetVisible(true);
            PlayIntroSound(pendingMusic);
            skeleton->SetAnimation(kAnimation, false, 0, 0);
            playing = true;
            endReported = false;
            pendingMusic = Kiln::String();
        }
    }
    if (skipRequested) {
        skipRequested = false;
        GoToNextScene();
        return true;
    }
    if (subtitles && subtitles->IsLoaded()) {
        if (animated && playing)
            subtitleTime += ms;
        subtitles->UpdateSubtitles(false, subtitleTime);
    } else if (playing) {
        subtitleTime += ms;
    }
    const bool result = TEV::Scene::update(ms);
    // The end is handled once the scene's components are through their update; a video whose
    // end is never reported still ends a moment after its length.
    if (playing && !finished && (endReported || subtitleTime > videoMs + kEndGraceMs)) {
        endReported = false;
        OnSpineAnimationEnd(Kiln::String(kAnimation));
    }
    return result;
}

bool IntroScene::ProcessGesture(Kiln::GestureAccepter*, const Kiln::GestureEvent* event)
{
    if (event && event->Is(Kiln::TapGestureEvent::CLASS_NAME) && skeleton) {
        skeleton->ClearAnimation(0);
        skipRequested = true;
        stopMusic();
    }
    return true;
}

void IntroScene::GoToNextScene()
{
    if (finished)
        return;
    finished = true;
    Game* game = GetZUDeze();
    if (game && nextScene)
        game->changeScene(nextScene);
}

}  // namespace KQ
