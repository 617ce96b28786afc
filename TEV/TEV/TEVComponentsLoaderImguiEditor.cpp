/*
 * Draws an ImGui panel for inspecting and changing a loaded layout while the game runs. Content is
 * the entry point for each frame: it stores the loader that the drawing methods rely on, draws the
 * file fields and reload buttons, then walks the node tree through ComponentLine. Each tree line
 * offers drag and drop, a context popup for name and parameters, and buttons to add or move nodes.
 * Edits go to the settings nodes through the loader, and most structural ones are followed at once
 * by Reload to bring the screen in line. Path fields and the virtual width are file-level state,
 * while selection, drag and value buffers belong to the editor object.
 */
#include "TEV/TEVComponentsLoaderImguiEditor.h"

#include "TEV/TEVBasicComponentSetter.h"
#include "TEV/TEVComponent.h"
#include "TEV/TEVScene.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/KilnVirtualScreen.h"

#include "IwDebug.h"
#include "s3eKeyboard.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace TEV {

namespace {

// The editor's path fields outlive any one editor, as the developer's last choices.
char editorLoadPath[255] = "ui_configs/create.yaml";
char editorReloadPath[255] = "ui_configs/create.yaml";
// Content replaces this with the layout's own path when it switches from one loader to another;
// the first loader shown leaves it alone.
char editorSavePath[255] = "ui_configs/save.yaml";
// Negative means not yet read from the screen; SceneManipulation fills it in when the header is
// first open.
int editorVirtualWidth = -1;
// Set by an edit of the width and cleared by the update button, which is drawn only while this is
// true.
bool editorVirtualWidthChanged = false;

// Cuts text that does not fit and always ends it with a zero, so the result can go straight to
// ImGui::InputText. Null becomes an empty string.
void editorCopy(char* out, size_t size, const char* text)
{
    std::snprintf(out, size, "%s", text ? text : "");
}

bool editorHasKey(const Kiln::Config::Map& map, const Kiln::String& key)
{
    return map.find(key) != map.end();
}

}  // namespace

ComponentsLoaderImguiEditor::ComponentsLoaderImguiEditor()
{
    // A lone line break counts as empty for IsStringEmpty, so an untouched field makes
    // AddSelectedParameter use the definition's default.
    editorCopy(valueBuffer, sizeof valueBuffer, "\n");
    editorCopy(presetValueBuffer, sizeof presetValueBuffer, "\n");
    editorCopy(presetFolder, sizeof presetFolder, "ui_configs/presets/");
}

bool ComponentsLoaderImguiEditor::IsStringEmpty(const char* text)
{
    return !text || !*text || std::strcmp(text, "\n") == 0;
}

// Counts the node itself and its own children at every depth: a leaf gives 1, a node with two
// leaves gives 3. Children from presets are not counted.
int ComponentsLoaderImguiEditor::GetComponentsCount(const SettingsNode* node)
{
    if (!node)
        return 0;
    int count = 1;
    for (const Ptr<SettingsNode>& child : node->GetChildren())
        count += GetComponentsCount(child.Get());
    return count;
}

// Joins folder, name and extension with nothing in between, so the folder field needs its closing
// slash: "ui_configs/presets/" and "button" give "ui_configs/presets/button.yaml".
Kiln::String ComponentsLoaderImguiEditor::GetPresetPath(const Kiln::String& name) const
{
    return Kiln::String::Format("%s%s.yaml", presetFolder, name.c_str());
}

// ---- Files ----

bool ComponentsLoaderImguiEditor::LoadFromFile(const Kiln::String& path)
{
    if (!loader)
        return false;
    // A file that cannot be read leaves the layout on screen as it is.
    Ptr<Kiln::Config> probe = Kiln::Config::LoadFromYaml(path.c_str());
    if (!probe) {
        S3E_TRACE("UI", "Layout editor: %s cannot be read", path.c_str());
        return false;
    }
    // The old components are detached only after the probe has succeeded, and before Load, while
    // the loader can still list them.
    for (Component* component : loader->GetTopLevelComponents())
        if (component)
            component->SafeRemoveFromParent();
    if (!loader->Load(path))
        return false;
    loader->Resize(true);
    return true;
}

