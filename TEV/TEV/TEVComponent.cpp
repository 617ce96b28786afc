// The component's tree, layers, lookups, the per-frame update walk and the animation
// hooks. Transforms, drawing and hit testing have files of their own.
#include "TEV/TEVComponent.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVBillboard.h"
#include "TEV/TEVLabel.h"

#include "TEV/TEVComponentLayout.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVState.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnAnim.h"
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnGameSession.h"
#include "Kiln/KilnParticleManager.h"
#include "Kiln/KilnPlayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <typeinfo>
#include <utility>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace TEV {

KILN_DEFINE_CLASS_NAME(Component, "Component");

const char* const Component::ANIM_POSITION_HASH = "position";
const char* const Component::ANIM_WIDTH_HASH = "width";
const char* const Component::ANIM_HEIGHT_HASH = "height";
const char* const Component::ANIM_ANGLE_HASH = "angle";
const char* const Component::ANIM_ANGLEX_HASH = "anglex";
const char* const Component::ANIM_ANGLEY_HASH = "angley";
const char* const Component::ANIM_SCALEX_HASH = "scalex";
const char* const Component::ANIM_SCALEY_HASH = "scaley";
const char* const Component::ANIM_SHEARX_HASH = "shearx";
const char* const Component::ANIM_SHEARY_HASH = "sheary";
const char* const Component::ANIM_VISIBLE_HASH = "visible";
const char* const Component::ANIM_COLOR_HASH = "color";
const char* const Component::VISUAL_STATE_ANIM_PULSING_HASH = "vspulsing";
const char* const Component::VISUAL_STATE_ANIM_FLASHING_HASH = "vsflashing";
const float Component::ANIM_DURATION = 0.4f;

namespace {

int clampLayer(int layer)
{
    if (layer == Component::kInheritLayer)
        return layer;
    return std::clamp(layer, Component::kLowestLayer, Component::kHighestLayer);
}

}  // namespace

// ---- AnimatedValues ----

Component::AnimatedValues::AnimatedValues() : values{0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0} {}

Component::AnimatedValues& Component::AnimatedValues::operator=(const AnimatedValues& other)
{
    if (this != &other) {
        if (!SameValues(other)) {
            std::copy(std::begin(other.values), std::end(other.values), values);
            ++counter;
        }
        colour = other.colour;
    }
    return *this;
}

bool Component::AnimatedValues::Set(Param param, float value)
{
    if (values[param] == value)
        return false;
    values[param] = value;
    ++counter;
    return true;
}

bool Component::AnimatedValues::Set(Param first, float a, float b)
{
    const int second = first + 1;
    if (values[first] == a && values[second] == b)
        return false;
    values[first] = a;
    values[second] = b;
    ++counter;
    return true;
}

bool Component::AnimatedValues::SameValues(const AnimatedValues& other) const
{
    return std::equal(std::begin(values), std::end(values), std::begin(other.values));
}

// ---- Construction ----

Component::Component()
{
    rememberBaseSteps(*this);
    if (EventSession* session = GetEventSession())
        session->RegisterComponent(this);
}

Component::~Component()
{
    // Someone else may still hold the timeline.
    if (timeline)
        timeline->setInstanceAddedHook(nullptr, nullptr);
    setPendingRemoval(false);
    RemoveAllChildren();
    delete layout;
    layout = nullptr;
}

void Component::SetName(const Kiln::String& value)
{
    name = value;
    if (componentIdString.isEmpty())
        componentIdString = value;
}

void Component::SetOwner(Kiln::Player* player)
{
    owner.AssignPtr(player);
}

Kiln::Player* Component::GetOwner() const
{
    for (const Component* c = this; c; c = c->parent)
        if (Kiln::Player* p = c->owner.Get())
            return p;
    return nullptr;
}

void Component::SetCamera(Kiln::Camera* value)
{
    camera = value;
    noteWalkedChange();
}

Kiln::Camera* Component::GetCamera() const
{
    for (const Component* c = this; c; c = c->parent)
        if (c->camera)
            return c->camera.Get();
    Kiln::BaseGame* game = Kiln::GetGame();
    return game ? game->GetCamera() : nullptr;
}

