/*
 * Draws the live component trees of the game's scenes with Dear ImGui and lets the user select a
 * component by clicking its line or by pointing at it with space held. Content is meant to run
 * each frame: it reads the space key into hoverPicking, converts the mouse position, lets PickAt
 * replace the selection and then draws the trees, so the highlight already shows this frame's
 * pick. pickingSceneComponent and the selection carry over between frames. The popup of a line
 * writes changed values straight to the component through its setters.
 */
#include "TEV/TEVComponentsList.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVCardSlot.h"
#include "TEV/TEVComponent.h"
#include "TEV/TEVLabel.h"
#include "TEV/TEVLabelInput.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVSpine.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnVirtualScreen.h"

#include "s3eKeyboard.h"

#include <imgui.h>

#include <cstdio>

namespace TEV {

int pickingSceneComponent = -1;
bool hoverPicking = false;

namespace {

// Adapts IsPickable to the callback that the layer query expects. The context pointer and the
// point are ignored because only the component itself decides.
bool inspectorAccept(void*, Component* component, float, float)
{
    return ComponentsList::IsPickable(component);
}

// -999 stands for a layer inherited all the way up.
const char* layerText(int layer, char* out, int size)
{
    // Returning the caller's buffer lets the call stand directly as a format argument. The text
    // lasts until that buffer is written again.
    std::snprintf(out, size_t(size), "%d", layer);
    return out;
}

}  // namespace

// The Ptr member holds the selection between frames; null clears it.
void ComponentsList::SetSelectedComponent(Component* component)
{
    selected = component;
}

int ComponentsList::GetComponentsCount(const Component* component)
{
    if (!component)
        return 0;
    // The component counts itself first. A root with two children, one of which has a child of its
    // own, gives 1 + 1 + 2 = 4.
    int count = 1;
    for (const Ptr<Component>& child : component->GetChildren())
        count += GetComponentsCount(child.Get());
    return count;
}

bool ComponentsList::IsPickable(Component* component)
{
    if (!component)
        return false;
    if (!component->Is(Area::CLASS_NAME))
        // A plain component draws nothing of its own.
        return component->GetTEVClassName() != Component::CLASS_NAME && component->modelValues.colour.a != 0;
    // The cast relies on the Is test above having turned away everything that is not an Area.
    Area* area = static_cast<Area*>(component);
    // Either colour being fully transparent rules the area out. The test comes before the content
    // types below, so it holds for them too.
    if (area->modelValues.colour.a == 0 || area->GetBgColor().a == 0)
        return false;
    // These draw their content without a background.
    if (area->Is(BMLabel::CLASS_NAME) || area->Is(CardSlot::CLASS_NAME) || area->Is(LabelInput::CLASS_NAME) ||
        area->Is(Spine::CLASS_NAME))
        return true;
    return area->GetBgType() != Area::BG_NONE;
}

void ComponentsList::PickAt(float x, float y)
{
    Kiln::BaseGame* game = Kiln::GetGame();
    Ptr<Component> hit;
    if (game) {
        // The index is lowered inside the condition: three scenes are visited as 2, 1, 0, and with
        // none the body does not run. A hit ends the loop, so lower scenes cannot replace it.
        for (unsigned i = game->GetSceneCount(); i-- > 0 && !hit;) {
            Kiln::BaseScene* scene = game->GetScene(i);
            if (!scene || !scene->Is(Scene::CLASS_NAME))
                continue;
            // A scene chosen by its index qualifies even while its drawing is paused; the search
            // across all scenes leaves paused ones out. With -1 no scene qualifies.
            const bool qualifies =
                pickingSceneComponent == int(i) || (pickingSceneComponent == -2 && !scene->IsDrawPaused());
            if (!qualifies)
                continue;
            Component* root = static_cast<Scene*>(scene)->GetRoot();
            if (!root)
                continue;
            // A new query for each scene keeps results from one search out of the next.
            Component::ComponentOn query;
            query.accept = &inspectorAccept;
            root->GetComponentOnRespectLayers(x, y, query);
            hit = query.result;
        }
    }
    // Assigned even when nothing was hit, so pointing at an empty spot clears the selection.
    selected = hit;
}

// Children are tested before the label type, so a label with children shows its count and not its
// text. The count includes the component: two childless children show as (3). A null component or
// a size of zero or less leaves the buffer untouched; longer text is cut to fit.
void ComponentsList::FormatLine(Component* component, char* out, int size)
{
    if (!component || size <= 0)
        return;
    const char* type = component->GetTEVClassName();
    if (!component->GetChildren().empty()) {
        std::snprintf(out, size_t(size), "%s %s (%d)", type, component->GetName().c_str(),
                      GetComponentsCount(component));
    } else if (component->Is(Label::CLASS_NAME)) {
        // A null text becomes an empty one because %s must not be given a null pointer.
        const char* text = static_cast<Label*>(component)->GetText();
        std::snprintf(out, size_t(size), "%s \"%s\" %s", type, text ? text : "", component->GetName().c_str());
    } else {
        std::snprintf(out, size_t(size), "%s %s", type, component->GetName().c_str());
    }
}

void ComponentsList::Content()
{
    const char* pickLabel = "Press space to pick";
    if (pickingSceneComponent == -1) {
        // Clears the flag left by an earlier frame, or ComponentLine would go on treating picking
        // as live.
        hoverPicking = false;
    } else {
        // The key state is a set of bits, so the held state is masked out and not compared as a
        // whole.
        hoverPicking = (s3eKeyboardGetKeyState(s3eKeySpace) & S3E_KEY_STATE_DOWN) != 0;
        if (hoverPicking)
            pickLabel = "Picking!";
    }
    if (pickingSceneComponent == -2) {
        if (ImGui::Button(pickLabel, ImVec2(200, 0)))
            pickingSceneComponent = -1;
    } else if (ImGui::Button("Start picking across all scenes")) {
        pickingSceneComponent = -2;
    }

    // Leaving here is possible because no style or ID has been pushed yet that would need a
    // matching pop.
    Kiln::BaseGame* game = Kiln::GetGame();
    if (!game)
        return;
    if (hoverPicking) {
        const ImVec2 mouse = ImGui::GetIO().MousePos;
        float x = mouse.x;
        float y = mouse.y;
        if (Kiln::VirtualScreen* screen = game->GetVirtualScreen()) {
            // Only scale and translation are applied. With a scale of 0.5 and a shift of 10, pixel
            // 200 becomes 200 * 0.5 + 10 = 110. Without a virtual screen the pixels are used as
            // they are.
            const CIwFMat& m = screen->pixelToVirtual;
            x = mouse.x * m.m[0][0] + m.t.x;
            y = mouse.y * m.m[1][1] + m.t.y;
        }
        PickAt(x, y);
    }

    ImGui::PushStyleVar(ImGuiStyleVar_IndentSpacing, ImGui::GetFontSize() * 3);
    // Passed by reference through the whole recursion and across scenes, so no two lines drawn in
    // one call share a number.
    int counter = 0;
    for (unsigned i = 0; i < game->GetSceneCount(); ++i) {
        Kiln::BaseScene* scene = game->GetScene(i);
        if (!scene)
            continue;
        // A scene of another kind still gets its button and heading, with a count of 0, but no
        // tree.
        Component* root = scene->Is(Scene::CLASS_NAME) ? static_cast<Scene*>(scene)->GetRoot() : nullptr;
        // The buttons of different scenes carry the same label; the scene index keeps their ImGui
        // IDs apart.
        ImGui::PushID(int(i));
        if (pickingSceneComponent == int(i)) {
            if (ImGui::Button(pickLabel, ImVec2(200, 0)))
                pickingSceneComponent = -1;
        } else if (ImGui::Button("Start picking", ImVec2(200, 0))) {
            pickingSceneComponent = int(i);
        }
        ImGui::SameLine();
        ImGui::Text("%s (%d)", scene->GetTEVClassName(), GetComponentsCount(root));
        ImGui::PopID();
        if (root)
            ComponentLine(root, counter);
    }
    ImGui::PopStyleVar();
}

void ComponentsList::ComponentLine(Component* component, int& counter)
{
    char line[512];
    FormatLine(component, line, sizeof line);
    ImGui::PushID(counter++);
    const bool hasChildren = !component->GetChildren().empty();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_OpenOnDoubleClick;
    if (component == selected.Get())
        flags |= ImGuiTreeNodeFlags_Selected;
    // A leaf pushes no tree level even when it reports itself open, which is why TreePop below
    // also depends on hasChildren.
    if (!hasChildren)
        flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
    if (hoverPicking && hasChildren)
        ImGui::SetNextItemOpen(component == selected.Get());
    // The line is text of the component's own (labels show player names): never a format.
    const bool open = ImGui::TreeNodeEx("##line", flags, "%s", line);
    // Refers to the item drawn last, so it must directly follow the tree node, as must the context
    // popup.
    if (ImGui::IsItemClicked())
        selected = component;
    if (ImGui::BeginPopupContextItem("##edit")) {
        ComponentContent(component);
        ImGui::EndPopup();
    }
    if (open && hasChildren) {
        // Children may leave the tree while it is drawn: walk a copy.
        const std::vector<Ptr<Component>> children = component->GetChildren();
        for (const Ptr<Component>& child : children)
            ComponentLine(child.Get(), counter);
        ImGui::TreePop();
    }
    ImGui::PopID();
}

// Each field copies the current value, edits the copy and calls the setter only when the widget
// reports a change, so an open popup does not keep overwriting values that something else is
// changing.
void ComponentsList::ComponentContent(Component* component)
{
    const float speed = 0.1f;
    float size[2] = {component->GetWidth(), component->GetHeight()};
    ImGui::TextUnformatted("Size:");
    // Equal minimum and maximum mean no limits to ImGui, so these fields can take negative values.
    if (ImGui::DragFloat2("##size", size, speed, 0, 0, "%.3f"))
        component->SetSize(size[0], size[1]);
    float position[2] = {component->GetX(), component->GetY()};
    ImGui::TextUnformatted("Position:");
    if (ImGui::DragFloat2("##position", position, speed, 0, 0, "%.3f"))
        component->SetPosition(position[0], position[1]);
    float scale[2] = {component->GetScaleX(), component->GetScaleY()};
    ImGui::TextUnformatted("Scale:");
    if (ImGui::DragFloat2("##scale", scale, speed, 0, 0, "%.3f"))
        component->SetScaleXY(scale[0], scale[1]);
    float rotation = component->modelValues[Component::PARAM_ANGLE];
    ImGui::TextUnformatted("Rotation:");
    if (ImGui::DragFloat("##rotation", &rotation, speed, 0, 0, "%.3f"))
        component->SetModelValue(Component::PARAM_ANGLE, rotation);
    float shear[2] = {component->modelValues[Component::PARAM_SHEAR_X],
                      component->modelValues[Component::PARAM_SHEAR_Y]};
    ImGui::TextUnformatted("Shear:");
    if (ImGui::DragFloat2("##shear", shear, speed, 0, 0, "%.3f"))
        component->SetShearXY(shear[0], shear[1]);
    CIwColour colour = component->modelValues.colour;
    int rgba[4] = {colour.r, colour.g, colour.b, colour.a};
    if (ImGui::DragInt4("##colour", rgba, 1.0f, 0, 255)) {
        // The range given to the drag does not bind values typed in by hand. Clamping before the
        // narrowing turns 300 into 255, where a bare cast would give 44.
        colour.r = uint8_t(rgba[0] < 0 ? 0 : rgba[0] > 255 ? 255 : rgba[0]);
        colour.g = uint8_t(rgba[1] < 0 ? 0 : rgba[1] > 255 ? 255 : rgba[1]);
        colour.b = uint8_t(rgba[2] < 0 ? 0 : rgba[2] > 255 ? 255 : rgba[2]);
        colour.a = uint8_t(rgba[3] < 0 ? 0 : rgba[3] > 255 ? 255 : rgba[3]);
        component->SetModelColour(colour);
    }
    char layer[32];
    ImGui::Text("Visible: %s", component->IsVisible() ? "true" : "false");
    // One buffer serves both layer lines because each Text call formats its string before the next
    // one overwrites it.
    ImGui::Text("Draw Layer: %s", layerText(component->GetDrawLayer(), layer, sizeof layer));
    ImGui::Text("Anim Layer: %s", layerText(component->GetAnimLayer(), layer, sizeof layer));
    if (ImGui::Button("Close"))
        ImGui::CloseCurrentPopup();
}

}  // namespace TEV
