// The configuration tree's nodes: lookups, conversions, edits, text dumps, and the whole-file
// write that every saved form goes through. The forms themselves live in KilnConfigYaml.cpp,
// KilnConfigJson.cpp, KilnConfigXml.cpp and KilnConfigBinary.cpp.
#include "Kiln/KilnConfig.h"

#include "Kiln/KilnConfigPool.h"
#include "Kiln/KilnFile.h"

#include "IwDebug.h"
#include "s3eFile.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace Kiln {

namespace {

// Shared empty nodes and containers, handed out in place of a missing node. They are made
// once, by whichever thread asks first, and live until the process ends (never freed, so
// no destruction order can leave a dangling reference).
template <class T>
T* keptForever()
{
    T* node = new T();
    node->IncRef();
    return node;
}

ConfigMapping* emptyMapping()
{
    static ConfigMapping* const node = keptForever<ConfigMapping>();
    return node;
}
ConfigSequence* emptySequence()
{
    static ConfigSequence* const node = keptForever<ConfigSequence>();
    return node;
}
ConfigScalar* emptyScalar()
{
    static ConfigScalar* const node = [] {
        ConfigScalar* s = new ConfigScalar(0);
        s->IncRef();
        return s;
    }();
    return node;
}
ConfigMapping const* emptyMappingConst()
{
    static ConfigMapping const* const node = keptForever<ConfigMapping>();
    return node;
}
ConfigSequence const* emptySequenceConst()
{
    static ConfigSequence const* const node = keptForever<ConfigSequence>();
    return node;
}
ConfigScalar const* emptyScalarConst()
{
    static ConfigScalar const* const node = [] {
        ConfigScalar* s = new ConfigScalar(0);
        s->IncRef();
        return s;
    }();
    return node;
}
Config::Map& emptyMap()
{
    static Config::Map* const map = new Config::Map();
    return *map;
}
Config::Seq& emptySeq()
{
    static Config::Seq* const seq = new Config::Seq();
    return *seq;
}
Config::Map const& emptyMapForMissingKey()
{
    static Config::Map const* const map = new Config::Map();
    return *map;
}
Config::Seq const& emptySeqForMissingKey()
{
    static Config::Seq const* const seq = new Config::Seq();
    return *seq;
}

// Truncation toward zero, saturated to the target's limits; not-a-number gives 0.
template <class I>
I truncateSaturated(double v)
{
    if (std::isnan(v))
        return 0;
    constexpr double low = static_cast<double>(std::numeric_limits<I>::min());
    // The maximum rounds up to a power of two as a double, so "at or above" saturates.
    constexpr double high = static_cast<double>(std::numeric_limits<I>::max());
    if (v <= low)
        return std::numeric_limits<I>::min();
    if (v >= high)
        return std::numeric_limits<I>::max();
    return static_cast<I>(v);
}

}  // namespace

// ---- Config -------------------------------------------------------------------------------

char const* Config::GetTypeName(Type t)
{
    switch (t) {
    case TYPE_SEQUENCE:
        return "sequence";
    case TYPE_MAPPING:
        return "mapping";
    case TYPE_STRING:
        return "string";
    case TYPE_INT:
        return "int";
    case TYPE_LLINT:
        return "long long int";
    case TYPE_FLOAT:
        return "float";
    case TYPE_DOUBLE:
        return "double";
    case TYPE_BOOL:
        return "bool";
    case TYPE_UINT:
        return "unsigned int";
    case TYPE_ULLINT:
        return "unsigned long long int";
    default:
        return "invalid";
    }
}

String Config::ToString() const
{
    String out("type=");
    out.Append(GetTypeName(type), -1);
    return out;
}

ConfigMapping* Config::AsMapping()
{
    return IsMap() ? static_cast<ConfigMapping*>(this) : emptyMapping();
}
ConfigMapping const* Config::AsMapping() const
{
    return IsMap() ? static_cast<ConfigMapping const*>(this) : emptyMappingConst();
}
ConfigSequence* Config::AsSequence()
{
    return IsSeq() ? static_cast<ConfigSequence*>(this) : emptySequence();
}
ConfigSequence const* Config::AsSequence() const
{
    return IsSeq() ? static_cast<ConfigSequence const*>(this) : emptySequenceConst();
}
ConfigScalar* Config::AsScalar()
{
    return IsScalar() ? static_cast<ConfigScalar*>(this) : emptyScalar();
}
ConfigScalar const* Config::AsScalar() const
{
    return IsScalar() ? static_cast<ConfigScalar const*>(this) : emptyScalarConst();
}
Config::Map const& Config::AsMap() const
{
    return IsMap() ? static_cast<ConfigMapping const*>(this)->GetNodes() : emptyMap();
}
Config::Seq const& Config::AsSeq() const
{
    return IsSeq() ? static_cast<ConfigSequence const*>(this)->GetNodes() : emptySeq();
}

Config& Config::operator[](char const* key)
{
    return IsMap() ? (*static_cast<ConfigMapping*>(this))[key] : *this;
}
Config const& Config::operator[](char const* key) const
{
    return IsMap() ? (*static_cast<ConfigMapping const*>(this))[key] : *this;
}
Config& Config::operator[](int index)
{
    return IsSeq() ? (*static_cast<ConfigSequence*>(this))[index] : *this;
}
Config const& Config::operator[](int index) const
{
    return IsSeq() ? (*static_cast<ConfigSequence const*>(this))[index] : *this;
}

int Config::GetSize() const
{
    if (IsSeq())
        return static_cast<int>(static_cast<ConfigSequence const*>(this)->GetNodes().size());
    if (IsMap())
        return static_cast<int>(static_cast<ConfigMapping const*>(this)->GetNodes().size());
    return IsScalar() ? 1 : 0;
}