// Goes through the loader's Update, without the probe and without detaching the components first
// as LoadFromFile does.
bool ComponentsLoaderImguiEditor::ReloadFromFile(const Kiln::String& path)
{
    if (!loader || !loader->Update(path))
        return false;
    loader->Resize(true);
    return true;
}

// Writes the layout generated from the nodes, not from the components, so only what the nodes hold
// reaches the file. The result speaks for the layout file alone: preset configs are saved
// afterwards whether or not that write worked.
bool ComponentsLoaderImguiEditor::SaveToFile(const Kiln::String& path)
{
    if (!loader)
        return false;
    Ptr<Kiln::Config> tree = loader->GenerateConfigFromNodes();
    const bool saved = tree && tree->SaveAsYamlFile(path.c_str());
    if (!saved)
        S3E_TRACE("UI", "Layout editor: %s cannot be written: the old file stays", path.c_str());
    loader->SavePresetConfigs();
    return saved;
}

// ---- Parameters ----

void ComponentsLoaderImguiEditor::SelectDefinition(const Kiln::ConfigParamDefinition& definition, bool preset)
{
    // One selected definition serves both the plain and the preset list, so choosing in one
    // changes what the other shows as well.
    selectedDefinition = definition;
    // Starting on the first predefined value means the Add button has a value of this definition
    // to use, not one left from the definition chosen before.
    if (!definition.values.empty())
        selectedPredefined(preset, definition.values.front());
}

void ComponentsLoaderImguiEditor::selectedPredefined(bool preset, const Kiln::String& value)
{
    (preset ? selectedPresetValue : selectedValue) = value;
}

void ComponentsLoaderImguiEditor::SetValueText(const char* text, bool preset)
{
    if (preset)
        editorCopy(presetValueBuffer, sizeof presetValueBuffer, text);
    else
        editorCopy(valueBuffer, sizeof valueBuffer, text);
}

// Turns the selected definition and its typed or chosen value into a parameter of the node. False
// means nothing was added: no definition is selected, the text did not parse, there was no value,
// or a plain parameter of that name exists.
bool ComponentsLoaderImguiEditor::AddSelectedParameter(SettingsNode* node, bool preset)
{
    if (!node || selectedDefinition.name.isEmpty() || !selectedDefinition.createDefault)
        return false;
    char* buffer = preset ? presetValueBuffer : valueBuffer;
    // Predefined values win over the text field: the buffer is read only when the definition lists
    // none.
    const Kiln::String text =
        selectedDefinition.values.empty() ? Kiln::String(buffer) : (preset ? selectedPresetValue : selectedValue);
    const Ptr<Kiln::Config> current = selectedDefinition.createDefault();
    Ptr<Kiln::Config> value;
    if (!IsStringEmpty(text.c_str())) {
        // The text is parsed as JSON so that structured values can be typed: [10, 20] becomes a
        // sequence of two elements, which MakeInput then shows as two fields.
        value = Kiln::Config::LoadFromJsonString(text);
        // Not JSON: the text stays for the developer to mend.
        if (!value)
            return false;
    } else {
        value = current;
    }
    if (!value)
        return false;
    if (preset) {
        node->AddPresetParameter({selectedDefinition.name, value});
    } else {
        // An existing plain parameter is kept rather than overwritten. It is edited in place
        // through MakeInput, or deleted first and added again.
        if (editorHasKey(node->GetParameters(), selectedDefinition.name))
            return false;
        node->EditParameters().insert_or_assign(selectedDefinition.name, value);
    }
    // The field is cleared only after a successful add, so text that was refused can be corrected.
    if (!IsStringEmpty(text.c_str()))
        buffer[0] = '\0';
    return true;
}

