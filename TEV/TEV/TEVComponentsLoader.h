// Builds a component tree from a layout definition (YAML under "ComponentsConf/", or a tree
// already loaded) and keeps the node tree beside it. For each node it creates the component
// by class name, registers it by name and creates its setter; once the whole tree exists the
// setters apply the set parameters. Sizing is a separate pass that owners run after loading
// and after every change of the available size: a layout box's items are sized before the
// box arranges them, and their own children after that.
//
// A definition is a sequence of node mappings, or one node mapping. A node names its class
// ("class_name") or a preset file ("preset") whose class, name, parameters and children are
// its defaults; "name" names it (its class name when missing), "children" lists its child
// nodes, and every other key is a parameter for the node's setter. What cannot be built (an
// unknown class, a preset that cannot be read or that includes itself, a child that is not a
// node) leaves a trace line naming the file and is skipped; the rest of the tree is built.
#ifndef TEV_COMPONENTS_LOADER_H
#define TEV_COMPONENTS_LOADER_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnSoftLink.h"
#include "Kiln/KilnString.h"

#include <map>
#include <vector>

namespace TEV {

class BasicComponentSetter;
class Component;
class ComponentFactory;
class ComponentSetterCreator;
class StringManager;

class ComponentsLoader {
public:
    static const char* const ID_CLASS_NAME;
    static const char* const ID_NAME;
    static const char* const ID_CHILDREN;
    static const char* const ID_PRESET;

    // Preset path to its tree; a failed load is kept as null, so it is tried once.
    using PresetCache = std::map<Kiln::String, Ptr<Kiln::Config>>;

    class SettingsNode : public Kiln::RefCount {
    public:
        using Nodes = std::vector<Ptr<SettingsNode>>;

        // An empty node: a class name and nothing else (its name stays empty).
        explicit SettingsNode(const Kiln::String& className = Kiln::String());
        // Reads the value: a mapping with "class_name" or "preset" gives a full node,
        // anything else an empty one. Presets are read through the cache.
        SettingsNode(Kiln::Config* value, PresetCache* cache);

        const Kiln::String& GetClassName() const { return className; }
        const Kiln::String& GetName() const { return name; }
        void SetName(const Kiln::String& value) { name = value; }
        const Kiln::String& GetPresetPath() const { return presetPath; }
        const Kiln::Config::Map& GetParameters() const { return parameters; }
        const Kiln::Config::Map& GetPresetParameters() const { return presetParameters; }
        const Nodes& GetChildren() const { return children; }
        const Nodes& GetPresetChildren() const { return presetChildren; }
        // No class name: neither a component nor a setter can be made for it.
        bool IsEmpty() const { return className.isEmpty(); }

        // Editing. The AddChild forms append to the own children and return the new node.
        SettingsNode* AddChild(const Kiln::String& childClassName);
        // Read as a node of a definition, presets through this node's cache.
        SettingsNode* AddChild(Kiln::Config* value);
        SettingsNode* AddChild(SettingsNode* child);
        // Every occurrence.
        void RemoveChild(SettingsNode* child);
        void RemoveParameter(const Kiln::String& key);
        // Also into the preset's cached tree, so that saving the presets writes it.
        void AddPresetParameter(const std::pair<Kiln::String, Ptr<Kiln::Config>>& entry);
        void RemovePresetParameter(const Kiln::String& key);
        // Each replaces one part of the node from a node mapping, as reading does.
        void SetParameters(Kiln::Config* mapping);
        void SetChildren(Kiln::Config* mapping);
        void SetPreset(Kiln::Config* mapping);
        void SetPresetNames(Kiln::Config* mapping);
        void SetPresetParameters(Kiln::Config* mapping);
        void SetPresetChildren(Kiln::Config* mapping);
        // The own parameters, for the layout editor's value fields (they edit the trees).
        Kiln::Config::Map& EditParameters() { return parameters; }
        Kiln::Config::Map& EditPresetParameters() { return presetParameters; }

        // Every occurrence of the old name directly followed by "." becomes the new name.
        static Kiln::String ReplaceName(const Kiln::String& text, const Kiln::String& oldName,
                                        const Kiln::String& newName);
        // The same in the texts of a node mapping's "position" and "size" values and in its
        // children's, recursively; a "position" sequence has every occurrence replaced.
        static void ReplaceNameInPosAndSize(Kiln::Config* node, const Kiln::String& newName,
                                            const Kiln::String& oldName);

    private:
        friend class ComponentsLoader;
        // What reading one definition shares: the cache, the presets being read (by their
        // PresetKey: a preset met again among them includes itself), the nodes read so far
        // and the file named in trace lines.
        struct Reading {
            PresetCache* cache = nullptr;
            std::vector<Kiln::String> presets;
            Kiln::String file;
            size_t nodes = 0;
            bool nodesCut = false;
            // Whether one more node may be read; a trace line the first time not.
            bool RoomForNode();
        };
        static Kiln::String PresetKey(const Kiln::String& path);
        SettingsNode(Kiln::Config* value, Reading& reading);
        Reading freshReading() const;
        void readPreset(Kiln::Config* value, Reading& reading);
        void read(Kiln::Config* value, Reading& reading);
        void applyNameRules(Kiln::Config* mapping);
        static void readParameters(Kiln::Config* mapping, Kiln::Config::Map& out);
        static void readChildren(Kiln::Config* mapping, Reading& reading, Nodes& out);

        Kiln::String className;
        Kiln::String name;
        Kiln::String presetPath;
        Kiln::Config::Map parameters;
        Kiln::Config::Map presetParameters;
        Nodes children;
        Nodes presetChildren;
        PresetCache* presetCache = nullptr;
    };

