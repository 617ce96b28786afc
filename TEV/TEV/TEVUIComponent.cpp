/*
 * Gives widgets their shared behaviour: enabling, focus, tab order, event listeners and the colour
 * arithmetic that keeps text readable. A subclass interprets a gesture in ProcessGesture and calls
 * InvokeListeners, whose result tells whether a listener used the event. Enable and Disable set
 * the flag first, then update the tab order and the children, and finish with UpdateUIState, so an
 * override sees the new state. Focus is held by UIManager: SetFocus asks for a change, and
 * OnFocusChange reads the result back. The tab scene is remembered while a widget is disabled,
 * which lets Enable rejoin the order.
 */
#include "TEV/TEVUIComponent.h"

#include "TEV/TEVScene.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/KilnBaseGame.h"

#include <algorithm>
#include <cmath>

namespace TEV {

KILN_DEFINE_CLASS_NAME(UIComponent, "UIComponent");

namespace {

// Held for the call: the scene may be replaced meanwhile.
Ptr<Kiln::BaseScene> currentWidgetScene()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    if (!game || game->beingDestroyed)
        return nullptr;
    Ptr<Kiln::BaseScene> scene = game->getCurrentScene();
    // The callers cast the result to Scene, so a current scene of another class has to count as
    // none.
    if (!scene || !scene->Is(Scene::CLASS_NAME))
        return nullptr;
    return scene;
}

}  // namespace

CIwColour UIComponent::MultipliedColour(const CIwColour& colour, int factor)
{
    // The product is formed as an int and capped before narrowing, so a bright channel saturates
    // instead of wrapping: 200 times 2 gives 255, not 144. Alpha is scaled too, so a translucent
    // colour also becomes more opaque.
    const auto channel = [factor](uint8_t v) { return uint8_t(std::min(factor * int(v), 255)); };
    return CIwColour{channel(colour.r), channel(colour.g), channel(colour.b), channel(colour.a)};
}