ComponentLayout* Component::GetLayout()
{
    if (!layout)
        layout = new ComponentLayout;
    return layout;
}

// ---- Walked components dropped from the tree ----

namespace {

// The components dropped from the tree while their own update or draw ran, kept until it
// returns: their last reference was the list they left. Holding each child while it runs
// would cost two atomic operations per component and walk for this rare case.
thread_local std::vector<Kiln::RefCountedPtr<Component>> walkedAndDropped;

}  // namespace

void Component::keepWhileWalked(const Kiln::RefCountedPtr<Component>& child)
{
    if (child && child->HasFlag(FLAG_IN_WALK)) {
        walkedAndDropped.push_back(child);
        ++droppedWhileWalked;
    }
}

void Component::releaseWhenWalked(const Component* child)
{
    for (size_t i = walkedAndDropped.size(); i-- > 0;) {
        if (walkedAndDropped[i].Get() != child)
            continue;
        // The last reference may go with it, once the list no longer counts it.
        Kiln::RefCountedPtr<Component> const last = std::move(walkedAndDropped[i]);
        walkedAndDropped.erase(walkedAndDropped.begin() + std::ptrdiff_t(i));
        --droppedWhileWalked;
    }
}

// ---- Adding ----

void Component::insertChild(Component* child, size_t index)
{
    child->parent = this;
    // Its sync is to take the new parent as its animation parent, and this component is
    // to walk it.
    child->walkQuiet &= uint8_t(~WALK_SUBTREE_QUIET);
    childrenChanged(this);
    // A component taken back into a tree is wanted there: a removal marked before it moved
    // must not drop it from its new parent.
    child->setPendingRemoval(false);
    index = std::min(index, children.size());
    children.insert(children.begin() + std::ptrdiff_t(index), Kiln::RefCountedPtr<Component>(child));
    ++childrenEdits;
}

namespace {

// Adding a component under itself or under its own descendant would make a cycle.
bool wouldCycle(const Component* newParent, const Component* child)
{
    for (const Component* c = newParent; c; c = c->GetParent())
        if (c == child)
            return true;
    return false;
}

}  // namespace

Kiln::RefCountedPtr<Component> Component::Add(Kiln::RefCountedPtr<Component> child)
{
    if (!child || wouldCycle(this, child.Get()))
        return child;
    if (child->parent == this) {
        // Already here: it keeps its place, and a removal marked before is called off.
        child->setPendingRemoval(false);
        return child;
    }
    child->RemoveFromParent();
    insertChild(child.Get(), children.size());
    child->OnParentChange();
    OnAddChild(child);
    return child;
}

namespace {

// The forms of the add operations that also place the child.
Kiln::RefCountedPtr<Component> positioned(Kiln::RefCountedPtr<Component> child, float x, float y)
{
    if (child)
        child->SetPosition(x, y);
    return child;
}

Kiln::RefCountedPtr<Component> positioned(Kiln::RefCountedPtr<Component> child, float x, float y, float angle)
{
    if (child) {
        child->SetPosition(x, y);
        child->SetAngle(angle);
    }
    return child;
}

}  // namespace

Kiln::RefCountedPtr<Component> Component::Add(Kiln::RefCountedPtr<Component> child, float x, float y)
{
    return positioned(Add(std::move(child)), x, y);
}

Kiln::RefCountedPtr<Component> Component::Add(Kiln::RefCountedPtr<Component> child, float x, float y, float angle)
{
    return positioned(Add(std::move(child)), x, y, angle);
}

// where: 0 first, 1 after the sibling, 2 before it.
Kiln::RefCountedPtr<Component> Component::placeChild(Kiln::RefCountedPtr<Component> child, int where,
                                                     Component* sibling)
{
    if (!child || wouldCycle(this, child.Get()))
        return child;
    child->RemoveFromParent();
    size_t index = children.size();
    if (where == 0) {
        index = 0;
    } else {
        const int at = GetChildIndex(sibling);
        if (at >= 0)
            index = size_t(at) + (where == 1 ? 1 : 0);
    }
    insertChild(child.Get(), index);
    child->OnParentChange();
    return child;
}