namespace {

Config const* childByKey(Config const& node, char const* key)
{
    if (!node.IsMap())
        return nullptr;
    Config::Map const& map = static_cast<ConfigMapping const&>(node).GetNodes();
    auto it = map.find(String::Wrap(key));
    return it == map.end() ? nullptr : it->second.Get();
}

Config const* childByIndex(Config const& node, unsigned int index)
{
    if (!node.IsSeq())
        return nullptr;
    Config::Seq const& seq = static_cast<ConfigSequence const&>(node).GetNodes();
    return index < seq.size() ? seq[index].Get() : nullptr;
}

}  // namespace

bool Config::HasKey(char const* key) const
{
    return childByKey(*this, key) != nullptr;
}
bool Config::HasKey(unsigned int index) const
{
    return childByIndex(*this, index) != nullptr;
}
bool Config::HasScalar(char const* key) const
{
    Config const* c = childByKey(*this, key);
    return c && c->IsScalar();
}
bool Config::HasScalar(unsigned int index) const
{
    Config const* c = childByIndex(*this, index);
    return c && c->IsScalar();
}
bool Config::HasSeq(char const* key) const
{
    Config const* c = childByKey(*this, key);
    return c && c->IsSeq();
}
bool Config::HasSeq(unsigned int index) const
{
    Config const* c = childByIndex(*this, index);
    return c && c->IsSeq();
}
bool Config::HasMap(char const* key) const
{
    Config const* c = childByKey(*this, key);
    return c && c->IsMap();
}
bool Config::HasMap(unsigned int index) const
{
    Config const* c = childByIndex(*this, index);
    return c && c->IsMap();
}

String Config::AsString() const
{
    return IsScalar() ? static_cast<ConfigScalar const*>(this)->AsString() : String();
}
int32_t Config::AsInt() const
{
    return IsScalar() ? static_cast<ConfigScalar const*>(this)->AsInt() : 0;
}
uint32_t Config::AsUInt() const
{
    return IsScalar() ? static_cast<ConfigScalar const*>(this)->AsUInt() : 0;
}
int64_t Config::AsLLInt() const
{
    return IsScalar() ? static_cast<ConfigScalar const*>(this)->AsLLInt() : 0;
}
uint64_t Config::AsULLInt() const
{
    return IsScalar() ? static_cast<ConfigScalar const*>(this)->AsULLInt() : 0;
}
bool Config::AsBool() const
{
    return IsScalar() && static_cast<ConfigScalar const*>(this)->AsBool();
}
float Config::AsFloat() const
{
    return IsScalar() ? static_cast<ConfigScalar const*>(this)->AsFloat() : 0.0f;
}
double Config::AsDouble() const
{
    return IsScalar() ? static_cast<ConfigScalar const*>(this)->AsDouble() : 0.0;
}

namespace {

ConfigScalar const* scalarChild(Config const& node, char const* key)
{
    Config const* c = childByKey(node, key);
    return c && c->IsScalar() ? static_cast<ConfigScalar const*>(c) : nullptr;
}

}  // namespace

String Config::GetValueAsString(char const* key, char const* defaultValue) const
{
    ConfigScalar const* s = scalarChild(*this, key);
    return s ? s->AsString() : String(defaultValue ? defaultValue : "");
}
int32_t Config::GetValueAsInt(char const* key, int defaultValue) const
{
    ConfigScalar const* s = scalarChild(*this, key);
    return s ? s->AsInt() : defaultValue;
}
uint32_t Config::GetValueAsUInt(char const* key, unsigned int defaultValue) const
{
    ConfigScalar const* s = scalarChild(*this, key);
    return s ? s->AsUInt() : defaultValue;
}
int64_t Config::GetValueAsLLInt(char const* key, long long defaultValue) const
{
    ConfigScalar const* s = scalarChild(*this, key);
    return s ? s->AsLLInt() : defaultValue;
}
uint64_t Config::GetValueAsULLInt(char const* key, unsigned long long defaultValue) const
{
    ConfigScalar const* s = scalarChild(*this, key);
    return s ? s->AsULLInt() : defaultValue;
}
float Config::GetValueAsFloat(char const* key, float defaultValue) const
{
    ConfigScalar const* s = scalarChild(*this, key);
    return s ? s->AsFloat() : defaultValue;
}
double Config::GetValueAsDouble(char const* key, double defaultValue) const
{
    ConfigScalar const* s = scalarChild(*this, key);
    return s ? s->AsDouble() : defaultValue;
}
bool Config::GetValueAsBool(char const* key, bool defaultValue) const
{
    ConfigScalar const* s = scalarChild(*this, key);
    return s ? s->AsBool() : defaultValue;
}

Config::Seq& Config::GetValueAsSeq(char const* key)
{
    Config const* c = childByKey(*this, key);
    return c && c->IsSeq() ? const_cast<ConfigSequence*>(static_cast<ConfigSequence const*>(c))->GetNodes()
                           : emptySeq();
}
Config::Seq const& Config::GetValueAsSeq(char const* key) const
{
    Config const* c = childByKey(*this, key);
    return c && c->IsSeq() ? static_cast<ConfigSequence const*>(c)->GetNodes() : emptySeqForMissingKey();
}
Config::Map& Config::GetValueAsMap(char const* key)
{
    Config const* c = childByKey(*this, key);
    return c && c->IsMap() ? const_cast<ConfigMapping*>(static_cast<ConfigMapping const*>(c))->GetNodes() : emptyMap();
}
Config::Map const& Config::GetValueAsMap(char const* key) const
{
    Config const* c = childByKey(*this, key);
    return c && c->IsMap() ? static_cast<ConfigMapping const*>(c)->GetNodes() : emptyMapForMissingKey();
}