float UIComponent::Luminance(const CIwColour& colour)
{
    // Channels are gamma encoded, so each is made linear before weighting. The weights add up to
    // 1, which keeps white at 1. A grey of 180 comes out near 0.46, well below its plain share of
    // 0.71.
    const auto linear = [](uint8_t v) {
        const float c = float(v) / 255.0f;
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(colour.r) + 0.7152f * linear(colour.g) + 0.0722f * linear(colour.b);
}

CIwColour UIComponent::TextColourOn(const CIwColour& face)
{
    // Where black and white stand out equally: (1 + 0.05) / (L + 0.05) = (L + 0.05) / 0.05.
    return Luminance(face) > 0.179f ? CIwColour{0, 0, 0, 255} : CIwColour{255, 255, 255, 255};
}

float UIComponent::Contrast(const CIwColour& a, const CIwColour& b)
{
    const float la = Luminance(a), lb = Luminance(b);
    // Taking the larger luminance on top makes the argument order irrelevant and the result at
    // least 1.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

CIwColour UIComponent::ReadableInkOn(const CIwColour& ink, const CIwColour& face)
{
    constexpr float kReadable = 4.5f;
    if (Contrast(ink, face) >= kReadable)
        return ink;
    const CIwColour other = TextColourOn(face);
    // The replacement keeps the ink's alpha, so a faded caption stays faded. Contrast ignores
    // alpha and judges the colours as if opaque.
    return CIwColour{other.r, other.g, other.b, ink.a};
}

CIwColour UIComponent::ReadableShadeOn(const CIwColour& ink, std::initializer_list<CIwColour> grounds, float ratio)
{
    const auto reads = [&](const CIwColour& c) {
        // With no grounds this holds for any colour, so the loop below returns the ink unchanged
        // at step 0.
        return std::all_of(grounds.begin(), grounds.end(),
                           [&](const CIwColour& ground) { return Contrast(c, ground) >= ratio; });
    };
    // The size test comes first because an empty list has no first element to read.
    const bool lighter = grounds.size() == 0 || Luminance(ink) >= Luminance(*grounds.begin());
    const int end = lighter ? 255 : 0;
    // In steps of a sixteenth: enough to stop close to the least shift.
    constexpr int kSteps = 16;
    // Step 0 tries the ink itself and step 16 lands exactly on white or black. Going to white, a
    // channel of 100 is 100 + 155 * 8 / 16 = 177 at step 8; going to black it is 50. The signed
    // difference lets one formula serve both directions.
    for (int step = 0; step <= kSteps; ++step) {
        const auto towards = [&](uint8_t v) { return uint8_t(v + (end - int(v)) * step / kSteps); };
        const CIwColour shade{towards(ink.r), towards(ink.g), towards(ink.b), ink.a};
        if (reads(shade))
            return shade;
    }
    // Reached when even the end colour misses the ratio on some ground. It is the same colour that
    // the last step tried, returned as the best effort.
    return CIwColour{uint8_t(end), uint8_t(end), uint8_t(end), ink.a};
}

void UIComponent::StartSceneDrag(float x, float y)
{
    if (const Ptr<Kiln::BaseScene> scene = currentWidgetScene())
        static_cast<Scene*>(scene.Get())->StartDrag(this, x, y);
}

void UIComponent::EndSceneDrag()
{
    if (const Ptr<Kiln::BaseScene> scene = currentWidgetScene())
        static_cast<Scene*>(scene.Get())->EndDrag(nullptr);
}

UIComponent::UIComponent() : Area(BG_NONE)
{
    Init();
}

UIComponent::UIComponent(Kiln::Texture* texture) : Area(texture, BG_IMAGE)
{
    Init();
}

UIComponent::UIComponent(const char* image) : Area(image, BG_IMAGE)
{
    Init();
}

UIComponent::UIComponent(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : Area(r, g, b, a)
{
    Init();
}

UIComponent::~UIComponent()
{
    // The manager keeps plain pointers: a widget that goes leaves the focus, the keyboard
    // listeners and its tab order, so that nothing reaches it once it is gone.
    if (UIManager* manager = UIManager::Get()) {
        manager->ForgetWidget(this);
        manager->RemoveUICompomentHotkeys(this, true);
        // The tab scene is set only by RegisterForTabbing, so a widget without one has no place to
        // give up.
        if (tabScene)
            manager->UnregisterTab(this, tabScene);
    }
}

void UIComponent::Init()
{
    enabled = false;
    keysWhenFocused = false;
}

void UIComponent::ResetUIState()
{
    Component::ResetUIState();
    // The flag is written directly: unlike Disable, this step neither walks the children nor
    // touches the tab order.
    enabled = false;
    UpdateUIState();
}

bool UIComponent::ProcessGesture(const Kiln::GestureEvent* event)
{
    return ProcessGesture(GetAccepterFace(), event);
}

bool UIComponent::ProcessGesture(Kiln::GestureAccepter*, const Kiln::GestureEvent*)
{
    return false;
}

// ---- Listeners ----

void UIComponent::RegisterListener(const char* eventName, UIListener* listener)
{
    // The map is keyed by the pointer, not the text, so callers must pass the event's CLASS_NAME
    // constant. An equal string at another address would open a separate list.
    std::vector<UIListenerBox>& boxes = listeners[eventName];
    for (const UIListenerBox& box : boxes)
        if (box.listener == listener)
            return;
    boxes.emplace_back(listener);
}

bool UIComponent::RemoveListener(const char* eventName, UIListener* listener)
{
    std::vector<UIListenerBox>& boxes = listeners[eventName];
    const auto it = std::find_if(boxes.begin(), boxes.end(),
                                 [listener](const UIListenerBox& box) { return box.listener == listener; });
    if (it == boxes.end())
        return false;
    boxes.erase(it);
    return true;
}

bool UIComponent::InvokeListeners(const char* eventName, const Kiln::GestureEvent* event)
{
    // A copy: listeners added or removed by a listener do not change who hears this sending.
    const std::vector<UIListenerBox> boxes = listeners[eventName];
    // A listener may drop the last reference on this widget.
    const Ptr<Kiln::RefCount> self(GetRefCount() > 0 ? static_cast<Kiln::RefCount*>(this) : nullptr);
    // The answers are gathered without stopping at the first true, so one listener using the event
    // does not hide it from those after it.
    bool used = false;
    for (const UIListenerBox& box : boxes)
        if (box.ProcessGesture(GetAccepterFace(), event))
            used = true;
    return used;
}

size_t UIComponent::GetListenerCount(const char* eventName) const
{
    // Uses find because the subscript operator would insert an empty list for an unknown name,
    // which a const method cannot do.
    const auto it = listeners.find(eventName);
    return it == listeners.end() ? 0 : it->second.size();
}

// ---- State ----

void UIComponent::applyStateToChild(Component* child, bool enable)
{
    if (!child)
        return;
    if (child->Is(UIComponent::CLASS_NAME)) {
        // The reference keeps the child alive through the call, since its state change can run
        // overridden code. Enable and Disable walk the child's own children in turn, so the state
        // spreads down the tree.
        const Ptr<UIComponent> widget(static_cast<UIComponent*>(child));
        if (enable)
            widget->Enable();
        else
            widget->Disable();
        return;
    }
    // A plain child and its subtree leave (or rejoin) the accepter searches.
    child->SetIgnoreInput(!enable);
}

void UIComponent::SetStateToChildren(bool enable)
{
    // A copy: enabling a child may change the children.
    const std::vector<Ptr<Component>> current = GetChildren();
    // Each copied entry is an owning pointer, so a child removed during the walk still exists when
    // its turn comes.
    for (const Ptr<Component>& child : current)
        applyStateToChild(child.Get(), enable);
}

void UIComponent::Enable()
{
    enabled = true;
    // A widget that was never given a tab scene is enabled without joining an order.
    if (IsFocusable() && tabScene)
        if (UIManager* manager = UIManager::Get())
            manager->RegisterForTab(this, tabScene);
    SetStateToChildren(true);
    UpdateUIState();
}

void UIComponent::Disable()
{
    enabled = false;
    // The tab scene is kept, unlike in UnregisterForTabbing, so that a later Enable can register
    // the widget again.
    if (IsFocusable() && tabScene)
        if (UIManager* manager = UIManager::Get())
            manager->UnregisterTab(this, tabScene);
    SetStateToChildren(false);
    UpdateUIState();
}

// ---- Focus and tab order ----

bool UIComponent::IsFocused() const
{
    const UIManager* manager = UIManager::Get();
    return manager && manager->HasFocus(this);
}

bool UIComponent::SetFocus(bool wanted)
{
    // Without a manager IsFocused is false, so giving up the focus succeeds here, while asking for
    // it fails below.
    if (IsFocused() == wanted)
        return true;
    UIManager* manager = UIManager::Get();
    if (!manager)
        return false;
    return wanted ? manager->SetFocused(this) : manager->ClearFocused(this, false);
}

void UIComponent::OnFocusChange()
{
    UIManager* manager = UIManager::Get();
    // The state is read from the manager instead of being passed in, so the event reports what
    // holds at this moment. The hot keys are switched before the listeners run.
    focusEvent.focused = manager && manager->HasFocus(this);
    if (manager) {
        if (focusEvent.focused)
            manager->RegisterUIComponentHotkeys(this, focusHotkeys);
        else
            manager->RemoveUICompomentHotkeys(this, false);
    }
    InvokeListeners(UIOnFocusEvent::CLASS_NAME, &focusEvent);
}

void UIComponent::RegisterForTabbing(Scene* scene, int index)
{
    if (!IsFocusable())
        return;
    // Stored even while the widget is disabled, because Enable relies on the scene to complete the
    // registration.
    tabScene = scene;
    tabIndex = index;
    if (enabled)
        if (UIManager* manager = UIManager::Get())
            manager->RegisterForTab(this, scene);
}

void UIComponent::UnregisterForTabbing(Scene* scene)
{
    // Cleared first, so that enabling the widget later does not bring it back into the order.
    tabScene = nullptr;
    tabIndex = -1;
    if (UIManager* manager = UIManager::Get())
        manager->UnregisterTab(this, scene);
}

void UIComponent::RegisterGenericHotkeys()
{
    if (genericHotkeys.empty())
        return;
    if (UIManager* manager = UIManager::Get())
        manager->RegisterUIComponentHotkeys(this, genericHotkeys);
}

}  // namespace TEV