Kiln::RefCountedPtr<Component> Component::AddAsFirst(Kiln::RefCountedPtr<Component> child)
{
    return placeChild(std::move(child), 0, nullptr);
}

Kiln::RefCountedPtr<Component> Component::AddAsFirst(Kiln::RefCountedPtr<Component> child, float x, float y)
{
    return positioned(placeChild(std::move(child), 0, nullptr), x, y);
}

Kiln::RefCountedPtr<Component> Component::AddAsFirst(Kiln::RefCountedPtr<Component> child, float x, float y,
                                                     float angle)
{
    return positioned(placeChild(std::move(child), 0, nullptr), x, y, angle);
}

Kiln::RefCountedPtr<Component> Component::AddAfter(Kiln::RefCountedPtr<Component> child, Component* sibling)
{
    return placeChild(std::move(child), 1, sibling);
}

Kiln::RefCountedPtr<Component> Component::AddAfter(Kiln::RefCountedPtr<Component> child, Component* sibling, float x,
                                                   float y)
{
    return positioned(placeChild(std::move(child), 1, sibling), x, y);
}

Kiln::RefCountedPtr<Component> Component::AddAfter(Kiln::RefCountedPtr<Component> child, Component* sibling, float x,
                                                   float y, float angle)
{
    return positioned(placeChild(std::move(child), 1, sibling), x, y, angle);
}

Kiln::RefCountedPtr<Component> Component::AddBefore(Kiln::RefCountedPtr<Component> child, Component* sibling)
{
    return placeChild(std::move(child), 2, sibling);
}

Kiln::RefCountedPtr<Component> Component::AddBefore(Kiln::RefCountedPtr<Component> child, Component* sibling, float x,
                                                    float y)
{
    return positioned(placeChild(std::move(child), 2, sibling), x, y);
}

Kiln::RefCountedPtr<Component> Component::AddBefore(Kiln::RefCountedPtr<Component> child, Component* sibling, float x,
                                                    float y, float angle)
{
    return positioned(placeChild(std::move(child), 2, sibling), x, y, angle);
}

void Component::AddTo(Kiln::RefCountedPtr<Component> newParent)
{
    if (newParent.Get() == parent)
        return;
    if (!newParent) {
        RemoveFromParent();
        return;
    }
    // Refused before a handle to this is made: dropping that handle would free a
    // component that nobody holds yet.
    if (wouldCycle(newParent.Get(), this))
        return;
    newParent->Add(Kiln::RefCountedPtr<Component>(this));
}

void Component::AddTo(Kiln::RefCountedPtr<Component> newParent, float x, float y)
{
    AddTo(newParent);
    SetPosition(x, y);
}

void Component::AddTo(Kiln::RefCountedPtr<Component> newParent, float x, float y, float angle)
{
    AddTo(newParent, x, y);
    SetAngle(angle);
}

void Component::ChangeParent(Kiln::RefCountedPtr<Component> newParent, bool keepWorldPosition)
{
    if (!keepWorldPosition) {
        if (newParent)
            AddTo(newParent);
        else
            RemoveFromParent();
        return;
    }
    if (!newParent) {
        const CIwFVec3 world = GetModelTransform().t;
        SetPosition(world.x, world.y);
        RemoveFromParent();
        return;
    }
    const float rx = parent ? parent->GetWorldScaleX() / newParent->GetWorldScaleX() : 1.0f;
    const float ry = parent ? parent->GetWorldScaleY() / newParent->GetWorldScaleY() : 1.0f;
    const CIwFVec3 anchor = newParent->otherAnchorLocal(this, false, true);
    AddTo(newParent);
    SetPosition(anchor.x, anchor.y);
    SetScaleXY(GetScaleX() * rx, GetScaleY() * ry);
}

// ---- Removing ----

