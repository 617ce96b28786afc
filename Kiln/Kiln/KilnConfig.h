// The configuration tree: the one data tree of configuration files, options, catalogues,
// profiles, saved settings and network message bodies.
//
// Three kinds of reference-counted node: mappings (string keys to nodes), sequences (ordered
// nodes) and typed scalars. Reads are forgiving: a missing key yields the node asked, a
// shared empty node or the caller's default, never null, so chains of lookups over data that
// lacks a key degrade to defaults. Scalars convert between their types when read.
//
// Mapping keys iterate in Kiln::String order (longer keys first, then bytes), which fixes the
// entry order of every saved file. YAML and JSON text load every scalar as a string scalar;
// JSON text is read by the YAML reader; XML is only read.
//
// Main thread only; reference counts are atomic, so a node may be released elsewhere.
#ifndef KILN_CONFIG_H
#define KILN_CONFIG_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/Serialization/KilnSerializationResult.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

// Library types named by the form-specific operations; only their users include the
// libraries' headers (RapidJSON's own forward declarations are light).
#include <rapidjson/fwd.h>

struct yaml_parser_s;
struct yaml_emitter_s;
struct yaml_event_s;
namespace pugi {
class xml_node;
}

namespace Kiln {

class File;
class Serializer;
class ConfigMapping;
class ConfigSequence;
class ConfigScalar;
class ConfigMap;
class ConfigNodePool;
struct YamlLoadWork;

namespace detail {
// Storage of the lists of mappings and sequences. Large blocks are kept for reuse by the
// thread that frees them (one at a time): loading and dropping big trees over and over would
// otherwise hand the top of the heap back to the system after every tree and fault it in
// again for the next.
void* AllocateConfigEntries(std::size_t bytes);
void ReleaseConfigEntries(void* block, std::size_t bytes) noexcept;

template <class T>
struct ConfigEntryAllocator {
    using value_type = T;
    ConfigEntryAllocator() noexcept = default;
    template <class U>
    ConfigEntryAllocator(ConfigEntryAllocator<U> const&) noexcept
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateConfigEntries(n * sizeof(T))); }
    void deallocate(T* block, std::size_t n) noexcept { ReleaseConfigEntries(block, n * sizeof(T)); }
    template <class U>
    bool operator==(ConfigEntryAllocator<U> const&) const noexcept
    {
        return true;
    }
};
}  // namespace detail

class Config : public RefCount {
public:
    enum Type : int32_t {
        TYPE_INVALID = 0,
        TYPE_STRING_V1 = 1,  // only inside binary data, where it stands for TYPE_STRING
        TYPE_SEQUENCE = 2,
        TYPE_MAPPING = 3,
        TYPE_STRING = 4,
        TYPE_INT = 5,
        TYPE_LLINT = 6,
        TYPE_FLOAT = 7,
        TYPE_DOUBLE = 8,
        TYPE_BOOL = 9,
        TYPE_UINT = 10,
        TYPE_ULLINT = 11,
    };

    // The treatment of the binary form's encoded bytes; other values act as NONE.
    enum Compression : int32_t {
        COMPRESSION_NONE = 0,
        COMPRESSION_LZ4 = 1,
        COMPRESSION_ZLIB = 2,
        COMPRESSION_ZLIB_2F = 3,  // zlib, then the block cipher in CFB-128 mode
    };

    using Map = ConfigMap;
    // The elements of a sequence. Its list comes from the load's pool like a mapping's entries,
    // so that a loaded tree lives in the pool's blocks and goes back to them in one walk.
    using Seq = std::vector<Ptr<Config>, detail::ConfigEntryAllocator<Ptr<Config>>>;

    // The deepest nesting of collections a loader accepts; deeper input loads as a failure
    // instead of exhausting the stack.
    static constexpr int kMaxLoadDepth = 512;
    // The most bytes a compressed binary form (LZ4 or zlib) may decode to, far above any tree
    // the engine keeps (a text alone may hold 16 MiB): a few hundred kilobytes from a peer or
    // a damaged file could otherwise claim gigabytes. Past it the form does not load.
    static constexpr unsigned long kMaxInflatedSize = 64ul << 20;
    // The most nodes a YAML document may hold once its aliases are expanded, unless its text
    // holds that many itself. Aliases load as shared nodes, but every writer walks them in
    // full: a few hundred bytes of aliases of aliases would otherwise make a tree that takes
    // billions of steps to save.
    static constexpr uint64_t kMaxYamlExpandedNodes = 1u << 18;