bool Config::AsFile(File& file) const
{
    String const text = AsString();
    return file.write(text.c_str(), text.length());
}

Config& Config::operator=(char const* v)
{
    if (IsScalar())
        static_cast<ConfigScalar*>(this)->SetValue(v);
    return *this;
}
Config& Config::operator=(String const& v)
{
    if (IsScalar())
        static_cast<ConfigScalar*>(this)->SetValue(v);
    return *this;
}
Config& Config::operator=(int v)
{
    if (IsScalar())
        static_cast<ConfigScalar*>(this)->SetValue(v);
    return *this;
}
Config& Config::operator=(unsigned int v)
{
    if (IsScalar())
        static_cast<ConfigScalar*>(this)->SetValue(v);
    return *this;
}
Config& Config::operator=(long long v)
{
    if (IsScalar())
        static_cast<ConfigScalar*>(this)->SetValue(v);
    return *this;
}
Config& Config::operator=(unsigned long long v)
{
    if (IsScalar())
        static_cast<ConfigScalar*>(this)->SetValue(v);
    return *this;
}
Config& Config::operator=(float v)
{
    if (IsScalar())
        static_cast<ConfigScalar*>(this)->SetValue(v);
    return *this;
}
Config& Config::operator=(double v)
{
    if (IsScalar())
        static_cast<ConfigScalar*>(this)->SetValue(v);
    return *this;
}
Config& Config::operator=(bool v)
{
    if (IsScalar())
        static_cast<ConfigScalar*>(this)->SetValue(v);
    return *this;
}

bool Config::WriteWholeFile(char const* path, char const* data, int length)
{
    if (!path || !*path || length < 0 || (length > 0 && !data) ||
        File::isHttp(path, static_cast<int>(std::strlen(path))))
        return false;
    String const temporary = String::Format("%s.tmp", path);
    bool written = false;
    if (s3eFile* file = s3eFileOpen(temporary.c_str(), "wb")) {
        written =
            length == 0 || s3eFileWrite(data, 1, static_cast<uint32>(length), file) == static_cast<uint32>(length);
        // The platform buffers writes: only a successful flush and close say the bytes left it.
        written = s3eFileFlush(file) == S3E_RESULT_SUCCESS && written;
        written = s3eFileClose(file) == S3E_RESULT_SUCCESS && written;
    }
    if (written && s3eFileReplace_internal(temporary.c_str(), path) == S3E_RESULT_SUCCESS)
        return true;
    if (s3eFileCheckExists(temporary.c_str()))
        s3eFileDelete(temporary.c_str());
    S3E_TRACE("KILN", "\"%s\" could not be written; the old file stays", path);
    return false;
}

// ---- ConfigScalar -------------------------------------------------------------------------

ConfigScalar::ConfigScalar(char const* v) : Config(TYPE_STRING)
{
    new (&value.text) String(v ? v : "");
}
ConfigScalar::ConfigScalar(String const& v) : Config(TYPE_STRING)
{
    new (&value.text) String(v);
}
ConfigScalar::ConfigScalar(PlacedText, char const* text, std::size_t length) : Config(TYPE_STRING)
{
    new (&value.text) String(String::Wrap(text, length));
}
ConfigScalar::ConfigScalar(File& file) : Config(TYPE_STRING)
{
    new (&value.text) String();
    SetValue(file);
}

ConfigScalar::ConfigScalar(ConfigScalar const& other) : Config(other)
{
    if (type == TYPE_STRING)
        new (&value.text) String(other.value.text);
    else
        value.ull = other.value.ull;
}

ConfigScalar& ConfigScalar::operator=(ConfigScalar const& other)
{
    if (this == &other)
        return *this;
    changeType(other.type);
    // A copy of its own: the other's text may lie in the other's pooled storage, which a
    // plain assignment of the wrapped text would share.
    if (type == TYPE_STRING)
        value.text = String(other.value.text);
    else
        value.ull = other.value.ull;
    return *this;
}

ConfigScalar::~ConfigScalar()
{
    if (type == TYPE_STRING)
        value.text.~String();
}

void ConfigScalar::changeType(Type newType)
{
    if (type == newType)
        return;
    if (type == TYPE_STRING) {
        value.text.~String();
        value.ull = 0;
    } else if (newType == TYPE_STRING) {
        new (&value.text) String();
    }
    type = newType;
}

void ConfigScalar::SetScalarType(Type newType)
{
    changeType(newType);
}

String ConfigScalar::ToString() const
{
    String out("(type=");
    out.Append(GetTypeName(type), -1);
    out.Append(") ", 2);
    out.Append(AsString());
    return out;
}

String ConfigScalar::AsString() const
{
    switch (type) {
    case TYPE_STRING:
        return value.text;
    case TYPE_INT:
        return String::Format("%d", value.i);
    case TYPE_LLINT:
        return String::Format("%lld", static_cast<long long>(value.ll));
    case TYPE_FLOAT:
        return String::Format("%f", static_cast<double>(value.f));
    case TYPE_DOUBLE:
        return String::Format("%f", value.d);
    case TYPE_BOOL:
        return String(value.b ? "y" : "n");
    case TYPE_UINT:
        return String::Format("%u", value.u);
    case TYPE_ULLINT:
        return String::Format("%llu", static_cast<unsigned long long>(value.ull));
    default:
        return String();
    }
}