void Component::RemoveChild(Kiln::RefCountedPtr<Component> child)
{
    if (!child)
        return;
    const auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end())
        return;
    children.erase(it);
    ++childrenEdits;
    // During this component's walk a later sibling may have taken the place of the one
    // removed and been passed over: the children are looked at again next time.
    childrenChanged(this);
    keepWhileWalked(child);
    if (child->parent == this)
        child->parent = nullptr;
    child->OnParentChange();
    OnRemoveChild(child);
}

void Component::RemoveFromParent()
{
    if (!parent)
        return;
    // The parent may hold the last reference.
    const Kiln::RefCountedPtr<Component> self(this);
    parent->RemoveChild(self);
    parent = nullptr;
    OnParentChange();
}

void Component::RemoveFromParent(Ptr<Component> expected)
{
    if (parent && parent == expected.Get())
        RemoveFromParent();
}

void Component::SafeRemoveFromParent()
{
    setPendingRemoval(true);
}

void Component::setPendingRemoval(bool on)
{
    if (on == IsPendingRemoval())
        return;
    // The parent's walk drops it.
    noteWalkedChange();
    if (on) {
        flags |= FLAG_PENDING_REMOVAL;
        pendingRemovals.fetch_add(1, std::memory_order_relaxed);
    } else {
        flags &= uint8_t(~FLAG_PENDING_REMOVAL);
        pendingRemovals.fetch_sub(1, std::memory_order_relaxed);
    }
}

void Component::RemoveAllChildren()
{
    // Out of the member first: a hook may touch the list while it is being emptied.
    std::vector<Kiln::RefCountedPtr<Component>> detached;
    detached.swap(children);
    ++childrenEdits;
    for (const Kiln::RefCountedPtr<Component>& child : detached) {
        keepWhileWalked(child);
        if (child && child->parent == this) {
            child->parent = nullptr;
            child->OnParentChange();
        }
    }
}

void Component::SetChildrenVisible(bool visible)
{
    for (size_t i = 0; i < children.size(); ++i)
        if (const Kiln::RefCountedPtr<Component> child = children[i])
            child->SetVisible(visible);
}

// ---- Order ----

int Component::GetChildIndex(const Component* child) const
{
    if (!child)
        return -1;
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i].Get() == child)
            return int(i);
    return -1;
}

bool Component::MoveSubcomponentUp(Component* child)
{
    const int i = GetChildIndex(child);
    if (i <= 0)
        return false;
    std::swap(children[size_t(i)], children[size_t(i) - 1]);
    ++childrenEdits;
    childrenChanged(this);
    return true;
}

bool Component::MoveSubcomponentDown(Component* child)
{
    const int i = GetChildIndex(child);
    if (i < 0 || size_t(i) + 1 >= children.size())
        return false;
    std::swap(children[size_t(i)], children[size_t(i) + 1]);
    ++childrenEdits;
    childrenChanged(this);
    return true;
}

bool Component::MoveChildToIndex(Component* child, int index)
{
    int i = GetChildIndex(child);
    if (i < 0)
        return false;
    const int target = std::clamp(index, 0, int(children.size()) - 1);
    for (; i < target; ++i)
        std::swap(children[size_t(i)], children[size_t(i) + 1]);
    for (; i > target; --i)
        std::swap(children[size_t(i)], children[size_t(i) - 1]);
    ++childrenEdits;
    childrenChanged(this);
    return true;
}

// ---- Layers ----

void Component::SetDrawLayer(int layer)
{
    drawLayer = clampLayer(layer);
}

void Component::SetAnimLayer(int layer)
{
    animLayer = clampLayer(layer);
}

int Component::GetDrawLayer(int def) const
{
    if (drawLayer != kInheritLayer)
        return drawLayer;
    if (def != kInheritLayer)
        return def;
    for (const Component* c = parent; c; c = c->parent)
        if (c->drawLayer != kInheritLayer)
            return c->drawLayer;
    return 0;
}

int Component::GetAnimLayer(int def) const
{
    if (animLayer != kInheritLayer)
        return animLayer;
    if (def != kInheritLayer)
        return def;
    for (const Component* c = parent; c; c = c->parent)
        if (c->animLayer != kInheritLayer)
            return c->animLayer;
    return 1;
}