// ---- Drawing ----

void ComponentsLoaderImguiEditor::Content(ComponentsLoader* shown)
{
    // On a switch between two layouts the save path follows the new one, so that Save does not
    // write the new layout over the file of the previous one.
    if (loader && shown && shown != loader)
        editorCopy(editorSavePath, sizeof editorSavePath, shown->GetFilePath().c_str());
    loader = shown;
    // The drawing methods below use the loader without checking it, so they must be reached
    // through here with a loader set.
    if (!loader)
        return;

    SceneManipulation();
    ImGui::TextUnformatted("ComponentLoader");

    ImGui::InputText("##File Path", editorLoadPath, sizeof editorLoadPath);
    ImGui::SameLine();
    if (ImGui::Button("Load from file"))
        LoadFromFile(Kiln::String(editorLoadPath));
    ImGui::InputText("##File Path reload", editorReloadPath, sizeof editorReloadPath);
    ImGui::SameLine();
    if (ImGui::Button("Reload from file"))
        ReloadFromFile(Kiln::String(editorReloadPath));
    ImGui::InputText("##savefilepath", editorSavePath, sizeof editorSavePath);
    ImGui::SameLine();
    if (ImGui::Button("Save to file"))
        SaveToFile(Kiln::String(editorSavePath));
    ImGui::InputText("Preset path##presetpaths", presetFolder, sizeof presetFolder);

    const ImGuiIO& io = ImGui::GetIO();
    // With the keyboard captured by ImGui, an R typed into a text field does not reload the
    // layout. The last argument lets the key repeat while it is held.
    const bool rPressed = !io.WantCaptureKeyboard && ImGui::IsKeyPressed(s3eKeyR, true);
    // Shift splits the one key in two: R alone reloads, Shift+R does the hard reload.
    const bool shiftHeld = io.KeysDown[s3eKeyShift];
    if (ImGui::Button("Reload") || (rPressed && !shiftHeld))
        loader->Reload();
    ImGui::SameLine();
    if (ImGui::Button("Hard Reload") || (rPressed && shiftHeld)) {
        // A hard reload sends the layout through a file: the nodes are written out and read back,
        // so everything is built anew from them. If the save fails the load is skipped, since it
        // would bring back an older file and lose the current edits.
        if (SaveToFile(Kiln::String(kHardReloadFile)))
            LoadFromFile(Kiln::String(kHardReloadFile));
    }

    ImGui::PushStyleVar(ImGuiStyleVar_IndentSpacing, ImGui::GetFontSize() * 0.5f);
    // Shared by the whole walk, so each line drawn in this frame gets its own number.
    int counter = 0;
    // Editing may change the list: walk a copy.
    const SettingsNode::Nodes nodes = loader->GetTopLevelNodes();
    for (const Ptr<SettingsNode>& node : nodes) {
        ImGui::Text("Node %s (%d)", node->GetName().c_str(), GetComponentsCount(node.Get()));
        ComponentLine(node.Get(), counter);
    }
    ImGui::PopStyleVar();
}

