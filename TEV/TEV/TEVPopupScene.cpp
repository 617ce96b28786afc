#include "TEV/TEVPopupScene.h"

#include "TEV/TEVGame.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnCamera.h"
#include "Kiln/KilnGameSession.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnSoundInstance.h"
#include "Kiln/KilnSoundSystem.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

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

// A box on the picture in device units (-1 .. 1 across).
struct DeviceBox {
    float x0, y0, x1, y1;
    bool Meets(const DeviceBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

glm::vec2 toDevice(const glm::mat4& projView, const CIwFVec2& world)
{
    const glm::vec4 c = projView * glm::vec4(world.x, world.y, 0.0f, 1.0f);
    return c.w != 0.0f ? glm::vec2(c.x / c.w, c.y / c.w) : glm::vec2(c.x, c.y);
}

// Shown: it and every parent visible and not set to fade away wholly. A window still fading
// in counts: a notice comes with it, in the frame it opens.
bool shownNow(const Component& component)
{
    for (const Component* c = &component; c; c = c->GetParent())
        if (!c->IsVisible() || c->modelValues.colour.a == 0)
            return false;
    return true;
}

// The component's box where it is laid out (not where an animation has it now).
bool deviceBoxOf(Component& component, DeviceBox& out)
{
    Kiln::Camera* camera = component.GetCamera();
    if (!camera || !(component.GetWidth() > 0.0f) || !(component.GetHeight() > 0.0f))
        return false;
    camera->RecalcIfDirty();
    const glm::mat4 projView = camera->projCur * camera->viewCur;
    CIwFVec2 corners[4];
    component.GetWorldCornersCenter2(corners);
    out = DeviceBox{1e9f, 1e9f, -1e9f, -1e9f};
    for (const CIwFVec2& corner : corners) {
        const glm::vec2 d = toDevice(projView, corner);
        out.x0 = std::min(out.x0, d.x), out.x1 = std::max(out.x1, d.x);
        out.y0 = std::min(out.y0, d.y), out.y1 = std::max(out.y1, d.y);
    }
    return true;
}

// The popup's moves are tried in steps of this share of its size, across and down.
constexpr float kPlaceStepAcross = 0.125f;
constexpr float kPlaceStepDown = 0.25f;

}  // namespace

void PopupScene::KeepClearOfEntries(Component& popup, float scale)
{
    Kiln::BaseGame* game = Kiln::GetGame();
    if (!game || !root || !(root->GetWidth() > 0.0f) || !(root->GetHeight() > 0.0f))
        return;
    // From the top down: the first `topmost` entries are those of the first scene that shows
    // any, a window over the others.
    std::vector<DeviceBox> entries, headings;
    // The boxes of those of `parts` shown now.
    auto shownBoxes = [](const std::vector<Component*>& parts, std::vector<DeviceBox>& out) {
        for (Component* part : parts) {
            DeviceBox box{};
            if (part && shownNow(*part) && deviceBoxOf(*part, box))
                out.push_back(box);
        }
    };
    size_t topmost = 0;
    for (unsigned i = game->GetSceneCount(); i-- > 0;) {
        auto* scene = dynamic_cast<Scene*>(game->GetScene(i));
        if (!scene || scene == this || !scene->GetRoot() || !scene->GetRoot()->IsVisible())
            continue;
        std::vector<Component*> keepOut, marked;
        scene->GetNoticeKeepOut(keepOut);
        shownBoxes(keepOut, entries);
        if (topmost == 0)
            topmost = entries.size();
        scene->GetNoticeHeadings(marked);
        shownBoxes(marked, headings);
    }
    if (entries.empty())
        return;
    // The popup's shown box in the root's units, and the root's units on the picture
    // (a flat camera: each axis maps alone).
    Kiln::Camera* camera = root->GetCamera();
    if (!camera)
        return;
    camera->RecalcIfDirty();
    const glm::mat4 projView = camera->projCur * camera->viewCur;
    const glm::vec2 origin = toDevice(projView, root->GetWorldPosCenter2(CIwFVec2(0.0f, 0.0f)));
    const glm::vec2 far = toDevice(projView, root->GetWorldPosCenter2(CIwFVec2(root->GetWidth(), root->GetHeight())));
    const float W = root->GetWidth(), H = root->GetHeight();
    const float ax = (far.x - origin.x) / W, ay = (far.y - origin.y) / H;
    // A popup kept at a least size on the device is drawn larger by its factor.
    const float w = popup.GetWidth() * scale * popup.realSizeFactor.x;
    const float h = popup.GetHeight() * scale * popup.realSizeFactor.y;
    const float left = popup.GetX() - popup.GetPivot().x * w, top = popup.GetY() - popup.GetPivot().y * h;
    auto boxAt = [&](float l, float t) {
        const float x0 = origin.x + ax * l, x1 = origin.x + ax * (l + w);
        const float y0 = origin.y + ay * t, y1 = origin.y + ay * (t + h);
        return DeviceBox{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    };
    // Whether the box there leaves the first `n` entries uncovered.
    auto clear = [&](float l, float t, size_t n) {
        const DeviceBox at = boxAt(l, t);
        return std::none_of(entries.begin(), entries.begin() + long(n),
                            [&at](const DeviceBox& e) { return at.Meets(e); });
    };
    if (!(w > 0.0f) || !(h > 0.0f) || clear(left, top, entries.size()))
        return;
    // Across: steps either way and the two sides of the screen; down: steps to its foot.
    std::vector<float> across{0.0f};
    if (w <= W) {
        for (float d = w * kPlaceStepAcross; d < W; d += w * kPlaceStepAcross)
            for (float dx : {-d, d})
                if (left + dx >= 0.0f && left + dx + w <= W)
                    across.push_back(dx);
        across.push_back(-left);
        across.push_back(W - w - left);
    }
    std::vector<float> down{0.0f};
    for (float d = h * kPlaceStepDown; top + d + h <= H; d += h * kPlaceStepDown)
        down.push_back(d);
    // A heading the notice may cover is a place too: its top there, which may be above where
    // its maker put it.
    for (const DeviceBox& heading : headings) {
        const float t = std::min((heading.y0 - origin.y) / ay, (heading.y1 - origin.y) / ay);
        if (t >= 0.0f && t + h <= H)
            down.push_back(t - top);
    }
    // Clear of every scene's entries where a place is, else of the window's alone: its title
    // and controls matter more than the entries it dims behind it.
    for (const size_t n : {entries.size(), topmost}) {
        float bestCost = -1.0f, bestX = 0.0f, bestY = 0.0f;
        for (float dy : down)
            for (float dx : across) {
                const float cost = std::fabs(dx) + std::fabs(dy);
                if ((bestCost < 0.0f || cost < bestCost) && clear(left + dx, top + dy, n))
                    bestCost = cost, bestX = dx, bestY = dy;
            }
        if (bestCost > 0.0f)
            popup.SetPosition(popup.GetX() + bestX, popup.GetY() + bestY);
        if (bestCost >= 0.0f || n == topmost)
            return;
    }
}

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
    Component* c = box.component.Get();
    // At its shown scale first: that sets the factor of a popup kept at a least size on the
    // device, and so the size it is placed by.
    c->SetScaleXY(s, s);
    KeepClearOfEntries(*c, s);
    const float d = Component::ANIM_DURATION;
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

void PopupScene::OnScreenSizeChanged(const Kiln::VirtualScreen& screen)
{
    const float before = root ? root->GetWidth() : 0.0f;
    Scene::OnScreenSizeChanged(screen);
    Component* c = currentPopup.Get();
    if (!c || !root || !(before > 0.0f) || !displayTimer.running)
        return;
    // As ShowComponent animates it: it folds after its unfolding, its time and a hold.
    const float d = Component::ANIM_DURATION;
    const float left = 2.0f * d * 1000.0f + (displayTimer.interval - kPopupTimerExtra) - displayTimer.elapsed;
    if (!(left > 0.0f))
        return;
    Game* framework = GetTEVGame();
    const float s = framework ? framework->GetUIScaling() : 1.0f;
    c->clearAnimations();
    c->SetModelAlpha(255);
    c->SetScaleXY(s, s);
    // Its middle at the same share of the width, the whole of it on the screen.
    const float w = c->GetWidth() * s * c->realSizeFactor.x, W = root->GetWidth();
    const float toMiddle = (0.5f - c->GetPivot().x) * w;
    const float x = (c->GetX() + toMiddle) * W / before - toMiddle;
    const float low = c->GetPivot().x * w, high = W - (1.0f - c->GetPivot().x) * w;
    c->SetPosition(w <= W ? std::clamp(x, low, high) : x, c->GetY());
    KeepClearOfEntries(*c, s);
    // Shown there at once, unfolded.
    c->WarpAnimation();
    c->BeginAnimation();
    c->AddAnimationKeyframe(nullptr, left / 1000.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE, true);
    c->SetScaleXY(s, kPopupFolded);
    c->SetModelAlpha(0);
    c->AddAnimationKeyframe(nullptr, d, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE, true);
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