int Component::GetLayer(int def) const
{
    const bool playing = IsTimelinePlaying();
    const int own = playing ? animLayer : drawLayer;
    if (own != kInheritLayer)
        return own;
    if (def != kInheritLayer)
        return def;
    if (parent)
        return parent->GetLayer(def);
    return playing ? 1 : 0;
}

void Component::shiftLayers(bool anim, int n)
{
    int32_t& own = anim ? animLayer : drawLayer;
    if (own == kInheritLayer)
        own = anim ? GetAnimLayer() : GetDrawLayer();
    own = std::clamp(own + n, kLowestLayer, kHighestLayer);
    for (size_t i = 0; i < children.size(); ++i)
        if (Component* child = children[i].Get())
            child->shiftLayers(anim, n);
}

void Component::UpperDrawLayer(int n)
{
    shiftLayers(false, n);
}

void Component::LowerDrawLayer(int n)
{
    shiftLayers(false, -n);
}

void Component::UpperAnimLayer(int n)
{
    shiftLayers(true, n);
}

void Component::LowerAnimLayer(int n)
{
    shiftLayers(true, -n);
}

void Component::SetDrawLayerToAll(int layer)
{
    SetDrawLayer(layer);
    for (size_t i = 0; i < children.size(); ++i)
        if (Component* child = children[i].Get())
            child->SetDrawLayerToAll(layer);
}

void Component::SetAnimLayerToAll(int layer)
{
    SetAnimLayer(layer);
    for (size_t i = 0; i < children.size(); ++i)
        if (Component* child = children[i].Get())
            child->SetAnimLayerToAll(layer);
}

void Component::SetLayersToAll(int layer)
{
    SetDrawLayerToAll(layer);
    SetAnimLayerToAll(layer);
}

// ---- Visibility and input ----

void Component::SetVisible(bool visible)
{
    SetFlag(FLAG_VISIBLE, visible);
}