    explicit Config(Type nodeType) : type(nodeType) {}
    ~Config() override;

    // Nodes come from the heap one at a time, or from a loader's pool in runs
    // (KilnConfigPool.h); either kind is released by a plain delete.
    static void* operator new(std::size_t size);
    static void operator delete(void* node) noexcept;

    // "type=" and the type name.
    virtual String ToString() const;
    virtual SerializationResult Serialize(Serializer& serializer) = 0;

    // The name every text dump prints: "sequence", "mapping", "string", "int", ...,
    // "invalid" for any other value.
    static char const* GetTypeName(Type type);

    // ---- Kind tests and views ----------------------------------------------------------
    Type GetType() const { return type; }
    bool IsScalar() const { return type >= TYPE_STRING && type <= TYPE_ULLINT; }
    bool IsSeq() const { return type == TYPE_SEQUENCE; }
    bool IsMap() const { return type == TYPE_MAPPING; }

    // The node itself when of that kind, else a shared empty node (read-only by contract).
    ConfigMapping* AsMapping();
    ConfigMapping const* AsMapping() const;
    ConfigSequence* AsSequence();
    ConfigSequence const* AsSequence() const;
    ConfigScalar* AsScalar();
    ConfigScalar const* AsScalar() const;
    // The container of a mapping or sequence, else a shared empty one.
    Map const& AsMap() const;
    Seq const& AsSeq() const;

    // ---- Lookups -------------------------------------------------------------------------
    // On a mapping the child under the key, else (and when the key is missing) this node.
    Config& operator[](char const* key);
    Config const& operator[](char const* key) const;
    // On a sequence the element at the index (unchecked: stay below GetSize()), else this
    // node.
    Config& operator[](int index);
    Config const& operator[](int index) const;

    // Elements of a sequence, keys of a mapping, 1 for a scalar, else 0.
    int GetSize() const;

    bool HasKey(char const* key) const;
    bool HasKey(unsigned int index) const;
    bool HasScalar(char const* key) const;
    bool HasScalar(unsigned int index) const;
    bool HasSeq(char const* key) const;
    bool HasSeq(unsigned int index) const;
    bool HasMap(char const* key) const;
    bool HasMap(unsigned int index) const;
    // A literal index (HasKey(0)) would otherwise be ambiguous with the key forms.
    bool HasKey(int index) const { return index >= 0 && HasKey(static_cast<unsigned int>(index)); }
    bool HasScalar(int index) const { return index >= 0 && HasScalar(static_cast<unsigned int>(index)); }
    bool HasSeq(int index) const { return index >= 0 && HasSeq(static_cast<unsigned int>(index)); }
    bool HasMap(int index) const { return index >= 0 && HasMap(static_cast<unsigned int>(index)); }

    // ---- Scalar reads (mappings and sequences read as "", 0 or false) --------------------
    String AsString() const;
    int32_t AsInt() const;
    uint32_t AsUInt() const;
    int64_t AsLLInt() const;
    uint64_t AsULLInt() const;
    bool AsBool() const;
    float AsFloat() const;
    double AsDouble() const;

    // ---- Reads of a mapping's child with a default ----------------------------------------
    // The default when this is not a mapping, the key is missing or its child is not a
    // scalar; a null default text gives "".
    String GetValueAsString(char const* key, char const* defaultValue = "") const;
    int32_t GetValueAsInt(char const* key, int defaultValue = 0) const;
    uint32_t GetValueAsUInt(char const* key, unsigned int defaultValue = 0) const;
    int64_t GetValueAsLLInt(char const* key, long long defaultValue = 0) const;
    uint64_t GetValueAsULLInt(char const* key, unsigned long long defaultValue = 0) const;
    float GetValueAsFloat(char const* key, float defaultValue = 0.0f) const;
    double GetValueAsDouble(char const* key, double defaultValue = 0.0) const;
    bool GetValueAsBool(char const* key, bool defaultValue = false) const;
    // The child's container, or a shared empty one; never inserts the key.
    Seq& GetValueAsSeq(char const* key);
    Seq const& GetValueAsSeq(char const* key) const;
    Map& GetValueAsMap(char const* key);
    Map const& GetValueAsMap(char const* key) const;

