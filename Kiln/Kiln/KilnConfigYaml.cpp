// The YAML form of the configuration tree, event by event through libyaml. Every scalar is
// read as a string scalar; its meaning is left to the typed reads. Writing turns every scalar
// into text with AsString.
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnConfigPool.h"

#include "IwDebug.h"
#include "s3eFile.h"

#include <yaml.h>

#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace Kiln {

namespace {

// A scalar event's text up to its first zero byte, read in place: the event outlives every
// use, and what is kept is copied once, straight from the event's bytes.
struct EventText {
    char const* bytes;
    size_t length;
};

EventText eventText(yaml_char_t const* value, size_t length)
{
    char const* text = reinterpret_cast<char const*>(value);
    if (!text)
        return {"", 0};
    if (void const* zero = std::memchr(text, 0, length))
        length = static_cast<size_t>(static_cast<char const*>(zero) - text);
    return {text, length};
}

// Reads of the file go through the platform; its end is not a failure, any other error is.
int fileReadHandler(void* data, unsigned char* buffer, size_t size, size_t* sizeRead)
{
    s3eFile* file = static_cast<s3eFile*>(data);
    uint32 const got = s3eFileRead(buffer, 1, static_cast<uint32>(size), file);
    int32 const error = s3eFileGetError();
    if (error != S3E_FILE_ERR_NONE && error != S3E_FILE_ERR_EOF)
        return 0;
    *sizeRead = got;
    return 1;
}

// A prepared parser over a file or over bytes, released with its file.
class Parser {
public:
    bool openFile(char const* path)
    {
        file = s3eFileOpen(path, "r");
        if (!file)
            return false;
        s3eFileGetError();  // a stale error of an earlier call must not fail the first read
        if (!yaml_parser_initialize(&parser))
            return false;
        initialised = true;
        yaml_parser_set_input(&parser, fileReadHandler, file);
        return true;
    }

    bool openBytes(char const* data, int length)
    {
        if (!yaml_parser_initialize(&parser))
            return false;
        initialised = true;
        static unsigned char const nothing[1] = {0};
        if (!data || length < 0)
            length = 0;
        yaml_parser_set_input_string(&parser, data ? reinterpret_cast<unsigned char const*>(data) : nothing,
                                     static_cast<size_t>(length));
        return true;
    }

    ~Parser()
    {
        if (initialised)
            yaml_parser_delete(&parser);
        if (file)
            s3eFileClose(file);
    }

    yaml_parser_t parser;

private:
    s3eFile* file = nullptr;
    bool initialised = false;
};

// One event taken from the parser, released when it goes.
struct Event {
    yaml_event_t event;
    bool taken = false;
    bool next(yaml_parser_t& parser)
    {
        taken = yaml_parser_parse(&parser, &event) != 0;
        return taken;
    }
    ~Event()
    {
        if (taken)
            yaml_event_delete(&event);
    }
};

// Tracks the nesting depth of the collection loaders; the load gives up past the limit.
class DepthGuard {
public:
    explicit DepthGuard(Config::YamlAnchors& state) : anchors(state)
    {
        if (++anchors.depth > Config::kMaxLoadDepth)
            anchors.failed = true;
    }
    ~DepthGuard() { --anchors.depth; }
    bool tooDeep() const { return anchors.failed; }

private:
    Config::YamlAnchors& anchors;
};

// The height of the collection being read: one more than its highest child. Aliases can
// hang a whole earlier tree below this one, so the height is checked against the limit as
// well as the nesting of the text. Its size, aliases expanded, is counted too, and checked
// against the limit of expanded nodes.
class Height {
public:
    explicit Height(Config::YamlAnchors& state) : anchors(state) { ++anchors.loadedNodes; }
    // Takes lastHeight and lastExpandedSize as a new child's; false (the load given up) when
    // too high or too large.
    bool child()
    {
        if (anchors.lastHeight + 1 > highest)
            highest = anchors.lastHeight + 1;
        if (highest + anchors.depth - 1 > Config::kMaxLoadDepth)
            anchors.failed = true;
        size += anchors.lastExpandedSize;
        // Past the text's own count only aliases can have made it that large.
        if (size > Config::kMaxYamlExpandedNodes && size > anchors.loadedNodes && !anchors.failed) {
            S3E_TRACE("CONFIG", "Config: the YAML document expands past %llu nodes through its aliases: refused",
                      static_cast<unsigned long long>(Config::kMaxYamlExpandedNodes));
            anchors.failed = true;
        }
        return !anchors.failed;
    }
    // The collection's own height and size become lastHeight and lastExpandedSize.
    void done()
    {
        anchors.lastHeight = highest;
        anchors.lastExpandedSize = size;
    }

private:
    Config::YamlAnchors& anchors;
    int highest = 1;
    uint64_t size = 1;
};

char const* anchorOf(yaml_char_t const* anchor)
{
    return reinterpret_cast<char const*>(anchor);
}

// The children of the collections being read, innermost last: a collection takes its own
// off the top at its end into storage of the exact size, instead of growing its own.
template <class T>
class ChildStack {
public:
    explicit ChildStack(std::vector<T>& stack) : stack(stack), base(stack.size()) {}
    // Whatever a failed read left above the base goes too.
    ~ChildStack() { stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(base), stack.end()); }
    ChildStack(ChildStack const&) = delete;
    ChildStack& operator=(ChildStack const&) = delete;

