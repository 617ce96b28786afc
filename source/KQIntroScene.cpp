#include "KQIntroScene.h"

#include "KQGame.h"
#include "KQSubtitles.h"

#include "TEV/TEVSpine.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnFile.h"

#include "IwDebug.h"

#include <algorithm>

namespace KQ {

KILN_DEFINE_CLASS_NAME(IntroScene, "IntroScene");

IntroScene::IntroScene(bool fromStart, std::deque<VideoInfo> videos, Ptr<Kiln::BaseScene> next, bool replay)
    : fromStart(fromStart), videos(std::move(videos)), next(std::move(next)), replay(replay)
{
}

IntroScene::~IntroScene() = default;

void IntroScene::loadResources()
{
    TEV::Scene::loadResources();
    if (Game* game = GetZUDeze())
        game->lastUsedMode = Game::MODE_INTRO;
    GetRoot()->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
    // Seen once: later starts go straight on, unless the player asked to see it again.
    if (Kiln::File::fileExists(kFirstRunMarker) && !replay) {
        skipRequested = true;
        return;
    }
    if (!startNextVideo())
        Finish();
}

void IntroScene::releaseResources()
{
    animation = nullptr;
    subtitles = nullptr;
    TEV::Scene::releaseResources();
}

bool IntroScene::startNextVideo()
{
    if (animation) {
        animation->RemoveFromParent();
        animation = nullptr;
    }
    if (subtitles) {
        subtitles->RemoveFromParent();
        subtitles = nullptr;
    }
    while (!videos.empty()) {
        current = videos.front();
        videos.pop_front();
        Ptr<TEV::Spine> video = Kiln::File::fileExists(current.skeleton.c_str())
                                    ? TEV::Spine::CreateWithFile(current.skeleton.c_str(), 1.0f)
                                    : Ptr<TEV::Spine>();
        const float seconds = video ? video->GetDuration(kAnimation, false) : 0.0f;
        if (!video || seconds <= 0.0f) {
            S3E_TRACE("GAME", "Intro: \"%s\" is missing or has no \"%s\" animation: skipped", current.skeleton.c_str(),
                      kAnimation);
            continue;
        }
        animation = video;
        TEV::Component* root = GetRoot();
        animation->SetPosition(root->GetWidth() / 2, root->GetHeight() / 2);
        // A component without a size is not drawn; the skeleton draws around its origin.
        animation->SetSize(1, 1);
        animation->SetAnimation(kAnimation, false);
        root->Add(Ptr<TEV::Component>(animation.Get()));
        remainingMs = std::min(seconds * 1000.0f, kLongestVideoMs);
        playedMs = 0.0f;
        if (!current.subtitles.isEmpty() && Kiln::File::fileExists(current.subtitles.c_str())) {
            // A band near the bottom, over the animation.
            subtitles = new Subtitles;
            subtitles->SetSize(root->GetWidth() - 80, 80);
            subtitles->SetDrawLayer(3);
            root->Add(Ptr<TEV::Component>(subtitles.Get()));
            subtitles->SetPosition(40, root->GetHeight() - 280);
            subtitles->InitLabel(70);
            subtitles->Load(current.subtitles);
        }
        return true;
    }
    current = VideoInfo();
    return false;
}

bool IntroScene::update(float ms)
{
    if (skipRequested && !finished) {
        skipRequested = false;
        Finish();
        return true;
    }
    const bool result = TEV::Scene::update(ms);
    if (finished)
        return result;
    playedMs += ms;
    if (subtitles && subtitles->IsLoaded())
        subtitles->UpdateSubtitles(false, playedMs);
    remainingMs -= ms;
    if (remainingMs <= 0.0f && !startNextVideo())
        Finish();
    return result;
}

bool IntroScene::ProcessGesture(Kiln::GestureAccepter*, const Kiln::GestureEvent* event)
{
    if (event && event->Is(Kiln::TapGestureEvent::CLASS_NAME) && animation)
        skipRequested = true;
    return true;
}

void IntroScene::Finish()
{
    if (finished)
        return;
    finished = true;
    Kiln::File::fileCreateEmpty(kFirstRunMarker);
    Game* game = GetZUDeze();
    if (game && next)
        game->changeScene(next);
}

}  // namespace KQ