    // Writes AsString() (no terminator) with Kiln::File::write; that call's result.
    bool AsFile(File& file) const;

    // ---- Scalar writes: a scalar takes the value and its type; containers ignore them ----
    Config& operator=(char const* value);
    Config& operator=(String const& value);
    Config& operator=(int value);
    Config& operator=(unsigned int value);
    Config& operator=(long long value);
    Config& operator=(unsigned long long value);
    Config& operator=(float value);
    Config& operator=(double value);
    Config& operator=(bool value);

    // ---- YAML form (KilnConfigYaml.cpp) ---------------------------------------------------
    // Anchors of one load: node by the hash of the anchor name (seed 5381), with the node's
    // height (levels of collections in it, so that aliases nested in one another cannot
    // build a tree deeper than the limit). Also the nesting depth of the collection being
    // read, the height of the node a loader returned last, and whether the load has been
    // given up (too deep), which makes every enclosing collection fail too.
    struct YamlAnchor {
        Ptr<Config> node;
        int height = 0;
        uint64_t expandedSize = 0;
    };
    struct YamlAnchors {
        std::map<uint32_t, YamlAnchor> nodes;
        int depth = 0;
        int lastHeight = 0;
        // The nodes of the node a loader returned last, its aliases expanded; and the nodes
        // the text has given so far.
        uint64_t lastExpandedSize = 0;
        uint64_t loadedNodes = 0;
        bool failed = false;
        // The load's scalar pool and the stacks its collections gather their children on.
        YamlLoadWork* work = nullptr;
    };

    // Null when the file cannot be opened, the parser cannot start or the root fails.
    static Ptr<Config> LoadFromYaml(char const* path);
    static Ptr<Config> LoadFromYamlString(char const* data, int length);
    static Ptr<Config> LoadFromYamlString(String const& text);
    // The root of the last document of the stream read by a prepared parser.
    static Ptr<Config> LoadFromYaml(yaml_parser_s& parser);
    // A sequence of the roots of all documents.
    static Ptr<Config> LoadFromYamlMultiDoc(char const* path);
    static Ptr<Config> LoadFromYamlMultiDocString(char const* data, int length);
    static Ptr<Config> LoadSequenceFromYaml(yaml_event_s& start, yaml_parser_s& parser, YamlAnchors& anchors);
    static Ptr<Config> LoadMappingFromYaml(yaml_event_s& start, yaml_parser_s& parser, YamlAnchors& anchors);
    static Ptr<Config> LoadScalarFromYaml(yaml_event_s& event, YamlAnchors& anchors);
    static void LoadFromYamlStoreAnchor(YamlAnchors& anchors, char const* name, Config* node);
    static Ptr<Config> LoadFromYamlGetAnchor(YamlAnchors& anchors, char const* name);
    static void LoadFromYamlClearAnchors(YamlAnchors& anchors);

    // Appends the YAML document of the tree.
    void SaveAsYamlString(String& out) const;
    // Replaces the file only once the whole text is written; false when it could not be.
    bool SaveAsYamlFile(char const* path) const;
    // The node's events into an opened emitter (no stream or document events).
    void SaveAsYaml(yaml_emitter_s& emitter) const;
    void SaveAsYamlScalar(yaml_emitter_s& emitter) const;
    void SaveAsYamlMapping(yaml_emitter_s& emitter) const;
    void SaveAsYamlSequence(yaml_emitter_s& emitter) const;
    // The emitter's output: appends to the String at data; 1 (success).
    static int YamlStringWriteHandler(void* data, unsigned char* buffer, size_t size);

    // ---- JSON form (KilnConfigJson.cpp); reading gives the YAML reader's tree --------------
    using JsonAllocator = rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>;
    using JsonValue = rapidjson::GenericValue<rapidjson::UTF8<char>, JsonAllocator>;

