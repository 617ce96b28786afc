// Hit testing: whether a screen point lies on a component (through its camera and its full
// animated transform, so rotated and flipping components are hit where they are seen),
// the searches over the tree, and the dragging offset.
#include "TEV/TEVComponent.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnCamera.h"
#include "Kiln/KilnOptions.h"

#include <cmath>

namespace TEV {

namespace {

CIwFVec3 hitTestLocal(const CIwFMat& m, float x, float y, float z)
{
    return CIwFVec3(x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.t.x,
                    x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.t.y,
                    x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + m.t.z);
}

bool traverseUnlessIgnored(void*, Component* component, float, float)
{
    return !component->IsIgnoringInput();
}

bool blocksOrAccepts(void* user, Component* component, float x, float y)
{
    const char* className = static_cast<const char*>(user);
    return component->IsBlockingEvent(className) || component->IsAcceptingEvent(className, x, y);
}

}  // namespace

bool Component::IsOn(float x, float y)
{
    if (!IsVisible())
        return false;
    Kiln::Camera* cam = GetCamera();
    if (!cam)
        return false;
    const CIwFVec3 world = cam->ScreenToWorldCoords(x, y, true);
    const TransformCache& cache = upToDateInverse(true);
    if (!cache.invertible)
        return false;
    const CIwFMat& inverse = cache.inverseCenter;
    const CIwFVec3 o = hitTestLocal(inverse, world.x, world.y, -1.0f);
    const CIwFVec3 end = hitTestLocal(inverse, world.x, world.y, 1.0f);
    CIwFVec3 d(end.x - o.x, end.y - o.y, end.z - o.z);
    const float length = d.GetLength();
    if (length <= 0.0001f)
        return false;
    d = CIwFVec3(d.x / length, d.y / length, d.z / length);
    if (std::fabs(d.z) < 0.00001f)
        return false;
    const float t = -o.z / d.z;
    const float hx = o.x + t * d.x;
    const float hy = o.y + t * d.y;
    return -hitMargin.left <= hx && hx < animatedValues[PARAM_WIDTH] + hitMargin.right && -hitMargin.top <= hy &&
           hy < animatedValues[PARAM_HEIGHT] + hitMargin.bottom;
}

Component* Component::GetComponentOn(float x, float y)
{
    if (!IsOn(x, y))
        return nullptr;
    for (size_t i = children.size(); i-- > 0;) {
        if (i >= children.size())
            continue;
        const Kiln::RefCountedPtr<Component> child = children[i];
        if (child)
            if (Component* hit = child->GetComponentOn(x, y))
                return hit;
    }
    return this;
}

void Component::GetComponentOnRespectLayers(float x, float y, ComponentOn& query)
{
    if (!query.traverse(query.user, this, x, y))
        return;
    if (!IsOn(x, y))
        return;
    for (size_t i = children.size(); i-- > 0;) {
        if (i >= children.size())
            continue;
        // Held: a predicate may change the tree.
        const Kiln::RefCountedPtr<Component> child = children[i];
        if (child)
            child->GetComponentOnRespectLayers(x, y, query);
    }
    const int layer = IsTimelinePlaying() ? GetAnimLayer() : GetDrawLayer();
    if (layer <= query.bestLayer)
        return;
    if (!query.accept(query.user, this, x, y))
        return;
    query.result = this;
    query.bestLayer = layer;
}

void Component::GetEventAccepter(float x, float y, const char* className, EventAccepterQueryResult& result)
{
    ComponentOn query;
    query.user = const_cast<char*>(className);
    query.traverse = &traverseUnlessIgnored;
    query.accept = &blocksOrAccepts;
    query.bestLayer = -2;
    GetComponentOnRespectLayers(x, y, query);
    Component* found = query.result.Get();
    result.accepter = found ? static_cast<Kiln::GestureAccepter*>(found) : nullptr;
    result.layer = query.bestLayer;
}

CIwFVec2 Component::GetDraggingCorelationOffset()
{
    if (HasFlag(FLAG_SIZE_CHANGED)) {
        upToDate(false);
        draggingOffset.x = draggingFactor.x * (GetWidth() * GetScaleX() * realSizeFactor.x * 0.5f);
        draggingOffset.y = draggingFactor.y * (GetHeight() * GetScaleY() * realSizeFactor.y * 0.5f);
        Kiln::BaseGame* game = Kiln::GetGame();
        const Kiln::Options* options = game ? game->GetOptions() : nullptr;
        if (options && !options->IsRightHanded())
            draggingOffset.x = -draggingOffset.x;
        SetFlag(FLAG_SIZE_CHANGED, false);
    }
    return draggingOffset;
}

CIwFVec2 Component::GetDraggingCorelationAttachOffset()
{
    const CIwFVec2 offset = GetDraggingCorelationOffset();
    return CIwFVec2(offset.x * attachFactor, offset.y * attachFactor);
}

}  // namespace TEV