int32_t ConfigScalar::AsInt() const
{
    switch (type) {
    case TYPE_STRING:
        return value.text.getAsInt();
    case TYPE_INT:
        return value.i;
    case TYPE_LLINT:
        return static_cast<int32_t>(static_cast<uint32_t>(value.ll));
    case TYPE_FLOAT:
        return truncateSaturated<int32_t>(value.f);
    case TYPE_DOUBLE:
        return truncateSaturated<int32_t>(value.d);
    case TYPE_BOOL:
        return value.b ? 1 : 0;
    case TYPE_UINT:
        return static_cast<int32_t>(value.u);
    case TYPE_ULLINT:
        return static_cast<int32_t>(static_cast<uint32_t>(value.ull));
    default:
        return 0;
    }
}

uint32_t ConfigScalar::AsUInt() const
{
    switch (type) {
    case TYPE_STRING:
        return value.text.getAsUInt();
    case TYPE_INT:
        return static_cast<uint32_t>(value.i);
    case TYPE_LLINT:
        return static_cast<uint32_t>(value.ll);
    case TYPE_FLOAT:
        return truncateSaturated<uint32_t>(value.f);
    case TYPE_DOUBLE:
        return truncateSaturated<uint32_t>(value.d);
    case TYPE_BOOL:
        return value.b ? 1u : 0u;
    case TYPE_UINT:
        return value.u;
    case TYPE_ULLINT:
        return static_cast<uint32_t>(value.ull);
    default:
        return 0;
    }
}

int64_t ConfigScalar::AsLLInt() const
{
    switch (type) {
    case TYPE_STRING:
        return value.text.getAsLLInt();
    case TYPE_INT:
        return value.i;
    case TYPE_LLINT:
        return value.ll;
    case TYPE_FLOAT:
        return truncateSaturated<int64_t>(value.f);
    case TYPE_DOUBLE:
        return truncateSaturated<int64_t>(value.d);
    case TYPE_BOOL:
        return value.b ? 1 : 0;
    case TYPE_UINT:
        return value.u;
    case TYPE_ULLINT:
        return static_cast<int64_t>(value.ull);
    default:
        return 0;
    }
}

uint64_t ConfigScalar::AsULLInt() const
{
    switch (type) {
    case TYPE_STRING:
        return value.text.getAsULLInt();
    case TYPE_INT:
        return static_cast<uint64_t>(static_cast<int64_t>(value.i));
    case TYPE_LLINT:
        return static_cast<uint64_t>(value.ll);
    case TYPE_FLOAT:
        return truncateSaturated<uint64_t>(value.f);
    case TYPE_DOUBLE:
        return truncateSaturated<uint64_t>(value.d);
    case TYPE_BOOL:
        return value.b ? 1 : 0;
    case TYPE_UINT:
        return value.u;
    case TYPE_ULLINT:
        return value.ull;
    default:
        return 0;
    }
}

bool ConfigScalar::AsBool() const
{
    switch (type) {
    case TYPE_STRING:
        return value.text.getAsBool();
    case TYPE_INT:
        return value.i != 0;
    case TYPE_LLINT:
        return value.ll != 0;
    case TYPE_FLOAT:
        return std::fabs(value.f) >= FLT_EPSILON;
    case TYPE_DOUBLE:
        return std::fabs(value.d) >= DBL_EPSILON;
    case TYPE_BOOL:
        return value.b;
    case TYPE_UINT:
        return value.u != 0;
    case TYPE_ULLINT:
        return value.ull != 0;
    default:
        return false;
    }
}

float ConfigScalar::AsFloat() const
{
    switch (type) {
    case TYPE_STRING:
        return value.text.getAsFloat();
    case TYPE_FLOAT:
        return value.f;
    case TYPE_DOUBLE:
        return static_cast<float>(value.d);
    default:
        return static_cast<float>(AsDouble());
    }
}

double ConfigScalar::AsDouble() const
{
    switch (type) {
    case TYPE_STRING:
        return value.text.getAsDouble();
    case TYPE_INT:
        return value.i;
    case TYPE_LLINT:
        return static_cast<double>(value.ll);
    case TYPE_FLOAT:
        return value.f;
    case TYPE_DOUBLE:
        return value.d;
    case TYPE_BOOL:
        return value.b ? 1.0 : 0.0;
    case TYPE_UINT:
        return value.u;
    case TYPE_ULLINT:
        return static_cast<double>(value.ull);
    default:
        return 0.0;
    }
}

void ConfigScalar::SetValue(char const* v)
{
    changeType(TYPE_STRING);
    value.text = v ? v : "";
}
void ConfigScalar::SetValue(String const& v)
{
    changeType(TYPE_STRING);
    value.text = v;
}
void ConfigScalar::SetValue(int v)
{
    changeType(TYPE_INT);
    value.i = v;
}
void ConfigScalar::SetValue(unsigned int v)
{
    changeType(TYPE_UINT);
    value.u = v;
}
void ConfigScalar::SetValue(long long v)
{
    changeType(TYPE_LLINT);
    value.ll = v;
}
void ConfigScalar::SetValue(unsigned long long v)
{
    changeType(TYPE_ULLINT);
    value.ull = v;
}
void ConfigScalar::SetValue(float v)
{
    changeType(TYPE_FLOAT);
    value.f = v;
}
void ConfigScalar::SetValue(double v)
{
    changeType(TYPE_DOUBLE);
    value.d = v;
}
void ConfigScalar::SetValue(bool v)
{
    changeType(TYPE_BOOL);
    value.b = v;
}
void ConfigScalar::SetValue(File& file)
{
    changeType(TYPE_STRING);
    int const size = file.getFileSize();
    if (size <= 0)
        return;
    // Read into a fresh text so that a short read leaves the old one.
    String content;
    char* bytes = content.setLength(static_cast<unsigned long>(size));
    if (bytes && file.read(bytes, size))
        value.text = std::move(content);
}