    static Ptr<Config> LoadFromJsonString(String const& text);
    static Ptr<Config> LoadFromJsonString(char const* data, int length);
    // For text that must be JSON (servers' answers, settings sent on): the same tree, but
    // text that is not one JSON value (YAML, trailing bytes) gives null and a trace line
    // naming the caller.
    static Ptr<Config> LoadFromJsonStringStrict(String const& text, char const* caller);
    static Ptr<Config> LoadFromJsonStringStrict(char const* data, int length, char const* caller);
    // Replaces out with the tree's JSON: pretty (4 blanks a level) or compact; floating
    // values as "%g"; a scalar root as its text, unquoted.
    void SaveAsJsonString(String& out, bool pretty) const;
    // Replaces the file only once the whole text is written; false when it could not be.
    bool SaveAsJsonFile(char const* path, bool pretty) const;
    void SaveAsJsonMapping(JsonValue& value, JsonAllocator& allocator) const;
    void SaveAsJsonSequence(JsonValue& value, JsonAllocator& allocator) const;

    // ---- XML form (KilnConfigXml.cpp), read only --------------------------------------------
    static Ptr<Config> LoadFromXML(char const* path);
    static Ptr<Config> LoadFromXMLNode(pugi::xml_node& node);

    // ---- Binary form and the choice of form by name (defined in KilnConfigBinary.cpp) ------
    // Prepares the block cipher of mode 3; the application object calls it once.
    static void Init2F();
    static bool IsCipherReady() { return cipherReady; }
    // Replaces out with the encoded tree.
    void SaveAsBinaryString(String& out, Compression mode) const;
    static Ptr<Config> LoadFromBinaryString(String const& data, Compression mode);
    // The same within a smaller cap on the decoded bytes; how many were decoded, and whether
    // the cap stopped it, are reported.
    struct InflateReport {
        size_t decoded = 0;
        bool pastCap = false;
    };
    static Ptr<Config> LoadFromBinaryString(String const& data, Compression mode, size_t maxInflated,
                                            InflateReport& report);
    // One node and everything below it through a serializer.
    void SaveAsBinary(Serializer& serializer) const;
    static Ptr<Config> LoadFromBinary(Serializer& serializer);
    // Replaces the file only once the whole content is written; false when it could not be.
    bool SaveAsBinaryFile(char const* path, Compression mode) const;
    static Ptr<Config> LoadFromBinaryFile(char const* path, Compression mode);
    // What can be read of a file that may be cut or damaged: the tree as far as its data
    // reaches (null when nothing of it can be), and whether the file was whole. For the plain
    // and zlib forms only; the others are read whole or not at all.
    static Ptr<Config> SalvageFromBinaryFile(char const* path, Compression mode, bool& whole);
    // By the name's ending, ignoring case: "json"/"yaml" YAML reader, "xml" XML, else binary.
    static Ptr<Config> LoadFromFile(char const* path, Compression mode);
    // "json" (pretty exactly for mode 0), "yaml", else binary.
    bool SaveAsFile(char const* path, Compression mode) const;

    // ---- Whole-file writes shared by every form (KilnConfig.cpp) ----------------------------
    // Writes the bytes to a temporary file beside path, flushes and closes it, then puts it
    // in place of path in one step. On any failure the temporary file is removed, the old
    // file stays as it was, and the result is false.
    static bool WriteWholeFile(char const* path, char const* data, int length);

protected:
    // Copies are made of the concrete classes, which copy their own content; a copy lies
    // wherever it is made.
    Config(Config const& other) : RefCount(other), type(other.type) {}
    Config& operator=(Config const&) = delete;

    Type type : 8;

private:
    friend class ConfigNodePool;
    // Where a pooled node lies: its distance in words from the start of its pool block; 0 for
    // a node of its own. Kept in the node, as loaders make nodes by the thousand and a word
    // before each would make their trees an eighth larger.
    std::uint16_t blockWords = 0;

    static bool cipherReady;
};

// The entries of a mapping: unique keys in Kiln::String order, kept as one sorted vector.
// It offers the ordered-map operations the tree uses (iteration in key order, find,
// lower_bound, insert_or_assign, operator[], erase), but like a vector: adding or removing
// an entry invalidates iterators and references into it. Keys that arrive in order (every
// stored form writes them so) are appended without a search; assignUnsorted sorts a batch
// once, so readers of unordered text never insert into the middle one entry at a time.
class ConfigMap {
public:
    using key_type = String;
    using mapped_type = Ptr<Config>;
    using value_type = std::pair<String, Ptr<Config>>;
    using key_compare = std::less<String>;
    using size_type = std::size_t;
    using container_type = std::vector<value_type, detail::ConfigEntryAllocator<value_type>>;
    using iterator = container_type::iterator;
    using const_iterator = container_type::const_iterator;