bool Component::IsAnyParentUnvisible() const
{
    for (const Component* c = parent; c; c = c->parent)
        if (!c->IsVisible())
            return true;
    return false;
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

void Component::ResetUIState()
{
    ClearAcceptingEvent();
    ClearVisualState();
    for (size_t i = 0; i < children.size(); ++i)
        if (const Kiln::RefCountedPtr<Component> child = children[i])
            child->ResetUIState();
}

// ---- Lookups ----

bool Component::HasChild(const Component* child) const
{
    return GetChildIndex(child) >= 0;
}

bool Component::HasParent(const Component* p, bool recursive) const
{
    if (!p)
        return false;
    for (const Component* c = parent; c; c = recursive ? c->parent : nullptr)
        if (c == p)
            return true;
    return false;
}

Component* Component::GetChildrenByName(const Kiln::String& childName) const
{
    for (const Kiln::RefCountedPtr<Component>& child : children)
        if (child && child->name == childName)
            return child.Get();
    return nullptr;
}

namespace {

template <class Match>
void collectChildren(const std::vector<Kiln::RefCountedPtr<Component>>& children, std::vector<Component*>& out,
                     bool recursive, const Match& match)
{
    for (const Kiln::RefCountedPtr<Component>& child : children) {
        if (!child)
            continue;
        if (match(*child))
            out.push_back(child.Get());
        if (recursive)
            collectChildren(child->GetChildren(), out, true, match);
    }
}

}  // namespace

void Component::GetChildrenByName(const Kiln::String& childName, std::vector<Component*>& out, bool recursive) const
{
    collectChildren(children, out, recursive, [&](const Component& c) { return c.HasName(childName); });
}

void Component::GetChildrenByNames(const std::vector<Kiln::String>& names, std::vector<Component*>& out,
                                   bool recursive) const
{
    collectChildren(children, out, recursive, [&](const Component& c) {
        return std::find(names.begin(), names.end(), c.GetName()) != names.end();
    });
}

void Component::GetChildrenByType(const char* className, std::vector<Component*>& out, bool recursive) const
{
    collectChildren(children, out, recursive, [&](const Component& c) { return c.Is(className); });
}

int Component::GetSubcomponentsCount(bool visibleOnly) const
{
    int count = 0;
    for (const Kiln::RefCountedPtr<Component>& child : children) {
        if (!child || (visibleOnly && !child->IsVisible()))
            continue;
        count += 1 + child->GetSubcomponentsCount(visibleOnly);
    }
    return count;
}

bool Component::ValidateSubTreeIntegrity() const
{
    for (const Kiln::RefCountedPtr<Component>& child : children) {
        if (!child || child->GetRefCount() < 1)
            return false;
        if (!child->ValidateSubTreeIntegrity())
            return false;
    }
    return true;
}

bool Component::ValidateTreeIntegrity() const
{
    const Component* root = this;
    while (root->parent)
        root = root->parent;
    return root->ValidateSubTreeIntegrity();
}

void Component::PrintDebugPath() const
{
    std::vector<int> path;
    for (const Component* c = this; c->parent; c = c->parent)
        path.push_back(c->parent->GetChildIndex(c));
    std::printf("[");
    for (size_t i = path.size(); i-- > 0;)
        std::printf("%d ", path[i]);
    std::printf("]\n");
}

// ---- Update ----

namespace {

// The frame time of the pulsing visual state: divided by the current state's time factor.
float pulsingTime(float dt)
{
    EventSession* session = GetEventSession();
    State* state = session ? session->GetCurrentState() : nullptr;
    if (!state)
        return dt;
    const float factor = state->GetTimeFactor();
    return factor != 0.0f ? dt / factor : dt;
}

// The classes that the tree is mostly made of and that keep the base's Update and
// WarpAnimation; any other class, derived from these or not, is called through the vtable.
bool hasListedPlainSteps(const Component& component)
{
    const std::type_info& type = typeid(component);
    return type == typeid(Component) || type == typeid(Area) || type == typeid(Label) || type == typeid(BMLabel) ||
           type == typeid(Billboard::BillboardContainer);
}

}  // namespace

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__) || defined(__aarch64__) || defined(__arm__))
// The function a component's class calls for a virtual step, read from its vtable as the
// Itanium C++ ABI lays out a pointer to a virtual member: a class that overrides neither step
// is plain whatever its name. Other platforms keep to the list above.
namespace {

using VirtualStep = const void*;
// The base's own steps, read from the first component while its class is still the base.
VirtualStep baseUpdate = nullptr;
VirtualStep baseWarp = nullptr;

template <typename Member>
VirtualStep virtualStepOf(const Component& component, Member member)
{
    struct Layout {
        uintptr_t ptr;
        ptrdiff_t adj;
    } layout;
    static_assert(sizeof layout == sizeof member, "a pointer to a member function is two words");
    std::memcpy(&layout, &member, sizeof layout);
    // A virtual member holds its vtable offset plus one in `ptr`; on ARM the flag is the low
    // bit of `adj` and `ptr` is the offset itself.
#if defined(__aarch64__) || defined(__arm__)
    const bool isVirtual = (layout.adj & 1) != 0;
    const ptrdiff_t adjust = layout.adj >> 1;
    const uintptr_t offset = layout.ptr;
#else
    const bool isVirtual = (layout.ptr & 1) != 0;
    const ptrdiff_t adjust = layout.adj;
    const uintptr_t offset = layout.ptr - 1;
#endif
    if (!isVirtual)
        return reinterpret_cast<VirtualStep>(layout.ptr);
    const char* vtable;
    std::memcpy(&vtable, reinterpret_cast<const char*>(&component) + adjust, sizeof vtable);
    VirtualStep function;
    std::memcpy(&function, vtable + offset, sizeof function);
    return function;
}

}  // namespace

void Component::rememberBaseSteps(Component& constructed)
{
    if (!baseUpdate) {
        baseUpdate = virtualStepOf(constructed, &Component::Update);
        baseWarp = virtualStepOf(constructed, &Component::WarpAnimation);
    }
}