ConfigScalar& ConfigScalar::operator=(char const* v)
{
    SetValue(v);
    return *this;
}
ConfigScalar& ConfigScalar::operator=(String const& v)
{
    SetValue(v);
    return *this;
}
ConfigScalar& ConfigScalar::operator=(int v)
{
    SetValue(v);
    return *this;
}
ConfigScalar& ConfigScalar::operator=(unsigned int v)
{
    SetValue(v);
    return *this;
}
ConfigScalar& ConfigScalar::operator=(long long v)
{
    SetValue(v);
    return *this;
}
ConfigScalar& ConfigScalar::operator=(unsigned long long v)
{
    SetValue(v);
    return *this;
}
ConfigScalar& ConfigScalar::operator=(float v)
{
    SetValue(v);
    return *this;
}
ConfigScalar& ConfigScalar::operator=(double v)
{
    SetValue(v);
    return *this;
}
ConfigScalar& ConfigScalar::operator=(bool v)
{
    SetValue(v);
    return *this;
}
ConfigScalar& ConfigScalar::operator=(File& file)
{
    SetValue(file);
    return *this;
}

// ---- ConfigSequence -----------------------------------------------------------------------

ConfigSequence::ConfigSequence(ConfigSequence const& other) : Config(other), nodes(other.nodes) {}

// The other is left empty.
ConfigSequence::ConfigSequence(ConfigSequence&& other) : Config(other)
{
    nodes.swap(other.nodes);
}

ConfigSequence& ConfigSequence::operator=(ConfigSequence const& other)
{
    nodes = other.nodes;
    return *this;
}

ConfigSequence& ConfigSequence::operator=(ConfigSequence&& other)
{
    nodes.swap(other.nodes);
    return *this;
}

void ConfigSequence::Swap(ConfigSequence& a, ConfigSequence& b)
{
    a.nodes.swap(b.nodes);
}

String ConfigSequence::ToString() const
{
    String out("(type=sequence) BEGINSEQ\n");
    int index = 0;
    for (Ptr<Config> const& node : nodes) {
        out.AppendFormat("%d: ", index++);
        out.Append(node->ToString());
        out.Append("\n", 1);
    }
    out.Append("ENDSEQ", 6);
    return out;
}

void ConfigSequence::Add(Config* node)
{
    if (node)
        nodes.emplace_back(node);
}

void ConfigSequence::AddStringScalar(String const& v)
{
    nodes.emplace_back(new ConfigScalar(v));
}

Ptr<Config> ConfigSequence::Remove(unsigned int index)
{
    if (index >= nodes.size())
        return nullptr;
    Ptr<Config> removed = std::move(nodes[index]);
    nodes.erase(nodes.begin() + index);
    return removed;
}

void ConfigSequence::Clear()
{
    while (!nodes.empty())
        nodes.pop_back();
}

void ConfigSequence::ReverseOrder()
{
    std::reverse(nodes.begin(), nodes.end());
}

// ---- Node storage ---------------------------------------------------------------------------

// A pooled node knows its place in its block; every list is preceded by a word naming the
// block it lives in (null: the heap).
struct ConfigNodePool::Block {
    std::atomic<std::size_t> live;
};

namespace {

constexpr std::size_t kNodeHeader = ConfigNodePool::kHeader;
static_assert(alignof(ConfigScalar) <= ConfigNodePool::kWord && alignof(ConfigMapping) <= ConfigNodePool::kWord &&
                  alignof(ConfigSequence) <= ConfigNodePool::kWord,
              "nodes are placed on word boundaries");
// Counted in the block until the pool stops handing out from it, so that releases racing
// ahead of the pool cannot bring the count to 0 early.
constexpr std::size_t kPoolBias = std::size_t(1) << 40;

ConfigNodePool::Block*& headerOf(void* list)
{
    return *reinterpret_cast<ConfigNodePool::Block**>(static_cast<char*>(list) - kNodeHeader);
}

// The block of the node whose destructor ran last on this thread, for the delete that
// follows it (null: the heap). A delete always follows the destructors of its node: the one
// of a new-expression that failed has at most those of the bases that were made, which ran.
thread_local ConfigNodePool::Block* endedNodeBlock = nullptr;

void releaseFromBlock(ConfigNodePool::Block* block, std::size_t n)
{
    if (block->live.fetch_sub(n, std::memory_order_acq_rel) == n) {
        block->live.~atomic();
        ::operator delete(block);
    }
}

// How many children ahead a release walk asks for the node: the walk reads each child's count
// and kind, and children mostly lie in storage that has left the processor's nearer caches
// since they were made.
constexpr std::size_t kReleaseAhead = 4;

// Drops the children of a container that goes. A pooled node whose last owner is the
// container is ended in place and handed back to its block with its neighbours, one change
// of the block's count for a run instead of an atomic step for every node. Other nodes go
// as their handles would let them go.
//
// The walk of the outermost container that goes holds the counts for the whole tree: the
// walks of the containers inside it, their lists and the pooled nodes deleted meanwhile on
// this thread add to them. A count handed over late only keeps a block a little longer.
//
// Children go last first. A tree is made in document order and its storage handed out in
// address order, so the last nodes made are the ones still in the processor's caches when
// the tree goes; the blocks handed back last, the first ones, are then both warm and the
// first the heap hands out again to the next load. A walk in document order would instead
// meet every node just after it had left the caches, on both sides.
class ChildRelease {
public:
    ChildRelease() noexcept : outer(active), counts(outer != nullptr ? outer : this)
    {
        // Only the outermost walk counts: the runs of the others are never looked at.
        if (outer == nullptr) {
            for (Run& run : runs)
                run = Run{};
            recent = runs;
            next = 0;
            active = this;
        }
    }
    ChildRelease(ChildRelease const&) = delete;
    ChildRelease& operator=(ChildRelease const&) = delete;
    ~ChildRelease()
    {
        if (outer != nullptr)
            return;
        for (Run& run : runs)
            run.flush();
        active = nullptr;
    }