    iterator begin() noexcept { return entries.begin(); }
    iterator end() noexcept { return entries.end(); }
    const_iterator begin() const noexcept { return entries.begin(); }
    const_iterator end() const noexcept { return entries.end(); }
    const_iterator cbegin() const noexcept { return entries.begin(); }
    const_iterator cend() const noexcept { return entries.end(); }
    size_type size() const noexcept { return entries.size(); }
    bool empty() const noexcept { return entries.empty(); }
    void clear() noexcept { entries.clear(); }
    void reserve(size_type n) { entries.reserve(n); }
    size_type capacity() const { return entries.capacity(); }
    value_type* data() noexcept { return entries.data(); }
    key_compare key_comp() const { return key_compare(); }
    void swap(ConfigMap& other) noexcept { entries.swap(other.entries); }

    // The first entry whose key does not order before the given one.
    iterator lower_bound(String const& key) { return entries.begin() + static_cast<std::ptrdiff_t>(lowerIndex(key)); }
    const_iterator lower_bound(String const& key) const
    {
        return entries.begin() + static_cast<std::ptrdiff_t>(lowerIndex(key));
    }
    iterator find(String const& key)
    {
        iterator const it = lower_bound(key);
        return it != entries.end() && !(key < it->first) ? it : entries.end();
    }
    const_iterator find(String const& key) const
    {
        const_iterator const it = lower_bound(key);
        return it != entries.end() && !(key < it->first) ? it : entries.end();
    }
    size_type count(String const& key) const { return find(key) != end() ? 1 : 0; }
    bool contains(String const& key) const { return find(key) != end(); }

    // The child under the key, made null-valued when the key is new.
    Ptr<Config>& operator[](String const& key) { return slot(String(key)).first->second; }
    Ptr<Config>& operator[](String&& key) { return slot(std::move(key)).first->second; }

    template <class V>
    std::pair<iterator, bool> insert_or_assign(String key, V&& value)
    {
        std::pair<iterator, bool> const at = slot(std::move(key));
        at.first->second = std::forward<V>(value);
        return at;
    }
    // As insert_or_assign, with the key made from the bytes (no NUL among them). A key past
    // the last one, as every stored form gives them, is compared as it lies and made in its
    // place at the end.
    std::pair<iterator, bool> insert_or_assign(char const* key, int length, Ptr<Config>&& value)
    {
        if (!entries.empty() && !ordersAfterLast(key, length))
            return insert_or_assign(String(key, length), std::move(value));
        entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(key, length),
                             std::forward_as_tuple(std::move(value)));
        return {entries.end() - 1, true};
    }
    // Leaves an existing entry as it is.
    std::pair<iterator, bool> emplace(String key, Ptr<Config> value)
    {
        std::pair<iterator, bool> const at = slot(std::move(key));
        if (at.second)
            at.first->second = std::move(value);
        return at;
    }
    std::pair<iterator, bool> insert(value_type entry)
    {
        return emplace(std::move(entry.first), std::move(entry.second));
    }
    // The hint is not needed: an entry past the last key is appended either way.
    iterator emplace_hint(const_iterator, String key, Ptr<Config> value)
    {
        return emplace(std::move(key), std::move(value)).first;
    }

    iterator erase(const_iterator at) { return entries.erase(at); }
    iterator erase(const_iterator first, const_iterator last) { return entries.erase(first, last); }
    size_type erase(String const& key)
    {
        const_iterator const it = find(key);
        if (it == end())
            return 0;
        entries.erase(it);
        return 1;
    }

    // Replaces the content by entries given in any order; of equal keys the last one given
    // stays, as if they had been inserted one after the other.
    void assignUnsorted(container_type&& unsorted);
    // Appends an entry whose key orders after every key present, unchecked, as a reader
    // that ordered its keys itself gives them.
    void appendSorted(char const* key, int length, Ptr<Config>&& value)
    {
        entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(key, length),
                             std::forward_as_tuple(std::move(value)));
    }
    void appendSorted(String const& key, Ptr<Config>&& value)
    {
        entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                             std::forward_as_tuple(std::move(value)));
    }

