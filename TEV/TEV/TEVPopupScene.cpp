#include "TEV/TEVPopupScene.h"

#include "TEV/TEVGame.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnGameSession.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnSoundInstance.h"
#include "Kiln/KilnSoundSystem.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(PopupScene, "PopupScene");
KILN_DEFINE_CLASS_NAME(PopupDataProvider, "PopupDataProvider");
KILN_DEFINE_CLASS_NAME(PopupTapedEvent, "PopupTapedEvent");
KILN_DEFINE_CLASS_NAME(PopupHiddenEvent, "PopupHiddenEvent");

namespace {

// The display time of a popup given none.
constexpr int kPopupDefaultTime = 1000;
// The timer fires this long after the popup's own time: 200 ms before its fold-out ends.
constexpr float kPopupTimerExtra = 1000.0f;
// Folded: full width, a hundredth of the height.
constexpr float kPopupFolded = 0.01f;

}  // namespace

PopupScene::PopupScene() : provider(new PopupDataProvider)
{
    displayTimer.function = [this] { OnComponentHidden(); };
}

PopupScene::~PopupScene()
{
    displayTimer.running = false;
    queue.clear();
    currentPopup = nullptr;
    currentConfig = nullptr;
}

void PopupScene::AddComponent(Ptr<Component> component, int time, const Kiln::String& sound, Kiln::Config* config)
{
    if (!component)
        return;
    component->AcceptTap(false);
    queue.push_back(PopupBox{component, time, sound, config});
    if (!currentPopup && blockCounter == 0)
        ShowComponent(queue.front());
}

void PopupScene::ShowComponent(PopupBox& front)
{
    // The box leaves the queue below: work on a copy.
    const PopupBox box = front;
    currentPopup = box.component;
    currentConfig = box.config;

    // A notice about the session being played says nothing new.
    Kiln::BaseGame* running = Kiln::GetGame();
    const Ptr<Kiln::GameSession> session = running ? running->getGameSession() : Ptr<Kiln::GameSession>();
    if (box.config && box.config->HasKey("sessionID") && session &&
        session->GetSessionId() == box.config->GetValueAsInt("sessionID")) {
        NextPopupHandle(float(box.time));
        OnComponentHidden();
        return;
    }

    if (!root)
        loadResources();
    root->Add(box.component);
    const int time = box.time < 1 ? kPopupDefaultTime : box.time;

    // Unfolds, stays, and folds away while it fades. Keyframes are forced onto every track:
    // a track whose value does not change would get no segment and so start folding or
    // fading early.
    Game* framework = GetTEVGame();
    const float s = framework ? framework->GetUIScaling() : 1.0f;
    const float d = Component::ANIM_DURATION;
    Component* c = box.component.Get();
    c->SetScaleXY(s, kPopupFolded);
    c->BeginAnimation();
    c->SetScaleXY(s, s);
    c->AddAnimationKeyframe(nullptr, d, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE, true);
    c->AddAnimationDelay(float(time) / 1000.0f);
    c->AddAnimationKeyframe(nullptr, d, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE, true);
    c->SetScaleXY(s, kPopupFolded);
    c->SetModelAlpha(0);
    c->AddAnimationKeyframe(nullptr, d, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE, true);

    if (!box.sound.isEmpty())
        if (Kiln::SoundSystem* sound = Kiln::Singleton<Kiln::SoundSystem>::GetIfAny()) {
            const float volume =
                box.config && box.config->HasKey("volume") ? box.config->GetValueAsFloat("volume", 0.0f) : -1.0f;
            sound->GetPlayer().Play(box.sound.c_str(), false, 0, 0, volume, false, nullptr);
        }
    NextPopupHandle(float(time));
}

void PopupScene::NextPopupHandle(float time)
{
    displayTimer.interval = time + kPopupTimerExtra;
    displayTimer.elapsed = 0;
    displayTimer.repeat = false;
    displayTimer.running = true;
    if (!queue.empty())
        queue.pop_front();
}

void PopupScene::OnComponentHidden()
{
    // Held: a listener may add popups or drop the game's reference on this scene.
    const Ptr<PopupScene> self(this);
    const Ptr<PopupHiddenEvent> hidden = new PopupHiddenEvent(currentConfig.Get());
    provider->InvokeListeners(hidden.Get());
    if (currentPopup) {
        const Ptr<Component> gone = currentPopup;
        currentPopup = nullptr;
        gone->SafeRemoveFromParent();
    }
    if (blockCounter == 0 && !queue.empty())
        ShowComponent(queue.front());
}

void PopupScene::AllowShowPopup(bool allow)
{
    if (!allow)
        ++blockCounter;
    else if (blockCounter > 0)
        --blockCounter;
    if (blockCounter == 0 && !queue.empty())
        OnComponentHidden();
}

CIwFVec2 PopupScene::GetPopupSize() const
{
    return currentPopup ? CIwFVec2(currentPopup->GetWidth(), currentPopup->GetHeight()) : CIwFVec2(0, 0);
}

CIwFVec2 PopupScene::GetPopupWorldPosOfCenter2() const
{
    return currentPopup ? currentPopup->GetWorldPosOfCenter2() : CIwFVec2(0, 0);
}

bool PopupScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (accepter && currentPopup && accepter == static_cast<Kiln::GestureAccepter*>(currentPopup.Get())) {
        const Ptr<PopupTapedEvent> tapped = new PopupTapedEvent(currentConfig.Get());
        provider->InvokeListeners(tapped.Get());
    }
    return Scene::ProcessGesture(accepter, event);
}

}  // namespace TEV