    template <class... A>
    void push(A&&... a)
    {
        stack.emplace_back(std::forward<A>(a)...);
    }
    size_t size() const { return stack.size() - base; }
    T const& last() const { return stack.back(); }
    template <class Container>
    void moveInto(Container& out)
    {
        out.reserve(size());
        for (size_t i = base; i < stack.size(); ++i)
            out.push_back(std::move(stack[i]));
    }

private:
    std::vector<T>& stack;
    size_t const base;
};

}  // namespace

// What one load keeps beside its tree.
struct YamlLoadWork {
    // A loaded tree is made and mostly dropped together: its nodes come in runs.
    ConfigNodePool pool;
    // The lists of the tree's mappings and sequences, made at their exact sizes, come from
    // the pool too.
    detail::ConfigEntryPoolScope lists{pool};
    std::vector<ConfigMap::value_type> entries;
    std::vector<Ptr<Config>> nodes;
};

namespace {

// The load's work, or one of its own for a collection read without LoadFromYaml.
class WorkScope {
public:
    explicit WorkScope(Config::YamlAnchors& anchors) : anchors(anchors)
    {
        if (!anchors.work)
            anchors.work = &own.emplace();
    }
    ~WorkScope()
    {
        if (own && anchors.work == &*own)
            anchors.work = nullptr;
    }
    WorkScope(WorkScope const&) = delete;
    WorkScope& operator=(WorkScope const&) = delete;
    YamlLoadWork& operator*() const { return *anchors.work; }

private:
    Config::YamlAnchors& anchors;
    std::optional<YamlLoadWork> own;
};

}  // namespace

// ---- Reading --------------------------------------------------------------------------------

// The anchor is stored with the height of the node that the loader returned last, which is
// the node being stored.
void Config::LoadFromYamlStoreAnchor(YamlAnchors& anchors, char const* name, Config* node)
{
    if (!name || !node)
        return;
    YamlAnchor& entry = anchors.nodes[String::calculateHash(name, 5381)];
    entry.node = node;
    entry.height = anchors.lastHeight;
    entry.expandedSize = anchors.lastExpandedSize;
}

// Sets lastHeight and lastExpandedSize to the found node's.
Ptr<Config> Config::LoadFromYamlGetAnchor(YamlAnchors& anchors, char const* name)
{
    anchors.lastHeight = 0;
    anchors.lastExpandedSize = 0;
    if (!name)
        return nullptr;
    auto it = anchors.nodes.find(String::calculateHash(name, 5381));
    if (it == anchors.nodes.end())
        return nullptr;
    anchors.lastHeight = it->second.height;
    anchors.lastExpandedSize = it->second.expandedSize;
    return it->second.node;
}

void Config::LoadFromYamlClearAnchors(YamlAnchors& anchors)
{
    anchors.nodes.clear();
}

Ptr<Config> Config::LoadScalarFromYaml(yaml_event_s& event, YamlAnchors& anchors)
{
    EventText const text = eventText(event.data.scalar.value, event.data.scalar.length);
    Ptr<Config> scalar = Ptr<Config>::Adopt(anchors.work ? anchors.work->pool.makeText(text.bytes, text.length)
                                                         : new ConfigScalar(String::Wrap(text.bytes, text.length)));
    anchors.lastHeight = 0;
    anchors.lastExpandedSize = 1;
    ++anchors.loadedNodes;
    if (event.data.scalar.anchor)
        LoadFromYamlStoreAnchor(anchors, anchorOf(event.data.scalar.anchor), scalar);
    return scalar;
}