private:
    size_type lowerIndex(String const& key) const
    {
        size_type low = 0;
        size_type count = entries.size();
        while (count > 0) {
            size_type const half = count / 2;
            if (entries[low + half].first < key) {
                low += half + 1;
                count -= half + 1;
            } else {
                count = half;
            }
        }
        return low;
    }
    // Whether the bytes come after the last key in String order: longer keys first, then
    // the bytes.
    bool ordersAfterLast(char const* key, int length) const
    {
        String const& last = entries.back().first;
        int const n = last.length();
        if (n != length)
            return n > length;
        char const* const bytes = last.c_str();
        if (n >= 8 && n <= 16) {
            // Two (overlapping) words, compared as their bytes are once turned big-endian.
            std::uint64_t a;
            std::uint64_t b;
            std::memcpy(&a, bytes, 8);
            std::memcpy(&b, key, 8);
            if (a == b) {
                std::memcpy(&a, bytes + n - 8, 8);
                std::memcpy(&b, key + n - 8, 8);
            }
            return __builtin_bswap64(a) < __builtin_bswap64(b);
        }
        return n != 0 && std::memcmp(bytes, key, static_cast<size_t>(n)) < 0;
    }
    // The entry for the key, appended or inserted (with a null node) when missing.
    std::pair<iterator, bool> slot(String&& key);

    container_type entries;
};

class ConfigScalar : public Config {
public:
    // Loaders make thousands of these: the numeric ones are inline.
    explicit ConfigScalar(int v) : Config(TYPE_INT) { value.i = v; }
    explicit ConfigScalar(unsigned int v) : Config(TYPE_UINT) { value.u = v; }
    explicit ConfigScalar(long long v) : Config(TYPE_LLINT) { value.ll = v; }
    explicit ConfigScalar(unsigned long long v) : Config(TYPE_ULLINT) { value.ull = v; }
    explicit ConfigScalar(float v) : Config(TYPE_FLOAT) { value.f = v; }
    explicit ConfigScalar(double v) : Config(TYPE_DOUBLE) { value.d = v; }
    explicit ConfigScalar(bool v) : Config(TYPE_BOOL) { value.b = v; }
    // A null text gives "".
    explicit ConfigScalar(char const* value);
    explicit ConfigScalar(String const& value);
    // A string scalar of the file's content, as SetValue(File&).
    explicit ConfigScalar(File& file);
    // A scalar of the given type whose value is then read through Serialize.
    ConfigScalar(Serializer& serializer, Type type);
    ConfigScalar(ConfigScalar const& other);
    ConfigScalar& operator=(ConfigScalar const& other);
    ~ConfigScalar() override;

    String ToString() const override;
    // Transfers the value only, in the scalar's current type.
    SerializationResult Serialize(Serializer& serializer) override;

    String AsString() const;
    int32_t AsInt() const;
    uint32_t AsUInt() const;
    int64_t AsLLInt() const;
    uint64_t AsULLInt() const;
    bool AsBool() const;
    float AsFloat() const;
    double AsDouble() const;

    // The value and its type, without a kind test.
    void SetValue(char const* value);
    void SetValue(String const& value);
    void SetValue(int value);
    void SetValue(unsigned int value);
    void SetValue(long long value);
    void SetValue(unsigned long long value);
    void SetValue(float value);
    void SetValue(double value);
    void SetValue(bool value);
    // Becomes a string scalar; a file of size > 0 gives that many bytes from its position.
    void SetValue(File& file);
    ConfigScalar& operator=(char const* value);
    ConfigScalar& operator=(String const& value);
    ConfigScalar& operator=(int value);
    ConfigScalar& operator=(unsigned int value);
    ConfigScalar& operator=(long long value);
    ConfigScalar& operator=(unsigned long long value);
    ConfigScalar& operator=(float value);
    ConfigScalar& operator=(double value);
    ConfigScalar& operator=(bool value);
    ConfigScalar& operator=(File& file);

    // Sets the type without converting the stored bits (text made or dropped as needed).
    void SetScalarType(Type newType);

private:
    friend class ConfigNodePool;
    // A string scalar over text its pool placed right behind it, which lives as long as the
    // scalar's storage does.
    struct PlacedText {};
    ConfigScalar(PlacedText, char const* text, std::size_t length);
    // A string scalar of a copy of a short text, made inside the string without a wrapper.
    struct SmallText {};
    ConfigScalar(SmallText, char const* text, int length) : Config(TYPE_STRING)
    {
        new (&value.text) String(text, length);
    }
    ConfigScalar(String::WithinRoom room, char const* text, unsigned length) : Config(TYPE_STRING)
    {
        new (&value.text) String(room, text, length);
    }