// Edits the scene's root area and the virtual screen, which lie outside the layout's nodes;
// SaveToFile, which works from the nodes, does not store these values.
void ComponentsLoaderImguiEditor::SceneManipulation()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    if (!game)
        return;
    if (ImGui::CollapsingHeader("Scene area")) {
        Ptr<Kiln::BaseScene> scene = game->getCurrentScene();
        // The cast is valid only for a TEV Scene, so the class is checked first; with any other
        // scene the area fields are left out.
        Component* area = scene && scene->Is(Scene::CLASS_NAME) ? static_cast<Scene*>(scene.Get())->GetRoot() : nullptr;
        if (area) {
            float x = area->GetX(), y = area->GetY(), w = area->GetWidth(), h = area->GetHeight();
            // Each field is drawn every frame, whether or not the one before it changed.
            const bool movedX = ImGui::InputFloat("Scene x:", &x, 0, 0, "%.3f");
            const bool movedY = ImGui::InputFloat("Scene y:", &y, 0, 0, "%.3f");
            if (movedX || movedY)
                area->SetPosition(x, y);
            const bool sizedW = ImGui::InputFloat("Scene width:", &w, 0, 0, "%.3f");
            const bool sizedH = ImGui::InputFloat("Scene height:", &h, 0, 0, "%.3f");
            if (sizedW || sizedH) {
                // The area gets its new size before the loader resizes, so that the layout is
                // fitted to the new size and not the old one.
                area->SetSize(w, h);
                if (loader)
                    loader->Resize(true);
            }
        }
    }
    Kiln::VirtualScreen* screen = game->GetVirtualScreen();
    if (screen && ImGui::CollapsingHeader("Virtual Screen")) {
        if (editorVirtualWidth < 0)
            editorVirtualWidth = int(screen->GetVirtualWidth());
        if (ImGui::InputInt("Virtual width:", &editorVirtualWidth, 1, 100))
            editorVirtualWidthChanged = true;
        ImGui::Text("Virtual height: %d", int(screen->GetVirtualHeight()));
        // The typed width is applied only on this button, so half-typed numbers never reach the
        // screen.
        if (editorVirtualWidthChanged && ImGui::Button("Update Virtual Screen")) {
            // The height follows from the current aspect: with a screen of 1000 by 500 the aspect
            // is 2, so a new width of 600 gives a height of 300. A width or aspect of zero or less
            // changes nothing, which also keeps the division away from zero.
            const float aspect = screen->GetVirtualWidth() / screen->GetVirtualHeight();
            if (editorVirtualWidth > 0 && aspect > 0) {
                const int height = int(float(editorVirtualWidth) / aspect);
                screen->setVirtualTransform(editorVirtualWidth, height, screen->canvasFit, screen->canvasOrigin);
            }
            editorVirtualWidthChanged = false;
        }
    }
}

// Draws one node and, if it is open, its children, numbering them in the order drawn. Children of
// a closed node take no number, so opening or closing a branch shifts the ids of the lines after
// it; an id is good for one frame and does not identify a node.
void ComponentsLoaderImguiEditor::ComponentLine(SettingsNode* node, int& counter)
{
    const int id = counter++;
    // Read once, before NodeUIs can add or remove children: the flags below and the TreePop at the
    // end must agree on it, or ImGui's tree stack goes out of balance.
    const bool hasChildren = !node->GetChildren().empty();
    const char* preset = node->GetPresetPath().isEmpty() ? " " : "preset";
    char label[600];
    if (hasChildren)
        std::snprintf(label, sizeof label, "%s %s (%d) %s", node->GetClassName().c_str(), node->GetName().c_str(),
                      GetComponentsCount(node), preset);
    else
        std::snprintf(label, sizeof label, "%s %s %s", node->GetClassName().c_str(), node->GetName().c_str(), preset);
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_OpenOnDoubleClick;
    if (node == selectedNode)
        flags |= ImGuiTreeNodeFlags_Selected;
    // A leaf is drawn without pushing onto the tree stack, which is why TreePop is called only for
    // nodes with children.
    if (!hasChildren)
        flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
    ImGui::PushID(id);
    // Keeps the node alive while its own buttons may delete it.
    const Ptr<SettingsNode> keep(node);
    // The id is fixed and the label is passed as text, so renaming a node or changing its count
    // does not alter the ImGui id of the line.
    const bool open = ImGui::TreeNodeEx("##node", flags, "%s", label);
    NodeUIs(node, id);
    if (open && hasChildren) {
        // A copy, because the buttons on a child's line can change this node's list during the
        // loop.
        const SettingsNode::Nodes children = node->GetChildren();
        for (const Ptr<SettingsNode>& child : children)
            ComponentLine(child.Get(), counter);
        ImGui::TreePop();
    }
    ImGui::PopID();
}