Ptr<Config> Config::LoadSequenceFromYaml(yaml_event_s& start, yaml_parser_s& parser, YamlAnchors& anchors)
{
    DepthGuard depth(anchors);
    if (depth.tooDeep())
        return nullptr;
    WorkScope work(anchors);
    ChildStack<Ptr<Config>> nodes((*work).nodes);
    Height height(anchors);
    for (;;) {
        Event e;
        if (!e.next(parser))
            return nullptr;
        switch (e.event.type) {
        case YAML_SCALAR_EVENT:
            nodes.push(LoadScalarFromYaml(e.event, anchors));
            if (!height.child())
                return nullptr;
            continue;
        case YAML_SEQUENCE_START_EVENT:
        case YAML_MAPPING_START_EVENT: {
            Ptr<Config> child = e.event.type == YAML_SEQUENCE_START_EVENT
                                    ? LoadSequenceFromYaml(e.event, parser, anchors)
                                    : LoadMappingFromYaml(e.event, parser, anchors);
            if (anchors.failed)
                return nullptr;
            if (child) {
                nodes.push(std::move(child));
                if (!height.child())
                    return nullptr;
            }
            continue;
        }
        case YAML_ALIAS_EVENT:
            if (Ptr<Config> shared = LoadFromYamlGetAnchor(anchors, anchorOf(e.event.data.alias.anchor))) {
                nodes.push(std::move(shared));
                if (!height.child())
                    return nullptr;
            }
            continue;
        case YAML_SEQUENCE_END_EVENT:
            break;
        default:
            return nullptr;
        }
        break;
    }
    Ptr<ConfigSequence> sequence = Ptr<ConfigSequence>::Adopt((*work).pool.place<ConfigSequence>());
    nodes.moveInto(sequence->GetNodes());
    height.done();
    if (start.data.sequence_start.anchor)
        LoadFromYamlStoreAnchor(anchors, anchorOf(start.data.sequence_start.anchor), sequence);
    return sequence;
}

Ptr<Config> Config::LoadMappingFromYaml(yaml_event_s& start, yaml_parser_s& parser, YamlAnchors& anchors)
{
    DepthGuard depth(anchors);
    if (depth.tooDeep())
        return nullptr;
    WorkScope work(anchors);
    // Text gives keys in any order: gathered first and sorted once at the end.
    ChildStack<Map::value_type> entries((*work).entries);
    Height height(anchors);
    String key;
    bool keyPending = false;
    for (;;) {
        Event e;
        if (!e.next(parser))
            return nullptr;
        switch (e.event.type) {
        case YAML_SCALAR_EVENT:
            if (!keyPending) {
                // An anchor on a key scalar has no meaning here. The key owns a copy of the text.
                EventText const text = eventText(e.event.data.scalar.value, e.event.data.scalar.length);
                key = String(text.bytes, static_cast<int>(text.length));
                keyPending = true;
            } else {
                entries.push(std::move(key), LoadScalarFromYaml(e.event, anchors));
                keyPending = false;
                if (!height.child())
                    return nullptr;
            }
            continue;
        case YAML_SEQUENCE_START_EVENT:
        case YAML_MAPPING_START_EVENT: {
            Ptr<Config> child = e.event.type == YAML_SEQUENCE_START_EVENT
                                    ? LoadSequenceFromYaml(e.event, parser, anchors)
                                    : LoadMappingFromYaml(e.event, parser, anchors);
            if (anchors.failed)
                return nullptr;
            if (child) {
                entries.push(std::move(key), std::move(child));
                if (!height.child())
                    return nullptr;
            }
            keyPending = false;
            continue;
        }
        case YAML_ALIAS_EVENT:
            if (Ptr<Config> shared = LoadFromYamlGetAnchor(anchors, anchorOf(e.event.data.alias.anchor))) {
                entries.push(std::move(key), std::move(shared));
                if (!height.child())
                    return nullptr;
            }
            keyPending = false;
            continue;
        case YAML_MAPPING_END_EVENT:
            break;
        default:
            return nullptr;
        }
        break;
    }
    Map::container_type own;
    entries.moveInto(own);
    Ptr<ConfigMapping> mapping = Ptr<ConfigMapping>::Adopt((*work).pool.place<ConfigMapping>());
    // A key given twice keeps its last value.
    mapping->GetNodes().assignUnsorted(std::move(own));
    height.done();
    if (start.data.mapping_start.anchor)
        LoadFromYamlStoreAnchor(anchors, anchorOf(start.data.mapping_start.anchor), mapping);
    return mapping;
}