    // Makes the stored value a text (created empty) or a number, per the new type.
    void changeType(Type newType);
    String& text() { return value.text; }
    String const& text() const { return value.text; }

    union Value {
        Value() : ull(0) {}
        ~Value() {}
        String text;  // alive exactly while type is TYPE_STRING
        int i;
        long long ll;
        float f;
        double d;
        bool b;
        unsigned int u;
        unsigned long long ull;
    } value;
};

class ConfigSequence : public Config {
public:
    // Inline: loaders make them by the thousand, and an empty list seen as such needs no checks.
    ConfigSequence() : Config(TYPE_SEQUENCE) {}
    ConfigSequence(ConfigSequence const& other);
    ConfigSequence(ConfigSequence&& other);
    ConfigSequence& operator=(ConfigSequence const& other);
    ConfigSequence& operator=(ConfigSequence&& other);
    ~ConfigSequence() override;
    using Config::operator=;
    using Config::operator[];

    static void Swap(ConfigSequence& a, ConfigSequence& b);

    String ToString() const override;
    // A "size" section with the count, then an "items" sequence of the children.
    SerializationResult Serialize(Serializer& serializer) override;

    Seq& GetNodes() { return nodes; }
    Seq const& GetNodes() const { return nodes; }

    // The element at the index; unchecked.
    Config& operator[](int index) { return *nodes[static_cast<size_t>(index)]; }
    Config const& operator[](int index) const { return *nodes[static_cast<size_t>(index)]; }

    // Appends the node (a null node is ignored).
    void Add(Config* node);
    template <class T>
    void AddScalar(T const& value)
    {
        AddStringScalar(String(value));
    }
    // The element, its gap closed; null (and no change) past the end.
    Ptr<Config> Remove(unsigned int index);
    void Clear();
    void ReverseOrder();

private:
    void AddStringScalar(String const& value);

    Seq nodes;
};

class ConfigMapping : public Config {
public:
    ConfigMapping() : Config(TYPE_MAPPING) {}
    ConfigMapping(ConfigMapping const& other);
    ConfigMapping(ConfigMapping&& other);
    ConfigMapping& operator=(ConfigMapping const& other);
    ConfigMapping& operator=(ConfigMapping&& other);
    ~ConfigMapping() override;
    using Config::operator=;
    using Config::operator[];

    static void Swap(ConfigMapping& a, ConfigMapping& b);

    String ToString() const override;
    // Indented dump for debugging: scalars in full, sequences as "SEQ", mappings nested.
    String ToStringDebug(unsigned int indent = 0) const;
    // The entry count, then each key and child in key order.
    SerializationResult Serialize(Serializer& serializer) override;

    Map& GetNodes() { return nodes; }
    Map const& GetNodes() const { return nodes; }

    // The child under the key, or this mapping when the key is missing; inserts nothing.
    Config& operator[](char const* key);
    Config const& operator[](char const* key) const;
    // A new reference to the child, or null.
    Ptr<Config> GetValue(char const* key) const;

    // Puts the node under the key (a null node changes nothing); returns this mapping.
    ConfigMapping* Add(char const* key, Config* node);
    // The removed child, or null when the key was missing.
    Ptr<Config> Remove(char const* key);
    void Clear();

    // An existing child is assigned through Config::operator= (containers stay as they
    // are); a missing key gets a new scalar. For int, bool, float, long long, char const*
    // and String, and for id types that convert to int.
    template <class T>
    void Set(char const* key, T const& value)
    {
        SetImpl(key, value);
    }
    // Adds a string scalar only when the key is missing.
    template <class T>
    void AddScalar(char const* key, T const& value)
    {
        AddStringScalar(key, String(value));
    }

private:
    void SetImpl(char const* key, int value);
    void SetImpl(char const* key, bool value);
    void SetImpl(char const* key, float value);
    void SetImpl(char const* key, long long value);
    void SetImpl(char const* key, char const* value);
    void SetImpl(char const* key, String const& value);
    void AddStringScalar(char const* key, String const& value);
    Config* find(char const* key) const;

    Map nodes;
};

}  // namespace Kiln

#endif
