// Reading one node of a layout definition, its presets, and the name rewriting of position
// and size texts.
#include "TEV/TEVComponentsLoader.h"

#include "IwDebug.h"
#include "IwPath.h"

#include <algorithm>
#include <cstring>

namespace TEV {

using SettingsNode = ComponentsLoader::SettingsNode;

namespace {

// Presets may name presets: a definition that nests them deeper, or expands more nodes in
// one load, than any screen needs is a loop in disguise (or a broken file) and is cut there.
constexpr size_t kMaxPresetDepth = 16;
constexpr size_t kMaxNodesPerLoad = 20000;

}  // namespace

Kiln::String SettingsNode::PresetKey(const Kiln::String& path)
{
    // "./a//b.yaml" and "a/b.yaml" name one file: the self-inclusion check compares this form.
    char buffer[IW_PATH_MAX];
    // A path that fills the buffer is cut, so one byte stays free for the terminator written
    // below.
    const size_t n = std::min<size_t>(size_t(path.length()), IW_PATH_MAX - 1);
    std::memcpy(buffer, path.c_str(), n);
    buffer[n] = 0;
    IwPathNorm(buffer, S3E_TRUE);
    return Kiln::String(buffer);
}

// Asked by readChildren before it builds a child; the count itself goes up in read, so a refusal
// here costs nothing. Once it has refused, it refuses for the rest of that load.
bool SettingsNode::Reading::RoomForNode()
{
    if (nodes < kMaxNodesPerLoad)
        return true;
    // nodesCut keeps this to one message per load, however many child lists are cut short
    // afterwards.
    if (!nodesCut)
        S3E_TRACE("UI", "Layout %s: more than %d nodes with their presets: the rest is left out", file.c_str(),
                  int(kMaxNodesPerLoad));
    nodesCut = true;
    return false;
}

SettingsNode::SettingsNode(const Kiln::String& nodeClassName) : className(nodeClassName) {}

// Starts a load: the Reading made here carries an empty preset stack and a node count of zero, and
// is handed by reference to all nodes below. The cache pointer is also kept in the node, because
// later edits need it to find presets.
SettingsNode::SettingsNode(Kiln::Config* value, PresetCache* cache)
{
    Reading reading;
    reading.cache = cache;
    presetCache = cache;
    read(value, reading);
}

// Used for children. Sharing the parent's Reading makes the node limit and the self-inclusion
// check hold for the whole tree instead of for one node.
SettingsNode::SettingsNode(Kiln::Config* value, Reading& reading) : presetCache(reading.cache)
{
    read(value, reading);
}

void SettingsNode::read(Kiln::Config* value, Reading& reading)
{
    // A value with neither a class nor a preset leaves the node empty and uncounted. readChildren
    // still keeps such a node in its list, so child positions match the file.
    if (!value || !value->IsMap() ||
        (!value->HasKey(ComponentsLoader::ID_CLASS_NAME) && !value->HasKey(ComponentsLoader::ID_PRESET)))
        return;
    ++reading.nodes;
    // The preset comes first so that the node's own keys win. With a preset of class "Button"
    // named "ok" and a node that holds just the preset key and the name "cancel", the result is
    // class "Button", name "cancel".
    readPreset(value, reading);
    applyNameRules(value);
    readParameters(value, parameters);
    readChildren(value, reading, children);
}

// Replaces all preset data of the node. The old values are cleared before anything can fail, so a
// missing, unreadable or refused preset leaves empty lists, while presetPath keeps the text from
// the definition.
void SettingsNode::readPreset(Kiln::Config* value, Reading& reading)
{
    presetPath = Kiln::String();
    presetParameters.clear();
    presetChildren.clear();
    if (value && value->IsMap() && value->HasKey(ComponentsLoader::ID_PRESET))
        presetPath = (*value)[ComponentsLoader::ID_PRESET].AsString();
    if (presetPath.isEmpty())
        return;
    Kiln::Config* preset = nullptr;
    const Kiln::String key = PresetKey(presetPath);
    // reading.presets is a stack of the presets being expanded right now, not a list of those
    // seen. Two siblings may therefore use the same preset; just a preset inside itself is
    // refused.
    const bool includesItself = std::find(reading.presets.begin(), reading.presets.end(), key) != reading.presets.end();
    if (includesItself) {
        S3E_TRACE("UI", "Layout %s: preset %s includes itself: its values are left out", reading.file.c_str(),
                  presetPath.c_str());
    } else if (reading.presets.size() > kMaxPresetDepth) {
        S3E_TRACE("UI", "Layout %s: presets nest deeper than %d at %s: its values are left out", reading.file.c_str(),
                  int(kMaxPresetDepth), presetPath.c_str());
    } else if (reading.cache) {
        auto it = reading.cache->find(presetPath);
        if (it == reading.cache->end()) {
            Ptr<Kiln::Config> loaded = Kiln::Config::LoadFromFile(presetPath.c_str(), Kiln::Config::COMPRESSION_LZ4);
            if (!loaded)
                S3E_TRACE("UI", "Layout %s: preset %s cannot be read", reading.file.c_str(), presetPath.c_str());
            // A failed load is stored as a null entry, so the file is tried and reported once per
            // cache and not again for each node that names it. The key is the path as written,
            // which cachedPreset relies on.
            it = reading.cache->emplace(presetPath, loaded).first;
        }
        preset = it->second.Get();
    }
    if (preset) {
        // The key must be on the stack while the preset's children are read, since that is where a
        // nested use of the same preset is caught. The pop afterwards frees it for the next
        // sibling.
        reading.presets.push_back(key);
        applyNameRules(preset);
        readParameters(preset, presetParameters);
        readChildren(preset, reading, presetChildren);
        reading.presets.pop_back();
    }
}

// Each edit counts as a load of its own, with a fresh node count and preset stack. The file text
// serves the trace messages.
SettingsNode::Reading SettingsNode::freshReading() const
{
    Reading reading;
    reading.cache = presetCache;
    reading.file = "(editor)";
    return reading;
}

// ---- Editing ----

SettingsNode* SettingsNode::AddChild(const Kiln::String& childClassName)
{
    Ptr<SettingsNode> child = new SettingsNode(childClassName);
    // Without the cache the child could not load a preset when SetPreset is called on it later.
    child->presetCache = presetCache;
    children.push_back(child);
    return child.Get();
}

// The new node is appended and returned even when the value cannot be read; it is then empty, not
// null.
SettingsNode* SettingsNode::AddChild(Kiln::Config* value)
{
    Reading reading = freshReading();
    children.push_back(Ptr<SettingsNode>(new SettingsNode(value, reading)));
    return children.back().Get();
}

// Does not take the child out of a former parent: when a node is moved, the caller has to remove
// it there.
SettingsNode* SettingsNode::AddChild(SettingsNode* child)
{
    if (!child)
        return nullptr;
    children.push_back(Ptr<SettingsNode>(child));
    return child;
}

void SettingsNode::RemoveChild(SettingsNode* child)
{
    // The caller may hold the node only through this list: it must outlive the erase.
    const Ptr<SettingsNode> keep(child);
    std::erase_if(children, [child](const Ptr<SettingsNode>& c) { return c.Get() == child; });
}

void SettingsNode::RemoveParameter(const Kiln::String& key)
{
    parameters.erase(key);
}

namespace {

// Looks up and never loads: null means no cache, no preset, a preset not read yet, one that failed
// to load, or one that is not a mapping.
Kiln::Config* cachedPreset(ComponentsLoader::PresetCache* cache, const Kiln::String& path)
{
    if (!cache || path.isEmpty())
        return nullptr;
    const auto it = cache->find(path);
    return it == cache->end() || !it->second || !it->second->IsMap() ? nullptr : it->second.Get();
}

}  // namespace

// Changes both this node's map and the cached tree of the preset. Nodes read from that cache
// afterwards get the new value; nodes already built keep the map they have.
void SettingsNode::AddPresetParameter(const std::pair<Kiln::String, Ptr<Kiln::Config>>& entry)
{
    if (entry.first.isEmpty() || !entry.second)
        return;
    presetParameters.insert_or_assign(entry.first, entry.second);
    if (Kiln::Config* preset = cachedPreset(presetCache, presetPath))
        preset->AsMapping()->Add(entry.first.c_str(), entry.second.Get());
}

void SettingsNode::RemovePresetParameter(const Kiln::String& key)
{
    // The tree goes first because key is a reference: if it refers to the key stored in
    // presetParameters, the erase below destroys it.
    if (Kiln::Config* preset = cachedPreset(presetCache, presetPath))
        preset->AsMapping()->Remove(key.c_str());
    presetParameters.erase(key);
}

// Replaces the whole set instead of merging; null or a value that is not a mapping empties it.
void SettingsNode::SetParameters(Kiln::Config* mapping)
{
    readParameters(mapping, parameters);
}

// The old children are dropped even if the mapping has no child sequence.
void SettingsNode::SetChildren(Kiln::Config* mapping)
{
    Reading reading = freshReading();
    readChildren(mapping, reading, children);
}

void SettingsNode::SetPreset(Kiln::Config* mapping)
{
    Reading reading = freshReading();
    readPreset(mapping, reading);
}

void SettingsNode::SetPresetNames(Kiln::Config* mapping)
{
    applyNameRules(mapping);
}

void SettingsNode::SetPresetParameters(Kiln::Config* mapping)
{
    readParameters(mapping, presetParameters);
}

void SettingsNode::SetPresetChildren(Kiln::Config* mapping)
{
    Reading reading = freshReading();
    readChildren(mapping, reading, presetChildren);
}

// A missing class keeps the current one, but a missing name resets the name to the class. After a
// preset "Button" named "ok", a node without a name key is called "Button", not "ok".
void SettingsNode::applyNameRules(Kiln::Config* mapping)
{
    if (!mapping || !mapping->IsMap())
        return;
    if (mapping->HasKey(ComponentsLoader::ID_CLASS_NAME))
        className = (*mapping)[ComponentsLoader::ID_CLASS_NAME].AsString();
    name = mapping->HasKey(ComponentsLoader::ID_NAME) ? (*mapping)[ComponentsLoader::ID_NAME].AsString() : className;
}

// Whatever is not one of the four structural keys counts as a parameter. The values are shared
// with the mapping, not cloned, so a change made inside one shows in both.
void SettingsNode::readParameters(Kiln::Config* mapping, Kiln::Config::Map& out)
{
    out.clear();
    if (!mapping || !mapping->IsMap())
        return;
    for (const auto& entry : mapping->AsMap()) {
        const Kiln::String& key = entry.first;
        if (key == ComponentsLoader::ID_CLASS_NAME || key == ComponentsLoader::ID_NAME ||
            key == ComponentsLoader::ID_CHILDREN || key == ComponentsLoader::ID_PRESET)
            continue;
        out.insert_or_assign(key, entry.second);
    }
}

// Recurses through the child constructor, depth first. When the node limit is reached, the nodes
// read so far stay and the remaining siblings on each level are left out.
void SettingsNode::readChildren(Kiln::Config* mapping, Reading& reading, Nodes& out)
{
    out.clear();
    if (!mapping || !mapping->IsMap() || !mapping->HasSeq(ComponentsLoader::ID_CHILDREN))
        return;
    for (const Ptr<Kiln::Config>& child : (*mapping)[ComponentsLoader::ID_CHILDREN].AsSeq()) {
        if (!reading.RoomForNode())
            break;
        out.push_back(Ptr<SettingsNode>(new SettingsNode(child.Get(), reading)));
    }
}

Kiln::String SettingsNode::ReplaceName(const Kiln::String& text, const Kiln::String& oldName,
                                       const Kiln::String& newName)
{
    // An empty name could match without moving pos forward, and the loop would not end.
    if (oldName.isEmpty())
        return text;
    Kiln::String out;
    const int n = text.length();
    const int m = oldName.length();
    int pos = 0;
    while (pos < n) {
        const int at = text.indexOf(oldName, (unsigned long)pos, true);
        if (at < 0)
            break;
        out.Append(text.c_str() + pos, at - pos);
        // Only a name followed by a dot is a reference. Renaming "btn" to "ok" turns "btn.w +
        // btn2.w" into "ok.w + btn2.w": the second match is followed by "2" and is copied
        // unchanged.
        if (text[at + m] == '.')
            out.Append(newName);
        else
            out.Append(oldName);
        pos = at + m;
    }
    if (pos < n)
        out.Append(text.c_str() + pos, n - pos);
    return out;
}

namespace {

// Rewrites a string in place; the scalar keeps being a string.
void rewriteScalar(Kiln::Config* value, const Kiln::String& oldName, const Kiln::String& newName, bool anywhere)
{
    if (!value || !value->IsScalar())
        return;
    Kiln::String text = value->AsString();
    if (anywhere)
        text.replaceAll(oldName.c_str(), newName.c_str(), true);
    else
        text = SettingsNode::ReplaceName(text, oldName, newName);
    value->AsScalar()->SetValue(text);
}

// The value may be a mapping with two named entries or a sequence of two. Mapping entries follow
// the dot rule; the flag decides for sequence entries. Absent entries are skipped.
void rewritePair(Kiln::Config* value, const char* first, const char* second, const Kiln::String& oldName,
                 const Kiln::String& newName, bool anywhereInSequence)
{
    if (!value)
        return;
    if (value->IsMap()) {
        if (value->HasKey(first))
            rewriteScalar(&(*value)[first], oldName, newName, false);
        if (value->HasKey(second))
            rewriteScalar(&(*value)[second], oldName, newName, false);
    } else if (value->IsSeq()) {
        for (int i = 0; i < 2 && value->HasKey(i); ++i)
            rewriteScalar(&(*value)[i], oldName, newName, anywhereInSequence);
    }
}

}  // namespace

// Takes the new name before the old one, the reverse of ReplaceName. It changes the tree in place
// and follows child sequences, but not the files of presets named in it.
void SettingsNode::ReplaceNameInPosAndSize(Kiln::Config* node, const Kiln::String& newName, const Kiln::String& oldName)
{
    if (!node || !node->IsMap() || oldName.isEmpty())
        return;
    // In a position sequence the bare name is replaced too, so "btn" becomes "ok". In a size, and
    // in the mapping form of both, "btn" alone stays and "btn.w" changes.
    if (node->HasKey("position"))
        rewritePair(&(*node)["position"], "x", "y", oldName, newName, true);
    if (node->HasKey("size"))
        rewritePair(&(*node)["size"], "w", "h", oldName, newName, false);
    if (node->HasSeq(ComponentsLoader::ID_CHILDREN))
        for (const Ptr<Kiln::Config>& child : (*node)[ComponentsLoader::ID_CHILDREN].AsSeq())
            ReplaceNameInPosAndSize(child.Get(), newName, oldName);
}

}  // namespace TEV