Ptr<Config> Config::LoadFromYaml(yaml_parser_s& parser)
{
    YamlLoadWork work;
    YamlAnchors anchors;
    anchors.work = &work;
    Ptr<Config> result;
    for (bool more = true; more;) {
        Event e;
        if (!e.next(parser))
            break;
        switch (e.event.type) {
        case YAML_STREAM_END_EVENT:
            more = false;
            break;
        case YAML_DOCUMENT_START_EVENT:
            // Each document replaces the last: the stream's last root is the result.
            result = nullptr;
            break;
        case YAML_SCALAR_EVENT:
            result = LoadScalarFromYaml(e.event, anchors);
            break;
        case YAML_SEQUENCE_START_EVENT:
            result = LoadSequenceFromYaml(e.event, parser, anchors);
            more = result != nullptr;
            break;
        case YAML_MAPPING_START_EVENT:
            result = LoadMappingFromYaml(e.event, parser, anchors);
            more = result != nullptr;
            break;
        default:
            break;
        }
    }
    LoadFromYamlClearAnchors(anchors);
    return result;
}

namespace {

Ptr<Config> loadAllDocuments(yaml_parser_t& parser)
{
    Config::YamlAnchors anchors;
    Ptr<ConfigSequence> roots = Ptr<ConfigSequence>::Adopt(new ConfigSequence());
    // The documents together count against the limit of expanded nodes, as one tree.
    Height all(anchors);
    Ptr<Config> pending;
    enum { BEFORE_STREAM, BETWEEN_DOCUMENTS, IN_DOCUMENT } state = BEFORE_STREAM;
    for (bool more = true; more;) {
        Event e;
        if (!e.next(parser))
            break;
        switch (e.event.type) {
        case YAML_STREAM_START_EVENT:
            if (state != IN_DOCUMENT)
                state = BETWEEN_DOCUMENTS;
            break;
        case YAML_STREAM_END_EVENT:
            if (state == BETWEEN_DOCUMENTS)
                state = BEFORE_STREAM;
            more = false;
            break;
        case YAML_DOCUMENT_START_EVENT:
            if (state == BETWEEN_DOCUMENTS)
                state = IN_DOCUMENT;
            break;
        case YAML_DOCUMENT_END_EVENT:
            if (state == IN_DOCUMENT) {
                if (pending && !all.child())
                    return nullptr;
                roots->Add(pending);
                pending = nullptr;
                state = BETWEEN_DOCUMENTS;
            }
            break;
        case YAML_SCALAR_EVENT:
            pending = Config::LoadScalarFromYaml(e.event, anchors);
            break;
        case YAML_SEQUENCE_START_EVENT:
            pending = Config::LoadSequenceFromYaml(e.event, parser, anchors);
            more = pending != nullptr;
            break;
        case YAML_MAPPING_START_EVENT:
            pending = Config::LoadMappingFromYaml(e.event, parser, anchors);
            more = pending != nullptr;
            break;
        default:
            break;
        }
    }
    Config::LoadFromYamlClearAnchors(anchors);
    return roots;
}

}  // namespace

Ptr<Config> Config::LoadFromYaml(char const* path)
{
    Parser p;
    if (!p.openFile(path))
        return nullptr;
    return LoadFromYaml(p.parser);
}

Ptr<Config> Config::LoadFromYamlString(char const* data, int length)
{
    Parser p;
    if (!p.openBytes(data, length))
        return nullptr;
    return LoadFromYaml(p.parser);
}

Ptr<Config> Config::LoadFromYamlString(String const& text)
{
    return LoadFromYamlString(text.c_str(), text.length());
}

Ptr<Config> Config::LoadFromYamlMultiDoc(char const* path)
{
    Parser p;
    if (!p.openFile(path))
        return nullptr;
    return loadAllDocuments(p.parser);
}

Ptr<Config> Config::LoadFromYamlMultiDocString(char const* data, int length)
{
    Parser p;
    if (!p.openBytes(data, length))
        return nullptr;
    return loadAllDocuments(p.parser);
}

// ---- Writing --------------------------------------------------------------------------------