Component::WalkedType Component::walkedTypeOf(Component& component)
{
    if (hasListedPlainSteps(component))
        return WalkedType::Plain;
    if (!baseUpdate)
        return WalkedType::OwnSteps;
    const bool ownUpdate = virtualStepOf(component, &Component::Update) != baseUpdate;
    const bool ownWarp = virtualStepOf(component, &Component::WarpAnimation) != baseWarp;
    if (ownWarp)
        return ownUpdate ? WalkedType::OwnSteps : WalkedType::OwnWarp;
    return ownUpdate ? WalkedType::OwnUpdate : WalkedType::Plain;
}
#else
void Component::rememberBaseSteps(Component&) {}

Component::WalkedType Component::walkedTypeOf(Component& component)
{
    return hasListedPlainSteps(component) ? WalkedType::Plain : WalkedType::OwnSteps;
}
#endif

bool Component::warpWouldChangeNothing() const
{
    // Four values at a time (the last four overlap the second four), without a branch per
    // value: the sync's own comparisons are float ones, so a NaN here also counts as a change.
    static_assert(PARAM_COUNT > 8 && PARAM_COUNT <= 12, "three rows of four cover the values");
    using Four = float __attribute__((vector_size(16)));
    using FourSame = int __attribute__((vector_size(16)));
    const auto row = [](const float* at) {
        Four four;
        std::memcpy(&four, at, sizeof four);
        return four;
    };
    const float* const m = model.values;
    const float* const k = keyframeBase.values;
    const FourSame same =
        (row(m) == row(k)) & (row(m + 4) == row(k + 4)) & (row(m + PARAM_COUNT - 4) == row(k + PARAM_COUNT - 4));
    // The colours as one word each, and the rest joined without a branch each: the walk asks
    // this of every component of the tree every frame, and nearly always every part holds.
    static_assert(sizeof(CIwColour) == sizeof(uint32_t), "a colour is four bytes");
    uint32_t modelColour, baseColour;
    std::memcpy(&modelColour, &model.colour, sizeof modelColour);
    std::memcpy(&baseColour, &keyframeBase.colour, sizeof baseColour);
    const bool visibleInLine = ((flags & FLAG_ANIMATED_VISIBLE) != 0) == ((flags & FLAG_VISIBLE) != 0);
#if defined(__SSE__)
    const bool valuesSame = _mm_movemask_ps(reinterpret_cast<__m128>(same)) == 0xf;
#else
    const bool valuesSame = (same[0] & same[1] & same[2] & same[3]) != 0;
#endif
    return bool(valuesSame & (modelColour == baseColour) & visibleInLine & (commitDelay == 0.0f) & !pendingStopped) &&
           animationParent.LinksTo(parent);
}

bool Component::ownStepQuiet() const
{
    // A timeline whose instances have all ended has nothing to advance.
    return (walkedType == WalkedType::Plain || (walkedType == WalkedType::OwnWarp && OwnWarpInLine()) ||
            (walkedType == WalkedType::OwnUpdate && OwnUpdateIdle())) &&
           !camera && (!timeline || timeline->getAnimationCount() == 0) && !flashingTimeline && !pulsingTimeline &&
           !particleManager && warpWouldChangeNothing();
}

void Component::leaveQuiet()
{
    walkQuiet &= uint8_t(~WALK_SUBTREE_QUIET);
    childrenChanged(parent);
}

void Component::childrenChanged(Component* from)
{
    // Up to the first ancestor that looks at its children anyway: above it none is quiet.
    for (Component* c = from; c && (c->walkQuiet & WALK_CHILDREN_QUIET) != 0; c = c->parent) {
        const bool wasQuiet = (c->walkQuiet & WALK_SUBTREE_QUIET) != 0;
        c->walkQuiet = 0;
        if (!wasQuiet)
            break;
    }
}

bool Component::SetModelValue(Param param, float value)
{
    if (!model.Set(param, value))
        return false;
    noteWalkedChange();
    return true;
}

