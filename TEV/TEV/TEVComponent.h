// A node of the UI component tree: a rectangle in virtual-screen units with children, a
// draw layer and the gesture classes it accepts or blocks. Scenes ask their root for the
// component that takes a gesture under a point.
#ifndef TEV_COMPONENT_H
#define TEV_COMPONENT_H

#include "Kiln/Gestures/KilnGestureAccepter.h"
#include "Kiln/KilnRefCount.h"

#include <vector>

namespace Kiln {
class Renderer;
}

namespace TEV {

class Component : public Kiln::RefCount, public Kiln::GestureAccepter {
public:
    KILN_CLASS_NAME(Kiln::GestureAccepter)

    // A layer of this value is taken from the nearest ancestor that sets one.
    static constexpr int kInheritLayer = -999;

    struct DrawParams {
        Kiln::Renderer* renderer = nullptr;
        // The scene's position in the game object's stack, 0 = bottom.
        unsigned scenePosition = 0;
    };

    // The state of the layered search: the user pointer is handed to both predicates.
    struct ComponentOn {
        using Predicate = bool (*)(void* user, Component* component, float x, float y);
        static bool ComponentPredicateAlways(void*, Component*, float, float) { return true; }

        void* user = nullptr;
        Predicate traverse = &ComponentPredicateAlways;
        Predicate accept = &ComponentPredicateAlways;
        Ptr<Component> result;
        int bestLayer = -2;
    };

    struct EventAccepterQueryResult {
        Kiln::GestureAccepter* accepter = nullptr;
        // -2 when nothing was found.
        int layer = -2;
    };

    struct Margin {
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
    };

    Component() = default;
    ~Component() override;

    void AddChild(Component* child);
    void RemoveChild(Component* child);
    Component* GetParent() const { return parent; }
    const std::vector<Ptr<Component>>& GetChildren() const { return children; }

    // Relative to the parent's top-left corner.
    void SetPosition(float px, float py)
    {
        x = px;
        y = py;
    }
    void SetSize(float w, float h)
    {
        width = w;
        height = h;
    }
    float GetX() const { return x; }
    float GetY() const { return y; }
    float GetWidth() const { return width; }
    float GetHeight() const { return height; }
    // Top-left corner in virtual-screen units.
    float GetWorldX() const;
    float GetWorldY() const;
    void SetVisible(bool on) { visible = on; }
    bool IsVisible() const { return visible; }
    void SetDrawLayer(int layer) { drawLayer = layer; }
    int GetDrawLayer() const { return drawLayer; }
    // The draw layer, or the nearest ancestor's when this one inherits; 0 at the root.
    int GetEffectiveLayer() const;

    // Whether the virtual point lies on the component (its rectangle grown by the hit
    // margin); an invisible component is never hit.
    virtual bool IsOn(float px, float py) const;
    // The front-most component under the point in plain tree order, layers aside.
    Component* GetComponentOn(float px, float py);
    // Children before their parent, later siblings before earlier ones; only a strictly
    // higher layer replaces a result.
    void GetComponentOnRespectLayers(float px, float py, ComponentOn& query);
    // The component under the point that blocks or accepts the class, on the highest layer.
    void GetEventAccepter(float px, float py, const char* className, EventAccepterQueryResult& result);

    void AcceptTap(bool remove);
    void AcceptDoubleTap(bool remove);
    void AcceptDrag(bool remove);
    void AcceptSwipe(bool remove);
    void AcceptTouch(bool remove);
    // Components take no mouse-over events.
    void AcceptMouseover(bool) {}

    // Draws the component and then its children, while visible.
    void DrawStatic(const DrawParams& params);
    virtual void DrawContent(const DrawParams&) {}

    // Skips the component and its subtree in accepter queries.
    bool ignoreInput = false;
    Margin hitMargin;

private:
    Component* parent = nullptr;
    std::vector<Ptr<Component>> children;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool visible = true;
    int drawLayer = kInheritLayer;
};

}  // namespace TEV

#endif
