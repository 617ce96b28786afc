// The developer console's component inspector: the component tree of every scene on the
// stack, a picker that selects the component under the pointer while space is held, and a
// context editor of a component's geometry and colour.
#ifndef TEV_COMPONENTS_LIST_H
#define TEV_COMPONENTS_LIST_H

#include "Kiln/KilnRefCount.h"

namespace TEV {

class Component;

// -1 not picking, -2 picking across all scenes, otherwise the stack index picked in.
extern int pickingSceneComponent;
// Picking is live in this frame (space held while picking).
extern bool hoverPicking;

class ComponentsList {
public:
    // Draws into the current Dear ImGui window.
    void Content();

    Component* GetSelectedComponent() const { return selected.Get(); }
    void SetSelectedComponent(Component* component);

    // 0 for none, 1 for a component without children, else 1 plus its children's counts.
    static int GetComponentsCount(const Component* component);
    // Whether picking may select the component.
    static bool IsPickable(Component* component);
    // The picking search at a point in virtual units: the scenes from the top of the stack
    // down; the selection becomes the first hit, or nothing.
    void PickAt(float x, float y);
    // The line's text as the tree shows it.
    static void FormatLine(Component* component, char* out, int size);

private:
    void ComponentLine(Component* component, int& counter);
    void ComponentContent(Component* component);

    Ptr<Component> selected;
};

}  // namespace TEV

#endif