// Many callers set the same colour in every frame: only a change wakes the walk.
void Component::SetModelColour(CIwColour colour)
{
    if (model.colour.r == colour.r && model.colour.g == colour.g && model.colour.b == colour.b &&
        model.colour.a == colour.a)
        return;
    model.colour = colour;
    noteWalkedChange();
}

void Component::SetModelAlpha(uint8_t alpha)
{
    if (model.colour.a == alpha)
        return;
    model.colour.a = alpha;
    noteWalkedChange();
}

void Component::SetCommitDelay(float seconds)
{
    if (commitDelay == seconds)
        return;
    commitDelay = seconds;
    noteWalkedChange();
}

bool Component::UpdateComponent(float dt)
{
    if (walkedType == WalkedType::Unknown)
        walkedType = walkedTypeOf(*this);
    // The base's Update does nothing and answers true.
    const bool result = walkedType == WalkedType::Plain || walkedType == WalkedType::OwnWarp || Update(dt);
    if (camera)
        camera->Update(dt);
    if (walkedType == WalkedType::OwnSteps || walkedType == WalkedType::OwnWarp)
        WarpAnimation();
    else if (!warpWouldChangeNothing())
        Component::WarpAnimation();
    if (timeline)
        timeline->update(dt, this);
    if (flashingTimeline)
        flashingTimeline->update(dt, this);
    if (pulsingTimeline)
        pulsingTimeline->update(pulsingTime(dt), this);

    // While every child's subtree is quiet the children are left out. Otherwise the bit is
    // set here and cleared by any child found busy after its walk and by any change noted
    // below this component meanwhile (a child added, changed or marked for removal).
    if ((walkQuiet & WALK_CHILDREN_QUIET) == 0) {
        walkQuiet |= WALK_CHILDREN_QUIET;
        // By index, reading the list again after every call: children added during the walk
        // are updated in the same walk. Each child is marked while it runs, so a child
        // removed (even synchronously) during its own update stays alive until it returns.
        for (size_t i = 0; i < children.size(); ++i) {
            // The next sibling's bits, asked for while this one runs: a tree of hundreds of
            // components is mostly out of the caches between frames.
            if (i + 1 < children.size())
                if (const Component* const next = children[i + 1].Get())
                    __builtin_prefetch(&next->walkQuiet);
            Component* const child = children[i].Get();
            if (!child || (child->walkQuiet & WALK_SUBTREE_QUIET) != 0)
                continue;
            // Read within the step: a child dropped meanwhile goes when it returns.
            bool busy = true;
            walkMarked(*child, [dt, &busy](Component& c) {
                c.UpdateComponent(dt);
                busy = (c.walkQuiet & WALK_SUBTREE_QUIET) == 0;
            });
            if (busy)
                walkQuiet &= uint8_t(~WALK_CHILDREN_QUIET);
        }

        // The marked children leave only now, after every child had its update; while no
        // component anywhere is marked, there is none to look for.
        bool anyPending = false;
        if (pendingRemovals.load(std::memory_order_relaxed) != 0)
            for (const Kiln::RefCountedPtr<Component>& child : children)
                anyPending = anyPending || (child && child->IsPendingRemoval());
        if (anyPending) {
            std::vector<Kiln::RefCountedPtr<Component>> removed;
            size_t kept = 0;
            for (size_t i = 0; i < children.size(); ++i) {
                if (children[i] && children[i]->IsPendingRemoval()) {
                    keepWhileWalked(children[i]);
                    removed.push_back(std::move(children[i]));
                } else
                    children[kept++] = std::move(children[i]);
            }
            children.resize(kept);
            ++childrenEdits;
            for (const Kiln::RefCountedPtr<Component>& child : removed) {
                child->setPendingRemoval(false);
                if (child->parent == this)
                    child->parent = nullptr;
                OnRemoveChild(child);
                child->OnParentChange();
            }
        }
    }

    if (particleManager)
        particleManager->Update(dt / 1000.0f);
    if ((walkQuiet & WALK_CHILDREN_QUIET) != 0 && ownStepQuiet())
        walkQuiet |= WALK_SUBTREE_QUIET;
    return result;
}

}  // namespace TEV
