// The layout editor of the developer console: loads, reloads and saves layout files, moves
// and resizes the current scene's root area, changes the virtual screen, and edits the
// loader's node tree (add, rename, reorder, re-parent by dragging, delete, save as preset,
// parameters and preset parameters). Every change goes through the loader's editing
// operations; most are followed by its Reload, so the game shows the result at once.
#ifndef TEV_COMPONENTS_LOADER_IMGUI_EDITOR_H
#define TEV_COMPONENTS_LOADER_IMGUI_EDITOR_H

#include "TEV/TEVComponentsLoader.h"

#include "Kiln/KilnConfigParams.h"
#include "Kiln/KilnString.h"

namespace TEV {

class ComponentsLoaderImguiEditor {
public:
    using SettingsNode = ComponentsLoader::SettingsNode;

    static constexpr const char* kNodePayload = "COMPONENT_LOADER_NODE";
    static constexpr const char* kHardReloadFile = "tmpUI.yaml";

    ComponentsLoaderImguiEditor();

    // Draws the whole editor for the loader into the current Dear ImGui window; a null
    // loader is remembered and nothing is drawn.
    void Content(ComponentsLoader* loader);
    void SceneManipulation();

    bool LoadFromFile(const Kiln::String& path);
    bool ReloadFromFile(const Kiln::String& path);
    // The nodes as YAML at the path (through a temporary file), then the loader's presets.
    bool SaveToFile(const Kiln::String& path);
    Kiln::String GetPresetPath(const Kiln::String& name) const;
    // 1 plus the counts of the own children, recursively; preset children are not counted.
    static int GetComponentsCount(const SettingsNode* node);
    // True for an empty text and for exactly a line feed.
    static bool IsStringEmpty(const char* text);

    // What the "Add" buttons of the parameter lists act on.
    void SelectDefinition(const Kiln::ConfigParamDefinition& definition, bool preset);
    void SetValueText(const char* text, bool preset);
    const char* GetValueText(bool preset) const { return preset ? presetValueBuffer : valueBuffer; }
    // Adds the selected definition's pair to the node's own (or preset) parameters: the
    // value text read as JSON, else the component's current value; false when nothing
    // was added.
    bool AddSelectedParameter(SettingsNode* node, bool preset);

    ComponentsLoader* GetLoader() const { return loader; }
    SettingsNode* GetSelectedNode() const { return selectedNode; }
    void SetSelectedNode(SettingsNode* node) { selectedNode = node; }
    void StartNodeDrag(SettingsNode* node) { draggedNode = node; }
    void EndNodeDrag(SettingsNode* target);

private:
    void ComponentLine(SettingsNode* node, int& counter);
    void NodeUIs(SettingsNode* node, int id);
    void ComponentContent(SettingsNode* node, int id);
    void AddChildNodeButton(SettingsNode* node, int id);
    void AddMoveUpButton(SettingsNode* node, int id);
    void AddMoveDownButton(SettingsNode* node, int id);
    void CreateAvailableParamsListBox(SettingsNode* node);
    void CreateAvailablePresetParamsListBox(SettingsNode* node);
    void paramsListBox(SettingsNode* node, bool preset);
    void MakeInput(Kiln::Config* value);
    void selectedPredefined(bool preset, const Kiln::String& value);

    SettingsNode* selectedNode = nullptr;
    ComponentsLoader* loader = nullptr;
    SettingsNode* draggedNode = nullptr;
    Kiln::ConfigParamDefinition selectedDefinition;
    char valueBuffer[255];
    Kiln::String selectedValue;
    char presetValueBuffer[255];
    Kiln::String selectedPresetValue;
    Kiln::String selectedClassName;
    Kiln::String selectedPresetFile;
    char presetFolder[255];
};

}  // namespace TEV

#endif
