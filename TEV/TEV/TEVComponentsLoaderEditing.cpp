// The layout editor's changes to a loaded layout: the node tree, the component tree and the
// setters change together, so that the next Reload shows what the nodes say.
#include "TEV/TEVComponentsLoader.h"

#include "TEV/TEVBasicComponentSetter.h"
#include "TEV/TEVComponent.h"
#include "TEV/TEVComponentFactory.h"
#include "TEV/TEVComponentSetterCreator.h"

#include "IwDebug.h"

#include <algorithm>
#include <memory>

namespace TEV {

using SettingsNode = ComponentsLoader::SettingsNode;

namespace {

// Whether `node` is `ancestor` or lies below it through own children.
bool editingIsWithin(const SettingsNode* ancestor, const SettingsNode* node)
{
    // A node counts as within itself, so ChangeNodeParent also refuses to drop a node onto itself.
    if (ancestor == node)
        return true;
    for (const Ptr<SettingsNode>& child : ancestor->GetChildren())
        if (editingIsWithin(child.Get(), node))
            return true;
    return false;
}

}  // namespace

// Depth-first search for the node whose own children hold `node`. With A > B > C, asking for C
// returns B. Asking for A returns null, because the members of the list passed in are never
// compared themselves, and callers take that null to mean top level or not in the tree. Preset
// children are not visited.
SettingsNode* ComponentsLoader::GetNodeParent(const SettingsNode::Nodes& nodes, SettingsNode* node) const
{
    for (const Ptr<SettingsNode>& candidate : nodes) {
        for (const Ptr<SettingsNode>& child : candidate->GetChildren())
            if (child.Get() == node)
                return candidate.Get();
        if (SettingsNode* found = GetNodeParent(candidate->GetChildren(), node))
            return found;
    }
    return nullptr;
}

// Adds the node first and builds its component and setter after it. If the factory makes no
// component for the class, the bare node is still returned and has no setter, so a non-null result
// does not promise a component.
SettingsNode* ComponentsLoader::AddEmptyNode(SettingsNode* parent, const Kiln::String& className)
{
    if (!parent || className.isEmpty())
        return nullptr;
    if (!componentFactory)
        componentFactory = CreateComponentFactory();
    SettingsNode* node = parent->AddChild(className);
    Ptr<Component> component = componentFactory->CreateComponent(className);
    if (!component)
        return node;
    // The new component is attached only when the parent has a component of its own; otherwise it
    // gets its setter but no place in the component tree here.
    if (BasicComponentSetter* parentSetter = GetSetter(parent))
        if (Component* parentComponent = parentSetter->GetComponent())
            parentComponent->Add(component);
    std::unique_ptr<ComponentSetterCreator> creator(CreateComponentSetterCreator());
    // The setter is stored under the node's address, the key by which DeleteSetters later finds
    // it.
    if (Ptr<BasicComponentSetter> setter = creator->CreateSetter(component.Get(), *node, this))
        setters.insert_or_assign(node, setter);
    return node;
}

// Builds a node from a mapping whose one key is the preset path, then leaves the component to
// CreateComponent, unlike AddEmptyNode, which makes component and setter itself.
SettingsNode* ComponentsLoader::AddEmptyPresetNode(SettingsNode* parent, const Kiln::String& presetPath)
{
    if (!parent || presetPath.isEmpty())
        return nullptr;
    if (!componentFactory)
        componentFactory = CreateComponentFactory();
    Ptr<Kiln::ConfigMapping> mapping = new Kiln::ConfigMapping;
    mapping->AddScalar(ID_PRESET, presetPath);
    SettingsNode* node = parent->AddChild(mapping.Get());
    BasicComponentSetter* parentSetter = GetSetter(parent);
    CreateComponent(parentSetter ? parentSetter->GetComponent() : nullptr, node);
    return node;
}

bool ComponentsLoader::ChangeNodeParent(SettingsNode* newParent, SettingsNode* node)
{
    // Moving A below its own descendant B would cut both off from the top-level list and leave
    // them holding each other, so this is checked before anything changes.
    if (!newParent || !node || editingIsWithin(node, newParent)) {
        S3E_TRACE("UI", "Layout editor: %s cannot move into its own subtree", node ? node->GetName().c_str() : "?");
        return false;
    }
    // Taking the node out of its old list may drop the last reference to it; this one keeps it
    // alive until AddChild.
    const Ptr<SettingsNode> keep(node);
    if (SettingsNode* oldParent = GetNodeParent(node))
        oldParent->RemoveChild(node);
    else
        std::erase_if(topLevelNodes, [node](const Ptr<SettingsNode>& n) { return n.Get() == node; });
    newParent->AddChild(node);
    BasicComponentSetter* setter = GetSetter(node);
    BasicComponentSetter* parentSetter = GetSetter(newParent);
    // The component follows only when both ends have one. Otherwise the move changes the node tree
    // alone.
    if (setter && setter->GetComponent() && parentSetter && parentSetter->GetComponent())
        setter->GetComponent()->ChangeParent(Ptr<Component>(parentSetter->GetComponent()), true);
    return true;
}

namespace {

// Swaps the node with its neighbour `step` places away; false at either end.
bool editingSwap(SettingsNode::Nodes& siblings, SettingsNode* node, int step)
{
    const auto it =
        std::find_if(siblings.begin(), siblings.end(), [node](const Ptr<SettingsNode>& n) { return n.Get() == node; });
    if (it == siblings.end())
        return false;
    const auto index = it - siblings.begin();
    // The index is signed, so the first node with step -1 gives -1 and is refused instead of
    // wrapping round. With three siblings, index 2 and step 1 give 3, which is refused too.
    const auto other = index + step;
    if (other < 0 || other >= static_cast<long>(siblings.size()))
        return false;
    std::swap(siblings[size_t(index)], siblings[size_t(other)]);
    return true;
}

}  // namespace

// Swaps the nodes first and moves the component only if that worked, so a node already at the top
// changes neither order. Top-level nodes have no parent and stay where they are.
void ComponentsLoader::MoveNodeUpInHierarchy(SettingsNode* node)
{
    SettingsNode* parent = GetNodeParent(node);
    if (!parent || !editingSwap(parent->children, node, -1))
        return;
    if (BasicComponentSetter* setter = GetSetter(node))
        if (Component* component = setter->GetComponent(); component && component->GetParent())
            component->GetParent()->MoveSubcomponentUp(component);
}

// The mirror of MoveNodeUpInHierarchy, with step 1; the last sibling stays put.
void ComponentsLoader::MoveNodeDownInHierarchy(SettingsNode* node)
{
    SettingsNode* parent = GetNodeParent(node);
    if (!parent || !editingSwap(parent->children, node, 1))
        return;
    if (BasicComponentSetter* setter = GetSetter(node))
        if (Component* component = setter->GetComponent(); component && component->GetParent())
            component->GetParent()->MoveSubcomponentDown(component);
}

void ComponentsLoader::DeleteSettingNode(SettingsNode* node)
{
    if (!node)
        return;
    // The erase at the end may release the list's reference, so the node is held until the method
    // returns.
    const Ptr<SettingsNode> keep(node);
    SettingsNode::Nodes* list = nullptr;
    if (std::any_of(topLevelNodes.begin(), topLevelNodes.end(),
                    [node](const Ptr<SettingsNode>& n) { return n.Get() == node; }))
        list = &topLevelNodes;
    else if (SettingsNode* parent = GetNodeParent(node))
        list = &parent->children;
    if (!list)
        return;
    // Setters go before the node leaves its list: they are keyed by node address and reached by
    // walking the node's children, so the subtree must still be whole.
    DeleteSetters(node);
    std::erase_if(*list, [node](const Ptr<SettingsNode>& n) { return n.Get() == node; });
}

// Clears a whole subtree, parent before children. A node without a setter is no reason to stop,
// since those below it may have one.
void ComponentsLoader::DeleteSetters(SettingsNode* node)
{
    if (!node)
        return;
    const auto it = setters.find(node);
    if (it != setters.end()) {
        // The component leaves the scene while its setter still exists, because the setter is what
        // performs the removal.
        if (it->second)
            it->second->RemoveComponentFromScene();
        setters.erase(it);
    }
    // Nodes that came from a preset are kept in a separate list and can have setters too, so both
    // lists are walked.
    for (const Ptr<SettingsNode>& child : node->GetPresetChildren())
        DeleteSetters(child.Get());
    for (const Ptr<SettingsNode>& child : node->GetChildren())
        DeleteSetters(child.Get());
}

void ComponentsLoader::UpdateNodeName(SettingsNode* node, const Kiln::String& name)
{
    if (!node)
        return;
    node->SetName(name);
    if (BasicComponentSetter* setter = GetSetter(node))
        if (Component* component = setter->GetComponent())
            component->SetName(name);
}

// Searches a config tree for maps with the wanted names and records each with the map that
// encloses it. `names` is used up on the way: a found name is erased, so a name listed once goes
// to its first match in document order, and what remains at the end was not found.
void ComponentsLoader::GetConfigMapByName(ConfigsByName& out, Kiln::Config* node, Kiln::Config* parent,
                                          std::vector<Kiln::String>& names)
{
    if (!node || names.empty())
        return;
    // A sequence is not a parent itself: its elements get the same `parent` the sequence was
    // given.
    if (node->IsSeq()) {
        for (const Ptr<Kiln::Config>& element : node->AsSeq()) {
            GetConfigMapByName(out, element.Get(), parent, names);
            if (names.empty())
                return;
        }
        return;
    }
    if (!node->IsMap())
        return;
    if (node->HasKey(ID_NAME)) {
        const Kiln::String name = (*node)[ID_NAME].AsString();
        const auto it = std::find(names.begin(), names.end(), name);
        if (it != names.end()) {
            Ptr<CLUpdateConfigs> found = new CLUpdateConfigs;
            found->config = node;
            found->parent = parent;
            out[name] = found;
            names.erase(it);
            if (names.empty())
                return;
        }
    }
    // A map that matched is still searched below, and now becomes the parent. For a map "panel"
    // with a child "ok", the entry for "ok" has the "panel" map as its parent.
    if (node->HasSeq(ID_CHILDREN))
        for (const Ptr<Kiln::Config>& child : (*node)[ID_CHILDREN].AsSeq()) {
            GetConfigMapByName(out, child.Get(), node, names);
            if (names.empty())
                return;
        }
}

}  // namespace TEV