    void take(Ptr<Config>& handle) noexcept
    {
        // The reference died with the node: the handle is made null without dropping it.
        if (endIfLast(handle.Get()))
            ::new (&handle) Ptr<Config>();
    }

    // One node or list handed back to its pool block: counted when a walk runs on this
    // thread, else at once.
    static void releaseOne(ConfigNodePool::Block* block) noexcept
    {
        if (ChildRelease* const walk = active)
            walk->count(block);
        else
            releaseFromBlock(block, 1);
    }

private:
    // A pooled node about to be handed back to its block, with no owner left: only what its
    // destructor would release has an effect, so that is all that is done. A collection's list
    // is walked once, its keys and children ended on the way, and its storage handed back
    // without the list's own destructor walking it again. Pooled nodes are made by loaders
    // only, always of these three classes.
    void endPooled(Config& node) noexcept
    {
        if (node.IsScalar())
            ConfigNodePool::endInPlace(static_cast<ConfigScalar&>(node));
        else
            endCollection(node);
    }
    [[gnu::noinline]] void endCollection(Config& node) noexcept
    {
        switch (node.GetType()) {
        case Config::TYPE_MAPPING: {
            Config::Map& entries = static_cast<ConfigMapping&>(node).GetNodes();
            Config::Map::value_type* const first = entries.data();
            std::size_t const count = entries.size();
            for (std::size_t i = count; i-- > 0;) {
                if (i >= kReleaseAhead)
                    __builtin_prefetch(first[i - kReleaseAhead].second.Get());
                first[i].first.~String();
                endChild(first[i].second);
            }
            releaseList(first, entries.capacity());
            return;
        }
        case Config::TYPE_SEQUENCE: {
            Config::Seq& elements = static_cast<ConfigSequence&>(node).GetNodes();
            Ptr<Config>* const first = elements.data();
            std::size_t const count = elements.size();
            for (std::size_t i = count; i-- > 0;) {
                if (i >= kReleaseAhead)
                    __builtin_prefetch(first[i - kReleaseAhead].Get());
                endChild(first[i]);
            }
            releaseList(first, elements.capacity());
            return;
        }
        default:
            node.~Config();
            return;
        }
    }
    // A child of a node that is ended in place: ended with it when it has no other owner and
    // is pooled, else released as its handle would.
    void endChild(Ptr<Config>& handle) noexcept
    {
        if (!endIfLast(handle.Get()))
            handle.~RefCountedPtr();
    }
    // Ends a pooled node whose last owner is the caller, and counts it back to its block;
    // whether it did. A shared node is left to its handle. The last owner needs no atomic step:
    // no other handle is left to copy the node meanwhile. A heap node is left to its handle too.
    bool endIfLast(Config* node) noexcept
    {
        if (node == nullptr || node->GetRefCount() != 1)
            return false;
        ConfigNodePool::Block* const block = ConfigNodePool::blockOf(*node);
        if (block == nullptr)
            return false;
        endPooled(*node);
        counts->count(block);
        return true;
    }
    // A list's storage, as its allocator would hand it back; a pooled one is counted here.
    template <class T>
    void releaseList(T* first, std::size_t capacity) noexcept
    {
        if (capacity == 0)
            return;
        if (ConfigNodePool::Block* const block = headerOf(first))
            counts->count(block);
        else
            detail::ReleaseConfigEntries(first, capacity * sizeof(T));
    }

    struct Run {
        ConfigNodePool::Block* block;
        std::size_t ended;
        void flush() noexcept
        {
            if (ended != 0)
                releaseFromBlock(block, ended);
            ended = 0;
        }
    };

    // A tree's nodes and lists lie in a few neighbouring blocks, which a parent and its
    // children alternate between: a few runs are counted at once. Most nodes lie in the
    // block of the node before them, whose run is looked at first.
    void count(ConfigNodePool::Block* block) noexcept
    {
        if (recent->block == block) {
            ++recent->ended;
            return;
        }
        for (Run& run : runs) {
            if (run.block == block) {
                ++run.ended;
                recent = &run;
                return;
            }
        }
        Run& oldest = runs[next];
        next = (next + 1) % kRuns;
        oldest.flush();
        oldest.block = block;
        oldest.ended = 1;
        recent = &oldest;
    }

    static constexpr std::size_t kRuns = 4;
    static thread_local ChildRelease* active;

    ChildRelease* const outer;
    ChildRelease* const counts;  // the outermost walk
    Run runs[kRuns];
    Run* recent;
    std::size_t next;
};

thread_local ChildRelease* ChildRelease::active = nullptr;

}  // namespace

ConfigSequence::~ConfigSequence()
{
    ChildRelease release;
    for (std::size_t i = nodes.size(); i-- > 0;)
        release.take(nodes[i]);
    // The list goes inside the walk, which counts a pooled one with its nodes.
    Seq().swap(nodes);
}

ConfigNodePool::~ConfigNodePool()
{
    close();
}

void ConfigNodePool::close()
{
    if (block)
        releaseFromBlock(block, kPoolBias - handedOut);
    block = nullptr;
    used = 0;
    room = 0;
    handedOut = 0;
}