// Must come straight after the tree line is drawn: drag source, drop target, click test and
// context popup all refer to the last ImGui item. The small buttons come last because each of them
// becomes the last item in turn.
void ComponentsLoaderImguiEditor::NodeUIs(SettingsNode* node, int id)
{
    if (ImGui::BeginDragDropSource()) {
        StartNodeDrag(node);
        // The payload marks the drag as a node drag; the id in it is not read on the drop, which
        // uses the node remembered by StartNodeDrag.
        ImGui::SetDragDropPayload(kNodePayload, &id, sizeof id);
        ImGui::TextUnformatted(node->GetName().c_str());
        ImGui::EndDragDropSource();
    }
    if (ImGui::BeginDragDropTarget()) {
        if (ImGui::AcceptDragDropPayload(kNodePayload))
            EndNodeDrag(node);
        ImGui::EndDragDropTarget();
    }
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left))
        selectedNode = node;
    ComponentContent(node, id);
    AddChildNodeButton(node, id);
    AddMoveUpButton(node, id);
    AddMoveDownButton(node, id);
}

// ChangeNodeParent refuses a drop onto the node itself or into its own subtree, and then no Reload
// follows. The dragged node is forgotten either way, so the next drop cannot reuse it.
void ComponentsLoaderImguiEditor::EndNodeDrag(SettingsNode* target)
{
    if (loader && draggedNode && target && loader->ChangeNodeParent(target, draggedNode))
        loader->Reload();
    draggedNode = nullptr;
}

void ComponentsLoaderImguiEditor::AddChildNodeButton(SettingsNode* node, int id)
{
    char label[32];
    std::snprintf(label, sizeof label, "+##%d", id);
    char popup[32];
    // The popup name carries the line's id, so the button and BeginPopup must build it from the
    // same number for the popup to open on the right line.
    std::snprintf(popup, sizeof popup, "AddNode##%d", id);
    ImGui::SameLine();
    if (ImGui::SmallButton(label))
        ImGui::OpenPopup(popup);
    if (!ImGui::BeginPopup(popup))
        return;
    if (ImGui::BeginCombo("##Components list", selectedClassName.c_str())) {
        for (const Kiln::String& name : loader->GetAvailableClassNames())
            if (ImGui::Selectable(name.c_str(), name == selectedClassName))
                selectedClassName = name;
        ImGui::EndCombo();
    }
    // No Reload here: AddEmptyNode has already built the component and setter. The preset branch
    // below does reload after adding its node.
    if (!selectedClassName.isEmpty() && ImGui::Button("Add##componentAdd"))
        loader->AddEmptyNode(node, selectedClassName);
    if (ImGui::BeginCombo("##Presets list", selectedPresetFile.c_str())) {
        for (const Kiln::String& file : Kiln::Utils::GetDirectoryFilesList(presetFolder))
            if (ImGui::Selectable(file.c_str(), file == selectedPresetFile))
                selectedPresetFile = file;
        ImGui::EndCombo();
    }
    if (!selectedPresetFile.isEmpty() && ImGui::Button("Add##presetAdd")) {
        // The listed file name is joined to the folder as it stands, with no extension added,
        // unlike in GetPresetPath.
        loader->AddEmptyPresetNode(node, Kiln::String::Format("%s%s", presetFolder, selectedPresetFile.c_str()));
        loader->Reload();
    }
    ImGui::EndPopup();
}

void ComponentsLoaderImguiEditor::AddMoveUpButton(SettingsNode* node, int id)
{
    char label[32];
    std::snprintf(label, sizeof label, "Up##%d", id);
    ImGui::SameLine();
    if (ImGui::SmallButton(label)) {
        // Reload runs even when the node was already first and nothing moved.
        loader->MoveNodeUpInHierarchy(node);
        loader->Reload();
    }
}

