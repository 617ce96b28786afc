/*
 * Turns a layout definition into live components in separate passes over one node tree:
 * LoadSettings reads the nodes, CreateComponent makes a component and a setter for each, and
 * SetBySetters applies the parameters once all of them exist. Sizing is a later call that the
 * owner makes. The setters map, keyed by node, links the passes: a node without a setter drops out
 * of setting and sizing together with everything below it. Update runs the same path with a map of
 * components to reuse. The layout can be written back from the nodes or from the live components.
 */
#include "TEV/TEVComponentsLoader.h"

#include "TEV/TEVBasicComponentSetter.h"
#include "TEV/TEVComponent.h"
#include "TEV/TEVComponentFactory.h"
#include "TEV/TEVComponentSetterCreator.h"
#include "TEV/TEVLayoutBoxSetter.h"

#include "Kiln/KilnConfigParams.h"

#include "IwDebug.h"

#include <memory>

namespace TEV {

// The writers below use the same keys as the reading side, so what they produce can be loaded
// again.
const char* const ComponentsLoader::ID_CLASS_NAME = "class_name";
const char* const ComponentsLoader::ID_NAME = "name";
const char* const ComponentsLoader::ID_CHILDREN = "children";
const char* const ComponentsLoader::ID_PRESET = "preset";

namespace {

// Whether adding `child` under `parent` would make the child its own ancestor.
bool loaderWouldCycle(Component* parent, Component* child)
{
    // Starts at the parent itself, so a component placed under itself also counts. With A holding
    // B and B holding C, putting A under C walks C, B, A and returns true.
    for (Component* c = parent; c; c = c->GetParent())
        if (c == child)
            return true;
    return false;
}

// The result may point into the source string, so it must not outlive that string or a change to
// it.
const char* sourceText(const Kiln::String& source)
{
    return source.isEmpty() ? "(tree)" : source.c_str();
}

}  // namespace

ComponentsLoader::ComponentsLoader() = default;

ComponentsLoader::~ComponentsLoader()
{
    // Owned through a raw pointer and created by the first LoadSettings; for a loader that never
    // loaded this deletes null, which does nothing.
    delete componentFactory;
}

// The copy is a plain ComponentsLoader, so a subclass with its own factory or setters must
// override this to keep them. It has no nodes or setters until it loads something, and the caller
// owns it.
ComponentsLoader* ComponentsLoader::Clone()
{
    ComponentsLoader* copy = new ComponentsLoader;
    copy->SetRootComponent(root.Get());
    copy->SetStringManager(stringManager);
    return copy;
}

// LoadSettings calls this once and keeps the result, which the destructor deletes, so an override
// must return an object made with new.
ComponentFactory* ComponentsLoader::CreateComponentFactory()
{
    return new ComponentFactory;
}

ComponentSetterCreator* ComponentsLoader::CreateComponentSetterCreator()
{
    return new ComponentSetterCreator;
}

// Decides where later loads attach their top-level nodes; components already created are not
// moved.
void ComponentsLoader::SetRootComponent(Component* value)
{
    root.AssignPtr(value);
}

Ptr<Component> ComponentsLoader::GetRoot() const
{
    return Ptr<Component>(root.Get());
}

void ComponentsLoader::SetStringManager(StringManager* value)
{
    stringManager = value;
    // Setters that already exist are told as well, so a change after loading reaches them.
    for (auto& entry : setters)
        if (entry.second)
            entry.second->SetStringManager(value);
}

std::vector<Kiln::String> ComponentsLoader::GetAvailableClassNames() const
{
    // The factory appears with the first load, so before that the list is empty.
    return componentFactory ? componentFactory->GetAvailableClassNames() : std::vector<Kiln::String>();
}

// ---- Loading ----

Ptr<Kiln::Config> ComponentsLoader::readFile(const Kiln::String& path)
{
    // Callers read the file before they touch any member, which is what lets a failed read leave
    // the loaded layout as it was.
    Ptr<Kiln::Config> tree = Kiln::Config::LoadFromYaml(path.c_str());
    if (!tree)
        S3E_TRACE("UI", "Layout %s cannot be read: the loaded layout stays", path.c_str());
    return tree;
}

bool ComponentsLoader::Load(const Kiln::String& path)
{
    Ptr<Kiln::Config> tree = readFile(path);
    if (!tree)
        return false;
    // Without reuse entries each node gets a new component. The path may be this loader's own
    // filePath, as ReloadFromFile passes it, so filePath must not be cleared before this point.
    reuseMap.clear();
    // Set before LoadSettings, which needs it for its trace lines and to notice a layout that
    // includes itself.
    sourceName = path;
    LoadSettings(tree.Get());
    filePath = path;
    return true;
}

void ComponentsLoader::Load(Kiln::Config* tree)
{
    reuseMap.clear();
    // With no name the trace lines say "(tree)" and no file counts as including itself. Afterwards
    // the name returns to that of the last file loaded.
    sourceName = Kiln::String();
    LoadSettings(tree);
    sourceName = filePath;
}

bool ComponentsLoader::Update(const Kiln::String& path)
{
    Ptr<Kiln::Config> tree = readFile(path);
    if (!tree)
        return false;
    reuseMap.clear();
    // LoadSettings empties nameIndex, so the components are collected first. Links whose component
    // has died are skipped, and the Ptr values hold the rest until their nodes claim them.
    for (const auto& entry : nameIndex)
        if (Component* c = entry.second.Get())
            reuseMap[entry.first] = c;
    sourceName = path;
    LoadSettings(tree.Get());
    filePath = path;
    // Drops the references to components whose names the new definition did not use.
    reuseMap.clear();
    return true;
}

void ComponentsLoader::LoadSettings(Kiln::Config* tree)
{
    // The setters are keyed by raw node pointers, so they must go together with the nodes: a new
    // node could be given the address of an old one and find its setter. presetCache is kept, so a
    // preset read by an earlier load is not read again.
    setters.clear();
    nameIndex.clear();
    topLevelNodes.clear();
    if (!componentFactory)
        componentFactory = CreateComponentFactory();

    // One Reading serves all the top-level nodes, so they share the preset cache and the count of
    // nodes read.
    SettingsNode::Reading reading;
    reading.cache = &presetCache;
    reading.file = sourceText(sourceName);
    // A layout that names itself as a preset includes itself.
    if (!sourceName.isEmpty())
        reading.presets.push_back(SettingsNode::PresetKey(sourceName));
    // A sequence gives a node for each element, even an unusable one, which CreateComponent then
    // reports and skips. A single mapping without a class or a preset gives no node at all.
    if (tree && tree->IsSeq()) {
        for (const Ptr<Kiln::Config>& element : tree->AsSeq())
            topLevelNodes.push_back(Ptr<SettingsNode>(new SettingsNode(element.Get(), reading)));
    } else if (tree && tree->IsMap() && (tree->HasKey(ID_CLASS_NAME) || tree->HasKey(ID_PRESET))) {
        topLevelNodes.push_back(Ptr<SettingsNode>(new SettingsNode(tree, reading)));
    }

    // The root is fetched anew for each node because the first one may have just become the root;
    // the following nodes then go under it.
    for (const Ptr<SettingsNode>& node : topLevelNodes)
        CreateComponent(root.Get(), node.Get());
    SetBySetters(topLevelNodes);
}

void ComponentsLoader::CreateComponent(Component* parent, SettingsNode* node)
{
    if (!node)
        return;
    if (node->IsEmpty()) {
        S3E_TRACE("UI", "Layout %s: a child of %s is not a node with a class or a preset: it is skipped",
                  sourceText(sourceName), parent ? parent->GetName().c_str() : "the root");
        return;
    }
    Ptr<Component> component;
    // Taking the entry out of the map means a component is reused once: a second node of the same
    // name gets a new one.
    const auto reused = reuseMap.find(node->GetName());
    if (reused != reuseMap.end()) {
        component = reused->second;
        reuseMap.erase(reused);
        // The root of a loader without one of its own is the first node's component: it
        // stays the root. Any other ancestor of the parent cannot become its child.
        if (component && parent && component.Get() != parent && loaderWouldCycle(parent, component.Get())) {
            S3E_TRACE("UI", "Layout %s: node %s would become its own ancestor: a new one is made",
                      sourceText(sourceName), node->GetName().c_str());
            // Clearing it leads into the creation below, so the node is still built.
            component = nullptr;
        }
    }
    if (!component) {
        component = componentFactory->CreateComponent(node->GetClassName());
        if (!component) {
            S3E_TRACE("UI", "Layout %s: node %s: unknown class_name %s: the node and its children are skipped",
                      sourceText(sourceName), node->GetName().c_str(), node->GetClassName().c_str());
            return;
        }
        component->SetName(node->GetName());
    }
    // A later node of the same name replaces the earlier one here: of two nodes called "icon",
    // GetComponent finds the one created last.
    nameIndex[node->GetName()].AssignPtr(component.Get());

    // A reused component that is itself the parent is neither added to itself nor set as root
    // again. Without a parent the first component becomes the root.
    if (parent && parent != component.Get())
        parent->Add(component);
    else if (!root.Get())
        root.AssignPtr(component.Get());

    std::unique_ptr<ComponentSetterCreator> creator(CreateComponentSetterCreator());
    Ptr<BasicComponentSetter> setter = creator->CreateSetter(component.Get(), *node, this);
    if (!setter) {
        S3E_TRACE("UI", "Layout %s: node %s: class_name %s has no setter: its keys are not applied",
                  sourceText(sourceName), node->GetName().c_str(), node->GetClassName().c_str());
        return;
    }
    setters.emplace(node, setter);
    // Released before the recursion, so a deep layout does not hold one creator for each level.
    creator.reset();

    // Preset children come before the node's own, and the setting and sizing passes keep the same
    // order.
    CreateChilds(component.Get(), node->GetPresetChildren());
    CreateChilds(component.Get(), node->GetChildren());
}

void ComponentsLoader::CreateChilds(Component* parent, const SettingsNode::Nodes& nodes)
{
    for (const Ptr<SettingsNode>& child : nodes)
        CreateComponent(parent, child.Get());
}

// Sets a node before its children. GetSetter returns null for a node that was not built, and its
// subtree is then passed over.
void ComponentsLoader::SetBySetters(const SettingsNode::Nodes& nodes)
{
    for (const Ptr<SettingsNode>& node : nodes) {
        BasicComponentSetter* setter = GetSetter(node.Get());
        if (!setter)
            continue;
        setter->Set(*node);
        SetBySetters(node->GetPresetChildren());
        SetBySetters(node->GetChildren());
    }
}

// ---- Sizing ----

namespace {

bool isLayoutBoxSetter(BasicComponentSetter* setter)
{
    return setter && setter->Is(LayoutBoxSetter::CLASS_NAME);
}

}  // namespace

// Sizes a parent before its children, so they can be measured against its new size. A layout box
// leaves this path because its items must be sized before it can arrange them.
void ComponentsLoader::ResizeBySetters(const SettingsNode::Nodes& nodes)
{
    for (const Ptr<SettingsNode>& node : nodes) {
        BasicComponentSetter* setter = GetSetter(node.Get());
        if (!setter)
            continue;
        setter->Resize(*node);
        if (isLayoutBoxSetter(setter)) {
            ProcessLayoutResize(node.Get(), setter);
        } else {
            ResizeBySetters(node->GetPresetChildren());
            ResizeBySetters(node->GetChildren());
        }
    }
}

// Takes items A and B of a box in this order: Resize on A, Resize on B, DoLayout, then the
// children of A and of B. Moving the last step forward would size those children before the box
// has arranged A and B.
void ComponentsLoader::ProcessLayoutResize(SettingsNode* node, BasicComponentSetter* setter)
{
    for (const SettingsNode::Nodes* items : {&node->GetPresetChildren(), &node->GetChildren()})
        for (const Ptr<SettingsNode>& item : *items)
            if (BasicComponentSetter* itemSetter = GetSetter(item.Get()))
                itemSetter->Resize(*item);
    // The cast is valid because both callers test with isLayoutBoxSetter first.
    static_cast<LayoutBoxSetter*>(setter)->DoLayout();
    ProcessChildrenOfLayoutSizes(node->GetPresetChildren());
    ProcessChildrenOfLayoutSizes(node->GetChildren());
}

// The items were already resized by their box and are not resized again here, which could undo
// what the box gave them; only what lies below them is handled. An item that is itself a box goes
// through the box steps again, one level down.
void ComponentsLoader::ProcessChildrenOfLayoutSizes(const SettingsNode::Nodes& nodes)
{
    for (const Ptr<SettingsNode>& node : nodes) {
        BasicComponentSetter* setter = GetSetter(node.Get());
        if (!setter)
            continue;
        if (isLayoutBoxSetter(setter)) {
            ProcessLayoutResize(node.Get(), setter);
        } else {
            ResizeBySetters(node->GetPresetChildren());
            ResizeBySetters(node->GetChildren());
        }
    }
}

// Renames the component only. Neither nameIndex nor the node changes, so GetComponent still finds
// it under the node's name.
void ComponentsLoader::renameRoot()
{
    if (Component* r = root.Get())
        r->SetName("root");
}

void ComponentsLoader::Resize(bool rename)
{
    if (rename)
        renameRoot();
    ResizeBySetters(topLevelNodes);
}

// Works from the nodes in memory without reading a file, so edited parameters take effect and the
// components stay the same objects. Parameters are applied before sizing because the sizes may
// depend on them.
void ComponentsLoader::Reload()
{
    SetBySetters(topLevelNodes);
    renameRoot();
    ResizeBySetters(topLevelNodes);
}

void ComponentsLoader::ReloadFromFile()
{
    // Load creates new components, so the old children are taken out first; otherwise both sets
    // would hang under the root.
    if (Component* r = root.Get())
        r->RemoveAllChildren();
    Load(filePath);
    renameRoot();
    ResizeBySetters(topLevelNodes);
}

// Sizes this one component, without its children and without arranging a layout box.
void ComponentsLoader::ResizeNode(SettingsNode* node)
{
    if (BasicComponentSetter* setter = GetSetter(node))
        setter->Resize(*node);
}

void ComponentsLoader::ResizeNodes(const SettingsNode::Nodes& nodes)
{
    for (const Ptr<SettingsNode>& node : nodes)
        ResizeNode(node.Get());
}

void ComponentsLoader::ResizeFromSpecificComponent(const Kiln::String& name)
{
    // Of several nodes of the name, the first in the map's order.
    for (const auto& entry : setters) {
        if (entry.first->GetName() == name) {
            // A list of one node sends the component and its subtree through the same rules as a
            // full pass, while its parents and siblings stay as they are. The count lives in the
            // node itself, so a Ptr made from the raw key shares it with the existing ones.
            ResizeBySetters(SettingsNode::Nodes{Ptr<SettingsNode>(entry.first)});
            return;
        }
    }
}

// ---- Lookup ----

Component* ComponentsLoader::GetComponent(const Kiln::String& name) const
{
    const auto it = nameIndex.find(name);
    return it == nameIndex.end() ? nullptr : it->second.Get();
}

// Nodes without a setter are left out, so the result can be shorter than GetTopLevelNodes and the
// positions in the two need not match.
std::vector<Component*> ComponentsLoader::GetTopLevelComponents() const
{
    std::vector<Component*> out;
    for (const Ptr<SettingsNode>& node : topLevelNodes)
        if (BasicComponentSetter* setter = GetSetter(node.Get()))
            out.push_back(setter->GetComponent());
    return out;
}

// Null for a node that was skipped while building, for one of an earlier load and for a null node.
BasicComponentSetter* ComponentsLoader::GetSetter(SettingsNode* node) const
{
    const auto it = setters.find(node);
    return it == setters.end() ? nullptr : it->second.Get();
}

// ---- Writing ----

Ptr<Kiln::Config> ComponentsLoader::GenerateConfigFromNodes()
{
    Ptr<Kiln::ConfigSequence> sequence = new Kiln::ConfigSequence;
    for (const Ptr<SettingsNode>& node : topLevelNodes)
        GenerateNodeConfig(sequence.Get(), node.Get());
    return Ptr<Kiln::Config>(sequence.Get());
}

void ComponentsLoader::GenerateNodeConfig(Kiln::ConfigSequence* out, SettingsNode* node)
{
    if (Ptr<Kiln::Config> mapping = GenerateConfig(node))
        out->Add(mapping.Get());
}

Ptr<Kiln::Config> ComponentsLoader::GenerateConfig(SettingsNode* node)
{
    if (!node)
        return Ptr<Kiln::Config>();
    Ptr<Kiln::ConfigMapping> mapping = new Kiln::ConfigMapping;
    // A node is written with either its preset or its class, since a preset already supplies the
    // class.
    if (!node->GetPresetPath().isEmpty())
        mapping->AddScalar(ID_PRESET, node->GetPresetPath());
    else
        mapping->AddScalar(ID_CLASS_NAME, node->GetClassName());
    if (!node->GetName().isEmpty())
        mapping->AddScalar(ID_NAME, node->GetName());
    // Only the node's own parameters and children are written. Those of the preset come back when
    // the preset is read, and writing them here would make copies of them.
    for (const auto& entry : node->GetParameters())
        mapping->Add(entry.first.c_str(), entry.second.Get());
    if (!node->GetChildren().empty()) {
        Ptr<Kiln::ConfigSequence> children = new Kiln::ConfigSequence;
        for (const Ptr<SettingsNode>& child : node->GetChildren())
            GenerateNodeConfig(children.Get(), child.Get());
        mapping->Add(ID_CHILDREN, children.Get());
    }
    return Ptr<Kiln::Config>(mapping.Get());
}

void ComponentsLoader::SavePresetConfigs()
{
    // Null entries are presets that failed to load, so there is nothing to write for them. The
    // others are all written, changed or not.
    for (const auto& entry : presetCache)
        if (entry.second && !entry.second->SaveAsYamlFile(entry.first.c_str()))
            S3E_TRACE("UI", "Preset %s cannot be written", entry.first.c_str());
}

Ptr<Kiln::Config> ComponentsLoader::CreateConfig()
{
    Ptr<Kiln::ConfigSequence> sequence = new Kiln::ConfigSequence;
    std::unique_ptr<ComponentSetterCreator> creator(CreateComponentSetterCreator());
    // The root itself is not written, only its children, so they can be loaded under another root.
    // Without a root the result is an empty sequence.
    if (Component* r = root.Get())
        for (const Ptr<Component>& child : r->GetChildren())
            CreateComponentConfig(sequence.Get(), child.Get(), creator.get());
    return Ptr<Kiln::Config>(sequence.Get());
}

void ComponentsLoader::CreateComponentConfig(Kiln::ConfigSequence* out, Component* component,
                                             ComponentSetterCreator* creator)
{
    if (!out || !component || !creator)
        return;
    // An empty class name means the creator has no name for this component; it is left out
    // together with everything below it.
    const Kiln::String className = creator->GetClassName(component);
    if (className.isEmpty())
        return;
    // The setter that built the component knows what the component does not keep (the path
    // of its image); a component made elsewhere gets a new one.
    Ptr<BasicComponentSetter> setter;
    // The map is keyed by node, so finding the setter of a component takes a scan of all the
    // entries.
    for (const auto& entry : setters)
        if (entry.second && entry.second->GetComponent() == component)
            setter = entry.second;
    if (!setter) {
        setter = creator->CreateSetter(component);
        if (!setter)
            return;
        // A new setter knows neither its loader nor its component, so both are set before its
        // definitions are used to produce the parameters.
        setter->SetLoader(this);
        setter->SetComponent(component);
    }
    Ptr<Kiln::ConfigMapping> mapping = Kiln::ConfigParamsLoader(setter->GetDefinitions()).CreateConfig();
    mapping->AddScalar(ID_CLASS_NAME, className);
    if (!component->GetName().isEmpty())
        mapping->AddScalar(ID_NAME, component->GetName());
    // A component's own parts are not the layout's: only what Add was given is saved.
    const Component* holder = component->GetAddedChildrenHolder();
    if (!holder->GetChildren().empty()) {
        Ptr<Kiln::ConfigSequence> children = new Kiln::ConfigSequence;
        // A component with one part of its own and two added children writes two entries. Writing
        // the own part too would add it a second time on loading.
        for (const Ptr<Component>& child : holder->GetChildren())
            if (!holder->IsOwnPart(child.Get()))
                CreateComponentConfig(children.Get(), child.Get(), creator);
        mapping->Add(ID_CHILDREN, children.Get());
    }
    out->Add(mapping.Get());
}

}  // namespace TEV