bool ConfigNodePool::roomFor(std::size_t slot)
{
#if defined(__SANITIZE_ADDRESS__)
    (void)slot;
    return false;
#else
    std::size_t const bytes = !startedBlock && slot <= kFirstBlockBytes - kNodeHeader ? kFirstBlockBytes : kBlockBytes;
    if (slot > bytes - kNodeHeader)
        return false;
    close();
    block = static_cast<Block*>(::operator new(bytes));
    new (&block->live) std::atomic<std::size_t>(kPoolBias);
    used = kNodeHeader;  // the block's own count
    room = bytes;
    startedBlock = true;
    return true;
#endif
}

void* ConfigNodePool::allocateApart(std::size_t size)
{
    char* const raw = static_cast<char*>(::operator new(kNodeHeader + size));
    *reinterpret_cast<Block**>(raw) = nullptr;
    return raw + kNodeHeader;
}

ConfigScalar* ConfigNodePool::makeLongText(char const* bytes, std::size_t length)
{
    // Long texts get a block of their own rather than tie up a pool block.
    constexpr std::size_t kPlacedMax = 1024;
    if (length > kPlacedMax)
        return place<ConfigScalar>(String::Wrap(bytes, length));
    std::size_t const slot = roundUp(sizeof(ConfigScalar) + length + 1);
    char* const pooled = freeEnd(slot);
    char* const raw = pooled ? pooled : static_cast<char*>(Config::operator new(sizeof(ConfigScalar) + length + 1));
    char* const text = raw + sizeof(ConfigScalar);
    std::memcpy(text, bytes, length);
    text[length] = '\0';
    ConfigScalar* const node = ::new (raw) ConfigScalar(ConfigScalar::PlacedText{}, text, length);
    if (pooled)
        stamp(*node, slot);
    return node;
}

// Not inlined: the compiler would otherwise pair the heap call inside with the class's delete.
[[gnu::noinline]] void* Config::operator new(std::size_t size)
{
    endedNodeBlock = nullptr;
    return ::operator new(size);
}

Config::~Config()
{
    endedNodeBlock = ConfigNodePool::blockOf(*this);
}

void Config::operator delete(void* node) noexcept
{
    if (!node)
        return;
    ConfigNodePool::Block* const block = endedNodeBlock;
    endedNodeBlock = nullptr;
    if (block != nullptr)
        ChildRelease::releaseOne(block);
    else
        ::operator delete(node);
}

// ---- ConfigMap ----------------------------------------------------------------------------

namespace detail {

namespace {

// Blocks from this size on are the ones whose release lets the allocator trim the heap.
constexpr std::size_t kKeptBlockMin = std::size_t(64) << 10;
constexpr std::size_t kKeptBlockMax = std::size_t(4) << 20;

// Set once the thread's kept block is gone; nodes released later (static trees at exit) then
// use plain storage.
thread_local bool keptEntriesGone = false;

struct KeptBlock {
    void* block = nullptr;
    std::size_t bytes = 0;
    ~KeptBlock()
    {
        ::operator delete(block);
        keptEntriesGone = true;
    }
};

thread_local KeptBlock keptEntries;

// The pool of the load running on this thread, whose mappings take their lists from it.
thread_local ConfigNodePool* entryPool = nullptr;

}  // namespace

ConfigEntryPoolScope::ConfigEntryPoolScope(ConfigNodePool& pool) : previous(entryPool)
{
    entryPool = &pool;
}

ConfigEntryPoolScope::~ConfigEntryPoolScope()
{
    entryPool = previous;
}

// Every list is preceded by the word of a pooled node: the pool block it lives in, or null
// for a list on the heap.
void* AllocateConfigEntries(std::size_t bytes)
{
    if (ConfigNodePool* const pool = entryPool)
        return pool->allocateList(bytes);
    std::size_t const total = kNodeHeader + bytes;
    void* raw = nullptr;
    if (total >= kKeptBlockMin && !keptEntriesGone) {
        KeptBlock& kept = keptEntries;
        if (kept.block && kept.bytes >= total && kept.bytes / 2 <= total) {
            raw = kept.block;
            kept.block = nullptr;
            kept.bytes = 0;
        }
    }
    if (raw == nullptr)
        raw = ::operator new(total);
    *static_cast<ConfigNodePool::Block**>(raw) = nullptr;
    return static_cast<char*>(raw) + kNodeHeader;
}

void ReleaseConfigEntries(void* block, std::size_t bytes) noexcept
{
    if (block == nullptr)
        return;
    if (ConfigNodePool::Block* const pooled = headerOf(block)) {
        ChildRelease::releaseOne(pooled);
        return;
    }
    void* const raw = static_cast<char*>(block) - kNodeHeader;
    std::size_t const total = kNodeHeader + bytes;
    if (total < kKeptBlockMin || total > kKeptBlockMax || keptEntriesGone) {
        ::operator delete(raw);
        return;
    }
    KeptBlock& kept = keptEntries;
    if (total > kept.bytes) {
        ::operator delete(kept.block);
        kept.block = raw;
        kept.bytes = total;
        return;
    }
    ::operator delete(raw);
}

}  // namespace detail

std::pair<ConfigMap::iterator, bool> ConfigMap::slot(String&& key)
{
    // Stored forms and most builders give keys in order: those only append.
    if (entries.empty() || entries.back().first < key) {
        entries.emplace_back(std::move(key), Ptr<Config>());
        return {entries.end() - 1, true};
    }
    iterator const at = lower_bound(key);
    if (at != entries.end() && !(key < at->first))
        return {at, false};
    return {entries.emplace(at, std::move(key), Ptr<Config>()), true};
}