void ComponentsLoaderImguiEditor::AddMoveDownButton(SettingsNode* node, int id)
{
    char label[32];
    std::snprintf(label, sizeof label, "Down##%d", id);
    ImGui::SameLine();
    if (ImGui::SmallButton(label)) {
        loader->MoveNodeDownInHierarchy(node);
        loader->Reload();
    }
}

void ComponentsLoaderImguiEditor::ComponentContent(SettingsNode* node, int id)
{
    char popup[32];
    std::snprintf(popup, sizeof popup, "##content%d", id);
    if (!ImGui::BeginPopupContextItem(popup))
        return;
    ImGui::Text("Class name: %s", node->GetClassName().c_str());
    ImGui::TextUnformatted("Name: ");
    ImGui::SameLine();
    char name[255];
    editorCopy(name, sizeof name, node->GetName().c_str());
    // InputText reports each change, so the node and its component are renamed while the name is
    // being typed.
    if (ImGui::InputText("##Name", name, sizeof name))
        loader->UpdateNodeName(node, Kiln::String(name));

    if (!node->GetPresetPath().isEmpty() && ImGui::CollapsingHeader("Preset Params")) {
        ImGui::Text("Preset: %s", node->GetPresetPath().c_str());
        ImGui::TextUnformatted("Preset params");
        // The entries are edited in place: MakeInput changes the config the node holds, and
        // nothing has to be written back after the loop.
        for (auto& entry : node->EditPresetParameters()) {
            ImGui::TextUnformatted(entry.first.c_str());
            ImGui::SameLine();
            MakeInput(entry.second.Get());
            ImGui::SameLine();
            const Kiln::String del = Kiln::String::Format("Del##preset%s", entry.first.c_str());
            if (ImGui::SmallButton(del.c_str())) {
                // The name is copied first, because the entry it belongs to is the one being
                // removed.
                const Kiln::String key = entry.first;
                node->RemovePresetParameter(key);
                // The list just changed under the loop.
                break;
            }
        }
        CreateAvailablePresetParamsListBox(node);
    }
    if (ImGui::CollapsingHeader("Params")) {
        for (auto& entry : node->EditParameters()) {
            ImGui::TextUnformatted(entry.first.c_str());
            ImGui::SameLine();
            MakeInput(entry.second.Get());
            ImGui::SameLine();
            // The parameter name makes the button's id unique within the list, and the "preset"
            // prefix in the loop above keeps a name found in both lists from clashing.
            const Kiln::String del = Kiln::String::Format("Del##%s", entry.first.c_str());
            if (ImGui::SmallButton(del.c_str())) {
                const Kiln::String key = entry.first;
                node->RemoveParameter(key);
                break;
            }
        }
        CreateAvailableParamsListBox(node);
    }
    if (ImGui::Button("Delete")) {
        ImGui::CloseCurrentPopup();
        // The selection is a plain pointer, so it is cleared before the node goes and
        // ComponentLine never compares against a deleted one.
        if (selectedNode == node)
            selectedNode = nullptr;
        loader->DeleteSettingNode(node);
        loader->Reload();
    } else if (ImGui::Button("Save as preset")) {
        // The preset is generated from this node's subtree and named after the node, so a second
        // node of the same name saves to the same path.
        Ptr<Kiln::Config> preset = loader->GenerateConfig(node);
        const Kiln::String path = GetPresetPath(node->GetName());
        if (!preset || !preset->SaveAsYamlFile(path.c_str()))
            S3E_TRACE("UI", "Layout editor: preset %s cannot be written", path.c_str());
    }
    ImGui::EndPopup();
}

void ComponentsLoaderImguiEditor::CreateAvailableParamsListBox(SettingsNode* node)
{
    paramsListBox(node, false);
}

void ComponentsLoaderImguiEditor::CreateAvailablePresetParamsListBox(SettingsNode* node)
{
    paramsListBox(node, true);
}

