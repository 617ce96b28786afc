#include "TEV/TEVComponent.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <algorithm>

namespace TEV {

KILN_DEFINE_CLASS_NAME(Component, "Component");

Component::~Component()
{
    for (Ptr<Component>& child : children)
        if (child)
            child->parent = nullptr;
}

void Component::AddChild(Component* child)
{
    if (!child || child == this)
        return;
    Ptr<Component> keep(child);
    if (child->parent)
        child->parent->RemoveChild(child);
    child->parent = this;
    children.push_back(keep);
}

void Component::RemoveChild(Component* child)
{
    auto it = std::find_if(children.begin(), children.end(),
                           [child](const Ptr<Component>& c) { return c.Get() == child; });
    if (it == children.end())
        return;
    child->parent = nullptr;
    children.erase(it);
}

float Component::GetWorldX() const
{
    return parent ? parent->GetWorldX() + x : x;
}

float Component::GetWorldY() const
{
    return parent ? parent->GetWorldY() + y : y;
}

int Component::GetEffectiveLayer() const
{
    for (const Component* c = this; c; c = c->parent)
        if (c->drawLayer != kInheritLayer)
            return c->drawLayer;
    return 0;
}

bool Component::IsOn(float px, float py) const
{
    if (!visible)
        return false;
    const float lx = px - GetWorldX();
    const float ly = py - GetWorldY();
    return lx >= -hitMargin.left && lx < width + hitMargin.right && ly >= -hitMargin.top &&
           ly < height + hitMargin.bottom;
}

Component* Component::GetComponentOn(float px, float py)
{
    if (!IsOn(px, py))
        return nullptr;
    for (size_t i = children.size(); i-- > 0;)
        if (Component* child = children[i].Get())
            if (Component* hit = child->GetComponentOn(px, py))
                return hit;
    return this;
}

void Component::GetComponentOnRespectLayers(float px, float py, ComponentOn& query)
{
    if (!query.traverse(query.user, this, px, py))
        return;
    if (!IsOn(px, py))
        return;
    for (size_t i = children.size(); i-- > 0;) {
        if (i >= children.size())
            continue;
        // Held: a predicate may change the tree.
        const Ptr<Component> child = children[i];
        if (child)
            child->GetComponentOnRespectLayers(px, py, query);
    }
    const int layer = GetEffectiveLayer();
    if (layer <= query.bestLayer)
        return;
    if (!query.accept(query.user, this, px, py))
        return;
    query.result = this;
    query.bestLayer = layer;
}

namespace {

bool traverseUnlessIgnored(void*, Component* component, float, float)
{
    return !component->ignoreInput;
}

bool blocksOrAccepts(void* user, Component* component, float px, float py)
{
    const char* className = static_cast<const char*>(user);
    return component->IsBlockingEvent(className) || component->IsAcceptingEvent(className, px, py);
}

}  // namespace

void Component::GetEventAccepter(float px, float py, const char* className, EventAccepterQueryResult& result)
{
    ComponentOn query;
    query.user = const_cast<char*>(className);
    query.traverse = &traverseUnlessIgnored;
    query.accept = &blocksOrAccepts;
    query.bestLayer = -2;
    GetComponentOnRespectLayers(px, py, query);
    Component* found = query.result.Get();
    result.accepter = found ? static_cast<Kiln::GestureAccepter*>(found) : nullptr;
    result.layer = query.bestLayer;
}

void Component::AcceptTap(bool remove)
{
    SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, remove);
}

void Component::AcceptDoubleTap(bool remove)
{
    SetAcceptingEvent(Kiln::DoubleTapGestureEvent::CLASS_NAME, remove);
}

void Component::AcceptDrag(bool remove)
{
    SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME, remove);
}

void Component::AcceptSwipe(bool remove)
{
    SetAcceptingEvent(Kiln::SwipeGestureEvent::CLASS_NAME, remove);
}

void Component::AcceptTouch(bool remove)
{
    SetAcceptingEvent(Kiln::TouchGestureEvent::CLASS_NAME, remove);
}

void Component::DrawStatic(const DrawParams& params)
{
    if (!visible)
        return;
    DrawContent(params);
    for (size_t i = 0; i < children.size(); ++i) {
        const Ptr<Component> child = children[i];
        if (child)
            child->DrawStatic(params);
    }
}

}  // namespace TEV