void ConfigMap::assignUnsorted(container_type&& unsorted)
{
    // Our own saves give the keys in order already: nothing to sort or drop.
    auto const notBefore = [](value_type const& a, value_type const& b) { return !(a.first < b.first); };
    if (std::adjacent_find(unsorted.begin(), unsorted.end(), notBefore) == unsorted.end()) {
        entries = std::move(unsorted);
        return;
    }
    // Stable, so equal keys keep the order they came in and the last of them can be kept.
    std::stable_sort(unsorted.begin(), unsorted.end(),
                     [](value_type const& a, value_type const& b) { return a.first < b.first; });
    size_type kept = 0;
    for (size_type i = 0; i < unsorted.size(); ++i) {
        if (kept > 0 && !(unsorted[kept - 1].first < unsorted[i].first))
            unsorted[kept - 1] = std::move(unsorted[i]);
        else if (kept != i)
            unsorted[kept++] = std::move(unsorted[i]);
        else
            ++kept;
    }
    unsorted.erase(unsorted.begin() + static_cast<std::ptrdiff_t>(kept), unsorted.end());
    entries = std::move(unsorted);
}

// ---- ConfigMapping ------------------------------------------------------------------------

ConfigMapping::ConfigMapping(ConfigMapping const& other) : Config(other), nodes(other.nodes) {}

// The other is left empty.
ConfigMapping::ConfigMapping(ConfigMapping&& other) : Config(other)
{
    nodes.swap(other.nodes);
}

ConfigMapping& ConfigMapping::operator=(ConfigMapping const& other)
{
    nodes = other.nodes;
    return *this;
}

ConfigMapping& ConfigMapping::operator=(ConfigMapping&& other)
{
    nodes.swap(other.nodes);
    return *this;
}

ConfigMapping::~ConfigMapping()
{
    ChildRelease release;
    for (std::size_t i = nodes.size(); i-- > 0;)
        release.take(nodes.data()[i].second);
    // The list goes inside the walk, which counts a pooled one with its nodes.
    Map().swap(nodes);
}

void ConfigMapping::Swap(ConfigMapping& a, ConfigMapping& b)
{
    a.nodes.swap(b.nodes);
}

Config* ConfigMapping::find(char const* key) const
{
    auto it = nodes.find(String::Wrap(key));
    return it == nodes.end() ? nullptr : it->second.Get();
}

Config& ConfigMapping::operator[](char const* key)
{
    Config* child = find(key);
    return child ? *child : *this;
}

Config const& ConfigMapping::operator[](char const* key) const
{
    Config const* child = find(key);
    return child ? *child : *this;
}

Ptr<Config> ConfigMapping::GetValue(char const* key) const
{
    return Ptr<Config>(find(key));
}

ConfigMapping* ConfigMapping::Add(char const* key, Config* node)
{
    if (!node)
        return this;
    nodes[String(key ? key : "")] = node;
    return this;
}

Ptr<Config> ConfigMapping::Remove(char const* key)
{
    auto it = nodes.find(String::Wrap(key));
    if (it == nodes.end())
        return nullptr;
    Ptr<Config> removed = std::move(it->second);
    nodes.erase(it);
    return removed;
}

void ConfigMapping::Clear()
{
    nodes.clear();
}

void ConfigMapping::SetImpl(char const* key, int v)
{
    if (Config* child = find(key))
        *child = v;
    else
        Add(key, new ConfigScalar(v));
}
void ConfigMapping::SetImpl(char const* key, bool v)
{
    if (Config* child = find(key))
        *child = v;
    else
        Add(key, new ConfigScalar(v));
}
void ConfigMapping::SetImpl(char const* key, float v)
{
    if (Config* child = find(key))
        *child = v;
    else
        Add(key, new ConfigScalar(v));
}
void ConfigMapping::SetImpl(char const* key, long long v)
{
    if (Config* child = find(key))
        *child = v;
    else
        Add(key, new ConfigScalar(v));
}
void ConfigMapping::SetImpl(char const* key, char const* v)
{
    if (Config* child = find(key))
        *child = v;
    else
        Add(key, new ConfigScalar(v));
}
void ConfigMapping::SetImpl(char const* key, String const& v)
{
    if (Config* child = find(key))
        *child = v;
    else
        Add(key, new ConfigScalar(v));
}

void ConfigMapping::AddStringScalar(char const* key, String const& v)
{
    if (!find(key))
        Add(key, new ConfigScalar(v));
}

String ConfigMapping::ToString() const
{
    String out("(type=mapping) BEGINMAP\n");
    for (auto const& entry : nodes) {
        out.Append(entry.first);
        out.Append(": ", 2);
        out.Append(entry.second->ToString());
        out.Append("\n", 1);
    }
    out.Append("ENDMAP", 6);
    return out;
}

String ConfigMapping::ToStringDebug(unsigned int indent) const
{
    unsigned int const n = std::min(indent, 255u);
    String pad;
    char* blanks = pad.setLength(n);
    std::fill(blanks, blanks + n, ' ');
    String out(pad);
    out.Append("{\n", 2);
    for (auto const& entry : nodes) {
        Config const* child = entry.second.Get();
        if (child->IsScalar()) {
            out.Append(pad);
            out.Append(entry.first);
            out.Append(": ", 2);
            out.Append(child->ToString());
            out.Append("\n", 1);
        } else if (child->IsSeq()) {
            out.Append(pad);
            out.Append(entry.first);
            out.Append(": SEQ\n", 6);
        } else if (child->IsMap()) {
            out.Append(pad);
            out.Append(entry.first);
            out.Append(":\n", 2);
            out.Append(static_cast<ConfigMapping const*>(child)->ToStringDebug(n + 2));
        }
    }
    out.Append(pad);
    out.Append("}\n", 2);
    return out;
}

}  // namespace Kiln