    // One result of GetConfigMapByName: a node mapping and the mapping holding it in its
    // "children" (null at the top level). Neither is owned.
    struct CLUpdateConfigs : public Kiln::RefCount {
        Kiln::Config* config = nullptr;
        Kiln::Config* parent = nullptr;
    };
    using ConfigsByName = std::map<Kiln::String, Ptr<CLUpdateConfigs>>;

    ComponentsLoader();
    virtual ~ComponentsLoader();
    ComponentsLoader(const ComponentsLoader&) = delete;
    ComponentsLoader& operator=(const ComponentsLoader&) = delete;

    // The same root and string manager, nothing else.
    virtual ComponentsLoader* Clone();
    virtual ComponentFactory* CreateComponentFactory();
    // A new creator, owned by the caller.
    virtual ComponentSetterCreator* CreateComponentSetterCreator();

    // Top-level nodes are created under the root; without one, the first top-level node's
    // component becomes the root and the others its children.
    void SetRootComponent(Component* value);
    Ptr<Component> GetRoot() const;
    void SetStringManager(StringManager* value);
    StringManager* GetStringManager() const { return stringManager; }
    void SetUIScale(float value) { uiScale = value; }
    float GetUIScale() const { return uiScale; }
    std::vector<Kiln::String> GetAvailableClassNames() const;
    bool IsConfigLoaded() const { return !topLevelNodes.empty(); }
    const Kiln::String& GetFilePath() const { return filePath; }
    // The file of the definition being loaded (or last loaded), for trace lines.
    const Kiln::String& GetSourceName() const { return sourceName; }

    // A file that cannot be read or parsed changes nothing.
    bool Load(const Kiln::String& path);
    void Load(Kiln::Config* tree);
    // As Load, but components of names already known are kept and set again.
    bool Update(const Kiln::String& path);
    void LoadSettings(Kiln::Config* tree);
    // renameRoot names the root "root" first.
    void Resize(bool renameRoot);
    void Reload();
    void ReloadFromFile();
    void ResizeNode(SettingsNode* node);
    void ResizeNodes(const SettingsNode::Nodes& nodes);
    void ResizeFromSpecificComponent(const Kiln::String& name);

    // Null when unknown or gone.
    Component* GetComponent(const Kiln::String& name) const;
    std::vector<Component*> GetTopLevelComponents() const;
    const SettingsNode::Nodes& GetTopLevelNodes() const { return topLevelNodes; }
    BasicComponentSetter* GetSetter(SettingsNode* node) const;

    // Editing: the node tree, the components and the setters change together; parameters
    // apply at the next Reload. Parents are searched through own children only, so top-level
    // nodes and preset children have none.
    SettingsNode* GetNodeParent(const SettingsNode::Nodes& nodes, SettingsNode* node) const;
    SettingsNode* GetNodeParent(SettingsNode* node) const { return GetNodeParent(topLevelNodes, node); }
    // The new node and its component and setter; no parameter applied, no name indexed.
    SettingsNode* AddEmptyNode(SettingsNode* parent, const Kiln::String& className);
    SettingsNode* AddEmptyPresetNode(SettingsNode* parent, const Kiln::String& presetPath);
    // False (nothing changes) when the node would move into its own subtree.
    bool ChangeNodeParent(SettingsNode* newParent, SettingsNode* node);
    void MoveNodeUpInHierarchy(SettingsNode* node);
    void MoveNodeDownInHierarchy(SettingsNode* node);
    void DeleteSettingNode(SettingsNode* node);
    // The node's setters and every one below it; their components leave their parents.
    void DeleteSetters(SettingsNode* node);
    void UpdateNodeName(SettingsNode* node, const Kiln::String& name);

    // The node tree written back: a sequence of one mapping per top-level node.
    Ptr<Kiln::Config> GenerateConfigFromNodes();
    void GenerateNodeConfig(Kiln::ConfigSequence* out, SettingsNode* node);
    Ptr<Kiln::Config> GenerateConfig(SettingsNode* node);
    // Writes every preset tree that loaded as YAML at its own path.
    void SavePresetConfigs();
    // A definition from the live components under the root, through their setters' saves.
    Ptr<Kiln::Config> CreateConfig();
    void CreateComponentConfig(Kiln::ConfigSequence* out, Component* component, ComponentSetterCreator* creator);
    // Depth first through "children": each mapping whose "name" is one of the names is
    // stored under it and the name leaves the list; stops once the list is empty.
    static void GetConfigMapByName(ConfigsByName& out, Kiln::Config* node, Kiln::Config* parent,
                                   std::vector<Kiln::String>& names);

protected:
    void CreateComponent(Component* parent, SettingsNode* node);
    void CreateChilds(Component* parent, const SettingsNode::Nodes& nodes);
    void SetBySetters(const SettingsNode::Nodes& nodes);
    void ResizeBySetters(const SettingsNode::Nodes& nodes);
    void ProcessLayoutResize(SettingsNode* node, BasicComponentSetter* setter);
    void ProcessChildrenOfLayoutSizes(const SettingsNode::Nodes& nodes);

private:
    Ptr<Kiln::Config> readFile(const Kiln::String& path);
    void renameRoot();

    Kiln::String filePath;
    Kiln::String sourceName;
    SettingsNode::Nodes topLevelNodes;
    // Not owned: the owner keeps it alive; the link turns null should it die.
    Kiln::SoftLinkPtr<Component> root;
    StringManager* stringManager = nullptr;
    std::map<Kiln::String, Kiln::SoftLinkPtr<Component>> nameIndex;
    std::map<Kiln::String, Ptr<Component>> reuseMap;
    std::map<SettingsNode*, Ptr<BasicComponentSetter>> setters;
    PresetCache presetCache;
    ComponentFactory* componentFactory = nullptr;
    float uiScale = 1.0f;
};

}  // namespace TEV

#endif