// Lets the developer pick a parameter the node does not have yet, give it a value and add it. It
// needs the node's setter, the source of the definitions, so a node without one shows no list.
void ComponentsLoaderImguiEditor::paramsListBox(SettingsNode* node, bool preset)
{
    BasicComponentSetter* setter = loader->GetSetter(node);
    if (!setter)
        return;
    const Kiln::Config::Map& existing = preset ? node->GetPresetParameters() : node->GetParameters();
    const Kiln::ConfigParamsDefinitions definitions = setter->GetDefinitions();
    if (ImGui::BeginCombo(preset ? "Params list##presetparamscombo" : "Params list##paramscombo",
                          selectedDefinition.name.c_str())) {
        for (const Kiln::ConfigParamDefinition& definition : definitions) {
            // Parameters already set are left out, as they have their own input field above.
            if (editorHasKey(existing, definition.name))
                continue;
            if (ImGui::Selectable(definition.name.c_str(), definition.name == selectedDefinition.name))
                SelectDefinition(definition, preset);
        }
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    // A definition without predefined values gets a free text field; one with them gets a second
    // combo. AddSelectedParameter makes the same choice when it reads the value.
    if (selectedDefinition.values.empty()) {
        ImGui::InputText(preset ? "Custom value##paramcustomvalue" : "Custom value##customvalue",
                         preset ? presetValueBuffer : valueBuffer, sizeof valueBuffer);
    } else {
        const Kiln::String& chosen = preset ? selectedPresetValue : selectedValue;
        if (ImGui::BeginCombo(preset ? "Predefined value##presetvaluecombo" : "Predefined value##customvaluecombo",
                              chosen.c_str())) {
            for (const Kiln::String& value : selectedDefinition.values)
                if (ImGui::Selectable(value.c_str(), value == chosen))
                    selectedPredefined(preset, value);
            ImGui::EndCombo();
        }
    }
    if (ImGui::Button(preset ? "Add##presetparamadd" : "Add##paramadd"))
        AddSelectedParameter(node, preset);
    if (!selectedDefinition.help.isEmpty())
        ImGui::TextWrapped("%s", selectedDefinition.help.c_str());
}

// Draws fields for a value of any shape by recursion: a scalar is one text field, a sequence or
// map puts its elements side by side. [10, [20, 30]] gives three fields in one row. Edits go
// straight into the config passed in.
void ComponentsLoaderImguiEditor::MakeInput(Kiln::Config* value)
{
    if (!value)
        return;
    if (value->IsScalar()) {
        char label[40];
        // The config's address serves as a hidden label, so fields with equal text still have
        // different ids, and a field keeps its focus while its value changes.
        std::snprintf(label, sizeof label, "##%lld", static_cast<long long>(reinterpret_cast<intptr_t>(value)));
        char text[512];
        editorCopy(text, sizeof text, value->AsString().c_str());
        if (ImGui::InputText(label, text, sizeof text))
            value->AsScalar()->SetValue(text);
    } else if (value->IsSeq()) {
        bool first = true;
        for (const Ptr<Kiln::Config>& element : value->AsSeq()) {
            if (!first)
                ImGui::SameLine();
            first = false;
            // Nested fields get a fixed narrow width so that several fit on one line; each push is
            // matched by a pop within the same step.
            ImGui::PushItemWidth(80);
            MakeInput(element.Get());
            ImGui::PopItemWidth();
        }
    } else if (value->IsMap()) {
        bool first = true;
        for (const auto& entry : value->AsMap()) {
            if (!first)
                ImGui::SameLine();
            first = false;
            ImGui::Text("%s ", entry.first.c_str());
            ImGui::SameLine();
            ImGui::PushItemWidth(80);
            MakeInput(entry.second.Get());
            ImGui::PopItemWidth();
        }
    }
}

}  // namespace TEV