namespace {

// Hands an event to the emitter unless it has already failed; once it has, the rest of the
// tree is dropped so that the output ends where the emitter stopped.
void emit(yaml_emitter_t& emitter, yaml_event_t& event)
{
    if (emitter.error != YAML_NO_ERROR) {
        yaml_event_delete(&event);
        return;
    }
    yaml_emitter_emit(&emitter, &event);
}

// A failed event initialisation (text that is not valid UTF-8) stops the output there.
void stopEmitter(yaml_emitter_t& emitter)
{
    if (emitter.error == YAML_NO_ERROR) {
        emitter.error = YAML_EMITTER_ERROR;
        emitter.problem = "invalid text";
    }
}

void emitScalarText(yaml_emitter_t& emitter, char const* text, int length)
{
    if (emitter.error != YAML_NO_ERROR)
        return;
    yaml_event_t event;
    static yaml_char_t empty[1] = {0};
    yaml_char_t* value = length > 0 ? reinterpret_cast<yaml_char_t*>(const_cast<char*>(text)) : empty;
    if (!yaml_scalar_event_initialize(&event, nullptr, nullptr, value, length, 1, 0, YAML_ANY_SCALAR_STYLE)) {
        stopEmitter(emitter);
        return;
    }
    emit(emitter, event);
}

void emitMappingStart(yaml_emitter_t& emitter)
{
    yaml_event_t event;
    if (emitter.error == YAML_NO_ERROR &&
        yaml_mapping_start_event_initialize(&event, nullptr, nullptr, 1, YAML_ANY_MAPPING_STYLE))
        emit(emitter, event);
}

void emitMappingEnd(yaml_emitter_t& emitter)
{
    yaml_event_t event;
    if (emitter.error == YAML_NO_ERROR && yaml_mapping_end_event_initialize(&event))
        emit(emitter, event);
}

void emitSequenceStart(yaml_emitter_t& emitter)
{
    yaml_event_t event;
    if (emitter.error == YAML_NO_ERROR &&
        yaml_sequence_start_event_initialize(&event, nullptr, nullptr, 1, YAML_ANY_SEQUENCE_STYLE))
        emit(emitter, event);
}

void emitSequenceEnd(yaml_emitter_t& emitter)
{
    yaml_event_t event;
    if (emitter.error == YAML_NO_ERROR && yaml_sequence_end_event_initialize(&event))
        emit(emitter, event);
}

}  // namespace

int Config::YamlStringWriteHandler(void* data, unsigned char* buffer, size_t size)
{
    static_cast<String*>(data)->Append(reinterpret_cast<char const*>(buffer), static_cast<unsigned long>(size));
    return 1;
}

void Config::SaveAsYamlScalar(yaml_emitter_s& emitter) const
{
    String const text = AsString();
    emitScalarText(emitter, text.c_str(), text.length());
}

void Config::SaveAsYamlMapping(yaml_emitter_s& emitter) const
{
    emitMappingStart(emitter);
    for (auto const& entry : AsMap()) {
        Config const* child = entry.second.Get();
        if (!child->IsScalar() && !child->IsSeq() && !child->IsMap())
            continue;
        char const* key = entry.first.c_str();
        emitScalarText(emitter, key, static_cast<int>(std::strlen(key)));
        child->SaveAsYaml(emitter);
    }
    emitMappingEnd(emitter);
}

void Config::SaveAsYamlSequence(yaml_emitter_s& emitter) const
{
    emitSequenceStart(emitter);
    for (Ptr<Config> const& child : AsSeq())
        child->SaveAsYaml(emitter);
    emitSequenceEnd(emitter);
}

void Config::SaveAsYaml(yaml_emitter_s& emitter) const
{
    if (IsScalar())
        SaveAsYamlScalar(emitter);
    else if (IsSeq())
        SaveAsYamlSequence(emitter);
    else if (IsMap())
        SaveAsYamlMapping(emitter);
}

namespace {

// The whole document of the tree appended to out; false when the emitter failed part way.
bool emitDocument(Config const& root, String& out)
{
    yaml_emitter_t emitter;
    if (!yaml_emitter_initialize(&emitter))
        return false;
    yaml_emitter_set_canonical(&emitter, 0);
    yaml_emitter_set_unicode(&emitter, 1);
    yaml_emitter_set_output(&emitter, Config::YamlStringWriteHandler, &out);

    yaml_event_t event;
    if (yaml_stream_start_event_initialize(&event, YAML_UTF8_ENCODING))
        emit(emitter, event);
    if (emitter.error == YAML_NO_ERROR && yaml_document_start_event_initialize(&event, nullptr, nullptr, nullptr, 0))
        emit(emitter, event);
    root.SaveAsYaml(emitter);
    if (emitter.error == YAML_NO_ERROR && yaml_document_end_event_initialize(&event, 0))
        emit(emitter, event);
    if (emitter.error == YAML_NO_ERROR && yaml_stream_end_event_initialize(&event))
        emit(emitter, event);
    yaml_emitter_flush(&emitter);
    bool const complete = emitter.error == YAML_NO_ERROR;
    yaml_emitter_delete(&emitter);
    return complete;
}

}  // namespace

void Config::SaveAsYamlString(String& out) const
{
    emitDocument(*this, out);
}

bool Config::SaveAsYamlFile(char const* path) const
{
    // A document the emitter could not finish would replace good data with a cut one.
    String text;
    if (!emitDocument(*this, text))
        return false;
    return WriteWholeFile(path, text.c_str(), text.length());
}

}  // namespace Kiln
